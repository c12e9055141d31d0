#pragma once
// The property page of stars and polygons: the point count (a star's points, a polygon's
// sides) and, for a star, the inner-radius percentage, with a live preview.
//
// The caller sets the members before the sheet runs: the two preview floats (the preview is
// drawn only while the first is 0 or more), the count, the shape type (8 star, 11 polygon),
// the ratio, and m_pSelection, the effect window's selected shapes. OK writes the values into
// the selected shapes of the page's type and repaints them; without a selection source it
// only closes, and the caller reads the members back. Counts outside 3 .. 255 are refused.
#include "core/controls/CommonDialogsModel.h"
#include "core/controls/PropertySheet.h"

#include <cstdint>

class QFrame;
class QLabel;
class QSlider;

class CRoundRectProper : public CPropertyPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 119,
        IDC_POINTS = 1165,
        IDC_RATIO = 202,
        IDC_RATIOLABEL = 1052,
        IDC_PREVIEW = 1072,
    };

    explicit CRoundRectProper(QWidget* parent = nullptr);

    float m_previewWidth = -1.0f;
    float m_previewHeight = -1.0f;
    std::int16_t m_pointCount = 20;
    int m_shapeType = starpoly::kTypeStar;
    std::uint8_t m_innerRatio = 38;
    QSlider* m_slider = nullptr;
    // The effect window's selection; none: OK writes into no shape.
    starpoly::IStarPolygonSelection* m_pSelection = nullptr;

    bool OnInitDialog() override;
    bool OnKillActive() override;
    void OnOK() override;

    // Edit 1165 changed: a usable count becomes the member and the preview repaints.
    void OnPointsChanged();
    // The slider moved: the ratio follows and the preview repaints.
    void OnRatioChanged(int value);

    // What the preview shows now, in the preview control's coordinates (empty when nothing).
    std::vector<PointI> PreviewOutline() const;
    bool PreviewShown() const;

private:
    QWidget* m_preview = nullptr;
    bool m_typedValid = false;
    QLabel* m_pointsLabel = nullptr;
};
