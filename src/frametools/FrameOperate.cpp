/*
 * Shifts or blends a range of frames of the current set. RunMove and RunTransition both pass the
 * 1-based range through CheckRange, record undo while the old pixels still stand, rewrite frame by
 * frame and end in finish. A frame without a body gets one from bodyOf before it is drawn into,
 * and afterRewrite compacts it again in mini mode. A move carries one rotation offset from frame
 * to frame, while a transition writes its result over the first n of 2n frames and then deletes
 * the other n.
 */
#include "frametools/FrameOperate.h"

#include "core/model/FrameManager.h"
#include "core/model/FrameUndo.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "frametools/FrameImageBridge.h"
#include "frametools/Stunt.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace frameop {

Result CheckRange(int from, int to, int count, bool transition)
{
    if (count < 1)
        return Result::Nothing;
    if (from < 1 || from > to || to > count)
        return Result::ParamError;
    // The range needs as many frames after it as it has itself: 3 to 6 is 4 frames, so a count of
    // 10 passes (10 - 6 = 4) and 9 is refused.
    if (transition && static_cast<long long>(count) - to < static_cast<long long>(to) - from + 1)
        return Result::ParamError;
    return Result::Done;
}

namespace {

int wrapInto(long long v, int extent)
{
    if (extent <= 0)
        return 0;
    // % keeps the sign of the dividend, hence the second round: -3 in an extent of 10 gives -3,
    // then 7.
    return static_cast<int>(((v % extent) + extent) % extent);
}

// The frame's body, rebuilt from its lamp buffer in mini mode.
CFrameData* bodyOf(CFrameList& list, int index)
{
    CFrameData* f = list.get(index);
    if (f && !f->HasBody())
        ExpandFrame(*f);
    return f && f->HasBody() ? f : nullptr;
}

// In mini mode the lamp buffer follows the rewritten body, which then goes again (a range
// of compacted frames never holds more than a frame or two of bodies at once).
void afterRewrite(CFrameData& f)
{
    if (theApp.m_mini)
        CompactFrame(&f, &f);
}

// The transition's one step: the 2n frames from first as they were (the range and the
// frames it is blended with, which are deleted), to be put back in place of the n frames the
// range then holds. Too large a step empties the history instead, as SaveUndo does.
void recordTransitionUndo(IGeneratorHost& host, const FrameTarget& t, int first, int n, int w, int h)
{
    if (static_cast<long long>(w) * h * 2 * n > FrameHistory::kCellLimit) {
        host.SaveUndo(FrameUndoStep::Rewrite, first, 2 * n);
        return;
    }
    try {
        auto step = std::make_unique<FrameUndoStep>();
        step->kind = FrameUndoStep::Rewrite;
        step->start = first;
        step->count = n;
        for (int i = first; i < first + 2 * n; ++i) {
            step->frames.push_back(std::make_unique<CFrameData>(w, h, t.frames->at(i)));
            // A missing twin is stored as null, so that framesWY keeps the same indexes as frames.
            const CFrameDataWY* wy = t.framesWY ? t.framesWY->get(i) : nullptr;
            step->framesWY.push_back(wy ? std::make_unique<CFrameDataWY>(wy->Width(), wy->Height(), wy) : nullptr);
        }
        host.PushUndo(std::move(step));
    } catch (const std::bad_alloc&) {
        host.SaveUndo(FrameUndoStep::Rewrite, first, -1); // cannot be kept: the history empties
    }
}

void finish(IGeneratorHost& host)
{
    // g_curFrame counts from 0, the number given to the host from 1.
    host.SetFrameNumber(g_curFrame + 1);
    host.FramesChanged();
    host.InvalidateView(true);
}

} // namespace

int FirstOffset(const MoveParams& m, int width, int height)
{
    // The offset says where a pixel is read from, so right is the width minus the step: width 10,
    // step 3 gives 7, and new column 3 takes old column (3 + 7) mod 10 = 0. Rows are stored from
    // the bottom, so up is the reversed case there and down the plain one.
    switch (m.direction) {
    case 0: return wrapInto(m.step, width);
    case 1: return wrapInto(static_cast<long long>(width) - m.step, width);
    case 2: return wrapInto(static_cast<long long>(height) - m.step, height);
    default: return wrapInto(m.step, height);
    }
}

int NextOffset(int offset, int direction, int width, int height)
{
    const int extent = direction <= 1 ? width : height;
    // The sign follows FirstOffset, so the move grows whatever the direction: right by 3 on width
    // 10 goes from 7 to 6, a move by 4.
    const int change = (direction == 0 || direction == 3) ? 1 : -1;
    return wrapInto(static_cast<long long>(offset) + change, extent);
}

void RotateArea(CFrameData& frame, const paint::Rect& area, int direction, int offset, std::vector<std::uint8_t>& scratch)
{
    paint::Rect r = area;
    // l and t are clamped first because they are the lower bounds for r and b, and std::clamp
    // needs its bounds in order.
    r.l = std::clamp(r.l, 0, frame.Width());
    r.r = std::clamp(r.r, r.l, frame.Width());
    r.t = std::clamp(r.t, 0, frame.Height());
    r.b = std::clamp(r.b, r.t, frame.Height());
    const int w = r.Width(), h = r.Height();
    if (w <= 0 || h <= 0 || !frame.HasBody())
        return;
    const std::size_t rowBytes = std::size_t(w) * 3;
    if (direction <= 1) {
        const int o = wrapInto(offset, w);
        if (o == 0)
            return;
        // The row is read from a copy, since both parts would otherwise overwrite pixels still to
        // be read.
        scratch.resize(rowBytes);
        for (int y = r.t; y < r.b; ++y) {
            std::uint8_t* row = frame.Row(y) + std::size_t(r.l) * 3;
            std::memcpy(scratch.data(), row, rowBytes);
            // new x = old (x + o) mod w: the part from o on first, then the start.
            const std::size_t head = std::size_t(w - o) * 3;
            std::memcpy(row, scratch.data() + std::size_t(o) * 3, head);
            std::memcpy(row + head, scratch.data(), std::size_t(o) * 3);
        }
    } else {
        const int o = wrapInto(offset, h);
        if (o == 0)
            return;
        // Vertically a row may be read after it was replaced, so the whole area is copied first.
        scratch.resize(rowBytes * std::size_t(h));
        for (int k = 0; k < h; ++k)
            std::memcpy(scratch.data() + std::size_t(k) * rowBytes, frame.Row(r.t + k) + std::size_t(r.l) * 3, rowBytes);
        for (int k = 0; k < h; ++k)
            std::memcpy(frame.Row(r.t + k) + std::size_t(r.l) * 3, scratch.data() + std::size_t((k + o) % h) * rowBytes,
                        rowBytes);
    }
}

Result RunMove(IGeneratorHost& host, int from, int to, const MoveParams& m)
{
    if (!g_pFrames)
        return Result::Nothing;
    const Result check = CheckRange(from, to, g_pFrames->size(), false);
    if (check != Result::Done)
        return check;
    const CFrameData* first = g_pFrames->get(from - 1);
    const paint::Rect area = RegionOf(host.Selection(), first->Width(), first->Height());
    if (area.Empty())
        return Result::Nothing;
    host.BeginWait();
    host.SaveUndo(FrameUndoStep::Rewrite, from - 1, to - from + 1);
    int o = FirstOffset(m, area.Width(), area.Height());
    std::vector<std::uint8_t> scratch;
    for (int i = from - 1; i < to; ++i) {
        if (CFrameData* f = bodyOf(*g_pFrames, i)) {
            RotateArea(*f, area, m.direction, o, scratch);
            afterRewrite(*f);
        }
        // The offset advances even past a frame that has no body, so a frame's shift depends on
        // its place in the range alone.
        if (m.accumulate)
            o = NextOffset(o, m.direction, area.Width(), area.Height());
    }
    host.EndWait();
    finish(host);
    return Result::Done;
}

Result RunTransition(IGeneratorHost& host, int from, int to, int transition)
{
    if (!g_pFrames)
        return Result::Nothing;
    const Result check = CheckRange(from, to, g_pFrames->size(), true);
    if (check != Result::Done)
        return check;
    const int first = from - 1;
    const int n = to - first;
    const CFrameData* f0 = g_pFrames->get(first);
    const int W = f0->Width(), H = f0->Height();
    // CStunt takes its size as 16-bit numbers.
    if (W < 1 || H < 1 || W > 65535 || H > 65535)
        return Result::Nothing;

    host.BeginWait();
    const FrameTarget t = CurrentFrameTarget();
    if (t.framesWY)
        AlignFramesWY(t);
    recordTransitionUndo(host, t, first, n, W, H);

    CStunt stunt(static_cast<std::uint16_t>(W), static_cast<std::uint16_t>(H));
    stunt.m_transition = transition < 1 ? CStunt::RandomTransition() : transition;
    stunt.m_steps = static_cast<std::int16_t>(std::min(n, 32767));
    stunt.m_aComesIn = 1;
    QImage imageA, imageB, target;
    for (int i = first; i < to; ++i) {
        CFrameData* fb = bodyOf(*g_pFrames, i);
        // Frame i + n lies behind the range, so it still holds its own picture: the loop writes
        // below index to.
        CFrameData* fa = bodyOf(*g_pFrames, i + n);
        if (!fb || !fa)
            continue;
        frameimg::AreaToImage(*fb, QRect(0, 0, W, H), imageB);
        frameimg::AreaToImage(*fa, QRect(0, 0, W, H), imageA);
        stunt.SetImages(&imageA, &imageB);
        // The target is a picture of its own that starts as frame i (image B).
        target = imageB.copy();
        stunt.RenderStep(target, static_cast<std::uint16_t>(std::min(i - first + 1, 65535)));
        frameimg::ImageToFrame(target, *fb);
        afterRewrite(*fb);
    }
    g_curFrame = first;
    // Index to is the first frame behind the range: for 3 to 6, indexes 2 to 5 were rewritten and
    // 6 to 9 go.
    g_pFrames->erase(to, n);
    if (t.framesWY && t.framesWY->size() > to)
        t.framesWY->erase(to, n);
    host.EndWait();
    finish(host);
    return Result::Done;
}

} // namespace frameop
