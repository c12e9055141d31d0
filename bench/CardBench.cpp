// Card frame data of a large controller: 1024 ports x 1024 lamps (a 1024 x 1024 matrix, port p
// wired along row p, serpentine) over a range of 100 frames, written to a sink that only keeps
// the block, against memcpy of the same block bytes from the same bodies (the reference).
// card_data_24bit: 24-bit frames, pin set 0 (R, G, B). card_data_wy: 5-channel frames with the
// W+Y writer of a CT-01 (the whole map), pin set 0; card_data_wy_rgbwy: the same through a
// five-channel pin set R, G, B, W, Y (byte by byte).
#include "core/model/CtrlData.h"
#include "core/model/FrameData.h"
#include "layout/card/CardData.h"
#include "layout/file/PinSets.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 1024;
constexpr int kFrames = 100;
// Distinct bodies the frames cycle through (more than the caches hold).
constexpr int kBodies = 16;

struct Setup {
    PinSetTable sets = BuiltInPinSets();
    std::unique_ptr<CCtrlData> ctrl = std::make_unique<CCtrlData>(std::uint8_t{0});
    std::uint8_t rgbwy = 0;
    Setup()
    {
        ctrl->m_portCount = kSide;
        ctrl->m_pixelsPerPort = kSide;
        ctrl->m_portsPerGroup = 2;
        for (int p = 0; p < kSide; ++p) {
            auto& port = ctrl->m_ports[std::size_t(p)];
            port.resize(kSide);
            for (int i = 0; i < kSide; ++i)
                port[std::size_t(i)] = (std::uint32_t(p) << 16) | std::uint32_t(p % 2 ? kSide - 1 - i : i);
        }
        CPinSetData s;
        s.SetName(QStringLiteral("RGBWY"));
        s.m_count = 5;
        const std::uint8_t codes[] = {2, 1, 0, 100, 101};
        std::memcpy(s.m_map.data(), codes, 5);
        AppendPinSet(sets, s);
        rgbwy = std::uint8_t(sets.size() - 1);
    }
    card::CardGeometry geometry() const
    {
        card::CardGeometry g;
        g.frameCols = g.frameRows = g.gridCols = g.gridRows = kSide;
        g.pinSets = &sets;
        return g;
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

class Cycling final : public card::FrameSource {
public:
    explicit Cycling(std::size_t bodyBytes) : m_bodies(kBodies)
    {
        for (int b = 0; b < kBodies; ++b) {
            m_bodies[std::size_t(b)].resize(bodyBytes);
            for (std::size_t i = 0; i < bodyBytes; ++i)
                m_bodies[std::size_t(b)][i] = std::uint8_t(i * 31 + std::size_t(b));
        }
    }
    const std::uint8_t* body(int index, std::size_t& bytes) override
    {
        const auto& b = m_bodies[std::size_t(index % kBodies)];
        bytes = b.size();
        return b.data();
    }

private:
    std::vector<std::vector<std::uint8_t>> m_bodies;
};

class Discard final : public card::ByteSink {
public:
    bool write(const std::uint8_t* data, std::size_t size) override
    {
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(size);
        return true;
    }
};

void run(benchmark::State& state, card::MapKind kind, card::Writer writer, std::uint8_t pinSet)
{
    Setup& s = setup();
    for (int p = 0; p < kSide; ++p)
        s.ctrl->m_portPinSet[std::size_t(p)] = pinSet;
    const card::CardGeometry geo = s.geometry();
    const card::COutData out(geo);
    const auto map = card::BuildMap(*s.ctrl, kind, geo);
    const card::BlockPlan plan(map, card::ShapeFor(*s.ctrl, writer, map.size()), out.BodyBytes(kind));
    Cycling frames(plan.bodyBytes());
    Discard sink;
    for (auto _ : state) {
        const auto o = card::WriteBlocks(plan, frames, 0, kFrames, sink, {});
        benchmark::DoNotOptimize(o);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kFrames * std::int64_t(plan.blockBytes()));
}

void BM_card_data_24bit(benchmark::State& state)
{
    run(state, card::MapKind::Rgb24, card::Writer::Rgb24, 0);
}

void BM_card_data_wy(benchmark::State& state)
{
    run(state, card::MapKind::Channels5, card::Writer::WY, 0);
}

void BM_card_data_wy_rgbwy(benchmark::State& state)
{
    run(state, card::MapKind::Channels5, card::Writer::WY, setup().rgbwy);
}

// The same block bytes copied by memcpy from the same cycle of 24-bit bodies.
void BM_memcpy_card(benchmark::State& state)
{
    const std::size_t blockBytes = card::BlockEntries(*setup().ctrl);
    Cycling frames(CFrameData::Stride(kSide) * kSide);
    std::vector<std::uint8_t> block(blockBytes);
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            std::size_t bytes = 0;
            const std::uint8_t* body = frames.body(f, bytes);
            std::memcpy(block.data(), body, std::min(bytes, blockBytes));
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kFrames * std::int64_t(blockBytes));
}

} // namespace

BENCHMARK(BM_memcpy_card)->Name("memcpy_card")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_card_data_24bit)->Name("card_data_24bit")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_card_data_wy)->Name("card_data_wy")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_card_data_wy_rgbwy)->Name("card_data_wy_rgbwy")->Unit(benchmark::kMillisecond);
