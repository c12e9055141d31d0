#pragma once
// The frames on the system clipboard: a FrameClipboardBlock under the private MIME type
// FrameClipboardBlock::kMimeType, with a second private entry naming the copy it came from
// (so that an editor can tell its own copy, whose 5-channel companion it keeps, from another
// editor's).
//
// Whether the clipboard holds frames is asked of the clipboard once per change of its content
// (QClipboard::dataChanged) and kept, so that the update handlers of paste never wait on the
// clipboard's owner. A block is read only when its length is exactly what its header says.
#include <QByteArray>
#include <optional>

namespace frameclip {

// The MIME type of the copy's origin entry.
constexpr const char* kOriginMimeType = "application/x-glowcast-frames-origin";

// A new origin naming one copy of this editor (process and a running number).
QByteArray NewOrigin();
// Puts a block on the clipboard with its origin.
void Put(const QByteArray& block, const QByteArray& origin);
// Whether the clipboard holds frames (the kept answer; asked afresh after each change).
bool HasFrames();
// The block on the clipboard when there is one of the right length; origin receives the
// origin entry (empty when there is none).
std::optional<QByteArray> Read(QByteArray* origin = nullptr);

} // namespace frameclip
