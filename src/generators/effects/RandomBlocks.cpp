/*
 * Scatters blocks of random position and colour over whole frames. For each pass the 24-bit
 * painter draws the random numbers, keeps the resulting blocks in a shared list and paints them;
 * the 5-channel painter then repeats that list without new draws, so it has to run second. Both go
 * through drawBlock, which cuts a block to the frame and asks BlockPixel for the colour of each
 * remaining pixel.
 */
#include "generators/effects/RandomBlocks.h"

#include "core/model/FrameData.h"
#include "core/model/GlowcastApp.h"
#include "generators/effects/WholeFrameHost.h"
#include "platform/CrtRandom.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <vector>

namespace design {

namespace {

using Bgr = std::array<std::uint8_t, 3>;

struct Block {
    int x = 0;
    int y = 0;
    Bgr color{};
};

// The sum is formed as int and capped before narrowing, so bright channels stop at 255 instead of
// wrapping: 40 becomes 238, 100 becomes 255.
Bgr lighten(const Bgr& c)
{
    Bgr out;
    for (int i = 0; i < 3; ++i)
        out[std::size_t(i)] = std::uint8_t(std::min(c[std::size_t(i)] + 198, 255));
    return out;
}

Bgr blend(const Bgr& centre, const Bgr& surround, double t)
{
    Bgr out;
    for (int i = 0; i < 3; ++i) {
        const double a = centre[std::size_t(i)], b = surround[std::size_t(i)];
        out[std::size_t(i)] = std::uint8_t(std::clamp(std::lround(a + (b - a) * t), 0L, 255L));
    }
    return out;
}

// Paints a block's pixels through put(x, y, colour), cut to the width x height frame.
template <class Put>
void drawBlock(const RandomBlockParams& p, const Block& b, const Bgr& bg, int width, int height, Put put)
{
    // The sum is 64-bit so that a large block size cannot overflow before the cut to the frame.
    // BlockPixel still gets coordinates relative to the uncut block, so a cut ellipse keeps its
    // shape.
    const int x1 = std::min<long long>(static_cast<long long>(b.x) + p.blockWidth, width);
    const int y1 = std::min<long long>(static_cast<long long>(b.y) + p.blockHeight, height);
    for (int y = std::max(b.y, 0); y < y1; ++y)
        for (int x = std::max(b.x, 0); x < x1; ++x)
            if (const auto c = BlockPixel(p.style, p.blockWidth, p.blockHeight, x - b.x, y - b.y, b.color, bg))
                put(x, y, *c);
}

} // namespace

std::optional<Bgr> BlockPixel(BlockStyle style, int w, int h, int px, int py, const Bgr& color, const Bgr& bg)
{
    if (w < 1 || h < 1 || px < 0 || py < 0 || px >= w || py >= h)
        return std::nullopt;
    if (style == BlockStyle::Box)
        return color;
    // The floor of 0.5 avoids a division by 0 for a block one pixel wide or high, whose only
    // offset is 0 anyway.
    const double rx = std::max((w - 1) / 2.0, 0.5), ry = std::max((h - 1) / 2.0, 0.5);
    const double dx = (px - (w - 1) / 2.0) / rx, dy = (py - (h - 1) / 2.0) / ry;
    const double e2 = dx * dx + dy * dy;
    // The small margin keeps outermost pixels whose e2 should be exactly 1 but is rounded slightly
    // above it.
    if (e2 > 1.0 + 1e-9)
        return std::nullopt;
    if (style == BlockStyle::Round)
        return color;
    // For a 7 x 7 block, pixel (5, 3) has e = 2 / 3 and t of about 0.52, so a Spherical channel of
    // 200 over a background of 0 becomes 95. The fade goes to the given background colour, not to
    // what the frame already shows there.
    const double t = std::clamp((std::sqrt(e2) - 0.3) / 0.7, 0.0, 1.0);
    if (style == BlockStyle::Spherical)
        return blend(color, bg, t);
    return blend(lighten(color), color, t);
}

int GenRandomBlocks(IGeneratorHost& host, IColorCursor& colors, const RandomBlockParams& p)
{
    return GenRandomBlocks(host, colors, GeneratorFlags::FromApp(), p);
}

int GenRandomBlocks(IGeneratorHost& windowHost, IColorCursor& colors, GeneratorFlags flags, const RandomBlockParams& p)
{
    // Checked before the run is set up, so a count below 1 is reported to the caller's own host.
    if (p.frames < 1) {
        windowHost.NothingMade(GeneratorRun::CountText(p.frames));
        return 0;
    }
    WholeFrameHost host(windowHost);
    GeneratorRun run(host, colors, flags);
    if (!run.Ready())
        return run.Refuse();
    const Bgr bg{theApp.m_bgColor[0], theApp.m_bgColor[1], theApp.m_bgColor[2]};
    // The blocks of the pass now: drawn by the 24-bit painter, reused by the 5-channel one.
    std::vector<Block> blocks;
    const GeneratorRun::Paint24 paint24 = [&](CFrameData& f, const CFrameData&, const PassInfo& info) {
        // The draws come before the body check, so a pass takes its random numbers even when its
        // frame cannot be painted. Blocks are painted in list order, later ones over earlier ones.
        blocks.clear();
        const int n = static_cast<int>(info.seq.size());
        for (int k = 0; k < p.perFrame; ++k) {
            Block b;
            b.x = gc::crtRand() % std::max(f.Width(), 1);
            b.y = gc::crtRand() % std::max(f.Height(), 1);
            // With an empty sequence no number is drawn for the colour, since a remainder by 0 is
            // undefined.
            const ColorSeqEntry e = paint::EntryOrBlack(info.seq, n > 0 ? gc::crtRand() % n : 0);
            b.color = {e.B(), e.G(), e.R()};
            blocks.push_back(b);
        }
        if (!f.HasBody())
            return;
        for (const Block& b : blocks)
            drawBlock(p, b, bg, f.Width(), f.Height(), [&](int x, int y, const Bgr& c) {
                std::copy(c.begin(), c.end(), f.Row(y) + std::size_t(x) * 3);
            });
    };
    const GeneratorRun::PaintWY paintWY = [&](CFrameDataWY& f, const CFrameDataWY&, const PassInfo&) {
        if (!f.Body())
            return;
        for (const Block& b : blocks)
            drawBlock(p, b, bg, f.Width(), f.Height(), [&](int x, int y, const Bgr& c) {
                PutGreyAsW(f.Row(y) + std::size_t(x) * 5, c.data());
            });
    };
    // The run leaves the read position as it found it.
    const int readPos = colors.ReadPos();
    const int made = run.Run(p.frames, 0, paint24, &paintWY);
    colors.SetReadPos(readPos);
    return made;
}

} // namespace design
