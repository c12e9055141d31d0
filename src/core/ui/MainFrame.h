#pragma once
// The editor's main window.
#include "platform/CommandRouter.h"

#include <QMainWindow>
#include <QString>
#include <memory>

class CGlowcastView;
namespace gc {
class InstanceChannel;
}

class CMainFrame : public QMainWindow, public gc::CommandTarget {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Looks for an editor already running under the window title: brings it forward and
    // takes the title with "2" appended. Then listens under the title this window keeps.
    void ActivatePreviousInstance();
    gc::InstanceChannel* Channel() const { return m_channel.get(); }

    bool OnCommand(int id) override;
    bool OnUpdateCommand(gc::CmdUI& ui) override;

    // Language commands: write "Language"; another language than the running one closes
    // the program, which starts anew at exit.
    void OnLanguage(int language);

    // A document dropped on the window or named on the command line; documents are opened
    // once the document file exists, until then the path is only kept.
    const QString& PendingDocument() const { return m_pendingDocument; }
    void SetPendingDocument(const QString& path) { m_pendingDocument = path; }

    // Asks the window to close from a command (queued, so the handler returns first).
    void PostClose();

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void BuildMenus();
    void BringToFront();

    std::unique_ptr<gc::InstanceChannel> m_channel;
    CGlowcastView* m_view = nullptr;
    QString m_pendingDocument;
};
