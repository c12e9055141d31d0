/*
 * Settles what the layer list does when an item is selected, deleted or moved, and reads and
 * range-checks edit text. Nothing is kept between calls: the check states, the layers and the
 * current layer come in by reference, and indices are tested before a list is touched.
 */
#include "canvas/LayerPanelLogic.h"

#include <algorithm>

namespace canvas {

int LayerSelChange(std::vector<bool>& checked, int i, int cur, bool& makeCurrent)
{
    makeCurrent = false;
    const int n = int(checked.size());
    if (i < 0 || i >= n)
        return cur;
    if (checked[std::size_t(i)]) {
        makeCurrent = true;
        return i;
    }
    // The search from i goes down the list before it goes up: with items 0 and 3 checked and i =
    // 1, item 3 is taken.
    if (cur < 0 || cur >= n || !checked[std::size_t(cur)]) {
        int found = -1;
        for (int k = i; k < n && found < 0; ++k)
            if (checked[std::size_t(k)])
                found = k;
        for (int k = i; k >= 0 && found < 0; --k)
            if (checked[std::size_t(k)])
                found = k;
        if (found >= 0)
            cur = found;
    }
    // The index test at the top has ruled out an empty list, so the range 0 .. n - 1 is valid
    // here.
    cur = std::clamp(cur, 0, n - 1);
    if (!checked[std::size_t(cur)])
        checked[std::size_t(cur)] = true;
    return cur;
}

int DeleteLayer(CLayerList& layers, int i, CLayer*& cur)
{
    const int n = int(layers.size());
    if (n < 2 || i < 0 || i >= n)
        return -1;
    layers.erase(layers.begin() + i);
    // Of 3 layers, deleting 1 selects 1 and deleting 2 also selects 1. cur must be set again, as
    // it may point to the erased layer.
    const int sel = i < n - 1 ? i : i - 1;
    cur = layers[std::size_t(sel)].get();
    return sel;
}

bool MoveLayer(CLayerList& layers, int i, bool up)
{
    const int n = int(layers.size());
    const int j = up ? i - 1 : i + 1;
    if (i < 0 || i >= n || j < 0 || j >= n)
        return false;
    std::swap(layers[std::size_t(i)], layers[std::size_t(j)]);
    return true;
}

std::optional<long long> ParseEditInt(const QString& text)
{
    // The cut comes before the trim, so leading blanks use up part of the 19 characters.
    const QString t = text.left(19).trimmed();
    int k = 0;
    bool negative = false;
    if (k < t.size() && (t[k] == u'-' || t[k] == u'+'))
        negative = t[k++] == u'-';
    long long v = 0;
    bool digits = false;
    for (; k < t.size() && t[k] >= u'0' && t[k] <= u'9'; ++k) {
        digits = true;
        v = v * 10 + (t[k].unicode() - u'0');
    }
    if (!digits)
        return std::nullopt;
    return negative ? -v : v;
}

bool BoxValueAccepted(int e, long long v, int cw, int ch)
{
    switch (e) {
    case 0: return v >= 0 && v < cw;
    case 1: return v >= 0 && v < ch;
    default: return v >= -16777216 && v <= 16777216;
    }
}

} // namespace canvas
