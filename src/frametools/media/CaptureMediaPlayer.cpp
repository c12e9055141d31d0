#include "frametools/media/CaptureMediaPlayer.h"

#include "frametools/capture/CaptureMedia.h"
#include "frametools/flash/RuffleSwfSource.h"
#include "frametools/media/MovieImage.h"
#include "platform/ByteStream.h"

#include <QApplication>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <limits>
#include <vector>

namespace media {

namespace {

// Covers the capture frame, following its size, and shows a picture that Step() brings up to
// date every 10 ms, so that the screen grabs of the recording see it.
class MediaPane : public QWidget {
public:
    explicit MediaPane(QWidget* frame) : QWidget(frame)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(frame->rect());
        m_clock.start();
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (parentWidget() && geometry() != parentWidget()->rect())
                setGeometry(parentWidget()->rect());
            Step();
        });
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.start(10);
        show();
        raise();
    }

protected:
    virtual void Step() = 0;
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_picture.isNull())
            p.fillRect(rect(), Qt::black);
        else
            p.drawImage(rect(), m_picture);
    }
    void Show(QImage picture)
    {
        m_picture = std::move(picture);
        update();
    }

    QElapsedTimer m_clock;
    QTimer m_timer;

private:
    QImage m_picture;
};

// The video's picture for the time since it started. The video plays on from its start again
// when it ends.
class VideoPane final : public MediaPane {
public:
    VideoPane(std::unique_ptr<MovieImage> movie, QWidget* frame) : MediaPane(frame), m_movie(std::move(movie))
    {
        Step();
    }

protected:
    void resizeEvent(QResizeEvent*) override { Step(); }
    void Step() override
    {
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
        Show(QImage(m_body.data(), w, h, qsizetype(stride), QImage::Format_BGR888).mirrored(false, true));
    }

private:
    std::unique_ptr<MovieImage> m_movie;
    std::vector<std::uint8_t> m_body;
};

// The Flash movie at its frame rate: frame k from k frame durations after the start on (later
// when the renderer is slower than that). The movie plays on as the player plays it (a
// timeline that loops, loops); when the renderer ends, the last picture stays.
class FlashPane final : public MediaPane {
public:
    FlashPane(std::unique_ptr<flash::RuffleSwfSource> source, QImage first, QWidget* frame)
        : MediaPane(frame), m_source(std::move(source))
    {
        Show(std::move(first));
    }

protected:
    void Step() override
    {
        const double due = m_clock.elapsed() / 1000.0 * m_source->FrameRate();
        QImage latest;
        while (m_shown < due && !m_source->Ended()) {
            QImage next = m_source->TakeIfReady();
            if (next.isNull())
                break;
            latest = std::move(next);
            ++m_shown;
        }
        if (m_source->Ended())
            m_timer.stop();
        if (!latest.isNull())
            Show(std::move(latest));
    }

private:
    std::unique_ptr<flash::RuffleSwfSource> m_source;
    int m_shown = 1; // the first picture is shown from the start
};

bool IsFlashMovie(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0;
}

class CaptureMediaPlayer final : public capture::CaptureMedia {
public:
    ~CaptureMediaPlayer() override { StopVideo(); }

    bool PlayVideo(const QString& path, QWidget* frame) override
    {
        StopVideo();
        m_reason.clear();
        if (!frame)
            return false;
        if (IsFlashMovie(path))
            return PlayMovie(path, frame);
        auto movie = std::make_unique<MovieImage>();
        if (!movie->Open(path)) {
            const QString why = gc::readFailureReason(path, std::numeric_limits<std::uint64_t>::max());
            m_reason = why.isEmpty() ? QObject::tr("No video stream this program reads.") : why;
            return false;
        }
        m_pane = new VideoPane(std::move(movie), frame);
        return true;
    }

    void StopVideo() override
    {
        if (m_pane)
            delete m_pane.data();
    }

    QString Reason() const override { return m_reason; }

private:
    bool PlayMovie(const QString& path, QWidget* frame)
    {
        // A frame-source plug-in in the program folder plays only through the import; the
        // capture frame plays with the renderer the program ships.
        flash::RufflePaths paths = flash::FindRuffle();
        if (const QString missing = flash::MissingRufflePart(paths); !missing.isEmpty()) {
            m_reason = QObject::tr("The Flash renderer needs %1, which is not installed: run scripts/install-deps.").arg(missing);
            return false;
        }
        auto source = std::make_unique<flash::RuffleSwfSource>(std::move(paths));
        source->SetFrameLimit(flash::kPlayOn);
        int frames = 0, w = 0, h = 0;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QImage first = source->Open(path, &frames, &w, &h);
        QApplication::restoreOverrideCursor();
        if (first.isNull()) {
            m_reason = source->LastError();
            return false;
        }
        m_pane = new FlashPane(std::move(source), std::move(first), frame);
        return true;
    }

    QPointer<QWidget> m_pane;
    QString m_reason;
};

} // namespace

void InstallCaptureMedia()
{
    capture::SetCaptureMediaFactory([] { return std::make_unique<CaptureMediaPlayer>(); });
}

} // namespace media
