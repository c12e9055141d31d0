#pragma once
// The effect window's player export command (32827): asks where to save the player (with a
// question before an existing file is replaced), writes it from the document's frame sets,
// the canvas and its music, shows the progress in the status bar and says "Write file fail!"
// when anything went wrong.
#include "canvas/export/PlayerExport.h"

class QWidget;

namespace playerfile {

// The content of the open document, the canvas and the frame view's cell multipliers.
ExportContent CurrentContent();
// The command; templatePath empty: the template beside the editor.
void OnExportPlayer(QWidget* parent, const QString& templatePath = {});

} // namespace playerfile
