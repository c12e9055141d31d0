#pragma once
// The controller model table: 12 rows CT-01 .. CT-12 (the same names in every language).
// Rows 0..8 are controller models that a controller's m_model takes (offered by the model
// dialog); rows 9..11 are sub-controller types that only set lamps per port and ports per
// group (offered by the sub-controller dialog, list position p for row 9 + p). Every
// column treats a model index above 11 like rows 9..11.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCtrlData;

constexpr int kCtrlModelCount = 12;
constexpr int kCtrlModelNameChars = 20; // a name of at most 19 characters and its zero
constexpr int kFirstSubCtrlRow = 9;

using CtrlModelNameSlot = std::array<char16_t, kCtrlModelNameChars>;

namespace gc::detail {
constexpr CtrlModelNameSlot ctrlModelName(char a, char b)
{
    return CtrlModelNameSlot{u'C', u'T', u'-', char16_t(a), char16_t(b)};
}
} // namespace gc::detail

inline constexpr std::array<CtrlModelNameSlot, kCtrlModelCount> g_ctrlModelNames{
    gc::detail::ctrlModelName('0', '1'), gc::detail::ctrlModelName('0', '2'),
    gc::detail::ctrlModelName('0', '3'), gc::detail::ctrlModelName('0', '4'),
    gc::detail::ctrlModelName('0', '5'), gc::detail::ctrlModelName('0', '6'),
    gc::detail::ctrlModelName('0', '7'), gc::detail::ctrlModelName('0', '8'),
    gc::detail::ctrlModelName('0', '9'), gc::detail::ctrlModelName('1', '0'),
    gc::detail::ctrlModelName('1', '1'), gc::detail::ctrlModelName('1', '2'),
};

enum class CtrlModelDialog : std::uint8_t { Model, SubController };

struct CtrlModelRow {
    CtrlModelDialog offeredBy;
    // Lamps per port and ports per group that choosing the row sets; 0 for row 0, whose
    // choice changes neither.
    std::uint16_t setPixelsPerPort;
    std::uint8_t setPortsPerGroup;
    // The option window's port limit after a controller is deleted, by the model of the
    // first remaining controller.
    std::uint16_t portLimitAfterDelete;
    // W+Y card writer: bytes of one port and ports per frame block (0 = the whole byte map).
    std::uint16_t wyBytesPerPort;
    std::uint8_t wyPortsPerBlock;
    // Ports per group the layout reader gives the first controller after loading;
    // 0 = keep 2048 / lamps per port as the record reader derived it.
    std::uint8_t firstCtrlLoadedPortsPerGroup;
};

inline constexpr std::array<CtrlModelRow, kCtrlModelCount> g_ctrlModelRows{{
    {CtrlModelDialog::Model, 0, 0, 512, 1536, 0, 0},
    {CtrlModelDialog::Model, 2048, 1, 2048, 6144, 1, 0},
    {CtrlModelDialog::Model, 512, 4, 512, 1536, 4, 0},
    {CtrlModelDialog::Model, 1024, 1, 1024, 3072, 1, 0},
    {CtrlModelDialog::Model, 1024, 2, 1024, 3072, 2, 2},
    {CtrlModelDialog::Model, 1024, 4, 1024, 3072, 4, 4},
    {CtrlModelDialog::Model, 1024, 8, 1024, 3072, 8, 8},
    {CtrlModelDialog::Model, 1024, 12, 1024, 3072, 12, 12},
    {CtrlModelDialog::Model, 1024, 2, 1024, 3072, 2, 0},
    {CtrlModelDialog::SubController, 512, 4, 512, 6144, 1, 0},
    {CtrlModelDialog::SubController, 1024, 2, 512, 6144, 1, 0},
    {CtrlModelDialog::SubController, 2048, 1, 512, 6144, 1, 0},
}};

// The row of a model index; indexes above 11 give row 11 (rows 9..11 agree in every column
// but the sub-controller dialog's choice, which is made by list position).
const CtrlModelRow& CtrlModelRowFor(int model);
// The display name of a model index as text ("" for an index outside 0..11).
std::u16string CtrlModelName(int model);

// Rows the model dialog lists (list position = model index) and the sub-controller dialog
// lists (position p = row 9 + p).
constexpr int kModelDialogRows = 9;
constexpr int kSubCtrlDialogRows = 3;

// The model dialog's choice of a row (0..8) for a controller: m_model becomes the row and
// lamps per port and ports per group are set by the table; m_bytesPerPort is not changed.
// Returns whether the option window's port-type buttons (1280..1283) are to be enabled:
// true for row 0 only. A row outside 0..8 changes nothing and returns false.
bool ApplyCtrlModel(CCtrlData& ctrl, int row);
// The sub-controller dialog's choice of list position 0..2: sets only lamps per port and
// ports per group; the model index stays. False (nothing changed) for another position.
bool ApplySubCtrlType(CCtrlData& ctrl, int position);

// Port limit of the option window after a controller is deleted (first remaining
// controller's model).
int PortLimitAfterDelete(int firstModel);
// W+Y card writer: bytes of one port, and ports per frame block (0 = the whole byte map).
int WyBytesPerPort(int model);
int WyPortsPerBlock(int model);

// The layout reader's correction after all controllers of a layout were read: the first
// controller's ports per group becomes 2, 4, 8 or 12 for models 4..7; the others keep the
// 2048 / lamps per port the record reader gave them.
void RestoreLoadedPortsPerGroup(std::vector<std::unique_ptr<CCtrlData>>& ctrls);
