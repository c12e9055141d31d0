/*
 * Builds complete player files in memory, and the frame sets and layer that go into them.
 * sampleParts serialises twoSets and sampleLayer into separate byte blocks, bodyOf joins the
 * blocks in the order the reader expects, and fileOf puts the template in front and the body's
 * offset behind. A test can replace one block or damage the joined bytes at any of these stages.
 * Offsets hard-coded in tests depend on the sample's exact layout, so changing it means adjusting
 * them.
 */
#pragma once
// Player files made by hand for the player's tests: template bytes, then the trailer.
#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/Layer.h"
#include "core/model/FrameManager.h"
#include "platform/ByteStream.h"

#include <QByteArray>
#include <cstdint>
#include <span>

namespace playertest {

// Borrows the array's memory: the view is valid until b is changed or destroyed.
inline std::span<const std::uint8_t> span(const QByteArray& b)
{
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())};
}

// Two sets: 3 x 2 with 2 frames and 5 x 1 with 3 frames, bytes numbered.
inline void twoSets(CFrameManager& sets)
{
    auto add = [&](int w, int h, int k, int seed) {
        CFrameList frames;
        for (int i = 0; i < k; ++i) {
            auto f = std::make_unique<CFrameData>(w, h, nullptr);
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < 3 * w; ++c)
                    f->Body()[std::size_t(r) * f->StrideBytes() + std::size_t(c)] = std::uint8_t(seed + 17 * i + 5 * r + c);
            frames.push_back(std::move(f));
        }
        sets.AddSet(w, h, QString(), std::move(frames), nullptr);
    };
    add(3, 2, 2, 1);
    add(5, 1, 3, 100);
}

// One layer: rectangle (the mask), text "abc" in "Arial", a 2 x 1 picture, group(line, star).
inline std::unique_ptr<CLayer> sampleLayer()
{
    auto layer = std::make_unique<CLayer>();
    auto rect = std::make_unique<CRectangle>();
    rect->m_x = 1, rect->m_y = 2, rect->m_w = 30, rect->m_h = 20;
    auto text = std::make_unique<CText>();
    text->m_text = QStringLiteral("abc");
    const char16_t face[] = u"Arial";
    // The range of the array includes its terminating zero, so six units are copied.
    std::copy(std::begin(face), std::end(face), text->m_faceName);
    text->m_w = 40, text->m_h = 10;
    auto pic = std::make_unique<CPicture>();
    QImage img(2, 1, QImage::Format_ARGB32);
    img.fill(0xFF112233);
    pic->m_bitmap = img;
    pic->m_w = 2, pic->m_h = 1;
    auto group = std::make_unique<CGroup>();
    auto line = std::make_unique<CLine>();
    line->m_w = 10, line->m_h = 10;
    auto star = std::make_unique<CPolyStar>();
    star->m_w = 20, star->m_h = 20;
    group->m_children.push_back(std::move(line));
    group->m_children.push_back(std::move(star));
    std::vector<std::unique_ptr<CGraphic>> shapes;
    layer->m_shapes.push_back(std::move(rect));
    layer->m_shapes.push_back(std::move(text));
    layer->m_shapes.push_back(std::move(pic));
    layer->m_shapes.push_back(std::move(group));
    for (auto& s : layer->m_shapes)
        s->BuildPoints(-1);
    // Taken once the list owns the shape; the address stays valid when the layer is handed to the
    // caller.
    layer->m_pMask = layer->m_shapes[0].get();
    return layer;
}

// The trailer body (head to music) and the whole file behind templateBytes.
struct Parts {
    QByteArray head, sections, layers, music;
};

inline Parts sampleParts(const QByteArray& music = QByteArray("ABC"))
{
    Parts p;
    gc::ByteWriter h;
    h.bytes("qoxa", 4);
    // 0x31 is the character '1', the version byte.
    h.u8(0x31);
    h.zeros(5);
    h.u16(64), h.u16(64), h.u16(1), h.u16(1);
    p.head = h.take();
    CFrameManager sets(CFrameManager::Use::Staging);
    twoSets(sets);
    gc::ByteWriter s;
    sets.SaveToStream(s);
    p.sections = s.take();
    gc::ByteWriter l;
    l.u16(200), l.u16(100), l.u16(1);
    sampleLayer()->Save(l);
    p.layers = l.take();
    p.music = music;
    return p;
}

// t is written as given and not checked against the template, so a file with a wrong offset can be
// built too.
inline QByteArray fileOf(const QByteArray& templ, const QByteArray& body, std::uint32_t t)
{
    gc::ByteWriter w;
    w.bytes(templ);
    w.bytes(body);
    w.u32(t);
    return w.take();
}

inline QByteArray bodyOf(const Parts& p)
{
    gc::ByteWriter w;
    w.bytes(p.head);
    w.bytes(p.sections);
    w.bytes(p.layers);
    // The size comes before the music and is written even when there is none.
    w.u32(std::uint32_t(p.music.size()));
    w.bytes(p.music);
    return w.take();
}

inline QByteArray sampleFile(const QByteArray& templ = QByteArray(1000, 'x'))
{
    return fileOf(templ, bodyOf(sampleParts()), std::uint32_t(templ.size()));
}

} // namespace playertest
