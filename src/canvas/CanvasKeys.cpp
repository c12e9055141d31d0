/*
 * Maps a key press with its modifiers and the map-grid mode to an action by searching one constant
 * table from the top. LookupEffectKey turns the matching row into a KeyHit, adding a displacement
 * and arrow number for arrow keys. EffectOfKey runs the same search and reduces the hit to whether
 * the press acts and with which command. Nothing is executed here; callers carry out the action.
 */
#include "canvas/CanvasKeys.h"

#include "core/model/CommandIds.h"

#include <array>

namespace canvas {

namespace {

using A = KeyAction;
using W = KeyWhen;
constexpr W Any = W::Any, On = W::On, Off = W::Off;

// Arrow rows carry a step and no command, so their id is 0.
constexpr KeyRow Arrow(int key, W ctrl, W shift, W grid, A action, float step)
{
    return {key, ctrl, shift, grid, action, 0, step};
}
// Command rows match in either grid mode. The zoom rows use this too, with id 0, as their action
// says everything.
constexpr KeyRow Cmd(int key, W ctrl, W shift, A action, int id)
{
    return {key, ctrl, shift, Any, action, id, 0};
}

// Rows for the same key exclude each other through their modifiers or grid mode, so a new row that
// overlaps an earlier one is not reached for the shared presses. Combinations without a row, such
// as G without Ctrl, do nothing.
constexpr std::array kTable = {
    Cmd(Qt::Key_Escape, Any, Any, A::Post, cmd::ViewFrames),
    Cmd(Qt::Key_F1, Any, Any, A::Post, cmd::Help),
    Cmd(Qt::Key_Space, Any, Any, A::Post, cmd::EffectStop),
    Cmd(Qt::Key_Home, Any, Any, A::Post, cmd::EffectCenterCanvas),
    // Arrows: the map grid scrolls; else Ctrl resizes, Shift moves far, none moves a little.
    Arrow(Qt::Key_Left, Any, Any, On, A::ScrollGrid, 0),
    Arrow(Qt::Key_Right, Any, Any, On, A::ScrollGrid, 0),
    Arrow(Qt::Key_Up, Any, Any, On, A::ScrollGrid, 0),
    Arrow(Qt::Key_Down, Any, Any, On, A::ScrollGrid, 0),
    Arrow(Qt::Key_Left, On, Any, Off, A::Resize, 0.5f),
    Arrow(Qt::Key_Right, On, Any, Off, A::Resize, 0.5f),
    Arrow(Qt::Key_Up, On, Any, Off, A::Resize, 0.5f),
    Arrow(Qt::Key_Down, On, Any, Off, A::Resize, 0.5f),
    Arrow(Qt::Key_Left, Off, On, Off, A::Move, 5.0f),
    Arrow(Qt::Key_Right, Off, On, Off, A::Move, 5.0f),
    Arrow(Qt::Key_Up, Off, On, Off, A::Move, 5.0f),
    Arrow(Qt::Key_Down, Off, On, Off, A::Move, 5.0f),
    Arrow(Qt::Key_Left, Off, Off, Off, A::Move, 0.5f),
    Arrow(Qt::Key_Right, Off, Off, Off, A::Move, 0.5f),
    Arrow(Qt::Key_Up, Off, Off, Off, A::Move, 0.5f),
    Arrow(Qt::Key_Down, Off, Off, Off, A::Move, 0.5f),
    Cmd(Qt::Key_Delete, On, Any, A::Post, cmd::EffectClearMusic),
    Cmd(Qt::Key_Delete, Off, Any, A::Run, cmd::EffectDelete),
    Cmd(Qt::Key_A, On, Any, A::Run, cmd::EffectSelectAll),
    Cmd(Qt::Key_A, Off, On, A::Post, cmd::EffectInvertSelection),
    Cmd(Qt::Key_C, On, Any, A::Run, cmd::EffectCopy),
    Cmd(Qt::Key_C, Off, Any, A::Post, cmd::EffectIntervalCancel),
    Cmd(Qt::Key_D, Any, Any, A::Post, cmd::EffectCanvasSize),
    Cmd(Qt::Key_E, Any, Any, A::Post, cmd::EffectEddyAndZoom),
    Cmd(Qt::Key_G, On, Any, A::Post, cmd::EffectGroup),
    Cmd(Qt::Key_I, On, Any, A::Post, cmd::EffectChooseMusic),
    Cmd(Qt::Key_I, Off, Any, A::Post, cmd::EffectPlacement),
    Cmd(Qt::Key_L, Any, Any, A::Post, cmd::EffectMetaList),
    Cmd(Qt::Key_M, On, Any, A::Post, cmd::EffectSetMask),
    Cmd(Qt::Key_M, Off, Any, A::Post, cmd::EffectMapGrid),
    Cmd(Qt::Key_O, Any, Any, A::Post, cmd::EffectExportPlayer),
    Cmd(Qt::Key_P, On, Any, A::Post, cmd::EffectShapeProperties),
    Cmd(Qt::Key_P, Off, Any, A::Post, cmd::EffectPlay),
    Cmd(Qt::Key_S, Any, Any, A::Post, cmd::EffectAddVideo),
    Cmd(Qt::Key_U, On, Any, A::Post, cmd::EffectUngroup),
    Cmd(Qt::Key_V, On, Any, A::Run, cmd::EffectPaste),
    Cmd(Qt::Key_X, On, Any, A::Run, cmd::EffectCut),
    Cmd(Qt::Key_Y, On, Any, A::Run, cmd::EffectRedo),
    Cmd(Qt::Key_Z, On, Any, A::Run, cmd::EffectUndo),
    // Plus is the keypad's and the main keyboard's (its "=" key).
    Cmd(Qt::Key_Plus, Any, Any, A::ZoomInCursor, 0),
    Cmd(Qt::Key_Equal, Any, Any, A::ZoomInCursor, 0),
    Cmd(Qt::Key_Minus, On, Any, A::ZoomOutInPlace, 0),
    Cmd(Qt::Key_Minus, Off, Any, A::ZoomOutCursor, 0),
    // Minus with Shift comes as the underscore its key also carries.
    Cmd(Qt::Key_Underscore, On, Any, A::ZoomOutInPlace, 0),
    Cmd(Qt::Key_Underscore, Off, Any, A::ZoomOutCursor, 0),
};

bool Fits(KeyWhen when, bool on)
{
    // For Off the inner comparison is false, so the row fits only when the modifier is up; for On
    // it is true and needs it down.
    return when == KeyWhen::Any || (when == KeyWhen::On) == on;
}

// The numbering must agree with the rows of kDir below and with the key argument of ScrollOffset.
// Other keys give -1, which leaves the displacement at zero.
int ArrowIndex(int key)
{
    switch (key) {
    case Qt::Key_Left: return 0;
    case Qt::Key_Right: return 1;
    case Qt::Key_Up: return 2;
    case Qt::Key_Down: return 3;
    default: return -1;
    }
}

} // namespace

std::span<const KeyRow> EffectKeyTable()
{
    return kTable;
}

KeyHit LookupEffectKey(int key, bool ctrl, bool shift, bool mapGrid)
{
    for (const KeyRow& row : kTable) {
        // All four conditions must hold; the search ends at the first row that meets them.
        if (row.key != key || !Fits(row.ctrl, ctrl) || !Fits(row.shift, shift) || !Fits(row.mapGrid, mapGrid))
            continue;
        KeyHit hit;
        hit.action = row.action;
        hit.id = row.id;
        hit.arrow = ArrowIndex(key);
        // Indexed by arrow number, with y growing downward: Shift+Left moves by (-5, 0) and
        // Ctrl+Up resizes by (0, -0.5). Grid scrolling rows have step 0, so there only the arrow
        // number tells the direction.
        static constexpr float kDir[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        if (hit.arrow >= 0) {
            hit.dx = kDir[hit.arrow][0] * row.step;
            hit.dy = kDir[hit.arrow][1] * row.step;
        }
        return hit;
    }
    // No row matched: the default hit has action None, id 0 and arrow -1.
    return {};
}

gc::KeyEffect EffectOfKey(const gc::KeyPress& p)
{
    // Grid mode is passed as false, so arrows come back as Move or Resize.
    const KeyHit hit = LookupEffectKey(p.key, p.ctrl, p.shift, false);
    switch (hit.action) {
    case KeyAction::None: return {};
    case KeyAction::Run:
    case KeyAction::Post: return {true, hit.id};
    // Moves, resizes and zooms count as acting but have no command, hence 0: Ctrl+C reports the
    // copy command, while Left alone reports true with 0.
    default: return {true, 0};
    }
}

} // namespace canvas
