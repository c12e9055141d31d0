#pragma once
// The picture and drawing import dialog (template 223). The opener sets the source (picture or
// DXF drawing); the dialog asks for the file as it opens (Cancel there cancels the import).
//
// A picture: its lamps are found (pixels::FindLamps) and drawn over the picture in the square
// preview; the right button removes the lamp under it or adds one, the left button pans, or
// measures a distance while button 1243 is on. A drawing: its preview, region, lamp count and
// spacing are shown.
//
// OK (unavailable while the preview holds no lamp; a drawing without lamps is refused as it
// opens): a drawing whose runs chain is wired into the first controller (no result picture);
// otherwise the lamps become blue cells of a black picture of the new grid (m_hResult), which
// the opener makes the layout picture and mask. Bad spacings or a grid too large are refused
// with a message and the dialog stays open; nothing changes before OK succeeds.
#include "layout/dxf/DxfFile.h"
#include "layout/dxf/PictureLamps.h"
#include "platform/ui/Dialog.h"

#include <QImage>
#include <QPoint>

#include <array>
#include <cstdint>
#include <vector>

class CDlgPixelsIdentify : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 223,
        IDC_WIDTH = 1003,
        IDC_HEIGHT = 1004,
        IDC_OPEN = 1114,
        IDC_COUNT = 1227,
        IDC_SPACING_X = 1240,
        IDC_SPACING_Y = 1241,
        IDC_MEASURE = 1243,
        IDC_PREVIEW = 1250,
    };
    static constexpr int kPreviewSide = 520;

    explicit CDlgPixelsIdentify(QWidget* parent = nullptr);
    ~CDlgPixelsIdentify() override;

    bool OnInitDialog() override;
    void OnOK() override;

    // Button 1114: another picture (or drawing) from the file dialog.
    void OnOpenPicture();
    // Loads and searches a picture; false (lists empty) when it cannot be read.
    bool LoadPicture(const QString& path);
    // Reads a drawing; a refused one is reported and leaves the dialog's drawing as it was.
    bool LoadDrawing(const QString& path);
    void OnToggleMeasure();
    // The preview's mouse, in preview coordinates.
    void PreviewPress(Qt::MouseButton b, QPoint at);
    void PreviewMove(QPoint at, bool leftHeld);
    void PreviewRelease(Qt::MouseButton b, QPoint at);
    // What the preview shows (S x S).
    QImage RenderPreview() const;

    std::uint8_t m_measure = 0;
    QImage m_pPicture;
    int m_viewSize = kPreviewSide;
    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_picWidth = 0;
    int m_picHeight = 0;
    QPoint m_lastPt;
    QPoint m_pressPt;
    bool m_dragging = false;
    std::vector<QPoint> m_centroids;
    int m_blobW = 0;
    int m_blobH = 0;
    pixels::Region m_region;
    CDxfFile m_dxf;
    std::uint8_t m_sourceDxf = 0;
    // The result picture after OK; null when the drawing's runs were wired directly.
    QImage m_hResult;
    float m_spacingX = 6.0f;
    float m_spacingY = 6.0f;
    // The file to open instead of asking (set by the opener or a test), and the one opened.
    QString m_path;
    // What OK reported besides the result (for the opener and the tests).
    DxfConversion m_conversion;
    int m_unplaced = 0;

private:
    // The lamps the preview holds (the drawing's points or the picture's centroids).
    std::size_t LampCount() const;
    void ShowCount();
    void ShowDrawing();
    QString AskPath();
    QWidget* m_preview = nullptr;
};
