/*
 * Reads and writes the layout block: a head with the grid size, the controllers with their wired
 * cells, then the pin sets. ParseLayout fills a separate LayoutState, counting wired cells into
 * its grid while reading, and CommitLoadedLayout then moves the result into g_ctrlData, g_pinSets
 * and theApp, so a refused file leaves those as they were. Saving goes from a LayoutSource, which
 * points at the live data or at a LayoutState, through WriteLayoutBlock; the .scu holds the bare
 * block and a .cfg the same block behind a header. A cell code carries the row in its high 16 bits
 * and the column in its low 16.
 */
#include "layout/file/LayoutFile.h"

#include "core/model/CtrlData.h"
#include "core/model/CtrlModels.h"
#include "core/model/GlowcastApp.h"
#include "layout/file/LightSettingModel.h"
#include "layout/file/TextFields.h"
#include "platform/ByteStream.h"
#include "platform/CodePage.h"
#include "platform/LFile.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace layout {

// ---- helpers ----

std::uint32_t PowMod64(std::uint32_t base, std::uint32_t exponent, std::uint32_t modulus)
{
    // Square and multiply; both factors stay below 2^32, so their product fits 64 bits. A modulus
    // of 0 or 1 is answered first, which also avoids dividing by zero. For 3^5 mod 7: result
    // becomes 3, b is squared to 2 and then 4, and 3 * 4 mod 7 gives 5.
    if (modulus <= 1)
        return 0;
    std::uint64_t b = base % modulus;
    std::uint64_t result = 1;
    while (exponent != 0) {
        // Ends because exponent is not 0 here: halving an even number other than 0 must reach an
        // odd one.
        while ((exponent & 1u) == 0) {
            exponent >>= 1;
            b = (b * b) % modulus;
        }
        --exponent;
        result = (result * b) % modulus;
    }
    return static_cast<std::uint32_t>(result);
}

namespace {

constexpr std::size_t kScrambleStart = 10;

void ExchangeHalves(std::uint8_t* block, std::size_t len)
{
    // The len >= 1 test keeps len - 1 from wrapping. A group that ends exactly at the block's last
    // byte stays as it is: with len 30 the group at 10 is swapped and the one at 20 is not; with
    // len 31 both are. Running the exchange twice restores the block.
    for (std::size_t g = kScrambleStart; len >= 1 && g + 10 <= len - 1; g += 10)
        std::swap_ranges(block + g, block + g + 5, block + g + 5);
}

void TransformWords(std::uint8_t* block, std::size_t len, std::uint32_t exponent, std::uint32_t modulus)
{
    // The last word is left alone when it ends exactly at the block's end: with len 18 the word at
    // 10 is changed and the one at 14 is not. Both directions must keep this same limit, or the
    // tail would not come back.
    for (std::size_t at = kScrambleStart; len >= 4 && at < len - 4; at += 4) {
        std::uint32_t w;
        std::memcpy(&w, block + at, 4);
        w = qFromLittleEndian(w);
        // Words not below the modulus cannot be recovered from a remainder, so they pass
        // unchanged. Results are always below the modulus, so the reverse pass skips exactly the
        // same words.
        if (w >= modulus)
            continue;
        w = qToLittleEndian(PowMod64(w, exponent, modulus));
        std::memcpy(block + at, &w, 4);
    }
}

} // namespace

void UnscrambleVersion3(std::uint8_t* block, std::size_t len, const Version3Key& key)
{
    // The steps of ScrambleVersion3 in reverse order. The five-byte halves do not line up with the
    // four-byte words, so the two steps cannot trade places. The key's exponent has to be the
    // inverse of the one used for scrambling.
    ExchangeHalves(block, len);
    TransformWords(block, len, key.exponent, key.modulus);
}

void ScrambleVersion3(std::uint8_t* block, std::size_t len, const Version3Key& key)
{
    TransformWords(block, len, key.exponent, key.modulus);
    ExchangeHalves(block, len);
}

// ---- grids ----

std::vector<std::int16_t> SphereRowCounts(int rows, int cols)
{
    std::vector<std::int16_t> counts(static_cast<std::size_t>(std::max(rows, 0)), 0);
    if (rows < 1 || cols < 1)
        return counts;
    // The rows are bands of equal height d on a sphere of radius 1, from z = -1 up to z = 1. The
    // widest band gets all cols lamps, which sets the lamp spacing u; the other bands take as many
    // lamps as fit their circumference at that spacing.
    constexpr double kTwoPi = 6.28318530717958;
    const double R = rows;
    const double C = cols;
    const double d = 2.0 / R;
    // With an odd number of rows the middle band is centred on the equator. With an even number
    // the two middle bands are centred d / 2 away from it, so their smaller circumference is the
    // reference.
    const double L = (rows % 2 == 0) ? kTwoPi * std::sqrt(1.0 - d * d / 4.0) : kTwoPi;
    const double u = L / C;
    double z = -1.0;
    for (int r = 0; r < rows; ++r) {
        z = std::min(z + d, 1.0);
        const double zc = z - d / 2.0;
        // Adding 0.5 before trunc rounds to the nearest count. For 3 rows and 10 columns the band
        // centres lie at -2/3, 0 and 2/3, with radii of about 0.745, 1 and 0.745, which gives 7,
        // 10 and 7 lamps.
        const double n = std::trunc(kTwoPi * std::sqrt(std::max(0.0, 1.0 - zc * zc)) / u + 0.5);
        counts[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(std::clamp(n, 0.0, C));
        if (z >= 1.0)
            break;
    }
    return counts;
}

namespace {

void BlockSphereCells(LayoutGrid& grid)
{
    // Marks the cells to the right of each row's lamp count as taken. Counts are clamped to
    // 0..cols and stored back, so a negative count from a file blocks its whole row. The marks are
    // assigned, not added, so this has to run before any wiring is counted.
    for (std::size_t r = 0; r < grid.sphereRowLeds.size() && r < grid.rows; ++r) {
        const int count = std::clamp<int>(grid.sphereRowLeds[r], 0, grid.cols);
        grid.sphereRowLeds[r] = static_cast<std::int16_t>(count);
        std::uint8_t* row = grid.cells.data() + r * grid.cols;
        std::fill(row + count, row + grid.cols, std::uint8_t{1});
    }
}

void StartGrid(LayoutGrid& grid, std::uint16_t rows, std::uint16_t cols, bool sphere)
{
    grid.rows = rows;
    grid.cols = cols;
    // A cell holds the number of times it is taken, 0 meaning free; cells lie row by row, at r *
    // cols + c. The picture rectangle allows 10 units per cell.
    grid.cells.assign(std::size_t(rows) * cols, 0);
    grid.pictureRect = {0, 0, cols * 10, rows * 10};
    grid.sphere = sphere;
    grid.sphereRowLeds.clear();
}

// Four u32 lanes (GCC and Clang vector extension).
typedef std::uint32_t U32x4 __attribute__((vector_size(16)));

// The cell codes of a port list in memory.
struct CodeValues {
    const std::uint32_t* p;
    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(p); }
    std::uint32_t operator[](std::size_t k) const { return p[k]; }
    U32x4 four(std::size_t k) const
    {
        U32x4 v;
        // Copied with memcpy because p + k need not be aligned for a 16-byte vector.
        std::memcpy(&v, p + k, sizeof v);
        return v;
    }
};

// The cell codes of a port list as a record holds them: little-endian u32 fields.
struct CodeBytes {
    const std::uint8_t* p;
    const std::uint8_t* bytes() const { return p; }
    std::uint32_t operator[](std::size_t k) const { return qFromLittleEndian<std::uint32_t>(p + 4 * k); }
    U32x4 four(std::size_t k) const
    {
        U32x4 v;
        std::memcpy(&v, p + 4 * k, sizeof v);
        // The raw copy has its bytes in file order, so a big-endian host builds the lanes again
        // from decoded codes.
        if constexpr (std::endian::native == std::endian::big)
            v = U32x4{(*this)[k], (*this)[k + 1], (*this)[k + 2], (*this)[k + 3]};
        return v;
    }
};

// Whether the n u32 codes at bytes (in the host's order, little-endian) are first, first + d,
// first + 2d, ... (eight at a time in 32-byte vectors where the processor has them).
__attribute__((target_clones("avx2", "default"))) bool IsStepRun(const std::uint8_t* bytes, std::size_t n,
                                                                 std::uint32_t first, std::uint32_t d)
{
    typedef std::uint32_t U32x8 __attribute__((vector_size(32)));
    // Lane q expects first + q * d. The arithmetic wraps at 2^32, so a d of 0xFFFFFFFF steps down
    // by one: from 5 the lanes expect 5, 4, 3 and so on.
    U32x8 want = U32x8{0, 1, 2, 3, 4, 5, 6, 7} * d + first;
    const U32x8 step = U32x8{8, 8, 8, 8, 8, 8, 8, 8} * d;
    U32x8 off{};
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        U32x8 v;
        std::memcpy(&v, bytes + 4 * k, sizeof v);
        // Differences are gathered and tested once at the end, not per round; one wrong bit
        // anywhere leaves off nonzero.
        off |= v ^ want;
        want += step;
    }
    std::uint32_t rest = 0;
    for (int q = 0; q < 8; ++q)
        rest |= off[q];
    // The last codes, fewer than eight, are compared singly against the same formula.
    for (; k < n; ++k) {
        std::uint32_t v;
        std::memcpy(&v, bytes + 4 * k, 4);
        rest |= v ^ (first + std::uint32_t(k) * d);
    }
    return rest == 0;
}

// Adds every cell code of a port to the occupancy. Wiring runs along rows, so the codes
// mostly step by one column, up or down: such a run is checked at its two ends and counted as
// one stretch of cells. False at a code outside the grid when refuse is set (the counts are
// then incomplete); otherwise such codes are skipped.
template <class Codes>
bool CountPort(std::uint8_t* cells, std::uint32_t rows, std::uint32_t cols, const Codes& code, std::size_t n,
               bool refuse)
{
    // IsStepRun compares raw bytes as host integers, which suits both code sources only where the
    // host is little-endian; elsewhere the general loop below does all the work.
    if constexpr (std::endian::native == std::endian::little) {
        // Most lists are one run along a row: such a list is checked as a whole (its two ends
        // in one row of the grid, every code one step on from the one before) and counted as
        // one stretch, with no search for where runs end.
        if (n >= 2) {
            const std::uint32_t first = code[0];
            const std::uint32_t last = code[n - 1];
            const std::uint32_t d = code[1] - first;
            const std::uint32_t lo = std::min(first, last);
            const std::uint32_t hi = std::max(first, last);
            // The cheap tests on the two ends come first, and IsStepRun reads the whole list only
            // if they pass. Five codes from row 2, column 5 to row 2, column 9 have d = 1 and last
            // - first = 4 = (n - 1) * d. Equal rows at both ends rule out a run that passes from
            // one row into the next, and hi holds the largest column, so one comparison with cols
            // covers the run.
            if ((d == 1 || d == ~0u) && last - first == std::uint32_t(n - 1) * d && (lo >> 16) == (hi >> 16)
                && (lo >> 16) < rows && (hi & 0xFFFFu) < cols && IsStepRun(code.bytes(), n, first, d)) {
                std::uint8_t* at = cells + std::size_t(lo >> 16) * cols + (lo & 0xFFFFu);
                for (std::size_t k = 0; k < n; ++k)
                    ++at[k];
                return true;
            }
        }
    }
    std::size_t i = 0;
    while (i < n) {
        // The run is code[i] up to but not including code[j]. A code whose successor does not step
        // by one is a run of length 1, so a cell listed twice in a row is counted twice.
        std::size_t j = i + 1;
        if (j < n && (code[j] == code[i] + 1 || code[j] + 1 == code[i])) {
            const std::uint32_t d = code[j] - code[i]; // 1, or -1 as an unsigned step
            // Sixteen codes at a time while they go on stepping, compared as four vectors.
            const U32x4 steps = U32x4{1, 2, 3, 4} * d;
            const U32x4 four = U32x4{4, 4, 4, 4} * d;
            while (j + 16 <= n) {
                // b is the last code already accepted, so the next sixteen must be b + d to b + 16
                // * d.
                const std::uint32_t b = code[j - 1];
                U32x4 want = U32x4{b, b, b, b} + steps;
                U32x4 off = U32x4{0, 0, 0, 0};
                for (int q = 0; q < 4; ++q) {
                    off |= code.four(j + 4 * std::size_t(q)) ^ want;
                    want += four;
                }
                // A mismatch somewhere in the sixteen leaves j where it was; the single steps
                // below then find the exact end of the run.
                if ((off[0] | off[1] | off[2] | off[3]) != 0)
                    break;
                j += 16;
            }
            while (j < n && code[j] == code[j - 1] + d)
                ++j;
        }
        // A run may fall as well as rise, so its lowest cell can be at either end.
        const std::uint32_t lo = std::min(code[i], code[j - 1]);
        const std::uint32_t hi = std::max(code[i], code[j - 1]);
        // One row (a step past column 65535 would change the row), inside the grid.
        if ((lo >> 16) == (hi >> 16) && (lo >> 16) < rows && (hi & 0xFFFFu) < cols) {
            std::uint8_t* at = cells + std::size_t(lo >> 16) * cols + (lo & 0xFFFFu);
            const std::size_t len = j - i;
            for (std::size_t k = 0; k < len; ++k)
                ++at[k];
        } else {
            // A run that leaves the grid or changes row is taken code by code. With 10 columns, a
            // run over columns 8 to 11 counts 8 and 9; column 10 then ends the call if refuse is
            // set, and otherwise 10 and 11 are skipped.
            for (std::size_t k = i; k < j; ++k) {
                const std::uint32_t r = code[k] >> 16;
                const std::uint32_t c = code[k] & 0xFFFFu;
                if (r < rows && c < cols)
                    ++cells[std::size_t(r) * cols + c];
                else if (refuse)
                    return false;
            }
        }
        i = j;
    }
    return true;
}

// Adds every cell code of the controller's ports to the occupancy (see CountPort).
bool AddOccupancy(LayoutGrid& grid, const CCtrlData& ctrl, bool refuse)
{
    // Goes through all of m_ports, not just the first m_portCount, and stops at the first port
    // that is refused.
    for (const auto& port : ctrl.m_ports)
        if (!CountPort(grid.cells.data(), grid.rows, grid.cols, CodeValues{port.data()}, port.size(), refuse))
            return false;
    return true;
}

} // namespace

bool GridSizeFits(double cols, double rows)
{
    // Working in doubles keeps the product from overflowing, and a caller can test a computed size
    // before converting it to integers. A NaN fails the comparisons and so does not fit.
    return cols >= 1 && rows >= 1 && cols <= kMaxGridSide && rows <= kMaxGridSide
           && cols * rows <= double(kMaxGridCells);
}

LayoutGrid NewLayoutGrid(int cols, int rows, bool sphere)
{
    LayoutGrid grid;
    // Each side is forced into 1..65535, but the total is not held against kMaxGridCells;
    // GridSizeFits is the test for that.
    const auto r = static_cast<std::uint16_t>(std::clamp(rows, 1, 65535));
    const auto c = static_cast<std::uint16_t>(std::clamp(cols, 1, 65535));
    StartGrid(grid, r, c, sphere);
    if (sphere) {
        grid.sphereRowLeds = SphereRowCounts(r, c);
        BlockSphereCells(grid);
    }
    return grid;
}

void RebuildOccupancy(LayoutGrid& grid, const std::vector<std::unique_ptr<CCtrlData>>& ctrls)
{
    // Blocked sphere cells go in before the wiring, since BlockSphereCells would overwrite counts
    // made earlier. Codes outside the grid are skipped here, unlike in ParseLayout, so wiring that
    // no longer fits a smaller grid does not stop the count.
    std::fill(grid.cells.begin(), grid.cells.end(), std::uint8_t{0});
    if (grid.sphere)
        BlockSphereCells(grid);
    for (const auto& c : ctrls)
        if (c)
            AddOccupancy(grid, *c, false);
}

// ---- reading ----

namespace {

LoadResult Refused(char version = 0, LoadStatus status = LoadStatus::Unsupported,
                   LayoutMsg message = LayoutMsg::UnsupportedFile)
{
    // The defaults describe an unsupported file; version stays 0 when the refusal comes before the
    // version byte was read.
    LoadResult r;
    r.status = status;
    r.message = message;
    r.version = version;
    return r;
}

// The first controller's ports per group and bytes per port after its lamps per port, as the
// option window's port-type buttons stand for them.
void NormaliseByPixels(CCtrlData& c)
{
    // Each row keeps ports * lamps at 2048 and bytes at three per lamp: 256 lamps give 8 ports and
    // 768 bytes. Other lamp counts leave both fields as loaded.
    switch (c.m_pixelsPerPort) {
    case 256: c.m_portsPerGroup = 8; c.m_bytesPerPort = 768; break;
    case 512: c.m_portsPerGroup = 4; c.m_bytesPerPort = 1536; break;
    case 1024: c.m_portsPerGroup = 2; c.m_bytesPerPort = 3072; break;
    case 2048: c.m_portsPerGroup = 1; c.m_bytesPerPort = 6144; break;
    default: break;
    }
}

// Merges the file's pin-set records into table (a copy of the table as it was, T entries) and
// remaps the ports' indices; an index still outside the table becomes 0. False when the table
// would grow past kMaxPinSets.
bool MergeLayoutPinSets(const std::vector<CPinSetData>& records, bool inverseMaps, PinSetTable& table,
                        std::vector<std::unique_ptr<CCtrlData>>& ctrls)
{
    // Ports hold one-byte indices: only the first 256 file records can be referred to.
    std::array<bool, kMaxPinSets> used{};
    // Notes which file indices the ports use, so that unused records do not take up room in the
    // table.
    for (const auto& c : ctrls)
        for (int s = 0; s < c->m_portCount; ++s)
            used[c->m_portPinSet[s]] = true;

    // T stays at the size before any append, so file records are matched only against entries the
    // table already had. A mapping of -1 means that the port keeps its index.
    const std::size_t T = table.size();
    std::array<int, kMaxPinSets> mapping;
    mapping.fill(-1);
    const std::size_t m = std::min(records.size(), kMaxPinSets);
    // Record 0 is passed over: ports with index 0 go on using the table's entry 0.
    for (std::size_t i = 1; i < m; ++i) {
        const CPinSetData& rec = records[i];
        // The same map at the same index needs no remapping.
        if (i < T && rec.m_map == table[i]->m_map)
            continue;
        if (!used[i])
            continue;
        if (!rec.IsUsable())
            continue;
        // Worked on as a copy, since records is const and ConvertInverseMap changes the set. The
        // search below must see the converted map, because the table is compared in that form.
        CPinSetData set = rec;
        if (inverseMaps)
            ConvertInverseMap(set);
        int found = -1;
        for (std::size_t j = 0; j < T; ++j)
            if (table[j]->m_map == set.m_map) {
                found = static_cast<int>(j);
                break;
            }
        if (found < 0) {
            // On failure the ports still carry the file's indices, so neither table nor ctrls may
            // be used afterwards.
            if (!AppendPinSet(table, set))
                return false;
            found = static_cast<int>(table.size() - 1);
        }
        mapping[i] = found;
    }
    // Remapped in one pass after all records are settled, so each index is translated once. If
    // record 3 went to entry 40, a port's 3 becomes 40 and is not looked up again as file index
    // 40.
    for (const auto& c : ctrls)
        for (int s = 0; s < c->m_portCount; ++s) {
            const int to = mapping[c->m_portPinSet[s]];
            if (to >= 0)
                c->m_portPinSet[s] = static_cast<std::uint8_t>(to);
        }
    // A port naming no set of the merged table (a record skipped or missing from the file)
    // takes the first built-in set, so that nothing later meets an index past the table.
    for (const auto& c : ctrls)
        for (std::uint8_t& s : c->m_portPinSet)
            if (s >= table.size())
                s = 0;
    return true;
}

bool IsBlockHead(const char* p, std::size_t n)
{
    // The length is tested first, so a shorter buffer is not read.
    return n >= 3 && p[0] == 'S' && p[1] == 'C' && p[2] == 'U';
}

} // namespace

LoadResult ParseLayout(const QByteArray& file, const PinSetTable& current, LayoutState& out,
                       const LoadOptions& options)
{
    // Cleared at the start and then filled step by step; after a refusal it may hold half a
    // layout, so callers must check the result before using it.
    out = LayoutState();
    const std::size_t size = static_cast<std::size_t>(file.size());
    std::size_t offset = 0;
    // A bare block starts with its mark at byte 0. Anything else is tried as a controller file,
    // with the block at kCfgBlockOffset. The subtraction for len needs kMinCfgFileBytes to be no
    // smaller than that offset.
    if (!IsBlockHead(file.constData(), size)) {
        if (size < kMinCfgFileBytes)
            return Refused();
        offset = kCfgBlockOffset;
    }
    const char* head = file.constData() + offset;
    const std::size_t len = size - offset;
    if (len < 4 || !IsBlockHead(head, len))
        return Refused();
    // Read as signed, so bytes from 0x80 up turn negative and are refused along with versions that
    // are too old.
    const auto version = static_cast<signed char>(head[3]);
    if (version < kOldestLayoutVersion)
        return Refused(static_cast<char>(version));

    QByteArray plain;
    const std::uint8_t* block = reinterpret_cast<const std::uint8_t*>(head);
    // The oldest version is unscrambled in a copy, because file is const. The reader works
    // directly on that copy, so plain has to live until parsing ends.
    if (version == kOldestLayoutVersion) {
        if (!options.version3Key.known())
            return Refused(static_cast<char>(version));
        plain = file.mid(static_cast<qsizetype>(offset));
        UnscrambleVersion3(reinterpret_cast<std::uint8_t*>(plain.data()), len, options.version3Key);
        block = reinterpret_cast<const std::uint8_t*>(plain.constData());
    }

    gc::ByteReader in(block, len);
    // Steps over the mark, the version byte and six more bytes, the same ten that WriteLayoutBlock
    // puts out first.
    in.skip(10);
    const std::uint16_t rows = in.u16();
    const std::uint16_t cols = in.u16();
    const bool sphere = in.u8() == 1;
    if (!in.ok() || rows == 0 || cols == 0)
        return Refused(static_cast<char>(version));
    // Tested before StartGrid allocates rows * cols cells from numbers found in the file.
    if (!GridSizeFits(cols, rows))
        return Refused(static_cast<char>(version), LoadStatus::GridTooLarge, LayoutMsg::GridTooLarge);
    StartGrid(out.grid, rows, cols, sphere);
    if (sphere) {
        if (!in.needArray(rows, 2))
            return Refused(static_cast<char>(version));
        out.grid.sphereRowLeds.resize(rows);
        for (auto& n : out.grid.sphereRowLeds)
            n = in.i16();
        // Has to come before the controllers are read, as their cells are added on top of these
        // marks.
        BlockSphereCells(out.grid);
    }

    const std::uint32_t n = in.u32();
    // The count comes from the file, so it is limited before memory is reserved for it.
    if (!in.ok() || n > kMaxControllers)
        return Refused(static_cast<char>(version));
    out.ctrls.reserve(n);
    // Load hands this visitor the raw little-endian codes of a port list. With refuse set, a code
    // outside the grid returns false instead of being skipped.
    const CCtrlData::PortVisitor count = [&out](const std::uint8_t* codes, std::size_t n) {
        return CountPort(out.grid.cells.data(), out.grid.rows, out.grid.cols, CodeBytes{codes}, n, true);
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        auto c = std::make_unique<CCtrlData>(std::uint8_t{0});
        // The occupancy follows each port list while its cell codes are still in the cache.
        if (!c->Load(in, static_cast<char>(version), count))
            return Refused(static_cast<char>(version));
        out.ctrls.push_back(std::move(c));
    }

    if (!out.ctrls.empty()) {
        if (options.normaliseByPixels)
            NormaliseByPixels(*out.ctrls.front());
        RestoreLoadedPortsPerGroup(out.ctrls);
    }

    const std::uint32_t m = in.u32();
    // The file must really contain m records before any are created. An exaggerated m is refused
    // here.
    if (!in.ok() || !in.needArray(m, CPinSetData::kRecordBytes))
        return Refused(static_cast<char>(version));
    // Only the first 256 records can be referred to by a port; the rest are skipped unread.
    std::vector<CPinSetData> records(std::min<std::size_t>(m, kMaxPinSets));
    for (auto& rec : records)
        rec.Load(in);
    if (!in.ok())
        return Refused(static_cast<char>(version));

    // Merging into a copy leaves the current table untouched if the merge fails or the layout is
    // not committed.
    out.pinSets = CopyPinSets(current);
    // Files before version '6' store their pin maps inverted, and the merge converts them.
    if (!MergeLayoutPinSets(records, version < '6', out.pinSets, out.ctrls))
        return Refused(static_cast<char>(version), LoadStatus::PinSetTableFull, LayoutMsg::PinSetTableFull);

    LoadResult r;
    r.version = static_cast<char>(version);
    // Keeps the file's own count, which is 0 even though a default controller is added below;
    // LoadLayoutFile uses it to decide whether to look for the side file.
    r.fileControllers = n;
    if (out.ctrls.empty())
        out.ctrls.push_back(std::make_unique<CCtrlData>());
    return r;
}

void ApplyIcTypeSideFile(const QByteArray& text, std::vector<std::unique_ptr<CCtrlData>>& ctrls)
{
    // Each line is controller, port, value, the first two counted from 0: "0,2,5" sets port 2 of
    // the first controller to 5. Lines naming a controller or port that does not exist are
    // skipped, and a later line for the same port wins.
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = gc::fromAnsi(raw);
        const int ctrl = FieldInt(line, 1, u',');
        const int port = FieldInt(line, 2, u',');
        const int value = FieldInt(line, 3, u',');
        if (ctrl < 0 || static_cast<std::size_t>(ctrl) >= ctrls.size())
            continue;
        CCtrlData& c = *ctrls[static_cast<std::size_t>(ctrl)];
        if (port < 0 || port >= c.m_portCount || port >= CCtrlData::kMaxPorts)
            continue;
        // Just the low byte is kept: 257 becomes 1.
        c.m_portIcType[static_cast<std::size_t>(port)] = static_cast<std::uint8_t>(value & 0xFF);
    }
}

namespace {
// The side file is a short text; a larger one is not read.
constexpr std::uint64_t kMaxSideFileBytes = 16 * 1024 * 1024;
} // namespace

LoadResult LoadLayoutFile(const QString& path, const PinSetTable& current, LayoutState& out,
                          const LoadOptions& options)
{
    QByteArray bytes;
    if (path.isEmpty() || !gc::readWholeFile(path, bytes, kMaxLayoutFileBytes)) {
        out = LayoutState();
        // Missing, a folder, a pipe or a device: nothing is read (readWholeFile takes regular
        // files only); the callers that open a file the user chose say why.
        return Refused(0, LoadStatus::CannotOpen, LayoutMsg::None);
    }
    LoadResult r = ParseLayout(bytes, current, out, options);
    if (!r.ok())
        return r;
    QByteArray side;
    // The side file has the layout's name with a 2 added, as in show.scu2. It is optional: if it
    // cannot be read, the load still succeeds with the types as parsed.
    if (r.fileControllers > 0 && gc::readWholeFile(path + u'2', side, kMaxSideFileBytes))
        ApplyIcTypeSideFile(side, out.ctrls);
    return r;
}

void CommitLoadedLayout(LayoutState& state, const QString& path)
{
    // Controllers and pin sets must be replaced together, since the ports' indices refer to the
    // table that came with them. state is used up by this call, and g_ctrlData is never left
    // empty.
    g_ctrlData = std::move(state.ctrls);
    state.ctrls.clear();
    if (g_ctrlData.empty())
        g_ctrlData.push_back(std::make_unique<CCtrlData>());
    g_pinSets = std::move(state.pinSets);
    state.pinSets.clear();
    theApp.m_sphere = state.grid.sphere ? 1 : 0;
    // The application's rows and columns are taken over for a sphere only; for a flat layout they
    // keep their earlier values.
    if (state.grid.sphere) {
        theApp.m_rows = state.grid.rows;
        theApp.m_cols = state.grid.cols;
    }
    UpdateChannelFlags();
    RememberLayoutPath(path);
}

// ---- writing ----

LayoutSource LayoutSource::Current(std::uint16_t gridRows, std::uint16_t gridCols,
                                   std::span<const std::int16_t> sphereRowLeds)
{
    // The port counts follow the wiring only where the option window shows a controller: the
    // records must carry every wired port.
    CoverWiredPorts(g_ctrlData);
    LayoutSource s;
    s.rows = gridRows;
    s.cols = gridCols;
    s.sphere = theApp.m_sphere == 1;
    s.sphereRowLeds = sphereRowLeds;
    // Pointers, not copies: the source follows later changes to the globals and must not outlive
    // them.
    s.ctrls = &g_ctrlData;
    s.pinSets = &g_pinSets;
    return s;
}

LayoutSource LayoutSource::Of(const LayoutState& state)
{
    // Refers to state's own lists and row counts, so state has to outlive the source and stay
    // unmoved while it is in use.
    LayoutSource s;
    s.rows = state.grid.rows;
    s.cols = state.grid.cols;
    s.sphere = state.grid.sphere;
    s.sphereRowLeds = state.grid.sphereRowLeds;
    s.ctrls = &state.ctrls;
    s.pinSets = &state.pinSets;
    return s;
}

namespace {

// Bytes of one controller record in the current form.
std::uint64_t RecordBytes(const CCtrlData& c)
{
    // Must match what CCtrlData::Save puts out, though the sum just feeds the reserve in
    // WriteLayoutBlock. Two ports with 3 and 5 cells give 5 + 8 + 32 + 2 + 22 + 4 = 73 bytes plus
    // kOrderBytes.
    const std::uint64_t n = std::min<int>(c.m_portCount, CCtrlData::kMaxPorts);
    std::uint64_t cells = 0;
    for (std::uint64_t p = 0; p < n; ++p)
        cells += c.m_ports[p].size();
    return 1 + 2 + 2 + 4 * n + 4 * cells + 2 + 11 * n + 4 + CCtrlData::kOrderBytes;
}

} // namespace

bool WriteLayoutBlock(gc::ByteWriter& out, const LayoutSource& src)
{
    // Stand in for null pointers in the source, which are written as lists with no entries.
    static const std::vector<std::unique_ptr<CCtrlData>> noCtrls;
    static const PinSetTable noPinSets;
    const auto& ctrls = src.ctrls ? *src.ctrls : noCtrls;
    const auto& pins = src.pinSets ? *src.pinSets : noPinSets;
    // Both counts are stored in 32-bit fields.
    if (ctrls.size() > 0xFFFFFFFFu || pins.size() > 0xFFFFFFFFu)
        return false;

    std::uint64_t total = kBlockHeadBytes + (src.sphere ? 2ull * src.rows : 0) + 4 + 4 +
                          CPinSetData::kRecordBytes * pins.size();
    // Controllers are dereferenced unchecked here and below, so the list may not hold null
    // entries; a null pin set is allowed.
    for (const auto& c : ctrls)
        total += RecordBytes(*c);
    out.reserve(out.size() + static_cast<std::size_t>(total));

    out.bytes("SCU", 3);
    out.u8(static_cast<std::uint8_t>(kLayoutVersion));
    out.zeros(6);
    out.u16(src.rows);
    out.u16(src.cols);
    out.u8(src.sphere ? 1 : 0);
    if (src.sphere)
        for (std::size_t r = 0; r < src.rows; ++r)
            out.i16(r < src.sphereRowLeds.size() ? src.sphereRowLeds[r] : std::int16_t{0});
    out.u32(static_cast<std::uint32_t>(ctrls.size()));
    for (const auto& c : ctrls)
        if (!c->Save(out))
            return false;
    out.u32(static_cast<std::uint32_t>(pins.size()));
    // A null entry is written as a default set, so the sets after it keep the index that ports
    // use.
    for (const auto& p : pins)
        (p ? *p : CPinSetData()).Save(out);
    return out.ok();
}

QByteArray LayoutBlockBytes(const LayoutSource& src, bool* ok)
{
    // A failed write gives an empty array, so a partly built block does not get out; ok tells the
    // caller the reason for the emptiness.
    gc::ByteWriter out;
    const bool written = WriteLayoutBlock(out, src);
    if (ok)
        *ok = written;
    return written ? out.take() : QByteArray();
}

std::uint16_t CfgGroupCount(const CCtrlData& ctrl, int outputMode)
{
    const unsigned ports = ctrl.m_portCount;
    auto groups = [&](unsigned lampsPerPort) {
        // A group takes 2048 lamps, but at least one port however long the ports are; 0 lamps is
        // caught before the division. With 10 ports of 512 lamps, perGroup is 4 and rounding up
        // gives (10 + 3) / 4 = 3 groups.
        const unsigned perGroup = lampsPerPort >= 1 ? std::max(2048u / lampsPerPort, 1u) : 1u;
        return static_cast<std::uint16_t>((ports + perGroup - 1) / perGroup);
    };
    switch (outputMode) {
    // Modes 0 and 1 differ in where the lamps per port come from: a third of the bytes, or the
    // pixel count. The other modes have fixed counts that do not depend on the controller.
    case 0: return groups(ctrl.m_bytesPerPort / 3u);
    case 1: return groups(ctrl.m_pixelsPerPort);
    case 5: return 2;
    case 6: return 4;
    case 7: return 8;
    case 8: return 12;
    default: return 1;
    }
}

QByteArray CfgHeader(const CCtrlData& ctrl, int outputMode)
{
    const std::uint16_t n = CfgGroupCount(ctrl, outputMode);
    // Filled with zeros, so bytes not set below are 0. Byte 0 is 1, bytes 1 and 2 hold the group
    // count with the low byte first, and the groups' IC ids follow from byte 3.
    QByteArray head(static_cast<qsizetype>(kCfgBlockOffset), '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(head.data());
    p[0] = 1;
    p[1] = static_cast<std::uint8_t>(n & 0xFF);
    p[2] = static_cast<std::uint8_t>(n >> 8);
    const std::size_t k = ctrl.m_portsPerGroup;
    // Each group is represented by its first port: with k = 4 and 3 groups, ports 0, 4 and 8 fill
    // bytes 3, 4 and 5. Groups whose first port would lie past kMaxPorts get 0. The header must
    // have room for 3 + kMaxPorts bytes.
    for (std::size_t g = 0; g < n && g < CCtrlData::kMaxPorts; ++g) {
        const std::size_t port = g * k;
        p[3 + g] = port < CCtrlData::kMaxPorts ? ctrl.m_portIcId[port] : 0;
    }
    return head;
}

QByteArray CfgFileBytes(const CCtrlData& ctrl, int outputMode, const QByteArray& block)
{
    // The header is kCfgBlockOffset bytes long, so the block lands where ParseLayout looks for it.
    return CfgHeader(ctrl, outputMode) + block;
}

namespace {

bool WritePiece(QSaveFile& f, const QByteArray& bytes)
{
    // A short write counts as a failure, as does the -1 that QIODevice returns on an error.
    return f.write(bytes) == bytes.size();
}

// A controller file that could not be written: "the path may not exist" only when its folder
// is indeed missing.
LayoutMsg CfgFailure(const QString& path)
{
    return QFileInfo(path).dir().exists() ? LayoutMsg::CfgWriteFailInFolder : LayoutMsg::CfgWriteFail;
}

QString ErrorOf(const QFileDevice& f)
{
    // A device that reports no error would give no useful text, hence the general message.
    return f.error() != QFileDevice::NoError ? f.errorString() : QObject::tr("The file could not be written.");
}

} // namespace

SaveResult WriteCfg(const CCtrlData& ctrl, const QString& path, const LayoutSource& src, int outputMode)
{
    SaveResult r;
    bool ok = false;
    const QByteArray block = LayoutBlockBytes(src, &ok);
    const QByteArray head = CfgHeader(ctrl, outputMode);
    // Returns before the target is touched when the block could not be built.
    if (!ok) {
        r.message = CfgFailure(path);
        r.failedPath = path;
        r.errorText = QObject::tr("The layout cannot be written in this file format.");
        return r;
    }
    if (!gc::writeFileAtomic(
            path, [&](QIODevice& f) { return f.write(head) == head.size() && f.write(block) == block.size(); },
            &r.errorText)) {
        r.message = CfgFailure(path);
        r.failedPath = path;
        return r;
    }
    r.cfgPaths << path;
    return r;
}

LayoutFileNames LayoutFileNamesFor(const QString& path, std::size_t ctrlCount)
{
    LayoutFileNames names;
    // With "/a/show.scu" the base is "/a/show". A dot in a folder name does not count: "/a.b/show"
    // stays whole, because its dot comes before the last slash.
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot that begins the file name starts a hidden file's name, not an extension.
    names.base = dot > slash + 1 ? path.left(dot) : path;
    names.scu = names.base + QStringLiteral(".scu");
    if (ctrlCount <= 1) {
        names.cfgs << names.base + QStringLiteral(".cfg");
    } else {
        // Several controllers are numbered from 1: show_1.cfg, show_2.cfg. A single one, or none,
        // gets the plain name.
        for (std::size_t i = 0; i < ctrlCount; ++i)
            names.cfgs << QStringLiteral("%1_%2.cfg").arg(names.base).arg(i + 1);
    }
    return names;
}

SaveResult SaveLayoutFiles(const QString& path, const LayoutSource& src, int outputMode)
{
    SaveResult r;
    static const std::vector<std::unique_ptr<CCtrlData>> noCtrls;
    const auto& ctrls = src.ctrls ? *src.ctrls : noCtrls;
    const LayoutFileNames names = LayoutFileNamesFor(path, ctrls.size());

    bool ok = false;
    const QByteArray block = LayoutBlockBytes(src, &ok);
    // Empties the path lists, so a failed save reports no file as written, and hands back the
    // filled result for the caller to return.
    auto fail = [&](LayoutMsg m, const QString& file, const QString& why) {
        r.message = m;
        r.failedPath = file;
        r.errorText = why;
        r.cfgPaths.clear();
        r.scuPath.clear();
        return r;
    };
    if (!ok)
        return fail(LayoutMsg::SaveFail, names.scu, QObject::tr("The layout cannot be written in this file format."));

    // Every file to a temporary first; the old files are replaced only when all are written.
    std::vector<std::unique_ptr<QSaveFile>> pending;
    QString why;
    // QSaveFile leaves the target alone until commit, so a return from the function before then
    // discards the files in pending and keeps the old ones.
    auto prepare = [&](const QString& file, const QByteArray& head) {
        auto f = std::make_unique<QSaveFile>(file);
        if (!f->open(QIODevice::WriteOnly)) {
            why = ErrorOf(*f);
            return false;
        }
        // Flushing here brings out errors such as a full disk while no old file has been replaced
        // yet.
        if ((!head.isEmpty() && !WritePiece(*f, head)) || !WritePiece(*f, block) || !f->flush()) {
            why = gc::writeFailureReason(*f);
            f->cancelWriting();
            return false;
        }
        pending.push_back(std::move(f));
        return true;
    };
    // With no controllers, names still holds one .cfg name, but the first bound keeps it from
    // being written.
    for (std::size_t i = 0; i < ctrls.size() && i < static_cast<std::size_t>(names.cfgs.size()); ++i) {
        const QString& cfg = names.cfgs[static_cast<qsizetype>(i)];
        if (!prepare(cfg, CfgHeader(*ctrls[i], outputMode)))
            return fail(CfgFailure(cfg), cfg, why);
    }
    // Prepared last on purpose: the commit loop recognises the .scu by its being the final entry
    // of pending.
    if (!prepare(names.scu, QByteArray()))
        return fail(LayoutMsg::SaveFail, names.scu, why);

    // Commits run one by one in the order of preparation. When one fails, the files after it are
    // cancelled and keep their old contents.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (!pending[i]->commit()) {
            const bool isScu = i + 1 == pending.size();
            const QString file = pending[i]->fileName();
            why = ErrorOf(*pending[i]);
            for (std::size_t j = i + 1; j < pending.size(); ++j)
                pending[j]->cancelWriting();
            return fail(isScu ? LayoutMsg::SaveFail : CfgFailure(file), file, why);
        }
    }
    for (std::size_t i = 0; i < ctrls.size() && i < static_cast<std::size_t>(names.cfgs.size()); ++i)
        r.cfgPaths << names.cfgs[static_cast<qsizetype>(i)];
    r.scuPath = names.scu;
    return r;
}

void RememberLayoutPath(const QString& path)
{
    // Absolute: the settings are read again from any working folder.
    const QString absolute = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    // Stored both in memory and in the settings, so the two agree; an empty path stays empty and
    // clears the remembered layout.
    theApp.m_sculptFile = absolute;
    LFile(theApp.SettingsPath(), QStringLiteral("Main")).WriteString(QStringLiteral("SculptFile"), absolute);
}

void ResetControllersForNewLayout()
{
    // The first controller object is kept and reset in place, so pointers to it stay valid; the
    // others are destroyed. The pin sets are not touched.
    if (g_ctrlData.size() > 1)
        g_ctrlData.erase(g_ctrlData.begin() + 1, g_ctrlData.end());
    if (g_ctrlData.empty())
        g_ctrlData.push_back(std::make_unique<CCtrlData>());
    else
        g_ctrlData.front()->Reset();
    UpdateChannelFlags();
}

QString FindLayoutFile(const QString& stored, const QString& documentDir)
{
    if (stored.isEmpty() || QFileInfo::exists(stored))
        return stored;
    // Both separators are searched, as a stored path may use either. "C:\shows\a.scu" with
    // documentDir "/home/docs" is looked for as "/home/docs/a.scu". Without a separator cut is -1
    // and the whole string is the name.
    const qsizetype cut = std::max(stored.lastIndexOf(u'\\'), stored.lastIndexOf(u'/'));
    const QString name = stored.mid(cut + 1);
    if (!name.isEmpty() && !documentDir.isEmpty()) {
        const QString beside = documentDir + u'/' + name;
        if (QFileInfo(beside).isFile())
            return beside;
    }
    // Nothing found beside the document: the stored path goes back unchanged, so the caller can
    // still name the file it wanted.
    return stored;
}

} // namespace layout
