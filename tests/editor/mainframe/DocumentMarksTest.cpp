// The document's modified mark in the main window (offscreen): every change of the frame
// sets marks it and the title shows it, whether or not the change records an undo step; the
// document's own start, New and Open end unmodified.
#include "canvas/EffectWindowSession.h"
#include "core/controls/DocFileDialog.h"
#include "core/controls/SetSize.h"
#include "editor/document/GlowcastDoc.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/DlgMF.h"
#include "editor/mainframe/MainFrame.h"
#include "core/model/DocumentFile.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "frametools/capture/GatherManage.h"
#include "frametools/media/ImportFileDialog.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageService.h"
#include "support/TestSupport.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Gives the capture dialog a picture of exactly the requested size in one flat colour, so the
// capture case does not depend on what the screen shows.
struct ColourGrabber : capture::Grabber {
    capture::Picture Grab(const QRect& area) override
    {
        return std::make_unique<CFrameData>(area.width(), area.height(), std::uint8_t(0), std::uint8_t(0),
                                            std::uint8_t(90));
    }
};

// The main window as the program starts it: the first document, then the window (which the
// session turns to the effect window).
class DocumentMarks : public canvastest::EffectWindowSession {
protected:
    void SetUp() override
    {
        StartEffectWindow(1200, 800);
        // A fatal assertion inside StartEffectWindow returns only from that function. Without this
        // check the dispatch below would still run after a failed start.
        ASSERT_FALSE(HasFatalFailure());
        dispatch(cmd::ViewFrames);
    }
    void MakeSets() override
    {
        // Set before OnFirstDocument, so the size is in place when the first document is made. The
        // test below uses the same 8 x 6 for its sets.
        theApp.m_cols = 8;
        theApp.m_rows = 6;
        doc().OnFirstDocument();
    }
    CGlowcastDoc& doc() const { return *m_frame->GetActiveDocument(); }
    bool marked() const { return doc().IsModified(); }
    bool titleMarked() const { return m_frame->isWindowModified(); }
    // Clears the document's flag and then refreshes the title, so that marked() and titleMarked()
    // both start from false.
    void unmark()
    {
        doc().SetModifiedFlag(false);
        m_frame->RefreshTitle();
    }
    // A document of one set of w x h with `frames` frames, saved as the editor saves it.
    QString savedDocument(const QString& name, int w, int h, int frames)
    {
        // A local manager builds the file's set, so the sets of the open document in
        // g_frameManager are not used for it.
        CFrameManager sets(CFrameManager::Use::Staging);
        EXPECT_TRUE(sets.Add(w, h));
        // Tops the set up to the requested total, counting what Add already put there: with one
        // frame from Add, a request for 3 pushes two more.
        while (sets.Frames(0)->size() < frames)
            sets.Frames(0)->push_back(std::make_unique<CFrameData>(w, h, std::uint8_t(50), 0, 0));
        const QString path = m_dir.file(name);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(vid::SaveDocumentFile(path, sets, {}));
        return path;
    }
    void importMaterial(const QString& path, int frames)
    {
        media::ImportRequest rq;
        rq.path = path;
        rq.frames = frames;
        // Equal to the file's frame count, so the import takes the whole file.
        rq.count = frames;
        media::RunMaterialImport(rq, m_frame.get());
        pump();
    }

    gctest::ScratchDir m_dir;
    // Answers message boxes in place of a user; the second test sets its default answer to No.
    gc::ScopedMessageResponder m_messages;
};

} // namespace

TEST_F(DocumentMarks, EveryChangeOfTheFrameSetsMarksTheDocumentAndItsTitle)
{
    // Each row gives a name, an optional preparation, the action and whether the action must mark
    // the document. The last three rows must leave it unmarked.
    const canvastest::MarkCase cases[] = {
        {"a .vid imported into the set", {}, [&] {
             importMaterial(savedDocument(QStringLiteral("same.vid"), 8, 6, 3), 3);
             // The set's one frame plus the three imported ones.
             EXPECT_EQ(g_pFrames->size(), 4);
         }, true},
        {"a .vid of another size imported as a new set", {}, [&] {
             // 5 x 4 does not match the 8 x 6 set, so the frames go into a second set.
             importMaterial(savedDocument(QStringLiteral("other.vid"), 5, 4, 2), 2);
             EXPECT_EQ(g_frameManager.GetCount(), 2);
         }, true},
        {"captured pictures inserted", {}, [&] {
             capture::CGatherManage dlg;
             dlg.setGrabber(std::make_unique<ColourGrabber>());
             dlg.OnInitDialog();
             dlg.StartCapture();
             dlg.OnCaptureTick();
             dlg.OnCaptureTick();
             dlg.StopCapture();
             dlg.pressOk();
             pump();
             // One frame was there already, and the two ticks add a picture each.
             EXPECT_EQ(g_pFrames->size(), 3);
         }, true},
        {"a frame set added", {}, [&] {
             // The hook must exist before the dispatch, which opens a modal dialog that would
             // otherwise wait for a user.
             gc::ScopedModalHook hook([](gc::Dialog& d) { d.pressOk(); });
             dispatch(CGlowcastDoc::ID_FRAMESET_NEW);
             EXPECT_EQ(g_frameManager.GetCount(), 2);
         }, true},
        {"the selected frame set deleted", [&] {
             ASSERT_TRUE(g_frameManager.Add(4, 3));
             // Preparation must end unmarked, since the loop asserts that before it runs the
             // action.
             unmark();
         }, [&] {
             dispatch(CGlowcastDoc::ID_FRAMESET_DELETE);
             EXPECT_EQ(g_frameManager.GetCount(), 1);
         }, true},
        {"a frame inserted in the frame view", [&] { dispatch(cmd::ViewFrames); },
         [&] { dispatch(cmd::FrameViewInsertFrame); }, true},

        {"another set chosen in the frame bar", [&] {
             ASSERT_TRUE(g_frameManager.Add(4, 3));
             unmark();
         }, [&] {
             auto* sets = m_frame->m_wndFrameBar->itemAs<QComboBox>(CDlgMF::IDC_SET);
             ASSERT_TRUE(sets);
             sets->setCurrentIndex(0);
             // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test
             // emits it itself.
             emit sets->activated(0);
             pump();
             EXPECT_EQ(g_frameManager.GetSelected(), 0);
         }, false},
        {"the views switched", {}, [&] {
             dispatch(cmd::ViewFrames);
             dispatch(cmd::ViewEffect);
             dispatch(cmd::ViewFrames);
         }, false},
        {"a frame set not added (cancelled)", {}, [&] {
             gc::ScopedModalHook hook([](gc::Dialog& d) { d.pressCancel(); });
             dispatch(CGlowcastDoc::ID_FRAMESET_NEW);
         }, false},
    };
    for (const canvastest::MarkCase& c : cases) {
        SCOPED_TRACE(c.action);
        // Passing -1 removes every set, so each case starts with a single 8 x 6 set whatever the
        // case before it left.
        g_frameManager.Delete(-1);
        ASSERT_TRUE(g_frameManager.Add(8, 6));
        unmark();
        if (c.prepare)
            c.prepare();
        // An ASSERT that fails inside a preparation lambda leaves only the lambda; this stops the
        // test as well.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(marked());
        c.act();
        EXPECT_EQ(marked(), c.marks);
        // The title is compared apart from the flag, so a change that sets the flag but leaves the
        // title stale fails here.
        EXPECT_EQ(titleMarked(), c.marks);
    }
}

TEST_F(DocumentMarks, TheDocumentsOwnStartNewAndOpenEndUnmodified)
{
    // The first document, with the effect window shown once (its history starts then).
    EXPECT_FALSE(marked());
    EXPECT_FALSE(titleMarked());

    struct Case {
        std::string action;
        std::function<void()> act;
    };
    const QString saved = savedDocument(QStringLiteral("show.vid"), 6, 5, 4);
    const Case cases[] = {
        {"File > New", [&] {
             gc::ScopedModalHook hook([](gc::Dialog& d) {
                 d.SetDlgItemInt(CSetSize::IDC_WIDTH, 7);
                 d.SetDlgItemInt(CSetSize::IDC_HEIGHT, 5);
                 d.pressOk();
             });
             dispatch(cmd::FileNew);
             // 7 differs from the widths used before, 8 and 6, so the check passes only if the new
             // document took the dialog's size.
             EXPECT_EQ(g_frameManager.Width(0), 7);
         }},
        {"File > Open of a .vid", [&] {
             gc::ScopedModalHook hook([&](gc::Dialog& d) {
                 d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, saved);
                 d.pressOk();
             });
             dispatch(cmd::FileOpen);
             EXPECT_EQ(doc().GetPathName(), saved);
         }},
        {"a .vid named on the command line", [&] {
             m_frame->SetPendingDocument(saved);
             // The document is opened from the event loop, so events must run before the checks.
             pump();
             // The saved file has four frames. The frame inserted before the action is gone, which
             // shows that the file replaced the edited document.
             EXPECT_EQ(g_pFrames->size(), 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // An edit first, dropped when the question is answered No.
        dispatch(cmd::FrameViewInsertFrame);
        ASSERT_TRUE(marked());
        // Must be set before the action, which asks about the unsaved edit.
        m_messages.setDefaultAnswer(gc::IDNO);
        c.act();
        EXPECT_FALSE(marked());
        EXPECT_FALSE(titleMarked());
        // Showing the effect window for the new document must not count as a change either.
        dispatch(cmd::ViewEffect);
        EXPECT_FALSE(marked());
        // Back to the frame view, where the next case inserts its frame.
        dispatch(cmd::ViewFrames);
    }
}
