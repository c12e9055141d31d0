// The frame-set section of documents and player data (layout in FrameManager.h): the exact
// writer and the bounded, all-or-nothing reader of CFrameManager.
#include "core/model/FrameManager.h"

#include "core/model/FrameModelUi.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "platform/ByteStream.h"
#include "platform/CodePage.h"
#include "platform/ProgressSink.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Reports j * 100 / k before frame j, only when the percentage changes (and always for the
// first frame of a set).
class FrameProgress {
public:
    explicit FrameProgress(std::uint64_t frames) : m_frames(frames) {}
    void before(std::uint64_t j)
    {
        const int pct = static_cast<int>(j * 100 / m_frames);
        if (j == 0 || pct != m_last)
            gc::reportProgress(pct);
        m_last = pct;
    }

private:
    std::uint64_t m_frames;
    int m_last = -1;
};

// The heap block the allocator hands out for n bytes: glibc adds 8 bytes of its own, rounds
// up to 16 and gives at least 32.
constexpr std::uint64_t heapBlock(std::uint64_t n)
{
    return std::max<std::uint64_t>(32, (n + 8 + 15) & ~std::uint64_t(15));
}

// What reading one frame of width x height takes from the heap: its object and its body, its
// slot in the list, and the same for its 5-channel twin.
std::uint64_t frameHeapBytes(int width, int height, bool withWY)
{
    const std::uint64_t h = std::uint64_t(height);
    std::uint64_t bytes = heapBlock(sizeof(CFrameData)) + heapBlock(CFrameData::Stride(width) * h) +
                          sizeof(std::unique_ptr<CFrameData>);
    if (withWY)
        bytes += heapBlock(sizeof(CFrameDataWY)) + heapBlock(CFrameDataWY::Stride(width) * h) +
                 sizeof(std::unique_ptr<CFrameDataWY>);
    return bytes;
}

} // namespace

bool CFrameManager::ReadHeapBudget::take(int width, int height, std::uint64_t frames, bool withWY)
{
    // frames x body is at most the bytes of the input and a frame costs at most a few times
    // its body plus a few hundred bytes: nothing here overflows 64 bits.
    m_heap += frames * frameHeapBytes(width, height, withWY);
    m_allowed += kReadHeapPerByte * frames * CFrameData::Stride(width) * std::uint64_t(height);
    return m_heap <= m_allowed;
}

std::uint64_t CFrameManager::SectionBytes() const
{
    std::uint64_t total = 4 + 8 * std::uint64_t(m_sets.size());
    for (const std::unique_ptr<FrameSet>& s : m_sets)
        total += kNameBytes + 4 +
                 std::uint64_t(s->frames.size()) * CFrameData::Stride(s->width) * std::uint64_t(s->height);
    return total;
}

bool CFrameManager::Save(QIODevice& file) const
{
    if (!file.isWritable())
        return false;
    gc::ByteWriter out(file);
    return SaveToStream(out) && out.finish();
}

bool CFrameManager::SaveToStream(gc::ByteWriter& out) const
{
    if (m_sets.empty())
        return false;
    out.reserve(out.size() + static_cast<std::size_t>(SectionBytes()));
    out.u32(std::uint32_t(m_sets.size()));
    for (const std::unique_ptr<FrameSet>& set : m_sets) {
        out.i32(set->width);
        out.i32(set->height);
    }

    const FrameSet* selected = m_selected < GetCount() ? m_sets[std::size_t(m_selected)].get() : nullptr;
    for (const std::unique_ptr<FrameSet>& owned : m_sets) {
        const FrameSet& set = *owned;
        const QByteArray name = gc::toFixedAnsi(set.name, kNameBytes);
        if (name.size() != kNameBytes)
            return false;
        out.bytes(name);
        out.u32(std::uint32_t(set.frames.size()));

        const std::size_t stride = CFrameData::Stride(set.width);
        const std::size_t pix = std::size_t(set.width) * 3;
        const std::size_t bodyBytes = stride * std::size_t(set.height);
        // Compacted frames are written expanded through the mask their lamp buffers were taken
        // through (each set's own wiring, whatever is wired now). A lamp buffer without one
        // goes through the current wiring's mask of the set's size in the selected set and in
        // sets of the same layout with as many lamps; of another wiring, its cells are unknown
        // and the frame is written in the background colour.
        const bool sameWiring = &set == selected || (selected && set.name == selected->name);
        std::vector<std::uint8_t> mask, noLamps;
        std::size_t maskLamps = 0;
        bool maskBuilt = false;
        std::vector<std::uint8_t> scratch;

        FrameProgress progress(std::max<std::uint64_t>(set.frames.size(), 1));
        std::uint64_t j = 0;
        for (const std::unique_ptr<CFrameData>& f : set.frames) {
            progress.before(j++);
            const std::uint8_t* body = f->Body();
            if (!body || f->Width() != set.width || f->Height() != set.height) {
                scratch.assign(bodyBytes, 0);
                if (f->Width() == set.width && f->Height() == set.height) {
                    if (!maskBuilt && sameWiring) {
                        mask = BuildLampMask(set.height, set.width);
                        maskLamps = CountLamps(mask);
                        maskBuilt = true;
                    }
                    if (f->LampsMask() || &set == selected ||
                        (sameWiring && f->Lamps().size() == 3 * maskLamps)) {
                        ExpandFrameInto(*f, scratch, mask);
                    } else {
                        // A mask that marks nothing gives the background everywhere.
                        if (noLamps.empty())
                            noLamps.assign(std::size_t(set.width) * std::size_t(set.height), 0);
                        ExpandFrameInto(*f, scratch, noLamps);
                    }
                } else if (body) {
                    // A frame of another size than its set: the part that overlaps.
                    const int w = std::min(f->Width(), set.width), h = std::min(f->Height(), set.height);
                    for (int y = 0; y < h; ++y)
                        std::memcpy(scratch.data() + std::size_t(y) * stride, f->Row(y), std::size_t(w) * 3);
                }
                body = scratch.data();
            }
            if (stride == pix) {
                out.bytes(body, bodyBytes);
            } else {
                for (int y = 0; y < set.height; ++y) {
                    out.bytes(body + std::size_t(y) * stride, pix);
                    out.zeros(stride - pix);
                }
            }
            if (out.failed())
                return false;
        }
    }
    return out.ok();
}

bool CFrameManager::Load(QIODevice& file)
{
    if (!file.isReadable() || file.isSequential())
        return false;
    const qint64 start = file.pos();
    bool ok;
    {
        gc::ByteReader in(file);
        ok = Load(in);
    }
    if (!ok)
        file.seek(start);
    return ok;
}

bool CFrameManager::Load(gc::ByteReader& in)
{
    auto bad = [&](const char* reason) {
        in.fail(reason);
        return false;
    };
    const std::uint32_t n = in.u32();
    if (!in.ok())
        return false;
    if (n == 0 || n > std::uint32_t(kMaxSets - GetCount()))
        return bad("frame-set count outside 1..16 or past the free slots");
    if (!in.needArray(n, 8))
        return false;
    std::vector<std::pair<std::int32_t, std::int32_t>> sizes(n);
    for (auto& [w, h] : sizes) {
        w = in.i32();
        h = in.i32();
        if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
            return bad("frame-set size outside 1..65535");
    }

    std::vector<std::unique_ptr<FrameSet>> fresh;
    ReadHeapBudget heap;
    try {
        for (const auto& [width, height] : sizes) {
            auto set = std::make_unique<FrameSet>();
            set->width = width;
            set->height = height;
            char name[kNameBytes];
            in.bytes(name, kNameBytes);
            const std::uint32_t k = in.u32();
            if (!in.ok())
                return false;
            set->name = gc::fromFixedAnsi(name, kNameBytes).left(kNameBytes - 1);
            const std::size_t stride = CFrameData::Stride(width);
            const std::size_t pix = std::size_t(width) * 3;
            const std::uint64_t bodyBytes = std::uint64_t(stride) * std::uint64_t(height);
            if (k > in.remaining() / bodyBytes)
                return bad("frame data past the end of the section");
            if (k == 0 && bodyBytes > kMaxEmptySetBody)
                return bad("set without frames of a size no file holds");
            if (!heap.take(width, height, k, theApp.m_useW))
                return bad("frames that take far more memory than their bytes");
            set->frames.reserve(k);
            if (theApp.m_useW) {
                set->framesWY = std::make_unique<CFrameListWY>();
                set->framesWY->reserve(k);
            }
            FrameProgress progress(std::max<std::uint32_t>(k, 1));
            for (std::uint32_t j = 0; j < k; ++j) {
                progress.before(j);
                std::unique_ptr<CFrameData> f = CFrameData::CreateForRead(width, height);
                if (!in.bytes(f->Body(), bodyBytes))
                    return false;
                if (stride != pix) {
                    for (int y = 0; y < height; ++y)
                        std::memset(f->Row(y) + pix, 0, stride - pix);
                }
                if (set->framesWY) {
                    auto wy = std::make_unique<CFrameDataWY>(width, height, nullptr);
                    CopyFrameToWY(*f, *wy);
                    ToGrayWY(*wy);
                    set->framesWY->push_back(std::move(wy));
                }
                set->frames.push_back(std::move(f));
            }
            if (k == 0) {
                // Every set holds at least one frame.
                set->frames.push_back(std::make_unique<CFrameData>(width, height, theApp.m_bgColor.data()));
                if (set->framesWY)
                    set->framesWY->push_back(
                        std::make_unique<CFrameDataWY>(width, height, theApp.m_bgColorWY.data()));
            }
            fresh.push_back(std::move(set));
        }
        m_sets.reserve(m_sets.size() + fresh.size());
    } catch (const std::bad_alloc&) {
        return bad("out of memory");
    }

    for (std::unique_ptr<FrameSet>& set : fresh) {
        m_sets.push_back(std::move(set));
        ui().OnFrameSetAdded(GetCount());
    }
    changed();
    return true;
}
