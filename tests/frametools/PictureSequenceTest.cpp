// Picture and text sequences: pages through transitions, the typed text scrolling through the
// area, the 5-channel pixel rules, text files paginated in the language's code page, and the
// panel of the Design tab's category 7.
#include "core/model/LangTexts.h"
#include "frametools/FrameImageBridge.h"
#include "frametools/PictureSequence.h"
#include "frametools/PictureText.h"
#include "generators/DlgDesign.h"
#include "generators/GeneratorTestSupport.h"
#include "platform/CodePage.h"
#include "platform/LFile.h"
#include "platform/PaintEditWatch.h"
#include "platform/ui/MessageService.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QThread>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

using gctest::px;
using gctest::px5;
using gctest::Px3;

namespace {

// Encodes the picture in memory, so a caller can write the bytes to its scratch folder or cut them
// up. Format_RGB32 has no alpha, which means the colour comes back from the PNG opaque.
QByteArray png(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// One page of w x h in one colour.
std::vector<QImage> solidPages(int w, int h, std::uint32_t argb)
{
    std::vector<QImage> pages(1, QImage(w, h, frameimg::kFormat));
    pages[0].fill(argb);
    return pages;
}

// Gives each case the same start: model globals reset, the memory probe overridden with 0,
// language 3, code page CP1252 and a cursor with three colour entries. The model, the probe and
// the code page are global, so TearDown puts them back; a case that changes the code page need not
// undo it.
class PictureSequence : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetModelState();
        gc::MemoryProbe::setOverride(0);
        g_langTexts.Load(3);
        gc::setFileCodePage(gc::CodePage::CP1252);
        colors.m_entries = {gentest::entry(0), gentest::entry(1), gentest::entry(2)};
        theApp.m_tempDir = dir.path() + u'/';
    }
    void TearDown() override
    {
        ResetModelState();
        gc::MemoryProbe::clearOverride();
        gc::setFileCodePage(gc::CodePage::CP1252);
    }
    // Adds the set's first frame and makes it current, which is why the frame counts below are one
    // higher than the number of generated frames. The fatal assertion leaves just this helper, not
    // the calling test.
    void makeSet(int w, int h)
    {
        ASSERT_TRUE(g_frameManager.Add(w, h));
        g_curFrame = 0;
    }
    // Counts matches over the full height in columns x0 up to but not including x1; x1 must not
    // exceed the frame's width.
    static int countColour(const CFrameData& f, Px3 c, int x0, int x1)
    {
        int n = 0;
        for (int y = 0; y < f.Height(); ++y)
            for (int x = x0; x < x1; ++x)
                n += px(f, x, y) == c ? 1 : 0;
        return n;
    }
    // Compares the number of matching pixels with the area, so a single pixel of another colour
    // makes it false.
    bool all(const CFrameData& f, Px3 c) { return countColour(f, c, 0, f.Width()) == f.Width() * f.Height(); }

    gctest::ScratchDir dir;
    gentest::RecordingHost host;
    ColorCursor colors;
    GeneratorFlags flags;
    // Px3 holds blue, green, red in that order, so red has its 255 in the last place.
    const Px3 red{0, 0, 255}, green{0, 255, 0}, black{0, 0, 0};
};

} // namespace

TEST_F(PictureSequence, TwoPicturesComeInAndGoOutThroughTheTransition)
{
    makeSet(8, 4);
    // Neither picture has the size or the proportions of the 8 x 4 area. The checks for completely
    // red and green frames below therefore also prove that BuildPages fills the area without a
    // margin.
    dir.write("red.png", png(3, 3, qRgb(255, 0, 0)));
    dir.write("green.png", png(5, 2, qRgb(0, 255, 0)));
    const std::uint8_t bg[3] = {0, 0, 0};
    const pictext::PageList pages =
        pictext::BuildPages({dir.file("red.png"), dir.file("green.png")}, 8, 4, QFont(), Qt::white, bg);
    ASSERT_EQ(pages.pages.size(), 2u);
    // Item 1 brings each page in and takes it out again, with p.steps frames per pass: 2 pages x 2
    // passes x 10 steps = 40 frames. Page one is fully in at frame 10 and gone at 20, page two is
    // in at 30 and gone at 40.
    pictext::SequenceParams p;
    p.item = 1;
    p.transition = 2; // LeftOver
    p.steps = 10;
    EXPECT_EQ(pictext::GeneratePageFrames(host, colors, pages.pages, p, flags), 40);
    // The set's own first frame plus the 40 new ones. This is fatal because at() below needs those
    // indexes to exist.
    ASSERT_EQ(g_pFrames->size(), 41);
    // Frame 5 (after the set's first frame): the left 4 columns red, the rest black.
    const CFrameData& f5 = *g_pFrames->at(5);
    // Step 5 of 10 uncovers 8 x 5 / 10 = 4 columns, and 4 columns x 4 rows = 16 pixels.
    EXPECT_EQ(countColour(f5, red, 0, 4), 16);
    EXPECT_EQ(countColour(f5, black, 4, 8), 16);
    EXPECT_TRUE(all(*g_pFrames->at(10), red));
    EXPECT_TRUE(all(*g_pFrames->at(20), black));
    EXPECT_TRUE(all(*g_pFrames->at(30), green));
    EXPECT_TRUE(all(*g_pFrames->at(40), black));
    // The read position moved on by one for the run.
    EXPECT_EQ(colors.m_readPos, 1);
    EXPECT_EQ(host.frameNumber, 41);
    // One undo step takes exactly the 40 frames away.
    EXPECT_EQ(host.history.UndoCount(), 1);
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(g_pFrames->size(), 1);
}

TEST_F(PictureSequence, ASlideShowReplacesEachPageByTheNext)
{
    makeSet(10, 2);
    const std::uint8_t bg[3] = {0, 0, 0};
    dir.write("a.png", png(4, 4, qRgb(255, 0, 0)));
    dir.write("b.png", png(4, 4, qRgb(0, 255, 0)));
    const pictext::PageList pages = pictext::BuildPages({dir.file("a.png"), dir.file("b.png")}, 10, 2, QFont(), Qt::white, bg);
    // Item 0 has no way-out pass: each page takes p.steps frames, so 2 pages x 2 steps = 4. Frames
    // 1 and 2 belong to page a, frames 3 and 4 to page b.
    pictext::SequenceParams p;
    p.item = 0;
    p.transition = 14; // Push/Left: the picture that came in last is pushed out
    p.steps = 2;
    EXPECT_EQ(pictext::GeneratePageFrames(host, colors, pages.pages, p, flags), 4);
    // Frame 3 (page b, s = 1): red goes out on the left, green comes in on the right.
    EXPECT_EQ(countColour(*g_pFrames->at(3), red, 0, 5), 10);
    // Step 1 of 2 moves the pages by 10 x 1 / 2 = 5 columns; 5 columns x 2 rows = 10 pixels of
    // each colour.
    EXPECT_EQ(countColour(*g_pFrames->at(3), green, 5, 10), 10);
    EXPECT_TRUE(all(*g_pFrames->at(4), green));
}

TEST_F(PictureSequence, StepsAreHeldToOneAndTheAreaSides)
{
    struct Row {
        int n, expect;
    };
    // The upper limit is width plus height, 8 + 4 = 12, and the lower limit is 1, so zero and
    // negative input still give a frame. With one page and the default item the returned frame
    // count equals the clamped step count.
    for (const Row r : {Row{0, 1}, Row{-5, 1}, Row{1000, 12}, Row{7, 7}}) {
        // The set and the host are new in each round, so frames and undo steps of the row before
        // can't mix in.
        ResetModelState();
        makeSet(8, 4);
        gentest::RecordingHost h;
        const std::vector<QImage> pages = solidPages(8, 4, 0xFF000000u);
        pictext::SequenceParams p;
        p.steps = r.n;
        p.transition = 2;
        EXPECT_EQ(pictext::GeneratePageFrames(h, colors, pages, p, flags), r.expect) << r.n;
    }
    EXPECT_EQ(pictext::ClampSteps(100, 3, 4), 7);
}

TEST_F(PictureSequence, RandomNeverGivesTheCellWalkers)
{
    makeSet(8, 4);
    const std::vector<QImage> pages = solidPages(8, 4, 0xFFFF0000u);
    // The transition stays at its default, which leaves the choice to the generator; the number it
    // picked comes back through the last argument.
    pictext::SequenceParams p;
    p.steps = 1;
    // A single draw could miss a bad number by luck, so the choice is repeated. One step per run
    // keeps the growing set small.
    for (int i = 0; i < 30; ++i) {
        // Starts outside the valid range, so a run that never reports its choice fails the lower
        // check.
        int used = -1;
        pictext::GeneratePageFrames(host, colors, pages, p, flags, &used);
        EXPECT_GE(used, 1);
        // The transition box has 58 entries, index 0 being random, so the named ones run from 1 to
        // 57. A random pick must stop at 54 and leave out 55 to 57.
        EXPECT_LE(used, 54);
    }
}

TEST_F(PictureSequence, InsideTheSelectionOnly)
{
    makeSet(8, 4);
    // Columns 2..5 of the two top rows.
    host.selection = CellRect{2, 0, 6, 2};
    // The page has the size of the selection, 6 - 2 = 4 by 2 - 0 = 2, not that of the set.
    const std::vector<QImage> pages = solidPages(4, 2, 0xFFFF0000u);
    pictext::SequenceParams p;
    p.steps = 1;
    p.transition = 2;
    ASSERT_EQ(pictext::GeneratePageFrames(host, colors, pages, p, flags), 1);
    const CFrameData& f = *g_pFrames->at(1);
    // The selection counts rows from the top, while frames store the bottom row first. In a frame
    // 4 high the two top rows are therefore y = 2 and 3. Pixels outside the selection must stay
    // black.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(px(f, x, y), (x >= 2 && x < 6 && y >= 2) ? red : black) << x << "," << y;
}

TEST_F(PictureSequence, FiveChannelFramesComeFromTheSamePasses)
{
    // The 5-channel mode is switched on before the set is made, and PrepareFramesWY gives the
    // existing first frame its twin. The run then has to add to both sets in step.
    theApp.m_useW = 1;
    flags.wy = true;
    makeSet(4, 2);
    ASSERT_TRUE(PrepareFramesWY());
    // A grey page: W = its level in the 5-channel frames.
    const std::vector<QImage> pages = solidPages(4, 2, 0xFF505050u);
    pictext::SequenceParams p;
    p.item = 1;
    p.steps = 2;
    p.transition = 2;
    // One page, in and out with 2 steps each, gives 4 frames. Both sets then hold 5, because a
    // frame and its 5-channel twin share an index.
    ASSERT_EQ(pictext::GeneratePageFrames(host, colors, pages, p, flags), 4);
    ASSERT_EQ(g_pFrames->size(), 5);
    ASSERT_EQ(g_pFramesWY->size(), 5);
    // Frame 2 is the last step of the way in, so the page is completely visible. The 3-channel
    // frame keeps the grey as B = G = R, while the twin moves the level to W and leaves the colour
    // channels at 0.
    EXPECT_EQ(px(*g_pFrames->at(2), 0, 0), (Px3{0x50, 0x50, 0x50}));
    EXPECT_EQ(px5(*g_pFramesWY->at(2), 0, 0), (gctest::Px5{0, 0, 0, 0x50, 0}));
    EXPECT_EQ(host.history.UndoCount(), 1);
    // The single step must take the frames from both sets, or their indexes would no longer match.
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(g_pFrames->size(), 1);
    EXPECT_EQ(g_pFramesWY->size(), 1);
}

TEST_F(PictureSequence, FiveChannelPixelRules)
{
    // The input is a QRgb built from red, green, blue, but the channels are stored blue first:
    // qRgb(10, 20, 30) becomes 30, 20, 10.
    struct Row {
        frameimg::WYRule rule;
        QRgb in;
        gctest::Px5 old, out; // B, G, R, W, Y
    };
    using R = frameimg::WYRule;
    // The old pixel has five different values, so a kept channel can be told from a written one.
    // Text replaces all five, and even black clears them. GreyToW keeps the old Y, and also the
    // old W if the input isn't grey. Colour writes B, G and R and leaves W and Y alone, even for
    // grey input.
    const Row rows[] = {
        {R::Text, qRgb(80, 80, 80), {1, 2, 3, 4, 5}, {0, 0, 0, 80, 0}},
        {R::Text, qRgb(90, 90, 10), {1, 2, 3, 4, 5}, {0, 0, 0, 0, 90}},
        {R::Text, qRgb(10, 20, 30), {1, 2, 3, 4, 5}, {30, 20, 10, 0, 0}},
        {R::Text, qRgb(0, 0, 0), {1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}},
        {R::GreyToW, qRgb(80, 80, 80), {1, 2, 3, 4, 5}, {0, 0, 0, 80, 5}},
        {R::GreyToW, qRgb(10, 20, 30), {1, 2, 3, 4, 5}, {30, 20, 10, 4, 5}},
        {R::Colour, qRgb(80, 80, 80), {1, 2, 3, 4, 5}, {80, 80, 80, 4, 5}},
    };
    for (const Row& r : rows) {
        // ApplyWYRule changes the pixel in place, so it works on a copy and the row keeps its old
        // value.
        gctest::Px5 p = r.old;
        frameimg::ApplyWYRule(r.rule, r.in, p.data());
        EXPECT_EQ(p, r.out) << qRed(r.in) << "," << qGreen(r.in) << "," << qBlue(r.in);
    }
}

// ---- the typed text ----

// A text picture of w x h whose column x is (x + 1, 0, 0).
QImage columnsPicture(int w, int h)
{
    // The red level names the text column. It starts at 1 so that column 0 differs from the black
    // background, and w must stay at 255 or less for the level to fit a byte.
    QImage img(w, h, frameimg::kFormat);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x + 1, 0, 0));
    return img;
}

TEST_F(PictureSequence, HorizontalTextScrollsThroughTheAreaColumnByColumn)
{
    // Item 0 runs the text in from the right, item 1 from the left. Both need text width plus area
    // width frames, 50 + 16 = 66, for the text to enter and leave completely.
    for (int item : {0, 1}) {
        ResetModelState();
        makeSet(16, 16);
        gentest::RecordingHost h;
        ASSERT_EQ(pictext::GenerateTextFrames(h, colors, columnsPicture(50, 16), 0, item, 0, flags), 66) << item;
        ASSERT_EQ(g_pFrames->size(), 67);
        // Index 2 is the red channel. The picture is the same in each row, so row 7 stands for the
        // column.
        auto column = [](const CFrameData& f, int x) { return px(f, x, 7)[2]; };
        const CFrameData& f1 = *g_pFrames->at(1);
        const CFrameData& f50 = *g_pFrames->at(50);
        // For item 0, frame k shows text column k - 16 + x at area column x: frame 1 has column 0
        // at x = 15, and frame 50 has 34 + x. For item 1 it is 50 - k + x: frame 1 has column 49,
        // level 50, at x = 0, and frame 50 has column x.
        if (item == 0) {
            // Frame 1's right column is text column 0; frame 50 shows columns 34..49.
            EXPECT_EQ(column(f1, 15), 1);
            EXPECT_EQ(column(f1, 14), 0);
            for (int x = 0; x < 16; ++x)
                EXPECT_EQ(column(f50, x), 34 + x + 1) << x;
        } else {
            // Mirrored: the left column first gets the last text column.
            EXPECT_EQ(column(f1, 0), 50);
            EXPECT_EQ(column(f1, 1), 0);
            for (int x = 0; x < 16; ++x)
                EXPECT_EQ(column(f50, x), x + 1) << x;
        }
        // In the last frame the text has just left the area, so the sequence ends on pure
        // background.
        EXPECT_TRUE(all(*g_pFrames->at(66), black));
        EXPECT_EQ(h.history.UndoCount(), 1);
        EXPECT_EQ(h.history.UndoStep(0)->count, 66);
    }
}

TEST_F(PictureSequence, VerticalTextIsCentredAndClippedToTheArea)
{
    makeSet(6, 4);
    // A 3 x 5 picture: row y is (0, y + 1, 0).
    QImage text(3, 5, frameimg::kFormat);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            text.setPixel(x, y, qRgb(0, y + 1, 0));
    // The fourth argument, 1, selects vertical movement. The frame count is text height plus area
    // height, 5 + 4 = 9, and the text is centred at column (6 - 3) / 2 = 1.
    ASSERT_EQ(pictext::GenerateTextFrames(host, colors, text, 1, 0, 0, flags), 9);
    // Frame 1: the bottom row (stored row 0) holds text row 0 in columns 1..3.
    const CFrameData& f1 = *g_pFrames->at(1);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(px(f1, x, 0)[1], (x >= 1 && x <= 3) ? 1 : 0) << x;
    // Frame 4: rows 0..3 from the bottom hold text rows 3, 2, 1, 0.
    const CFrameData& f4 = *g_pFrames->at(4);
    // Text row r has green level r + 1. In frame 4, stored row 0 holds text row 3, level 4, and
    // stored row 3 holds text row 0, level 1.
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(px(f4, 2, y)[1], 4 - y) << y;

    // Wider than the area: the text's middle columns, the rest dropped.
    ResetModelState();
    makeSet(2, 4);
    gentest::RecordingHost h;
    // One text row plus 4 area rows gives 5 frames. The negative offset relies on integer division
    // rounding towards zero: -3 / 2 is -1, and rounding down to -2 would show text columns 2 and 3
    // instead of 1 and 2.
    ASSERT_EQ(pictext::GenerateTextFrames(h, colors, columnsPicture(5, 1), 1, 0, 0, flags), 5);
    // offset (2 - 5) / 2 = -1: area column x shows text column x + 1.
    EXPECT_EQ(px(*g_pFrames->at(1), 0, 0)[2], 2);
    EXPECT_EQ(px(*g_pFrames->at(1), 1, 0)[2], 3);
}

TEST_F(PictureSequence, TypedTextTwinFollowsTheTextRule)
{
    theApp.m_useW = 1;
    flags.wy = true;
    makeSet(4, 2);
    ASSERT_TRUE(PrepareFramesWY());
    QImage text(2, 2, frameimg::kFormat);
    text.fill(qRgb(90, 90, 10));
    // Text width 2 plus area width 4 gives 6 frames; with the first frame's twin the 5-channel set
    // holds 7.
    ASSERT_EQ(pictext::GenerateTextFrames(host, colors, text, 0, 0, 0, flags), 6);
    EXPECT_EQ(g_pFramesWY->size(), 7);
    // Column 3 of frame 1 is the first to receive text. The twin turns equal red and green with a
    // lower blue into Y alone, dropping the blue, while the 3-channel frame keeps the colour as
    // typed.
    EXPECT_EQ(px5(*g_pFramesWY->at(1), 3, 0), (gctest::Px5{0, 0, 0, 0, 90}));
    EXPECT_EQ(px(*g_pFrames->at(1), 3, 0), (Px3{10, 90, 90}));
}

TEST_F(PictureSequence, RecolouringLaysTheSequenceOverTheNonBackgroundPixels)
{
    // The cursor gets a copy of the same entries as the sequence source, so both agree on the
    // colours and on the wrap after two entries.
    ColorSequence seq({gentest::entry(0), gentest::entry(1)});
    SetColorSequenceSource(&seq);
    colors.m_entries = seq.m_entries;
    makeSet(4, 1);
    QImage text(1, 1, frameimg::kFormat);
    text.fill(qRgb(200, 0, 0));
    // Direction 1 ("Left"): by column from the left.
    ASSERT_EQ(pictext::GenerateTextFrames(host, colors, text, 0, 0, 1, flags), 5);
    // Frame k (from 0) starts at entry k; column x takes entry k + x.
    EXPECT_EQ(px(*g_pFrames->at(1), 3, 0), gentest::entryPx(1));
    EXPECT_EQ(px(*g_pFrames->at(1), 2, 0), black);
    EXPECT_EQ(px(*g_pFrames->at(2), 3, 0), black);
    EXPECT_EQ(px(*g_pFrames->at(2), 2, 0), gentest::entryPx(1));
    // The source points to a local object, so it is cleared before that object goes out of scope.
    SetColorSequenceSource(nullptr);
}

TEST_F(PictureSequence, TheTextPictureOfChineseTextUsesRealGlyphs)
{
    g_langTexts.Load(1);
    QFont font(g_langTexts.m_fontName);
    font.setPixelSize(16);
    const std::uint8_t bg[3] = {0, 0, 0};
    const QImage zhong = pictext::MakeTextPicture(QString::fromUtf8("中"), font, Qt::white, bg, 0, 16);
    const QImage wen = pictext::MakeTextPicture(QString::fromUtf8("文"), font, Qt::white, bg, 0, 16);
    ASSERT_FALSE(zhong.isNull());
    ASSERT_EQ(zhong.height(), 16);
    EXPECT_GE(zhong.width(), 12);
    // Counts pixels with red above 128. With white text on black this takes the strokes and leaves
    // out faint smoothed edges.
    auto lit = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qRed(img.pixel(x, y)) > 128 ? 1 : 0;
        return n;
    };
    EXPECT_GT(lit(zhong), 10);
    // Two different characters, two different pictures: no missing-glyph boxes.
    EXPECT_NE(zhong, wen);
    // The shipped font has the characters.
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("WenQuanYi Micro Hei")));
    // Vertical: one cell of the extent of U+4E00 per character, at most 300 of them.
    const QImage column = pictext::MakeTextPicture(QString(400, QChar(0x4E2D)), font, Qt::white, bg, 1, 16);
    const QFontMetrics fm(font);
    EXPECT_EQ(column.width(), fm.horizontalAdvance(QChar(0x4E00)));
    EXPECT_EQ(column.height(), 300 * fm.height());
}

// ---- text files ----

TEST_F(PictureSequence, TextFilesAreDecodedInTheLanguagesCodePage)
{
    // A lone E9 byte is not valid UTF-8, so the code page decodes it. The next line's C3 A9 is
    // valid UTF-8 and must become one letter, although CP1252 would read two characters there. A
    // byte order mark is dropped.
    EXPECT_EQ(pictext::DecodeText("caf\xE9"), QString::fromUtf8("café"));
    EXPECT_EQ(pictext::DecodeText("caf\xC3\xA9"), QString::fromUtf8("café"));
    EXPECT_EQ(pictext::DecodeText("\xEF\xBB\xBFok"), QStringLiteral("ok"));
    // CR LF, a lone CR and a lone LF each become one line separator; the pair must not give two.
    EXPECT_EQ(pictext::DecodeText("a\r\nb\rc\nd"), QString("a%1b%1c%1d").arg(QChar(QChar::LineSeparator)));
    gc::setFileCodePage(gc::CodePage::CP936);
    // These bytes don't form valid UTF-8 either, so the result depends on the code page set just
    // before.
    EXPECT_EQ(pictext::DecodeText("\xD6\xD0\xCE\xC4"), QString::fromUtf8("中文"));
}

TEST_F(PictureSequence, ATextFilePaginatesToTheArea)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    const QFontMetrics fm(font);
    // Two lines to a page.
    const int w = 200, h = 2 * fm.height() + fm.height() / 2;
    QByteArray bytes;
    for (int i = 1; i <= 6; ++i)
        bytes += "Line \xE9" + QByteArray::number(i) + "\r\n";
    dir.write("cp1252.txt", bytes);
    const std::uint8_t bg[3] = {0, 0, 0};
    const pictext::PageList pages = pictext::BuildPages({dir.file("cp1252.txt")}, w, h, font, Qt::white, bg);
    // Each page is two and a half lines high, so a third line doesn't fit: 6 lines / 2 = 3 pages.
    // The line break after the sixth line must not open a fourth, empty page.
    EXPECT_EQ(pages.pages.size(), 3u);
    // BuildPages returns pictures, so the same bytes are paginated again as text to check which
    // lines land on which page.
    const std::vector<QString> texts = pictext::PaginateText(pictext::DecodeText(bytes), font, w, h);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(texts[0].startsWith(QString::fromUtf8("Line é1")));
    EXPECT_TRUE(texts[2].contains(QString::fromUtf8("Line é6")));

    // A Chinese file in CP936 under the simplified Chinese language.
    gc::setFileCodePage(gc::CodePage::CP936);
    QByteArray zh;
    for (int i = 0; i < 4; ++i)
        zh += "\xD6\xD0\xCE\xC4\n";
    dir.write("cp936.txt", zh);
    QFont cjk(QStringLiteral("WenQuanYi Micro Hei"));
    cjk.setPixelSize(16);
    const QFontMetrics cm(cjk);
    const std::vector<QString> zhPages =
        pictext::PaginateText(pictext::DecodeText(zh), cjk, 100, cm.height() + cm.height() / 2);
    // The area is one and a half lines high, so each of the 4 lines gets its own page.
    ASSERT_EQ(zhPages.size(), 4u);
    EXPECT_TRUE(zhPages[0].startsWith(QString::fromUtf8("中文")));
}

TEST_F(PictureSequence, PagesEndWhenNothingFitsAndUnreadableFilesRepeatThePageBefore)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    // Not one 40-pixel line fits into 10 pixels. The result is an empty list rather than a run of
    // blank pages.
    EXPECT_TRUE(pictext::PaginateText(QStringLiteral("abc def"), font, 100, 10).empty());
    const std::uint8_t bg[3] = {0, 0, 0};
    dir.write("empty.txt", QByteArray());
    dir.write("red.png", png(2, 2, qRgb(255, 0, 0)));
    // Starts with the PNG signature but has no picture data, so it is a picture file that fails to
    // decode.
    dir.write("broken.png", QByteArray("\x89PNG\r\n\x1a\nnot a picture"));
    dir.write("tall.txt", "abc def");
    // The order matters: broken.png comes after red.png, so there is a page before it that can be
    // repeated.
    const pictext::PageList pages = pictext::BuildPages({dir.file("empty.txt"), dir.file("missing.txt"),
                                                         dir.file("red.png"), dir.file("broken.png"), dir.file("tall.txt")},
                                                        4, 4, font, Qt::white, bg);
    // Two of the five files make a page: red.png and broken.png, which repeats it. A bad picture
    // keeps its place in the sequence and is listed as unreadable, while a text file without a
    // page adds nothing and goes to the skipped list.
    ASSERT_EQ(pages.pages.size(), 2u);
    EXPECT_EQ(pages.pages[1], pages.pages[0]);
    EXPECT_EQ(pages.unreadable, QStringList{dir.file("broken.png")});
    // The text files that made no page, each with its reason.
    const struct {
        const char* file;
        QString reason;
    } skipped[] = {
        {"empty.txt", QStringLiteral("The text file is empty.")},
        {"missing.txt", QStringLiteral("No such file or directory")},
        {"tall.txt", QStringLiteral("Not one line of it fits the area of 4 x 4 pixels (the text is %1 pixels high). "
                                    "Choose a smaller font or a larger area.")
                         .arg(QFontMetrics(font).height())},
    };
    // Fatal, because the loop indexes both lists by the same number. The skipped files keep the
    // order in which they were given.
    ASSERT_EQ(pages.skipped.size(), std::size(skipped));
    for (std::size_t i = 0; i < std::size(skipped); ++i) {
        EXPECT_EQ(pages.skipped[i].path, dir.file(skipped[i].file));
        EXPECT_EQ(pages.skipped[i].reason.toStdString(), skipped[i].reason.toStdString()) << skipped[i].file;
    }
}

TEST_F(PictureSequence, ATextFileTallerThanTheAreaIsNamedWithItsReason)
{
    makeSet(8, 4);
    CPictureText panel(nullptr);
    panel.SetHost(&host);
    panel.SetColors(&colors);
    dir.write("tall.txt", "Some words that need more than four pixels");
    panel.AddFiles({dir.file("tall.txt")});
    // Collects the messages raised while it is in scope, so the texts and details can be compared.
    gc::ScopedMessageResponder answers;
    EXPECT_EQ(panel.GenerateFrames(0), 0);
    ASSERT_EQ(answers.texts(), QStringList{QStringLiteral("These files make no page:")});
    // The details hold the path, a line break and the reason. Just the beginning is compared,
    // since the rest contains the text height, which depends on the panel's font.
    EXPECT_TRUE(answers.details()[0].startsWith(dir.file("tall.txt") + QStringLiteral("\nNot one line of it fits the area "
                                                                                     "of 8 x 4 pixels")))
        << answers.details()[0].toStdString();
    EXPECT_EQ(g_pFrames->size(), 1);
}

// ---- the panel ----

TEST_F(PictureSequence, PanelListsFilesMakesTheTextPictureAndRuns)
{
    makeSet(8, 4);
    CPictureText panel(nullptr);
    panel.SetHost(&host);
    panel.SetColors(&colors);
    EXPECT_EQ(panel.GetDlgItemText(CPictureText::IDC_TEXT), g_langTexts.m_lblEnterContent);
    // The step count starts at the number of columns of the set, so the set has to exist before
    // the panel is built.
    EXPECT_EQ(panel.GetDlgItemInt(CPictureText::IDC_STEPS), theApp.m_cols);
    EXPECT_EQ(panel.itemAs<QComboBox>(CPictureText::IDC_TRANSITION)->count(), 58);
    EXPECT_EQ(panel.itemAs<QComboBox>(CPictureText::IDC_DIRECTION)->count(), 11);
    EXPECT_EQ(panel.m_font.FaceName(), QStringLiteral("Arial"));
    for (const char* ext : {"*.png", "*.jpg", "*.bmp", "*.gif", "*.txt", "*.tga", "*.tif"})
        EXPECT_TRUE(CPictureText::FileFilter().contains(QLatin1String(ext))) << ext;

    {
        // With no files listed, both actions answer with a message. The responder keeps them in
        // order, so back() is the one from OnEditFile.
        gc::ScopedMessageResponder answers;
        EXPECT_EQ(panel.GenerateFrames(0), 0);
        EXPECT_EQ(answers.texts(), QStringList{g_langTexts.m_msgNoPictureOrText});
        panel.OnEditFile();
        EXPECT_EQ(answers.texts().back(), g_langTexts.m_msgNoFileToEdit);
    }

    dir.write("red.png", png(3, 3, qRgb(255, 0, 0)));
    dir.write("green.png", png(3, 3, qRgb(0, 255, 0)));
    panel.AddFiles({dir.file("red.png"), dir.file("green.png")});
    auto* list = panel.itemAs<QListWidget>(CPictureText::IDC_FILES);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("red.png"));
    // The box index is the transition number itself: 2 is the transition of the first case, and
    // with 2 files and 10 steps the run again gives 2 x 2 x 10 = 40 frames.
    panel.itemAs<QComboBox>(CPictureText::IDC_TRANSITION)->setCurrentIndex(2);
    panel.SetDlgItemInt(CPictureText::IDC_STEPS, 10);
    EXPECT_EQ(panel.GenerateFrames(1), 40);
    EXPECT_EQ(g_pFrames->size(), 41);
    EXPECT_TRUE(all(*g_pFrames->at(30), green));

    // The typed text: the list holds only "Text.bmp"; the file controls are disabled.
    panel.SetDlgItemText(CPictureText::IDC_TEXT, QStringLiteral("Hi"));
    // Replaces the two listed pictures with the single text picture. Text mode 0 is horizontal
    // movement, and transition and steps are disabled because the text's size sets the number of
    // frames.
    panel.OnMakeTextPicture();
    ASSERT_EQ(panel.m_files, QStringList{CPictureText::TextPicturePath()});
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Text.bmp"));
    EXPECT_EQ(panel.m_textMode, 0);
    for (int id : {CPictureText::IDC_MAKETEXT, CPictureText::IDC_BROWSE, CPictureText::IDC_TRANSITION,
                   CPictureText::IDC_STEPS})
        EXPECT_FALSE(panel.item(id)->isEnabled()) << id;
    // Read back from disk, since the panel lists the text picture as a file. Its height is that of
    // the area, 4.
    const QImage textPicture(CPictureText::TextPicturePath());
    ASSERT_FALSE(textPicture.isNull());
    EXPECT_EQ(textPicture.height(), 4);
    const int before = g_pFrames->size();
    // The width depends on the font, so the expected count is computed: area width 8 plus the
    // picture's width. The new frames are added to the 41 already in the set.
    EXPECT_EQ(panel.GenerateFrames(0), 8 + textPicture.width());
    EXPECT_EQ(g_pFrames->size(), before + 8 + textPicture.width());

    // OnDelete works on the selected rows. Removing the text picture ends text mode, -1, and gives
    // the file controls back.
    list->item(0)->setSelected(true);
    panel.OnDelete();
    EXPECT_TRUE(panel.m_files.isEmpty());
    EXPECT_EQ(panel.m_textMode, -1);
    EXPECT_TRUE(panel.item(CPictureText::IDC_BROWSE)->isEnabled());
}

TEST_F(PictureSequence, MemoryShortMakesNothingAndKeepsNoStep)
{
    makeSet(8, 4);
    const std::vector<QImage> pages = solidPages(8, 4, 0xFFFF0000u);
    pictext::SequenceParams p;
    p.steps = 4;
    p.transition = 2;
    // With this override both generators must give up before they add a frame or record an undo
    // step.
    gc::MemoryProbe::setOverride(99);
    EXPECT_EQ(pictext::GeneratePageFrames(host, colors, pages, p, flags), 0);
    EXPECT_EQ(pictext::GenerateTextFrames(host, colors, columnsPicture(3, 4), 0, 0, 0, flags), 0);
    EXPECT_EQ(g_pFrames->size(), 1);
    EXPECT_EQ(host.history.UndoCount(), 0);
    // Items other than 0 and 1 do nothing.
    gc::MemoryProbe::setOverride(0);
    // The probe is back at 0, so the zero results below come from the unknown item and not from
    // the memory check.
    p.item = 2;
    EXPECT_EQ(pictext::GeneratePageFrames(host, colors, pages, p, flags), 0);
    EXPECT_EQ(pictext::GenerateTextFrames(host, colors, columnsPicture(3, 4), 0, 2, 0, flags), 0);
    EXPECT_EQ(g_pFrames->size(), 1);
}

TEST_F(PictureSequence, TheDesignTabRunsTheCategoryItems)
{
    makeSet(8, 4);
    ColorSequence seq({gentest::entry(0)});
    SetColorSequenceSource(&seq);
    CDlgDesign design(nullptr);
    auto* category = design.itemAs<QComboBox>(CDlgDesign::IDC_CATEGORY);
    category->setCurrentIndex(design::PictureAndText);
    // Called directly after the index is set; the panel must exist and be visible once the handler
    // has run.
    design.OnSelChangeCategory();
    ASSERT_NE(design.m_pPictureText, nullptr);
    EXPECT_FALSE(design.m_pPictureText->isHidden());
    dir.write("red.png", png(2, 2, qRgb(255, 0, 0)));
    design.m_pPictureText->AddFiles({dir.file("red.png")});
    design.m_pPictureText->SetDlgItemInt(CPictureText::IDC_STEPS, 3);
    // A named transition (the first entry picks one at random by the clock).
    design.m_pPictureText->itemAs<QComboBox>(CPictureText::IDC_TRANSITION)->setCurrentIndex(1);
    design.OnClickItem(1); // in and out
    // One page in and out with 3 steps each makes 6 frames, plus the first one. Frame 3 is the
    // last step of the way in, so it is completely red.
    EXPECT_EQ(g_pFrames->size(), 7);
    EXPECT_TRUE(all(*g_pFrames->at(3), red));
    EXPECT_EQ(seq.m_readPos, 0); // one entry: the position wraps to 0
    // Leaving the category hides the panel.
    category->setCurrentIndex(design::Moving);
    design.OnSelChangeCategory();
    EXPECT_TRUE(design.m_pPictureText->isHidden());
    // The sequence is a local object, so the global pointer to it must not outlive this case.
    SetColorSequenceSource(nullptr);
}

// The panel's Edit button follows the one paint-program rule: "PaintPath", else a paint program
// on PATH, else a message that says how to choose one; never the desktop's viewer.
TEST_F(PictureSequence, EditStartsThePaintProgramOfTheSettingsOrSaysHowToChooseOne)
{
    gctest::ScopedAppFolders folders;
    makeSet(8, 4);
    CPictureText panel(nullptr);
    panel.SetHost(&host);
    panel.SetColors(&colors);
    dir.write("red.png", png(3, 3, qRgb(255, 0, 0)));
    panel.AddFiles({dir.file("red.png")});
    // The Edit button works on the selected row, so a file has to be selected first.
    panel.itemAs<QListWidget>(CPictureText::IDC_FILES)->item(0)->setSelected(true);

    // PATH belongs to the whole process, so it is saved here and put back at the end for the cases
    // that follow.
    const QByteArray path = qgetenv("PATH");
    gctest::ScratchDir emptyBin;
    // An empty folder as the one PATH entry means no paint program can be found, whatever is
    // installed on the machine.
    qputenv("PATH", emptyBin.path().toLocal8Bit());
    {
        gc::ScopedMessageResponder answers;
        panel.OnEditFile();
        EXPECT_EQ(answers.texts(), QStringList{gc::NoPaintProgramText()});
    }
    // A program in the settings: it gets the picture as its one argument.
    const QString seen = dir.file("seen.txt");
    const QString program = dir.file("paint.sh");
    // The script writes its first argument to seen.txt. It still works with the emptied PATH,
    // because /bin/sh is given in full and echo is built into the shell.
    dir.write("paint.sh", QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\n").arg(seen).toUtf8());
    // Without the execute permission the script could not be started as a program.
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(LFile(theApp.SettingsPath(), QStringLiteral("Main")).WriteString(QStringLiteral("PaintPath"), program));
    {
        gc::ScopedMessageResponder answers;
        panel.OnEditFile();
        EXPECT_TRUE(answers.texts().isEmpty());
    }
    // The program runs as a process of its own, so its output may come later than the call
    // returns. The loop waits up to 100 x 50 ms = 5 seconds.
    for (int i = 0; i < 100 && !QFileInfo::exists(seen); ++i)
        QThread::msleep(50);
    // trimmed() drops the line break that echo adds after the path.
    EXPECT_EQ(dir.read("seen.txt").trimmed(), dir.file("red.png").toUtf8());
    qputenv("PATH", path);
}
