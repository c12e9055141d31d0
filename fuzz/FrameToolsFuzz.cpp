// Feeds bytes to the frame tools that read the clipboard block: the paste in all its modes and
// the stagger. The first byte chooses the set: bits 0-2 its width - 1, bits 3-5 its height - 1,
// bit 6 the W channel (a 5-channel list beside it), bit 7 the set's lower right part as the area
// instead of the whole frame. The second byte the paste: bits 0-2 the combination (held to 0..5),
// bits 3-4 the mirror, bit 5 reverse, bit 6 overwrite, bit 7 twice. The rest is the block.
// Whatever the block, the lists stay index for index, every frame keeps the set's size, and one
// undo gives back the set's three frames.
#include "core/frameview/FrameCommands.h"
#include "core/model/FrameClipboard.h"
#include "core/model/FrameManager.h"
#include "core/model/FrameUndo.h"
#include "core/model/GlowcastApp.h"
#include "frametools/FrameRangeOps.h"
#include "platform/MemoryProbe.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

struct Set {
    CFrameList frames;
    std::unique_ptr<CFrameListWY> framesWY;
    FrameTarget t;
    Set(int w, int h, bool withWY)
    {
        for (int i = 0; i < 3; ++i)
            frames.push_back(std::make_unique<CFrameData>(w, h, std::uint8_t(i), std::uint8_t(0), std::uint8_t(0)));
        if (withWY) {
            framesWY = std::make_unique<CFrameListWY>();
            for (const auto& f : frames)
                framesWY->push_back(MakeTwinWY(*f));
        }
        t = FrameTarget{&frames, framesWY.get(), w, h};
    }
    void checkShape() const
    {
        for (const auto& f : frames)
            check(f && f->Width() == t.width && f->Height() == t.height && f->HasBody());
        check(!framesWY || framesWY->size() == frames.size());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    gc::MemoryProbe::setOverride(0);
    const std::uint8_t modes = data[0], opts = data[1];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    if (!fops::BlockLengthMatches(bytes))
        return 0;
    FrameClipboardBlock block;
    if (!FrameClipboardBlock::Decode(bytes, block))
        std::abort();
    const int w = 1 + (modes & 7), h = 1 + ((modes >> 3) & 7);
    theApp.m_useW = (modes & 0x40) != 0;
    const CellRect area = (modes & 0x80) ? CellRect{w / 2, h / 2, w, h} : CellRect{0, 0, w, h};

    frametools::PasteOptions o;
    o.blend = static_cast<frametools::Blend>((opts & 7) % 6);
    o.mirror = (opts >> 3) & 3;
    o.reverse = (opts & 0x20) != 0;
    o.insert = (opts & 0x40) == 0;
    o.times = 1 + (opts >> 7);
    for (int position : {0, 2, 3, 9}) {
        Set s(w, h, theApp.m_useW);
        FrameHistory history;
        int made = -1;
        const frametools::OpResult r = frametools::PasteBlock(block, area, position, o, s.t, {}, &history, &made);
        s.checkShape();
        if (r != frametools::OpResult::Done) {
            check(s.frames.size() == 3);
            continue;
        }
        check(made == int(block.m_frames.size()) * o.times);
        check(s.frames.size() >= 3 && s.frames.size() <= 3 + made);
        check(history.Undo(s.t) && s.frames.size() == 3);
        s.checkShape();
    }
    for (int direction : {0, 1}) {
        Set s(w, h, theApp.m_useW);
        FrameHistory history;
        const frametools::OpResult r = frametools::Stagger(block, area, 1, opts & 3, direction, s.t, &history);
        s.checkShape();
        if (r != frametools::OpResult::Done) {
            check(s.frames.size() == 3);
            continue;
        }
        check(s.frames.size() == 3 + int(block.m_frames.size()));
        check(history.Undo(s.t) && s.frames.size() == 3);
    }
    return 0;
}
