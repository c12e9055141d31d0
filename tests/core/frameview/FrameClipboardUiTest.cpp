// The frame view's commands through the view on the offscreen platform: cut, copy and paste
// through the system clipboard (the frame range dialog answered by a modal hook), blocks on the
// clipboard that are refused, the size question of the paste, the commands' update handlers,
// the frame range dialog itself, inserting a frame, and keys that post the same commands as the
// menu items.
#include "core/model/ColorSequence.h"
#include "core/model/FrameClipboard.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/CommandIds.h"
#include "core/frameview/FrameClipboardIo.h"
#include "core/frameview/FrameCommands.h"
#include "core/frameview/FramePaint.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/LangTexts.h"
#include "editor/mainframe/MainMenus.h"
#include "editor/app/SharedState.h"
#include "frametools/DlgDelOrCopy.h"
#include "frametools/DlgPaste.h"
#include "frametools/DlgSelectFrame.h"
#include "generators/DlgDesign.h"
#include "platform/CommandRouter.h"
#include "platform/MemoryProbe.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageService.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Host : IFrameViewHost {
    std::vector<int> numbers;
    std::vector<int> designItems;
    int counts = 0;
    int tabs = 0;
    void SetFrameNumber(int n) override { numbers.push_back(n); }
    void UpdateFrameCount() override { ++counts; }
    void SetStatusText(int pane, const QString& text) override { status.emplace_back(pane, text); }
    std::vector<std::pair<int, QString>> status;
    FrameDrawingState DrawingState() const override { return {}; }
    void ToggleSidePanelTab() override { ++tabs; }
    void RunDesignItem(int item) override { designItems.push_back(item); }
};

// Records the commands that reach the main window.
struct FrameTarget : gc::CommandTarget {
    std::vector<int> ids;
    bool OnCommand(int id) override
    {
        ids.push_back(id);
        return true;
    }
    bool OnUpdateCommand(gc::CmdUI& ui) override { return true; }
};

std::unique_ptr<CFrameData> tagged(int w, int h, int tag)
{
    auto f = std::make_unique<CFrameData>(w, h, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = f->Row(y) + 3 * x;
            p[0] = std::uint8_t(tag);
            p[1] = std::uint8_t(x * 16 + y);
            p[2] = std::uint8_t(200 - tag);
        }
    return f;
}

// Answers the frame range dialog with from and to (1-based), or cancels it with 0.
gc::Dialog::ModalHook rangeAnswer(int from, int to, int* shown = nullptr)
{
    return [=](gc::Dialog& d) {
        if (shown)
            ++*shown;
        // The range dialog of the cut, or the copy dialog in its copy mode (same edits).
        ASSERT_TRUE(d.templateId() == CDlgSelectFrame::IDD || d.templateId() == CDlgDelOrCopy::IDD);
        if (from == 0) {
            d.pressCancel();
            return;
        }
        d.SetDlgItemInt(CDlgSelectFrame::IDC_FROM, from);
        d.SetDlgItemInt(CDlgSelectFrame::IDC_TO, to);
        d.pressOk();
    };
}

void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &e);
}

class FrameClipboardUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The paste dialog answered with its defaults (insert after the current frame); other
        // dialogs not answered by a test are cancelled.
        pasteDefaults = std::make_unique<gc::ScopedModalHook>([](gc::Dialog& d) {
            if (d.templateId() == CDlgPaste::IDD)
                d.pressOk();
            else
                d.pressCancel();
        });
        ResetSharedState();
        gc::CommandRouter::instance().reset();
        QGuiApplication::clipboard()->clear();
        QCoreApplication::processEvents();
        view = std::make_unique<CGlowcastView>();
        view->SetHost(&host);
        view->resize(418, 318);
        view->show();
        gc::CommandRouter::instance().setView(view.get());
    }
    void TearDown() override
    {
        view.reset();
        gc::CommandRouter::instance().reset();
        gc::MemoryProbe::clearOverride();
        QGuiApplication::clipboard()->clear();
        ResetSharedState();
        pasteDefaults.reset();
    }
    void makeSet(int w, int h, int frames)
    {
        ASSERT_TRUE(g_frameManager.Add(w, h));
        g_pFrames->clear();
        for (int i = 0; i < frames; ++i)
            g_pFrames->push_back(tagged(w, h, 10 * (i + 1)));
        if (CFrameListWY* wy = g_frameManager.FramesWY(g_frameManager.GetSelected())) {
            wy->clear();
            AlignFramesWY(CurrentFrameTarget());
        }
    }
    std::vector<int> tags() const
    {
        std::vector<int> t;
        for (const auto& f : *g_pFrames)
            t.push_back(f->HasBody() ? f->Body()[0] : -1);
        return t;
    }
    bool enabled(int id)
    {
        gc::CmdUI ui(id);
        EXPECT_TRUE(view->OnUpdateCommand(ui)) << id;
        return ui.enabled();
    }
    QByteArray clipboardBlock() const
    {
        const QMimeData* d = QGuiApplication::clipboard()->mimeData();
        return d ? d->data(QString::fromLatin1(FrameClipboardBlock::kMimeType)) : QByteArray();
    }
    void putOnClipboard(const QByteArray& bytes)
    {
        auto* d = new QMimeData;
        d->setData(QString::fromLatin1(FrameClipboardBlock::kMimeType), bytes);
        QGuiApplication::clipboard()->setMimeData(d);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<gc::ScopedModalHook> pasteDefaults;
    Host host;
    std::unique_ptr<CGlowcastView> view;
};

TEST_F(FrameClipboardUi, WithTheBlockToolOnAndNoBlockTheCommandsSayWhatTheyNeed)
{
    makeSet(6, 4, 3);
    view->OnBlockTool();
    ASSERT_TRUE(view->m_blockMode);
    ASSERT_TRUE(view->Selection().IsEmpty());
    // Available as always, nothing greyed without a word ...
    for (int id : {cmd::EditCut, cmd::EditCopy, cmd::FrameViewDeleteFrames, cmd::FrameViewColorProcess})
        EXPECT_TRUE(enabled(id)) << id;
    // ... and, run without a block, each tells what it needs and opens no dialog.
    int dialogs = 0;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        ++dialogs;
        d.pressCancel();
    });
    for (int id : {cmd::EditCut, cmd::EditCopy, cmd::FrameViewDeleteFrames, cmd::FrameViewColorProcess}) {
        host.status.clear();
        EXPECT_TRUE(view->OnCommand(id));
        EXPECT_EQ(host.status, (std::vector<std::pair<int, QString>>{{0, CGlowcastView::NoBlockText()}})) << id;
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(tags(), (std::vector<int>{10, 20, 30}));
    // Paste and Stagger need frames on the clipboard, block or not.
    QGuiApplication::clipboard()->clear();
    QCoreApplication::processEvents();
    EXPECT_FALSE(enabled(cmd::EditPaste));
    EXPECT_FALSE(enabled(cmd::FrameViewStagger));
    // With a block the range dialog opens.
    view->m_selection = CellRect{1, 1, 3, 3};
    EXPECT_TRUE(view->OnCommand(cmd::EditCopy));
    EXPECT_EQ(dialogs, 1);
}

TEST_F(FrameClipboardUi, CutThenPasteThroughTheClipboard)
{
    makeSet(6, 4, 10);
    g_curFrame = 4;
    EXPECT_FALSE(enabled(cmd::EditPaste));
    const CFrameData* third = g_pFrames->at(2);
    QByteArray expected;
    ASSERT_TRUE(FrameClipboardBlock::Encode(*g_pFrames, 2, 3, expected));
    {
        int shown = 0;
        gc::ScopedModalHook hook(rangeAnswer(3, 5, &shown));
        sendKey(view.get(), Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(shown, 0); // posted
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, 1);
    }
    EXPECT_EQ(tags(), (std::vector<int>{10, 20, 60, 70, 80, 90, 100}));
    EXPECT_EQ(clipboardBlock(), expected);
    EXPECT_TRUE(enabled(cmd::EditPaste));
    EXPECT_GE(host.counts, 1);

    // Paste after the current frame (frame 5, index 4).
    sendKey(view.get(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(tags(), (std::vector<int>{10, 20, 60, 70, 80, 30, 40, 50, 90, 100}));
    EXPECT_NE(g_pFrames->at(5), third); // new frames, same pixels
    EXPECT_EQ(std::memcmp(g_pFrames->at(5)->Body(), third->Body(), third->BodyBytes()), 0);
    ASSERT_EQ(view->History().UndoCount(), 2);
    EXPECT_EQ(view->History().UndoStep(0)->kind, FrameUndoStep::Insert);
    // Undo the paste, then the cut: the original frames at their places.
    view->OnEditUndo();
    view->OnEditUndo();
    EXPECT_EQ(tags(), (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(g_pFrames->at(2), third);
}

TEST_F(FrameClipboardUi, CopyLeavesTheFramesAndCancelChangesNothing)
{
    makeSet(5, 3, 4);
    {
        gc::ScopedModalHook hook(rangeAnswer(0, 0));
        view->OnEditCopy();
        view->OnEditCut();
    }
    EXPECT_TRUE(clipboardBlock().isEmpty());
    EXPECT_EQ(g_pFrames->size(), 4);
    {
        gc::ScopedModalHook hook(rangeAnswer(2, 4));
        ASSERT_TRUE(gc::CommandRouter::instance().dispatch(cmd::EditCopy));
    }
    EXPECT_EQ(tags(), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(view->History().UndoCount(), 0);
    const QByteArray b = clipboardBlock();
    EXPECT_EQ(b.size(), 6 + 3 * 16 * 3);
    QByteArray expected;
    ASSERT_TRUE(FrameClipboardBlock::Encode(*g_pFrames, 1, 3, expected));
    EXPECT_EQ(b, expected);
}

TEST_F(FrameClipboardUi, BlockModeCopiesAndCutsTheSelection)
{
    makeSet(8, 6, 3);
    theApp.m_bgColor = {5, 5, 5};
    view->m_blockMode = 1;
    view->m_selection = CellRect{1, 1, 5, 4};
    EXPECT_TRUE(enabled(cmd::EditCut));
    {
        gc::ScopedModalHook hook(rangeAnswer(1, 2));
        view->OnEditCut();
    }
    EXPECT_EQ(clipboardBlock().size(), 78);
    EXPECT_EQ(g_pFrames->size(), 3);
    EXPECT_EQ(paint::CellBytes(*g_pFrames->at(0), {1, 1})[0], 5);
    EXPECT_EQ(paint::CellBytes(*g_pFrames->at(1), {4, 3})[0], 5);
    EXPECT_EQ(paint::CellBytes(*g_pFrames->at(1), {5, 3})[0], 20);
    EXPECT_EQ(paint::CellBytes(*g_pFrames->at(2), {1, 1})[0], 30);
    // Pasting the 4 x 3 block into the 4 x 3 selection: no question, new frames after frame 1.
    gc::ScopedMessageResponder answers;
    view->OnEditPaste();
    EXPECT_TRUE(answers.texts().isEmpty());
    ASSERT_EQ(g_pFrames->size(), 5);
    const CFrameData& pasted = *g_pFrames->at(1);
    EXPECT_EQ(paint::CellBytes(pasted, {1, 1})[0], 10);
    EXPECT_EQ(paint::CellBytes(pasted, {0, 0})[0], 5); // outside the selection: background
}

TEST_F(FrameClipboardUi, PasteOfAnotherSizeAsksFirst)
{
    makeSet(4, 3, 2);
    {
        gc::ScopedModalHook hook(rangeAnswer(1, 2));
        view->OnEditCopy();
    }
    ResetSharedState();
    makeSet(6, 5, 1);
    gc::ScopedMessageResponder answers;
    answers.queueAnswer(gc::IDNO);
    view->OnEditPaste();
    ASSERT_EQ(answers.requests().size(), 1u);
    EXPECT_EQ(answers.requests()[0].text, gcFormat(g_langTexts.m_msgPasteSizeDiffers, 3, 4, 5, 6));
    EXPECT_EQ(answers.requests()[0].caption, QStringLiteral("Paste"));
    EXPECT_EQ(answers.requests()[0].buttons, gc::MsgButtons::YesNo);
    EXPECT_EQ(answers.requests()[0].icon, gc::MsgIcon::Question);
    EXPECT_EQ(g_pFrames->size(), 1);
    answers.queueAnswer(gc::IDYES);
    view->OnEditPaste();
    ASSERT_EQ(g_pFrames->size(), 3);
    EXPECT_EQ(g_pFrames->at(1)->Width(), 6);
    EXPECT_EQ(paint::CellBytes(*g_pFrames->at(1), {5, 4})[0], 10); // stretched over the frame
    EXPECT_EQ(paint::CellBytes(*g_pFrames->at(2), {0, 0})[0], 20);
}

TEST_F(FrameClipboardUi, HostileBlocksAreRefusedWithNothingChanged)
{
    makeSet(4, 3, 2);
    const std::vector<int> before = tags();
    QByteArray good;
    ASSERT_TRUE(FrameClipboardBlock::Encode(*g_pFrames, 0, 2, good));
    QByteArray huge("\xff\xff\xff\xff\xff\xff", 6);
    QByteArray noFrames = good.left(6);
    noFrames[4] = 0;
    noFrames[5] = 0;
    const QByteArray cases[] = {good.left(good.size() - 1), good + QByteArray(7, '\0'), good.left(4), huge, noFrames,
                                QByteArray()};
    gc::ScopedMessageResponder answers;
    for (const QByteArray& bytes : cases) {
        putOnClipboard(bytes);
        EXPECT_TRUE(enabled(cmd::EditPaste)); // the format is there; the bytes are checked on reading
        EXPECT_FALSE(frameclip::Read().has_value());
        view->OnEditPaste();
        EXPECT_EQ(tags(), before) << bytes.size();
        EXPECT_EQ(view->History().UndoCount(), 0);
    }
    // Each refusal is told: no frames can be read from the clipboard.
    EXPECT_EQ(answers.texts(), QStringList(int(std::size(cases)), QStringLiteral("The clipboard holds no frames: copy some first.")));
    // Text on the clipboard: paste is disabled and does nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("not frames"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(enabled(cmd::EditPaste));
    view->OnEditPaste();
    EXPECT_EQ(tags(), before);
    // The exact block is taken.
    putOnClipboard(good);
    view->OnEditPaste();
    EXPECT_EQ(g_pFrames->size(), 4);
}

TEST_F(FrameClipboardUi, FiveChannelCompanionOnlyForItsOwnCopy)
{
    theApp.m_useWY = 1;
    makeSet(3, 2, 2);
    CFrameListWY* wy = g_frameManager.EnsureFramesWY(g_frameManager.GetSelected());
    ASSERT_NE(wy, nullptr);
    ASSERT_EQ(wy->size(), 2);
    wy->at(0)->Row(0)[3] = 77; // a W level only the 5-channel frame knows
    {
        gc::ScopedModalHook hook(rangeAnswer(1, 1));
        view->OnEditCopy();
    }
    EXPECT_FALSE(view->m_clipWY.empty());
    view->OnEditPaste();
    ASSERT_EQ(wy->size(), 3);
    EXPECT_EQ(wy->at(1)->Row(0)[3], 77);
    // The same bytes from another editor: the 5-channel frames come from the 24-bit ones.
    const QByteArray block = clipboardBlock();
    putOnClipboard(block);
    view->OnEditPaste();
    ASSERT_EQ(wy->size(), 4);
    EXPECT_EQ(wy->at(1)->Row(0)[3], 0);
    EXPECT_EQ(g_pFrames->size(), 4);
}

TEST_F(FrameClipboardUi, TooManyFramesForTheClipboard)
{
    makeSet(1, 1, 1);
    for (int i = 1; i < 65536; ++i)
        g_pFrames->push_back(std::make_unique<CFrameData>(1, 1, nullptr));
    gc::ScopedMessageResponder answers;
    gc::ScopedModalHook hook(rangeAnswer(1, 65536));
    view->OnEditCut();
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].contains(QStringLiteral("65535")));
    EXPECT_EQ(g_pFrames->size(), 65536);
    EXPECT_TRUE(clipboardBlock().isEmpty());
}

TEST_F(FrameClipboardUi, APasteThatMemoryCannotHoldIsRefusedBeforeAnyQuestion)
{
    // 100 frames of 1 x 1 for a set of 256 x 256 (about 19 MiB of new frames) with 1 MiB
    // available: the memory message alone (not the question about the other size), nothing
    // pasted.
    makeSet(1, 1, 100);
    QByteArray bytes;
    ASSERT_TRUE(FrameClipboardBlock::Encode(*g_pFrames, 0, 100, bytes));
    ResetSharedState();
    makeSet(256, 256, 2);
    putOnClipboard(bytes);
    gc::MemoryProbe::setAvailableOverride(1u << 20);
    gc::ScopedMessageResponder answers;
    answers.setDefaultAnswer(gc::IDYES);
    view->OnEditPaste();
    EXPECT_EQ(answers.texts(), QStringList{g_langTexts.m_msgMemoryFull});
    EXPECT_EQ(g_pFrames->size(), 2);
    EXPECT_EQ(view->History().UndoCount(), 0);
    // With room enough, the question and then the paste.
    gc::MemoryProbe::clearOverride();
    answers.clear();
    view->OnEditPaste();
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].startsWith(QStringLiteral("The rows or cols is dissimilar.")));
    EXPECT_EQ(g_pFrames->size(), 102);
}

TEST_F(FrameClipboardUi, InsertFrameCommand)
{
    makeSet(4, 3, 5);
    g_curFrame = 4;
    EXPECT_TRUE(enabled(cmd::FrameViewInsertFrame));
    sendKey(view.get(), Qt::Key_I, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(g_pFrames->size(), 6);
    EXPECT_EQ(g_curFrame, 5);
    ASSERT_FALSE(host.numbers.empty());
    EXPECT_EQ(host.numbers.back(), 6);
    EXPECT_EQ(view->History().UndoStep(0)->kind, FrameUndoStep::Insert);
    // Short of memory: the message, nothing inserted.
    gc::MemoryProbe::setOverride(99);
    gc::ScopedMessageResponder answers;
    view->OnInsertFrame();
    EXPECT_EQ(answers.texts(), QStringList{g_langTexts.m_msgMemoryFull});
    EXPECT_EQ(g_pFrames->size(), 6);
}

TEST_F(FrameClipboardUi, EditInPaintNeedsACurrentFrame)
{
    makeSet(4, 3, 2);
    EXPECT_TRUE(enabled(cmd::FrameViewEditInPaint));
    g_pFrames->clear();
    EXPECT_FALSE(enabled(cmd::FrameViewEditInPaint));
    g_pFrames->push_back(tagged(4, 3, 10));
    g_pFrames->push_back(tagged(4, 3, 20));
    EXPECT_TRUE(enabled(cmd::EditCut));
    EXPECT_TRUE(enabled(cmd::EditCopy));
}

TEST_F(FrameClipboardUi, KeysPostTheCommandsOfTheMenuItems)
{
    makeSet(4, 3, 3);
    FrameTarget frame;
    gc::CommandRouter::instance().setFrame(&frame);
    // The Edit menu's items carry the ids the keys post.
    QWidget owner;
    const QList<QMenu*> menus = mainmenus::BuildMenu(mainmenus::kMenuFrames, &owner, mainmenus::BuildLanguageMenu(&owner),
                                                     mainmenus::BuildSkinMenu(&owner));
    auto actionOf = [&](int id) -> QAction* {
        for (QMenu* m : menus)
            for (QAction* a : m->actions())
                if (gc::CommandRouter::boundId(a) == id)
                    return a;
        return nullptr;
    };
    for (int id : {cmd::EditCut, cmd::EditCopy, cmd::EditPaste, cmd::FrameViewInsertFrame, cmd::FrameViewBlockTool,
                   cmd::EditUndo, cmd::EditRedo})
        EXPECT_NE(actionOf(id), nullptr) << id;
    // Ctrl+I and the menu item insert alike.
    sendKey(view.get(), Qt::Key_I, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(g_pFrames->size(), 4);
    actionOf(cmd::FrameViewInsertFrame)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(g_pFrames->size(), 5);
    // Ctrl+B and the menu item switch block mode alike.
    sendKey(view.get(), Qt::Key_B, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->m_blockMode, 1);
    actionOf(cmd::FrameViewBlockTool)->trigger();
    EXPECT_EQ(view->m_blockMode, 0);
    // Keys of the main window reach it through the router.
    sendKey(view.get(), Qt::Key_E, Qt::ShiftModifier);
    sendKey(view.get(), Qt::Key_S, Qt::ShiftModifier);
    sendKey(view.get(), Qt::Key_S);
    sendKey(view.get(), Qt::Key_N, Qt::ControlModifier);
    sendKey(view.get(), Qt::Key_G);
    sendKey(view.get(), Qt::Key_C); // nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.ids, (std::vector<int>{cmd::ViewEffect, cmd::ViewLayout, cmd::ToggleDockBar, cmd::FileNew,
                                           cmd::Capture}));
    // Digits run Design items; the keypad's do nothing; F2 and Insert act at once.
    sendKey(view.get(), Qt::Key_2);
    sendKey(view.get(), Qt::Key_0);
    sendKey(view.get(), Qt::Key_3, Qt::KeypadModifier);
    EXPECT_EQ(host.designItems, (std::vector<int>{1, 9}));
    sendKey(view.get(), Qt::Key_F2);
    EXPECT_EQ(host.tabs, 1);
    sendKey(view.get(), Qt::Key_Insert);
    EXPECT_EQ(theApp.m_overwrite, 1);
    sendKey(view.get(), Qt::Key_Insert);
    EXPECT_EQ(theApp.m_overwrite, 0);
    gc::CommandRouter::instance().unregisterTarget(&frame);
}

TEST_F(FrameClipboardUi, ArrowKeysMoveTheMatrixAndTheScrollBar)
{
    makeSet(64, 48, 1);
    view->resize(900, 700);
    view->m_zoom = 10;
    view->m_centerX = 450;
    view->m_centerY = 350;
    auto* bar = view->findChild<QScrollBar*>(QStringLiteral("hscroll"));
    ASSERT_NE(bar, nullptr);
    sendKey(view.get(), Qt::Key_Right);
    EXPECT_EQ(view->m_centerX, 225);
    EXPECT_EQ(bar->value(), 320 - 225 + 100); // (zoom x cols) / 2 - centre + 100
    sendKey(view.get(), Qt::Key_Left);
    EXPECT_EQ(view->m_centerX, 525);
    sendKey(view.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(view->m_centerX - 320, 450); // the left edge held at the client centre
    sendKey(view.get(), Qt::Key_Up);
    EXPECT_EQ(view->m_centerY, 350 + 175);
}

TEST_F(FrameClipboardUi, TheRangeDialog)
{
    makeSet(2, 2, 12);
    g_curFrame = 6;
    CDlgSelectFrame dlg;
    EXPECT_EQ(dlg.m_from, 7);
    EXPECT_EQ(dlg.m_to, 7);
    EXPECT_EQ(dlg.m_limit, 0);
    gc::ScopedMessageResponder answers;
    int step = 0;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemInt(CDlgSelectFrame::IDC_FROM), 7);
        // to = 13 is past the frame count: edit 1015 is selected and the dialog stays.
        d.SetDlgItemInt(CDlgSelectFrame::IDC_TO, 13);
        d.pressOk();
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(QApplication::focusWidget() == d.item(CDlgSelectFrame::IDC_TO) ||
                      d.itemAs<QLineEdit>(CDlgSelectFrame::IDC_TO)->hasSelectedText(),
                  true);
        // from 5 above to 4: edit 1014.
        d.SetDlgItemInt(CDlgSelectFrame::IDC_FROM, 5);
        d.SetDlgItemInt(CDlgSelectFrame::IDC_TO, 4);
        d.pressOk();
        EXPECT_FALSE(d.ended());
        EXPECT_TRUE(d.itemAs<QLineEdit>(CDlgSelectFrame::IDC_FROM)->hasSelectedText());
        // Not a number.
        d.SetDlgItemText(CDlgSelectFrame::IDC_FROM, QStringLiteral("x"));
        d.pressOk();
        EXPECT_FALSE(d.ended());
        // First and Last.
        qobject_cast<QAbstractButton*>(d.item(CDlgSelectFrame::IDC_FIRST))->click();
        qobject_cast<QAbstractButton*>(d.item(CDlgSelectFrame::IDC_LAST))->click();
        EXPECT_EQ(d.GetDlgItemInt(CDlgSelectFrame::IDC_FROM), 1);
        EXPECT_EQ(d.GetDlgItemInt(CDlgSelectFrame::IDC_TO), 12);
        d.pressOk();
        ++step;
    });
    EXPECT_EQ(dlg.DoModal(), gc::IDOK);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(dlg.m_from, 1);
    EXPECT_EQ(dlg.m_to, 12);
    EXPECT_EQ(dlg.m_limit, 12);
    ASSERT_EQ(answers.texts().size(), 3);
    EXPECT_EQ(answers.texts()[0], g_langTexts.m_msgParamError);
    EXPECT_EQ(answers.texts()[1], g_langTexts.m_msgParamError);
}

TEST_F(FrameClipboardUi, PopupMenuCarriesTheViewsCommands)
{
    makeSet(4, 3, 1);
    QMenu* m = view->PopupMenu();
    ASSERT_NE(m, nullptr);
    std::vector<int> ids;
    for (QAction* a : m->actions())
        if (const int id = gc::CommandRouter::boundId(a); id > 0)
            ids.push_back(id);
    for (int id : {cmd::EditCut, cmd::EditCopy, cmd::EditPaste, cmd::FrameViewInsertFrame, cmd::FrameViewBlockTool})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    EXPECT_EQ(view->PopupMenu(), m);
}

} // namespace

namespace {

// The digit keys go to the Design panel's own dispatch: "1" runs item 0 of the category shown,
// "0" item 9, which the Moving category has and Symmetry has not.
TEST(FrameViewDigitKeys, RunTheDesignPanelsItems)
{
    ResetSharedState();
    gc::CommandRouter::instance().reset();
    ASSERT_TRUE(g_frameManager.Add(8, 6));
    struct PlainHost : IFrameViewHost {
        void SetStatusText(int, const QString&) override {}
    } host;
    ColorSequence colours({ColorSeqEntry{0x00FF0000, 0, 0x00FF0000}, ColorSeqEntry{0x0000FF00, 0, 0x0000FF00}});
    SetColorSequenceSource(&colours);
    auto panel = std::make_unique<CDlgDesign>(nullptr);
    g_pDlgDesign = panel.get();
    {
        CGlowcastView view;
        view.SetHost(&host);
        auto* category = panel->itemAs<QComboBox>(CDlgDesign::IDC_CATEGORY);
        ASSERT_NE(category, nullptr);
        category->setCurrentIndex(0); // Moving
        sendKey(&view, Qt::Key_1);
        const int afterOne = g_pFrames->size();
        EXPECT_GT(afterOne, 1);
        sendKey(&view, Qt::Key_0);
        const int afterZero = g_pFrames->size();
        EXPECT_GT(afterZero, afterOne);
        sendKey(&view, Qt::Key_4, Qt::KeypadModifier); // the keypad's digits do nothing
        EXPECT_EQ(g_pFrames->size(), afterZero);
        category->setCurrentIndex(1); // Symmetry: six items
        sendKey(&view, Qt::Key_0);
        EXPECT_EQ(g_pFrames->size(), afterZero);
    }
    g_pDlgDesign = nullptr;
    panel.reset();
    SetColorSequenceSource(nullptr);
    ResetSharedState();
}

} // namespace
