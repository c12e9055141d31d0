#include "core/model/LampMask.h"

#include "core/model/CtrlData.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

static_assert(std::endian::native == std::endian::little, "mask words are read lowest byte first");

std::size_t maskBytes(int rows, int cols)
{
    if (rows < 1 || cols < 1)
        return 0;
    return std::size_t(rows) * std::size_t(cols);
}

// Whether the frame holds the mask its lamp buffer was taken through (one of its size).
bool hasOwnMask(const CFrameData& frame)
{
    const LampMaskPtr& own = frame.LampsMask();
    return own && own->size() == maskBytes(frame.Height(), frame.Width());
}

// The mask a compacted frame expands through: given, for a frame without a mask of its own;
// else LampMaskOf (kept alive by hold).
std::span<const std::uint8_t> expansionMask(const CFrameData& frame, std::span<const std::uint8_t> given,
                                            LampMaskPtr& hold)
{
    if (!given.empty() && !hasOwnMask(frame))
        return given;
    hold = LampMaskOf(frame);
    return *hold;
}

// Calls f(x) for every marked column of one mask row, left to right, skipping runs of
// unmarked cells eight at a time.
template <class F>
void forMarked(const std::uint8_t* maskRow, int cols, F&& f)
{
    int x = 0;
    for (; x + 8 <= cols; x += 8) {
        std::uint64_t word;
        std::memcpy(&word, maskRow + x, 8);
        // Marked cells one after the other, lowest address (lowest byte) first.
        while (word) {
            const int j = std::countr_zero(word) >> 3;
            f(x + j);
            word &= ~(0xFFull << (8 * j));
        }
    }
    for (; x < cols; ++x)
        if (maskRow[x])
            f(x);
}

// Background picture of cols x rows into body (stride bytes per row, padding zero).
void fillBackground(std::uint8_t* body, int cols, int rows, std::size_t stride)
{
    if (cols <= 0 || rows <= 0)
        return;
    const std::size_t pix = std::size_t(cols) * 3;
    const std::uint8_t* bg = theApp.m_bgColor.data();
    for (std::size_t x = 0; x < pix; x += 3)
        std::memcpy(body + x, bg, 3);
    std::memset(body + pix, 0, stride - pix);
    for (int y = 1; y < rows; ++y)
        std::memcpy(body + std::size_t(y) * stride, body, stride);
}

// Background everywhere, then the lamp colours at the marked cells in stored order, as far as
// the lamp buffer reaches.
void expandInto(const std::vector<std::uint8_t>& lamps, int cols, int rows, std::size_t stride,
                std::span<const std::uint8_t> mask, std::uint8_t* body)
{
    fillBackground(body, cols, rows, stride);
    if (mask.size() != maskBytes(rows, cols))
        return;
    const std::uint8_t* src = lamps.data();
    const std::uint8_t* const end = src + (lamps.size() / 3) * 3;
    for (int r = 0; r < rows && src < end; ++r) {
        const std::uint8_t* maskRow = mask.data() + std::size_t(rows - 1 - r) * std::size_t(cols);
        std::uint8_t* row = body + std::size_t(r) * stride;
        forMarked(maskRow, cols, [&](int x) {
            if (src < end) {
                std::memcpy(row + std::size_t(x) * 3, src, 3);
                src += 3;
            }
        });
    }
}

// The wired pixels of the frame's body into its lamp buffer, sized to the mask's count.
void compactInto(CFrameData& frame)
{
    if (!frame.HasBody())
        return;
    const int rows = frame.Height(), cols = frame.Width();
    LampMaskPtr shared = LampMaskOfSize(rows, cols);
    const std::span<const std::uint8_t> mask = *shared;
    std::vector<std::uint8_t>& lamps = frame.Lamps();
    if (mask.size() != maskBytes(rows, cols)) {
        lamps.clear();
        frame.SetLampsMask(nullptr);
        return;
    }
    frame.SetLampsMask(std::move(shared));
    lamps.resize(3 * CountLamps(mask));
    std::uint8_t* out = lamps.data();
    const std::uint8_t* body = frame.Body();
    const std::size_t stride = frame.StrideBytes();
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* maskRow = mask.data() + std::size_t(rows - 1 - r) * std::size_t(cols);
        const std::uint8_t* row = body + std::size_t(r) * stride;
        forMarked(maskRow, cols, [&](int x) {
            std::memcpy(out, row + std::size_t(x) * 3, 3);
            out += 3;
        });
    }
}

} // namespace

std::size_t TotalLampCount()
{
    std::size_t total = 0;
    for (const std::unique_ptr<CCtrlData>& ctrl : g_ctrlData) {
        if (!ctrl)
            continue;
        const int ports = std::min<int>(ctrl->m_portCount, CCtrlData::kMaxPorts);
        for (int p = 0; p < ports; ++p)
            total += ctrl->m_ports[std::size_t(p)].size();
    }
    return total;
}

std::vector<std::uint8_t> BuildLampMask(int rows, int cols)
{
    std::vector<std::uint8_t> mask(maskBytes(rows, cols), 0);
    if (mask.empty())
        return mask;
    const std::uint32_t urows = std::uint32_t(rows), ucols = std::uint32_t(cols);
    for (const std::unique_ptr<CCtrlData>& ctrl : g_ctrlData) {
        if (!ctrl)
            continue;
        const int ports = std::min<int>(ctrl->m_portCount, CCtrlData::kMaxPorts);
        for (int p = 0; p < ports; ++p) {
            for (const std::uint32_t code : ctrl->m_ports[std::size_t(p)]) {
                const std::uint32_t row = code >> 16, col = code & 0xFFFF;
                // Cells of a layout grid larger than the matrix are not in the mask.
                if (row < urows && col < ucols)
                    mask[std::size_t(row) * ucols + col] = 1;
            }
        }
    }
    return mask;
}

LampMaskPtr GetSharedLampMask()
{
    const std::size_t want = maskBytes(theApp.m_rows, theApp.m_cols);
    // A mask of another size is replaced, never changed: frames may hold it.
    if (!theApp.m_lampMask || theApp.m_lampMask->size() != want)
        theApp.m_lampMask = std::make_shared<const std::vector<std::uint8_t>>(BuildLampMask(theApp.m_rows, theApp.m_cols));
    return theApp.m_lampMask;
}

const std::vector<std::uint8_t>& GetLampMask() { return *GetSharedLampMask(); }

LampMaskPtr LampMaskOfSize(int rows, int cols)
{
    if (rows == theApp.m_rows && cols == theApp.m_cols)
        return GetSharedLampMask();
    // Replaced, never changed: frames may hold it.
    if (!theApp.m_otherLampMask || theApp.m_otherMaskRows != rows || theApp.m_otherMaskCols != cols) {
        theApp.m_otherLampMask = std::make_shared<const std::vector<std::uint8_t>>(BuildLampMask(rows, cols));
        theApp.m_otherMaskRows = rows;
        theApp.m_otherMaskCols = cols;
    }
    return theApp.m_otherLampMask;
}

LampMaskPtr LampMaskOf(const CFrameData& frame)
{
    return hasOwnMask(frame) ? frame.LampsMask() : LampMaskOfSize(frame.Height(), frame.Width());
}

void DiscardLampMask() { theApp.FreeLampMask(); }

std::size_t CountLamps(std::span<const std::uint8_t> mask)
{
    return mask.size() - static_cast<std::size_t>(std::count(mask.begin(), mask.end(), std::uint8_t(0)));
}

bool ExpandFrame(int index)
{
    if (!g_pFrames)
        return false;
    CFrameData* frame = g_pFrames->get(index);
    if (!frame)
        return false;
    ExpandFrame(*frame);
    return true;
}

void ExpandFrame(CFrameData& frame)
{
    if (frame.HasBody())
        return;
    frame.AllocateBody();
    LampMaskPtr hold;
    expandInto(frame.Lamps(), frame.Width(), frame.Height(), frame.StrideBytes(), expansionMask(frame, {}, hold),
               frame.Body());
}

void CompactFrame(CFrameData* frame, CFrameData* release)
{
    if (frame)
        compactInto(*frame);
    if (release && release->HasBody()) {
        // The frame keeps the colours of its wired cells before its body goes.
        if (release != frame)
            compactInto(*release);
        release->ReleaseBody();
    }
}

bool ExpandFrameInto(const CFrameData& frame, std::span<std::uint8_t> body, std::span<const std::uint8_t> mask)
{
    if (body.size() < frame.BodyBytes())
        return false;
    if (frame.HasBody()) {
        std::memcpy(body.data(), frame.Body(), frame.BodyBytes());
        return true;
    }
    LampMaskPtr hold;
    expandInto(frame.Lamps(), frame.Width(), frame.Height(), frame.StrideBytes(), expansionMask(frame, mask, hold),
               body.data());
    return true;
}
