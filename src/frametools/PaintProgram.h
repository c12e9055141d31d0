#pragma once
// Opening a file outside the editor: a picture in the paint program (the one rule of
// CGlowcastApp::PaintProgram()), a text file in the desktop's program for its type. Programs are
// started with the path as their one argument, never through a shell; the editor does not wait.
#include <QString>

namespace frametools {

// Opens the picture in the paint program; false, with the reason in *why, when there is none or
// it could not be started.
bool OpenInPaintProgram(const QString& picturePath, QString* why = nullptr);
// Opens a file in the program the desktop associates with it.
bool OpenWithDesktop(const QString& path);

} // namespace frametools
