// How shapes draw: figures on a black picture, the colours lamps and figures take from the
// frames while playing, the picture's swing, the video's orientation and the text's fit.
#include "ShapeTestSupport.h"
#include "canvas/shapes/FrameSampler.h"
#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/LayerRender.h"
#include "core/model/FrameManager.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <limits>

using shapetest::Make;

namespace {

QImage Black(int w = 200, int h = 200)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(0xFF000000u);
    return img;
}

void DrawOn(QImage& img, CGraphic& g, float zoom = 1, bool playing = false, float ox = 0, float oy = 0)
{
    QPainter p(&img);
    g.Draw(p, img.rect(), ox, oy, zoom, playing);
}

class ShapeDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFrameModelState();
        shapes::CanvasSampler().Clear();
    }
    void TearDown() override
    {
        shapes::CanvasSampler().Clear();
        ResetFrameModelState();
    }
    // A set of w x h whose one frame the callback paints (pixel (row from the bottom, col)).
    void AddSet(int w, int h, const std::function<std::array<std::uint8_t, 3>(int row, int col)>& bgr)
    {
        CFrameList frames;
        auto f = std::make_unique<CFrameData>(w, h, nullptr);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const auto px = bgr(r, c);
                std::copy(px.begin(), px.end(), f->Row(r) + 3 * c);
            }
        frames.push_back(std::move(f));
        ASSERT_TRUE(g_frameManager.AddSet(w, h, QString(), std::move(frames), nullptr));
        g_frameManager.m_playCursor[std::size_t(g_frameManager.GetCount() - 1)] = 0;
    }
};

} // namespace

TEST_F(ShapeDraw, PlainFigures)
{
    // Too small at this zoom: nothing at all.
    {
        QImage img = Black();
        auto e = Make<CEllipse>(0, 0, 100, 60);
        DrawOn(img, *e, 0.005f);
        EXPECT_EQ(img, Black());
    }
    // A filled rectangle in its colour, nothing outside.
    {
        QImage img = Black();
        auto r = Make<CRectangle>(10, 10, 50, 30);
        r->m_color = 0xFF00FF00u;
        DrawOn(img, *r);
        EXPECT_EQ(img.pixel(35, 25), 0xFF00FF00u);
        EXPECT_EQ(img.pixel(5, 5), 0xFF000000u);
    }
    // A star in a box 100 wide and 40 high: radius 20, centred in the box.
    {
        QImage img = Black();
        auto s = Make<CPolyStar>(0, 0, 100, 40);
        s->m_color = 0xFFFFFFFFu;
        DrawOn(img, *s);
        int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != 0xFF000000u) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        EXPECT_GE(minX, 29);
        EXPECT_LE(maxX, 71);
        EXPECT_GE(minY, 0);
        EXPECT_LE(maxY, 41);
        EXPECT_EQ(img.pixel(50, 20), 0xFFFFFFFFu) << "the star's centre is filled";
    }
    // An outline only when not filled; a polyline without nodes draws nothing.
    {
        QImage img = Black();
        auto r = Make<CRectangle>(10, 10, 50, 30);
        r->m_filled = 0;
        r->m_color = 0xFFFF0000u;
        DrawOn(img, *r);
        EXPECT_EQ(img.pixel(35, 25), 0xFF000000u);
        CLines none;
        QImage empty = Black();
        DrawOn(empty, none);
        EXPECT_EQ(empty, Black());
    }
}

// Stars and polygons of boxes no editor makes (read from a file) draw and give mask outlines
// without undefined arithmetic.
TEST_F(ShapeDraw, FiguresOfHostileBoxesDraw)
{
    const float boxes[][4] = {{-3e9f, 0, 3e9f + 100, 50}, {1e38f, 1e38f, -3e38f, 5}, {-5, -5, 3e9f, 3e9f},
                              {0, 0, std::numeric_limits<float>::quiet_NaN(), 40}};
    for (const auto& b : boxes) {
        CPolyStar star;
        CPolygon polygon;
        for (CGraphic* g : {static_cast<CGraphic*>(&star), static_cast<CGraphic*>(&polygon)}) {
            g->m_x = b[0];
            g->m_y = b[1];
            g->m_w = b[2];
            g->m_h = b[3];
            QImage img = Black(40, 40);
            DrawOn(img, *g, 1.5f);
            QPainterPath path;
            g->AddToPath(path, 3, 4, 2.0f);
        }
    }
}

TEST_F(ShapeDraw, AFigureTakesTheColourOfItsPixelWhilePlaying)
{
    // A 4 x 3 set: the pixel at row 2 (from the bottom), column 1 holds B 10, G 20, R 30.
    AddSet(4, 3, [](int r, int c) {
        return r == 2 && c == 1 ? std::array<std::uint8_t, 3>{10, 20, 30} : std::array<std::uint8_t, 3>{0, 0, 0};
    });
    auto r = Make<CRectangle>(0, 0, 20, 20);
    r->m_frameSet = 0;
    r->m_row = 2;
    r->m_col = 1;
    r->m_color = 0xFF0000FFu;
    QImage img = Black(40, 40);
    DrawOn(img, *r, 1, true);
    EXPECT_EQ(img.pixel(10, 10), 0xFF1E140Au);
    img = Black(40, 40);
    DrawOn(img, *r, 1, false);
    EXPECT_EQ(img.pixel(10, 10), 0xFF0000FFu) << "not playing: its own colour";
    r->m_row = 3; // the frame's height: outside
    img = Black(40, 40);
    DrawOn(img, *r, 1, true);
    EXPECT_EQ(img.pixel(10, 10), 0xFF0000FFu);
}

TEST_F(ShapeDraw, LampsOfALineShowTheirPixels)
{
    // Row 0 of a 3 x 1 set: red, green, blue.
    AddSet(3, 1, [](int, int c) {
        const std::array<std::array<std::uint8_t, 3>, 3> bgr{{{0, 0, 255}, {0, 255, 0}, {255, 0, 0}}};
        return bgr[std::size_t(c)];
    });
    CLine line(10, 10, 110, 10);
    line.m_lampCols = 3;
    line.m_penWidth = 10;
    line.m_frameSet = 0;
    line.m_row = 0;
    line.m_col = 0;
    line.m_color = 0xFFFFFFFFu;
    line.BuildPoints(2);
    ASSERT_EQ(line.m_lampPoints.size(), 3u);
    QImage img = Black(140, 30);
    DrawOn(img, line, 1, true);
    EXPECT_EQ(img.pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(60, 10), 0xFF00FF00u);
    EXPECT_EQ(img.pixel(110, 10), 0xFF0000FFu);
    EXPECT_EQ(img.pixel(35, 10), 0xFF000000u) << "between the dots";
    img = Black(140, 30);
    DrawOn(img, line, 1, false);
    EXPECT_EQ(img.pixel(60, 10), 0xFFFFFFFFu);

    // A rectangle strip in pieces samples per lamp too: its top edge from the left corner.
    auto strip = Make<CRectangle>(10, 10, 90, 30);
    strip->m_lampCols = 3;
    strip->m_penWidth = 4;
    strip->m_frameSet = 0;
    strip->m_row = 0;
    strip->m_col = 0;
    strip->BuildPoints(0);
    img = Black(140, 30);
    DrawOn(img, *strip, 1, true);
    EXPECT_EQ(img.pixel(20, 10), 0xFFFF0000u);
}

TEST_F(ShapeDraw, APictureSwingsBetweenItsRotationAndTheLimit)
{
    CPicture pic;
    pic.m_pivot = 4;
    pic.m_rotation = 0;
    pic.m_swingLimit = 30;
    pic.m_swingStep = 5;
    std::vector<float> shown;
    for (int i = 0; i < 17; ++i)
        shown.push_back(pic.NextSwingAngle());
    EXPECT_EQ(shown, (std::vector<float>{0, 5, 10, 15, 20, 25, 30, 30, 25, 20, 15, 10, 5, 0, 0, 5, 10}));

    const struct {
        int pivot;
        PointF at;
    } pivots[] = {{0, {10, 20}}, {1, {25, 20}}, {2, {40, 20}}, {3, {10, 30}}, {4, {25, 30}},
                  {5, {40, 30}}, {6, {10, 40}}, {7, {25, 40}}, {8, {40, 40}}};
    for (const auto& p : pivots)
        EXPECT_EQ(PivotPoint(p.pivot, 10, 20, 30, 20), p.at) << p.pivot;

    // Drawn while not playing: the bitmap fills its box.
    auto shape = Make<CPicture>(10, 10, 40, 20);
    shape->m_bitmap = QImage(2, 1, QImage::Format_ARGB32);
    shape->m_bitmap.fill(0xFF336699u);
    QImage img = Black(80, 40);
    DrawOn(img, *shape);
    EXPECT_EQ(img.pixel(30, 20), 0xFF336699u);
    EXPECT_EQ(img.pixel(5, 5), 0xFF000000u);
}

TEST_F(ShapeDraw, AVideoShowsItsFrameTheRightWayUp)
{
    // An 8 x 8 frame: stored rows 0..3 are the bottom of the picture.
    AddSet(8, 8, [](int r, int c) {
        const bool bottom = r < 4, left = c < 4;
        if (bottom)
            return left ? std::array<std::uint8_t, 3>{0, 0, 255} : std::array<std::uint8_t, 3>{0, 255, 0};
        return left ? std::array<std::uint8_t, 3>{255, 0, 0} : std::array<std::uint8_t, 3>{255, 255, 255};
    });
    auto v = Make<CVideo>(0, 0, 8, 8);
    v->m_frameSet = 0;
    v->m_col = 16; // top-right corner
    v->m_row = 0;
    v->m_lampCols = 0; // bottom-left corner
    v->m_lampRows = 16;
    QImage img = Black(20, 20);
    DrawOn(img, *v, 1, true);
    EXPECT_EQ(img.pixel(4, 4), 0xFF0000FFu) << "top left";
    EXPECT_EQ(img.pixel(12, 4), 0xFFFFFFFFu) << "top right";
    EXPECT_EQ(img.pixel(4, 12), 0xFFFF0000u) << "bottom left";
    EXPECT_EQ(img.pixel(12, 12), 0xFF00FF00u) << "bottom right";
    // Not playing: the parallelogram in its own colour.
    v->m_color = 0xFF808080u;
    img = Black(20, 20);
    DrawOn(img, *v, 1, false);
    EXPECT_EQ(img.pixel(12, 12), 0xFF808080u);
    // A cursor outside the frames: its colour too.
    g_frameManager.m_playCursor[0] = 5;
    img = Black(20, 20);
    DrawOn(img, *v, 1, true);
    EXPECT_EQ(img.pixel(4, 4), 0xFF808080u);
}

TEST_F(ShapeDraw, TextFillsItsBox)
{
    const TextFit fit = FitText(400, 80, 250);
    EXPECT_TRUE(fit.drawn);
    EXPECT_FLOAT_EQ(fit.em, 80);
    EXPECT_FLOAT_EQ(fit.sx, 400.0f / 250.0f);
    EXPECT_FALSE(FitText(400, 80, 0).drawn);
    EXPECT_FALSE(FitText(400, 0, 250).drawn);

    // Drawn: ink inside the box (200 x 40 at zoom 2 from (5, 5) -> 400 x 80), none far outside.
    auto t = Make<CText>(5, 5, 200, 40);
    t->m_text = QStringLiteral("HHHH");
    t->SetFaceName(QStringLiteral("DejaVu Sans"));
    t->m_color = 0xFFFFFFFFu;
    QImage img = Black(500, 120);
    DrawOn(img, *t, 2);
    int inside = 0, outside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (qRed(img.pixel(x, y)) < 128)
                continue;
            (x >= 8 && x <= 412 && y >= 8 && y <= 92 ? inside : outside)++;
        }
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(outside, 0);
    // The ink spans most of the box's width.
    int left = 500, right = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qRed(img.pixel(x, y)) >= 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(right - left, 300);
}

TEST_F(ShapeDraw, MaskOutlines)
{
    // A group of a rectangle and a star: both outlines in one path.
    CGroup group;
    group.m_children.push_back(Make<CRectangle>(0, 0, 10, 10));
    group.m_children.push_back(Make<CPolyStar>(100, 0, 40, 40));
    QPainterPath path;
    group.AddToPath(path, 0, 0, 1);
    EXPECT_TRUE(path.contains(QPointF(5, 5)));
    EXPECT_TRUE(path.contains(QPointF(120, 20)));
    EXPECT_FALSE(path.contains(QPointF(60, 20)));
    // Figures the effect window masks itself add nothing.
    QPainterPath none;
    Make<CRectangle>(0, 0, 10, 10)->AddToPath(none, 0, 0, 1);
    EXPECT_TRUE(none.isEmpty());
    // A text adds its glyphs.
    auto t = Make<CText>(0, 0, 100, 40);
    t->m_text = QStringLiteral("I");
    t->SetFaceName(QStringLiteral("DejaVu Sans"));
    QPainterPath glyphs;
    t->AddToPath(glyphs, 0, 0, 1);
    EXPECT_FALSE(glyphs.isEmpty());
    EXPECT_LE(glyphs.boundingRect().right(), 101);
}

TEST_F(ShapeDraw, LampsWrittenDirectlyMatchThePaintersAndKeepToAClip)
{
    // A 40-lamp strip along a row of 40 distinct colours, as pieces and as dots, turned by 30
    // degrees: drawn straight into the picture and through the painter (a clip as large as the
    // picture sends it there), the colour at every lamp's centre is the same.
    AddSet(40, 1, [](int, int c) {
        return std::array<std::uint8_t, 3>{std::uint8_t(c * 6), std::uint8_t(255 - c * 6), std::uint8_t(c * 3 + 10)};
    });
    for (int mode : {0, 1, 2}) {
        auto strip = Make<CRectangle>(20, 20, 160, 60);
        strip->m_rotation = 30;
        strip->m_penWidth = 4;
        strip->m_frameSet = 0;
        strip->m_row = 0;
        strip->m_col = 0;
        strip->m_lampCols = 40;
        strip->BuildPoints(mode);
        QImage direct = Black(), painted = Black();
        {
            QPainter p(&direct);
            strip->Draw(p, direct.rect(), 0, 0, 1, true);
        }
        {
            QPainter p(&painted);
            p.setClipRect(painted.rect());
            strip->Draw(p, painted.rect(), 0, 0, 1, true);
        }
        // Lamp centres in the picture: the box centre plus the turned lamp point.
        const double a = 30 * 3.14159265358979 / 180;
        int compared = 0;
        for (std::size_t i = 0; i < 40; ++i) {
            PointF q = mode == 0 ? strip->m_lampPoints[strip->m_pieceEnds[i] - 1] : strip->m_lampPoints[i];
            if (mode != 0) {
                q.x += 4 / 2 - 2; // the dot's corner is k = 2 before the point, its side 4
                q.y += 4 / 2 - 2;
            }
            const int x = int(std::lround(100 + q.x * std::cos(a) - q.y * std::sin(a) - 0.5));
            const int y = int(std::lround(50 + q.x * std::sin(a) + q.y * std::cos(a) - 0.5));
            if (mode == 0 && i + 1 < 40)
                continue; // a piece's end is shared with the next piece
            EXPECT_EQ(direct.pixel(x, y), painted.pixel(x, y)) << "mode " << mode << " lamp " << i;
            ++compared;
        }
        EXPECT_GT(compared, 0);
    }
    // A clip keeps lamps out of what it leaves out.
    auto strip = Make<CRectangle>(20, 20, 160, 60);
    strip->m_penWidth = 4;
    strip->m_frameSet = 0;
    strip->m_row = 0;
    strip->m_col = 0;
    strip->m_lampCols = 40;
    strip->BuildPoints(1);
    QImage clipped = Black();
    {
        QPainter p(&clipped);
        p.setClipRect(QRect(0, 0, 100, 200));
        strip->Draw(p, clipped.rect(), 0, 0, 1, true);
    }
    for (int y = 0; y < 200; ++y)
        for (int x = 101; x < 200; ++x)
            ASSERT_EQ(clipped.pixel(x, y), 0xFF000000u) << x << "," << y;
}

TEST_F(ShapeDraw, ALayersMaskClipsItsShapesAndIsNotDrawn)
{
    struct Case {
        std::unique_ptr<CGraphic> mask;
        int inX, inY, outX, outY;
        const char* what;
    };
    std::vector<Case> cases;
    cases.push_back({Make<CEllipse>(20, 20, 60, 60), 50, 50, 22, 22, "ellipse: its box's corner is outside"});
    cases.push_back({Make<CRectangle>(80, 80, -60, -60), 50, 50, 10, 10, "rectangle of negative size"});
    {
        auto b = std::make_unique<CBezier>();
        b->m_nodes = {{10, 10}, {10, 90}, {90, 90}, {90, 10}};
        cases.push_back({std::move(b), 50, 60, 50, 5, "bezier through its nodes"});
    }
    for (Case& c : cases) {
        CLayerList layers;
        layers.push_back(std::make_unique<CLayer>());
        auto fill = Make<CRectangle>(0, 0, 100, 100);
        fill->m_color = 0xFFFF0000u;
        c.mask->m_color = 0xFF00FF00u;
        layers[0]->m_shapes.push_back(std::move(fill));
        layers[0]->m_shapes.push_back(std::move(c.mask));
        layers[0]->m_pMask = layers[0]->m_shapes[1].get();
        QImage img = Black(100, 100);
        {
            QPainter p(&img);
            shapes::DrawLayers(p, layers, img.rect(), 0, 0, 1, false);
        }
        EXPECT_EQ(img.pixel(c.inX, c.inY), 0xFFFF0000u) << c.what;
        EXPECT_EQ(img.pixel(c.outX, c.outY), 0xFF000000u) << c.what;
    }
    // A Bezier mask without nodes leaves nothing of its layer.
    CLayerList layers;
    layers.push_back(std::make_unique<CLayer>());
    layers[0]->m_shapes.push_back(Make<CRectangle>(0, 0, 100, 100));
    layers[0]->m_shapes.push_back(std::make_unique<CBezier>());
    layers[0]->m_pMask = layers[0]->m_shapes[1].get();
    QImage img = Black(100, 100);
    {
        QPainter p(&img);
        shapes::DrawLayers(p, layers, img.rect(), 0, 0, 1, false);
    }
    EXPECT_EQ(img, Black(100, 100));
}
