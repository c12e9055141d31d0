/*
 * Prepares the process-wide settings the player relies on, then builds its window and runs it
 * until the event loop ends. The constructor picks the language from the system locale, and that
 * choice sets the file code page and is passed to the window and its About box. Run makes the
 * window through Window, shows it full-screen and leaves the loading to a timer that fires inside
 * the event loop. The temp folder links the two halves: its path goes to the window as the music
 * folder, so the window has to go before the folder does.
 */
#include "player/window/StageboxApp.h"

#include "canvas/shapes/ShapePaths.h"
#include "player/MusicPlayer.h"
#include "player/PlayerLanguage.h"
#include "player/window/PlayerDlg.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace player {

CStageboxApp::CStageboxApp() : m_temp(QDir::tempPath() + QStringLiteral("/stagebox-XXXXXX"))
{
    // Failure is not fatal: TempDir then returns an empty string, which the window takes as no
    // music.
    if (!m_temp.isValid())
        qWarning("stagebox: no temp folder, music is off");
    m_language = LanguageFromLocale(QLocale::system());
    // The editor's names: both programs keep their settings under ~/.config/Glowcast.
    QCoreApplication::setOrganizationName(QStringLiteral("Glowcast"));
    QCoreApplication::setApplicationName(QStringLiteral("Glowcast"));
    QCoreApplication::setApplicationVersion(gc::programVersion());
    QGuiApplication::setDesktopFileName(QStringLiteral("stagebox"));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("stagebox")));
    shapes::SetStarRounding(shapes::StarRounding::Player);
    // Texts in the effect are single-byte in the language's code page, as the editor wrote them.
    gc::setFileCodePage(gc::codePageForLanguage(m_language));
}

// The explicit reset keeps the window going before the folder even if the members are declared in
// another order.
CStageboxApp::~CStageboxApp() { m_window.reset(); }

QString CStageboxApp::TempDir() const { return m_temp.isValid() ? m_temp.path() + u'/' : QString(); }

CPlayerDlg& CStageboxApp::Window(std::unique_ptr<MusicBackend> music)
{
    // A second call replaces the window, so a reference returned by an earlier call dangles.
    m_window = std::make_unique<CPlayerDlg>(m_language, TempDir(), std::move(music));
    const int language = m_language;
    CPlayerDlg* w = m_window.get();
    // The raw pointer is enough: the window owns this callback, so the callback cannot outlive it.
    w->showAbout = [w, language] { ShowAbout(w, language); };
    return *m_window;
}

int CStageboxApp::Run(const QString& file)
{
    CPlayerDlg& w = Window(std::make_unique<QtMusicBackend>());
    w.setWindowTitle(QStringLiteral("Stagebox"));
    // Without a window manager full-screen is not granted: take the screen's size as well.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        w.setGeometry(screen->geometry());
    w.showFullScreen();
    const QString path = file.isEmpty() ? QCoreApplication::applicationFilePath() : file;
    // Full-screen comes asynchronously: load once the window has had its first layout.
    const bool ownFile = file.isEmpty();
    // With &w as context the call is dropped if the window goes first; path and ownFile are copied
    // because the lambda runs later, from exec().
    QTimer::singleShot(200, &w, [&w, path, ownFile] { w.LoadAtStart(path, ownFile); });
    return QApplication::exec();
}

void ShowAbout(QWidget* parent, int language)
{
    QDialog box(parent);
    box.setWindowTitle(ChineseUi(language) ? QStringLiteral("关于") : QStringLiteral("About Stagebox"));
    auto* lay = new QVBoxLayout(&box);
    auto* icon = new QLabel(&box);
    icon->setPixmap(box.style()->standardIcon(QStyle::SP_MediaPlay).pixmap(32, 32));
    lay->addWidget(icon);
    lay->addWidget(new QLabel(QStringLiteral("Stagebox LED Effect Player %1").arg(gc::programVersion()), &box));
    lay->addWidget(new QLabel(QStringLiteral("Plays effects exported from Glowcast."), &box));
    for (const char* link : {"<a href=\"https://glowcast.example/\">glowcast.example</a>",
                             "<a href=\"mailto:support@glowcast.example\">support@glowcast.example</a>"}) {
        auto* l = new QLabel(QString::fromLatin1(link), &box);
        // Without this a click on the link would just emit linkActivated and open nothing.
        l->setOpenExternalLinks(true);
        lay->addWidget(l);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    lay->addWidget(buttons);
    box.exec();
}

gc::CommandLineSyntax StageboxCommandLine()
{
    return {QStringLiteral("stagebox"), QStringLiteral("Stagebox: plays LED effects exported from Glowcast."),
            QStringLiteral("[file]"),
            QStringLiteral("An exported player file to play; without one, the effect the program itself carries.")};
}

} // namespace player
