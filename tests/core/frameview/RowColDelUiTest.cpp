// Edit > Delete Rows and Columns as a user meets it: the command opens the dialog, whose
// values (answered by a modal hook) delete rows and columns in a range of frames, over the
// whole frame or the block tool's selection, in one undo step, in mini mode and on the
// 5-channel frames too; keep 0 with drop 0 is refused.
#include "core/model/LangTexts.h"
#include "editor/app/SharedState.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/CommandIds.h"
#include "core/model/CtrlData.h"
#include "core/model/FrameManager.h"
#include "core/model/FrameUndo.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "layout/dialogs/RowColDel.h"
#include "platform/CommandRouter.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageService.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The expected pictures below are spelled out for four columns and six rows, so changing either
// number means rewriting them.
constexpr int W = 4, H = 6;

// Frame `tag`: the pixel of column c, top-down row r holds tag + 10 r + c in B, G and R.
int Value(int tag, int c, int r)
{
    // Tags 0, 100 and 200 give 0..53, 100..153 and 200..253. The largest, 200 + 10 * 5 + 3, still
    // fits a byte, and no value occurs twice. The top left pixel of tag 0 is 0, the same as black.
    return tag + 10 * r + c;
}

std::unique_ptr<CFrameData> Tagged(int tag)
{
    auto f = std::make_unique<CFrameData>(W, H, nullptr);
    // Row() counts from the bottom, so top-down row 0 goes to Row(5).
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            for (int k = 0; k < 3; ++k)
                f->Row(H - 1 - r)[3 * c + k] = std::uint8_t(Value(tag, c, r));
    return f;
}

// What Run types into the dialog. The cases fill it by position: {2, 1, 1, 0, 2, 3} is keep 2 and
// drop 1 rows, keep 1 and drop 0 columns, frames 2 to 3.
struct Values {
    int keepRows = 1, dropRows = 1, keepCols = 1, dropCols = 1;
    int first = 1, last = 0; // last 0: as the dialog proposes
};

class RowColDelUi : public ::testing::Test {
protected:
    // Cases calls SetUp and TearDown itself between gtest's own calls, so both have to bear being
    // run twice in a row.
    void SetUp() override
    {
        ResetSharedState();
        // The router lets go of the view before a new one replaces it; on a second SetUp it would
        // otherwise point at a destroyed view until setView.
        gc::CommandRouter::instance().reset();
        theApp.m_cols = W;
        theApp.m_rows = H;
        view = std::make_unique<CGlowcastView>();
        view->resize(300, 200);
        view->show();
        gc::CommandRouter::instance().setView(view.get());
        ASSERT_TRUE(g_frameManager.Add(W, H));
        // Whatever Add put in the list goes, so that indexes 0, 1 and 2 hold exactly tags 0, 100
        // and 200.
        g_pFrames->clear();
        for (int i = 0; i < 3; ++i)
            g_pFrames->push_back(Tagged(100 * i));
    }
    void TearDown() override
    {
        view.reset();
        gc::CommandRouter::instance().reset();
        ResetSharedState();
    }
    // Runs the command with the values; returns the proposed last frame, or -1 when the
    // dialog did not open.
    int Run(const Values& v, bool cancelAfter = false)
    {
        int proposed = -1;
        // The hook answers the dialog from inside dispatch, so it has to be installed before that
        // call and stay in scope until it returns.
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            EXPECT_EQ(d.templateId(), CRowColDel::IDD);
            // Read before anything is typed, so this is the dialog's own proposal.
            proposed = d.GetDlgItemInt(CRowColDel::IDC_LAST);
            d.SetDlgItemInt(CRowColDel::IDC_KEEP_ROWS, v.keepRows);
            d.SetDlgItemInt(CRowColDel::IDC_DROP_ROWS, v.dropRows);
            d.SetDlgItemInt(CRowColDel::IDC_KEEP_COLS, v.keepCols);
            d.SetDlgItemInt(CRowColDel::IDC_DROP_COLS, v.dropCols);
            d.SetDlgItemInt(CRowColDel::IDC_FIRST, v.first);
            if (v.last > 0)
                d.SetDlgItemInt(CRowColDel::IDC_LAST, v.last);
            d.pressOk();
            // For values that OK refuses: the dialog is still open then, and Cancel closes it.
            if (cancelAfter && !d.ended())
                d.pressCancel();
        });
        gc::CommandRouter::instance().dispatch(cmd::FrameViewRowColDel);
        return proposed;
    }
    // The picture of frame i, top-down, one value a pixel (B).
    std::vector<std::vector<int>> Picture(int i) const
    {
        const CFrameData& f = *g_pFrames->get(i);
        // The frame is expanded into a buffer of full size, so a compacted frame without a body
        // can be compared in the same way as a whole one.
        std::vector<std::uint8_t> body(f.BodyBytes());
        EXPECT_TRUE(ExpandFrameInto(f, body));
        std::vector<std::vector<int>> p(H, std::vector<int>(W));
        // B is enough because Tagged puts the same value in B, G and R. Top-down row 2, column 1
        // is read at 3 strides + 3.
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c)
                p[r][c] = body[std::size_t(H - 1 - r) * f.StrideBytes() + std::size_t(3 * c)];
        return p;
    }
    std::vector<std::vector<int>> Original(int tag) const
    {
        std::vector<std::vector<int>> p(H, std::vector<int>(W));
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c)
                p[r][c] = Value(tag, c, r);
        return p;
    }

    // Lives as long as the fixture and is not emptied by SetUp, so a message from one case stays
    // in the list until clear().
    gc::ScopedMessageResponder messages;
    std::unique_ptr<CGlowcastView> view;
};

TEST_F(RowColDelUi, Cases)
{
    using P = std::vector<std::vector<int>>;
    auto row = [](int tag, int r) { return std::vector<int>{Value(tag, 0, r), Value(tag, 1, r), Value(tag, 2, r), Value(tag, 3, r)}; };
    const std::vector<int> black(W, 0);
    struct Case {
        const char* name;
        Values v;
        bool block;
        // {1, 1, 3, 5} covers columns 1 and 2 and rows 1 to 4: the last two numbers lie one past
        // the end.
        CellRect selection;
        // Expected pictures of frames 0..2 (tags 0, 100, 200), as functions of the tag.
        std::function<P(int tag)> expect;
        std::vector<bool> changed;
    };
    // Keep 2, drop 1 keeps rows 0 and 1, drops 2, keeps 3 and 4 and drops 5; the kept rows close
    // up and the two freed at the bottom turn black. Drop 0 leaves the columns alone.
    const Case cases[] = {
        {"keep 2, drop 1 on rows 0..5, all frames",
         {2, 1, 1, 0, 1, 0},
         false,
         {},
         [&](int t) { return P{row(t, 0), row(t, 1), row(t, 3), row(t, 4), black, black}; },
         {true, true, true}},
        {"the defaults halve the frame both ways",
         {1, 1, 1, 1, 1, 0},
         false,
         {},
         [&](int t) {
             // Columns 0 and 2 move to the left and the two freed columns are 0; rows 0, 2 and 4
             // move up in the same way.
             auto half = [&](int r) { return std::vector<int>{Value(t, 0, r), Value(t, 2, r), 0, 0}; };
             return P{half(0), half(2), half(4), black, black, black};
         },
         {true, true, true}},
        {"frames 2..3 only",
         {2, 1, 1, 0, 2, 3},
         false,
         {},
         [&](int t) { return P{row(t, 0), row(t, 1), row(t, 3), row(t, 4), black, black}; },
         {false, true, true}},
        {"first frame 0 counts from the first frame, last beyond the list stops at its end",
         {2, 1, 1, 0, 0, 99},
         false,
         {},
         [&](int t) { return P{row(t, 0), row(t, 1), row(t, 3), row(t, 4), black, black}; },
         {true, true, true}},
        {"the block tool's selection: bytes outside it stay",
         {1, 1, 1, 1, 1, 0},
         true,
         {1, 1, 3, 5},
         [&](int t) {
             // Inside the block the counting starts at its own corner: column 1 and rows 1 and 3
             // are kept, so the value of row 3 lands in row 2. The rest of the block becomes 0,
             // while columns 0 and 3 keep their rows.
             return P{row(t, 0),
                      {Value(t, 0, 1), Value(t, 1, 1), 0, Value(t, 3, 1)},
                      {Value(t, 0, 2), Value(t, 1, 3), 0, Value(t, 3, 2)},
                      {Value(t, 0, 3), 0, 0, Value(t, 3, 3)},
                      {Value(t, 0, 4), 0, 0, Value(t, 3, 4)},
                      row(t, 5)};
         },
         {true, true, true}},
    };
    for (const Case& c : cases) {
        SetUp();
        view->m_blockMode = c.block ? 1 : 0;
        view->m_selection = c.selection;
        // The proposed last frame is the number of frames, whatever the case types afterwards.
        EXPECT_EQ(Run(c.v), 3) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Picture(i), c.changed[std::size_t(i)] ? c.expect(100 * i) : Original(100 * i))
                << c.name << " frame " << i;
        EXPECT_TRUE(messages.texts().empty()) << c.name;
        TearDown();
    }
}

TEST_F(RowColDelUi, KeepZeroWithDropZeroIsRefused)
{
    // The third set shows that a negative keep count is refused as well, even with a drop count of
    // 1.
    for (Values v : {Values{0, 0, 1, 1}, Values{1, 1, 0, 0}, Values{-1, 1, 1, 1}}) {
        messages.clear();
        Run(v, true);
        ASSERT_EQ(messages.texts().size(), 1u);
        EXPECT_EQ(messages.texts()[0], g_langTexts.m_msgParamError);
        // The literal text guards the comparison above, which would also pass if both strings were
        // empty.
        EXPECT_EQ(messages.texts()[0].toStdString(), "Parameter mistake!");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Picture(i), Original(100 * i));
        EXPECT_FALSE(view->CanUndo());
    }
}

TEST_F(RowColDelUi, AnEmptyFrameRangeIsRefusedAndChangesNothing)
{
    // First after last, and a first frame past the end (the last is held to the end).
    for (Values v : {Values{1, 1, 1, 1, 3, 2}, Values{1, 1, 1, 1, 5, 99}}) {
        messages.clear();
        // Starts as true so that the test fails if the hook is not run at all.
        bool ended = true;
        // Run is not used because the state between OK and Cancel matters here. Just the frame
        // range is typed; the keep and drop fields stay as the dialog proposes them.
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            d.SetDlgItemInt(CRowColDel::IDC_FIRST, v.first);
            d.SetDlgItemInt(CRowColDel::IDC_LAST, v.last);
            d.pressOk();
            ended = d.ended();
            d.pressCancel();
        });
        gc::CommandRouter::instance().dispatch(cmd::FrameViewRowColDel);
        EXPECT_FALSE(ended) << "the dialog stays for another range";
        EXPECT_EQ(messages.texts(), QStringList{g_langTexts.m_msgParamError});
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Picture(i), Original(100 * i));
        EXPECT_FALSE(view->CanUndo());
    }
}

TEST_F(RowColDelUi, OneUndoStepRestoresTheRangeAndRedoDeletesAgain)
{
    Run({2, 1, 1, 0, 2, 3});
    const auto after1 = Picture(1);
    // If the command had changed nothing, the undo check below would pass without proving
    // anything.
    ASSERT_NE(after1, Original(100));
    ASSERT_TRUE(view->CanUndo());
    gc::CommandRouter::instance().dispatch(cmd::EditUndo);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Picture(i), Original(100 * i));
    // Frames 2 and 3 were both changed, yet one undo restored them and left no further step.
    EXPECT_FALSE(view->CanUndo());
    gc::CommandRouter::instance().dispatch(cmd::EditRedo);
    EXPECT_EQ(Picture(1), after1);
    EXPECT_EQ(Picture(0), Original(0));
}

TEST_F(RowColDelUi, MiniModeCompactsEachFrameBack)
{
    // Columns 0 and 2 of every row are wired.
    g_ctrlData.clear();
    g_ctrlData.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
    // A cell is packed as row << 16 | column. All rows are wired alike, so it makes no difference
    // here from which end they are counted.
    for (int r = 0; r < H; ++r)
        for (int c : {0, 2})
            g_ctrlData[0]->m_ports[0].push_back((std::uint32_t(r) << 16) | std::uint32_t(c));
    g_ctrlData[0]->UpdatePortCount();
    DiscardLampMask();
    theApp.m_mini = true;
    // Frame 0 keeps its whole body, so one run covers both storage forms. The wiring has to be set
    // before this, since compacting keeps just the wired cells.
    for (int i = 1; i < 3; ++i)
        CompactFrame(g_pFrames->get(i), g_pFrames->get(i));
    Run({2, 1, 1, 0, 1, 0});
    EXPECT_TRUE(g_pFrames->get(0)->HasBody());
    for (int i = 1; i < 3; ++i) {
        EXPECT_FALSE(g_pFrames->get(i)->HasBody()) << i;
        const auto p = Picture(i);
        // Row 2 now shows the former row 3 and row 3 the former row 4; for frame 1, column 0 of
        // row 2 is 130.
        EXPECT_EQ(p[2][0], Value(100 * i, 0, 3));
        EXPECT_EQ(p[3][2], Value(100 * i, 2, 4));
        EXPECT_EQ(p[4][0], 0);
        EXPECT_EQ(p[2][1], 0) << "an unwired cell shows the background";
    }
}

TEST_F(RowColDelUi, FiveChannelFramesTakeTheSameRows)
{
    theApp.m_useW = 1;
    // Twins left from before are dropped, so that AlignFramesWY builds one for each of the three
    // frames.
    if (CFrameListWY* wy = g_frameManager.FramesWY(g_frameManager.GetSelected()))
        wy->clear();
    const FrameTarget t = CurrentFrameTarget();
    AlignFramesWY(t);
    ASSERT_NE(t.framesWY, nullptr);
    ASSERT_EQ(t.framesWY->size(), 3);
    // Give the twins their own W values: 50 + top-down row.
    for (int i = 0; i < 3; ++i)
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c)
                t.framesWY->get(i)->Row(H - 1 - r)[5 * c + 3] = std::uint8_t(50 + r);
    Run({2, 1, 1, 0, 1, 0});
    // The target is fetched again after the command instead of relying on the list pointer held in
    // t.
    const CFrameListWY* wy = CurrentFrameTarget().framesWY;
    ASSERT_NE(wy, nullptr);
    for (int i = 0; i < 3; ++i) {
        const CFrameDataWY& f = *wy->get(i);
        // W was 50 + row, so keeping rows 0, 1, 3 and 4 leaves 50, 51, 53 and 54, then two cleared
        // rows.
        const int expectW[H] = {50, 51, 53, 54, 0, 0};
        for (int r = 0; r < H; ++r) {
            EXPECT_EQ(f.Row(H - 1 - r)[3], expectW[r]) << i << " row " << r;
            // From row 2 on the source lies one row lower: row 2 shows row 3, which is 30 in frame
            // 0.
            EXPECT_EQ(f.Row(H - 1 - r)[0], r < 4 ? Value(100 * i, 0, r < 2 ? r : r + 1) : 0) << i << " row " << r;
        }
    }
    // The undo restores the twins too.
    gc::CommandRouter::instance().dispatch(cmd::EditUndo);
    // Top-down row 2 is the first row that was dropped, so its 52 can come back through the undo
    // alone.
    EXPECT_EQ(CurrentFrameTarget().framesWY->get(1)->Row(H - 1 - 2)[3], 52);
}

TEST_F(RowColDelUi, TheCommandIsEnabledWithFrames)
{
    gc::CmdUI ui(cmd::FrameViewRowColDel);
    // The view answers for the command in both states; just the enabled flag depends on there
    // being frames.
    ASSERT_TRUE(view->OnUpdateCommand(ui));
    EXPECT_TRUE(ui.enabled());
    g_pFrames->clear();
    gc::CmdUI none(cmd::FrameViewRowColDel);
    ASSERT_TRUE(view->OnUpdateCommand(none));
    EXPECT_FALSE(none.enabled());
}

} // namespace
