// Frame-list edits on a long list: cutting the first half of a set of 120,000 frames (whole
// frames, through the frame command with its undo step), pasting a block of 60,000 frames in
// front of 60,000 (the cut pasted back), the same two in W/Y mode (both lists move), and a
// generator's hand-out of 60,000 new frames, one by one, at the front of 120,000. Items
// processed are the frames cut, pasted or handed out; each edit should cost about what moving
// the list's pointers once costs, which the reference (memmove of the same pointer array)
// measures. Frames are 8 x 8, so that the list work, not the pixels, is measured.
#include "core/model/FrameClipboard.h"
#include "core/model/FrameManager.h"
#include "core/model/FrameUndo.h"
#include "core/model/GlowcastApp.h"
#include "core/model/NextFrame.h"
#include "core/frameview/FrameCommands.h"
#include "editor/app/SharedState.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 120000;
constexpr int kHalf = kFrames / 2;
constexpr int kSide = 8;

// A set of kSide x kSide with `count` frames (and, with wy, as many 5-channel frames).
FrameTarget makeSet(int count, bool wy)
{
    ResetSharedState();
    theApp.m_useW = wy ? 1 : 0;
    g_frameManager.Add(kSide, kSide);
    for (int i = 1; i < count; ++i)
        g_pFrames->push_back(std::make_unique<CFrameData>(kSide, kSide, theApp.m_bgColor.data()));
    FrameTarget t = CurrentFrameTarget();
    if (t.framesWY)
        AlignFramesWY(t);
    return t;
}

void cutHalf(benchmark::State& state, bool wy)
{
    const FrameTarget t = makeSet(kFrames, wy);
    FrameHistory history;
    for (auto _ : state) {
        QByteArray block;
        std::vector<std::uint8_t> companion;
        std::int32_t cur = 0;
        const fops::EditResult r =
            fops::CutFrames(t, 0, kHalf, nullptr, history, cur, block, t.framesWY ? &companion : nullptr);
        if (r != fops::EditResult::Done || t.frames->size() != kHalf) {
            state.SkipWithError("the cut was refused");
            break;
        }
        benchmark::DoNotOptimize(block.constData());
        state.PauseTiming();
        // The frames come back through the undo step, for the next round.
        if (!history.Undo(t) || t.frames->size() != kFrames)
            state.SkipWithError("the undo was refused");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kHalf);
    ResetSharedState();
}

void pasteHalf(benchmark::State& state, bool wy)
{
    // The block of the first half, as a cut of it leaves on the clipboard.
    FrameTarget t = makeSet(kFrames, wy);
    QByteArray bytes;
    if (fops::EncodeFrames(*t.frames, 0, kHalf, fops::WholeArea(t), bytes) != fops::EditResult::Done) {
        state.SkipWithError("no block");
        return;
    }
    std::vector<std::uint8_t> companion;
    if (t.framesWY)
        companion = fops::EncodeCompanionWY(*t.framesWY, 0, kHalf, fops::WholeArea(t));
    FrameClipboardBlock block;
    if (!FrameClipboardBlock::Decode(bytes, block)) {
        state.SkipWithError("the block does not decode");
        return;
    }
    t = makeSet(kHalf, wy);
    FrameHistory history;
    for (auto _ : state) {
        int inserted = 0;
        const fops::EditResult r =
            fops::PasteInsert(block, fops::WholeArea(t), 0, t, companion, &history, &inserted);
        if (r != fops::EditResult::Done || inserted != kHalf || t.frames->size() != kFrames) {
            state.SkipWithError("the paste was refused");
            break;
        }
        state.PauseTiming();
        if (!history.Undo(t) || t.frames->size() != kHalf)
            state.SkipWithError("the undo was refused");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kHalf);
    ResetSharedState();
}

void framelist_cut_half_120k(benchmark::State& state) { cutHalf(state, false); }
void framelist_paste_half_120k(benchmark::State& state) { pasteHalf(state, false); }
void framelist_cut_half_120k_wy(benchmark::State& state) { cutHalf(state, true); }
void framelist_paste_half_120k_wy(benchmark::State& state) { pasteHalf(state, true); }
BENCHMARK(framelist_cut_half_120k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(framelist_paste_half_120k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(framelist_cut_half_120k_wy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(framelist_paste_half_120k_wy)->Unit(benchmark::kMillisecond)->UseRealTime();

// A generator's frames: 60,000 new frames handed out one after the other behind frame 0 of a
// set of 120,000 (insert mode).
void framelist_nextframe_half_120k(benchmark::State& state)
{
    const FrameTarget t = makeSet(kFrames, false);
    for (auto _ : state) {
        g_curFrame = 0;
        for (int i = 0; i < kHalf; ++i)
            if (!NextFrame(0, 0, kSide, kSide, 0)) {
                state.SkipWithError("a frame was refused");
                break;
            }
        state.PauseTiming();
        t.frames->erase(1, kHalf);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kHalf);
    ResetSharedState();
}
BENCHMARK(framelist_nextframe_half_120k)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: the pointer array of 120,000 frames with its second half moved to the front,
// once (what one splice of a cut costs at least).
void framelist_reference_memmove_120k(benchmark::State& state)
{
    std::vector<void*> a(kFrames);
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = &a[i];
    for (auto _ : state) {
        std::memmove(a.data(), a.data() + kHalf, sizeof(void*) * kHalf);
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kHalf);
    state.SetBytesProcessed(state.iterations() * std::int64_t(sizeof(void*)) * kHalf);
}
BENCHMARK(framelist_reference_memmove_120k)->Unit(benchmark::kMicrosecond);

} // namespace
