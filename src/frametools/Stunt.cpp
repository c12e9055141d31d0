/*
 * Draws the change from one picture to another, one step at a time. RenderStep opens a painter on
 * the target and passes it to draw, which turns step s of N into lengths and picks a branch by
 * m_transition. Some branches only set a clip and leave it to the end of draw to put the incoming
 * picture through it; the others place the pictures themselves and return. SetImages and the
 * public fields are read at each step, so they are set beforehand. A run has to reach s = N,
 * because that step renews m_pWork for the next run.
 */
#include "frametools/Stunt.h"

#include "frametools/FrameImageBridge.h"
#include "platform/CrtRandom.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <array>
#include <optional>

CStunt::CStunt(std::uint16_t width, std::uint16_t height)
    : m_width(static_cast<std::int16_t>(width)), m_height(static_cast<std::int16_t>(height))
{
}

CStunt::~CStunt() = default;

namespace {

// A copy of the area (0, 0, w, h) of a picture in the renderer's format.
std::unique_ptr<QImage> copyOf(const QImage& img, int w, int h)
{
    // The copy is w x h even when the picture is smaller; QImage fills the area beyond its edge
    // with zero pixels. A null picture gives a null copy, which draw skips.
    return std::make_unique<QImage>(img.copy(0, 0, w, h).convertToFormat(frameimg::kFormat));
}

} // namespace

void CStunt::SetImages(const QImage* imageA, const QImage* imageB)
{
    m_pImageA = imageA;
    m_pImageB = imageB;
    // An existing work copy is kept, since it holds the picture that came in last and new images
    // must not replace it between runs.
    if (!m_pWork && imageB)
        m_pWork = copyOf(*imageB, m_width, m_height);
}

int CStunt::RandomTransition()
{
    // This reseeds the generator that the mosaics also use when SetRandom has set nothing. The
    // remainder runs from 0 to 53, so a value of 53 gives 54 and a value of 54 gives 1.
    gc::crtSrandTime();
    return 1 + gc::crtRand() % kRandomLast;
}

bool CStunt::RenderStep(QImage& target, std::uint16_t s)
{
    // draw divides by n, so a step count of zero or less must not reach it.
    const int n = std::max<int>(m_steps, 1);
    // A null target skips only the drawing; the result and the renewal of the work copy below
    // still follow from s.
    if (!target.isNull()) {
        QPainter p(&target);
        // With both hints off, clip edges stay hard and scaled pictures take whole source pixels,
        // so no mixed colours appear along the edges.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        draw(p, s, n);
    }
    if (s < n)
        return true;
    // The next run pushes out the picture that has just come in.
    const QImage* in = m_aComesIn ? m_pImageA : m_pImageB;
    // With no incoming picture the work copy is dropped, and the next SetImages with a B makes one
    // again.
    m_pWork = in ? copyOf(*in, m_width, m_height) : nullptr;
    return false;
}

void CStunt::draw(QPainter& p, int s, int n)
{
    const int W = m_width, H = m_height;
    // 64-bit values keep the products from overflowing before the division. With W = 100, s = 3
    // and N = 8, k(W) is 37, km(W) 62, kh(W) 18 and kmh(W) 31; each is cut separately, so k and km
    // can add up to one less than the length.
    const long long S = s, N = n, R = N - S;
    // kL, (1-k)L, kL/2 and (1-k)L/2: products first, divided last.
    auto k = [&](long long L) { return static_cast<int>(S * L / N); };
    auto km = [&](long long L) { return static_cast<int>(R * L / N); };
    auto kh = [&](long long L) { return static_cast<int>(S * L / (2 * N)); };
    auto kmh = [&](long long L) { return static_cast<int>(R * L / (2 * N)); };

    const bool aIn = m_aComesIn != 0;
    const QImage* IN = aIn ? m_pImageA : m_pImageB;
    const QImage* OUT = aIn ? m_pImageB : m_pImageA;
    const QRect frame(0, 0, W, H);

    // Draw a picture stretched into a rectangle.
    auto into = [&](const QImage* img, const QRect& r) {
        if (img && !img->isNull() && r.width() > 0 && r.height() > 0)
            p.drawImage(r, *img);
    };
    // Copy the part src of a picture unscaled with its top-left corner at pt.
    auto at = [&](const QImage* img, QPoint pt, const QRect& src) {
        if (!img || img->isNull())
            return;
        // The part asked for may reach past the picture: at k(W) = 37 Push/Left asks for columns
        // 37 to 136 of a 100 wide picture and gets 37 to 99. If the cut is at the left or top, the
        // target point moves by the same amount, so the remaining pixels keep their place.
        const QRect part = src & img->rect();
        if (part.isEmpty())
            return;
        p.drawImage(pt + (part.topLeft() - src.topLeft()), *img, part);
    };
    // The region of the last rectangle clip (null after a clip path).
    std::optional<QRegion> rectClip;
    auto clip = [&](const QRegion& r) {
        // The region is also remembered, so that the end of draw can copy its rectangles one by
        // one; clipPath forgets it again, because a path has no such rectangles.
        p.setClipRegion(r);
        rectClip = r;
    };
    auto frameXor = [&](const QRegion& r) { return QRegion(frame).xored(r); };
    auto clipPath = [&](QPainterPath path) {
        // Odd-even filling makes a shape inside the frame rectangle a hole. The turn and
        // transitions 50 and 52 depend on this to reach the area outside their shape.
        path.setFillRule(Qt::OddEvenFill);
        p.setClipPath(path);
        rectClip.reset();
    };
    auto polygon = [](std::initializer_list<QPointF> pts) {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(pts)));
        path.closeSubpath();
        return path;
    };
    auto inIntoFrame = [&] { into(IN, frame); };

    int t = m_transition;
    if (t == 0)
        t = 1;
    switch (t) {
    case 1: // Appear
        // Only steps 0 and 1 draw, so the target has to keep its content for the rest of the run.
        // The picture is not scaled.
        if (s < 2 && IN)
            at(IN, QPoint(0, 0), IN->rect());
        return;
    case 2: clip(QRegion(0, 0, k(W), H)); break;
    // Wipes from the right or the bottom start at km and keep the full width or height; what
    // reaches past the frame is cut off at the end of draw.
    case 3: clip(QRegion(km(W), 0, W, H)); break;
    case 4: clip(QRegion(0, 0, W, k(H))); break;
    case 5: clip(QRegion(0, km(H), W, H)); break;
    case 6: clip(QRegion(0, 0, k(W), k(H))); break;
    case 7: clip(QRegion(km(W), 0, W, k(H))); break;
    case 8: clip(QRegion(0, km(H), k(W), H)); break;
    case 9: clip(QRegion(km(W), km(H), W, k(H))); break;
    case 10:
    case 11:
    case 12:
    case 13: {
        // The legs of the triangle grow to W + H, because only then does the long side reach the
        // opposite corner: for 100 x 50 the line from (150, 0) to (0, 150) passes through (100,
        // 50).
        const double L = k(static_cast<long long>(W) + H);
        const double w = W, h = H;
        if (t == 10)
            clipPath(polygon({{0, 0}, {L, 0}, {0, L}}));
        else if (t == 11)
            clipPath(polygon({{w, 0}, {w - L, 0}, {w, L}}));
        else if (t == 12)
            clipPath(polygon({{0, h}, {L, h}, {0, h - L}}));
        else
            clipPath(polygon({{w, h}, {w - L, h}, {w, h - L}}));
        break;
    }
    case 14: // Push/Left
        clip(QRegion(frame));
        if (aIn) {
            // When A comes in, the old picture is taken from the work copy and not from B. At k(W)
            // = 37 it fills columns 0 to 62 and IN starts at 62, so IN has to be drawn second to
            // own the shared column.
            if (m_pWork)
                at(m_pWork.get(), QPoint(0, 0), QRect(k(W), 0, W, H));
            at(IN, QPoint(km(W), 0), QRect(0, 0, W, H));
        } else {
            into(IN, QRect(km(W), 0, W, H));
            into(OUT, QRect(-k(W), 0, W, H));
        }
        return;
    case 15: // Push/Right
        clip(QRegion(frame));
        if (aIn) {
            if (m_pWork)
                at(m_pWork.get(), QPoint(k(W), 0), QRect(0, 0, W, H));
            at(IN, QPoint(0, 0), QRect(km(W), 0, W, H));
        } else {
            // Here B does not move: it fills the frame and A slides off it. Push/Down does the
            // same, while Push/Left and Push/Up move both pictures.
            inIntoFrame();
            into(OUT, QRect(k(W), 0, W, H));
        }
        return;
    case 16: // Push/Up
        clip(QRegion(frame));
        if (aIn) {
            if (m_pWork)
                at(m_pWork.get(), QPoint(0, 0), QRect(0, k(H), W, H));
            at(IN, QPoint(0, km(H)), QRect(0, 0, W, H));
        } else {
            into(IN, QRect(0, km(H), W, H));
            into(OUT, QRect(0, -k(H), W, H));
        }
        return;
    case 17: // Push/Down
        clip(QRegion(frame));
        if (aIn) {
            if (m_pWork)
                at(m_pWork.get(), QPoint(0, k(H)), QRect(0, 0, W, H));
            at(IN, QPoint(0, 0), QRect(0, km(H), W, H));
        } else {
            inIntoFrame();
            into(OUT, QRect(0, k(H), W, H));
        }
        return;
    case 18:
    case 19:
    case 20:
    case 21: { // corner pushes
        clip(QRegion(frame));
        // Signs of the corner's x and y movement.
        const int sx = (t == 18 || t == 20) ? 1 : -1;
        // For 18 both signs are 1: A enters from the bottom right corner, and when B comes in, A
        // leaves towards the top left.
        const int sy = (t == 18 || t == 19) ? 1 : -1;
        if (aIn) {
            into(IN, QRect(sx * km(W), sy * km(H), W, H));
        } else {
            const QRect r(-sx * k(W), -sy * k(H), W, H);
            into(OUT, r);
            // B is drawn only where A has left the frame free. The XOR also holds the part of r
            // outside the frame, but that lies off the target.
            clip(frameXor(QRegion(r)));
            inIntoFrame();
        }
        return;
    }
    case 22: // Stretch/Left
        // In the four straight stretches A keeps to one side, here the left: it grows from there
        // when it comes in and shrinks back to it when B does. When A comes in, the rest of the
        // target is left as it is.
        if (aIn)
            into(IN, QRect(0, 0, k(W), H));
        else {
            into(OUT, QRect(0, 0, km(W), H));
            into(IN, QRect(km(W), 0, k(W), H));
        }
        return;
    case 23: // Stretch/Right
        if (aIn)
            into(IN, QRect(km(W), 0, k(W), H));
        else {
            into(OUT, QRect(k(W), 0, km(W), H));
            into(IN, QRect(0, 0, k(W), H));
        }
        return;
    case 24: // Stretch/Up
        if (aIn)
            into(IN, QRect(0, 0, W, k(H)));
        else {
            into(OUT, QRect(0, 0, W, km(H)));
            into(IN, QRect(0, km(H), W, k(H)));
        }
        return;
    case 25: // Stretch/Down
        if (aIn)
            into(IN, QRect(0, km(H), W, k(H)));
        else {
            into(OUT, QRect(0, k(H), W, km(H)));
            into(IN, QRect(0, 0, W, k(H)));
        }
        return;
    case 26:
    case 27:
    case 28:
    case 29:
    case 30: { // Stretch/Centre and the corners: image A into R
        // A grows when it comes in and shrinks when it goes out, so one set of rectangles serves
        // both directions. Around a shrinking A, B is drawn unmoved through the XOR clip.
        const int w = aIn ? k(W) : km(W);
        const int h = aIn ? k(H) : km(H);
        QRect r;
        switch (t) {
        case 26: r = QRect((W - w) / 2, (H - h) / 2, w, h); break;
        case 27: r = QRect(0, 0, w, h); break;
        case 28: r = QRect(W - w, 0, w, h); break;
        case 29: r = QRect(0, H - h, w, h); break;
        default: r = QRect(W - w, H - h, w, h); break;
        }
        into(m_pImageA, r);
        if (!aIn) {
            clip(frameXor(QRegion(r)));
            inIntoFrame();
        }
        return;
    }
    case 31: { // Stretch/Turn
        clip(QRegion(frame));
        const int D = km(H), E = k(H);
        const double d2 = D / 2;
        // These are the places of IN's top left, top right and bottom left corners. At s = 0 the
        // top edge lies at the bottom, so IN is upside down; half way the shape is flat, and at s
        // = N it fills the frame upright. For H = 50, s = 3 and N = 8, D is 31 and E is 18.
        const QPointF p0(d2, D), p1(W + d2, D), p2(-d2, E);
        if (IN && !IN->isNull() && W > 0 && H > 0) {
            const QTransform tr((p1.x() - p0.x()) / W, (p1.y() - p0.y()) / W, (p2.x() - p0.x()) / H,
                                (p2.y() - p0.y()) / H, p0.x(), p0.y());
            p.setTransform(tr);
            p.drawImage(QPointF(0, 0), *IN);
            // The transform has to go before the next clip, since a clip path is read in the
            // painter's current coordinates.
            p.resetTransform();
        }
        QPainterPath path;
        path.addRect(frame);
        path.addPath(polygon({p0, p1, {W - d2, double(E)}, p2}));
        clipPath(path);
        into(OUT, frame);
        return;
    }
    case 32: // Shadow
        // The blend is with what the target holds now. On a target kept between steps the blends
        // add up: with N = 4 the share of IN is 25, 62.5 and about 91 percent after steps 1, 2 and
        // 3.
        p.setOpacity(static_cast<double>(s) / n);
        inIntoFrame();
        return;
    case 33:
    case 34: { // Mosaic
        const int c = t == 33 ? 10 : 20;
        // Random cells can miss places, so the last step opens the whole frame.
        if (s >= n) {
            clip(QRegion(frame));
        } else {
            // The extra column and row cover a partial cell at the edge. A 100 x 50 frame with c =
            // 10 has 11 columns and 66 cells, and N = 8 gives 66 / 8 + 5 = 13 draws a step.
            // Repeated cells do no more than draw the same pixels again.
            const int cols = (W + c) / c;
            const int cells = ((H + c) / c) * cols;
            QRegion region;
            const int draws = cells / n + 5;
            for (int i = 0; i < draws && cells > 0; ++i) {
                // A replacement generator must not return negative values, because the remainder
                // would then give a cell outside the grid.
                const int r = m_random ? m_random() : gc::crtRand();
                const int cell = r % cells;
                region += QRect((cell % cols) * c, (cell / cols) * c, c, c);
            }
            clip(region);
        }
        break;
    }
    case 35: clip(QRegion(kmh(W), 0, k(W), H)); break;
    case 36: clip(QRegion(0, kmh(H), W, k(H))); break;
    // The hole is the old picture's remaining strip: at s = 3 of 8 and W = 100 it starts at 18 and
    // is 62 wide, and IN shows on both sides of it.
    case 37: clip(frameXor(QRegion(kh(W), 0, km(W), H))); break;
    case 38: clip(frameXor(QRegion(0, kh(H), W, km(H)))); break;
    case 39:
    case 40: { // blinds
        QRegion region;
        // Each 20 pixel slat opens by the same amount, 7 pixels at s = 3 of 8.
        const int width = static_cast<int>(20 * S / N);
        if (t == 39)
            for (int x = 0; x < W; x += 20)
                region += QRect(x, 0, width, H);
        else
            for (int y = 0; y < H; y += 20)
                region += QRect(0, y, W, width);
        clip(region);
        break;
    }
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46: { // radars: sectors of the ellipse (-W/2, -H/2, 2W, 2H)
        static constexpr std::array<int, 4> kStarts{0, 180, 90, 270};
        const int pies = t <= 42 ? 1 : (t <= 44 ? 2 : 4);
        const int full = 360 / pies;
        // Odd transitions sweep clockwise and even ones the other way. With four pies each covers
        // 90 degrees in the whole run, so s = 3 of 8 gives 33.
        const int sweep = static_cast<int>((t % 2 == 1 ? full : -full) * S / N);
        // The ellipse is twice the frame's size so that the frame's corners lie well inside it and
        // a full sweep leaves none uncovered.
        const QRectF e(-(W / 2), -(H / 2), 2.0 * W, 2.0 * H);
        QPainterPath path;
        for (int i = 0; i < pies; ++i) {
            // Angles run clockwise on the y-down target; Qt counts them the other way.
            path.moveTo(e.center());
            path.arcTo(e, -kStarts[std::size_t(i)], -sweep);
            path.closeSubpath();
        }
        clipPath(path);
        break;
    }
    case 47: clip(QRegion((W - k(W)) / 2, (H - k(H)) / 2, k(W), k(H))); break;
    case 48: clip(frameXor(QRegion((W - km(W)) / 2, (H - km(H)) / 2, km(W), km(H)))); break;
    case 49:
    case 50: {
        // The half diagonal ends at (W + H) / 2, where the sides reach the corners: 75 for 100 x
        // 50, which is 50 across plus 25 down. Transition 50 runs it backwards and shows IN
        // outside the diamond.
        const double d = static_cast<double>((static_cast<long long>(W) + H) * (t == 49 ? S : R) / (2 * N));
        const double cx = W / 2, cy = H / 2;
        QPainterPath diamond = polygon({{cx, cy - d}, {cx + d, cy}, {cx, cy + d}, {cx - d, cy}});
        if (t == 50) {
            QPainterPath path;
            path.addRect(frame);
            path.addPath(diamond);
            diamond = path;
        }
        clipPath(diamond);
        break;
    }
    case 51:
    case 52: {
        const double f = t == 51 ? S : R;
        // An ellipse needs about the square root of two times the frame's sides to reach its
        // corners.
        const int ew = static_cast<int>(1.414 * W * f / N);
        const int eh = static_cast<int>(1.414 * H * f / N);
        QPainterPath path;
        if (t == 52)
            path.addRect(frame);
        path.addEllipse(QRectF((W - ew) / 2, (H - eh) / 2, ew, eh));
        clipPath(path);
        break;
    }
    // The strips are united and not XORed, so their crossing stays open.
    case 53: clip(QRegion(kmh(W), 0, k(W), H).united(QRegion(0, kmh(H), W, k(H)))); break;
    case 54: clip(frameXor(QRegion(kh(W), 0, km(W), H).united(QRegion(0, kh(H), W, km(H))))); break;
    case 55:
    case 56:
    case 57: {
        const int c = std::max(1, H / 11);
        // The region starts with one pixel, so the top left pixel of IN shows even at step 0.
        QRegion region(0, 0, 1, 1);
        if (t == 55) { // CheckerBoard
            const int period = 3 * c;
            const int w = static_cast<int>(S * period / N);
            for (int r = 0; r < 11 && r < H; ++r) {
                const int y = r * c;
                // The eleventh row takes what the division left over: for H = 50, c is 4 and the
                // last row is 10 high. Odd rows start half a period to the left, which staggers
                // the boxes.
                const int h = r < 10 ? c : H - 10 * c;
                for (int x = r % 2 == 0 ? 0 : -(period / 2); x < W; x += period)
                    region += QRect(x, y, w, h);
            }
        } else if (t == 56) { // ZigZag
            // The rows count as one long band, filled left to right in even rows and right to left
            // in odd ones. For 100 x 50 with c = 4 there are 13 rows; at s = 3 of 8 the total is
            // 487, so 4 rows are full and 87 pixels of the next are open.
            const long long rows = (H + c - 1) / c;
            const long long total = W > 0 ? rows * S * W / N : 0;
            const int full = W > 0 ? static_cast<int>(total / W) : 0;
            const int rest = W > 0 ? static_cast<int>(total % W) : 0;
            if (full > 0)
                region += QRect(0, 0, W, full * c);
            if (rest > 0)
                region += full % 2 == 0 ? QRect(0, full * c, rest, c) : QRect(W - rest, full * c, rest, c);
        } else { // Spiral
            const long long cells = static_cast<long long>((W + c - 1) / c) * ((H + c - 1) / c);
            const long long count = cells * S / N;
            int x = 0, y = 0, dx = c, dy = 0, inset = 0;
            region = QRegion(0, 0, c, c);
            // The walk starts again from the top left cell at each step, so a later region
            // contains the earlier ones. It turns where the next cell would leave the current
            // ring.
            for (long long i = 1; i < count; ++i) {
                if (dx > 0 && x + c + inset >= W) {
                    dx = 0;
                    dy = c;
                } else if (dy > 0 && y + c + inset >= H) {
                    dx = -c;
                    dy = 0;
                } else if (dx < 0 && x - c - inset < 0) {
                    // The upward test looks one cell further because the ring's top row is already
                    // filled. After this turn the inset grows by one cell and the next ring
                    // begins.
                    dx = 0;
                    dy = -c;
                } else if (dy < 0 && y - 2 * c - inset < 0) {
                    dx = c;
                    dy = 0;
                    inset += c;
                }
                x += dx;
                y += dy;
                region += QRect(x, y, c, c);
            }
        }
        clip(region);
        break;
    }
    default: // 58 and above (and below 0): nothing
        return;
    }
    // IN into the frame through the clip. Under a rectangle clip of IN's own size this is a
    // copy of each rectangle of the region (the same pixels, without a span walk per line).
    if (rectClip && IN && IN->size() == frame.size()) {
        p.setClipping(false);
        // The same rectangle serves as source and target, which is right only while IN has the
        // frame's size. Cutting to the frame removes what the wipes let reach past it.
        for (const QRect& r : rectClip->intersected(frame))
            p.drawImage(r.topLeft(), *IN, r);
        return;
    }
    // This serves the clip paths and an IN of another size, which is scaled to the frame. Without
    // an IN the target stays as it is.
    inIntoFrame();
}
