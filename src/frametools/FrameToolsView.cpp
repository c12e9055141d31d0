/*
 * Connects the frame dialogs to the main view and the global frame list. The Run functions check
 * the list and then open a dialog modally. The other functions give the dialogs the target area
 * and undo history, carry blocks to and from the clipboard, show errors and refresh the view after
 * an edit. The view pointer may be null, so each helper that needs it tests it first.
 */
#include "frametools/FrameToolsView.h"

#include "core/model/GlowcastApp.h"
#include "core/model/LangTexts.h"
#include "core/frameview/FrameClipboardIo.h"
#include "core/frameview/GlowcastView.h"
#include "frametools/DlgBlock.h"
#include "frametools/DlgColorProcess.h"
#include "frametools/DlgCuoWei.h"
#include "frametools/DlgDelOrCopy.h"
#include "frametools/DlgPaste.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageService.h"

#include <QLineEdit>

#include <algorithm>

namespace frametools {

CGlowcastView* MainView() { return theApp.m_pMainView; }

int FrameCount() { return g_pFrames ? g_pFrames->size() : 0; }

bool HasSelection()
{
    const CGlowcastView* v = MainView();
    return v && v->m_blockMode;
}

std::optional<CellRect> ToolArea()
{
    // Without a view the area falls back to the whole frame of the current target.
    if (const CGlowcastView* v = MainView())
        return v->WorkArea();
    const FrameTarget t = CurrentFrameTarget();
    return CellRect{0, 0, t.width, t.height};
}

FrameHistory* ToolHistory()
{
    CGlowcastView* v = MainView();
    // Null is a valid result here, as the range operations accept a null history and then record
    // no step.
    return v ? &v->EditHistory() : nullptr;
}

void AfterFramesChanged(const QString& statusText)
{
    const int n = FrameCount();
    // The clamp must come before the frame number is shown. With 5 frames left, index 7 becomes 4
    // and shows as 5; an empty list gives index 0, shown as 1.
    if (g_curFrame >= n)
        g_curFrame = std::max(n - 1, 0);
    CGlowcastView* v = MainView();
    if (!v)
        return;
    v->Host().SetFrameNumber(g_curFrame + 1);
    v->Host().UpdateFrameCount();
    if (!statusText.isEmpty())
        v->Host().SetStatusText(4, statusText);
    v->update();
}

void ReportResult(OpResult r, QWidget* parent)
{
    switch (r) {
    case OpResult::MemoryShort:
        gc::messageBox(g_langTexts.m_msgMemoryFull, {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, parent);
        break;
    case OpResult::SizeError:
        gc::messageBox(QString::fromLatin1(kMsgSizeError), {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, parent);
        break;
    // Done, Nothing and BadParameter show no message here.
    default: break;
    }
}

void PutBlock(const QByteArray& block, std::vector<std::uint8_t>&& companionWY)
{
    // The 5-channel companion stays in the view and does not travel with the block. The same fresh
    // origin tags both, so ReadBlock can tell whether the clipboard still holds the block this
    // companion belongs to.
    const QByteArray origin = frameclip::NewOrigin();
    frameclip::Put(block, origin);
    CGlowcastView* v = MainView();
    if (!v)
        return;
    if (IsWYMode() && !companionWY.empty()) {
        v->m_clipWY = std::move(companionWY);
        v->m_clipWYOrigin = origin;
    } else {
        // A companion left from an earlier copy is dropped, along with its origin.
        v->m_clipWY.clear();
        v->m_clipWYOrigin.clear();
    }
}

std::optional<ClipboardFrames> ReadBlock()
{
    QByteArray origin;
    const std::optional<QByteArray> bytes = frameclip::Read(&origin);
    if (!bytes)
        return std::nullopt;
    ClipboardFrames c;
    if (!FrameClipboardBlock::Decode(*bytes, c.block) || c.block.m_frames.empty())
        return std::nullopt;
    // The empty test matters because PutBlock clears the stored origin, and two empty origins
    // would compare equal.
    if (const CGlowcastView* v = MainView(); v && !origin.isEmpty() && origin == v->m_clipWYOrigin)
        c.companionWY = v->m_clipWY;
    return c;
}

QLineEdit* AddNumberEdit(gc::DialogItems& items, int id, int minWidth)
{
    auto* e = new QLineEdit;
    e->setMaxLength(11);
    e->setMinimumWidth(minWidth);
    items.setItem(id, e);
    return e;
}

void RefuseEdit(gc::Dialog& dialog, int id)
{
    if (auto* e = dialog.itemAs<QLineEdit>(id)) {
        e->setFocus();
        e->selectAll();
    }
    gc::messageBox(g_langTexts.m_msgParamError, {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, &dialog);
}

void SayNoFramesOnClipboard(QWidget* parent)
{
    gc::messageBox(QObject::tr("The clipboard holds no frames: copy some first."), {}, gc::MsgButtons::Ok,
                   gc::MsgIcon::Warning, parent);
}

QString FramesStatusText(int frames) { return QStringLiteral("Frames:%1").arg(frames); }

void RunDelOrCopy(std::uint8_t mode)
{
    if (!g_pFrames || g_pFrames->empty())
        return;
    CDlgDelOrCopy dlg(MainView());
    dlg.m_mode = mode;
    dlg.DoModal();
}

void RunPaste()
{
    // An empty list is let through, unlike in RunDelOrCopy, since a paste can add frames to it.
    if (!g_pFrames)
        return;
    CDlgPaste dlg(MainView());
    dlg.DoModal();
}

void RunStagger()
{
    if (!g_pFrames)
        return;
    CDlgCuoWei dlg(MainView());
    dlg.DoModal();
}

void RunColorProcess()
{
    if (!g_pFrames || g_pFrames->empty())
        return;
    CDlgColorProcess dlg(MainView());
    dlg.DoModal();
}

QWidget* CreateBlockPanel(CGlowcastView* view) { return new CDlgBlock(view); }

} // namespace frametools
