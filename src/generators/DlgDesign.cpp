/*
 * A category choice rebuilds the item list, swaps the child panels and resets which shared
 * controls are usable; an item click then reads those controls into a DesignControls and passes it
 * to a generator. Normal categories go from OnClickItem through runItem and RunItemWith to
 * design::RunItem, while the V shape, the picture text and the dialog items branch off to their
 * own panels or dialogs. RunItemWith writes the step back afterwards, because a run may lower it.
 * The child panels are created on first selection and afterwards just shown and hidden, so
 * OnSelChangeCategory must have run for a category before its panel pointer can be used.
 */
#include "generators/DlgDesign.h"

#include "core/model/ColorSequence.h"
#include "core/model/GlowcastApp.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/LangTexts.h"
#include "generators/DlgColor.h"
#include "generators/effects/DlgParticleSystem.h"
#include "generators/effects/DlgRandomBlock.h"
#include "generators/effects/DlgVShape.h"
#include "generators/effects/OutlineDialogs.h"
#include "generators/effects/ToyBrickPanel.h"
#include "frametools/PictureText.h"
#include "core/frameview/ViewToolHost.h"
#include "layout/view/SculptView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The constructor does not assign this pointer, so the code that creates the panel has to do it.
CDlgDesign* g_pDlgDesign = nullptr;

namespace {

// ---------------------------------------------------------------- the run's window side

// Undo, frame bar, frame count, repaint and wait cursor through the frame view
// (ViewToolHost); the layout view's grid for the port items.
class PanelHost final : public ViewToolHost {
public:
    // The leading true goes out together with a real grid size; with no layout view the grid is
    // value-initialised, and the painters of the port items receive that instead.
    paint::LayoutGrid Layout() const override
    {
        if (const CSculptView* s = theApp.m_pSculptView)
            return {true, s->m_gridCols, s->m_gridRows};
        return {};
    }
};

// ---------------------------------------------------------------- item icons

void drawArrow(QPainter& p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    // The head is two strokes of length 4 running back from the tip, 0.6 radians to either side of
    // the shaft. For an arrow from (2, 8) to (14, 8) the angle is 0 and the strokes end near
    // (10.7, 10.3) and (10.7, 5.7).
    const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
    const double k = 4.0;
    p.drawLine(to, to - QPointF(k * std::cos(a - 0.6), k * std::sin(a - 0.6)));
    p.drawLine(to, to - QPointF(k * std::cos(a + 0.6), k * std::sin(a + 0.6)));
}

} // namespace

// Draws the picture on a white 16 x 16 pixmap and finally masks the white away. The shape depends
// on category and item, the colour on the category alone, and an item beyond a category's known
// shapes falls through to the numbered dot or, for Interleaving, to the column picture.
QIcon CDlgDesign::ItemIcon(int category, int item)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor kColors[] = {QColor(220, 40, 40), QColor(230, 160, 0), QColor(40, 160, 40),
                                     QColor(0, 150, 170), QColor(40, 70, 210), QColor(170, 40, 170)};
    // The max keeps a negative category from turning into a huge unsigned index. The six colours
    // repeat, so category 7 gets index 1, the same colour as category 1.
    const QColor ink = kColors[std::size_t(std::max(category, 0)) % std::size(kColors)];
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF c(7.5, 7.5);
    // Directions of the Moving list: left, right, up, down, then the four diagonals.
    static const QPointF kDir[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    // The range test relies on the enumerators from ToyBricks to VShape being consecutive; these
    // categories share the arrow pictures of Moving for their items.
    const bool movingList = category == design::Moving || (category >= design::ToyBricks && category <= design::VShape);
    if (movingList && item >= 0 && item < 8) {
        // The arrow is centred on c and 11 pixels long per axis: item 0 runs from (13, 7.5) to (2,
        // 7.5).
        const QPointF d = kDir[item] * 5.5;
        drawArrow(p, c - d, c + d);
    } else if (category == design::Moving && item >= 8) {
        // The port items: lamps on a wire.
        p.drawLine(QPointF(2, 8), QPointF(14, 8));
        p.setBrush(ink);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(3.5 + 4.5 * i, 8), 1.8, 1.8);
        if (item == 9)
            drawArrow(p, QPointF(3, 3), QPointF(13, 3));
    } else if (category == design::Symmetry && item >= 0 && item < 6) {
        // Items come in pairs per axis, the even one with arrows leaving the centre and the odd
        // one with arrows meeting there. Item 3 gives axis 1 and open false, so two vertical
        // arrows point inwards.
        const bool open = item % 2 == 0;
        const int axis = item / 2; // 0 horizontal, 1 vertical, 2 corners
        const QPointF dirs[2][2] = {{{1, 0}, {-1, 0}}, {{0, 1}, {0, -1}}};
        if (axis < 2) {
            for (const QPointF& d : dirs[axis])
                open ? drawArrow(p, c + d * 1.5, c + d * 6.5) : drawArrow(p, c + d * 6.5, c + d * 1.5);
        } else {
            for (const QPointF& d : {QPointF(1, 1), QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1)})
                open ? drawArrow(p, c + d * 1.0, c + d * 5.5) : drawArrow(p, c + d * 5.5, c + d * 1.0);
        }
    } else if (category == design::Interleaving) {
        // Three parallel lines at 3.5, 8 and 12.5; the middle one runs against the outer two,
        // which shows the alternation of neighbouring rows or columns.
        for (int i = 0; i < 3; ++i) {
            const double o = 3.5 + 4.5 * i;
            const bool forward = i % 2 == 0;
            if (item == 0)
                forward ? drawArrow(p, {2, o}, {14, o}) : drawArrow(p, {14, o}, {2, o});
            else
                forward ? drawArrow(p, {o, 14}, {o, 2}) : drawArrow(p, {o, 2}, {o, 14});
        }
    } else {
        // Any other item: a dot with its key digit.
        p.setBrush(ink);
        p.drawEllipse(QPointF(8, 8), 7, 7);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        // The digit is the key that starts the item, so item 0 shows 1 and item 9 shows (9 + 1) %
        // 10 = 0.
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QString::number((item + 1) % 10));
    }
    // Painting has to end before the mask is set, since Qt refuses to change the mask of a pixmap
    // that a painter is still active on. Pixels that are exactly white become transparent.
    p.end();
    pm.setMask(pm.createMaskFromColor(Qt::white));
    return QIcon(pm);
}

// ---------------------------------------------------------------- the panel

CDlgDesign::CDlgDesign(QWidget* parent) : CPanelDialog(IDD, parent)
{
    // Builds the widgets, then fills in the starting state, and connects the signals last, so the
    // setup itself triggers no handler. The child panels are not made here; they join this layout
    // later through m_layout.
    auto* layout = new QVBoxLayout(this);
    m_layout = layout;
    layout->setContentsMargins(6, 6, 6, 6);

    m_categoryCombo = new QComboBox(this);
    // Registering a widget under its control id is what lets the id-based calls, such as
    // SetDlgItemInt and EnableDlgItem, reach it later. It must therefore come before the initial
    // values are set below.
    setItem(IDC_CATEGORY, m_categoryCombo);
    layout->addWidget(m_categoryCombo);

    m_items = new QListWidget(this);
    m_items->setIconSize(QSize(16, 16));
    m_items->setUniformItemSizes(true);
    setItem(IDC_ITEMS, m_items);
    layout->addWidget(m_items, 1);

    auto* grid = new QGridLayout;
    auto* countLabel = new QLabel(g_langTexts.m_lblMakeFrameNum, this);
    setItem(IDC_COUNT_LABEL, countLabel);
    grid->addWidget(countLabel, 0, 0);
    auto* count = new QLineEdit(this);
    setItem(IDC_COUNT, count);
    grid->addWidget(count, 0, 1);
    auto* stepLabel = new QLabel(g_langTexts.m_lblStep, this);
    grid->addWidget(stepLabel, 1, 0);
    auto* step = new QLineEdit(this);
    setItem(IDC_STEP, step);
    grid->addWidget(step, 1, 1);
    auto* wrap = new QCheckBox(g_langTexts.m_lblWrap, this);
    setItem(IDC_WRAP, wrap);
    grid->addWidget(wrap, 2, 0, 1, 2);
    auto* dirLabel = new QLabel(g_langTexts.m_lblDirection, this);
    grid->addWidget(dirLabel, 3, 0);
    auto* direction = new QComboBox(this);
    setItem(IDC_DIRECTION, direction);
    grid->addWidget(direction, 3, 1);
    layout->addLayout(grid);

    // Initial state: categories, wrap off, N = 100, directions with "Not", category 0, step 1.
    // A category whose generator is not part of this build cannot be chosen (it is enabled
    // by its row of the category table, design::CategoryInfo::built).
    m_categoryCombo->addItems(g_langTexts.m_categories);
    // A combo box uses a QStandardItemModel by default, and its items can be disabled one by one.
    // The index c is used both as combo row and as category number, so the order of the names has
    // to match the category table.
    if (auto* model = qobject_cast<QStandardItemModel*>(m_categoryCombo->model()))
        for (int c = 0; c < m_categoryCombo->count(); ++c)
            if (QStandardItem* it = model->item(c); it && !design::InfoOf(c).built) {
                it->setEnabled(false);
                it->setToolTip(g_langTexts.m_tipNotBuilt);
            }
    CheckDlgButton(IDC_WRAP, false);
    SetDlgItemInt(IDC_COUNT, 100);
    direction->addItems(g_langTexts.m_directions);
    direction->setCurrentIndex(0);
    m_categoryCombo->setCurrentIndex(0);
    // Called by hand because setting the index from code does not emit activated. As m_category is
    // still -1, category 0 counts as a change and the controls get their enabled state.
    OnSelChangeCategory();
    SetDlgItemInt(IDC_STEP, 1);

    // The activated signal also fires when the user picks the current entry again, which rebuilds
    // the item list; currentIndexChanged would stay silent then.
    connect(m_categoryCombo, &QComboBox::activated, this, [this](int) { OnSelChangeCategory(); });
    connect(m_items, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { OnClickItem(it ? m_items->row(it) : -1); });
    show();
}

CDlgDesign::~CDlgDesign()
{
    // The pointer is cleared just when it still refers to this panel, so destroying an old panel
    // after a new one has been registered leaves the new one reachable.
    if (g_pDlgDesign == this)
        g_pDlgDesign = nullptr;
}

void CDlgDesign::OnSelChangeCategory()
{
    // The index is -1 while the combo has no selection, and then the panel stays as it is.
    const int c = m_categoryCombo->currentIndex();
    if (c < 0)
        return;
    // Labels, child panels and enabling are touched on a real change alone. Choosing the same
    // category again keeps the count and the wrap tick and merely refills the list.
    if (c != m_category) {
        // Leaving Dropping or Jalousie gives the count its usual label back.
        if (m_category == design::Dropping || m_category == design::Jalousie)
            SetDlgItemText(IDC_COUNT_LABEL, g_langTexts.m_lblMakeFrameNum);
        // The old category's child panel is hidden.
        if (m_pToyBrick && m_category == design::ToyBricks)
            m_pToyBrick->hide();
        if (m_pVShape && m_category == design::VShape)
            m_pVShape->hide();
        if (m_pPictureText && m_category == design::PictureAndText)
            m_pPictureText->hide();
        // Stored after the hiding above, which still compares against the old category, and before
        // the new panel is shown.
        m_category = static_cast<std::int8_t>(c);
        if (c == design::ToyBricks) {
            // Once made, the child panel stays alive as a child of this widget, so its settings
            // survive a visit to another category.
            if (!m_pToyBrick) {
                m_pToyBrick = new CToyBrick(this);
                m_layout->addWidget(m_pToyBrick);
            }
            m_pToyBrick->show();
        } else if (c == design::VShape) {
            if (!m_pVShape) {
                m_pVShape = new CDlgVShape(this);
                m_layout->addWidget(m_pVShape);
            }
            m_pVShape->show();
        } else if (c == design::PictureAndText) {
            if (!m_pPictureText) {
                m_pPictureText = new CPictureText(this);
                // Index 2 is directly below the combo and the item list, above the shared
                // controls. Stretch 2 against the list's 1 gives this panel twice the list's share
                // of spare height; the other child panels are appended at the bottom.
                if (auto* box = qobject_cast<QVBoxLayout*>(layout()))
                    box->insertWidget(2, m_pPictureText, 2);
            }
            m_pPictureText->show();
        }
        if (c == design::Dropping) {
            SetDlgItemText(IDC_COUNT_LABEL, g_langTexts.m_lblFilterNumber);
        } else if (c == design::Jalousie) {
            SetDlgItemText(IDC_COUNT_LABEL, g_langTexts.m_lblBlockNumber);
            // This replaces whatever count was entered. Leaving Jalousie restores the label but
            // not the number, so the next category starts with the count left here.
            SetDlgItemInt(IDC_COUNT, 3);
        }
        const design::CategoryInfo& info = design::InfoOf(c);
        EnableDlgItem(IDC_WRAP, info.wrap);
        EnableDlgItem(IDC_DIRECTION, info.direction);
        EnableDlgItem(IDC_COUNT, info.count);
        EnableDlgItem(IDC_STEP, info.step);
        // Wrap does not carry over between categories: a tick set for Moving is gone after
        // switching to Symmetry, even though both use it.
        CheckDlgButton(IDC_WRAP, false);
    }
    // Always: the item list anew; the items of a category not built are shown greyed.
    m_items->clear();
    const bool built = design::InfoOf(c).built;
    const QStringList names = g_langTexts.styleNamesForCategory(c);
    for (int i = 0; i < names.size(); ++i) {
        auto* it = new QListWidgetItem(ItemIcon(c, i), names[i]);
        if (!built) {
            it->setFlags(it->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            it->setToolTip(g_langTexts.m_tipNotBuilt);
        }
        m_items->addItem(it);
    }
    // The digit keys work at once in the frame view.
    if (theApp.m_pMainView)
        theApp.m_pMainView->setFocus();
}

DesignControls CDlgDesign::Controls() const
{
    DesignControls c;
    c.count = GetDlgItemInt(IDC_COUNT);
    c.step = GetDlgItemInt(IDC_STEP);
    c.wrap = IsDlgButtonChecked(IDC_WRAP);
    const auto* direction = itemAs<QComboBox>(IDC_DIRECTION);
    // A combo without a selection reports -1, which is turned into direction 0 so that the
    // generators never see a negative direction.
    c.direction = direction ? std::max(direction->currentIndex(), 0) : 0;
    // Filled whenever the toy-brick panel exists, even if it is hidden. The V-shape parameters are
    // not set here, so a V-shape run needs controls prepared by the caller of RunItemWith.
    if (m_pToyBrick)
        c.toyBricks = m_pToyBrick->Params();
    return c;
}

void CDlgDesign::setControls(const DesignControls& c)
{
    // Of the controls just the step is written back, for example when a step of 20 on a width of
    // 16 was reduced to 1. An unchanged step leaves the field untouched.
    if (GetDlgItemInt(IDC_STEP) != c.step)
        SetDlgItemInt(IDC_STEP, c.step);
}

int CDlgDesign::runItem(int category, int item) { return RunItemWith(category, item, Controls()); }

int CDlgDesign::RunItemWith(int category, int item, DesignControls c)
{
    // The controls arrive by value because design::RunItem may modify them; the modified copy then
    // updates the panel. The host and the colour cursor live for this one run, and the result is
    // the number of frames made.
    PanelHost host;
    ColorPanelCursor colors;
    const int made = design::RunItem(host, colors, category, item, c);
    setControls(c);
    return made;
}

void CDlgDesign::OnClickItem(int item)
{
    const int c = m_categoryCombo->currentIndex();
    if (item < 0 || !design::InfoOf(c).built)
        return;
    if (c == design::Other) {
        // The clamp comes before the narrowing cast because a plain cast would wrap: item 256
        // would become 0 and open the first dialog, whereas 127 is ignored by OnOtherItem.
        OnOtherItem(static_cast<std::int8_t>(std::clamp(item, -128, 127)));
        return;
    }
    if (c == design::VShape) {
        // The V-shape parameters belong to the child panel, so it starts the run itself; without
        // the panel the click has no effect.
        if (m_pVShape)
            m_pVShape->Generate(static_cast<std::int8_t>(std::clamp(item, -128, 127)));
        return;
    }
    if (c == design::PictureAndText) {
        GenPictureText(static_cast<std::int8_t>(std::clamp(item, -128, 127)));
        return;
    }
    runItem(c, item);
}

void CDlgDesign::GenMoving(std::int8_t item) { runItem(design::Moving, item); }

void CDlgDesign::GenSymmetry(std::int8_t item) { runItem(design::Symmetry, item); }

void CDlgDesign::GenInterleaving(std::int8_t item)
{
    // Runs the 24-bit pass alone. Clicking an Interleaving item goes through design::RunItem
    // instead, which adds the W/Y twin and reports why no frame was made.
    PanelHost host;
    ColorPanelCursor colors;
    GeneratorRun run(host, colors);
    design::GenInterleaving(run, item, Controls());
}

void CDlgDesign::GenInterleavingWY(std::int8_t item)
{
    PanelHost host;
    ColorPanelCursor colors;
    GeneratorRun run(host, colors);
    const DesignControls c = Controls();
    // The count is handed over separately because the twin must be able to follow the number of
    // frames the 24-bit pass really made; called from here, it is simply the panel's count.
    design::GenInterleavingWY(run, item, c, c.count);
}

void CDlgDesign::GenDiffusing(std::int8_t item) { runItem(design::Diffusing, item); }

void CDlgDesign::GenRotation(std::int8_t item) { runItem(design::Rotation, item); }

void CDlgDesign::GenGradual(std::int8_t item) { runItem(design::Gradual, item); }

void CDlgDesign::GenDropping(std::int8_t item) { runItem(design::Dropping, item); }

void CDlgDesign::GenToyBricks(std::int8_t item) { runItem(design::ToyBricks, item); }

void CDlgDesign::GenSoundWave(std::int8_t item) { runItem(design::SoundWave, item); }

void CDlgDesign::GenJalousie(std::int8_t item) { runItem(design::Jalousie, item); }

void CDlgDesign::OnOtherItem(std::int8_t item)
{
    // Items 0 .. 4 open the particle, area-zoom, line-type and random-block dialogs (3 and 4
    // the same one). Items from 5 on do nothing.
    if (item < 0 || item >= 5)
        return;
    switch (item) {
    case 0: {
        CDlgParticleSystem dlg(this);
        const DesignControls c = Controls();
        // The shared count and direction must be in the dialog before DoModal starts, as they are
        // its starting values. The direction is limited to 0 to 10 before it is narrowed to eight
        // bits.
        dlg.m_frameCount = c.count;
        dlg.m_direction = static_cast<std::uint8_t>(std::clamp(c.direction, 0, 10));
        dlg.DoModal();
        break;
    }
    case 1: {
        CDlgAeraLine dlg(this);
        dlg.DoModal();
        break;
    }
    case 2: {
        CDlgLine dlg(this);
        dlg.DoModal();
        break;
    }
    case 3:
    case 4: {
        CRandomBlock dlg(this);
        dlg.DoModal();
        break;
    }
    default: break;
    }
}

void CDlgDesign::GenPictureText(std::int8_t item)
{
    // The panel exists once category 7 has been selected; before that the call does nothing.
    if (m_pPictureText)
        m_pPictureText->GenerateFrames(item);
}
