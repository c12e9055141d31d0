#pragma once
// The picture transition renderer: step s of N of one of 58 transitions, drawn onto a target
// picture of W x H from the incoming picture IN over what the target holds (or beside the
// outgoing picture OUT, for the pushes, stretches and the turn). Images A and B belong to the
// caller; m_aComesIn says which one comes in (A when set). The renderer owns one picture, the
// work copy: a copy of the last incoming picture, which the four straight pushes slide out
// when A comes in. It is made from B by the first SetImages and made anew from IN after each
// last step, so that the next run pushes out what has just come in.
//
// Lengths are integer products divided last, truncating: for a length L, kL = (s L) / N,
// (1-k)L = ((N - s) L) / N, kL/2 = (s L) / (2N), (1-k)L/2 = ((N - s) L) / (2N). Every step
// draws through QPainter on the target with clip regions (rectangle unions and XOR), clip
// paths (triangles, pies, diamonds, ellipses; no antialiasing), unscaled and scaled image
// draws, a three-point transform (the turn) and an opacity (the shadow).
//
// The target must not be image A or B (render into a picture of its own and copy it back).
// Transitions: 0 Random (drawn as 1; callers choose 1 + (rand mod 54) themselves), 1 Appear,
// 2..9 rectangle wipes, 10..13 bevels, 14..17 straight pushes, 18..21 corner pushes, 22..30
// stretches, 31 turn, 32 shadow, 33, 34 mosaics, 35..40 open, close and blinds, 41..46
// radars, 47..54 reveals, 55 CheckerBoard, 56 ZigZag, 57 Spiral; 58 and above draw nothing.
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>

class QPainter;
class QRegion;

class CStunt {
public:
    static constexpr int kTransitionCount = 58;
    // The transitions a random choice may give: 1 .. kRandomLast.
    static constexpr int kRandomLast = 54;

    CStunt(std::uint16_t width, std::uint16_t height);
    virtual ~CStunt();
    CStunt(const CStunt&) = delete;
    CStunt& operator=(const CStunt&) = delete;

    // Stores both pictures (not owned; either may be null); makes the work copy from B when
    // there is none yet.
    void SetImages(const QImage* imageA, const QImage* imageB);
    // Draws step s onto the target (W x H, kFormat of FrameImageBridge.h). True while s < N;
    // at s >= N the work copy is made anew from IN and the result is false. N below 1 counts
    // as 1.
    bool RenderStep(QImage& target, std::uint16_t s);

    // The random values of the mosaics (the running C-runtime sequence unless replaced).
    void SetRandom(std::function<int()> random) { m_random = std::move(random); }
    // The work copy (null before the first SetImages with a B).
    const QImage* WorkCopy() const { return m_pWork.get(); }

    // 1 + (rand mod 54) from the project's generator, seeded with the current time first.
    static int RandomTransition();

    std::int16_t m_width;
    std::int16_t m_height;
    std::unique_ptr<QImage> m_pWork;
    const QImage* m_pImageA = nullptr;
    const QImage* m_pImageB = nullptr;
    std::int16_t m_steps = 0;
    std::int32_t m_transition = 0;
    std::uint8_t m_aComesIn = 1;

private:
    void draw(QPainter& p, int s, int n);
    std::function<int()> m_random;
};
