#pragma once
// The media import's side of the capture dialog: videos played inside the capture frame
// through the video reader, and Flash movies stepped through a frame-source plug-in when one
// is installed.
namespace media {

// Installs this build's media for the capture dialog (done once at start).
void InstallCaptureMedia();

} // namespace media
