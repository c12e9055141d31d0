#pragma once
// The media import's side of the capture dialog: videos played inside the capture frame
// through the video reader, Flash movies through the Flash renderer the program ships, each at
// its own frame rate.
namespace media {

// Installs this build's media for the capture dialog (done once at start).
void InstallCaptureMedia();

} // namespace media
