#include "core/model/FrameManager.h"

#include "core/model/ColorSequence.h"
#include "core/model/FrameModelUi.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "platform/ByteStream.h"
#include "platform/CodePage.h"
#include "platform/MemoryProbe.h"
#include "platform/ProgressSink.h"

#include <QIODevice>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

CFrameManager g_frameManager;
CFrameList* g_pFrames = nullptr;
CFrameListWY* g_pFramesWY = nullptr;
std::int32_t g_curFrame = 0;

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

void putU32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t getU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

bool memoryShort() { return gc::MemoryProbe::memoryLoad() >= 99; }

void refuseForMemory() { FrameModelUi().ShowMemoryShortMessage(); }

} // namespace

// ---------------------------------------------------------------- section sinks and sources

class CFrameManager::Sink {
public:
    virtual ~Sink() = default;
    virtual bool put(const void* data, std::size_t n) = 0;
    virtual bool finish() { return true; }
};

class CFrameManager::Source {
public:
    virtual ~Source() = default;
    virtual std::uint64_t remaining() const = 0;
    // Exactly n bytes into dst, or false.
    virtual bool read(void* dst, std::uint64_t n) = 0;
    virtual void fail(const char*) {}
};

namespace {

class WriterSink final : public CFrameManager::Sink {
public:
    explicit WriterSink(gc::ByteWriter& out) : m_out(out) {}
    bool put(const void* data, std::size_t n) override
    {
        m_out.bytes(data, n);
        return true;
    }

private:
    gc::ByteWriter& m_out;
};

// Gathers small writes into blocks; large pieces (whole frame bodies) go to the device
// directly.
class DeviceSink final : public CFrameManager::Sink {
public:
    static constexpr std::size_t kBlock = 1 << 20;
    static constexpr std::size_t kDirect = 1 << 16;
    explicit DeviceSink(QIODevice& dev) : m_dev(dev) { m_buf.reserve(kBlock); }
    bool put(const void* data, std::size_t n) override
    {
        if (!m_ok)
            return false;
        if ((n >= kDirect || m_buf.size() + n > kBlock) && !flush())
            return false;
        if (n >= kDirect)
            return writeAll(static_cast<const char*>(data), n);
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_buf.insert(m_buf.end(), p, p + n);
        return true;
    }
    bool finish() override { return flush(); }

private:
    bool flush()
    {
        if (m_buf.empty())
            return m_ok;
        const bool ok = writeAll(reinterpret_cast<const char*>(m_buf.data()), m_buf.size());
        m_buf.clear();
        return ok;
    }
    bool writeAll(const char* p, std::size_t n)
    {
        while (m_ok && n > 0) {
            const qint64 w = m_dev.write(p, static_cast<qint64>(n));
            if (w <= 0) {
                m_ok = false;
                break;
            }
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        return m_ok;
    }

    QIODevice& m_dev;
    std::vector<std::uint8_t> m_buf;
    bool m_ok = true;
};

class ReaderSource final : public CFrameManager::Source {
public:
    explicit ReaderSource(gc::ByteReader& in) : m_in(in) {}
    std::uint64_t remaining() const override { return m_in.ok() ? m_in.remaining() : 0; }
    bool read(void* dst, std::uint64_t n) override
    {
        const std::uint8_t* p = m_in.view(n);
        if (!p)
            return false;
        std::memcpy(dst, p, n);
        return true;
    }
    void fail(const char* reason) override { m_in.fail(reason); }

private:
    gc::ByteReader& m_in;
};

class DeviceSource final : public CFrameManager::Source {
public:
    explicit DeviceSource(QIODevice& dev) : m_dev(dev)
    {
        const qint64 size = dev.size(), pos = dev.pos();
        m_left = size > pos ? std::uint64_t(size - pos) : 0;
    }
    std::uint64_t remaining() const override { return m_left; }
    bool read(void* dst, std::uint64_t n) override
    {
        if (n > m_left)
            return false;
        auto* p = static_cast<char*>(dst);
        std::uint64_t left = n;
        while (left > 0) {
            const qint64 chunk = static_cast<qint64>(std::min<std::uint64_t>(left, 1ull << 30));
            const qint64 r = m_dev.read(p, chunk);
            if (r <= 0)
                return false;
            p += r;
            left -= std::uint64_t(r);
        }
        m_left -= n;
        return true;
    }

private:
    QIODevice& m_dev;
    std::uint64_t m_left = 0;
};

} // namespace

// ---------------------------------------------------------------- CFrameManager

CFrameManager::CFrameManager() = default;

CFrameManager::CFrameManager(Use use) : m_use(use) {}

CFrameManager::~CFrameManager() { clearAll(); }

IFrameModelUi& CFrameManager::ui() const
{
    static IFrameModelUi quiet;
    return IsStaging() ? quiet : FrameModelUi();
}

bool CFrameManager::publishes() const
{
    for (const std::unique_ptr<FrameSet>& s : m_sets)
        if (g_pFrames == &s->frames)
            return true;
    return false;
}

void CFrameManager::clearAll()
{
    const bool published = publishes();
    m_sets.clear();
    m_selected = 0;
    if (published) {
        g_pFrames = nullptr;
        g_pFramesWY = nullptr;
        g_curFrame = 0;
    }
}

bool CFrameManager::Add(int width, int height)
{
    if (GetCount() >= kMaxSets || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    try {
        auto set = std::make_unique<FrameSet>();
        set->width = width;
        set->height = height;
        set->frames.push_back(std::make_unique<CFrameData>(width, height, theApp.m_bgColor.data()));
        set->framesWY = std::make_unique<CFrameListWY>();
        set->framesWY->push_back(std::make_unique<CFrameDataWY>(width, height, theApp.m_bgColorWY.data()));
        m_sets.push_back(std::move(set));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int n = GetCount() - 1;
    Select(n);
    ui().OnFrameSetAdded(n + 1);
    return true;
}

bool CFrameManager::AddSet(int width, int height, const QString& name, CFrameList&& frames,
                           std::unique_ptr<CFrameListWY>&& framesWY)
{
    if (GetCount() >= kMaxSets || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    const bool fill = frames.empty();
    try {
        auto set = std::make_unique<FrameSet>();
        set->width = width;
        set->height = height;
        set->name = name.left(kNameBytes - 1);
        if (fill) {
            // Every set holds at least one frame; the caller's empty lists stay with it.
            set->frames.push_back(std::make_unique<CFrameData>(width, height, theApp.m_bgColor.data()));
            if (framesWY) {
                set->framesWY = std::make_unique<CFrameListWY>();
                set->framesWY->push_back(std::make_unique<CFrameDataWY>(width, height, theApp.m_bgColorWY.data()));
            }
        }
        m_sets.reserve(m_sets.size() + 1);
        // Nothing below allocates.
        if (!fill) {
            set->frames = std::move(frames);
            set->framesWY = std::move(framesWY);
        }
        m_sets.push_back(std::move(set));
    } catch (const std::bad_alloc&) {
        return false;
    }
    ui().OnFrameSetAdded(GetCount());
    return true;
}

void CFrameManager::swapStorage(CFrameManager& other) noexcept
{
    static_assert(std::is_nothrow_swappable_v<decltype(m_sets)>);
    m_sets.swap(other.m_sets);
    std::swap(m_selected, other.m_selected);
    m_playCursor.swap(other.m_playCursor);
}

void CFrameManager::Adopt(CFrameManager& staged)
{
    if (&staged == this)
        return;
    const bool published = publishes() || staged.publishes();
    swapStorage(staged);
    if (IsStaging()) {
        m_selected = 0;
        return;
    }
    // The sets published before are staged's now: nothing of this manager is published until
    // set 0 is selected.
    if (published) {
        g_pFrames = nullptr;
        g_pFramesWY = nullptr;
        g_curFrame = 0;
    }
    m_selected = 0;
    if (theApp.m_mini)
        DiscardLampMask();
    IFrameModelUi& bar = ui();
    bar.OnFrameSetsCleared();
    for (int i = 0; i < GetCount(); ++i)
        bar.OnFrameSetAdded(i + 1);
    Select(0);
}

void CFrameManager::Delete(int index)
{
    if (index < 0) {
        clearAll();
        ui().OnFrameSetsCleared();
    } else if (index < GetCount() && GetCount() >= 2) {
        const bool published = publishes();
        m_sets.erase(m_sets.begin() + index);
        if (published) {
            g_pFrames = nullptr;
            g_pFramesWY = nullptr;
        }
        ui().OnFrameSetRemoved();
        Select(0);
    }
    if (theApp.m_mini && !IsStaging())
        DiscardLampMask();
}

void CFrameManager::Select(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_selected = index;
    if (IsStaging())
        return;
    FrameSet& set = *m_sets[std::size_t(index)];
    g_pFrames = &set.frames;
    g_pFramesWY = set.framesWY.get();
    g_curFrame = 0;
    if (theApp.m_rows != set.height || theApp.m_cols != set.width) {
        theApp.m_rows = set.height;
        theApp.m_cols = set.width;
        // A mask of another size never stands for this matrix.
        DiscardLampMask();
    }
    ui().OnFrameSetSelected(index);
}

CFrameList* CFrameManager::Frames(int index) const
{
    return index >= 0 && index < GetCount() ? &m_sets[std::size_t(index)]->frames : nullptr;
}

CFrameListWY* CFrameManager::FramesWY(int index) const
{
    return index >= 0 && index < GetCount() ? m_sets[std::size_t(index)]->framesWY.get() : nullptr;
}

CFrameListWY* CFrameManager::EnsureFramesWY(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    FrameSet& set = *m_sets[std::size_t(index)];
    if (!set.framesWY) {
        try {
            auto list = std::make_unique<CFrameListWY>();
            list->reserve(std::size_t(set.frames.size()));
            for (const std::unique_ptr<CFrameData>& f : set.frames) {
                auto wy = std::make_unique<CFrameDataWY>(f->Width(), f->Height(), theApp.m_bgColorWY.data());
                CopyFrameToWY(*f, *wy);
                list->push_back(std::move(wy));
            }
            set.framesWY = std::move(list);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        if (index == m_selected && g_pFrames == &set.frames)
            g_pFramesWY = set.framesWY.get();
    }
    return set.framesWY.get();
}

int CFrameManager::Width(int index) const
{
    return index >= 0 && index < GetCount() ? m_sets[std::size_t(index)]->width : 0;
}

int CFrameManager::Height(int index) const
{
    return index >= 0 && index < GetCount() ? m_sets[std::size_t(index)]->height : 0;
}

QString CFrameManager::Name(int index) const
{
    return index >= 0 && index < GetCount() ? m_sets[std::size_t(index)]->name : QString();
}

void CFrameManager::SetName(int index, const QString& name)
{
    if (index >= 0 && index < GetCount())
        m_sets[std::size_t(index)]->name = name.left(kNameBytes - 1);
}

// ---------------------------------------------------------------- the section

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
    DeviceSink sink(file);
    return write(sink) && sink.finish();
}

bool CFrameManager::SaveToStream(gc::ByteWriter& out) const
{
    out.reserve(out.size() + static_cast<std::size_t>(SectionBytes()));
    WriterSink sink(out);
    return write(sink);
}

bool CFrameManager::write(Sink& sink) const
{
    if (m_sets.empty())
        return false;
    std::vector<std::uint8_t> head(4 + 8 * m_sets.size());
    putU32(head.data(), std::uint32_t(m_sets.size()));
    for (std::size_t i = 0; i < m_sets.size(); ++i) {
        putU32(head.data() + 4 + 8 * i, std::uint32_t(m_sets[i]->width));
        putU32(head.data() + 8 + 8 * i, std::uint32_t(m_sets[i]->height));
    }
    if (!sink.put(head.data(), head.size()))
        return false;

    static const std::uint8_t zeros[4] = {0, 0, 0, 0};
    const FrameSet* selected = m_selected < GetCount() ? m_sets[std::size_t(m_selected)].get() : nullptr;
    for (std::size_t si = 0; si < m_sets.size(); ++si) {
        const FrameSet& set = *m_sets[si];
        const QByteArray name = gc::toFixedAnsi(set.name, kNameBytes);
        std::uint8_t k[4];
        putU32(k, std::uint32_t(set.frames.size()));
        if (name.size() != kNameBytes || !sink.put(name.constData(), kNameBytes) || !sink.put(k, 4))
            return false;

        const std::size_t stride = CFrameData::Stride(set.width);
        const std::size_t pix = std::size_t(set.width) * 3;
        const std::size_t bodyBytes = stride * std::size_t(set.height);
        // Compacted frames are written expanded through the mask of the set's own size. The
        // lamp buffers of a set that belongs to another layout than the selected set were made
        // against another wiring: those frames are written in the background colour.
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
                    if (&set == selected || (sameWiring && f->Lamps().size() == 3 * maskLamps)) {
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
                if (!sink.put(body, bodyBytes))
                    return false;
                continue;
            }
            for (int y = 0; y < set.height; ++y) {
                if (!sink.put(body + std::size_t(y) * stride, pix) || !sink.put(zeros, stride - pix))
                    return false;
            }
        }
    }
    return true;
}

bool CFrameManager::Load(gc::ByteReader& in)
{
    ReaderSource source(in);
    return read(source);
}

bool CFrameManager::Load(QIODevice& file)
{
    if (!file.isReadable() || file.isSequential())
        return false;
    const qint64 start = file.pos();
    DeviceSource source(file);
    if (read(source))
        return true;
    file.seek(start);
    return false;
}

bool CFrameManager::read(Source& src)
{
    auto bad = [&](const char* reason) {
        src.fail(reason);
        return false;
    };
    std::uint8_t word[4];
    if (!src.read(word, 4))
        return false;
    const std::uint32_t n = getU32(word);
    if (n == 0 || n > std::uint32_t(kMaxSets - GetCount()))
        return bad("frame-set count outside 1..16 or past the free slots");
    std::vector<std::uint8_t> sizes(8 * std::size_t(n));
    if (!src.read(sizes.data(), sizes.size()))
        return false;
    for (std::uint32_t i = 0; i < n; ++i) {
        const auto w = static_cast<std::int32_t>(getU32(sizes.data() + 8 * i));
        const auto h = static_cast<std::int32_t>(getU32(sizes.data() + 8 * i + 4));
        if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
            return bad("frame-set size outside 1..65535");
    }

    std::vector<std::unique_ptr<FrameSet>> fresh;
    try {
        for (std::uint32_t i = 0; i < n; ++i) {
            auto set = std::make_unique<FrameSet>();
            set->width = static_cast<std::int32_t>(getU32(sizes.data() + 8 * i));
            set->height = static_cast<std::int32_t>(getU32(sizes.data() + 8 * i + 4));
            char name[kNameBytes];
            if (!src.read(name, kNameBytes) || !src.read(word, 4))
                return false;
            set->name = gc::fromFixedAnsi(name, kNameBytes).left(kNameBytes - 1);
            const std::uint32_t k = getU32(word);
            const std::size_t stride = CFrameData::Stride(set->width);
            const std::size_t pix = std::size_t(set->width) * 3;
            const std::uint64_t bodyBytes = std::uint64_t(stride) * std::uint64_t(set->height);
            if (k > src.remaining() / bodyBytes)
                return bad("frame data past the end of the section");
            if (k == 0 && bodyBytes > kMaxEmptySetBody)
                return bad("set without frames of a size no file holds");
            set->frames.reserve(k);
            if (theApp.m_useW) {
                set->framesWY = std::make_unique<CFrameListWY>();
                set->framesWY->reserve(k);
            }
            FrameProgress progress(std::max<std::uint32_t>(k, 1));
            for (std::uint32_t j = 0; j < k; ++j) {
                progress.before(j);
                std::unique_ptr<CFrameData> f = CFrameData::CreateForRead(set->width, set->height);
                if (!src.read(f->Body(), bodyBytes))
                    return false;
                if (stride != pix) {
                    for (int y = 0; y < set->height; ++y)
                        std::memset(f->Row(y) + pix, 0, stride - pix);
                }
                if (set->framesWY) {
                    auto wy = std::make_unique<CFrameDataWY>(set->width, set->height, nullptr);
                    CopyFrameToWY(*f, *wy);
                    ToGrayWY(*wy);
                    set->framesWY->push_back(std::move(wy));
                }
                set->frames.push_back(std::move(f));
            }
            if (k == 0) {
                // Every set holds at least one frame.
                set->frames.push_back(std::make_unique<CFrameData>(set->width, set->height, theApp.m_bgColor.data()));
                if (set->framesWY)
                    set->framesWY->push_back(
                        std::make_unique<CFrameDataWY>(set->width, set->height, theApp.m_bgColorWY.data()));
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
    return true;
}

// ---------------------------------------------------------------- frame hand-out

CFrameData* NextFrame(int x0, int y0, int x1, int y1, int copy)
{
    if (!g_pFrames)
        return nullptr;
    if (memoryShort()) {
        refuseForMemory();
        return nullptr;
    }
    CFrameList& list = *g_pFrames;
    CFrameData* cur = list.get(g_curFrame);
    if (!cur)
        return nullptr;
    const int w = cur->Width(), h = cur->Height();
    try {
        if (!theApp.m_overwrite) {
            auto f = copy ? std::make_unique<CFrameData>(w, h, cur)
                          : std::make_unique<CFrameData>(w, h, theApp.m_bgColor.data());
            CFrameData* p = f.get();
            list.insert(g_curFrame + 1, std::move(f));
            ++g_curFrame;
            return p;
        }
        if (g_curFrame >= list.size() - 1) {
            // The copy of a compacted frame is its expanded picture.
            auto f = std::make_unique<CFrameData>(w, h, cur);
            f->SetRectBytes(x0, y0, x1, y1, 0);
            CFrameData* p = f.get();
            list.insert(g_curFrame + 1, std::move(f));
            ++g_curFrame;
            return p;
        }
        CFrameData* next = list.at(g_curFrame + 1);
        if (!next->HasBody())
            ExpandFrame(*next);
        ++g_curFrame;
        return next;
    } catch (const std::bad_alloc&) {
        refuseForMemory();
        return nullptr;
    }
}

namespace {

// The size of a new 5-channel frame at index i: that of the 24-bit frame at i, else of a
// 5-channel frame near i, else the current matrix.
void sizeForWY(int i, int& w, int& h)
{
    const CFrameData* f = g_pFrames ? g_pFrames->get(i) : nullptr;
    if (f) {
        w = f->Width();
        h = f->Height();
        return;
    }
    const CFrameDataWY* near = g_pFramesWY ? g_pFramesWY->get(std::min(i, g_pFramesWY->size() - 1)) : nullptr;
    if (near) {
        w = near->Width();
        h = near->Height();
        return;
    }
    w = theApp.m_cols;
    h = theApp.m_rows;
}

} // namespace

CFrameDataWY* NextFrameWY(int x0, int y0, int x1, int y1, int copy)
{
    if (!g_pFramesWY)
        return nullptr;
    if (memoryShort()) {
        refuseForMemory();
        return nullptr;
    }
    CFrameListWY& list = *g_pFramesWY;
    const int i = g_curFrame;
    const int count = list.size();
    try {
        if (!theApp.m_overwrite) {
            if (i < 0 || i > count)
                return nullptr;
            std::unique_ptr<CFrameDataWY> f;
            if (copy) {
                // The copy is made from the frame before the new one, as the 24-bit copy is,
                // so both lists hold the same picture at the same index.
                const CFrameDataWY* src = list.get(i - 1) ? list.get(i - 1) : list.get(i);
                if (src)
                    f = std::make_unique<CFrameDataWY>(src->Width(), src->Height(), src);
            }
            if (!f) {
                int w = 0, h = 0;
                sizeForWY(i, w, h);
                f = std::make_unique<CFrameDataWY>(w, h, theApp.m_bgColorWY.data());
            }
            CFrameDataWY* p = f.get();
            list.insert(i, std::move(f));
            return p;
        }
        // Overwrite: the existing frame whenever the list has one at i; only past the end a
        // copy of the frame before it is appended (the 24-bit list grows at the same step).
        if (i >= count) {
            const CFrameDataWY* src = list.get(i - 1);
            if (!src || i > count)
                return nullptr;
            auto f = std::make_unique<CFrameDataWY>(src->Width(), src->Height(), src);
            f->SetRectBytes(x0, y0, x1, y1, 0);
            CFrameDataWY* p = f.get();
            list.insert(i, std::move(f));
            return p;
        }
        return list.get(i);
    } catch (const std::bad_alloc&) {
        refuseForMemory();
        return nullptr;
    }
}

void ResetFrameModelState()
{
    SetFrameModelUi(nullptr);
    SetColorSequenceSource(nullptr);
    g_frameManager.Delete(-1);
    g_frameManager.m_playCursor.fill(0);
    g_pFrames = nullptr;
    g_pFramesWY = nullptr;
    g_curFrame = 0;
}
