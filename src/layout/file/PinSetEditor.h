#pragma once
// The pin-set editor's rules without its dialog: the texts of the pin lists, the quick-entry
// pin string, storing and deleting user pin sets (with the ports that name them), and the
// controller test files that light one chip channel after the other.
#include "layout/file/LayoutMessages.h"
#include "layout/file/LightSettingModel.h"
#include "layout/file/PinSets.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CCtrlData;
class QIODevice;

namespace pinedit {

constexpr int kPins = CPinSetData::kMaxChannels;

// The 105 texts of each pin list: R1, G1, B1, W1, Y1, R2, ... Y21.
QStringList PinListTexts();

// ---- the quick-entry pin string ----
struct PinStringParse {
    // Pin texts from pin 1 on (at most 64): "R1", "B12", " " (a blank: unused).
    QStringList pins;
    // The string was cut: the text to put back, with the caret at caret.
    bool cut = false;
    QString text;
    int caret = 0;
};
// Reads the pin string (its first 253 characters): a blank is an unused pin; a letter of
// "RGBWY" with one or two digits is a pin; a letter without a digit stops the parse (and cuts
// the text after it unless it is the last character); any other character cuts the text before
// it.
PinStringParse ParsePinString(const QString& text);

// ---- store and delete ----
// The code of a pin text, as the store reads it: letter B, G, R, W or Y, then a number read as
// the numbers of "CtrlType.ini" (blanks, a sign, digits). Only lamp numbers from 1, B/G/R
// codes up to 99 and W/Y codes 100..254 are pins; anything else is -1. Texts shorter than two
// characters give 255 (unused).
int StorePinCode(const QString& text);

struct StoreResult {
    enum class Kind {
        Ignored,   // channel count outside 1..64, or a built-in name: nothing stored, nothing said
        BadPin,    // pin badPin (1-based) is no pin: "Pin%d setting error!", nothing stored
        BadName,   // the name is empty or cannot be written in the file code page
        TableFull, // no room for a new set
        Replaced,  // the user set at index took the map and count
        Appended,  // a new set at index
    };
    Kind kind = Kind::Ignored;
    int badPin = 0;
    int index = -1;
    ChannelFlags raised; // the channels the stored set's pins carry
    bool stored() const { return kind == Kind::Replaced || kind == Kind::Appended; }
};
// Stores a set of count pins (pins[j] the text of pin j + 1) under name: a user set of that
// name takes it, else a new set is appended. The table changes only when every pin is good;
// raised says which channels its pins carry; the channel flags follow only the sets that ports
// use (UpdateChannelFlags).
StoreResult StorePinSet(PinSetTable& table, const QString& name, int count, const QStringList& pins);

// The name stored for a typed name: at most 49 characters, cut at a character boundary to at
// most 49 bytes in the file code page.
QString StoredPinSetName(const QString& name);

// Deletes user set s (s >= 6): ports of every controller that used s use set 0, ports above s
// go down by one, ports naming no set of the new table use 0. False, nothing changed, for a
// built-in set or an index outside the table. portsReset (when given) gets the number of ports
// that used s and so changed their pin set.
bool DeletePinSet(PinSetTable& table, std::size_t s, std::vector<std::unique_ptr<CCtrlData>>& ctrls,
                  int* portsReset = nullptr);

// ---- the controller test files ----
constexpr int kTestFrameBytes = 6144; // four port blocks of 1536 bytes
constexpr int kTestBlockBytes = 1536;
constexpr int kTestCfgBytes = 35;
// The base path of the test files: the path without a trailing ".dat" or ".cfg" (any case).
QString TestDataBase(const QString& path);
// The ".cfg": 01 01 00, then the controller's m_portIcId[0..31] (zeros without a controller).
QByteArray TestCfgBytes(const CCtrlData* ctrl);
// The ".dat" of n channels (held to 0..64): 100 frames of 0x80; then per channel k 100 frames
// with 0xFF at k, k + 1536, k + 3072, k + 4608 and 0 elsewhere, and 10 frames of 0x80.
std::uint64_t TestDatBytes(int n);
bool WriteTestDat(QIODevice& out, int n);
// Writes base + ".cfg" and base + ".dat" (each replaced atomically). WriteFileFail when either
// is not written completely (errorText: the reason, failedPath: that file); a ".cfg" written
// before a failed ".dat" stays.
LayoutMsg WriteTestData(const QString& base, const CCtrlData* ctrl, int n, QString* errorText = nullptr,
                        QString* failedPath = nullptr);

} // namespace pinedit
