/*
 * Finds lamps in a picture as dark blobs on a lighter ground, and places lamps from a picture or a
 * CAD drawing onto a grid, one cell per lamp. FindLamps runs the detection: Threshold picks a
 * brightness, ThresholdMask marks the dark pixels and FindBlobs turns connected ones into
 * centroids, which ToggleLampAt can edit and RegionOf can bound. Both placement functions get an
 * empty grid from PlacementGrid and share Put, which settles collisions, so the order of the lamps
 * affects where they land.
 */
#include "layout/dxf/PictureLamps.h"

#include "layout/dxf/DxfFile.h"
#include "layout/file/LayoutFile.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace pixels {

namespace {

QImage AsRgb32(const QImage& picture)
{
    // Both formats store a pixel as one 32-bit QRgb, which the scan line casts in Threshold and
    // ThresholdMask rely on; alpha is never looked at.
    if (picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32)
        return picture;
    return picture.convertToFormat(QImage::Format_RGB32);
}

// The strongest channel counts, so pure blue is as bright as white (255).
inline int Brightness(QRgb c)
{
    return std::max({qRed(c), qGreen(c), qBlue(c)});
}

} // namespace

// Returns the middle between the darkest and the brightest well-filled level: 0 and 255 give 127.
// A null picture or one of a single brightness has no threshold.
std::optional<int> Threshold(const QImage& source)
{
    if (source.isNull())
        return std::nullopt;
    const QImage picture = AsRgb32(source);
    std::array<std::uint64_t, 256> hist{};
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            ++hist[std::size_t(Brightness(line[x]))];
    }
    // A level must hold more pixels than width + height, which keeps sparse shades from setting
    // the ends: a 100 x 100 picture needs at least 201 pixels of one level.
    const std::uint64_t need = std::uint64_t(picture.width()) + std::uint64_t(picture.height());
    int lo = -1, hi = -1;
    for (int v = 0; v < 256 && lo < 0; ++v)
        if (hist[std::size_t(v)] > need)
            lo = v;
    for (int v = 255; v >= 0 && hi < 0; --v)
        if (hist[std::size_t(v)] > need)
            hi = v;
    if (lo < 0 || lo == hi) {
        // No level that full, or only one (the ground): the darkest and the brightest present.
        lo = hi = -1;
        for (int v = 0; v < 256 && lo < 0; ++v)
            if (hist[std::size_t(v)] > 0)
                lo = v;
        for (int v = 255; v >= 0 && hi < 0; --v)
            if (hist[std::size_t(v)] > 0)
                hi = v;
        if (lo < 0 || lo == hi)
            return std::nullopt;
    }
    return (lo + hi) / 2;
}

// Dark pixels, the threshold itself included, become candidates. The mask is packed at w bytes a
// row, without the padding a scan line may have, as FindBlobs expects.
std::vector<std::uint8_t> ThresholdMask(const QImage& source, int t)
{
    const QImage picture = AsRgb32(source);
    const int w = picture.width(), h = picture.height();
    std::vector<std::uint8_t> mask(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        std::uint8_t* out = mask.data() + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x)
            out[x] = Brightness(line[x]) <= t ? kCandidate : kBackground;
    }
    return mask;
}

// Takes the centre of the fullest window of three neighbouring bins, so a peak spread over
// adjacent sizes still wins: counts 0, 0, 5, 6, 5 give 3 (sum 16). A tie keeps the lower centre,
// and the result is at least 1.
int HistogramPeak(const std::uint32_t counts[], int n)
{
    if (n - 1 < 3)
        return 1;
    std::uint64_t best = std::uint64_t(counts[0]) + counts[1] + counts[2];
    int centre = 1;
    for (int i = 2; i <= n - 2; ++i) {
        const std::uint64_t sum = std::uint64_t(counts[i - 1]) + counts[i] + counts[i + 1];
        if (sum > best) {
            best = sum;
            centre = i;
        }
    }
    return centre;
}

// Flood-fills each group of candidates over eight neighbours, drops strokes, oversized shapes and
// odd sizes, and returns the centroids of the rest. The mask is used up: visited pixels become
// background, or kTooLarge for oversized shapes. A mask smaller than width x height gives an empty
// result.
Blobs FindBlobs(std::vector<std::uint8_t>& mask, int width, int height)
{
    Blobs out;
    if (width <= 0 || height <= 0 || mask.size() < std::size_t(width) * std::size_t(height))
        return out;
    static constexpr int kDx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    static constexpr int kDy[8] = {1, 1, 1, 0, -1, -1, -1, 0};
    std::vector<std::int32_t> queue;
    std::vector<std::uint32_t> colCount, rowCount;
    std::vector<QPoint> sizes;
    for (int y0 = 0; y0 < height; ++y0)
        for (int x0 = 0; x0 < width; ++x0) {
            const std::size_t start = std::size_t(y0) * std::size_t(width) + std::size_t(x0);
            if (mask[start] != kCandidate)
                continue;
            queue.clear();
            queue.push_back(std::int32_t(start));
            // Cleared when queued, not when processed, so that no pixel enters the queue twice.
            mask[start] = kBackground;
            // The queue grows while it is walked and nothing is removed, so afterwards it holds
            // the blob's complete pixel list for the sums below.
            for (std::size_t k = 0; k < queue.size(); ++k) {
                const int px = int(queue[k] % width), py = int(queue[k] / width);
                for (int j = 0; j < 8; ++j) {
                    const int nx = px + kDx[j], ny = py + kDy[j];
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const std::size_t at = std::size_t(ny) * std::size_t(width) + std::size_t(nx);
                    if (mask[at] == kCandidate) {
                        mask[at] = kBackground;
                        queue.push_back(std::int32_t(at));
                    }
                }
            }
            // Sums, box, and the pixels that share a column (row) with another of the blob.
            long long sx = 0, sy = 0;
            int left = width, right = -1, top = height, bottom = -1;
            for (std::int32_t i : queue) {
                const int px = int(i % width), py = int(i / width);
                sx += px;
                sy += py;
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
            }
            const std::size_t n = queue.size();
            colCount.assign(std::size_t(right - left + 1), 0);
            rowCount.assign(std::size_t(bottom - top + 1), 0);
            for (std::int32_t i : queue) {
                ++colCount[std::size_t(int(i % width) - left)];
                ++rowCount[std::size_t(int(i / width) - top)];
            }
            std::size_t cx = 0, cy = 0;
            for (std::uint32_t c : colCount)
                if (c >= 2)
                    cx += c;
            for (std::uint32_t c : rowCount)
                if (c >= 2)
                    cy += c;
            // A 10 x 1 line has no column with two pixels, so cx = 0 against a need of 7 and it
            // goes; a 3 x 3 block has 9 against 6 both ways and stays. A single pixel passes, as 3
            // / 4 is 0.
            const std::size_t need = 3 * n / 4;
            if (cx < need || cy < need)
                continue; // a line or a thin stroke
            // Drops boxes 256 or more pixels across, so every size kept has a bin in the
            // histograms below.
            if (right - left >= 255 || bottom - top >= 255) {
                for (std::int32_t i : queue)
                    mask[std::size_t(i)] = kTooLarge;
                continue;
            }
            out.centroids.emplace_back(int(sx / (long long)n), int(sy / (long long)n));
            sizes.emplace_back(right - left + 1, bottom - top + 1);
        }
    // With fewer than three blobs there is no usual size to compare against, so they are returned
    // unfiltered.
    if (out.centroids.size() < 3)
        return out;
    std::array<std::uint32_t, 256> widths{}, heights{};
    for (const QPoint& s : sizes) {
        if (s.x() < 256)
            ++widths[std::size_t(s.x())];
        if (s.y() < 256)
            ++heights[std::size_t(s.y())];
    }
    out.blobW = HistogramPeak(widths.data(), 256);
    out.blobH = HistogramPeak(heights.data(), 256);
    out.sized = true;
    // Runs from the end because only centroids is erased from: the entries still to be visited
    // keep the same index in sizes.
    for (std::size_t i = out.centroids.size(); i-- > 0;) {
        const int w = sizes[i].x(), h = sizes[i].y();
        // From half to one and a half times the usual size, in whole pixels: a usual width of 9
        // accepts 4 to 13.
        const bool keep = w >= out.blobW / 2 && w <= out.blobW * 3 / 2 && h >= out.blobH / 2 && h <= out.blobH * 3 / 2;
        if (!keep)
            out.centroids.erase(out.centroids.begin() + std::ptrdiff_t(i));
    }
    return out;
}

Blobs FindLamps(const QImage& picture)
{
    const std::optional<int> t = Threshold(picture);
    if (!t)
        return {};
    std::vector<std::uint8_t> mask = ThresholdMask(picture, *t);
    return FindBlobs(mask, picture.width(), picture.height());
}

std::optional<Region> RegionOf(const std::vector<QPoint>& centroids)
{
    if (centroids.empty())
        return std::nullopt;
    Region r{centroids[0].x(), centroids[0].y(), centroids[0].x(), centroids[0].y()};
    for (const QPoint& p : centroids) {
        r.left = std::min(r.left, p.x());
        r.top = std::min(r.top, p.y());
        r.right = std::max(r.right, p.x());
        r.bottom = std::max(r.bottom, p.y());
    }
    // Right and bottom lie one past the last centroid, so a single lamp at (5, 7) gives a region 1
    // x 1. Blob sizes play no part in it.
    ++r.right;
    ++r.bottom;
    return r;
}

// Removes the first lamp in list order within the tolerance (not the nearest) and returns true, or
// adds p and returns false. A blob width of 9 accepts clicks up to 5 pixels to either side.
bool ToggleLampAt(std::vector<QPoint>& centroids, QPoint p, int blobW, int blobH)
{
    const int tx = blobW / 2 + 1, ty = blobH / 2 + 1;
    for (std::size_t i = 0; i < centroids.size(); ++i)
        if (std::abs(centroids[i].x() - p.x()) <= tx && std::abs(centroids[i].y() - p.y()) <= ty) {
            centroids.erase(centroids.begin() + std::ptrdiff_t(i));
            return true;
        }
    centroids.push_back(p);
    return false;
}

std::optional<float> ParseSpacing(const QString& text)
{
    QString t = text.trimmed();
    // A lone comma is taken as the decimal sign, so "2,5" reads as 2.5; text with several commas
    // or with a point as well is left alone and fails to parse.
    if (t.count(u',') == 1 && !t.contains(u'.'))
        t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return float(v);
}

QString SpacingText(float v)
{
    if (v < 10)
        return QString::asprintf("%.2f", double(v));
    return QString::number((long long)std::trunc(double(v)));
}

Placement PlacementGrid(unsigned width, unsigned height, float sx, float sy)
{
    Placement p;
    // Written as negated comparisons so that NaN is refused too.
    if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) {
        p.message = PlaceMsg::BadSpacing;
        return p;
    }
    // The 2 leaves room for the rounding in the placement: a width of 100 at 0.25 cells per pixel
    // gives 27 columns, while a lamp at the full width lands in column 25. The sizes stay doubles
    // until the limit is checked, so a huge grid cannot overflow an int.
    const double cols = std::trunc(double(width) * sx + 2.0), rows = std::trunc(double(height) * sy + 2.0);
    if (!layout::GridSizeFits(cols, rows)) {
        p.message = PlaceMsg::GridTooLarge;
        p.wantCols = cols;
        p.wantRows = rows;
        return p;
    }
    p.cols = int(cols);
    p.rows = int(rows);
    p.picture = QImage(p.cols, p.rows, QImage::Format_RGB32);
    if (p.picture.isNull()) {
        p.message = PlaceMsg::NoMemory;
        return p;
    }
    p.picture.fill(0xFF000000u);
    return p;
}

namespace {

// One lamp at (x, y): a taken cell sends it to the first free cell of the 3 x 3 block (rows from
// the one above, columns from the left); outside the grid, or with no free cell, it is unplaced.
void Put(Placement& p, std::vector<std::uint8_t>& taken, double fx, double fy)
{
    const double tx = std::trunc(fx), ty = std::trunc(fy);
    // Tested before the conversion to int, so NaN and far-off positions count as unplaced. A
    // position between -1 and 0 truncates to zero and lands in the first row or column.
    if (!(tx >= 0 && tx < p.cols && ty >= 0 && ty < p.rows)) {
        ++p.unplaced;
        return;
    }
    int x = int(tx), y = int(ty);
    auto at = [&](int cx, int cy) -> std::uint8_t& { return taken[std::size_t(cy) * std::size_t(p.cols) + std::size_t(cx)]; };
    if (at(x, y)) {
        bool found = false;
        for (int cy = std::max(0, y - 1); cy <= std::min(p.rows - 1, y + 1) && !found; ++cy)
            for (int cx = std::max(0, x - 1); cx <= std::min(p.cols - 1, x + 1) && !found; ++cx)
                if (!at(cx, cy)) {
                    x = cx;
                    y = cy;
                    found = true;
                }
        if (!found) {
            ++p.unplaced;
            return;
        }
    }
    // A moved lamp claims its new cell like any other, so a later lamp that belongs there has to
    // move in turn.
    at(x, y) = 1;
    p.picture.setPixel(x, y, qRgb(0, 0, 255));
    ++p.placed;
}

} // namespace

Placement PlacePictureLamps(const std::vector<QPoint>& centroids, const Region& region, unsigned width,
                            unsigned height, float sx, float sy)
{
    Placement p = PlacementGrid(width, height, sx, sy);
    if (!p.ok())
        return p;
    std::vector<std::uint8_t> taken(std::size_t(p.cols) * std::size_t(p.rows), 0);
    // Positions count from the region's top left corner and the 0.5 rounds to the nearest cell: 10
    // pixels at 0.25 give 2.5 + 0.5, column 3.
    for (const QPoint& c : centroids)
        Put(p, taken, double(c.x() - region.left) * sx + 0.5, double(c.y() - region.top) * sy + 0.5);
    return p;
}

// Works like PlacePictureLamps, but on drawing coordinates and without the duplicates, which count
// neither as placed nor as unplaced. Width and height have to be in the units that f produces:
// hundredths for a drawing less than 1 unit wide.
Placement PlaceDrawingLamps(const CDxfFile& dxf, unsigned width, unsigned height, float sx, float sy)
{
    Placement p = PlacementGrid(width, height, sx, sy);
    if (!p.ok())
        return p;
    std::vector<std::uint8_t> taken(std::size_t(p.cols) * std::size_t(p.rows), 0);
    const double f = dxf.Hundredths() ? 100.0 : 1.0;
    constexpr double kNear = 0.0001;
    // Earlier lamps bucketed by ten-thousandths for the duplicate test.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> buckets;
    // Different buckets may share a key; that costs only time, because the distances are compared
    // again below.
    auto key = [](long long bx, long long by) { return (std::uint64_t(bx) * 0x9E3779B97F4A7C15ull) ^ std::uint64_t(by); };
    const auto& pts = dxf.m_points;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const CPoint3D& pt = pts[i];
        // Drawing y grows upwards and rows grow downwards, so y is measured from the top extent.
        const double fx = (pt.x - dxf.m_minX) * f * sx + 0.5, fy = (dxf.m_maxY - pt.y) * f * sy + 0.5;
        const long long bx = (long long)std::floor(pt.x / kNear), by = (long long)std::floor(pt.y / kNear);
        const double tx = std::trunc(fx), ty = std::trunc(fy);
        const bool inside = tx >= 0 && tx < p.cols && ty >= 0 && ty < p.rows;
        bool duplicate = false;
        // Only a lamp whose cell is taken is tested, so a near twin that rounds into a free cell
        // of its own is kept.
        if (inside && taken[std::size_t(ty) * std::size_t(p.cols) + std::size_t(tx)]) {
            // Two points closer than kNear lie in the same or in adjoining buckets, so these nine
            // are enough.
            for (long long dy = -1; dy <= 1 && !duplicate; ++dy)
                for (long long dx = -1; dx <= 1 && !duplicate; ++dx) {
                    const auto it = buckets.find(key(bx + dx, by + dy));
                    if (it == buckets.end())
                        continue;
                    for (std::uint32_t j : it->second)
                        if (std::fabs(pts[j].x - pt.x) < kNear && std::fabs(pts[j].y - pt.y) < kNear) {
                            duplicate = true;
                            break;
                        }
                }
        }
        // Duplicates are recorded too, so a later lamp can match one of them and not just the lamp
        // that was placed.
        buckets[key(bx, by)].push_back(std::uint32_t(i));
        if (!duplicate)
            Put(p, taken, fx, fy);
    }
    return p;
}

} // namespace pixels
