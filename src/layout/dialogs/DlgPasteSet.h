#pragma once
// The pattern settings (template 222): mirrors, turns or slants the cell codes of the pattern
// buffer in place (layouttransform::TransformPattern). The opener hands in the pattern's lines,
// their count and its box; on OK the lines are rewritten and m_box holds the new box, which
// the opener takes back. Cancel changes nothing.
#include "platform/ui/Dialog.h"

#include <array>
#include <cstdint>
#include <vector>

class CDlgPasteSet : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 222,
        // The mode radios, in mode order 0..4.
        IDC_MODE = 1222, // mirror left-right
        IDC_MODE_TB = 1223,
        IDC_MODE_45 = 1224,
        IDC_MODE_SLANT = 1225,
        IDC_MODE_90 = 1226,
    };

    explicit CDlgPasteSet(QWidget* parent = nullptr);

    std::vector<std::vector<std::uint32_t>>* m_pLines = nullptr;
    std::int16_t m_lineCount = 0;
    std::array<int, 4> m_box{};
    int m_mode = 0;

    bool OnInitDialog() override;
    void OnOK() override;
};
