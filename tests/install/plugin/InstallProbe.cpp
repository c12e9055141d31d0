// A Qt generic plug-in (loaded through QT_QPA_GENERIC_PLUGINS) that drives the installed editor
// as a user would, for the install test: it shows the frame view, runs the particle effect from
// the Design tab's category Other, exports a player from the effect window, presses F1 and
// quits, answering the questions on the way. It reaches the editor only through Qt: widgets by
// their item names, menu commands by the command ids their actions carry. Every step, message
// and opened URL is written, one line each, to $GC_INSTALL_PROBE_OUT/probe.log; the player goes
// to $GC_INSTALL_PROBE_OUT/Effect.player.
#include "core/controls/DocFileDialog.h"
#include "core/model/CommandIds.h"
#include "generators/DlgDesign.h"
#include "generators/Generators.h"
#include "generators/effects/DlgParticleSystem.h"
#include "platform/ui/MessageService.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

QString itemName(int id) { return QStringLiteral("item%1").arg(id); }

class InstallProbe : public QObject {
    Q_OBJECT
public:
    InstallProbe()
    {
        const QString out = qEnvironmentVariable("GC_INSTALL_PROBE_OUT");
        // The name the export proposes, in the folder the editor runs in: the same file whether the
        // name typed below or the proposal the file browser may put back last is taken.
        m_player = out + QStringLiteral("/Effect.player");
        m_log.setFileName(out + QStringLiteral("/probe.log"));
        m_log.open(QIODevice::WriteOnly | QIODevice::Append);
        // The desktop's browser: the guide's page is recorded here.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
        connect(&m_tick, &QTimer::timeout, this, &InstallProbe::tick);
        m_tick.start(25);
    }

public slots:
    void openUrl(const QUrl& url) { log(QStringLiteral("opened: ") + url.toString()); }

private:
    enum class Step { Window, Frames, Particles, Effect, Export, Help, Quit, Gone };

    void log(const QString& line)
    {
        m_log.write((line + u'\n').toUtf8());
        m_log.flush();
    }
    QMainWindow* mainWindow() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible())
                return m;
        return nullptr;
    }
    // The menu action of a command, as the command router bound it.
    QAction* command(int id) const
    {
        if (QMainWindow* m = mainWindow())
            for (QAction* a : m->findChildren<QAction*>())
                if (a->property("gcCommandBound").toBool() && a->data().toInt() == id)
                    return a;
        return nullptr;
    }
    // Queued, so that a modal dialog the action opens runs its loop outside this tick.
    void trigger(int id, const char* what)
    {
        QAction* a = command(id);
        log(QStringLiteral("step: ") + QString::fromLatin1(what) + (a ? QString() : QStringLiteral(" (no action)")));
        if (a)
            QMetaObject::invokeMethod(a, "trigger", Qt::QueuedConnection);
    }
    static void click(QAbstractButton* b)
    {
        if (b)
            QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
    }

    // A modal window: answered once, as the test expects.
    void answer(QWidget* modal)
    {
        if (m_answered == modal)
            return;
        m_answered = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            log(QStringLiteral("message: ") + box->text());
            QAbstractButton* b = box->button(QMessageBox::No);
            if (!b)
                b = box->button(QMessageBox::Ok);
            if (!b)
                b = box->defaultButton();
            click(b);
            return;
        }
        if (auto* sprite = modal->findChild<QLabel*>(itemName(CDlgParticleSystem::IDC_SPRITE))) {
            log(sprite->pixmap().isNull() ? QStringLiteral("particle picture: none")
                                          : QStringLiteral("particle picture: shown"));
            click(modal->findChild<QAbstractButton*>(itemName(gc::IDOK)));
            m_particlesRun = true;
            return;
        }
        if (auto* files = modal->findChild<QFileDialog*>(); files && m_step == Step::Export) {
            log(QStringLiteral("file dialog: ") + m_player);
            // Typed as a user types a whole path: selectFile() of a path in another folder takes
            // effect only once that folder is listed, which may come after the accept.
            files->setDirectory(QFileInfo(m_player).path());
            if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(m_player);
            else
                files->selectFile(m_player);
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            return;
        }
        log(QStringLiteral("unexpected window: ") + modal->windowTitle());
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    }

    void tick()
    {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            answer(modal);
            return;
        }
        QMainWindow* main = mainWindow();
        switch (m_step) {
        case Step::Window:
            if (main && command(cmd::ViewFrames)) {
                log(QStringLiteral("window: ") + main->windowTitle());
                m_step = Step::Frames;
            }
            break;
        case Step::Frames:
            trigger(cmd::ViewFrames, "frame view");
            m_step = Step::Particles;
            break;
        case Step::Particles:
            if (!m_particlesAsked) {
                runParticles(main);
                m_particlesAsked = true;
            } else if (m_particlesRun) {
                m_step = Step::Effect;
            }
            break;
        case Step::Effect:
            trigger(cmd::ViewEffect, "effect window");
            m_step = Step::Export;
            m_exportAsked = false;
            break;
        case Step::Export:
            if (!m_exportAsked) {
                trigger(cmd::EffectExportPlayer, "export player");
                m_exportAsked = true;
            } else if (QFileInfo::exists(m_player)) {
                log(QStringLiteral("exported: %1 bytes").arg(QFileInfo(m_player).size()));
                m_step = Step::Help;
            }
            break;
        case Step::Help:
            // F1 as the user presses it, wherever the focus is, in the active window.
            if (!main->isActiveWindow() && ++m_waitActive < 200) {
                main->activateWindow();
                break;
            }
            log(QStringLiteral("step: F1"));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main, Qt::Key_F1);
            m_step = Step::Quit;
            break;
        case Step::Quit:
            trigger(cmd::AppExit, "quit");
            m_step = Step::Gone;
            break;
        case Step::Gone:
            break;
        }
    }

    // The Design tab: category Other, its first item (the particle system).
    void runParticles(QMainWindow* main)
    {
        for (auto* combo : main->findChildren<QComboBox*>(itemName(CDlgDesign::IDC_CATEGORY))) {
            auto* items = combo->parentWidget()->findChild<QListWidget*>(itemName(CDlgDesign::IDC_ITEMS));
            if (!items)
                continue;
            log(QStringLiteral("step: particles"));
            combo->setCurrentIndex(design::Other);
            emit combo->activated(design::Other);
            QMetaObject::invokeMethod(
                items, [items] { emit items->itemClicked(items->item(0)); }, Qt::QueuedConnection);
            return;
        }
        log(QStringLiteral("step: particles (no Design tab)"));
        m_particlesRun = true;
    }

    QFile m_log;
    QString m_player;
    QTimer m_tick;
    Step m_step = Step::Window;
    QPointer<QWidget> m_answered;
    bool m_particlesAsked = false;
    bool m_particlesRun = false;
    bool m_exportAsked = false;
    int m_waitActive = 0;
};

class InstallProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "InstallProbe.json")
public:
    QObject* create(const QString&, const QString&) override { return new InstallProbe; }
};

} // namespace

#include "InstallProbe.moc"
