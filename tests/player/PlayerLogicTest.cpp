// The player's frame clock, zoom, music states, language, star rounding, mask compositing and
// the load that replaces the effect only when the new one checked out.
#include "TrailerBuilder.h"
#include "support/TestSupport.h"
#include "canvas/shapes/FrameSampler.h"
#include "canvas/shapes/ShapePaths.h"
#include "player/FrameClock.h"
#include "player/LayerCompositor.h"
#include "player/MusicPlayer.h"
#include "player/PlayerLanguage.h"
#include "player/PlayerSession.h"
#include "platform/CodePage.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace player;

// The expectations pin one shared counter that wraps at the longest set, with each cursor as the
// counter modulo its own set's length. After 45 ticks set 1 stands at 45 % 30 = 15, and the
// slider, which counts from 1, shows 46.
TEST(FrameClock, CursorsRepeatShorterSets)
{
    FrameClock c;
    c.SetLengths({100, 30});
    for (int i = 0; i < 45; ++i)
        c.Tick();
    EXPECT_EQ(c.Cursor(0), 45);
    EXPECT_EQ(c.Cursor(1), 15);
    EXPECT_EQ(c.Slider(), 46);
    // 55 more ticks bring the total to 100, where the counter itself returns to 0. Cursor 1 is
    // therefore 0 as well; had the counter run on, it would be 100 % 30 = 10. The shorter set is
    // cut off mid-cycle at the wrap.
    for (int i = 45; i < 100; ++i)
        c.Tick();
    EXPECT_EQ(c.Cursor(0), 0);
    EXPECT_EQ(c.Cursor(1), 0);
    EXPECT_EQ(c.Slider(), 1);

    FrameClock one;
    one.SetLengths({1});
    for (int i = 0; i < 5; ++i) {
        one.Tick();
        EXPECT_EQ(one.Cursor(0), 0);
    }
}

// A slider position p becomes counter (p - 1) modulo the longest length, and the result must not
// be negative because it serves as a frame index. With no lengths set, Seek and Tick leave the
// counter at 0 instead of dividing by zero.
TEST(FrameClock, SliderSeeksWithANonNegativeModulo)
{
    FrameClock c;
    c.Seek(7); // nothing loaded: nothing happens
    EXPECT_EQ(c.Counter(), 0);
    c.Tick();
    EXPECT_EQ(c.Counter(), 0);
    c.SetLengths({5, 10});
    const struct {
        // With lengths 5 and 10, position 7 gives counter 6 and cursors 6 % 5 = 1 and 6. Position
        // 0 gives -1, which wraps to 9, the same place as position 10. Position -3 gives -4, which
        // wraps to 6.
        int pos, counter, cursor0, cursor1;
    } cases[] = {{7, 6, 1, 6}, {1, 0, 0, 0}, {0, 9, 4, 9}, {10, 9, 4, 9}, {-3, 6, 1, 6}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.pos);
        c.Seek(k.pos);
        EXPECT_EQ(c.Counter(), k.counter);
        EXPECT_EQ(c.Cursor(0), k.cursor0);
        EXPECT_EQ(c.Cursor(1), k.cursor1);
    }
    // A tick continues from the position sought, so the counter goes from 6 to 7.
    c.Seek(7);
    c.Tick();
    EXPECT_EQ(c.Counter(), 7);
    EXPECT_EQ(SafeMod(-1, 5), 4);
    EXPECT_EQ(SafeMod(3, 0), 0);
}

// Centre halves the space left over: (1920 - 640) / 2 = 640 and (1080 - 480) / 2 = 300. Each wheel
// step then has to change the offsets together with the zoom, or the picture would drift away from
// the middle of the window.
TEST(CanvasZoom, WheelKeepsTheCentrePointWithinBounds)
{
    CanvasZoom z;
    z.Centre(1920, 1080, 640, 480);
    EXPECT_EQ(z.offsetX, 640.0f);
    EXPECT_EQ(z.offsetY, 300.0f);
    // The canvas point under the window's middle (960, 540), found by undoing offset and zoom. At
    // zoom 1 it is (320, 240), and centreStays recomputes it after each step inwards.
    const float mx = (960 - z.offsetX) / z.zoom, my = (540 - z.offsetY) / z.zoom;
    auto centreStays = [&] {
        EXPECT_NEAR((960 - z.offsetX) / z.zoom, mx, 1e-3);
        EXPECT_NEAR((540 - z.offsetY) / z.zoom, my, 1e-3);
    };
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(z.Wheel(true, 1920, 1080));
        centreStays();
    }
    // Ten steps in give 1.6 to the tenth power, about 109.95, so one step multiplies by 1.6. The
    // eleventh is refused and reported with false. Outwards, five divisions by 1.6 reach 0.0954
    // and the sixth is refused.
    EXPECT_NEAR(z.zoom, 109.95, 0.01);
    EXPECT_FALSE(z.Wheel(true, 1920, 1080));
    CanvasZoom d;
    d.Centre(1920, 1080, 640, 480);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(d.Wheel(false, 1920, 1080));
    EXPECT_NEAR(d.zoom, 0.0954, 1e-4);
    EXPECT_FALSE(d.Wheel(false, 1920, 1080));
}

// Records backend calls as text so that their order can be compared. The list is borrowed, not
// owned: it has to outlive the player that owns this backend, which is why StateTable declares
// calls before m.
struct FakeMusic final : MusicBackend {
    std::vector<std::string>* calls;
    explicit FakeMusic(std::vector<std::string>* c) : calls(c) {}
    void setSource(const QString& p) override { calls->push_back(p.isEmpty() ? "setSource()" : "setSource"); }
    void play() override { calls->push_back("play"); }
    void pause() override { calls->push_back("pause"); }
    void stop() override { calls->push_back("stop"); }
    void setPosition(std::int64_t ms) override { calls->push_back("setPosition(" + std::to_string(ms) + ")"); }
};

TEST(CPlayerWM, StateTable)
{
    // Each row holds the starting state, the operation, the exact backend calls and the resulting
    // state. The numbers are the values of m.state(): 0 before Create, 1 playing, 2 paused, 3
    // stopped. Play rewinds to 0 from stopped but resumes in place from paused, and without a
    // source Play and Stop reach no backend call.
    const struct {
        int from;
        const char* op;
        std::vector<std::string> calls;
        int to;
    } cases[] = {
        {0, "Play", {}, 0},
        {0, "Create", {"setSource", "play"}, 1},
        {2, "Create", {"setSource", "play"}, 1},
        {1, "Pause", {"pause"}, 2},
        {2, "Pause", {}, 2},
        {2, "Stop", {"stop"}, 3},
        {3, "Play", {"setPosition(0)", "play"}, 1},
        {2, "Play", {"play"}, 1},
        {0, "Stop", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + c.op);
        std::vector<std::string> calls;
        CPlayerWM m(std::make_unique<FakeMusic>(&calls));
        // Reach the starting state.
        if (c.from >= 1)
            m.Create(QStringLiteral("/x.mp3"));
        if (c.from >= 2)
            m.Pause();
        if (c.from == 3)
            m.Stop();
        ASSERT_EQ(int(m.state()), c.from);
        // Drops the calls made while reaching the starting state, so the comparison sees just
        // those of the operation under test.
        calls.clear();
        const std::string op = c.op;
        if (op == "Play")
            m.Play();
        else if (op == "Create")
            m.Create(QStringLiteral("/x.mp3"));
        else if (op == "Pause")
            m.Pause();
        else
            m.Stop();
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(int(m.state()), c.to);
    }
}

TEST(PlayerLanguage, LocalesAndCaptions)
{
    // A locale without a language of its own falls back to 3, as ja_JP shows. Both Chinese
    // numbers, 1 and 2, share the Chinese captions; French, Russian and German have their own
    // numbers but still get the English button texts.
    const struct {
        const char* locale;
        int language;
        bool chinese;
    } cases[] = {{"zh_CN", 1, true}, {"zh_TW", 2, true}, {"zh_HK", 2, true}, {"en_US", 3, false},
                 {"fr_FR", 4, false}, {"ru_RU", 5, false}, {"de_DE", 6, false}, {"ja_JP", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const int lang = LanguageFromLocale(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(lang, c.language);
        EXPECT_EQ(ChineseUi(lang), c.chinese);
        const BarTexts t = BarTextsFor(lang);
        EXPECT_EQ(t.stop, c.chinese ? QStringLiteral("停止") : QStringLiteral("Stop"));
        EXPECT_EQ(t.play, c.chinese ? QStringLiteral("播放") : QStringLiteral("&Play"));
    }
}

// The two roundings agree on the positive values here and part on negative ones. The player rounds
// halves away from zero, so -2.5 becomes -3. The editor's results match adding 0.5 and cutting the
// fraction: -2.3 + 0.5 = -1.8 gives -1. Star vertices must follow whichever mode is set.
TEST(StarRounding, PlayerAndEditorSideBySide)
{
    const struct {
        float v;
        int player, editor;
    } cases[] = {{2.3f, 2, 2}, {2.5f, 3, 3}, {-2.3f, -2, -1}, {-2.5f, -3, -2}, {-2.7f, -3, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(shapes::RoundHalfAway({c.v, c.v}).x, c.player);
        EXPECT_EQ(RoundPoint({c.v, c.v}).x, c.editor);
        // The mode belongs to no object, so it stays in force for later calls until it is set
        // again. After the loop it is left at Editor.
        shapes::SetStarRounding(shapes::StarRounding::Player);
        EXPECT_EQ(shapes::RoundStarVertex({c.v, 0}).x, c.player);
        shapes::SetStarRounding(shapes::StarRounding::Editor);
        EXPECT_EQ(shapes::RoundStarVertex({c.v, 0}).x, c.editor);
    }
}

// A layer of one full-canvas filled red rectangle clipped by mask.
QImage composite(std::unique_ptr<CGraphic> mask)
{
    CLayerList layers;
    auto layer = std::make_unique<CLayer>();
    auto fill = std::make_unique<CRectangle>();
    fill->m_w = 100, fill->m_h = 100, fill->m_filled = 1, fill->m_color = 0xFFFF0000;
    fill->BuildPoints(-1);
    layer->m_shapes.push_back(std::move(fill));
    if (mask) {
        mask->BuildPoints(-1);
        layer->m_shapes.push_back(std::move(mask));
        // The layer's list owns the shape and m_pMask merely points at it. The address has to be
        // taken from the list, because mask is null once it has been moved.
        layer->m_pMask = layer->m_shapes.back().get();
    }
    layers.push_back(std::move(layer));
    QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
    // White counts as coloured below, so a masked-out pixel passes as hidden only if DrawLayers
    // really painted black over it. A compositor that left such pixels untouched would fail the
    // test.
    img.fill(Qt::white);
    QPainter g(&img);
    DrawLayers(g, layers, img.rect(), 0, 0, 1);
    return img;
}

// True for any pixel whose red, green and blue are not all zero; alpha is ignored.
bool coloured(const QImage& img, int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) != 0; }

TEST(LayerCompositor, MasksClipOrHide)
{
    const QImage plain = composite(nullptr);
    EXPECT_TRUE(coloured(plain, 50, 50));
    // Used as a mask, these six shape types hide the whole layer, even inside their own 50 x 50
    // box. Sampling every 7 pixels from 0 to 98 checks 15 x 15 points for each type.
    for (auto make : std::vector<std::function<std::unique_ptr<CGraphic>()>>{
             [] { return std::make_unique<CLine>(); }, [] { return std::make_unique<CPicture>(); },
             [] { return std::make_unique<CLines>(); }, [] { return std::make_unique<CPolygon>(); },
             [] { return std::make_unique<CVideo>(); }, [] { return std::make_unique<CBezier>(); }}) {
        auto m = make();
        m->m_w = 50, m->m_h = 50;
        // Read before the move, since m is null afterwards.
        const std::uint32_t type = m->m_type;
        const QImage img = composite(std::move(m));
        SCOPED_TRACE(type);
        for (int y = 0; y < 100; y += 7)
            for (int x = 0; x < 100; x += 7)
                ASSERT_FALSE(coloured(img, x, y));
    }
    auto rect = std::make_unique<CRectangle>();
    // The rotation must not affect the clip. The upright square covers 20 to 60, so (22, 22) lies
    // inside; turned by 45 degrees about (40, 40) it would reach about 28 in |dx| + |dy|, and that
    // point is at 18 + 18 = 36.
    rect->m_x = 20, rect->m_y = 20, rect->m_w = 40, rect->m_h = 40, rect->m_rotation = 45;
    const QImage r = composite(std::move(rect));
    EXPECT_TRUE(coloured(r, 22, 22));
    EXPECT_FALSE(coloured(r, 15, 15));
    auto ellipse = std::make_unique<CEllipse>();
    ellipse->m_x = 20, ellipse->m_y = 20, ellipse->m_w = 40, ellipse->m_h = 40;
    const QImage e = composite(std::move(ellipse));
    EXPECT_TRUE(coloured(e, 40, 40));
    // Inside the bounding box but outside the curve: the distance from (40, 40) is about 26.9 and
    // the radius is 20.
    EXPECT_FALSE(coloured(e, 21, 21));
}

TEST(PlayerSession, AFailedLoadKeepsTheEffectPlaying)
{
    gctest::ScratchDir dir;
    dir.write(QStringLiteral("good.exe"), playertest::sampleFile());
    QByteArray cut = playertest::sampleFile();
    // The last 11 bytes are the music size, "ABC" and the trailer offset. This removes nine bytes
    // of layer data and the first byte of the size but keeps the offset, so the head is still
    // found and the result is Bad rather than NoTrailer.
    cut.remove(cut.size() - 20, 10);
    dir.write(QStringLiteral("cut.exe"), cut);
    dir.write(QStringLiteral("bare"), QByteArray(300, 'b'));
    PlayerSession s;
    ASSERT_EQ(s.Load(dir.file(QStringLiteral("good.exe")), dir.path()), PlayerSession::LoadResult::Loaded);
    EXPECT_EQ(s.Clock().Total(), 3);
    EXPECT_EQ(s.CanvasWidth(), 200);
    EXPECT_EQ(s.MusicPath(), dir.file(QStringLiteral("EffectMusic.mp3")));
    EXPECT_EQ(dir.read(QStringLiteral("EffectMusic.mp3")), QByteArray("ABC"));
    ASSERT_EQ(g_frameManager.GetCount(), 2);
    // Addresses are kept, not values: finding the same objects after the failed loads proves that
    // the effect was left alone rather than rebuilt with equal contents.
    const CFrameData* first = g_frameManager.Frames(0)->at(0);
    const CLayer* layer = g_layerList.at(0).get();
    EXPECT_EQ(s.Load(dir.file(QStringLiteral("cut.exe")), dir.path()), PlayerSession::LoadResult::Bad);
    EXPECT_EQ(s.Load(dir.file(QStringLiteral("bare")), dir.path()), PlayerSession::LoadResult::NoTrailer);
    EXPECT_EQ(s.Load(dir.file(QStringLiteral("none")), dir.path()), PlayerSession::LoadResult::NoTrailer);
    EXPECT_EQ(g_frameManager.GetCount(), 2);
    EXPECT_EQ(g_frameManager.Frames(0)->at(0), first);
    EXPECT_EQ(g_layerList.at(0).get(), layer);
    EXPECT_EQ(s.MusicPath(), dir.file(QStringLiteral("EffectMusic.mp3")));
    // The loaded effect lives in globals that outlast s, so they are emptied here to keep it out
    // of later tests.
    g_frameManager.Delete(-1);
    g_layerList.clear();
}

} // namespace

namespace {

// A text record: base, 32-byte face name, style, L, the bytes.
QByteArray textRecord(const QByteArray& face, const QByteArray& text)
{
    gc::ByteWriter w;
    w.u8(kShapeText);
    w.zeros(35);
    QByteArray f = face;
    // Pads a shorter name with zeros to the fixed field width; a longer one would be cut.
    f.resize(32, '\0');
    w.bytes(f);
    w.u32(0);
    // The length counts encoded bytes, not characters: the two Chinese characters below take 4
    // bytes in CP936.
    w.u16(std::uint16_t(text.size()));
    w.bytes(text);
    return w.take();
}

TEST(PlayerText, FaceNameAndAnsiBytes)
{
    // Sixteen UTF-16 little-endian letters fill all 32 bytes and leave no room for a terminator,
    // so the reader has to stop at the end of the field.
    QByteArray sixteen;
    for (char c = 'A'; c <= 'P'; ++c)
        sixteen.append(c).append('\0');
    // The byte counts are given explicitly because the literals contain zero bytes, at which a
    // plain C string would end. In the last row the text's trailing zero must not show up in the
    // result.
    const struct {
        QByteArray face, text;
        gc::CodePage cp;
        QString faceName, shown;
    } cases[] = {
        {sixteen, "x", gc::CodePage::CP1252, QStringLiteral("ABCDEFGHIJKLMNOP"), QStringLiteral("x")},
        {QByteArray("A\0r\0i\0a\0l\0", 10), QByteArray("\xC4\xE3\xBA\xC3", 4), gc::CodePage::CP936,
         QStringLiteral("Arial"), QStringLiteral("你好")},
        {QByteArray("A\0", 2), QByteArray("\xE9\0", 2), gc::CodePage::CP1252, QStringLiteral("A"), QStringLiteral("é")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        // The code page is a process-wide setting used to decode the text, so it has to be set
        // before LoadShape runs. It goes back to CP1252 after the loop.
        gc::setFileCodePage(c.cp);
        const QByteArray rec = textRecord(c.face, c.text);
        gc::ByteReader in(rec);
        // Starts as true so that LoadShape has to clear it to report success.
        bool bad = true;
        std::unique_ptr<CGraphic> shape = LoadShape(in, 0, bad);
        ASSERT_FALSE(bad);
        const auto& t = static_cast<const CText&>(*shape);
        EXPECT_EQ(t.FaceName(), c.faceName);
        EXPECT_EQ(t.m_text, c.shown);
    }
    gc::setFileCodePage(gc::CodePage::CP1252);
}

} // namespace

namespace {

TEST(PlayerSampling, EachSetIsAddressedWithItsOwnStride)
{
    CFrameManager sets(CFrameManager::Use::Staging);
    for (int w : {3, 5}) {
        CFrameList frames;
        auto f = std::make_unique<CFrameData>(w, 2, nullptr);
        for (std::size_t i = 0; i < f->BodyBytes(); ++i)
            f->Body()[i] = std::uint8_t(i);
        frames.push_back(std::move(f));
        ASSERT_TRUE(sets.AddSet(w, 2, QString(), std::move(frames), nullptr));
    }
    // Set 1 is made current while set 0 is also sampled, so a sampler that took the stride from
    // the selected set would read offset 22 instead of 18 for set 0.
    sets.Select(1);
    shapes::FrameSampler sampler(sets);
    // Pixel (row 1, column 2) starts at body offset 18 (stride 12) and 22 (stride 16).
    for (const auto& [set, offset] : {std::pair{0, 18u}, std::pair{1, 22u}}) {
        SCOPED_TRACE(set);
        const shapes::FramePixels* f = sampler.Frame(set);
        ASSERT_NE(f, nullptr);
        // Each body byte holds its own offset, so the pixel value reveals where it was read. Bytes
        // are stored blue, green, red: offset 18 gives 0xFF141312 and offset 22 gives 0xFF181716.
        EXPECT_EQ(f->Pixel(1, 2), 0xFF000000u | (offset + 2) << 16 | (offset + 1) << 8 | offset);
    }
}

} // namespace
