#include "core/model/FrameUndo.h"

#include "core/model/GlowcastApp.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

namespace {

using Frame24 = std::unique_ptr<CFrameData>;
using FrameWY = std::unique_ptr<CFrameDataWY>;

bool isReplaceKind(std::uint8_t kind)
{
    return kind == FrameUndoStep::Insert || kind == FrameUndoStep::Delete || kind == FrameUndoStep::Rewrite;
}

// The 5-channel twin of a 24-bit frame: the background with the frame's colours copied in.
FrameWY makeTwin(const CFrameData& f)
{
    auto wy = std::make_unique<CFrameDataWY>(f.Width(), f.Height(), theApp.m_bgColorWY.data());
    CopyFrameToWY(f, *wy);
    return wy;
}

Frame24 copyOf(const CFrameData& f) { return std::make_unique<CFrameData>(f.Width(), f.Height(), &f); }
FrameWY copyOf(const CFrameDataWY& f) { return std::make_unique<CFrameDataWY>(f.Width(), f.Height(), &f); }
// The copy of a twin beside the copy of its 24-bit frame: in step with that copy when the
// twin was in step with the frame.
FrameWY twinCopyOf(const CFrameDataWY& twin, const CFrameData& frame, const CFrameData& frameCopy)
{
    FrameWY c = copyOf(twin);
    if (twin.InStepWith(frame))
        c->MarkInStepWith(frameCopy);
    return c;
}

// An operation is about to rewrite frames start .. start + count - 1 of the list: their
// twins made before are stale from now on.
void markRewritten(const CFrameList* frames, long long start, long long count)
{
    if (!frames || count <= 0)
        return;
    const long long end = std::min<long long>(start + count, frames->size());
    for (long long i = std::max<long long>(start, 0); i < end; ++i)
        frames->at(i)->MarkWritten();
}

// Positions, counted from the start of a thinned range of n frames, of the frames thinning
// with interval m removes: m, 2m + 1, 3m + 2, ... below n.
std::vector<int> thinPositions(int n, int m)
{
    std::vector<int> pos;
    if (m < 1)
        return pos;
    for (long long p = m; p < n; p += static_cast<long long>(m) + 1)
        pos.push_back(static_cast<int>(p));
    return pos;
}

// An edit of a range of a list, made by two splices of the list: the frames of the range are
// taken out, rebuilt into `result` and spliced back in their place. Every allocation happens
// in the constructor (which may throw and then has changed nothing); detach() and attach()
// only move pointers.
template <class F>
class RangeEdit {
public:
    // The `count` frames from `first` (held to the list) are rebuilt into resultSize frames.
    RangeEdit(TFrameList<F>& list, long long first, long long count, std::size_t resultSize)
        : m_list(list), m_first(std::clamp<long long>(first, 0, list.size()))
    {
        m_count = std::clamp<long long>(count, 0, list.size() - m_first);
        m_taken.reserve(std::size_t(m_count));
        m_result.reserve(resultSize);
        list.reserve(std::size_t(list.size() - m_count) + resultSize);
    }
    std::vector<std::unique_ptr<F>>& detach() noexcept
    {
        std::vector<std::unique_ptr<F>> none;
        m_list.splice(m_first, m_count, none, &m_taken);
        return m_taken;
    }
    // Appends to the rebuilt range (within the room reserved).
    void add(std::unique_ptr<F> f) noexcept { m_result.push_back(std::move(f)); }
    void attach() noexcept { m_list.splice(m_first, 0, m_result); }

private:
    TFrameList<F>& m_list;
    long long m_first;
    long long m_count = 0;
    std::vector<std::unique_ptr<F>> m_taken;
    std::vector<std::unique_ptr<F>> m_result;
};

// Fills a short 5-channel list up to the length of the 24-bit list with twins of its frames,
// so that both stay index for index.
void alignWY(const FrameTarget& t)
{
    if (!t.frames || !t.framesWY || t.framesWY->size() >= t.frames->size())
        return;
    std::vector<FrameWY> twins;
    twins.reserve(std::size_t(t.frames->size() - t.framesWY->size()));
    for (int i = t.framesWY->size(); i < t.frames->size(); ++i)
        twins.push_back(makeTwin(*t.frames->at(i)));
    t.framesWY->splice(t.framesWY->size(), 0, twins);
}

} // namespace

bool IsWYMode() { return theApp.m_useWY != 0 || theApp.m_useW != 0; }

std::unique_ptr<CFrameDataWY> MakeTwinWY(const CFrameData& frame) { return makeTwin(frame); }

void AlignFramesWY(const FrameTarget& t) { alignWY(t); }

bool RefreshTwinWY(const CFrameData& frame, CFrameDataWY& twin)
{
    if (twin.InStepWith(frame) || twin.Width() != frame.Width() || twin.Height() != frame.Height())
        return false;
    const CFrameDataWY background(twin.Width(), twin.Height(), theApp.m_bgColorWY.data());
    std::memcpy(twin.Body(), background.Body(), twin.BodyBytes());
    CopyFrameToWY(frame, twin);
    return true;
}

void RefreshFramesWY(const FrameTarget& t)
{
    if (!t.frames || !t.framesWY)
        return;
    const int n = std::min(t.frames->size(), t.framesWY->size());
    for (int i = 0; i < n; ++i)
        RefreshTwinWY(*t.frames->at(i), *t.framesWY->at(i));
}

FrameTarget CurrentFrameTarget()
{
    FrameTarget t;
    t.frames = g_pFrames;
    if (!t.frames)
        return t;
    const int sel = g_frameManager.GetSelected();
    const bool selectedSet = g_frameManager.Frames(sel) == g_pFrames;
    t.width = selectedSet ? g_frameManager.Width(sel) : theApp.m_cols;
    t.height = selectedSet ? g_frameManager.Height(sel) : theApp.m_rows;
    if (IsWYMode())
        t.framesWY = selectedSet ? g_frameManager.EnsureFramesWY(sel) : g_pFramesWY;
    return t;
}

// ---- recording ----

void FrameHistory::SaveUndo(std::uint8_t kind, int start, int count, const FrameTarget& t)
{
    if (kind == FrameUndoStep::Repeat || kind == FrameUndoStep::Thin) {
        const auto packed = static_cast<std::uint32_t>(count);
        SaveUndoRange(kind, start, static_cast<int>(packed & 0xFFFFFFu), static_cast<int>(packed >> 24), t);
        return;
    }
    // What the operation is about to write is marked once the step holds its copies, and
    // also when the step is refused.
    struct MarkAfter {
        bool rewrite;
        const CFrameList* frames;
        int start, count;
        ~MarkAfter()
        {
            if (rewrite)
                markRewritten(frames, start, count);
        }
    } const markAfter{kind == FrameUndoStep::Rewrite, t.frames, start, count};
    if (!isReplaceKind(kind) || !t.frames || count < 0) {
        refuse();
        return;
    }
    if (count == 0)
        return;
    const long long cells = static_cast<long long>(std::max(t.width, 0)) * std::max(t.height, 0) * count;
    const int size = t.frames->size();
    if (cells > kCellLimit || start < 0 || start > size) {
        refuse();
        return;
    }
    try {
        auto step = std::make_unique<FrameUndoStep>();
        step->kind = kind;
        step->start = start;
        step->count = count;
        if (kind != FrameUndoStep::Insert) {
            alignWY(t);
            const int end = static_cast<int>(std::min<long long>(static_cast<long long>(start) + count, size));
            for (int i = start; i < end; ++i) {
                const CFrameData& f = *t.frames->at(i);
                step->frames.push_back(copyOf(f));
                step->framesWY.push_back(t.framesWY && i < t.framesWY->size()
                                             ? twinCopyOf(*t.framesWY->at(i), f, *step->frames.back())
                                             : nullptr);
            }
        }
        PushUndo(std::move(step), t);
    } catch (const std::bad_alloc&) {
        // Too little memory to keep the frames: the operation cannot be undone.
        refuse();
    }
}

void FrameHistory::SaveUndoRange(std::uint8_t kind, int start, int n, int m, const FrameTarget& t)
{
    if ((kind != FrameUndoStep::Repeat && kind != FrameUndoStep::Thin) || !t.frames || n < 0 || m < 1 || m > 255) {
        refuse();
        return;
    }
    if (n == 0)
        return;
    const int size = t.frames->size();
    if (start < 0 || start >= size) {
        refuse();
        return;
    }
    n = std::min(n, size - start);
    try {
        auto step = std::make_unique<FrameUndoStep>();
        step->kind = kind;
        step->start = start;
        step->count = n;
        step->interval = m;
        if (kind == FrameUndoStep::Thin) {
            const std::vector<int> pos = thinPositions(n, m);
            const long long cells =
                static_cast<long long>(std::max(t.width, 0)) * std::max(t.height, 0) * static_cast<long long>(pos.size());
            if (cells > kCellLimit) {
                refuse();
                return;
            }
            alignWY(t);
            for (int p : pos) {
                const int i = start + p;
                const CFrameData& f = *t.frames->at(i);
                step->frames.push_back(copyOf(f));
                step->framesWY.push_back(t.framesWY && i < t.framesWY->size()
                                             ? twinCopyOf(*t.framesWY->at(i), f, *step->frames.back())
                                             : nullptr);
            }
        }
        PushUndo(std::move(step), t);
    } catch (const std::bad_alloc&) {
        refuse();
    }
}

void FrameHistory::PushUndo(std::unique_ptr<FrameUndoStep> step, const FrameTarget& t)
{
    if (!step)
        return;
    if (step->kind == FrameUndoStep::Rewrite)
        markRewritten(t.frames, step->start, step->count);
    bindTo(t);
    step->framesWY.resize(step->frames.size());
    switch (step->kind) {
    case FrameUndoStep::Insert:
    case FrameUndoStep::Rewrite: step->pending = std::max(step->count, 0); break;
    default: step->pending = 0; break;
    }
    pushOn(m_undo, std::move(step));
    for (auto& r : m_redo)
        r.reset();
    changed();
}

void FrameHistory::refuse()
{
    Clear();
    changed();
}

void FrameHistory::changed() const
{
    if (m_onModified)
        m_onModified();
}

void FrameHistory::AmendTop(int made)
{
    FrameUndoStep* top = m_undo[0].get();
    if (!top || (top->kind != FrameUndoStep::Insert && top->kind != FrameUndoStep::Rewrite))
        return;
    made = std::max(made, 0);
    if (made == 0) {
        popFrom(m_undo);
        if (!m_undo[0] && !m_redo[0])
            m_bound = nullptr;
        return;
    }
    top->pending = made;
    if (top->frames.size() > std::size_t(made)) {
        top->frames.resize(std::size_t(made));
        top->framesWY.resize(std::size_t(made));
    }
}

void FrameHistory::Clear()
{
    for (auto& s : m_undo)
        s.reset();
    for (auto& s : m_redo)
        s.reset();
    m_bound = nullptr;
    m_boundWidth = m_boundHeight = 0;
}

// ---- the stacks ----

bool FrameHistory::bindTo(const FrameTarget& t)
{
    if (m_bound && matches(t))
        return true;
    Clear();
    m_bound = t.frames;
    m_boundWidth = t.width;
    m_boundHeight = t.height;
    return false;
}

bool FrameHistory::matches(const FrameTarget& t) const
{
    return t.frames && t.frames == m_bound && t.width == m_boundWidth && t.height == m_boundHeight;
}

void FrameHistory::pushOn(std::array<std::unique_ptr<FrameUndoStep>, kDepth>& stack, std::unique_ptr<FrameUndoStep> s)
{
    for (int i = kDepth - 1; i > 0; --i)
        stack[std::size_t(i)] = std::move(stack[std::size_t(i - 1)]);
    stack[0] = std::move(s);
}

std::unique_ptr<FrameUndoStep> FrameHistory::popFrom(std::array<std::unique_ptr<FrameUndoStep>, kDepth>& stack)
{
    std::unique_ptr<FrameUndoStep> s = std::move(stack[0]);
    for (int i = 0; i < kDepth - 1; ++i)
        stack[std::size_t(i)] = std::move(stack[std::size_t(i + 1)]);
    return s;
}

bool FrameHistory::replay(std::array<std::unique_ptr<FrameUndoStep>, kDepth>& from,
                          std::array<std::unique_ptr<FrameUndoStep>, kDepth>& to, bool undo, const FrameTarget& t)
{
    if (!from[0])
        return false;
    if (!matches(t)) {
        Clear();
        return false;
    }
    std::unique_ptr<FrameUndoStep> s = popFrom(from);
    if (!play(*s, undo, t)) {
        Clear();
        return false;
    }
    pushOn(to, std::move(s));
    // Undoing and redoing change the frames as much as the step did: a saved file no longer
    // holds what the window shows.
    if (m_onModified)
        m_onModified();
    return true;
}

bool FrameHistory::Undo(const FrameTarget& t) { return replay(m_undo, m_redo, true, t); }

bool FrameHistory::Redo(const FrameTarget& t) { return replay(m_redo, m_undo, false, t); }

bool FrameHistory::CanUndo(const CFrameList* frames) const { return m_undo[0] && frames && frames == m_bound; }
bool FrameHistory::CanRedo(const CFrameList* frames) const { return m_redo[0] && frames && frames == m_bound; }

const FrameUndoStep* FrameHistory::UndoStep(int i) const { return i >= 0 && i < kDepth ? m_undo[std::size_t(i)].get() : nullptr; }
const FrameUndoStep* FrameHistory::RedoStep(int i) const { return i >= 0 && i < kDepth ? m_redo[std::size_t(i)].get() : nullptr; }

int FrameHistory::UndoCount() const
{
    return static_cast<int>(std::count_if(m_undo.begin(), m_undo.end(), [](const auto& s) { return s != nullptr; }));
}
int FrameHistory::RedoCount() const
{
    return static_cast<int>(std::count_if(m_redo.begin(), m_redo.end(), [](const auto& s) { return s != nullptr; }));
}

// ---- playing a step ----
//
// Each play first checks that the list fits the step and makes every allocation it needs;
// only then does it move frames, so a refused or failed play leaves the frames as they were
// (a short 5-channel list may have been filled up).

namespace {

// The twin to put back with held frame i: the one the step holds, or one made from it.
std::vector<FrameWY> twinsToPutBack(FrameUndoStep& s)
{
    std::vector<FrameWY> made;
    made.reserve(s.frames.size());
    for (std::size_t i = 0; i < s.frames.size(); ++i)
        made.push_back(i < s.framesWY.size() && s.framesWY[i] ? nullptr : makeTwin(*s.frames[i]));
    return made;
}
FrameWY takeTwin(FrameUndoStep& s, std::vector<FrameWY>& made, std::size_t i) noexcept
{
    return made[i] ? std::move(made[i]) : std::move(s.framesWY[i]);
}

// Kinds 0, 1, 2: `pending` frames at start are taken out, the held frames go in their place,
// the frames taken out become the held frames. One splice of each list.
bool playReplace(FrameUndoStep& s, bool backwards, const FrameTarget& t)
{
    CFrameList& list = *t.frames;
    CFrameListWY* wy = t.framesWY;
    const long long size = list.size();
    const long long start = s.start;
    long long take = s.pending;
    if (start < 0 || start > size || take < 0)
        return false;
    if (start + take > size) {
        // Only a rewrite that ran short of its count ends before the list does.
        if (!(backwards && s.kind == FrameUndoStep::Rewrite))
            return false;
        take = size - start;
    }
    const std::size_t put = s.frames.size();
    std::vector<Frame24> out;
    std::vector<FrameWY> outWY;
    out.reserve(std::size_t(take));
    outWY.reserve(std::size_t(take));
    list.reserve(std::size_t(size - take) + put);
    // The 5-channel list is edited where it reaches the start.
    const bool editWY = wy && start <= wy->size();
    long long wtake = 0;
    std::vector<FrameWY> twins;
    std::vector<FrameWY> putWY;
    if (editWY) {
        const long long wsize = wy->size();
        wtake = std::clamp<long long>(wsize - start, 0, take);
        twins = twinsToPutBack(s);
        putWY.reserve(put);
        wy->reserve(std::size_t(wsize - wtake) + put);
    }

    // Nothing below allocates.
    if (editWY)
        for (std::size_t i = 0; i < put; ++i)
            putWY.push_back(takeTwin(s, twins, i));
    list.splice(start, take, s.frames, &out);
    if (editWY)
        wy->splice(start, wtake, putWY, &outWY);
    outWY.resize(out.size());
    s.frames = std::move(out);
    s.framesWY = std::move(outWY);
    s.pending = static_cast<std::int32_t>(put);
    return true;
}

// Kind 4: each of the n frames from start is followed by m copies of it (after the operation).
bool playRepeat(FrameUndoStep& s, bool backwards, const FrameTarget& t)
{
    CFrameList& list = *t.frames;
    CFrameListWY* wy = t.framesWY;
    const long long size = list.size();
    const long long wsize = wy ? wy->size() : 0;
    const long long start = s.start, n = s.count, m = s.interval;
    if (start < 0 || n < 0 || m < 1)
        return false;
    if (backwards) {
        // The range of n x (m + 1) frames keeps every (m + 1)-th.
        const long long span = n * (m + 1);
        if (start + span > size || (wy && start + span > wsize))
            return false;
        RangeEdit<CFrameData> e(list, start, span, std::size_t(n));
        std::optional<RangeEdit<CFrameDataWY>> ew;
        if (wy)
            ew.emplace(*wy, start, span, std::size_t(n));
        auto dropCopies = [&](auto& edit) {
            auto& range = edit.detach();
            for (std::size_t i = 0; i < range.size(); i += std::size_t(m + 1))
                edit.add(std::move(range[i]));
            edit.attach();
        };
        dropCopies(e);
        if (ew)
            dropCopies(*ew);
        return true;
    }
    if (start + n > size || (wy && start + n > wsize))
        return false;
    std::vector<Frame24> copies;
    std::vector<FrameWY> copiesWY;
    copies.reserve(std::size_t(n * m));
    for (long long j = 0; j < n; ++j)
        for (long long r = 0; r < m; ++r)
            copies.push_back(copyOf(*list.at(start + j)));
    if (wy) {
        copiesWY.reserve(std::size_t(n * m));
        for (long long j = 0; j < n; ++j)
            for (long long r = 0; r < m; ++r)
                copiesWY.push_back(
                    twinCopyOf(*wy->at(start + j), *list.at(start + j), *copies[std::size_t(j * m + r)]));
    }
    RangeEdit<CFrameData> e(list, start, n, std::size_t(n * (m + 1)));
    std::optional<RangeEdit<CFrameDataWY>> ew;
    if (wy)
        ew.emplace(*wy, start, n, std::size_t(n * (m + 1)));
    auto addCopies = [&](auto& edit, auto& made) {
        auto& range = edit.detach();
        std::size_t c = 0;
        for (std::size_t i = 0; i < range.size(); ++i) {
            edit.add(std::move(range[i]));
            for (long long r = 0; r < m; ++r)
                edit.add(std::move(made[c++]));
        }
        edit.attach();
    };
    addCopies(e, copies);
    if (ew)
        addCopies(*ew, copiesWY);
    return true;
}

// Kind 5: within the n frames from start, the frames at positions m, 2m + 1, ... were removed.
bool playThin(FrameUndoStep& s, bool backwards, const FrameTarget& t)
{
    CFrameList& list = *t.frames;
    CFrameListWY* wy = t.framesWY;
    const long long size = list.size();
    const long long wsize = wy ? wy->size() : 0;
    const long long start = s.start, n = s.count, m = s.interval;
    if (start < 0 || n < 0 || m < 1)
        return false;
    const std::vector<int> pos = thinPositions(int(n), int(m));
    const long long removed = static_cast<long long>(pos.size());
    if (backwards) {
        // The n - removed frames left get the held frames back between them.
        if (s.frames.size() != pos.size() || start + n - removed > size || (wy && start + n - removed > wsize))
            return false;
        std::vector<FrameWY> twins;
        if (wy)
            twins = twinsToPutBack(s);
        RangeEdit<CFrameData> e(list, start, n - removed, std::size_t(n));
        std::optional<RangeEdit<CFrameDataWY>> ew;
        if (wy)
            ew.emplace(*wy, start, n - removed, std::size_t(n));
        auto putBack = [&](auto& edit, auto&& held) {
            auto& range = edit.detach();
            std::size_t k = 0, j = 0;
            for (long long i = 0; i < n; ++i) {
                if (k < pos.size() && pos[k] == i)
                    edit.add(held(k++));
                else
                    edit.add(std::move(range[j++]));
            }
            edit.attach();
        };
        putBack(e, [&](std::size_t k) { return std::move(s.frames[k]); });
        if (ew)
            putBack(*ew, [&](std::size_t k) { return takeTwin(s, twins, k); });
        s.frames.clear();
        s.framesWY.clear();
        return true;
    }
    if (!s.frames.empty() || start + n > size || (wy && start + n > wsize))
        return false;
    std::vector<Frame24> out;
    std::vector<FrameWY> outWY;
    out.reserve(pos.size());
    outWY.reserve(pos.size());
    RangeEdit<CFrameData> e(list, start, n, std::size_t(n - removed));
    std::optional<RangeEdit<CFrameDataWY>> ew;
    if (wy)
        ew.emplace(*wy, start, n, std::size_t(n - removed));
    auto takeOut = [&](auto& edit, auto& taken) {
        auto& range = edit.detach();
        std::size_t k = 0;
        for (std::size_t i = 0; i < range.size(); ++i) {
            if (k < pos.size() && std::size_t(pos[k]) == i) {
                taken.push_back(std::move(range[i]));
                ++k;
            } else {
                edit.add(std::move(range[i]));
            }
        }
        edit.attach();
    };
    takeOut(e, out);
    if (ew)
        takeOut(*ew, outWY);
    outWY.resize(out.size());
    s.frames = std::move(out);
    s.framesWY = std::move(outWY);
    return true;
}

} // namespace

bool FrameHistory::play(FrameUndoStep& s, bool backwards, const FrameTarget& t)
{
    if (!t.frames)
        return false;
    try {
        alignWY(t);
        if (isReplaceKind(s.kind))
            return playReplace(s, backwards, t);
        if (s.kind == FrameUndoStep::Repeat)
            return playRepeat(s, backwards, t);
        if (s.kind == FrameUndoStep::Thin)
            return playThin(s, backwards, t);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return false;
}
