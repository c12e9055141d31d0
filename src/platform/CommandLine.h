#pragma once
// The command line of both programs: usage and version, the one file to open, and the usage
// errors. It is read before the application object is made, with no display needed, so that
// --help and --version work anywhere and never open a window or reach a running program.
//
// Qt's own options (-platform, -style, -display, ...) are taken and left for the application
// object, which removes them from its arguments.
#include <QString>
#include <QStringList>

#include <optional>

namespace gc {

// The version of both programs (the project's), as their About boxes show it.
QString programVersion();

struct CommandLineSyntax {
    QString program;     // the name in messages: "glowcast"
    QString description; // the line under the usage
    QString fileSyntax;  // the positional argument in the usage: "[file]"
    QString fileHelp;
};

struct CommandLineResult {
    // False: the program ends at once with exitCode (0 after help or version, 2 after a
    // usage error), printing out on standard output and err on standard error.
    bool run = true;
    int exitCode = 0;
    QString out;
    QString err;
    // The file to open (as given), empty for none.
    QString file;
};

// Exit code of a usage error (unknown option, missing value, more than one file).
constexpr int kUsageExitCode = 2;

// Reads args (args[0] names the program). An empty list is a run without a file.
CommandLineResult parseCommandLine(const CommandLineSyntax& syntax, const QStringList& args);

// The step of main() before the application object: reads argv under an application object
// of its own that needs no display, prints what there is to print, and returns the exit code
// when the program ends here; nullopt when it goes on.
std::optional<int> handleCommandLine(const CommandLineSyntax& syntax, int argc, char** argv);

} // namespace gc
