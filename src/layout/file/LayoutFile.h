#pragma once
// The layout files: the layout block (grid, sphere row counts, controllers, pin sets), the
// layout file ".scu" (the block alone) and the controller files ".cfg" (a header the controller
// reads from the memory card, then the block at offset 8000).
//
// How the layout view uses this (it shows messages and holds the grid; nothing here opens a
// window):
//
//   Open:  layout::LayoutState st;
//          auto r = layout::LoadLayoutFile(path, g_pinSets, st, {.normaliseByPixels = m_pOption != nullptr});
//          if (!r.ok()) { show LayoutMsgText(r.message) unless None; return 0; }  // nothing changed
//          layout::CommitLoadedLayout(st, path);   // g_ctrlData, g_pinSets, theApp, "SculptFile"
//          take st.grid into m_gridRows, m_gridCols, m_cells, m_pictureRect, m_sphereRowLeds;
//          clear the undo stacks, refresh the option window, BuildSphereRings for a sphere.
//   Save:  auto r = layout::SaveLayoutFiles(theApp.m_sculptFile, layout::LayoutSource::Current(
//                       m_gridRows, m_gridCols, m_sphereRowLeds), theApp.m_outputMode);
//          if (!r.ok()) { show LayoutMsgText(r.message); keep m_modified; }
//          else { layout::RememberLayoutPath(r.scuPath); m_modified = 0; }
//   New:   layout::ResetControllersForNewLayout(); theApp.m_sculptFile.clear();
//          take layout::NewLayoutGrid(cols, rows, theApp.m_sphere == 1) into the grid members.
//
// Byte layout of the block (little-endian):
//   "SCU" | version char ('7' written) | 6 zero bytes | u16 rows | u16 cols | u8 sphere |
//   (sphere only) i16 lamp count per row | u32 controller count | controller records
//   (CCtrlData, by version) | u32 pin-set count | 115-byte pin-set records (the whole table).
#include "layout/file/LayoutMessages.h"
#include "layout/file/PinSets.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CCtrlData;

namespace gc {
class ByteWriter;
}

namespace layout {

constexpr char kLayoutVersion = '7';
constexpr char kOldestLayoutVersion = '3';
// Where the layout block starts in a controller file, and the smallest controller file.
constexpr std::size_t kCfgBlockOffset = 8000;
constexpr std::size_t kMinCfgFileBytes = kCfgBlockOffset + 4;
// The head of the block up to the sphere row counts.
constexpr std::size_t kBlockHeadBytes = 15;
// Larger layout files are not read.
constexpr std::uint64_t kMaxLayoutFileBytes = 1ull << 31;
// The largest layout grid: at most kMaxGridSide cells a side (the file keeps each side in 16
// bits) and at most kMaxGridCells cells in all (8192 x 8192). Every way of making a grid (New,
// Open, Scale, the drawing and picture imports) keeps to it, so that whatever is made can be
// saved and opened again; the refusal is LayoutMsg::GridTooLarge. (A few bytes of file could
// otherwise ask for gigabytes.)
constexpr int kMaxGridSide = 65535;
constexpr std::uint64_t kMaxGridCells = 1ull << 26;
// True when a grid of cols x rows is at least 1 x 1 and within both limits. Takes doubles so
// that a size computed in floating point is checked before it is converted (NaN fails).
bool GridSizeFits(double cols, double rows);
// Files of more controllers are refused.
constexpr std::uint32_t kMaxControllers = 4096;

// ---- helpers ----
// base ^ exponent mod modulus, right-to-left square and multiply with 64-bit products;
// exponent 0 gives 1 (modulus 0 or 1 gives 0).
std::uint32_t PowMod64(std::uint32_t base, std::uint32_t exponent, std::uint32_t modulus);

// The two fixed values of the version '3' word transform. The format's own values are not
// known to this program: without a key, version '3' files are refused as unsupported.
struct Version3Key {
    std::uint32_t modulus = 0;
    std::uint32_t exponent = 0;
    bool known() const { return modulus > 1; }
};
// Undoes the version '3' scrambling of a block in place (len = bytes from the block's start to
// the end of the file; the first 10 bytes never change): first the five-byte halves of every
// 10-byte group from offset 10 that ends before the last byte change places, then every u32 at
// offsets 10, 14, ... below len - 4 whose value is below the modulus becomes
// PowMod64(word, exponent, modulus).
void UnscrambleVersion3(std::uint8_t* block, std::size_t len, const Version3Key& key);
// The inverse (for making test files; the editor never writes version '3'): word transform
// with the given exponent, then the half exchange.
void ScrambleVersion3(std::uint8_t* block, std::size_t len, const Version3Key& key);

// ---- the grid part of a layout: what the layout view keeps in its own members ----
struct LayoutGrid {
    std::uint16_t rows = 0; // CSculptView::m_gridRows
    std::uint16_t cols = 0; // CSculptView::m_gridCols
    // CSculptView::m_cells: rows x cols, row-major: the port entries on each cell (0 free);
    // a sphere's cells past a row's lamp count hold 1 (blocked).
    std::vector<std::uint8_t> cells;
    // CSculptView::m_pictureRect: (0, 0, cols x 10, rows x 10), tenths of a cell.
    std::array<int, 4> pictureRect{};
    // CGlowcastApp::m_sphere.
    bool sphere = false;
    // CSculptView::m_sphereRowLeds: one lamp count per row (0..cols) for a sphere, else empty.
    std::vector<std::int16_t> sphereRowLeds;
};

// A whole layout, parsed and checked, not yet the program's.
struct LayoutState {
    LayoutGrid grid;
    // Fresh controllers (at least one after a successful load).
    std::vector<std::unique_ptr<CCtrlData>> ctrls;
    // The pin-set table the load merged into (a copy of the current one, new sets appended);
    // the controllers' indices refer to it.
    PinSetTable pinSets;
};

// A free grid of rows x cols (each held to 1..65535), picture rect (0, 0, cols x 10, rows x 10);
// for a sphere the lamp counts per row (SphereRowCounts) with the cells past them blocked.
LayoutGrid NewLayoutGrid(int cols, int rows, bool sphere);
// Lamps of each row of a sphere of rows latitude bands whose widest rows have cols lamps.
// (4 rows, 10 cols: 7, 10, 10, 7; 5 rows, 10 cols: 6, 9, 10, 9, 6.)
std::vector<std::int16_t> SphereRowCounts(int rows, int cols);
// Rebuilds the occupancy of a grid from the controllers' port lists (the sphere's blocked cells
// included). Codes outside the grid are skipped (the reader has refused them before).
void RebuildOccupancy(LayoutGrid& grid, const std::vector<std::unique_ptr<CCtrlData>>& ctrls);

// ---- reading ----
enum class LoadStatus {
    Ok,
    // The file could not be opened or read: no message.
    CannotOpen,
    // No "SCU" at offset 0 or 8000, a version below '3' (or above 0x7F), a version '3' file
    // without its key, an empty grid, too many controllers, a body that is bad or cut short,
    // or a cell code outside the grid: the not-supported message.
    Unsupported,
    // A grid past the limits (GridSizeFits): GridTooLarge, which names them.
    GridTooLarge,
    // The file's pin sets would take the table past 256 entries: PinSetTableFull.
    PinSetTableFull,
};

struct LoadResult {
    LoadStatus status = LoadStatus::Ok;
    LayoutMsg message = LayoutMsg::None;
    char version = 0; // the block's version character, when the head was read
    std::uint32_t fileControllers = 0; // controllers the file held (a default one is added to none)
    bool ok() const { return status == LoadStatus::Ok; }
};

struct LoadOptions {
    // The option window is open: the first controller's ports per group and bytes per port
    // follow its lamps per port (256 -> 8/768, 512 -> 4/1536, 1024 -> 2/3072, 2048 -> 1/6144).
    bool normaliseByPixels = false;
    Version3Key version3Key;
};

// Parses a layout file's bytes (a ".scu", or a ".cfg" with the block at 8000) into out, which
// it fills afresh. The pin sets of the file are merged into a copy of current (file index 0 and
// sets already in place are skipped, unused ones are not added, equal maps map to the existing
// entry, at most 256 entries) and the ports' indices remapped. Every count and cell code is
// checked against the bytes left and the grid (a cell code must name a cell of the grid).
// The first controller gets ports per group 2/4/8/12 for models 4..7. On failure out is
// unspecified and nothing else has changed.
LoadResult ParseLayout(const QByteArray& file, const PinSetTable& current, LayoutState& out,
                       const LoadOptions& options = {});
// Reads the file at path (read-only) and parses it; then, when the side file path + "2" exists,
// applies its "controller,port,value" lines to m_portIcType (lines out of range ignored).
LoadResult LoadLayoutFile(const QString& path, const PinSetTable& current, LayoutState& out,
                          const LoadOptions& options = {});
// Applies a side file's text to the controllers.
void ApplyIcTypeSideFile(const QByteArray& text, std::vector<std::unique_ptr<CCtrlData>>& ctrls);

// Makes a loaded layout the program's: g_ctrlData and g_pinSets take the state's controllers
// and table (the state keeps its grid), theApp.m_sphere the grid's flag, a sphere layout also
// sets theApp.m_rows and m_cols to the grid's size, the W/Y flags follow the pin sets the
// loaded ports use (UpdateChannelFlags: a plain layout loaded after a W layout leaves W mode),
// and path is remembered (RememberLayoutPath).
void CommitLoadedLayout(LayoutState& state, const QString& path);

// ---- writing ----
// What a layout block is written from.
struct LayoutSource {
    std::uint16_t rows = 0;
    std::uint16_t cols = 0;
    bool sphere = false;
    // Lamp counts per row; rows past its end are written as 0.
    std::span<const std::int16_t> sphereRowLeds;
    const std::vector<std::unique_ptr<CCtrlData>>* ctrls = nullptr;
    const PinSetTable* pinSets = nullptr;

    // The program's layout: the view's grid size and row counts, theApp.m_sphere, g_ctrlData,
    // g_pinSets. Every controller's port count is first raised to cover its wiring
    // (CCtrlData::CoverWiredPorts), so that no wired port is left out of its record.
    static LayoutSource Current(std::uint16_t gridRows, std::uint16_t gridCols,
                                std::span<const std::int16_t> sphereRowLeds);
    // A loaded or new state.
    static LayoutSource Of(const LayoutState& state);
};

// Appends the block in the current version. False (the writer holds a partial block) when a
// controller record cannot be written (more than 1024 ports) or there are more than 2^32 - 1
// controllers or pin sets.
bool WriteLayoutBlock(gc::ByteWriter& out, const LayoutSource& src);
QByteArray LayoutBlockBytes(const LayoutSource& src, bool* ok = nullptr);

// The controller file's group count N for an output mode: mode 0: ports / (2048 /
// (bytes per port / 3)) rounded up; mode 1: ports / (2048 / lamps per port) rounded up;
// modes 5..8: 2, 4, 8, 12; otherwise 1. Out-of-range lamp or byte counts give 1 group a port.
std::uint16_t CfgGroupCount(const CCtrlData& ctrl, int outputMode);
// The controller file's head (8000 bytes): u8 1 | u16 N | max(N, 32) IC-id bytes
// (m_portIcId[g x ports per group], 0 past port 1023) | zeros up to 8000.
QByteArray CfgHeader(const CCtrlData& ctrl, int outputMode);
// A whole controller file: CfgHeader then the block.
QByteArray CfgFileBytes(const CCtrlData& ctrl, int outputMode, const QByteArray& block);

struct SaveResult {
    LayoutMsg message = LayoutMsg::None;
    QString failedPath; // the file that could not be written
    QString errorText;  // the reason the system gave
    QString scuPath;    // the layout file written (base + ".scu")
    QStringList cfgPaths;
    bool ok() const { return message == LayoutMsg::None; }
};

// Writes one controller file atomically (the card output's "QX.cfg" too). CfgWriteFail (its
// folder is missing) or CfgWriteFailInFolder when it cannot be written; an old file stays as
// it was.
SaveResult WriteCfg(const CCtrlData& ctrl, const QString& path, const LayoutSource& src, int outputMode);

// The files of a layout path: base = the path without the file name's extension (the last
// ".xxx" of the file name, of any length, if there is one); "base.cfg" for at most one
// controller, else "base_1.cfg", "base_2.cfg", ...; then "base.scu".
struct LayoutFileNames {
    QString base;
    QString scu;
    QStringList cfgs;
};
LayoutFileNames LayoutFileNamesFor(const QString& path, std::size_t ctrlCount);

// Writes the controller files and the layout file of path. Every file is written to a
// temporary first; only when all are written do they replace the old files, so a failure
// leaves every old file as it was and names the file and the reason (CfgWriteFail or
// CfgWriteFailInFolder for a controller file, SaveFail for the layout file). Touches no
// program state.
SaveResult SaveLayoutFiles(const QString& path, const LayoutSource& src, int outputMode);

// theApp.m_sculptFile = path and "SculptFile" in section "Main" of "Glowcast.ini", both as an
// absolute path (a relative one is taken from the working folder).
void RememberLayoutPath(const QString& path);

// The New command's controllers: all but the first deleted, the first reset (empty ports);
// one default controller when there was none.
void ResetControllersForNewLayout();

// A layout path as a document or frame set stores it (often a Windows path, whose bytes are
// kept): the path itself when that file exists, else the file of that name (after the last
// '\\' or '/') in documentDir when that exists, else the path unchanged (the loader then
// reports the miss).
QString FindLayoutFile(const QString& stored, const QString& documentDir);

} // namespace layout
