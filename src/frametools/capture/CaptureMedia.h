#pragma once
// What the capture dialog needs of the media import to record a video or a Flash movie played
// inside the capture frame. The media import installs a factory; without one (or when a file
// cannot be played) the dialog tells the user that the file cannot be played.
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace capture {

class CaptureMedia {
public:
    virtual ~CaptureMedia() = default;
    // Plays the video inside frame (painting into it opaque, so that a screen grab sees it)
    // until StopVideo(); false when it cannot be played.
    virtual bool PlayVideo(const QString& path, QWidget* frame) = 0;
    virtual void StopVideo() = 0;
    // Opens a Flash movie to be stepped at size; its frame count, 0 when it cannot be
    // rendered (no renderer, bad file).
    virtual int OpenMovie(const QString& path, QSize size) = 0;
    // Movie frame i (0-based) of the open movie at the size; a null image when it fails.
    virtual QImage MovieFrame(int i) = 0;
    virtual void CloseMovie() = 0;
};

using CaptureMediaFactory = std::function<std::unique_ptr<CaptureMedia>()>;
// Installs (or, with an empty function, removes) the factory.
void SetCaptureMediaFactory(CaptureMediaFactory factory);
// A new media object, or null when none is installed.
std::unique_ptr<CaptureMedia> MakeCaptureMedia();

} // namespace capture
