// Feeds bytes to the pin-set library reader ("PinSet.dat"). Every record it keeps must be
// usable, the table must stay within 256 sets, and the library written from the merged table
// must read back to the same table.
#include "layout/file/PinSets.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<CPinSetData> records;
    const bool parsed = ParsePinSetLibrary(file, records);
    if (!parsed && (size >= 4 || !records.empty()))
        std::abort();
    if (records.size() > kMaxPinSets - kBuiltInPinSets)
        std::abort();
    for (const auto& r : records)
        if (!r.IsUsable())
            std::abort();

    PinSetTable table = BuiltInPinSets();
    MergePinSetLibrary(table, records);
    if (table.size() > kMaxPinSets)
        std::abort();

    const QByteArray written = PinSetLibraryBytes(table);
    std::vector<CPinSetData> back;
    if (!ParsePinSetLibrary(written, back))
        std::abort();
    PinSetTable again = BuiltInPinSets();
    MergePinSetLibrary(again, back);
    if (again.size() != table.size())
        std::abort();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!(*again[i] == *table[i]))
            std::abort();
    return 0;
}
