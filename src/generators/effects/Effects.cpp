/*
 * Draws eight kinds of design effect into a run of frames, each as a small simulation advanced one
 * step per frame. A Gen function checks its item, sets up a simulation and hands it to runSim,
 * which calls its Pass for the 24-bit picture and, when the run has one, the 5-channel picture.
 * State that must survive from frame to frame lives in the simulation object. Effects whose length
 * depends on their own course are first played through without a picture, and that trial must take
 * the same steps as the painted run.
 */
#include "generators/effects/Effects.h"

#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "generators/effects/EffectPainters.h"
#include "platform/CrtRandom.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>

namespace design {

using namespace paint;

namespace {

// Dry runs that work out a run length stop here at the latest (a run of this length would be
// stopped by the memory probe long before).
constexpr long long kMaxComputedFrames = 4'000'000;

// The random draws of one pass: made by the 24-bit pass and replayed by the 5-channel pass
// of the same frame, so that both show the same drops and bars.
class PassDraws {
public:
    // Starts a fresh log for the coming pass. Clearing it each time also keeps it small during the
    // long dry runs, which call this once per frame.
    void Record()
    {
        m_log.clear();
        m_replay = false;
        m_pos = 0;
    }
    // Rewinds to the first draw of the log. The replaying pass must ask for its numbers in the
    // same order as the recorded one, since values are matched by position only.
    void Replay()
    {
        m_replay = true;
        m_pos = 0;
    }
    // random mod n (non-negative; 0 for n < 1).
    int Mod(int n)
    {
        // The raw number is logged, not the remainder, and one is used up even when n is below 1.
        // Both passes therefore stay in step whatever n they pass.
        int v;
        if (m_replay) {
            // A replay that asks for more numbers than were recorded gets 0 instead of a fresh
            // draw, which would disturb the generator's sequence.
            v = m_pos < m_log.size() ? m_log[m_pos] : 0;
            ++m_pos;
        } else {
            v = gc::crtRand();
            m_log.push_back(v);
        }
        return n > 0 ? v % n : 0;
    }

private:
    std::vector<int> m_log;
    std::size_t m_pos = 0;
    bool m_replay = false;
};

template <class F>
constexpr int kPx = F::kPixelBytes;

// The direction fill: pixels of r that are not of the background colour recoloured from the
// sequence along the direction (combo index 1..10; 0 "Not" and anything else: nothing).
void directionFill(CFrameData& f, const Rect& r, int start, int direction)
{
    // The combo counts directions from 1 while the frame's fill counts them from 0, hence
    // direction - 1. Combo index 1 becomes 0 and 10 becomes 9.
    if (direction >= 1 && direction <= 10 && !r.Empty())
        f.FillRectWithSequence(r.l, r.t, r.r, r.b, theApp.m_bgColor.data(), start, direction - 1);
}
void directionFill(CFrameDataWY& f, const Rect& r, int start, int direction)
{
    if (direction >= 1 && direction <= 10 && !r.Empty())
        f.FillRectWithSequenceWY(r.l, r.t, r.r, r.b, theApp.m_bgColorWY.data(), start, direction - 1);
}

template <int P>
Pixel<P> background();
template <>
Pixel<3> background<3>()
{
    return theApp.m_bgColor;
}
template <>
Pixel<5> background<5>()
{
    return theApp.m_bgColorWY;
}

template <int P>
Pixel<P> white()
{
    Pixel<P> p;
    p.fill(255);
    return p;
}

// Converts the whole sequence once per pass, so that loops over many pixels can index ready
// colours instead of converting an entry for each pixel.
template <int P>
std::vector<Pixel<P>> paletteOf(std::span<const ColorSeqEntry> seq)
{
    std::vector<Pixel<P>> pal;
    pal.reserve(seq.size());
    for (const ColorSeqEntry& e : seq)
        pal.push_back(EntryPixel<P>(e));
    return pal;
}

// Sets one pixel. Points outside the picture and planes without a body are skipped, so callers
// need not clip and a dry run can pass an empty plane.
template <int P>
void put(Plane<P> dst, int x, int y, const Pixel<P>& c)
{
    if (dst.body && dst.Contains(x, y))
        std::memcpy(dst.At(x, y), c.data(), P);
}

int entryIndexMod(int k, int count) { return count > 0 ? k % count : 0; }

// The read position as a run finds it (0 when it lies outside the sequence).
int startPos(const GeneratorRun& run)
{
    const int n = static_cast<int>(run.Colors().Entries().size());
    const int pos = run.Colors().ReadPos();
    return pos >= 0 && pos < n ? pos : 0;
}

// Two copies of a simulation side by side: the 24-bit pass moves one, the 5-channel pass of
// the same frame the other, with the random draws of the 24-bit pass replayed.
template <class Sim>
int runSim(GeneratorRun& run, int count, const GeneratorRun::CopyFor& copyFor, const Sim& initial)
{
    // A run without frames still goes through Run, with an empty painter, so its result comes from
    // the same place as that of a normal run.
    if (count < 1)
        return run.Run(0, copyFor, {}, nullptr);
    // Each pass needs its own copy because Pass advances the state. With a shared one, the second
    // picture of a frame would show the next step.
    Sim s24 = initial;
    Sim s5 = initial;
    PassDraws draws;
    const GeneratorRun::Paint24 p24 = [&](CFrameData& t, const CFrameData& p, const PassInfo& info) {
        draws.Record();
        s24.Pass(t, p, info, draws);
    };
    const GeneratorRun::PaintWY pWY = [&](CFrameDataWY& t, const CFrameDataWY& p, const PassInfo& info) {
        draws.Replay();
        s5.Pass(t, p, info, draws);
    };
    // Without the wy flag no 5-channel painter is given, so s5 stays at its initial state and the
    // recorded draws are not replayed.
    return run.Run(count, copyFor, p24, run.Flags().wy ? &pWY : nullptr);
}

GeneratorRun::CopyFor copyAlways(int copy)
{
    return [copy](int) { return copy; };
}

int clampCount(long long n) { return static_cast<int>(std::clamp<long long>(n, 0, INT_MAX)); }

// ---------------------------------------------------------------- Dropping

struct DropSim {
    // A stretch of wet columns in the row at level, from a to c, both ends included.
    struct Puddle {
        int a = 0, c = 0;
    };
    int style = 0;
    Rect R;
    // Frame number up to which landing drops vanish without leaving a puddle. Since k is 1 in the
    // first frame, a filter of 5 lets drops form puddles from the sixth frame on.
    int filter = 0;
    int direction = 0;
    // First row not yet filled: rows R.t to level - 1 are full, and puddles grow in row level
    // itself. It only moves towards R.b.
    int level = 0;
    int k = 0;
    std::vector<PathPoint> drops;
    std::vector<Puddle> puddles;

    DropSim(int item, const Rect& r, int n, int dir) : style(item), R(r), filter(n), direction(dir), level(r.t) {}

    // Style 2 has no filling level and so never reports an end; its length has to come from the
    // caller.
    bool Done() const { return style < 2 && level >= R.b; }

    // Grows each puddle by one column on both sides, kept inside the region, then joins puddles
    // that overlap or touch. With P = 3..5 and Q = 6..8, Q.a is not above P.c + 1, so P becomes
    // 3..8 and Q is removed.
    void widenAndMerge()
    {
        for (Puddle& p : puddles) {
            p.a = std::max(p.a - 1, R.l);
            p.c = std::min(p.c + 1, R.r - 1);
        }
        for (std::size_t i = 0; i < puddles.size(); ++i)
            for (std::size_t j = i + 1; j < puddles.size();) {
                Puddle& P = puddles[i];
                const Puddle Q = puddles[j];
                if (Q.a <= P.c + 1 && Q.c > P.c) {
                    P.c = Q.c;
                    puddles.erase(puddles.begin() + std::ptrdiff_t(j));
                } else if (Q.c >= P.a - 1 && Q.a < P.a) {
                    P.a = Q.a;
                    puddles.erase(puddles.begin() + std::ptrdiff_t(j));
                } else {
                    // A puddle lying wholly inside P meets neither test and stays in the list. It
                    // is painted again in the same colour and disappears when the row is full.
                    ++j;
                }
            }
    }

    template <int P>
    void paintPuddlesAndRise(Plane<P> dst, const Pixel<P>& c)
    {
        bool full = false;
        for (const Puddle& p : puddles) {
            FillRectT<P>(dst, {p.a, level, p.c + 1, level + 1}, c);
            // Only a single puddle reaching from edge to edge completes the row, which is why
            // touching puddles have to be merged before this is called.
            full = full || (p.a <= R.l && p.c >= R.r - 1);
        }
        if (full) {
            // The puddles belong to the row just completed, so they are dropped together with the
            // rise. Drops still on their way are kept and land on the new level.
            puddles.clear();
            ++level;
        }
    }

    template <int P>
    void paintAndMoveDrops(Plane<P> dst, const Pixel<P>& c)
    {
        // Compacts the list in place: drops still moving are written back at keep, which never
        // passes i, so no unread drop is overwritten and their order stays the same.
        std::size_t keep = 0;
        for (std::size_t i = 0; i < drops.size(); ++i) {
            PathPoint d = drops[i];
            put<P>(dst, d.x, d.y, c);
            // A drop is painted first and moved afterwards, so it shows at its starting row and
            // also at the row where it lands.
            if (d.y > level) {
                --d.y;
                drops[keep++] = d;
            } else if (k > filter) {
                puddles.push_back({d.x, d.x});
            }
        }
        drops.resize(keep);
    }

    // One frame; returns the direction fill's rectangle. j: the colour entry of the frame.
    template <int P>
    Rect Step(Plane<P> dst, std::span<const ColorSeqEntry> seq, int j, PassDraws& draws)
    {
        // The course of a step must depend only on the state and the draws, not on the picture or
        // the colours. The dry run passes an empty plane and no colours and still has to arrive at
        // the same number of frames.
        ++k;
        const int w = R.Width(), h = R.Height();
        if (style == 2) {
            const int n = static_cast<int>(seq.size());
            // A new drop in every odd frame. Its y counts from the region's top edge here, unlike
            // in the other styles, where it is a frame coordinate.
            if (k % 2 == 1)
                drops.push_back({R.l + draws.Mod(w), h - 1});
            std::size_t keep = 0;
            for (std::size_t i = 0; i < drops.size(); ++i) {
                PathPoint d = drops[i];
                // Only the part of the trail inside the region: rows 0 .. h - 1 counted from t.
                if (dst.body)
                    for (int e = std::max(0, -d.y); e < n && d.y + e < h; ++e)
                        put<P>(dst, d.x, R.t + d.y + e, EntryPixel<P>(seq[std::size_t(e)]));
                // The drop stays until its whole trail has left. With n = 4 the last pixel shows
                // at y = -3, where entry 3 falls on row 0; at y = -4 nothing is painted and the
                // drop is removed.
                if (d.y + n < 1)
                    continue;
                --d.y;
                drops[keep++] = d;
            }
            drops.resize(keep);
            return {};
        }
        const Pixel<P> c = EntryPixel<P>(EntryOrBlack(seq, j));
        // Repaints the completed rows in each frame with that frame's colour, so the filled area
        // changes colour as a whole.
        FillRectT<P>(dst, {R.l, R.t, R.r, level}, c);
        widenAndMerge();
        if (style == 0) {
            paintPuddlesAndRise<P>(dst, c);
            // Two drops in every three frames: k = 1, 3, 4, 6, 7 and so on.
            if (k % 3 == 0 || k % 3 == 1)
                drops.push_back({R.l + draws.Mod(w), R.b - 1});
            paintAndMoveDrops<P>(dst, c);
            return R;
        }
        if (k % 2 == 1)
            drops.push_back({R.l + draws.Mod(w), R.b - 1});
        // Style 1 paints white drops before the puddles, so where both fall on one pixel the
        // puddle's colour wins. Style 0 paints in the other order, in one colour for both.
        paintAndMoveDrops<P>(dst, white<P>());
        paintPuddlesAndRise<P>(dst, c);
        // Only the completed rows get the direction fill, which leaves the white drops beyond them
        // and the growing puddles in their own colours.
        return {R.l, R.t, R.r, level};
    }

    template <class F>
    void Pass(F& target, const F&, const PassInfo& info, PassDraws& draws)
    {
        const Rect fill = Step<kPx<F>>(PlaneOf(target), info.seq, info.entryIndex, draws);
        directionFill(target, fill, NextReadPos(info.entryIndex, static_cast<int>(info.seq.size())), direction);
    }
};

// ---------------------------------------------------------------- Toy bricks

struct BrickSim {
    // One falling brick. pos and target are the brick's lower edge along the axis of movement, and
    // counter holds the rebound steps left, with -1 for a brick that has not yet come to rest.
    struct Brick {
        int lane = 0;
        int pos = 0;
        int target = 0;
        int counter = -1;
    };
    int item = 0;
    Rect R;
    bool vertical = false;
    // Lb is the brick's length along the movement and S its size across it. Movement always runs
    // from farEdge to nearEdge; the opposite directions come from flipping the finished picture.
    int Lb = 1, S = 1, lanes = 1, interval = 1, stackFrom = 0, rebound = 0, direction = 0;
    int nearEdge = 0, farEdge = 0;
    int level = 0;
    int laneCounter = 0;
    int k = 0;
    std::vector<Brick> bricks;

    BrickSim(int it, const Rect& r, int frameW, int frameH, const ToyBrickParams& p) : item(it), R(r)
    {
        vertical = item >= 2;
        const int bw = std::max(p.width, 1), bh = std::max(p.height, 1);
        Lb = vertical ? bh : bw;
        S = vertical ? bw : bh;
        lanes = std::max(p.lanes, 1);
        const long long across = vertical ? frameW : frameH;
        // Limits the lanes to as many as the frame can hold, rounded up. With 10 pixels across and
        // S = 4, a request for 5 lanes becomes (10 + 3) / 4 = 3. The product is taken in 64 bits
        // because both factors come from the user.
        if (static_cast<long long>(lanes) * S > across)
            lanes = static_cast<int>(std::max<long long>((across + S - 1) / S, 1));
        interval = p.interval;
        stackFrom = p.stackFrom;
        rebound = p.rebound;
        direction = p.direction;
        nearEdge = vertical ? R.t : R.l;
        farEdge = vertical ? R.b : R.r;
        // One brick length before the near edge, so that bricks aimed there leave the region
        // completely. The first raise puts level exactly on the near edge.
        level = nearEdge - Lb;
        // Counts as a finished row, so the first call of begin starts a new one and may already
        // raise the level.
        laneCounter = lanes;
    }

    // True once a row was started that has no room left. With edges 0 and 10 and Lb = 2 the levels
    // run -2, 0, 2, 4, 6, 8, and reaching 10 ends the run.
    bool Done() const { return level >= farEdge; }

    // Adds a brick when one is due, filling the lanes in turn. The level is raised only when a new
    // row starts, so stackFrom takes effect at the first row begun at or after that frame.
    void begin()
    {
        const bool due = interval >= 1 ? k % interval == 0
                                       : bricks.empty() || bricks.back().pos == bricks.back().target;
        if (!due)
            return;
        if (laneCounter >= lanes) {
            laneCounter = 0;
            if (k >= stackFrom)
                level += Lb;
        }
        bricks.push_back({laneCounter++, farEdge - Lb, level, -1});
    }

    template <int P>
    void paint(Plane<P> dst, const Pixel<P>& c) const
    {
        if (!dst.body)
            return;
        const int lo = vertical ? R.l : R.t, hi = vertical ? R.r : R.b;
        for (const Brick& br : bricks) {
            // Clips the brick to the region along its path, which matters while it flies out past
            // the near edge or bounces back near the far one.
            const int a = std::max(br.pos, nearEdge), z = std::min(br.pos + Lb, farEdge);
            if (a >= z)
                continue;
            // The lane pattern repeats across the whole region. With S = 2 and 3 lanes, lane 1
            // covers offsets 2..3, 8..9, 14..15 and so on, the last one cut at the region's edge.
            for (long long v = lo + static_cast<long long>(br.lane) * S; v < hi; v += static_cast<long long>(lanes) * S) {
                const int v0 = static_cast<int>(v), v1 = static_cast<int>(std::min<long long>(v + S, hi));
                FillRectT<P>(dst, vertical ? Rect{v0, a, v1, z} : Rect{a, v0, z, v1}, c);
            }
        }
    }

    // Moves each brick by at most one pixel. The order of the tests matters: a rebound in progress
    // comes before the approach, otherwise a bouncing brick would be pulled back at once.
    void move()
    {
        for (std::size_t i = 0; i < bricks.size();) {
            Brick& br = bricks[i];
            if (br.counter > 0) {
                ++br.pos;
                --br.counter;
            } else if (br.target < br.pos) {
                --br.pos;
            } else if (br.target < nearEdge) {
                // At rest beyond the near edge: the oldest brick leaves; the brick after the
                // one removed is next.
                bricks.erase(bricks.begin());
                // Erasing has already shifted the next brick to index i, so i must not be
                // advanced.
                continue;
            } else if (br.counter == -1 && br.target < farEdge - Lb) {
                // Replacing -1 makes the rebound happen once. With a target of 0 and a rebound of
                // 3 the brick goes 0, 1, 2, 3, then 2, 1, 0 and stays there. Bricks that start on
                // their resting place, in the last row, are left out.
                br.counter = rebound;
                if (br.counter > 0) {
                    ++br.pos;
                    --br.counter;
                }
            }
            ++i;
        }
    }

    template <class F>
    void Pass(F& target, const F&, const PassInfo& info, PassDraws&)
    {
        constexpr int P = kPx<F>;
        const int n = static_cast<int>(info.seq.size());
        // The colour follows the simulation's own frame counter, so the first frame uses entry 0
        // wherever the read position stands.
        const int e = entryIndexMod(k, n);
        begin();
        paint<P>(PlaneOf(target), EntryPixel<P>(EntryOrBlack(info.seq, e)));
        move();
        directionFill(target, R, e, direction);
        // The flip comes last, so the pattern of the direction fill is mirrored together with the
        // bricks.
        if (item == 1)
            FlipLeftRightT<P>(PlaneOf(target), R);
        else if (item == 2)
            FlipTopBottomT<P>(PlaneOf(target), R);
        ++k;
    }

    // Advances the state exactly as Pass does, without painting. A change to the order of begin,
    // move and ++k in one must be made in the other too, or the computed run length no longer
    // fits.
    void DryPass()
    {
        begin();
        move();
        ++k;
    }
};

// ---------------------------------------------------------------- Sound wave

struct WaveSim {
    bool columns = false;
    int item = 0;
    Rect R;
    int direction = 0;
    int k = 0;
    std::vector<int> length;
    // The length a bar is growing to; 0 means that the bar is shrinking.
    std::vector<int> target;

    WaveSim(int it, const Rect& r, int dir) : columns(it >= 2), item(it), R(r), direction(dir)
    {
        const int bars = columns ? R.Width() : R.Height();
        length.assign(std::size_t(std::max(bars, 0)), 0);
        target.assign(length.size(), 0);
    }
    int extent() const { return columns ? R.Height() : R.Width(); }

    // The targets of the first frame and the steps before it (random draws from the seeded
    // generator, in bar order).
    void Start(PassDraws& draws)
    {
        for (int& t : target)
            t = draws.Mod(extent());
        // Columns are run in by as many steps as the region is high, so the first frame shows bars
        // already at different lengths. Rows get a single step and start out short.
        const int steps = columns ? R.Height() : 1;
        for (int s = 0; s < steps; ++s)
            stepBars(draws);
    }

    // Moves each bar by one pixel. A bar with target 3 goes 1, 2, 3, then 2, 1, 0, and draws a new
    // target at 0. If that draw is 0, its length falls to -1, it shows no pixel and it draws again
    // in the next step.
    void stepBars(PassDraws& draws)
    {
        const int ext = extent();
        for (std::size_t i = 0; i < length.size(); ++i) {
            if (target[i] != 0) {
                ++length[i];
                if (length[i] >= target[i])
                    target[i] = 0;
            } else {
                --length[i];
                if (length[i] < 1)
                    target[i] = draws.Mod(ext);
            }
        }
    }

    template <class F>
    void Pass(F& t, const F&, const PassInfo& info, PassDraws& draws)
    {
        constexpr int P = kPx<F>;
        Plane<P> dst = PlaneOf(t);
        const std::vector<Pixel<P>> pal = paletteOf<P>(info.seq);
        const int n = static_cast<int>(pal.size());
        if (dst.body && n > 0)
            for (std::size_t i = 0; i < length.size(); ++i) {
                const int len = std::min(length[i], extent() - 1);
                for (int d = 0; d <= len; ++d) {
                    // Colours run from the tip (d = 0, entry 0) to the base. Bars longer than the
                    // sequence use entry 0 for the rest.
                    const Pixel<P>& c = pal[std::size_t(d < n ? d : 0)];
                    if (columns)
                        put<P>(dst, R.l + int(i), R.t + len - d, c);
                    else
                        put<P>(dst, R.r - len - 1 + d, R.t + int(i), c);
                }
            }
        stepBars(draws);
        directionFill(t, R, entryIndexMod(k, n), direction);
        if (item == 1)
            FlipLeftRightT<P>(dst, R);
        else if (item == 3)
            FlipTopBottomT<P>(dst, R);
        ++k;
    }
};

// ---------------------------------------------------------------- Jalousie

struct BlindSim {
    int item = 0;
    Rect R;
    int blocks = 1;
    int blockSize = 1;
    int direction = 0;

    template <class F>
    void Pass(F& t, const F&, const PassInfo& info, PassDraws&)
    {
        constexpr int P = kPx<F>;
        Plane<P> dst = PlaneOf(t);
        const Pixel<P> c = EntryPixel<P>(info.entry);
        // Pass k covers the first k + 1 lines of each block, so all the blocks close together at
        // pass blockSize - 1.
        const int k = info.pass;
        for (long long i = 0; i < blocks; ++i) {
            const long long a = i * blockSize;
            if (item >= 2) {
                const long long y0 = R.t + a, y1 = std::min<long long>(y0 + k + 1, R.b);
                // Rounding the block size up can push the last blocks past the edge, where start
                // and end cross and nothing may be painted. With 10 lines and 6 blocks the size is
                // 2, and the sixth block would start at 10.
                if (y0 < y1)
                    FillRectT<P>(dst, {R.l, int(y0), R.r, int(y1)}, c);
            } else {
                const long long x0 = R.l + a, x1 = std::min<long long>(x0 + k + 1, R.r);
                if (x0 < x1)
                    FillRectT<P>(dst, {int(x0), R.t, int(x1), R.b}, c);
            }
        }
        directionFill(t, R, info.entryIndex, direction);
        if (item == 0)
            FlipLeftRightT<P>(dst, R);
        else if (item == 3)
            FlipTopBottomT<P>(dst, R);
    }
};

// ---------------------------------------------------------------- Gradual changing

struct GradualSim {
    int item = 0;
    Rect R;
    int count = 0;
    // Fadeout: the picture of the frame that was current when the run began.
    std::vector<std::uint8_t> start;
    int startW = 0, startH = 0;
    // The copy keeps the source's row stride, padding included, because it is taken as one block.
    std::size_t startStride = 0;

    template <class F>
    void Pass(F& t, const F& prev, const PassInfo& info, PassDraws&)
    {
        constexpr int P = kPx<F>;
        Plane<P> dst = PlaneOf(t);
        const ConstPlane<P> src = PlaneOf(prev);
        const double W = dst.width, H = dst.height;
        switch (item) {
        case 0: AddBytesT<P>(dst, src, R, 5); break;
        case 1: AddBytesT<P>(dst, src, R, -5); break;
        // Zooming in and out works on the whole frame and ignores the region.
        case 2: ResampleT<P>(dst, src, -1, -1, W + 2, H + 2); break;
        case 3: ResampleT<P>(dst, src, 1, 1, W - 2, H - 2); break;
        case 4:
            // Saved in the first pass only, because later passes find an already faded picture in
            // prev. Each of runSim's two copies of the simulation holds its own picture in its own
            // pixel format.
            if (info.pass == 0 && src.body) {
                startW = src.width;
                startH = src.height;
                startStride = src.stride;
                start.assign(src.body, src.body + src.stride * std::size_t(src.height));
            }
            FadeT<P>(dst, ConstPlane<P>{start.data(), startW, startH, startStride}, R, background<P>(), info.pass,
                     count);
            break;
        case 5: FillRectT<P>(dst, R, EntryPixel<P>(info.entry)); break;
        default: break;
        }
    }
};

// ---------------------------------------------------------------- Diffusing

struct DiffuseSim {
    int item = 0;
    Rect R;
    bool wrap = false;
    // Built once before the run and only read afterwards, so both copies of the simulation can
    // share the same list.
    std::shared_ptr<const PathList> rings;

    template <class F>
    void Pass(F& t, const F& prev, const PassInfo& info, PassDraws&)
    {
        constexpr int P = kPx<F>;
        Plane<P> dst = PlaneOf(t);
        const ConstPlane<P> src = PlaneOf(prev);
        const Pixel<P> c = EntryPixel<P>(info.entry);
        const int l = R.l, tt = R.t, r = R.r, b = R.b;
        const int mx = (l + r) / 2, my = (tt + b) / 2;
        const int n = static_cast<int>(info.seq.size());
        const int cur = info.entryIndex;
        // The entry before the read position, with wrap.
        const int before = n > 0 ? (cur - 1 + n) % n : 0;
        const Pixel<P> now = EntryPixel<P>(EntryOrBlack(info.seq, cur));
        const Pixel<P> lag = EntryPixel<P>(EntryOrBlack(info.seq, before));
        switch (item) {
        case 0:
        case 1:
            if (rings)
                PaintPathsT<P>(*rings, dst, src, wrap, item == 1, c);
            break;
        case 2: {
            const bool oddW = R.Width() % 2 != 0, oddH = R.Height() % 2 != 0;
            const int odd = int(oddW) + int(oddH);
            // mx and my are rounded down, so the middle line of an odd side belongs to the right
            // or lower quadrants. A 5 x 5 region at 0 splits into 2 and 3. The shorter quadrants
            // therefore start later, this one by one pass for each odd side, and take the
            // preceding colour.
            if (info.pass >= odd)
                ShiftLeftDownT<P>(dst, src, {l, tt, mx, my}, wrap, 1, odd ? lag : now);
            if (!oddH || info.pass >= 1)
                ShiftRightDownT<P>(dst, src, {mx, tt, r, my}, wrap, 1, oddH ? lag : now);
            if (!oddW || info.pass >= 1)
                ShiftLeftUpT<P>(dst, src, {l, my, mx, b}, wrap, 1, oddW ? lag : now);
            ShiftRightUpT<P>(dst, src, {mx, my, r, b}, wrap, 1, now);
            break;
        }
        case 3:
            ShiftRightUpT<P>(dst, src, {l, tt, mx, my}, wrap, 1, now);
            ShiftRightDownT<P>(dst, src, {l, my, mx, b}, wrap, 1, now);
            ShiftLeftUpT<P>(dst, src, {mx, tt, r, my}, wrap, 1, now);
            ShiftLeftDownT<P>(dst, src, {mx, my, r, b}, wrap, 1, now);
            break;
        case 4:
        case 5: {
            if (!dst.body || !src.body)
                break;
            // Number of nested rectangular rings, counting a middle line as one: a 5 x 8 region
            // has (5 + 1) / 2 = 3.
            const int kr = (std::min(R.Width(), R.Height()) + 1) / 2;
            std::vector<Pixel<P>> ring(std::size_t(std::max(kr, 1)));
            // Reads the previous picture and gives an all-zero pixel outside the frame, as the
            // region may reach beyond it.
            auto at = [&](int x, int y) {
                Pixel<P> p{};
                if (src.Contains(x, y))
                    std::memcpy(p.data(), src.At(x, y), P);
                return p;
            };
            // Each ring is represented by one pixel on the diagonal from the corner l, tt. Item 4
            // gives each ring the colour of the next inner one, so colours move outwards and the
            // new or wrapped colour enters in the middle. Item 5 works the other way round.
            if (item == 4) {
                for (int i = 0; i + 1 < kr; ++i)
                    ring[std::size_t(i)] = at(l + i + 1, tt + i + 1);
                ring[std::size_t(kr - 1)] = wrap ? at(l, tt) : c;
            } else {
                for (int i = kr - 1; i >= 1; --i)
                    ring[std::size_t(i)] = at(l + i - 1, tt + i - 1);
                ring[0] = wrap ? at(l + kr - 1, tt + kr - 1) : c;
            }
            for (int y = std::max(tt, 0); y < std::min(b, dst.height); ++y)
                for (int x = std::max(l, 0); x < std::min(r, dst.width); ++x) {
                    // The distance to the nearest edge is the ring number, 0 for the outermost.
                    const int d = std::min({x - l, y - tt, b - 1 - y, r - 1 - x});
                    std::memcpy(dst.At(x, y), ring[std::size_t(std::clamp(d, 0, kr - 1))].data(), P);
                }
            break;
        }
        default: break;
        }
    }
};

// ---------------------------------------------------------------- Rotation

struct RotateSim {
    int item = 0;
    std::shared_ptr<const PathList> paths;

    template <class F>
    void Pass(F& t, const F&, const PassInfo& info, PassDraws&)
    {
        constexpr int P = kPx<F>;
        // Items 2 and 3 share the same sector paths and differ only in this step sign. Items 0 and
        // 1 both use -1, as their difference is already built into the spiral paths.
        if (paths)
            PaintPathColorsT<P>(PlaneOf(t), *paths, info.seq, info.entryIndex, item == 2 ? 1 : -1);
    }
};

// ---------------------------------------------------------------- V shape

struct VShapeSim {
    // Walks through the colour sequence passes times and then on past its end. With 3 colours and
    // 2 passes the index runs 0, 1, 2, 0, 1, 2, 3, 4 and so on, and colorOf hands the positions
    // beyond the end to EntryOrBlack.
    struct Counter {
        int index = 0;
        int pass = 1;
        void Advance(int colors, int passes)
        {
            ++index;
            if (index >= colors && pass < passes) {
                ++pass;
                index = 0;
            }
        }
    };
    int item = 0;
    int shape = 0;
    Rect R;
    int xc = 0, yc = 0, slope = 1, passes = 1;
    int length = 0;
    Counter a, b;
    // Scratch pictures of the frame's size (K and B of the cross sweep, B of the fold sweep).
    std::vector<std::uint8_t> scratchK, scratchB;

    template <int P>
    Pixel<P> colorOf(const Counter& c, std::span<const ColorSeqEntry> seq) const
    {
        return EntryPixel<P>(EntryOrBlack(seq, c.index));
    }
    // The half that is painted before mirroring. For a side of 5 starting at 0, yc is 2 and xc is
    // 3, so the half holds rows 2..4 or columns 0..2 and includes the middle line either way.
    Rect half() const { return item <= 1 ? Rect{R.l, yc, R.r, R.b} : Rect{R.l, R.t, xc, R.b}; }

    template <int P>
    void shift(int painter, Plane<P> dst, const Pixel<P>& c) const
    {
        switch (painter) {
        case 0: VShapeShiftLeftT<P>(dst, half(), c, slope); break;
        case 1: VShapeShiftRightT<P>(dst, half(), c, slope); break;
        case 2: VShapeShiftUpT<P>(dst, half(), c, slope); break;
        default: VShapeShiftDownT<P>(dst, half(), c, slope); break;
        }
    }
    template <class F>
    void mirror(F& t) const
    {
        if (item <= 1)
            t.MirrorTopBottom(R.l, R.t, R.r, R.b);
        else
            t.MirrorLeftRight(R.l, R.t, R.r, R.b);
    }
    // Creates the buffer on the first call, filled with zeros or with the given picture. Later
    // calls return it with its contents, ignoring copyFrom, so the picture can go on moving from
    // frame to frame. The frame size must not change during a run.
    template <int P>
    static Plane<P> scratchPlane(std::vector<std::uint8_t>& buf, int w, int h, const std::uint8_t* copyFrom,
                                 std::size_t srcStride)
    {
        const std::size_t stride = std::size_t(w) * P;
        if (buf.empty()) {
            buf.assign(stride * std::size_t(h), 0);
            if (copyFrom)
                for (int y = 0; y < h; ++y)
                    std::memcpy(buf.data() + std::size_t(y) * stride, copyFrom + std::size_t(y) * srcStride, stride);
        }
        return {buf.data(), w, h, stride};
    }

    template <class F>
    void Pass(F& t, const F& prev, const PassInfo& info, PassDraws&)
    {
        constexpr int P = kPx<F>;
        Plane<P> dst = PlaneOf(t);
        const ConstPlane<P> src = PlaneOf(prev);
        const int colors = static_cast<int>(info.seq.size());
        const int w = dst.width, h = dst.height;
        // The plain sweep, and the cross sweep until its first arm has had length passes, shift
        // directly in the target picture.
        if (shape == 0 || (shape == 1 && info.pass < length)) {
            shift<P>(item, dst, colorOf<P>(a, info.seq));
            mirror(t);
            a.Advance(colors, passes);
            return;
        }
        if (shape == 1) {
            // The first arm moves on in K, which starts from the previous frame's picture. From
            // here on the target holds both arms mixed, so it can no longer be shifted itself.
            Plane<P> K = scratchPlane<P>(scratchK, w, h, src.body, src.stride);
            Plane<P> B = scratchPlane<P>(scratchB, w, h, nullptr, 0);
            shift<P>(item, K, colorOf<P>(a, info.seq));
            // item ^ 1 swaps 0 with 1 and 2 with 3, which gives the opposite direction. Counter b
            // starts at the first colour here, length passes after a.
            shift<P>(item ^ 1, B, colorOf<P>(b, info.seq));
            OverlayNonBlackT<P>(dst, AsConst(K), half());
            // Laid over the first arm, so the second one wins where both have a colour.
            OverlayNonBlackT<P>(dst, AsConst(B), half());
            mirror(t);
            a.Advance(colors, passes);
            b.Advance(colors, passes);
            return;
        }
        // The fold sweep keeps its unfolded picture in B, because the next frame has to shift that
        // one and not the folded result.
        Plane<P> B = scratchPlane<P>(scratchB, w, h, nullptr, 0);
        const Rect hf = half();
        if (item <= 1) {
            VShapeShiftRightT<P>(B, hf, colorOf<P>(a, info.seq), slope);
            OverlayNonBlackT<P>(dst, AsConst(B), hf);
            FoldColumnsT<P>(dst, hf);
            // The folded half is completed within itself first and only then copied to the other
            // half; swapping the two mirrors would copy an unfinished half.
            t.MirrorLeftRight(hf.l, hf.t, hf.r, hf.b);
            t.MirrorTopBottom(R.l, R.t, R.r, R.b);
        } else {
            VShapeShiftDownT<P>(B, hf, colorOf<P>(a, info.seq), slope);
            OverlayNonBlackT<P>(dst, AsConst(B), hf);
            FoldRowsT<P>(dst, hf);
            t.MirrorTopBottom(hf.l, hf.t, hf.r, hf.b);
            t.MirrorLeftRight(R.l, R.t, R.r, R.b);
        }
        a.Advance(colors, passes);
    }
};

} // namespace

// ---------------------------------------------------------------- the generators

std::uint32_t SeedOf(const DesignControls& controls)
{
    // The clock gives a different value from one second to the next, so a caller that needs the
    // same draws twice must call this once and keep the result.
    return controls.seed ? *controls.seed : static_cast<std::uint32_t>(std::time(nullptr));
}

// Plays the effect without a picture and counts the frames until the region is full, or returns
// cap if that comes first. It reseeds the shared random generator and leaves it advanced.
long long DroppingFrameCount(int item, const Rect& r, int n, std::uint32_t seed, long long cap)
{
    if (item < 0 || item > 1 || r.Empty())
        return 0;
    gc::crtSrand(seed);
    DropSim sim(item, r, n, 0);
    PassDraws draws;
    long long frames = 0;
    const std::span<const ColorSeqEntry> none;
    while (!sim.Done() && frames < cap) {
        draws.Record();
        sim.Step<3>(Plane<3>{}, none, 0, draws);
        ++frames;
    }
    return frames;
}

int GenDropping(GeneratorRun& run, int item, const DesignControls& controls)
{
    if (item < 0 || item > 2 || !run.Ready())
        return 0;
    const std::uint32_t seed = SeedOf(controls);
    const int start = startPos(run);
    // For items 0 and 1 the count control is the drop filter, and the length comes from the dry
    // run. Item 2 takes the control as its number of frames.
    const int count = item == 2 ? controls.count
                                : clampCount(DroppingFrameCount(item, run.Region(), controls.count, seed,
                                                                kMaxComputedFrames));
    // Seeding again with the same value makes the painted run draw the same numbers as the dry
    // run, on which the computed length depends.
    gc::crtSrand(seed);
    const int made = runSim(run, count, copyAlways(0), DropSim(item, run.Region(), controls.count, controls.direction));
    // The read position moves on by one entry from where the run started, however many frames were
    // made, which is why start is taken before the run.
    run.Colors().SetReadPos(NextReadPos(start, static_cast<int>(run.Colors().Entries().size())));
    return made;
}

// Counts frames with DryPass until the stack reaches the far edge or cap is reached. No random
// numbers are involved, so the painted run needs no seeding to match it.
long long ToyBrickFrameCount(int item, const Rect& r, int width, int height, const ToyBrickParams& p, long long cap)
{
    if (item < 0 || item > 3 || r.Empty())
        return 0;
    BrickSim sim(item, r, width, height, p);
    long long frames = 0;
    while (!sim.Done() && frames < cap) {
        sim.DryPass();
        ++frames;
    }
    return frames;
}

int GenToyBricks(GeneratorRun& run, int item, const ToyBrickParams& params)
{
    if (item < 0 || item > 3 || !run.Ready())
        return 0;
    const int start = startPos(run);
    const int count =
        clampCount(ToyBrickFrameCount(item, run.Region(), run.Width(), run.Height(), params, kMaxComputedFrames));
    const int made = runSim(run, count, copyAlways(0), BrickSim(item, run.Region(), run.Width(), run.Height(), params));
    run.Colors().SetReadPos(NextReadPos(start, static_cast<int>(run.Colors().Entries().size())));
    return made;
}

int GenSoundWave(GeneratorRun& run, int item, const DesignControls& controls)
{
    if (item < 0 || item > 3 || !run.Ready())
        return 0;
    const int start = startPos(run);
    gc::crtSrand(SeedOf(controls));
    WaveSim sim(item, run.Region(), controls.direction);
    PassDraws draws;
    draws.Record();
    // The bars are started before runSim copies the simulation, so both pictures begin with the
    // same bars and these draws need no replay.
    sim.Start(draws);
    const int made = runSim(run, controls.count, copyAlways(0), sim);
    run.Colors().SetReadPos(NextReadPos(start, static_cast<int>(run.Colors().Entries().size())));
    return made;
}

int GenJalousie(GeneratorRun& run, int item, const DesignControls& controls)
{
    if (item < 0 || item > 3 || !run.Ready())
        return 0;
    const int start = startPos(run);
    BlindSim sim;
    sim.item = item;
    sim.R = run.Region();
    sim.direction = controls.direction;
    const int ext = item >= 2 ? sim.R.Height() : sim.R.Width();
    // At least one block and at most one per line. std::clamp needs ext to be at least 1 here.
    sim.blocks = std::clamp(controls.count, 1, ext);
    // Rounded up so that the blocks together cover the whole side: 10 lines in 4 blocks gives 3,
    // with starts at 0, 3, 6 and 9. It is also the number of frames.
    sim.blockSize = (ext + sim.blocks - 1) / sim.blocks;
    const int made = runSim(run, sim.blockSize, copyAlways(0), sim);
    run.Colors().SetReadPos(NextReadPos(start, static_cast<int>(run.Colors().Entries().size())));
    return made;
}

int GenGradual(GeneratorRun& run, int item, const DesignControls& controls)
{
    if (item < 0 || item > 5 || !run.Ready())
        return 0;
    GradualSim sim;
    sim.item = item;
    sim.R = run.Region();
    sim.count = controls.count;
    return runSim(run, controls.count, copyAlways(0), sim);
}

int GenDiffusing(GeneratorRun& run, int item, const DesignControls& controls)
{
    if (item < 0 || item > 5 || !run.Ready())
        return 0;
    DiffuseSim sim;
    sim.item = item;
    sim.R = run.Region();
    sim.wrap = controls.wrap;
    if (item <= 1 && controls.count > 0) {
        auto rings = std::make_shared<PathList>();
        BuildEllipseRings(*rings, sim.R.l, sim.R.t, sim.R.r, sim.R.b);
        sim.rings = std::move(rings);
    }
    // Item 2 is the one that leaves out some quadrants in its first passes, and the one that asks
    // for copy value 1.
    return runSim(run, controls.count, copyAlways(item == 2 ? 1 : 0), sim);
}

int GenRotation(GeneratorRun& run, int item, const DesignControls& controls)
{
    if (item < 0 || item > 3 || !run.Ready())
        return 0;
    RotateSim sim;
    sim.item = item;
    const Rect R = run.Region();
    const int K = static_cast<int>(run.Colors().Entries().size());
    if (controls.count > 0) {
        auto paths = std::make_shared<PathList>();
        if (item <= 1)
            BuildSpiralPaths(*paths, R.l, R.t, R.r, R.b, static_cast<std::uint8_t>(item), K);
        else
            BuildSectorPaths(*paths, R.l, R.t, R.r, R.b, K);
        sim.paths = std::move(paths);
    }
    return runSim(run, controls.count, copyAlways(0), sim);
}

// Works out length, lag and slope for a run. A region 20 wide and 10 high at 0, with item 0, slope
// 2, 3 colours and 1 pass, has a lag of (10 - 5 - 1) * 2 = 8 and needs 8 + 3 + 20 = 31 frames, or
// 51 as a cross sweep.
VShapeCount VShapeFrameCount(int item, const Rect& r, int colors, const VShapeParams& p)
{
    VShapeCount n;
    const int w = r.Width(), h = r.Height();
    if (item < 0 || item > 3 || w < 2 || h < 2 || colors < 1)
        return n;
    const int xc = (r.l + r.r + 1) / 2, yc = (r.t + r.b) / 2;
    // A slope that is not smaller than both sides falls back to 1. The simulation has to use this
    // value and not the one from the panel.
    n.slope = p.slope < w && p.slope < h ? p.slope : 1;
    if (item <= 1) {
        n.lag = static_cast<long long>(r.b - yc - 1) * n.slope;
        n.length = w;
    } else {
        n.lag = static_cast<long long>(xc - r.l - 1) * n.slope;
        n.length = h;
    }
    n.frames = n.lag + static_cast<long long>(colors) * p.passes + n.length;
    // The second arm of the cross sweep starts length passes after the first and needs that many
    // more frames to finish.
    if (p.shape == 1)
        n.frames += n.length;
    return n;
}

int GenVShape(GeneratorRun& run, int item, const VShapeParams& params)
{
    if (item < 0 || item > 3 || !run.Ready())
        return 0;
    // Values outside the panel's ranges are refused with no frames made, not clamped.
    if (params.passes < VShapeParams::kMinPasses || params.passes > VShapeParams::kMaxPasses ||
        params.slope < VShapeParams::kMinSlope || params.slope > VShapeParams::kMaxSlope)
        return 0;
    const Rect R = run.Region();
    const VShapeCount n = VShapeFrameCount(item, R, static_cast<int>(run.Colors().Entries().size()), params);
    if (n.frames < 1)
        return 0;
    VShapeSim sim;
    sim.item = item;
    sim.shape = params.shape == 0 || params.shape == 1 ? params.shape : 2;
    sim.R = R;
    // These centre lines must be rounded as in VShapeFrameCount, or the lag counted there would
    // not match the half painted here.
    sim.xc = (R.l + R.r + 1) / 2;
    sim.yc = (R.t + R.b) / 2;
    sim.slope = n.slope;
    sim.passes = params.passes;
    sim.length = n.length;
    const int length = n.length;
    const int shape = sim.shape;
    const GeneratorRun::CopyFor copyFor = [shape, length](int pass) {
        // The same test as in VShapeSim::Pass for shifting directly in the target; the two must be
        // changed together.
        return shape == 0 || (shape == 1 && pass < length) ? 1 : 0;
    };
    const int start = startPos(run);
    const int made = runSim(run, clampCount(n.frames), copyFor, sim);
    // Puts the read position back where it was. This effect counts its colours from entry 0 with
    // its own counters and does not use up the sequence.
    run.Colors().SetReadPos(start);
    return made;
}

} // namespace design
