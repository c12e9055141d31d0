#pragma once
// The requests to end the program that come as signals (SIGTERM, SIGINT, SIGHUP), handed to
// the UI thread's event loop. The handler itself only writes the signal's number into a pipe;
// a socket notifier reads it on the thread that made this object and emits requested(). So
// the program ends through its own close path, with its questions and its clean-up.
//
// One instance at a time; it restores the previous handlers when destroyed. When the event
// loop does not get to the requests (the UI thread is stuck), the third unread signal ends
// the program as the signal normally would.
#include <QObject>
#include <memory>

class QSocketNotifier;

namespace gc {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up (the signals then act as usual).
    bool isActive() const { return m_active; }

    // Signals caught but not yet handed on, after which one more ends the program.
    static constexpr int kUnreadLimit = 3;

signals:
    void requested(int signalNumber);

private:
    void readPipe();

    int m_readFd = -1;
    int m_writeFd = -1;
    bool m_active = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

} // namespace gc
