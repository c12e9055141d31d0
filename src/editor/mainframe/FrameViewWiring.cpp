/*
 * Forwards the frame view's requests to the editor's dialogs, panels and frame tools, so that the
 * view depends on the IFrameViewTools interface alone. The one object behind it keeps no state:
 * drawing settings are read from the Color panel at each call.
 */
#include "editor/mainframe/FrameViewWiring.h"

#include "core/frameview/FrameViewTools.h"
#include "core/frameview/GlowcastView.h"
#include "editor/mainframe/MainMenus.h"
#include "frametools/DlgFrameOperate.h"
#include "frametools/DlgSelectFrame.h"
#include "frametools/FrameToolsView.h"
#include "frametools/capture/PaintEditThread.h"
#include "generators/DlgColor.h"
#include "generators/DlgDesign.h"
#include "layout/dialogs/RowColDel.h"
#include "platform/ui/Dialog.h"

namespace {

class EditorFrameViewTools final : public IFrameViewTools {
public:
    FrameDrawingState DrawingState() const override
    {
        FrameDrawingState d;
        // Without a Color panel the defaults of FrameDrawingState are returned.
        if (const CDlgColor* c = g_pDlgColor) {
            d.tool = c->ToolIndex();
            d.colour = c->GetColor();
            d.penWidth = c->PenWidth();
            d.filled = c->IsFilled();
        }
        return d;
    }
    void RunDesignItem(int item) override
    {
        if (g_pDlgDesign)
            g_pDlgDesign->OnClickItem(item);
    }
    void FrameOperate(CGlowcastView& view) override { RunFrameOperateDialog(&view); }
    void DelOrCopy(std::uint8_t mode) override { frametools::RunDelOrCopy(mode); }
    void Paste() override { frametools::RunPaste(); }
    void Stagger() override { frametools::RunStagger(); }
    void ColorProcess() override { frametools::RunColorProcess(); }
    void EditInPaint(CGlowcastView& view) override { capture::StartPaintEdit(&view); }
    QWidget* CreateBlockPanel(CGlowcastView& view) override { return frametools::CreateBlockPanel(&view); }
    std::optional<std::pair<int, int>> AskFrameRange() override
    {
        CDlgSelectFrame dlg;
        // Anything but OK gives no range, which the caller can tell from a real one; the two ends
        // are passed on as the dialog left them.
        if (dlg.DoModal() != gc::IDOK)
            return std::nullopt;
        return std::pair<int, int>{dlg.m_from, dlg.m_to};
    }
    bool DeleteRowsAndColumns() override
    {
        CRowColDel dlg;
        // The caller learns only whether the dialog ended with OK.
        return dlg.DoModal() == gc::IDOK;
    }
    QMenu* BuildPopup(CGlowcastView& view) override { return mainmenus::BuildFrameViewPopup(&view); }
};

} // namespace

void InstallFrameViewTools()
{
    // Static because its address is handed out and must stay valid after this function returns; a
    // repeated call installs the same object.
    static EditorFrameViewTools tools;
    SetFrameViewTools(&tools);
}
