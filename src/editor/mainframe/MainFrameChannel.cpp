// The main window and the other running editors: the title this editor takes, the channel
// another editor reaches it by (raise requests, pattern blocks) and the pattern block
// received from it.
#include "editor/mainframe/MainFrame.h"

#include "editor/mainframe/MainFrameLogic.h"
#include "core/model/GlowcastApp.h"
#include "layout/PatternBlock.h"
#include "layout/view/SculptView.h"
#include "platform/InstanceChannel.h"
#include "platform/ui/MessageService.h"

#include <QByteArray>
#include <optional>
#include <utility>

using namespace mainframe;

void CMainFrame::ActivatePreviousInstance()
{
    const QString base = theApp.m_windowTitle;
    m_channel = std::make_unique<gc::InstanceChannel>();
    QString title = base;
    const gc::InstanceChannel::ListenResult listened = m_channel->tryListen(base);
    if (listened == gc::InstanceChannel::ListenResult::Failed) {
        // No channel can be made, so no other editor is known of: this one runs as the
        // first, which no other editor can reach.
        gc::messageBox(QStringLiteral("The channel to other running editors could not be opened. This editor "
                                      "runs on its own: exchanging patterns with another editor is off."),
                       QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning);
    } else if (listened == gc::InstanceChannel::ListenResult::TitleTaken) {
        // Another editor runs: bring it forward and take the first free number.
        gc::InstanceChannel::send(base, gc::InstanceChannel::Raise, 0, {});
        theApp.m_firstInstance = 0;
        title.clear();
        for (int k = 2; k <= kMaxInstances && title.isEmpty(); ++k)
            if (m_channel->listen(InstanceTitle(base, k)))
                title = InstanceTitle(base, k);
        if (title.isEmpty()) {
            qWarning("Glowcast: no free window title; this editor cannot be reached by another one");
            title = InstanceTitle(base, kMaxInstances + 1);
        }
    }
    theApp.m_windowTitle = title;
    RefreshTitle();
    connect(m_channel.get(), &gc::InstanceChannel::raiseRequested, this, &CMainFrame::BringToFront);
    connect(m_channel.get(), &gc::InstanceChannel::dataReceived, this,
            [this](quint32, const QByteArray& payload) { OnCopyData(payload); });
}

QString CMainFrame::PatternPeerTitle() const
{
    if (!m_channel || !m_channel->isListening())
        return QString(); // the exchange is off
    return mainframe::PatternPeerTitle(BaseTitle(), theApp.m_windowTitle, theApp.m_firstInstance != 0);
}

bool CMainFrame::OnCopyData(const QByteArray& block)
{
    std::optional<PatternData> pattern = PatternBlock::Decode(block);
    CSculptView* view = theApp.m_pSculptView;
    if (!pattern || !view)
        return false;
    view->TakePattern(std::move(*pattern));
    return true;
}

void CMainFrame::BringToFront()
{
    if (isMinimized())
        showMaximized();
    raise();
    activateWindow();
}
