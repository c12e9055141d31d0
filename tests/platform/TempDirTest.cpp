#include "platform/LFile.h"
#include "platform/TempDir.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(TempDir, RemovingNeverFollowsLinks)
{
    gctest::ScratchDir outside;
    outside.write(QStringLiteral("precious.txt"), "keep");
    const QString tmp = gc::makePrivateTempDir(QStringLiteral("gctest-links"));
    ASSERT_FALSE(tmp.isEmpty());
    QDir().mkpath(tmp + QStringLiteral("sub/deeper"));
    QFile::link(outside.path(), tmp + QStringLiteral("sub/link-to-outside"));
    QFile::link(outside.file(QStringLiteral("precious.txt")), tmp + QStringLiteral("file-link"));
    ::chmod(QFile::encodeName(tmp + QStringLiteral("sub/deeper")).constData(), 0500);

    EXPECT_TRUE(gc::removeTree(tmp, true));
    EXPECT_FALSE(QFileInfo::exists(tmp));
    EXPECT_EQ(outside.read(QStringLiteral("precious.txt")), QByteArray("keep"));
}

TEST(TempDir, DeleteFolderResults)
{
    gctest::ScratchDir scratch;
    const QString missing = scratch.file(QStringLiteral("nope"));
    EXPECT_FALSE(LFile::DeleteFolder(missing, true));
    EXPECT_TRUE(LFile::DeleteFolder(missing, false));

    const QString keep = scratch.file(QStringLiteral("keep"));
    QDir().mkpath(keep + QStringLiteral("/a"));
    QFile f(keep + QStringLiteral("/a/x"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(LFile::DeleteFolder(keep, false));
    EXPECT_TRUE(QFileInfo(keep).isDir());
    EXPECT_TRUE(QDir(keep).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));

    // A link given as the folder: the link goes, its target stays.
    const QString target = scratch.file(QStringLiteral("target"));
    QDir().mkpath(target);
    scratch.write(QStringLiteral("target/t"), "t");
    const QString link = scratch.file(QStringLiteral("link"));
    QFile::link(target, link);
    EXPECT_TRUE(LFile::DeleteFolder(link, true));
    EXPECT_EQ(scratch.read(QStringLiteral("target/t")), QByteArray("t"));
}
