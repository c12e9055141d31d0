/*
 * Turns a caught signal into a close of the window: request() marks it pending, and tryClose()
 * closes at once or looks again by timer while a modal dialog is open.
 */
#include "platform/ui/CloseOnTermination.h"

#include <QApplication>
#include <QWidget>

namespace gc {

CloseOnTermination::CloseOnTermination(std::function<QWidget*()> window, QObject* parent)
    : QObject(parent), m_window(std::move(window))
{
    connect(&m_signals, &TerminationSignals::requested, this, [this](int) { request(); });
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] { tryClose(); });
}

void CloseOnTermination::request()
{
    if (m_closing)
        return;
    m_pending = true;
    tryClose();
}

void CloseOnTermination::tryClose()
{
    if (!m_pending || m_closing)
        return;
    QWidget* window = m_window ? m_window() : nullptr;
    if (!window) {
        m_pending = false;
        m_retry.stop();
        return;
    }
    if (QApplication::activeModalWidget()) {
        // Starting a running timer would begin its interval again, so repeated requests could keep
        // delaying the retry.
        if (!m_retry.isActive())
            m_retry.start();
        return;
    }
    m_retry.stop();
    // Cleared before closing, so a refused close is not tried again.
    m_pending = false;
    m_closing = true;
    window->close();
    m_closing = false;
}

} // namespace gc
