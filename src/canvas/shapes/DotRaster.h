#pragma once
// Lamp dots drawn straight into the painter's picture: many small antialiased discs or squares
// of one size in their own colours, blended source-over. Where the painter cannot be written
// directly (another device, a clip, a turned or scaled transform, another composition mode,
// dots too large for the coverage masks) the dots go through the painter as before.
#include <QPainter>

#include <array>
#include <cstdint>
#include <vector>

namespace shapes {

class DotRaster {
public:
    // Dots of `side` pixels across, round or square, drawn on g.
    DotRaster(QPainter& g, double side, bool round);
    // The dot whose box has its top-left corner at (x, y) (the painter's coordinates), in
    // colour argb (not premultiplied).
    void Dot(double x, double y, std::uint32_t argb);

private:
    static constexpr int kSteps = 4; // sub-pixel positions per axis
    const std::uint8_t* Mask(int fx, int fy);

    // The coverage masks of one dot size and shape, made once and kept for later shapes.
    struct Masks {
        double side = 0;
        bool round = false;
        std::array<std::vector<std::uint8_t>, kSteps * kSteps> masks;
    };
    static Masks& MasksFor(double side, bool round);

    QPainter& m_g;
    double m_side;
    bool m_round;
    QImage* m_image = nullptr;
    double m_dx = 0, m_dy = 0;
    int m_n = 0;
    Masks* m_masks = nullptr;
};

} // namespace shapes
