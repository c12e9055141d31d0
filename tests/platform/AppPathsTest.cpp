#include "platform/AppPaths.h"
#include "support/TestSupport.h"

#include <QDir>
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

TEST(AppPaths, DataFilesComeFromTheProgramFolderThenTheInstalledDataFolderThenTheXdgFolders)
{
    gctest::ScopedAppFolders folders;
    // An installed layout: the program in prefix/bin, its data in prefix/share/glowcast.
    const QString prefix = folders.program().path();
    const QString bin = prefix + QStringLiteral("/bin");
    const QString share = prefix + QStringLiteral("/share/glowcast");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(share));
    AppPaths::setProgramDirOverride(bin);
    EXPECT_EQ(AppPaths::installedDataDir(), share);
    EXPECT_EQ(AppPaths::dataDirs(), (QStringList{bin, share, folders.data().path()}));

    struct Case {
        const char* name;
        QString where; // the folder that holds it, empty: nowhere
        QString found;
    } cases[] = {
        {"beside.ini", bin, bin + QStringLiteral("/beside.ini")},
        {"installed.bmp", share, share + QStringLiteral("/installed.bmp")},
        {"xdg.dat", folders.data().path(), folders.data().file(QStringLiteral("xdg.dat"))},
        // Not found: the program folder's name, so messages name where it was expected.
        {"missing.bmp", QString(), bin + QStringLiteral("/missing.bmp")},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        if (!c.where.isEmpty()) {
            QFile f(c.where + u'/' + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(AppPaths::dataPath(name), c.found) << c.name;
        EXPECT_EQ(AppPaths::readPath(name), c.found) << c.name;
    }
    // The program folder comes first when it holds the file too.
    QFile(bin + QStringLiteral("/xdg.dat")).open(QIODevice::WriteOnly);
    EXPECT_EQ(AppPaths::dataPath(QStringLiteral("xdg.dat")), bin + QStringLiteral("/xdg.dat"));
}

TEST(AppPaths, AnInstalledProgramWritesIntoTheConfigFolderEvenWhenItsFolderIsWritable)
{
    gctest::ScopedAppFolders folders;
    const QString bin = folders.program().path() + QStringLiteral("/bin");
    const QString share = folders.program().path() + QStringLiteral("/share/glowcast");
    ASSERT_TRUE(QDir().mkpath(bin));
    AppPaths::setProgramDirOverride(bin);
    AppPaths::setProgramDirWritableOverride(1);
    // Run from a build folder: beside the program.
    EXPECT_TRUE(AppPaths::programDirTakesFiles());
    EXPECT_EQ(AppPaths::writePath(QStringLiteral("PinSet.dat")), bin + QStringLiteral("/PinSet.dat"));

    // Installed (root may write into any bin folder): the config folder, starting from the
    // shipped copy, which is then the one read.
    ASSERT_TRUE(QDir().mkpath(share));
    QFile shipped(share + QStringLiteral("/Glowcast.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write("[Main]\nRows=12\n");
    shipped.close();
    EXPECT_FALSE(AppPaths::programDirTakesFiles());
    const QString w = AppPaths::writePath(QStringLiteral("Glowcast.ini"));
    EXPECT_EQ(w, folders.config().path() + QStringLiteral("/Glowcast/Glowcast.ini"));
    QFile copy(w);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("[Main]\nRows=12\n"));
    EXPECT_EQ(AppPaths::readPath(QStringLiteral("Glowcast.ini")), w);
    EXPECT_EQ(AppPaths::writePath(QStringLiteral("PinSet.dat")),
              folders.config().path() + QStringLiteral("/Glowcast/PinSet.dat"));
}
