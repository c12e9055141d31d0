// The capture dialog with a fake grabber and its timer ticked by hand, the capture frame's
// fields kept in step without echo, the finder with a fake locator, and the paint-program
// edit of the frame view's current frame with scripts as the paint program.
#include "frametools/capture/GatherManage.h"
#include "frametools/capture/PaintEditThread.h"
#include "frametools/capture/X11Screen.h"
#include "frametools/media/ImportFileDialog.h"

#include "editor/app/SharedState.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/CommandIds.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "platform/CommandRouter.h"
#include "platform/MemoryProbe.h"
#include "platform/PaintEditWatch.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace capture;

namespace {

// Fake screen source: the n-th grab is a picture of the asked size whose first byte, blue, is n. A
// test can thus tell by Body()[0] which tick made a frame. The value is cast to 8 bits, so grab
// 256 would read 0 again.
struct ColourGrabber : Grabber {
    int grabs = 0;
    Picture Grab(const QRect& area) override
    {
        ++grabs;
        return std::make_unique<CFrameData>(area.width(), area.height(), std::uint8_t(0), std::uint8_t(0),
                                            std::uint8_t(grabs));
    }
};

struct QuietHost : IFrameViewHost {
    void SetStatusText(int, const QString&) override {}
};

// Polls up to 400 times, 25 ms apart, so about 10 seconds before it gives up. The nested event
// loop lets process signals, file watches and timers be handled meanwhile. The condition is
// evaluated once more for the result, so it must be repeatable and free of side effects.
bool WaitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 400 && !done(); ++i) {
        QEventLoop loop;
        QTimer::singleShot(25, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

class CaptureDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        gc::CommandRouter::instance().reset();
        // A forced reading of 0 keeps the memory load of the test machine from stopping a
        // recording; one test raises it to 99 to cause just that.
        gc::MemoryProbe::setOverride(0);
        ASSERT_TRUE(g_frameManager.Add(8, 6));
        // Tops the set up to four blank frames, however many Add has already put there. The tests
        // count on indices 0 to 3 existing.
        while (g_pFrames->size() < 4)
            g_pFrames->push_back(std::make_unique<CFrameData>(8, 6, nullptr));
        // Frame 1 is neither the first nor the last, so a wrong insert position or a reload into
        // the wrong frame shows up.
        g_curFrame = 1;
        theApp.m_tempDir = m_temp.path() + u'/';
        view = std::make_unique<CGlowcastView>();
        view->SetHost(&host);
        theApp.m_pMainView = view.get();
        // Message boxes are answered at once and their texts kept. The answer is read at the time
        // of the call, so a test can change it between two questions.
        gc::setMessageResponder([this](const gc::MessageRequest& r) {
            messages << r.text;
            return answer;
        });
    }
    void TearDown() override
    {
        // The responder holds a pointer to this fixture, so it is removed before anything else is
        // taken down.
        gc::setMessageResponder({});
        view.reset();
        gc::CommandRouter::instance().reset();
        gc::MemoryProbe::clearOverride();
        ResetSharedState();
    }
    // Gives an initialised dialog without showing it. The fake grabber goes in before
    // OnInitDialog, so the dialog has it from its first use.
    std::unique_ptr<CGatherManage> openDialog()
    {
        auto d = std::make_unique<CGatherManage>();
        d->setGrabber(std::make_unique<ColourGrabber>());
        d->OnInitDialog();
        return d;
    }
    // Records n pictures by calling the tick directly. No event loop runs in between, so the real
    // timer adds none of its own. n has to stay within the dialog's limit, 100 by default, as
    // further ticks add nothing.
    void record(CGatherManage& d, int n)
    {
        d.StartCapture();
        for (int i = 0; i < n; ++i)
            d.OnCaptureTick();
        d.StopCapture();
    }

    gctest::ScratchDir m_temp;
    // Declared before the view, so it is still there when the view is destroyed.
    QuietHost host;
    std::unique_ptr<CGlowcastView> view;
    QStringList messages;
    int answer = gc::IDYES;
};

} // namespace

TEST_F(CaptureDialogTest, OpensWithTheFrameSizeAndTheDefaults)
{
    auto d = openDialog();
    EXPECT_EQ(d->GetDlgItemInt(CGatherManage::IDC_WIDTH), 8);
    EXPECT_EQ(d->GetDlgItemInt(CGatherManage::IDC_HEIGHT), 6);
    EXPECT_EQ(d->GetDlgItemInt(CGatherManage::IDC_RATE), 20);
    EXPECT_EQ(d->GetDlgItemInt(CGatherManage::IDC_MAX), 100);
    EXPECT_TRUE(d->IsDlgButtonChecked(CGatherManage::IDC_SMOOTH));
    EXPECT_EQ(d->captureFrame()->frameRect().size(), QSize(8, 6));
}

TEST_F(CaptureDialogTest, RecordsAtTheRateAndStopsAtTheLimit)
{
    auto d = openDialog();
    d->SetDlgItemInt(CGatherManage::IDC_RATE, 30);
    d->SetDlgItemInt(CGatherManage::IDC_MAX, 5);
    d->StartCapture();
    EXPECT_TRUE(d->captureTimer().isActive());
    // 1000 ms / 30 pictures = 33.3, cut to whole milliseconds.
    EXPECT_EQ(d->captureTimer().interval(), 33);
    EXPECT_FALSE(d->item(CGatherManage::IDC_PLAY)->isEnabled());
    // Nine ticks against a limit of 5: the recording has to end by itself, without StopCapture,
    // and the extra ticks must leave the count alone.
    for (int i = 0; i < 9; ++i)
        d->OnCaptureTick();
    EXPECT_FALSE(d->captureTimer().isActive());
    EXPECT_EQ(d->session().count(), 5);
    EXPECT_TRUE(d->item(CGatherManage::IDC_PLAY)->isEnabled());
    // A start during the preview ends the preview first.
    d->StartPreview();
    EXPECT_TRUE(d->previewTimer().isActive());
    d->StartCapture();
    EXPECT_FALSE(d->previewTimer().isActive());
    EXPECT_EQ(d->session().mode(), GatherSession::Mode::Capturing);
}

TEST_F(CaptureDialogTest, TheMemoryProbeStopsTheRecordingWithAMessage)
{
    auto d = openDialog();
    d->StartCapture();
    d->OnCaptureTick();
    d->OnCaptureTick();
    // The load is raised after two good ticks. The third one then stops the recording before
    // adding a picture, and the two already taken are kept.
    gc::MemoryProbe::setOverride(99);
    d->OnCaptureTick();
    EXPECT_FALSE(d->captureTimer().isActive());
    EXPECT_EQ(d->session().count(), 2);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Memory insufficiency.")});
}

TEST_F(CaptureDialogTest, ASizeChangeAsksWhetherToDropThePictures)
{
    auto d = openDialog();
    record(*d, 3);
    // With No the change is undone as a whole: the pictures stay and the field goes back from 5 to
    // 8.
    answer = gc::IDNO;
    d->SetDlgItemInt(CGatherManage::IDC_WIDTH, 5);
    EXPECT_EQ(d->session().count(), 3);
    EXPECT_EQ(d->GetDlgItemInt(CGatherManage::IDC_WIDTH), 8);
    // With Yes the three pictures are dropped, and the session and the capture frame both take the
    // new width.
    answer = gc::IDYES;
    d->SetDlgItemInt(CGatherManage::IDC_WIDTH, 5);
    EXPECT_EQ(d->session().count(), 0);
    EXPECT_EQ(d->session().width(), 5);
    EXPECT_EQ(d->captureFrame()->frameRect().width(), 5);
    // One question for each of the two changes: putting the 8 back into the field after No must
    // not ask again.
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(CaptureDialogTest, TheFieldsAndTheFrameFollowEachOtherWithoutEcho)
{
    auto d = openDialog();
    d->captureFrame()->show();
    QRect before = d->fieldsRect();
    QRect r = d->captureFrame()->frameRect();
    d->captureFrame()->setGeometry(r.translated(10, 0)); // what a drag does
    QCoreApplication::processEvents();
    // The whole rectangle is compared, so a move must shift the left edge by 10 and leave top,
    // width and height as they were.
    EXPECT_EQ(d->fieldsRect(), before.translated(10, 0));
    int reports = 0;
    // Connected after the simulated drag, so it counts just the reports caused by the field edit
    // below.
    QObject::connect(d->captureFrame(), &CGatherWnd::rectChanged, [&] { ++reports; });
    d->SetDlgItemInt(CGatherManage::IDC_WIDTH, 7);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->captureFrame()->frameRect().width(), 7);
    // A frame resized from the fields must not report back. Such an echo would write the fields
    // again while the user is still typing in them.
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(d->GetDlgItemInt(CGatherManage::IDC_WIDTH), 7);
}

TEST_F(CaptureDialogTest, TheFramesCaptionSitsWholeOnATabOfTheRedBorder)
{
    auto d = openDialog();
    CGatherWnd* w = d->captureFrame();
    w->show();
    w->setFrameRect(QRect(40, 40, 320, 200));
    QCoreApplication::processEvents();
    const QRect tab = w->captionRect();
    EXPECT_EQ(tab.top(), 0);
    // Strictly wider than the text, so the caption has some red beside it.
    EXPECT_GT(tab.width(), QFontMetrics(w->font()).horizontalAdvance(w->windowTitle()));
    // Kept whole by the mask that shows only the border when no compositor runs.
    if (!w->mask().isEmpty())
        EXPECT_EQ(w->mask().intersected(tab), QRegion(tab));
    // White letters on red: no white outside the letters' tab on the top band.
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Counts exact colours; the blended pixels at the edges of smoothed letters fall into neither
    // sum.
    int white = 0, red = 0;
    for (int y = tab.top(); y <= tab.bottom(); ++y)
        for (int x = tab.left(); x <= tab.right(); ++x) {
            white += img.pixel(x, y) == qRgb(255, 255, 255);
            red += img.pixel(x, y) == qRgb(255, 0, 0);
        }
    // Enough pure white shows that letters were drawn at all, and more red than white that they
    // stand on a red ground.
    EXPECT_GT(white, 20);
    EXPECT_GT(red, white);
    // Row 2 lies in the top band. Left and right of the tab it must be plain red, so no part of a
    // letter may reach there.
    for (int x = 0; x < img.width(); ++x)
        if (x < tab.left() || x > tab.right())
            ASSERT_EQ(img.pixel(x, 2), qRgb(255, 0, 0)) << x;
    // A frame narrower than the caption (a 64 x 48 matrix) takes a smaller font: the tab still
    // lies inside the frame with the whole caption on it.
    w->setFrameRect(QRect(40, 40, 110, 48));
    QCoreApplication::processEvents();
    const QRect narrow = w->captionRect();
    EXPECT_TRUE(w->rect().contains(narrow));
    EXPECT_LT(narrow.width(), 110);
}

TEST_F(CaptureDialogTest, AValueHeldToTheScreenIsShownWithItsLimitWhenTheEditEnds)
{
    auto d = openDialog();
    d->show();
    // The dialog holds the area to the screen (a 1920-pixel one when none is known).
    const int screenWidth = ScreenSize().isEmpty() ? 1920 : ScreenSize().width();
    auto* width = d->itemAs<QLineEdit>(CGatherManage::IDC_WIDTH);
    auto* left = d->itemAs<QLineEdit>(CGatherManage::IDC_LEFT);
    // The rows build on each other, as they run in order on one dialog. The third leaves the width
    // at 40, and from that comes the limit of the left edge in the fourth: on a 1920-pixel screen
    // 1920 - 40 = 1880.
    const struct {
        const char* what;
        QLineEdit* field;
        const char* typed;
        int taken;
        QString limit; // "" when nothing was held
    } cases[] = {
        {"a width past the screen", width, "99999", screenWidth,
         QStringLiteral("The capture area stays on the screen: its width can be 1 to %1 pixels.\n99999 was entered; %1 is "
                        "taken.")
             .arg(screenWidth)},
        {"a width of 0", width, "0", 1,
         QStringLiteral("The capture area stays on the screen: its width can be 1 to %1 pixels.\n0 was entered; 1 is taken.")
             .arg(screenWidth)},
        {"a width that fits", width, "40", 40, QString()},
        {"a left edge past the screen", left, "5000", screenWidth - 40,
         QStringLiteral("The capture area stays on the screen: its left edge can be 0 to %1.\n5000 was entered; %1 is "
                        "taken.")
             .arg(screenWidth - 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        c.field->setFocus();
        c.field->selectAll();
        // Typed key by key: the text stays as typed while the frame follows the held value.
        QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.field->text(), QString::fromLatin1(c.typed));
        // A value out of range brings no message while keys are still coming, since a half-typed
        // number may be out of range too.
        EXPECT_TRUE(messages.isEmpty());
        // Return ends the edit. Now the field shows the value really taken, and a message appears
        // just when that differs from what was typed.
        QTest::keyClick(c.field, Qt::Key_Return);
        EXPECT_EQ(c.field->text().toInt(), c.taken);
        EXPECT_EQ(messages, c.limit.isEmpty() ? QStringList() : QStringList{c.limit});
    }
    // The result of the last two rows together: the area ends exactly at the right edge of the
    // screen, with the height of 6 untouched.
    EXPECT_EQ(d->captureRect(), QRect(screenWidth - 40, 0, 40, 6));
}

TEST_F(CaptureDialogTest, TheFinderPutsTheFrameOnTheWindowFound)
{
    auto d = openDialog();
    d->captureFrame()->show();
    // The two rectangles differ in place and size, so the check below proves that the second one
    // is used.
    d->finder()->setLocator([](QPoint) {
        return std::optional<FoundWindow>(FoundWindow{QRect(100, 50, 400, 300), QRect(120, 80, 38, 27)});
    });
    d->show();
    QTest::mousePress(d->finder(), Qt::LeftButton);
    // The move is built by hand to carry the left button as held down, as in a drag that began on
    // the finder.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 40), d->finder()->mapToGlobal(QPointF(40, 40)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(d->finder(), &move);
    QTest::mouseRelease(d->finder(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->fieldsRect(), QRect(120, 80, 38, 27));
    EXPECT_EQ(d->session().width(), 38);
}

TEST_F(CaptureDialogTest, OkPutsThePicturesIntoTheSetAsOneUndoStep)
{
    auto d = openDialog();
    record(*d, 3);
    d->pressOk();
    EXPECT_TRUE(d->ended());
    EXPECT_EQ(g_pFrames->size(), 7);
    EXPECT_EQ(g_pFrames->at(2)->Body()[0], 1);
    // The pictures go in behind the current frame 1: grabs 1, 2, 3 land at indices 2, 3, 4, and
    // the old frames 2 and 3 move on to 5 and 6. The last one inserted becomes current.
    EXPECT_EQ(g_pFrames->at(4)->Body()[0], 3);
    EXPECT_EQ(g_curFrame, 4);
    EXPECT_EQ(view->History().UndoCount(), 1);
    // A single undo has to take out all three pictures, 7 frames back to 4.
    view->OnCommand(cmd::EditUndo);
    EXPECT_EQ(g_pFrames->size(), 4);
}

TEST_F(CaptureDialogTest, DeletingARangeAndSaving)
{
    auto d = openDialog();
    record(*d, 10);
    // Must be in place before OnDeleteFrames, which opens a modal dialog; the hook fills in the
    // range and presses OK. Both ends belong to the range: 3 to 5 removes three of the ten
    // pictures.
    gc::ScopedModalHook hook([](gc::Dialog& dlg) {
        dlg.SetDlgItemInt(1014, 3);
        dlg.SetDlgItemInt(1015, 5);
        dlg.pressOk();
    });
    d->OnDeleteFrames();
    EXPECT_EQ(d->session().count(), 7);
    const QString path = m_temp.file(QStringLiteral("c.vid"));
    ASSERT_TRUE(d->SaveVidTo(path));
    // Seven pictures of 6 rows with 8 x 3 = 24 bytes each make 1008 bytes; with the 294 bytes
    // besides them the file has 1302.
    EXPECT_EQ(QFileInfo(path).size(), 294 + 7 * 6 * 24);
    EXPECT_FALSE(d->SaveVidTo(m_temp.file(QStringLiteral("no/such/folder/c.vid"))));
    EXPECT_EQ(messages.back(), QStringLiteral("Save file fail!"));
}

TEST_F(CaptureDialogTest, AFileToPlayNeedsTheMediaPlayer)
{
    auto d = openDialog();
    d->CaptureMediaFile(m_temp.file(QStringLiteral("clip.avi")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(d->session().count(), 0);
}

TEST_F(CaptureDialogTest, PlayFileListsTheVideosOfTheMaterialImportAndAllFiles)
{
    auto d = openDialog();
    QStringList filters;
    // Reads the filters and cancels, so the click below returns without a file chosen.
    gc::ScopedFileDialogHook files([&](QFileDialog& f) {
        filters = f.nameFilters();
        f.reject();
    });
    QTest::mouseClick(d->itemAs<QPushButton>(CGatherManage::IDC_MEDIA), Qt::LeftButton);
    ASSERT_EQ(filters.size(), 2);
    // Compared with the import dialog's own pattern text, so the two lists cannot drift apart
    // unnoticed.
    EXPECT_TRUE(filters[0].contains(media::CImportFile::VideoPatterns())) << filters[0].toStdString();
    for (const char* p : {"*.avi", "*.mp4", "*.mkv", "*.swf", "*.mov"})
        EXPECT_TRUE(filters[0].contains(QLatin1String(p))) << p;
    EXPECT_FALSE(filters[0].contains(QLatin1String("*.vid"))) << "documents are no videos to play";
    EXPECT_EQ(filters[1], QStringLiteral("All files (*)"));
    EXPECT_TRUE(messages.empty());
}

// ---- the paint-program edit ----

namespace {
// Encodes a picture of one colour in memory. Being uniform, it still gives exact pixel values
// after it is scaled to the frame size.
QByteArray Png(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}
// First byte of the first pixel, its blue; R below takes the third, its red. With pictures of one
// colour this pixel stands for the whole frame.
int B(int index) { return g_pFrames->at(index)->Body()[0]; }
int R(int index) { return g_pFrames->at(index)->Body()[2]; }
} // namespace

TEST_F(CaptureDialogTest, BothSavesOfAHandedOverEditComeBackAndLeavingTheViewEndsIt)
{
    gctest::ScratchDir files;
    // Neither picture has the 8 x 6 of the frame, one being larger and one smaller, so the reload
    // must cope with both.
    files.write(QStringLiteral("one.png"), Png(16, 12, qRgb(255, 0, 0)));
    files.write(QStringLiteral("two.png"), Png(4, 3, qRgb(0, 0, 255)));
    // One save while it runs, then it exits with 0 and the save after comes from elsewhere.
    const QString program = gctest::writeScript(
        files, QStringLiteral("paint.sh"),
        QStringLiteral("cp '%1' \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n"
                       "( while [ ! -f '%3' ] && [ -d \"${1%/*}\" ]; do sleep 0.05; done; cat '%2' > \"$1\" ) &\n"
                       "exit 0")
            .arg(files.file(QStringLiteral("one.png")), files.file(QStringLiteral("two.png")),
                 files.file(QStringLiteral("go"))));
    // The view has to be visible first, because hiding it is what ends the edit further down.
    view->show();
    auto* s = new PaintEditThread(view.get());
    // The session deletes itself when the edit ends. This pointer then turns null, which makes the
    // end visible without touching a dead object.
    QPointer<PaintEditThread> session(s);
    int reloads = 0;
    QObject::connect(s, &PaintEditThread::reloaded, [&] { ++reloads; });
    QString why;
    ASSERT_TRUE(s->start(program, &why)) << why.toStdString();
    const QString folder = QFileInfo(s->watch()->filePath()).path();
    // The script's first save writes a temporary file and renames it over the picture, while the
    // second rewrites the picture in place. Both ways of saving must be noticed.
    ASSERT_TRUE(WaitUntil([&] { return reloads >= 1; }));
    EXPECT_EQ(R(1), 255);
    ASSERT_TRUE(WaitUntil([&] { return s->watch()->process()->state() == QProcess::NotRunning; }));
    EXPECT_EQ(s->watch()->process()->exitCode(), 0);
    EXPECT_TRUE(s->active()); // the launcher's exit does not end the edit
    // The background part of the script waits for this file. The second save thus cannot come
    // before the checks on the exited launcher are done.
    files.write(QStringLiteral("go"), "1");
    ASSERT_TRUE(WaitUntil([&] { return reloads >= 2; }));
    EXPECT_EQ(B(1), 255);
    EXPECT_EQ(R(1), 0);
    view->hide(); // the user leaves the frame view
    ASSERT_TRUE(WaitUntil([&] { return session.isNull(); }));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(CaptureDialogTest, TurningToAnotherFrameEndsTheProgramAndLaterSavesChangeNothing)
{
    gctest::ScratchDir files;
    files.write(QStringLiteral("red.png"), Png(8, 6, qRgb(255, 0, 0)));
    // exec replaces the shell by sleep, so terminating the process hits the sleeping program
    // itself and leaves no child behind.
    const QString program = gctest::writeScript(files, QStringLiteral("sleep.sh"), QStringLiteral("exec sleep 30"));
    auto* s = new PaintEditThread(view.get());
    QPointer<PaintEditThread> session(s);
    ASSERT_TRUE(s->start(program));
    QProcess* p = s->watch()->process();
    // Copied now, since the session and its watch are gone by the time the path is needed again.
    const QString file = s->watch()->filePath();
    bool ended = false;
    QObject::connect(p, &QProcess::finished, [&] { ended = true; });
    // Just the index changes and the view gets no command, so the session has to notice the turn
    // while WaitUntil runs the event loop.
    g_curFrame = 2;
    ASSERT_TRUE(WaitUntil([&] { return session.isNull(); }));
    EXPECT_TRUE(ended); // terminated, not left running
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).path()));
    // A save to the old path afterwards reaches no frame.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    // This picture has the size of the frames, so a size mismatch cannot be the reason that
    // nothing is loaded.
    QFile::copy(files.file(QStringLiteral("red.png")), file);
    // Three settle times give a watch that wrongly lived on enough time to load the file; without
    // the wait the check below would prove nothing.
    QTest::qWait(3 * gc::PaintEditWatch::kSettleMilliseconds);
    for (int i = 0; i < g_pFrames->size(); ++i)
        EXPECT_EQ(R(i), 0);
    // The session removed its folder when it ended, so the one made again here is left to the test
    // to delete.
    QDir(QFileInfo(file).path()).removeRecursively();
}

TEST_F(CaptureDialogTest, TheFrameViewCommandStartsTheEditOrSaysWhyNot)
{
    // No paint program anywhere: a message, no session.
    gctest::ScopedAppFolders folders;
    const QByteArray path = qgetenv("PATH");
    // PATH belongs to the whole process, so it is put back right after the command, before the
    // checks and the tests that follow.
    qputenv("PATH", QByteArray("/nonexistent"));
    view->OnCommand(cmd::FrameViewEditInPaint);
    qputenv("PATH", path);
    EXPECT_EQ(messages.size(), 1);
    // A session is created with the view as its parent, as in the tests above, so one started by
    // the command would be found among the view's children.
    EXPECT_TRUE(view->findChildren<PaintEditThread*>().isEmpty());
}
