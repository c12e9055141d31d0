// The AVI writer: the byte layout the import relies on ("qxx" at 220, the bitmap header,
// complemented frames), the name rule, a cancelled codec choice, empty sets, compressed
// codecs, and files that ffprobe reads.
#include "MediaTestSupport.h"
#include "support/TestSupport.h"

#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/ModelState.h"
#include "frametools/media/AviWriter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

using namespace media;

namespace {

// Reads four bytes in the host's own byte order, so the results match the little-endian RIFF
// fields on a little-endian host. The copy through memcpy allows any offset, aligned or not. The
// caller must make sure that at + 4 lies within the array, because nothing here checks it.
std::uint32_t u32At(const QByteArray& b, int at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}
std::uint16_t u16At(const QByteArray& b, int at)
{
    std::uint16_t v = 0;
    std::memcpy(&v, b.constData() + at, 2);
    return v;
}

// The payloads of the "00db" / "00dc" chunks of the file, in order.
std::vector<QByteArray> frameChunks(const QByteArray& b)
{
    std::vector<QByteArray> out;
    // The search takes the first "movi" in the file, and the chunks start right after those four
    // letters. A file without it gives an empty list, the same as a file with no frames.
    const int movi = b.indexOf("movi");
    if (movi < 0)
        return out;
    int p = movi + 4;
    // A chunk needs its 8 bytes of id and size to be readable, so a shorter tail ends the walk.
    while (p + 8 <= b.size()) {
        const QByteArray id = b.mid(p, 4);
        const std::uint32_t size = u32At(b, p + 4);
        // These ids mark the end of the plain run of frames: the index, or a further list or RIFF
        // part. Chunks with other ids are stepped over by their size.
        if (id == "idx1" || id == "LIST" || id == "RIFF" || id == "ix00")
            break;
        if (id == "00db" || id == "00dc")
            out.push_back(b.mid(p + 8, int(size)));
        // RIFF pads a chunk of odd size with one byte that its size field leaves out. A payload of
        // 48 moves on by 56, one of 5 by 8 + 5 + 1 = 14; without the last term the next id would
        // be read one byte early.
        p += 8 + int(size) + int(size & 1);
    }
    return out;
}

// The frame sets live in a global model, so it is reset on both sides of each test: a set left by
// an earlier test would make set 0 something other than what makeSet has just added.
class AviWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ResetModelState(); }
    void TearDown() override { ResetModelState(); }
    // Set 0 of w x h holding the given frames.
    void makeSet(int w, int h, int n)
    {
        // An ASSERT in a helper returns from the helper only; the calling test is marked failed
        // but runs on.
        ASSERT_TRUE(g_frameManager.Add(w, h));
        CFrameList& list = *g_frameManager.Frames(0);
        // A newly added set already holds a frame, so it is emptied first to make the count
        // exactly n, which may be 0.
        list.clear();
        for (int k = 0; k < n; ++k)
            list.push_back(mediatest::patterned(w, h, k));
    }
    gctest::ScratchDir dir;
};

// The offsets follow from one another: "strf" at 164 and its size at 168 put the 40-byte bitmap
// header at 172 to 211, then "strn" at 212 and its size at 216 leave the name at 220. A header of
// another length would shift the name.
TEST_F(AviWriterTest, TwoUncompressedFramesHaveTheNameAt220TheBitmapHeaderAndComplementedBytes)
{
    makeSet(5, 3, 2);
    const QString path = dir.file("two.avi");
    const AviExportResult r = ExportFirstSetToAvi(path, 25, {});
    ASSERT_EQ(r.status, AviExportResult::Written) << r.errorText.toStdString();
    const QByteArray b = dir.read("two.avi");
    ASSERT_GT(b.size(), 400);
    EXPECT_EQ(b.mid(0, 4), "RIFF");
    EXPECT_EQ(b.mid(8, 4), "AVI ");
    EXPECT_EQ(b.mid(164, 4), "strf");
    EXPECT_EQ(u32At(b, 168), 40u);
    EXPECT_EQ(u32At(b, 172), 40u);            // biSize
    EXPECT_EQ(std::int32_t(u32At(b, 176)), 5); // biWidth
    EXPECT_EQ(std::int32_t(u32At(b, 180)), 3); // biHeight, positive: bottom-up
    EXPECT_EQ(u16At(b, 184), 1);               // planes
    EXPECT_EQ(u16At(b, 186), 24);              // bits per pixel
    EXPECT_EQ(u32At(b, 188), 0u);              // BI_RGB
    EXPECT_EQ(u32At(b, 192), 48u);             // image size: 16-byte rows x 3
    EXPECT_EQ(b.mid(212, 4), "strn");
    EXPECT_EQ(b.mid(220, 3), "qxx");

    const std::vector<QByteArray> chunks = frameChunks(b);
    ASSERT_EQ(chunks.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        const CFrameData* f = g_frameManager.Frames(0)->get(k);
        // Five pixels of 3 bytes make 15, padded to 16 a row; three rows give 48. The comparison
        // below takes in the padding bytes as well.
        ASSERT_EQ(chunks[std::size_t(k)].size(), 48);
        for (int i = 0; i < 48; ++i)
            ASSERT_EQ(std::uint8_t(chunks[std::size_t(k)][i]), std::uint8_t(255 - f->Body()[i])) << k << " " << i;
    }
    EXPECT_EQ(mediatest::probeFrames(path), 2);
}

TEST_F(AviWriterTest, BytesOfOneTwoEightAndFullAreStoredAsTheirComplements)
{
    ASSERT_TRUE(g_frameManager.Add(1, 1));
    CFrameData* f = g_frameManager.Frames(0)->get(0);
    // Each byte is stored as 255 minus itself: 0 becomes ff, 128 becomes 127 (7f) and 255 becomes
    // 00. The single pixel's row is padded from 3 bytes to 4.
    f->Body()[0] = 0;
    f->Body()[1] = 128;
    f->Body()[2] = 255;
    ASSERT_EQ(ExportFirstSetToAvi(dir.file("px.avi"), 10, {}).status, AviExportResult::Written);
    const auto chunks = frameChunks(dir.read("px.avi"));
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(gctest::hex(chunks[0]), "ff 7f 00 ff"); // the padding byte 0 too
}

// Only the end of the name counts: "a.avi.bak" and "savings" both contain the letters avi and
// still get the extension, while "clip.AVI" keeps its capitals.
TEST(AviNameRule, AppendsAviUnlessTheNameEndsWithItInAnyCase)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"clip", "clip.avi"},
        {"clip.avi", "clip.avi"},
        {"clip.AVI", "clip.AVI"},
        {"/home/david/clip", "/home/david/clip.avi"},
        {"a.avi.bak", "a.avi.bak.avi"},
        {"savings", "savings.avi"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAviWriter::WithAviExtension(QString::fromLatin1(c.in)).toStdString(), c.out) << c.in;
}

TEST(AviFps, HeldToTenToEighty)
{
    const int cases[][2] = {{0, 10}, {9, 10}, {10, 10}, {30, 30}, {80, 80}, {81, 80}, {-5, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampExportFps(c[0]), c[1]) << c[0];
}

TEST_F(AviWriterTest, CancelAtTheCodecChoiceLeavesAnExistingFileByteIdentical)
{
    makeSet(5, 3, 2);
    dir.write("keep.avi", "precious bytes");
    // A chooser that returns no value means cancel. That differs from a returned empty encoder
    // name, which stands for uncompressed, and from passing no chooser at all, which exports
    // uncompressed without asking.
    const AviExportResult r = ExportFirstSetToAvi(dir.file("keep.avi"), 25, [] { return std::optional<QString>(); });
    EXPECT_EQ(r.status, AviExportResult::Cancelled);
    EXPECT_EQ(dir.read("keep.avi"), "precious bytes");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(AviWriterTest, AFailedWriteLeavesTheTargetAsItWas)
{
    makeSet(5, 3, 1);
    dir.write("keep.avi", "precious bytes");
    CAviWriter w;
    // The header and the file name are both set before InitEngine.
    w.SetBitmapHeader(MakeBitmapHeader(5, 3));
    w.m_fileName = dir.file("keep.avi");
    ASSERT_EQ(w.InitEngine(), 0);
    ASSERT_GE(w.AddFrame(g_frameManager.Frames(0)->get(0)->Body()), 0);
    w.ReleaseEngine(); // given up before Finish
    EXPECT_EQ(dir.read("keep.avi"), "precious bytes");
    // After ReleaseEngine a write reports a negative result. The good frame moved the index from 0
    // to 1 and this failed one moves it to 2.
    EXPECT_EQ(w.AddFrame(nullptr) < 0, true);
    EXPECT_EQ(w.NextFrameIndex(), 2); // a failed write still moves on
}

TEST_F(AviWriterTest, AnEmptySetGivesAValidFileWithoutFrames)
{
    makeSet(8, 4, 0);
    const QString path = dir.file("empty.avi");
    ASSERT_EQ(ExportFirstSetToAvi(path, 25, {}).status, AviExportResult::Written);
    const QByteArray b = dir.read("empty.avi");
    EXPECT_EQ(b.mid(220, 3), "qxx");
    EXPECT_TRUE(frameChunks(b).empty());
    if (!mediatest::tool("ffprobe").isEmpty()) {
        EXPECT_EQ(mediatest::probeFrames(path), 0);
    }
}

TEST_F(AviWriterTest, ExportUsesSetZeroWhateverSetIsSelected)
{
    makeSet(5, 3, 3);
    // The second set is 7 wide and holds another number of frames, so a width of 5 and three
    // chunks can only come from set 0.
    ASSERT_TRUE(g_frameManager.Add(7, 7)); // selected now
    ASSERT_EQ(ExportFirstSetToAvi(dir.file("s0.avi"), 25, {}).status, AviExportResult::Written);
    const QByteArray b = dir.read("s0.avi");
    EXPECT_EQ(std::int32_t(u32At(b, 176)), 5);
    EXPECT_EQ(frameChunks(b).size(), 3u);
}

TEST_F(AviWriterTest, OfferedEncodersKeepTheNameAt220AndWriteFilesFfprobeReads)
{
    makeSet(32, 16, 4);
    const auto& codecs = AvailableAviCodecs();
    ASSERT_FALSE(codecs.empty());
    // The first entry offered is the uncompressed one, known by its empty encoder name.
    EXPECT_TRUE(codecs[0].encoder.isEmpty());
    for (const AviCodec& c : codecs) {
        const QString path = dir.file(QStringLiteral("c_%1.avi").arg(c.encoder.isEmpty() ? "raw" : c.encoder));
        const AviExportResult r = ExportFirstSetToAvi(path, 20, [&] { return std::optional<QString>(c.encoder); });
        ASSERT_EQ(r.status, AviExportResult::Written) << c.encoder.toStdString() << r.errorText.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The name ends at byte 222, so the first 256 bytes are enough.
        const QByteArray b = f.read(256);
        EXPECT_EQ(b.mid(220, 3), "qxx") << c.encoder.toStdString();
        if (!mediatest::tool("ffprobe").isEmpty()) {
            EXPECT_EQ(mediatest::probeFrames(path), 4) << c.encoder.toStdString();
        }
    }
}

TEST_F(AviWriterTest, CompactedFramesAreWrittenWithTheirPicture)
{
    makeSet(5, 3, 1);
    CFrameData* f = g_frameManager.Frames(0)->get(0);
    // Without lamps the picture of a compacted frame is the background: black.
    f->ReleaseBody();
    ASSERT_EQ(ExportFirstSetToAvi(dir.file("mini.avi"), 25, {}).status, AviExportResult::Written);
    const auto chunks = frameChunks(dir.read("mini.avi"));
    ASSERT_EQ(chunks.size(), 1u);
    // The released body must not shorten the chunk: it is still 3 rows of 16 bytes.
    EXPECT_EQ(chunks[0].size(), 48);
}

} // namespace

namespace {

// This test stands outside the fixture, so it resets the global model itself. The listing includes
// hidden entries, which shows that neither the absent folder nor a leftover temporary file was
// created.
TEST(AviWriterFailures, AFolderThatCannotTakeTheFileIsReportedAndWritesNothing)
{
    ResetModelState();
    ASSERT_TRUE(g_frameManager.Add(5, 3));
    gctest::ScratchDir dir;
    const AviExportResult r = ExportFirstSetToAvi(dir.file("missing/clip.avi"), 25, {});
    EXPECT_EQ(r.status, AviExportResult::Failed);
    EXPECT_TRUE(r.errorText.startsWith(QStringLiteral("AVI Engine failed to initialize.")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    ResetModelState();
}

} // namespace

// The writer is driven directly here, without the model. A 64 x 64 frame takes 64 x 192 = 12288
// bytes, so 2000 of them reserve about 24.6 MB while the two written need only 24576 bytes.
TEST_F(AviWriterTest, RoomReservedForMoreFramesThanWrittenIsGivenBackAndTheFileIsExact)
{
    const QString path = dir.file("reserved.avi");
    CAviWriter w;
    w.m_fileName = path;
    w.SetBitmapHeader(MakeBitmapHeader(64, 64));
    ASSERT_EQ(w.InitEngine(), 0) << w.ErrorText().toStdString();
    w.ReserveFrames(2000); // about 24 MB
    const std::unique_ptr<CFrameData> frames[2] = {mediatest::patterned(64, 64, 0), mediatest::patterned(64, 64, 1)};
    for (const auto& f : frames)
        ASSERT_GE(w.AddFrame(f->Body()), 0);
    ASSERT_TRUE(w.Finish()) << w.ErrorText().toStdString();

    const QByteArray b = dir.read("reserved.avi");
    // The RIFF size field leaves out the 8 bytes of its own id and size, hence the + 8.
    EXPECT_EQ(u32At(b, 4) + 8, std::uint32_t(b.size())); // the RIFF size is the file's
    const std::vector<QByteArray> chunks = frameChunks(b);
    ASSERT_EQ(chunks.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(std::size_t(chunks[std::size_t(k)].size()), frames[k]->BodyBytes());
        // Sampling every 97th byte keeps the loop short, and as 97 is no multiple of 3 the samples
        // fall on all three colour bytes.
        for (std::size_t i = 0; i < frames[k]->BodyBytes(); i += 97)
            ASSERT_EQ(std::uint8_t(chunks[std::size_t(k)][qsizetype(i)]), 255 - frames[k]->Body()[i]) << k << " " << i;
    }
    // What was reserved and not written is no longer held on disk.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The length of a file does not show blocks held beyond its end, so the allocated blocks are
    // counted, in units of 512 bytes. The extra 1 MiB leaves room for the file system's own
    // rounding and is still far below the reserved amount.
    EXPECT_LT(std::int64_t(st.st_blocks) * 512, std::int64_t(b.size()) + (1 << 20));
}
