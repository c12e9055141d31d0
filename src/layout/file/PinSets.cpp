/*
 * Converts pin codes to and from text, reads and writes pin-set records, and builds the table that
 * ports index into. On loading, the file's bytes become records, the records are merged behind the
 * built-in sets, and the finished table is moved into g_pinSets. Saving skips the first six
 * entries without looking at them, so a table passed to it must start with the built-ins.
 */
#include "layout/file/PinSets.h"

#include "platform/AppPaths.h"
#include "platform/ByteStream.h"
#include "platform/CodePage.h"

#include <QFile>

#include <algorithm>
#include <cstring>

PinSetTable g_pinSets;

// ---- pin codes ----

QString PinCodeText(std::uint8_t code)
{
    // Tested first, because 255 would otherwise reach the W/Y branch and read as "Y78".
    if (code == kPinUnused)
        return {};
    if (code < kFirstWyPinCode)
        return QStringLiteral("%1%2").arg(QChar("BGR"[code % 3])).arg(code / 3 + 1);
    const int c = code - kFirstWyPinCode;
    return QStringLiteral("%1%2").arg(QChar("WY"[c % 2])).arg(c / 2 + 1);
}

int PinCodeFromText(QStringView text)
{
    // At most three digits follow the letter, so n stays at or below 999 and the sums below cannot
    // overflow.
    if (text.size() < 2 || text.size() > 4)
        return -1;
    int n = 0;
    for (QChar ch : text.mid(1)) {
        if (ch < u'0' || ch > u'9')
            return -1;
        n = n * 10 + (ch.unicode() - u'0');
    }
    // Lamp 0 has to go here: "W0" would give 98, which is the code of "R33".
    if (n < 1)
        return -1;
    int code = -1;
    bool rgb = true;
    // Lamp n starts at 3 * (n - 1) for B, G, R and at 100 + 2 * (n - 1) for W, Y, so "R2" gives 5
    // and "Y3" gives 105. At the limits, "B34" gives 99 and passes while "G34" gives 100 and is
    // refused; "W78" gives 254 and passes while "Y78" gives 255 and is refused.
    switch (text[0].toUpper().unicode()) {
    case u'B': code = 3 * n - 3; break;
    case u'G': code = 3 * n - 2; break;
    case u'R': code = 3 * n - 1; break;
    case u'W': code = 2 * n + 98; rgb = false; break;
    case u'Y': code = 2 * n + 99; rgb = false; break;
    default: return -1;
    }
    // A B, G or R code of 100 or more would name a W or Y pin: the text and the code must
    // tell the same channel.
    if (code >= kPinUnused || (rgb && code >= kFirstWyPinCode))
        return -1;
    return code;
}

// ---- one pin set ----

CPinSetData::CPinSetData() = default;

bool CPinSetData::IsUsable() const
{
    // The map bytes are not looked at, so a usable set may still hold any pin code.
    return m_count >= 1 && m_count <= kMaxChannels && m_name[0] != 0;
}

QString CPinSetData::Name() const
{
    return gc::fromFixedAnsi(m_name.data(), kNameBytes);
}

bool CPinSetData::SetName(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QByteArray bytes = gc::toAnsi(name);
    // The conversion back to text finds characters that the code page replaced by others.
    if (bytes.size() > static_cast<qsizetype>(kNameBytes - 1) || bytes.contains('\0') || gc::fromAnsi(bytes) != name)
        return false;
    // All 50 bytes are cleared because operator== compares them whole: the tail of a longer old
    // name would make equal names differ.
    m_name.fill(0);
    std::memcpy(m_name.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

void CPinSetData::Save(gc::ByteWriter& out) const
{
    out.u8(m_count);
    out.bytes(m_name.data(), kNameBytes);
    out.bytes(m_map.data(), kMapBytes);
}

bool CPinSetData::Load(gc::ByteReader& in)
{
    if (in.failed() || in.remaining() < kRecordBytes)
        return false;
    m_count = in.u8();
    in.bytes(m_name.data(), kNameBytes);
    in.bytes(m_map.data(), kMapBytes);
    return true;
}

void ConvertInverseMap(CPinSetData& set)
{
    // Stored 1,2,0 with count 3 becomes 2,0,1. When two pins store the same value the later one
    // wins. Run this only once per set, as a second run turns such a map back.
    std::array<std::uint8_t, CPinSetData::kMapBytes> table;
    table.fill(kPinUnused);
    // m_count is a byte and may be as high as 255, so it is held to the map's 64 entries.
    const int n = std::min<int>(set.m_count, CPinSetData::kMaxChannels);
    for (int j = 0; j < n; ++j)
        if (set.m_map[j] < CPinSetData::kMapBytes)
            table[set.m_map[j]] = static_cast<std::uint8_t>(j);
    set.m_map = table;
}

// ---- the table ----

const CPinSetData* PinSetAt(const PinSetTable& table, std::size_t index)
{
    // An empty slot inside the table gives null as well.
    return index < table.size() ? table[index].get() : nullptr;
}

PinSetTable BuiltInPinSets()
{
    PinSetTable table;
    // Every ordering of the three channels, the counters running from 2 down to 0; the pins
    // past the three channels are unused (255).
    for (int i = 2; i >= 0; --i)
        for (int j = 2; j >= 0; --j)
            for (int k = 2; k >= 0; --k) {
                // Leaves 6 of the 27 combinations. Their order is fixed by the loops and must
                // stay, since ports refer to sets by index.
                if (i == j || j == k || i == k)
                    continue;
                auto set = std::make_unique<CPinSetData>();
                set->m_count = 3;
                set->m_map.fill(kPinUnused);
                set->m_map[0] = static_cast<std::uint8_t>(i);
                set->m_map[1] = static_cast<std::uint8_t>(j);
                set->m_map[2] = static_cast<std::uint8_t>(k);
                // By their letters 0,2,1 would read "BRG" and 1,0,2 "GBR"; these two names are
                // exchanged.
                const char* name = nullptr;
                if (i == 0 && j == 2 && k == 1)
                    name = "GBR";
                else if (i == 1 && j == 0 && k == 2)
                    name = "BRG";
                if (name) {
                    std::memcpy(set->m_name.data(), name, 3);
                } else {
                    set->m_name[0] = "BGR"[i];
                    set->m_name[1] = "BGR"[j];
                    set->m_name[2] = "BGR"[k];
                }
                table.push_back(std::move(set));
            }
    return table;
}

PinSetTable CopyPinSets(const PinSetTable& table)
{
    PinSetTable copy;
    copy.reserve(table.size());
    // An empty slot becomes an empty set, not a gap, so the indexes in the copy match the
    // original.
    for (const auto& s : table)
        copy.push_back(std::make_unique<CPinSetData>(s ? *s : CPinSetData()));
    return copy;
}

bool AppendPinSet(PinSetTable& table, const CPinSetData& set)
{
    if (table.size() >= kMaxPinSets)
        return false;
    table.push_back(std::make_unique<CPinSetData>(set));
    return true;
}

// ---- the library ----

bool ParsePinSetLibrary(const QByteArray& bytes, std::vector<CPinSetData>& records)
{
    records.clear();
    gc::ByteReader in(bytes);
    // The head holds one more than the number of records, hence the loop from 1. A head of 1 or
    // less gives no records and still counts as success.
    const int n = in.i16();
    const std::uint16_t version = in.u16();
    if (!in.ok())
        return false;
    const std::size_t room = kMaxPinSets - kBuiltInPinSets;
    for (int i = 1; i < n && records.size() < room; ++i) {
        CPinSetData rec;
        if (!rec.Load(in))
            break;
        // The record's bytes are already consumed, so the next one is read from the right place; a
        // dropped record takes no room.
        if (!rec.IsUsable())
            continue;
        if (version == 0)
            ConvertInverseMap(rec);
        records.push_back(rec);
    }
    return true;
}

namespace {
// Map bytes past the count are ignored: built-in sets hold 255 there, a record from a file may
// hold something else.
bool SameLibraryEntry(const CPinSetData& a, const CPinSetData& b)
{
    if (a.m_count != b.m_count)
        return false;
    if (std::strncmp(a.m_name.data(), b.m_name.data(), CPinSetData::kNameBytes) != 0)
        return false;
    const std::size_t n = std::min<std::size_t>(a.m_count, CPinSetData::kMapBytes);
    return std::equal(a.m_map.begin(), a.m_map.begin() + n, b.m_map.begin());
}
} // namespace

int MergePinSetLibrary(PinSetTable& table, const std::vector<CPinSetData>& records)
{
    int added = 0;
    for (const CPinSetData& rec : records) {
        // The search covers records appended earlier in this loop, so a set listed twice is added
        // once. Sets with equal names but different maps are both kept.
        const bool known = std::any_of(table.begin(), table.end(),
                                       [&](const auto& s) { return s && SameLibraryEntry(*s, rec); });
        if (known)
            continue;
        if (!AppendPinSet(table, rec))
            break;
        ++added;
    }
    return added;
}

QByteArray PinSetLibraryBytes(const PinSetTable& table)
{
    gc::ByteWriter out;
    const std::size_t users = table.size() > kBuiltInPinSets ? table.size() - kBuiltInPinSets : 0;
    out.reserve(4 + users * CPinSetData::kRecordBytes);
    // A table of 8 sets has 2 user sets: the head says 3 and the file takes 4 + 2 x 115 = 234
    // bytes.
    out.u16(static_cast<std::uint16_t>(users + 1));
    out.u16(1);
    // An empty slot is written as a zeroed record to keep the head's count true;
    // ParsePinSetLibrary drops it on reading.
    for (std::size_t i = kBuiltInPinSets; i < table.size(); ++i)
        (table[i] ? *table[i] : CPinSetData()).Save(out);
    return out.take();
}

int LoadPinSetLibrary(PinSetTable& table, const QString& path)
{
    QByteArray bytes;
    // The result 0 does not tell a failed read from a library with nothing new.
    if (!gc::readWholeFile(path, bytes, kMaxPinSetLibraryBytes))
        return 0;
    std::vector<CPinSetData> records;
    if (!ParsePinSetLibrary(bytes, records))
        return 0;
    return MergePinSetLibrary(table, records);
}

bool SavePinSetLibrary(const PinSetTable& table, const QString& path, QString* errorText)
{
    return gc::writeFileAtomic(path, PinSetLibraryBytes(table), errorText);
}

QString PinSetLibraryReadPath()
{
    return gc::AppPaths::readPath(QString::fromLatin1(kPinSetLibraryName));
}

QString PinSetLibraryWritePath()
{
    return gc::AppPaths::writePath(QString::fromLatin1(kPinSetLibraryName));
}

void SetUpPinSets()
{
    PinSetTable table = BuiltInPinSets();
    LoadPinSetLibrary(table, PinSetLibraryReadPath());
    // Replacing the table destroys the old sets, so pointers obtained from PinSetAt before this
    // call must not be used afterwards.
    g_pinSets = std::move(table);
}

void ClearPinSets()
{
    g_pinSets.clear();
}
