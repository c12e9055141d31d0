// Lamp dots written straight into the picture look like the painter's own; lamp pieces are
// written straight only where the painter's pixels are the picture's.
#include "canvas/shapes/DotRaster.h"
#include "canvas/shapes/LampRaster.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Draws the same three dots either through DotRaster or with plain painter calls, so that the two
// pictures can be compared.
QImage Dots(bool direct, bool round, double side, bool clipped)
{
    QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(0xFF000000u);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    g.translate(3, 2);
    // The clip is set after the shift, so it starts at (3, 2) in the picture and cuts the left
    // part of the third dot.
    if (clipped)
        g.setClipRect(QRect(0, 0, 40, 40));
    if (direct) {
        shapes::DotRaster dots(g, side, round);
        dots.Dot(4.3, 5.6, 0xFFFF8000u);
        dots.Dot(20, 20, 0x80FFFFFFu);
        // The shift puts this dot at (0.5, 32), so it passes the lower edge only when the side is
        // above 8.
        dots.Dot(-2.5, 30, 0xFF00FF00u); // partly outside
    } else {
        // A pen would add an outline and make the ellipse wider than side.
        g.setPen(Qt::NoPen);
        for (const auto& [x, y, c] : {std::tuple{4.3, 5.6, 0xFFFF8000u}, {20.0, 20.0, 0x80FFFFFFu},
                                      {-2.5, 30.0, 0xFF00FF00u}}) {
            const QRectF r(x, y, side, side);
            if (round) {
                g.setBrush(QColor::fromRgba(c));
                g.drawEllipse(r);
            } else {
                g.fillRect(r, QColor::fromRgba(c));
            }
        }
    }
    return img;
}

// Gives the largest difference in a single channel, alpha included; b must be at least as large as
// a. 0xFFFF8000 against 0xFFFF6000 gives 32.
int MaxDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int s : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(int(p >> s & 0xFF) - int(q >> s & 0xFF)));
        }
    return worst;
}

} // namespace

TEST(DotRaster, MatchesThePainterWithinAntialiasing)
{
    for (const bool round : {true, false})
        for (const double side : {1.0, 3.0, 5.5, 12.0}) {
            const QImage direct = Dots(true, round, side, false), painted = Dots(false, round, side, false);
            // The wide limit is for edge pixels, where the two ways may weigh partial cover
            // differently.
            EXPECT_LE(MaxDifference(direct, painted), 100) << round << " " << side;
            // The middle of a dot is its colour.
            if (side >= 3) {
                // The first dot starts at (7.3, 7.6). For side 3 this reads pixel (8, 9), which
                // lies wholly inside; a dot of side 1 covers no whole pixel there.
                EXPECT_EQ(direct.pixel(3 + 4 + int(side / 2), 2 + 5 + int(side / 2 + 0.6)), 0xFFFF8000u)
                    << round << " " << side;
            }
        }
}

TEST(DotRaster, AClippedPainterDrawsThroughThePainter)
{
    // With a clip both ways must agree exactly, with no allowance for edges.
    EXPECT_EQ(Dots(true, true, 5, true), Dots(false, true, 5, true));
}

TEST(LampRaster, WritesDirectlyOnlyWhereThePaintersPixelsAreThePictures)
{
    struct Case {
        double ratio;
        bool ready;
        const char* what;
    };
    for (const Case& c : {Case{1, true, "a plain picture"}, Case{2, false, "a pixel ratio of 2"}}) {
        QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
        img.fill(0xFF000000u);
        // The ratio is set before the painter opens. At 2, one painter unit spans two pixels, so
        // painter positions are no longer picture positions.
        img.setDevicePixelRatio(c.ratio);
        QPainter g(&img);
        const shapes::LampRaster raster(g);
        EXPECT_EQ(raster.ready(), c.ready) << c.what;
    }
}
