// The media for the capture dialog: a video played inside a frame window shows its picture
// there (right way up), and a Flash movie without the renderer cannot be played.
#include "MediaTestSupport.h"

#include "frametools/capture/CaptureMedia.h"
#include "frametools/media/CaptureMediaPlayer.h"
#include "frametools/media/SwfHeader.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

namespace {

class CaptureMediaTest : public mediatest::MediaFixture {};

QImage Grab(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(CaptureMediaTest, AVideoPlaysInsideTheFrameTheRightWayUp)
{
    // Red above, blue below, for two seconds.
    const QString file = dir.file(QStringLiteral("halves.avi"));
    ASSERT_TRUE(mediatest::ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=32x16:d=2:r=10", "-f", "lavfi", "-i",
                                   "color=c=blue:s=32x16:d=2:r=10", "-filter_complex", "[0][1]vstack", "-c:v",
                                   "mjpeg", "-q:v", "2", file}));
    media::InstallCaptureMedia();
    std::unique_ptr<capture::CaptureMedia> m = capture::MakeCaptureMedia();
    ASSERT_TRUE(m);
    QWidget frame;
    frame.resize(64, 64);
    frame.show();
    EXPECT_FALSE(m->PlayVideo(dir.file(QStringLiteral("missing.avi")), &frame));
    ASSERT_TRUE(m->PlayVideo(file, &frame));
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage shown = Grab(frame);
    EXPECT_GT(qRed(shown.pixel(32, 10)), 200);
    EXPECT_LT(qBlue(shown.pixel(32, 10)), 60);
    EXPECT_GT(qBlue(shown.pixel(32, 54)), 200);
    EXPECT_LT(qRed(shown.pixel(32, 54)), 60);
    m->StopVideo();
    EXPECT_TRUE(frame.findChildren<QWidget*>().isEmpty()) << "the picture goes with the stop";

    // Without the Flash renderer's helper in the data folders a movie cannot be played, and
    // the reason names what is missing.
    {
        gctest::ScopedAppFolders folders;
        dir.write("movie.swf", media::MakeSwfHeader(30, 20, 12, 9));
        EXPECT_FALSE(m->PlayVideo(dir.file(QStringLiteral("movie.swf")), &frame));
        EXPECT_TRUE(m->Reason().contains(QStringLiteral("render-swf.mjs"))) << m->Reason().toStdString();
        EXPECT_TRUE(frame.findChildren<QWidget*>().isEmpty());
    }
    capture::SetCaptureMediaFactory({});
}
