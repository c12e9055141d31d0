// Unpacking a packed document within the room there is: the entry's stated size and the bytes
// it turns out to hold against the cap, the free space of the target's folder and the
// machine's memory; and the atomic copy of a packed save.
#include "core/model/PackedDocument.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kData = QStringLiteral(GC_TEST_DATA_DIR);

class PackedDocument : public ::testing::Test {
protected:
    void TearDown() override { packdoc::SetRoomForTests(std::nullopt); }
    QString target() const { return m_dir.file(QStringLiteral("GlowcastDoc.vid")); }
    gctest::ScratchDir m_dir;
};

} // namespace

TEST_F(PackedDocument, AnEntryIsUnpackedOnlyWithinTheRoomThereIs)
{
    // packed_document.rar holds a 446-byte document; packed_document_huge_claim.rar the same
    // document under a header that states 40 GiB.
    constexpr std::uint64_t kDocument = 446;
    constexpr std::uint64_t kGiB = 1ull << 30;
    struct Case {
        const char* fixture;
        std::uint64_t freeBytes, memoryBytes, maxBytes;
        packdoc::UnpackResult result;
    };
    using R = packdoc::UnpackResult;
    const Case cases[] = {
        {"packed_document.rar", 100 * kGiB, 16 * kGiB, packdoc::kMaxEntryBytes, R::Ok},
        {"packed_document.rar", kDocument, kDocument, kDocument, R::Ok},
        {"packed_document.rar", kDocument - 1, 16 * kGiB, packdoc::kMaxEntryBytes, R::TooLarge},
        {"packed_document.rar", 100 * kGiB, kDocument - 1, packdoc::kMaxEntryBytes, R::TooLarge},
        {"packed_document.rar", 100 * kGiB, 16 * kGiB, kDocument - 1, R::TooLarge},
        // The stated size alone refuses the entry, before a byte is written.
        {"packed_document_huge_claim.rar", 100 * kGiB, 16 * kGiB, packdoc::kMaxEntryBytes, R::TooLarge},
        {"packed_document_huge_claim.rar", 16 * kGiB, 100 * kGiB, packdoc::kMaxEntryBytes, R::TooLarge},
        {"packed_document_huge_claim.rar", 100 * kGiB, 100 * kGiB, 16 * kGiB, R::TooLarge},
        {"packed_document_huge_claim.rar", 100 * kGiB, 100 * kGiB, packdoc::kMaxEntryBytes, R::Ok},
    };
    const QByteArray stale("an earlier working copy");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixture << " free " << c.freeBytes << " memory " << c.memoryBytes
                                        << " cap " << c.maxBytes);
        m_dir.write(QStringLiteral("GlowcastDoc.vid"), stale);
        packdoc::SetRoomForTests(packdoc::UnpackRoom{c.freeBytes, c.memoryBytes});
        EXPECT_EQ(packdoc::ExtractDocument(kData + u'/' + QLatin1String(c.fixture), target(), c.maxBytes), c.result);
        QFile out(target());
        if (c.result == R::Ok) {
            ASSERT_TRUE(out.open(QIODevice::ReadOnly));
            EXPECT_EQ(std::uint64_t(out.size()), kDocument);
            EXPECT_TRUE(out.readAll().startsWith("qoxa1"));
        } else {
            EXPECT_FALSE(out.exists()) << "nothing stays of a refused entry, nor of the old copy";
        }
    }
}

TEST_F(PackedDocument, TheRoomIsMeasuredForTheTargetsFolder)
{
    const packdoc::UnpackRoom room = packdoc::RoomFor(target());
    EXPECT_GT(room.memoryBytes, 0u);
    // A scratch folder with less than the kept reserve free would measure 0; any test machine
    // has more.
    EXPECT_GT(room.freeBytes, 0u);
    packdoc::SetRoomForTests(packdoc::UnpackRoom{5, 7});
    EXPECT_EQ(packdoc::RoomFor(target()).freeBytes, 5u);
    EXPECT_EQ(packdoc::RoomFor(target()).memoryBytes, 7u);
}

TEST_F(PackedDocument, CopyReplacesTheDestinationOnlyWhenTheSourceIsRead)
{
    const QString dest = m_dir.file(QStringLiteral("show.vid"));
    m_dir.write(QStringLiteral("show.vid"), "old");
    m_dir.write(QStringLiteral("packed.rar"), QByteArray(3 << 20, 'p'));
    QString error;
    EXPECT_FALSE(packdoc::CopyFileAtomic(m_dir.file(QStringLiteral("missing.rar")), dest, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(m_dir.read(QStringLiteral("show.vid")), QByteArray("old"));
    ASSERT_TRUE(packdoc::CopyFileAtomic(m_dir.file(QStringLiteral("packed.rar")), dest, &error));
    EXPECT_EQ(m_dir.read(QStringLiteral("show.vid")), QByteArray(3 << 20, 'p'));
    EXPECT_FALSE(packdoc::CopyFileAtomic(m_dir.file(QStringLiteral("packed.rar")),
                                         m_dir.file(QStringLiteral("no-folder/show.vid")), &error));
}
