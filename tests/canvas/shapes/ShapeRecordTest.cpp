// The shape and layer records: golden bytes of every class, the two writers agreeing, round
// trips and hostile records.
#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/Layer.h"
#include "ShapeTestSupport.h"
#include "platform/ByteStream.h"
#include "platform/CodePage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <sstream>

using shapetest::Make;

namespace {

// The 36-byte base part, field by field as the record table gives it.
struct Base {
    std::uint8_t type = 1, mode = 0;
    float x = 0, y = 0, w = 0, h = 0;
    std::uint32_t color = 0xFFFF0000u;
    std::uint8_t pen = 1;
    std::int16_t rotation = 0;
    std::uint8_t filled = 1;
    std::int16_t row = -1, col = -1;
    std::uint16_t lampRows = 1, lampCols = 1;
    std::int16_t set = -1;
};

QByteArray BaseBytes(const Base& b)
{
    gc::ByteWriter w;
    w.u8(b.type);
    w.u8(b.mode);
    w.f32(b.x);
    w.f32(b.y);
    w.f32(b.w);
    w.f32(b.h);
    w.u32(b.color);
    w.u8(b.pen);
    w.i16(b.rotation);
    w.u8(b.filled);
    w.i16(b.row);
    w.i16(b.col);
    w.u16(b.lampRows);
    w.u16(b.lampCols);
    w.i16(b.set);
    return w.take();
}

QByteArray Bytes(const std::function<void(gc::ByteWriter&)>& fill)
{
    gc::ByteWriter w;
    fill(w);
    return w.take();
}

// A shape's or a layer's record.
template <class Record>
QByteArray Saved(const Record& r)
{
    gc::ByteWriter w;
    EXPECT_TRUE(r.Save(w));
    std::ostringstream stream;
    EXPECT_TRUE(r.SaveToStream(stream));
    EXPECT_EQ(QByteArray::fromStdString(stream.str()), w.data()) << "both writers give the same bytes";
    return w.take();
}

std::unique_ptr<CGraphic> Read(const QByteArray& bytes, bool* atEnd = nullptr)
{
    gc::ByteReader in(bytes);
    bool bad = false;
    std::unique_ptr<CGraphic> s = LoadShape(in, 0, bad);
    if (atEnd)
        *atEnd = in.atEnd();
    return bad ? nullptr : std::move(s);
}


// A layer holding every class: a 3 x 2 picture, a nested group and the mask at position 2.
std::unique_ptr<CLayer> EveryClassLayer()
{
    auto layer = std::make_unique<CLayer>();
    layer->m_name = QStringLiteral("All");
    auto& shapes = layer->m_shapes;
    shapes.push_back(std::make_unique<CLine>(1, 2, 30, 2));
    shapes.back()->m_lampCols = 4;
    shapes.back()->BuildPoints(1);
    auto bezier = std::make_unique<CBezier>();
    bezier->m_nodes = {{0, 0}, {5, -5}, {10, 5}, {15, 0}};
    shapes.push_back(std::move(bezier));
    shapes.push_back(Make<CEllipse>(5, 5, 40, 20));
    shapes.push_back(Make<CRectangle>(0, 0, 40, 20));
    shapes.back()->m_lampCols = 12;
    shapes.back()->BuildPoints(0);
    auto round = Make<CRoundRect>(1, 1, 30, 30);
    round->m_corner = 6;
    shapes.push_back(std::move(round));
    auto text = Make<CText>(0, 40, 100, 20);
    text->m_text = QStringLiteral("abc");
    text->SetFaceName(QStringLiteral("Serif"));
    text->m_fontStyle = CText::kUnderline;
    shapes.push_back(std::move(text));
    auto pic = Make<CPicture>(10, 10, 30, 20);
    pic->m_bitmap = QImage(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            pic->m_bitmap.setPixel(x, y, qRgba(x * 40, y * 90, 7, 200 + x));
    pic->m_swingStep = 1.5f;
    shapes.push_back(std::move(pic));
    auto star = Make<CPolyStar>(0, 0, 50, 50);
    star->m_starPoints = 6;
    star->m_innerPercent = 40;
    shapes.push_back(std::move(star));
    auto group = std::make_unique<CGroup>();
    group->m_children.push_back(std::make_unique<CLine>(0, 0, 4, 4));
    auto inner = std::make_unique<CGroup>();
    inner->m_children.push_back(Make<CEllipse>(1, 1, 2, 2));
    group->m_children.push_back(std::move(inner));
    group->SetCornerFrameFromBounds();
    shapes.push_back(std::move(group));
    auto poly = std::make_unique<CLines>();
    poly->m_nodes = {{0, 0}, {10, 0}, {10, 10}};
    shapes.push_back(std::move(poly));
    auto polygon = Make<CPolygon>(3, 3, 9, 9);
    polygon->m_sides = 7;
    shapes.push_back(std::move(polygon));
    auto video = Make<CVideo>(0, 0, 64, 48);
    video->m_frameSet = 1;
    video->m_col = 64;
    video->m_row = 0;
    video->m_lampCols = 0;
    video->m_lampRows = 48;
    shapes.push_back(std::move(video));
    layer->m_pMask = shapes[1].get();
    return layer;
}

} // namespace

TEST(ShapeRecord, GoldenBytesOfEveryClass)
{
    gc::setFileCodePage(gc::CodePage::CP1252);
    // The line, literally: type 1, mode 0, (10, 20)-(4, 8), opaque red as 00 00 FF FF.
    {
        CLine line(10, 20, 4, 8);
        EXPECT_EQ(gctest::hex(Saved(line)), gctest::hex(QByteArray::fromHex("0100"
                                                                              "00002041"
                                                                              "0000a041"
                                                                              "00008040"
                                                                              "00000041"
                                                                              "0000ffff"
                                                                              "01"
                                                                              "0000"
                                                                              "01"
                                                                              "ffff"
                                                                              "ffff"
                                                                              "0100"
                                                                              "0100"
                                                                              "ffff")));
    }
    struct Case {
        const char* name;
        std::unique_ptr<CGraphic> shape;
        QByteArray expected;
    };
    std::vector<Case> cases;
    {
        auto s = std::make_unique<CBezier>();
        s->m_nodes = {{1, 2}, {3, 4}};
        cases.push_back({"bezier", std::move(s), BaseBytes({.type = 2}) + Bytes([](gc::ByteWriter& w) {
                             w.u16(2);
                             for (float f : {1.f, 2.f, 3.f, 4.f})
                                 w.f32(f);
                         })});
    }
    {
        auto s = Make<CEllipse>(1, 2, 3, 4);
        s->m_color = 0x80112233u;
        s->m_penWidth = 3;
        s->m_rotation = -45;
        s->m_filled = 0;
        cases.push_back({"ellipse", std::move(s),
                         BaseBytes({.type = 3, .x = 1, .y = 2, .w = 3, .h = 4, .color = 0x80112233u, .pen = 3,
                                    .rotation = -45, .filled = 0})});
    }
    {
        auto s = Make<CRectangle>(0, 0, 40, 20);
        s->m_row = 2;
        s->m_col = 5;
        s->m_lampRows = 1;
        s->m_lampCols = 12;
        s->m_frameSet = 3;
        s->BuildPoints(1); // a lamp strip is never filled
        cases.push_back({"rectangle", std::move(s),
                         BaseBytes({.type = 4, .mode = 1, .w = 40, .h = 20, .filled = 0, .row = 2, .col = 5,
                                    .lampCols = 12, .set = 3})});
    }
    {
        auto s = std::make_unique<CRoundRect>();
        s->m_corner = 0x1234;
        cases.push_back({"round rect", std::move(s), BaseBytes({.type = 5}) + QByteArray::fromHex("3412")});
    }
    {
        auto s = std::make_unique<CText>();
        s->m_text = QStringLiteral("abc");
        s->SetFaceName(QStringLiteral("Arial"));
        s->m_fontStyle = CText::kBold | CText::kStrikeOut;
        QByteArray face(32, '\0');
        const char arial[] = "A\0r\0i\0a\0l\0";
        face.replace(0, 10, QByteArray(arial, 10));
        cases.push_back({"text", std::move(s),
                         BaseBytes({.type = 6}) + face + QByteArray::fromHex("09000000") + QByteArray::fromHex("0600") +
                             QByteArray("abc\0\0\0", 6)});
    }
    {
        auto s = std::make_unique<CPicture>();
        s->m_bitmap = QImage(2, 1, QImage::Format_ARGB32);
        s->m_bitmap.setPixel(0, 0, 0x11223344u);
        s->m_bitmap.setPixel(1, 0, 0xAABBCCDDu);
        s->m_pivot = 4;
        s->m_swingLimit = 30;
        s->m_swingStep = 5;
        cases.push_back({"picture 2x1", std::move(s),
                         BaseBytes({.type = 7}) + QByteArray::fromHex("04" "1e00" "0000a040" "02000000" "01000000") +
                             QByteArray::fromHex("44332211" "ddccbbaa")});
    }
    cases.push_back({"picture without a bitmap", std::make_unique<CPicture>(),
                     BaseBytes({.type = 7}) + QByteArray::fromHex("03" "b400" "00000000" "00000000" "00000000")});
    {
        auto s = std::make_unique<CPolyStar>();
        s->m_starPoints = 5;
        s->m_innerPercent = 38;
        cases.push_back({"star: inner percent, then points", std::move(s), BaseBytes({.type = 8}) + QByteArray::fromHex("2605")});
    }
    {
        auto s = std::make_unique<CGroup>();
        s->m_children.push_back(std::make_unique<CLine>(0, 0, 1, 1));
        s->m_children.push_back(std::make_unique<CPolyStar>());
        s->m_x = 0;
        cases.push_back({"group of a line and a star", std::move(s),
                         BaseBytes({.type = 9}) + QByteArray::fromHex("0200") + BaseBytes({.type = 1, .w = 1, .h = 1}) +
                             BaseBytes({.type = 8}) + QByteArray::fromHex("2605")});
    }
    {
        auto s = std::make_unique<CLines>();
        s->m_nodes = {{-1, 0.5f}};
        cases.push_back({"polyline", std::move(s), BaseBytes({.type = 10}) + QByteArray::fromHex("0100" "000080bf" "0000003f")});
    }
    {
        auto s = std::make_unique<CPolygon>();
        s->m_sides = 6;
        cases.push_back({"polygon", std::move(s), BaseBytes({.type = 11}) + QByteArray::fromHex("06")});
    }
    {
        auto s = Make<CVideo>(0, 0, 64, 48);
        s->m_col = 64;
        s->m_row = 0;
        s->m_lampCols = 0;
        s->m_lampRows = 48;
        s->m_frameSet = 2;
        cases.push_back({"video", std::move(s),
                         BaseBytes({.type = 12, .w = 64, .h = 48, .row = 0, .col = 64, .lampRows = 48, .lampCols = 0,
                                    .set = 2})});
    }
    const std::map<std::string, int> sizes = {{"bezier", 38 + 16}, {"text", 80}, {"picture 2x1", 59},
                                              {"group of a line and a star", 36 + 2 + 36 + 38}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Saved(*c.shape);
        EXPECT_EQ(gctest::hex(bytes), gctest::hex(c.expected));
        if (auto it = sizes.find(c.name); it != sizes.end()) {
            EXPECT_EQ(bytes.size(), it->second);
        }
        // Read back and written again: the same bytes, the reader at the record's end.
        bool atEnd = false;
        const std::unique_ptr<CGraphic> back = Read(bytes, &atEnd);
        ASSERT_TRUE(back);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(back->m_type, c.shape->m_type);
        EXPECT_EQ(Saved(*back), bytes);
    }
}

TEST(ShapeRecord, TextAndFaceNameFields)
{
    gc::setFileCodePage(gc::CodePage::CP1252);
    // A face name of 20 characters keeps its first 16; a text of 3 reads back whole.
    CText text;
    text.SetFaceName(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    text.m_text = QString::fromUtf8("d\u00e9j");
    const QByteArray bytes = Saved(text);
    EXPECT_EQ(bytes.mid(36, 32), QByteArray("A\0B\0C\0D\0E\0F\0G\0H\0I\0J\0K\0L\0M\0N\0O\0P\0", 32));
    EXPECT_EQ(bytes.mid(72, 2), QByteArray::fromHex("0600"));
    EXPECT_EQ(bytes.mid(74), QByteArray("d\xE9j\0\0\0", 6));
    auto back = Read(bytes);
    ASSERT_TRUE(back);
    const auto& t = static_cast<CText&>(*back);
    EXPECT_EQ(t.FaceName(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(t.m_text, QString::fromUtf8("d\u00e9j"));

    // Double-byte text fills its two bytes a character with no terminator.
    gc::setFileCodePage(gc::CodePage::CP936);
    CText chinese;
    chinese.m_text = QString::fromUtf8("\u7b2c\u5c42");
    const QByteArray cb = Saved(chinese);
    EXPECT_EQ(cb.mid(72), QByteArray::fromHex("0400" "b5da" "b2e3"));
    auto cback = Read(cb);
    ASSERT_TRUE(cback);
    EXPECT_EQ(static_cast<CText&>(*cback).m_text, chinese.m_text);
    gc::setFileCodePage(gc::CodePage::CP1252);
}

TEST(LayerRecord, AllClassesRoundTripWithTheirMaskAndLamps)
{
    gc::setFileCodePage(gc::CodePage::CP1252);
    auto layer = EveryClassLayer();
    layer->m_visible = false;
    const QByteArray bytes = Saved(*layer);
    // The name: L = 7, "All" and four zeros; the shape count 12; the mask position 2 last.
    EXPECT_EQ(bytes.left(10), QByteArray("\x07" "All\0\0\0\0\x0C\x00", 10));
    EXPECT_EQ(bytes.right(2), QByteArray::fromHex("0200"));

    CLayer back;
    gc::ByteReader in(bytes);
    ASSERT_TRUE(back.Load(in));
    EXPECT_TRUE(in.atEnd());
    EXPECT_TRUE(back.m_visible) << "the record holds no visible flag";
    ASSERT_EQ(back.m_shapes.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(back.m_shapes[i]->m_type, i + 1);
    EXPECT_EQ(back.m_pMask, back.m_shapes[1].get());
    const auto& group = static_cast<CGroup&>(*back.m_shapes[8]);
    ASSERT_EQ(group.m_children.size(), 2u);
    EXPECT_EQ(static_cast<CGroup&>(*group.m_children[1]).m_children.size(), 1u);
    EXPECT_EQ(static_cast<CPicture&>(*back.m_shapes[6]).m_bitmap, static_cast<CPicture&>(*layer->m_shapes[6]).m_bitmap);
    EXPECT_EQ(back.m_shapes[0]->m_lampPoints.size(), 4u) << "lamp points are built again";
    EXPECT_EQ(back.m_shapes[3]->m_lampPoints.size(), layer->m_shapes[3]->m_lampPoints.size());
    EXPECT_EQ(back.m_shapes[3]->m_pieceEnds.size(), 12u);
    EXPECT_EQ(Saved(back), bytes) << "written again, byte for byte";
}

TEST(LayerRecord, NamesAndMaskPositions)
{
    gc::setFileCodePage(gc::CodePage::CP1252);
    CLayer six;
    six.m_name = QStringLiteral("Layer1");
    EXPECT_EQ(Saved(six), QByteArray("\x0D" "Layer1\0\0\0\0\0\0\0\0\0\0\0", 18));
    gc::setFileCodePage(gc::CodePage::CP936);
    CLayer chinese;
    chinese.m_name = QString::fromUtf8("\u7b2c1\u5c42");
    EXPECT_EQ(Saved(chinese).left(8), QByteArray::fromHex("07b5da31b2e30000"));
    gc::setFileCodePage(gc::CodePage::CP1252);

    // A mask position past the shapes leaves the layer without one.
    const QByteArray line = Saved(CLine(0, 0, 1, 1));
    const QByteArray two = QByteArray("\x01\x00\x02\x00", 4) + line + line + QByteArray::fromHex("0300");
    CLayer layer;
    gc::ByteReader in(two);
    ASSERT_TRUE(layer.Load(in));
    EXPECT_EQ(layer.m_shapes.size(), 2u);
    EXPECT_EQ(layer.m_pMask, nullptr);
}

TEST(LayerRecord, HostileRecordsStopWithoutReadingOrMakingPastTheInput)
{
    gc::setFileCodePage(gc::CodePage::CP1252);
    const QByteArray whole = Saved(*EveryClassLayer());
    // Every proper prefix fails, and so does the reader.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const QByteArray cut = whole.left(n);
        CLayer layer;
        gc::ByteReader in(cut);
        ASSERT_FALSE(layer.Load(in)) << n;
        EXPECT_FALSE(in.ok()) << n;
    }

    auto header = [](std::uint16_t count) { return QByteArray("\x01\x00", 2) + Bytes([&](gc::ByteWriter& w) { w.u16(count); }); };
    const QByteArray line = Saved(CLine(0, 0, 1, 1));
    auto withType = [&](std::uint8_t t) {
        QByteArray b = line;
        b[0] = char(t);
        return b;
    };
    // A group: a line, then a shape of type 13.
    const QByteArray badChild = BaseBytes({.type = 9}) + QByteArray::fromHex("0200") + line + withType(13);
    {
        CLayer layer;
        const QByteArray rec = header(1) + badChild + QByteArray::fromHex("0000");
        gc::ByteReader in(rec);
        EXPECT_FALSE(layer.Load(in));
    }
    {
        // The group read so far keeps its first child.
        CGroup group;
        const QByteArray tail = badChild.mid(1);
        gc::ByteReader in(tail);
        EXPECT_FALSE(group.Load(in));
        ASSERT_EQ(group.m_children.size(), 1u);
        EXPECT_EQ(group.m_children[0]->m_type, kShapeLine);
    }
    struct Case {
        const char* name;
        QByteArray record;
    };
    QByteArray deep = line;
    for (int i = 0; i < kMaxShapeDepth + 1; ++i)
        deep = BaseBytes({.type = 9}) + QByteArray::fromHex("0100") + deep;
    QByteArray deepEnough = line;
    for (int i = 0; i < kMaxShapeDepth; ++i)
        deepEnough = BaseBytes({.type = 9}) + QByteArray::fromHex("0100") + deepEnough;
    const Case cases[] = {
        {"type 0", header(1) + withType(0) + QByteArray(2, '\0')},
        {"type 13", header(1) + withType(13) + QByteArray(2, '\0')},
        {"picture of 65536 x 65536",
         header(1) + BaseBytes({.type = 7}) + QByteArray::fromHex("03b40000000000" "00000100" "00000100") + QByteArray(64, '\0')},
        {"nodes past the bytes", header(1) + BaseBytes({.type = 10}) + QByteArray::fromHex("ffff") + QByteArray(64, '\0')},
        {"text past the bytes", header(1) + BaseBytes({.type = 6}) + QByteArray(36, '\0') + QByteArray::fromHex("60ea")},
        {"more shapes than bytes", header(1000) + line + QByteArray(2, '\0')},
        {"groups nested too deep", header(1) + deep + QByteArray(2, '\0')},
    };
    for (const Case& c : cases) {
        CLayer layer;
        gc::ByteReader in(c.record);
        EXPECT_FALSE(layer.Load(in)) << c.name;
        EXPECT_FALSE(in.ok()) << c.name;
    }
    {
        CLayer layer;
        const QByteArray rec = header(1) + deepEnough + QByteArray(2, '\0');
        gc::ByteReader in(rec);
        EXPECT_TRUE(layer.Load(in)) << "nested as deep as allowed";
    }
    {
        // 32768 shapes and more read as none: the count is signed.
        CLayer layer;
        const QByteArray rec = header(0x8000) + QByteArray(2, '\0');
        gc::ByteReader in(rec);
        EXPECT_TRUE(layer.Load(in));
        EXPECT_TRUE(layer.m_shapes.empty());
    }
}

// Stars and polygons build their lamps from boxes no editor makes: huge, negative or not a
// number. The lamps are built without undefined arithmetic, and the layer reads and writes
// as any other (the first record is a minimised fuzz input: a star of a box near -1e38).
TEST(LayerRecord, StarsAndPolygonsOfHostileBoxesBuildTheirLamps)
{
    {
        const QByteArray record = QByteArray::fromHex(
            "0001000b90ffffffff0000020000020002000200ffff00000200020000020002000200ffff000200");
        CLayer layer;
        gc::ByteReader in(record);
        if (layer.Load(in)) {
            gc::ByteWriter out;
            EXPECT_TRUE(layer.Save(out));
        }
    }
    const float boxes[][2] = {{-8.5e37f, 3.0f}, {3e9f, 3e9f}, {-3e9f, -5.0f}, {std::numeric_limits<float>::quiet_NaN(), 4.0f},
                              {4.0f, std::numeric_limits<float>::infinity()}, {-4.0f, -4.0f}};
    for (const auto& box : boxes) {
        CPolyStar star;
        star.m_w = box[0];
        star.m_h = box[1];
        star.m_innerPercent = 255;
        star.m_lampCols = 12;
        star.BuildPoints(0);
        CPolygon polygon;
        polygon.m_w = box[0];
        polygon.m_h = box[1];
        polygon.m_lampCols = 9;
        polygon.BuildPoints(0);
        for (const CGraphic* g : {static_cast<const CGraphic*>(&star), static_cast<const CGraphic*>(&polygon)}) {
            CLayer layer;
            layer.m_shapes.push_back(g->Clone());
            gc::ByteWriter out;
            ASSERT_TRUE(layer.Save(out)) << box[0] << " " << box[1];
            CLayer back;
            gc::ByteReader in(out.data());
            EXPECT_TRUE(back.Load(in)) << box[0] << " " << box[1];
        }
    }
}

TEST(LayerRecord, ListsTooLongForTheirCountAreNotWritten)
{
    CLayer layer;
    for (int i = 0; i < kMaxListCount + 1; ++i)
        layer.m_shapes.push_back(std::make_unique<CEllipse>());
    gc::ByteWriter w;
    EXPECT_FALSE(layer.Save(w));
    layer.m_shapes.pop_back();
    gc::ByteWriter ok;
    EXPECT_TRUE(layer.Save(ok));

    CGroup group;
    for (int i = 0; i < 40000; ++i)
        group.m_children.push_back(std::make_unique<CLine>());
    gc::ByteWriter g;
    EXPECT_FALSE(group.Save(g));
}
