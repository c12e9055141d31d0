#pragma once
// One LED controller of the installation (its model, ports and per-port settings) with its
// byte record inside the layout file, and the display module, a named block of cells in
// the order one port runs through them.
//
// Cell code: (row << 16) | column, column in the low 16 bits; row 0 is the top row.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
namespace gc {
class ByteReader;
class ByteWriter;
}

class CCtrlData {
public:
    static constexpr int kMaxPorts = 1024;
    // Length in bytes of the stored port-order table.
    static constexpr std::uint32_t kOrderBytes = 2 * kMaxPorts;
    // Stored order-table lengths above this make the record bad.
    static constexpr std::uint32_t kMaxOrderLength = 30000;
    // Lamps per port a record may carry (ports per group = 2048 / lamps per port).
    static constexpr std::uint16_t kMaxPixelsPerPort = 2048;

    // Model from the settings key "ControlerType" of section "Main" (default 0).
    CCtrlData();
    // Model given explicitly (layout reader, tests): no settings are read.
    explicit CCtrlData(std::uint8_t model);
    virtual ~CCtrlData();
    CCtrlData(const CCtrlData&) = default;
    CCtrlData& operator=(const CCtrlData&) = default;
    CCtrlData(CCtrlData&&) = default;
    CCtrlData& operator=(CCtrlData&&) = default;

    // Reads one record at the cursor in the form of the layout block's version character
    // and moves the cursor past it. Returns 1, or 0 for a bad record (truncated, more than
    // 1024 ports, cell counts past the data, lamps per port outside 1..2048, order-table
    // length above 30000 or past the data); then neither this record nor the cursor change.
    // The port lists are appended to, so call it on a newly constructed record.
    int Load(gc::ByteReader& cursor, char version);
    // The same, handing the cell codes of each port list to visit as they stand in the record
    // (count little-endian u32 fields at codes), as soon as they are read (while they are in
    // the cache); visit returning false makes the record bad. Lists of a record that turns
    // out bad have been visited too.
    using PortVisitor = std::function<bool(const std::uint8_t* codes, std::size_t count)>;
    int Load(gc::ByteReader& cursor, char version, const PortVisitor& visit);
    // The same over an in-memory image: cursor points into [.., end) and is advanced.
    int Load(const std::uint8_t*& cursor, const std::uint8_t* end, char version);
    // Writes one record in the current (version '7') form. False, writing nothing, when the
    // port count is above 1024.
    bool Save(gc::ByteWriter& out) const;
    // Empties all port lists, sets the port count to 0, shuffles the port order anew and
    // sets every port's pin set to 0.
    void Reset();
    // Fills m_portOrder with a new shuffled permutation of 0..1023 (draws 1024 numbers from
    // the C runtime's random sequence).
    void ShufflePortOrder();
    // One more than the highest port holding a lamp (0 when none does).
    int UsedPortCount() const;
    // m_portCount = UsedPortCount() (what the option window shows for a controller).
    void UpdatePortCount();
    // m_portCount raised to UsedPortCount() where it is below, so that the record carries
    // every wired port (a larger count, and the settings of the ports it covers, stay).
    // Whatever writes a record from the live wiring calls this first.
    void CoverWiredPorts();

    std::uint8_t m_model = 0;
    std::uint16_t m_portCount = 0;
    std::uint16_t m_secondPortCount = 0;
    std::uint16_t m_pixelsPerPort = 512;
    std::uint8_t m_portsPerGroup = 4;
    std::uint16_t m_bytesPerPort = 1536;
    std::array<std::vector<std::uint32_t>, kMaxPorts> m_ports;
    std::array<std::uint8_t, kMaxPorts> m_portPinSet;
    std::array<std::uint8_t, kMaxPorts> m_portIcId;
    std::array<std::uint8_t, kMaxPorts> m_portIcType;
    std::array<std::uint8_t, kMaxPorts> m_portExtra1;
    std::array<std::uint8_t, kMaxPorts> m_portExtra2;
    std::array<std::uint8_t, kMaxPorts> m_portFlags; // (grey level << 4) | 8 when reversed
    std::array<std::uint8_t, kMaxPorts> m_portExtra3;
    std::array<std::uint8_t, kMaxPorts> m_portExtra4;
    std::array<std::uint8_t, kMaxPorts> m_portExtra5;
    std::array<std::uint8_t, kMaxPorts> m_portExtra6;
    std::array<std::uint16_t, kMaxPorts> m_portOrder;
    std::array<std::uint8_t, kMaxPorts> m_work;

private:
    void InitTables();
};

// The controllers of the project, in order; index 0 is the first controller.
extern std::vector<std::unique_ptr<CCtrlData>> g_ctrlData;
// CoverWiredPorts of every controller of the list.
void CoverWiredPorts(const std::vector<std::unique_ptr<CCtrlData>>& ctrls);

class CDisplayModule {
public:
    static constexpr int kNameChars = 16; // zero-terminated, at most 15 used
    static constexpr int kHeadBytes = 38;

    CDisplayModule();
    ~CDisplayModule();
    CDisplayModule(const CDisplayModule&) = default;
    CDisplayModule& operator=(const CDisplayModule&) = default;
    CDisplayModule(CDisplayModule&&) = default;
    CDisplayModule& operator=(CDisplayModule&&) = default;

    // Writes the 38-byte head and the cells.
    void Save(gc::ByteWriter& out) const;
    bool Save(QIODevice& file) const;
    // Reads the head and the cells. True when all cell bytes were there; on a short read
    // the module stays as it was (the device's position is then undefined).
    bool Load(gc::ByteReader& in);
    bool Load(QIODevice& file);

    std::array<char16_t, kNameChars> m_name{};
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    std::uint16_t m_count = 0;
    // m_count relative cell codes ((row - top) << 16) | ((column - left) & 0xFFFF), in
    // wiring order; m_cells.size() == m_count.
    std::vector<std::uint32_t> m_cells;
};
