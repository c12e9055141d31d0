// Every run that makes no frame says why: the Design items, the area zoom, the line type, the
// random blocks and the particles, each given the inputs that make nothing, against the
// reason the host is told (the status bar shows it). A run that makes frames says nothing.
#include "EffectsTestSupport.h"

#include "generators/effects/AreaZoom.h"
#include "generators/effects/LineType.h"
#include "generators/effects/Particles.h"
#include "generators/effects/RandomBlocks.h"

#include <functional>

using namespace efftest;

namespace {

// Calls generators with one disabling input at a time and compares the reason recorded by the host
// with an expected text. A table row holds a setup that spoils the shared fixture state, a run,
// and the reason; the loop rebuilds that state before applying the setup, so rows don't depend on
// one another. The helper methods only fill parameter structs, leaving the other fields at their
// defaults. A second test makes frames with three of the generators and requires the host's list
// of reasons to stay empty.
class NoFrameReasons : public EffectTest {
protected:
    areazoom::Params zoom(int mode, int count) { return squareZoom(mode, count); }
    // A `mode` of 0 is the turning sweep, which a closed curve cannot do; 2 is a sideways sweep
    // that accepts any curve with a usable chord.
    linetype::Params line(outline::Outline curve, int mode, int count)
    {
        linetype::Params p;
        p.curve = std::move(curve);
        p.sweepMode = mode;
        p.count = count;
        return p;
    }
    // Blocks of 2 x 2 fit easily in the 16 x 8 frame, so only the frame count or the colours can
    // stop these runs.
    design::RandomBlockParams blocks(int frames)
    {
        design::RandomBlockParams p;
        p.blockWidth = 2;
        p.blockHeight = 2;
        p.perFrame = 3;
        p.frames = frames;
        return p;
    }
};

// The texts are compared in full, so rewording a reason in a generator means changing it here as
// well.
const QString kNoCells = QStringLiteral("No frame was made: the selection holds no cells.");
const QString kNoColours = QStringLiteral("No frame was made: the colour sequence is empty.");
const QString kNoFrame = QStringLiteral("No frame was made: there is no current frame to start from.");
const QString kNoArea = QStringLiteral(
    "No frame was made: the outline encloses no area (it needs at least three points that are not on one line).");
const QString kClosedTurn = QStringLiteral("No frame was made: a closed curve (ending where it begins) cannot turn; "
                                           "choose another mode or move its last point.");

TEST_F(NoFrameReasons, EachRunThatMakesNothingSaysWhy)
{
    using Setup = std::function<void()>;
    using Run = std::function<int()>;
    // Leaves the state as the loop prepared it; the row's own arguments are what prevent the
    // frames.
    const Setup plain = [] {};
    const Setup noColours = [this] { colors.m_entries.clear(); };
    // Left and right are both 3, so the selection is 0 cells wide although it spans rows 2 to 6.
    const Setup emptySelection = [this] { host.selection = CellRect{3, 2, 3, 6}; };
    // Index 5 lies past the single frame that reset() makes, whose index is 0.
    const Setup noCurrentFrame = [] { g_curFrame = 5; };
    // The lambda reads the fixture when it is called, not when the table is built, so it sees what
    // the row's setup changed.
    const Run moving = [this] { return run(design::Moving, 0); };
    const Run rings = [this] { return areazoom::GenAreaZoom(host, colors, zoom(areazoom::Diffusing, 5), flags); };
    const struct {
        const char* what;
        Setup setup;
        Run run;
        QString reason;
    } cases[] = {
        {"Design item, empty colour sequence", noColours, moving, kNoColours},
        {"Design item, zero-size selection", emptySelection, moving, kNoCells},
        {"Design item, no current frame", noCurrentFrame, moving, kNoFrame},
        {"Design item, count 0", [this] { controls.count = 0; }, moving,
         QStringLiteral("No frame was made: the number of frames to make is 0.")},
        {"Interleaving, empty colour sequence", noColours, [this] { return run(design::Interleaving, 0); },
         kNoColours},
        {"area zoom, empty colour sequence", noColours, rings, kNoColours},
        {"area zoom, zero-size selection", emptySelection, rings, kNoCells},
        {"area zoom, collinear outline", plain,
         [this] {
             // A valid outline is spoiled here by three points on the line y = x: there are enough
             // of them, but they enclose nothing.
             areazoom::Params p = zoom(areazoom::Diffusing, 5);
             p.outline = {{{10, 10}, {20, 20}, {30, 30}}, {0, 1, 1}};
             return areazoom::GenAreaZoom(host, colors, p, flags);
         },
         kNoArea},
        {"area zoom, two points", plain,
         [this] {
             areazoom::Params p = zoom(areazoom::SkyFlower, 5);
             p.outline = {{{10, 10}, {50, 10}}, {0, 1}};
             return areazoom::GenAreaZoom(host, colors, p, flags);
         },
         kNoArea},
        {"area zoom, sky flower of one frame", plain,
         [this] { return areazoom::GenAreaZoom(host, colors, zoom(areazoom::SkyFlower, 1), flags); },
         QStringLiteral("No frame was made: this mode makes at least 2 frames, and 1 were asked for.")},
        {"line type, closed curve in Turn mode", plain,
         [this] { return linetype::GenAlongCurve(host, colors, line(square(10, 10, 60, 60), 0, 20), flags); },
         kClosedTurn},
        {"line type, one point", plain,
         [this] {
             return linetype::GenAlongCurve(host, colors, line({{{10, 10}}, {0}}, 2, 20), flags);
         },
         QStringLiteral("No frame was made: the curve needs at least two points.")},
        {"line type, empty colour sequence", noColours,
         [this] {
             return linetype::GenAlongCurve(host, colors, line({{{10, 10}, {60, 40}}, {0, 1}}, 2, 20), flags);
         },
         kNoColours},
        {"random blocks, no frames asked for", plain,
         [this] { return design::GenRandomBlocks(host, colors, flags, blocks(0)); },
         QStringLiteral("No frame was made: the number of frames to make is 0.")},
        {"random blocks, empty colour sequence", noColours,
         [this] { return design::GenRandomBlocks(host, colors, flags, blocks(4)); }, kNoColours},
        {"particles, no current frame", noCurrentFrame,
         [this] {
             design::ParticleRunOptions o;
             o.frames = 4;
             return design::GenParticles(host, colors, flags, o);
         },
         kNoFrame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the colours and the current frame that an earlier row's setup may have changed;
        // the selection, the host's records and the controls are outside reset() and are restored
        // separately below.
        reset(16, 8);
        host.selection.reset();
        host.nothingMade.clear();
        host.saveCalls = 0;
        controls = DesignControls();
        // A count that would make frames, set before the setup so that the "count 0" row can
        // override it.
        controls.count = 5;
        c.setup();
        EXPECT_EQ(c.run(), 0);
        // Comparing the whole list also catches a reason given twice or a second, different one.
        EXPECT_EQ(host.nothingMade, QStringList{c.reason});
        EXPECT_EQ(host.saveCalls, 0) << "no undo step";
        // The one frame is the starting frame from reset().
        EXPECT_EQ(g_pFrames->size(), 1);
    }
}

TEST_F(NoFrameReasons, RunsThatMakeFramesSayNothing)
{
    // The three runs share one frame list and are not separated by a reset, so a reason from any
    // of them would still be in the list at the end.
    reset(16, 8);
    controls.count = 3;
    EXPECT_EQ(run(design::Moving, 0), 3);
    EXPECT_EQ(linetype::GenAlongCurve(host, colors, line({{{10, 10}, {60, 40}}, {0, 1}}, 2, 4), flags), 4);
    EXPECT_GT(areazoom::GenAreaZoom(host, colors, zoom(areazoom::Diffusing, 3), flags), 0);
    EXPECT_TRUE(host.nothingMade.isEmpty()) << host.nothingMade.join(u'|').toStdString();
}

} // namespace
