// Feeds bytes to the display-module library reader. It must stop at the first bad record and
// keep exactly the records before it; what it keeps writes a library as long as the input up
// to the bad record (names are written zero-filled after their terminator), which reads back
// to the same modules and the same bytes.
#include "layout/modules/ModuleLibrary.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    modules::LibraryRead read = modules::ParseModuleLibrary(bytes);
    const std::uint64_t end = read.damaged ? read.badOffset : std::uint64_t(size);
    if (read.damaged && (read.badOffset < 1 || read.badOffset >= size))
        std::abort();
    for (const CDisplayModule& m : read.modules)
        if (m.m_cells.size() != m.m_count || m.m_name.back() != u'\0')
            std::abort();
    const std::size_t kept = read.modules.size();
    const modules::ModuleList list = modules::ModuleListOf(std::move(read.modules));
    const QByteArray written = modules::ModuleLibraryBytes(list);
    if (size > 0 && std::uint64_t(written.size()) != end)
        std::abort();
    const modules::LibraryRead again = modules::ParseModuleLibrary(written);
    if (again.damaged || again.modules.size() != kept)
        std::abort();
    for (std::size_t i = 0; i < kept; ++i)
        if (!modules::SameShape(again.modules[i], *list[i + 1]) || modules::ModuleName(again.modules[i]) != modules::ModuleName(*list[i + 1]))
            std::abort();
    if (modules::ModuleLibraryBytes(modules::ModuleListOf(again.modules)) != written)
        std::abort();
    return 0;
}
