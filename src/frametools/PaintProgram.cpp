/*
 * Hands a file over to a program outside the editor and reports whether the start succeeded, with
 * a reason for the user when a picture could not be passed on.
 */
#include "frametools/PaintProgram.h"

#include "core/model/GlowcastApp.h"
#include "platform/PaintEditWatch.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QUrl>

namespace frametools {

bool OpenWithDesktop(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool OpenInPaintProgram(const QString& picturePath, QString* why)
{
    const QString program = theApp.PaintProgram();
    if (program.isEmpty()) {
        if (why)
            *why = gc::NoPaintProgramText();
        return false;
    }
    // True means the program started, not that it could read the picture.
    if (QProcess::startDetached(program, {picturePath}))
        return true;
    if (why)
        *why = QObject::tr("The paint program %1 could not be started.").arg(program);
    return false;
}

} // namespace frametools
