/*
 * Turns the process arguments into a decision: run, with or without a file, or end with a text and
 * an exit code. handleCommandLine gets the arguments through a short-lived QCoreApplication and
 * hands them to parseCommandLine, which writes to no stream and just fills a CommandLineResult.
 * The checks come in a fixed order (parse errors, help, version, number of files), and the first
 * that applies decides the result.
 */
#include "platform/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

#ifndef GLOWCAST_VERSION
#define GLOWCAST_VERSION "0"
#endif

namespace gc {

namespace {

// Options the Qt application object reads itself: taken here, never shown in the usage.
const char* const kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                       "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                       "display", "geometry", "style", "stylesheet", "qmljsdebugger"};
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "sync", "nograb", "dograb"};

void print(std::FILE* to, const QString& text)
{
    if (text.isEmpty())
        return;
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
    std::fflush(to);
}

} // namespace

QString programVersion() { return QStringLiteral(GLOWCAST_VERSION); }

CommandLineResult parseCommandLine(const CommandLineSyntax& syntax, const QStringList& args)
{
    CommandLineResult r;
    // parse() expects the program name in args[0], so an empty list leaves with the default result
    // before reaching it.
    if (args.isEmpty())
        return r;
    QCommandLineParser parser;
    // "-platform xcb" as Qt writes its options: one dash before a whole word.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(syntax.description);
    // Help and version are plain options that the isSet() checks below act on. As one dash starts
    // a whole word here, "-hv" is one unknown option, not -h and -v.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : kQtValueOptions) {
        // The value name makes the option consume the next argument: in "-platform xcb a.x", xcb
        // is not counted as a file.
        QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char* name : kQtFlagOptions) {
        QCommandLineOption o(QString::fromLatin1(name));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    parser.addPositionalArgument(QStringLiteral("file"), syntax.fileHelp, syntax.fileSyntax);

    const QString usage = parser.helpText();
    // parse() reports failure to the caller, where process() would print and exit by itself.
    if (!parser.parse(args)) {
        r.run = false;
        r.exitCode = kUsageExitCode;
        r.err = syntax.program + QStringLiteral(": ") + parser.errorText() + QStringLiteral("\n\n") + usage;
        return r;
    }
    if (parser.isSet(help)) {
        r.run = false;
        r.out = usage;
        return r;
    }
    if (parser.isSet(version)) {
        r.run = false;
        r.out = syntax.program + u' ' + programVersion() + u'\n';
        return r;
    }
    const QStringList files = parser.positionalArguments();
    // With files a, b and c the message names b and c, and a is not opened either.
    if (files.size() > 1) {
        r.run = false;
        r.exitCode = kUsageExitCode;
        r.err = syntax.program + QStringLiteral(": one file at a time; not opened: ") +
                files.mid(1).join(QStringLiteral(", ")) + QStringLiteral("\n\n") + usage;
        return r;
    }
    if (!files.isEmpty())
        r.file = files.constFirst();
    return r;
}

std::optional<int> handleCommandLine(const CommandLineSyntax& syntax, int argc, char** argv)
{
    // Declared outside the block to outlive the temporary application object, which must be gone
    // before main() makes its own: Qt allows one at a time.
    CommandLineResult r;
    {
        // Only for the arguments (decoded as the application object decodes them) and the
        // usage's program name; the real application object comes after it.
        QCoreApplication app(argc, argv);
        r = parseCommandLine(syntax, QCoreApplication::arguments());
    }
    if (r.run)
        return std::nullopt;
    // At most one of the two texts is set, and print() skips an empty one.
    print(stdout, r.out);
    print(stderr, r.err);
    return r.exitCode;
}

} // namespace gc
