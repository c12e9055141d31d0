// The frame-range dialogs through the frame view on the offscreen platform, answered by modal
// hooks: delete and thin (refusing bad numbers with the dialog left open), copy and repeat,
// paste reversed and repeated through the system clipboard with undo and redo, the stagger's
// size error, colour processing from its defaults, the block panel's arrows, and the view's
// commands enabled and reached from menu items and keys.
#include "core/model/CtrlData.h"
#include "core/model/FrameClipboard.h"
#include "core/model/LampMask.h"
#include "core/model/LangTexts.h"
#include "core/frameview/FrameClipboardIo.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/CommandIds.h"
#include "frametools/DlgBlock.h"
#include "frametools/DlgColorProcess.h"
#include "frametools/DlgCuoWei.h"
#include "frametools/DlgDelOrCopy.h"
#include "frametools/DlgPaste.h"
#include "frametools/FrameToolsView.h"
#include "platform/CommandRouter.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageService.h"
#include "RangeToolsSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QMimeData>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using rangetest::pixel;
using rangetest::Px;

// Stands in for the main window and records what the view reports: the latest text of each status
// pane and the frame numbers in the order they came. DrawingState hands back a value-initialised
// state, so no drawing setting is passed to the view.
struct Host : IFrameViewHost {
    std::map<int, QString> status;
    std::vector<int> numbers;
    void SetFrameNumber(int n) override { numbers.push_back(n); }
    // Reads g_pFrames at the moment of the call, so the count is right only when the view calls
    // after changing the set. The text has a space after the colon. Expectations such as
    // "Frames:14", which lack it, can therefore be met only by text that came through
    // SetStatusText.
    void UpdateFrameCount() override { status[4] = QStringLiteral("Frames: %1").arg(g_pFrames->size()); }
    void SetStatusText(int pane, const QString& text) override { status[pane] = text; }
    FrameDrawingState DrawingState() const override { return {}; }
};

// Sends the key straight to the widget, so focus and the active window play no part. sendEvent
// returns after the key is handled, which includes a dialog it opened and a hook answered; the
// events posted meanwhile are then run, so the caller can check results at once.
void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &e);
    QCoreApplication::processEvents();
}

// Gives each test a fresh, visible view wired to a recording host and to the command router. The
// router and the clipboard are shared by the whole process, so both are emptied before and after
// each test to keep one test's state from reaching the next.
class RangeDialogs : public rangetest::RangeFixture {
protected:
    void SetUp() override
    {
        RangeFixture::SetUp();
        gc::CommandRouter::instance().reset();
        QGuiApplication::clipboard()->clear();
        // Delivers the pending clipboard change before the view exists, so that it cannot arrive
        // in the middle of a test.
        QCoreApplication::processEvents();
        view = std::make_unique<CGlowcastView>();
        view->SetHost(&host);
        view->resize(418, 318);
        view->show();
        gc::CommandRouter::instance().setView(view.get());
    }
    void TearDown() override
    {
        // The view is destroyed here, while the host it points to and the base fixture's state
        // still exist.
        view.reset();
        gc::CommandRouter::instance().reset();
        QGuiApplication::clipboard()->clear();
        RangeFixture::TearDown();
    }
    // Keeps two questions apart: whether the view handles the command at all, which is expected
    // here, and whether it is enabled, which is returned for the test to judge.
    bool enabled(int id)
    {
        gc::CmdUI ui(id);
        EXPECT_TRUE(view->OnUpdateCommand(ui)) << id;
        return ui.enabled();
    }
    // Runs a command with a hook that answers the dialog; the hook sees it once per DoModal.
    void run(int id, std::function<void(gc::Dialog&)> answer)
    {
        // The hook lives only as long as this call, so a dialog opened later needs its own. The
        // ASSERT below leaves run alone when it fails; the test that called it carries on.
        gc::ScopedModalHook hook(std::move(answer));
        ASSERT_TRUE(view->OnCommand(id));
    }
    const FrameHistory& hist() const { return view->History(); }
    Host host;
    std::unique_ptr<CGlowcastView> view;
};

// Frames are counted from 1 in the dialog and from 0 in g_curFrame. The hook makes four bad
// entries and then a good one in the same dialog, and the one deletion is undone in both frame
// sets.
TEST_F(RangeDialogs, DeleteAndThinThroughTheDialog)
{
    // With this set the second frame set has to follow each change, which is why tagsWY is
    // compared with tags after the deletion and again after the undo.
    theApp.m_useWY = 1;
    makeSet(3, 2, 10);
    // Index 9 is the tenth frame, so the dialog has to open with 10 in From. It is also a frame
    // that no longer exists after thinning to 7.
    g_curFrame = 9;
    EXPECT_TRUE(enabled(cmd::FrameViewDeleteFrames));
    gc::ScopedMessageResponder answers;
    int shown = 0;
    run(cmd::FrameViewDeleteFrames, [&](gc::Dialog& d) {
        ++shown;
        ASSERT_EQ(d.templateId(), CDlgDelOrCopy::IDD);
        EXPECT_EQ(d.GetDlgItemInt(CDlgDelOrCopy::IDC_FROM), 10);
        EXPECT_TRUE(d.IsDlgButtonChecked(CDlgDelOrCopy::IDC_DELETE_ALL));
        EXPECT_FALSE(d.item(CDlgDelOrCopy::IDC_COPY)->isVisibleTo(&d));
        // To beyond the frames, then from above to: refused, the dialog stays.
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_FROM, 1);
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_TO, 11);
        d.pressOk();
        EXPECT_FALSE(d.ended());
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_FROM, 6);
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_TO, 5);
        d.pressOk();
        EXPECT_FALSE(d.ended());
        // A negative interval: refused.
        d.CheckDlgButton(CDlgDelOrCopy::IDC_DELETE_INTERVAL, true);
        // The range is made valid again first, so that only the interval can be the cause of the
        // next refusals.
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_FROM, 1);
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_TO, 10);
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_INTERVAL, -1);
        d.pressOk();
        EXPECT_FALSE(d.ended());
        // Past the 200 frames an interval can keep: refused, not held to 200 (which would
        // delete a frame the user meant to keep).
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_INTERVAL, 201);
        d.pressOk();
        EXPECT_FALSE(d.ended());
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_INTERVAL, 2);
        d.pressOk();
        EXPECT_TRUE(d.ended());
    });
    // One showing with four messages proves that the refusals happened inside a single dialog and
    // did not reopen it.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(answers.texts(), QStringList(4, g_langTexts.m_msgParamError));
    // Interval 2 keeps two frames and deletes the next: of 1 to 10 it drops 3, 6 and 9, which
    // leaves seven.
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 4, 5, 7, 8, 10}));
    EXPECT_EQ(tagsWY(), tags());
    EXPECT_EQ(host.status[4], QStringLiteral("Frames: 7"));
    // The current frame was number 10 and only 7 remain, so the last number reported is that of
    // the last frame.
    EXPECT_EQ(host.numbers.back(), 7);
    sendKey(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(tagsWY(), tags());
}

// Covers entries that are valid but have no effect. Each has to give its own message, keep the
// dialog open and leave no undo step behind.
TEST_F(RangeDialogs, OperationsThatWouldChangeNothingSayWhyAndStay)
{
    makeSet(2, 2, 3);
    // Blackens all four cells of frame 1, the current one, so that it lights nothing. This is also
    // why its tag reads 0 in the check at the end.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            rangetest::setPixel(*g_pFrames->at(0), x, y, Px{0, 0, 0});
    g_curFrame = 0;
    gc::ScopedMessageResponder answers;
    // Thinning frames 1..3 keeping 5 before each deletion, then keeping only what the black
    // current frame lights.
    run(cmd::FrameViewDeleteFrames, [](gc::Dialog& d) {
        d.CheckDlgButton(CDlgDelOrCopy::IDC_DELETE_INTERVAL, true);
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_FROM, 1);
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_TO, 3);
        // Keeping 5 before each deletion needs at least 6 frames before one goes, and the range
        // has 3.
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_INTERVAL, 5);
        d.pressOk();
        EXPECT_FALSE(d.ended());
        d.pressCancel();
    });
    run(cmd::FrameViewColorProcess, [](gc::Dialog& d) {
        d.SetDlgItemInt(CDlgColorProcess::IDC_FROM, 1);
        d.SetDlgItemInt(CDlgColorProcess::IDC_TO, 3);
        d.CheckDlgButton(CDlgColorProcess::IDC_DARK, true);
        d.pressOk();
        EXPECT_FALSE(d.ended());
        d.pressCancel();
    });
    EXPECT_EQ(answers.texts(),
              (QStringList{QStringLiteral("No frame is deleted: the range holds 3 frames and the interval keeps 5 before "
                                          "each deletion."),
                           QStringLiteral("The current frame lights no lamp: no frame is changed.")}))
        << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(tags(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(hist().UndoCount(), 0);
}

// In block mode the delete command keeps the number of frames and fills the selected cells with
// the background colour instead.
TEST_F(RangeDialogs, DeleteInBlockModeClearsTheSelection)
{
    theApp.m_bgColor = {9, 9, 9};
    makeSet(4, 3, 3);
    view->m_blockMode = 1;
    // Right and bottom are exclusive: this covers columns 1 and 2 and rows 1 and 2. Cell (2, 2) is
    // thus the last one inside, and (0, 0) lies outside.
    view->m_selection = CellRect{1, 1, 3, 3};
    run(cmd::FrameViewDeleteFrames, [](gc::Dialog& d) {
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_FROM, 1);
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_TO, 3);
        d.pressOk();
    });
    ASSERT_EQ(g_pFrames->size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pixel(*g_pFrames->at(i), 2, 2)[0], 9);
        EXPECT_EQ(pixel(*g_pFrames->at(i), 0, 0)[0], i + 1);
    }
    // The step is kept as rewritten pictures, since no frame left the set.
    EXPECT_EQ(hist().UndoStep(0)->kind, FrameUndoStep::Rewrite);
}

// Copy opens the same dialog template as delete, with the copy choices shown and the delete ones
// hidden. A repeat count of 256 is refused with the dialog left open, not cut down to 255.
TEST_F(RangeDialogs, RepeatHeldTo255)
{
    makeSet(2, 2, 3);
    gc::ScopedMessageResponder answers;
    run(cmd::EditCopy, [](gc::Dialog& d) {
        ASSERT_EQ(d.templateId(), CDlgDelOrCopy::IDD);
        EXPECT_TRUE(d.IsDlgButtonChecked(CDlgDelOrCopy::IDC_COPY));
        EXPECT_FALSE(d.item(CDlgDelOrCopy::IDC_DELETE_ALL)->isVisibleTo(&d));
        d.CheckDlgButton(CDlgDelOrCopy::IDC_REPEAT, true);
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_FROM, 1);
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_TO, 3);
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_REPEAT_COUNT, 256);
        d.pressOk();
        EXPECT_FALSE(d.ended());
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_REPEAT_COUNT, 2);
        d.pressOk();
    });
    EXPECT_EQ(answers.texts(), QStringList{g_langTexts.m_msgParamError});
    // The count is the number of extra copies: 2 puts two more behind each original, so 3 frames
    // become 9.
    EXPECT_EQ(tags(), (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3, 3}));
    view->OnEditUndo();
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3}));
}

// Takes a block through the system clipboard and back, then checks both frame sets after the
// paste, the undo and the redo.
TEST_F(RangeDialogs, CopyThenPasteReversedThreeTimesUndoRedo)
{
    theApp.m_useWY = 1;
    makeSet(4, 3, 5);
    g_curFrame = 0;
    run(cmd::EditCopy, [](gc::Dialog& d) {
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_FROM, 2);
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_TO, 4);
        d.pressOk();
    });
    EXPECT_EQ(hist().UndoCount(), 0); // a copy records nothing
    EXPECT_TRUE(enabled(cmd::EditPaste));
    EXPECT_TRUE(enabled(cmd::FrameViewStagger));
    g_curFrame = 4;
    run(cmd::EditPaste, [](gc::Dialog& d) {
        ASSERT_EQ(d.templateId(), CDlgPaste::IDD);
        // The position opens at the current frame's number, index 4 plus 1, and the new frames go
        // in after it.
        EXPECT_EQ(d.GetDlgItemInt(CDlgPaste::IDC_POSITION), 5);
        // Blending needs a picture to blend with, so the choice is off while the paste inserts new
        // frames.
        EXPECT_FALSE(d.item(CDlgPaste::IDC_BLEND)->isEnabled());
        d.SetDlgItemInt(CDlgPaste::IDC_TIMES, 3);
        d.CheckDlgButton(CDlgPaste::IDC_REVERSE, true);
        d.pressOk();
    });
    // The block 2, 3, 4 is turned round as a whole and then repeated, so 4, 3, 2 follows frame 5
    // three times: 5 + 3 * 3 = 14 frames.
    const std::vector<int> pasted{1, 2, 3, 4, 5, 4, 3, 2, 4, 3, 2, 4, 3, 2};
    EXPECT_EQ(tags(), pasted);
    EXPECT_EQ(tagsWY(), tags());
    EXPECT_EQ(host.status[4], QStringLiteral("Frames:14"));
    sendKey(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(tagsWY(), tags());
    sendKey(view.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(tags(), pasted);
    EXPECT_EQ(tagsWY(), tags());
}

// Frame 2 is copied whole, as 4 x 3, before block mode is switched on, so the block does not match
// the 2 x 2 selection it is pasted into.
TEST_F(RangeDialogs, PasteOverwriteWithACombinationAndTheSizeQuestion)
{
    makeSet(4, 3, 2);
    run(cmd::EditCopy, [](gc::Dialog& d) {
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_FROM, 2);
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_TO, 2);
        d.pressOk();
    });
    // Into a 2 x 2 selection: the size question; No keeps the dialog and the frames.
    view->m_blockMode = 1;
    view->m_selection = CellRect{0, 0, 2, 2};
    gc::ScopedMessageResponder answers;
    // Answers are used up in the order the messages appear: the parameter error, then the size
    // question twice. A message added or dropped before them would shift the Yes and the No.
    answers.queueAnswer(gc::IDOK); // the refused times
    answers.queueAnswer(gc::IDNO);
    answers.queueAnswer(gc::IDYES);
    run(cmd::EditPaste, [](gc::Dialog& d) {
        auto* mode = d.itemAs<QComboBox>(CDlgPaste::IDC_MODE);
        mode->setCurrentIndex(1);
        EXPECT_TRUE(d.item(CDlgPaste::IDC_BLEND)->isEnabled());
        d.itemAs<QComboBox>(CDlgPaste::IDC_BLEND)->setCurrentIndex(int(frametools::Blend::Or));
        d.SetDlgItemInt(CDlgPaste::IDC_POSITION, 1);
        // Overwriting no times would paste nothing: refused, the dialog stays.
        d.SetDlgItemInt(CDlgPaste::IDC_TIMES, 0);
        d.pressOk();
        EXPECT_FALSE(d.ended());
        d.SetDlgItemInt(CDlgPaste::IDC_TIMES, 1);
        d.pressOk();
        EXPECT_FALSE(d.ended());
        // Nothing in the dialog has changed since the last press; only the queued answer is
        // different, and Yes lets the paste go ahead.
        d.pressOk();
        EXPECT_TRUE(d.ended());
    });
    ASSERT_EQ(answers.requests().size(), 3u);
    EXPECT_EQ(answers.requests()[0].text, g_langTexts.m_msgParamError);
    EXPECT_EQ(answers.requests()[1].caption, QStringLiteral("Paste"));
    ASSERT_EQ(g_pFrames->size(), 2);
    // The OR gives 1 | 2 = 3, a value neither frame had, so a plain overwrite would fail here.
    EXPECT_EQ(pixel(*g_pFrames->at(0), 1, 1)[0], 1 | 2); // frame 1 OR the pasted frame 2
    EXPECT_EQ(pixel(*g_pFrames->at(0), 3, 2)[0], 1);     // outside the selection
    EXPECT_EQ(hist().UndoStep(0)->kind, FrameUndoStep::Rewrite);
}

TEST_F(RangeDialogs, PasteWithoutABlockStaysOpenAndChangesNothing)
{
    makeSet(4, 3, 2);
    auto* d = new QMimeData;
    // The length is given because the data has zero bytes in it; without it the array would end at
    // the first one. The clipboard takes ownership of the QMimeData when it is set.
    d->setData(QString::fromLatin1(FrameClipboardBlock::kMimeType), QByteArray("\x04\x00\x03\x00\x03\x00", 6));
    QGuiApplication::clipboard()->setMimeData(d);
    QCoreApplication::processEvents();
    gc::ScopedMessageResponder answers;
    // A block of no frames, then nothing on the clipboard at all: paste and stagger say why.
    run(cmd::EditPaste, [](gc::Dialog& dlg) {
        dlg.pressOk();
        EXPECT_FALSE(dlg.ended());
    });
    QGuiApplication::clipboard()->clear();
    QCoreApplication::processEvents();
    run(cmd::FrameViewStagger, [](gc::Dialog& dlg) {
        dlg.pressOk();
        EXPECT_FALSE(dlg.ended());
    });
    EXPECT_EQ(answers.texts(), QStringList(2, QStringLiteral("The clipboard holds no frames: copy some first.")));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(hist().UndoCount(), 0);
}

// A strip can be swept only if it matches the target in width or in height. The copy is made with
// a 5 x 1 selection, so the block is one full row of both frames.
TEST_F(RangeDialogs, StaggerSizeErrorAndARowSweep)
{
    makeSet(5, 4, 2);
    view->m_blockMode = 1;
    view->m_selection = CellRect{0, 0, 5, 1};
    run(cmd::EditCopy, [](gc::Dialog& d) {
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_FROM, 1);
        d.SetDlgItemInt(CDlgDelOrCopy::IDC_TO, 2);
        d.pressOk();
    });
    // Into a 2 x 2 selection: neither as wide nor as tall.
    view->m_selection = CellRect{0, 0, 2, 2};
    gc::ScopedMessageResponder answers;
    run(cmd::FrameViewStagger, [](gc::Dialog& d) {
        ASSERT_EQ(d.templateId(), CDlgCuoWei::IDD);
        d.pressOk();
        EXPECT_FALSE(d.ended());
    });
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Size error!")});
    EXPECT_EQ(g_pFrames->size(), 2);
    // The whole frame: a row strip swept down with delay 1 after frame 2.
    view->m_blockMode = 0;
    run(cmd::FrameViewStagger, [](gc::Dialog& d) {
        d.SetDlgItemInt(CDlgCuoWei::IDC_POSITION, 2);
        d.pressOk();
    });
    ASSERT_EQ(g_pFrames->size(), 4);
    // With delay 1 each row runs one frame behind the row above. In the second new frame, row 0
    // shows strip frame 2, row 1 shows strip frame 1, and row 2 has not started yet.
    EXPECT_EQ(pixel(*g_pFrames->at(3), 0, 0)[0], 2);
    EXPECT_EQ(pixel(*g_pFrames->at(3), 0, 1)[0], 1);
    EXPECT_EQ(pixel(*g_pFrames->at(3), 0, 2)[0], 0);
    EXPECT_EQ(host.status[4], QStringLiteral("Frames:4"));
}

// Accepts the dialog as it opens, which works from the current frame to the last, then undoes that
// and tries the dark way over all three frames.
TEST_F(RangeDialogs, ColorProcessFromItsDefaults)
{
    makeSet(3, 2, 3);
    for (int i = 0; i < 3; ++i)
        rangetest::setPixel(*g_pFrames->at(i), 1, 0, Px{0, 0, 200});
    g_curFrame = 1;
    run(cmd::FrameViewColorProcess, [](gc::Dialog& d) {
        ASSERT_EQ(d.templateId(), CDlgColorProcess::IDD);
        EXPECT_EQ(d.GetDlgItemInt(CDlgColorProcess::IDC_FROM), 2);
        EXPECT_EQ(d.GetDlgItemInt(CDlgColorProcess::IDC_TO), 3);
        EXPECT_EQ(d.GetDlgItemInt(CDlgColorProcess::IDC_AMOUNT), -255);
        EXPECT_TRUE(d.IsDlgButtonChecked(CDlgColorProcess::IDC_GREEN));
        d.pressOk();
    });
    EXPECT_EQ(pixel(*g_pFrames->at(0), 1, 0), (Px{0, 0, 200}));
    // The defaults move the 200 from the third component to the second. Frame 1 lies before the
    // range and keeps its colour.
    EXPECT_EQ(pixel(*g_pFrames->at(1), 1, 0), (Px{0, 200, 0}));
    EXPECT_EQ(pixel(*g_pFrames->at(2), 1, 0), (Px{0, 200, 0}));
    view->OnEditUndo();
    EXPECT_EQ(pixel(*g_pFrames->at(2), 1, 0), (Px{0, 0, 200}));
    // The dark way: pixels black in the current frame (frame 2) are cleared in frames 1..3.
    theApp.m_bgColor = {7, 7, 7};
    rangetest::setPixel(*g_pFrames->at(1), 0, 0, Px{0, 0, 0});
    run(cmd::FrameViewColorProcess, [](gc::Dialog& d) {
        d.SetDlgItemInt(CDlgColorProcess::IDC_FROM, 1);
        d.CheckDlgButton(CDlgColorProcess::IDC_DARK, true);
        d.pressOk();
    });
    EXPECT_EQ(pixel(*g_pFrames->at(0), 1, 0), (Px{0, 0, 200})); // not black in frame 2
    EXPECT_EQ(pixel(*g_pFrames->at(0), 0, 0), (Px{7, 7, 7}));   // black there: cleared
    EXPECT_EQ(pixel(*g_pFrames->at(2), 0, 0), (Px{7, 7, 7}));
}

// Calls the panel's mouse handlers directly with points taken from its own button rectangles, so
// the test does not depend on the panel's layout.
TEST_F(RangeDialogs, BlockPanelArrowsMoveTheSelection)
{
    makeSet(10, 8, 1);
    sendKey(view.get(), Qt::Key_B, Qt::ControlModifier);
    ASSERT_EQ(view->m_blockMode, 1);
    auto* panel = qobject_cast<CDlgBlock*>(view->m_pDlgBlock.data());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // First press: the whole frame, then moved right by 2 (move mode).
    panel->SetDlgItemInt(CDlgBlock::IDC_STEP_X, 2);
    const QPoint right = panel->ButtonRect(1).center();
    panel->OnLButtonDown(right);
    // State 2 is the pressed look and 0 the normal one.
    EXPECT_EQ(panel->m_buttonState[1], 2);
    panel->OnMouseMove(panel->ButtonRect(0).center()); // the pressed state follows the mouse
    EXPECT_EQ(panel->m_buttonState[0], 2);
    EXPECT_EQ(panel->m_buttonState[1], 0);
    // The pointer goes back to the first button before the release, because the release acts on
    // the button under it.
    panel->OnMouseMove(right);
    panel->OnLButtonUp(right);
    // The whole frame is {0, 0, 10, 8}. Moved right by 2 it would end at column 12, so it is cut
    // at 10 and the block becomes 8 x 8 at (2, 0), as the status pane reports.
    EXPECT_EQ(view->m_selection, (CellRect{2, 0, 10, 8}));
    EXPECT_EQ(host.status[2], gcFormat(g_langTexts.m_fmtBlock, 2, 0, 8, 8));
    // Enlarge down from a smaller rectangle; a negative step does nothing.
    view->m_selection = CellRect{2, 2, 5, 4};
    panel->CheckDlgButton(CDlgBlock::IDC_ENLARGE, true);
    panel->SetDlgItemInt(CDlgBlock::IDC_STEP_Y, 2);
    // A release acts without a press before it. Enlarging down by 2 moves only the bottom edge,
    // from 4 to 6.
    panel->OnLButtonUp(panel->ButtonRect(3).center());
    EXPECT_EQ(view->m_selection, (CellRect{2, 2, 5, 6}));
    panel->SetDlgItemInt(CDlgBlock::IDC_STEP_Y, -2);
    panel->OnLButtonUp(panel->ButtonRect(2).center());
    EXPECT_EQ(view->m_selection, (CellRect{2, 2, 5, 6}));
    QImage img(panel->size(), QImage::Format_ARGB32);
    // Runs the panel's painting code; the picture itself is not compared.
    panel->render(&img);
    // The same key hides the panel without destroying it, so the pointer can still be used in the
    // next check.
    sendKey(view.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(RangeDialogs, CommandsAreEnabledAndKeysReachThem)
{
    makeSet(3, 2, 2);
    EXPECT_TRUE(enabled(cmd::FrameViewDeleteFrames));
    EXPECT_TRUE(enabled(cmd::FrameViewColorProcess));
    EXPECT_FALSE(enabled(cmd::FrameViewStagger)); // nothing on the clipboard
    std::vector<int> seen;
    // One hook serves all the keys below. It notes which dialog opened and cancels it, so the
    // order of the ids shows which key led where and the frames stay untouched.
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        seen.push_back(d.templateId());
        d.pressCancel();
    });
    sendKey(view.get(), Qt::Key_Delete);
    sendKey(view.get(), Qt::Key_C, Qt::ControlModifier);
    sendKey(view.get(), Qt::Key_P, Qt::ControlModifier);
    // The stagger command is disabled while the clipboard is empty, so a block has to be there
    // before V is sent.
    frameclip::Put(QByteArray("\x01\x00\x01\x00\x01\x00\x01\x02\x03\x00", 10), frameclip::NewOrigin());
    sendKey(view.get(), Qt::Key_V);
    sendKey(view.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(seen, (std::vector<int>{CDlgDelOrCopy::IDD, CDlgDelOrCopy::IDD, CDlgColorProcess::IDD, CDlgCuoWei::IDD,
                                      CDlgPaste::IDD}));
    EXPECT_EQ(g_pFrames->size(), 2);
}

} // namespace

namespace {

// Replaces the layout with one controller whose single port drives the given cells. A code holds
// the row in its upper 16 bits and the column in its lower 16: (2 << 16) | 3 is row 2, column 3.
// The lamp mask is discarded last, so that the next use is based on the new cells.
void wireCells(const std::vector<std::uint32_t>& codes)
{
    g_ctrlData.clear();
    auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
    c->m_ports[0] = codes;
    c->m_portCount = 1;
    g_ctrlData.push_back(std::move(c));
    DiscardLampMask();
}

// Runs the same dialog answers twice, first with an empty layout, which must change nothing and
// record no undo step, and then with wired cells.
TEST_F(RangeDialogs, LampsWayKeepsOnlyWiredCells)
{
    theApp.m_bgColor = {5, 5, 5};
    makeSet(4, 3, 2);
    // No ports: the frames stay as they are, and the user is told.
    g_ctrlData.clear();
    DiscardLampMask();
    auto lamps = [](gc::Dialog& d) {
        d.SetDlgItemInt(CDlgColorProcess::IDC_FROM, 1);
        d.CheckDlgButton(CDlgColorProcess::IDC_LAMPS, true);
        d.pressOk();
    };
    {
        gc::ScopedMessageResponder answers;
        run(cmd::FrameViewColorProcess, lamps);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("The layout holds no lamps: no frame is changed.")});
    }
    EXPECT_EQ(pixel(*g_pFrames->at(0), 1, 1)[0], 1);
    EXPECT_EQ(hist().UndoCount(), 0);
    // Cells (0, 0) and (2, 3) and one outside the grid, (5, 9): only the two keep their colour.
    wireCells({0u, (2u << 16) | 3u, (5u << 16) | 9u});
    run(cmd::FrameViewColorProcess, lamps);
    for (int i = 0; i < 2; ++i)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // The two wired cells keep the frame's own tag, i + 1, and the other ten take the
                // background value 5.
                const bool keep = (y == 0 && x == 0) || (y == 2 && x == 3);
                EXPECT_EQ(pixel(*g_pFrames->at(i), x, y)[0], keep ? i + 1 : 5) << i << ":" << x << "," << y;
            }
    EXPECT_EQ(theApp.m_cols, 4); // the matrix keeps the set's size
    EXPECT_EQ(theApp.m_rows, 3);
}

// A compacted frame has no body to draw into and keeps only its wired cells. Both colour
// processing and an overwriting paste therefore have to expand it first; the paste has to leave it
// compacted again.
TEST_F(RangeDialogs, CompactedFramesAreExpandedBeforeTheyAreChanged)
{
    theApp.m_mini = true;
    theApp.m_bgColor = {0, 0, 0};
    makeSet(4, 3, 3);
    // Wires row 0, columns 0 and 1, and row 1, column 2.
    wireCells({0u, 1u, (1u << 16) | 2u});
    for (const auto& f : *g_pFrames)
        CompactFrame(f.get(), f.get());
    // Without this the rest could pass on frames that were never compacted.
    ASSERT_FALSE(g_pFrames->at(1)->HasBody());
    // Colour processing and an overwriting paste into compacted frames.
    run(cmd::FrameViewColorProcess, [](gc::Dialog& d) {
        d.SetDlgItemInt(CDlgColorProcess::IDC_FROM, 1);
        d.CheckDlgButton(CDlgColorProcess::IDC_SWAP, true);
        d.itemAs<QComboBox>(CDlgColorProcess::IDC_SWAP_KIND)->setCurrentIndex(3);
        d.pressOk();
    });
    ASSERT_TRUE(g_pFrames->at(1)->HasBody());
    EXPECT_EQ(pixel(*g_pFrames->at(1), 0, 0), (Px{2, 0, 2})); // wired: (2, 0, 2) with B and R swapped
    // The cell's colour was lost when the frame was compacted, so expanding can only fill it with
    // the background.
    EXPECT_EQ(pixel(*g_pFrames->at(1), 3, 2), (Px{0, 0, 0})); // not wired: the background
    FrameClipboardBlock block;
    block.m_width = 4;
    block.m_height = 3;
    // The last of the three colour arguments becomes the first stored byte, so each pixel of this
    // frame reads (0x40, 0, 0).
    block.m_frames.push_back(std::make_unique<CFrameData>(4, 3, std::uint8_t(0), std::uint8_t(0), std::uint8_t(0x40)));
    // Colour processing can leave the frame with a body, so it is compacted again to make the
    // paste start from a frame without one.
    CompactFrame(g_pFrames->at(2), g_pFrames->at(2));
    frametools::PasteOptions o;
    o.insert = false;
    o.blend = frametools::Blend::Or;
    ASSERT_EQ(frametools::PasteBlock(block, CellRect{0, 0, 4, 3}, 3, o, CurrentFrameTarget(), {}, frametools::ToolHistory()),
              frametools::OpResult::Done);
    // Drawn into and compacted again: its wired cells hold the combination.
    const CFrameData& pasted = *g_pFrames->at(2);
    ASSERT_FALSE(pasted.HasBody());
    // Expands into a separate buffer, which lets the picture be read while the frame itself stays
    // compacted.
    std::vector<std::uint8_t> picture(pasted.BodyBytes());
    ASSERT_TRUE(ExpandFrameInto(pasted, picture));
    // Rows are stored from the bottom up: in a frame 3 rows high, the top row begins after two
    // strides.
    const std::uint8_t* topLeft = picture.data() + 2 * pasted.StrideBytes();
    EXPECT_EQ((Px{topLeft[0], topLeft[1], topLeft[2]}), (Px{0x42, 0, 3})); // (2, 0, 3) OR (0x40, 0, 0)
    view->OnEditUndo();
    EXPECT_EQ(g_pFrames->size(), 3);
}

} // namespace
