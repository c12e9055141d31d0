// Play File... of the capture dialog with a Flash movie: the movie plays inside the capture
// frame at its frame rate, and the capture records it as it plays (the grabber reads the
// capture frame's own picture, as a screen grab of it would).
#include "SwfWriter.h"

#include "editor/app/SharedState.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "frametools/capture/GatherLogic.h"
#include "frametools/capture/GatherManage.h"
#include "frametools/capture/GatherWnd.h"
#include "frametools/media/CaptureMediaPlayer.h"
#include "platform/CommandRouter.h"
#include "platform/MemoryProbe.h"
#include "platform/ui/MessageService.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <set>

using namespace capture;

namespace {

struct FrameGrabber : Grabber {
    explicit FrameGrabber(CGatherManage*& d) : dialog(d) {}
    Picture Grab(const QRect& area) override
    {
        QWidget* frame = dialog ? dialog->captureFrame() : nullptr;
        if (!frame)
            return {};
        const QImage img = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return PictureFromImage(img.scaled(area.size()));
    }
    CGatherManage*& dialog;
};

struct QuietHost : IFrameViewHost {
    void SetStatusText(int, const QString&) override {}
};

// The leftmost column of row y that is mostly red or blue, -1 when none is.
int RectLeft(const CFrameData& f, int y)
{
    const std::uint8_t* row = f.Row(y);
    for (int x = 0; x < f.Width(); ++x)
        if (row[3 * x + 2] > 128 || row[3 * x] > 128)
            return x;
    return -1;
}

} // namespace

TEST(FlashCapture, TheMoviePlaysInTheFrameAndTheCaptureRecordsItChanging)
{
    ResetSharedState();
    gc::CommandRouter::instance().reset();
    gc::MemoryProbe::setOverride(0);
    ASSERT_TRUE(g_frameManager.Add(30, 20));
    g_pFrames->push_back(std::make_unique<CFrameData>(30, 20, nullptr));
    gctest::ScratchDir temp;
    theApp.m_tempDir = temp.path() + u'/';
    QuietHost host;
    auto view = std::make_unique<CGlowcastView>();
    view->SetHost(&host);
    theApp.m_pMainView = view.get();
    QStringList messages;
    gc::setMessageResponder([&messages](const gc::MessageRequest& r) {
        messages << r.text + u'\n' + r.detail;
        return gc::IDOK;
    });
    media::InstallCaptureMedia();

    const swftest::MovingRect m; // 30 frames at 10 a second
    temp.write(QStringLiteral("m.swf"), swftest::MovingRectMovie(m));
    CGatherManage* raw = nullptr;
    {
        auto d = std::make_unique<CGatherManage>();
        raw = d.get();
        d->setGrabber(std::make_unique<FrameGrabber>(raw));
        d->OnInitDialog();
        d->SetDlgItemInt(CGatherManage::IDC_MAX, 200);
        d->CaptureMediaFile(temp.file(QStringLiteral("m.swf")));
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        // Recorded until the movie's colour change shows (it comes one second in).
        const auto blueSeen = [&d] {
            const auto& p = d->session().pictures();
            return !p.empty() && RectLeft(*p.back(), 10) >= 0 && p.back()->Row(10)[3 * RectLeft(*p.back(), 10)] > 128;
        };
        QElapsedTimer clock;
        clock.start();
        while (!blueSeen() && clock.elapsed() < 20000) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        d->StopCapture();
        GatherSession& s = d->session();
        ASSERT_GT(s.count(), 8);
        // The rectangle moves right across the recording, red first and blue later.
        std::set<int> places;
        int last = -1;
        bool backwards = false;
        for (int i = 0; i < s.count(); ++i) {
            const int x = RectLeft(*s.pictures()[std::size_t(i)], 10);
            if (x < 0)
                continue;
            places.insert(x);
            backwards = backwards || x < last;
            last = x;
        }
        EXPECT_GE(places.size(), 8u) << "frames change as the movie plays";
        EXPECT_FALSE(backwards);
        const CFrameData& early = *s.pictures().front();
        const CFrameData& late = *s.pictures().back();
        EXPECT_GT(early.Row(10)[3 * RectLeft(early, 10) + 2], 128) << "red at the start";
        EXPECT_GT(late.Row(10)[3 * RectLeft(late, 10)], 128) << "blue at the end";
        raw = nullptr;
    }
    capture::SetCaptureMediaFactory({});
    gc::setMessageResponder({});
    view.reset();
    gc::CommandRouter::instance().reset();
    gc::MemoryProbe::clearOverride();
    ResetSharedState();
}
