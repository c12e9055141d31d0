/*
 * A flag set by request() is used up by perform(), which calls the installed launcher or, with
 * none, QProcess::startDetached.
 */
#include "platform/Restart.h"

#include <QCoreApplication>
#include <QProcess>

namespace gc {

namespace {
bool g_requested = false;

Restart::Launcher& launcher()
{
    static Restart::Launcher l;
    return l;
}
} // namespace

void Restart::request()
{
    g_requested = true;
}

bool Restart::requested()
{
    return g_requested;
}

void Restart::clear()
{
    g_requested = false;
}

bool Restart::perform()
{
    if (!g_requested)
        return false;
    // Cleared before the start is tried, so a second call returns false even when this one fails.
    g_requested = false;
    const QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty())
        return false;
    if (const Launcher l = launcher())
        return l(program, {});
    return QProcess::startDetached(program, {});
}

void Restart::setLauncher(Launcher l)
{
    launcher() = std::move(l);
}

} // namespace gc
