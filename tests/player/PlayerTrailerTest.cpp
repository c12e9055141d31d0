// The player's reader of the effect at the end of its file.
#include "TrailerBuilder.h"
#include "support/TestSupport.h"
#include "player/PlayerTrailer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using playerfile::PlayerEffect;
using playerfile::ReadResult;
using playertest::span;

// Both the length of the filler in front of the body and the offset T written behind it; the two
// must agree for the head to be found.
constexpr int kTemplate = 1000;
// Offsets in the sample body (from T).
constexpr int kSetCount = 18, kWidth0 = 22, kFrames0 = 298, kCanvas = 662, kLayerCount = 666, kFirstType = 672;

// Overwrites four bytes in place, lowest byte first, so 0x80000000 is stored as 00 00 00 80. The
// array keeps its length, and at + 3 has to lie inside it.
void putU32(QByteArray& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
void putU16(QByteArray& b, int at, std::uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

// Wraps the body with a correct T, so a refusal comes from the body itself. The temporary file
// lives until the end of the full expression, long enough for ReadTrailer to use the borrowed
// span.
ReadResult readBody(const QByteArray& body, PlayerEffect& e)
{
    return playerfile::ReadTrailer(span(playertest::fileOf(QByteArray(kTemplate, 'x'), body, kTemplate)), e);
}

TEST(PlayerTrailer, ReadsTheSampleEffect)
{
    const QByteArray file = playertest::sampleFile();
    PlayerEffect e;
    ASSERT_EQ(playerfile::ReadTrailer(span(file), e), ReadResult::Ok);
    // Builds the same two sets afresh as the reference, so the frames read back are compared byte
    // for byte, row padding included.
    CFrameManager want(CFrameManager::Use::Staging);
    playertest::twoSets(want);
    ASSERT_EQ(e.sets.GetCount(), 2);
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(e.sets.Frames(s)->size(), want.Frames(s)->size());
        for (int i = 0; i < want.Frames(s)->size(); ++i)
            EXPECT_EQ(0, std::memcmp(e.sets.Frames(s)->at(i)->Body(), want.Frames(s)->at(i)->Body(),
                                     want.Frames(s)->at(i)->BodyBytes()));
    }
    EXPECT_EQ(e.canvasWidth, 200);
    EXPECT_EQ(e.canvasHeight, 100);
    ASSERT_EQ(e.layers.size(), 1u);
    const CLayer& layer = *e.layers[0];
    EXPECT_TRUE(layer.m_visible);
    ASSERT_EQ(layer.m_shapes.size(), 4u);
    // The mask has to point at the shape owned by the layer just read, not at a separate copy.
    EXPECT_EQ(layer.m_pMask, layer.m_shapes[0].get());
    EXPECT_EQ(static_cast<const CText&>(*layer.m_shapes[1]).m_text, QStringLiteral("abc"));
    EXPECT_EQ(static_cast<const CText&>(*layer.m_shapes[1]).FaceName(), QStringLiteral("Arial"));
    const auto& group = static_cast<const CGroup&>(*layer.m_shapes[3]);
    ASSERT_EQ(group.m_children.size(), 2u);
    EXPECT_EQ(group.m_children[0]->m_type, std::uint32_t(kShapeLine));
    EXPECT_EQ(group.m_children[1]->m_type, std::uint32_t(kShapeStar));
    // musicOffset counts from the start of the file, not from T, and the music itself is not
    // copied into the effect.
    EXPECT_EQ(file.mid(qsizetype(e.musicOffset), qsizetype(e.musicSize)), QByteArray("ABC"));
}

// Starts with just the final music byte missing and goes down to an empty body. T is appended
// behind each cut, so its four bytes directly follow the remaining data and must not be taken for
// the missing part.
TEST(PlayerTrailer, EveryTruncationIsRefused)
{
    const QByteArray body = playertest::bodyOf(playertest::sampleParts());
    for (int len = int(body.size()) - 1; len >= 0; --len) {
        PlayerEffect e;
        const ReadResult r = readBody(body.left(len), e);
        ASSERT_NE(r, ReadResult::Ok) << len;
    }
}

TEST(PlayerTrailer, HostileFieldsAreRefused)
{
    const QByteArray good = playertest::bodyOf(playertest::sampleParts());
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> mutate;
    };
    // Rebuilds the body with a single layer whose shape records come from the callback. The count
    // is written as given, independent of what the callback writes, while head, frame sets and
    // music stay those of the sample.
    auto layerWith = [](const std::function<void(gc::ByteWriter&)>& shapes, int count) {
        playertest::Parts p = playertest::sampleParts();
        gc::ByteWriter l;
        l.u16(200), l.u16(100), l.u16(1);
        l.u8(1), l.u8(0), l.u16(std::uint16_t(count));
        shapes(l);
        l.u16(0);
        p.layers = l.take();
        return playertest::bodyOf(p);
    };
    // The 36 bytes that open a shape record: its type and 35 zero bytes. The type's own fields
    // follow.
    auto base = [](gc::ByteWriter& w, std::uint8_t type) {
        w.u8(type);
        w.zeros(35);
    };
    // Each row breaks one thing in an otherwise good body. The large counts are backed by few
    // bytes: 65535 nodes have 8 behind them and 60000 text bytes have 4. The picture's 65536 x
    // 65536 pixels make 2^32, which wraps to 0 in 32-bit arithmetic, so the size check needs a
    // wider type or a limit on each side.
    const Case cases[] = {
        {"n = 17", [](QByteArray& b) { putU32(b, kSetCount, 17); }},
        {"n = 0", [](QByteArray& b) { putU32(b, kSetCount, 0); }},
        {"w = 0", [](QByteArray& b) { putU32(b, kWidth0, 0); }},
        {"w = -1", [](QByteArray& b) { putU32(b, kWidth0, 0xFFFFFFFFu); }},
        {"w = 32768", [](QByteArray& b) { putU32(b, kWidth0, 32768); }},
        {"k = 0", [](QByteArray& b) { putU32(b, kFrames0, 0); }},
        {"k = 2^31", [](QByteArray& b) { putU32(b, kFrames0, 0x80000000u); }},
        {"type 0", [](QByteArray& b) { b[kFirstType] = 0; }},
        {"type 13", [](QByteArray& b) { b[kFirstType] = 13; }},
        {"layers past the end", [](QByteArray& b) { putU16(b, kLayerCount, 30000); }},
        {"node count 65535",
         [&](QByteArray& b) { b = layerWith([&](gc::ByteWriter& w) { base(w, kShapeBezier); w.u16(65535); w.zeros(8); }, 1); }},
        {"picture 65536 x 65536",
         [&](QByteArray& b) {
             b = layerWith([&](gc::ByteWriter& w) { base(w, kShapePicture); w.u8(3), w.i16(180), w.f32(0);
                                                    w.u32(65536), w.u32(65536); w.zeros(16); }, 1);
         }},
        {"text past the end",
         [&](QByteArray& b) {
             b = layerWith([&](gc::ByteWriter& w) { base(w, kShapeText); w.zeros(32); w.u32(0); w.u16(60000); w.zeros(4); }, 1);
         }},
        {"100000 nested groups",
         [&](QByteArray& b) {
             // Each level is a 36-byte base and a child count of 1, about 3.8 MB in total. The
             // data is complete at each level, so the reader has to limit the depth itself before
             // recursion uses up the stack.
             b = layerWith([&](gc::ByteWriter& w) { for (int i = 0; i < 100000; ++i) { base(w, kShapeGroup); w.u16(1); }
                                                    base(w, kShapeLine); }, 1);
         }},
        {"music past the end", [&](QByteArray& b) { putU32(b, int(b.size()) - 3 - 4, 1000); }},
        {"bytes after the music", [](QByteArray& b) { b.append('z'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row keeps one mutation from leaking into the next.
        QByteArray body = good;
        c.mutate(body);
        PlayerEffect e;
        EXPECT_NE(readBody(body, e), ReadResult::Ok);
    }
    // T past the file.
    QByteArray file = playertest::sampleFile();
    // T equal to the file size points just past the last byte, so there is no head to read and the
    // answer is NoTrailer rather than a damaged effect.
    putU32(file, int(file.size()) - 4, std::uint32_t(file.size()));
    PlayerEffect e;
    EXPECT_EQ(playerfile::ReadTrailer(span(file), e), ReadResult::NoTrailer);
}

TEST(PlayerTrailer, PictureWithoutBitmapIsAccepted)
{
    playertest::Parts p = playertest::sampleParts();
    gc::ByteWriter l;
    l.u16(200), l.u16(100), l.u16(1);
    l.u8(1), l.u8(0), l.u16(1);
    // Saved without a bitmap ever being set. Such a record is valid and must not be mistaken for a
    // truncated one.
    CPicture empty;
    empty.Save(l);
    l.u16(0);
    p.layers = l.take();
    PlayerEffect e;
    ASSERT_EQ(readBody(playertest::bodyOf(p), e), ReadResult::Ok);
    EXPECT_EQ(e.layers[0]->m_shapes[0]->m_type, std::uint32_t(kShapePicture));
}

// '0' and '1' are accepted and '2' is not, yet 0x90 is accepted too. That fits a comparison as a
// signed byte, where 0x90 is -112 and so lies below '1' (49). An unknown version counts as no
// trailer, just like a wrong magic.
TEST(PlayerTrailer, VersionAndMagic)
{
    const QByteArray good = playertest::bodyOf(playertest::sampleParts());
    const struct {
        const char* magic;
        std::uint8_t version;
        ReadResult expected;
    } cases[] = {
        {"qoxa", '1', ReadResult::Ok},   {"qoxa", '0', ReadResult::Ok},        {"qoxa", 0x90, ReadResult::Ok},
        {"qoxa", '2', ReadResult::NoTrailer}, {"qoxb", '1', ReadResult::NoTrailer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.magic + std::to_string(c.version));
        QByteArray body = good;
        body.replace(0, 4, c.magic);
        body[4] = char(c.version);
        PlayerEffect e;
        EXPECT_EQ(readBody(body, e), c.expected);
    }
}

TEST(PlayerTrailer, TheBareTemplateHoldsNoEffect)
{
    // A template whose own data holds the magic and whose last four bytes point at it.
    QByteArray templ(4000, 'y');
    // The offset leads to a matching magic and version, so the head passes. The fields behind it
    // are all 'y' bytes and give a set count of 0x79797979, which has to stop the reader. Finding
    // the magic is therefore not proof of an effect.
    templ.replace(2000, 10, QByteArray("qoxa1\0\0\0\0\0", 10));
    putU32(templ, int(templ.size()) - 4, 2000);
    PlayerEffect e;
    EXPECT_NE(playerfile::ReadTrailer(span(templ), e), ReadResult::Ok);
    // A refused file must leave no partly read sets behind.
    EXPECT_EQ(e.sets.GetCount(), 0);
    // And the real player program, when it is beside the tests.
    const QString player = QCoreApplication::applicationDirPath() + QStringLiteral("/stagebox");
    playerfile::PlayerFile f;
    // When the program is not there, open fails and this part is skipped without failing the test.
    if (f.open(player)) {
        PlayerEffect p;
        EXPECT_EQ(playerfile::ReadTrailer(f.bytes(), p), ReadResult::NoTrailer);
    }
}

// The player's Open: a pipe nobody writes to, a device and a folder are refused at once.
TEST(PlayerTrailer, OnlyRegularFilesOpen)
{
    gctest::ScratchDir dir;
    for (const QString& path : gctest::notRegularFiles(dir)) {
        playerfile::PlayerFile f;
        EXPECT_FALSE(f.open(path)) << path.toStdString();
        // After a failed open the view has to be empty, so a caller that reads it gets no bytes.
        EXPECT_TRUE(f.bytes().empty()) << path.toStdString();
    }
}

TEST(PlayerTrailer, MusicIsWrittenWholeOrNotAtAll)
{
    gctest::ScratchDir dir;
    // 3 x 2^20 bytes, that is 3 MiB.
    const QByteArray music(3 << 20, 'm');
    const QString path = playerfile::ExtractMusic(span(music), dir.path());
    ASSERT_EQ(path, dir.file(QStringLiteral("EffectMusic.mp3")));
    EXPECT_EQ(dir.read(QStringLiteral("EffectMusic.mp3")), music);
    // An empty result is how failure is reported, here for an empty folder name and then for a
    // folder that does not exist, which is not created.
    EXPECT_TRUE(playerfile::ExtractMusic(span(music), QString()).isEmpty());
    EXPECT_TRUE(playerfile::ExtractMusic(span(music), dir.file(QStringLiteral("no/such"))).isEmpty());
    // The successful file has to be the sole entry: no temporary or partial file may remain from
    // any of the three calls.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("EffectMusic.mp3")});
}

} // namespace
