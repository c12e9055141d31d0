#pragma once
// The effect the player plays: the frame sets (g_frameManager), the layers (g_layerList), the
// canvas size and the music file, replaced as a whole by a load that checked out.
#include "player/FrameClock.h"
#include "player/PlayerTrailer.h"

#include <QString>
#include <functional>

namespace player {

class PlayerSession {
public:
    enum class LoadResult { Loaded, NoTrailer, Bad };

    // Reads the player file at path. Loaded: the new effect replaced the old one (frame sets,
    // layers, canvas size, clock lengths with the counter at 0, all cursors 0) and its music
    // was written into musicFolder (musicPath empty when it has none or the write failed).
    // Otherwise nothing changed.
    LoadResult Load(const QString& path, const QString& musicFolder);

    bool HasEffect() const { return m_loaded; }
    std::int16_t CanvasWidth() const { return m_canvasWidth; }
    std::int16_t CanvasHeight() const { return m_canvasHeight; }
    const QString& MusicPath() const { return m_musicPath; }
    FrameClock& Clock() { return m_clock; }
    // Writes the clock's cursors into the frame sets' playback cursors.
    void ApplyCursors();
    // Called between the commit and the music write, so that the old music is released
    // first (the window's music player).
    std::function<void()> beforeMusic;

private:
    bool m_loaded = false;
    std::int16_t m_canvasWidth = 0;
    std::int16_t m_canvasHeight = 0;
    QString m_musicPath;
    FrameClock m_clock;
};

} // namespace player
