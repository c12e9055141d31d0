/*
 * Exercises creating, deleting and sweeping temporary folders on real files. Deletion has to
 * remove links without touching their targets, and the sweep has to remove only run folders whose
 * process is known to be gone. That decision rests on the pid in the folder name and on the .owner
 * file inside, so the tests combine dead and living pids (deadPid, the parent process) with
 * different owner texts (read by ownerOf) and then compare what is left on disk.
 */
#include "platform/LFile.h"
#include "platform/TempDir.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(TempDir, RemovingNeverFollowsLinks)
{
    gctest::ScratchDir outside;
    outside.write(QStringLiteral("precious.txt"), "keep");
    const QString tmp = gc::makePrivateTempDir(QStringLiteral("gctest-links"));
    ASSERT_FALSE(tmp.isEmpty());
    // Names are appended without a separator, which relies on the returned path ending in '/'.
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
    // With true the folder itself is to go, and a missing one counts as failure. With false it is
    // only to be emptied, so a missing one counts as success.
    EXPECT_FALSE(LFile::DeleteFolder(missing, true));
    EXPECT_TRUE(LFile::DeleteFolder(missing, false));

    const QString keep = scratch.file(QStringLiteral("keep"));
    QDir().mkpath(keep + QStringLiteral("/a"));
    QFile f(keep + QStringLiteral("/a/x"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(LFile::DeleteFolder(keep, false));
    EXPECT_TRUE(QFileInfo(keep).isDir());
    // Hidden and System are included so that a leftover dot file or broken link would also show
    // up.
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

namespace {

// A pid that no process has: a child that has ended and been reaped.
pid_t deadPid()
{
    const pid_t child = ::fork();
    // The child leaves through _exit, which skips the exit handlers and stream flushing it
    // inherited from the test process.
    if (child == 0)
        ::_exit(0);
    // Until it is reaped, an ended child is a zombie that still occupies its pid, so a check for
    // the process would find it.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Expects dir to end in '/', and gives an empty string when the owner file cannot be opened.
QString ownerOf(const QString& dir)
{
    QFile f(dir + QStringLiteral(".owner"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

} // namespace

TEST(TempDir, RunFoldersNameTheirRun)
{
    gctest::ScratchDir root;
    const QString dir = gc::makeRunTempDir(QStringLiteral("Run"), root.path());
    ASSERT_FALSE(dir.isEmpty());
    EXPECT_TRUE(QFileInfo(dir).fileName().isEmpty()); // trailing '/'
    EXPECT_TRUE(QDir(dir).dirName().startsWith(QStringLiteral("Run-%1-").arg(::getpid())));
    EXPECT_EQ(QFileInfo(dir).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The first line identifies the boot; the second tells this process from another one that has
    // the same pid.
    const QStringList owner = ownerOf(dir).split(u'\n');
    ASSERT_GE(owner.size(), 2);
    EXPECT_FALSE(owner[0].isEmpty());
    EXPECT_FALSE(owner[1].isEmpty());
}

TEST(TempDir, StaleRunFoldersGoAndOthersStay)
{
    gctest::ScratchDir root;
    gctest::ScratchDir outside;
    outside.write(QStringLiteral("precious.txt"), "keep");
    const QString live = gc::makeRunTempDir(QStringLiteral("Run"), root.path());
    const QString liveOwner = ownerOf(live);
    ASSERT_FALSE(liveOwner.isEmpty());
    const QString bootLine = liveOwner.section(u'\n', 0, 0);

    // name, owner file ("" for none), whether it goes
    const QString dead = QString::number(deadPid());
    // The parent is alive and is not this process, so a folder with its pid can be judged stale
    // only by its owner file.
    const QString parent = QString::number(::getppid());
    struct Case {
        QString name;
        QString owner;
        bool goes;
    } cases[] = {
        {QStringLiteral("Run-%1-aB3dE9").arg(dead), liveOwner, true},          // its process is gone
        {QStringLiteral("Run-%1-Zz0000").arg(dead), QString(), true},          // gone, no owner file
        {QStringLiteral("Run-%1-pidRe1").arg(parent), bootLine + QStringLiteral("\n1\n"), true}, // pid reused since
        {QStringLiteral("Run-%1-oBoot1").arg(parent), QStringLiteral("other-boot\n1\n"), true}, // an earlier boot
        {QStringLiteral("Run-%1-noOwnr").arg(parent), QString(), false},       // alive, cannot tell
        {QStringLiteral("Other-%1-aB3dE9").arg(dead), QString(), false},       // not our name
        {QStringLiteral("Run-%1-short").arg(dead), QString(), false},          // not our pattern
        {QStringLiteral("Run-%1").arg(dead), QString(), false},
    };
    // The first row goes although its owner text is that of the living run: a dead pid is enough.
    // "short" has five characters where the matching names end in six, so that folder stays even
    // with a dead pid.
    for (const Case& c : cases) {
        ASSERT_TRUE(QDir(root.path()).mkdir(c.name)) << c.name.toStdString();
        if (!c.owner.isEmpty())
            root.write(c.name + QStringLiteral("/.owner"), c.owner.toLatin1());
        // Gives every folder some content, so removing it takes more than a plain rmdir.
        root.write(c.name + QStringLiteral("/data"), "d");
    }
    // A stale folder with a link out of it, and a link with a stale name pointing outside.
    const QString withLink = QStringLiteral("Run-%1-linkIn").arg(dead);
    ASSERT_TRUE(QDir(root.path()).mkdir(withLink));
    ASSERT_TRUE(QFile::link(outside.path(), root.file(withLink + QStringLiteral("/out"))));
    // The name fits the pattern and the pid is dead, so being a link is all that spares this
    // entry.
    const QString linkName = QStringLiteral("Run-%1-isLink").arg(dead);
    ASSERT_TRUE(QFile::link(outside.path(), root.file(linkName)));

    // Four rows of the table plus the folder holding a link make five; the link with the stale
    // name and the live folder are not counted.
    EXPECT_EQ(gc::removeStaleRunTempDirs(QStringLiteral("Run"), root.path()), 5);
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(root.file(c.name)), !c.goes) << c.name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root.file(withLink)));
    // Asked as a link, because exists would follow it and answer for the outside folder.
    EXPECT_TRUE(QFileInfo(root.file(linkName)).isSymLink());
    EXPECT_TRUE(QFileInfo(live).isDir()) << "this run's own folder stays";
    EXPECT_EQ(outside.read(QStringLiteral("precious.txt")), QByteArray("keep"));
}
