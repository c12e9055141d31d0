// Feeds bytes to the colour library reader: a u16 length n (little-endian), n bytes of the
// names file, then the library file. A library that parses has entries that lie in the file one
// after another, each giving its colours and a label; its bytes and names read back to the same
// library, and so do the libraries an append and a removal make of it.
#include "generators/ColorLibrary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The library that the bytes and names of lib read back to must be lib.
void checkReadsBack(const ColorLibrary& lib)
{
    ColorLibrary back;
    if (!ColorLibrary::Parse(lib.Bytes(), lib.HasNames() ? lib.NamesBytes() : QByteArray(), back) ||
        !back.SameAs(lib))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t namesBytes = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
    const QByteArray names(reinterpret_cast<const char*>(data + 2), qsizetype(namesBytes));
    const QByteArray clr(reinterpret_cast<const char*>(data + 2 + namesBytes), qsizetype(size - 2 - namesBytes));

    ColorLibrary lib;
    QString reason;
    if (!ColorLibrary::Parse(clr, names, lib, &reason)) {
        if (reason.isEmpty() || lib.HasFile() || lib.Count() != 0)
            std::abort();
        return 0;
    }
    if (lib.Bytes() != clr || lib.Count() > colorlib::kMaxEntries)
        std::abort();
    std::uint32_t end = colorlib::kDataStart;
    for (int k = 1; k <= lib.Count(); ++k) {
        const ColorLibrary::Entry& e = lib.At(k);
        if (e.begin != end || e.end <= e.begin || e.end > std::uint64_t(clr.size()) ||
            e.ColourCount() > colorlib::kMaxColoursPerEntry || !colorlib::IsStorableName(e.name))
            std::abort();
        if (lib.Colours(k).size() != std::size_t(e.ColourCount()) || lib.Label(k).isEmpty())
            std::abort();
        end = e.end;
    }
    checkReadsBack(lib);

    // An append of a short sequence, then the removal of the first entry.
    const std::vector<std::uint32_t> colours = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    ColorLibrary appended;
    const ColorLibrary::EditResult a = lib.Append(colours, QStringLiteral("Fuzz \"seq\""), appended);
    if (a == ColorLibrary::EditResult::Done) {
        if (appended.Count() != lib.Count() + 1 || appended.Colours(appended.Count()) != colours)
            std::abort();
        checkReadsBack(appended);
    } else if (a != ColorLibrary::EditResult::Full || lib.Count() != colorlib::kMaxEntries) {
        std::abort();
    }
    if (lib.Count() > 0) {
        ColorLibrary removed;
        if (lib.Remove(1, removed) != ColorLibrary::EditResult::Done || removed.Count() != lib.Count() - 1 ||
            removed.Bytes().size() != lib.Bytes().size())
            std::abort();
        for (int k = 1; k <= removed.Count(); ++k)
            if (removed.Colours(k) != lib.Colours(k + 1) || removed.At(k).name != lib.At(k + 1).name)
                std::abort();
        checkReadsBack(removed);
    }
    return 0;
}
