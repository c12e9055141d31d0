#pragma once
// The effect window's player export command (32827): asks where to save the player (a name
// with the players' suffix offered, one question before an existing file is replaced), writes
// it from the document's frame sets, the canvas and its music, shows the progress in the
// status bar and says where the player was written, or "Write file fail!" when anything went
// wrong.
#include "canvas/export/PlayerExport.h"

class QWidget;

namespace playerfile {

// The content of the open document, the canvas and the frame view's cell multipliers.
ExportContent CurrentContent();
// The name the save dialog offers: the document's name (documentPath empty: "Effect") with
// the players' suffix.
QString ProposedPlayerName(const QString& documentPath);
// The message after a player was written.
QString PlayerWrittenText(const QString& path);
// The command; templatePath empty: the template beside the editor.
void OnExportPlayer(QWidget* parent, const QString& documentPath = {}, const QString& templatePath = {});

} // namespace playerfile
