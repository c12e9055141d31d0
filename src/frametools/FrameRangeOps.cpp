/*
 * Edits ranges of frames in the 24-bit list and, where there is one, the 5-channel list beside it:
 * deletes, thins, clears, repeats, pastes, staggers and recolours, and computes the steps of a
 * block selection. The operations check their arguments first, then make new frames and reserve
 * room, and change the lists or pixels last, so MemoryShort is returned before a frame is spliced
 * or drawn into. Undo is recorded from the old state, except that inserted frames are recorded
 * once they are in and deleted ones are handed over themselves. Areas count rows from the top
 * while bodies are stored from the bottom, so row numbers are converted wherever the two meet.
 */
#include "frametools/FrameRangeOps.h"

#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "core/frameview/FrameCommands.h"
#include "core/frameview/FrameViewGeometry.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace frametools {

namespace {

using Px = std::array<std::uint8_t, 3>;
using Frame24 = std::unique_ptr<CFrameData>;
using FrameWY = std::unique_ptr<CFrameDataWY>;

// Ceiling on the frames one repeat or paste may concern. It is 64-bit because it is compared with
// products of two ints before these are narrowed.
constexpr long long kMaxNewFrames = kMaxPasteFrames;

// Has to be asked before inList, which the callers give *t.frames.
bool usable(const FrameTarget& t) { return t.frames && t.width >= 1 && t.height >= 1; }

bool inList(const CFrameList& list, int first, int count)
{
    // Compares count with what is left after first instead of adding the two, which could
    // overflow: with 10 frames and first 8, a count of 2 passes and 3 does not.
    return count >= 1 && first >= 0 && first < list.size() && count <= list.size() - first;
}

Px background() { return {theApp.m_bgColor[0], theApp.m_bgColor[1], theApp.m_bgColor[2]}; }

// Gives every frame of the range that has none a body (mini mode): before any step is
// recorded, so that a failed allocation changes nothing the user sees.
bool expandRange(CFrameList& list, int first, int count)
{
    try {
        for (int i = first; i < first + count; ++i)
            if (CFrameData* f = list.get(i); f && !f->HasBody())
                ExpandFrame(*f);
    } catch (const std::bad_alloc&) {
        // Frames expanded before the failure keep their bodies; their picture is the same.
        return false;
    }
    return true;
}

// Body row of the area's k-th row from the top.
int rowFromTop(const CFrameData& f, const CellRect& a, int k) { return f.Height() - a.top - 1 - k; }

void fillArea(CFrameData& f, const CellRect& a, Px c)
{
    // The area's rows in body order: in a frame 16 high, top 2 and bottom 5 give body rows 11 to
    // 13, which are picture rows 4 to 2.
    for (int y = f.Height() - a.bottom; y < f.Height() - a.top; ++y) {
        std::uint8_t* row = f.Row(y);
        if (!row)
            continue;
        for (int x = a.left; x < std::min(a.right, f.Width()); ++x)
            std::memcpy(row + 3 * std::size_t(x), c.data(), 3);
    }
}

// New frames (room made before) into both lists at start in one splice each, then their step
// of kind 0.
void insertMade(const FrameTarget& t, int start, std::vector<Frame24>& fresh, std::vector<FrameWY>& freshWY,
                FrameHistory* history)
{
    const int n = static_cast<int>(fresh.size());
    t.frames->splice(start, 0, fresh);
    if (t.framesWY && start <= t.framesWY->size())
        t.framesWY->splice(start, 0, freshWY);
    // Recorded after the splice, unlike the Repeat and Rewrite steps: start and n now name frames
    // that are in the list.
    if (history)
        history->SaveUndo(FrameUndoStep::Insert, start, n, t);
}

} // namespace

// ---------------------------------------------------------------- ranges

RangeFault CheckRange(int from, int to, int frames)
{
    // The upper end is tested first, so a range wrong at both ends reports To. With 10 frames, 5
    // to 12 gives To, while 0 to 3 and 7 to 6 give From. The subtraction is done in 64 bits so
    // that the smallest int does not overflow.
    const long long first = static_cast<long long>(from) - 1;
    if (to > frames)
        return RangeFault::To;
    if (first >= to || first < 0)
        return RangeFault::From;
    return RangeFault::None;
}

// Hands the deleted frames to the undo step instead of copying them, so whatever may run out of
// memory is made before the first splice. Deleting the whole set puts one background frame in its
// place, which is why that case is recorded as Rewrite and why curFrame still finds a valid index.
OpResult DeleteFrames(const FrameTarget& t, int first, int count, FrameHistory* history, std::int32_t& curFrame)
{
    if (!usable(t) || !inList(*t.frames, first, count))
        return OpResult::Nothing;
    CFrameList& list = *t.frames;
    CFrameListWY* wy = t.framesWY;
    const bool all = count == list.size();
    auto step = std::make_unique<FrameUndoStep>();
    std::vector<Frame24> fill;
    std::vector<FrameWY> fillWY;
    int countWY = 0;
    try {
        if (wy)
            AlignFramesWY(t);
        // The twin list may be shorter than the frame list: first 8 and count 5 on 10 twins takes
        // just 2.
        countWY = wy && first < wy->size() ? std::min(count, wy->size() - first) : 0;
        step->frames.reserve(std::size_t(count));
        step->framesWY.reserve(std::size_t(count));
        if (all) {
            fill.push_back(std::make_unique<CFrameData>(t.width, t.height, theApp.m_bgColor.data()));
            if (wy && wy->size() == countWY)
                fillWY.push_back(std::make_unique<CFrameDataWY>(t.width, t.height, theApp.m_bgColorWY.data()));
        }
        list.reserve(std::size_t(list.size()));
        if (wy)
            wy->reserve(std::size_t(wy->size()));
    } catch (const std::bad_alloc&) {
        return OpResult::MemoryShort;
    }
    // The frames leave the lists in one splice each and go to the step as they are; a set left
    // empty gets its background frame in the same splice.
    step->kind = all ? FrameUndoStep::Rewrite : FrameUndoStep::Delete;
    step->start = first;
    step->count = count;
    list.splice(first, count, fill, &step->frames);
    if (wy && first <= wy->size())
        wy->splice(first, countWY, fillWY, &step->framesWY);
    // Pads with null twins, or cuts, so that both vectors of the step have the same length.
    step->framesWY.resize(step->frames.size());
    if (history)
        history->PushUndo(std::move(step), t);
    if (all && theApp.m_mini)
        DiscardLampMask();
    // The index is not shifted when earlier frames go; it is merely pulled back to the last frame:
    // with 10 frames and index 9, deleting 3 leaves it at 6.
    if (curFrame >= list.size())
        curFrame = list.size() - 1;
    return OpResult::Done;
}

// Keeps n frames, deletes one, and so on through the range. With count 7 and n 2, positions 2 and
// 5 go and 0, 1, 3, 4, 6 stay. With n 0 nothing would be kept, so DeleteFrames does the work.
OpResult ThinFrames(const FrameTarget& t, int first, int count, int n, FrameHistory* history, std::int32_t& curFrame)
{
    if (n < 0 || n > kMaxInterval)
        return OpResult::BadParameter;
    if (n == 0)
        return DeleteFrames(t, first, count, history, curFrame);
    if (!usable(t) || !inList(*t.frames, first, count))
        return OpResult::Nothing;
    // The first position to go is n, which a range of n frames or fewer does not reach.
    if (count <= n)
        return OpResult::Nothing; // no frame of the range is deleted
    CFrameList& list = *t.frames;
    CFrameListWY* wy = t.framesWY;
    std::vector<Frame24> taken, kept;
    std::vector<FrameWY> takenWY, keptWY;
    try {
        if (wy)
            AlignFramesWY(t);
        taken.reserve(std::size_t(count));
        kept.reserve(std::size_t(count));
        list.reserve(std::size_t(list.size()));
        if (wy) {
            takenWY.reserve(std::size_t(count));
            keptWY.reserve(std::size_t(count));
            wy->reserve(std::size_t(wy->size()));
        }
    } catch (const std::bad_alloc&) {
        return OpResult::MemoryShort;
    }
    // The step keeps copies of the frames deleted (a refused step: the thinning goes on).
    if (history)
        history->SaveUndoRange(FrameUndoStep::Thin, first, count, n, t);
    // Positions first + n, first + 2n + 1, ...: every (n + 1)-th frame from the (n + 1)-th.
    const auto deleted = [n](int k) { return k % (n + 1) == n; };
    // The whole range is taken out and the kept frames are put back in one splice. The room
    // reserved above means the push_backs do not allocate halfway. The deleted frames stay in
    // taken and are freed on return.
    list.splice(first, count, kept, &taken);
    for (int k = 0; k < count; ++k)
        if (!deleted(k))
            kept.push_back(std::move(taken[std::size_t(k)]));
    list.splice(first, 0, kept);
    if (wy && first < wy->size()) {
        // Positions count from first in both lists, so a twin goes exactly when its frame does,
        // even if the twin list ends earlier.
        const int countWY = std::min(count, wy->size() - first);
        wy->splice(first, countWY, keptWY, &takenWY);
        for (int k = 0; k < countWY; ++k)
            if (!deleted(k))
                keptWY.push_back(std::move(takenWY[std::size_t(k)]));
        wy->splice(first, 0, keptWY);
    }
    if (curFrame >= list.size())
        curFrame = list.size() - 1;
    return OpResult::Done;
}

// Fills the area with the background in every step-th frame from first: first 4, count 7 and step
// 3 clears indexes 4, 7 and 10. The undo step covers the whole range, the frames passed over
// included.
OpResult ClearArea(const FrameTarget& t, int first, int count, const CellRect& area, int step, FrameHistory* history)
{
    if (step < 1)
        return OpResult::BadParameter;
    if (!usable(t) || !inList(*t.frames, first, count))
        return OpResult::Nothing;
    const CellRect a = fv::ClampSelection(area, t.width, t.height);
    if (a.IsEmpty())
        return OpResult::Nothing;
    if (!expandRange(*t.frames, first, count))
        return OpResult::MemoryShort;
    if (history)
        history->SaveUndo(FrameUndoStep::Rewrite, first, count, t);
    const Px bg = background();
    // The index is 64-bit because adding a large step could overflow an int.
    for (long long i = first; i < static_cast<long long>(first) + count; i += step)
        if (CFrameData* f = t.frames->get(i))
            fillArea(*f, a, bg);
    return OpResult::Done;
}

// Puts n copies right behind each frame of the range: A B with n = 2 becomes A A A B B B, so 4
// frames are made and the range grows from 2 to 6.
OpResult RepeatFrames(const FrameTarget& t, int first, int count, int n, FrameHistory* history)
{
    if (n < 1 || n > kMaxRepeat)
        return OpResult::BadParameter;
    if (!usable(t) || !inList(*t.frames, first, count))
        return OpResult::Nothing;
    const long long made = static_cast<long long>(count) * n;
    // The ceiling is tested first, so the product fits an int when it is cast for PasteFits.
    if (made > kMaxNewFrames || !fops::PasteFits(static_cast<int>(made), t))
        return OpResult::MemoryShort;
    CFrameList& list = *t.frames;
    CFrameListWY* wy = t.framesWY;
    std::vector<Frame24> copies, taken, result;
    std::vector<FrameWY> copiesWY, takenWY, resultWY;
    try {
        if (wy) {
            AlignFramesWY(t);
            RefreshFramesWY(t);
        }
        // The copies lie grouped by their original: copy k of frame i is at (i - first) * n + k.
        // The twin loop and the rebuilding below rely on this layout; with first 4 and n 3, copy 1
        // of frame 5 is at 4.
        copies.reserve(std::size_t(made));
        for (int i = first; i < first + count; ++i) {
            const CFrameData& f = *list.at(i);
            for (int k = 0; k < n; ++k)
                copies.push_back(std::make_unique<CFrameData>(f.Width(), f.Height(), &f));
        }
        taken.reserve(std::size_t(count));
        result.reserve(std::size_t(made + count));
        list.reserve(std::size_t(list.size() + made));
        if (wy) {
            copiesWY.reserve(std::size_t(made));
            for (int i = first; i < first + count; ++i) {
                const CFrameDataWY& f = *wy->at(i);
                // A twin in step with its frame stays in step with the frame's copies.
                const bool inStep = f.InStepWith(*list.at(i));
                for (int k = 0; k < n; ++k) {
                    copiesWY.push_back(std::make_unique<CFrameDataWY>(f.Width(), f.Height(), &f));
                    if (inStep)
                        copiesWY.back()->MarkInStepWith(*copies[std::size_t(i - first) * n + k]);
                }
            }
            takenWY.reserve(std::size_t(count));
            resultWY.reserve(std::size_t(made + count));
            wy->reserve(std::size_t(wy->size() + made));
        }
    } catch (const std::bad_alloc&) {
        return OpResult::MemoryShort;
    }
    // Comes after the allocations, so that a refusal leaves no step behind, and before the splice,
    // while the range still holds the originals.
    if (history)
        history->SaveUndoRange(FrameUndoStep::Repeat, first, count, n, t);
    // Nothing below allocates.
    list.splice(first, count, result, &taken);
    // The original frame objects go back into the list, each ahead of its copies.
    for (int i = 0; i < count; ++i) {
        result.push_back(std::move(taken[std::size_t(i)]));
        for (int k = 0; k < n; ++k)
            result.push_back(std::move(copies[std::size_t(i) * n + k]));
    }
    list.splice(first, 0, result);
    if (wy) {
        // Takes exactly count twins, one for each frame of the range, as the copying loop above
        // did through wy->at(i).
        wy->splice(first, count, resultWY, &takenWY);
        for (int i = 0; i < count; ++i) {
            resultWY.push_back(std::move(takenWY[std::size_t(i)]));
            for (int k = 0; k < n; ++k)
                resultWY.push_back(std::move(copiesWY[std::size_t(i) * n + k]));
        }
        wy->splice(first, 0, resultWY);
    }
    return OpResult::Done;
}

// ---------------------------------------------------------------- paste

Px CombinePixel(Blend blend, Px s, Px t, Px bg)
{
    const auto black = [](const Px& p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; };
    // Copy leaves this value as it is, and so would a blend value outside the enum.
    Px r = s;
    switch (blend) {
    case Blend::Copy: break;
    case Blend::Or:
        for (int c = 0; c < 3; ++c)
            r[c] = std::uint8_t(s[c] | t[c]);
        break;
    case Blend::Xor:
        for (int c = 0; c < 3; ++c)
            r[c] = std::uint8_t(s[c] ^ t[c]);
        break;
    // Black counts as empty here, so it does not darken the other side. Otherwise each channel is
    // averaged and rounded down: 200 and 101 give 150.
    case Blend::Mix:
        if (black(t))
            r = s;
        else if (black(s))
            r = t;
        else
            for (int c = 0; c < 3; ++c)
                r[c] = std::uint8_t((t[c] + s[c]) / 2);
        break;
    // The source pixel must equal the background in all three channels to let the target through;
    // one that differs by a single level is drawn.
    case Blend::Transparent: r = s == bg ? t : s; break;
    case Blend::Lighten:
        for (int c = 0; c < 3; ++c)
            r[c] = std::max(s[c], t[c]);
        break;
    }
    return r;
}

namespace {

// One row of the combination: n pixels of source (3 bytes each, already mirrored and
// stretched) into the target.
template <Blend B>
void combineRow(std::uint8_t* d, const std::uint8_t* s, int n, const Px& bg)
{
    // The rules are those of CombinePixel with the target in d, so a change to one needs the same
    // change in the other. The blend is a template argument, which leaves the pixel loops without
    // a switch.
    if constexpr (B == Blend::Copy) {
        std::memcpy(d, s, std::size_t(n) * 3);
    } else if constexpr (B == Blend::Or || B == Blend::Xor || B == Blend::Lighten) {
        // These three treat each channel on its own, so the loop can run over plain bytes.
        for (std::size_t i = 0; i < std::size_t(n) * 3; ++i)
            d[i] = B == Blend::Or ? std::uint8_t(d[i] | s[i])
                   : B == Blend::Xor ? std::uint8_t(d[i] ^ s[i])
                                     : std::max(d[i], s[i]);
    } else if constexpr (B == Blend::Mix) {
        for (int i = 0; i < n; ++i, d += 3, s += 3) {
            // A black target takes the source. A black source needs no branch, as the target then
            // stays as it is.
            if ((d[0] | d[1] | d[2]) == 0) {
                std::memcpy(d, s, 3);
            } else if ((s[0] | s[1] | s[2]) != 0) {
                for (int c = 0; c < 3; ++c)
                    d[c] = std::uint8_t((d[c] + s[c]) / 2);
            }
        }
    } else {
        // The remaining case is Transparent: background pixels of the source are skipped.
        for (int i = 0; i < n; ++i, d += 3, s += 3)
            if (s[0] != bg[0] || s[1] != bg[1] || s[2] != bg[2])
                std::memcpy(d, s, 3);
    }
}

// Picks the loop once per row instead of once per pixel. A value outside the enum leaves the row
// untouched.
void combineRowBy(Blend b, std::uint8_t* d, const std::uint8_t* s, int n, const Px& bg)
{
    switch (b) {
    case Blend::Copy: combineRow<Blend::Copy>(d, s, n, bg); break;
    case Blend::Or: combineRow<Blend::Or>(d, s, n, bg); break;
    case Blend::Xor: combineRow<Blend::Xor>(d, s, n, bg); break;
    case Blend::Mix: combineRow<Blend::Mix>(d, s, n, bg); break;
    case Blend::Transparent: combineRow<Blend::Transparent>(d, s, n, bg); break;
    case Blend::Lighten: combineRow<Blend::Lighten>(d, s, n, bg); break;
    }
}

} // namespace

// Stretches src to the area by nearest cell, mirrors it and blends it row by row into dest.
// Stretching and mirroring are finished in line before the blend sees a pixel. Nothing is drawn
// when either frame has no body or the clamped area is empty.
void DrawBlockFrame(CFrameData& dest, const CFrameData& src, const CellRect& area, int mirror, Blend blend, Px bg)
{
    const CellRect a = fv::ClampSelection(area, dest.Width(), dest.Height());
    const int w = a.right - a.left, h = a.bottom - a.top;
    const int bw = src.Width(), bh = src.Height();
    if (w < 1 || h < 1 || bw < 1 || bh < 1 || !dest.HasBody() || !src.HasBody())
        return;
    const bool lr = mirror == MirrorLeftRight || mirror == MirrorBoth;
    const bool tb = mirror == MirrorTopBottom || mirror == MirrorBoth;
    // Such a row can be blended directly from src. Top-bottom mirroring does not matter here,
    // since it changes which row is read and not the row itself.
    const bool straight = w == bw && !lr;
    // Source byte offset of every column of the area (nearest cell).
    std::vector<std::uint32_t> cols;
    std::vector<std::uint8_t> line;
    if (!straight) {
        cols.resize(std::size_t(w));
        line.resize(std::size_t(w) * 3);
        for (int i = 0; i < w; ++i) {
            // i is below w, so the result stays below bw. A source 10 wide drawn 4 wide reads
            // columns 0, 2, 5 and 7; mirrored, 9, 7, 4 and 2.
            int si = static_cast<int>(static_cast<long long>(i) * bw / w);
            if (lr)
                si = bw - 1 - si;
            cols[std::size_t(i)] = std::uint32_t(si) * 3;
        }
    }
    for (int r = 0; r < h; ++r) {
        // Counted from the top of the source picture, then turned into a body row below: source
        // height 8, area height 4 and r = 1 give top 2, body row 5. Mirrored, top is 5 and the
        // body row 2.
        int top = static_cast<int>(static_cast<long long>(r) * bh / h);
        if (tb)
            top = bh - 1 - top;
        const std::uint8_t* srow = src.Row(bh - 1 - top);
        std::uint8_t* drow = dest.Row(rowFromTop(dest, a, r));
        if (!srow || !drow)
            continue;
        const std::uint8_t* s = srow;
        if (!straight) {
            std::uint8_t* p = line.data();
            for (int i = 0; i < w; ++i, p += 3)
                std::memcpy(p, srow + cols[std::size_t(i)], 3);
            s = line.data();
        }
        combineRowBy(blend, drow + 3 * std::size_t(a.left), s, w, bg);
    }
}

OpResult PasteBlock(const FrameClipboardBlock& block, const CellRect& area, int position, const PasteOptions& o,
                    const FrameTarget& t, std::span<const std::uint8_t> companionWY, FrameHistory* history, int* made)
{
    if (made)
        *made = 0;
    // For an insertion, position is the number of frames that stay in front, so 0 is allowed. For
    // an overwrite it is the 1-based number of the first frame drawn into.
    if (position < (o.insert ? 0 : 1))
        return OpResult::BadParameter;
    if (!usable(t) || block.m_frames.empty())
        return OpResult::Nothing;
    const CellRect a = fv::ClampSelection(area, t.width, t.height);
    if (a.IsEmpty())
        return OpResult::Nothing;
    // The sources are read directly from their bodies, so one frame without a body refuses the
    // whole paste before anything has changed.
    for (const auto& f : block.m_frames)
        if (!f || !f->HasBody())
            return OpResult::Nothing;
    CFrameList& list = *t.frames;
    CFrameListWY* wy = t.framesWY;
    const int n = static_cast<int>(block.m_frames.size());
    // An insertion happens at least once; an overwrite with times below 1 does nothing.
    const int times = o.insert ? std::max(o.times, 1) : o.times;
    if (times < 1)
        return OpResult::Nothing;
    const long long total = static_cast<long long>(n) * times;
    if (total > kMaxNewFrames)
        return OpResult::MemoryShort;
    const int size = list.size();
    const Px bg = background();
    // The index of the first frame concerned.
    const int start = std::min(position - (o.insert ? 0 : 1), size);
    // An overwrite appends what runs past the end: 10 frames, position 9 and 5 frames to paste
    // give start 8 and 8 + 5 - 10 = 3 appended. The result is 0 when the paste ends inside the
    // set.
    const int appended = o.insert ? static_cast<int>(total) : static_cast<int>(std::max<long long>(start + total - size, 0));
    if (appended > 0 && !fops::PasteFits(appended, t))
        return OpResult::MemoryShort;
    // k counts through all the repeats and wraps at the block's length: 3 frames reversed are read
    // as 2, 1, 0, 2 and so on.
    const auto source = [&](long long k) -> const CFrameData& {
        const int i = static_cast<int>(k % n);
        return *block.m_frames[std::size_t(o.reverse ? n - 1 - i : i)];
    };

    if (o.insert) {
        // When block and area both have the frame's full size and nothing is mirrored, the bodies
        // can be copied in one go instead of being drawn.
        const bool whole = a == fops::WholeArea(t) && block.m_width == t.width && block.m_height == t.height &&
                           o.mirror == MirrorNone;
        const std::size_t frameBytesWY = std::size_t(t.height) * CFrameDataWY::Stride(t.width);
        // The clipboard's 5-channel bytes fit the new frames only if these are whole copies, and
        // the length must match exactly because the bytes are addressed by frame index. Otherwise
        // the twins are made from the new 24-bit frames.
        const bool useCompanion = wy && whole && companionWY.size() == fops::CompanionBytes(block.m_width, block.m_height, n);
        std::vector<Frame24> fresh;
        std::vector<FrameWY> freshWY;
        try {
            fresh.reserve(std::size_t(total));
            for (long long k = 0; k < total; ++k) {
                if (k >= n) { // the repeats: copies of the first run
                    const CFrameData& f = *fresh[std::size_t(k % n)];
                    fresh.push_back(std::make_unique<CFrameData>(f.Width(), f.Height(), &f));
                    continue;
                }
                // Starts as background, which is what shows outside the area.
                auto f = std::make_unique<CFrameData>(t.width, t.height, theApp.m_bgColor.data());
                const CFrameData& src = source(k);
                if (whole && src.BodyBytes() == f->BodyBytes())
                    std::memcpy(f->Body(), src.Body(), f->BodyBytes());
                else
                    DrawBlockFrame(*f, src, a, o.mirror, Blend::Copy, bg);
                fresh.push_back(std::move(f));
            }
            if (wy) {
                AlignFramesWY(t);
                freshWY.reserve(std::size_t(total));
                for (long long k = 0; k < total; ++k) {
                    const int bi = static_cast<int>(k % n);
                    const int src = o.reverse ? n - 1 - bi : bi;
                    if (useCompanion) {
                        auto fw = std::make_unique<CFrameDataWY>(t.width, t.height, nullptr);
                        // The companion bytes lie in block order, one frame after another, so a
                        // reversed paste needs the reversed index here too.
                        std::memcpy(fw->Body(), companionWY.data() + std::size_t(src) * frameBytesWY, frameBytesWY);
                        // The clipboard's twins belong to its frames, which the new ones copy whole.
                        fw->MarkInStepWith(*fresh[std::size_t(k)]);
                        freshWY.push_back(std::move(fw));
                    } else {
                        freshWY.push_back(MakeTwinWY(*fresh[std::size_t(k)]));
                    }
                }
                wy->reserve(std::size_t(wy->size()) + std::size_t(total));
            }
            list.reserve(std::size_t(size) + std::size_t(total));
        } catch (const std::bad_alloc&) {
            return OpResult::MemoryShort;
        }
        insertMade(t, start, fresh, freshWY, history);
        if (made)
            *made = static_cast<int>(total);
        return OpResult::Done;
    }

    // Overwrite: the frames beyond the end first, the bodies of compacted targets rebuilt.
    std::vector<Frame24> extra;
    std::vector<FrameWY> extraWY;
    try {
        if (wy)
            AlignFramesWY(t);
        extra.reserve(std::size_t(appended));
        for (int k = 0; k < appended; ++k)
            extra.push_back(std::make_unique<CFrameData>(t.width, t.height, theApp.m_bgColor.data()));
        if (wy) {
            extraWY.reserve(std::size_t(appended));
            for (int k = 0; k < appended; ++k)
                extraWY.push_back(MakeTwinWY(*extra[std::size_t(k)]));
            wy->reserve(std::size_t(wy->size()) + std::size_t(appended));
        }
        list.reserve(std::size_t(size) + std::size_t(appended));
    } catch (const std::bad_alloc&) {
        return OpResult::MemoryShort;
    }
    // Mini mode: the targets that were compacted are compacted again once drawn into.
    const int targets = static_cast<int>(std::min<long long>(total, size - start));
    std::vector<bool> compacted;
    try {
        compacted.resize(std::size_t(std::max(targets, 0)));
    } catch (const std::bad_alloc&) {
        return OpResult::MemoryShort;
    }
    // Has to be noted before expandRange, which gives these frames bodies and so wipes out the
    // difference.
    for (int k = 0; k < targets; ++k)
        compacted[std::size_t(k)] = !list.at(start + k)->HasBody();
    if (!expandRange(list, start, targets))
        return OpResult::MemoryShort;
    // The count covers the appended frames, which are not in the list yet: in a set of 10 with
    // start 8 and total 5, two of the five exist now. It stands before the drawing so that the old
    // pixels are the ones kept.
    if (history)
        history->SaveUndo(FrameUndoStep::Rewrite, start, static_cast<int>(total), t);
    list.splice(list.size(), 0, extra);
    // Appended only if the twin list was as long as the frame list, since the new twins would
    // otherwise land at other indexes than their frames.
    if (wy && wy->size() == size)
        wy->splice(wy->size(), 0, extraWY);
    // Repeats go on to further frames instead of starting over, so each target is blended into
    // once.
    for (long long k = 0; k < total; ++k)
        if (CFrameData* f = list.get(start + k)) {
            DrawBlockFrame(*f, source(k), a, o.mirror, o.blend, bg);
            // The bound comes first because compacted has no entry for the appended frames.
            if (k < targets && compacted[std::size_t(k)])
                CompactFrame(f, f);
        }
    if (made)
        *made = static_cast<int>(total);
    return OpResult::Done;
}

// ---------------------------------------------------------------- stagger

OpResult Stagger(const FrameClipboardBlock& block, const CellRect& area, int position, int delay, int direction,
                 const FrameTarget& t, FrameHistory* history)
{
    if (position < 0)
        return OpResult::BadParameter;
    if (!usable(t) || block.m_frames.empty())
        return OpResult::Nothing;
    const CellRect a = fv::ClampSelection(area, t.width, t.height);
    if (a.IsEmpty())
        return OpResult::Nothing;
    const int w = a.right - a.left, h = a.bottom - a.top;
    // The height is tested first, so a block that fits the area both ways is staggered by columns.
    // One that fits neither way is a SizeError.
    const bool columns = block.m_height == h;
    if (!columns && block.m_width != w)
        return OpResult::SizeError;
    // The copy loops below use the block's size without looking at the single frames, so each must
    // have exactly that size.
    for (const auto& f : block.m_frames)
        if (!f || !f->HasBody() || f->Width() != block.m_width || f->Height() != block.m_height)
            return OpResult::Nothing;
    const int n = static_cast<int>(block.m_frames.size());
    if (!fops::PasteFits(n, t))
        return OpResult::MemoryShort;
    // A delay below 1 counts as 1. It is 64-bit so that k * d cannot overflow.
    const long long d = std::max(delay, 1);
    const int lines = columns ? w : h;
    // Direction 1 starts at the right or bottom edge, any other value at the left or top.
    const bool fromFar = direction == 1;
    CFrameList& list = *t.frames;
    CFrameListWY* wy = t.framesWY;
    const int start = std::min(position, list.size());
    std::vector<Frame24> fresh;
    std::vector<FrameWY> freshWY;
    try {
        fresh.reserve(std::size_t(n));
        for (int j = 0; j < n; ++j) {
            auto f = std::make_unique<CFrameData>(t.width, t.height, theApp.m_bgColor.data());
            for (long long k = 0; k < lines && k * d <= j; ++k) {
                const CFrameData& src = *block.m_frames[std::size_t(j - k * d)];
                if (columns) {
                    const int x = fromFar ? a.right - 1 - int(k) : a.left + int(k);
                    for (int y = 0; y < h; ++y) {
                        // y counts from the bottom in both the area and the source, so no row is
                        // flipped.
                        std::uint8_t* drow = f->Row(f->Height() - a.bottom + y);
                        // One source column is used, the leftmost: 3 bytes from the start of each
                        // row.
                        const std::uint8_t* srow = src.Row(y);
                        if (drow && srow)
                            std::memcpy(drow + 3 * std::size_t(x), srow, 3);
                    }
                } else {
                    const int y = fromFar ? f->Height() - a.bottom + int(k) : rowFromTop(*f, a, int(k));
                    std::uint8_t* drow = f->Row(y);
                    // One source row is used, stored row 0, which is the bottom of the picture.
                    const std::uint8_t* srow = src.Row(0);
                    if (drow && srow)
                        std::memcpy(drow + 3 * std::size_t(a.left), srow, std::size_t(w) * 3);
                }
            }
            fresh.push_back(std::move(f));
        }
        if (wy) {
            AlignFramesWY(t);
            freshWY.reserve(std::size_t(n));
            // Made after the loop above because each twin is derived from its finished frame.
            for (const Frame24& f : fresh)
                freshWY.push_back(MakeTwinWY(*f));
            wy->reserve(std::size_t(wy->size()) + std::size_t(n));
        }
        list.reserve(std::size_t(list.size()) + std::size_t(n));
    } catch (const std::bad_alloc&) {
        return OpResult::MemoryShort;
    }
    insertMade(t, start, fresh, freshWY, history);
    return OpResult::Done;
}

// ---------------------------------------------------------------- colour processing

bool IsPureColor(Px c)
{
    // Eight colours pass, black and white among them.
    return std::all_of(c.begin(), c.end(), [](std::uint8_t v) { return v == 0 || v == 255; });
}

namespace {

// The pure-hue rule: F and T pure, F not black.
bool hueRule(const ColorOptions& o) { return IsPureColor(o.from) && IsPureColor(o.to) && o.from != Px{0, 0, 0}; }

// Expects f to be pure and not black. p must light exactly the channels f lights, and at one
// common level. For f = {0, 255, 255}, {0, 90, 90} matches; {0, 90, 80} fails on the level and {5,
// 90, 90} on the first channel.
bool hueMatches(const Px& f, const Px& p)
{
    for (int c = 0; c < 3; ++c)
        if ((p[c] != 0) != (f[c] == 255))
            return false;
    // Two channels of a pure colour that is not grey are always equal, so the comparisons down to
    // the last return cover the remaining cases. Where the equal pair is the dark one, p has 0 in
    // both and passes.
    if (f[0] == f[1] && f[1] == f[2])
        return p[0] == p[1] && p[1] == p[2];
    if (f[0] == f[1])
        return p[0] == p[1];
    if (f[0] == f[2])
        return p[0] == p[2];
    return p[1] == p[2];
}

// New B, G, R from old B, G, R per swap selection.
constexpr int kSwap[5][3] = {{1, 0, 2}, {0, 2, 1}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}};

std::uint8_t clampByte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

} // namespace

// Gives the new colour of one pixel. ColorProcess runs the same rules in row loops of its own, so
// the two have to be changed together. Lamps and Dark return the pixel unchanged, because they
// depend on a mask position that a single pixel does not have.
Px RecolorPixel(const ColorOptions& o, Px p)
{
    switch (o.way) {
    case ColorWay::Replace:
        if (hueRule(o)) {
            if (!hueMatches(o.from, p))
                return p;
            // The brightness carries over to the new hue: from {0, 0, 255} to {0, 255, 255}, a
            // pixel {0, 0, 120} becomes {0, 120, 120}.
            const std::uint8_t m = std::max({p[0], p[1], p[2]});
            return {std::uint8_t(o.to[0] ? m : 0), std::uint8_t(o.to[1] ? m : 0), std::uint8_t(o.to[2] ? m : 0)};
        }
        return p == o.from ? o.to : p;
    case ColorWay::Swap: {
        // A selection outside 0 to 4 acts as 1, which exchanges green and red. Selection 4 turns
        // {10, 20, 30} into {30, 10, 20}.
        const int s = o.swap >= 0 && o.swap <= 4 ? o.swap : 1;
        return {p[kSwap[s][0]], p[kSwap[s][1]], p[kSwap[s][2]]};
    }
    case ColorWay::Add: {
        // The amount is read as a signed 16-bit number and may lower a channel. Results stop at
        // the ends of the byte: 200 + 100 gives 255, 20 - 50 gives 0.
        const int d = static_cast<std::int16_t>(o.amount);
        return {o.blue ? clampByte(p[0] + d) : p[0], o.green ? clampByte(p[1] + d) : p[1],
                o.red ? clampByte(p[2] + d) : p[2]};
    }
    default: return p;
    }
}

// Gives one byte per pixel, 1 where a channel is not 0, with the picture's top row first, so body
// row y goes to mask row h - 1 - y. ColorProcess reads its keepMask in this same layout. A frame
// without pixels gives an empty mask.
std::vector<std::uint8_t> NonBlackMask(const CFrameData& frame)
{
    const int w = frame.Width(), h = frame.Height();
    std::vector<std::uint8_t> mask;
    if (w < 1 || h < 1)
        return mask;
    std::vector<std::uint8_t> scratch;
    const std::uint8_t* body = frame.Body();
    if (!body) {
        // The frame is const and stays compacted; its picture is made beside it. resize fills with
        // zeros, so bytes not written count as black.
        scratch.resize(frame.BodyBytes());
        ExpandFrameInto(frame, scratch);
        body = scratch.data();
    }
    mask.assign(std::size_t(w) * std::size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = body + std::size_t(y) * frame.StrideBytes();
        std::uint8_t* m = mask.data() + std::size_t(h - 1 - y) * std::size_t(w);
        for (int x = 0; x < w; ++x, row += 3)
            m[x] = (row[0] | row[1] | row[2]) != 0;
    }
    return mask;
}

OpResult ColorProcess(const FrameTarget& t, int first, int count, const CellRect& area, const ColorOptions& o,
                      std::span<const std::uint8_t> keepMask, FrameHistory* history)
{
    if (!usable(t) || !inList(*t.frames, first, count))
        return OpResult::Nothing;
    const CellRect a = fv::ClampSelection(area, t.width, t.height);
    if (a.IsEmpty())
        return OpResult::Nothing;
    // Both ways run the same loop here: pixels with a non-zero mask byte stay, the others become
    // background.
    const bool masked = o.way == ColorWay::Lamps || o.way == ColorWay::Dark;
    if (masked) {
        // The mask covers the whole frame and not just the area, since it is addressed by frame
        // row and column below.
        if (keepMask.size() != std::size_t(t.width) * std::size_t(t.height))
            return OpResult::BadParameter;
        // An empty mask would paint over the whole area, so it is turned down before undo is
        // recorded.
        if (std::none_of(keepMask.begin(), keepMask.end(), [](std::uint8_t v) { return v != 0; }))
            return OpResult::Nothing;
    }
    if (!expandRange(*t.frames, first, count))
        return OpResult::MemoryShort;
    if (history)
        history->SaveUndo(FrameUndoStep::Rewrite, first, count, t);
    const Px bg = background();
    const int w = a.right - a.left;
    // The Replace way's table of what each pixel becomes is not small; the rows run the rule
    // straight, each way in its own loop.
    const bool hue = o.way == ColorWay::Replace && hueRule(o);
    const int s = o.swap >= 0 && o.swap <= 4 ? o.swap : 1;
    const int d = static_cast<std::int16_t>(o.amount);
    // The amount is the same for the whole call, so the 256 clamped sums are worked out once.
    std::array<std::uint8_t, 256> addTable{};
    for (int v = 0; v < 256; ++v)
        addTable[std::size_t(v)] = clampByte(v + d);
    for (int i = first; i < first + count; ++i) {
        CFrameData& f = *t.frames->at(i);
        for (int y = f.Height() - a.bottom; y < f.Height() - a.top; ++y) {
            std::uint8_t* p = f.Row(y);
            // Skips a row of a frame narrower than the area, which would otherwise be written past
            // its end.
            if (!p || a.right > f.Width())
                continue;
            p += 3 * std::size_t(a.left);
            switch (o.way) {
            case ColorWay::Replace:
                for (int x = 0; x < w; ++x, p += 3) {
                    const Px v{p[0], p[1], p[2]};
                    if (hue) {
                        if (hueMatches(o.from, v)) {
                            const std::uint8_t m = std::max({v[0], v[1], v[2]});
                            for (int c = 0; c < 3; ++c)
                                p[c] = o.to[c] ? m : 0;
                        }
                    } else if (v == o.from) {
                        std::memcpy(p, o.to.data(), 3);
                    }
                }
                break;
            case ColorWay::Swap:
                for (int x = 0; x < w; ++x, p += 3) {
                    // The old pixel is copied first, because p[0] is overwritten before the other
                    // two channels are read.
                    const std::uint8_t v[3] = {p[0], p[1], p[2]};
                    p[0] = v[kSwap[s][0]];
                    p[1] = v[kSwap[s][1]];
                    p[2] = v[kSwap[s][2]];
                }
                break;
            case ColorWay::Add:
                for (int x = 0; x < w; ++x, p += 3) {
                    if (o.blue)
                        p[0] = addTable[p[0]];
                    if (o.green)
                        p[1] = addTable[p[1]];
                    if (o.red)
                        p[2] = addTable[p[2]];
                }
                break;
            case ColorWay::Lamps:
            case ColorWay::Dark: {
                // The mask runs from the top and y from the bottom: in a frame 16 high, body row
                // 15 reads mask row 0.
                const std::uint8_t* m =
                    keepMask.data() + std::size_t(f.Height() - 1 - y) * std::size_t(t.width) + std::size_t(a.left);
                for (int x = 0; x < w; ++x, p += 3)
                    if (!m[x])
                        std::memcpy(p, bg.data(), 3);
                break;
            }
            }
        }
    }
    return OpResult::Done;
}

// ---------------------------------------------------------------- block tool

namespace {

// One axis of a block step: the low edge goes out by d (at least 0), or the high edge (at most
// limit); with move the other edge follows, the span kept at least 1.
void lowEdgeOut(long long& lo, long long& hi, long long d, bool move)
{
    // The low edge stops at 0 but the high edge still moves by the full d, so a block pushed
    // against the border shrinks: 3 to 8 moved by 5 becomes 0 to 3, and moved again it would end
    // at -2, which the last test lifts to 1.
    lo = std::max(lo - d, 0LL);
    if (move)
        hi -= d;
    if (hi <= lo)
        hi = lo + 1;
}
// Mirror image of lowEdgeOut: with limit 20, 12 to 18 moved by 5 becomes 17 to 20.
void highEdgeOut(long long& lo, long long& hi, long long d, bool move, long long limit)
{
    hi = std::min(hi + d, limit);
    if (move)
        lo += d;
    if (hi <= lo)
        lo = hi - 1;
}

} // namespace

// Moves or widens the selection by one press of a button. On a bad argument it returns false and
// leaves sel alone; otherwise sel is written once, at the end. A selection with left equal to
// right stands for the whole frame, and so does one that is empty after clamping.
bool BlockStep(CellRect& sel, int button, bool move, int dx, int dy, int cols, int rows)
{
    if (button < 0 || button > 7 || dx < 0 || dy < 0 || cols < 1 || rows < 1)
        return false;
    CellRect r = sel;
    if (r.left == r.right)
        r = {0, 0, cols, rows};
    r = fv::ClampSelection(r, cols, rows);
    if (r.IsEmpty())
        r = {0, 0, cols, rows};
    // Buttons 0 to 3 are left, right, up and down; 4 to 7 are the corners left-up, right-up,
    // left-down and right-down. A corner sets one flag on each axis, and the axes are worked out
    // independently.
    const bool left = button == 0 || button == 4 || button == 6;
    const bool right = button == 1 || button == 5 || button == 7;
    const bool up = button == 2 || button == 4 || button == 5;
    const bool down = button == 3 || button == 6 || button == 7;
    // 64-bit: the steps are the user's numbers.
    long long l = r.left, t = r.top, rt = r.right, b = r.bottom;
    if (left)
        lowEdgeOut(l, rt, dx, move);
    if (right)
        highEdgeOut(l, rt, dx, move, cols);
    if (up)
        lowEdgeOut(t, b, dy, move);
    if (down)
        highEdgeOut(t, b, dy, move, rows);
    // Every edge inside the frame, at least one cell.
    l = std::clamp(l, 0LL, cols - 1LL);
    // l was clamped to cols - 1 at most, so l + 1 does not pass cols and the bounds given to
    // std::clamp are in order.
    rt = std::clamp(rt, l + 1, static_cast<long long>(cols));
    t = std::clamp(t, 0LL, rows - 1LL);
    b = std::clamp(b, t + 1, static_cast<long long>(rows));
    sel = {int(l), int(t), int(rt), int(b)};
    return true;
}

} // namespace frametools
