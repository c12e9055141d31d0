/*
 * Two dialogs in which the user draws an outline with the mouse, keeps outlines as presets and
 * starts a generator with the result. The canvas passes mouse input to the dialog's outline editor
 * and paints the editor's state, while the shared base dialog holds the canvas, the mode radios
 * and the preset list. The derived dialogs add their own fields, translate between the editor and
 * their preset records, and on OK collect the values, run the generator and close. List rows stand
 * for records of the preset file by position, so list and file have to change together.
 */
#include "generators/effects/OutlineDialogs.h"

#include "core/model/LangTexts.h"
#include "core/controls/RoundRectProper.h"
#include "core/controls/PropertySheet.h"
#include "core/model/GlowcastApp.h"
#include "core/frameview/ViewToolHost.h"
#include "platform/AppPaths.h"
#include "platform/ByteStream.h"
#include "platform/ui/MessageService.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

// ---------------------------------------------------------------- the canvas

COutlineCanvas::COutlineCanvas(outline::OutlineEditor& editor, bool centreCross, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_cross(centreCross)
{
    // Moves must arrive with no button held too, because the title, the cursor and the rubber band
    // follow the pointer.
    setMouseTracking(true);
    setFixedSize(editor.CanvasWidth(), editor.CanvasHeight());
    // Qt skips erasing the background for this widget, which obliges paintEvent to fill the whole
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize COutlineCanvas::sizeHint() const { return {m_editor.CanvasWidth(), m_editor.CanvasHeight()}; }

// The editor works in dialog coordinates, in which the canvas begins at (CanvasLeft, CanvasTop).
// Local point (0, 0) therefore becomes that corner, and mouse positions have to pass through here
// before they reach the editor.
PointI COutlineCanvas::ToClient(QPoint local) const
{
    return {local.x() + m_editor.CanvasLeft(), local.y() + m_editor.CanvasTop()};
}

void COutlineCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The inverse of ToClient: from here on the editor's coordinates can be drawn as they are.
    p.translate(-m_editor.CanvasLeft(), -m_editor.CanvasTop());
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(m_editor.Path());
    // The handles are 6 x 6 squares centred on the points and appear just while points can be
    // moved, which is why a change of mode needs a repaint.
    if (m_editor.Mode() == outline::OutlineEditor::MovePoint) {
        p.setPen(QPen(Qt::blue, 0));
        for (const PointI& q : m_editor.Current().points)
            p.drawRect(q.x - 3, q.y - 3, 6, 6);
    }
    if (m_cross) {
        const PointI c = m_editor.Centre();
        p.setPen(QPen(Qt::red, 0));
        p.drawLine(c.x - 11, c.y, c.x + 12, c.y);
        p.drawLine(c.x, c.y - 11, c.x, c.y + 12);
    }
    // The band comes last because its colour is combined with what is already painted. Yellow xor
    // white gives blue (FFFF00 xor FFFFFF = 0000FF), while over the black outline it stays yellow,
    // so it shows on both.
    if (const std::optional<QPainterPath> band = m_editor.RubberBand()) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(QColor(255, 255, 0), 0));
        p.drawPath(*band);
    }
}

void COutlineCanvas::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        m_editor.ButtonDown(ToClient(e->position().toPoint()));
}

void COutlineCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    // The release is what completes an edit: the repaint and the edited signal follow only when
    // the editor reports true.
    if (e->button() == Qt::LeftButton && m_editor.ButtonUp(ToClient(e->position().toPoint()))) {
        update();
        emit edited();
    }
}

void COutlineCanvas::mouseMoveEvent(QMouseEvent* e)
{
    // For a move event button() is empty; the buttons held down are in buttons().
    const auto r = m_editor.MouseMove(ToClient(e->position().toPoint()), e->buttons() & Qt::LeftButton);
    emit titleChanged(r.title);
    setCursor(r.sizeCursor ? Qt::SizeAllCursor : Qt::ArrowCursor);
    if (r.repaint)
        update();
}

// ---------------------------------------------------------------- the shared dialog

COutlineDialog::COutlineDialog(int templateId, int maxMode, bool centreCross, QWidget* parent)
    : gc::Dialog(templateId, parent),
      m_editor(kCanvasLeft, kCanvasTop, kCanvasLeft + kCanvasSize, kCanvasTop + kCanvasSize, maxMode)
{
    auto* top = new QHBoxLayout(this);
    // The margins put the canvas at exactly the corner given to the editor in the initialiser
    // list. Changing one without the other would shift drawing coordinates against dialog
    // coordinates.
    top->setContentsMargins(kCanvasLeft, kCanvasTop, kCanvasLeft, kCanvasTop);
    // The canvas keeps a reference to the dialog's editor, so both work on one outline and one
    // mode.
    m_canvas = new COutlineCanvas(m_editor, centreCross, this);
    setItem(IDC_CANVAS, m_canvas);
    top->addWidget(m_canvas, 0, Qt::AlignLeft | Qt::AlignTop);
    connect(m_canvas, &COutlineCanvas::titleChanged, this, &QWidget::setWindowTitle);
    // Closing the figure ends the drawing mode: the radios show it.
    connect(m_canvas, &COutlineCanvas::edited, this, [this] {
        // The radio identifiers run on from IDC_MODE_NONE in the order of the editor's modes, so
        // the sum is the radio that belongs to the current mode.
        if (!IsDlgButtonChecked(IDC_MODE_NONE + m_editor.Mode()))
            CheckDlgButton(IDC_MODE_NONE + m_editor.Mode(), true);
    });
    // The right-hand column. Derived constructors fetch its layout and cast it to QVBoxLayout, so
    // it has to remain one.
    m_side = new QWidget(this);
    top->addWidget(m_side, 1);
    auto* col = new QVBoxLayout(m_side);
    col->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(m_side);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(presets::kThumbSize, presets::kThumbSize));
    // Several presets can be marked at once for Delete; loading looks at the current one alone.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // In icon mode the items could otherwise be dragged about.
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMinimumSize(240, 130);
    setItem(IDC_PRESETS, m_list);
    // A preset is loaded when the user chooses one: the list taking the focus makes its first
    // item current without selecting it, and that loads nothing.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        // The test on isSelected also covers a current item that has just been deselected, which
        // must not be loaded again.
        if (const QListWidgetItem* current = m_list->currentItem(); current && current->isSelected())
            LoadPreset(m_list->row(current));
    });
    col->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(tr("Save"), m_side);
    auto* del = new QPushButton(tr("Delete"), m_side);
    setItem(IDC_SAVE, save);
    setItem(IDC_DELETE, del);
    connect(save, &QPushButton::clicked, this, &COutlineDialog::SavePreset);
    connect(del, &QPushButton::clicked, this, &COutlineDialog::DeletePreset);
    buttons->addWidget(save);
    buttons->addWidget(del);
    col->addLayout(buttons);
}

// Adds the first count radios, with the button index equal to the editor mode. The count may not
// exceed the five names in the table, and callers pass the highest mode their editor allows plus
// one.
void COutlineDialog::addModeRadios(int count)
{
    static const char* kModes[] = {QT_TR_NOOP("None"), QT_TR_NOOP("Line"), QT_TR_NOOP("Bezier"),
                                   QT_TR_NOOP("Move point"), QT_TR_NOOP("Set centre")};
    auto* row = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < count; ++i) {
        auto* r = new QRadioButton(tr(kModes[i]), m_side);
        setItem(IDC_MODE_NONE + i, r);
        group->addButton(r, i);
        row->addWidget(r);
        // The signal comes from the radio that goes off as well as the one that goes on; acting on
        // the latter sets the mode once.
        connect(r, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OnSetMode(i);
        });
    }
    // Position 0 puts the radios above the preset list, although the base constructor has already
    // added the list.
    static_cast<QVBoxLayout*>(m_side->layout())->insertLayout(0, row);
}

// Save and Delete work on this writable path, whereas thumbnails and loading look the file up
// through readPath.
QString COutlineDialog::PresetPath() const { return gc::AppPaths::writePath(fileName()); }

// Gives nothing when the field holds no integer, after marking the text and telling the user. The
// range is not tested here: 0 or -5 is returned as typed and left to the generator.
std::optional<int> COutlineDialog::FrameCount()
{
    bool ok = false;
    const int count = GetDlgItemInt(IDC_COUNT, &ok);
    if (ok)
        return count;
    if (auto* e = itemAs<QLineEdit>(IDC_COUNT)) {
        e->setFocus();
        e->selectAll();
    }
    gc::messageBox(tr("Please enter an integer."), {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
    return std::nullopt;
}

void COutlineDialog::OnSetMode(int mode)
{
    m_editor.SetMode(mode);
    m_canvas->update();
}

void COutlineDialog::SavePreset()
{
    const QByteArray record = currentRecord();
    // An empty record means there is nothing to store; CDlgLine returns one when its Frames field
    // was rejected, and the user has been told by then.
    if (record.isEmpty())
        return;
    QString why;
    if (!presets::AppendRecord(PresetPath(), record, &why)) {
        gc::messageBox(tr("The preset could not be saved (%1).").arg(why), {}, gc::MsgButtons::Ok,
                       gc::MsgIcon::Warning, this);
        return;
    }
    gc::messageBox(g_langTexts.m_msgSaveSuccess, {}, gc::MsgButtons::Ok, gc::MsgIcon::Information, this);
}

// The row numbers of the selected items serve as record numbers in the file. The file is rewritten
// first and the list follows only on success, so a failed write leaves both as they were.
void COutlineDialog::DeletePreset()
{
    std::vector<int> rows;
    for (const QListWidgetItem* it : m_list->selectedItems())
        rows.push_back(m_list->row(it));
    if (!rows.empty()) {
        QByteArray file;
        if (presets::ReadPresetFile(PresetPath(), file) != presets::FileState::Read)
            return;
        std::vector<presets::Span> spans;
        // Called for the spans, which tell where each record lies in the file; the outlines
        // themselves are not needed.
        outlinesOf(file, &spans);
        QString why;
        if (!gc::writeFileAtomic(PresetPath(), presets::WithoutRecords(file, spans, rows), &why)) {
            gc::messageBox(tr("The preset file could not be written (%1).").arg(why), {}, gc::MsgButtons::Ok,
                           gc::MsgIcon::Warning, this);
            return;
        }
        // Removal runs from the highest row down so that the remaining numbers stay valid. With
        // rows 1 and 3, taking 1 first would move the old row 3 to 2, and the next call would
        // remove the wrong item.
        std::sort(rows.begin(), rows.end(), std::greater<>());
        // Taking items away can change the selection, and the handler would then load a preset
        // over the user's drawing.
        const QSignalBlocker block(m_list);
        for (const int r : rows)
            delete m_list->takeItem(r);
    }
    gc::messageBox(g_langTexts.m_msgDeleteSuccess, {}, gc::MsgButtons::Ok, gc::MsgIcon::Information, this);
}

// Reads the file afresh and picks the record by its position, so the list has to keep the file's
// order. The canvas is repainted only if the derived dialog could apply the record.
void COutlineDialog::LoadPreset(int item)
{
    if (item < 0)
        return;
    QByteArray file;
    if (presets::ReadPresetFile(gc::AppPaths::readPath(fileName()), file) != presets::FileState::Read)
        return;
    if (applyRecord(file, item))
        m_canvas->update();
}

// Fills the list in file order, which loading and deleting rely on. If the file cannot be read the
// list stays empty and no message is shown.
void COutlineDialog::LoadPresetThumbnails()
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    QByteArray file;
    if (presets::ReadPresetFile(gc::AppPaths::readPath(fileName()), file) != presets::FileState::Read)
        return;
    const std::vector<outline::Outline> all = outlinesOf(file, nullptr);
    for (std::size_t i = 0; i < all.size(); ++i)
        m_list->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(presets::Thumbnail(all[i]))),
                                            QString::number(i + 1)));
}

// ---------------------------------------------------------------- area zoom

CDlgAeraLine::CDlgAeraLine(QWidget* parent) : COutlineDialog(IDD, outline::OutlineEditor::PlaceCentre, true, parent)
{
    setWindowTitle(tr("Area zoom"));
    // All five modes, including the one that sets the centre, in agreement with PlaceCentre as the
    // editor's highest mode.
    addModeRadios(5);
    auto* col = static_cast<QVBoxLayout*>(m_side->layout());
    auto* form = new QGridLayout;
    m_mode = new QComboBox(m_side);
    setItem(IDC_MODE, m_mode);
    form->addWidget(new QLabel(tr("Mode:"), m_side), 0, 0);
    form->addWidget(m_mode, 0, 1);
    m_threshold = new QComboBox(m_side);
    // Index i holds the number i + 1, an offset that OnInitDialog and applyRecord have to allow
    // for.
    for (int i = 1; i <= 8; ++i)
        m_threshold->addItem(QString::number(i));
    setItem(IDC_THRESHOLD, m_threshold);
    form->addWidget(new QLabel(tr("Coverage:"), m_side), 1, 0);
    form->addWidget(m_threshold, 1, 1);
    auto* count = new QLineEdit(m_side);
    setItem(IDC_COUNT, count);
    form->addWidget(new QLabel(tr("Frames:"), m_side), 2, 0);
    form->addWidget(count, 2, 1);
    auto* anchors = new QGridLayout;
    auto* anchorGroup = new QButtonGroup(this);
    for (int i = 0; i < 9; ++i) {
        auto* r = new QRadioButton(m_side);
        setItem(IDC_ANCHOR + i, r);
        anchorGroup->addButton(r, i);
        // Row by row in a 3 x 3 grid: anchor 5 goes to row 1, column 2, and anchor 4 is the
        // middle.
        anchors->addWidget(r, i / 3, i % 3);
    }
    form->addWidget(new QLabel(tr("Anchor:"), m_side), 3, 0);
    form->addLayout(anchors, 3, 1);
    auto* shapes = new QPushButton(tr("Shapes..."), m_side);
    setItem(IDC_SHAPES, shapes);
    connect(shapes, &QPushButton::clicked, this, &CDlgAeraLine::onShapeMenu);
    form->addWidget(shapes, 4, 1);
    col->addLayout(form);
    col->addWidget(makeOkCancelRow());
}

bool CDlgAeraLine::OnInitDialog()
{
    CheckDlgButton(IDC_MODE_NONE + 1, true);
    // The dialog opens with the drawing mode in hand, not the preset list.
    item(IDC_MODE_NONE + 1)->setFocus();
    m_editor.SetMode(outline::OutlineEditor::Line);
    m_mode->clear();
    m_mode->addItems(g_langTexts.m_areaLineModes);
    m_mode->setCurrentIndex(0);
    // The middle of the canvas in dialog coordinates, hence the added canvas offsets.
    m_editor.SetCentre({kCanvasLeft + kCanvasSize / 2, kCanvasTop + kCanvasSize / 2});
    // Index 5 is the entry that reads 6.
    m_threshold->setCurrentIndex(5);
    SetDlgItemInt(IDC_COUNT, 100);
    CheckDlgButton(IDC_ANCHOR + 4, true);
    LoadPresetThumbnails();
    return true;
}

int CDlgAeraLine::Anchor() const
{
    for (int i = 0; i < 9; ++i)
        if (IsDlgButtonChecked(IDC_ANCHOR + i))
            return i;
    // With no radio ticked the middle anchor stands in, the same one OnInitDialog ticks.
    return 4;
}

std::optional<areazoom::Params> CDlgAeraLine::Values()
{
    // The one field typed as free text is checked first; if it fails, nothing else is gathered.
    const std::optional<int> count = FrameCount();
    if (!count)
        return std::nullopt;
    areazoom::Params p;
    p.outline = m_editor.Current();
    p.centre = m_editor.Centre();
    p.anchor = Anchor();
    p.threshold = m_threshold->currentText().toInt();
    // A combo box without a current item reports -1, which becomes mode 0.
    p.mode = std::max(m_mode->currentIndex(), 0);
    p.count = *count;
    return p;
}

void CDlgAeraLine::OnOK()
{
    const std::optional<areazoom::Params> p = Values();
    // The dialog stays open so that the number can be corrected. Once the values are complete it
    // closes whatever the generator returns.
    if (!p)
        return;
    ViewToolHost host;
    ColorPanelCursor colors;
    areazoom::GenAreaZoom(host, colors, *p, GeneratorFlags::FromApp());
    host.InvalidateView(false);
    EndDialog(gc::IDOK);
}

void CDlgAeraLine::onShapeMenu()
{
    QMenu menu(this);
    const std::pair<int, QString> entries[] = {{ID_CLEAR, tr("Clear")},
                                                {ID_POLYGON, tr("Polygon...")},
                                                {ID_STAR, tr("Star...")},
                                                {ID_CIRCLE, tr("Circle")}};
    for (const auto& [id, text] : entries)
        menu.addAction(text)->setData(id);
    QWidget* button = item(IDC_SHAPES);
    // The menu opens at the button's lower left corner and blocks until it closes; a menu
    // dismissed without a choice gives null.
    if (QAction* chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height()))))
        OnShapeCommand(chosen->data().toInt());
}

// Carries out one entry of the shapes menu. Polygon and star first ask for their numbers in a
// property sheet, and cancelling it leaves the outline untouched.
void CDlgAeraLine::OnShapeCommand(int id)
{
    switch (id) {
    case ID_CLEAR:
        m_editor.Clear();
        m_canvas->update();
        return;
    case ID_POLYGON:
    case ID_STAR: {
        CPropertySheet sheet(QString(), this);
        auto* page = new CRoundRectProper;
        page->m_previewWidth = page->m_previewHeight = 50.0f;
        page->m_pointCount = 5;
        page->m_shapeType = id == ID_STAR ? starpoly::kTypeStar : starpoly::kTypePolygon;
        // Read back for the star alone; the polygon uses just the point count.
        page->m_innerRatio = 38;
        page->m_pSelection = nullptr;
        sheet.AddPage(page);
        // The page's OK then only closes it.
        CEffectView* effectView = theApp.m_pEffectView;
        // The application's pointer is cleared just while the sheet is up and put back before the
        // answer is examined, so that cancelling restores it too.
        theApp.m_pEffectView = nullptr;
        const int answer = sheet.DoModal();
        theApp.m_pEffectView = effectView;
        if (answer != gc::IDOK)
            return;
        // The page's fields are read after the sheet has closed but while the sheet object still
        // exists.
        if (id == ID_STAR)
            MakeStar(page->m_pointCount, page->m_innerRatio);
        else
            MakePolygon(page->m_pointCount);
        return;
    }
    case ID_CIRCLE: MakeCircle(); return;
    default: return;
    }
}

// Builds the polygon about the centre the user has set, then ticks the None radio and repaints.
// MakeStar follows the same steps.
void CDlgAeraLine::MakePolygon(int count)
{
    m_editor.Load(outline::MakePolygon(m_editor.Centre(), count));
    CheckDlgButton(IDC_MODE_NONE, true);
    m_canvas->update();
}

void CDlgAeraLine::MakeStar(int count, int ratio)
{
    m_editor.Load(outline::MakeStar(m_editor.Centre(), count, ratio));
    CheckDlgButton(IDC_MODE_NONE, true);
    m_canvas->update();
}

// Unlike the polygon and the star, the circle has fixed coordinates that do not depend on the
// chosen centre, and it goes to the editor through Append rather than Load.
void CDlgAeraLine::MakeCircle()
{
    m_editor.Append(outline::MakeEllipse(153, 153, 120, 120));
    CheckDlgButton(IDC_MODE_NONE, true);
    m_canvas->update();
}

// Reduces the parsed presets to their outlines without changing the order, so an index means the
// same record here and in applyRecord. The spans pointer may be null, as it is when thumbnails are
// made.
std::vector<outline::Outline> CDlgAeraLine::outlinesOf(const QByteArray& file, std::vector<presets::Span>* spans) const
{
    std::vector<outline::Outline> out;
    for (presets::AreaZoomPreset& p : presets::ParseAreaZoom(file, spans))
        out.push_back(std::move(p.outline));
    return out;
}

// Takes the coverage, the anchor, the centre and the outline. The mode and the frame count are not
// put into the preset, so loading one leaves those fields alone.
QByteArray CDlgAeraLine::currentRecord()
{
    presets::AreaZoomPreset p;
    p.threshold = std::uint8_t(std::clamp(m_threshold->currentText().toInt(), 0, 255));
    p.anchor = std::uint8_t(Anchor());
    p.centre = m_editor.Centre();
    p.outline = m_editor.Current();
    return presets::AreaZoomRecord(p);
}

bool CDlgAeraLine::applyRecord(const QByteArray& file, int index)
{
    std::vector<presets::AreaZoomPreset> all = presets::ParseAreaZoom(file);
    // The file is parsed again at each load and may hold fewer records than when the list was
    // filled.
    if (index < 0 || std::size_t(index) >= all.size())
        return false;
    presets::AreaZoomPreset& p = all[std::size_t(index)];
    // The stored number is one more than the index: 6 selects index 5. Values outside the list go
    // to the nearest end, so 0 gives the first entry and 200 the last.
    m_threshold->setCurrentIndex(std::clamp(int(p.threshold) - 1, 0, m_threshold->count() - 1));
    CheckDlgButton(IDC_ANCHOR + std::clamp(int(p.anchor), 0, 8), true);
    m_editor.SetCentre(p.centre);
    m_editor.Load(std::move(p.outline));
    CheckDlgButton(IDC_MODE_NONE, true);
    return true;
}

// ---------------------------------------------------------------- line type

CDlgLine::CDlgLine(QWidget* parent) : COutlineDialog(IDD, outline::OutlineEditor::MovePoint, false, parent)
{
    setWindowTitle(tr("Line type"));
    // Four modes, ending with Move point: a curve has no centre to set, and the canvas shows no
    // cross.
    addModeRadios(4);
    auto* col = static_cast<QVBoxLayout*>(m_side->layout());
    auto* form = new QGridLayout;
    static const char* kSweeps[] = {QT_TR_NOOP("Turn"),       QT_TR_NOOP("Turn, reverse"),
                                    QT_TR_NOOP("Move right"), QT_TR_NOOP("Move right, reverse"),
                                    QT_TR_NOOP("Move down"),  QT_TR_NOOP("Move down, reverse")};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        auto* r = new QRadioButton(tr(kSweeps[i]), m_side);
        setItem(IDC_SWEEP + i, r);
        group->addButton(r, i);
        // Two columns, forward on the left and reverse on the right; sweep 3 stands in row 1,
        // column 1. The index is passed on unchanged as the sweep mode, so the order of the names
        // must match the modes in LineType.h.
        form->addWidget(r, i / 2, i % 2);
    }
    auto* count = new QLineEdit(m_side);
    setItem(IDC_COUNT, count);
    form->addWidget(new QLabel(tr("Frames:"), m_side), 3, 0);
    form->addWidget(count, 3, 1);
    auto* clear = new QPushButton(tr("Clear"), m_side);
    setItem(IDC_SHAPES, clear);
    connect(clear, &QPushButton::clicked, this, [this] {
        m_editor.Clear();
        m_canvas->update();
    });
    form->addWidget(clear, 4, 1);
    col->addLayout(form);
    col->addWidget(makeOkCancelRow());
}

bool CDlgLine::OnInitDialog()
{
    CheckDlgButton(IDC_MODE_NONE + 1, true);
    item(IDC_MODE_NONE + 1)->setFocus();
    // The editor is put into the mode whose radio was ticked above, so the two agree from the
    // start.
    m_editor.SetMode(outline::OutlineEditor::Line);
    CheckDlgButton(IDC_SWEEP, true);
    SetDlgItemInt(IDC_COUNT, 200);
    LoadPresetThumbnails();
    return true;
}

// Gives the index of the ticked sweep radio, or 0, the plain turn, if none is ticked.
int CDlgLine::SweepMode() const
{
    for (int i = 0; i < 6; ++i)
        if (IsDlgButtonChecked(IDC_SWEEP + i))
            return i;
    return 0;
}

std::optional<linetype::Params> CDlgLine::Values()
{
    const std::optional<int> count = FrameCount();
    if (!count)
        return std::nullopt;
    linetype::Params p;
    p.curve = m_editor.Current();
    p.sweepMode = SweepMode();
    p.count = *count;
    return p;
}

// Stays open when the frame count is not an integer. Otherwise it runs the generator with the
// application's flags, refreshes the view and closes, even if the generator made no frame.
void CDlgLine::OnOK()
{
    const std::optional<linetype::Params> p = Values();
    if (!p)
        return;
    ViewToolHost host;
    ColorPanelCursor colors;
    linetype::GenAlongCurve(host, colors, *p, GeneratorFlags::FromApp());
    host.InvalidateView(false);
    EndDialog(gc::IDOK);
}

std::vector<outline::Outline> CDlgLine::outlinesOf(const QByteArray& file, std::vector<presets::Span>* spans) const
{
    return presets::ParseCurves(file, spans);
}

QByteArray CDlgLine::currentRecord()
{
    // Values is called for its check of the Frames field: a preset is refused while that is not an
    // integer, although the record holds the curve alone.
    if (!Values())
        return {};
    return presets::CurveRecord(m_editor.Current());
}

// Replaces the curve and ticks the None radio; the sweep and the frame count keep what the user
// entered. An index beyond the records in the file changes nothing.
bool CDlgLine::applyRecord(const QByteArray& file, int index)
{
    std::vector<outline::Outline> all = presets::ParseCurves(file);
    if (index < 0 || std::size_t(index) >= all.size())
        return false;
    m_editor.Load(std::move(all[std::size_t(index)]));
    CheckDlgButton(IDC_MODE_NONE, true);
    return true;
}
