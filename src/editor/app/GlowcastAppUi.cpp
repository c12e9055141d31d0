// Start-up, exit and the application-level commands of the editor.
#include "frametools/media/CaptureMediaPlayer.h"
#include "core/model/GlowcastApp.h"
#include "core/controls/AboutDlg.h"
#include "editor/app/AppSettings.h"
#include "core/model/CommandIds.h"
#include "editor/app/DlgSysSetting.h"
#include "editor/document/GlowcastDoc.h"
#include "editor/app/GlowcastMain.h"
#include "core/model/LangTexts.h"
#include "editor/mainframe/MainFrame.h"
#include "editor/document/RecentFileList.h"
#include "platform/Allocator.h"
#include "platform/CodePage.h"
#include "platform/CommandRouter.h"
#include "platform/LFile.h"
#include "platform/PictureRead.h"
#include "platform/Restart.h"
#include "platform/TempDir.h"
#include "platform/ui/CloseOnTermination.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <clocale>
#include <memory>

namespace {
// The main window; theApp.m_pMainFrame points at it while it exists.
std::unique_ptr<CMainFrame>& mainFrameHolder()
{
    static std::unique_ptr<CMainFrame> frame;
    return frame;
}

// Offers the application's commands to the router (the last target after view and frame).
class AppCommands : public gc::CommandTarget {
public:
    bool OnCommand(int id) override
    {
        if (id == cmd::SysSetting) {
            theApp.OnSysSetting();
            return true;
        }
        if (id >= cmd::SkinFirst && id <= cmd::SkinLast) {
            theApp.OnSkin(id);
            return true;
        }
        if (id == cmd::AppAbout) {
            theApp.OnAppAbout();
            return true;
        }
        if (id == cmd::CheckVersion) {
            // This version makes no check; the user is told so instead of nothing happening.
            gc::messageBox(g_langTexts.m_msgNoUpdateCheck, QString(), gc::MsgButtons::Ok, gc::MsgIcon::Information,
                           theApp.m_pMainFrame);
            return true;
        }
        return false;
    }
    bool OnUpdateCommand(gc::CmdUI& ui) override
    {
        const int id = ui.id();
        if (id >= cmd::SkinFirst && id <= cmd::SkinLast) {
            ui.Enable(true);
            ui.SetRadio(theApp.OnUpdateSkin(id));
            return true;
        }
        if (id == cmd::SysSetting || id == cmd::AppAbout || id == cmd::CheckVersion) {
            ui.Enable(true);
            return true;
        }
        return false;
    }
};

AppCommands& appCommands()
{
    static AppCommands target;
    return target;
}

// SIGTERM, SIGINT and SIGHUP close the main window from the event loop while it runs.
std::unique_ptr<gc::CloseOnTermination>& terminationHolder()
{
    static std::unique_ptr<gc::CloseOnTermination> holder;
    return holder;
}
} // namespace

bool CGlowcastApp::InitInstance(const QStringList& arguments)
{
    // One settings place for both programs: ~/.config/Glowcast (QSettings' file and the
    // program's own files).
    QCoreApplication::setOrganizationName(QStringLiteral("Glowcast"));
    QCoreApplication::setApplicationName(QStringLiteral("Glowcast"));
    QCoreApplication::setApplicationVersion(gc::programVersion());
    QGuiApplication::setDesktopFileName(QStringLiteral("glowcast"));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("glowcast")));
    AppRecentFiles().Load();

    const LFile ini(SettingsPath(), QStringLiteral("Main"));
    AppSettings s = ReadAppSettings(ini);
    // A matrix the machine cannot hold would be asked for at every start: the defaults
    // replace it (and are written back at exit, so this is said once).
    const AppSettings read = s;
    const bool matrixFallback = FallBackToMakeableMatrix(s);
    m_rows = s.rows;
    m_cols = s.cols;
    m_sculptFile = s.sculptFile;
    m_autoCheckVersion = s.autoCheckVersion;
    m_compress = s.compress;
    m_skin = s.skin;
    m_mini = s.mini;
    m_blackWhite = s.blackWhite;
    m_language = ChooseLanguage(s.language, QLocale::system());

    // The text table in the language (French and unknown values read the English texts);
    // file text follows the language's code page. Every value outside 1..4 runs in English.
    g_langTexts.Load(TextTableLanguage(m_language));
    gc::setFileCodePage(gc::codePageForLanguage(m_language));

    if (matrixFallback)
        gc::messageBox(MatrixFallbackText(ini.path(), read.cols, read.rows), QString(), gc::MsgButtons::Ok,
                       gc::MsgIcon::Warning);

    // Folders of earlier runs that were killed before they could clean up.
    gc::removeStaleRunTempDirs(QStringLiteral("Glowcast"));
    if (m_tempDir.isEmpty())
        gc::messageBox(QStringLiteral("The temporary folder could not be created. Imports, music and canvas undo "
                                      "will not be available in this session."),
                       QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning);

    const gc::CommandLineResult commandLine = gc::parseCommandLine(EditorCommandLine(), arguments);
    if (!commandLine.run)
        return false;

    gc::CommandRouter::instance().setApp(&appCommands());
    auto& frame = mainFrameHolder();
    frame = std::make_unique<CMainFrame>();
    frame->ActivatePreviousInstance();
    // The first document: one frame set of the matrix size. A document named on the command
    // line opens from the event loop, once the window is shown; when it cannot be opened the
    // new document stays.
    frame->GetActiveDocument()->OnFirstDocument();
    if (!commandLine.file.isEmpty())
        OpenCommandLineFile(commandLine.file);
    // Without a window manager a maximise request alone leaves the window at its minimal
    // size: give it the screen's work area first.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frame->setGeometry(screen->availableGeometry());
    frame->showMaximized();
    terminationHolder() =
        std::make_unique<gc::CloseOnTermination>([] { return static_cast<QWidget*>(theApp.m_pMainFrame); });
    return true;
}

int CGlowcastApp::ExitInstance()
{
    terminationHolder().reset();
    const LFile ini(SettingsPath(), QStringLiteral("Main"));
    QString why;
    if (!ini.WriteStrings({{QStringLiteral("Rows"), QString::number(m_rows)},
                           {QStringLiteral("cols"), QString::number(m_cols)}},
                          &why))
        gc::messageBox(SettingsNotSavedText(ini.path(), why, false), QString(), gc::MsgButtons::Ok,
                       gc::MsgIcon::Warning);
    AppRecentFiles().Save();
    gc::CommandRouter::instance().setApp(nullptr);
    return 0;
}

void CGlowcastApp::OnSysSetting()
{
    CDlgSysSetting dlg(m_pMainFrame);
    dlg.m_autoCheckVersion = m_autoCheckVersion;
    dlg.m_compress = m_compress;
    if (dlg.DoModal() != gc::IDOK)
        return;
    m_autoCheckVersion = dlg.m_autoCheckVersion;
    m_compress = dlg.m_compress;
    if (dlg.m_languageChanged && m_pMainFrame)
        m_pMainFrame->PostClose();
}

void CGlowcastApp::OnSkin(int commandId)
{
    const int skin = commandId - cmd::SkinFirst;
    if (skin == m_skin)
        return;
    const int answer = gc::messageBox(g_langTexts.m_msgSkinRestart, QString(), gc::MsgButtons::YesNoCancel,
                                      gc::MsgIcon::Question, m_pMainFrame);
    if (answer != gc::IDYES && answer != gc::IDNO)
        return;
    // The skin takes effect at the next start: only once it is in the file.
    const LFile ini(SettingsPath(), QStringLiteral("Main"));
    QString why;
    if (!ini.WriteStrings({{QStringLiteral("Rows"), QString::number(m_rows)},
                           {QStringLiteral("cols"), QString::number(m_cols)},
                           {QStringLiteral("Skin"), QString::number(skin)}},
                          &why)) {
        gc::messageBox(SettingsNotSavedText(ini.path(), why, answer == gc::IDYES), QString(), gc::MsgButtons::Ok,
                       gc::MsgIcon::Warning, m_pMainFrame);
        return;
    }
    m_skin = skin;
    if (answer == gc::IDYES) {
        gc::Restart::request();
        if (m_pMainFrame)
            m_pMainFrame->PostClose();
    }
}

void CGlowcastApp::OnAppAbout()
{
    CAboutDlg dlg(m_pMainFrame);
    dlg.DoModal();
}

gc::CommandLineSyntax EditorCommandLine()
{
    return {QStringLiteral("glowcast"),
            QStringLiteral("Glowcast: authoring of effects for LED lighting installations."),
            QStringLiteral("[file]"),
            QStringLiteral("An effect document (.vid) to open, or a layout (.scu) or controller file (.cfg) to "
                           "open as the layout.")};
}

QString CommandLineFileMissingText(const QString& path)
{
    return QObject::tr("The file %1 named on the command line does not exist.").arg(QDir::toNativeSeparators(path));
}

void OpenCommandLineFile(const QString& path)
{
    CMainFrame* frame = theApp.m_pMainFrame;
    if (!frame)
        return;
    const QString file = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo::exists(file)) {
        QTimer::singleShot(0, frame, [file] {
            gc::messageBox(CommandLineFileMissingText(file), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning,
                           theApp.m_pMainFrame);
        });
        return;
    }
    frame->SetPendingDocument(file, true);
}

void DestroyMainFrame()
{
    mainFrameHolder().reset();
}

int GlowcastMain(int argc, char** argv)
{
    if (const auto exitCode = gc::handleCommandLine(EditorCommandLine(), argc, argv))
        return *exitCode;
    gc::tuneAllocatorForFrames();
    QApplication app(argc, argv);
    // Qt applies the environment's locale; every number in files is read and written in "C".
    std::setlocale(LC_NUMERIC, "C");
    // The capture dialog plays videos and Flash movies inside its frame through the media import.
    media::InstallCaptureMedia();
    // Every picture reader takes pictures as large as a layout grid or a frame can use.
    gc::raisePictureAllocationLimit();
    int rc = 1;
    if (theApp.InitInstance(app.arguments()))
        rc = app.exec();
    // The window is gone before exit writes the settings, as when the frame is destroyed.
    DestroyMainFrame();
    theApp.ExitInstance();
    theApp.ReleaseTempDir();
    gc::Restart::perform();
    return rc;
}
