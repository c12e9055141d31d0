#pragma once
// The player export: a copy of the player program (the template) with the effect appended
// after it, which the player finds at its own end when it starts.
//
// The trailer's bytes are in PlayerTrailerFormat.h.
#include "player/PlayerTrailerFormat.h"
#include "canvas/shapes/Layer.h"

#include <QString>
#include <cstdint>
#include <functional>

class CFrameManager;
class QIODevice;

namespace playerfile {

// What goes into the trailer.
struct ExportContent {
    const CFrameManager* sets = nullptr;
    std::uint16_t rows = 0, cols = 0;
    std::int16_t cellMulX = 1, cellMulY = 1;
    std::int16_t canvasWidth = 0, canvasHeight = 0;
    const CLayerList* layers = nullptr; // null: no layers
    QString musicPath;                  // empty: no music
};

// Percent done (1..100), then 0 when the export ends either way.
using Progress = std::function<void(int percent)>;

// Writes the trailer for a template of templateBytes bytes at the device's position: exact
// bytes, the music copied in chunks. False when there is no set, a layer cannot be written,
// there are too many layers, the music cannot be read whole (fewer bytes than its size) or a
// write fails.
bool WriteTrailer(QIODevice& out, std::uint64_t templateBytes, const ExportContent& content,
                  const Progress& progress = {});

enum class ExportResult {
    Ok,
    NoTemplate,     // the template cannot be read
    SameAsTemplate, // the target is the template itself
    WriteFailed,    // any write (or the music) failed; the target is as it was
};

// Copies the template to target and appends the trailer, through a temporary file in the
// target's folder that replaces target only when every byte was written; then sets the execute
// bits (0755). The template is checked before anything is written. errorText receives the
// reason of a failure.
ExportResult ExportPlayer(const QString& templatePath, const QString& target, const ExportContent& content,
                          const Progress& progress = {}, QString* errorText = nullptr);

// The template beside the running editor.
QString TemplatePath();

} // namespace playerfile
