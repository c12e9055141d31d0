/*
 * Runs a program as the leader of a process group of its own, with pipes on its three standard
 * streams, and ends the whole group on request. Start() first kills an earlier run, then makes the
 * pipes and spawns. ReadSome() waits for output and empties the error pipe meanwhile, and
 * ReadExactly() repeats it until the buffer is full. The state is m_pid, 0 when nothing runs, and
 * three descriptors, -1 when closed.
 */
#include "platform/ProcessGroup.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace gc {

namespace {

constexpr qsizetype kErrTailBytes = 4096;

// Setting -1 prevents a second close, which could hit an unrelated file that was given the same
// number.
void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

ProcessGroup::~ProcessGroup()
{
    Kill();
}

bool ProcessGroup::Start(const QString& program, const QStringList& args, QString* why)
{
    Kill();
    const auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    int in[2], out[2], err[2];
    // Close-on-exec keeps the parent's ends out of the program; with its own copy of in[1] it
    // would never see the end of its input. The copies made by dup2 on 0, 1 and 2 do not carry the
    // flag.
    if (::pipe2(in, O_CLOEXEC) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        for (int fd : {in[0], in[1], out[0], out[1]})
            ::close(fd);
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, so these are put back to their default action for
    // the program.
    for (int s : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Group 0 means a new group numbered like the child's pid, which lets Kill() address it as
    // -m_pid.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray prog = QFile::encodeName(program);
    std::vector<QByteArray> store{prog};
    for (const QString& a : args)
        store.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    // Pointers are taken only once store is complete, and store must live until the spawn returns.
    for (QByteArray& s : store)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, prog.constData(), &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // posix_spawn returns the error number instead of setting errno. The child's pipe ends are
    // closed by now; an open out[1] here would keep ReadSome() from ever seeing the end.
    if (rc != 0) {
        for (int fd : {in[1], out[0], err[0]})
            ::close(fd);
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(program), QString::fromLocal8Bit(std::strerror(rc))));
    }
    m_pid = pid;
    m_in = in[1];
    m_out = out[0];
    m_err = err[0];
    ::fcntl(m_out, F_SETFL, ::fcntl(m_out, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_err, F_SETFL, ::fcntl(m_err, F_GETFL) | O_NONBLOCK);
    // Kill() leaves the tail alone, so the last messages can be read until the next successful
    // start.
    m_errTail.clear();
    return true;
}

void ProcessGroup::DrainErrors()
{
    if (m_err < 0)
        return;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_err, buf, sizeof buf);
        if (n > 0) {
            m_errTail.append(buf, qsizetype(n));
            // With 4000 bytes held and 300 read, the oldest 204 go.
            if (m_errTail.size() > kErrTailBytes)
                m_errTail.remove(0, m_errTail.size() - kErrTailBytes);
            continue;
        }
        if (n == 0)
            CloseFd(m_err);
        else if (errno == EINTR)
            continue;
        return;
    }
}

QByteArray ProcessGroup::ErrorTail()
{
    DrainErrors();
    return m_errTail;
}

ProcessGroup::Read ProcessGroup::ReadSome(char* buf, std::size_t want, std::size_t* got, int timeoutMs)
{
    *got = 0;
    // A program that closed its output counts as ended until Kill(); with no program at all the
    // read fails.
    if (m_out < 0)
        return m_pid > 0 ? Read::Ended : Read::Failed;
    // With a timeout of 0 or less, one read is still tried before TimedOut.
    QDeadlineTimer deadline(std::max(0, timeoutMs));
    for (;;) {
        const ssize_t n = ::read(m_out, buf, want);
        if (n > 0) {
            *got = std::size_t(n);
            return Read::Data;
        }
        // want must be above 0, since a read of zero bytes also returns 0 and would pass for the
        // end of the output.
        if (n == 0) {
            CloseFd(m_out);
            DrainErrors();
            return Read::Ended;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Read::Failed;
        // A program blocked on a full error pipe would never write the output awaited here.
        DrainErrors();
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return Read::TimedOut;
        pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
        ::poll(fds, m_err >= 0 ? 2 : 1, int(std::min<qint64>(left, 1000)));
    }
}

// The timeout starts again for each piece, so the whole call may take longer. On any result but
// Data, the bytes already placed in buf are not counted for the caller.
ProcessGroup::Read ProcessGroup::ReadExactly(char* buf, std::size_t want, int timeoutMs)
{
    std::size_t have = 0;
    while (have < want) {
        std::size_t got = 0;
        const Read r = ReadSome(buf + have, want - have, &got, timeoutMs);
        if (r != Read::Data)
            return r;
        have += got;
    }
    return Read::Data;
}

void ProcessGroup::Kill()
{
    if (m_pid > 0) {
        ::kill(-m_pid, SIGKILL);
        int status = 0;
        // Reaps the leader, so that it does not stay as a zombie; a wait broken by a signal is
        // repeated.
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        // The group's other members (the program's children) end as the signal reaches them.
        QDeadlineTimer deadline(2000);
        // Waits at most 2 seconds for the rest of the group and repeats the signal each round.
        while (LiveProcessesInGroup(m_pid) > 0 && !deadline.hasExpired()) {
            ::kill(-m_pid, SIGKILL);
            QThread::msleep(5);
        }
    }
    m_pid = 0;
    CloseFd(m_in);
    CloseFd(m_out);
    CloseFd(m_err);
}

int LiveProcessesInGroup(pid_t pgid)
{
    if (pgid <= 0)
        return 0;
    int live = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& p : pids) {
        bool number = false;
        p.toInt(&number);
        if (!number)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(p));
        // A process may end between the listing and this open; it is simply passed over.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid pgrp ...": comm may hold spaces and parentheses.
        const QByteArray stat = f.read(1024);
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        // For "42 (a b) S 1 40" the fields begin after ") ": 0 is the state S, 1 the parent 1, 2
        // the group 40.
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 3)
            continue;
        // Zombies and dead entries do not count, or Kill() would wait for processes that have
        // already ended.
        if (fields[2].toLongLong() == pgid && fields[0] != "Z" && fields[0] != "X")
            ++live;
    }
    return live;
}

} // namespace gc
