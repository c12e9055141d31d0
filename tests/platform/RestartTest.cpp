/*
 * Checks that repeated restart requests collapse into one pending request, which perform uses up
 * whether or not the launch succeeds. The request and the launcher are static state, so each test
 * holds a LauncherScope that installs a recording launcher and resets both afterwards.
 */
#include "platform/Restart.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using gc::Restart;

namespace {
struct LauncherScope {
    explicit LauncherScope(bool succeed)
    {
        Restart::clear();
        Restart::setLauncher([this, succeed](const QString& program, const QStringList& args) {
            programs << program;
            lastArgs = args;
            return succeed;
        });
    }
    ~LauncherScope()
    {
        // The installed lambda holds this, so it has to be removed before the lists it writes to
        // are destroyed.
        Restart::setLauncher({});
        Restart::clear();
    }
    QStringList programs;
    // Starts non-empty, so an empty list later proves that the launcher ran and got no arguments.
    QStringList lastArgs{QStringLiteral("unset")};
};
} // namespace

TEST(Restart, ManyRequestsGiveOneStartOfTheProgramFile)
{
    LauncherScope l(true);
    EXPECT_FALSE(Restart::requested());
    EXPECT_FALSE(Restart::perform()); // nothing asked
    Restart::request();
    Restart::request();
    EXPECT_TRUE(Restart::requested());
    EXPECT_TRUE(Restart::perform());
    EXPECT_FALSE(Restart::requested());
    EXPECT_FALSE(Restart::perform());
    EXPECT_EQ(l.programs, QStringList{QCoreApplication::applicationFilePath()});
    EXPECT_TRUE(l.lastArgs.isEmpty());
}

TEST(Restart, ClearedRequestStartsNothing)
{
    LauncherScope l(true);
    Restart::request();
    Restart::clear();
    EXPECT_FALSE(Restart::perform());
    EXPECT_TRUE(l.programs.isEmpty());
}

TEST(Restart, FailedStartIsReportedAndNotRepeated)
{
    LauncherScope l(false);
    Restart::request();
    EXPECT_FALSE(Restart::perform());
    EXPECT_FALSE(Restart::requested());
    EXPECT_FALSE(Restart::perform());
    EXPECT_EQ(l.programs.size(), 1);
}
