#pragma once
// Shapes for the shape tests.
#include "canvas/shapes/Graphic.h"

#include <memory>

namespace shapetest {

// A shape of class T with its box.
template <class T>
std::unique_ptr<T> Make(float x, float y, float w, float h)
{
    auto s = std::make_unique<T>();
    s->m_x = x;
    s->m_y = y;
    s->m_w = w;
    s->m_h = h;
    return s;
}

} // namespace shapetest
