#pragma once
// Starting the program anew: whatever asks for a restart (language change, settings that
// take effect at start) sets one shared flag; at the end of the run perform() starts the
// program file once. UI thread only.
#include <QString>
#include <QStringList>
#include <functional>

namespace gc {

class Restart {
public:
    static void request();
    static bool requested();
    static void clear();
    // When requested: clears the flag and starts the program file (no arguments, detached).
    // Returns whether a start was done; a failed start is not tried again.
    static bool perform();

    // Tests count starts instead; an empty launcher restores QProcess::startDetached.
    using Launcher = std::function<bool(const QString& program, const QStringList& args)>;
    static void setLauncher(Launcher l);
};

} // namespace gc
