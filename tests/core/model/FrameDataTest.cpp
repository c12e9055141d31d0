// The 24-bit and 5-channel frames: strides, constructors, the colour-sequence fill in its ten
// directions, overlay, the two mirrors, the grey conversion and the copy into a 5-channel
// frame.
#include "FrameTestSupport.h"

#include <cstring>

using namespace frametest;

namespace {

class FrameData : public FrameModelTest {};

// The entry that the fill gives pixel (x, y) of the rectangle, told the way the table of
// directions tells it: directions 0-3 walk columns or rows and advance a position that wraps
// to 0; directions 4-9 take an index and reduce it into the sequence.
int referenceEntry(int dir, int x, int y, int x0, int y0, int x1, int y1, int start, int n)
{
    // The % operator keeps the sign of its left side, so n is added before the second reduction:
    // with n = 3, -1 gives -1, then 2.
    auto mod = [n](long long v) { return int(((v % n) + n) % n); };
    const int p = mod(start);
    // Walks one entry at a time instead of reducing a sum, so it checks the wrap by another route:
    // with n = 3 and p = 2, one step gives 0 and two steps give 1.
    auto advance = [&](int steps) {
        int pos = p;
        for (int i = 0; i < steps; ++i)
            pos = pos + 1 < n ? pos + 1 : 0;
        return pos;
    };
    // Row offsets of the wave for 12 successive columns, counted from the left edge of the
    // rectangle and not of the frame. The fifth to eighth columns are shifted furthest, by 2.
    static const int wave[12] = {0, 0, 1, 1, 2, 2, 2, 2, 1, 1, 0, 0};
    switch (dir) {
    // x1 and y1 are exclusive, so walks from the far side count from x1 - 1 or y1 - 1. That makes
    // the first pixel of a walk zero steps from the start entry.
    case 0: return advance(x - x0);
    case 1: return advance(x1 - 1 - x);
    case 2: return advance(y1 - 1 - y);
    case 3: return advance(y - y0);
    // The four diagonals differ in the corner that receives the start entry: (x0, y1 - 1) here,
    // then (x0, y0), (x1 - 1, y1 - 1) and (x1 - 1, y0).
    case 4: return mod(p + (x - x0) + (y1 - 1 - y));
    case 5: return mod(p + (x - x0) + (y - y0));
    case 6: return mod(p + (x1 - 1 - x) + (y1 - 1 - y));
    case 7: return mod(p + (x1 - 1 - x) + (y - y0));
    case 8: return mod(p + (y1 - 1 - y) + wave[(x - x0) % 12]);
    case 9: return mod(p + (y - y0) + wave[(x - x0) % 12]);
    }
    // Not reached by the tests, which pass directions 0 to 9; it gives the function a value after
    // the switch.
    return -1;
}

const Px3 kBlank{1, 2, 3};

} // namespace

TEST_F(FrameData, StridesOfSmallWidths)
{
    // A row is rounded up to a multiple of four bytes. Width 5 needs 15 bytes in 24 bits and
    // becomes 16, or 25 bytes in five channels and becomes 28. A zero or negative width gives a
    // stride of zero, not a negative size.
    const struct {
        int width;
        std::size_t s24, s5;
    } cases[] = {{1, 4, 8}, {2, 8, 12}, {3, 12, 16}, {4, 12, 20}, {5, 16, 28}, {0, 0, 0}, {-3, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CFrameData::Stride(c.width), c.s24) << c.width;
        EXPECT_EQ(CFrameDataWY::Stride(c.width), c.s5) << c.width;
    }
    CFrameData f(5, 2, nullptr);
    EXPECT_EQ(f.StrideBytes(), 16u);
    EXPECT_EQ(f.BodyBytes(), 32u);
    CFrameDataWY w(3, 2, nullptr);
    EXPECT_EQ(w.BodyBytes(), 32u);
}

TEST_F(FrameData, ConstructorsFillPixelsAndZeroThePadding)
{
    const std::uint8_t bgr[3] = {0x11, 0x22, 0x33};
    CFrameData colour(5, 2, bgr);
    // The pointer form takes bytes in stored order, blue, green, red, while the three-byte form
    // takes red, green, blue. The arguments are reversed here so that both frames hold the same
    // bytes.
    CFrameData rgb(5, 2, std::uint8_t(0x33), std::uint8_t(0x22), std::uint8_t(0x11));
    const QByteArray row = QByteArray::fromHex("112233112233112233112233112233") + QByteArray(1, '\0');
    EXPECT_EQ(bodyBytes(colour), row + row);
    EXPECT_EQ(bodyBytes(rgb), row + row);
    EXPECT_TRUE(colour.Lamps().empty()) << "no lamp buffer outside mini mode";

    // A null colour pointer gives a body of zeros, which many tests below rely on as their
    // starting state.
    CFrameData zero(5, 2, nullptr);
    EXPECT_EQ(bodyBytes(zero), QByteArray(32, '\0'));

    paintPattern(colour);
    CFrameData copy(5, 2, &colour);
    EXPECT_EQ(bodyBytes(copy), bodyBytes(colour));

    const std::uint8_t v[5] = {1, 2, 3, 4, 5};
    CFrameDataWY value(3, 1, v);
    // Stored order is b, g, r, w, y, so passing 5 down to 1 has to produce the bytes 1 to 5.
    CFrameDataWY fields(3, 1, std::uint8_t(5), std::uint8_t(4), std::uint8_t(3), std::uint8_t(2), std::uint8_t(1));
    const QByteArray row5 = QByteArray::fromHex("010203040501020304050102030405") + QByteArray(1, '\0');
    EXPECT_EQ(bodyBytes(value), row5);
    EXPECT_EQ(bodyBytes(fields), row5) << "arguments run y, w, r, g, b";
    CFrameDataWY copy5(3, 1, &value);
    EXPECT_EQ(bodyBytes(copy5), row5);
}

TEST_F(FrameData, CopyOfAnotherSizeTakesTheOverlap)
{
    CFrameData big(6, 4, nullptr);
    paintPattern(big);
    // The copy is not scaled: pixel (x, y) of the source goes to (x, y) of the new frame, and
    // whatever the source does not cover is zero. Going from 3x2 to 8x5, (2, 1) is the last pixel
    // copied and (7, 4) stays black.
    CFrameData small(3, 2, &big);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(px(small, x, y), patternPx(x, y));
    CFrameData larger(8, 5, &small);
    EXPECT_EQ(px(larger, 2, 1), patternPx(2, 1));
    EXPECT_EQ(px(larger, 7, 4), (Px3{0, 0, 0}));
}

TEST_F(FrameData, FillDirectionsFollowTheirTable)
{
    // With 15 columns, the third rectangle runs past the 12 columns of the wave, so directions 8
    // and 9 also have to start the wave again.
    const int W = 15, H = 6;
    const struct {
        int n, start, x0, y0, x1, y1;
    } rects[] = {
        {3, 2, 0, 0, 5, 1},     // the five-column example
        {7, 0, 1, 1, 14, 5},
        {5, 3, 0, 0, W, H},
        {4, -1, 2, 0, 9, 6},    // a negative start
        {2, 70000, 0, 1, 13, 4}, // only the low 16 bits count (70000 -> 4464)
        {1, 5, 3, 2, 8, 3},
    };
    for (const auto& r : rects) {
        // The fill reads the installed sequence instead of taking one as an argument, so this has
        // to come before the fills. The number of entries decides where positions wrap.
        useSequence(r.n);
        for (int dir = 0; dir <= 9; ++dir) {
            // The frame is repainted for each direction, and with a colour that is not zero, so
            // pixels outside the rectangle can be checked as strictly as those inside.
            CFrameData f(W, H, nullptr);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    setPx(f, x, y, kBlank);
            f.FillRectWithSequence(r.x0, r.y0, r.x1, r.y1, nullptr, r.start, dir);
            // The reference gets the start already narrowed to a signed 16-bit value: 70000
            // becomes 70000 - 65536 = 4464, and -1 stays -1.
            const int start16 = std::int16_t(r.start);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const bool inside = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
                    const Px3 want =
                        inside ? entryPx(referenceEntry(dir, x, y, r.x0, r.y0, r.x1, r.y1, start16, r.n)) : kBlank;
                    ASSERT_EQ(px(f, x, y), want) << "dir " << dir << " n " << r.n << " at " << x << "," << y;
                }
        }
    }
}

TEST_F(FrameData, FillExamples)
{
    useSequence(3);
    CFrameData f(5, 2, nullptr);
    f.FillRectWithSequence(0, 0, 5, 2, nullptr, 2, 0);
    // Starting at entry 2 of 3, the next column wraps to 0. Direction 0 depends on the column
    // alone, so both rows are alike.
    const int want[5] = {2, 0, 1, 2, 0};
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(px(f, x, y), entryPx(want[x])) << x;

    // A start of -1 with three entries is entry 2.
    f.FillRectWithSequence(0, 0, 5, 2, nullptr, -1, 0);
    EXPECT_EQ(px(f, 0, 0), entryPx(2));

    useSequence(5);
    CFrameData g(20, 3, nullptr);
    g.FillRectWithSequence(2, 1, 18, 3, nullptr, 3, 5);
    EXPECT_EQ(px(g, 2, 1), entryPx(3)) << "direction 5 at the corner is the start";
    // Direction 9 with start 1: columns 2 and 14 are 0 and 12 columns from the left edge, so both
    // have offset 0 and take entry 1. Column 6 is 4 columns in, with offset 2, and takes entry 3.
    g.FillRectWithSequence(2, 1, 18, 3, nullptr, 1, 9);
    EXPECT_EQ(px(g, 14, 1), px(g, 2, 1)) << "the wave repeats after 12 columns";
    EXPECT_NE(px(g, 6, 1), px(g, 2, 1));
}

TEST_F(FrameData, FillsThatChangeNothing)
{
    useSequence(3);
    CFrameData ref(6, 3, nullptr);
    paintPattern(ref);
    // Each case must return without writing: an unknown direction, a rectangle that is empty or
    // reversed, a sequence of no entries, or a rectangle wholly outside the frame. The last one
    // ends at row -1, exclusive, so all its rows are negative.
    const struct {
        const char* what;
        int x0, y0, x1, y1, dir, n;
    } cases[] = {
        {"direction 10", 0, 0, 6, 3, 10, 3}, {"direction -1", 0, 0, 6, 3, -1, 3},
        {"x0 = x1", 2, 0, 2, 3, 0, 3},       {"y0 = y1", 0, 1, 6, 1, 4, 3},
        {"reversed", 5, 0, 1, 3, 5, 3},      {"empty sequence", 0, 0, 6, 3, 0, 0},
        {"outside", 7, 0, 20, 3, 0, 3},      {"below", 0, -9, 6, -1, 9, 3},
    };
    for (const auto& c : cases) {
        useSequence(c.n);
        CFrameData f(6, 3, &ref);
        f.FillRectWithSequence(c.x0, c.y0, c.x1, c.y1, nullptr, 0, c.dir);
        EXPECT_EQ(bodyBytes(f), bodyBytes(ref)) << c.what;
        // The five-channel frame starts as zeros, so a body that is still all zeros, padding
        // included, shows that nothing was written.
        CFrameDataWY w(6, 3, nullptr);
        w.FillRectWithSequenceWY(c.x0, c.y0, c.x1, c.y1, nullptr, 0, c.dir);
        EXPECT_EQ(bodyBytes(w), QByteArray(int(w.BodyBytes()), '\0')) << c.what;
    }
    // Having no source at all is a different state from a source with no entries, which the table
    // covers, and the fill has to accept both.
    SetColorSequenceSource(nullptr);
    CFrameData f(6, 3, &ref);
    f.FillRectWithSequence(0, 0, 6, 3, nullptr, 0, 0);
    EXPECT_EQ(bodyBytes(f), bodyBytes(ref)) << "no sequence at all";
}

TEST_F(FrameData, KeyPixelsAreNeverRecoloured)
{
    useSequence(4);
    const std::uint8_t key[3] = {9, 8, 7};
    const std::uint8_t key5[5] = {9, 8, 7, 6, 5};
    for (int dir = 0; dir <= 9; ++dir) {
        CFrameData f(7, 4, key);
        // The one pixel that differs from the key is the one the fill may repaint. The check below
        // works in both directions: key pixels must survive, and this pixel must change to
        // something other than the key.
        setPx(f, 3, 2, {1, 1, 1});
        f.FillRectWithSequence(0, 0, 7, 4, key, 1, dir);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(px(f, x, y) == (Px3{9, 8, 7}), !(x == 3 && y == 2)) << dir;

        CFrameDataWY w(7, 4, key5);
        // All five bytes take part in the key test. Comparing just the colour bytes would treat
        // this pixel as key and leave it unpainted.
        setPx5(w, 1, 1, {9, 8, 7, 6, 0}); // differs from the key in Y only
        w.FillRectWithSequenceWY(0, 0, 7, 4, key5, 1, dir);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(px5(w, x, y) == (Px5{9, 8, 7, 6, 5}), !(x == 1 && y == 1)) << dir;
    }
}

TEST_F(FrameData, FiveChannelFillTakesTheFiveChannelColourAndLevels)
{
    useSequence(3);
    CFrameDataWY w(3, 2, nullptr);
    // Direction 3 advances with the row, so start 1 gives entry 1 on row 0 and entry 2 on row 1,
    // whatever the column.
    w.FillRectWithSequenceWY(0, 0, 3, 2, nullptr, 1, 3);
    EXPECT_EQ(px5(w, 0, 0), entryPx5(1));
    EXPECT_EQ(px5(w, 2, 1), entryPx5(2));
    EXPECT_EQ(w.Row(0)[15], 0) << "padding stays zero";
}

TEST_F(FrameData, RectanglesPastTheFrameAreClipped)
{
    useSequence(5);
    for (int dir = 0; dir <= 9; ++dir) {
        // Entries are counted from the rectangle as given, not from its clipped part. For
        // direction 1 at column 5, the distance is 8 - 5 = 3, so start 2 of 5 entries gives entry
        // 0; clipping to 6 columns first would give distance 0 and entry 2.
        CFrameData whole(9, 5, nullptr), clipped(6, 3, nullptr);
        // The same rectangle painted on a frame large enough and on a smaller one: the part
        // inside the smaller frame is the same, and nothing is written past it.
        whole.FillRectWithSequence(0, 0, 9, 5, nullptr, 2, dir);
        clipped.FillRectWithSequence(0, 0, 9, 5, nullptr, 2, dir);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(px(clipped, x, y), px(whole, x, y)) << dir;
        // Six pixels take 18 bytes of a 20-byte row, so byte 18 is the first padding byte, where a
        // seventh pixel would begin.
        EXPECT_EQ(clipped.Row(0)[18], 0);
    }
    CFrameData f(4, 4, nullptr);
    paintPattern(f);
    CFrameData g(4, 4, &f);
    // These calls have corners before the origin and beyond the far edge. The last one clips to
    // columns 0 and 1 of row 0, so (1, 0) becomes zero while its neighbours (2, 0) and (0, 1) keep
    // a colour.
    g.MirrorLeftRight(-3, -2, 9, 8);
    g.MirrorTopBottom(-5, -5, 40, 40);
    g.OverlayNonBlack(f, -100, -100, 100, 100);
    g.SetRectBytes(-1, -1, 2, 1, 0);
    EXPECT_EQ(px(g, 1, 0), (Px3{0, 0, 0}));
    EXPECT_NE(px(g, 2, 0), (Px3{0, 0, 0}));
    EXPECT_NE(px(g, 0, 1), (Px3{0, 0, 0}));
    CFrameDataWY w(4, 4, nullptr);
    w.MirrorLeftRight(-3, -2, 9, 8);
    w.MirrorTopBottom(-5, -5, 40, 40);
    w.FillRectWithSequenceWY(-7, -7, 70, 70, nullptr, 0, 6);
    // After clipping just pixel (3, 3) is left, and the value goes into all five of its bytes.
    w.SetRectBytes(3, 3, 99, 99, 0xEE);
    EXPECT_EQ(px5(w, 3, 3), (Px5{0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_NE(px5(w, 2, 3), (Px5{0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST_F(FrameData, MirrorLeftRightCopiesTheLeftHalf)
{
    CFrameData f(24, 3, nullptr);
    paintPattern(f);
    CFrameData ref(24, 3, &f);
    // The rectangle covers columns 10 to 19 of row 1. A column x in the right half takes its pixel
    // from x0 + x1 - 1 - x = 29 - x; the left half is only read.
    f.MirrorLeftRight(10, 1, 20, 2);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 24; ++x) {
            Px3 want = px(ref, x, y);
            if (y == 1 && x >= 15 && x <= 19)
                want = px(ref, 29 - x, y); // 15 <- 14, ..., 19 <- 10
            EXPECT_EQ(px(f, x, y), want) << x << "," << y;
        }
    // An odd width keeps its middle column.
    CFrameData g(5, 1, nullptr);
    paintPattern(g);
    g.MirrorLeftRight(0, 0, 5, 1);
    EXPECT_EQ(px(g, 2, 0), patternPx(2, 0));
    EXPECT_EQ(px(g, 3, 0), patternPx(1, 0));
    EXPECT_EQ(px(g, 4, 0), patternPx(0, 0));

    CFrameDataWY w(4, 1, nullptr);
    setPx5(w, 0, 0, {1, 2, 3, 4, 5});
    setPx5(w, 1, 0, {6, 7, 8, 9, 10});
    // Pixels move whole: reversing a row byte by byte would also reverse the channels within each
    // pixel.
    w.MirrorLeftRight(0, 0, 4, 1);
    EXPECT_EQ(px5(w, 3, 0), (Px5{1, 2, 3, 4, 5}));
    EXPECT_EQ(px5(w, 2, 0), (Px5{6, 7, 8, 9, 10}));
}

TEST_F(FrameData, MirrorTopBottomCopiesTheUpperHalf)
{
    CFrameData f(4, 6, nullptr);
    paintPattern(f);
    CFrameData ref(4, 6, &f);
    // The rectangle covers rows 0 to 4 and columns 1 and 2. The upper half of the picture is the
    // one with the higher stored row numbers, so row 0 is taken from 4 and row 1 from 3.
    f.MirrorTopBottom(1, 0, 3, 5);
    // Source row for each stored row: 2 is the middle and keeps itself, 3 and 4 are the half
    // copied from, and 5 lies outside the rectangle.
    const int from[6] = {4, 3, 2, 3, 4, 5};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inCols = x >= 1 && x < 3;
            EXPECT_EQ(px(f, x, y), px(ref, x, inCols ? from[y] : y)) << x << "," << y;
        }
    CFrameDataWY w(2, 2, nullptr);
    setPx5(w, 0, 1, {1, 2, 3, 4, 5});
    w.MirrorTopBottom(0, 0, 2, 2);
    EXPECT_EQ(px5(w, 0, 0), (Px5{1, 2, 3, 4, 5}));
}

TEST_F(FrameData, OverlayTakesEveryPixelThatIsNotZero)
{
    theApp.m_bgColor = {5, 5, 5};
    CFrameData dst(3, 2, nullptr), src(3, 2, nullptr);
    paintPattern(dst);
    setPx(src, 0, 0, {0, 0, 1});
    setPx(src, 1, 0, {5, 5, 5}); // the background colour is not special
    setPx(src, 2, 1, {0, 0, 0});
    setPx(src, 0, 1, {7, 7, 7});
    // The rectangle ends before row 1, so the 7, 7, 7 at (0, 1) is not taken. Within row 0, only
    // the pixel at column 2 is all zero in the source, and there the destination shows through.
    dst.OverlayNonBlack(src, 0, 0, 3, 1);
    EXPECT_EQ(px(dst, 0, 0), (Px3{0, 0, 1}));
    EXPECT_EQ(px(dst, 1, 0), (Px3{5, 5, 5}));
    EXPECT_EQ(px(dst, 2, 0), patternPx(2, 0));
    EXPECT_EQ(px(dst, 0, 1), patternPx(0, 1)) << "outside the rectangle";

    CFrameDataWY d5(2, 1, nullptr), s5(2, 1, nullptr);
    setPx5(d5, 0, 0, {9, 9, 9, 9, 9});
    setPx5(d5, 1, 0, {9, 9, 9, 9, 9});
    setPx5(s5, 0, 0, {0, 0, 0, 0, 1}); // only Y set: not black
    d5.OverlayNonBlack(s5, 0, 0, 2, 1);
    EXPECT_EQ(px5(d5, 0, 0), (Px5{0, 0, 0, 0, 1}));
    EXPECT_EQ(px5(d5, 1, 0), (Px5{9, 9, 9, 9, 9}));
}

TEST_F(FrameData, GreyValues)
{
    // The grey value is cut off, not rounded: red 255 gives 76.245 and becomes 76. Equal channels
    // do not have to return themselves, because the weighted sum for 23 comes out just below 23 in
    // double precision and is cut to 22, while 255 stays 255.
    const struct {
        Px3 bgr;
        int grey;
    } cases[] = {
        {{255, 255, 255}, 255}, {{0, 0, 255}, 76}, {{23, 23, 23}, 22}, {{254, 254, 254}, 253},
        {{0, 0, 0}, 0},         {{255, 0, 0}, 29}, {{0, 255, 0}, 149}, {{100, 150, 200}, 159},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GrayOf(c.bgr[0], c.bgr[1], c.bgr[2]), c.grey);
    // The formula in double precision, for every colour.
    int mismatches = 0;
    // Goes through all 256 * 256 * 256 colours and counts the differences, so a wrong formula
    // gives one failure instead of millions.
    for (int b = 0; b < 256; ++b)
        for (int g = 0; g < 256; ++g)
            for (int r = 0; r < 256; ++r) {
                // The volatile variable makes the sum be stored as a double before the cut. A
                // value kept at higher precision could fall on the other side of a whole number,
                // as the result for 23 depends on the last bits.
                const volatile double v = 0.114 * b + 0.587 * g + 0.299 * r;
                mismatches += GrayOf(std::uint8_t(b), std::uint8_t(g), std::uint8_t(r)) != int(v);
            }
    EXPECT_EQ(mismatches, 0);

    CFrameData f(5, 1, nullptr);
    setPx(f, 0, 0, {0, 0, 255});
    setPx(f, 1, 0, {23, 23, 23});
    CFrameDataWY w(2, 1, nullptr);
    setPx5(w, 0, 0, {0, 0, 255, 9, 5});
    const QByteArray before = bodyBytes(f), before5 = bodyBytes(w);
    ToGray(f);
    ToGrayWY(w);
    EXPECT_EQ(bodyBytes(f), before) << "BlackWhite off changes nothing";
    EXPECT_EQ(bodyBytes(w), before5);

    // The conversion reads this switch at each call, so the same frames that came through
    // unchanged above are now converted.
    theApp.m_blackWhite = true;
    ToGray(f);
    ToGrayWY(w);
    EXPECT_EQ(px(f, 0, 0), (Px3{76, 76, 76}));
    EXPECT_EQ(px(f, 1, 0), (Px3{22, 22, 22}));
    EXPECT_EQ(f.Row(0)[15], 0);
    // In five channels the grey goes to W, replacing the 9 that was there; blue, green and red
    // become zero and Y keeps its 5.
    EXPECT_EQ(px5(w, 0, 0), (Px5{0, 0, 0, 76, 5}));

    std::vector<std::uint8_t> body(4, 0xFF);
    ToGray(std::span<std::uint8_t>(body), 1, 1);
    EXPECT_EQ(body, (std::vector<std::uint8_t>{255, 255, 255, 0xFF}));
    std::vector<std::uint8_t> shortBody(3, 0x80);
    // One pixel by two rows needs 2 * 4 = 8 bytes, and the span has 3. The size is checked before
    // anything is converted, so not even the first pixel changes.
    ToGray(std::span<std::uint8_t>(shortBody), 1, 2); // shorter than the picture: untouched
    EXPECT_EQ(shortBody, (std::vector<std::uint8_t>(3, 0x80)));
}

TEST_F(FrameData, CopyToFiveChannelsKeepsWAndY)
{
    CFrameData src(5, 2, nullptr);
    paintPattern(src);
    // A 5-channel body with a guard after it: nothing past 2 x 28 bytes is touched.
    CFrameDataWY dst(5, 3, nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            setPx5(dst, x, y, {0, 0, 0, 0x77, 0x88});
    const QByteArray third(reinterpret_cast<const char*>(dst.Row(2)), 28);
    CopyFrameToWY(src, dst);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) {
            const Px3 c = patternPx(x, y);
            EXPECT_EQ(px5(dst, x, y), (Px5{c[0], c[1], c[2], 0x77, 0x88}));
        }
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(dst.Row(2)), 28), third);

    // Frames of other sizes meet where they overlap.
    CFrameDataWY small(2, 1, nullptr);
    // Only the overlap of 2x1 is copied. The new pixel gets the three colour bytes of the pattern,
    // and its W and Y stay at the zeros they had.
    CopyFrameToWY(src, small);
    EXPECT_EQ(px5(small, 1, 0), (Px5{2, 1, 0x40, 0, 0}));
    CFrameData tiny(1, 1, nullptr);
    setPx(tiny, 0, 0, {1, 2, 3});
    CFrameDataWY wide(4, 4, nullptr);
    CopyFrameToWY(tiny, wide);
    EXPECT_EQ(px5(wide, 0, 0), (Px5{1, 2, 3, 0, 0}));
    EXPECT_EQ(px5(wide, 1, 0), (Px5{0, 0, 0, 0, 0}));
}

TEST_F(FrameData, KeyTestIsPerPixelAcrossWideRows)
{
    // Rows wide enough for the whole-group paths (groups of 8 pixels, blocks of 64): runs of
    // key pixels, pixels sharing one or two bytes with the key, and pixels sharing none, in
    // every mix.
    useSequence(6);
    const Px3 key{9, 8, 7};
    const Px5 key5{9, 8, 7, 6, 5};
    // The painted part is W - 3 pixels wide. Width 53 gives 50 pixels, or six groups of 8 with 2
    // left over; width 203 gives 200, or three blocks of 64 with one group of 8 after them. Both
    // the grouped paths and the remainder are run.
    for (const int W : {53, 203}) {
        SCOPED_TRACE(W);
        const int H = 6;
        // Along a group the kinds follow one another, and the (x / 8) term shifts the cycle from
        // group to group, so the same position in a group does not meet the same kind each time.
        auto pick = [](int x, int y) { return (x * 7 + y * 13 + (x / 8) * (y + 1)) % 6; };
        // Entries 1 to 3 differ from the key in one byte. They must be repainted whole: a test
        // that masks matching bytes separately would leave the two equal bytes of {9, 8, 0} in
        // place.
        const Px3 kinds[6] = {key, {9, 8, 0}, {0, 8, 7}, {9, 0, 7}, {1, 2, 3}, {9, 1, 1}};
        const Px5 kinds5[6] = {key5, {9, 8, 7, 6, 0}, {0, 8, 7, 6, 5}, {9, 8, 0, 6, 5}, {1, 2, 3, 4, 5}, {9, 9, 9, 9, 9}};
        for (int dir = 0; dir <= 9; ++dir) {
            for (int rowKind = 0; rowKind < 3; ++rowKind) {
                CFrameData f(W, H, nullptr);
                CFrameDataWY w(W, H, nullptr);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        // rowKind 0: mixed everywhere; 1: all key; 2: nothing like the key.
                        const int k = rowKind == 0 ? pick(x, y) : rowKind == 1 ? 0 : 4;
                        setPx(f, x, y, kinds[k]);
                        setPx5(w, x, y, kinds5[k]);
                    }
                // The fill works in place and its result depends on the colour a pixel had before,
                // so both frames are copied first.
                const CFrameData ref(W, H, &f);
                const CFrameDataWY ref5(W, H, &w);
                // Starting at column 1 and ending two short of the width leaves pixels on both
                // sides that must not change, and keeps the groups from lining up with the start
                // of the row.
                const int x0 = 1, x1 = W - 2;
                f.FillRectWithSequence(x0, 0, x1, H, key.data(), 3, dir);
                w.FillRectWithSequenceWY(x0, 0, x1, H, key5.data(), 3, dir);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        const bool inside = x >= x0 && x < x1;
                        const int e = inside ? referenceEntry(dir, x, y, x0, 0, x1, H, 3, 6) : 0;
                        const Px3 was = px(ref, x, y);
                        const Px5 was5 = px5(ref5, x, y);
                        // A pixel keeps its old colour if it is outside the rectangle or equals
                        // the key. A skipped key pixel still uses up its position in the sequence,
                        // since the entry depends on the coordinates alone.
                        ASSERT_EQ(px(f, x, y), (!inside || was == key) ? was : entryPx(e)) << dir << " " << x << "," << y;
                        ASSERT_EQ(px5(w, x, y), (!inside || was5 == key5) ? was5 : entryPx5(e)) << dir << " " << x << "," << y;
                    }
            }
        }
    }
}

TEST_F(FrameData, OverlayTestIsPerPixelAcrossWideRows)
{
    // 41 is five groups of 8 and one pixel more, so the last column is handled apart from any full
    // group of eight.
    const int W = 41;
    // Two of the kinds contain zero bytes but are not black. They must be copied whole: {0, 5, 0}
    // also replaces the destination's first and third bytes with zero.
    const Px3 kinds[4] = {{0, 0, 0}, {0, 5, 0}, {1, 2, 3}, {0, 0, 9}};
    for (int pattern = 0; pattern < 4; ++pattern) {
        CFrameData dst(W, 2, nullptr), src(W, 2, nullptr);
        paintPattern(dst);
        // Patterns 0 to 2 fill the source with one kind, so whole groups are either all black or
        // all copied. Pattern 3 steps through the four kinds, which mixes both outcomes within
        // each group.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < W; ++x)
                setPx(src, x, y, pattern == 3 ? kinds[(x * 5 + y) % 4] : kinds[pattern]);
        CFrameData before(W, 2, &dst);
        dst.OverlayNonBlack(src, 0, 0, W, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < W; ++x) {
                const Px3 s = px(src, x, y);
                ASSERT_EQ(px(dst, x, y), (s == Px3{0, 0, 0} ? px(before, x, y) : s)) << pattern << " " << x;
            }
    }
}
