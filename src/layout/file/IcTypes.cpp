/*
 * Reads the comma-separated list of IC types and answers lookups over it. LoadCtrlTypeFile reads
 * the file, ParseCtrlTypes turns its lines into entries in file order, and an IcTypeList built
 * from such entries answers queries without changing them. Two numbers must be kept apart: an
 * index into the full list, and a position in the list filtered by class.
 */
#include "layout/file/IcTypes.h"

#include "layout/file/TextFields.h"
#include "platform/AppPaths.h"
#include "platform/ByteStream.h"
#include "platform/CodePage.h"

#include <QStringList>

std::vector<CtrlType> ParseCtrlTypes(const QByteArray& text)
{
    QByteArray bytes = text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    std::vector<CtrlType> out;
    for (const QByteArray& raw : bytes.split('\n')) {
        if (out.size() >= kMaxCtrlTypes)
            break;
        const QString line = gc::fromAnsi(raw).trimmed();
        if (line.isEmpty())
            continue;
        CtrlType t;
        t.name = GetField(line, 1, u',').left(CtrlType::kMaxNameChars);
        t.id = static_cast<std::uint32_t>(FieldInt(line, 2, u','));
        t.cls = static_cast<std::uint32_t>(FieldInt(line, 3, u','));
        out.push_back(std::move(t));
    }
    return out;
}

bool LoadCtrlTypeFile(const QString& path, std::vector<CtrlType>& out)
{
    out.clear();
    QByteArray bytes;
    if (!gc::readWholeFile(path, bytes, kMaxCtrlTypeFileBytes))
        return false;
    out = ParseCtrlTypes(bytes);
    return true;
}

QString CtrlTypeFilePath()
{
    return gc::AppPaths::readPath(QString::fromLatin1(kCtrlTypeFileName));
}

int IcTypeList::ClassOfIcId(std::uint32_t id) const
{
    for (const CtrlType& t : m_types)
        if (t.id == id)
            return static_cast<int>(t.cls);
    return 0;
}

std::vector<int> IcTypeList::Filtered(int cls) const
{
    std::vector<int> out;
    for (std::size_t i = 0; i < m_types.size(); ++i)
        if (m_types[i].cls == static_cast<std::uint32_t>(cls))
            out.push_back(static_cast<int>(i));
    return out;
}

int IcTypeList::FindIcTypeIndex(std::uint32_t id, int preferred) const
{
    // Positions count within the filtered list. If it holds ids 7, 9, 7 and id is 7, preferred 2
    // gives 2, while preferred 1 gives 0, the first match.
    const std::vector<int> list = Filtered(ClassOfIcId(id));
    int first = -1;
    for (std::size_t pos = 0; pos < list.size(); ++pos) {
        if (m_types[static_cast<std::size_t>(list[pos])].id != id)
            continue;
        if (static_cast<int>(pos) == preferred)
            return preferred;
        if (first < 0)
            first = static_cast<int>(pos);
    }
    return first;
}

std::uint8_t IcTypeList::IcIdAt(int position, int cls) const
{
    std::vector<int> list = Filtered(cls);
    // Class 0 replaces the filter's result with every index, so a position is then an index into
    // m_types.
    if (cls == 0) {
        list.resize(m_types.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i] = static_cast<int>(i);
    }
    if (position < 0 || static_cast<std::size_t>(position) >= list.size())
        return 0;
    // Ids are cut to their low byte to fit a port's field: 300 comes back as 44.
    return static_cast<std::uint8_t>(m_types[static_cast<std::size_t>(list[static_cast<std::size_t>(position)])].id);
}

QString IcTypeList::NameOfIcId(std::uint32_t id) const
{
    // Searched from the back, so a later line renames an id, whereas ClassOfIcId takes the first
    // match.
    for (auto it = m_types.rbegin(); it != m_types.rend(); ++it)
        if (it->id == id)
            return it->name;
    return {};
}
