#pragma once
// What the frame view hands on to the subsystems above it: the frame tools behind its
// commands (Frame Operations, copy, paste, delete frames, stagger, colour processing, the
// block panel, editing a frame in the paint program, the frame-range and row-and-column
// dialogs), the Color panel's drawing state, the Design panel's items (the digit keys) and
// its right-click menu. The editor installs the implementation at start
// (SetFrameViewTools); without one each request does nothing and each dialog is cancelled.
// UI thread only.
#include <cstdint>
#include <optional>
#include <utility>

class CGlowcastView;
class QMenu;
class QWidget;
struct FrameDrawingState;

class IFrameViewTools {
public:
    virtual ~IFrameViewTools() = default;
    // The Color panel's tool, colour, pen width and fill (the selection tool without it).
    virtual FrameDrawingState DrawingState() const;
    // Runs an item of the category the Design panel shows, as a click on it does.
    virtual void RunDesignItem(int item) {}
    // The Frame Operations dialog over the view.
    virtual void FrameOperate(CGlowcastView& view) {}
    // The copy (mode 0) or delete (mode 1) dialog of a frame range.
    virtual void DelOrCopy(std::uint8_t mode) {}
    virtual void Paste() {}
    virtual void Stagger() {}
    virtual void ColorProcess() {}
    // The current frame edited in the paint program.
    virtual void EditInPaint(CGlowcastView& view) {}
    // The block panel, made with the view as parent; null when there is none.
    virtual QWidget* CreateBlockPanel(CGlowcastView& view) { return nullptr; }
    // The frame-range dialog: the 1-based first and last frame chosen, none when cancelled.
    virtual std::optional<std::pair<int, int>> AskFrameRange() { return std::nullopt; }
    // The Delete Rows and Columns dialog; true when it was confirmed.
    virtual bool DeleteRowsAndColumns() { return false; }
    // The view's right-click menu, made with the view as its owner.
    virtual QMenu* BuildPopup(CGlowcastView& view) { return nullptr; }
};

// The installed tools, or ones that do nothing.
IFrameViewTools& FrameViewTools();
// Installs the tools (not owned; null takes them out).
void SetFrameViewTools(IFrameViewTools* tools);
