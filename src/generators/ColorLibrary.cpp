/*
 * Keeps colour sequences as the raw bytes of their file, together with a parsed list of offsets
 * and names that must always agree with the table in those bytes. Parse builds both from file
 * contents, while Append and Remove work on a copy, change bytes and list in step, and hand the
 * copy over only on success. Names live in a second text file, each with a checksum of its entry's
 * bytes, so a name is dropped once the colours under its number are no longer the ones it was
 * given to. ReadLibrary and WriteLibrary carry the pair of files to and from disk.
 */
#include "generators/ColorLibrary.h"

#include "platform/ByteStream.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace colorlib {

QString LibraryFileName() { return QStringLiteral("ColorLib.clr"); }
QString NamesFileName() { return QStringLiteral("ColorLib.ini"); }

// The common reflected CRC-32, the same value as zlib's crc32; empty data gives 0. Names files
// already on disk hold its results, so another variant would make their names be dropped.
std::uint32_t Crc32(const char* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<std::uint8_t>(data[i]);
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int b = 0; b < 8; ++b)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Refuses characters that could be taken for the structure of the names text, such as section
// brackets, the equals sign or a line break. An empty name passes and stands for an unnamed entry.
bool IsStorableName(const QString& name)
{
    for (QChar c : name) {
        if (c == u'[' || c == u']' || c == u'=' || c.category() == QChar::Other_Control
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

namespace {
const QString kSection = QStringLiteral("ColorLib");

std::uint32_t getU32(const QByteArray& b, std::uint64_t at)
{
    gc::ByteReader r(b);
    r.seek(at);
    return r.u32();
}

// Writes the low byte first. The caller must make sure that four bytes exist at the offset. Qt
// detaches a shared array here, so changing a copy leaves the source library as it was.
void putU32(QByteArray& b, std::uint64_t at, std::uint32_t v)
{
    char* p = b.data() + at;
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>((v >> 8) & 0xFF);
    p[2] = static_cast<char>((v >> 16) & 0xFF);
    p[3] = static_cast<char>((v >> 24) & 0xFF);
}

std::uint32_t entryCheck(const QByteArray& bytes, const ColorLibrary::Entry& e)
{
    return Crc32(bytes.constData() + e.begin, e.end - e.begin);
}

bool readSmallFile(const QString& path, QByteArray& out, std::uint64_t max)
{
    return QFileInfo::exists(path) && gc::readWholeFile(path, out, max);
}
} // namespace

} // namespace colorlib

using namespace colorlib;

// On refusal out is left untouched; reason may be null.
bool ColorLibrary::Parse(const QByteArray& clr, const QByteArray& names, ColorLibrary& out, QString* reason)
{
    auto refuse = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    const std::uint64_t size = static_cast<std::uint64_t>(clr.size());
    if (size > kMaxFileBytes)
        return refuse(QStringLiteral("the file is larger than any colour library can be"));
    if (size < kDataStart)
        return refuse(QStringLiteral("the file ends inside its table"));
    gc::ByteReader r(clr);
    std::uint32_t prev = r.u32();
    if (prev != kDataStart)
        return refuse(QStringLiteral("the file is not a colour library"));

    std::vector<Entry> entries;
    // Number k of the table is both the end of entry k and the start of entry k + 1. With S for
    // kDataStart, the numbers S, S+12, S+20, 0 give entries of 3 and 2 colours. A number that does
    // not rise ends the list, so an empty entry cannot exist.
    for (int k = 1; k <= kMaxEntries; ++k) {
        const std::uint32_t end = r.u32();
        if (end <= prev)
            break;
        if (end > size)
            return refuse(QStringLiteral("entry %1 reaches past the end of the file").arg(k));
        if ((end - prev) % 4 != 0)
            return refuse(QStringLiteral("entry %1 does not hold whole colours").arg(k));
        if ((end - prev) / 4 > std::uint32_t(kMaxColoursPerEntry))
            return refuse(QStringLiteral("entry %1 holds more colours than a sequence can").arg(k));
        entries.push_back(Entry{prev, end, QString()});
        prev = end;
    }
    if (!r.ok())
        return refuse(QStringLiteral("the file ends inside its table"));

    // Nothing in the names can make the library fail: a missing, unstorable or mismatched name
    // just leaves its entry unnamed.
    if (!names.isEmpty()) {
        gc::IniFile ini;
        ini.setText(QString::fromUtf8(names));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const int k = static_cast<int>(i) + 1;
            const std::optional<QString> name = ini.value(kSection, QStringLiteral("Name%1").arg(k));
            const std::optional<QString> check = ini.value(kSection, QStringLiteral("Check%1").arg(k));
            if (!name || !check || name->isEmpty() || !IsStorableName(*name))
                continue;
            bool ok = false;
            const std::uint32_t c = check->toUInt(&ok, 16);
            // The checksum is taken over the entry's present bytes, so a colour file changed
            // without its names file does not show old names on new colours.
            if (ok && c == entryCheck(clr, entries[i]))
                entries[i].name = *name;
        }
    }
    // The bytes are kept whole, including any that lie behind the last entry.
    out.m_bytes = clr;
    out.m_entries = std::move(entries);
    return true;
}

// k counts from 1 and must be an existing entry; it is not checked here.
std::vector<std::uint32_t> ColorLibrary::Colours(int k) const
{
    const Entry& e = At(k);
    std::vector<std::uint32_t> colours;
    colours.reserve(static_cast<std::size_t>(e.ColourCount()));
    gc::ByteReader r(m_bytes);
    r.seek(e.begin);
    for (int i = 0; i < e.ColourCount(); ++i)
        colours.push_back(r.u32());
    return colours;
}

// An unnamed entry of 7 colours is shown as "7Color".
QString ColorLibrary::Label(int k) const
{
    const Entry& e = At(k);
    return e.name.isEmpty() ? QStringLiteral("%1Color").arg(e.ColourCount()) : e.name;
}

// The receiver is not changed before the final assignment, so out may be the same object. On a
// result other than Done, out keeps its contents.
ColorLibrary::EditResult ColorLibrary::Append(std::span<const std::uint32_t> colours, const QString& name,
                                              ColorLibrary& out) const
{
    if (Count() >= kMaxEntries)
        return EditResult::Full;
    if (colours.empty())
        return EditResult::EmptySequence;
    if (colours.size() > static_cast<std::size_t>(kMaxColoursPerEntry))
        return EditResult::TooLong;
    if (!IsStorableName(name))
        return EditResult::BadName;

    ColorLibrary next;
    next.m_bytes = m_bytes;
    next.m_entries = m_entries;
    // A library that was never read has no bytes yet, so it gets a zeroed table whose first number
    // is the one Parse insists on.
    if (next.m_bytes.isEmpty()) {
        next.m_bytes = QByteArray(static_cast<qsizetype>(kDataStart), '\0');
        putU32(next.m_bytes, 0, kDataStart);
    }
    const int k = Count() + 1;
    // The new colours go right behind the last entry, not at the end of the file, so bytes left
    // over there by Remove are used again.
    const std::uint32_t begin = m_entries.empty() ? kDataStart : m_entries.back().end;
    const std::uint32_t end = begin + static_cast<std::uint32_t>(colours.size() * 4);
    if (static_cast<std::uint64_t>(next.m_bytes.size()) < end)
        next.m_bytes.append(static_cast<qsizetype>(end - next.m_bytes.size()), '\0');
    // The top byte is cleared: 0xFF112233 is stored as 33 22 11 00.
    for (std::size_t i = 0; i < colours.size(); ++i)
        putU32(next.m_bytes, begin + 4 * i, colours[i] & 0x00FFFFFFu);
    putU32(next.m_bytes, 4u * k, end);
    // The next slot may still hold an old number, and Parse would read it as one more entry. After
    // the last possible entry there is no such slot.
    if (k + 1 <= kMaxEntries)
        putU32(next.m_bytes, 4u * (k + 1), 0);
    next.m_entries.push_back(Entry{begin, end, name});
    out = std::move(next);
    return EditResult::Done;
}

// Closes the gap in the data, the table and the list, but leaves the length of the bytes as it is.
ColorLibrary::EditResult ColorLibrary::Remove(int k, ColorLibrary& out) const
{
    if (k < 1 || k > Count())
        return EditResult::NoSuchEntry;
    ColorLibrary next;
    next.m_bytes = m_bytes;
    next.m_entries = m_entries;
    const int m = Count();
    const Entry gone = At(k);
    const std::uint32_t size = gone.end - gone.begin;
    const std::uint32_t lastEnd = m_entries.back().end;
    if (k < m)
        std::memmove(next.m_bytes.data() + gone.begin, m_bytes.constData() + gone.end, lastEnd - gone.end);
    // Each later end moves one slot down and loses the removed size. For ends S+12, S+20, S+32,
    // removing entry 1 gives S+8, S+20 and then the 0 written below. Reading from the unchanged
    // m_bytes keeps the steps independent of each other.
    for (int j = k; j < m; ++j)
        putU32(next.m_bytes, 4u * j, getU32(m_bytes, 4u * (j + 1)) - size);
    putU32(next.m_bytes, 4u * m, 0);
    next.m_entries.erase(next.m_entries.begin() + (k - 1));
    // The list has to follow the table. Names stay valid, since their checksums depend on the
    // colours and not on the position.
    for (std::size_t i = static_cast<std::size_t>(k - 1); i < next.m_entries.size(); ++i) {
        next.m_entries[i].begin -= size;
        next.m_entries[i].end -= size;
    }
    out = std::move(next);
    return EditResult::Done;
}

bool ColorLibrary::HasNames() const
{
    for (const Entry& e : m_entries)
        if (!e.name.isEmpty())
            return true;
    return false;
}

// Keys carry the entry's present number, so after a Remove this text fits only the new bytes and
// has to be saved along with them.
QByteArray ColorLibrary::NamesBytes() const
{
    QString text = QStringLiteral("[ColorLib]\n");
    for (int k = 1; k <= Count(); ++k) {
        const Entry& e = At(k);
        if (e.name.isEmpty())
            continue;
        // The name is filled in last, so a "%1" inside it stays plain text.
        text += QStringLiteral("Name%1=\"%2\"\n").arg(k).arg(e.name);
        const QString check = QStringLiteral("%1").arg(entryCheck(m_bytes, e), 8, 16, QChar(u'0')).toUpper();
        text += QStringLiteral("Check%1=%2\n").arg(k).arg(check);
    }
    return text.toUtf8();
}

// Compares all bytes, also those behind the last entry: an Append that grew the bytes, followed by
// a Remove, does not compare equal to the start.
bool ColorLibrary::SameAs(const ColorLibrary& other) const
{
    if (m_bytes != other.m_bytes || Count() != other.Count())
        return false;
    for (int k = 1; k <= Count(); ++k)
        if (At(k).name != other.At(k).name)
            return false;
    return true;
}

namespace colorlib {

// A missing colour file empties out and sets no reason; a refused one leaves out as it was.
ReadStatus ReadLibrary(const QString& clrPath, const QString& namesPath, ColorLibrary& out, QString* reason)
{
    const QFileInfo fi(clrPath);
    if (!fi.exists()) {
        out = ColorLibrary();
        return ReadStatus::Missing;
    }
    if (static_cast<std::uint64_t>(fi.size()) > kMaxFileBytes) {
        if (reason)
            *reason = QStringLiteral("the file is larger than any colour library can be");
        return ReadStatus::Refused;
    }
    QByteArray clr;
    if (!gc::readWholeFile(clrPath, clr, kMaxFileBytes)) {
        if (reason)
            *reason = QStringLiteral("the file cannot be read");
        return ReadStatus::Refused;
    }
    QByteArray names;
    // An unreadable or oversized names file costs the names only, not the library.
    if (!readSmallFile(namesPath, names, kMaxNamesBytes))
        names.clear();
    return ColorLibrary::Parse(clr, names, out, reason) ? ReadStatus::Ok : ReadStatus::Refused;
}

// Names are written first, so a failure there leaves the colour file untouched. Should the program
// stop between the two writes, Parse drops names whose checksums do not fit the old colours.
bool WriteLibrary(const ColorLibrary& library, const QString& clrPath, const QString& namesPath, QString* error)
{
    const bool namesExisted = QFileInfo::exists(namesPath);
    QByteArray oldNames;
    bool haveOldNames = false;
    // An existing names file is rewritten even when no name is left, as its old names would
    // otherwise stay behind.
    const bool writeNames = library.HasNames() || namesExisted;
    if (writeNames) {
        if (namesExisted)
            haveOldNames = readSmallFile(namesPath, oldNames, kMaxNamesBytes);
        QString why;
        if (!gc::writeFileAtomic(namesPath, library.NamesBytes(), &why)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(namesPath, why);
            return false;
        }
    }
    QString why;
    if (!gc::writeFileAtomic(clrPath, library.Bytes(), &why)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(clrPath, why);
        // Puts back the former names, or removes the file if this call created it. The error
        // reported remains that of the colour file.
        if (writeNames) {
            if (haveOldNames)
                gc::writeFileAtomic(namesPath, oldNames);
            else if (!namesExisted)
                QFile::remove(namesPath);
        }
        return false;
    }
    return true;
}

} // namespace colorlib
