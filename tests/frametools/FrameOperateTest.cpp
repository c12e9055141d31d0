// The frame operations: moving the pictures of a range, blending a range into the frames after
// it and deleting those, their refusals, their one undo step, the 5-channel list in W/Y mode,
// and the dialog behind Edit > Frame Operations.
#include "core/model/LangTexts.h"
#include "core/model/CtrlData.h"
#include "core/model/LampMask.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/FrameViewWiring.h"
#include "frametools/DlgFrameOperate.h"
#include "frametools/FrameOperate.h"
#include "frametools/Stunt.h"
#include "generators/GeneratorTestSupport.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using gctest::px;
using gctest::px5;
using gctest::setPx;

namespace {

class FrameOperate : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetModelState();
        gc::MemoryProbe::setOverride(0);
        g_langTexts.Load(3);
        // The frame view's commands reach the frame tools as the editor wires them at start.
        InstallFrameViewTools();
    }
    void TearDown() override
    {
        ResetModelState();
        gc::MemoryProbe::clearOverride();
    }
    // n frames of w x h; frame k solid colour(k) (k from 1).
    static gctest::Px3 colour(int k) { return {std::uint8_t(10 * k), std::uint8_t(k), std::uint8_t(200 - k)}; }
    void makeSolidSet(int w, int h, int n)
    {
        ASSERT_TRUE(g_frameManager.Add(w, h));
        g_pFrames->clear();
        for (int k = 1; k <= n; ++k) {
            const auto c = colour(k);
            g_pFrames->push_back(std::make_unique<CFrameData>(w, h, c.data()));
        }
    }
    // A set of n frames of w x h whose pixel (x, y) of every frame is labelled x + w y.
    void makeLabelledSet(int w, int h, int n)
    {
        ASSERT_TRUE(g_frameManager.Add(w, h));
        g_pFrames->clear();
        for (int k = 0; k < n; ++k) {
            auto f = std::make_unique<CFrameData>(w, h, nullptr);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    setPx(*f, x, y, {std::uint8_t(x + w * y), 0, 0});
            g_pFrames->push_back(std::move(f));
        }
    }
    // The labels of a 4 x 1 or 1 x 4 frame, in picture order (left to right, top to bottom).
    static std::vector<int> labels(const CFrameData& f)
    {
        std::vector<int> v;
        for (int y = f.Height() - 1; y >= 0; --y)
            for (int x = 0; x < f.Width(); ++x)
                v.push_back(px(f, x, y)[0]);
        return v;
    }
    // The recording host with the built steps of the transition.
    struct ToolHost : gentest::RecordingHost {
        bool PushUndo(std::unique_ptr<FrameUndoStep> step) override
        {
            history.PushUndo(std::move(step), CurrentFrameTarget());
            return true;
        }
    };
    ToolHost host;
};

} // namespace

TEST_F(FrameOperate, MoveRotatesRowsAndColumnsByTheStep)
{
    struct Row {
        int w, h;
        frameop::MoveParams m;
        std::vector<std::vector<int>> frames; // picture order per frame
    };
    // Stored row 0 is the bottom row: a 1 x 4 column labelled 0..3 from the bottom reads 3,2,1,0
    // from the top.
    const Row rows[] = {
        {4, 1, {0, 1, true}, {{1, 2, 3, 0}, {2, 3, 0, 1}, {3, 0, 1, 2}, {0, 1, 2, 3}}},
        {4, 1, {1, 1, false}, {{3, 0, 1, 2}, {3, 0, 1, 2}, {3, 0, 1, 2}, {3, 0, 1, 2}}},
        {4, 1, {1, 1, true}, {{3, 0, 1, 2}, {2, 3, 0, 1}, {1, 2, 3, 0}, {0, 1, 2, 3}}},
        // steps beyond the area or negative are taken modulo it
        {4, 1, {0, 5, false}, {{1, 2, 3, 0}, {1, 2, 3, 0}, {1, 2, 3, 0}, {1, 2, 3, 0}}},
        {4, 1, {0, -1, false}, {{3, 0, 1, 2}, {3, 0, 1, 2}, {3, 0, 1, 2}, {3, 0, 1, 2}}},
        {4, 1, {0, 4, false}, {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}}},
        // up: the picture moves up one row per step
        {1, 4, {2, 1, false}, {{2, 1, 0, 3}, {2, 1, 0, 3}, {2, 1, 0, 3}, {2, 1, 0, 3}}},
        // down, growing
        {1, 4, {3, 1, true}, {{0, 3, 2, 1}, {1, 0, 3, 2}, {2, 1, 0, 3}, {3, 2, 1, 0}}},
    };
    for (const Row& r : rows) {
        ResetModelState();
        makeLabelledSet(r.w, r.h, 4);
        ASSERT_EQ(frameop::RunMove(host, 1, 4, r.m), frameop::Result::Done);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(labels(*g_pFrames->at(k)), r.frames[std::size_t(k)])
                << "direction " << r.m.direction << " step " << r.m.step << " frame " << k + 1;
    }
}

TEST_F(FrameOperate, MoveStaysInsideTheSelectionAndUndoesInOneStep)
{
    makeLabelledSet(4, 2, 3);
    // The top row, columns 1..3 (stored row 1).
    host.selection = CellRect{1, 0, 4, 1};
    ASSERT_EQ(frameop::RunMove(host, 2, 3, {0, 1, false}), frameop::Result::Done);
    EXPECT_EQ(labels(*g_pFrames->at(0)), (std::vector<int>{4, 5, 6, 7, 0, 1, 2, 3}));
    EXPECT_EQ(labels(*g_pFrames->at(1)), (std::vector<int>{4, 6, 7, 5, 0, 1, 2, 3}));
    EXPECT_EQ(labels(*g_pFrames->at(2)), (std::vector<int>{4, 6, 7, 5, 0, 1, 2, 3}));
    EXPECT_EQ(host.history.UndoCount(), 1);
    ASSERT_TRUE(host.Undo());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(labels(*g_pFrames->at(k)), (std::vector<int>{4, 5, 6, 7, 0, 1, 2, 3}));
}

TEST_F(FrameOperate, TransitionBlendsTheRangeIntoTheFollowingFramesAndDeletesThem)
{
    makeSolidSet(9, 2, 10);
    ASSERT_EQ(frameop::RunTransition(host, 3, 5, 2), frameop::Result::Done); // LeftOver
    ASSERT_EQ(g_pFrames->size(), 7);
    EXPECT_EQ(g_curFrame, 2);
    auto columnsOf = [](const CFrameData& f, gctest::Px3 c) {
        int n = 0;
        for (int x = 0; x < f.Width(); ++x)
            n += px(f, x, 0) == c && px(f, x, 1) == c ? 1 : 0;
        return n;
    };
    // Frame 3: columns 0..2 of old frame 6, the rest old 3.
    const CFrameData& f3 = *g_pFrames->at(2);
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(px(f3, x, 0), x < 3 ? colour(6) : colour(3)) << x;
    EXPECT_EQ(columnsOf(*g_pFrames->at(3), colour(7)), 6);
    EXPECT_EQ(columnsOf(*g_pFrames->at(3), colour(4)), 3);
    EXPECT_EQ(columnsOf(*g_pFrames->at(4), colour(8)), 9);
    EXPECT_EQ(px(*g_pFrames->at(5), 0, 0), colour(9));
    EXPECT_EQ(px(*g_pFrames->at(6), 0, 0), colour(10));
    EXPECT_EQ(px(*g_pFrames->at(1), 0, 0), colour(2));
    EXPECT_EQ(host.frameNumber, 3);

    // One undo step gives back the ten frames as they were.
    EXPECT_EQ(host.history.UndoCount(), 1);
    ASSERT_TRUE(host.Undo());
    ASSERT_EQ(g_pFrames->size(), 10);
    for (int k = 1; k <= 10; ++k)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(px(*g_pFrames->at(k - 1), x, 1), colour(k)) << k << " " << x;
    ASSERT_TRUE(host.Redo());
    EXPECT_EQ(g_pFrames->size(), 7);
    EXPECT_EQ(px(*g_pFrames->at(2), 0, 0), colour(6));
}

TEST_F(FrameOperate, PushTransitionsSlideOutTheFirstFrameOfTheRange)
{
    // The work copy is made from the range's first frame: every frame of the range shows that
    // frame going out.
    makeSolidSet(10, 1, 4);
    ASSERT_EQ(frameop::RunTransition(host, 1, 2, 14), frameop::Result::Done); // Push/Left, N = 2
    ASSERT_EQ(g_pFrames->size(), 2);
    // s = 1: columns 0..4 old frame 1 (the work copy), 5..9 old frame 3.
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(px(*g_pFrames->at(0), x, 0), x < 5 ? colour(1) : colour(3)) << x;
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(px(*g_pFrames->at(1), x, 0), colour(4)) << x;
}

TEST_F(FrameOperate, RefusedRangesLeaveTheSetUntouched)
{
    makeSolidSet(4, 2, 9);
    struct Row {
        int from, to;
        bool transition;
    };
    const Row rows[] = {{1, 5, true}, {5, 3, true}, {0, 2, true}, {-3, 2, false}, {3, 2, false},
                        {1, 10, false}, {0, 4, false}, {9, 9, true}};
    for (const Row& r : rows) {
        const frameop::Result got = r.transition ? frameop::RunTransition(host, r.from, r.to, 2)
                                                 : frameop::RunMove(host, r.from, r.to, {});
        EXPECT_EQ(got, frameop::Result::ParamError) << r.from << ".." << r.to;
    }
    ASSERT_EQ(g_pFrames->size(), 9);
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(px(*g_pFrames->at(k - 1), 3, 1), colour(k));
    EXPECT_EQ(host.saveCalls, 0);
    // The largest range that fits: 1..4 of 9 leaves 5.
    EXPECT_EQ(frameop::RunTransition(host, 1, 4, 2), frameop::Result::Done);
    EXPECT_EQ(g_pFrames->size(), 5);
}

TEST_F(FrameOperate, TransitionKeepsTheFiveChannelListAligned)
{
    theApp.m_useW = 1;
    makeSolidSet(4, 2, 6);
    const FrameTarget t = CurrentFrameTarget();
    ASSERT_NE(t.framesWY, nullptr);
    AlignFramesWY(t);
    ASSERT_EQ(t.framesWY->size(), 6);
    const CFrameDataWY* twin6 = t.framesWY->at(5);
    ASSERT_EQ(frameop::RunTransition(host, 2, 3, 2), frameop::Result::Done);
    ASSERT_EQ(g_pFrames->size(), 4);
    ASSERT_EQ(g_pFramesWY->size(), 4);
    // Frames 4 and 5 were deleted from both lists: old frame 6 and its twin are now at index 3.
    EXPECT_EQ(px(*g_pFrames->at(3), 0, 0), colour(6));
    EXPECT_EQ(g_pFramesWY->at(3), twin6);
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(g_pFrames->size(), 6);
    EXPECT_EQ(g_pFramesWY->size(), 6);
    EXPECT_EQ(g_pFramesWY->at(5), twin6);
}

TEST_F(FrameOperate, RandomChoosesOneOfTheFirstFiftyFour)
{
    for (int i = 0; i < 200; ++i) {
        const int t = CStunt::RandomTransition();
        EXPECT_GE(t, 1);
        EXPECT_LE(t, 54);
    }
    makeSolidSet(4, 2, 4);
    EXPECT_EQ(frameop::RunTransition(host, 1, 2, 0), frameop::Result::Done);
    EXPECT_EQ(g_pFrames->size(), 2);
}

// ---- the dialog ----

TEST_F(FrameOperate, DialogRunsThePageShownAndKeepsOpenOnABadRange)
{
    makeSolidSet(9, 2, 10);
    CDlgFrameOperate dlg(nullptr, &host);
    {
        gc::ScopedMessageResponder answers;
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            // The defaults: 1 .. frame count, Move first, right by 1 growing.
            EXPECT_EQ(d.GetDlgItemInt(CDlgFrameOperate::IDC_FROM), 1);
            EXPECT_EQ(d.GetDlgItemInt(CDlgFrameOperate::IDC_TO), 10);
            EXPECT_EQ(dlg.Sheet()->currentIndex(), 0);
            EXPECT_TRUE(dlg.MovePage().IsDlgButtonChecked(CDlgFOMove::IDC_DIRECTION + 1));
            EXPECT_EQ(dlg.MovePage().GetDlgItemInt(CDlgFOMove::IDC_STEP), 1);
            EXPECT_TRUE(dlg.MovePage().IsDlgButtonChecked(CDlgFOMove::IDC_ACCUMULATE));
            auto* combo = dlg.SwitchPage().itemAs<QComboBox>(CDlgFOSwitch::IDC_TRANSITION);
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->count(), 58);
            EXPECT_EQ(combo->currentIndex(), 0);
            // Transition over 1..10 cannot be: nothing follows.
            dlg.SetActivePage(1);
            d.pressOk();
            EXPECT_FALSE(d.ended());
            EXPECT_EQ(answers.texts(), QStringList{g_langTexts.m_msgParamError});
            d.SetDlgItemInt(CDlgFrameOperate::IDC_FROM, 3);
            d.SetDlgItemInt(CDlgFrameOperate::IDC_TO, 5);
            combo->setCurrentIndex(2);
            d.pressOk();
        });
        EXPECT_EQ(dlg.DoModal(), gc::IDOK);
    }
    EXPECT_EQ(g_pFrames->size(), 7);
    EXPECT_EQ(px(*g_pFrames->at(2), 0, 0), colour(6));
    EXPECT_EQ(px(*g_pFrames->at(2), 3, 0), colour(3));
}

TEST_F(FrameOperate, TheFrameViewCommandOpensTheDialog)
{
    makeSolidSet(4, 1, 4);
    CGlowcastView view;
    gc::CmdUI ui(cmd::FrameViewFrameOperate);
    ASSERT_TRUE(view.OnUpdateCommand(ui));
    EXPECT_TRUE(ui.enabled());
    int opened = 0;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        ++opened;
        EXPECT_EQ(d.templateId(), CDlgFrameOperate::IDD);
        d.SetDlgItemInt(CDlgFrameOperate::IDC_FROM, 1);
        d.SetDlgItemInt(CDlgFrameOperate::IDC_TO, 2);
        d.pressOk();
    });
    EXPECT_TRUE(view.OnCommand(cmd::FrameViewFrameOperate));
    EXPECT_EQ(opened, 1);
    // Moved right by 1, then 2 (solid frames look the same): one undo step on the view.
    EXPECT_EQ(view.History().UndoCount(), 1);
}

TEST_F(FrameOperate, MiniModeFramesAreExpandedAndCompactedAgain)
{
    makeSolidSet(9, 2, 10);
    // Lamps on the top row (row 0 from the top: stored row 1).
    auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
    for (int x = 0; x < 9; ++x)
        c->m_ports[0].push_back(std::uint32_t(x));
    c->m_portCount = 1;
    g_ctrlData.push_back(std::move(c));
    theApp.m_mini = true;
    DiscardLampMask();
    for (int k = 0; k < 10; ++k)
        CompactFrame(g_pFrames->at(k), g_pFrames->at(k));
    ASSERT_EQ(frameop::RunTransition(host, 3, 5, 2), frameop::Result::Done);
    ASSERT_EQ(g_pFrames->size(), 7);
    for (int k = 0; k < 7; ++k)
        EXPECT_FALSE(g_pFrames->at(k)->HasBody()) << k;
    ASSERT_TRUE(ExpandFrame(2));
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(px(*g_pFrames->at(2), x, 1), x < 3 ? colour(6) : colour(3)) << x;
    ASSERT_EQ(frameop::RunMove(host, 4, 4, {0, 2, false}), frameop::Result::Done);
    EXPECT_FALSE(g_pFrames->at(3)->HasBody());
}
