/*
 * Carries signals from a handler to Qt code through a non-blocking pipe. The handler counts each
 * signal and writes its number as one byte; readPipe() resets the count and emits a request per
 * byte. The two globals are atomics because the handler can interrupt any code.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace gc {

namespace {
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> g_writeFd{-1};
std::atomic<int> g_unread{0};

extern "C" void onTerminationSignal(int sig)
{
    // The interrupted code may be about to look at errno, which write() can change.
    const int savedErrno = errno;
    // With a limit of 3, two unread signals are written and the third takes this branch. The
    // raised signal stays blocked while the handler runs and acts when it returns.
    if (g_unread.fetch_add(1) + 1 >= TerminationSignals::kUnreadLimit) {
        // Nobody reads the requests: end as the signal would have without us.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    } else if (const int fd = g_writeFd.load(); fd >= 0) {
        const unsigned char c = static_cast<unsigned char>(sig);
        const ssize_t n = ::write(fd, &c, 1);
        (void)n;
    }
    errno = savedErrno;
}
} // namespace

struct TerminationSignals::Saved {
    struct sigaction actions[std::size(kSignals)];
};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    int fds[2];
    if (g_writeFd.load() >= 0 || ::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    m_readFd = fds[0];
    m_writeFd = fds[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_readFd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { readPipe(); });
    g_unread = 0;
    // Set before the handlers are installed, so the first signal caught already finds the pipe.
    g_writeFd = m_writeFd;
    m_saved = std::make_unique<Saved>();
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &sa, &m_saved->actions[i]);
    m_active = true;
}

TerminationSignals::~TerminationSignals()
{
    // The old handlers return before the pipe is closed, so later signals no longer come here.
    if (m_active)
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &m_saved->actions[i], nullptr);
    if (m_writeFd >= 0 && g_writeFd.load() == m_writeFd)
        g_writeFd = -1;
    m_notifier.reset();
    if (m_readFd >= 0)
        ::close(m_readFd);
    if (m_writeFd >= 0)
        ::close(m_writeFd);
}

void TerminationSignals::readPipe()
{
    unsigned char buf[64];
    for (;;) {
        const ssize_t n = ::read(m_readFd, buf, sizeof buf);
        if (n <= 0)
            break;
        // Reset before emitting, since a slot may run for long and signals arriving meanwhile
        // count afresh.
        g_unread = 0;
        for (ssize_t i = 0; i < n; ++i)
            emit requested(buf[i]);
    }
}

} // namespace gc
