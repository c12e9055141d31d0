#pragma once
// A small writer of Flash movies for the tests: shapes of one solid colour placed, moved and
// swapped frame by frame, as the tags DefineShape, PlaceObject2, SetBackgroundColor, ShowFrame
// and End (SWF version 10, no script).
#include "frametools/media/SwfHeader.h"

#include <QByteArray>
#include <QRgb>

#include <cstdint>
#include <vector>

namespace swftest {

class Bits {
public:
    void Put(std::uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            m_acc = std::uint8_t((m_acc << 1) | ((v >> i) & 1u));
            if (++m_n == 8) {
                m_out.append(char(m_acc));
                m_acc = 0;
                m_n = 0;
            }
        }
    }
    void PutSigned(std::int32_t v, int n) { Put(std::uint32_t(v) & ((n < 32 ? (1u << n) : 0u) - 1u), n); }
    QByteArray Bytes()
    {
        if (m_n > 0)
            Put(0, 8 - m_n);
        return m_out;
    }
    // Bits a signed field needs for every value.
    static int Needed(std::initializer_list<std::int32_t> values)
    {
        int n = 1;
        for (std::int32_t v : values)
            while (!(v >= -(1 << (n - 1)) && v < (1 << (n - 1))))
                ++n;
        return n;
    }

private:
    QByteArray m_out;
    std::uint8_t m_acc = 0;
    int m_n = 0;
};

inline QByteArray U16(int v)
{
    QByteArray b;
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    return b;
}

inline QByteArray Tag(int code, const QByteArray& body)
{
    QByteArray t;
    if (body.size() < 63) {
        t = U16((code << 6) | int(body.size()));
    } else {
        t = U16((code << 6) | 0x3F);
        const auto n = std::uint32_t(body.size());
        for (int i = 0; i < 4; ++i)
            t.append(char((n >> (8 * i)) & 0xFF));
    }
    return t + body;
}

// A rectangle of w x h twips from (0, 0) in one solid colour (DefineShape, tag 2).
inline QByteArray RectShape(int id, int w, int h, QRgb colour)
{
    Bits bounds;
    const int nb = Bits::Needed({0, w, h});
    bounds.Put(std::uint32_t(nb), 5);
    for (int v : {0, w, 0, h})
        bounds.PutSigned(v, nb);
    QByteArray body = U16(id) + bounds.Bytes();
    // One solid fill style, no line style; one bit for each style index.
    body.append(char(1)).append(char(0)).append(char(qRed(colour))).append(char(qGreen(colour))).append(char(qBlue(colour)));
    body.append(char(0)).append(char(0x10));
    Bits rec;
    rec.Put(0b000011, 6); // style change: fill style 0 and a move
    rec.Put(1, 5);
    rec.PutSigned(0, 1);
    rec.PutSigned(0, 1);
    rec.Put(1, 1); // fill style 0 = the first style
    for (auto [dx, dy] : {std::pair{w, 0}, std::pair{0, h}, std::pair{-w, 0}, std::pair{0, -h}}) {
        const int n = std::max(2, Bits::Needed({dx, dy}));
        rec.Put(0b11, 2); // an edge, straight
        rec.Put(std::uint32_t(n - 2), 4);
        rec.Put(0, 1); // no general line
        rec.Put(dx != 0 ? 0 : 1, 1);
        rec.PutSigned(dx != 0 ? dx : dy, n);
    }
    rec.Put(0, 6); // end of the shape
    return Tag(2, body + rec.Bytes());
}

// PlaceObject2 at depth 1: the character (0: none) at (x, y) twips; move: the one placed before.
inline QByteArray Place(bool move, int character, int x, int y)
{
    const int flags = (move ? 0x01 : 0) | (character ? 0x02 : 0) | 0x04;
    QByteArray body(1, char(flags));
    body += U16(1);
    if (character)
        body += U16(character);
    Bits m;
    m.Put(0, 1); // no scale
    m.Put(0, 1); // no rotation
    const int n = Bits::Needed({x, y});
    m.Put(std::uint32_t(n), 5);
    m.PutSigned(x, n);
    m.PutSigned(y, n);
    return Tag(26, body + m.Bytes());
}

// The test movie: a black stage of width x height pixels, frames frames at rate; a rectangle a
// tenth of the stage wide and as high as the stage, moving one stage-width/frames a frame from
// the left edge, red up to frame changeAt (0-based) and blue from it on.
struct MovingRect {
    int width = 150;
    int height = 100;
    double rate = 10;
    int frames = 30;
    int changeAt = 10;
    QRgb before = qRgb(255, 0, 0);
    QRgb after = qRgb(0, 0, 255);
};

// x of the rectangle's left edge in frame i, in pixels.
inline double RectLeft(const MovingRect& m, int i)
{
    return double(i) * m.width / m.frames;
}

inline QByteArray MovingRectMovie(const MovingRect& m)
{
    const int rw = m.width * 20 / 10, rh = m.height * 20;
    QByteArray tags = Tag(9, QByteArray(3, '\0')) + RectShape(1, rw, rh, m.before) + RectShape(2, rw, rh, m.after);
    for (int i = 0; i < m.frames; ++i) {
        const int x = int(RectLeft(m, i) * 20);
        tags += i == 0 ? Place(false, 1, x, 0) : Place(true, i == m.changeAt ? 2 : 0, x, 0);
        tags += Tag(1, {});
    }
    tags += Tag(0, {});
    return media::MakeSwfHeader(m.width, m.height, m.rate, m.frames, tags);
}

} // namespace swftest
