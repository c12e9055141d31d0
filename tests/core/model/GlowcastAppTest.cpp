/*
 * Checks that two application objects alive together get separate temporary folders open to their
 * owner only, and that destroying one removes its folder even with a read-only file inside.
 */
#include "core/model/GlowcastApp.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {
mode_t modeOf(const QString& path)
{
    struct stat st;
    // A failed stat gives 0, so a missing folder can't pass the 0700 check.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}
} // namespace

TEST(AppTempDir, TwoAppObjectsGetDifferentPrivateFolders)
{
    auto a = std::make_unique<CGlowcastApp>();
    auto b = std::make_unique<CGlowcastApp>();
    ASSERT_FALSE(a->m_tempDir.isEmpty());
    ASSERT_FALSE(b->m_tempDir.isEmpty());
    EXPECT_NE(a->m_tempDir, b->m_tempDir);
    EXPECT_TRUE(a->m_tempDir.endsWith(u'/'));
    EXPECT_EQ(modeOf(a->m_tempDir), 0700u);
    EXPECT_EQ(modeOf(b->m_tempDir), 0700u);

    // Copied because m_tempDir is gone once a is reset.
    const QString dir = a->m_tempDir;
    QFile ro(dir + QStringLiteral("ro.tmp"));
    ASSERT_TRUE(ro.open(QIODevice::WriteOnly));
    ro.close();
    ro.setPermissions(QFileDevice::ReadOwner);
    a.reset(); // the destructor deletes the folder with its content
    EXPECT_FALSE(QFileInfo::exists(dir));
}
