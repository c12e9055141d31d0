/*
 * Holds the pin-set editor's logic without its window: parsing typed pin strings, storing and
 * deleting sets, and writing controller test files. Typed text is split into pin names by
 * ParsePinString, and StorePinSet turns such names into byte codes through StorePinCode before it
 * touches the table. Ports refer to sets by table index, so DeletePinSet has to renumber them in
 * the controllers it is given. The test data is a .cfg and a .dat written under one base path.
 */
#include "layout/file/PinSetEditor.h"

#include "core/model/CtrlData.h"
#include "platform/ByteStream.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"

#include <QIODevice>

#include <algorithm>

namespace pinedit {

namespace {

constexpr char kPinLetters[] = "RGBWY";
constexpr int kListLamps = 21;
constexpr qsizetype kPinStringChars = 253;

bool IsPinLetter(QChar c)
{
    return c == u'R' || c == u'G' || c == u'B' || c == u'W' || c == u'Y';
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QStringList PinListTexts()
{
    QStringList texts;
    texts.reserve(kListLamps * 5);
    // Grouped by lamp, not by colour: R1, G1, B1, W1, Y1, R2 and so on up to Y21.
    for (int lamp = 1; lamp <= kListLamps; ++lamp)
        for (int l = 0; l < 5; ++l)
            texts.push_back(QStringLiteral("%1%2").arg(QChar(kPinLetters[l])).arg(lamp));
    return texts;
}

// ---- the quick-entry pin string ----

PinStringParse ParsePinString(const QString& whole)
{
    PinStringParse out;
    const QString text = whole.left(kPinStringChars);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && out.pins.size() < kPins) {
        const QChar c = text[i];
        if (c == u' ') {
            out.pins.push_back(QStringLiteral(" "));
            i += 1;
        } else if (IsPinLetter(c)) {
            if (i + 1 < n && IsDigit(text[i + 1])) {
                // A pin takes two digits at most, so in "R123" the pin is "R12" and the "3" then
                // cuts the text to "R12" with the caret at 3.
                const qsizetype len = (i + 2 < n && IsDigit(text[i + 2])) ? 3 : 2;
                out.pins.push_back(text.mid(i, len));
                i += len;
            } else {
                // A letter at the very end is not an error, since its digit may still be typed.
                // Followed by anything but a digit, it is kept and the rest cut: "R1Gx" becomes
                // "R1G" with the caret at 3.
                if (i + 1 < n) {
                    out.cut = true;
                    out.text = text.left(i + 1);
                    out.caret = int(i + 1);
                }
                break;
            }
        } else {
            out.cut = true;
            out.text = text.left(i);
            out.caret = int(i);
            break;
        }
    }
    return out;
}

// ---- store and delete ----

int StorePinCode(const QString& text)
{
    if (text.size() < 2)
        return kPinUnused;
    const std::int64_t lamp = gc::IniFile::parseInt(text.mid(1), 0);
    if (lamp < 1)
        return -1;
    std::int64_t code = -1;
    bool wy = false;
    // Each lamp has three consecutive codes in the order B, G, R (B1 = 0, G1 = 1, R1 = 2, B2 = 3),
    // while W and Y alternate from 100 (W1 = 100, Y1 = 101, W2 = 102).
    switch (text[0].unicode()) {
    case u'B': code = 3 * lamp - 3; break;
    case u'G': code = 3 * lamp - 2; break;
    case u'R': code = 3 * lamp - 1; break;
    case u'W': code = 2 * lamp + 98; wy = true; break;
    case u'Y': code = 2 * lamp + 99; wy = true; break;
    default: return -1;
    }
    // Keeps the two ranges apart: a high R, G or B lamp must not run into the W/Y codes, nor a W
    // or Y lamp reach the unused marker.
    const bool good = wy ? code >= kFirstWyPinCode && code < kPinUnused : code < kFirstWyPinCode;
    return good ? int(code) : -1;
}

QString StoredPinSetName(const QString& name)
{
    QString s = name.left(int(CPinSetData::kNameBytes) - 1);
    // The limit is in encoded bytes and one character may take several, so characters are dropped
    // until the name fits. When the chop leaves the first half of a surrogate pair at the end,
    // that half goes too.
    while (!s.isEmpty() && gc::toAnsi(s).size() > qsizetype(CPinSetData::kNameBytes - 1)) {
        s.chop(1);
        if (!s.isEmpty() && s.back().isHighSurrogate())
            s.chop(1);
    }
    return s;
}

// Replaces the set of that name or appends a new one. All pins are converted before the table is
// touched, so a bad pin, reported by its 1-based number, changes nothing. The W/Y flags are only
// reported in raised; the program's flags are not set here.
StoreResult StorePinSet(PinSetTable& table, const QString& name, int count, const QStringList& pins)
{
    StoreResult r;
    if (count < 1 || count > kPins)
        return r;
    std::array<std::uint8_t, CPinSetData::kMapBytes> map;
    map.fill(kPinUnused);
    ChannelFlags raised;
    for (int j = 0; j < count; ++j) {
        // A list shorter than count yields empty texts here, which are stored as unused pins.
        const int code = StorePinCode(pins.value(j));
        if (code < 0) {
            r.kind = StoreResult::Kind::BadPin;
            r.badPin = j + 1;
            return r;
        }
        map[std::size_t(j)] = std::uint8_t(code);
        raised.useW = raised.useW || IsWPinCode(std::uint8_t(code));
        raised.useY = raised.useY || IsYPinCode(std::uint8_t(code));
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i]->Name() != name)
            continue;
        if (i < kBuiltInPinSets)
            return r; // a built-in set stays as it is
        table[i]->m_map = map;
        table[i]->m_count = std::uint8_t(count);
        r.kind = StoreResult::Kind::Replaced;
        r.index = int(i);
        r.raised = raised;
        return r;
    }
    CPinSetData set;
    if (!set.SetName(StoredPinSetName(name))) {
        r.kind = StoreResult::Kind::BadName;
        return r;
    }
    set.m_map = map;
    set.m_count = std::uint8_t(count);
    if (!AppendPinSet(table, set)) {
        r.kind = StoreResult::Kind::TableFull;
        return r;
    }
    r.kind = StoreResult::Kind::Appended;
    r.index = int(table.size()) - 1;
    r.raised = raised;
    return r;
}

bool DeletePinSet(PinSetTable& table, std::size_t s, std::vector<std::unique_ptr<CCtrlData>>& ctrls,
                  int* portsReset)
{
    if (portsReset)
        *portsReset = 0;
    if (s < kBuiltInPinSets || s >= table.size())
        return false;
    table.erase(table.begin() + std::ptrdiff_t(s));
    for (const std::unique_ptr<CCtrlData>& c : ctrls) {
        if (!c)
            continue;
        // Every port entry is renumbered, also those past m_portCount. With set 5 deleted, a port
        // on 5 goes to 0, one on 6 moves to 5 and one on 4 stays.
        for (std::uint8_t& used : c->m_portPinSet) {
            if (used == s) {
                used = 0;
                if (portsReset)
                    ++*portsReset;
            } else if (used > s)
                --used;
            // Catches an index that was already outside the table; it falls back to 0 and is not
            // counted in portsReset.
            if (used >= table.size())
                used = 0;
        }
    }
    return true;
}

// ---- the controller test files ----

QString TestDataBase(const QString& path)
{
    // Strips one extension only, in either case, so that WriteTestData can add both of its own:
    // "a.DAT" gives "a".
    if (path.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive) ||
        path.endsWith(QStringLiteral(".cfg"), Qt::CaseInsensitive))
        return path.left(path.size() - 4);
    return path;
}

QByteArray TestCfgBytes(const CCtrlData* ctrl)
{
    // Follows the start of layout::CfgHeader: the byte 1, a little-endian group count of 1 (bytes
    // 1 and 2), then 32 IC ids from offset 3. Without a controller the ids stay 0.
    QByteArray b(kTestCfgBytes, '\0');
    b[0] = 1;
    b[1] = 1;
    if (ctrl)
        for (int p = 0; p < 32; ++p)
            b[3 + p] = char(ctrl->m_portIcId[std::size_t(p)]);
    return b;
}

std::uint64_t TestDatBytes(int n)
{
    n = std::clamp(n, 0, kPins);
    // Must agree with WriteTestDat: 100 grey frames, then 100 lit and 10 grey for each channel, so
    // n = 3 gives 430 frames.
    return std::uint64_t(kTestFrameBytes) * std::uint64_t(100 + 110 * n);
}

bool WriteTestDat(QIODevice& out, int n)
{
    n = std::clamp(n, 0, kPins);
    const QByteArray grey(kTestFrameBytes, char(0x80));
    const auto frames = [&out](const QByteArray& frame, int count) {
        for (int i = 0; i < count; ++i)
            if (out.write(frame) != frame.size())
                return false;
        return true;
    };
    if (!frames(grey, 100))
        return false;
    for (int k = 0; k < n; ++k) {
        QByteArray lit(kTestFrameBytes, '\0');
        // Channel k is lit at the same offset in all four blocks of the frame, with every other
        // byte dark.
        for (int block = 0; block < 4; ++block)
            lit[k + block * kTestBlockBytes] = char(0xFF);
        if (!frames(lit, 100) || !frames(grey, 10))
            return false;
    }
    return true;
}

// Writes the .cfg before the .dat and stops at the first failure, putting that file's name in
// failedPath when the caller passed one.
LayoutMsg WriteTestData(const QString& base, const CCtrlData* ctrl, int n, QString* errorText, QString* failedPath)
{
    const auto failed = [failedPath](const QString& file) {
        if (failedPath)
            *failedPath = file;
        return LayoutMsg::WriteFileFail;
    };
    const QString cfg = base + QStringLiteral(".cfg");
    if (!gc::writeFileAtomic(cfg, TestCfgBytes(ctrl), errorText))
        return failed(cfg);
    const QString dat = base + QStringLiteral(".dat");
    if (!gc::writeFileAtomic(dat, [n](QIODevice& f) { return WriteTestDat(f, n); }, errorText))
        return failed(dat);
    return LayoutMsg::None;
}

} // namespace pinedit
