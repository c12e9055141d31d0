/*
 * Turns a category and item number into painted frames. RunItem looks the category up in the
 * table, builds a GeneratorRun and calls the matching generator, which checks the item, captures
 * its settings by value in a generic painter and lets the run call that painter pass by pass. The
 * same painter serves 24-bit and W/Y frames, because the pixel size comes from the plane type it
 * is given. Interleaving is the exception: it makes two separate runs, so the current frame and
 * the colour read position have to be rewound between them.
 */
#include "generators/Generators.h"

#include "core/model/CtrlData.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "generators/effects/Effects.h"

#include <QObject>


namespace design {

using namespace paint;

namespace {

//                                     items wrap   dir    count  step   built
constexpr std::array<CategoryInfo, kCategoryCount> kCategories{{
    /* 0 Moving */ {10, true, false, true, true, true},
    /* 1 Symmetry */ {6, true, false, true, true, true},
    /* 2 Interleaving */ {2, true, false, true, false, true},
    /* 3 Diffusing */ {6, true, false, true, false, true},
    /* 4 Rotation */ {4, false, false, true, false, true},
    /* 5 Gradual */ {6, false, true, true, false, true},
    /* 6 Dropping */ {3, false, true, true, false, true},
    /* 7 PictureAndText */ {2, false, false, false, false, true},
    /* 8 Toy bricks */ {4, false, false, false, false, true},
    /* 9 Sound wave */ {4, false, true, true, false, true},
    /* 10 Jalousie */ {4, false, true, true, false, true},
    /* 11 V shape */ {4, false, false, false, false, true},
    /* 12 Other */ {4, false, true, true, false, true},
}};

// InfoOf returns references, so an unknown category needs an object that lives as long as the
// program, which a local value would not.
const CategoryInfo kNone{};

// Turns a painter written for any pixel size into the two callbacks of a run.
template <class Painter>
GeneratorRun::Paint24 paint24Of(Painter painter)
{
    // The painter is copied into the callback, so the callback stays valid after this function
    // returns. PlaneOf gives the planes whose type fixes the pixel size when the painter is
    // instantiated.
    return [painter](CFrameData& t, const CFrameData& p, const PassInfo& info) {
        painter(PlaneOf(t), PlaneOf(p), info);
    };
}

template <class Painter>
GeneratorRun::PaintWY paintWYOf(Painter painter)
{
    return [painter](CFrameDataWY& t, const CFrameDataWY& p, const PassInfo& info) {
        painter(PlaneOf(t), PlaneOf(p), info);
    };
}

// The step rule of Moving and Symmetry: a step not below the extent the item moves along
// (width, height, or either) becomes 1, and the panel shows 1.
void holdStep(DesignControls& controls, bool alongWidth, bool alongHeight, int w, int h)
{
    // On a 16 x 12 area a step of 15 along the width is kept and 16 becomes 1. A diagonal item
    // tests both sides, so there 12 is already too large. The caller's controls are changed, which
    // is how the new step gets back to the panel.
    if ((alongWidth && controls.step >= w) || (alongHeight && controls.step >= h))
        controls.step = 1;
}

template <class Painter>
int runBothKinds(GeneratorRun& run, int count, int copy, Painter painter)
{
    // Both callbacks are locals that outlive the call to Run, so passing the address of the W/Y
    // one is valid for that call. Without the W/Y flag a null pointer tells the run to paint
    // 24-bit frames alone.
    const GeneratorRun::Paint24 p24 = paint24Of(painter);
    if (!run.Flags().wy)
        return run.Run(count, copy, p24, nullptr);
    const GeneratorRun::PaintWY pWY = paintWYOf(painter);
    return run.Run(count, copy, p24, &pWY);
}

} // namespace

const CategoryInfo& InfoOf(int category)
{
    if (category < 0 || category >= kCategoryCount)
        return kNone;
    return kCategories[std::size_t(category)];
}

// ---------------------------------------------------------------- Moving

int GenMoving(GeneratorRun& run, int item, DesignControls& controls)
{
    if (item < 0 || item > 9 || !run.Ready())
        return 0;
    // Items 0 and 1 are limited by the width, 2 and 3 by the height, and from 4 on by both. This
    // must come before the step is copied below, or the painter would capture the unreduced value.
    holdStep(controls, item <= 1 || item >= 4, (item >= 2 && item <= 3) || item >= 4, run.Width(), run.Height());
    const Rect R = run.Region();
    const bool wrap = controls.wrap;
    const int step = controls.step;
    const LayoutGrid grid = run.Host().Layout();

    // Everything is captured by value, so the painter does not depend on later changes to the
    // controls. The port items still read the global g_ctrlData at the time of each pass.
    auto painter = [=](auto dst, auto src, const PassInfo& info) {
        constexpr int P = decltype(dst)::kPixelBytes;
        const Pixel<P> c = EntryPixel<P>(info.entry);
        // The diagonal items take their colour by index through EntryOrBlack, while the straight
        // and port items use the entry the pass hands over.
        const Pixel<P> d = EntryPixel<P>(EntryOrBlack(info.seq, info.entryIndex));
        switch (item) {
        case 0: ShiftLeftT<P>(dst, src, R, wrap, step, c); break;
        case 1: ShiftRightT<P>(dst, src, R, wrap, step, c); break;
        case 2: ShiftUpT<P>(dst, src, R, wrap, step, c); break;
        case 3: ShiftDownT<P>(dst, src, R, wrap, step, c); break;
        case 4: ShiftLeftUpT<P>(dst, src, R, wrap, step, d); break;
        case 5: ShiftLeftDownT<P>(dst, src, R, wrap, step, d); break;
        case 6: ShiftRightUpT<P>(dst, src, R, wrap, step, d); break;
        case 7: ShiftRightDownT<P>(dst, src, R, wrap, step, d); break;
        case 8: ShiftInnerPortT<P>(dst, src, g_ctrlData, grid, wrap, step, c); break;
        // The one item here that passes no step, so the step control has no effect on its
        // painting.
        case 9: ShiftInterPortT<P>(dst, src, g_ctrlData, grid, wrap, c); break;
        default: break;
        }
    };
    return runBothKinds(run, controls.count, 0, painter);
}

// ---------------------------------------------------------------- Symmetry

int GenSymmetry(GeneratorRun& run, int item, DesignControls& controls)
{
    if (item < 0 || item > 5 || !run.Ready())
        return 0;
    holdStep(controls, item <= 1 || item >= 4, item >= 2, run.Width(), run.Height());
    const Rect R = run.Region();
    const int l = R.l, t = R.t, r = R.r, b = R.b;
    // Both halves use the same middle coordinate as their common border. Integer division rounds
    // down for the usual non-negative coordinates: l = 0 and r = 15 give mx = 7, so the halves are
    // unequal when a side is odd.
    const int mx = (l + r) / 2;
    const int my = (t + b) / 2;
    const int step = controls.step;
    // The corner items wrap only when both sides of the region are even.
    const bool evenSides = R.Width() % 2 == 0 && R.Height() % 2 == 0;
    // A 16 x 15 region turns wrap off for items 4 and 5 even if it is ticked; items 0 to 3 follow
    // the tick regardless of the size.
    const bool wrap = item >= 4 ? controls.wrap && evenSides : controls.wrap;
    // Item 4 with an odd width lags its two left quadrants one entry behind, item 5 with an
    // odd height its two lower quadrants; in the first pass those quadrants are not painted.
    const bool lag = (item == 4 && R.Width() % 2 != 0) || (item == 5 && R.Height() % 2 != 0);

    auto painter = [=](auto dst, auto src, const PassInfo& info) {
        constexpr int P = decltype(dst)::kPixelBytes;
        const Pixel<P> c = EntryPixel<P>(info.entry);
        const Pixel<P> now = EntryPixel<P>(EntryOrBlack(info.seq, info.entryIndex));
        // A negative previous index means there is no earlier entry yet, as in the first pass, and
        // then the lagging quadrants are skipped. Without a lag the condition is true and lagged
        // equals now, so the four quadrants share one colour.
        const bool lagPainted = !lag || info.previousEntryIndex >= 0;
        const Pixel<P> lagged = lag ? EntryPixel<P>(EntryOrBlack(info.seq, info.previousEntryIndex)) : now;
        switch (item) {
        case 0:
            // Left half to the left and right half to the right, so the picture opens from the
            // middle; item 1 swaps the directions and closes it. Items 2 and 3 do the same with
            // the upper and lower halves.
            ShiftLeftT<P>(dst, src, {l, t, mx, b}, wrap, step, c);
            ShiftRightT<P>(dst, src, {mx, t, r, b}, wrap, step, c);
            break;
        case 1:
            ShiftRightT<P>(dst, src, {l, t, mx, b}, wrap, step, c);
            ShiftLeftT<P>(dst, src, {mx, t, r, b}, wrap, step, c);
            break;
        case 2:
            ShiftDownT<P>(dst, src, {l, t, r, my}, wrap, step, c);
            ShiftUpT<P>(dst, src, {l, my, r, b}, wrap, step, c);
            break;
        case 3:
            ShiftUpT<P>(dst, src, {l, t, r, my}, wrap, step, c);
            ShiftDownT<P>(dst, src, {l, my, r, b}, wrap, step, c);
            break;
        case 4:
            if (lagPainted) {
                // Each quadrant moves towards its own corner, so the picture spreads from the
                // centre; item 5 uses the opposite directions and closes in on it.
                ShiftLeftUpT<P>(dst, src, {l, t, mx, my}, wrap, step, lagged);
                ShiftLeftDownT<P>(dst, src, {l, my, mx, b}, wrap, step, lagged);
            }
            ShiftRightUpT<P>(dst, src, {mx, t, r, my}, wrap, step, now);
            ShiftRightDownT<P>(dst, src, {mx, my, r, b}, wrap, step, now);
            break;
        case 5:
            ShiftRightUpT<P>(dst, src, {l, my, mx, b}, wrap, step, now);
            ShiftLeftUpT<P>(dst, src, {mx, my, r, b}, wrap, step, now);
            if (lagPainted) {
                ShiftLeftDownT<P>(dst, src, {mx, t, r, my}, wrap, step, lagged);
                ShiftRightDownT<P>(dst, src, {l, t, mx, my}, wrap, step, lagged);
            }
            break;
        default: break;
        }
    };
    // The corner items, which can leave quadrants unpainted in a pass, are the ones that request a
    // copy value of 1.
    return runBothKinds(run, controls.count, item >= 4 ? 1 : 0, painter);
}

// ---------------------------------------------------------------- Interleaving

namespace {

auto interleavingPainter(int item, const Rect& R, bool wrap)
{
    // Capturing by value copies the rectangle itself although R is a reference, so the painter may
    // outlive the temporary that the callers pass in.
    return [=](auto dst, auto src, const PassInfo& info) {
        constexpr int P = decltype(dst)::kPixelBytes;
        const Pixel<P> c = EntryPixel<P>(info.entry);
        if (item == 0)
            InterleaveRowsT<P>(dst, src, R, wrap, c);
        else
            InterleaveColumnsT<P>(dst, src, R, wrap, c);
    };
}

} // namespace

int GenInterleaving(GeneratorRun& run, int item, const DesignControls& controls)
{
    if (item < 0 || item > 1 || !run.Ready())
        return 0;
    return run.Run(controls.count, 0, paint24Of(interleavingPainter(item, run.Region(), controls.wrap)), nullptr);
}

int GenInterleavingWY(GeneratorRun& run, int item, const DesignControls& controls, int count)
{
    if (item < 0 || item > 1 || !run.Ready())
        return 0;
    // Uses the count argument and ignores controls.count, so that the twin can be held to the
    // frames already made.
    return run.RunTwin(count, 0, paintWYOf(interleavingPainter(item, run.Region(), controls.wrap)));
}

// ---------------------------------------------------------------- dispatch

namespace {

// An item that made no frame says why, unless its generator has already.
int Told(const GeneratorRun& run, int category, const DesignControls& controls, int made)
{
    // The order decides which reason is given: a refusal already made stands, then a run that is
    // not ready, then a count below 1. The count is checked just for categories that use it, so 0
    // is reported for Moving but not for ToyBricks.
    if (made > 0 || run.Refused())
        return made;
    if (!run.Ready())
        return run.Refuse();
    if (InfoOf(category).count && controls.count < 1)
        return run.Refuse(GeneratorRun::CountText(controls.count));
    return made;
}

} // namespace

int RunItem(IGeneratorHost& host, IColorCursor& colors, int category, int item, DesignControls& controls,
            const GeneratorFlags& flags)
{
    if (item < 0 || !InfoOf(category).built)
        return 0;
    if (category == Interleaving) {
        // Both positions are saved before the first run, since that run advances them and the twin
        // has to start from the same place.
        const int startFrame = g_curFrame;
        const int startPos = colors.ReadPos();
        GeneratorRun run(host, colors, flags);
        const int made = GenInterleaving(run, item, controls);
        // The twin is skipped if the first run made nothing. It receives made instead of the
        // requested count, so if 100 frames were asked for and 60 were made, it paints 60.
        if (made > 0 && flags.wy) {
            // The twin paints the same frames with the same entries: from the same start
            // frame and read position; afterwards the read position is where the 24-bit run
            // left it.
            const int endPos = colors.ReadPos();
            g_curFrame = startFrame;
            colors.SetReadPos(startPos);
            GeneratorRun twin(host, colors, flags);
            GenInterleavingWY(twin, item, controls, made);
            colors.SetReadPos(endPos);
        }
        return Told(run, category, controls, made);
    }
    // The child panels' categories do nothing without their panel.
    if ((category == ToyBricks && !controls.toyBricks) || (category == VShape && !controls.vshape))
        return 0;
    // The other categories paint both kinds of frames in one loop (the state-, path- and
    // sweep-driven ones from one state for both kinds: Effects.h).
    GeneratorRun run(host, colors, flags);
    // The result -1 marks a category that has no generator in this switch, such as PictureAndText,
    // and keeps it apart from a generator that made 0 frames. The first case ends quietly with 0,
    // the second goes through Told. The two dereferences are covered by the check above.
    const int made = [&] {
        switch (category) {
        case Moving: return GenMoving(run, item, controls);
        case Symmetry: return GenSymmetry(run, item, controls);
        case Diffusing: return GenDiffusing(run, item, controls);
        case Rotation: return GenRotation(run, item, controls);
        case Gradual: return GenGradual(run, item, controls);
        case Dropping: return GenDropping(run, item, controls);
        case ToyBricks: return GenToyBricks(run, item, *controls.toyBricks);
        case SoundWave: return GenSoundWave(run, item, controls);
        case Jalousie: return GenJalousie(run, item, controls);
        case VShape: return GenVShape(run, item, *controls.vshape);
        default: return -1;
        }
    }();
    return made < 0 ? 0 : Told(run, category, controls, made);
}

int RunItem(IGeneratorHost& host, IColorCursor& colors, int category, int item, DesignControls& controls)
{
    // Takes the flags from the application at the moment of the call; the longer overload lets a
    // caller choose them.
    return RunItem(host, colors, category, item, controls, GeneratorFlags::FromApp());
}

} // namespace design
