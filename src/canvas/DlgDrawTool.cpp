/*
 * Runs the drawing panel: its controls hold the properties that new shapes take through Props, and
 * each property handler also writes its value to the shapes selected in the effect view. The layer
 * half edits g_layerList and rebuilds the check list from it, so a row number is also an index
 * into that list. Handlers change the model first and then let the view mark the document or
 * repaint. The view pointer comes from theApp and can be null. Refreshing the check list blocks
 * its signals, so that a refresh is not taken for a click.
 */
#include "canvas/DlgDrawTool.h"

#include "canvas/EffectView.h"
#include "canvas/LayerPanelLogic.h"
#include "canvas/shapes/Layer.h"
#include "core/model/LangTexts.h"
#include "core/controls/ColorPickerBtn.h"
#include "core/model/FrameModelUi.h"
#include "core/model/GlowcastApp.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

CDlgDrawTool* g_pDlgDrawTool = nullptr;

namespace {

// Asked for at each use, so the panel keeps no view pointer of its own; callers test the result
// for null.
CEffectView* View()
{
    return theApp.m_pEffectView;
}

// The tool's icon: a small drawing of the shape it makes.
QIcon ToolIcon(int k)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 1.5));
    const QRectF r(3, 4, 14, 12);
    switch (k) {
    case 0: p.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(5, 16), QPointF(9, 12), QPointF(14, 12)})); break;
    case 1: p.drawLine(QPointF(3, 17), QPointF(17, 3)); break;
    case 2: {
        QPainterPath path(QPointF(3, 16));
        path.cubicTo(QPointF(6, 0), QPointF(14, 20), QPointF(17, 4));
        p.drawPath(path);
        break;
    }
    case 3: p.drawEllipse(r); break;
    case 4: p.drawRect(r); break;
    case 5: p.drawRoundedRect(r, 4, 4); break;
    case 6: p.drawPolyline(QPolygonF({QPointF(3, 16), QPointF(8, 5), QPointF(12, 14), QPointF(17, 4)})); break;
    case 7: {
        QPolygonF poly;
        // Five corners 72 degrees apart at radius 7. The cosine is subtracted because y grows
        // downwards, so i = 0 gives (10, 3.5), the top corner.
        for (int i = 0; i < 5; ++i)
            poly << QPointF(10 + 7 * std::sin(i * 2 * M_PI / 5), 10.5 - 7 * std::cos(i * 2 * M_PI / 5));
        p.drawPolygon(poly);
        break;
    }
    case 8: {
        QPolygonF poly;
        // Ten points 36 degrees apart: even ones lie at radius 8 and form the tips, odd ones at
        // 3.2 and form the notches between them.
        for (int i = 0; i < 10; ++i) {
            const double rr = i % 2 ? 3.2 : 8;
            poly << QPointF(10 + rr * std::sin(i * M_PI / 5), 10.5 - rr * std::cos(i * M_PI / 5));
        }
        p.drawPolygon(poly);
        break;
    }
    case 9:
        p.drawRect(r);
        p.drawPolyline(QPolygonF({QPointF(4, 15), QPointF(8, 9), QPointF(11, 13), QPointF(13, 11), QPointF(16, 15)}));
        break;
    case 10: p.fillRect(r, QColor(30, 30, 30)); break;
    default: {
        QFont f = p.font();
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    }
    return QIcon(pm);
}

// The table is in tool number order, the same order as the cases in ToolIcon, so a new tool needs
// its entry at the same position in both. k must be 0 to 11, which the constructor's loop keeps
// to.
QString ToolTip(int k)
{
    const CLangTexts& t = g_langTexts;
    const QString* tips[] = {&t.m_toolSelect,  &t.m_toolLine,    &t.m_toolBezier,  &t.m_toolEllipse,
                             &t.m_toolRectangle, &t.m_toolRoundRect, &t.m_toolLines, &t.m_toolPolygon,
                             &t.m_toolPolyStar, &t.m_toolPicture, &t.m_toolFilledRect, &t.m_toolText};
    return *tips[k];
}

QString LayerName(int n)
{
    return gcFormat(g_langTexts.m_fmtLayerName, n);
}

} // namespace

CDlgDrawTool::CDlgDrawTool(QWidget* parent) : CPanelDialog(IDD, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* tools = new QGridLayout;
    m_toolGroup = new QButtonGroup(this);
    m_toolGroup->setExclusive(true);
    for (int k = 0; k < 12; ++k) {
        auto* b = new QToolButton(this);
        b->setCheckable(true);
        b->setIcon(ToolIcon(k));
        b->setIconSize(QSize(20, 20));
        b->setToolTip(ToolTip(k));
        b->setAutoRaise(true);
        // The dialog id and the group id both follow from k, so a click reports the tool number
        // directly through idClicked.
        setItem(IDC_TOOL_FIRST + k, b);
        m_toolGroup->addButton(b, k);
        m_toolButtons[std::size_t(k)] = b;
        // Two rows of six: tool 7 lands in row 1, column 1.
        tools->addWidget(b, k / 6, k % 6);
    }
    // Matches the initial m_tool of 0. Checking a button from code raises no idClicked, so the
    // view is not told about a tool here.
    m_toolButtons[0]->setChecked(true);
    connect(m_toolGroup, &QButtonGroup::idClicked, this, [this](int k) { SelectTool(k); });
    layout->addLayout(tools);

    auto* props = new QGridLayout;
    m_colorButton = new CColorPickerBtn(this);
    m_colorButton->SetColor(m_color);
    setItem(IDC_COLOR, m_colorButton);
    connect(m_colorButton, &CColorPickerBtn::colorPicked, this, [this] { OnColor(); });
    props->addWidget(new QLabel(tr("Colour"), this), 0, 0);
    props->addWidget(m_colorButton, 0, 1);
    m_penCombo = new QComboBox(this);
    m_penCombo->setEditable(true);
    for (int i = 1; i <= 10; ++i)
        m_penCombo->addItem(QString::number(i));
    m_penCombo->setCurrentIndex(0);
    setItem(IDC_PEN_WIDTH, m_penCombo);
    // textEdited comes from typing alone and not from text set by code, so the handler can rewrite
    // the box without calling itself.
    connect(m_penCombo->lineEdit(), &QLineEdit::textEdited, this, [this] { OnPenWidthEdit(); });
    connect(m_penCombo, &QComboBox::activated, this, [this](int item) { OnPenWidthSelect(item); });
    props->addWidget(new QLabel(tr("Pen width"), this), 1, 0);
    props->addWidget(m_penCombo, 1, 1);
    m_filledBox = new QCheckBox(tr("Filled"), this);
    setItem(IDC_FILLED, m_filledBox);
    connect(m_filledBox, &QCheckBox::clicked, this, [this] { OnFilled(); });
    props->addWidget(m_filledBox, 2, 0, 1, 2);
    m_cornerEdit = new QLineEdit(QStringLiteral("20"), this);
    setItem(IDC_CORNER, m_cornerEdit);
    connect(m_cornerEdit, &QLineEdit::textEdited, this, [this] { OnCornerChange(); });
    props->addWidget(new QLabel(tr("Corner"), this), 3, 0);
    props->addWidget(m_cornerEdit, 3, 1);
    const int boxIds[] = {IDC_X, IDC_Y, IDC_W, IDC_H};
    const char* boxNames[] = {"X", "Y", "W", "H"};
    for (int e = 0; e < 4; ++e) {
        auto* edit = new QLineEdit(this);
        setItem(boxIds[e], edit);
        m_boxEdits[std::size_t(e)] = edit;
        connect(edit, &QLineEdit::textEdited, this, [this, e] { OnBoxEdit(e); });
        // Two edits share a grid row, each with its label to the left: e = 3 gives row 5, with the
        // label in column 2 and the edit in column 3.
        props->addWidget(new QLabel(QString::fromLatin1(boxNames[e]), this), 4 + e / 2, (e % 2) * 2);
        props->addWidget(edit, 4 + e / 2, (e % 2) * 2 + 1);
    }
    layout->addLayout(props);

    layout->addWidget(new QLabel(tr("Layers"), this));
    m_layerCheckList = new QListWidget(this);
    setItem(IDC_LAYERS, m_layerCheckList);
    connect(m_layerCheckList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OnLayerSelChange(m_layerCheckList->row(item)); });
    // A toggled tick raises itemChanged, also when the keyboard did it, and a mouse click raises
    // itemClicked. Both lead to the same handler, which reads the ticks of all rows afresh instead
    // of relying on which signal came.
    connect(m_layerCheckList, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { OnLayerSelChange(m_layerCheckList->row(item)); });
    layout->addWidget(m_layerCheckList, 1);
    auto* buttons = new QHBoxLayout;
    const struct {
        int id;
        const char* text;
        void (CDlgDrawTool::*handler)();
    } layerButtons[] = {{IDC_ADD_LAYER, "Add", &CDlgDrawTool::OnAddLayer},
                        {IDC_DELETE_LAYER, "Delete", &CDlgDrawTool::OnDeleteLayer},
                        {IDC_LAYER_UP, "Up", &CDlgDrawTool::OnLayerUp},
                        {IDC_LAYER_DOWN, "Down", &CDlgDrawTool::OnLayerDown}};
    for (const auto& lb : layerButtons) {
        auto* b = new QPushButton(tr(lb.text), this);
        setItem(lb.id, b);
        // Copied out of the table and captured by value, because the lambda runs long after the
        // local array is gone.
        const auto handler = lb.handler;
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    // The layers there are get their default names.
    m_layerCounter = g_layerList.empty() ? 1 : 0;
    // Three layers get the numbers 1 to 3 and the next one added takes 4. With no layers the
    // counter starts at 1, the number EnsureFirstLayer uses, so the first layer added by button
    // takes 2.
    for (const auto& layer : g_layerList)
        layer->SetName(LayerName(++m_layerCounter));
    FillList(int(g_layerList.size()) - 1);
    show();
}

CDlgDrawTool::~CDlgDrawTool()
{
    // Cleared only while it still points to this panel, so destroying an old panel does not wipe
    // the pointer to a newer one.
    if (g_pDlgDrawTool == this)
        g_pDlgDrawTool = nullptr;
}

// Colour and pen width come from the members that the handlers maintain, while fill and corner are
// read from their widgets at the time of the call. A corner text that gives no number counts as 0,
// and 70000 becomes 65535, the largest value the cast in OnCornerChange can hold.
canvas::DrawProps CDlgDrawTool::Props() const
{
    canvas::DrawProps p;
    p.colour = m_color;
    p.penWidth = m_penWidth;
    p.filled = m_filledBox->isChecked();
    // Corners are 0 and above (a negative one would wrap to a huge size).
    p.corner = int(std::clamp<long long>(canvas::ParseEditInt(m_cornerEdit->text()).value_or(0), 0, 65535));
    return p;
}

void CDlgDrawTool::ShowBox(const CGraphic& g)
{
    const float v[4] = {g.m_x, g.m_y, g.m_w, g.m_h};
    for (int e = 0; e < 4; ++e) {
        const QSignalBlocker block(m_boxEdits[std::size_t(e)]);
        // C formatting, whatever the locale.
        m_boxEdits[std::size_t(e)]->setText(canvas::FixedText(v[e], 1));
    }
}

// Shows the last shape of the selection, the same one OnBoxEdit writes to, so the numbers on
// display belong to the shape that typing will change.
void CDlgDrawTool::ShowSelectionBox(const std::vector<CGraphic*>& selection)
{
    // Set by OnBoxEdit around its refresh. Without this test a call arriving during that refresh
    // would replace the text under the user's caret with the reformatted value.
    if (m_applyingBox)
        return;
    if (!selection.empty()) {
        ShowBox(*selection.back());
        return;
    }
    for (QLineEdit* edit : m_boxEdits) {
        const QSignalBlocker block(edit);
        edit->clear();
    }
}

void CDlgDrawTool::SelectTool(int k)
{
    if (k < 0 || k > 11)
        return;
    m_tool = std::int8_t(k);
    // The exclusive group releases the button that was down before. This raises no idClicked, so
    // SelectTool does not run a second time.
    m_toolButtons[std::size_t(k)]->setChecked(true);
    if (CEffectView* view = View())
        view->SetTool(std::uint8_t(k));
}

void CDlgDrawTool::Repaint()
{
    if (CEffectView* view = View())
        view->CanvasChanged();
}

// The colour, pen width, fill and box handlers end here after writing to the shapes. With an empty
// selection only the values for future shapes have changed, so the document itself is not marked.
void CDlgDrawTool::SelectionEdited()
{
    if (CEffectView* view = View(); view && !view->m_selection.empty())
        view->CanvasEdited();
    Repaint();
}

void CDlgDrawTool::LayersEdited() { NoteDocumentChanged(); }

void CDlgDrawTool::OnColor()
{
    m_color = m_colorButton->GetColor();
    // The panel keeps a COLORREF while shapes store opaque ARGB, hence the conversion for each
    // shape.
    if (CEffectView* view = View())
        for (CGraphic* s : view->m_selection)
            s->m_color = canvas::OpaqueArgb(m_color);
    SelectionEdited();
}

void CDlgDrawTool::OnPenWidthEdit()
{
    const long long v = canvas::ParseEditInt(m_penCombo->currentText()).value_or(0);
    if (v < 1) {
        const QSignalBlocker block(m_penCombo);
        m_penCombo->setEditText(QStringLiteral("1"));
        return;
    }
    // The limit is applied before the narrowing cast, which would otherwise turn 300 into 44. The
    // box is then rewritten to show the 255 that was stored.
    m_penWidth = std::uint8_t(std::min<long long>(v, 255));
    if (v > 255) {
        const QSignalBlocker block(m_penCombo);
        m_penCombo->setEditText(QStringLiteral("255"));
    }
    if (CEffectView* view = View())
        for (CGraphic* s : view->m_selection)
            s->m_penWidth = m_penWidth;
    SelectionEdited();
}

void CDlgDrawTool::OnPenWidthSelect(int item)
{
    if (item < 0)
        return;
    m_penWidth = std::uint8_t(std::min(item + 1, 255));
    if (CEffectView* view = View())
        for (CGraphic* s : view->m_selection)
            s->m_penWidth = m_penWidth;
    SelectionEdited();
}

void CDlgDrawTool::OnFilled()
{
    if (CEffectView* view = View())
        for (CGraphic* s : view->m_selection)
            s->m_filled = m_filledBox->isChecked() ? 1 : 0;
    SelectionEdited();
}

void CDlgDrawTool::OnCornerChange()
{
    // Taken through Props so that the shapes get the same limited value that new shapes would.
    const int corner = Props().corner;
    bool edited = false;
    if (CEffectView* view = View())
        for (CGraphic* s : view->m_selection)
            if (s->m_type == kShapeRoundRect) {
                // The downcast holds only because m_type was tested just above; other shapes in a
                // mixed selection are left alone and do not count as edited.
                static_cast<CRoundRect*>(s)->m_corner = std::uint16_t(corner);
                edited = true;
            }
    // edited can be true only after a walk through a view's selection, so View() needs no null
    // test here.
    if (edited)
        View()->CanvasEdited();
    Repaint();
}

// Applies one typed number to the last selected shape. Text that gives no number, or a value that
// BoxValueAccepted turns down, leaves the shape unchanged and the text in place, so the user can
// go on typing.
void CDlgDrawTool::OnBoxEdit(int e)
{
    CEffectView* view = View();
    if (!view || view->m_selection.empty())
        return;
    const auto v = canvas::ParseEditInt(m_boxEdits[std::size_t(e)]->text());
    if (!v || !canvas::BoxValueAccepted(e, *v, view->m_canvasWidth, view->m_canvasHeight))
        return;
    CGraphic* s = view->m_selection.back();
    float* fields[] = {&s->m_x, &s->m_y, &s->m_w, &s->m_h};
    *fields[e] = float(*v);
    // Runs after the field is stored and before the refresh, so that the repaint works with points
    // built for the new box.
    s->BuildPoints(-1);
    m_applyingBox = true;
    SelectionEdited();
    m_applyingBox = false;
}

// Rebuilds all rows from g_layerList, which keeps row and layer index equal; the click, delete and
// move handlers rely on that. Signals stay blocked because setting a tick raises itemChanged, and
// OnLayerSelChange would then copy the ticks of a half-filled list back into the layers.
void CDlgDrawTool::FillList(int select)
{
    const QSignalBlocker block(m_layerCheckList);
    m_layerCheckList->clear();
    for (const auto& layer : g_layerList) {
        auto* item = new QListWidgetItem(layer->m_name, m_layerCheckList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(layer->m_visible ? Qt::Checked : Qt::Unchecked);
    }
    if (select >= 0 && select < m_layerCheckList->count())
        m_layerCheckList->setCurrentRow(select);
    // An empty list arrives as select = -1: no row is selected and the index is held at 0.
    m_curLayerIndex = std::int16_t(std::max(select, 0));
}

void CDlgDrawTool::RefreshLayerList()
{
    CEffectView* view = View();
    // The selection holds plain pointers to shapes, which may belong to layers that have left the
    // list, so it is emptied before anything else.
    if (view)
        view->m_selection.clear();
    ShowSelectionBox({});
    FillList(int(g_layerList.size()) - 1);
    if (view) {
        // Only addresses are compared. The old current layer may already be gone, so it must not
        // be dereferenced here.
        const bool present = std::any_of(g_layerList.begin(), g_layerList.end(),
                                         [&](const auto& l) { return l.get() == view->m_pCurLayer; });
        if (!present)
            view->m_pCurLayer = g_layerList.empty() ? nullptr : g_layerList.back().get();
    }
}

// Serves clicks and ticks on row i. It collects the ticks of all rows, passes them with the
// previous row to canvas::LayerSelChange, and then brings layers, rows and selected row in line
// with the outcome. A row without a matching layer is ignored.
void CDlgDrawTool::OnLayerSelChange(int i)
{
    if (i < 0 || std::size_t(i) >= g_layerList.size() || i >= m_layerCheckList->count())
        return;
    std::vector<bool> checked;
    for (int k = 0; k < m_layerCheckList->count(); ++k)
        checked.push_back(m_layerCheckList->item(k)->checkState() == Qt::Checked);
    bool makeCurrent = false;
    const int cur = canvas::LayerSelChange(checked, i, m_curLayerIndex, makeCurrent);
    bool shown = false;
    {
        // Without the block each setCheckState that changes a tick would raise itemChanged and
        // enter this method again in the middle of the loop.
        const QSignalBlocker block(m_layerCheckList);
        for (std::size_t k = 0; k < checked.size() && k < g_layerList.size(); ++k) {
            // Compared before the next line overwrites the flag. A click that only moves the
            // selected row leaves shown false, so the document is not marked for it.
            shown = shown || g_layerList[k]->m_visible != checked[k];
            g_layerList[k]->m_visible = checked[k];
            m_layerCheckList->item(int(k))->setCheckState(checked[k] ? Qt::Checked : Qt::Unchecked);
        }
        m_layerCheckList->setCurrentRow(cur);
    }
    m_curLayerIndex = std::int16_t(cur);
    if (CEffectView* view = View()) {
        if (makeCurrent)
            view->m_pCurLayer = g_layerList[std::size_t(i)].get();
        view->m_selection.clear();
    }
    if (shown)
        LayersEdited();
    Repaint();
}

void CDlgDrawTool::OnAddLayer()
{
    auto layer = std::make_unique<CLayer>();
    // Deleting a layer does not lower the counter, so after layer 4 is added and deleted the next
    // one is number 5.
    layer->SetName(LayerName(++m_layerCounter));
    // Taken before the move, which leaves the unique pointer empty; the layer itself keeps its
    // address inside the list.
    CLayer* added = layer.get();
    g_layerList.push_back(std::move(layer));
    if (CEffectView* view = View())
        view->m_pCurLayer = added;
    FillList(int(g_layerList.size()) - 1);
    LayersEdited();
}

void CDlgDrawTool::OnDeleteLayer()
{
    const int i = m_layerCheckList->currentRow();
    CEffectView* view = View();
    // The last remaining layer cannot be deleted, and neither can anything while no row is
    // selected.
    if (g_layerList.size() < 2 || i < 0)
        return;
    // Has to happen before the deletion, since the selected shapes may be owned by the layer about
    // to go and their pointers would dangle.
    if (view)
        view->m_selection.clear();
    CLayer* cur = view ? view->m_pCurLayer : nullptr;
    // cur goes in as the view's current layer and is stored back below, so the view does not keep
    // pointing to the deleted one. A negative result ends the call before the list is rebuilt.
    const int sel = canvas::DeleteLayer(g_layerList, i, cur);
    if (sel < 0)
        return;
    if (view)
        view->m_pCurLayer = cur;
    FillList(sel);
    if (view) {
        view->CanvasChanged();
        view->SaveUndoStep();
    }
}

void CDlgDrawTool::OnLayerUp()
{
    const int i = m_layerCheckList->currentRow();
    // When nothing was moved, both the list and the document's state are left alone. After a move
    // the selection follows the layer to its new row.
    if (canvas::MoveLayer(g_layerList, i, true)) {
        FillList(i - 1);
        LayersEdited();
    }
}

void CDlgDrawTool::OnLayerDown()
{
    const int i = m_layerCheckList->currentRow();
    if (canvas::MoveLayer(g_layerList, i, false)) {
        FillList(i + 1);
        LayersEdited();
    }
}

// The new layer is pushed before the panel refreshes, because RefreshLayerList reads g_layerList
// and makes the last layer current when the view's own is not in it. The list keeps ownership of
// the returned layer.
CLayer* EnsureFirstLayer()
{
    if (g_layerList.empty()) {
        auto layer = std::make_unique<CLayer>();
        layer->m_name = LayerName(1);
        g_layerList.push_back(std::move(layer));
        if (g_pDlgDrawTool)
            g_pDlgDrawTool->RefreshLayerList();
    }
    return g_layerList.back().get();
}
