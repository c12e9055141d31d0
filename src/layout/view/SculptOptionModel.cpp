/*
 * Builds the port list's texts and edits its list of shown ports, reads a typed port limit and
 * picks the starting port type, all without touching a widget. The window starts from AllPortItems
 * and passes that same vector to ToggleGroup, which edits it in place. Ports are 0-based inside
 * and 1-based in each text shown.
 */
#include "layout/view/SculptOptionModel.h"

#include "core/model/CtrlData.h"
#include "core/model/CtrlModels.h"
#include "layout/view/PortOperations.h"

#include <numeric>

namespace layoutview {

QString CtrlListEntry(int position)
{
    return QString::number(position + 1);
}

QString CtrlListEntryWithModel(int position, int model)
{
    return QStringLiteral("%1.%2").arg(position + 1).arg(QString::fromStdU16String(CtrlModelName(model)));
}

std::optional<int> PortLimitFromText(const QString& text)
{
    // A number too large for int clears ok as well, so it is refused like letters are; " 512 "
    // gives 512.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v <= 0)
        return std::nullopt;
    return v;
}

QString PortItemText(int port)
{
    return QString::number(port + 1);
}

QString PortItemGroupText(int port, int portsPerGroup)
{
    // A group size of 0 or less counts as 1, which keeps the division valid. Port 9 with 4 ports
    // per group gives "10 (3-2)".
    const int k = portsPerGroup > 0 ? portsPerGroup : 1;
    return QStringLiteral("%1 (%2-%3)").arg(port + 1).arg(port / k + 1).arg(port % k + 1);
}

std::vector<int> AllPortItems()
{
    std::vector<int> ports(CCtrlData::kMaxPorts);
    std::iota(ports.begin(), ports.end(), 0);
    return ports;
}

bool ToggleGroup(std::vector<int>& shownPorts, int item)
{
    if (item < 0 || std::size_t(item) >= shownPorts.size())
        return false;
    const int p = shownPorts[std::size_t(item)];
    if (p % 16 != 0 || p + 15 >= CCtrlData::kMaxPorts)
        return false;
    const auto below = shownPorts.begin() + item + 1;
    // The size test comes first, because below is the end iterator when item is the last one.
    const bool open = std::size_t(item) + 1 < shownPorts.size() && *below == p + 1;
    if (open) {
        const auto end = below + std::min<std::ptrdiff_t>(15, shownPorts.end() - below);
        shownPorts.erase(below, end);
    } else {
        std::vector<int> group(15);
        std::iota(group.begin(), group.end(), p + 1);
        shownPorts.insert(below, group.begin(), group.end());
    }
    return true;
}

std::optional<int> StartPortType(CCtrlData& first)
{
    const int type = PortTypeOfPixels(first.m_pixelsPerPort);
    if (type == 0)
        return std::nullopt;
    first.m_portsPerGroup = ValuesOfPortType(type)->portsPerGroup;
    return type;
}

} // namespace layoutview
