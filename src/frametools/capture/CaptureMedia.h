#pragma once
// What the capture dialog needs of the media import to record a video or a Flash movie played
// inside the capture frame. The media import installs a factory; without one (or when a file
// cannot be played) the dialog tells the user that the file cannot be played.
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace capture {

class CaptureMedia {
public:
    virtual ~CaptureMedia() = default;
    // Plays the video or Flash movie (".swf") inside frame at its frame rate (painting into it
    // opaque, so that a screen grab sees it) until StopVideo(); false when it cannot be played
    // (Reason() tells why).
    virtual bool PlayVideo(const QString& path, QWidget* frame) = 0;
    virtual void StopVideo() = 0;
    virtual QString Reason() const = 0;
};

using CaptureMediaFactory = std::function<std::unique_ptr<CaptureMedia>()>;
// Installs (or, with an empty function, removes) the factory.
void SetCaptureMediaFactory(CaptureMediaFactory factory);
// A new media object, or null when none is installed.
std::unique_ptr<CaptureMedia> MakeCaptureMedia();

} // namespace capture
