// The protocol around the new Design categories: one undo step per click that removes or
// restores exactly the frames of the click in both lists (insert and overwrite), nothing made
// or recorded for an empty sequence, a run cut short by the memory probe records only the
// frames it made, the 5-channel list stays index for index, and mini mode.
#include "EffectsTestSupport.h"

using namespace efftest;

namespace {

struct Item {
    int category;
    int item;
};

// The second number of each pair is how many items that category has. It is written out by hand,
// so an item added to a category is not covered by these tests until its number is raised.
std::vector<Item> allItems()
{
    std::vector<Item> out;
    const std::pair<int, int> cats[] = {{design::Dropping, 3},  {design::ToyBricks, 4}, {design::SoundWave, 4},
                                        {design::Jalousie, 4},  {design::Gradual, 6},   {design::Diffusing, 6},
                                        {design::Rotation, 4},  {design::VShape, 4}};
    for (const auto& [c, n] : cats)
        for (int i = 0; i < n; ++i)
            out.push_back({c, i});
    return out;
}

std::string nameOf(const Item& it) { return std::to_string(it.category) + "/" + std::to_string(it.item); }

class ProtocolTest : public EffectTest {
protected:
    // Called afresh for every item, so no item inherits parameters from the one before. The fixed
    // seed keeps items that draw random numbers repeatable.
    void setUpRun()
    {
        controls.count = 4;
        controls.seed = 3;
        controls.toyBricks = ToyBrickParams{};
        controls.vshape = VShapeParams{1, 0, 1};
    }
    // 4 user frames of 12 x 6 (patterns), current frame 1.
    void userFrames(bool wy)
    {
        reset(12, 6);
        while (g_pFrames->size() < 4)
            g_pFrames->push_back(std::make_unique<CFrameData>(12, 6, nullptr));
        for (int i = 0; i < 4; ++i)
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 12; ++x)
                    setPx(*g_pFrames->at(i), x, y, pat(x, y, i));
        g_curFrame = 1;
        useWY(wy);
    }
};

// The new frames go in behind the current frame 1, so with four made they occupy indexes 2 to 5
// and the current frame moves to 5, the last of them. The host's frame number counts from 1 and is
// therefore one higher.
TEST_F(ProtocolTest, UndoRemovesTheInsertedFramesInBothListsAndRedoBringsThemBack)
{
    for (const Item& it : allItems()) {
        SCOPED_TRACE(nameOf(it));
        userFrames(true);
        setUpRun();
        // Taken after the frames are set up and before the run, so it is exactly the state that
        // Undo has to bring back.
        const std::vector<std::uint8_t> before = bytesOfFrames(0, 3);
        const int made = run(it.category, it.item);
        ASSERT_GT(made, 0);
        ASSERT_EQ(g_pFrames->size(), 4 + made);
        ASSERT_EQ(g_pFramesWY->size(), 4 + made);
        EXPECT_EQ(host.history.UndoCount(), 1);
        EXPECT_EQ(host.frameNumber, g_curFrame + 1);
        EXPECT_EQ(g_curFrame, 1 + made);
        const std::vector<std::uint8_t> after = bytesOfFrames(0, 3 + made);
        ASSERT_TRUE(host.Undo());
        EXPECT_EQ(g_pFrames->size(), 4);
        EXPECT_EQ(g_pFramesWY->size(), 4);
        EXPECT_EQ(bytesOfFrames(0, 3), before);
        ASSERT_TRUE(host.Redo());
        EXPECT_EQ(bytesOfFrames(0, 3 + made), after);
    }
}

TEST_F(ProtocolTest, OverwriteUndoRestoresTheOverwrittenFrames)
{
    for (const Item& it : allItems()) {
        SCOPED_TRACE(nameOf(it));
        userFrames(true);
        setUpRun();
        theApp.m_overwrite = 1;
        const std::vector<std::uint8_t> before = bytesOfFrames(0, 3);
        const int made = run(it.category, it.item);
        // Cleared before the first ASSERT, which leaves the test at once on failure and would let
        // the global flag leak into other tests.
        theApp.m_overwrite = 0;
        ASSERT_GT(made, 0);
        // Overwriting starts at index 2, behind the current frame. Four frames cover indexes 2 to
        // 5 and grow the list to 6, while one or two fit into the existing four.
        EXPECT_EQ(g_pFrames->size(), std::max(4, 2 + made));
        EXPECT_EQ(g_pFramesWY->size(), g_pFrames->size());
        ASSERT_EQ(host.history.UndoCount(), 1);
        // One Rewrite step has to hold both the frames that were replaced and the change in
        // length, since a single Undo restores the two together.
        EXPECT_EQ(host.history.UndoStep(0)->kind, FrameUndoStep::Rewrite);
        ASSERT_TRUE(host.Undo());
        EXPECT_EQ(g_pFrames->size(), 4);
        EXPECT_EQ(g_pFramesWY->size(), 4);
        EXPECT_EQ(bytesOfFrames(0, 3), before);
    }
}

TEST_F(ProtocolTest, AnEmptySequenceMakesAndRecordsNothing)
{
    for (const Item& it : allItems()) {
        SCOPED_TRACE(nameOf(it));
        userFrames(true);
        setUpRun();
        // Must follow the set-up: the run itself is otherwise valid, and the empty sequence is the
        // only reason for it to make nothing.
        colors.m_entries.clear();
        EXPECT_EQ(run(it.category, it.item), 0);
        EXPECT_EQ(g_pFrames->size(), 4);
        EXPECT_EQ(g_pFramesWY->size(), 4);
        EXPECT_EQ(host.history.UndoCount(), 0);
        // Even the read position stays put, so a refused click does not shift the colours of the
        // next one.
        EXPECT_EQ(colors.m_readPos, 0);
    }
}

// A colour cursor that lets the memory probe refuse after `passes` read-position steps (one
// per frame made).
class RefusingColors : public ColorCursor {
public:
    using ColorCursor::ColorCursor;
    // The base class moves the position first, so the step that trips the probe is still a
    // complete one. The comparison is for equality, so the override is set just once, and whoever
    // runs the cursor has to clear it.
    void SetReadPos(int pos) override
    {
        ColorCursor::SetReadPos(pos);
        if (++steps == passes)
            gc::MemoryProbe::setOverride(99);
    }
    int passes = 2;
    int steps = 0;
};

TEST_F(ProtocolTest, ARunCutShortRecordsOnlyTheFramesItMade)
{
    for (const Item& it : allItems()) {
        SCOPED_TRACE(nameOf(it));
        userFrames(true);
        setUpRun();
        controls.count = it.category == design::Jalousie ? 2 : 6;
        // A new cursor for each item starts its step count at 0; a reused one would already be
        // past the limit and never trip.
        RefusingColors refusing(colors.m_entries);
        const int made = design::RunItem(host, refusing, it.category, it.item, controls, flags);
        // Lifted before any check, since the override is global and would also stop the following
        // items.
        gc::MemoryProbe::setOverride(0);
        EXPECT_EQ(made, 2);
        // Four user frames plus the two made before the refusal. A single Undo then returns to
        // four, so the recorded step covers the frames really made and not the number asked for.
        ASSERT_EQ(g_pFrames->size(), 6);
        EXPECT_EQ(g_pFramesWY->size(), 6);
        ASSERT_TRUE(host.Undo());
        EXPECT_EQ(g_pFrames->size(), 4);
        EXPECT_EQ(g_pFramesWY->size(), 4);
    }
}

TEST_F(ProtocolTest, MiniModeKeepsOnlyTheLampBuffers)
{
    for (const Item& it : allItems()) {
        SCOPED_TRACE(nameOf(it));
        userFrames(false);
        setUpRun();
        // Mini mode is held in two places, the application object and the flags passed to the run,
        // and both have to agree. Both are reset before the ASSERT can leave the test.
        theApp.m_mini = true;
        flags.mini = true;
        const int made = run(it.category, it.item);
        theApp.m_mini = false;
        flags.mini = false;
        ASSERT_GT(made, 0);
        // Starts at the current frame, index 1, and ends with the last frame made, so the frame
        // the run started from must have no body either.
        for (int i = 1; i <= 1 + made; ++i)
            EXPECT_FALSE(g_pFrames->at(i)->HasBody()) << i;
    }
}

} // namespace

// Every item of every category, run with a selection in the middle of a 16 x 16 frame: the
// pixels outside the selection keep the background in every frame made, in both lists.
TEST_F(EffectTest, EveryCategoryPaintsOnlyInsideASelectionThatDoesNotSpanTheFrame)
{
    // Right and bottom are exclusive, so the selection covers columns and rows 4 to 11 and leaves
    // a margin of four pixels on every side.
    const CellRect sel{4, 4, 12, 12};
    for (int category = 0; category < design::kCategoryCount; ++category) {
        const design::CategoryInfo& info = design::InfoOf(category);
        for (int item = 0; item < info.items; ++item)
            for (bool wy : {false, true}) {
                SCOPED_TRACE("category " + std::to_string(category) + " item " + std::to_string(item) +
                             (wy ? " W/Y" : " 24-bit"));
                reset(16, 16, 0, 6);
                useWY(wy);
                host.selection = sel;
                controls = DesignControls{};
                controls.count = 12;
                controls.seed = 5;
                controls.toyBricks = ToyBrickParams{};
                controls.vshape = VShapeParams{1, 1, 1};
                run(category, item);
                // Wrong pixels are counted and checked once per run, so a painter that spills over
                // gives one failure with a total and not hundreds of lines.
                int outside = 0;
                // Frame 0 was there before the run, so the check begins at index 1.
                for (int i = 1; i < g_pFrames->size(); ++i)
                    for (int y = 0; y < 16; ++y)
                        for (int x = 0; x < 16; ++x) {
                            if (x >= sel.left && x < sel.right && y >= sel.top && y < sel.bottom)
                                continue;
                            outside += px(*g_pFrames->at(i), x, y) != Px3{0, 0, 0};
                            if (wy && i < g_pFramesWY->size())
                                outside += px5(*g_pFramesWY->at(i), x, y) != Px5{0, 0, 0, 0, 0};
                        }
                EXPECT_EQ(outside, 0);
            }
    }
}
