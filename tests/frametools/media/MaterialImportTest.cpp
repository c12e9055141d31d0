// The material import: videos made here with the ffmpeg program (raw, FFV1 and MJPEG AVI,
// H.264 MP4, MPEG-1, MPEG-4 in MOV, WMV2), the frame times, the first frame, scale and centre,
// the complement of exported AVIs undone, one undo step, twins in W/Y mode, cancelling,
// truncated and hostile files, and ".vid" documents with their malformed forms.
#include "MediaTestSupport.h"
#include "support/TestSupport.h"

#include "core/model/LangTexts.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/ModelState.h"
#include "frametools/media/AviWriter.h"
#include "frametools/media/MaterialImport.h"
#include "platform/MemoryProbe.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstring>

using namespace media;

namespace {

// Makes small videos, documents and pictures in a scratch folder, imports them and checks single
// bytes of the frames in g_pFrames. The values tell where a frame came from: frame k of a
// generated grey video is 20 k, at most 180, while makeSet fills the frames already there with 200
// + k. Videos are opened as a MovieImage and handed to ImportVideoFrames, documents go through
// ImportVidDocument, and this host records the undo steps either asks for. The tests that make
// their video with ffmpeg are skipped where the program is absent.
struct RecordingHost : IGeneratorHost {
    struct Step {
        int kind, start, count;
    };
    std::vector<Step> steps;
    bool SaveUndo(std::uint8_t kind, int start, int count) override
    {
        steps.push_back({kind, start, count});
        return true;
    }
};

class MaterialImportTest : public mediatest::MediaFixture {
protected:
    // The current set: n frames of w x h, frame k all bytes 200 + k.
    void makeSet(int w, int h, int n)
    {
        ASSERT_TRUE(g_frameManager.Add(w, h));
        // Add brings a frame of its own, which is removed so that the set holds exactly the n
        // frames made here. The byte 200 + k would wrap from k = 56 on.
        g_pFrames->clear();
        for (int k = 0; k < n; ++k) {
            const std::uint8_t c[3] = {std::uint8_t(200 + k), std::uint8_t(200 + k), std::uint8_t(200 + k)};
            g_pFrames->push_back(std::make_unique<CFrameData>(w, h, c));
        }
        g_curFrame = 0;
    }
    // A 16 x 8 video of 10 frames at 10 fps, frame k grey 20 k, through ffmpeg.
    QString greyVideo(const QString& name, const QStringList& codec, int w = 16, int h = 8, int rate = 10)
    {
        const QString path = dir.file(name);
        // N is ffmpeg's frame number. The duration 10 / rate keeps the video at 10 frames whatever
        // the rate: 1 second at 10 fps, 0.4 seconds at 25. An empty path tells the caller that
        // ffmpeg failed.
        const QString src = QStringLiteral("nullsrc=s=%1x%2:r=%3:d=%4,format=rgb24,geq=r='20*N':g='20*N':b='20*N'")
                                .arg(w)
                                .arg(h)
                                .arg(rate)
                                .arg(10.0 / rate);
        if (!mediatest::ffmpeg(QStringList{"-f", "lavfi", "-i", src} + codec + QStringList{path}))
            return {};
        return path;
    }
    // Reads the middle byte of the three in a pixel, the green one. It stands for the grey level
    // because the test videos have equal channels.
    static int greyOf(const CFrameData& f, int x, int y) { return f.Row(y)[3 * x + 1]; }
    RecordingHost host;
};

// GTEST_SKIP returns from the function it stands in, so the macro must be used in the test body
// itself; in a helper it would leave only the helper.
#define NEED_FFMPEG()                                                                                               \
    if (mediatest::tool("ffmpeg").isEmpty())                                                                        \
    GTEST_SKIP() << "no ffmpeg program"

TEST_F(MaterialImportTest, ALosslessVideoFromTheThirdFrameGivesEightFramesAfterTheCurrentOne)
{
    NEED_FFMPEG();
    const QString path = greyVideo("grey.avi", {"-c:v", "ffv1", "-pix_fmt", "bgr0"});
    ASSERT_FALSE(path.isEmpty());
    makeSet(16, 8, 2);
    MovieImage m;
    ASSERT_TRUE(m.Open(path));
    EXPECT_EQ(m.FrameCount(), 10);
    EXPECT_EQ(m.Width(), 16);
    EXPECT_EQ(m.Height(), 8);
    VideoImportParams p;
    // More than the video holds. The first frame counts from 1, so 3 starts at time 0.2 and skips
    // the greys 0 and 20; of the ten frames, eight remain.
    p.count = 20;
    p.first = 3;
    p.scale = false;
    const ImportOutcome o = ImportVideoFrames(m, p, host);
    // Times 0.2 .. 0.9: 8 frames, no spurious ninth one at 0.999...
    EXPECT_EQ(o.made, 8);
    ASSERT_EQ(g_pFrames->size(), 10);
    // Inserted behind current frame 0, at 1 to 8, with greys 40 to 180. The codec is lossless, so
    // the values must match exactly.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(greyOf(*g_pFrames->get(1 + i), 3, 2), 20 * (i + 2)) << i;
    EXPECT_EQ(greyOf(*g_pFrames->get(9), 0, 0), 201); // the old second frame moved up
    // The last imported frame becomes the current one.
    EXPECT_EQ(g_curFrame, 8);
    ASSERT_EQ(host.steps.size(), 1u);
    EXPECT_EQ(host.steps[0].kind, 0);
    EXPECT_EQ(host.steps[0].start, 1);
    EXPECT_EQ(host.steps[0].count, 8);
}

TEST_F(MaterialImportTest, APictureIsWrittenIntoItsRowsAndNotOneBytePast)
{
    // swscale converts some pictures in pairs of rows and pixels, and its vector code in whole
    // vectors: converted straight into the caller's bottom-up rows, a picture of an odd height
    // at its own size wrote a row in front of the buffer. Odd and even sizes, YUV and RGB
    // sources, at their own size and scaled; guards in front of and behind the exact-size
    // rows must stay as they were.
    NEED_FFMPEG();
    struct Source {
        const char* name;
        QStringList codec;
        int w, h;
    };
    const Source sources[] = {
        {"yuv420p-odd.avi", {"-c:v", "rawvideo", "-pix_fmt", "yuv420p"}, 13, 5},
        {"yuv420p-even.avi", {"-c:v", "rawvideo", "-pix_fmt", "yuv420p"}, 16, 8},
        {"yuv422p-odd.avi", {"-c:v", "rawvideo", "-pix_fmt", "yuv422p"}, 7, 3},
        {"bgr0-odd.avi", {"-c:v", "ffv1", "-pix_fmt", "bgr0"}, 21, 7},
    };
    constexpr std::size_t kGuard = 512;
    for (const Source& s : sources) {
        const QString path = greyVideo(QString::fromLatin1(s.name), s.codec, s.w, s.h);
        ASSERT_FALSE(path.isEmpty()) << s.name;
        // The video's own size comes first, then sizes down to a single pixel and one slightly
        // larger than the source, so both the unscaled and the scaled conversion run.
        for (const auto& [w, h] : {std::pair{s.w, s.h}, {1, 1}, {3, 2}, {5, 3}, {s.w + 3, s.h + 2}}) {
            MovieImage m;
            ASSERT_TRUE(m.Open(path)) << s.name;
            // No padding at the row ends: at width 5 a row takes 15 bytes, where a CFrameData row
            // takes 16. The rows fill their space exactly, so a write too far lands in a guard.
            const std::size_t stride = std::size_t(3 * w);
            std::vector<std::uint8_t> buf(kGuard + stride * std::size_t(h) + kGuard, 0xA5);
            std::uint8_t* rows = buf.data() + kGuard;
            for (int k = 0; k < 3; ++k)
                ASSERT_TRUE(m.GetFrameInto(0.1 * k, w, h, rows, stride)) << s.name << " frame " << k;
            const auto where = [&] { return std::string(s.name) + " at " + std::to_string(w) + " x " + std::to_string(h); };
            for (std::size_t i = 0; i < kGuard; ++i)
                ASSERT_EQ(buf[i], 0xA5) << where() << ": byte " << kGuard - i << " in front of the rows";
            for (std::size_t i = kGuard + stride * std::size_t(h); i < buf.size(); ++i)
                ASSERT_EQ(buf[i], 0xA5) << where() << ": byte " << i - kGuard - stride * std::size_t(h) << " past the rows";
            // The rows hold the picture: grey 20 x frame, here frame 2, first and last pixel.
            EXPECT_NEAR(rows[1], 40, 3) << where();
            EXPECT_NEAR(rows[stride * std::size_t(h) - 2], 40, 3) << where();
        }
    }
}

TEST_F(MaterialImportTest, FramesAskedForInAnyOrderAreThoseOfTheirTimes)
{
    NEED_FFMPEG();
    const QString path = greyVideo("order.avi", {"-c:v", "ffv1", "-pix_fmt", "bgr0"});
    ASSERT_FALSE(path.isEmpty());
    // Runs in order (decoded ahead after the first frames), back to an earlier time, a jump
    // forward, the same time twice, and a reader closed while it decodes ahead.
    struct Case {
        const char* name;
        std::vector<int> frames; // frame k is asked for at time k / 10
        bool closeEarly;
    };
    const Case cases[] = {
        {"in order", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
        {"back and again", {0, 1, 2, 3, 4, 5, 2, 3, 4, 0, 1, 2, 3}, false},
        {"jumps and repeats", {1, 2, 2, 3, 7, 8, 8, 9, 4}, false},
        {"closed while ahead", {0, 1, 2, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so each case has a fresh reader that is destroyed at the end
        // of its round. For the last case this happens right after four frames in order.
        MovieImage m;
        ASSERT_TRUE(m.Open(path));
        std::vector<std::uint8_t> body;
        for (int k : c.frames) {
            ASSERT_TRUE(m.GetFrame(0.1 * k, 16, 8, body)) << k;
            // Green of pixel 3 in row 2: with a stride of 48 this is byte 2 * 48 + 9 + 1 = 106.
            EXPECT_EQ(body[CFrameData::Stride(16) * 2 + 3 * 3 + 1], 20 * k) << k;
        }
        // The last frame starts at 0.9 and the video ends at 1.0, so this request must fail. The
        // early-close case leaves it out, because it would take the reader to the end first.
        if (!c.closeEarly)
            EXPECT_FALSE(m.GetFrame(1.0, 16, 8, body));
    }
}

TEST_F(MaterialImportTest, RealFilesOfEveryKindGiveTheirFramesSizeAndFirstFrame)
{
    NEED_FFMPEG();
    struct Case {
        const char* name;
        QStringList codec;
        int rate;
        int tolerance;
    };
    // The tolerance follows the codec: 0 for raw RGB, a little for the YUV rounding of H.264 at qp
    // 0, more for the lossy ones. MPEG-1 runs at 25 because that format allows only a fixed list
    // of frame rates, and 10 is not among them.
    const Case cases[] = {
        {"raw.avi", {"-c:v", "rawvideo", "-pix_fmt", "bgr24"}, 10, 0},
        {"mjpeg.avi", {"-c:v", "mjpeg", "-q:v", "2"}, 10, 12},
        {"h264.mp4", {"-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv444p"}, 10, 4},
        {"mpeg1.mpg", {"-c:v", "mpeg1video", "-q:v", "2"}, 25, 12},
        {"mpeg4.mov", {"-c:v", "mpeg4", "-q:v", "2"}, 10, 12},
        {"wmv2.wmv", {"-c:v", "wmv2", "-q:v", "2"}, 10, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetModelState();
        const QString path = greyVideo(QString::fromLatin1(c.name), c.codec, 32, 16, c.rate);
        ASSERT_FALSE(path.isEmpty());
        const MaterialInfo info = ProbeMaterial(path);
        ASSERT_TRUE(info.ok);
        EXPECT_EQ(info.width, 32);
        EXPECT_EQ(info.height, 16);
        // Containers store the duration with different precision, so the count may be one off; the
        // import below has the same leeway.
        EXPECT_NEAR(info.frames, 10, 1);
        EXPECT_FALSE(info.invertedAvi);
        makeSet(32, 16, 1);
        MovieImage m;
        ASSERT_TRUE(m.Open(path));
        VideoImportParams p;
        p.count = 10;
        const ImportOutcome o = ImportVideoFrames(m, p, host);
        EXPECT_GE(o.made, 9);
        ASSERT_GE(g_pFrames->size(), 2);
        EXPECT_NEAR(greyOf(*g_pFrames->get(1), 8, 8), 0, c.tolerance);
        // The checks on o.made do not stop the test, so this keeps get(3) from being called when
        // too few frames arrived. Index 3 is the third picture, grey 40, behind the one existing
        // frame.
        if (o.made >= 3) {
            EXPECT_NEAR(greyOf(*g_pFrames->get(3), 8, 8), 40, c.tolerance);
        }
    }
}

TEST_F(MaterialImportTest, ScaleOffTakesTheCentredWindowAndASmallerPictureIsScaledUp)
{
    NEED_FFMPEG();
    // Left half grey 60, right half grey 180, 32 x 8.
    const QString path = dir.file("halves.avi");
    ASSERT_TRUE(mediatest::ffmpeg({"-f", "lavfi", "-i",
                                   "nullsrc=s=32x8:r=10:d=0.3,format=rgb24,geq=r='if(lt(X,16),60,180)':g='if(lt(X,16),"
                                   "60,180)':b='if(lt(X,16),60,180)'",
                                   "-c:v", "rawvideo", "-pix_fmt", "bgr24", path}));
    MovieImage m;
    ASSERT_TRUE(m.Open(path));
    makeSet(8, 4, 1);
    VideoImportParams p;
    p.count = 1;
    p.scale = false;
    ImportVideoFrames(m, p, host);
    const CFrameData& centred = *g_pFrames->get(1);
    EXPECT_EQ(greyOf(centred, 0, 0), 60); // columns 12..19 of the picture
    EXPECT_EQ(greyOf(centred, 7, 0), 180);
    // A frame larger than the picture: scaled whatever the box says.
    makeSet(64, 16, 1);
    // The same reader object is opened a second time for the larger frame.
    ASSERT_TRUE(m.Open(path));
    ImportVideoFrames(m, p, host);
    const CFrameData& scaled = *g_pFrames->get(1);
    // The picture is doubled in width, so its edge at column 16 falls at 32. Columns 2 and 61 are
    // far from it, and the smoothing there does not reach them.
    EXPECT_NEAR(greyOf(scaled, 2, 8), 60, 2);
    EXPECT_NEAR(greyOf(scaled, 61, 8), 180, 2);
}

TEST_F(MaterialImportTest, ExportedFramesComeBackAsTheyWereWithScaleOnAndOff)
{
    for (const bool scale : {true, false}) {
        SCOPED_TRACE(scale);
        ResetModelState();
        // A row of 5 pixels has 15 bytes and one of padding, so a wrong row length in the writer
        // or the reader would shift the rows and show in the comparison.
        ASSERT_TRUE(g_frameManager.Add(5, 3));
        g_pFrames->clear();
        for (int k = 0; k < 4; ++k)
            g_pFrames->push_back(mediatest::patterned(5, 3, k));
        const QString path = dir.file(QStringLiteral("round%1.avi").arg(scale));
        ASSERT_EQ(ExportFirstSetToAvi(path, 25, {}).status, AviExportResult::Written);
        EXPECT_TRUE(CheckAviFile(path));
        MovieImage m;
        ASSERT_TRUE(m.Open(path));
        EXPECT_EQ(m.StreamTitle(), QStringLiteral("qxx"));
        // The last of the four frames is current, so the imported copies land at 4 to 7 and frame
        // k is compared with frame 4 + k.
        g_curFrame = 3;
        VideoImportParams p;
        p.count = 10;
        p.scale = scale;
        // Exported AVIs hold complemented bytes, so the import has to complement them again.
        // CheckAviFile above recognises such a file.
        p.inverted = true;
        EXPECT_EQ(ImportVideoFrames(m, p, host).made, 4);
        ASSERT_EQ(g_pFrames->size(), 8);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(std::memcmp(g_pFrames->get(k)->Body(), g_pFrames->get(4 + k)->Body(), g_pFrames->get(k)->BodyBytes()),
                      0)
                << k;
    }
}

TEST_F(MaterialImportTest, AnAviWithoutTheNameIsNotComplemented)
{
    NEED_FFMPEG();
    const QString path = greyVideo("plain.avi", {"-c:v", "rawvideo", "-pix_fmt", "bgr24"});
    // A false match here would bring an ordinary AVI in as its own negative.
    EXPECT_FALSE(CheckAviFile(path));
    EXPECT_FALSE(ProbeMaterial(path).invertedAvi);
}

TEST_F(MaterialImportTest, InWYModeEveryFrameHasItsTwinFromTheSamePicture)
{
    NEED_FFMPEG();
    const QString path = greyVideo("wy.avi", {"-c:v", "rawvideo", "-pix_fmt", "bgr24"});
    // Set before makeSet, so that adding the set also creates the twin set. makeSet refills
    // g_pFrames alone, which is why this test asks for one frame: both sets then have the same
    // size before the import.
    theApp.m_useW = 1;
    theApp.m_bgColorWY = {1, 2, 3, 77, 88};
    makeSet(16, 8, 1);
    MovieImage m;
    ASSERT_TRUE(m.Open(path));
    VideoImportParams p;
    p.count = 3;
    EXPECT_EQ(ImportVideoFrames(m, p, host).made, 3);
    ASSERT_NE(g_pFramesWY, nullptr);
    ASSERT_EQ(g_pFramesWY->size(), g_pFrames->size());
    for (int i = 1; i <= 3; ++i) {
        const std::uint8_t* px = g_pFramesWY->get(i)->Row(0);
        EXPECT_EQ(px[0], g_pFrames->get(i)->Row(0)[0]);
        // A twin pixel has five bytes: the three colours of the picture, then these two. 77 and 88
        // are not multiples of 20, so they cannot come from the video.
        EXPECT_EQ(px[3], 77); // W and Y of the background
        EXPECT_EQ(px[4], 88);
    }
    ASSERT_EQ(host.steps.size(), 1u);
}

TEST_F(MaterialImportTest, ACancelledImportKeepsWhatItMadeAsOneStep)
{
    NEED_FFMPEG();
    const QString path = greyVideo("c.avi", {"-c:v", "rawvideo", "-pix_fmt", "bgr24"});
    makeSet(16, 8, 1);
    MovieImage m;
    ASSERT_TRUE(m.Open(path));
    VideoImportParams p;
    p.count = 10;
    int calls = 0;
    // The callback agrees four times and refuses the fifth call. The four frames made by then
    // stay, and the undo step counts 4, not the 10 asked for.
    const ImportOutcome o = ImportVideoFrames(m, p, host, [&](int) { return ++calls <= 4; });
    EXPECT_TRUE(o.cancelled);
    EXPECT_EQ(o.made, 4);
    ASSERT_EQ(host.steps.size(), 1u);
    EXPECT_EQ(host.steps[0].count, 4);
}

TEST_F(MaterialImportTest, TruncatedAndHostileFilesAreRefusedAndInsertNothing)
{
    NEED_FFMPEG();
    const QString good = greyVideo("good.mp4", {"-c:v", "libx264", "-pix_fmt", "yuv420p"});
    const QByteArray bytes = dir.read("good.mp4");
    QByteArray hostileAvi = dir.read("good.mp4");
    // An AVI header over MP4 contents, claiming a size of 0x7FFFFFFF bytes. The literal is split
    // because the A of AVI is a hex digit and would be read as part of the escape before it.
    hostileAvi.replace(0, 12, QByteArray("RIFF\xff\xff\xff\x7f" "AVI ", 12));
    const QByteArray cases[] = {
        bytes.left(300),
        bytes.left(40),
        QByteArray(5000, '\x5a'),
        QByteArray("RIFF\x10\x00\x00\x00" "AVI LIST", 16),
        hostileAvi.left(2000),
    };
    int i = 0;
    for (const QByteArray& c : cases) {
        SCOPED_TRACE(i);
        const QString name = QStringLiteral("bad%1.avi").arg(i++);
        dir.write(name, c);
        makeSet(16, 8, 1);
        MovieImage m;
        // Opening such a file may succeed or fail, and both are accepted. If it opens, the import
        // must still make no frame and record no undo step.
        if (m.Open(dir.file(name))) {
            VideoImportParams p;
            p.count = 10;
            EXPECT_EQ(ImportVideoFrames(m, p, host).made, 0);
        }
        EXPECT_EQ(g_pFrames->size(), 1);
        EXPECT_TRUE(host.steps.empty());
        ProbeVideoBytes(c); // runs clean
    }
}

// ---- documents ----

void putU16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
void putU32(QByteArray& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
// A version-1 document: sets 5 x 3 with 2 frames (bytes 10 + frame) and 7 x 7 with 1.
QByteArray documentV1()
{
    // Layout by offset: 10 bytes of head, four 16-bit numbers, the set count at 18, width and
    // height of each set from 22. From 38 on, each set has a 260-byte block, its frame count and
    // its frame bodies, so the first frame count is at 38 + 260 = 298. The malformed cases below
    // patch these offsets.
    QByteArray b("qoxa1", 5);
    b.append(5, '\0');
    putU16(b, 3);
    putU16(b, 5);
    putU16(b, 1);
    putU16(b, 1);
    putU32(b, 2);
    putU32(b, 5);
    putU32(b, 3);
    putU32(b, 7);
    putU32(b, 7);
    b.append(260, '\0');
    putU32(b, 2);
    // A row of 5 pixels is 15 bytes of picture and a zero for padding, 16 in all, so three rows
    // make the 48 bytes of a frame. The 7-pixel rows below take 21 + 3 = 24.
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 48; ++i)
            b.append(char(i % 16 < 15 ? 10 + k : 0));
    b.append(260, '\0');
    putU32(b, 1);
    for (int i = 0; i < 7 * 24; ++i)
        b.append(char(i % 24 < 21 ? 99 : 0));
    return b;
}

TEST_F(MaterialImportTest, ADocumentOfTheSameSizeAppendsItsFirstSetAndClearsTheHistory)
{
    dir.write("doc.vid", documentV1());
    makeSet(5, 3, 4);
    g_curFrame = 1;
    bool cleared = false;
    // The first set of the document matches the current size, so its two frames go to the end, at
    // 4 and 5, and not behind current frame 1. No undo step is recorded; the last callback reports
    // that the history has to be cleared instead.
    const DocumentImportResult r = ImportVidDocument(dir.file("doc.vid"), host, {}, [&] { cleared = true; });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(r.addedSet);
    ASSERT_EQ(g_pFrames->size(), 6);
    EXPECT_EQ(g_pFrames->get(4)->Row(0)[0], 10);
    // Byte 14 is the last picture byte of the row and 15 its padding, so the pair shows that the
    // rows are aligned as stored.
    EXPECT_EQ(g_pFrames->get(5)->Row(2)[14], 11);
    EXPECT_EQ(g_pFrames->get(5)->Row(2)[15], 0);
    EXPECT_EQ(g_curFrame, 1);
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(host.steps.empty());
}

TEST_F(MaterialImportTest, ADocumentOfAnotherSizeComesInAsANewSet)
{
    dir.write("doc.vid", documentV1());
    makeSet(8, 8, 2);
    const DocumentImportResult r = ImportVidDocument(dir.file("doc.vid"), host);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.addedSet);
    EXPECT_EQ(g_frameManager.GetCount(), 2);
    EXPECT_EQ(g_frameManager.Width(1), 5);
    ASSERT_EQ(g_pFrames->size(), 3); // the new set's blank frame and the two
    EXPECT_EQ(g_pFrames->get(2)->Row(0)[0], 11);
}

TEST_F(MaterialImportTest, MalformedDocumentsAreRefusedWithTheMessageAndChangeNothing)
{
    const QByteArray good = documentV1();
    // Returns a copy of the good document with one 32-bit number replaced, low byte first, so each
    // case differs from a valid file in that field alone.
    auto withU32 = [&](int at, std::uint32_t v) {
        QByteArray b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray v2 = good;
    v2[4] = '2';
    // The false frame count claims a million bodies of 48 bytes where 96 bytes are stored.
    // 0xFFFFFFFF is -1 when read as a signed width.
    const Case cases[] = {
        {"17 sets", withU32(18, 17)},
        {"no set", withU32(18, 0)},
        {"10^6 frames, 2 stored", withU32(22 + 16 + 260, 1000000)},
        {"width -1", withU32(22, 0xFFFFFFFFu)},
        {"version 2", v2},
        {"cut mid-header", good.left(7)},
        {"cut in a body", good.left(good.size() - 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("bad.vid", c.bytes);
        ResetModelState();
        makeSet(5, 3, 4);
        bool cleared = false;
        const DocumentImportResult r = ImportVidDocument(dir.file("bad.vid"), host, {}, [&] { cleared = true; });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, g_langTexts.m_msgUnsupportedFile);
        EXPECT_EQ(g_pFrames->size(), 4);
        EXPECT_EQ(g_frameManager.GetCount(), 1);
        // The history may be cleared only after a successful import; a refused document must leave
        // the user's undo steps usable.
        EXPECT_FALSE(cleared);
    }
}

TEST_F(MaterialImportTest, AVersionZeroDocumentAppendsItsStoredFrames)
{
    QByteArray b("qoxa0", 5);
    b.append(5, '\0');
    putU16(b, 3);
    putU16(b, 5);
    putU16(b, 1);
    putU16(b, 1);
    // Version 0 has no table of sets: after the four 16-bit numbers come one more, the frame count
    // and the bodies, so all frames belong to one set.
    putU16(b, 0); // no layout name
    putU32(b, 2);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 48; ++i)
            b.append(char(i % 16 < 15 ? 30 + k : 0));
    dir.write("old.vid", b);
    makeSet(5, 3, 1);
    const DocumentImportResult r = ImportVidDocument(dir.file("old.vid"), host);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(g_pFrames->size(), 3);
    EXPECT_EQ(g_pFrames->get(1)->Row(0)[0], 30);
    EXPECT_EQ(g_pFrames->get(2)->Row(0)[0], 31);
}

TEST_F(MaterialImportTest, APackedDocumentImportsTheFramesOfItsEntry)
{
    // The document tests' archive: one 5 x 2 set of three frames.
    const QString packed =
        QDir::cleanPath(QStringLiteral(GC_TEST_DATA_DIR "/../../../editor/document/data/packed_document.rar"));
    makeSet(5, 2, 1);
    const DocumentImportResult r = ImportVidDocument(packed, host);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(g_pFrames->size(), 4);
    // The last of the three imported frames, behind the one existing frame. 16 is the length of a
    // 5-pixel row with its padding, and 4 is the byte within the row.
    EXPECT_EQ(g_pFrames->get(3)->Row(1)[4], std::uint8_t(100 + 16 + 4));
    // Nothing of it is left in the temp folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(MaterialImportTest, APackedDocumentWithoutItsEntryIsAnOpenFailure)
{
    // Starts with the RAR signature, so the content and not the .vid extension leads to the
    // unpacking path, which has its own message. The length is given because the signature
    // contains a zero byte.
    dir.write("packed.vid", QByteArray("Rar!\x1a\x07\x00 not really an archive", 30));
    makeSet(5, 3, 1);
    const DocumentImportResult r = ImportVidDocument(dir.file("packed.vid"), host);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Open file fail!"));
    EXPECT_EQ(g_pFrames->size(), 1);
}

TEST_F(MaterialImportTest, APictureBecomesOneFrame)
{
    QImage img(10, 6, QImage::Format_RGB32);
    img.fill(qRgb(30, 60, 90));
    ASSERT_TRUE(img.save(dir.file("p.png")));
    EXPECT_EQ(KindOfPath(dir.file("p.png")), MaterialKind::Picture);
    makeSet(5, 3, 1);
    EXPECT_EQ(ImportPicture(dir.file("p.png"), true, host).made, 1);
    ASSERT_EQ(g_pFrames->size(), 2);
    const std::uint8_t* px = g_pFrames->get(1)->Row(1);
    // Frames store blue first, so the red 30 and blue 90 of the picture come out as bytes 2 and 0.
    // One flat colour survives the scaling from 10 x 6 to 5 x 3 unchanged.
    EXPECT_EQ(px[0], 90);
    EXPECT_EQ(px[2], 30);
}

TEST(MaterialKinds, ByExtension)
{
    // None of these files exists, so the kind must come from the path alone, and the upper-case
    // extension has to match as well.
    EXPECT_EQ(KindOfPath("a.SWF"), MaterialKind::Flash);
    EXPECT_EQ(KindOfPath("a.vid"), MaterialKind::Document);
    EXPECT_EQ(KindOfPath("a.wmv"), MaterialKind::Video);
    EXPECT_EQ(KindOfPath("a.mpa"), MaterialKind::Video);
    EXPECT_EQ(KindOfPath("a.jpg"), MaterialKind::Picture);
}

} // namespace
