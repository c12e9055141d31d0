#pragma once
// The 16 port colours: the layout view draws port p (its wiring line, markers and discs) in
// colour p mod 16, and the option window shows the same colour as the swatch of p's item.
// Ports of different controllers with the same index share a colour.
#include <array>
#include <cstdint>

namespace layoutview {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr std::array<Rgb, 16> kPortColours{{
    {255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 0, 255}, {255, 255, 0}, {0, 255, 255},
    {170, 0, 0},   {0, 128, 0},   {0, 0, 168},   {170, 0, 170}, {170, 170, 0}, {0, 170, 170},
    {85, 0, 0},    {85, 0, 85},   {85, 85, 0},   {0, 85, 85},
}};

// Colour of a port index (0..1023); negative indices wrap like the others.
constexpr Rgb PortColour(int port)
{
    return kPortColours[static_cast<unsigned>(port) & 15u];
}

// As an opaque 0xAARRGGBB pixel.
constexpr std::uint32_t PortPixel(int port)
{
    const Rgb c = PortColour(port);
    return 0xFF000000u | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
}

} // namespace layoutview
