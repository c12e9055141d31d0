#pragma once
// The "Import gridding" sheet of the effect window's placement command (32843): five pages,
// each building one lamp arrangement (LampArrange.h). Only the page shown when OK is pressed
// builds; the other pages keep their values and do nothing. The sheet itself changes no
// layer: the command appends what the page built to the current layer and records one canvas
// undo step, none when nothing was built.
#include "canvas/LampArrange.h"
#include "core/controls/PropertySheet.h"

class CEffectView;
class QSpinBox;

namespace canvas {

// What the pages of one sheet share: the frame grid they work from and what the page shown at
// OK built.
struct ArrangeJob {
    ArrangeContext ctx;
    Arrangement result;
};

} // namespace canvas

// A page that builds an arrangement when it is the page shown at OK.
class CArrangePage : public CPropertyPage {
    Q_OBJECT
public:
    CArrangePage(int templateId, canvas::ArrangeJob& job, QWidget* parent);
    void OnOK() override;

protected:
    // The page's arrangement from its controls.
    virtual canvas::Arrangement Build() = 0;
    // A spin box with a range and a value, registered under id with its label in grid row row.
    QSpinBox* AddNumber(class QGridLayout* grid, int row, int id, const QString& label, int lo, int hi, int value);
    // Edits W (1154) and H (1153) set from the area (the selection or the whole frame).
    void InitAreaSize();

    canvas::ArrangeJob& m_job;
};

// The two tile pages (template 116); kind 0 shows the text "Tile Horizontal" on its tab.
class CPagePlacedV : public CArrangePage {
    Q_OBJECT
public:
    enum : int {
        IDD = 116,
        IDC_REPEAT_MODE = 1163, // radios 1163, 1164
        IDC_SHAPE = 1165,       // radios 1165 rectangles, 1166 ellipses
        IDC_CHECK = 1020,
        IDC_LAMP_W = 1004,
        IDC_LAMP_H = 1005,
        IDC_COLS = 1154,
        IDC_ROWS = 1153,
        IDC_GAP_Y = 1140,
        IDC_GAP_X = 1151,
        IDC_REPEAT = 1143,
    };
    CPagePlacedV(int kind, canvas::ArrangeJob& job, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    canvas::TileParams Params() const;

protected:
    canvas::Arrangement Build() override;

private:
    int m_kind;
};

// The cross page (template 117).
class CPlacedCross : public CArrangePage {
    Q_OBJECT
public:
    enum : int {
        IDD = 117,
        IDC_COLS = 1154,
        IDC_ROWS = 1153,
        IDC_WIDTH = 1004,
        IDC_HEIGHT = 1005,
        IDC_PEN = 1146,
        IDC_REPEAT = 1143,
    };
    explicit CPlacedCross(canvas::ArrangeJob& job, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    canvas::CrossParams Params() const;

protected:
    canvas::Arrangement Build() override;
};

// The sector page (template 118).
class CPlacedSector : public CArrangePage {
    Q_OBJECT
public:
    enum : int {
        IDD = 118,
        IDC_LENGTH = 1067,
        IDC_INNER = 1066,
        IDC_SPAN = 1065,
        IDC_START = 1057,
        IDC_PEN = 1146,
        IDC_PER = 1163, // radios 1163 one ray per row, 1164 per column
    };
    explicit CPlacedSector(canvas::ArrangeJob& job, QWidget* parent = nullptr);
    canvas::SectorParams Params() const;

protected:
    canvas::Arrangement Build() override;
};

// The triangle page (template 237).
class CDlgPlacedTriangle : public CArrangePage {
    Q_OBJECT
public:
    enum : int { IDD = 237, IDC_START = 1014, IDC_SPAN = 1015, IDC_STEP = 1016, IDC_COUNT = 1017 };
    explicit CDlgPlacedTriangle(canvas::ArrangeJob& job, QWidget* parent = nullptr);
    canvas::TriangleParams Params() const;

protected:
    canvas::Arrangement Build() override;
};

// The sheet with its five pages in their order: tile kind 0, tile kind 1, cross, sector,
// triangle.
class CArrangeSheet : public CPropertySheet {
    Q_OBJECT
public:
    explicit CArrangeSheet(const canvas::ArrangeContext& ctx, QWidget* parent = nullptr);
    ~CArrangeSheet() override;

    canvas::ArrangeJob m_job;
    CPagePlacedV m_tileV;
    CPagePlacedV m_tileH;
    CPlacedCross m_cross;
    CPlacedSector m_sector;
    CDlgPlacedTriangle m_triangle;
};

namespace canvas {

// The frame grid of the selected set (the matrix when there is none), the frame view's
// selection when its block tool holds one, and the window's canvas.
ArrangeContext PlacementContext(const CEffectView& view);

} // namespace canvas

// Command 32843: the sheet, then what its page built appended to the current layer with one
// undo step. Without a current layer nothing happens. An arrangement over the size limit, or
// one that would overfill the layer, is refused with a message and changes nothing.
void OnPlacement(CEffectView& view);
