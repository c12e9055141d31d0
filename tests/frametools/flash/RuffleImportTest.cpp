// The Flash renderer the program ships (Ruffle in headless Chromium) behind the frame-source
// interface: movies the tests write (plain and zlib-packed) imported frame by frame with the
// rectangle where the movie puts it and the colour change at its frame, the same bytes twice
// in a row; bad movies refused with a reason, nothing imported and no process of the
// renderer's group left; a missing part named.
//
// These tests start Chromium: each run has its own profile folder and talks over pipes (no
// port), so they run in parallel with anything.
#include "SwfWriter.h"

#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LangTexts.h"
#include "core/model/ModelState.h"
#include "frametools/flash/RuffleSwfSource.h"
#include "frametools/media/FlashImport.h"
#include "platform/MemoryProbe.h"
#include "platform/ProcessGroup.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

using namespace media;

namespace {

struct QuietHost : IGeneratorHost {
    bool SaveUndo(std::uint8_t, int, int) override { return true; }
};

// Frames of 30 x 20 cells: the 150 x 100 stage gives 5 pixels a cell, the rectangle moves one
// cell a frame and is three cells wide.
constexpr int kCellsW = 30, kCellsH = 20;

class RuffleImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetModelState();
        gc::MemoryProbe::setOverride(0);
        g_langTexts.Load(3);
        ASSERT_TRUE(g_frameManager.Add(kCellsW, kCellsH));
        g_curFrame = 0;
        theApp.m_tempDir = dir.path() + u'/';
        params.tempDir = theApp.m_tempDir;
        const QString missing = flash::MissingRufflePart(flash::FindRuffle());
        ASSERT_TRUE(missing.isEmpty()) << "run scripts/install-deps: " << missing.toStdString();
    }
    void TearDown() override
    {
        ResetModelState();
        gc::MemoryProbe::clearOverride();
    }
    FlashOutcome Import(const QString& path, int count, flash::RuffleSwfSource** source = nullptr)
    {
        FlashRenderers r;
        auto s = std::make_unique<flash::RuffleSwfSource>(flash::FindRuffle());
        if (source)
            *source = s.get();
        r.source = std::move(s);
        params.count = count;
        const FlashOutcome o = ImportSwf(path, params, r, host);
        if (source)
            m_kept = std::move(r.source);
        return o;
    }
    // The imported frame's bytes (the frames start after the first, blank one).
    QByteArray Body(int i) const
    {
        const CFrameData* f = g_pFrames->get(1 + i);
        return QByteArray(reinterpret_cast<const char*>(f->Body()), qsizetype(f->BodyBytes()));
    }

    gctest::ScratchDir dir;
    QuietHost host;
    FlashImportParams params;
    std::unique_ptr<ISwfFrameSource> m_kept;
};

// The leftmost column of row y whose pixel is mostly red or mostly blue; -1 when none is.
struct Found {
    int left = -1;
    char colour = '-';
};
Found FindRect(const CFrameData& f, int y)
{
    const std::uint8_t* row = f.Row(y);
    for (int x = 0; x < f.Width(); ++x) {
        const int b = row[3 * x], r = row[3 * x + 2];
        if (r > 128 && b < 100)
            return {x, 'r'};
        if (b > 128 && r < 100)
            return {x, 'b'};
    }
    return {};
}

} // namespace

TEST_F(RuffleImport, TheMovingRectangleComesInAsThirtyFramesTwiceTheSame)
{
    // Plain at 10 frames a second, packed at 12 (a frame duration of no whole milliseconds).
    swftest::MovingRect twelve;
    twelve.rate = 12;
    struct Case {
        const char* name;
        swftest::MovingRect movie;
        QByteArray bytes;
    };
    const Case cases[] = {{"plain.swf", {}, swftest::MovingRectMovie({})},
                          {"packed.swf", twelve, CompressSwf(swftest::MovingRectMovie(twelve))}};
    ASSERT_EQ(cases[1].bytes.left(3), QByteArray("CWS"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const swftest::MovingRect& m = c.movie;
        ResetModelState();
        ASSERT_TRUE(g_frameManager.Add(kCellsW, kCellsH));
        g_curFrame = 0;
        dir.write(QString::fromLatin1(c.name), c.bytes);
        const QString path = dir.file(QString::fromLatin1(c.name));

        const FlashOutcome first = Import(path, m.frames);
        ASSERT_EQ(first.result, FlashOutcome::Imported) << first.reason.toStdString();
        ASSERT_EQ(first.made, 30);
        ASSERT_EQ(g_pFrames->size(), 31);
        int before = -1;
        for (int i = 0; i < m.frames; ++i) {
            const Found f = FindRect(*g_pFrames->get(1 + i), kCellsH / 2);
            const double expected = swftest::RectLeft(m, i) * kCellsW / m.width;
            EXPECT_NEAR(f.left, expected, 1.0) << "frame " << i;
            EXPECT_GT(f.left, before) << "frame " << i << " is a new frame of the movie";
            EXPECT_EQ(f.colour, i < m.changeAt ? 'r' : 'b') << "frame " << i;
            before = f.left;
        }
        std::vector<QByteArray> once;
        for (int i = 0; i < m.frames; ++i)
            once.push_back(Body(i));

        // Again, into a fresh set: byte for byte the same frames.
        ResetModelState();
        ASSERT_TRUE(g_frameManager.Add(kCellsW, kCellsH));
        g_curFrame = 0;
        const FlashOutcome second = Import(path, m.frames);
        ASSERT_EQ(second.made, 30);
        for (int i = 0; i < m.frames; ++i)
            EXPECT_EQ(Body(i), once[std::size_t(i)]) << "frame " << i;
    }
}

TEST_F(RuffleImport, TheSourceGivesTheStageSizeAndEndsItsProcessesOnEveryPath)
{
    const swftest::MovingRect m;
    dir.write("m.swf", swftest::MovingRectMovie(m));
    int frames = 0, w = 0, h = 0;
    pid_t group = 0;
    {
        flash::RuffleSwfSource s(flash::FindRuffle());
        const QImage first = s.Open(dir.file("m.swf"), &frames, &w, &h);
        ASSERT_FALSE(first.isNull()) << s.LastError().toStdString();
        EXPECT_EQ(frames, 30);
        EXPECT_EQ(w, 150);
        EXPECT_EQ(h, 100);
        EXPECT_EQ(first.size(), QSize(150, 100));
        EXPECT_DOUBLE_EQ(s.FrameRate(), 10.0);
        group = s.LastProcessGroup();
        ASSERT_GT(group, 0);
        EXPECT_GT(gc::LiveProcessesInGroup(group), 1) << "the helper and its browser run";
        EXPECT_FALSE(s.Next().isNull());
        // Destroyed in the middle of the movie.
    }
    EXPECT_EQ(gc::LiveProcessesInGroup(group), 0);

    // Read to the end: no picture after the last, and the group is gone.
    flash::RuffleSwfSource s(flash::FindRuffle());
    ASSERT_FALSE(s.Open(dir.file("m.swf"), &frames, &w, &h).isNull());
    int n = 1;
    while (!s.Next().isNull())
        ++n;
    EXPECT_EQ(n, 30);
    EXPECT_TRUE(s.LastError().isEmpty()) << s.LastError().toStdString();
    EXPECT_EQ(gc::LiveProcessesInGroup(s.LastProcessGroup()), 0);
}

TEST_F(RuffleImport, BadMoviesAreRefusedWithAReasonAndNothingIsImported)
{
    const QByteArray good = swftest::MovingRectMovie({});
    QByteArray unknown = good;
    unknown[0] = 'X';
    const QByteArray packed = CompressSwf(good);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"text.swf", QByteArray("This is no movie at all, only some words."), "no Flash movie"},
        {"unknown.swf", unknown, "packed in a way"},
        {"cut.swf", good.left(good.size() - 40), "cut short"},
        {"cutpacked.swf", packed.left(packed.size() / 2), "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(QString::fromLatin1(c.name), c.bytes);
        flash::RuffleSwfSource* source = nullptr;
        const FlashOutcome o = Import(dir.file(QString::fromLatin1(c.name)), 30, &source);
        EXPECT_EQ(o.result, FlashOutcome::Failed);
        EXPECT_EQ(o.made, 0);
        EXPECT_TRUE(o.reason.contains(QLatin1String(c.reason))) << o.reason.toStdString();
        EXPECT_EQ(source->LastProcessGroup(), 0) << "refused before any process starts";
        EXPECT_EQ(g_pFrames->size(), 1);
    }
}

TEST_F(RuffleImport, AMovieThatDoesNotLoadInTimeLeavesNoProcessBehind)
{
    dir.write("m.swf", swftest::MovingRectMovie({}));
    // Ruffle in the browser: the helper's own limit on the loading (too short for the player).
    {
        flash::RuffleSwfSource s(flash::FindRuffle(), {100, 10000, 15000});
        int frames = 0, w = 0, h = 0;
        EXPECT_TRUE(s.Open(dir.file("m.swf"), &frames, &w, &h).isNull());
        EXPECT_TRUE(s.LastError().contains(QLatin1String("did not finish loading"))) << s.LastError().toStdString();
        ASSERT_GT(s.LastProcessGroup(), 0);
        EXPECT_EQ(gc::LiveProcessesInGroup(s.LastProcessGroup()), 0);
    }
    // A helper that hangs (with a child of its own): this side's limit ends the whole group.
    const QString pidFile = dir.file("pid");
    const QString hang = gctest::writeScript(
        dir, QStringLiteral("hang.sh"),
        QStringLiteral("echo $$ > '%1'\nsleep 600 &\nsleep 600\n").arg(pidFile));
    flash::RufflePaths paths = flash::FindRuffle();
    paths.node = QStringLiteral("/bin/sh");
    paths.helper = hang;
    flash::RuffleSwfSource s(paths, {100, 100, 100});
    int frames = 0, w = 0, h = 0;
    EXPECT_TRUE(s.Open(dir.file("m.swf"), &frames, &w, &h).isNull());
    EXPECT_TRUE(s.LastError().contains(QLatin1String("did not finish loading"))) << s.LastError().toStdString();
    const pid_t group = s.LastProcessGroup();
    ASSERT_GT(group, 0);
    EXPECT_EQ(QString::fromLatin1(dir.read(QStringLiteral("pid"))).trimmed().toInt(), group);
    EXPECT_EQ(gc::LiveProcessesInGroup(group), 0);
}

TEST_F(RuffleImport, AMissingPartIsNamed)
{
    dir.write("m.swf", swftest::MovingRectMovie({}));
    flash::RufflePaths paths = flash::FindRuffle();
    paths.chromium = dir.file(QStringLiteral("no-chromium"));
    flash::RuffleSwfSource s(paths);
    int frames = 0, w = 0, h = 0;
    EXPECT_TRUE(s.Open(dir.file("m.swf"), &frames, &w, &h).isNull());
    EXPECT_TRUE(s.LastError().contains(QLatin1String("Chromium"))) << s.LastError().toStdString();
    EXPECT_EQ(s.LastProcessGroup(), 0);

    paths = flash::FindRuffle();
    paths.ruffle = dir.file(QStringLiteral("ruffle.js"));
    EXPECT_TRUE(flash::MissingRufflePart(paths).contains(QLatin1String("@ruffle-rs/ruffle")));

    // Without the helper in the data folders, the import has no renderer and says what is missing.
    gctest::ScopedAppFolders folders;
    FlashRenderers r = flash::InstalledRenderers(folders.program().path());
    EXPECT_FALSE(r.Any());
    EXPECT_TRUE(r.missing.contains(QLatin1String("render-swf.mjs"))) << r.missing.toStdString();
    params.count = 30;
    const FlashOutcome o = ImportSwf(dir.file("m.swf"), params, r, host);
    EXPECT_EQ(o.result, FlashOutcome::NoRenderer);
    EXPECT_EQ(o.reason, r.missing);
    EXPECT_EQ(g_pFrames->size(), 1);
}
