#include "platform/ByteStream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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
    EXPECT_FALSE(r.needArray(0x4000000000000001ull, 4)); // product overflows 64 bits
    EXPECT_TRUE(r.failed());

    ByteReader r2(bytes);
    EXPECT_FALSE(r2.skip(~0ull));
    EXPECT_EQ(r2.view(1), nullptr);
    ByteReader r3(bytes);
    EXPECT_TRUE(r3.needArray(4, 4));
    EXPECT_FALSE(r3.seek(17));
}

TEST(ByteStream, AtomicWriteReplacesOrLeavesTheOldFile)
{
    gctest::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("f.bin"));
    ASSERT_TRUE(gc::writeFileAtomic(path, "old"));
    ASSERT_TRUE(gc::writeFileAtomic(path, "new bytes"));
    QByteArray back;
    ASSERT_TRUE(gc::readWholeFile(path, back));
    EXPECT_EQ(back, "new bytes");

    QString err;
    EXPECT_FALSE(gc::writeFileAtomic(dir.file(QStringLiteral("missing/dir/f.bin")), "x", &err));
    EXPECT_FALSE(err.isEmpty());

    QByteArray untouched = "keep";
    EXPECT_FALSE(gc::readWholeFile(path, untouched, 4)); // larger than allowed
    EXPECT_EQ(untouched, "keep");
}
