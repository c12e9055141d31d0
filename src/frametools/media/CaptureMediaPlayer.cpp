#include "frametools/media/CaptureMediaPlayer.h"

#include "frametools/capture/CaptureMedia.h"
#include "frametools/media/FlashImport.h"
#include "frametools/media/MovieImage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace media {

namespace {

// Covers the capture frame and shows the video's picture for the time since it started, so
// that the screen grabs of the recording see it. The video plays on from its start again when
// it ends.
class VideoPane final : public QWidget {
public:
    VideoPane(std::unique_ptr<MovieImage> movie, QWidget* frame) : QWidget(frame), m_movie(std::move(movie))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(frame->rect());
        m_clock.start();
        connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.start(10);
        Step();
        show();
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (m_picture.isNull())
            p.fillRect(rect(), Qt::black);
        else
            p.drawImage(rect(), m_picture);
    }
    void resizeEvent(QResizeEvent*) override { Step(); }

private:
    void Step()
    {
        if (parentWidget() && geometry() != parentWidget()->rect())
            setGeometry(parentWidget()->rect());
        const int w = std::max(1, width()), h = std::max(1, height());
        double t = m_clock.elapsed() / 1000.0;
        if (m_movie->Length() > 0 && t >= m_movie->Length()) {
            m_clock.restart();
            t = 0;
        }
        const std::size_t stride = (std::size_t(w) * 3 + 3) & ~std::size_t(3);
        m_body.resize(stride * std::size_t(h));
        if (!m_movie->GetFrameInto(t, w, h, m_body.data(), stride))
            return;
        // The reader gives bottom-up rows: the picture is turned the right way up once.
        m_picture = QImage(m_body.data(), w, h, qsizetype(stride), QImage::Format_BGR888).mirrored(false, true);
        update();
    }

    std::unique_ptr<MovieImage> m_movie;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::vector<std::uint8_t> m_body;
    QImage m_picture;
};

class CaptureMediaPlayer final : public capture::CaptureMedia {
public:
    ~CaptureMediaPlayer() override
    {
        StopVideo();
        CloseMovie();
    }

    bool PlayVideo(const QString& path, QWidget* frame) override
    {
        StopVideo();
        if (!frame)
            return false;
        auto movie = std::make_unique<MovieImage>();
        if (!movie->Open(path))
            return false;
        m_pane = new VideoPane(std::move(movie), frame);
        return true;
    }

    void StopVideo() override
    {
        if (m_pane)
            delete m_pane.data();
    }

    int OpenMovie(const QString& path, QSize size) override
    {
        CloseMovie();
        m_renderers = LoadFlashRenderers(QCoreApplication::applicationDirPath());
        if (!m_renderers.source)
            return 0;
        int frames = 0, w = 0, h = 0;
        m_first = m_renderers.source->Open(path, &frames, &w, &h);
        if (m_first.isNull() || frames <= 0) {
            CloseMovie();
            return 0;
        }
        m_size = size;
        m_next = 0;
        return frames;
    }

    QImage MovieFrame(int i) override
    {
        if (!m_renderers.source || i != m_next)
            return {}; // the source hands its pictures out one after the other
        ++m_next;
        const QImage picture = i == 0 ? m_first : m_renderers.source->Next();
        if (picture.isNull())
            return {};
        return picture.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    void CloseMovie() override
    {
        if (m_renderers.source)
            m_renderers.source->Close();
        m_renderers = {};
        m_first = {};
        m_next = 0;
    }

private:
    QPointer<VideoPane> m_pane;
    FlashRenderers m_renderers;
    QImage m_first;
    QSize m_size;
    int m_next = 0;
};

} // namespace

void InstallCaptureMedia()
{
    capture::SetCaptureMediaFactory([] { return std::make_unique<CaptureMediaPlayer>(); });
}

} // namespace media
