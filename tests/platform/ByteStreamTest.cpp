/*
 * Checks the binary readers and writers field by field, first in memory and then over a QIODevice,
 * along with the helpers that replace and load whole files. Many tests run the same calls on a
 * memory object and a device object and compare results, so the memory side serves as the
 * reference. The failure tests rely on errors being sticky: once a reader or writer has failed,
 * later calls cannot make it good again. The helper classes here and the small mounted disk
 * produce write errors on demand.
 */
#include "platform/ByteStream.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using gc::ByteReader;
using gc::ByteWriter;

TEST(ByteStream, WriterLaysOutLittleEndianFieldsExactly)
{
    ByteWriter w;
    w.u8(0x01);
    w.u16(0x0302);
    w.u32(0x07060504);
    w.i32(-2);
    w.f32(1.0f);
    w.zeros(2);
    // The fields so far take 1 + 2 + 4 + 4 + 4 + 2 = 17 bytes, so the placeholder sits at 17. The
    // position has to be taken before the placeholder is written, because patchU32 overwrites in
    // place and adds no bytes.
    const std::size_t at = w.size();
    w.u32(0);
    w.patchU32(at, 0xAABBCCDD);
    EXPECT_EQ(gctest::hex(w.data()), QStringLiteral("01 02 03 04 05 06 07 fe ff ff ff 00 00 80 3f 00 00 dd cc bb aa"));
}

TEST(ByteStream, ReaderRoundTripsAndStopsAtTheEnd)
{
    ByteWriter w;
    w.u16(0xBEEF);
    w.i16(-3);
    w.u32(123456789);
    w.f64(2.5);
    const QByteArray bytes = w.take();
    // Nothing in the bytes marks a field's type, so the reads must follow the order and widths of
    // the writes. The four fields take 2 + 2 + 4 + 8 = 16 bytes, which leaves the reader exactly
    // at the end.
    ByteReader r(bytes);
    EXPECT_EQ(r.u16(), 0xBEEF);
    EXPECT_EQ(r.i16(), -3);
    EXPECT_EQ(r.u32(), 123456789u);
    EXPECT_EQ(r.f64(), 2.5);
    EXPECT_TRUE(r.atEnd());
    EXPECT_TRUE(r.ok());
}

TEST(ByteStream, ShortReadsFailStickyAndReportWhatWasMissing)
{
    const QByteArray bytes("\x01\x02\x03", 3);
    ByteReader r(bytes);
    EXPECT_EQ(r.u16(), 0x0201);
    EXPECT_EQ(r.u32(), 0u); // one byte left, four wanted
    EXPECT_TRUE(r.failed());
    // A failed read consumes nothing: the position stays at 2, where the four-byte read began, and
    // the fail values describe that first failure.
    EXPECT_EQ(r.failPos(), 2u);
    EXPECT_EQ(r.failWanted(), 4u);
    EXPECT_EQ(r.failAvailable(), 1u);
    EXPECT_EQ(r.u8(), 0); // sticky: even the byte that is there is not handed out
    EXPECT_EQ(r.pos(), 2u);
}

TEST(ByteStream, HugeCountsCannotWrapTheSizeCheck)
{
    const QByteArray bytes(16, '\0');
    ByteReader r(bytes);
    // Multiplied in 64 bits, this count times 4 wraps round to 4, which would seem to fit into the
    // 16 bytes.
    EXPECT_FALSE(r.needArray(0x4000000000000001ull, 4)); // product overflows 64 bits
    EXPECT_TRUE(r.failed());

    ByteReader r2(bytes);
    EXPECT_FALSE(r2.skip(~0ull));
    // All 16 bytes are still unread, yet the earlier failed skip makes even a one-byte view return
    // null.
    EXPECT_EQ(r2.view(1), nullptr);
    ByteReader r3(bytes);
    // Four items of four bytes use up the 16 bytes exactly, so the limit itself is allowed, while
    // seeking to 17 is one past the end and refused.
    EXPECT_TRUE(r3.needArray(4, 4));
    EXPECT_FALSE(r3.seek(17));
}

TEST(ByteStream, AtomicWriteReplacesTheFile)
{
    gctest::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("f.bin"));
    ASSERT_TRUE(gc::writeFileAtomic(path, "old"));
    ASSERT_TRUE(gc::writeFileAtomic(path, "new bytes"));
    QByteArray back;
    ASSERT_TRUE(gc::readWholeFile(path, back));
    EXPECT_EQ(back, "new bytes");
    // Hidden entries are listed too, so a leftover temporary file with a dot name would also show
    // up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("f.bin")});

    QString err;
    EXPECT_FALSE(gc::writeFileAtomic(dir.file(QStringLiteral("missing/dir/f.bin")), "x", &err));
    EXPECT_FALSE(err.isEmpty());

    // The file holds 9 bytes and the limit is 4. On refusal the caller's buffer must keep its old
    // content, neither cleared nor partly filled.
    QByteArray untouched = "keep";
    EXPECT_FALSE(gc::readWholeFile(path, untouched, 4)); // larger than allowed
    EXPECT_EQ(untouched, "keep");
}

namespace {

// Makes writes past `bytes` of any file fail (EFBIG, as on a full disk) while it lives, for
// every user, root included.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process. With the signal ignored, the write call returns an
        // error that the code under test can handle.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit keeps its old value, so the destructor
        // can raise the soft one again without privilege.
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        // The limit goes back before the signal handler, so there is no moment when a write could
        // meet the low limit with the default action in force.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // Check this before relying on the limit: if setrlimit failed, writes go through as usual and
    // the test would prove nothing.
    bool set() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

} // namespace

TEST(ByteStream, AFailedWriteOntoAnExistingFileKeepsTheOldFile)
{
    // Every way a write onto an existing file can fail: the old file stays byte for byte, the
    // reason is given and no temporary file is left beside it.
    const QByteArray old = "the old file's bytes";
    const QByteArray large(64 * 1024, 'n');
    enum class Way { WriterGivesUp, DiskFull, FolderReadOnly };
    for (const Way way : {Way::WriterGivesUp, Way::DiskFull, Way::FolderReadOnly}) {
        SCOPED_TRACE(int(way));
        gctest::ScratchDir dir;
        const QString path = dir.file(QStringLiteral("f.bin"));
        ASSERT_TRUE(gc::writeFileAtomic(path, old));
        QString err;
        // Starts as true so that a case which never assigns it fails the check after the switch.
        bool written = true;
        switch (way) {
        case Way::WriterGivesUp:
            // Half the new bytes go out, then the writer reports a failure of its own.
            written = gc::writeFileAtomic(
                path,
                [&](QIODevice& file) {
                    // 32768 of the 65536 bytes are written before the callback returns false, so
                    // the old file survives only if these bytes went somewhere other than the
                    // target.
                    file.write(large.left(large.size() / 2));
                    return false;
                },
                &err);
            break;
        case Way::DiskFull: {
            // The limit lasts only for this block. The old file was written before it, and the
            // checks below run after it has been lifted. At 4096 bytes it stops the 64 KiB write
            // partway.
            const ScopedFileSizeLimit limit(4096);
            ASSERT_TRUE(limit.set());
            written = gc::writeFileAtomic(path, large, &err);
            break;
        }
        case Way::FolderReadOnly: {
            // Without write permission on the folder, no new entry can be created in it, so a
            // temporary file beside the target is impossible.
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
            // Permissions do not stop every user (root): then this way cannot be made here.
            const bool blocks = !QFile(dir.file(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
            QFile::remove(dir.file(QStringLiteral("probe")));
            if (blocks)
                written = gc::writeFileAtomic(path, large, &err);
            // Permissions are restored before either way out of this case, so the folder's entries
            // can be removed again.
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // Inside the switch, continue moves on to the next round of the loop. It skips the
            // checks below, which would fail because written is still true.
            if (!blocks)
                continue;
            break;
        }
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(err.isEmpty());
        QByteArray back;
        ASSERT_TRUE(gc::readWholeFile(path, back));
        EXPECT_EQ(back, old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("f.bin")});
    }
}

// A file system that fills up under the write: the file system's own words are the reason,
// whether it cut one large write short (which reports no error) or refused one of many small
// ones; nothing is left on the full disk.
TEST(ByteStream, AFullFileSystemIsGivenAsTheReason)
{
    const gctest::SmallDisk disk("16k");
    if (!disk.mounted)
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (no privilege)";
    const QString path = disk.root + QStringLiteral("/f.bin");
    const QByteArray block(6144, 'b');
    // Both ways ask for more than the 16 KiB disk holds. The first compares the returned count
    // with 1 MiB, since a short write is not reported as an error. In the second, two blocks make
    // 12288 bytes and the third would reach 18432, past 16384.
    const struct {
        const char* what;
        std::function<bool(QIODevice&)> write;
    } ways[] = {
        {"one write of 1 MiB", [](QIODevice& f) { return f.write(QByteArray(1 << 20, 'a')) == (1 << 20); }},
        {"blocks of 6 KiB", [&](QIODevice& f) {
             for (int i = 0; i < 8; ++i)
                 if (f.write(block) != block.size())
                     return false;
             return true;
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        QString err;
        EXPECT_FALSE(gc::writeFileAtomic(path, way.write, &err));
        EXPECT_EQ(err.toStdString(), "No space left on device");
        // No file existed at path beforehand, so neither it nor a temporary may appear. The second
        // way also needs the space that the first one used.
        EXPECT_TRUE(QDir(disk.root).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

namespace {

// Bytes whose every position holds a different-looking value.
QByteArray counting(int n)
{
    // The i * 7 part alone repeats every 256 bytes. Adding i / 251 shifts the pattern, so data
    // displaced by 256 is noticed: position 0 holds 0 and position 256 holds 1.
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + i / 251) & 0xFF);
    return b;
}

// A device that takes at most `limit` bytes, then refuses (a full disk).
class RefusingDevice final : public QIODevice {
public:
    // Unbuffered mode passes each write on to writeData at once, so the refusal reaches the caller
    // of write() and is not hidden by a Qt buffer.
    explicit RefusingDevice(qint64 limit) : m_limit(limit) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // The write that crosses the limit is cut short and returns the smaller count. Only a write
    // that starts at the limit gets -1, so callers meet both kinds of failure.
    qint64 writeData(const char* data, qint64 n) override
    {
        if (written.size() >= m_limit)
            return -1;
        n = std::min<qint64>(n, m_limit - written.size());
        written.append(data, n);
        return n;
    }

private:
    qint64 m_limit;
};

} // namespace

TEST(ByteStream, ADeviceReaderReadsWhatAMemoryReaderReads)
{
    // Longer than three device blocks and not a multiple of one, so the large read cannot be
    // served from a single block or end on a block boundary. The 4096 spare bytes below cover the
    // other forward reads, which add up to 15 + 100 + 3000 + 10 + 4 = 3129.
    const int big = int(ByteReader::kDeviceBlock) * 3 + 17;
    const QByteArray bytes = QByteArray("HEAD") + counting(big + 4096);
    QBuffer dev;
    dev.setData(bytes);
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    ASSERT_TRUE(dev.seek(4)); // the reader starts where the device stands

    // Positions in the device reader count from where the device stood, so the memory reader gets
    // the data without HEAD and both start at 0.
    const QByteArray data = bytes.mid(4);
    ByteReader mem(data);
    {
        // The reader lives in its own scope because the device position is checked once it is
        // gone. That position is HEAD's 4 bytes plus the reader's final 5 + 4 + 70000.
        ByteReader r(dev);
        EXPECT_EQ(r.size(), std::uint64_t(data.size()));
        EXPECT_EQ(r.u8(), mem.u8());
        EXPECT_EQ(r.u16(), mem.u16());
        EXPECT_EQ(r.u32(), mem.u32());
        EXPECT_EQ(r.u64(), mem.u64());
        // A large piece (straight from the device), a small one, a view across the block.
        QByteArray a(big, '\0'), b(big, '\0');
        ASSERT_TRUE(r.bytes(a.data(), std::uint64_t(big)));
        ASSERT_TRUE(mem.bytes(b.data(), std::uint64_t(big)));
        EXPECT_EQ(a, b);
        EXPECT_EQ(r.bytes(100), mem.bytes(100));
        const std::uint8_t* v = r.view(3000);
        const std::uint8_t* w = mem.view(3000);
        ASSERT_TRUE(v && w);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(v), 3000), QByteArray(reinterpret_cast<const char*>(w), 3000));
        EXPECT_TRUE(r.skip(10));
        EXPECT_TRUE(mem.skip(10));
        EXPECT_EQ(r.u32(), mem.u32());
        EXPECT_EQ(r.pos(), mem.pos());
        // Back to an earlier position and on again.
        ASSERT_TRUE(r.seek(5));
        ASSERT_TRUE(mem.seek(5));
        EXPECT_EQ(r.u32(), mem.u32());
        EXPECT_EQ(r.bytes(70000), mem.bytes(70000));
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.pos(), 5u + 4 + 70000);
    }
    EXPECT_EQ(dev.pos(), 4 + 5 + 4 + 70000) << "the device stands after the bytes handed out";
}

TEST(ByteStream, ADeviceReaderFailsStickyAtTheEnd)
{
    QBuffer dev;
    dev.setData(QByteArray("\x01\x02\x03", 3));
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    ByteReader r(dev);
    EXPECT_EQ(r.u16(), 0x0201);
    EXPECT_EQ(r.u32(), 0u);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.failPos(), 2u);
    EXPECT_EQ(r.failWanted(), 4u);
    EXPECT_EQ(r.failAvailable(), 1u);
    EXPECT_EQ(r.u8(), 0);
    // A failed read still writes to the destination: the first byte turns from 'x' to 0, so a
    // caller that ignores the result does not go on with stale data.
    char dst[2] = {'x', 'y'};
    EXPECT_FALSE(r.bytes(dst, 2));
    EXPECT_EQ(dst[0], 0);

    // This buffer is never opened, so the reader has failed from construction, before any read,
    // and reports a size of 0.
    QBuffer closed;
    ByteReader none(closed);
    EXPECT_TRUE(none.failed()) << "a device that is not open";
    EXPECT_EQ(none.size(), 0u);
}

TEST(ByteStream, ADeviceWriterWritesTheBytesAMemoryWriterHolds)
{
    const QByteArray large = counting(int(ByteWriter::kDeviceDirect) + 5);
    // One lambda drives both writers, so any difference in the output comes from the device path.
    // The lengths are chosen around the writer's own constants: 5 bytes over kDeviceDirect,
    // 1,200,000 bytes of small fields, and zeros 9 bytes longer than a block.
    auto fill = [&](ByteWriter& w) {
        w.u8(1);
        w.u16(0x0302);
        w.u32(0x07060504);
        w.bytes(large);
        w.zeros(3);
        for (int i = 0; i < 300000; ++i) // more than a block of small fields
            w.u32(std::uint32_t(i));
        const std::size_t at = w.size();
        w.u32(0);
        w.patchU32(at, 0xAABBCCDD);
        const std::span<std::uint8_t> room = w.extend(5);
        for (std::size_t i = 0; i < room.size(); ++i)
            room[i] = std::uint8_t(0xE0 + i);
        w.zeros(ByteWriter::kDeviceBlock + 9);
        w.u8(0xFF);
    };
    ByteWriter mem;
    fill(mem);

    QByteArray out("HEAD");
    QBuffer dev(&out);
    // Append places the device after HEAD, and the writer must leave those bytes alone. Its size()
    // counts only what it wrote itself, hence the match with the memory writer.
    ASSERT_TRUE(dev.open(QIODevice::WriteOnly | QIODevice::Append));
    ByteWriter w(dev);
    fill(w);
    EXPECT_EQ(w.size(), mem.size());
    // The last fields may still be gathered in the writer, so out is complete only after finish().
    ASSERT_TRUE(w.finish());
    EXPECT_TRUE(out.startsWith("HEAD"));
    EXPECT_TRUE(out.mid(4) == mem.data());
}

TEST(ByteStream, ADeviceWriterThatCannotWriteFails)
{
    RefusingDevice full(100);
    ByteWriter w(full);
    w.u32(1);
    // The large piece forces output to the device, so the failure shows before finish(). The later
    // u32(2) neither clears it nor adds bytes, and the device stays at the 100 it accepted.
    w.bytes(counting(int(ByteWriter::kDeviceDirect)));
    EXPECT_TRUE(w.failed());
    w.u32(2);
    EXPECT_FALSE(w.finish());
    EXPECT_EQ(full.written.size(), 100);

    // A gathered field fails only when it is written out.
    RefusingDevice none(0);
    ByteWriter small(none);
    small.u32(1);
    EXPECT_TRUE(small.ok());
    EXPECT_FALSE(small.finish());

    // A position already written out cannot be patched.
    QByteArray out;
    QBuffer dev(&out);
    ASSERT_TRUE(dev.open(QIODevice::WriteOnly));
    ByteWriter late(dev);
    late.u32(0);
    // This large piece pushes the four gathered bytes ahead of it out to the device, so the patch
    // at 0 comes too late and finish() reports it.
    late.bytes(counting(int(ByteWriter::kDeviceDirect)));
    late.patchU32(0, 5);
    EXPECT_FALSE(late.finish());
}

TEST(ByteStream, ExtendGivesRoomAtTheEnd)
{
    ByteWriter w;
    w.u16(0x0201);
    // The span starts at offset 2, right behind the u16, and already counts as written: the u8
    // that follows lands at offset 5.
    const std::span<std::uint8_t> room = w.extend(3);
    ASSERT_EQ(room.size(), 3u);
    room[0] = 3;
    room[1] = 4;
    room[2] = 5;
    w.u8(6);
    EXPECT_EQ(gctest::hex(w.data()), QStringLiteral("01 02 03 04 05 06"));
}

TEST(ByteStream, AFieldWriterFillsARecordAsTheWriterWould)
{
    // Pieces short and long (those that go past the caches), at every place within a cache
    // line: the record holds the bytes the writer's own fields give.
    std::vector<std::uint8_t> piece(1000);
    for (std::size_t i = 0; i < piece.size(); ++i)
        piece[i] = std::uint8_t(i * 37 + 11);
    // The leads shift the start of the record within a 64-byte line, and the lengths 255, 256 and
    // 257 lie on both sides of one boundary. For n = 1000 the second piece reads 500 bytes from
    // offset 3, which stays inside the 1000.
    for (const std::size_t lead : {0, 1, 7, 33, 63}) {
        for (const std::size_t n : {0, 1, 255, 256, 257, 320, 1000}) {
            SCOPED_TRACE(testing::Message() << lead << " " << n);
            ByteWriter want;
            want.zeros(lead);
            want.u8(0xA1);
            want.u16(0xB2C3);
            want.bytes(piece.data(), n);
            want.u32(0xD4E5F607);
            want.bytes(piece.data() + 3, n / 2);

            ByteWriter got;
            got.zeros(lead);
            {
                // The room must be the exact sum of the fields, since the record has a fixed size;
                // left() being 0 confirms that they fill it. The bytes are compared after f has
                // gone out of scope.
                gc::FieldWriter f(got.extend(1 + 2 + n + 4 + n / 2));
                f.u8(0xA1);
                f.u16(0xB2C3);
                f.bytes(piece.data(), n);
                f.u32(0xD4E5F607);
                f.bytes(piece.data() + 3, n / 2);
                EXPECT_EQ(f.left(), 0u);
            }
            EXPECT_EQ(got.data(), want.data());
        }
    }
}

TEST(ByteStream, U32ArraysReadAsSingleFieldsDo)
{
    ByteWriter w;
    // The product wraps modulo 2^32, and because the multiplier is odd, the 40000 values all
    // differ. A skipped or repeated element therefore shows.
    for (std::uint32_t i = 0; i < 40000; ++i) // more than a device block
        w.u32(i * 2654435761u);
    const QByteArray bytes = w.take();
    QBuffer dev;
    dev.setData(bytes);
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    ByteReader fromDevice(dev);
    ByteReader fromMemory(bytes);
    std::vector<std::uint32_t> a(40000), b(40000);
    // Reading the first value, 0, on its own makes the array start 4 bytes in, away from the start
    // of a device block. It also explains why a[i - 1] belongs to i below.
    EXPECT_EQ(fromMemory.u32(), 0u);
    EXPECT_EQ(fromDevice.u32(), 0u);
    ASSERT_TRUE(fromMemory.u32Array(a.data(), 39999));
    ASSERT_TRUE(fromDevice.u32Array(b.data(), 39999));
    for (std::uint32_t i = 1; i < 40000; ++i)
        ASSERT_EQ(a[i - 1], i * 2654435761u) << i;
    EXPECT_EQ(a, b);
    EXPECT_FALSE(fromMemory.u32Array(a.data(), 1)) << "nothing left";
    // A fresh reader is needed because fromMemory has already failed. The count times 4 wraps to 4
    // bytes, which would fit, so only a check that allows for overflow refuses it.
    ByteReader huge(bytes);
    EXPECT_FALSE(huge.u32Array(a.data(), 0x4000000000000001ull));
    EXPECT_TRUE(huge.failed());
}

TEST(ReadFailureReason, NamesWhyAFileCannotBeRead)
{
    gctest::ScratchDir dir;
    dir.write(QStringLiteral("ten.bin"), QByteArray(10, 'x'));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // The limit is inclusive: ten bytes pass with a limit of 10 and give an empty reason, but fail
    // with 9. /dev/zero has to be refused by its type, since reading it never reaches an end.
    const struct {
        QString path;
        std::uint64_t maxBytes;
        QString reason;
    } cases[] = {
        {dir.file(QStringLiteral("missing.bin")), 100, QStringLiteral("No such file or directory")},
        {dir.file(QStringLiteral("folder")), 100, QStringLiteral("It is a folder, not a file.")},
        {QStringLiteral("/dev/zero"), 100, QStringLiteral("It is not a regular file.")},
        {dir.file(QStringLiteral("ten.bin")), 9, QStringLiteral("The file is larger than 9 bytes.")},
        {dir.file(QStringLiteral("ten.bin")), 10, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gc::readFailureReason(c.path, c.maxBytes).toStdString(), c.reason.toStdString()) << c.path.toStdString();
}
