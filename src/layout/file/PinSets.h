#pragma once
// Pin sets: the channel order of an LED driver chip. A chip's output pin j + 1 carries the
// colour channel named by pin code map[j] (see PinCodeText). The program-wide table g_pinSets
// starts with six built-in sets; user sets follow (the library "PinSet.dat", merged layouts).
// A port names its pin set by table index (CCtrlData::m_portPinSet, one byte), so the table
// holds at most kMaxPinSets entries and every use of an index goes through PinSetAt.
//
// No widgets here: the light-setting dialog and the layout view call these.
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gc {
class ByteReader;
class ByteWriter;
} // namespace gc

// ---- pin codes ----
// Code c in 0..99: colour "BGR"[c % 3] of lamp c / 3 + 1; c in 100..254: "WY"[(c - 100) % 2]
// of lamp (c - 100) / 2 + 1; 255: the pin is not used.
constexpr std::uint8_t kPinUnused = 255;
constexpr std::uint8_t kFirstWyPinCode = 100;

// "B1", "Y3", ... ; "" for 255.
QString PinCodeText(std::uint8_t code);
// "R2" -> 5, "W1" -> 100, ...: letter B, G, R, W or Y (either case) and a lamp number from 1.
// -1 when the text is not such a code or the code would be 255 or more.
int PinCodeFromText(QStringView text);
// Pin code kinds of a code below 255.
inline bool IsWPinCode(std::uint8_t c) { return c >= kFirstWyPinCode && c < kPinUnused && (c - kFirstWyPinCode) % 2 == 0; }
inline bool IsYPinCode(std::uint8_t c) { return c >= kFirstWyPinCode && c < kPinUnused && (c - kFirstWyPinCode) % 2 == 1; }

// ---- one pin set: also the 115-byte record on disk and inside the layout block ----
class CPinSetData {
public:
    static constexpr std::size_t kRecordBytes = 115;
    static constexpr std::size_t kNameBytes = 50; // zero-terminated, at most 49 used
    static constexpr std::size_t kMapBytes = 64;
    static constexpr int kMaxChannels = 64;

    // Count 0, name and map zeroed.
    CPinSetData();

    // Channel count 1..64 and a name that is not empty: a set the table may hold.
    bool IsUsable() const;
    // The name in the file code page, as text (up to its first zero byte).
    QString Name() const;
    // Stores the name in the file code page. False (name unchanged) when the text is empty,
    // needs more than 49 bytes, or has characters the code page cannot hold.
    bool SetName(const QString& name);

    // Count, name and the whole 64-byte map equal.
    bool operator==(const CPinSetData& o) const = default;

    // The 115-byte record: u8 count | 50 bytes name | 64 bytes map.
    void Save(gc::ByteWriter& out) const;
    // Reads one whole record; false (this record unchanged) when fewer than 115 bytes are left.
    bool Load(gc::ByteReader& in);

    std::uint8_t m_count = 0;
    std::array<char, kNameBytes> m_name{};
    std::array<std::uint8_t, kMapBytes> m_map{};
};

// Maps as stored by the library's version 0 and by layout blocks before version '6': positions
// and values exchanged. Fills a table with 255 and sets table[stored[j]] = j for j < count with
// stored[j] < 64; the table replaces the map.
void ConvertInverseMap(CPinSetData& set);

// ---- the table ----
using PinSetTable = std::vector<std::unique_ptr<CPinSetData>>;

// A port's pin-set index is one byte: the table holds at most this many sets.
constexpr std::size_t kMaxPinSets = 256;
constexpr std::size_t kBuiltInPinSets = 6;

// The program's table. Filled by SetUpPinSets when the layout view is constructed.
extern PinSetTable g_pinSets;

// The set at index, or null when index is outside the table (a stale or loaded index).
const CPinSetData* PinSetAt(const PinSetTable& table, std::size_t index);
inline const CPinSetData* PinSetAt(std::size_t index) { return PinSetAt(g_pinSets, index); }

// The six built-in sets in their fixed order: RGB (2,1,0), RBG (2,0,1), GRB (1,2,0),
// BRG (1,0,2), GBR (0,2,1), BGR (0,1,2), count 3 each. (The names of the sets with maps 1,0,2
// and 0,2,1 break the letter rule; files depend on it.)
PinSetTable BuiltInPinSets();
// A deep copy of a table.
PinSetTable CopyPinSets(const PinSetTable& table);

// Appends a copy of set. False (nothing appended) when the table already holds kMaxPinSets.
bool AppendPinSet(PinSetTable& table, const CPinSetData& set);

// ---- the library "PinSet.dat" ----
// u16 n = table size - 5 | u16 version (1 = maps as they are, 0 = inverse maps) |
// (n - 1) x 115-byte records: table entries 6 onwards.
constexpr char kPinSetLibraryName[] = "PinSet.dat";
// Larger files are not read at all (a full table is 4 + 250 x 115 bytes).
constexpr std::uint64_t kMaxPinSetLibraryBytes = 64 * 1024;

// Parses library bytes into usable records (maps converted to the current form). Records with
// count 0, count above 64 or an empty name are dropped, a record cut short by the end of the
// data is dropped and nothing past the end is read, and at most kMaxPinSets - 6 records are
// taken. Returns false only when not even the 4-byte head is there.
bool ParsePinSetLibrary(const QByteArray& bytes, std::vector<CPinSetData>& records);
// Appends the records that the table does not hold yet (same count, name and first count map
// bytes), in order, while there is room. Returns how many were appended.
int MergePinSetLibrary(PinSetTable& table, const std::vector<CPinSetData>& records);
// The file's bytes for a table (version 1). A table of only the built-ins gives 01 00 01 00.
QByteArray PinSetLibraryBytes(const PinSetTable& table);

// Reads the library at path (opened read-only; missing, unreadable or oversized: nothing) and
// merges it into table. Returns how many sets were appended.
int LoadPinSetLibrary(PinSetTable& table, const QString& path);
// Writes the library atomically. False, the old file intact, when it cannot be written;
// errorText receives the reason.
bool SavePinSetLibrary(const PinSetTable& table, const QString& path, QString* errorText = nullptr);

// Where the library is read from (user copy first, then the program folder) and written to.
QString PinSetLibraryReadPath();
QString PinSetLibraryWritePath();

// The layout view's set-up: g_pinSets becomes the built-ins plus the library.
void SetUpPinSets();
// Empties g_pinSets (exit, tests).
void ClearPinSets();
