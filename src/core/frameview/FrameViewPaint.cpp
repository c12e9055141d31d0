// The frame view's drawing: the current frame as a matrix of scaled cells with the grid
// written into the same picture, the grey corner square and the selection tracker.
#include "core/frameview/GlowcastView.h"

#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"

#include <QLine>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kBlack = kOpaque;
constexpr std::uint32_t kGrid = kOpaque | fv::kGridRgb;

inline std::uint32_t packBgr(const std::uint8_t* p)
{
    return kOpaque | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | std::uint32_t(p[0]);
}

} // namespace

void CGlowcastView::OnToggleGrid()
{
    m_showGrid = m_showGrid ? 0 : 1;
    update();
}

fv::GridParams CGlowcastView::gridParams(int cellSize, int centreX, int centreY, int boundsW, int boundsH) const
{
    fv::GridParams g;
    g.cols = theApp.m_cols;
    g.rows = theApp.m_rows;
    g.mulX = m_cellMulX;
    g.mulY = m_cellMulY;
    g.cellSize = cellSize;
    g.centerX = centreX;
    g.centerY = centreY;
    g.boundsW = boundsW;
    g.boundsH = boundsH;
    return g;
}

void CGlowcastView::DrawGrid(QPainter& painter, QRect bounds, int centreX, int centreY, std::int16_t cellSize) const
{
    const fv::GridParams g = gridParams(cellSize, centreX, centreY, bounds.width(), bounds.height());
    std::vector<QLine> lines;
    lines.reserve(std::size_t(std::min(fv::MatrixSide(g.cols) + fv::MatrixSide(g.rows) + 2, 8192)));
    fv::ForEachGridLine(g, [&](int x1, int y1, int x2, int y2) { lines.emplace_back(x1, y1, x2, y2); });
    if (lines.empty())
        return;
    const QColor colour(218, 218, 218);
    if (painter.transform().type() <= QTransform::TxTranslate) {
        // One pixel wide lines in device pixels are solid one-pixel rectangles: filled as
        // spans, far quicker than stroking.
        for (const QLine& l : lines)
            painter.fillRect(QRect(QPoint(l.x1(), l.y1()), QPoint(l.x2(), l.y2())), colour);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colour);
    pen.setWidth(1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawLines(lines.data(), int(lines.size()));
    painter.restore();
}

void CGlowcastView::renderFrame(QImage& area)
{
    const int aw = area.width(), ah = area.height();
    if (aw <= 0 || ah <= 0)
        return;
    auto* bits = reinterpret_cast<std::uint32_t*>(area.bits());
    const std::size_t lineWords = std::size_t(area.bytesPerLine()) / 4;
    auto fillRows = [&](int y0, int y1) {
        for (int y = std::max(y0, 0); y < std::min(y1, ah); ++y)
            std::fill_n(bits + std::size_t(y) * lineWords, aw, kBlack);
    };

    const CFrameData* frame = g_pFrames ? g_pFrames->get(g_curFrame) : nullptr;
    if (!frame) {
        fillRows(0, ah);
        return;
    }
    // The picture of the frame: its body, or for a compacted frame its lamp buffer through its
    // mask (LampMaskOf: the one it was compacted through, else the wiring's of its size;
    // unwired cells in the background colour), made once and kept while the frame, that mask
    // and the background colour stay as they are; the frame itself stays as it is.
    const std::uint8_t* body = frame->Body();
    if (!body) {
        PictureKey key{frame->Revision(), LampMaskOf(*frame), theApp.m_bgColor};
        if (!(m_scratchKey == key) || m_scratchBody.size() != frame->BodyBytes()) {
            m_scratchKey = {};
            m_scratchBody.resize(frame->BodyBytes());
            if (!ExpandFrameInto(*frame, m_scratchBody, *key.mask)) {
                fillRows(0, ah);
                return;
            }
            m_scratchKey = std::move(key);
        }
        body = m_scratchBody.data();
    }
    const std::size_t stride = frame->StrideBytes();
    const int fw = frame->Width(), fh = frame->Height();

    const fv::CellLayout l = Layout();
    const fv::VisibleCells v = fv::ComputeVisibleCells(l, aw, ah);
    const long long yFirst = std::clamp<long long>(l.top + v.firstRow * l.cellH, 0, ah);
    const long long yEnd = std::clamp<long long>(l.top + (v.firstRow + static_cast<long long>(v.nRows)) * l.cellH, 0, ah);
    fillRows(0, int(yFirst));
    fillRows(int(yEnd), ah);

    // The grid of DrawGrid (the same lines), written into the picture directly: the vertical
    // lines into each scaled cell row, the horizontal lines over their pixel rows afterwards.
    const bool grid = m_showGrid && m_zoom > 1;
    m_gridX.clear();
    m_gridY.clear();
    if (grid) {
        fv::ForEachGridLine(gridParams(m_zoom, m_centerX, m_centerY, aw, ah), [&](int x1, int y1, int x2, int y2) {
            if (x1 == x2 && y1 != y2) {
                if (x1 < aw)
                    m_gridX.push_back(x1);
            } else if (y1 < ah) {
                m_gridY.push_back({y1, std::max(x1, 0), std::min(x2, aw - 1)});
            }
        });
    }

    // One scaled pixel row per cell row, copied to each of its pixel rows.
    m_line.assign(std::size_t(aw), kBlack);
    std::uint32_t* line = m_line.data();
    for (int r = v.firstRow; r < v.firstRow + v.nRows; ++r) {
        const long long py0 = std::max<long long>(l.top + r * l.cellH, 0);
        const long long py1 = std::min<long long>(l.top + (r + 1) * l.cellH, ah);
        if (py0 >= py1)
            continue;
        const int stored = l.rows - 1 - r;
        const std::uint8_t* src = stored >= 0 && stored < fh ? body + std::size_t(stored) * stride : nullptr;
        for (int c = v.firstCol; c < v.firstCol + v.nCols; ++c) {
            const long long px0 = std::max<long long>(l.left + c * l.cellW, 0);
            const long long px1 = std::min<long long>(l.left + (c + 1) * l.cellW, aw);
            if (px0 >= px1)
                continue;
            const std::uint32_t colour = src && c < fw ? packBgr(src + std::size_t(c) * 3) : kBlack;
            std::fill(line + px0, line + px1, colour);
        }
        for (int x : m_gridX)
            line[x] = kGrid;
        for (long long y = py0; y < py1; ++y)
            std::memcpy(bits + std::size_t(y) * lineWords, line, std::size_t(aw) * 4);
    }
    for (const GridRow& h : m_gridY)
        if (h.x1 <= h.x2)
            std::fill(bits + std::size_t(h.y) * lineWords + h.x1, bits + std::size_t(h.y) * lineWords + h.x2 + 1, kGrid);
}

void CGlowcastView::drawTracker(QPainter& p, const fv::PixelEdges& r, int hs) const
{
    // Held to a little beyond the client area, so that far-away rectangles stay drawable.
    const long long lim = 1 << 20;
    const auto hold = [&](long long v) { return static_cast<int>(std::clamp(v, -lim, lim)); };
    const int x0 = hold(r.left), y0 = hold(r.top), x1 = hold(r.right), y1 = hold(r.bottom);
    if (x1 < x0 || y1 < y0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Hatched border just outside the rectangle: black on white, so that it shows on dark
    // frames as on light ones.
    QRegion band(QRect(QPoint(x0 - hs, y0 - hs), QPoint(x1 + hs - 1, y1 + hs - 1)));
    band -= QRegion(QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)));
    p.setClipRegion(band);
    const QRect outer(QPoint(x0 - hs, y0 - hs), QPoint(x1 + hs - 1, y1 + hs - 1));
    p.fillRect(outer, Qt::white);
    p.fillRect(outer, QBrush(Qt::black, Qt::BDiagPattern));
    p.setClipping(false);
    // Resize handles outside the corners and the middle of each side.
    const int xm = x0 + (x1 - x0) / 2 - hs / 2, ym = y0 + (y1 - y0) / 2 - hs / 2;
    const QPoint handles[] = {{x0 - hs, y0 - hs}, {xm, y0 - hs}, {x1, y0 - hs}, {x1, ym},
                              {x1, y1},           {xm, y1},      {x0 - hs, y1}, {x0 - hs, ym}};
    // Black squares in a white frame.
    for (const QPoint& h : handles) {
        p.fillRect(QRect(h, QSize(hs, hs)), Qt::white);
        p.fillRect(QRect(h + QPoint(1, 1), QSize(hs - 2, hs - 2)), Qt::black);
    }
    p.restore();
}

void CGlowcastView::paintAll(QPainter& p)
{
    const int aw = AreaWidth(), ah = AreaHeight();
    if (m_area.width() != aw || m_area.height() != ah)
        m_area = aw > 0 && ah > 0 ? QImage(aw, ah, QImage::Format_RGB32) : QImage();
    if (!m_area.isNull()) {
        renderFrame(m_area);
        p.drawImage(0, 0, m_area);
    }
    const int s = fv::kScrollBarSize;
    p.fillRect(QRect(width() - s, height() - s, s, s), QColor(192, 192, 192));
    if (m_blockMode) {
        const fv::CellLayout l = Layout();
        const int hs = fv::TrackerHandleSize(l);
        if (m_tracker.Active())
            drawTracker(p, m_tracker.Rect(), hs);
        else if (const CellRect sel = Selection(); !sel.IsEmpty())
            drawTracker(p, fv::EdgesOf(fv::TrackerRect(sel, l)), hs);
    }
}

void CGlowcastView::Render(QImage& target)
{
    QPainter p(&target);
    paintAll(p);
}

void CGlowcastView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintAll(p);
}
