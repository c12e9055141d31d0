// The layout view's small dialogs: the pattern settings (32891), the picture placement (32893),
// the DMX address file (32917), the layout scale (32937), the array counts of a counted array
// and the lamp repeat of tool 5.
#include "layout/view/SculptView.h"

#include "core/model/CtrlData.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "layout/dialogs/DlgArrayCopy.h"
#include "layout/dialogs/DlgDMXAddrSetting.h"
#include "layout/dialogs/DlgPasteSet.h"
#include "layout/dialogs/DlgPixRepeat.h"
#include "layout/dialogs/DlgSculptScale.h"
#include "layout/dialogs/DlgSizeSetting.h"
#include "layout/dxf/DlgPixelsIdentify.h"
#include "layout/file/LayoutFile.h"
#include "layout/transform/LayoutScale.h"
#include "layout/transform/SmallDialogValues.h"
#include "layout/view/LayoutCommands.h"
#include "layout/view/SculptOption.h"
#include "platform/ui/MessageService.h"

#include <algorithm>

using namespace layoutview;

bool CSculptView::OnDialogCommand(int id)
{
    switch (id) {
    case lcmd::PatternSettings: OnPatternSettings(); return true;
    case lcmd::PicturePlacement: OnPicturePlacement(); return true;
    case lcmd::DmxAddress: {
        CDlgDMXAddrSetting dlg;
        dlg.DoModal();
        return true;
    }
    case lcmd::ScaleLayout: OnScaleLayout(); return true;
    case lcmd::IdentifyPicture: OnIdentifyPicture(); return true;
    case lcmd::IdentifyImport: OnIdentifyImport(); return true;
    default: return false;
    }
}

void CSculptView::OnPatternSettings()
{
    if (m_patternLineCount <= 0)
        return;
    CDlgPasteSet dlg;
    dlg.m_pLines = &m_patternLines;
    dlg.m_lineCount = m_patternLineCount;
    dlg.m_box = m_patternRect;
    if (dlg.DoModal() == gc::IDOK)
        m_patternRect = dlg.m_box;
    update();
}

void CSculptView::OnPicturePlacement()
{
    const std::array<int, 4> before = m_pictureRect;
    const layouttransform::Placement at = layouttransform::PlacementOf(m_pictureRect);
    CDlgSizeSetting dlg;
    dlg.m_left = at.left;
    dlg.m_top = at.top;
    dlg.m_width = at.width;
    dlg.m_height = at.height;
    dlg.m_pRect = &m_pictureRect;
    dlg.m_changed = [this] { update(); };
    if (dlg.DoModal() == gc::IDOK) {
        m_pictureRect = dlg.Rect();
        MaskFromBitmap();
    } else {
        m_pictureRect = before;
    }
    update();
}

void CSculptView::OnScaleLayout()
{
    CDlgSculptScale dlg;
    dlg.m_apply = [this](const layouttransform::ScaleParams& p) { return ScaleLayout(p); };
    dlg.DoModal();
}

bool CSculptView::ScaleLayout(const layouttransform::ScaleParams& p)
{
    // A grid past the layout's limits, or one with nothing left, is refused with the reason
    // (the dialog stays open for other values).
    const layouttransform::GridSize want = layouttransform::ScaledSize(m_gridCols, m_gridRows, p);
    if (want.cols < 1 || want.rows < 1) {
        gc::messageBox(tr("The scaled layout would have no cells left (%1 x %2).").arg(want.cols).arg(want.rows),
                       QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return false;
    }
    if (!layout::GridSizeFits(want.cols, want.rows)) {
        gc::messageBox(GridTooLargeText(want.cols, want.rows), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning,
                       this);
        return false;
    }
    const auto grid = layouttransform::ScaleLayout(g_ctrlData, m_gridCols, m_gridRows, p);
    if (!grid)
        return false;
    // The new grid as a new layout has it (free, a sphere's rows blocked past their lamps),
    // with every controller's lamps on it.
    layout::LayoutGrid fresh = layout::NewLayoutGrid(grid->cols, grid->rows, theApp.m_sphere == 1);
    m_cells = layouttransform::OccupancyOf(g_ctrlData, grid->cols, grid->rows, fresh.cells);
    m_gridCols = fresh.cols;
    m_gridRows = fresh.rows;
    m_pictureRect = fresh.pictureRect;
    m_sphereRowLeds = std::move(fresh.sphereRowLeds);
    FitMaskToGrid();
    theApp.m_cols = grid->cols;
    theApp.m_rows = grid->rows;
    DiscardLampMask();
    ClearUndo();
    ClearRedo();
    m_modified = 1;
    if (m_pOption)
        m_pOption->UpdatePortList(false);
    UpdateScrollBars();
    update();
    return true;
}

// Both imports replace the whole layout when their dialog ends with OK, so an unsaved layout
// is asked about before the dialog opens (the user does not work through the dialog only to
// cancel the question afterwards); Cancel, or a save that fails, leaves everything as it was.
void CSculptView::OnIdentifyPicture()
{
    if (!SaveModifiedLayout())
        return;
    CDlgPixelsIdentify dlg(this);
    dlg.m_sourceDxf = 0;
    if (dlg.DoModal() != gc::IDOK)
        return;
    TakeIdentified(dlg.m_hResult);
}

void CSculptView::OnIdentifyImport()
{
    if (!SaveModifiedLayout())
        return;
    CDlgPixelsIdentify dlg(this);
    dlg.m_sourceDxf = 1;
    if (dlg.DoModal() != gc::IDOK)
        return;
    // The wired lamps on the fresh occupancy (whose only entries are a sphere's blocked cells).
    std::vector<std::uint8_t> base(m_cells.size());
    std::transform(m_cells.begin(), m_cells.end(), base.begin(),
                   [](std::uint32_t v) { return std::uint8_t(std::min<std::uint32_t>(v, 255)); });
    m_cells = layouttransform::OccupancyOf(g_ctrlData, m_gridCols, m_gridRows, base);
    TakeIdentified(dlg.m_hResult);
}

void CSculptView::TakeIdentified(const QImage& result)
{
    ClearUndo();
    ClearRedo();
    m_useMask = 1;
    m_showGridMarks = 0;
    if (!result.isNull()) {
        m_hPicture = result.convertToFormat(QImage::Format_RGB32);
        m_pictureRect = {0, 0, result.width() * 10, result.height() * 10};
        MaskFromBitmap();
    } else {
        // No picture came: none is shown, and no mask of another grid stays.
        m_hPicture = QImage();
        m_pictureRect = DefaultPictureRect(m_gridCols, m_gridRows);
        m_pictureMask = PictureMask{};
    }
    DiscardLampMask();
    // The imported layout has no file yet and is not saved.
    m_modified = 1;
    if (m_pOption)
        m_pOption->UpdatePortList(false);
    FitToWindow();
}

std::optional<ArrayCounts> CSculptView::AskArrayCounts(const ArrayCounts& preset)
{
    CDlgArrayCopy dlg;
    dlg.m_cols = preset.cols;
    dlg.m_rows = preset.rows;
    if (dlg.DoModal() != gc::IDOK)
        return std::nullopt;
    return ArrayCounts{dlg.m_cols, dlg.m_rows};
}

void CSculptView::RepeatLampsInZone(const CellRect& zone)
{
    WiringContext ctx = Wiring();
    if (!ctx.ctrl)
        return;
    CDlgPixRepeat dlg;
    dlg.m_position = RepeatStartPosition(*ctx.ctrl, zone);
    if (dlg.DoModal() != gc::IDOK || dlg.m_count < 1)
        return;
    WiringHistory history = History();
    RepeatPoints(ctx, history, zone, dlg.m_count);
    // Every port with a lamp in the zone has grown, selected or not: all counts are refreshed.
    WiringChanged(false);
}
