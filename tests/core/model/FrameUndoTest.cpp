// Frame undo and redo on the frame lists of the selected set: every kind of step restores
// exactly the frames and count it replaced, three steps deep, in both lists in W/Y mode; the
// cell limit, the set change and steps that cannot be replayed empty the history.
//
// Frames are 1 x 1 and tagged in their first two bytes, so each list reads as a list of tags;
// pointer identity shows where frame objects move rather than being copied.
#include "core/model/FrameManager.h"
#include "core/model/FrameUndo.h"
#include "core/model/GlowcastApp.h"
#include "core/model/ModelState.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Tags = std::vector<int>;

std::unique_ptr<CFrameData> frame24(int tag)
{
    return std::make_unique<CFrameData>(1, 1, std::uint8_t(0x55), std::uint8_t(tag >> 8), std::uint8_t(tag & 0xFF));
}
std::unique_ptr<CFrameDataWY> frameWY(int tag)
{
    // y, w, r, g, b: W marks a twin made by the operation itself.
    return std::make_unique<CFrameDataWY>(1, 1, std::uint8_t(0), std::uint8_t(1), std::uint8_t(0x55),
                                          std::uint8_t(tag >> 8), std::uint8_t(tag & 0xFF));
}
int tagOf(const CFrameData& f) { return f.Body()[0] | (f.Body()[1] << 8); }
int tagOf(const CFrameDataWY& f) { return f.Body()[0] | (f.Body()[1] << 8); }
void retag(CFrameData& f, int tag)
{
    f.Body()[0] = std::uint8_t(tag & 0xFF);
    f.Body()[1] = std::uint8_t(tag >> 8);
}
void retag(CFrameDataWY& f, int tag)
{
    f.Body()[0] = std::uint8_t(tag & 0xFF);
    f.Body()[1] = std::uint8_t(tag >> 8);
}

Tags range(int from, int to)
{
    Tags t;
    for (int i = from; i <= to; ++i)
        t.push_back(i);
    return t;
}
Tags cat(std::initializer_list<Tags> parts)
{
    Tags t;
    for (const Tags& p : parts)
        t.insert(t.end(), p.begin(), p.end());
    return t;
}

class FrameUndo : public ::testing::Test {
public:
    void SetUp() override
    {
        ResetModelState();
        ASSERT_TRUE(g_frameManager.Add(1, 1));
    }
    void TearDown() override { ResetModelState(); }

    static bool wy() { return IsWYMode(); }
    static CFrameList& list() { return *g_pFrames; }
    static CFrameListWY& listWY() { return *g_frameManager.EnsureFramesWY(g_frameManager.GetSelected()); }
    static FrameTarget T() { return CurrentFrameTarget(); }

    static void setList(const Tags& tags)
    {
        list().clear();
        for (int t : tags)
            list().push_back(frame24(t));
        if (CFrameListWY* w = g_frameManager.FramesWY(g_frameManager.GetSelected())) {
            w->clear();
            for (int t : tags)
                w->push_back(frameWY(t));
        }
    }
    static Tags tags()
    {
        Tags t;
        for (const auto& f : list())
            t.push_back(tagOf(*f));
        return t;
    }
    static Tags tagsWY()
    {
        Tags t;
        for (const auto& f : listWY())
            t.push_back(tagOf(*f));
        return t;
    }
    static std::vector<const void*> objects()
    {
        std::vector<const void*> p;
        for (const auto& f : list())
            p.push_back(f.get());
        return p;
    }

    // ---- the operations, as the frame tools carry them out, each recording its step first ----
    void opInsert(int s, int c, int tagBase)
    {
        h.SaveUndo(FrameUndoStep::Insert, s, c, T());
        for (int i = 0; i < c; ++i) {
            list().insert(s + i, frame24(tagBase + i));
            if (wy())
                listWY().insert(s + i, frameWY(tagBase + i));
        }
    }
    void opDelete(int s, int c)
    {
        h.SaveUndo(FrameUndoStep::Delete, s, c, T());
        list().erase(s, c);
        if (wy())
            listWY().erase(s, c);
    }
    // Rewrites c frames from s (appending past the end); `made` of them when the operation
    // stops early.
    void opRewrite(int s, int c, int tagBase, int made = -1)
    {
        h.SaveUndo(FrameUndoStep::Rewrite, s, c, T());
        const int n = made < 0 ? c : made;
        for (int i = 0; i < n; ++i) {
            if (s + i < list().size()) {
                retag(*list().at(s + i), tagBase + i);
                if (wy())
                    retag(*listWY().at(s + i), tagBase + i);
            } else {
                list().push_back(frame24(tagBase + i));
                if (wy())
                    listWY().push_back(frameWY(tagBase + i));
            }
        }
    }
    void opRepeat(int s, int n, int m)
    {
        h.SaveUndo(FrameUndoStep::Repeat, s, (m << 24) + n, T());
        for (int j = n - 1; j >= 0; --j)
            for (int r = 0; r < m; ++r) {
                list().insert(s + j + 1, frame24(tagOf(*list().at(s + j))));
                if (wy())
                    listWY().insert(s + j + 1, frameWY(tagOf(*listWY().at(s + j))));
            }
    }
    void opThin(int s, int n, int m)
    {
        h.SaveUndo(FrameUndoStep::Thin, s, (m << 24) + n, T());
        std::vector<int> pos;
        for (int p = m; p < n; p += m + 1)
            pos.push_back(s + p);
        for (auto it = pos.rbegin(); it != pos.rend(); ++it) {
            list().erase(*it);
            if (wy())
                listWY().erase(*it);
        }
    }

    void expectLists(const Tags& expected, const std::string& where)
    {
        EXPECT_EQ(tags(), expected) << where;
        if (wy()) {
            EXPECT_EQ(tagsWY(), expected) << where << " (5-channel list)";
        }
    }

    FrameHistory h;
};

struct KindCase {
    const char* name;
    Tags before;
    std::function<void(FrameUndo&)> op;
    Tags after;
};

// The table over the kinds; each case runs in plain and in W/Y mode.
std::vector<KindCase> kindCases()
{
    return {
        {"insert 5 after frame 3 of 10", range(0, 9), [](FrameUndo& t) { t.opInsert(3, 5, 100); },
         cat({range(0, 2), range(100, 104), range(3, 9)})},
        {"insert 2 at the end", range(0, 3), [](FrameUndo& t) { t.opInsert(4, 2, 100); }, cat({range(0, 3), {100, 101}})},
        {"delete 3 from 2", range(0, 7), [](FrameUndo& t) { t.opDelete(2, 3); }, cat({{0, 1}, range(5, 7)})},
        {"delete from the start", range(0, 4), [](FrameUndo& t) { t.opDelete(0, 2); }, range(2, 4)},
        {"rewrite 3 in place", range(0, 5), [](FrameUndo& t) { t.opRewrite(2, 3, 200); }, {0, 1, 200, 201, 202, 5}},
        {"rewrite past the end", range(0, 4), [](FrameUndo& t) { t.opRewrite(3, 4, 200); }, {0, 1, 2, 200, 201, 202, 203}},
        {"repeat m=2 over A, B", {1, 2}, [](FrameUndo& t) { t.opRepeat(0, 2, 2); }, {1, 1, 1, 2, 2, 2}},
        {"repeat m=1 in the middle", range(0, 5), [](FrameUndo& t) { t.opRepeat(1, 2, 1); }, {0, 1, 1, 2, 2, 3, 4, 5}},
        {"thin m=2 over 0..5", range(0, 5), [](FrameUndo& t) { t.opThin(0, 6, 2); }, {0, 1, 3, 4}},
        {"thin m=200 over 402", range(0, 401), [](FrameUndo& t) { t.opThin(0, 402, 200); },
         cat({range(0, 199), range(201, 400)})},
        {"thin m=1 inside a range", range(0, 9), [](FrameUndo& t) { t.opThin(2, 6, 1); }, {0, 1, 2, 4, 6, 8, 9}},
    };
}

void runKindTable(FrameUndo& t)
{
    for (const KindCase& c : kindCases()) {
        t.h.Clear();
        t.setList(c.before);
        c.op(t);
        t.expectLists(c.after, std::string(c.name) + ": after the operation");
        ASSERT_TRUE(t.h.Undo(t.T())) << c.name;
        t.expectLists(c.before, std::string(c.name) + ": after Undo");
        ASSERT_TRUE(t.h.Redo(t.T())) << c.name;
        t.expectLists(c.after, std::string(c.name) + ": after Redo");
        // And once more round: the step carries its state both ways.
        ASSERT_TRUE(t.h.Undo(t.T())) << c.name;
        t.expectLists(c.before, std::string(c.name) + ": after the second Undo");
        ASSERT_TRUE(t.h.Redo(t.T())) << c.name;
        t.expectLists(c.after, std::string(c.name) + ": after the second Redo");
    }
}

TEST_F(FrameUndo, EveryKindUndoesAndRedoesExactly) { runKindTable(*this); }

TEST_F(FrameUndo, EveryKindInWYModeKeepsBothListsAligned)
{
    theApp.m_useW = 1;
    runKindTable(*this);
    theApp.m_useW = 0;
    theApp.m_useWY = 1;
    runKindTable(*this);
}

TEST_F(FrameUndo, InsertMovesTheSameObjects)
{
    setList(range(0, 9));
    const auto before = objects();
    opInsert(3, 5, 100);
    const auto after = objects();
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(objects(), before); // the ten frames are the same objects
    // The undone step holds the five inserted frames.
    ASSERT_NE(h.RedoStep(0), nullptr);
    EXPECT_EQ(h.RedoStep(0)->frames.size(), 5u);
    ASSERT_TRUE(h.Redo(T()));
    EXPECT_EQ(objects(), after); // Redo brings the same five objects back at 3..7
    EXPECT_TRUE(h.UndoStep(0)->frames.empty());
}

TEST_F(FrameUndo, DeleteHoldsCopiesAndRedoMovesThem)
{
    setList(range(0, 5));
    const auto before = objects();
    opDelete(1, 2);
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(tags(), range(0, 5));
    EXPECT_NE(objects()[1], before[1]); // copies came back
    const auto restored = objects();
    ASSERT_TRUE(h.Redo(T()));
    ASSERT_EQ(h.UndoStep(0)->frames.size(), 2u);
    EXPECT_EQ(h.UndoStep(0)->frames[0].get(), restored[1]); // Redo took the objects out
}

TEST_F(FrameUndo, ThreeStepsDeep)
{
    setList(range(0, 4));
    opInsert(1, 1, 100);   // 0 100 1 2 3 4
    opDelete(3, 2);        // 0 100 1 4
    opRewrite(0, 1, 200);  // 200 100 1 4
    EXPECT_EQ(h.UndoCount(), 3);
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(tags(), (Tags{0, 100, 1, 4}));
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(tags(), (Tags{0, 100, 1, 2, 3, 4}));
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(tags(), range(0, 4));
    EXPECT_FALSE(h.Undo(T())); // a fourth Undo does nothing
    EXPECT_EQ(tags(), range(0, 4));
    EXPECT_EQ(h.RedoCount(), 3);
    ASSERT_TRUE(h.Redo(T()));
    ASSERT_TRUE(h.Redo(T()));
    ASSERT_TRUE(h.Redo(T()));
    EXPECT_FALSE(h.Redo(T()));
    EXPECT_EQ(tags(), (Tags{200, 100, 1, 4}));
}

TEST_F(FrameUndo, FourOperationsLoseTheFirst)
{
    setList(range(0, 2));
    opInsert(0, 1, 100);   // 100 0 1 2
    opInsert(0, 1, 101);   // 101 100 0 1 2
    opInsert(0, 1, 102);
    opInsert(0, 1, 103);
    EXPECT_EQ(h.UndoCount(), 3);
    while (h.Undo(T())) {
    }
    EXPECT_EQ(tags(), (Tags{100, 0, 1, 2})); // the first insertion stays
}

TEST_F(FrameUndo, NewOperationAfterUndoDisablesRedo)
{
    setList(range(0, 2));
    opInsert(0, 1, 100);
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_TRUE(h.CanRedo(g_pFrames));
    opDelete(0, 1);
    EXPECT_FALSE(h.CanRedo(g_pFrames));
    EXPECT_EQ(h.RedoCount(), 0);
}

TEST_F(FrameUndo, PushingSetsTheModifiedFlag)
{
    int modified = 0;
    h.SetModifiedCallback([&] { ++modified; });
    setList(range(0, 2));
    opInsert(0, 1, 100);
    EXPECT_EQ(modified, 1);
    ASSERT_TRUE(h.Undo(T()));
    ASSERT_TRUE(h.Redo(T()));
    EXPECT_EQ(modified, 3); // undo and redo change the frames too
    h.Clear();
    EXPECT_FALSE(h.Undo(T()));
    EXPECT_EQ(modified, 3); // nothing undone, nothing changed
}

TEST_F(FrameUndo, ShortInsertAmendedUndoesOnlyWhatWasMade)
{
    // A generator announces 10 frames after frame 2 and makes 3 before memory runs out.
    setList(range(0, 19));
    const auto before = objects();
    h.SaveUndo(FrameUndoStep::Insert, 3, 10, T());
    for (int i = 0; i < 3; ++i)
        list().insert(3 + i, frame24(100 + i));
    h.AmendTop(3);
    const auto after = objects();
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(objects(), before); // object for object as before
    ASSERT_TRUE(h.Redo(T()));
    EXPECT_EQ(objects(), after);
}

TEST_F(FrameUndo, AmendingToNothingRemovesTheStep)
{
    setList(range(0, 3));
    opInsert(0, 1, 100);
    h.SaveUndo(FrameUndoStep::Insert, 0, 10, T());
    h.AmendTop(0);
    EXPECT_EQ(h.UndoCount(), 1);
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(tags(), range(0, 3));
}

TEST_F(FrameUndo, ShortInsertPastTheListIsDroppedNotPlayed)
{
    // Announced 10 at the end, made 3 and not amended: the list is shorter than the step.
    setList(range(0, 4));
    h.SaveUndo(FrameUndoStep::Insert, 5, 10, T());
    for (int i = 0; i < 3; ++i)
        list().push_back(frame24(100 + i));
    EXPECT_FALSE(h.Undo(T()));
    EXPECT_EQ(tags(), cat({range(0, 4), {100, 101, 102}})); // nothing removed
    EXPECT_EQ(h.UndoCount(), 0);
    EXPECT_EQ(h.RedoCount(), 0);
}

TEST_F(FrameUndo, ShortRewriteRestoresTheLength)
{
    // Overwrite of 5 from frame 3 of 5: 2 existed, the operation made 3 (one appended).
    setList(range(0, 4));
    opRewrite(3, 5, 200, 3);
    EXPECT_EQ(tags(), (Tags{0, 1, 2, 200, 201, 202}));
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(tags(), range(0, 4));
    ASSERT_TRUE(h.Redo(T()));
    EXPECT_EQ(tags(), (Tags{0, 1, 2, 200, 201, 202}));
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(tags(), range(0, 4));
}

TEST_F(FrameUndo, ShortRewriteInsideTheListWithAmend)
{
    setList(range(0, 9));
    opRewrite(2, 5, 200, 2);
    h.AmendTop(2);
    EXPECT_EQ(h.UndoStep(0)->frames.size(), 2u);
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(tags(), range(0, 9));
    ASSERT_TRUE(h.Redo(T()));
    EXPECT_EQ(tags(), cat({{0, 1, 200, 201}, range(4, 9)}));
}

TEST_F(FrameUndo, CellLimitOn64By64)
{
    ASSERT_TRUE(g_frameManager.Add(64, 64));
    setList(range(0, 2));
    // Give the history redo steps too, to see both stacks emptied.
    for (int i = 0; i < 2; ++i) {
        h.SaveUndo(FrameUndoStep::Insert, 0, 1, T());
        list().insert(0, frame24(9));
    }
    ASSERT_TRUE(h.Undo(T()));
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(h.RedoCount(), 2);

    h.SaveUndo(FrameUndoStep::Insert, 0, 9765, T()); // 39,997,440 cells: recorded
    EXPECT_EQ(h.UndoCount(), 1);
    EXPECT_EQ(h.UndoStep(0)->count, 9765);
    EXPECT_EQ(h.RedoCount(), 0); // a new step clears redo
    h.SaveUndo(FrameUndoStep::Insert, 0, 1, T());
    ASSERT_TRUE(h.Undo(T())); // a redo step again
    h.SaveUndo(FrameUndoStep::Delete, 0, 9766, T()); // 40,001,536 cells: the whole history goes
    EXPECT_EQ(h.UndoCount(), 0);
    EXPECT_EQ(h.RedoCount(), 0);
    h.SaveUndo(FrameUndoStep::Rewrite, 0, 9766, T());
    EXPECT_EQ(h.UndoCount(), 0);
}

TEST_F(FrameUndo, CellLimitIn64Bits)
{
    setList(range(0, 5));
    FrameTarget t = T();
    t.width = 1024;
    t.height = 1024; // 1024 x 1024 x 5000 wraps in 32 bits
    h.SaveUndo(FrameUndoStep::Insert, 0, 1, t);
    ASSERT_EQ(h.UndoCount(), 1);
    h.SaveUndo(FrameUndoStep::Insert, 0, 5000, t);
    EXPECT_EQ(h.UndoCount(), 0);
    // A negative count is refused too.
    h.SaveUndo(FrameUndoStep::Insert, 0, 1, t);
    h.SaveUndo(FrameUndoStep::Delete, 0, -4, t);
    EXPECT_EQ(h.UndoCount(), 0);
}

TEST_F(FrameUndo, RepeatIsNeverRefusedThinningIsLimitedLikeADelete)
{
    setList(range(0, 5));
    FrameTarget t = T();
    t.width = 4096;
    t.height = 4096; // 16,777,216 cells a frame
    h.SaveUndo(FrameUndoStep::Repeat, 0, (255 << 24) + 6, t);
    EXPECT_EQ(h.UndoCount(), 1);
    EXPECT_EQ(h.UndoStep(0)->interval, 255);
    EXPECT_EQ(h.UndoStep(0)->count, 6);
    // Thinning m=1 over 4 frames copies 2 (33.5M cells): recorded.
    h.SaveUndo(FrameUndoStep::Thin, 0, (1 << 24) + 4, t);
    EXPECT_EQ(h.UndoCount(), 2);
    EXPECT_EQ(h.UndoStep(0)->frames.size(), 2u);
    // Over 6 frames it copies 3 (50.3M cells): refused, the history emptied.
    h.SaveUndo(FrameUndoStep::Thin, 0, (1 << 24) + 6, t);
    EXPECT_EQ(h.UndoCount(), 0);
}

TEST_F(FrameUndo, MalformedStepsEmptyTheHistory)
{
    setList(range(0, 5));
    auto fresh = [&] {
        h.Clear();
        h.SaveUndo(FrameUndoStep::Insert, 0, 1, T());
        ASSERT_EQ(h.UndoCount(), 1);
    };
    fresh();
    h.SaveUndo(3, 0, 1, T()); // no such kind
    EXPECT_EQ(h.UndoCount(), 0);
    fresh();
    h.SaveUndo(FrameUndoStep::Repeat, 0, 5, T()); // m = 0
    EXPECT_EQ(h.UndoCount(), 0);
    fresh();
    h.SaveUndo(FrameUndoStep::Delete, 7, 1, T()); // start past the list
    EXPECT_EQ(h.UndoCount(), 0);
    fresh();
    h.SaveUndo(FrameUndoStep::Rewrite, 2, 0, T()); // nothing to record: history kept
    EXPECT_EQ(h.UndoCount(), 1);
}

TEST_F(FrameUndo, ChangingTheSelectedSetDropsTheHistory)
{
    setList(range(0, 3));
    opDelete(0, 2);
    CFrameList* first = g_pFrames;
    EXPECT_TRUE(h.CanUndo(first));
    ASSERT_TRUE(g_frameManager.Add(2, 2)); // selects the new set
    EXPECT_FALSE(h.CanUndo(g_pFrames));
    EXPECT_FALSE(h.Undo(T())); // refused: the new set is not touched ...
    EXPECT_EQ(g_pFrames->size(), 1);
    EXPECT_EQ(h.UndoCount(), 0); // ... and the history is gone
    g_frameManager.Select(0);
    EXPECT_FALSE(h.Undo(T()));
    EXPECT_EQ(tags(), (Tags{2, 3}));
}

TEST_F(FrameUndo, WYModeWithAShortFiveChannelList)
{
    // The set got W frames only for its first frame (W raised after the frames were made).
    setList(range(0, 5));
    g_frameManager.FramesWY(0)->erase(1, 5);
    ASSERT_EQ(g_frameManager.FramesWY(0)->size(), 1);
    theApp.m_useW = 1;
    opDelete(2, 2);
    EXPECT_EQ(tags(), (Tags{0, 1, 4, 5}));
    EXPECT_EQ(tagsWY(), tags()); // filled up from the 24-bit frames first
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(tagsWY(), range(0, 5));
    EXPECT_EQ(tags(), range(0, 5));
}

TEST_F(FrameUndo, WYModeWithoutAFiveChannelList)
{
    // A set read while no pin set used W has no 5-channel list.
    setList(range(0, 3));
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    ASSERT_TRUE(g_frameManager.Save(buf));
    g_frameManager.Delete(-1);
    buf.seek(0);
    ASSERT_TRUE(g_frameManager.Load(buf));
    g_frameManager.Select(0);
    ASSERT_EQ(g_pFramesWY, nullptr);
    theApp.m_useW = 1;
    opInsert(1, 2, 100);
    ASSERT_NE(g_pFramesWY, nullptr);
    EXPECT_EQ(tagsWY(), tags());
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(tags(), range(0, 3));
    EXPECT_EQ(tagsWY(), range(0, 3));
    ASSERT_TRUE(h.Redo(T()));
    EXPECT_EQ(tagsWY(), tags());
}

TEST_F(FrameUndo, StepRecordedOutsideWYModePlaysIntoBothLists)
{
    setList(range(0, 3));
    opDelete(1, 2); // plain mode: only the 24-bit list changed
    theApp.m_useW = 1;
    // Bring the 5-channel list in line with the 24-bit list as it is now.
    g_frameManager.FramesWY(0)->erase(1, 2);
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(tags(), range(0, 3));
    EXPECT_EQ(tagsWY(), range(0, 3)); // the put-back frames got twins made from them
    // The twins made from 24-bit frames carry the background's W (0), not the tool's mark.
    EXPECT_EQ(listWY().at(1)->Body()[3], 0);
}

TEST_F(FrameUndo, CallerBuiltStepLikeTheCut)
{
    // The cut hands the removed frames themselves to a kind 1 step.
    setList(range(0, 4));
    auto step = std::make_unique<FrameUndoStep>();
    step->kind = FrameUndoStep::Delete;
    step->start = 1;
    step->count = 2;
    const CFrameData* moved = list().at(1);
    for (int i = 0; i < 2; ++i)
        step->frames.push_back(list().take(1));
    h.PushUndo(std::move(step), T());
    EXPECT_EQ(tags(), (Tags{0, 3, 4}));
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(tags(), range(0, 4));
    EXPECT_EQ(list().at(1), moved);
    h.PushUndo(nullptr, T()); // ignored
    EXPECT_EQ(h.UndoCount(), 0);
    EXPECT_EQ(h.RedoCount(), 1);
}

TEST_F(FrameUndo, RedoOfRepeatMakesCopies)
{
    setList({1, 2});
    opRepeat(0, 2, 2);
    ASSERT_TRUE(h.Undo(T()));
    const auto base = objects();
    ASSERT_TRUE(h.Redo(T()));
    EXPECT_EQ(tags(), (Tags{1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(list().at(0), base[0]);
    EXPECT_EQ(list().at(3), base[1]);
    EXPECT_NE(list().at(1), list().at(0));
}

} // namespace

TEST_F(FrameUndo, ARewriteLeavesItsTwinsStaleAndUndoPutsBackTwinsInStep)
{
    theApp.m_useW = 1;
    setList(range(0, 2));
    auto inStep = [] {
        std::vector<bool> s;
        for (int i = 0; i < list().size(); ++i)
            s.push_back(listWY().at(i)->InStepWith(*list().at(i)));
        return s;
    };
    EXPECT_EQ(inStep(), (std::vector<bool>{false, false, false})) << "made apart, in step with nothing";
    for (int i = 0; i < 3; ++i)
        listWY().replace(i, MakeTwinWY(*list().at(i)));
    listWY().at(0)->Body()[3] = 9; // a W level written beside frame 0
    EXPECT_EQ(inStep(), (std::vector<bool>{true, true, true}));

    // A paint tool on frame 1: recorded, then only the 24-bit frame painted.
    h.SaveUndo(FrameUndoStep::Rewrite, 1, 1, T());
    retag(*list().at(1), 77);
    EXPECT_EQ(inStep(), (std::vector<bool>{true, false, true}));

    // Undo puts back the frame as it was with its twin, still in step.
    ASSERT_TRUE(h.Undo(T()));
    EXPECT_EQ(tags(), range(0, 2));
    EXPECT_EQ(inStep(), (std::vector<bool>{true, true, true}));
    // Redo: the painted frame, with the twin that was stale beside it.
    ASSERT_TRUE(h.Redo(T()));
    EXPECT_EQ(tags(), (Tags{0, 77, 2}));
    EXPECT_EQ(inStep(), (std::vector<bool>{true, false, true}));

    // Rebuilt from the frame over the background: the painted colour; W levels of frames in
    // step stay.
    theApp.m_bgColorWY = {0, 0, 0, 5, 6};
    RefreshFramesWY(T());
    EXPECT_EQ(inStep(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(tagsWY(), (Tags{0, 77, 2}));
    EXPECT_EQ(listWY().at(1)->Body()[3], 5);
    EXPECT_EQ(listWY().at(1)->Body()[4], 6);
    EXPECT_EQ(listWY().at(0)->Body()[3], 9);
    EXPECT_FALSE(RefreshTwinWY(*list().at(1), *listWY().at(1)));

    // A rewrite that is refused (over the cell limit) still marks what the operation writes.
    h.SaveUndo(FrameUndoStep::Rewrite, 0, 50'000'000, T());
    EXPECT_EQ(inStep(), (std::vector<bool>{false, false, false}));
}
