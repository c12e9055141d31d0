#pragma once
// Helpers of the Design generator tests: a fixture with a 16 x 8 frame set whose first frame
// holds a known pattern, a fixed colour sequence, a host that records what a run asks of the
// windows (with a real undo history), and pixel access.
#include "core/model/CtrlData.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/FrameUndo.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "core/model/ModelState.h"
#include "core/model/GeneratorProtocol.h"
#include "generators/Generators.h"
#include "platform/MemoryProbe.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "support/PixelAccess.h"

namespace gentest {

using gctest::Px3;
using gctest::Px5;
using gctest::px;
using gctest::px5;
using gctest::setPx;
using gctest::setPx5;

// The pattern of the first frame: every pixel different, none black, none an entry colour.
inline Px3 pat(int x, int y, int salt = 0) { return {std::uint8_t(x + 1), std::uint8_t(y + 1), std::uint8_t(0x40 + salt)}; }

// Entry i of the fixed sequence: B = 0xA0 + i, G = 0xB0 + i, R = 0xC0 + i, W = 50 + i,
// Y = 150 + i, the 5-channel colour equal to the 24-bit colour.
inline ColorSeqEntry entry(int i)
{
    return ColorSeqEntry::FromBgr(std::uint8_t(0xA0 + i), std::uint8_t(0xB0 + i), std::uint8_t(0xC0 + i),
                                  std::uint8_t(50 + i), std::uint8_t(150 + i));
}
inline Px3 entryPx(int i) { return {std::uint8_t(0xA0 + i), std::uint8_t(0xB0 + i), std::uint8_t(0xC0 + i)}; }
inline Px5 entryPx5(int i)
{
    return {std::uint8_t(0xA0 + i), std::uint8_t(0xB0 + i), std::uint8_t(0xC0 + i), std::uint8_t(50 + i),
            std::uint8_t(150 + i)};
}

// What a run asked of the windows, with a real undo history on the selected set.
class RecordingHost : public IGeneratorHost {
public:
    std::optional<CellRect> Selection() const override { return selection; }
    bool SaveUndo(std::uint8_t kind, int start, int count) override
    {
        ++saveCalls;
        const FrameUndoStep* before = history.UndoStep(0);
        history.SaveUndo(kind, start, count, CurrentFrameTarget());
        const FrameUndoStep* after = history.UndoStep(0);
        return after && after != before;
    }
    void AmendUndo(int made) override { history.AmendTop(made); }
    void SetFrameNumber(int oneBased) override { frameNumber = oneBased; }
    void FramesChanged() override { ++frameCountUpdates; }
    void InvalidateView(bool erase) override
    {
        ++invalidations;
        lastErase = erase;
    }
    void BeginWait() override { ++waits; }
    void EndWait() override { --waits; }
    paint::LayoutGrid Layout() const override { return grid; }
    void NothingMade(const QString& why) override { nothingMade << why; }

    bool Undo() { return history.Undo(CurrentFrameTarget()); }
    bool Redo() { return history.Redo(CurrentFrameTarget()); }

    std::optional<CellRect> selection;
    paint::LayoutGrid grid;
    FrameHistory history;
    int saveCalls = 0;
    int frameNumber = -1;
    int frameCountUpdates = 0;
    int invalidations = 0;
    bool lastErase = false;
    int waits = 0;
    // What the runs said when they made no frame.
    QStringList nothingMade;
};

// A 16 x 8 set; frame 0 holds pat(); the sequence holds 4 entries; memory load 0.
class GeneratorTest : public ::testing::Test {
protected:
    static constexpr int W = 16;
    static constexpr int H = 8;

    void SetUp() override
    {
        ResetModelState();
        gc::MemoryProbe::setOverride(0);
        ASSERT_TRUE(g_frameManager.Add(W, H));
        paintPattern(*g_pFrames->at(0));
        for (int i = 0; i < 4; ++i)
            colors.m_entries.push_back(entry(i));
    }
    void TearDown() override
    {
        ResetModelState();
        gc::MemoryProbe::clearOverride();
    }

    static void paintPattern(CFrameData& f, int salt = 0)
    {
        for (int y = 0; y < f.Height(); ++y)
            for (int x = 0; x < f.Width(); ++x)
                setPx(f, x, y, pat(x, y, salt));
    }
    // n frames in the set, frame i painted with pat(.., salt i); current frame `current`.
    void makeFrames(int n, int current)
    {
        while (g_pFrames->size() < n)
            g_pFrames->push_back(std::make_unique<CFrameData>(W, H, nullptr));
        for (int i = 0; i < n; ++i)
            paintPattern(*g_pFrames->at(i), i);
        g_curFrame = current;
    }
    // W/Y mode on or off; on: the 5-channel list is rebuilt from the 24-bit frames (so its
    // B, G, R are the pattern and its W, Y the 5-channel background).
    void useWY(bool on)
    {
        theApp.m_useW = on ? 1 : 0;
        flags.wy = on;
        if (on && g_pFramesWY) {
            g_pFramesWY->clear();
            ASSERT_TRUE(PrepareFramesWY());
        }
    }
    int run(int category, int item)
    {
        flags.overwrite = theApp.m_overwrite != 0;
        flags.mini = theApp.m_mini;
        return design::RunItem(host, colors, category, item, controls, flags);
    }

    RecordingHost host;
    ColorCursor colors;
    DesignControls controls;
    GeneratorFlags flags;
};

} // namespace gentest
