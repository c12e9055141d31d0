// The picture transition renderer: which pixels of the target come from IN and which keep
// the target (or show OUT) at chosen steps, by the integer rules of each transition.
#include "frametools/FrameImageBridge.h"
#include "frametools/Stunt.h"

#include "platform/CrtRandom.h"

#include <QCryptographicHash>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;

QImage solid(int w, int h, std::uint32_t c)
{
    QImage img(w, h, frameimg::kFormat);
    img.fill(c);
    return img;
}

// A picture whose every pixel names its place: R = 200 (IN) or 50 (OUT), G = x, B = y.
QImage labelled(int w, int h, int tag)
{
    QImage img(w, h, frameimg::kFormat);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, 0xFF000000u | (std::uint32_t(tag) << 16) | (std::uint32_t(x) << 8) | std::uint32_t(y));
    return img;
}

std::uint32_t at(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000u; }

// Renders step s of N of transition t with IN = red over a blue target (A comes in; B, the
// outgoing picture, is the blue target's own picture).
QImage renderSolid(int t, int w, int h, int n, int s)
{
    const QImage in = solid(w, h, kRed);
    const QImage out = solid(w, h, kBlue);
    QImage target = out.copy();
    CStunt st{std::uint16_t(w), std::uint16_t(h)};
    st.m_transition = t;
    st.m_steps = std::int16_t(n);
    st.SetImages(&in, &out);
    st.SetRandom([] { return 0; });
    st.RenderStep(target, std::uint16_t(s));
    return target;
}

std::string maskOf(const QImage& img, std::uint32_t colour)
{
    std::string m;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            m += at(img, x, y) == colour ? '#' : '.';
        m += '\n';
    }
    return m;
}

std::string maskOf(int w, int h, const std::function<bool(int, int)>& in)
{
    std::string m;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            m += in(x, y) ? '#' : '.';
        m += '\n';
    }
    return m;
}

} // namespace

// ---- the rectangle rules at W = 10, H = 6, N = 3 ----

struct RectCase {
    int t;
    int s;
    std::function<bool(int, int)> in;
};

TEST(Stunt, RectangleClipsAtTheFirstStep)
{
    const int W = 10, H = 6, N = 3;
    // kW = 3, (1-k)W = 6, kH = 2, (1-k)H = 4, kW/2 = 1, (1-k)W/2 = 3, kH/2 = 1, (1-k)H/2 = 2.
    const std::vector<RectCase> cases = {
        {2, 1, [](int x, int) { return x < 3; }},
        {3, 1, [](int x, int) { return x >= 6; }},
        {4, 1, [](int, int y) { return y < 2; }},
        {5, 1, [](int, int y) { return y >= 4; }},
        {6, 1, [](int x, int y) { return x < 3 && y < 2; }},
        {7, 1, [](int x, int y) { return x >= 6 && y < 2; }},
        {8, 1, [](int x, int y) { return x < 3 && y >= 4; }},
        {9, 1, [](int x, int y) { return x >= 6 && y >= 4; }},
        {35, 1, [](int x, int) { return x >= 3 && x <= 5; }},
        {36, 1, [](int, int y) { return y >= 2 && y <= 3; }},
        {37, 1, [](int x, int) { return x == 0 || x >= 7; }},
        {38, 1, [](int, int y) { return y == 0 || y >= 5; }},
        {39, 1, [](int x, int) { return x < 6; }},
        {40, 1, [](int, int y) { return y < 6; }},
        {47, 1, [](int x, int y) { return x >= 3 && x <= 5 && y >= 2 && y <= 3; }},
        // frame XOR the centred 6 x 4 rectangle at (2, 1)
        {48, 1, [](int x, int y) { return !(x >= 2 && x < 8 && y >= 1 && y < 5); }},
        {53, 1, [](int x, int y) { return (x >= 3 && x <= 5) || (y >= 2 && y <= 3); }},
        // frame XOR ((1, 0, 6, 6) united with (0, 1, 10, 4))
        {54, 1, [](int x, int y) { return !((x >= 1 && x < 7) || (y >= 1 && y < 5)); }},
        // the middle step s = 2: kW = 6, (1-k)W = 3, kH = 4, (1-k)H = 2
        {2, 2, [](int x, int) { return x < 6; }},
        {3, 2, [](int x, int) { return x >= 3; }},
        {5, 2, [](int, int y) { return y >= 2; }},
        {35, 2, [](int x, int) { return x >= 1 && x < 7; }},
        {39, 2, [](int x, int) { return x < 13; }},
        {47, 2, [](int x, int y) { return x >= 2 && x < 8 && y >= 1 && y < 5; }},
    };
    for (const RectCase& c : cases)
        EXPECT_EQ(maskOf(renderSolid(c.t, W, H, N, c.s), kRed), maskOf(W, H, c.in)) << "transition " << c.t << " s " << c.s;
}

TEST(Stunt, EveryTransitionEndsOnTheIncomingPicture)
{
    const std::pair<int, int> sizes[] = {{10, 6}, {7, 13}, {64, 48}};
    for (auto [w, h] : sizes)
        for (int t = 2; t < CStunt::kTransitionCount; ++t)
            for (int n : {1, 3, 7}) {
                for (int aIn : {1, 0}) {
                    const QImage a = solid(w, h, aIn ? kRed : kBlue);
                    const QImage b = solid(w, h, aIn ? kBlue : kRed);
                    QImage target = solid(w, h, kBlue);
                    CStunt st{std::uint16_t(w), std::uint16_t(h)};
                    st.m_transition = t;
                    st.m_steps = std::int16_t(n);
                    st.m_aComesIn = std::uint8_t(aIn);
                    st.SetImages(&a, &b);
                    EXPECT_FALSE(st.RenderStep(target, std::uint16_t(n)));
                    // Oval1's factor 1.414 (not the square root of 2) and the truncated
                    // ellipse size may leave the corner pixels out.
                    const std::string got = maskOf(target, kRed);
                    std::string want = maskOf(w, h, [](int, int) { return true; });
                    if (t == 51)
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x)
                                if ((x < 2 || x >= w - 2) && (y < 2 || y >= h - 2))
                                    want[std::size_t(y * (w + 1) + x)] = got[std::size_t(y * (w + 1) + x)];
                    EXPECT_EQ(got, want)
                        << "transition " << t << " " << w << "x" << h << " N " << n << " aIn " << aIn;
                }
            }
}

TEST(Stunt, AppearDrawsOnlyAtTheFirstStepsAndUnknownNumbersNothing)
{
    EXPECT_EQ(maskOf(renderSolid(1, 10, 6, 3, 1), kRed), maskOf(10, 6, [](int, int) { return true; }));
    EXPECT_EQ(maskOf(renderSolid(0, 10, 6, 3, 1), kRed), maskOf(10, 6, [](int, int) { return true; }));
    EXPECT_EQ(maskOf(renderSolid(1, 10, 6, 3, 2), kBlue), maskOf(10, 6, [](int, int) { return true; }));
    EXPECT_EQ(maskOf(renderSolid(1, 10, 6, 3, 3), kBlue), maskOf(10, 6, [](int, int) { return true; }));
    for (int t : {58, 100, -1})
        for (int s : {1, 2, 3})
            EXPECT_EQ(maskOf(renderSolid(t, 10, 6, 3, s), kBlue), maskOf(10, 6, [](int, int) { return true; })) << t;
}

TEST(Stunt, StepsBelowOneCountAsOne)
{
    // N = 0 or negative: the first step is the last.
    for (int n : {0, -4}) {
        const QImage img = renderSolid(2, 10, 6, n, 1);
        EXPECT_EQ(maskOf(img, kRed), maskOf(10, 6, [](int, int) { return true; })) << n;
    }
}

TEST(Stunt, RadarAnglesTurnClockwiseOnTheScreenForCcw)
{
    // W = H = 20, N = 4, s = 1: a quarter from the positive x axis.
    const QImage ccw = renderSolid(41, 20, 20, 4, 1);
    const QImage cw = renderSolid(42, 20, 20, 4, 1);
    EXPECT_EQ(at(ccw, 15, 15), kRed);
    EXPECT_EQ(at(ccw, 15, 4), kBlue);
    EXPECT_EQ(at(cw, 15, 4), kRed);
    EXPECT_EQ(at(cw, 15, 15), kBlue);
    // Dual radar: sectors from 0 and from 180 degrees, each a quarter at s = 2 of 4.
    const QImage dual = renderSolid(43, 20, 20, 4, 2);
    EXPECT_EQ(at(dual, 15, 15), kRed);
    EXPECT_EQ(at(dual, 4, 4), kRed);
    EXPECT_EQ(at(dual, 15, 4), kBlue);
    EXPECT_EQ(at(dual, 4, 15), kBlue);
}

TEST(Stunt, PushLeftSlidesTheWorkCopyOutAndHandsTheNextRunWhatCameIn)
{
    const int W = 10, H = 4;
    const QImage a1 = solid(W, H, kRed);
    const QImage b = solid(W, H, kBlue);
    CStunt st(W, H);
    st.m_transition = 14;
    st.m_steps = 2;
    st.SetImages(&a1, &b);
    QImage target = b.copy();
    EXPECT_TRUE(st.RenderStep(target, 1));
    // The work copy (blue, from B) slides out on the left, red comes in on the right.
    EXPECT_EQ(maskOf(target, kRed), maskOf(W, H, [](int x, int) { return x >= 5; }));
    EXPECT_FALSE(st.RenderStep(target, 2));
    ASSERT_NE(st.WorkCopy(), nullptr);
    EXPECT_EQ(at(*st.WorkCopy(), 0, 0), kRed);

    // Run 2 with a new green A: at s = 1 the red picture goes out, not the blue one.
    const QImage a2 = solid(W, H, kGreen);
    st.SetImages(&a2, &b);
    EXPECT_TRUE(st.RenderStep(target, 1));
    EXPECT_EQ(maskOf(target, kRed), maskOf(W, H, [](int x, int) { return x < 5; }));
    EXPECT_EQ(maskOf(target, kGreen), maskOf(W, H, [](int x, int) { return x >= 5; }));
}

TEST(Stunt, PushesMoveBothPicturesByTheIntegerLengths)
{
    const int W = 10, H = 6, N = 3;
    const QImage in = labelled(W, H, 200);
    const QImage out = labelled(W, H, 50);
    auto run = [&](int t, bool aIn, int s) {
        CStunt st(W, H);
        st.m_transition = t;
        st.m_steps = N;
        st.m_aComesIn = aIn ? 1 : 0;
        // The work copy is made from B: for A coming in B is OUT.
        if (aIn)
            st.SetImages(&in, &out);
        else
            st.SetImages(&out, &in);
        QImage target = out.copy();
        st.RenderStep(target, std::uint16_t(s));
        return target;
    };
    auto px = [](int tag, int x, int y) { return 0xFF000000u | (std::uint32_t(tag) << 16) | (x << 8) | y; };
    // Push/Left at s = 1, A in: OUT from column kW = 3 on at x 0..5, IN from x (1-k)W = 6.
    {
        const QImage img = run(14, true, 1);
        for (int x = 0; x < W; ++x)
            EXPECT_EQ(at(img, x, 2), x < 6 ? px(50, x + 3, 2) : px(200, x - 6, 2)) << x;
    }
    // Push/Right at s = 1, A in: OUT moved right by 3, IN's columns from 6 on at x 0..3.
    {
        const QImage img = run(15, true, 1);
        for (int x = 0; x < W; ++x)
            EXPECT_EQ(at(img, x, 2), x < 4 ? px(200, x + 6, 2) : px(50, x - 3, 2)) << x;
    }
    // Push/Up at s = 1, A in: OUT from row kH = 2, IN from row (1-k)H = 4.
    {
        const QImage img = run(16, true, 1);
        for (int y = 0; y < H; ++y)
            EXPECT_EQ(at(img, 1, y), y < 4 ? px(50, 1, y + 2) : px(200, 1, y - 4)) << y;
    }
    // Push/Down at s = 2, A in: OUT moved down by 4, IN's rows from 2 on at the top.
    {
        const QImage img = run(17, true, 2);
        for (int y = 0; y < H; ++y)
            EXPECT_EQ(at(img, 1, y), y < 4 ? px(200, 1, y + 2) : px(50, 1, y - 4)) << y;
    }
    // Push/Left, B in: IN at (1-k)W = 6, OUT at -kW = -3.
    {
        const QImage img = run(14, false, 1);
        for (int x = 0; x < W; ++x)
            EXPECT_EQ(at(img, x, 0), x < 7 ? px(50, x + 3, 0) : px(200, x - 6, 0)) << x;
    }
    // Push/Corner1, A in: IN at ((1-k)W, (1-k)H) = (6, 4); the rest keeps the target.
    {
        const QImage img = run(18, true, 1);
        EXPECT_EQ(at(img, 6, 4), px(200, 0, 0));
        EXPECT_EQ(at(img, 9, 5), px(200, 3, 1));
        EXPECT_EQ(at(img, 5, 5), px(50, 5, 5));
    }
    // Push/Corner4, B in: OUT at (kW, kH) = (3, 2), IN elsewhere.
    {
        const QImage img = run(21, false, 1);
        EXPECT_EQ(at(img, 3, 2), px(50, 0, 0));
        EXPECT_EQ(at(img, 2, 2), px(200, 2, 2));
        EXPECT_EQ(at(img, 9, 1), px(200, 9, 1));
    }
}

TEST(Stunt, StretchesSqueezeIntoTheIntegerRectangles)
{
    const int W = 12, H = 6, N = 3;
    // Stretch/Left, A in, s = 1: IN squeezed into the 4 left columns.
    QImage img = renderSolid(22, W, H, N, 1);
    EXPECT_EQ(maskOf(img, kRed), maskOf(W, H, [](int x, int) { return x < 4; }));
    // Stretch/Centre, A in, s = 2: IN into (2, 1, 8, 4).
    img = renderSolid(26, W, H, N, 2);
    EXPECT_EQ(maskOf(img, kRed), maskOf(W, H, [](int x, int y) { return x >= 2 && x < 10 && y >= 1 && y < 5; }));
    // Stretch/Corner4, A in, s = 1: IN into (8, 4, 4, 2).
    img = renderSolid(30, W, H, N, 1);
    EXPECT_EQ(maskOf(img, kRed), maskOf(W, H, [](int x, int y) { return x >= 8 && y >= 4; }));
}

TEST(Stunt, ShadowBlendsByTheStepFraction)
{
    const QImage img = renderSolid(32, 4, 4, 4, 1);
    // a = 1/4: red 255 / 4, blue 255 * 3 / 4 (one step of rounding either way).
    const QRgb v = img.pixel(2, 2);
    EXPECT_NEAR(qRed(v), 64, 1);
    EXPECT_NEAR(qBlue(v), 191, 1);
    EXPECT_EQ(qGreen(v), 0);
}

TEST(Stunt, MosaicAddsCellsOverNPlusFiveRandomDraws)
{
    // W = H = 20, c = 10: cols = 3, cells = 9; N = 10 gives 9 / 10 + 5 = 5 draws per step.
    std::vector<int> values = {0, 4, 8, 4, 2, 99};
    std::size_t next = 0;
    const QImage in = solid(20, 20, kRed);
    const QImage out = solid(20, 20, kBlue);
    QImage target = out.copy();
    CStunt st(20, 20);
    st.m_transition = 33;
    st.m_steps = 10;
    st.SetImages(&in, &out);
    st.SetRandom([&] { return values[next++ % values.size()]; });
    st.RenderStep(target, 1);
    EXPECT_EQ(next, 5u);
    // cells 0 (0, 0), 4 (10, 10), 8 (20, 20: outside) and 2 (20, 0: outside)
    EXPECT_EQ(maskOf(target, kRed), maskOf(20, 20, [](int x, int y) { return (x < 10 && y < 10) || (x >= 10 && y >= 10); }));
}

TEST(Stunt, CellWalkersFollowTheirRows)
{
    // CheckerBoard, W = 12, H = 6: c = 1, period 3, at s = 1 of 3 slats of 1 pixel; odd rows
    // start half a period to the left; the one-pixel start cell (0, 0).
    QImage img = renderSolid(55, 12, 6, 3, 1);
    EXPECT_EQ(maskOf(img, kRed), maskOf(12, 6, [](int x, int y) { return y % 2 == 0 ? x % 3 == 0 : x % 3 == 2; }));
    // ZigZag, W = 10, H = 6, N = 4, s = 1: 15 pixels: row 0 full, then 5 from the right.
    img = renderSolid(56, 10, 6, 4, 1);
    EXPECT_EQ(maskOf(img, kRed), maskOf(10, 6, [](int x, int y) { return y == 0 || (y == 1 && x >= 5); }));
    // Spiral, W = 4, H = 3: 12 cells; at s = 6 of 12 the first six cells clockwise.
    img = renderSolid(57, 4, 3, 12, 6);
    EXPECT_EQ(maskOf(img, kRed), "####\n...#\n...#\n");
    img = renderSolid(57, 4, 3, 12, 11);
    EXPECT_EQ(maskOf(img, kRed), "####\n##.#\n####\n");
}

// The exact bytes of every transition at the first, the middle and the last step on a small
// target, as checksums: IN and OUT are labelled pictures, so any pixel from the wrong place or
// the wrong picture changes the sum. Curved edges follow the rasteriser of this Qt build.
TEST(Stunt, GoldenFramesOfEveryTransition)
{
    const int W = 13, H = 9, N = 6;
    const QImage in = labelled(W, H, 200);
    const QImage out = labelled(W, H, 50);
    std::vector<std::string> lines;
    for (int t = 0; t < CStunt::kTransitionCount; ++t) {
        std::string line = std::to_string(t);
        for (int aIn : {1, 0}) {
            CStunt st(W, H);
            st.m_transition = t;
            st.m_steps = N;
            st.m_aComesIn = std::uint8_t(aIn);
            gc::crtSrand(7);
            st.SetImages(aIn ? &in : &out, aIn ? &out : &in);
            QImage target = out.copy();
            for (int s = 1; s <= N; ++s) {
                st.RenderStep(target, std::uint16_t(s));
                if (s == 1 || s == N / 2 || s == N) {
                    QCryptographicHash h(QCryptographicHash::Sha1);
                    for (int y = 0; y < H; ++y)
                        h.addData(QByteArrayView(reinterpret_cast<const char*>(target.constScanLine(y)), W * 4));
                    line += ' ' + h.result().toHex().left(8).toStdString();
                }
            }
        }
        lines.push_back(line);
    }
    std::string all;
    for (const std::string& l : lines)
        all += l + '\n';
    const char* golden =
#include "data/StuntGolden.inc"
        ;
    EXPECT_EQ(all, std::string(golden));
}
