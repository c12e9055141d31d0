// The capture's logic: rate and limit rules, the recorder over a fake grabber and manual ticks,
// the one-set ".vid" bytes and their reading back, putting pictures into a set with one undo
// step, the capture frame's bands and the finder's placement, and "f.bmp".
#include "frametools/capture/GatherLogic.h"

#include "core/model/DocumentFile.h"
#include "frametools/FrameImageBridge.h"
#include "platform/PaintEditWatch.h"
#include "../RangeToolsSupport.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstring>

using namespace capture;
using rangetest::pixel;
using rangetest::Px;
using rangetest::tagged;

namespace {

// Every grab gives a picture whose B bytes are the grab's number (1, 2, ...).
struct CountingGrabber : Grabber {
    // Serves as both call count and picture tag. The tag is cast to a byte, so from grab 256 on it
    // would wrap to 0 while the count goes on.
    int grabs = 0;
    QRect last;
    Picture Grab(const QRect& area) override
    {
        ++grabs;
        last = area;
        return std::make_unique<CFrameData>(area.width(), area.height(), std::uint8_t(0), std::uint8_t(0),
                                            std::uint8_t(grabs));
    }
};

// Ticks until the session leaves Capturing by itself and returns how many ticks that took. The cap
// keeps a session that never reaches its limit from hanging the test; the callers then notice it
// by the wrong picture count.
int ticksUntilIdle(GatherSession& s, Grabber& g, int most = 100000)
{
    int n = 0;
    while (s.mode() == GatherSession::Mode::Capturing && n < most) {
        s.tick(g, {0, 0});
        ++n;
    }
    return n;
}

} // namespace

TEST(CaptureRules, IntervalFromThePicturesPerSecond)
{
    // The interval is 1000 / fps in whole milliseconds, rounded down: 1000 / 30 gives 33. Zero and
    // negative rates count as one picture a second, which also avoids a division by zero.
    const struct {
        int fps, ms;
    } cases[] = {{0, 1000}, {1, 1000}, {-5, 1000}, {2, 500}, {20, 50}, {30, 33}};
    for (const auto& c : cases)
        EXPECT_EQ(CaptureIntervalMs(c.fps), c.ms) << c.fps;
}

TEST(CaptureRules, SidesAndOriginsStayOnTheScreen)
{
    // A side is held between 1 and the screen's extent, so a capture area is never empty.
    EXPECT_EQ(ClampSide(0, 1920), 1);
    EXPECT_EQ(ClampSide(-7, 1920), 1);
    EXPECT_EQ(ClampSide(5000, 1920), 1920);
    // The origin gives way, not the size: 1800 + 320 would end at 2120, so the area moves back to
    // 1920 - 320 = 1600.
    EXPECT_EQ(ClampOrigin(1800, 320, 1920), 1600);
    EXPECT_EQ(ClampOrigin(-3, 320, 1920), 0);
}

TEST(GatherSession, ACaptureStopsAtItsLimitAndASecondOneAddsAsMany)
{
    GatherSession s;
    s.setSize(4, 3);
    CountingGrabber g;
    s.startCapture(100);
    ticksUntilIdle(s, g);
    EXPECT_EQ(s.count(), 100);
    // The limit counts from this start and not from the first picture held; otherwise the session,
    // already holding 100, would stop at once.
    s.startCapture(100);
    ticksUntilIdle(s, g);
    EXPECT_EQ(s.count(), 200);
    // In order: the picture i is grab i + 1.
    EXPECT_EQ(s.picture(0)->Body()[0], 1);
    EXPECT_EQ(s.picture(199)->Body()[0], 200 % 256);
    // The grabbed area takes its size from the session and its top-left corner from the point
    // given to tick().
    EXPECT_EQ(g.last.size(), QSize(4, 3));
}

TEST(GatherSession, AStopKeepsWhatWasRecorded)
{
    GatherSession s;
    s.setSize(2, 2);
    CountingGrabber g;
    s.startCapture(100);
    // 37 stays below the limit of 100, so it is stop() and not the limit that ends this capture.
    for (int i = 0; i < 37; ++i)
        EXPECT_EQ(s.tick(g, {10, 20}), GatherSession::Tick::Grabbed);
    s.stop();
    EXPECT_EQ(s.count(), 37);
    EXPECT_EQ(s.tick(g, {10, 20}), GatherSession::Tick::NotCapturing);
    EXPECT_EQ(g.last.topLeft(), QPoint(10, 20));
}

TEST(GatherSession, AStartDuringThePreviewEndsThePreview)
{
    GatherSession s;
    s.setSize(2, 2);
    CountingGrabber g;
    s.startCapture(3);
    ticksUntilIdle(s, g);
    s.startPreview(1);
    // Preview positions count from zero: with three pictures, the two ticks go from 1 to 2 and
    // then round to 0.
    s.previewTick();
    s.previewTick();
    EXPECT_EQ(s.current(), 0); // after the last the first again
    s.startCapture(2);
    EXPECT_EQ(s.mode(), GatherSession::Mode::Capturing);
    // A preview tick that arrives late must do nothing while capturing. Had the preview still been
    // running, it would have moved from 0 to 1; the expected 2 is the last of the three pictures
    // already held.
    s.previewTick();
    EXPECT_EQ(s.current(), 2);
}

TEST(GatherSession, TheMemoryProbeEndsTheCaptureAndKeepsThePictures)
{
    GatherSession s;
    s.setSize(8, 8);
    CountingGrabber g;
    s.startCapture(100);
    for (int i = 0; i < 5; ++i)
        s.tick(g, {});
    // The forced probe value makes the next tick find memory short. That tick gives up before it
    // calls the grabber, which is why grabs stays at 5 below.
    gc::MemoryProbe::setOverride(99);
    EXPECT_EQ(s.tick(g, {}), GatherSession::Tick::MemoryShort);
    // The override outlives this test's objects, so it has to be cleared here or later captures
    // would stop as well. The check above is an EXPECT so that a failure still reaches this line.
    gc::MemoryProbe::clearOverride();
    EXPECT_EQ(s.mode(), GatherSession::Mode::Idle);
    EXPECT_EQ(s.count(), 5);
    EXPECT_EQ(g.grabs, 5);
}

TEST(GatherSession, DeletingARange)
{
    // Both ends are counted from one and are included: 3..5 of ten leaves 7. An end past the last
    // picture is cut off, so 9..40 removes only 9 and 10, and a reversed range such as 6..5
    // removes nothing.
    const struct {
        int from, to, left, firstTag;
    } cases[] = {{3, 5, 7, 1}, {1, 10, 0, 0}, {1, 1, 9, 2}, {9, 40, 8, 1}, {6, 5, 10, 1}};
    for (const auto& c : cases) {
        GatherSession s;
        s.setSize(1, 1);
        CountingGrabber g;
        s.startCapture(10);
        ticksUntilIdle(s, g);
        s.deleteRange(c.from, c.to);
        EXPECT_EQ(s.count(), c.left) << c.from << ".." << c.to;
        // With nothing left there is no picture 0 to look at; the table's firstTag of 0 is just a
        // filler for that case.
        if (c.left) {
            EXPECT_EQ(s.picture(0)->Body()[0], c.firstTag);
        }
    }
}

TEST(OneSetVid, TwoPicturesOfFiveByThreeHaveTheirExactBytes)
{
    std::vector<Picture> pics;
    pics.push_back(tagged(5, 3, 7));
    pics.push_back(tagged(5, 3, 9));
    const QByteArray b = OneSetVidBytes(5, 3, pics);
    // A row of 5 pixels takes 15 bytes, padded to 16, so a picture of 3 rows has 48. The header is
    // 10 + 8 + 4 + 8 + 260 + 4 = 294 bytes, and 294 + 2 * 48 = 390.
    ASSERT_EQ(b.size(), 390);
    // The lengths are given explicitly because the literals contain zero bytes, at which a plain C
    // string would end.
    QByteArray header("qoxa1\0\0\0\0\0", 10);
    // Mind the order: these 16-bit fields have rows before columns (3, 5), while the 32-bit pair
    // further down has width before height (5, 3). All are little-endian.
    header.append("\x03\x00\x05\x00\x01\x00\x01\x00", 8);      // rows, columns, multipliers
    header.append("\x01\x00\x00\x00", 4);                      // one set
    header.append("\x05\x00\x00\x00\x03\x00\x00\x00", 8);      // width, height
    header.append(QByteArray(260, '\0'));                      // no layout path
    header.append("\x02\x00\x00\x00", 4);                      // two pictures
    EXPECT_EQ(gctest::hex(b.left(294)), gctest::hex(header));
    EXPECT_EQ(0, std::memcmp(b.constData() + 294, pics[0]->Body(), 48));
    // The second picture follows the first without a gap, at 294 + 48 = 342.
    EXPECT_EQ(0, std::memcmp(b.constData() + 342, pics[1]->Body(), 48));
    EXPECT_EQ(b[294 + 15], '\0'); // row padding zero

    ResetSharedState();
    vid::DocumentContent doc;
    std::string why;
    ASSERT_TRUE(vid::ReadDocument(b, nullptr, doc, &why)) << why;
    ASSERT_EQ(doc.sets->GetCount(), 1);
    const CFrameList* frames = doc.sets->Frames(0);
    ASSERT_EQ(frames->size(), 2);
    EXPECT_EQ(0, std::memcmp(frames->at(1)->Body(), pics[1]->Body(), 48));
    EXPECT_FALSE(doc.hasCanvas);
}

TEST(OneSetVid, PicturesOfAnotherSizeMakeNoDocument)
{
    std::vector<Picture> pics;
    pics.push_back(tagged(5, 3, 1));
    pics.push_back(tagged(4, 3, 2));
    // One picture of the wrong size rejects the whole set; it is not skipped or scaled.
    EXPECT_TRUE(OneSetVidBytes(5, 3, pics).isEmpty());
    gctest::ScratchDir dir;
    EXPECT_FALSE(SaveOneSetVid(dir.file(QStringLiteral("a.vid")), 5, 3, pics));
    // A refused save must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("a.vid"))));
}

class InsertPicturesTest : public rangetest::RangeFixture {};

TEST_F(InsertPicturesTest, OverwriteAfterTheCurrentFrameAppendsWhereTheSetEndsInOneStep)
{
    makeSet(6, 4, 10);
    std::vector<Picture> pics;
    for (int i = 0; i < 5; ++i)
        pics.push_back(tagged(6, 4, 100 + i));
    // Frame indexes count from zero, so 6 is the frame tagged 7. The five pictures replace 8, 9
    // and 10, and the remaining two are appended; cur ends on the last one placed, index 11.
    std::int32_t cur = 6;
    InsertOptions o;
    o.overwrite = true;
    ASSERT_EQ(InsertPictures(pics, 6, 4, {0, 0, 6, 4}, o, target(), &history, cur), frametools::OpResult::Done);
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 100, 101, 102, 103, 104}));
    EXPECT_EQ(cur, 11);
    EXPECT_EQ(history.UndoCount(), 1);
    EXPECT_EQ(history.UndoStep(0)->kind, FrameUndoStep::Rewrite);
    // The single undo has to bring back the three replaced frames and also remove the two appended
    // ones.
    ASSERT_TRUE(history.Undo(target()));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(InsertPicturesTest, InsertGoesAfterTheCurrentFrameAsOneStepOfKindZero)
{
    theApp.m_useW = true; // W/Y mode: the twins follow
    makeSet(6, 4, 3);
    std::vector<Picture> pics;
    pics.push_back(tagged(6, 4, 50));
    pics.push_back(tagged(6, 4, 51));
    std::int32_t cur = 0;
    ASSERT_EQ(InsertPictures(pics, 6, 4, {}, {}, target(), &history, cur), frametools::OpResult::Done);
    EXPECT_EQ(tags(), (std::vector<int>{1, 50, 51, 2, 3}));
    // The twin list has to match the main one after the insert and again after the undo, or the
    // two would be out of step frame by frame.
    EXPECT_EQ(tagsWY(), tags());
    EXPECT_EQ(cur, 2);
    ASSERT_EQ(history.UndoCount(), 1);
    EXPECT_EQ(history.UndoStep(0)->kind, FrameUndoStep::Insert);
    ASSERT_TRUE(history.Undo(target()));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(tagsWY(), tags());
}

TEST_F(InsertPicturesTest, PicturesOfTheSelectionSizeLandUnscaledInIt)
{
    // A background colour that tagged() does not produce at the checked places shows which pixels
    // of the new frame the picture left alone.
    theApp.m_bgColor = {9, 9, 9};
    makeSet(60, 30, 1);
    std::vector<Picture> pics;
    pics.push_back(tagged(40, 20, 77));
    std::int32_t cur = 0;
    // Right and bottom are exclusive: 45 - 5 = 40 and 24 - 4 = 20, exactly the picture's size, so
    // no scaling takes place.
    const CellRect sel{5, 4, 45, 24};
    ASSERT_EQ(InsertPictures(pics, 40, 20, sel, {}, target(), &history, cur), frametools::OpResult::Done);
    const CFrameData& f = *g_pFrames->at(1);
    // tagged() stores x in G and its stored row in R: bottom row of the picture onto the
    // selection's bottom row, left column onto its left column.
    EXPECT_EQ(pixel(f, 5, 23), (Px{77, 0, 0}));
    // The selection's top right pixel: column 44 - 5 = 39, and stored row 19 because the picture's
    // rows are stored bottom up.
    EXPECT_EQ(pixel(f, 44, 4), (Px{77, 39, 19}));
    EXPECT_EQ(pixel(f, 4, 4), (Px{9, 9, 9}));
    EXPECT_EQ(pixel(f, 45, 24), (Px{9, 9, 9}));
}

TEST_F(InsertPicturesTest, PicturesOfAnotherSizeAreScaledToTheArea)
{
    // The empty area passed below stands for the whole frame, so a 2 x 2 picture has to fill all
    // of 8 x 8. Being of one colour, it must come out the same with and without smoothing.
    makeSet(8, 8, 1);
    for (bool smooth : {true, false}) {
        std::vector<Picture> pics;
        pics.push_back(std::make_unique<CFrameData>(2, 2, std::uint8_t(200), std::uint8_t(100), std::uint8_t(50)));
        // Starting at 0 in each round puts the new frame at index 1 every time; the first round's
        // frame moves on to 2.
        std::int32_t cur = 0;
        InsertOptions o;
        o.smooth = smooth;
        ASSERT_EQ(InsertPictures(pics, 2, 2, {}, o, target(), &history, cur), frametools::OpResult::Done);
        const CFrameData& f = *g_pFrames->at(1);
        for (int y : {0, 7})
            for (int x : {0, 3, 7})
                EXPECT_EQ(pixel(f, x, y), (Px{50, 100, 200})) << smooth; // B, G, R of r=200
    }
}

TEST(CapturePictures, AnImageBecomesABottomUpPictureOfItsPixels)
{
    // A 32-bit image as the screen gives it, and a 24-bit one as a movie frame may be.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        // At 24 bits, a row of 3 pixels is 9 bytes but QImage pads it to 12, so the pixels cannot
        // be read as one unbroken run.
        QImage img(3, 2, format);
        // Each pixel gets its own colour, so a flipped row, a mirrored column or swapped channels
        // would show up.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                img.setPixel(x, y, qRgb(10 * x + 1, 100 + y, 200 + x + 10 * y));
        const Picture p = PictureFromImage(img);
        ASSERT_TRUE(p) << format;
        ASSERT_EQ(p->Width(), 3);
        ASSERT_EQ(p->Height(), 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(pixel(*p, x, y), (Px{std::uint8_t(200 + x + 10 * y), std::uint8_t(100 + y),
                                               std::uint8_t(10 * x + 1)}))
                    << format << ' ' << x << ' ' << y;
    }
    EXPECT_FALSE(PictureFromImage(QImage()));
}

TEST(CaptureFrameGeometry, BandsOfAHundredByEightyClient)
{
    // The bands are not equally wide: on the left x = 2 still belongs to the edge and 3 does not,
    // while on the right 98 does and 97 does not. A corner needs both edges, so (97, 79) is only
    // Bottom.
    const struct {
        int x, y;
        Band band;
    } cases[] = {{98, 50, Band::Right}, {3, 3, Band::Move},         {0, 0, Band::TopLeft},
                 {99, 79, Band::BottomRight}, {97, 79, Band::Bottom}, {50, 77, Band::Move},
                 {2, 50, Band::Left}, {50, 1, Band::Top},           {99, 0, Band::TopRight},
                 {0, 79, Band::BottomLeft}};
    for (const auto& c : cases)
        EXPECT_EQ(HitBand(c.x, c.y, 100, 80), c.band) << c.x << "," << c.y;
    EXPECT_EQ(BandCursor(Band::TopLeft), Qt::SizeFDiagCursor);
    EXPECT_EQ(BandCursor(Band::BottomLeft), Qt::SizeBDiagCursor);
    EXPECT_EQ(BandCursor(Band::Right), Qt::SizeHorCursor);
    EXPECT_EQ(BandCursor(Band::Move), Qt::ArrowCursor);
    EXPECT_EQ(BandEdges(Band::BottomRight), int(Qt::BottomEdge | Qt::RightEdge));
}

// The window is 400 x 300, and the whole difference to the client goes to the left and top: 100 +
// 20 = 120 and 50 + 30 = 80. The client thus ends at the window's bottom right corner.
TEST(CaptureFrameGeometry, FinderPlacementAndMagnifiers)
{
    // Window (100, 50) .. (500, 350), client 380 x 270.
    EXPECT_EQ(FinderPlacement(QRect(QPoint(100, 50), QPoint(499, 349)), QSize(380, 270)), QRect(120, 80, 380, 270));
    // Each 20 x 20 source area is centred on a corner, here (100, 0) and (150, 40). The 80 x 80
    // boxes lie outside the rectangle, 5 pixels off the corner: 0 - 5 - 80 = -85.
    const Magnifier m = MagnifierGeometry(QRect(100, 0, 50, 40));
    EXPECT_EQ(m.boxTopLeft, QRect(105, -85, 80, 80)); // partly off the screen
    EXPECT_EQ(m.boxBottomRight, QRect(155, 45, 80, 80));
    EXPECT_EQ(m.areaTopLeft, QRect(90, -10, 20, 20));
    EXPECT_EQ(m.areaBottomRight, QRect(140, 30, 20, 20));
}

TEST(CaptureFrameGeometry, TheFieldsChangeOnlyWhereTheFrameDid)
{
    FrameFieldSync sync;
    sync.store(QRect(10, 20, 320, 240));
    EXPECT_EQ(sync.report(QRect(20, 20, 320, 240)), FrameFieldSync::Left);
    // report() also remembers what it was given, so the same rectangle a second time is no change.
    EXPECT_EQ(sync.report(QRect(20, 20, 320, 240)), 0);
    // Storing before the frame moves keeps the dialog's own edit from coming back to it as a
    // change of the frame.
    sync.store(QRect(20, 20, 100, 240)); // the dialog wrote the width first
    EXPECT_EQ(sync.report(QRect(20, 20, 100, 240)), 0);
}

TEST(FrameBmp, FiveByThreeIsAHundredAndTwoBytes)
{
    auto f = tagged(5, 3, 3);
    const QByteArray b = FrameBmpBytes(*f);
    // 14 + 40 bytes of headers and 48 of padded rows make 102 (0x66); the pixels start at 54
    // (0x36).
    ASSERT_EQ(b.size(), 102);
    QByteArray header("BM", 2);
    header.append("\x66\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00", 12);
    header.append("\x28\x00\x00\x00\x05\x00\x00\x00\x03\x00\x00\x00\x01\x00\x18\x00", 16);
    header.append("\x00\x00\x00\x00\x30\x00\x00\x00", 8);
    header.append(QByteArray(16, '\0'));
    EXPECT_EQ(gctest::hex(b.left(54)), gctest::hex(header));
    // The positive height in the header means rows from the bottom up, the same order as the body,
    // so the body goes in unchanged.
    EXPECT_EQ(0, std::memcmp(b.constData() + 54, f->Body(), 48));
    // The edit writes exactly these bytes.
    gctest::ScratchDir temp;
    gc::PaintEditWatch watch;
    // /bin/true ends at once without touching the file, so what is read back is what was written.
    ASSERT_TRUE(watch.startWithFile(b, temp.path(), QStringLiteral("/bin/true")));
    QFile file(watch.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(gctest::hex(file.readAll()), gctest::hex(b));
}

TEST(FrameBmp, AReloadIsScaledToTheFrameAndFlippedIntoTheBody)
{
    gctest::ScratchDir dir;
    QImage img(10, 6, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 255));
    // Halving 6 rows to 3 mixes red and blue in the middle row, so only the outer rows are checked
    // below.
    for (int y = 0; y < 3; ++y) // the upper half red
        for (int x = 0; x < 10; ++x)
            img.setPixel(x, y, qRgb(255, 0, 0));
    const QString path = dir.file(QStringLiteral("e.png"));
    ASSERT_TRUE(img.save(path));
    CFrameData f(5, 3, nullptr);
    ASSERT_TRUE(LoadPictureIntoFrame(path, f));
    // The highest stored row is the top of the picture, hence red here and blue in row 0.
    const std::uint8_t* last = f.Row(2);
    const std::uint8_t* first = f.Row(0);
    EXPECT_EQ((Px{last[0], last[1], last[2]}), (Px{0, 0, 255}));  // red
    EXPECT_EQ((Px{first[0], first[1], first[2]}), (Px{255, 0, 0})); // blue
    EXPECT_FALSE(LoadPictureIntoFrame(dir.file(QStringLiteral("missing.png")), f));
}
