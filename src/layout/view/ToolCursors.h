#pragma once
// The layout view's tool cursors: a cross hair with the tool's badge, drawn once per cursor.
#include <QCursor>

namespace layoutview {

// The cursor for a cursor number of ToolCursor (LayoutTools.h); the arrow for anything else.
QCursor LayoutToolCursor(int id);

} // namespace layoutview
