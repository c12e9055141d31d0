// The programs' command line: usage and version on standard output, usage errors on standard
// error with exit code 2, Qt's own options left for the application object.
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace {

gc::CommandLineSyntax syntax()
{
    return {QStringLiteral("glowcast"), QStringLiteral("Authoring of effects."), QStringLiteral("[file]"),
            QStringLiteral("A document to open.")};
}

// Puts a program path in front, because the parser takes the first entry as the program and not as
// an argument. The cases below therefore list only what a user would type.
gc::CommandLineResult parse(QStringList args)
{
    args.prepend(QStringLiteral("/usr/bin/glowcast"));
    return gc::parseCommandLine(syntax(), args);
}

} // namespace

TEST(CommandLine, HelpAndVersionPrintOnStandardOutputAndEndWithZero)
{
    // The file name that follows must not turn a help or version request into a run.
    for (const char* option : {"--help", "-h", "--version", "-v"}) {
        const gc::CommandLineResult r = parse({QString::fromLatin1(option), QStringLiteral("show.vid")});
        EXPECT_FALSE(r.run) << option;
        EXPECT_EQ(r.exitCode, 0) << option;
        EXPECT_TRUE(r.err.isEmpty()) << option;
        // Sorts the four options by a letter: "--help" and "-h" contain an 'h', "--version" and
        // "-v" do not.
        if (QByteArray(option).contains('h')) {
            EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: "))) << r.out.toStdString();
            EXPECT_TRUE(r.out.contains(QStringLiteral("[options] [file]")));
            EXPECT_TRUE(r.out.contains(QStringLiteral("Authoring of effects.")));
            EXPECT_TRUE(r.out.contains(QStringLiteral("--version")));
            EXPECT_TRUE(r.out.contains(QStringLiteral("A document to open.")));
            // Qt's options are taken but not offered.
            EXPECT_FALSE(r.out.contains(QStringLiteral("-platform"))) << r.out.toStdString();
        } else {
            EXPECT_EQ(r.out, QStringLiteral("glowcast ") + gc::programVersion() + u'\n');
        }
    }
    EXPECT_FALSE(gc::programVersion().isEmpty());
    // A version of "0" would satisfy the check for text above, so it is ruled out separately.
    EXPECT_NE(gc::programVersion(), QStringLiteral("0"));
}

TEST(CommandLine, UsageErrorsGoToStandardErrorWithExitCodeTwo)
{
    // Covers an unknown long option, an unknown short one beside a valid file, more than one file,
    // and an option whose value is absent. With three files the message lists the second and
    // third, the ones that were not opened.
    struct Case {
        QStringList args;
        const char* named; // what the message names
    } cases[] = {
        {{QStringLiteral("--frobnicate")}, "frobnicate"},
        {{QStringLiteral("-x"), QStringLiteral("show.vid")}, "'x'"},
        {{QStringLiteral("a.vid"), QStringLiteral("b.vid"), QStringLiteral("c.scu")}, "not opened: b.vid, c.scu"},
        {{QStringLiteral("-platform")}, "platform"},
    };
    for (const Case& c : cases) {
        const gc::CommandLineResult r = parse(c.args);
        EXPECT_FALSE(r.run) << c.named;
        EXPECT_EQ(r.exitCode, gc::kUsageExitCode) << c.named;
        EXPECT_TRUE(r.out.isEmpty()) << c.named;
        // The message opens with the program's name from the syntax, not with the path it was
        // started by.
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("glowcast: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.named))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage: "))) << c.named;
    }
    // The loop compares with the constant only, so the number that calling scripts see is pinned
    // here.
    EXPECT_EQ(gc::kUsageExitCode, 2);
}

TEST(CommandLine, TheFileAndQtsOwnOptionsRun)
{
    // "-platform" takes the next argument as its value, so "offscreen" must not be mistaken for
    // the file. "-style=fusion" carries its value with it, and after "--" even a name with a
    // leading dash is a file.
    struct Case {
        QStringList args;
        const char* file;
    } cases[] = {
        {{}, ""},
        {{QStringLiteral("show.vid")}, "show.vid"},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("hall.cfg")}, "hall.cfg"},
        {{QStringLiteral("-style=fusion"), QStringLiteral("-reverse"), QStringLiteral("a b.scu")}, "a b.scu"},
        {{QStringLiteral("--"), QStringLiteral("-odd.vid")}, "-odd.vid"},
    };
    for (const Case& c : cases) {
        const gc::CommandLineResult r = parse(c.args);
        // The parser's error text is printed on failure, since an empty file name alone would not
        // tell which case broke.
        EXPECT_TRUE(r.run) << c.file << r.err.toStdString();
        EXPECT_EQ(r.file, QString::fromUtf8(c.file));
        EXPECT_TRUE(r.out.isEmpty() && r.err.isEmpty()) << c.file;
    }
    // No arguments at all (not even the program): nothing to open.
    EXPECT_TRUE(gc::parseCommandLine(syntax(), {}).run);
}
