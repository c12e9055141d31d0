#pragma once
// The effect window's keys as a table: (key, Ctrl, Shift, map-grid mode) -> what it does.
// Keys are Qt key codes; the keypad's plus and minus come as the same codes as the main
// keyboard's ("=" counts as plus, the key it shares). The first row that matches wins.
#include "platform/KeyTable.h"

#include <Qt>

#include <cstdint>
#include <span>

namespace canvas {

enum class KeyAction : std::uint8_t {
    None,
    Run,            // the view runs command `id` at once
    Post,           // command `id` is posted (to the view, then the main frame)
    Move,           // every selected shape moves by `step` in the arrow's direction
    Resize,         // every selected shape's bottom-right grip moves by `step` that way
    ScrollGrid,     // the map grid scrolls
    ZoomInCursor,   // zoom in about the pointer
    ZoomOutCursor,  // zoom out about the pointer
    ZoomOutInPlace, // zoom out, offsets kept
};

// A modifier or mode a row asks for: either, on, or off.
enum class KeyWhen : std::uint8_t { Any, On, Off };

struct KeyRow {
    int key;
    KeyWhen ctrl;
    KeyWhen shift;
    KeyWhen mapGrid;
    KeyAction action;
    int id;       // Run / Post
    float step;   // Move / Resize
};

// The table, in the order it is searched.
std::span<const KeyRow> EffectKeyTable();

struct KeyHit {
    KeyAction action = KeyAction::None;
    int id = 0;
    // Move / Resize: the displacement; ScrollGrid: the arrow (0 left, 1 right, 2 up, 3 down).
    float dx = 0;
    float dy = 0;
    int arrow = -1;
};

// What a key press does; KeyAction::None for keys the window leaves alone.
KeyHit LookupEffectKey(int key, bool ctrl, bool shift, bool mapGrid);

// The table as the main window and the menus read it (outside map-grid mode, which changes
// only what the arrows do): whether a press acts, and the command it runs or posts.
gc::KeyEffect EffectOfKey(const gc::KeyPress& p);

} // namespace canvas
