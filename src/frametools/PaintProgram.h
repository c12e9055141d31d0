#pragma once
// The outside paint program that edits pictures for the editor: the "PaintPath" value of
// section "Main" of the settings file when it names an existing program, else the desktop's
// program for the file's type. Started with the path as its one argument, never through a
// shell; the editor does not wait for it.
#include <QString>

namespace frametools {

// The program "PaintPath" names, when it is set and exists; empty otherwise.
QString PaintProgramPath();
// Opens the picture in the paint program; false when nothing could be started.
bool OpenInPaintProgram(const QString& picturePath);
// Opens a file in the program the desktop associates with it.
bool OpenWithDesktop(const QString& path);

} // namespace frametools
