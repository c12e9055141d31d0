/*
 * Asks for the settings of a ready-made shape arrangement and adds the result to the current
 * layer. OnPlacement gathers the frame grid and canvas size into a context, and the sheet keeps it
 * in one ArrangeJob that its five pages share by reference. On OK the active page reads its
 * controls through Params, lets the matching canvas function build the shapes and leaves them in
 * the job. OnPlacement then looks at the status and appends them, so the layer is not touched
 * while the dialog is open.
 */
#include "canvas/DlgLampArrange.h"

#include "canvas/EffectView.h"
#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/Layer.h"
#include "core/model/LangTexts.h"
#include "core/frameview/FrameViewGeometry.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "platform/ui/MessageService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

// Largest signed 16-bit value, used as a limit for number boxes; the gap boxes also accept its
// negative.
constexpr int kMax16 = 32767;

// Two or more radio buttons in a box, ids first, first + 1, ...; the first checked.
void AddRadios(CPropertyPage& page, gc::DialogItems& items, QVBoxLayout* top, const QString& title, int first,
               std::initializer_list<QString> names)
{
    auto* box = new QGroupBox(title, &page);
    auto* row = new QHBoxLayout(box);
    // Makes the radios exclude one another. Its own ids count from 0, while the dialog ids start
    // at first.
    auto* group = new QButtonGroup(box);
    int id = first;
    for (const QString& name : names) {
        auto* r = new QRadioButton(name, box);
        group->addButton(r, id - first);
        row->addWidget(r);
        // Ids follow the order of the names, so with first = 100 the second radio gets 101.
        // CheckedRadio depends on this unbroken run.
        items.setItem(id++, r);
    }
    row->addStretch(1);
    items.CheckDlgButton(first, true);
    top->addWidget(box);
}

// Which radio of a group starting at first is checked.
int CheckedRadio(const gc::DialogItems& items, int first, int count)
{
    for (int i = 0; i < count; ++i)
        if (items.IsDlgButtonChecked(first + i))
            return i;
    // With none checked the first choice counts, the one AddRadios checks at the start.
    return 0;
}

} // namespace

// ---------------------------------------------------------------- common

CArrangePage::CArrangePage(int templateId, canvas::ArrangeJob& job, QWidget* parent)
    : CPropertyPage(templateId, parent), m_job(job)
{
}

// Only the active page builds. Without this test another page receiving the same OK would
// overwrite the shared result with an arrangement the user did not choose.
void CArrangePage::OnOK()
{
    CPropertySheet* sheet = Sheet();
    if (!sheet || sheet->GetActivePage() != this)
        return;
    m_job.result = Build();
}

// Adds a labelled spin box and registers it under id, the key by which Params later reads the
// value. The range passed here is what limits the user's input, since Params takes the numbers as
// they are.
QSpinBox* CArrangePage::AddNumber(QGridLayout* grid, int row, int id, const QString& label, int lo, int hi, int value)
{
    auto* l = new QLabel(label, this);
    auto* spin = new QSpinBox(this);
    // The range has to come before the value: a new spin box runs from 0 to 99 and would cut a
    // start value of 280 down to 99.
    spin->setRange(lo, hi);
    spin->setValue(value);
    // Lets the letter marked with & in the label move the focus to the spin box.
    l->setBuddy(spin);
    grid->addWidget(l, row, 0);
    grid->addWidget(spin, row, 1);
    setItem(id, spin);
    return spin;
}

// Offers the selected block, or the whole grid without one, as the size to fill. Right and bottom
// lie just past the block, so left 2 and right 6 give 4 columns. The tile and the cross page both
// call this, so their column and row boxes must answer to the same two ids.
void CArrangePage::InitAreaSize()
{
    const canvas::ArrangeContext& ctx = m_job.ctx;
    const int w = ctx.area ? ctx.area->right - ctx.area->left : ctx.gridCols;
    const int h = ctx.area ? ctx.area->bottom - ctx.area->top : ctx.gridRows;
    SetDlgItemInt(CPagePlacedV::IDC_COLS, w);
    SetDlgItemInt(CPagePlacedV::IDC_ROWS, h);
}

// ---------------------------------------------------------------- tiles

CPagePlacedV::CPagePlacedV(int kind, canvas::ArrangeJob& job, QWidget* parent)
    : CArrangePage(IDD, job, parent), m_kind(kind)
{
    SetTitle(kind == 0 ? g_langTexts.m_lblTileHorizontal : tr("Tile Vertical"));
    auto* top = new QVBoxLayout(this);
    // The first radio repeats the grid rows on the first page, the grid columns on the second.
    const QString eachRow = tr("Each &row"), eachColumn = tr("Each &column");
    AddRadios(*this, *this, top, tr("Repeat"), IDC_REPEAT_MODE,
              {kind == 0 ? eachRow : eachColumn, kind == 0 ? eachColumn : eachRow});
    AddRadios(*this, *this, top, tr("Lamps"), IDC_SHAPE, {tr("Rec&tangles"), tr("&Ellipses")});
    auto* grid = new QGridLayout;
    AddNumber(grid, 0, IDC_LAMP_W, tr("Lamp &width:"), 0, kMax16, 8);
    AddNumber(grid, 1, IDC_LAMP_H, tr("Lamp &height:"), 0, kMax16, 8);
    AddNumber(grid, 2, IDC_COLS, tr("C&olumns:"), 0, kMax16, 2);
    AddNumber(grid, 3, IDC_ROWS, tr("Ro&ws:"), 0, kMax16, 2);
    AddNumber(grid, 4, IDC_GAP_Y, tr("&Vertical gap:"), -kMax16, kMax16, 2);
    AddNumber(grid, 5, IDC_GAP_X, tr("Hori&zontal gap:"), -kMax16, kMax16, 2);
    AddNumber(grid, 6, IDC_REPEAT, tr("Re&peat:"), 1, kMax16, 1);
    top->addLayout(grid);
    // Kept for the page's look; it changes nothing.
    auto* check = new QCheckBox(tr("&Keep"), this);
    setItem(IDC_CHECK, check);
    top->addWidget(check);
    top->addStretch(1);
}

bool CPagePlacedV::OnInitDialog()
{
    // Replaces the 2 by 2 from the constructor with the size of the area, so the page opens ready
    // to fill it.
    InitAreaSize();
    SetDlgItemInt(IDC_REPEAT, 1);
    return true;
}

canvas::TileParams CPagePlacedV::Params() const
{
    canvas::TileParams p;
    p.kind = m_kind;
    // This is the position of the radio and not its meaning: 0 stands for each row when kind is 0
    // and for each column when kind is 1. The value can only be understood together with p.kind.
    p.repeatMode = CheckedRadio(*this, IDC_REPEAT_MODE, 2);
    p.shape = CheckedRadio(*this, IDC_SHAPE, 2);
    p.lampWidth = GetDlgItemInt(IDC_LAMP_W);
    p.lampHeight = GetDlgItemInt(IDC_LAMP_H);
    p.cols = GetDlgItemInt(IDC_COLS);
    p.rows = GetDlgItemInt(IDC_ROWS);
    p.gapY = GetDlgItemInt(IDC_GAP_Y);
    p.gapX = GetDlgItemInt(IDC_GAP_X);
    p.repeat = GetDlgItemInt(IDC_REPEAT);
    return p;
}

// Called from OnOK, so the controls are read at the moment of confirmation and no earlier copy of
// the settings can be out of date.
canvas::Arrangement CPagePlacedV::Build() { return canvas::BuildTiles(m_job.ctx, Params()); }

// ---------------------------------------------------------------- cross

CPlacedCross::CPlacedCross(canvas::ArrangeJob& job, QWidget* parent) : CArrangePage(IDD, job, parent)
{
    SetTitle(tr("Cross"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    AddNumber(grid, 0, IDC_COLS, tr("C&olumns:"), 0, kMax16, 8);
    AddNumber(grid, 1, IDC_ROWS, tr("Ro&ws:"), 0, kMax16, 8);
    AddNumber(grid, 2, IDC_WIDTH, tr("&Width:"), 0, kMax16, 280);
    AddNumber(grid, 3, IDC_HEIGHT, tr("&Height:"), 0, kMax16, 150);
    AddNumber(grid, 4, IDC_PEN, tr("&Pen width:"), 0, 255, 1);
    AddNumber(grid, 5, IDC_REPEAT, tr("Re&peat:"), 1, kMax16, 1);
    top->addLayout(grid);
    top->addStretch(1);
}

bool CPlacedCross::OnInitDialog()
{
    // As on the tile pages, the 8 by 8 set in the constructor gives way to the size of the area.
    InitAreaSize();
    SetDlgItemInt(IDC_REPEAT, 1);
    return true;
}

canvas::CrossParams CPlacedCross::Params() const
{
    canvas::CrossParams p;
    p.cols = GetDlgItemInt(IDC_COLS);
    p.rows = GetDlgItemInt(IDC_ROWS);
    p.width = GetDlgItemInt(IDC_WIDTH);
    p.height = GetDlgItemInt(IDC_HEIGHT);
    p.penWidth = GetDlgItemInt(IDC_PEN);
    p.repeat = GetDlgItemInt(IDC_REPEAT);
    return p;
}

canvas::Arrangement CPlacedCross::Build() { return canvas::BuildCross(m_job.ctx, Params()); }

// ---------------------------------------------------------------- sector

CPlacedSector::CPlacedSector(canvas::ArrangeJob& job, QWidget* parent) : CArrangePage(IDD, job, parent)
{
    SetTitle(tr("Sector"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    AddNumber(grid, 0, IDC_LENGTH, tr("Ray &length:"), 0, kMax16, 100);
    AddNumber(grid, 1, IDC_INNER, tr("&Inner radius:"), 0, kMax16, 50);
    // Both angle boxes take negative values and more than a full turn, up to ten turns either way.
    AddNumber(grid, 2, IDC_SPAN, tr("&Span (degrees):"), -3600, 3600, 360);
    AddNumber(grid, 3, IDC_START, tr("S&tart angle (degrees):"), -3600, 3600, 0);
    AddNumber(grid, 4, IDC_PEN, tr("&Pen width:"), 1, 255, 1);
    top->addLayout(grid);
    AddRadios(*this, *this, top, tr("Rays"), IDC_PER, {tr("One per frame &row"), tr("One per frame &column")});
    top->addStretch(1);
}

canvas::SectorParams CPlacedSector::Params() const
{
    canvas::SectorParams p;
    p.length = GetDlgItemInt(IDC_LENGTH);
    p.inner = GetDlgItemInt(IDC_INNER);
    p.span = GetDlgItemInt(IDC_SPAN);
    p.start = GetDlgItemInt(IDC_START);
    p.penWidth = GetDlgItemInt(IDC_PEN);
    // 0 means one ray per frame row and 1 one per frame column, following the order of the names
    // given to AddRadios.
    p.perColumn = CheckedRadio(*this, IDC_PER, 2);
    return p;
}

canvas::Arrangement CPlacedSector::Build() { return canvas::BuildSector(m_job.ctx, Params()); }

// ---------------------------------------------------------------- triangle

CDlgPlacedTriangle::CDlgPlacedTriangle(canvas::ArrangeJob& job, QWidget* parent) : CArrangePage(IDD, job, parent)
{
    SetTitle(tr("Triangle"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    AddNumber(grid, 0, IDC_START, tr("S&tart angle (degrees):"), -3600, 3600, 0);
    AddNumber(grid, 1, IDC_SPAN, tr("&Span (degrees):"), -3600, 3600, 30);
    AddNumber(grid, 2, IDC_STEP, tr("&Radius step:"), 0, kMax16, 8);
    // The count may go up to the limit of int, unlike the other boxes. What keeps the layer from
    // an oversized result is the TooMany test in OnPlacement, made before anything is appended.
    AddNumber(grid, 3, IDC_COUNT, tr("&Count:"), 0, INT_MAX, 30);
    top->addLayout(grid);
    top->addStretch(1);
}

canvas::TriangleParams CDlgPlacedTriangle::Params() const
{
    canvas::TriangleParams p;
    p.start = GetDlgItemInt(IDC_START);
    p.span = GetDlgItemInt(IDC_SPAN);
    p.step = GetDlgItemInt(IDC_STEP);
    p.count = GetDlgItemInt(IDC_COUNT);
    return p;
}

canvas::Arrangement CDlgPlacedTriangle::Build() { return canvas::BuildTriangle(m_job.ctx, Params()); }

// ---------------------------------------------------------------- the sheet

CArrangeSheet::CArrangeSheet(const canvas::ArrangeContext& ctx, QWidget* parent)
    : CPropertySheet(g_langTexts.m_lblImportGrid, parent), m_job{ctx, {}}, m_tileV(0, m_job), m_tileH(1, m_job),
      m_cross(m_job), m_sector(m_job), m_triangle(m_job)
{
    // The pages are members of the sheet and hold a reference to its m_job, so job and pages live
    // exactly as long as the sheet. They are added in the order listed here.
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&m_tileV, &m_tileH, &m_cross, &m_sector, &m_triangle})
        AddPage(page);
}

CArrangeSheet::~CArrangeSheet() = default;

namespace canvas {

// Copies what the builders need into one value, so that they work without the view or the frame
// manager. The grid size is settled first because the block selection is clipped to it.
ArrangeContext PlacementContext(const CEffectView& view)
{
    ArrangeContext ctx;
    const int set = g_frameManager.GetSelected();
    ctx.frameSet = set;
    // The samplers read the selected set's frames: its size, the matrix's when there is none.
    ctx.gridRows = g_frameManager.Height(set) > 0 ? g_frameManager.Height(set) : theApp.m_rows;
    // Rows and columns fall back separately: a set with no width takes the matrix's columns and
    // still keeps its own height.
    ctx.gridCols = g_frameManager.Width(set) > 0 ? g_frameManager.Width(set) : theApp.m_cols;
    ctx.canvasWidth = view.m_canvasWidth;
    ctx.canvasHeight = view.m_canvasHeight;
    // A selection counts only in block mode. It is clipped to the grid, and if nothing is left
    // ctx.area stays unset, which InitAreaSize treats as the whole grid.
    if (const CGlowcastView* frames = theApp.m_pMainView; frames && frames->m_blockMode) {
        const CellRect sel = fv::ClampSelection(frames->Selection(), ctx.gridCols, ctx.gridRows);
        if (!sel.IsEmpty())
            ctx.area = sel;
    }
    return ctx;
}

} // namespace canvas

void OnPlacement(CEffectView& view)
{
    // Shapes need a layer to go to, so without a current one the dialog does not open at all.
    if (!view.m_pCurLayer)
        return;
    CArrangeSheet sheet(canvas::PlacementContext(view), &view);
    if (sheet.DoModal() != gc::IDOK)
        return;
    // Refers to the job inside the sheet, so it is valid only while sheet is in scope.
    canvas::Arrangement& built = sheet.m_job.result;
    // Tested before the append, so a refused arrangement leaves the layer as it was and the user
    // learns both the limit and the number asked for.
    if (built.status == canvas::ArrangeStatus::TooMany) {
        gc::messageBox(CArrangeSheet::tr("An arrangement holds at most %1 shapes; this one would make %2. "
                                         "Nothing was built.")
                           .arg(canvas::kMaxArrangeShapes)
                           .arg(built.shapeCount),
                       {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, &view);
        return;
    }
    // Nothing and LayerFull both return from here, so an undo step is saved only when shapes were
    // really added.
    switch (canvas::AppendArrangement(*view.m_pCurLayer, built)) {
    case canvas::AppendResult::Nothing: return;
    case canvas::AppendResult::LayerFull:
        gc::messageBox(CArrangeSheet::tr("A layer holds at most %1 shapes; the current layer has no room for this "
                                         "arrangement. Nothing was built.")
                           .arg(kMaxListCount),
                       {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, &view);
        return;
    case canvas::AppendResult::Added: break;
    }
    // Saved once the shapes are in the layer, because a step describes the canvas after the change
    // and not before it.
    view.SaveUndoStep();
    view.CanvasChanged();
}
