#pragma once
// The colour library: saved colour sequences in "ColorLib.clr" (program files, AppPaths), with
// the names the user gave them in "ColorLib.ini" beside it.
//
// "ColorLib.clr", little-endian:
//   0    u32 end[0] = 800, where the colour data begin
//   4k   u32 end[k], k = 1 .. 199: the offset just past the last colour of entry k; 0 = unused
//   800  the colours of all entries one after another, each u32 0x00RRGGBB
// Entry k holds the colours from end[k - 1] up to end[k]; the list ends at the first end[k]
// that is not above end[k - 1]. Deleting an entry moves the later colours down and keeps the
// file's length, so bytes may follow the last entry.
//
// "ColorLib.ini" (UTF-8): section [ColorLib] with, for each named entry k, Name<k>="<name>" and
// Check<k>=<CRC-32 of the entry's colour bytes, 8 hex digits>. A name whose check does not match
// the entry's colours (the files were changed apart) is not shown. Unnamed entries are listed by
// their colour count, "<n>Color".
//
// ColorLibrary holds the exact bytes of the file and the entries parsed from them. Parse checks
// the whole file before it gives a library; edits make a new library (the old one stays as it
// was) whose bytes are what the file must hold afterwards.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace colorlib {

constexpr int kMaxEntries = 199;
constexpr std::uint32_t kDataStart = 800;
constexpr int kMaxColoursPerEntry = 32767;
// The largest file a library can make: the table and 199 entries of the longest sequence.
constexpr std::uint64_t kMaxFileBytes = kDataStart + std::uint64_t(kMaxEntries) * kMaxColoursPerEntry * 4;
constexpr std::uint64_t kMaxNamesBytes = 1u << 20;

QString LibraryFileName(); // "ColorLib.clr"
QString NamesFileName();   // "ColorLib.ini"

// CRC-32 (the polynomial of zlib and PNG) of the bytes.
std::uint32_t Crc32(const char* data, std::size_t size);

// A name can be stored when it holds no '[', ']', '=', line break or other control character.
// The empty name stands for "no name".
bool IsStorableName(const QString& name);

} // namespace colorlib

class ColorLibrary {
public:
    struct Entry {
        std::uint32_t begin = 0; // end[k - 1]
        std::uint32_t end = 0;   // end[k]
        QString name;            // empty: none
        int ColourCount() const { return static_cast<int>((end - begin) / 4); }
    };

    // A library without a file: no entries, no bytes.
    ColorLibrary() = default;

    // Checks and parses the bytes of "ColorLib.clr" (and of the names file, may be empty). On
    // success fills out and returns true; otherwise leaves out as it was, gives the reason and
    // returns false: shorter than its table, end[0] not 800, an entry that reaches past the end of
    // the file, whose size is not a whole number of colours or that holds more than 32767
    // colours, or a file larger than any library can be.
    static bool Parse(const QByteArray& clr, const QByteArray& names, ColorLibrary& out, QString* reason = nullptr);

    bool HasFile() const { return !m_bytes.isEmpty(); }
    int Count() const { return static_cast<int>(m_entries.size()); }
    // Entry k, 1-based (1 .. Count()).
    const Entry& At(int k) const { return m_entries.at(static_cast<std::size_t>(k - 1)); }
    // The colours (0x00RRGGBB) of entry k.
    std::vector<std::uint32_t> Colours(int k) const;
    // What the list shows for entry k: its name, or "<n>Color" with its colour count.
    QString Label(int k) const;

    enum class EditResult {
        Done,
        Full,          // 199 entries already
        EmptySequence, // nothing to save
        BadName,       // the name would break the names file
        TooLong,       // more colours than a sequence can hold
        NoSuchEntry,
    };
    // Appends a sequence (colours 0x00RRGGBB) as entry Count() + 1, creating the table when the
    // library has no file yet. The colours go to end[Count()] and on, overwriting what lies
    // there; the slot after the new entry is cleared so that the list ends there.
    EditResult Append(std::span<const std::uint32_t> colours, const QString& name, ColorLibrary& out) const;
    // Removes entry k: the colours of the later entries move down over it, their end[] values
    // shrink by its size, end[Count()] becomes 0 and the file keeps its length.
    EditResult Remove(int k, ColorLibrary& out) const;

    // The exact bytes of "ColorLib.clr".
    const QByteArray& Bytes() const { return m_bytes; }
    bool HasNames() const;
    // The exact bytes of the names file.
    QByteArray NamesBytes() const;

    // Same file bytes and same names.
    bool SameAs(const ColorLibrary& other) const;

private:
    QByteArray m_bytes;
    std::vector<Entry> m_entries;
};

namespace colorlib {

enum class ReadStatus {
    Ok,      // read and checked
    Missing, // no library file: an empty library without a file
    Refused, // unreadable, damaged or oversized: out unchanged, reason given
};
// Reads the two files (the names file may be missing; an unreadable names file counts as no
// names). Never reads more than kMaxFileBytes.
ReadStatus ReadLibrary(const QString& clrPath, const QString& namesPath, ColorLibrary& out, QString* reason);

// Writes the library: first the names file (when the library has names or the file exists),
// then "ColorLib.clr", each replaced atomically. When the second write fails the names file
// is put back as it was. False with the reason when anything failed.
bool WriteLibrary(const ColorLibrary& library, const QString& clrPath, const QString& namesPath, QString* error);

} // namespace colorlib
