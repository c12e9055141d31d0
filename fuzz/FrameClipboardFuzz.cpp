// Feeds bytes to the frame clipboard block reader and to the frame view's paste. The first
// byte chooses the set pasted into: bits 0-2 its width - 1, bits 3-5 its height - 1, bit 6 the
// W channel (a 5-channel list beside it), bit 7 a paste into the set's lower right part instead
// of the whole frame. The rest is the block.
// A block decodes to its frames, which encode again to its bytes (fill bytes zero). One the view
// takes from the clipboard (its length what its head says) always decodes, pastes as that many
// new frames (both lists index for index) and is undone in one step.
#include "core/frameview/FrameCommands.h"
#include "core/model/FrameClipboard.h"
#include "core/model/FrameManager.h"
#include "core/model/FrameUndo.h"
#include "core/model/GlowcastApp.h"
#include "platform/ByteStream.h"
#include "platform/MemoryProbe.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The block's bytes with the fill bytes of every row zero, as an encoder writes them.
QByteArray withZeroFill(const QByteArray& block, int w, int h, int n)
{
    QByteArray out = block.left(qsizetype(FrameClipboardBlock::BlockBytes(w, h, n)));
    const std::size_t stride = CFrameData::Stride(w), pix = 3 * std::size_t(w);
    for (std::size_t row = 0; row < std::size_t(h) * std::size_t(n); ++row)
        std::memset(out.data() + FrameClipboardBlock::kHeadBytes + row * stride + pix, 0, stride - pix);
    return out;
}

void paste(const FrameClipboardBlock& block, std::uint8_t modes)
{
    const int w = 1 + (modes & 7), h = 1 + ((modes >> 3) & 7);
    theApp.m_useW = (modes & 0x40) != 0;
    CFrameList frames;
    frames.push_back(std::make_unique<CFrameData>(w, h, nullptr));
    std::unique_ptr<CFrameListWY> framesWY;
    if (theApp.m_useW) {
        framesWY = std::make_unique<CFrameListWY>();
        framesWY->push_back(MakeTwinWY(*frames.get(0)));
    }
    const FrameTarget t{&frames, framesWY.get(), w, h};
    const CellRect area = (modes & 0x80) ? CellRect{w / 2, h / 2, w, h} : fops::WholeArea(t);
    FrameHistory history;
    int inserted = -1;
    const fops::EditResult r = fops::PasteInsert(block, area, 1, t, {}, &history, &inserted);
    if (r != fops::EditResult::Done) {
        if (r != fops::EditResult::MemoryShort || frames.size() != 1 || inserted != 0)
            std::abort();
        return;
    }
    if (inserted != int(block.m_frames.size()) || frames.size() != 1 + inserted)
        std::abort();
    for (const auto& f : frames)
        if (f->Width() != w || f->Height() != h || !f->HasBody())
            std::abort();
    if (framesWY && framesWY->size() != frames.size())
        std::abort();
    if (!history.Undo(t) || frames.size() != 1 || (framesWY && framesWY->size() != 1))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    gc::MemoryProbe::setOverride(0);
    const std::uint8_t modes = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const bool taken = fops::BlockLengthMatches(bytes);
    FrameClipboardBlock block;
    block.m_width = 99;
    if (!FrameClipboardBlock::Decode(bytes, block)) {
        if (taken || block.m_width != 99 || !block.m_frames.empty())
            std::abort();
        return 0;
    }
    gc::ByteReader head(bytes);
    const int w = head.u16(), h = head.u16(), n = head.u16();
    if (block.m_width != w || block.m_height != h || int(block.m_frames.size()) != n)
        std::abort();
    if (n > 0) {
        std::vector<const CFrameData*> frames;
        for (const auto& f : block.m_frames) {
            if (f->Width() != w || f->Height() != h)
                std::abort();
            frames.push_back(f.get());
        }
        QByteArray again;
        if (!FrameClipboardBlock::Encode(frames, w, h, again) || again != withZeroFill(bytes, w, h, n))
            std::abort();
    }
    if (taken)
        paste(block, modes);
    return 0;
}
