#pragma once
// Helpers of the frame-range tool tests: a fixture starting from a fresh editor state with a
// set of tagged frames (and tagged 5-channel twins in W/Y mode), and pixel access.
#include "core/model/FrameManager.h"
#include "core/model/FrameUndo.h"
#include "core/model/GlowcastApp.h"
#include "editor/app/SharedState.h"
#include "platform/MemoryProbe.h"
#include "support/PixelAccess.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace rangetest {

using Px = gctest::Px3;

// Every pixel (tag, x, y) : B is the tag.
inline std::unique_ptr<CFrameData> tagged(int w, int h, int tag)
{
    auto f = std::make_unique<CFrameData>(w, h, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = f->Row(y) + 3 * x;
            p[0] = std::uint8_t(tag);
            p[1] = std::uint8_t(x);
            p[2] = std::uint8_t(y);
        }
    return f;
}

// Pixel access counting rows from the top of the picture.
inline Px pixel(const CFrameData& f, int x, int yFromTop) { return gctest::px(f, x, f.Height() - 1 - yFromTop); }
inline void setPixel(CFrameData& f, int x, int yFromTop, Px v) { gctest::setPx(f, x, f.Height() - 1 - yFromTop, v); }

class RangeFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    void TearDown() override
    {
        gc::MemoryProbe::clearOverride();
        ResetSharedState();
    }
    // A set of w x h with frames tagged 1, 2, 3, ...; in W/Y mode twins whose W byte is the
    // tag too.
    void makeSet(int w, int h, int frames)
    {
        ASSERT_TRUE(g_frameManager.Add(w, h));
        g_pFrames->clear();
        for (int i = 0; i < frames; ++i)
            g_pFrames->push_back(tagged(w, h, i + 1));
        if (CFrameListWY* wy = g_frameManager.FramesWY(g_frameManager.GetSelected())) {
            wy->clear();
            for (int i = 0; i < frames; ++i) {
                auto t = std::make_unique<CFrameDataWY>(w, h, nullptr);
                CopyFrameToWY(*g_pFrames->at(i), *t);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        t->Row(y)[5 * x + 3] = std::uint8_t(i + 1);
                wy->push_back(std::move(t));
            }
        }
    }
    FrameTarget target() const { return CurrentFrameTarget(); }
    std::vector<int> tags() const
    {
        std::vector<int> t;
        for (const auto& f : *g_pFrames)
            t.push_back(f->Body()[0]);
        return t;
    }
    // The tag each 5-channel frame carries in B (the 24-bit tag it was made from).
    std::vector<int> tagsWY() const
    {
        std::vector<int> t;
        if (const CFrameListWY* wy = g_frameManager.FramesWY(g_frameManager.GetSelected()))
            for (const auto& f : *wy)
                t.push_back(f->Body()[0]);
        return t;
    }
    FrameHistory history;
};

} // namespace rangetest
