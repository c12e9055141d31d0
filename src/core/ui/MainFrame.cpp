/*
 * Builds the main window around the frame view and turns menu commands, instance messages and
 * dropped files into actions. Menu actions are bound to ids in the command router, with this
 * window set as its frame; language and exit are handled here. A language change runs through
 * several steps: the choice is written to the settings, the window closes, and the destructor
 * compares the stored value with the running one to request a new start.
 */
#include "core/ui/MainFrame.h"

#include "core/model/GlowcastApp.h"
#include "core/ui/AppSettings.h"
#include "core/ui/CommandIds.h"
#include "core/ui/GlowcastView.h"
#include "platform/InstanceChannel.h"
#include "platform/LFile.h"
#include "platform/Restart.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {
// An id of 0 makes a separator, and a null shortcut means none. The text is read as UTF-8, the
// shortcut as Latin-1.
struct MenuItem {
    int id;
    const char* text;
    const char* shortcut;
};

// The result is the number stored under "Language"; 0 means the id is not a language command,
// which lets callers test it directly in an if.
int languageOfCommand(int id)
{
    switch (id) {
    case cmd::LanguageSimplified: return 1;
    case cmd::LanguageTraditional: return 2;
    case cmd::LanguageEnglish: return 3;
    case cmd::LanguageFrench: return 4;
    default: return 0;
    }
}
} // namespace

CMainFrame::CMainFrame()
{
    // Resource string 61686: the window title.
    theApp.m_windowTitle = QStringLiteral("Glowcast");
    setAcceptDrops(true);
    m_view = new CGlowcastView(this);
    setCentralWidget(m_view);
    BuildMenus();
    theApp.m_pMainFrame = this;
    gc::CommandRouter::instance().setFrame(this);
}

CMainFrame::~CMainFrame()
{
    // The view is a child widget and is destroyed after this body, so it finds m_pMainFrame
    // already null and its default host does nothing with the frame.
    gc::CommandRouter::instance().setFrame(nullptr);
    // A language chosen during the run takes effect through a new start after exit.
    const LFile ini(theApp.SettingsPath(), QStringLiteral("Main"));
    if (LanguageChangeNeedsRestart(ini.GetInt(QStringLiteral("Language"), 0), theApp.m_language))
        gc::Restart::request();
    if (theApp.m_pMainFrame == this)
        theApp.m_pMainFrame = nullptr;
}

void CMainFrame::BuildMenus()
{
    auto& router = gc::CommandRouter::instance();
    auto addMenu = [&](const QString& title, std::initializer_list<MenuItem> items) {
        QMenu* m = menuBar()->addMenu(title);
        for (const MenuItem& it : items) {
            if (it.id == 0) {
                m->addSeparator();
                continue;
            }
            QAction* a = m->addAction(QString::fromUtf8(it.text));
            if (it.shortcut)
                a->setShortcut(QKeySequence(QString::fromLatin1(it.shortcut)));
            router.bindAction(a, it.id);
        }
        router.attachMenu(m);
        return m;
    };
    addMenu(tr("&File"), {{cmd::AppExit, "E&xit", "Ctrl+Q"}});
    QMenu* options = addMenu(tr("&Options"), {{cmd::SysSetting, "&Settings...", nullptr}});
    QMenu* skins = options->addMenu(tr("S&kin"));
    // The order has to match the ids: entry i gets SkinFirst + i, so the last one is 32876 + 3 =
    // 32879, which is SkinLast.
    static const char* const skinNames[] = {"&Classic", "&Blue", "&Silver", "&Dark"};
    for (int i = 0; i < 4; ++i)
        router.bindAction(skins->addAction(QString::fromUtf8(skinNames[i])), cmd::SkinFirst + i);
    router.attachMenu(skins);
    QMenu* lang = options->addMenu(tr("&Language"));
    router.bindAction(lang->addAction(QString::fromUtf8("简体中文")), cmd::LanguageSimplified);
    router.bindAction(lang->addAction(QString::fromUtf8("繁體中文")), cmd::LanguageTraditional);
    router.bindAction(lang->addAction(QStringLiteral("English")), cmd::LanguageEnglish);
    router.bindAction(lang->addAction(QString::fromUtf8("Français")), cmd::LanguageFrench);
    router.attachMenu(lang);
    addMenu(tr("&Help"), {{cmd::CheckVersion, "Check for &Updates", nullptr}, {cmd::AppAbout, "&About Glowcast...", nullptr}});
}

bool CMainFrame::OnCommand(int id)
{
    if (const int lang = languageOfCommand(id)) {
        OnLanguage(lang);
        return true;
    }
    if (id == cmd::AppExit) {
        PostClose();
        return true;
    }
    return false;
}

bool CMainFrame::OnUpdateCommand(gc::CmdUI& ui)
{
    if (const int lang = languageOfCommand(ui.id())) {
        ui.Enable(true);
        // The mark shows the language of this run, not the one just stored.
        ui.SetRadio(lang == theApp.m_language);
        return true;
    }
    if (ui.id() == cmd::AppExit) {
        ui.Enable(true);
        return true;
    }
    return false;
}

void CMainFrame::OnLanguage(int language)
{
    // Written before the close, because the destructor reads this key again. Running in 3 and
    // choosing 4 stores 4 and closes; choosing 3 stores 3 and the window stays open.
    LFile(theApp.SettingsPath(), QStringLiteral("Main")).WriteInt(QStringLiteral("Language"), language);
    if (language != theApp.m_language)
        PostClose();
}

void CMainFrame::PostClose()
{
    QTimer::singleShot(0, this, [this] { close(); });
}

void CMainFrame::ActivatePreviousInstance()
{
    const QString title = theApp.m_windowTitle;
    // The check comes before listen(), so that this window does not meet its own channel. Raise
    // goes to the old title, and then "Glowcast" becomes "Glowcast2" here.
    if (gc::InstanceChannel::peerExists(title)) {
        gc::InstanceChannel::send(title, gc::InstanceChannel::Raise, 0, {});
        theApp.m_windowTitle = title + u'2';
        theApp.m_firstInstance = 0;
    }
    setWindowTitle(theApp.m_windowTitle);
    m_channel = std::make_unique<gc::InstanceChannel>();
    connect(m_channel.get(), &gc::InstanceChannel::raiseRequested, this, &CMainFrame::BringToFront);
    m_channel->listen(theApp.m_windowTitle);
}

void CMainFrame::BringToFront()
{
    // A minimized window comes back maximized, whatever its size was before; otherwise its state
    // is kept.
    if (isMinimized())
        showMaximized();
    raise();
    activateWindow();
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    e->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e)
{
    // One local file among the URLs is enough. Without one the drag is not accepted and Qt
    // delivers no drop.
    if (e->mimeData()->hasUrls())
        for (const QUrl& u : e->mimeData()->urls())
            if (u.isLocalFile()) {
                e->acceptProposedAction();
                return;
            }
}

void CMainFrame::dropEvent(QDropEvent* e)
{
    // The first local file is taken and the rest are ignored; its path replaces one kept earlier.
    for (const QUrl& u : e->mimeData()->urls()) {
        if (u.isLocalFile()) {
            SetPendingDocument(u.toLocalFile());
            e->acceptProposedAction();
            return;
        }
    }
}
