#pragma once
// Closes the main window when the program is asked to end by a signal (SIGTERM, SIGINT,
// SIGHUP), as its close button does: the window's own close handling runs, with its
// questions; when it refuses the close the program keeps running.
//
// While a modal dialog or message box is open the request waits until it is gone, as the
// close button cannot be pressed then either. A request that arrives while a close started
// here is still asking is dropped.
#include "platform/TerminationSignals.h"

#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace gc {

class CloseOnTermination : public QObject {
    Q_OBJECT
public:
    // window: the window to close at the time of the request (may give null: nothing to do).
    explicit CloseOnTermination(std::function<QWidget*()> window, QObject* parent = nullptr);

    bool isActive() const { return m_signals.isActive(); }
    // What a caught signal does once it reaches the UI thread.
    void request();
    // Whether a request waits for a modal dialog to end.
    bool pending() const { return m_pending; }

    // How often a waiting request looks again whether the modal dialog is gone.
    static constexpr int kRetryMs = 200;

private:
    void tryClose();

    std::function<QWidget*()> m_window;
    TerminationSignals m_signals;
    QTimer m_retry;
    bool m_pending = false;
    bool m_closing = false;
};

} // namespace gc
