/*
 * Paints the layout straight into the pixels of a 32-bit image, clipped to one area, and draws the
 * temporary marks of editing over it. CLayoutPainter::Draw works from back to front: picture,
 * outline, cell marks, drag ghost, then wiring and lamps of every controller. Lamp shapes and
 * number labels are rendered once and kept in the painter, then copied for each lamp. The free
 * functions at the end add the pattern preview, the selection band and the cell frame to an image.
 * All of them leave an image of another pixel format untouched.
 */
#include "layout/view/LayoutPainter.h"

#include "core/model/CtrlData.h"
#include "layout/view/PortColours.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace layoutview {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kYellow = 0xFFFFFF00u;
// Labels are kept per size and number; a cache grown past this is started afresh.
constexpr std::size_t kMaxLabels = 16384;
// Counts of blends of the cell marks on one pixel (more are as white as this many).
constexpr int kMaxMarkBlends = 15;

int FloorDiv(int a, int b)
{
    // C++ division truncates toward zero, which would be one too high for negative quotients: -7 /
    // 2 is -3, corrected here to -4. The mark code needs this when the area starts left of or
    // above the grid.
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int CeilDiv(int a, int b)
{
    return -FloorDiv(-a, b);
}

// The rows of an image as 32-bit pixels, with the area everything is clipped to.
struct Canvas {
    // Stays null when the area misses the image, and callers test it before painting. The bounds
    // then describe an empty area as well, since right is less than left.
    std::uint8_t* bits = nullptr;
    qsizetype stride = 0;
    // The area, right and bottom inclusive.
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    // Does no clipping of its own: y must lie within the canvas, and the caller must keep x within
    // it too.
    std::uint32_t* Row(int y) const { return reinterpret_cast<std::uint32_t*>(bits + y * stride); }
    bool Inside(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    void Put(int x, int y, std::uint32_t pixel) const
    {
        if (Inside(x, y))
            Row(y)[x] = pixel;
    }
};

bool PaintableFormat(QImage::Format f)
{
    // The painter writes whole 32-bit words, so only these layouts fit. Its lamp, line and mark
    // pixels are fully opaque, which makes their value the same with straight and premultiplied
    // alpha.
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

Canvas CanvasOf(QImage& target, const QRect& area)
{
    Canvas c;
    const QRect clip = area.intersected(target.rect());
    if (clip.isEmpty())
        return c;
    // bits() detaches an image that shares its data, so painting does not reach other copies. The
    // pointer holds only while the target is neither copied and then changed nor replaced.
    c.bits = target.bits();
    c.stride = target.bytesPerLine();
    c.left = clip.left();
    c.top = clip.top();
    c.right = clip.right();
    c.bottom = clip.bottom();
    return c;
}

// The pixels of a line along its longer ("major") axis m, from (m0, n0) to (m1, n1) with
// |m1 - m0| >= |n1 - n0| and m1 != m0: every step of m inside [mlo, mhi] is walked, n is
// the nearest to the ideal line (halves rounded away from the start) and kept inside [nlo, nhi].
template <class Put>
void WalkLine(int m0, int n0, int m1, int n1, int mlo, int mhi, int nlo, int nhi, Put put)
{
    const std::int64_t dm = std::int64_t(m1) - m0, dn = std::int64_t(n1) - n0;
    const std::int64_t am = dm < 0 ? -dm : dm, an = dn < 0 ? -dn : dn;
    const int sm = dm < 0 ? -1 : 1, sn = dn < 0 ? -1 : 1;
    // Steps are counted from the start point, so a line starting at -1000 and running right into
    // an area from 0 begins at step 1000. The cost depends on the visible part and not on the
    // line's length.
    const std::int64_t kmin = std::max<std::int64_t>(0, sm > 0 ? std::int64_t(mlo) - m0 : std::int64_t(m0) - mhi);
    const std::int64_t kmax = std::min<std::int64_t>(am, sm > 0 ? std::int64_t(mhi) - m0 : std::int64_t(m0) - mlo);
    for (std::int64_t k = kmin; k <= kmax; ++k) {
        // Computed from k alone, without a running error, so a clipped line hits the same pixels
        // as the whole one and areas painted separately join up. From (0, 0) to (4, 2) n runs 0,
        // 1, 1, 2, 2.
        const int n = int(n0 + sn * ((2 * k * an + am) / (2 * am)));
        if (n >= nlo && n <= nhi)
            put(int(m0 + k * sm), n);
    }
}

// A 1-pixel line from (x0, y0) to (x1, y1), both ends included, clipped to the canvas; only
// the part inside the canvas is walked.
void DrawLine(const Canvas& cv, int x0, int y0, int x1, int y1, std::uint32_t pixel)
{
    // Both ends on the same outer side: nothing to draw.
    if ((x0 < cv.left && x1 < cv.left) || (x0 > cv.right && x1 > cv.right) || (y0 < cv.top && y1 < cv.top)
        || (y0 > cv.bottom && y1 > cv.bottom))
        return;
    // The longer axis leads, so that no gaps appear; for steep lines the arguments and the
    // lambda's parameters are swapped. A single point is handled apart because WalkLine would
    // divide by zero.
    const std::int64_t adx = std::abs(std::int64_t(x1) - x0), ady = std::abs(std::int64_t(y1) - y0);
    if (adx == 0 && ady == 0)
        cv.Put(x0, y0, pixel);
    else if (adx >= ady)
        WalkLine(x0, y0, x1, y1, cv.left, cv.right, cv.top, cv.bottom, [&](int x, int y) { cv.Row(y)[x] = pixel; });
    else
        WalkLine(y0, x0, y1, x1, cv.top, cv.bottom, cv.left, cv.right, [&](int y, int x) { cv.Row(y)[x] = pixel; });
}

// The part [i0, i1) x [j0, j1) of a w x h block with its top-left corner at (x, y) that lies
// inside the canvas.
struct BlockClip {
    int i0, i1, j0, j1;
};
BlockClip ClipBlock(const Canvas& cv, int x, int y, int w, int h)
{
    // Indices count from the block's own corner: a block 8 wide at x = -3 on a canvas starting at
    // 0 gives i0 = 3. The canvas bounds are inclusive, hence the + 1. A block wholly outside gives
    // an end at or before the start, so the callers' loops do nothing.
    return {std::max(0, cv.left - x), std::min(w, cv.right - x + 1), std::max(0, cv.top - y),
            std::min(h, cv.bottom - y + 1)};
}

// Copies the non-zero pixels of a sprite with its top-left corner at (x, y).
void Blit(const Canvas& cv, const CLayoutPainter::Sprite& s, int x, int y)
{
    const BlockClip c = ClipBlock(cv, x, y, s.size, s.size);
    for (int j = c.j0; j < c.j1; ++j) {
        // Zero marks a pixel outside the shape. Black inside a shape still has its alpha bits set
        // and is therefore copied.
        const std::uint32_t* src = s.pixels.data() + std::size_t(j) * s.size;
        std::uint32_t* dst = cv.Row(y + j) + x;
        for (int i = c.i0; i < c.i1; ++i)
            if (src[i])
                dst[i] = src[i];
    }
}

// White blended over one 8-bit channel with an alpha.
inline std::uint32_t OverWhite(std::uint32_t v, std::uint32_t a)
{
    // The 127 rounds to the nearest value. A channel of 100 with alpha 128 becomes 100 + 19967 /
    // 255 = 178; alpha 0 leaves it alone and alpha 255 gives exactly 255.
    return v + ((255 - v) * a + 127) / 255;
}

inline std::uint32_t BlendWhite(std::uint32_t p, std::uint32_t a)
{
    const std::uint32_t r = OverWhite((p >> 16) & 0xFF, a);
    const std::uint32_t g = OverWhite((p >> 8) & 0xFF, a);
    const std::uint32_t b = OverWhite(p & 0xFF, a);
    return kOpaque | (r << 16) | (g << 8) | b;
}

// A label's white text blended with its centre at (cx, cy).
void BlitLabel(const Canvas& cv, const CLayoutPainter::Label& l, int cx, int cy)
{
    const int x = cx + l.dx;
    const int y = cy + l.dy;
    const BlockClip c = ClipBlock(cv, x, y, l.width, l.height);
    for (int j = c.j0; j < c.j1; ++j) {
        const std::uint8_t* src = l.alpha.data() + std::size_t(j) * l.width;
        std::uint32_t* dst = cv.Row(y + j) + x;
        for (int i = c.i0; i < c.i1; ++i)
            if (src[i])
                dst[i] = src[i] == 255 ? 0xFFFFFFFFu : BlendWhite(dst[i], src[i]);
    }
}

// The result of blending the mark white n times over a channel value.
struct MarkBlendTable {
    // Indexed by number of blends, then by channel value; row 0 is the identity. Each row is built
    // from the rounded row before it, so a lookup gives exactly what blending the crosses one
    // after another would.
    std::array<std::array<std::uint8_t, 256>, kMaxMarkBlends + 1> v{};
    MarkBlendTable()
    {
        for (int x = 0; x < 256; ++x) {
            v[0][x] = std::uint8_t(x);
            for (int n = 1; n <= kMaxMarkBlends; ++n)
                v[n][x] = std::uint8_t(OverWhite(v[n - 1][x], kMarkAlpha));
        }
    }
};

const MarkBlendTable& MarkBlends()
{
    static const MarkBlendTable t;
    return t;
}

int RowCells(const LayoutScene& s, int row)
{
    // On a sphere a row may hold fewer cells than the grid is wide. The stored count is held to 0
    // .. cols, and rows without an entry count as full.
    if (s.sphere && row >= 0 && std::size_t(row) < s.sphereRowLeds.size())
        return std::clamp<int>(s.sphereRowLeds[std::size_t(row)], 0, s.cols);
    return s.cols;
}

// The crosses at the cell centres inside the area. Per pixel row the blends of every cross
// reaching it are counted, then the row is blended once from the count.
void DrawCellMarks(const Canvas& cv, const LayoutScene& s, const GridPlacement& g)
{
    const int cell = g.cellSize;
    const int d = MarkReach(cell);
    const int half = cell / 2;
    // Rows and columns whose centre lies inside the area.
    const int r0 = std::max(0, CeilDiv(cv.top - g.Top() - half, cell));
    // Solves the centre position for the row and rounds inward. With cell 10 and the grid's top at
    // 0, an area from 12 to 40 gives rows 1 to 3, with centres at 15, 25 and 35.
    const int r1 = std::min(s.rows - 1, FloorDiv(cv.bottom - g.Top() - half, cell));
    const int c0 = std::max(0, CeilDiv(cv.left - g.Left() - half, cell));
    const int c1 = std::min(s.cols - 1, FloorDiv(cv.right - g.Left() - half, cell));
    if (r0 > r1 || c0 > c1)
        return;
    // The counters cover only this span of columns. The centres of c0 to c1 lie within it, which
    // keeps every index in addArms inside the arrays.
    const int xlo = std::max(cv.left, g.CentreX(c0) - d);
    const int xhi = std::min(cv.right, g.CentreX(c1) + d);
    const int width = xhi - xlo + 1;

    // The counts a whole row of crosses gives (columns c0 .. c1): on the row of the centres
    // (horizontal arms) and on the rows above and below (vertical arms).
    auto addArms = [&](std::vector<std::uint8_t>& h, std::vector<std::uint8_t>& v, int cEnd) {
        for (int c = c0; c <= cEnd; ++c) {
            // A cross adds its whole horizontal arm to h but just its centre column to v. Arms of
            // neighbouring crosses may overlap, and the counts then add up.
            const int cx = g.CentreX(c);
            for (int x = std::max(xlo, cx - d); x <= std::min(xhi, cx + d); ++x)
                ++h[std::size_t(x - xlo)];
            ++v[std::size_t(cx - xlo)];
        }
    };
    // Full rows all give the same counts, so these are computed once and shared; only the shorter
    // rows of a sphere are counted again.
    std::vector<std::uint8_t> hFull(std::size_t(width), 0), vFull(std::size_t(width), 0);
    addArms(hFull, vFull, c1);
    const std::size_t n = std::size_t(width);
    std::vector<std::uint8_t> hPart(n, 0), vPart(n, 0), count(n, 0);

    const MarkBlendTable& lut = MarkBlends();
    const int yFirst = std::max(cv.top, g.CentreY(r0) - d);
    const int yLast = std::min(cv.bottom, g.CentreY(r1) + d);
    for (int y = yFirst; y <= yLast; ++y) {
        // Mark rows whose cross reaches pixel row y.
        const int ra = std::max(r0, CeilDiv(y - d - g.Top() - half, cell));
        const int rb = std::min(r1, FloorDiv(y + d - g.Top() - half, cell));
        if (ra > rb)
            continue;
        std::fill(count.begin(), count.end(), 0);
        bool any = false;
        for (int r = ra; r <= rb; ++r) {
            // The last column to mark in this row, one less than its number of cells. A row that
            // ends before c0 has nothing in view and is skipped.
            const int cEnd = std::min(c1, RowCells(s, r) - 1);
            if (cEnd < c0)
                continue;
            const std::vector<std::uint8_t>* h = &hFull;
            const std::vector<std::uint8_t>* v = &vFull;
            if (cEnd < c1) {
                // The partial arrays are reused between rows, and addArms only adds, so they must
                // be cleared first.
                std::fill(hPart.begin(), hPart.end(), 0);
                std::fill(vPart.begin(), vPart.end(), 0);
                addArms(hPart, vPart, cEnd);
                h = &hPart;
                v = &vPart;
            }
            // The pixel row through the centres gets the horizontal arms here and the vertical
            // ones below. The centre pixel is thus blended twice, as if both arms had been drawn
            // over each other.
            if (y == g.CentreY(r))
                for (int i = 0; i < width; ++i)
                    count[std::size_t(i)] = std::uint8_t(count[std::size_t(i)] + (*h)[std::size_t(i)]);
            for (int i = 0; i < width; ++i)
                count[std::size_t(i)] = std::uint8_t(count[std::size_t(i)] + (*v)[std::size_t(i)]);
            any = true;
        }
        if (!any)
            continue;
        std::uint32_t* row = cv.Row(y) + xlo;
        for (int i = 0; i < width; ++i) {
            const int n = std::min<int>(count[std::size_t(i)], kMaxMarkBlends);
            if (n == 0)
                continue;
            const std::uint32_t p = row[i];
            const auto& t = lut.v[std::size_t(n)];
            row[i] = kOpaque | (std::uint32_t(t[(p >> 16) & 0xFF]) << 16) | (std::uint32_t(t[(p >> 8) & 0xFF]) << 8)
                     | t[p & 0xFF];
        }
    }
}

void DrawOutline(const Canvas& cv, const GridPlacement& g)
{
    // The right and bottom lines lie just past the last cell: 50 columns of 10 pixels from 0 fill
    // 0 to 499, and the line stands at 500.
    const int l = g.Left(), t = g.Top(), r = g.Left() + g.GridWidth(), b = g.Top() + g.GridHeight();
    DrawLine(cv, l, t, r, t, kYellow);
    DrawLine(cv, l, b, r, b, kYellow);
    DrawLine(cv, l, t, l, b, kYellow);
    DrawLine(cv, r, t, r, b, kYellow);
}

void DrawPicture(QImage& target, const QRect& area, const LayoutScene& s, const GridPlacement& g)
{
    QPainter p(&target);
    p.setClipRect(area);
    // Blackens the whole area, including what the picture does not cover, so this has to run
    // before anything else is drawn.
    p.fillRect(area, Qt::black);
    const auto& pr = s.pictureRect;
    const int cell = g.cellSize;
    // The rectangle holds left, top, right and bottom in tenths of a cell: 15 at 20 pixels per
    // cell is 30 pixels from the grid's edge.
    const QRect dest(g.Left() + pr[0] * cell / 10, g.Top() + pr[1] * cell / 10, (pr[2] - pr[0]) * cell / 10,
                     (pr[3] - pr[1]) * cell / 10);
    if (dest.width() > 0 && dest.height() > 0)
        p.drawImage(dest, *s.picture);
}

bool SpanTouches(int a0, int a1, int lo, int hi)
{
    // Both spans include their ends, so sharing a single pixel counts as touching.
    return a1 >= lo && a0 <= hi;
}

} // namespace

CLayoutPainter::CLayoutPainter() = default;
CLayoutPainter::~CLayoutPainter() = default;

void CLayoutPainter::PrepareSprites(int radius)
{
    // Sprites are kept for one radius at a time. A change of radius replaces all of them, and with
    // them the contents behind references that Disc and Square returned earlier.
    if (radius == m_spriteRadius)
        return;
    m_spriteRadius = radius;
    const int size = 2 * radius;
    const double rr = radius;
    for (int k = 0; k < 16; ++k) {
        const Rgb c = kPortColours[std::size_t(k)];
        auto shade = [&](double f) {
            f = std::clamp(f, 0.0, 1.0);
            const auto ch = [f](std::uint8_t v) { return std::uint32_t(std::lround(v * f)); };
            return kOpaque | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
        };
        Sprite disc{size, std::vector<std::uint32_t>(std::size_t(size) * size, 0)};
        Sprite square{size, std::vector<std::uint32_t>(std::size_t(size) * size, 0)};
        for (int j = 0; j < size; ++j) {
            for (int i = 0; i < size; ++i) {
                // Distances are measured from pixel centres to the middle of the sprite, which
                // falls between pixels. With radius 4 the innermost pixels are about 0.71 away and
                // get a shade of 0.82. The corner is 4.95 away, so it stays empty in the disc,
                // while the square gives it 0.125.
                const double px = i + 0.5 - rr, py = j + 0.5 - rr;
                const double dist = std::sqrt(px * px + py * py);
                if (dist <= rr)
                    disc.pixels[std::size_t(j) * size + i] = shade(1.0 - dist / rr);
                square.pixels[std::size_t(j) * size + i] = shade(1.0 - std::max(std::abs(px), std::abs(py)) / rr);
            }
        }
        m_discs[std::size_t(k)] = std::move(disc);
        m_squares[std::size_t(k)] = std::move(square);
    }
}

const CLayoutPainter::Sprite& CLayoutPainter::Disc(int radius, int colour)
{
    PrepareSprites(radius);
    // Colours repeat after 16 ports, so port 16 looks like port 0.
    return m_discs[std::size_t(colour & 15)];
}

const CLayoutPainter::Sprite& CLayoutPainter::Square(int radius, int colour)
{
    PrepareSprites(radius);
    return m_squares[std::size_t(colour & 15)];
}

const CLayoutPainter::Label& CLayoutPainter::LabelFor(int radius, int number)
{
    // Radius in the upper and number in the lower 32 bits, so no two pairs share a key.
    const std::uint64_t key = (std::uint64_t(std::uint32_t(radius)) << 32) | std::uint32_t(number);
    if (auto it = m_labels.find(key); it != m_labels.end())
        return it->second;
    // Clearing invalidates labels handed out before, so a returned reference must be used before
    // the next call. Draw passes each one straight to BlitLabel.
    if (m_labels.size() >= kMaxLabels)
        m_labels.clear();

    // Rendered as on a 96 dpi screen: size r in points.
    constexpr int kDotsPerMeter = 3780;
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPointSize(std::max(1, radius));
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    probe.setDotsPerMeterX(kDotsPerMeter);
    probe.setDotsPerMeterY(kDotsPerMeter);
    // Measured against an image with the same resolution as the one drawn into; otherwise the text
    // could be larger or smaller than the space reserved for it. At about 96 dots per inch, 9
    // points are 12 pixels.
    const QFontMetrics fm(font, &probe);
    const QString text = QString::number(number);
    Label l;
    l.width = std::max(1, fm.horizontalAdvance(text) + 2);
    l.height = std::max(1, fm.height());
    l.dx = -l.width / 2;
    l.dy = -l.height / 2;
    QImage img(l.width, l.height, QImage::Format_ARGB32_Premultiplied);
    img.setDotsPerMeterX(kDotsPerMeter);
    img.setDotsPerMeterY(kDotsPerMeter);
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read below.
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, l.width, l.height), Qt::AlignCenter, text);
    }
    l.alpha.resize(std::size_t(l.width) * l.height);
    for (int y = 0; y < l.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // The text is white on transparent, so its alpha alone tells how strongly each pixel is
        // covered. BlitLabel blends white by it over whatever lies beneath.
        for (int x = 0; x < l.width; ++x)
            l.alpha[std::size_t(y) * l.width + x] = std::uint8_t(qAlpha(row[x]));
    }
    return m_labels.emplace(key, std::move(l)).first->second;
}

void CLayoutPainter::Draw(QImage& target, const QRect& area, const LayoutScene& s, int originX, int originY,
                          int cellSize)
{
    if (!PaintableFormat(target.format()))
        return;
    const Canvas cv = CanvasOf(target, area);
    if (!cv.bits)
        return;
    // The cell size is held to the zoom range, so the divisions by it further down never meet
    // zero.
    const GridPlacement g{s.cols, s.rows, std::clamp(cellSize, kMinCellSize, kMaxCellSize), originX, originY};
    const int cell = g.cellSize;
    const int r = LampRadius(cell);

    if (s.picture && !s.picture->isNull() && s.showPicture)
        DrawPicture(target, QRect(cv.left, cv.top, cv.right - cv.left + 1, cv.bottom - cv.top + 1), s, g);
    if (s.showOutline)
        DrawOutline(cv, g);
    if (s.showGridMarks && s.cols > 0 && s.rows > 0)
        DrawCellMarks(cv, s, g);

    // A ghost disc with its top-left corner at (x, y).
    auto ghostDisc = [&](int x, int y, int port, int point) {
        Blit(cv, Disc(r, port), x, y);
        BlitLabel(cv, LabelFor(r, point + 1), x + r, y + r);
    };
    const DragGhost& gh = s.ghost;
    if (gh.kind == DragGhost::Kind::OneLamp) {
        ghostDisc(gh.dragX + r / 2, gh.dragY + r / 2, gh.port, gh.point);
    } else if (gh.kind == DragGhost::Kind::Selection && gh.ctrl) {
        // The two lists run in parallel, port and point of each dragged lamp; surplus entries of
        // the longer one are ignored. Indices the controller does not have are skipped as well.
        const std::size_t n = std::min(gh.ports.size(), gh.points.size());
        for (std::size_t k = 0; k < n; ++k) {
            const int port = gh.ports[k], point = gh.points[k];
            if (port < 0 || port >= CCtrlData::kMaxPorts)
                continue;
            const auto& lamps = gh.ctrl->m_ports[std::size_t(port)];
            if (point < 0 || std::size_t(point) >= lamps.size())
                continue;
            // A lamp's cell is packed with the column in the low and the row in the high 16 bits:
            // 0x00030005 is column 5, row 3.
            const std::uint32_t code = lamps[std::size_t(point)];
            const int col = int(code & 0xFFFF), row = int(code >> 16);
            // Each lamp keeps its distance from the selection's top-left cell, so the ghosts move
            // as one group with the pointer.
            ghostDisc(gh.dragX + r / 2 + (col - gh.selLeft) * cell, gh.dragY + r / 2 + (row - gh.selTop) * cell, port,
                      point);
        }
    }

    if (!s.ctrls)
        return;
    const int baseX = g.Left() + cell / 2;
    const int baseY = g.Top() + cell / 2;
    for (const auto& ctrl : *s.ctrls) {
        if (!ctrl)
            continue;
        for (int port = 0; port < CCtrlData::kMaxPorts; ++port) {
            const std::vector<std::uint32_t>& lamps = ctrl->m_ports[std::size_t(port)];
            if (lamps.empty())
                continue;
            const std::uint32_t pixel = PortPixel(port);
            auto cx = [&](std::uint32_t code) { return baseX + int(code & 0xFFFF) * cell; };
            auto cy = [&](std::uint32_t code) { return baseY + int(code >> 16) * cell; };
            const std::size_t n = lamps.size();
            // All lines of a port come before its lamps, so that the shapes cover the line ends.
            // No lamp test is made here, because a line can cross the area while both its lamps
            // lie outside.
            if (s.showWiring)
                for (std::size_t i = 1; i < n; ++i)
                    DrawLine(cv, cx(lamps[i - 1]), cy(lamps[i - 1]), cx(lamps[i]), cy(lamps[i]), pixel);
            const int fx = cx(lamps[0]), fy = cy(lamps[0]);
            // The first lamp is a square showing the port's number. The others are discs showing
            // their place in the chain, beginning with 2.
            Blit(cv, Square(r, port), fx - r, fy - r);
            BlitLabel(cv, LabelFor(r, port + 1), fx, fy);
            // The reference stays valid through the loop because everything in one Draw uses the
            // same radius.
            const Sprite& disc = Disc(r, port);
            for (std::size_t i = 1; i < n; ++i) {
                const int x = cx(lamps[i]), y = cy(lamps[i]);
                // The sprite covers x - r to x + r - 1. Skipping lamps outside the area also
                // avoids rendering labels that nobody would see.
                if (!SpanTouches(x - r, x + r - 1, cv.left, cv.right) || !SpanTouches(y - r, y + r - 1, cv.top, cv.bottom))
                    continue;
                Blit(cv, disc, x - r, y - r);
                BlitLabel(cv, LabelFor(r, int(i) + 1), x, y);
            }
        }
    }
}

void DrawPatternPreview(QImage& target, std::span<const std::vector<std::uint32_t>> lines, int patternLeft,
                        int patternTop, int x, int y, int cellSize)
{
    if (!PaintableFormat(target.format()))
        return;
    const int q = cellSize / 4 + 1;
    QPainter p(&target);
    // Combines with the pixels already there, so drawing the same preview a second time restores
    // the picture beneath it. The order of shapes does not matter for that.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(QColor(0, 255, 255), 1));
    p.setBrush(QColor(0, 0, 255));
    for (const auto& line : lines) {
        QPoint prev;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // (x, y) is the position of the pattern's top-left cell; the others follow at whole
            // cells from it. A point three columns right of patternLeft at 10 pixels per cell lies
            // at x + 30.
            const QPoint pt(x + (int(line[i] & 0xFFFF) - patternLeft) * cellSize,
                            y + (int(line[i] >> 16) - patternTop) * cellSize);
            p.drawEllipse(pt, q, q);
            if (i > 0)
                p.drawLine(prev, pt);
            prev = pt;
        }
    }
}

void DrawRubberBand(QImage& target, const GridPlacement& g, int anchorCol, int anchorRow, int bandCol, int bandRow)
{
    if (!PaintableFormat(target.format()))
        return;
    const Canvas cv = CanvasOf(target, target.rect());
    if (!cv.bits)
        return;
    // Cell edges of both corners; the larger of each axis takes one cell more.
    int x0 = g.CellLeft(anchorCol), x1 = g.CellLeft(bandCol);
    int y0 = g.CellTop(anchorRow), y1 = g.CellTop(bandRow);
    (x1 >= x0 ? x1 : x0) += g.cellSize;
    (y1 >= y0 ? y1 : y0) += g.cellSize;
    // The outline from the anchor's corner around: every other pixel inverted.
    int phase = 0;
    auto walk = [&](int ax, int ay, int bx, int by) {
        const int sx = bx > ax ? 1 : bx < ax ? -1 : 0;
        const int sy = by > ay ? 1 : by < ay ? -1 : 0;
        // The end point is left to the next side, so no corner is inverted twice. The phase runs
        // on from side to side and keeps the dots evenly spaced around corners.
        for (int x = ax, y = ay; x != bx || y != by; x += sx, y += sy, ++phase)
            if ((phase & 1) && cv.Inside(x, y))
                cv.Row(y)[x] ^= 0x00FFFFFFu;
    };
    walk(x0, y0, x1, y0);
    walk(x1, y0, x1, y1);
    walk(x1, y1, x0, y1);
    walk(x0, y1, x0, y0);
}

void DrawCellFrame(QImage& target, const GridPlacement& g, int column, int row)
{
    if (!PaintableFormat(target.format()))
        return;
    const Canvas cv = CanvasOf(target, target.rect());
    if (!cv.bits)
        return;
    const int l = g.CellLeft(column), t = g.CellTop(row);
    // Right and bottom edges are the cell's own last pixels, so the frame does not spill into the
    // neighbouring cells.
    const int r = l + g.cellSize - 1, b = t + g.cellSize - 1;
    constexpr std::uint32_t kLight = 0xFFFFFFFFu, kDark = 0xFFA8A8A8u;
    // The light lines stop one pixel short, which leaves the top-right and bottom-left corners to
    // the dark lines.
    DrawLine(cv, l, t, r - 1, t, kLight);
    DrawLine(cv, l, t, l, b - 1, kLight);
    DrawLine(cv, r, t, r, b, kDark);
    DrawLine(cv, l, b, r, b, kDark);
}

} // namespace layoutview
