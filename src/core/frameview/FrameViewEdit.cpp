// The frame view's frame commands: a blank frame inserted, frames cut, copied and pasted
// through the system clipboard (the list work itself is FrameCommands.h's).
#include "core/frameview/GlowcastView.h"

#include "core/model/FrameClipboard.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LangTexts.h"
#include "core/frameview/FrameClipboardIo.h"
#include "core/frameview/FrameCommands.h"
#include "core/frameview/FrameViewTools.h"
#include "platform/ui/MessageService.h"

#include <algorithm>

namespace {

// Messages of the frame commands that are no texts of the text table.
const char* const kMsgTooManyFrames = "The clipboard holds at most 65535 frames: choose a shorter range.";
const char* const kMsgLockFailed = "lock memory failed!";

} // namespace

bool CGlowcastView::ClipboardHasFrames() { return frameclip::HasFrames(); }

// Returns true for every result but Done, also for one that has no message, so callers can simply
// stop on true.
bool CGlowcastView::editRefused(int result)
{
    switch (static_cast<fops::EditResult>(result)) {
    case fops::EditResult::Done: return false;
    case fops::EditResult::MemoryShort: gc::messageBox(g_langTexts.m_msgMemoryFull); break;
    case fops::EditResult::TooManyFrames: gc::messageBox(QString::fromLatin1(kMsgTooManyFrames)); break;
    case fops::EditResult::TooLarge: gc::messageBox(QString::fromLatin1(kMsgLockFailed)); break;
    default: break;
    }
    return true;
}

void CGlowcastView::afterFrameListChange()
{
    // A missing list counts as empty, which puts the current frame at 0.
    const int n = g_pFrames ? g_pFrames->size() : 0;
    // After a cut at the end the index may lie past the list: with 5 frames left, index 7 becomes
    // 4. This must come before the host is told the number, which counts from 1.
    if (g_curFrame >= n)
        g_curFrame = std::max(n - 1, 0);
    Host().SetFrameNumber(g_curFrame + 1);
    Host().UpdateFrameCount();
    update();
}

void CGlowcastView::OnInsertFrame()
{
    // The command works on a copy of the current index; g_curFrame takes it over only on success.
    std::int32_t cur = g_curFrame;
    if (editRefused(static_cast<int>(fops::InsertBlankFrame(target(), cur, &m_history))))
        return;
    g_curFrame = cur;
    afterFrameListChange();
}

std::optional<CGlowcastView::EditRange> CGlowcastView::askRange()
{
    if (!haveFrames())
        return std::nullopt;
    const std::optional<CellRect> area = WorkArea();
    if (!area)
        return std::nullopt;
    const std::optional<std::pair<int, int>> chosen = FrameViewTools().AskFrameRange();
    if (!chosen)
        return std::nullopt;
    // The chosen numbers count from 1 and include both ends: 3 to 5 gives first 2 and count 3.
    const int first = chosen->first - 1;
    const int count = chosen->second - chosen->first + 1;
    // The answer is checked against the list as it is after the question. Comparing count with
    // size - first, once first is known to be below size, avoids a sum that could overflow.
    if (first < 0 || count < 1 || !g_pFrames || first >= g_pFrames->size() || count > g_pFrames->size() - first)
        return std::nullopt;
    return EditRange{*area, first, count};
}

void CGlowcastView::putOnClipboard(const QByteArray& block, std::vector<std::uint8_t>&& companionWY)
{
    // The block and the companion data kept in this view get the same origin, which ties the two
    // together.
    const QByteArray origin = frameclip::NewOrigin();
    frameclip::Put(block, origin);
    if (IsWYMode() && !companionWY.empty()) {
        m_clipWY = std::move(companionWY);
        m_clipWYOrigin = origin;
    } else {
        // Without companion data the old copy must go, or it would outlive the block it belonged
        // to.
        m_clipWY.clear();
        m_clipWYOrigin.clear();
    }
}

void CGlowcastView::OnRowColDel()
{
    if (!haveFrames())
        return;
    // The document is marked as modified only when the tool reports that it deleted something.
    if (FrameViewTools().DeleteRowsAndColumns())
        Host().SetDocumentModified();
}

void CGlowcastView::OnEditCut()
{
    const std::optional<EditRange> range = askRange();
    if (!range)
        return;
    const FrameTarget t = target();
    QByteArray block;
    std::vector<std::uint8_t> companion;
    std::int32_t cur = g_curFrame;
    // The area is passed only in block mode; otherwise a null pointer stands for no area.
    // Companion data is requested only when the target has a second frame list.
    const fops::EditResult r = fops::CutFrames(t, range->first, range->count, m_blockMode ? &range->area : nullptr,
                                               m_history, cur, block, t.framesWY ? &companion : nullptr);
    // A refused cut leaves here, before this method writes the clipboard or the current frame.
    if (editRefused(static_cast<int>(r)))
        return;
    putOnClipboard(block, std::move(companion));
    g_curFrame = cur;
    afterFrameListChange();
}

void CGlowcastView::OnEditCopy() { FrameViewTools().DelOrCopy(0); }

void CGlowcastView::OnEditPaste() { FrameViewTools().Paste(); }
