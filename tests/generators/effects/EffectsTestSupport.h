#pragma once
// Helpers of the tests of the state-, path- and sweep-driven Design generators: the Design
// generator fixture with a frame set of any size and one colour, and expected pixels named by
// what they show (an entry of the sequence, the background, white) in both frame kinds.
#include "generators/GeneratorTestSupport.h"
#include "generators/effects/EffectPainters.h"
#include "generators/effects/AreaZoom.h"
#include "generators/effects/Effects.h"

#include <string>
#include <vector>

namespace efftest {

using namespace gentest;
using design::ToyBrickParams;
using design::VShapeParams;

// A closed square outline from (l, t) to (r, b).
inline outline::Outline square(int l, int t, int r, int b)
{
    return {{{l, t}, {r, t}, {r, b}, {l, b}, {l, t}}, {0, 1, 1, 1, 1}};
}

// The area zoom of the square (100, 100) .. (200, 200) about its centre.
inline areazoom::Params squareZoom(int mode, int count)
{
    areazoom::Params p;
    p.outline = square(100, 100, 200, 200);
    p.centre = {150, 150};
    p.mode = mode;
    p.count = count;
    return p;
}

// What a pixel shows.
struct Want {
    enum Kind { Entry, Bg, White, Byte } kind = Bg;
    int value = 0;
};
inline Want E(int i) { return {Want::Entry, i}; }
inline const Want Bg{Want::Bg, 0};
inline const Want White{Want::White, 0};
// Every one of the three (five) bytes the same value.
inline Want Byte(int v) { return {Want::Byte, v}; }

inline Px3 want24(const Want& w)
{
    switch (w.kind) {
    case Want::Entry: return entryPx(w.value);
    case Want::White: return {255, 255, 255};
    case Want::Byte: return {std::uint8_t(w.value), std::uint8_t(w.value), std::uint8_t(w.value)};
    default: return {0, 0, 0};
    }
}
// The 5-channel form (the fixture's 5-channel background is all zero).
inline Px5 want5(const Want& w)
{
    switch (w.kind) {
    case Want::Entry: return entryPx5(w.value);
    case Want::White: return {255, 255, 255, 255, 255};
    case Want::Byte: {
        const auto v = std::uint8_t(w.value);
        return {v, v, v, v, v};
    }
    default: return {0, 0, 0, 0, 0};
    }
}

// One expected pixel of frame `frame` (1 = the first frame made).
struct Check {
    int frame;
    int x;
    int y;
    Want want;
};

// A table case in 24-bit and in W/Y mode, named "<case>_24" and "<case>_WY".
template <class C>
struct KindParam {
    const C* c;
    bool wy;
};
template <class C>
std::vector<KindParam<C>> bothKinds(const std::vector<C>& cases)
{
    std::vector<KindParam<C>> out;
    for (const C& c : cases)
        for (bool wy : {false, true})
            out.push_back({&c, wy});
    return out;
}
template <class C>
std::string kindName(const ::testing::TestParamInfo<KindParam<C>>& i)
{
    return std::string(i.param.c->name) + (i.param.wy ? "_WY" : "_24");
}

class EffectTest : public GeneratorTest {
protected:
    // A fresh set of one w x h frame, every byte `fill` (the 5-channel list, when W/Y mode
    // builds it, then has B, G, R = fill and W, Y = 0), the sequence of `entries` entries.
    void reset(int w, int h, std::uint8_t fill = 0, int entries = 4)
    {
        g_frameManager.Delete(-1);
        ASSERT_TRUE(g_frameManager.Add(w, h));
        CFrameData& f = *g_pFrames->at(0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                setPx(f, x, y, {fill, fill, fill});
        g_curFrame = 0;
        colors.m_entries.clear();
        for (int i = 0; i < entries; ++i)
            colors.m_entries.push_back(entry(i));
        colors.m_readPos = 0;
        host.history.Clear();
        if (g_pFramesWY)
            g_pFramesWY->clear();
        theApp.m_useW = 0;
        flags.wy = false;
    }
    // Every check against the 24-bit frames and, in W/Y mode, the 5-channel frame of the
    // same index.
    void expectPixels(const std::vector<Check>& checks, bool wy)
    {
        for (const Check& c : checks) {
            SCOPED_TRACE("frame " + std::to_string(c.frame) + " at " + std::to_string(c.x) + "," +
                         std::to_string(c.y));
            ASSERT_LT(c.frame, g_pFrames->size());
            EXPECT_EQ(px(*g_pFrames->at(c.frame), c.x, c.y), want24(c.want));
            if (wy) {
                ASSERT_LT(c.frame, g_pFramesWY->size());
                EXPECT_EQ(px5(*g_pFramesWY->at(c.frame), c.x, c.y), want5(c.want));
            }
        }
    }
    // The made frames' bytes, 24-bit then 5-channel (for reproducibility checks).
    static std::vector<std::uint8_t> bytesOfFrames(int first, int last)
    {
        std::vector<std::uint8_t> out;
        for (int i = first; i <= last && i < g_pFrames->size(); ++i) {
            const CFrameData& f = *g_pFrames->at(i);
            out.insert(out.end(), f.Body(), f.Body() + f.BodyBytes());
        }
        if (g_pFramesWY)
            for (int i = first; i <= last && i < g_pFramesWY->size(); ++i) {
                const CFrameDataWY& f = *g_pFramesWY->at(i);
                out.insert(out.end(), f.Body(), f.Body() + f.BodyBytes());
            }
        return out;
    }
};

} // namespace efftest
