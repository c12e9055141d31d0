// The main window and the language: choosing another language (it takes effect through a
// new start) and the help file of the language that runs.
#include "core/mainframe/MainFrame.h"

#include "core/mainframe/MainFrameLogic.h"
#include "core/model/GlowcastApp.h"
#include "platform/LFile.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

using namespace mainframe;

void CMainFrame::OnLanguage(int language)
{
    LFile(theApp.SettingsPath(), QStringLiteral("Main")).WriteInt(QStringLiteral("Language"), language);
    if (language != theApp.m_language)
        PostClose();
}

QString CMainFrame::HelpFilePath() const
{
    return theApp.GetAppDir() + u'/' + HelpFileName(theApp.m_language);
}

void CMainFrame::OnHelp()
{
    const QString path = HelpFilePath();
    if (QFileInfo::exists(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
