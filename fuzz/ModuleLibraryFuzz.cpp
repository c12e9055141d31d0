// Feeds bytes to the display-module library reader. It must stop at the first bad record and
// keep exactly the records before it; what it keeps writes a library that reads back to the
// same modules and the same bytes, which are the input up to the bad record (with the leading
// byte written as 0).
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
    if (size > 0) {
        QByteArray expected = bytes.left(qsizetype(end));
        expected[0] = '\0';
        if (written != expected)
            std::abort();
    }
    const modules::LibraryRead again = modules::ParseModuleLibrary(written);
    if (again.damaged || again.modules.size() != kept)
        std::abort();
    if (modules::ModuleLibraryBytes(modules::ModuleListOf(again.modules)) != written)
        std::abort();
    return 0;
}
