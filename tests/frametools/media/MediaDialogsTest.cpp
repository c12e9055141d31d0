// The windows of the media tools: the import dialog's preview and fields, its confirm into an
// import, the codec choice of the AVI export, and the two commands of the main window.
#include "MediaTestSupport.h"
#include "support/TestSupport.h"

#include "core/model/LangTexts.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/ModelState.h"
#include "frametools/media/AviExportDialog.h"
#include "frametools/media/ImportFileDialog.h"
#include "frametools/media/SwfHeader.h"
#include "core/model/DocumentFile.h"
#include "platform/MemoryProbe.h"
#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QThread>
#include <gtest/gtest.h>

using namespace media;

namespace {

// Drives the import dialog, the import itself and the codec dialog without a user. A modal hook
// receives the dialog while DoModal runs, fills its fields and presses OK or Cancel, and a message
// responder records the texts that would have been shown. The fixture starts each test with one 16
// x 8 frame in the model, so a g_pFrames size of 1 at the end means that nothing was imported. The
// input files are made in the scratch folder, by ffmpeg or from hand-written bytes.
class MediaDialogs : public mediatest::MediaFixture {
protected:
    void SetUp() override
    {
        // The base SetUp resets the model, so it has to run before the frame set is added; in the
        // other order the reset would drop the set again.
        MediaFixture::SetUp();
        ASSERT_TRUE(g_frameManager.Add(16, 8));
        g_curFrame = 0;
    }
};

TEST_F(MediaDialogs, SelectingAVideoFillsTheFieldsAndPlaysItsPreviewThenConfirmImports)
{
    if (mediatest::tool("ffmpeg").isEmpty())
        GTEST_SKIP() << "no ffmpeg program";
    const QString path = dir.file("clip.avi");
    // 10 frames per second for 2 seconds gives the 20 frames expected below in both the total and
    // the count field.
    ASSERT_TRUE(mediatest::ffmpeg({"-f", "lavfi", "-i", "testsrc=s=64x32:r=10:d=2", "-c:v", "mjpeg", path}));
    // The hook runs inside the DoModal call below, so it must be installed before it. The cast
    // holds because the dialog opened there is a CImportFile.
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        auto& dlg = static_cast<CImportFile&>(d);
        dlg.PreviewSelection(path);
        EXPECT_EQ(dlg.GetDlgItemInt(CImportFile::IDC_FRAMES), 20);
        EXPECT_EQ(dlg.GetDlgItemInt(CImportFile::IDC_COUNT), 20);
        EXPECT_EQ(dlg.GetDlgItemInt(CImportFile::IDC_WIDTH), 64);
        EXPECT_EQ(dlg.GetDlgItemInt(CImportFile::IDC_HEIGHT), 32);
        EXPECT_TRUE(dlg.item(CImportFile::IDC_FIRST)->isVisibleTo(&dlg));
        EXPECT_TRUE(dlg.IsDlgButtonChecked(CImportFile::IDC_SCALE));
        EXPECT_FALSE(dlg.PreviewImage().isNull());
        EXPECT_TRUE(dlg.PreviewPlaying());
        // Count and first frame are changed after the preview has filled the fields. 5 and 2
        // differ from what the preview gives for the count and from a start at the beginning, so
        // the request shows that the typed values are used.
        dlg.SetDlgItemInt(CImportFile::IDC_COUNT, 5);
        dlg.SetDlgItemInt(CImportFile::IDC_FIRST, 2);
        dlg.SetDlgItemText(CImportFile::IDC_FILENAME, path);
        dlg.pressOk();
    });
    // No none.swf is ever written to the scratch folder, so the path checked in m_request has to
    // come from the name field filled in the hook.
    CImportFile dlg(dir.file("none.swf"));
    ASSERT_EQ(dlg.DoModal(), gc::IDOK);
    EXPECT_EQ(dlg.m_request.path, path);
    EXPECT_EQ(dlg.m_request.count, 5);
    EXPECT_EQ(dlg.m_request.first, 2);
    // Leaving the dialog has to stop a preview that was still running when OK was pressed.
    EXPECT_FALSE(dlg.PreviewPlaying());
    // The import takes the request as the dialog left it: 5 frames join the fixture's one, which
    // makes 6.
    EXPECT_EQ(RunMaterialImport(dlg.m_request, nullptr), 5);
    EXPECT_EQ(g_pFrames->size(), 6);
}

TEST_F(MediaDialogs, ADocumentPreviewStepsThroughItsFramesAndStopsAtTheEnd)
{
    // A one-set document of three 16 x 8 frames, written by the document writer.
    CFrameManager sets(CFrameManager::Use::Staging);
    CFrameList frames;
    for (int k = 0; k < 3; ++k)
        frames.push_back(mediatest::patterned(16, 8, k));
    // The frame list is moved into the set, so it must not be used after this call.
    ASSERT_TRUE(sets.AddSet(16, 8, QString(), std::move(frames), std::unique_ptr<CFrameListWY>()));
    ASSERT_TRUE(vid::SaveDocumentFile(dir.file("d.vid"), sets, {}));
    // The dialog is never run modally here; the preview has to work on a dialog that is merely
    // constructed.
    CImportFile dlg(dir.file("none.swf"));
    dlg.PreviewSelection(dir.file("d.vid"));
    EXPECT_EQ(dlg.GetDlgItemInt(CImportFile::IDC_FRAMES), 3);
    // A document hides the first-frame field, where a video shows it. isVisibleTo asks relative to
    // the dialog, which is needed because the test never shows the dialog and isVisible would be
    // false in either case.
    EXPECT_FALSE(dlg.item(CImportFile::IDC_FIRST)->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.PreviewPlaying());
    // The preview needs the event loop to advance. The loop is bounded: 40 turns sleep for at
    // least 400 ms together, and a preview still playing after that fails the check below instead
    // of hanging the test.
    for (int i = 0; i < 40 && dlg.PreviewPlaying(); ++i)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    EXPECT_FALSE(dlg.PreviewPlaying());
}

TEST_F(MediaDialogs, AFileOfNoKnownKindShowsNothingAndIsRefusedWithTheMessage)
{
    dir.write("junk.avi", QByteArray(3000, 'j'));
    gc::ScopedMessageResponder responder;
    CImportFile dlg(dir.file("none.swf"));
    dlg.PreviewSelection(dir.file("junk.avi"));
    EXPECT_EQ(dlg.GetDlgItemInt(CImportFile::IDC_FRAMES), 0);
    ImportRequest rq;
    rq.path = dir.file("junk.avi");
    // A frame count of 0 imports nothing and says nothing.
    EXPECT_EQ(RunMaterialImport(rq, nullptr), 0);
    EXPECT_TRUE(responder.requests().empty());
    // Asked for anyway (the fields typed over): refused with the message.
    rq.frames = rq.count = 10;
    // Same path as before; just the two counts differ, so the frame count alone decides between
    // the silent return and the message.
    EXPECT_EQ(RunMaterialImport(rq, nullptr), 0);
    // Comparing the whole list also proves that exactly one message was shown.
    EXPECT_EQ(responder.texts(), QStringList{g_langTexts.m_msgUnsupportedFile});
    EXPECT_EQ(g_pFrames->size(), 1);
}

TEST_F(MediaDialogs, ConfirmingAFileThatGivesNothingSaysWhyAndTheDialogStays)
{
    dir.write("junk.avi", QByteArray(3000, 'j'));
    dir.write("junk.vid", QByteArray("qoxa1 but nothing after it"));
    dir.write("words.png", "no picture at all");
    // 9000 x 9000 is 81000000 pixels, above the limit of 67108864 that the expected reason names.
    dir.write("big.bmp", gctest::bmpHead(9000, 9000));
    // Refused by the Flash renderer before it starts anything.
    dir.write("cut.swf", MakeSwfHeader(30, 20, 12, 9, QByteArray(100, 'x')).left(60));
    const struct {
        const char* file;
        QString text;
        QString reason;
    } cases[] = {
        {"junk.avi", g_langTexts.m_msgUnsupportedFile, NoVideoText()},
        {"junk.vid", g_langTexts.m_msgUnsupportedFile, QStringLiteral("It is no document of this program, or a damaged one.")},
        {"words.png", g_langTexts.m_msgUnsupportedFile, QStringLiteral("It is no picture this program reads.")},
        {"big.bmp", g_langTexts.m_msgUnsupportedFile,
         QStringLiteral("The picture is 9000 x 9000 pixels; at most 67108864 pixels (8192 x 8192) can be used.")},
        {"cut.swf", g_langTexts.m_msgUnsupportedFile, QStringLiteral("The movie is cut short.")},
        {"missing.avi", QStringLiteral("Open file fail!"), QStringLiteral("No such file or directory")},
    };
    // Responder, hook and dialog are new for each case, so a message from one case cannot be
    // counted in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        gc::ScopedMessageResponder responder;
        const QString path = dir.file(QString::fromLatin1(c.file));
        // Starts as true, the failing value, so the check below also fails if the hook never runs.
        bool ended = true;
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            d.SetDlgItemText(CImportFile::IDC_FILENAME, path);
            d.pressOk();
            ended = d.ended();
            // The refused OK leaves the dialog open, so the hook has to cancel it to let DoModal
            // return.
            d.pressCancel();
        });
        CImportFile dlg(dir.file("none.swf"));
        EXPECT_EQ(dlg.DoModal(), gc::IDCANCEL);
        EXPECT_FALSE(ended) << "the dialog stays for another choice";
        ASSERT_EQ(responder.requests().size(), 1u);
        EXPECT_EQ(responder.texts()[0].toStdString(), c.text.toStdString());
        // The details carry the full path, a line feed and then the reason, while the text above
        // them stays general.
        EXPECT_EQ(responder.details()[0].toStdString(), (path + u'\n' + c.reason).toStdString());
        EXPECT_EQ(g_pFrames->size(), 1);
    }
}

TEST_F(MediaDialogs, AFileRefusedFromTheBrowserLeavesTheBrowserForAnotherChoice)
{
    dir.write("junk.vid", QByteArray("qoxa1 but nothing after it"));
    gc::ScopedMessageResponder responder;
    // Both start with the value that fails the checks, so a hook that stops early cannot pass the
    // test.
    bool browserBack = false, ended = true;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        // A child widget counts as visible only while its parents are, so the dialog must be shown
        // before isVisible on the browser means anything.
        d.show();
        auto* browser = d.findChild<QFileDialog*>();
        ASSERT_NE(browser, nullptr);
        browser->selectFile(dir.file("junk.vid"));
        // The browser's own Open, or a double click on the file.
        QMetaObject::invokeMethod(browser, "accept", Qt::DirectConnection);
        // accept is a protected slot, hence the call by name. The direct connection runs it at
        // once, so the refusal and its message are over when the state is read here.
        browserBack = browser->isVisible();
        ended = d.ended();
        d.pressCancel();
    });
    CImportFile dlg(dir.file("none.swf"));
    EXPECT_EQ(dlg.DoModal(), gc::IDCANCEL);
    EXPECT_EQ(responder.texts(), QStringList{g_langTexts.m_msgUnsupportedFile});
    EXPECT_FALSE(ended);
    EXPECT_TRUE(browserBack) << "the file list, name and buttons stay to choose another file";
}

TEST_F(MediaDialogs, AFlashMovieWithoutARendererIsRefusedWithAMessage)
{
    gctest::ScopedAppFolders folders;
    dir.write("m.swf", MakeSwfHeader(30, 20, 12, 9));
    CImportFile dlg(dir.file("none.swf"));
    dlg.PreviewSelection(dir.file("m.swf"));
    // The 9 frames and the width of 30 come from the header alone, so the fields are filled
    // although no renderer can be had.
    EXPECT_EQ(dlg.GetDlgItemInt(CImportFile::IDC_FRAMES), 9);
    EXPECT_EQ(dlg.GetDlgItemInt(CImportFile::IDC_WIDTH), 30);
    // Created after the preview, so the one message counted below comes from the import.
    gc::ScopedMessageResponder responder;
    ImportRequest rq;
    rq.path = dir.file("m.swf");
    rq.frames = rq.count = 9;
    EXPECT_EQ(RunMaterialImport(rq, nullptr), 0);
    ASSERT_EQ(responder.requests().size(), 1u);
    EXPECT_TRUE(responder.texts()[0].contains(QStringLiteral("No Flash renderer")));
    EXPECT_EQ(g_pFrames->size(), 1);
}

TEST_F(MediaDialogs, TheCodecChoiceOffersTheUncompressedDefaultFirstAndCancelGivesNone)
{
    {
        // The inner scope ends this hook before the cancelling hook of the second half is
        // installed.
        gc::ScopedModalHook hook([](gc::Dialog& d) {
            auto* list = d.itemAs<QListWidget>(CAviCodecDialog::IDC_CODECS);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->currentRow(), 0);
            // At least two codecs are needed, because row 1 is chosen next to tell a real choice
            // from the default row 0.
            EXPECT_GE(list->count(), 2);
            list->setCurrentRow(1);
            d.pressOk();
        });
        // DialogCodecChooser only gives a callable; the second pair of parentheses runs it and
        // opens the dialog.
        const auto c = DialogCodecChooser(nullptr)();
        ASSERT_TRUE(c);
        // The rows of the list follow the order of AvailableAviCodecs, so row 1 must give the
        // encoder at index 1.
        EXPECT_EQ(*c, AvailableAviCodecs()[1].encoder);
    }
    gc::ScopedModalHook hook([](gc::Dialog& d) { d.pressCancel(); });
    EXPECT_FALSE(DialogCodecChooser(nullptr)());
}

} // namespace
