#include "platform/AppPaths.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using gc::AppPaths;

TEST(AppPaths, ProgramFolderWhenWritableConfigFolderOtherwiseAndConfigReadFirst)
{
    gctest::ScopedAppFolders folders;
    const QString name = QStringLiteral("Glowcast.ini");
    // Nothing anywhere: read and write beside the program.
    EXPECT_EQ(AppPaths::readPath(name), folders.program().file(name));
    EXPECT_EQ(AppPaths::writePath(name), folders.program().file(name));

    // A read-only program folder with a shipped file: writes go to a config copy of it.
    folders.program().write(name, "[Main]\nRows=10\n");
    AppPaths::setProgramDirWritableOverride(0);
    const QString w = AppPaths::writePath(name);
    AppPaths::setProgramDirWritableOverride(-1);
    EXPECT_TRUE(w.startsWith(folders.config().path()));
    QFile copy(w);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("[Main]\nRows=10\n"));
    // From now on the config copy is read first.
    EXPECT_EQ(AppPaths::readPath(name), w);
    EXPECT_EQ(AppPaths::writePath(name), w);
}
