// The Flash movie import: the order of the ways, the three-equal-frames rule and where each way
// tests it, counts beyond the movie and below 1, one undo step, no renderer, the plug-ins
// loaded from a folder (the test renderer library), a source that fails, placement, the movie
// header reader and the check that the whole movie is there.
#include "MediaTestSupport.h"
#include "support/TestSupport.h"

#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/ModelState.h"
#include "frametools/media/FlashImport.h"
#include "frametools/media/SwfHeader.h"
#include "platform/MemoryProbe.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include <lzma.h>

using namespace media;

namespace {

// Runs ImportSwf against fake sources and converters that paint plain grey pictures, then compares
// the FlashOutcome, the bytes in g_pFrames and the undo calls this host collected. The grey level
// identifies a picture: a fake gives movie frame i its own level, and the fixture's level() reads
// it back from the imported frame. Each fixture test starts with one 8 x 4 frame at index 0, so
// imported frames are expected from index 1. The remaining tests use no fakes and feed built
// pictures and byte arrays to PlacePicture, ReadSwfHeader and CheckSwfBody.
struct RecordingHost : IGeneratorHost {
    std::vector<std::array<int, 3>> steps;
    bool SaveUndo(std::uint8_t kind, int start, int count) override
    {
        steps.push_back({kind, start, count});
        return true;
    }
};

QImage grey(int level, int w = 8, int h = 4)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(level, level, level));
    return img;
}

class FakeSource : public ISwfFrameSource {
public:
    explicit FakeSource(std::vector<int> levels) : m_levels(std::move(levels)) {}
    // Rewinds before handing out the first picture, so a way that opens the same source again sees
    // the movie from its start. Open already consumes one level: with {10, 20} it returns 10 and
    // the first Next() returns 20.
    QImage Open(const QString&, int* frames, int* w, int* h) override
    {
        ++opens;
        *frames = int(m_levels.size());
        *w = 8;
        *h = 4;
        m_next = 0;
        return Next();
    }
    // Past the last level the picture is null and LastError is not overridden, so the importer has
    // to take it as the end of the movie, not as a failure.
    QImage Next() override { return m_next < int(m_levels.size()) ? grey(m_levels[std::size_t(m_next++)]) : QImage(); }
    void Close() override {}
    int opens = 0;

private:
    std::vector<int> m_levels;
    int m_next = 0;
};

class FakeConverter : public ISwfConverter {
public:
    FakeConverter(std::vector<int> levels, bool available) : m_levels(std::move(levels)), m_available(available) {}
    // A false result plays a converter that cannot be created: the object exists, but the import
    // has to go on to the source ways.
    bool Create() override
    {
        ++creates;
        return m_available;
    }
    void SetInputFile(const QString&) override {}
    void SetProperty202(int) override {}
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    bool Prepare() override { return true; }
    int GetFrameCount() override { return int(m_levels.size()); }
    void SetFrameIndex(int i) override { m_index = i; }
    bool RenderFrame() override { return true; }
    // Writes a real BMP to the given path, so these pictures pass through the disk. The level is
    // looked up without a range check: SetFrameIndex must have set an index from 0 to
    // GetFrameCount() - 1.
    bool SaveToFile(const QString& path) override { return grey(m_levels[std::size_t(m_index)]).save(path, "BMP"); }
    bool Finish() override { return true; }
    void Release() override {}
    int creates = 0;

private:
    std::vector<int> m_levels;
    bool m_available;
    int m_index = 0;
};

class FlashImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetModelState();
        // The override does not belong to the fixture object and would outlive it, so TearDown
        // clears it for the tests that follow.
        gc::MemoryProbe::setOverride(0);
        ASSERT_TRUE(g_frameManager.Add(8, 4));
        g_curFrame = 0;
        params.tempDir = dir.path() + u'/';
    }
    void TearDown() override
    {
        ResetModelState();
        gc::MemoryProbe::clearOverride();
    }
    int level(int index) const { return g_pFrames->get(index)->Row(0)[0]; }
    // Makes new fakes for each call but keeps the frames and undo steps of earlier calls, so a
    // test that runs twice sees the sum. No test writes m.swf, because the fakes ignore the path.
    FlashOutcome run(std::vector<int> sourceLevels, std::vector<int> converterLevels, bool converter, int count)
    {
        renderers.source = std::make_unique<FakeSource>(std::move(sourceLevels));
        renderers.converter = std::make_unique<FakeConverter>(std::move(converterLevels), converter);
        params.count = count;
        return ImportSwf(dir.file("m.swf"), params, renderers, host);
    }
    gctest::ScratchDir dir;
    RecordingHost host;
    FlashRenderers renderers;
    FlashImportParams params;
};

TEST_F(FlashImportTest, AStillPassageDropsTheTestedWaysAndTheLastWayImportsEverything)
{
    // The source way tests index i against i - 1 and i - 2. At 3 it sees 30, 30, 20 and goes on;
    // at 4 it sees 30, 30, 30 and drops the way. The retry meets the same levels, so way 4 brings
    // in all seven.
    const std::vector<int> movie{10, 20, 30, 30, 30, 60, 70};
    const FlashOutcome o = run(movie, movie, false, 7);
    EXPECT_EQ(o.result, FlashOutcome::Imported);
    EXPECT_EQ(o.way, 4);
    EXPECT_EQ(o.made, 7);
    ASSERT_EQ(g_pFrames->size(), 8);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(level(1 + i), movie[std::size_t(i)]) << i;
    // The dropped ways must leave no undo step behind: a single one covers start 1, count 7.
    ASSERT_EQ(host.steps.size(), 1u);
    EXPECT_EQ(host.steps[0], (std::array<int, 3>{0, 1, 7}));
}

TEST_F(FlashImportTest, TheConverterTestsFromTheFifthFrameAndTheSourceFromTheFourth)
{
    // Frames 1, 2, 3 equal: the converter's first test (at 4) compares 4, 3, 2 and passes.
    const std::vector<int> movie{10, 40, 40, 40, 50, 60};
    FlashOutcome o = run(movie, movie, true, 6);
    EXPECT_EQ(o.way, 1);
    EXPECT_EQ(o.made, 6);
    // Without the converter the source way tests at 3 and fails, as its retry does.
    ResetModelState();
    ASSERT_TRUE(g_frameManager.Add(8, 4));
    // The host is not part of the model state, so its steps are cleared by hand; otherwise the
    // count below would include the first import.
    host.steps.clear();
    o = run(movie, movie, false, 6);
    EXPECT_EQ(o.way, 4);
    EXPECT_EQ(g_pFrames->size(), 7);
    EXPECT_EQ(host.steps.size(), 1u);
}

TEST_F(FlashImportTest, TheLastRequestedFrameIsNeverTested)
{
    const std::vector<int> movie{10, 20, 30, 30, 30};
    // Count 4: the source way's only test would be at index 3, the last asked for.
    const FlashOutcome o = run(movie, movie, false, 4);
    EXPECT_EQ(o.way, 2);
    EXPECT_EQ(o.made, 4);
}

TEST_F(FlashImportTest, ACountBeyondTheMovieFailsTheConverterAndTheSourceImportsWhatItHas)
{
    const std::vector<int> movie{10, 20, 30};
    auto* conv = new FakeConverter(movie, true);
    renderers.converter.reset(conv);
    renderers.source = std::make_unique<FakeSource>(movie);
    params.count = 10;
    const FlashOutcome o = ImportSwf(dir.file("m.swf"), params, renderers, host);
    // The converter has 3 frames for the 10 asked, so way 1 is given up, while the source stops at
    // its end and keeps its 3. The total of 4 is the starting frame plus those 3, with nothing
    // left over from way 1.
    EXPECT_EQ(o.way, 2);
    EXPECT_EQ(o.made, 3);
    EXPECT_EQ(g_pFrames->size(), 4);
    EXPECT_FALSE(QFile::exists(dir.file("tmp.bmp")));
}

TEST_F(FlashImportTest, ACountBelowOneImportsNothing)
{
    for (const int count : {0, -3}) {
        const FlashOutcome o = run({10, 20}, {10, 20}, true, count);
        EXPECT_EQ(o.result, FlashOutcome::NothingAsked);
        EXPECT_EQ(g_pFrames->size(), 1);
        EXPECT_TRUE(host.steps.empty());
    }
}

TEST_F(FlashImportTest, ACountOfOneImportsOneFrameByEitherWay)
{
    EXPECT_EQ(run({10, 20}, {10, 20}, true, 1).made, 1);
    EXPECT_EQ(run({10, 20}, {10, 20}, false, 1).made, 1);
    // The second run adds to the first: 1 starting frame, 1 from the converter, 1 from the source.
    EXPECT_EQ(g_pFrames->size(), 3);
}

TEST_F(FlashImportTest, WithoutARendererTheUserIsToldAndNothingChanges)
{
    params.count = 5;
    const FlashOutcome o = ImportSwf(dir.file("m.swf"), params, renderers, host);
    EXPECT_EQ(o.result, FlashOutcome::NoRenderer);
    EXPECT_EQ(g_pFrames->size(), 1);
    EXPECT_TRUE(host.steps.empty());
    EXPECT_FALSE(LoadFlashRenderers(dir.path()).Any());
}

namespace {

// Gives `good` pictures, then fails with a reason.
class FailingSource : public ISwfFrameSource {
public:
    explicit FailingSource(int good) : m_good(good) {}
    QImage Open(const QString&, int* frames, int* w, int* h) override
    {
        ++opens;
        *frames = 10;
        *w = 8;
        *h = 4;
        m_next = 0;
        // Cleared first, so the reason belongs to this opening. With no good picture, Next() sets
        // it again at once and Open itself returns null.
        m_error.clear();
        return Next();
    }
    // The levels 10, 20, 30 all differ, so the three-equal-frames rule cannot be what ends the
    // import.
    QImage Next() override
    {
        if (m_next < m_good)
            return grey(10 * ++m_next);
        m_error = QStringLiteral("the renderer stopped");
        return {};
    }
    void Close() override {}
    QString LastError() const override { return m_error; }
    int opens = 0;

private:
    int m_good;
    int m_next = 0;
    QString m_error;
};

} // namespace

TEST_F(FlashImportTest, ASourceThatFailsImportsNothingAndSaysWhyOnce)
{
    // With 0 the failure comes from Open, with 3 it comes after three usable pictures. Both must
    // end with made 0, so pictures already fetched are not kept.
    for (int good : {0, 3}) {
        SCOPED_TRACE(good);
        auto source = std::make_unique<FailingSource>(good);
        // Ownership moves to renderers on the next line. The raw pointer stays valid until the
        // next round replaces the source, which is after its last use.
        FailingSource* s = source.get();
        renderers.source = std::move(source);
        renderers.converter.reset();
        params.count = 10;
        const FlashOutcome o = ImportSwf(dir.file("m.swf"), params, renderers, host);
        EXPECT_EQ(o.result, FlashOutcome::Failed);
        EXPECT_EQ(o.made, 0);
        EXPECT_EQ(o.reason, QStringLiteral("the renderer stopped"));
        EXPECT_EQ(s->opens, 1) << "a source that failed on its own is not asked again";
        EXPECT_EQ(g_pFrames->size(), 1);
        EXPECT_TRUE(host.steps.empty());
    }
}

TEST_F(FlashImportTest, ThePlugInDrivesBothWays)
{
    QByteArray tail("GCTR");
    const std::uint8_t levels[] = {5, 50, 100, 150, 200, 250};
    // The levels travel inside the movie file, behind the header, so the frames checked below show
    // that the plug-in really read this file.
    tail.append(char(6)).append(reinterpret_cast<const char*>(levels), 6);
    const QString movie = dir.file("plug.swf");
    dir.write("plug.swf", MakeSwfHeader(8, 4, 12, 6, tail));
    {
        // The block releases the first pair of renderers before the library is loaded again with
        // the variable set.
        FlashRenderers r = LoadFlashRenderers(QStringLiteral(GC_TEST_SWF_PLUGIN_DIR));
        ASSERT_TRUE(r.source);
        ASSERT_TRUE(r.converter);
        params.count = 6;
        const FlashOutcome o = ImportSwf(movie, params, r, host);
        EXPECT_EQ(o.way, 1);
        ASSERT_EQ(o.made, 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(level(1 + i), levels[i]);
    }
    qputenv("GC_SWF_TEST_NO_CONVERTER", "1");
    FlashRenderers r = LoadFlashRenderers(QStringLiteral(GC_TEST_SWF_PLUGIN_DIR));
    // Needed only while loading, where the converter is left out. Unset at once so that later
    // loads in this process get both renderers.
    qunsetenv("GC_SWF_TEST_NO_CONVERTER");
    EXPECT_FALSE(r.converter);
    ASSERT_TRUE(r.source);
    const FlashOutcome o = ImportSwf(movie, params, r, host);
    EXPECT_EQ(o.way, 2);
    EXPECT_EQ(o.made, 6);
    EXPECT_EQ(level(7), 5); // after the frames of the first import
    EXPECT_EQ(level(12), 250);
}

TEST(FlashPlacement, ScaledOverTheFrameOrTheCentredWindow)
{
    QImage picture(16, 4, QImage::Format_RGB32);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 4; ++y)
            picture.setPixel(x, y, x < 8 ? qRgb(10, 10, 10) : qRgb(200, 200, 200));
    QImage surface(4, 4, QImage::Format_ARGB32_Premultiplied);
    // QImage does not initialise its pixels, so the surface starts as opaque black, and a pixel
    // that was not painted reads 0.
    surface.fill(0xFF000000u);
    PlacePicture(picture, surface, false, std::nullopt);
    EXPECT_EQ(qRed(surface.pixel(0, 0)), 10);  // columns 6..9
    EXPECT_EQ(qRed(surface.pixel(3, 0)), 200);
    // A picture smaller than the frame is scaled, into the selection when given.
    QImage big(8, 8, QImage::Format_ARGB32_Premultiplied);
    big.fill(0xFF000000u);
    // The 2 x 2 picture is enlarged although scaling is off, and fills columns and rows 2 to 5.
    // Pixel (3, 3) lies inside, while (0, 0) must stay black.
    PlacePicture(grey(100, 2, 2), big, false, QRect(2, 2, 4, 4));
    EXPECT_EQ(qRed(big.pixel(3, 3)), 100);
    EXPECT_EQ(qRed(big.pixel(0, 0)), 0);
}

// Builds the ZWS form from a plain movie: the first 8 bytes stay unpacked, then come the packed
// length as four bytes, low byte first, the 5 property bytes and the LZMA data. If the encoder
// wrote 113 bytes, the length is 100 and the result has 8 + 4 + 5 + 100 = 117.
QByteArray lzmaSwf(const QByteArray& plain)
{
    lzma_options_lzma opt;
    lzma_lzma_preset(&opt, 6);
    lzma_stream s = LZMA_STREAM_INIT;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_EQ(lzma_alone_encoder(&s, &opt), LZMA_OK);
    const QByteArray body = plain.mid(8);
    QByteArray out(body.size() + 1024, '\0');
    s.next_in = reinterpret_cast<const std::uint8_t*>(body.constData());
    s.avail_in = std::size_t(body.size());
    s.next_out = reinterpret_cast<std::uint8_t*>(out.data());
    s.avail_out = std::size_t(out.size());
    // All input is already in place, so the loop ends with the first result other than LZMA_OK,
    // normally the end of the stream. What is left in avail_out is the unused tail cut off next.
    while (lzma_code(&s, LZMA_FINISH) == LZMA_OK) {
    }
    out.truncate(int(out.size() - qsizetype(s.avail_out)));
    lzma_end(&s);
    // 13-byte alone header (5 properties, u64 length), the data after it.
    QByteArray z = plain.left(8);
    z[0] = 'Z';
    const std::uint32_t packed = std::uint32_t(out.size() - 13);
    for (int i = 0; i < 4; ++i)
        z.append(char((packed >> (8 * i)) & 0xFF));
    z.append(out.left(5));
    z.append(out.mid(13));
    return z;
}

TEST(SwfHeader, ReadsThePlainAndPackedFormsAndRefusesBadOnes)
{
    const QByteArray plain = MakeSwfHeader(550, 400, 24, 321, QByteArray(200, 'x'));
    QByteArray badBits = plain;
    // The top five bits of this byte are Nbits: 0x08 is 00001 000, so each coordinate would have a
    // single bit.
    badBits[8] = char(0x08); // Nbits 1
    QByteArray pastEnd = plain.left(12);
    // 0xF8 is 11111 000. The RECT then needs 5 + 4 * 31 = 129 bits, or 17 bytes from offset 8, and
    // only 4 are there.
    pastEnd[8] = char(0xF8); // Nbits 31: the RECT runs past the bytes
    struct Case {
        const char* what;
        QByteArray bytes;
        bool ok;
    };
    const Case cases[] = {
        {"FWS", plain, true},
        {"CWS", CompressSwf(plain), true},
        {"ZWS", lzmaSwf(plain), true},
        {"bad Nbits", badBits, false},
        {"RECT past the data", pastEnd, false},
        {"cut in the header", plain.left(6), false},
        {"not a movie", QByteArray("GIF89a........................"), false},
        {"CWS of garbage", QByteArray("CWS\x0a\x10\x00\x00\x00garbagegarbage", 22), false},
        {"zero size", MakeSwfHeader(0, 10, 12, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto h = ReadSwfHeader(c.bytes);
        // Fatal, because the checks below dereference h. The three good forms come from the same
        // plain bytes and must give the same values.
        ASSERT_EQ(h.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(h->width, 550);
            EXPECT_EQ(h->height, 400);
            EXPECT_EQ(h->frameCount, 321);
            EXPECT_DOUBLE_EQ(h->frameRate, 24.0);
        }
    }
}

TEST(SwfHeader, TheWholeMovieIsThereOrCutShortOrDamaged)
{
    QByteArray body;
    // Varied bytes keep the packed forms long enough for the damage at 20 to 59 and the cuts at
    // half length to fall inside the packed data.
    for (int i = 0; i < 5000; ++i)
        body.append(char((i * 7919) >> 3));
    const QByteArray plain = MakeSwfHeader(550, 400, 24, 321, body);
    const QByteArray zlib = CompressSwf(plain);
    QByteArray zlibDamaged = zlib;
    // Starts behind the 8-byte movie header and the 2-byte zlib header and keeps the length, so
    // only the packed data is wrong: damaged, not cut short.
    for (qsizetype i = 20; i < 60; ++i)
        zlibDamaged[i] = char(0xFF);
    const QByteArray lzma = lzmaSwf(plain);
    struct Case {
        const char* what;
        QByteArray bytes;
        SwfBody body;
    };
    const Case cases[] = {
        {"FWS", plain, SwfBody::Complete},
        {"FWS and more", plain + "tail", SwfBody::Complete},
        {"FWS one byte short", plain.left(plain.size() - 1), SwfBody::CutShort},
        {"CWS", zlib, SwfBody::Complete},
        {"CWS cut", zlib.left(zlib.size() / 2), SwfBody::CutShort},
        {"CWS damaged", zlibDamaged, SwfBody::Damaged},
        {"ZWS", lzma, SwfBody::Complete},
        {"ZWS cut", lzma.left(lzma.size() / 2), SwfBody::CutShort},
        {"ZWS without its properties", lzma.left(14), SwfBody::CutShort},
        {"seven bytes", plain.left(7), SwfBody::CutShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // QBuffer needs a QByteArray it may modify, and c is const. The copy must live as long as
        // the buffer.
        QByteArray bytes = c.bytes;
        QBuffer buf(&bytes);
        ASSERT_TRUE(buf.open(QIODevice::ReadOnly));
        EXPECT_EQ(CheckSwfBody(buf), c.body);
    }
}

TEST(SwfHeader, AHandMadeHeaderOfKnownBytes)
{
    // Nbits 15 (01111), Xmin 0, Xmax 11000 (550 px), Ymin 0, Ymax 8000 (400 px); 24.0 fps; 1 frame.
    const QByteArray b = QByteArray::fromHex("4657530a15000000" "7800055f00000fa000" "0018" "0100");
    const auto h = ReadSwfHeader(b);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->width, 550);
    EXPECT_EQ(h->height, 400);
    EXPECT_EQ(h->frameCount, 1);
}

} // namespace
