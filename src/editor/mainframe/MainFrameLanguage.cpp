// The main window and the language: choosing another language (it takes effect through a
// new start), and the user guide, opened in the desktop's browser.
#include "editor/mainframe/MainFrame.h"

#include "editor/app/AppSettings.h"
#include "core/model/LangTexts.h"
#include "editor/mainframe/MainFrameLogic.h"
#include "core/model/GlowcastApp.h"
#include "platform/AppPaths.h"
#include "platform/LFile.h"
#include "platform/ui/MessageService.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace mainframe;

void CMainFrame::OnLanguage(int language)
{
    // The new start reads the language from the file: without it written, no close.
    const LFile ini(theApp.SettingsPath(), QStringLiteral("Main"));
    QString why;
    if (!ini.WriteInt(QStringLiteral("Language"), language, &why)) {
        gc::messageBox(SettingsNotSavedText(ini.path(), why, language != theApp.m_language), QString(),
                       gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    if (language != theApp.m_language)
        PostClose();
}

QString CMainFrame::HelpFilePath() const
{
    return gc::AppPaths::dataPath(QString::fromLatin1(kUserGuideEntry));
}

void CMainFrame::OnHelp()
{
    // Without the guide, or when no program opens it, the user is told rather than left with
    // nothing happening.
    const QString path = HelpFilePath();
    QString message;
    if (!QFileInfo::exists(path))
        message = g_langTexts.m_msgNoHelpFile + u'\n' + QDir::toNativeSeparators(path);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        message = tr("No program could open the help file %1.").arg(QDir::toNativeSeparators(path));
    if (!message.isEmpty())
        gc::messageBox(message, QString(), gc::MsgButtons::Ok, gc::MsgIcon::Information, this);
}
