/*
 * Answers questions about a controller model from the fixed table and copies its values into
 * controllers. CtrlModelRowFor is the tolerant lookup behind the port-limit, W+Y and
 * load-correction functions, while the two Apply functions refuse an index outside their dialog's
 * list and change nothing.
 */
#include "core/model/CtrlModels.h"

#include "core/model/CtrlData.h"

#include <string>

const CtrlModelRow& CtrlModelRowFor(int model)
{
    // Negative indexes land on the last row too, so callers may pass an unchecked model.
    if (model < 0 || model >= kCtrlModelCount)
        return g_ctrlModelRows[kCtrlModelCount - 1];
    return g_ctrlModelRows[static_cast<std::size_t>(model)];
}

std::u16string CtrlModelName(int model)
{
    if (model < 0 || model >= kCtrlModelCount)
        return {};
    const CtrlModelNameSlot& n = g_ctrlModelNames[static_cast<std::size_t>(model)];
    std::u16string out;
    for (char16_t c : n) {
        // Unused places of a slot are zero, so the text ends at the first zero, not at the slot's
        // full length.
        if (c == u'\0')
            break;
        out.push_back(c);
    }
    return out;
}

bool ApplyCtrlModel(CCtrlData& ctrl, int row)
{
    if (row < 0 || row >= kModelDialogRows)
        return false;
    const CtrlModelRow& r = g_ctrlModelRows[static_cast<std::size_t>(row)];
    ctrl.m_model = static_cast<std::uint8_t>(row);
    // A zero here leaves both values alone, as for row 0; row 6 sets 1024 and 8.
    if (r.setPixelsPerPort != 0) {
        ctrl.m_pixelsPerPort = r.setPixelsPerPort;
        ctrl.m_portsPerGroup = r.setPortsPerGroup;
    }
    return row == 0;
}

bool ApplySubCtrlType(CCtrlData& ctrl, int position)
{
    if (position < 0 || position >= kSubCtrlDialogRows)
        return false;
    const CtrlModelRow& r = g_ctrlModelRows[static_cast<std::size_t>(kFirstSubCtrlRow + position)];
    ctrl.m_pixelsPerPort = r.setPixelsPerPort;
    ctrl.m_portsPerGroup = r.setPortsPerGroup;
    return true;
}

int PortLimitAfterDelete(int firstModel)
{
    return CtrlModelRowFor(firstModel).portLimitAfterDelete;
}

int WyBytesPerPort(int model)
{
    return CtrlModelRowFor(model).wyBytesPerPort;
}

int WyPortsPerBlock(int model)
{
    return CtrlModelRowFor(model).wyPortsPerBlock;
}

void RestoreLoadedPortsPerGroup(std::vector<std::unique_ptr<CCtrlData>>& ctrls)
{
    if (ctrls.empty() || !ctrls.front())
        return;
    CCtrlData& first = *ctrls.front();
    // For model 7 this gives 12, where 2048 / 1024 would leave 2.
    const std::uint8_t k = CtrlModelRowFor(first.m_model).firstCtrlLoadedPortsPerGroup;
    if (k != 0)
        first.m_portsPerGroup = k;
}
