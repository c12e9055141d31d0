#pragma once
// Helpers of the frame-model tests: a fixture that starts from the model's start state with a
// quiet memory probe, wiring of lamp cells, pixel access and a recording window interface.
#include "core/model/ColorSequence.h"
#include "core/model/CtrlData.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/FrameModelUi.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "core/model/ModelState.h"
#include "platform/MemoryProbe.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/PixelAccess.h"

namespace frametest {

using gctest::Px3;
using gctest::Px5;
using gctest::px;
using gctest::px5;
using gctest::setPx;
using gctest::setPx5;

// A colour that differs for every pixel of frames up to 256 x 256 and is never 0, 0, 0.
inline Px3 patternPx(int x, int y, int salt = 0)
{
    return {std::uint8_t(x + 1), std::uint8_t(y + 1), std::uint8_t(0x40 + salt)};
}

inline void paintPattern(CFrameData& f, int salt = 0)
{
    for (int y = 0; y < f.Height(); ++y)
        for (int x = 0; x < f.Width(); ++x)
            setPx(f, x, y, patternPx(x, y, salt));
}

inline QByteArray bodyBytes(const CFrameData& f)
{
    return QByteArray(reinterpret_cast<const char*>(f.Body()), qsizetype(f.BodyBytes()));
}

inline QByteArray bodyBytes(const CFrameDataWY& f)
{
    return QByteArray(reinterpret_cast<const char*>(f.Body()), qsizetype(f.BodyBytes()));
}

// One controller whose port 0 runs through the given (row, column) cells, row 0 = top.
inline void wireCells(const std::vector<std::pair<int, int>>& cells)
{
    g_ctrlData.clear();
    auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
    for (auto [row, col] : cells)
        c->m_ports[0].push_back((std::uint32_t(row) << 16) | std::uint32_t(col));
    c->m_portCount = 1;
    g_ctrlData.push_back(std::move(c));
    DiscardLampMask();
}

// Records what the model asks of the windows.
class RecordingUi : public IFrameModelUi {
public:
    void ShowMemoryShortMessage() override { events << QStringLiteral("memory"); }
    void OnFrameSetAdded(int n) override
    {
        events << QStringLiteral("added %1").arg(n);
        ++comboEntries;
        comboShown = n - 1;
    }
    void OnFrameSetRemoved() override
    {
        events << QStringLiteral("removed");
        --comboEntries;
        comboShown = 0;
    }
    void OnFrameSetsCleared() override
    {
        events << QStringLiteral("cleared");
        comboEntries = 0;
        comboShown = -1;
    }
    void OnFrameSetSelected(int i) override { events << QStringLiteral("selected %1").arg(i); }
    void OnDocumentChanged() override { ++changes; }

    QStringList events;
    // How often the document was marked modified.
    int changes = 0;
    int comboEntries = 0;
    int comboShown = -1;
};

// Each test starts and ends with the model's start state and a memory load of 0.
class FrameModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetModelState();
        gc::MemoryProbe::setOverride(0);
        SetColorSequenceSource(&seq);
    }
    void TearDown() override
    {
        ResetModelState();
        gc::MemoryProbe::clearOverride();
    }
    // n distinct sequence colours: entry i is (B = 10 + i, G = 100 + i, R = 200 - i), W = 50 + i,
    // Y = 150 + i; the 5-channel colour is (B = 20 + i, G = 30 + i, R = 40 + i).
    void useSequence(int n)
    {
        seq.m_entries.clear();
        for (int i = 0; i < n; ++i) {
            ColorSeqEntry e = ColorSeqEntry::FromBgr(std::uint8_t(10 + i), std::uint8_t(100 + i),
                                                     std::uint8_t(200 - i), std::uint8_t(50 + i),
                                                     std::uint8_t(150 + i));
            e.m_colorWY = std::uint32_t(20 + i) | (std::uint32_t(30 + i) << 8) | (std::uint32_t(40 + i) << 16);
            seq.m_entries.push_back(e);
        }
    }
    static Px3 entryPx(int i) { return {std::uint8_t(10 + i), std::uint8_t(100 + i), std::uint8_t(200 - i)}; }
    static Px5 entryPx5(int i)
    {
        return {std::uint8_t(20 + i), std::uint8_t(30 + i), std::uint8_t(40 + i), std::uint8_t(50 + i),
                std::uint8_t(150 + i)};
    }

    ColorSequence seq;
};

} // namespace frametest
