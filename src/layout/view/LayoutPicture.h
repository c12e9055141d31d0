#pragma once
// The layout picture apart from the window: loading a picture file, the picture made of a
// text, the placement (tenths of a cell) to and from the placement dialog's cells, and the
// picture mask: which cells the picture, stretched into its placement, covers with a colour
// other than black.
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace layoutview {

// The picture's placement over the grid in tenths of a cell: left, top, right, bottom.
using PictureRect = std::array<int, 4>;
// The whole grid: (0, 0, cols x 10, rows x 10).
PictureRect DefaultPictureRect(int cols, int rows);

// ---- the picture ----
// The image with its transparent parts made opaque white, as RGB32 (null for a null image).
QImage CompositeOverWhite(const QImage& image);
// A picture file in any format the image readers know, as stored: no rotation by the
// file's orientation tag, composited over white. Null when it cannot be read (gc::readPicture:
// pictures up to gc::kMaxPicturePixels); why receives the reason.
QImage LoadPictureFile(const QString& path, QString* why = nullptr);
// The open dialogs' filters for pictures: every format the image readers know, then all files.
QStringList PictureFileFilters();
// A text as a picture: "Arial" at 32 pixels, its box measured in a 1000 x 1000 area (lines
// wrap at words), opaque black with the text in opaque blue. Null for an empty box.
QImage TextPicture(const QString& text);

// ---- the placement dialog's values: x, y, width, height in cells ----
struct PlacementCells {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};
PlacementCells PlacementOfRect(const PictureRect& r);
// Back to tenths, each edge rounded to the nearest tenth (so that values reached by steps of
// 0.1 do not lose a tenth).
PictureRect RectOfPlacement(const PlacementCells& p);

// ---- the mask ----
// Pixels per cell the mask samples at: 10, 5 when rows + cols exceeds 1000, 1 beyond 2000.
int MaskScale(int cols, int rows);
// The mask of a picture placed at rect over a grid of cols x rows: rows x cols bytes,
// row-major, 1 where the picture's pixel at the cell's sample point is not black. The
// sample point of cell (c, r) is (c s + s / 2, r s + s / 2) in a plane of s pixels per cell,
// where the picture covers (left s / 10, top s / 10) with size ((right - left) s / 10,
// (bottom - top) s / 10) and is read at the nearest pixel; outside the picture the plane is
// black. Each cell is mapped back into the picture, so no image of the plane is made.
std::vector<std::uint8_t> BuildPictureMask(const QImage& picture, const PictureRect& rect, int cols, int rows);

// The mask with the grid size it was made for.
struct PictureMask {
    int cols = 0;
    int rows = 0;
    std::vector<std::uint8_t> bits;
    bool Fits(int c, int r) const { return !bits.empty() && cols == c && rows == r; }
};

} // namespace layoutview
