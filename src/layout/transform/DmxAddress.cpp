/*
 * Packs DMX address settings into a six-byte record and saves it in a chosen folder; the range
 * check runs before packing, so refused settings never reach the disk.
 */
#include "layout/transform/DmxAddress.h"

#include "platform/ByteStream.h"

#include <QByteArray>
#include <QDir>
#include <QObject>

namespace layouttransform {

DmxRange CheckDmxAddress(const DmxAddressSettings& s)
{
    if (s.address < 0 || s.address > 0xFFFF)
        return DmxRange::Address;
    if (s.value < 0 || s.value > 0xFF)
        return DmxRange::Value;
    // The field is checked even while its switch is off, so a field of 4 refuses the whole record
    // either way.
    if (s.field < 0 || s.field > 3)
        return DmxRange::Field;
    if (s.order < 0 || s.order > 3)
        return DmxRange::Order;
    return DmxRange::None;
}

std::optional<std::array<std::uint8_t, kDmxAddressBytes>> DmxAddressRecord(const DmxAddressSettings& s)
{
    if (CheckDmxAddress(s) != DmxRange::None)
        return std::nullopt;
    std::uint8_t flags = std::uint8_t(s.order & 3);
    if (s.secondOutput)
        flags |= 0x04;
    if (s.fieldOn)
        flags |= std::uint8_t(0x40 | ((s.field & 3) << 4));
    const auto address = std::uint32_t(s.address);
    // Address 300 (0x012C), value 48, field 3 switched on, second output and order 2 give FF 2C FF
    // 30 01 76.
    return std::array<std::uint8_t, kDmxAddressBytes>{0xFF, std::uint8_t(address & 0xFF), 0xFF, std::uint8_t(s.value),
                                                      std::uint8_t(address >> 8), flags};
}

QString DmxAddressFilePath(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(kDmxAddressFileName));
}

bool WriteDmxAddressFile(const QString& folder, const DmxAddressSettings& s, QString* errorText)
{
    const auto record = DmxAddressRecord(s);
    // Leaving here, before any file call, keeps an existing file as it was.
    if (!record) {
        if (errorText)
            *errorText = QObject::tr("A value is out of range.");
        return false;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(record->data()), int(record->size()));
    return gc::writeFileAtomic(DmxAddressFilePath(folder), bytes, errorText);
}

} // namespace layouttransform
