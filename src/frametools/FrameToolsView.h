#pragma once
// What the frame-range dialogs need of the frame view: its lists, history, work area and
// clipboard companion, the refresh after frames changed, and the view's commands that open
// the dialogs (copy, delete, paste, stagger, colour processing, the block panel).
#include "frametools/FrameRangeOps.h"

#include <QByteArray>
#include <QString>
#include <optional>

class CGlowcastView;
class QLineEdit;
class QWidget;
namespace gc {
class Dialog;
class DialogItems;
}

namespace frametools {

// The view the tools work for (CGlowcastApp::m_pMainView), or null.
CGlowcastView* MainView();
// The number of frames of the selected set.
int FrameCount();
// The area of an operation: in block mode the selection (none when it is empty), else the
// whole frame of the selected set.
std::optional<CellRect> ToolArea();
// Whether the frame view is in block mode (a selection exists).
bool HasSelection();
// The view's history (null without a view).
FrameHistory* ToolHistory();
// After frames changed: the current frame held to the list, the frame bar's number, the frame
// count in the status bar, and the view repainted. statusText, when given, goes to pane 4
// after the frame count.
void AfterFramesChanged(const QString& statusText = {});
// The message of a refused operation (memory short, the size error); none for the others.
void ReportResult(OpResult r, QWidget* parent);
// Puts a block on the clipboard with the view's 5-channel companion (cleared when empty).
void PutBlock(const QByteArray& block, std::vector<std::uint8_t>&& companionWY);
// The block on the clipboard decoded, and the view's companion when the block is the copy
// it belongs to (empty otherwise).
struct ClipboardFrames {
    FrameClipboardBlock block;
    std::span<const std::uint8_t> companionWY;
};
std::optional<ClipboardFrames> ReadBlock();
// Tells why a paste or stagger does nothing: the clipboard holds no frames.
void SayNoFramesOnClipboard(QWidget* parent);

// The frame view's commands.
void RunDelOrCopy(std::uint8_t mode); // 0 copy (57634), 1 delete (32808)
void RunPaste();                      // 57637
void RunStagger();                    // 32903
void RunColorProcess();               // 32816
// Command 32809's panel: created with the view as parent on first use.
QWidget* CreateBlockPanel(CGlowcastView* view);

// The dialogs' number edit registered under id.
QLineEdit* AddNumberEdit(gc::DialogItems& items, int id, int minWidth = 80);
// A refused number: the edit selected (focus, whole text) and "Parameter mistake!" shown;
// the dialog stays open.
void RefuseEdit(gc::Dialog& dialog, int id);

// The fixed texts of the paste and stagger.
QString FramesStatusText(int frames); // "Frames:%d"
inline const char* const kMsgSizeError = "Size error!";

} // namespace frametools
