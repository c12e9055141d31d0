// The effect window's logic without its window: the undo store and its files, the frame
// clock, the music state machine, the zoom and map-grid arithmetic, the drawing tools' shapes
// and the Tool panel's layer rules.
#include "canvas/CanvasGeometry.h"
#include "canvas/CanvasUndo.h"
#include "canvas/FrameClock.h"
#include "canvas/LayerPanelLogic.h"
#include "canvas/MusicPlayer.h"
#include "canvas/shapes/Layer.h"
#include "platform/ByteStream.h"
#include "platform/CrtRandom.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a default layer with just its name set and hands ownership to the caller, who moves it
// into a CLayerList.
std::unique_ptr<CLayer> NamedLayer(const char* name)
{
    auto l = std::make_unique<CLayer>();
    l->SetName(QString::fromLatin1(name));
    return l;
}

// Two canvases count as equal in these tests when their snapshots match byte for byte. The current
// layer's position is part of the bytes, so a wrong current layer fails the comparison too.
QByteArray Bytes(const CLayerList& layers, const CLayer* cur)
{
    return CanvasUndo::Snapshot(layers, cur);
}

} // namespace

// ---- undo ----

TEST(CanvasUndo, OneEmptyLayerGivesThe28ByteFile)
{
    gctest::ScratchDir dir;
    CanvasUndo undo;
    // The folder is passed with its closing slash; step 1 is then found in it as Eff1.tmp.
    undo.SetFolder(dir.path() + u'/');
    CLayerList layers;
    layers.push_back(NamedLayer("1Th layer"));
    ASSERT_TRUE(undo.Record(layers, layers[0].get()));
    // The pieces add up to 2 + 2 + 1 + 9 + 10 + 2 + 2 = 28 bytes. Bytes 2 and 3 hold the current
    // layer's position, low byte first: 0 here because layers[0] is current, and 1 in the last
    // check, where the count of one layer stands in for it.
    const QByteArray expected = QByteArray::fromHex("0100" "0000" "13" "315468206c61796572" "00000000000000000000"
                                                    "0000" "0000");
    EXPECT_EQ(gctest::hex(dir.read(QStringLiteral("Eff1.tmp"))), gctest::hex(expected));
    // No current layer: its position is the count.
    EXPECT_EQ(CanvasUndo::Snapshot(layers, nullptr).mid(2, 2), QByteArray::fromHex("0100"));
}

// Thirteen steps are recorded, the start and twelve edits, and the snapshot of each is kept in
// states. The files must lead back to the first, forward to the last and then back through every
// one between.
TEST(CanvasUndo, RandomEditsUndoAllAndRedoAllGiveTheSameBytes)
{
    gctest::ScratchDir dir;
    CanvasUndo undo;
    undo.SetFolder(dir.path() + u'/');
    CLayerList layers;
    layers.push_back(NamedLayer("a"));
    CLayer* cur = layers[0].get();
    // A fixed seed repeats the same edits on each run, so a failure can be reproduced.
    gc::crtSrand(7);
    std::vector<QByteArray> states;
    ASSERT_TRUE(undo.Record(layers, cur));
    states.push_back(Bytes(layers, cur));
    for (int step = 0; step < 12; ++step) {
        switch (gc::crtRand() % 3) {
        case 0: {
            auto r = std::make_unique<CRectangle>();
            r->m_x = float(gc::crtRand() % 500);
            // The half keeps the width above 0 and gives it a fraction, so a file that stored
            // whole numbers would not match.
            r->m_w = float(gc::crtRand() % 50) + 0.5f;
            cur->m_shapes.push_back(std::move(r));
            break;
        }
        case 1:
            layers.push_back(NamedLayer("more"));
            // Later edits go to the new layer, and the current position in the snapshots changes
            // with it.
            cur = layers.back().get();
            break;
        default:
            // An empty layer has no shape to move, so its visibility is flipped instead and the
            // step still differs from the one before.
            if (!cur->m_shapes.empty())
                cur->m_shapes.back()->Offset(3.25f, -1);
            else
                cur->m_visible = !cur->m_visible;
            break;
        }
        ASSERT_TRUE(undo.Record(layers, cur));
        states.push_back(Bytes(layers, cur));
    }
    // Undo fills both layers and cur from the step's file, so cur can be used again at once for
    // the comparison.
    while (undo.CanUndo())
        ASSERT_TRUE(undo.Undo(layers, cur));
    // Steps count from 1. The first recorded state is the floor: there is no earlier file to go
    // back to, so CanUndo turns false here and not at 0.
    EXPECT_EQ(undo.m_step, 1);
    EXPECT_EQ(Bytes(layers, cur), states.front());
    while (undo.CanRedo())
        ASSERT_TRUE(undo.Redo(layers, cur));
    EXPECT_EQ(Bytes(layers, cur), states.back());
    // Every step in between, backwards.
    for (int n = int(states.size()) - 1; n >= 1; --n) {
        // states[k] was recorded as step k + 1. After the redos the store stands at step 13, so
        // the first pass, n = 12, loads step 12 and compares it with states[11]; the last pass
        // ends on states[0].
        ASSERT_TRUE(undo.Undo(layers, cur));
        EXPECT_EQ(Bytes(layers, cur), states[std::size_t(n - 1)]) << n;
    }
}

// Five records leave step and maximum at 5. Two undos go to step 3, whose file holds three shapes,
// and the next record becomes step 4 and pulls the maximum down from 5 to 4, which cuts off the
// old step 5.
TEST(CanvasUndo, ANewEditAfterUndoClearsRedo)
{
    gctest::ScratchDir dir;
    CanvasUndo undo;
    undo.SetFolder(dir.path() + u'/');
    CLayerList layers;
    layers.push_back(NamedLayer("a"));
    CLayer* cur = layers[0].get();
    for (int i = 0; i < 5; ++i) {
        cur->m_shapes.push_back(std::make_unique<CEllipse>());
        ASSERT_TRUE(undo.Record(layers, cur));
    }
    ASSERT_TRUE(undo.Undo(layers, cur));
    ASSERT_TRUE(undo.Undo(layers, cur));
    EXPECT_EQ(layers[0]->m_shapes.size(), 3u);
    EXPECT_TRUE(undo.CanRedo());
    // The layer is reached through the list again, because the undos have filled the list anew.
    layers[0]->m_shapes.push_back(std::make_unique<CLine>());
    ASSERT_TRUE(undo.Record(layers, cur));
    EXPECT_EQ(undo.m_step, 4);
    EXPECT_EQ(undo.m_max, 4);
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_TRUE(undo.CanUndo());
    // Setting the counter by hand shows that CanUndo depends on the step alone: at step 1 it is
    // false although later steps were recorded.
    undo.m_step = 1;
    EXPECT_FALSE(undo.CanUndo());
}

// Undo has to read a step completely before it touches the canvas. Each part below damages the
// file that the next Undo would load, then checks that the counters and the canvas are as they
// were.
TEST(CanvasUndo, AStepThatCannotBeReadChangesNeitherCanvasNorCounters)
{
    gctest::ScratchDir dir;
    CanvasUndo undo;
    undo.SetFolder(dir.path() + u'/');
    CLayerList layers;
    layers.push_back(NamedLayer("a"));
    CLayer* cur = layers[0].get();
    for (int i = 0; i < 4; ++i) {
        cur->m_shapes.push_back(std::make_unique<CRectangle>());
        ASSERT_TRUE(undo.Record(layers, cur));
    }
    const QByteArray now = Bytes(layers, cur);
    // Step 3 missing.
    ASSERT_TRUE(QFile::remove(undo.StepPath(3)));
    // The store stands at step 4, so this Undo wants the removed file of step 3.
    EXPECT_FALSE(undo.Undo(layers, cur));
    EXPECT_EQ(undo.m_step, 4);
    EXPECT_EQ(Bytes(layers, cur), now);
    EXPECT_EQ(cur, layers[0].get());
    // Step 2 cut short in its second shape: the whole step is refused.
    undo.m_step = 3;
    // With the counter put to 3 by hand, the next Undo reads step 2. The canvas itself still holds
    // the four shapes of step 4, so it is still compared with now.
    QByteArray two;
    ASSERT_TRUE(gc::readWholeFile(undo.StepPath(2), two));
    ASSERT_TRUE(gc::writeFileAtomic(undo.StepPath(2), two.left(two.size() - 20)));
    EXPECT_FALSE(undo.Undo(layers, cur));
    EXPECT_EQ(undo.m_step, 3);
    EXPECT_EQ(Bytes(layers, cur), now);
    // A hostile count: more layers than there are bytes.
    ASSERT_TRUE(gc::writeFileAtomic(undo.StepPath(2), QByteArray::fromHex("ff7f0000")));
    // The four bytes announce 0x7fff = 32767 layers, low byte first, with nothing behind them. The
    // reader has to give up when the bytes run out, and must not put a half-built list on the
    // canvas.
    EXPECT_FALSE(undo.Undo(layers, cur));
    EXPECT_EQ(Bytes(layers, cur), now);
}

// Step 1 has no layers, step 2 has two layers and no current one, step 3 has the first layer
// current. Going back, step 2 gives position 2, which is past the end, so the last layer becomes
// current. Step 1 gives one new layer. After an undo there is thus a current layer even where none
// was recorded.
TEST(CanvasUndo, AStepWithoutLayersGivesOneEmptyLayerAndWithoutCurrentTheLast)
{
    gctest::ScratchDir dir;
    CanvasUndo undo;
    undo.SetFolder(dir.path() + u'/');
    CLayerList layers;
    CLayer* cur = nullptr;
    ASSERT_TRUE(undo.Record(layers, cur));
    layers.push_back(NamedLayer("a"));
    layers.push_back(NamedLayer("b"));
    ASSERT_TRUE(undo.Record(layers, nullptr));
    ASSERT_TRUE(undo.Record(layers, layers[0].get()));
    ASSERT_TRUE(undo.Undo(layers, cur));
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(cur, layers[1].get());
    ASSERT_TRUE(undo.Undo(layers, cur));
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(cur, layers[0].get());
}

TEST(CanvasUndo, AFolderThatCannotBeWrittenRecordsNothing)
{
    CanvasUndo undo;
    undo.SetFolder(QStringLiteral("/nonexistent-folder-for-undo/"));
    CLayerList layers;
    // The counters move only once the step's file is written. Otherwise a later Undo would look
    // for a file that does not exist.
    EXPECT_FALSE(undo.Record(layers, nullptr));
    EXPECT_EQ(undo.m_step, 0);
    EXPECT_EQ(undo.m_max, 0);
}

// ---- frame clock ----

TEST(FrameClock, PeriodFromTheFrameBarSpeed)
{
    // Periods are whole milliseconds, rounded down: 1000 / 30 gives 33 and 1000 / 80 gives 12.
    // Speeds under 10, negative ones included, get the 100 ms of speed 10, and 100 gets the 12 ms
    // of speed 80.
    const struct {
        int fps, period;
    } cases[] = {{5, 100}, {100, 12}, {25, 40}, {10, 100}, {80, 12}, {-3, 100}, {30, 33}};
    for (const auto& c : cases)
        EXPECT_EQ(canvas::FramePeriod(c.fps), c.period) << c.fps;
}

TEST(FrameClock, OnTimeFramesAdvanceAndWrapLateOnesDrop)
{
    canvas::FrameClock clock;
    // A set of 25 frames, each lasting 40 ms.
    clock.Start(0, 25, 0, 40);
    std::vector<int> seen;
    std::int64_t t = 0;
    for (int i = 0; i < 30; ++i) {
        // The frame is read before Next, which moves on to the following one.
        seen.push_back(clock.Frame());
        clock.Next(t, t + 10);
        // Drawing took 10 of the 40 ms, so 30 are left to wait.
        EXPECT_EQ(clock.Wait(), 30);
        t += 40;
    }
    // Thirty frames run past the end once: entries 25 to 29 must be frames 0 to 4 again.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(seen[std::size_t(i)], i % 25);
    // A frame finished at 130 ms, started at 0: frame 130 div 40 + 1 = 4, no wait.
    clock.Start(0, 25, 0, 40);
    // A late frame is found from the time since the start and is not added to the frame reached
    // before. The second call below therefore gives 31 % 25 = 6; counting on from frame 4 would
    // give 10.
    EXPECT_EQ(clock.Next(0, 130), 4);
    EXPECT_EQ(clock.Wait(), 0);
    // Late far past the end wraps.
    EXPECT_EQ(clock.Next(0, 40 * 30), (30 + 1) % 25);
}

TEST(FrameClock, CursorsPerSetAndEmptySets)
{
    // One frame counter drives sets of different lengths, each wrapping at its own: at frame 13
    // the set of 10 shows frame 3. The empty set gets -1 for no frame, since a remainder by its
    // length of 0 is undefined.
    const int lengths[] = {10, 25, 0};
    for (int frame = 0; frame < 25; ++frame) {
        const auto c = canvas::SetCursors(frame, lengths);
        ASSERT_EQ(c.size(), 3u);
        EXPECT_EQ(c[0], frame % 10);
        EXPECT_EQ(c[1], frame);
        EXPECT_EQ(c[2], -1);
    }
}

// ---- music ----

namespace {
// The log lives outside the backend because the player takes ownership of the backend, and the
// test still has to read the calls and make Open fail.
struct FakeLog {
    QStringList calls;
    bool openFails = false;
};
// Writes down each call instead of playing anything. The log is held by reference, so it must
// outlive the player; the tests declare it first, and it is therefore destroyed last.
class FakeBackend : public canvas::IMusicBackend {
public:
    explicit FakeBackend(FakeLog& log) : m_log(log) {}
    bool Open() override
    {
        m_log.calls << QStringLiteral("open");
        return !m_log.openFails;
    }
    void PlayLooped(const QString& path) override { m_log.calls << QStringLiteral("play ") + path; }
    void Resume() override { m_log.calls << QStringLiteral("resume"); }
    void Pause() override { m_log.calls << QStringLiteral("pause"); }
    void Stop() override { m_log.calls << QStringLiteral("stop"); }

private:
    FakeLog& m_log;
};
} // namespace

// The states seen here are 0 before a file is created, 1 playing, 2 paused and 3 stopped. Each is
// checked after its call, and the log at the end shows which calls reached the backend.
TEST(MusicPlayer, StateMachine)
{
    FakeLog log;
    canvas::CPlayerWM player(std::make_unique<FakeBackend>(log));
    EXPECT_EQ(player.m_state, 0);
    // Nothing has been opened yet, so Stop leaves the state alone and does not call the backend.
    player.Stop();
    EXPECT_EQ(player.m_state, 0);
    EXPECT_TRUE(log.calls.isEmpty());
    ASSERT_TRUE(player.Create(QStringLiteral("a.mp3")));
    EXPECT_EQ(player.m_state, 1);
    player.Pause();
    EXPECT_EQ(player.m_state, 2);
    player.Play();
    EXPECT_EQ(player.m_state, 1);
    player.Stop();
    EXPECT_EQ(player.m_state, 3);
    ASSERT_TRUE(player.Create(QStringLiteral("b.mp3")));
    EXPECT_EQ(player.m_state, 1);
    ASSERT_TRUE(player.Create(QStringLiteral("c.mp3")));
    // The backend is opened once, by the first Create. Creating b after a Stop adds no second
    // stop, but creating c while b still plays stops b first.
    EXPECT_EQ(log.calls, (QStringList{"open", "play a.mp3", "pause", "resume", "stop", "play b.mp3", "stop",
                                      "play c.mp3"}));
}

TEST(MusicPlayer, ABackendThatCannotOpenRefusesCreate)
{
    FakeLog log;
    log.openFails = true;
    canvas::CPlayerWM player(std::make_unique<FakeBackend>(log));
    // A refused Create stays in state 0. The Stop that follows is then ignored as before any
    // Create, and the log keeps its single open.
    EXPECT_FALSE(player.Create(QStringLiteral("a.mp3")));
    EXPECT_EQ(player.m_state, 0);
    player.Stop();
    EXPECT_EQ(log.calls, QStringList{"open"});
}

// ---- view arithmetic ----

TEST(CanvasGeometry, WheelAndKeyZoom)
{
    // The wheel checks its limits before it steps and gives no value when they are reached. So 100
    // is refused, while 99 may still go to 99 * 1.6 = 158.4. Zooming out multiplies by 0.625,
    // which is 1 / 1.6. The keys go on from 100 to 160 and stop at kZoomMin and kZoomMax.
    EXPECT_FALSE(canvas::WheelZoom(100, true));
    EXPECT_NEAR(*canvas::WheelZoom(99, true), 158.4f, 1e-3);
    EXPECT_FALSE(canvas::WheelZoom(0.1f, false));
    EXPECT_NEAR(*canvas::WheelZoom(1, false), 0.625f, 1e-6);
    EXPECT_NEAR(canvas::KeyZoom(100, true), 160.0f, 1e-3);
    EXPECT_NEAR(canvas::KeyZoom(0.1f, false), 0.0625f, 1e-6);
    // A hundred steps are far more than the way from one limit to the other, and the exact
    // comparison shows that the zoom is set to the limit itself.
    float z = 1;
    for (int i = 0; i < 100; ++i)
        z = canvas::KeyZoom(z, false);
    EXPECT_EQ(z, canvas::kZoomMin);
    for (int i = 0; i < 100; ++i)
        z = canvas::KeyZoom(z, true);
    EXPECT_EQ(z, canvas::kZoomMax);
}

TEST(CanvasGeometry, TheCanvasPointUnderTheCursorGoesToTheCentre)
{
    const float zoom = 1.6f, ox = 37, oy = -12;
    // The canvas point under the cursor at (300, 200) with zoom 1 is (263, 212). At zoom 1.6 the
    // offsets must put it on the middle of 1018 by 818: 509 - 263 * 1.6 = 88.2 and 409 - 212 * 1.6
    // = 69.8.
    const PointF q{(300 - ox) / 1.0f, (200 - oy) / 1.0f};
    const PointF o = canvas::OffsetsCentring(q, 1018, 818, zoom);
    EXPECT_NEAR(q.x * zoom + o.x, 509, 1e-3);
    EXPECT_NEAR(q.y * zoom + o.y, 409, 1e-3);
}

TEST(CanvasGeometry, Centring)
{
    // Both sides lose 18 before halving: (1018 - 800 - 18) / 2 = 100. A grid of 64 cells of 20 is
    // 1280 wide and gets (1018 - 1280 - 18) / 2 = -140, so it starts left of the window.
    EXPECT_EQ(canvas::CentreCanvas(1018, 818, 800, 600), (PointF{100, 100}));
    EXPECT_EQ(canvas::CentreMapGrid(1018, 818, 64, 32, 20), (PointF{float((1018 - 1280 - 18) / 2), float((818 - 640 - 18) / 2)}));
}

TEST(CanvasGeometry, MapGridBlockAndStatus)
{
    // The offset is taken off each edge before dividing by the cell size: (45 - 5) / 20 = 2, (65 -
    // 5) / 20 = 3, (105 - 5) / 20 = 5 and (125 - 5) / 20 = 6.
    const canvas::CellBlock b = canvas::BlockFromTracker(45, 65, 105, 125, 20, 5, 5, 64, 64);
    EXPECT_EQ(b, (canvas::CellBlock{2, 3, 5, 6}));
    // Cells are shown counting from 1, and outside the grid the text is empty. The pixel alone
    // would not do at the left edge: (-5 - 5) / 20 is 0 in whole numbers, the same as the first
    // column, while the canvas coordinate -0.5 is clearly outside.
    EXPECT_EQ(canvas::CellStatus({0.5f, 0.5f}, QPoint(10, 10), 20, 5, 5, 64, 64), QStringLiteral("X: 1, Y: 1"));
    EXPECT_EQ(canvas::CellStatus({-0.5f, 0.5f}, QPoint(-5, 10), 20, 5, 5, 64, 64), QString());
    EXPECT_EQ(canvas::CellStatus({64.0f, 0.5f}, QPoint(1285, 10), 20, 5, 5, 64, 64), QString());
    // As a float 1.005 lies just under its written value, so it rounds to 1.00. Below, 20.25 is an
    // exact tie and goes to the even digit, 20.2.
    EXPECT_EQ(canvas::PointStatus({1.005f, -2.5f}), QStringLiteral("X:1.00, Y:-2.50"));
    EXPECT_EQ(canvas::FixedText(20.25, 1), QStringLiteral("20.2"));
    EXPECT_EQ(canvas::FixedText(10.5, 1), QStringLiteral("10.5"));
    EXPECT_EQ(canvas::FixedText(-0.05, 1), QStringLiteral("-0.1"));
    // Zoom below 1 keeps cells of 1 pixel: nothing divides by 0.
    EXPECT_EQ(canvas::CellSize(0.5f), 1);
    // Seven steps out leave 20 * 0.037 = 0.745, which would be 0 as a whole number.
    EXPECT_EQ(canvas::CellSize(20 * std::pow(0.625f, 7)), 1);
    // The tracker starts 30 pixels outside the grid, and the block is cut off at cell 0.
    const canvas::CellBlock small = canvas::BlockFromTracker(-30, -30, 10, 10, canvas::CellSize(0.5f), 0, 0, 64, 64);
    EXPECT_EQ(small, (canvas::CellBlock{0, 0, 10, 10}));
    const canvas::CellRange r = canvas::VisibleCells(64, 64, canvas::CellSize(0.5f), -10, -10, 30, 30);
    EXPECT_EQ(r.c0, 10);
    EXPECT_GE(r.n, 1);
}

TEST(CanvasGeometry, VisibleCellsOnlyInsideTheArea)
{
    // An offset of -100 hides 100 / 20 = 5 columns, so columns 5 to 20 are seen, 16 in all. Rows
    // start at 0 and the window shows 195 / 20 + 1 = 10; the 1 counts the cell cut by the edge.
    const canvas::CellRange r = canvas::VisibleCells(64, 48, 20, -100, 5, 300, 200);
    EXPECT_EQ(r.c0, 5);
    EXPECT_EQ(r.r0, 0);
    EXPECT_EQ(r.n, (300 + 100) / 20 - 5 + 1);
    EXPECT_EQ(r.m, (200 - 5) / 20 + 1);
}

TEST(CanvasGeometry, ArrowKeyScrolling)
{
    // key, ctrl, shift, offset, size, extent -> offset
    const struct {
        // Keys 0 and 3 move by a third of the window (900 / 3 = 300, 800 / 3 = 266) and key 1 by a
        // quarter (225). The offset is held between size / 2 - extent and 20: from -300, key 3
        // would reach -566 but stops at 400 - 640 = -240. Ctrl or Shift takes key 1 straight to
        // that lower end.
        int key;
        bool ctrl, shift;
        float offset;
        int size, extent;
        float expected;
    } cases[] = {
        {0, false, false, 0, 900, 1280, 20},        {0, false, false, -500, 900, 1280, -200},
        {1, false, false, 0, 900, 1280, -225},      {1, true, false, 0, 900, 1280, 450 - 1280},
        {1, false, true, 0, 900, 1280, 450 - 1280}, {2, false, true, -5000, 800, 640, -1800},
        {3, false, false, 0, 800, 640, -266},       {3, false, false, -300, 800, 640, 400 - 640},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canvas::ScrollOffset(c.key, c.ctrl, c.shift, c.offset, c.size, c.extent), c.expected)
            << c.key << " " << c.offset;
}

TEST(CanvasGeometry, StarAndPolygonOutlines)
{
    // Ten corners and the first one again to close the line make 11 points. Point 5 is the inner
    // corner below the middle: the centre is at y 20, and 28 is 0.4 of the half height further
    // down. The pentagon has 5 + 1 points in the same way.
    const std::vector<QPoint> star = canvas::ShapeOutline(0, 0, 100, 40, 8);
    ASSERT_EQ(star.size(), 11u);
    EXPECT_EQ(star.front(), QPoint(50, 0));
    EXPECT_EQ(star[5], QPoint(50, 28));
    EXPECT_EQ(star.back(), star.front());
    const std::vector<QPoint> pentagon = canvas::ShapeOutline(0, 0, 100, 100, 7);
    ASSERT_EQ(pentagon.size(), 6u);
    EXPECT_EQ(pentagon.front(), QPoint(50, 0));
    EXPECT_TRUE(canvas::ShapeOutline(0, 0, 10, 10, 4).empty());
}

TEST(DrawingTools, ShapesFromADrag)
{
    canvas::DrawProps props;
    // The panel's colour has red in the low byte; the shape wants it above green and blue, with
    // full opacity. So 0x00332211 becomes 0xFF112233.
    props.colour = 0x00332211;
    props.filled = true;
    props.penWidth = 3;
    props.frameSet = 2;
    auto e = canvas::ShapeFromDrag(3, {10, 10}, {4, 30}, props);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_type, kShapeEllipse);
    // The drag went left, so the smaller x becomes the corner: x 4, width 10 - 4 = 6.
    EXPECT_EQ((std::array<float, 4>{e->m_x, e->m_y, e->m_w, e->m_h}), (std::array<float, 4>{4, 10, 6, 20}));
    EXPECT_EQ(e->m_filled, 1);
    EXPECT_EQ(e->m_color, 0xFF112233u);
    EXPECT_EQ(e->m_penWidth, 3);
    EXPECT_TRUE(e->m_lampPoints.empty());
    // A line keeps its direction: m_w and m_h hold the second end point here, not a size.
    auto l = canvas::ShapeFromDrag(1, {10, 10}, {4, 30}, props);
    EXPECT_EQ((std::array<float, 4>{l->m_x, l->m_y, l->m_w, l->m_h}), (std::array<float, 4>{10, 10, 4, 30}));
    // A click without a drag still makes a shape, of size 0.
    auto zero = canvas::ShapeFromDrag(4, {7, 7}, {7, 7}, props);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->m_w, 0);
    EXPECT_EQ(zero->m_h, 0);
    // For a video box m_col carries the width and m_lampRows the height, while m_row and
    // m_lampCols stay 0.
    auto v = canvas::ShapeFromDrag(10, {0, 0}, {6, 20}, props);
    ASSERT_EQ(v->m_type, kShapeVideo);
    EXPECT_EQ(v->m_col, 6);
    EXPECT_EQ(v->m_row, 0);
    EXPECT_EQ(v->m_lampCols, 0);
    EXPECT_EQ(v->m_lampRows, 20);
    EXPECT_EQ(v->m_frameSet, 2);
    props.corner = 33;
    auto rr = canvas::ShapeFromDrag(5, {0, 0}, {6, 20}, props);
    EXPECT_EQ(static_cast<CRoundRect&>(*rr).m_corner, 33);
    // These tools make nothing from a drag; 2 and 6 build their shapes from clicks instead.
    for (const int tool : {0, 2, 6, 9, 11})
        EXPECT_FALSE(canvas::ShapeFromDrag(tool, {0, 0}, {1, 1}, props)) << tool;
    for (const auto& [tool, type] : {std::pair{4, kShapeRectangle}, {7, kShapePolygon}, {8, kShapeStar}})
        EXPECT_EQ(canvas::ShapeFromDrag(tool, {0, 0}, {1, 1}, props)->m_type, std::uint32_t(type));
}

TEST(DrawingTools, BezierAndPolylineFromClicks)
{
    const std::vector<PointF> pts{{10, 10}, {20, 0}, {30, 20}, {5, 40}};
    auto b = canvas::ShapeFromClicks(2, pts, {});
    ASSERT_TRUE(b);
    const auto& bez = static_cast<CBezier&>(*b);
    EXPECT_EQ(bez.m_nodes, pts);
    // The box runs from the first click to the last, 5 - 10 = -5 and 40 - 10 = 30. It can be
    // negative and does not enclose the nodes between: (30, 20) lies outside it.
    EXPECT_EQ((std::array<float, 4>{b->m_x, b->m_y, b->m_w, b->m_h}), (std::array<float, 4>{10, 10, -5, 30}));
    EXPECT_EQ(canvas::ShapeFromClicks(6, pts, {})->m_type, std::uint32_t(kShapePolyline));
    EXPECT_FALSE(canvas::ShapeFromClicks(2, {}, {}));
}

TEST(DrawingTools, RubberBand)
{
    // A shape counts only when it is wholly inside; the second line ends at x 19, beyond the
    // band's 10.
    CLine inside(1, 1, 9, 9), outside(1, 1, 19, 9);
    EXPECT_TRUE(canvas::InRubberBand(inside, 0, 0, 10, 10));
    EXPECT_FALSE(canvas::InRubberBand(outside, 0, 0, 10, 10));
    CRectangle negative;
    negative.m_x = 8;
    negative.m_y = 2;
    // A negative width reaches to the left: 8 - 6 = 2 is inside, and with -9 the shape would start
    // at -1.
    negative.m_w = -6;
    negative.m_h = 5;
    EXPECT_TRUE(canvas::InRubberBand(negative, 0, 0, 10, 10));
    negative.m_w = -9;
    EXPECT_FALSE(canvas::InRubberBand(negative, 0, 0, 10, 10));
}

// ---- Tool panel rules ----

TEST(LayerPanel, VisibilityAndCurrentItem)
{
    bool current = false;
    std::vector<bool> checked{true, false, true};
    // The first number is the item whose check box changed, the second the current item. When the
    // current item is hidden, the next visible one below takes over, here 2; with none below, the
    // search goes upwards.
    EXPECT_EQ(canvas::LayerSelChange(checked, 1, 1, current), 2);
    EXPECT_FALSE(current);
    checked = {true, false, false};
    EXPECT_EQ(canvas::LayerSelChange(checked, 1, 1, current), 0);
    checked = {false, false, false};
    // Hiding the last visible layer is not accepted: its box is checked again and it stays
    // current.
    EXPECT_EQ(canvas::LayerSelChange(checked, 1, 1, current), 1);
    EXPECT_EQ(checked, (std::vector<bool>{false, true, false}));
    checked = {true, true, true};
    EXPECT_EQ(canvas::LayerSelChange(checked, 2, 0, current), 2);
    EXPECT_TRUE(current);
    // The current item still visible: it stays.
    checked = {true, false, true};
    EXPECT_EQ(canvas::LayerSelChange(checked, 1, 0, current), 0);
}

TEST(LayerPanel, DeleteAndMove)
{
    CLayerList layers;
    for (const char* n : {"a", "b", "c"})
        layers.push_back(NamedLayer(n));
    CLayer* cur = nullptr;
    // After a deletion the layer that moves into the gap becomes current. Deleting the last in the
    // list leaves nothing there, so the one above it is taken.
    EXPECT_EQ(canvas::DeleteLayer(layers, 2, cur), 1);
    EXPECT_EQ(cur, layers[1].get());
    EXPECT_EQ(cur->m_name, QStringLiteral("b"));
    layers.push_back(NamedLayer("c"));
    EXPECT_EQ(canvas::DeleteLayer(layers, 0, cur), 0);
    EXPECT_EQ(cur->m_name, QStringLiteral("b"));
    EXPECT_EQ(canvas::DeleteLayer(layers, 0, cur), 0);
    EXPECT_EQ(layers.size(), 1u);
    // The only layer left cannot be deleted; -1 says that nothing was done.
    EXPECT_EQ(canvas::DeleteLayer(layers, 0, cur), -1);
    EXPECT_EQ(layers.size(), 1u);
    layers.push_back(NamedLayer("d"));
    layers[1]->m_visible = false;
    // The layer moves up as a whole, so its hidden state goes with it. Moves past either end are
    // refused below.
    EXPECT_TRUE(canvas::MoveLayer(layers, 1, true));
    EXPECT_EQ(layers[0]->m_name, QStringLiteral("d"));
    EXPECT_FALSE(layers[0]->m_visible);
    EXPECT_FALSE(canvas::MoveLayer(layers, 0, true));
    EXPECT_FALSE(canvas::MoveLayer(layers, 1, false));
}

TEST(LayerPanel, EditIntegersAndBoxRanges)
{
    const struct {
        const char* text;
        std::optional<long long> v;
    } cases[] = {{"12.5", 12}, {"0", 0}, {"-7x", -7}, {"abc", std::nullopt}, {"", std::nullopt},
                 {"  42", 42},  {"12345678901234567890123", 1234567890123456789LL}};
    for (const auto& c : cases)
        EXPECT_EQ(canvas::ParseEditInt(QString::fromLatin1(c.text)), c.v) << c.text;
    // Fields 0 and 1 must lie on the canvas, from 0 to below its width or height, so 800 is
    // refused for a width of 800. Field 2 may be negative.
    EXPECT_TRUE(canvas::BoxValueAccepted(0, 0, 800, 600));
    EXPECT_TRUE(canvas::BoxValueAccepted(1, 0, 800, 600));
    EXPECT_FALSE(canvas::BoxValueAccepted(0, 800, 800, 600));
    EXPECT_FALSE(canvas::BoxValueAccepted(1, -1, 800, 600));
    EXPECT_TRUE(canvas::BoxValueAccepted(2, -40, 800, 600));
}
