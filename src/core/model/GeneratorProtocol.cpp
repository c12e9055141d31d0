/*
 * Makes a series of new frames behind the current one, each painted from the frame before it with
 * the next colour of a sequence. A GeneratorRun fixes size, region and modes when it is built,
 * while Run and RunTwin read the global g_curFrame when they are called. Both loops share passInfo
 * and NextReadPos, so from the same start they hand their painters the same colours.
 * PrepareFramesWY must come before the 24-bit frames go in, and RepairFramesWY after the 5-channel
 * pass, because twins are found by index alone.
 */
#include "core/model/GeneratorProtocol.h"

#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/FrameUndo.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "core/model/NextFrame.h"

#include <QObject>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

int NextReadPos(int pos, int count)
{
    // With count 3 the positions run 0, 1, 2, 0; a stray position such as 7 also gives 0.
    if (count <= 0 || pos < 0 || pos + 1 >= count)
        return 0;
    return pos + 1;
}

GeneratorFlags GeneratorFlags::FromApp()
{
    GeneratorFlags f;
    f.overwrite = theApp.m_overwrite != 0;
    f.mini = theApp.m_mini;
    f.wy = theApp.m_useW != 0 || theApp.m_useWY != 0;
    return f;
}

paint::Rect RegionOf(const std::optional<CellRect>& selection, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    if (!selection)
        return {0, 0, width, height};
    const CellRect& s = *selection;
    // The selection's corners may come in either order. The values are 64-bit so that the
    // subtractions from height below cannot overflow before they are clamped.
    const long long left = std::min(s.left, s.right), right = std::max(s.left, s.right);
    const long long top = std::min(s.top, s.bottom), bottom = std::max(s.top, s.bottom);
    // Rows from the top become stored rows from the bottom.
    paint::Rect r;
    r.l = static_cast<int>(std::clamp<long long>(left, 0, width));
    r.r = static_cast<int>(std::clamp<long long>(right, 0, width));
    // Flipping the rows swaps the edges: with height 10, top 2 and bottom 5 become t = 5 and b =
    // 8.
    r.t = static_cast<int>(std::clamp<long long>(height - bottom, 0, height));
    r.b = static_cast<int>(std::clamp<long long>(height - top, 0, height));
    // A selection wholly outside the frame clips to nothing and is returned as the default
    // rectangle, which the constructor takes as not ready.
    if (r.Empty())
        return {};
    return r;
}

// ---------------------------------------------------------------- the 5-channel list

namespace {

std::unique_ptr<CFrameDataWY> twinOf(const CFrameData& f) { return MakeTwinWY(f); }

// The selected set's 5-channel list, made from its 24-bit frames when it has none.
CFrameListWY* ensureListWY()
{
    if (!g_pFrames)
        return nullptr;
    const int sel = g_frameManager.GetSelected();
    // EnsureFramesWY works by set index, so it is called only when the selected set really is the
    // one g_pFrames points to. The global is read after the call, not before.
    if (g_frameManager.Frames(sel) == g_pFrames)
        g_frameManager.EnsureFramesWY(sel);
    return g_pFramesWY;
}

} // namespace

bool PrepareFramesWY()
{
    FrameTarget t;
    t.frames = g_pFrames;
    t.framesWY = ensureListWY();
    if (!t.frames || !t.framesWY)
        return false;
    try {
        AlignFramesWY(t);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Twins left stale by 24-bit-only edits are rebuilt before the run reads or paints them.
    RefreshFramesWY(t);
    return t.framesWY->size() >= t.frames->size();
}

void RepairFramesWY(int start, int made24, int madeWY, bool overwrite)
{
    if (!g_pFrames || !g_pFramesWY)
        return;
    CFrameListWY& wy = *g_pFramesWY;
    try {
        // The twins of the 24-bit frames the pass left out, made first; then one splice.
        const int first = start + std::max(madeWY, 0);
        std::vector<std::unique_ptr<CFrameDataWY>> twins;
        for (int idx = first; idx < start + made24; ++idx) {
            const CFrameData* f = g_pFrames->get(idx);
            if (!f)
                break;
            twins.push_back(twinOf(*f));
        }
        if (overwrite) {
            // Existing 5-channel frames are replaced where they are; the rest are appended.
            std::size_t k = 0;
            // With 8 twins in the list, first 7 and two new ones, index 7 is replaced and k ends
            // at 1; the other is appended at index 8.
            for (; k < twins.size() && first + static_cast<long long>(k) < wy.size(); ++k)
                wy.replace(first + static_cast<long long>(k), std::move(twins[k]));
            // The entries moved into the list are null now and must go before the rest is spliced
            // in.
            twins.erase(twins.begin(), twins.begin() + static_cast<std::ptrdiff_t>(k));
            if (!twins.empty() && first + static_cast<long long>(k) == wy.size())
                wy.splice(wy.size(), 0, twins);
        } else if (first <= wy.size()) {
            // Inserting, not replacing, pushes the later twins along just as the 24-bit insertion
            // pushed their frames. A start beyond the end is left to AlignFramesWY below.
            wy.splice(first, 0, twins);
        }
        FrameTarget t;
        t.frames = g_pFrames;
        t.framesWY = g_pFramesWY;
        AlignFramesWY(t);
    } catch (const std::bad_alloc&) {
    }
}

CFrameDataWY* TakeFrameWY(const paint::Rect& region, int copy)
{
    return NextFrameWY(region.l, region.t, region.r, region.b, copy);
}

// ---------------------------------------------------------------- the run

namespace {

// The host's wait cursor for the life of a run.
class WaitCursor {
public:
    // Tied to the object's life, so EndWait runs on every way out of a run, an exception from a
    // painter included.
    explicit WaitCursor(IGeneratorHost& host) : m_host(host) { m_host.BeginWait(); }
    ~WaitCursor() { m_host.EndWait(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    IGeneratorHost& m_host;
};

} // namespace

GeneratorRun::GeneratorRun(IGeneratorHost& host, IColorCursor& colors)
    : GeneratorRun(host, colors, GeneratorFlags::FromApp())
{
}

GeneratorRun::GeneratorRun(IGeneratorHost& host, IColorCursor& colors, GeneratorFlags flags)
    : m_host(host), m_colors(colors), m_flags(flags)
{
    // Without a current frame m_ready stays false and the region empty, and Run and RunTwin return
    // 0 at once.
    const CFrameData* cur = g_pFrames ? g_pFrames->get(g_curFrame) : nullptr;
    if (!cur)
        return;
    m_width = cur->Width();
    m_height = cur->Height();
    m_region = RegionOf(m_host.Selection(), m_width, m_height);
    m_ready = !m_region.Empty() && !m_colors.Entries().empty();
}

QString GeneratorRun::NotReadyText() const
{
    if (m_ready)
        return {};
    // Tested first because a missing frame also leaves the region empty, and the selection would
    // then be blamed.
    if (!g_pFrames || !g_pFrames->get(g_curFrame))
        return QObject::tr("No frame was made: there is no current frame to start from.");
    if (m_region.Empty())
        return QObject::tr("No frame was made: the selection holds no cells.");
    return QObject::tr("No frame was made: the colour sequence is empty.");
}

QString GeneratorRun::CountText(int count)
{
    return QObject::tr("No frame was made: the number of frames to make is %1.").arg(count);
}

int GeneratorRun::Refuse(const QString& why) const
{
    const QString text = why.isEmpty() ? NotReadyText() : why;
    // A ready run refused without a reason has no text: the host hears nothing and Refused() stays
    // false.
    if (!text.isEmpty()) {
        m_host.NothingMade(text);
        m_refused = true;
    }
    return 0;
}

PassInfo GeneratorRun::passInfo(int pass, int previousIndex) const
{
    PassInfo info;
    info.pass = pass;
    info.seq = m_colors.Entries();
    const int count = static_cast<int>(info.seq.size());
    int pos = m_colors.ReadPos();
    if (pos < 0 || pos >= count) {
        // A read position outside the sequence starts again at its first entry.
        pos = 0;
        // Written back so that the cursor agrees with the entry this pass paints with.
        m_colors.SetReadPos(0);
    }
    info.entryIndex = pos;
    info.previousEntryIndex = previousIndex;
    info.entry = paint::EntryOrBlack(info.seq, pos);
    return info;
}

void GeneratorRun::finish()
{
    m_host.SetFrameNumber(g_curFrame + 1);
    m_host.FramesChanged();
    m_host.InvalidateView(true);
}

int GeneratorRun::Run(int count, int copy, const Paint24& paint24, const PaintWY* paintWY)
{
    return Run(count, [copy](int) { return copy; }, paint24, paintWY);
}

int GeneratorRun::Run(int count, const CopyFor& copyFor, const Paint24& paint24, const PaintWY* paintWY)
{
    if (!m_ready || !g_pFrames)
        return 0;
    const WaitCursor wait(m_host);

    // In W/Y mode the lists are brought into step before anything is inserted, also for a
    // generator whose 5-channel twin runs afterwards.
    const bool aligned = m_flags.wy && PrepareFramesWY();
    // Without a 5-channel list to work on, the run still makes its 24-bit frames.
    const bool twin = paintWY && aligned;
    const int startCur = g_curFrame;
    const int start = startCur + 1;
    // Recorded before the first NextFrame, since in overwrite mode the step has to copy the frames
    // while they still hold their old contents.
    const bool recorded = count > 0 && m_host.SaveUndo(m_flags.overwrite ? 2 : 0, start, count);

    // The first pass paints from the current frame, so its body has to be there.
    if (m_flags.mini) {
        if (CFrameData* cur = g_pFrames->get(g_curFrame); cur && !cur->HasBody())
            ExpandFrame(g_curFrame);
    }

    int made = 0;
    int madeWY = 0;
    int previousIndex = -1;
    for (int i = 0; i < count; ++i) {
        const int copy = copyFor(i);
        CFrameData* target = NextFrame(m_region.l, m_region.t, m_region.r, m_region.b, copy);
        if (!target)
            break;
        ++made;
        // Looked up after NextFrame, when g_curFrame is the index of the new frame; the one before
        // it is the source.
        CFrameData* previous = g_pFrames->get(g_curFrame - 1);
        const PassInfo info = passInfo(i, previousIndex);
        if (previous) {
            if (!previous->HasBody())
                ExpandFrame(*previous);
            paint24(*target, *previous, info);
        }
        if (m_flags.mini)
            CompactFrame(target, previous);
        if (twin) {
            // Uses the index NextFrame has just moved to, and the same copy flag. If it is
            // refused, made is already one ahead of madeWY, and RepairFramesWY fills that
            // difference.
            CFrameDataWY* targetWY = TakeFrameWY(m_region, copy);
            if (!targetWY)
                break;
            if (const CFrameDataWY* previousWY = g_pFramesWY->get(g_curFrame - 1))
                (*paintWY)(*targetWY, *previousWY, info);
            ++madeWY;
        }
        previousIndex = info.entryIndex;
        // Counted from the entry just used: with 3 entries and a start at 2, the passes use 2, 0,
        // 1 and see -1, 2, 0 as the previous entry.
        m_colors.SetReadPos(NextReadPos(info.entryIndex, static_cast<int>(info.seq.size())));
    }

    if (twin)
        RepairFramesWY(start, made, madeWY, m_flags.overwrite);
    // When no frame was made g_curFrame is still the starting frame, which must keep its body.
    if (m_flags.mini && made > 0)
        if (CFrameData* last = g_pFrames->get(g_curFrame))
            last->ReleaseBody();
    // Amending without a step of its own would alter the step of an earlier operation.
    if (recorded)
        m_host.AmendUndo(made);
    finish();
    return made;
}

int GeneratorRun::RunTwin(int count, int copy, const PaintWY& paintWY)
{
    if (!m_ready || !g_pFrames || !m_flags.wy || count < 1)
        return 0;
    // The 24-bit run has inserted its frames already: the 5-channel list, in step before it,
    // is not padded here (RepairFramesWY below makes what the pass leaves out).
    if (!ensureListWY())
        return 0;
    const WaitCursor wait(m_host);

    const int startCur = g_curFrame;
    int made = 0;
    int previousIndex = -1;
    for (int i = 0; i < count; ++i) {
        // No NextFrame runs here to move the index, so it is stepped by hand before the 5-channel
        // frame is taken.
        ++g_curFrame;
        CFrameDataWY* target = TakeFrameWY(m_region, copy);
        if (!target)
            break;
        const PassInfo info = passInfo(i, previousIndex);
        if (const CFrameDataWY* previous = g_pFramesWY->get(g_curFrame - 1))
            paintWY(*target, *previous, info);
        ++made;
        previousIndex = info.entryIndex;
        m_colors.SetReadPos(NextReadPos(info.entryIndex, static_cast<int>(info.seq.size())));
    }
    // Here count stands for the 24-bit frames already in the list. With startCur 4, count 3 and
    // made 1, the twins of frames 6 and 7 are made.
    RepairFramesWY(startCur + 1, count, made, m_flags.overwrite);
    // Set outright because a refusal stops the loop early; the index is held to the last frame of
    // the list, or 0 when the list is empty.
    g_curFrame = std::min(startCur + count, std::max(g_pFrames->size() - 1, 0));
    finish();
    return made;
}
