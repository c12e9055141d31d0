#include "frametools/PaintProgram.h"

#include "core/model/GlowcastApp.h"
#include "platform/LFile.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace frametools {

QString PaintProgramPath()
{
    const QString path = LFile(theApp.SettingsPath(), QStringLiteral("Main")).GetString(QStringLiteral("PaintPath"));
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    return info.exists() && info.isFile() ? path : QString();
}

bool OpenWithDesktop(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool OpenInPaintProgram(const QString& picturePath)
{
    const QString program = PaintProgramPath();
    if (!program.isEmpty())
        return QProcess::startDetached(program, {picturePath});
    return OpenWithDesktop(picturePath);
}

} // namespace frametools
