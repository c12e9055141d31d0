#pragma once
// The DMX address record "dmraddr.dat" that a controller reads from its memory card: six
// bytes, FF | address low byte | FF | value | address high byte | flags.
//
// Flags: bit 6 the field switch; bits 4-5 the field (only while the switch is on); bit 2 the
// second of the two output choices; bits 0-1 the index of the chosen channel order (0..3).
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace layouttransform {

constexpr const char* kDmxAddressFileName = "dmraddr.dat";
constexpr std::size_t kDmxAddressBytes = 6;

struct DmxAddressSettings {
    long long address = 1; // 0..65535
    int value = 48;        // 0..255
    int field = 0;         // 0..3, used only with the field switch on
    bool fieldOn = false;
    bool secondOutput = false; // the second of the two output choices
    int order = 0;             // 0..3
};

// Which value is out of its range (the first found), or None.
enum class DmxRange { None, Address, Value, Field, Order };
DmxRange CheckDmxAddress(const DmxAddressSettings& s);

// The six bytes; nothing when a value is out of range.
std::optional<std::array<std::uint8_t, kDmxAddressBytes>> DmxAddressRecord(const DmxAddressSettings& s);

// Writes the record as folder/"dmraddr.dat", replacing an old file atomically. False (no file
// written, an old one kept) when a value is out of range or the file cannot be written;
// errorText gets the reason.
bool WriteDmxAddressFile(const QString& folder, const DmxAddressSettings& s, QString* errorText = nullptr);
// The file WriteDmxAddressFile writes in folder.
QString DmxAddressFilePath(const QString& folder);

} // namespace layouttransform
