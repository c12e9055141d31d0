#pragma once
// Lamps found in a picture, and the lamps of a picture or a drawing placed on a new grid: the
// import dialog's logic apart from its window.
//
// Finding: the picture is thresholded at the midpoint of its populated brightness range
// (brightness = the largest of red, green and blue; the darker side is the lamps), 8-connected
// dark blobs are filled breadth-first, compact blobs below 255 pixels a side are kept, and with
// three or more the blobs within half and one and a half times the typical width and height.
//
// Placing: a grid of trunc(width x sx + 2) x trunc(height x sy + 2) cells, every lamp a blue
// cell of a black picture of that size, a lamp meeting a taken cell moved to the first free
// cell of the 3 x 3 block around it; lamps that find none, or fall outside, are counted.
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <optional>
#include <vector>

class CDxfFile;

namespace pixels {

// The blob mask's values.
constexpr std::uint8_t kCandidate = 0;
constexpr std::uint8_t kBackground = 255;
constexpr std::uint8_t kTooLarge = 1;

// The threshold of a picture (RGB32 or anything convertible): lo and hi are the first and the
// last brightness held by more than width + height pixels, T = (lo + hi) / 2. When no level, or
// only one (the ground), is held by that many, the lowest and highest brightness present.
// Nothing for a picture of one brightness (no lamps can be told from the ground) or a null one.
std::optional<int> Threshold(const QImage& picture);
// The mask: 0 where the brightness is at most t, 255 elsewhere; rows top to bottom.
std::vector<std::uint8_t> ThresholdMask(const QImage& picture, int t);

// The centre of a slide of three bins with the largest sum (the first on ties); 1 for n < 4.
int HistogramPeak(const std::uint32_t counts[], int n);

struct Blobs {
    std::vector<QPoint> centroids;
    int blobW = 0;
    int blobH = 0;
    bool sized = false; // three or more blobs: the size filter ran and blobW / blobH are set
};
// The blobs of a mask of width x height (changed: visited pixels 255, too large ones 1).
Blobs FindBlobs(std::vector<std::uint8_t>& mask, int width, int height);
// Threshold, mask and blobs of a picture in one (no lamps for a picture without a threshold).
Blobs FindLamps(const QImage& picture);

// The lamp region: the bounding box of the centres (left, top, right + 1, bottom + 1).
struct Region {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
std::optional<Region> RegionOf(const std::vector<QPoint>& centroids);

// The right button at picture point p: the first centre within blobW / 2 + 1 and blobH / 2 + 1
// goes; with none that near, p becomes a lamp. True when one was removed.
bool ToggleLampAt(std::vector<QPoint>& centroids, QPoint p, int blobW, int blobH);

// The spacing as the dialog reads it ("." or "," as the decimal separator) and shows it
// ("%.2f" below 10, a truncated integer otherwise).
std::optional<float> ParseSpacing(const QString& text);
QString SpacingText(float v);

enum class PlaceMsg { None, BadSpacing, GridTooLarge, NoMemory };
struct Placement {
    PlaceMsg message = PlaceMsg::None;
    int cols = 0;
    int rows = 0;
    // GridTooLarge: the grid the spacing asked for.
    double wantCols = 0;
    double wantRows = 0;
    QImage picture;   // cols x rows, black, lamps blue (0, 0, 255)
    int placed = 0;
    int unplaced = 0; // lamps that found no free cell or fell outside the grid
    bool ok() const { return message == PlaceMsg::None; }
};
// The grid of a region width x height (source units) at sx, sy cells per unit, checked
// (spacing > 0, at most 65535 a side and the layout's cell cap).
Placement PlacementGrid(unsigned width, unsigned height, float sx, float sy);
// The picture's lamps (centres relative to region's top left) on the grid.
Placement PlacePictureLamps(const std::vector<QPoint>& centroids, const Region& region, unsigned width,
                            unsigned height, float sx, float sy);
// The drawing's lamps on the grid (the hundredths rule applied to the cells as to the grid size);
// a lamp whose cell is taken and that lies within 0.0001 of an earlier lamp is dropped.
Placement PlaceDrawingLamps(const CDxfFile& dxf, unsigned width, unsigned height, float sx, float sy);

} // namespace pixels
