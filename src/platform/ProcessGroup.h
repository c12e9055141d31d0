#pragma once
// A helper program run in a process group of its own, so that it and everything it starts
// (a browser with its many processes) are ended together: Kill() signals the whole group, on
// every path, the destructor included.
//
// Standard input is a pipe the helper may watch (it sees its end when this side goes away,
// even when this program dies), standard output a pipe read in bounded pieces with a time
// limit on each wait, standard error a pipe of which the last bytes are kept for messages.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <sys/types.h>

namespace gc {

class ProcessGroup {
public:
    ProcessGroup() = default;
    ~ProcessGroup();
    ProcessGroup(const ProcessGroup&) = delete;
    ProcessGroup& operator=(const ProcessGroup&) = delete;

    // Starts program (a path) with args in a new process group; false, with the reason in why,
    // when it cannot be started. A group still running is killed first.
    bool Start(const QString& program, const QStringList& args, QString* why = nullptr);
    bool Started() const { return m_pid > 0; }
    // The group's id (the program's pid), 0 when none was started.
    pid_t Group() const { return m_pid; }
    // The read end of standard output (non-blocking), -1 when none.
    int OutputFd() const { return m_out; }

    enum class Read { Data, Ended, TimedOut, Failed };
    // Reads at most want bytes of standard output into buf, waiting at most timeoutMs for the
    // first of them (0: no wait). Data: *got > 0; Ended: the output was closed.
    Read ReadSome(char* buf, std::size_t want, std::size_t* got, int timeoutMs);
    // Reads exactly want bytes, each wait for more limited to timeoutMs.
    Read ReadExactly(char* buf, std::size_t want, int timeoutMs);
    // The last bytes the program wrote to standard error (at most 4 KiB).
    QByteArray ErrorTail();

    // Ends every process of the group, waits for the program and closes the pipes. Returns
    // once no process of the group runs any more (or after two seconds).
    void Kill();

private:
    void DrainErrors();

    pid_t m_pid = 0;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    QByteArray m_errTail;
};

// The processes of process group pgid that still run (not counting ones that have ended and
// wait to be reaped).
int LiveProcessesInGroup(pid_t pgid);

} // namespace gc
