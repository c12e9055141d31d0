#pragma once
// The player's reader of the effect appended to a player program (the trailer, see
// canvas/export/PlayerTrailerFormat.h). It parses a whole file into a fresh effect; the
// playing effect is replaced only by the caller, once the parse succeeded.
#include "player/PlayerTrailerFormat.h"
#include "canvas/shapes/Layer.h"
#include "core/model/FrameManager.h"

#include <QString>
#include <cstdint>
#include <span>

namespace playerfile {

// An effect as read: frame sets (a staging manager), canvas size, layers and where the music
// bytes lie in the bytes read.
struct PlayerEffect {
    PlayerEffect() : sets(CFrameManager::Use::Staging) {}
    CFrameManager sets;
    std::int16_t canvasWidth = 0;
    std::int16_t canvasHeight = 0;
    CLayerList layers;
    std::uint64_t musicOffset = 0;
    std::uint64_t musicSize = 0;
};

enum class ReadResult {
    Ok,
    NoTrailer, // no "qoxa" head of a known version where the last four bytes point
    Bad,       // a trailer that is cut short, hostile or does not end at the file's last four bytes
};

// Parses the trailer at the end of bytes (a whole player file) into out, which must be fresh.
// Every count and size is checked against the bytes that remain before anything is made: up
// to 16 sets of 1..32767 x 1..32767 with at least one frame each, known shape types, group
// nesting capped, music within the file, and the parse ending exactly at size - 4.
ReadResult ReadTrailer(std::span<const std::uint8_t> bytes, PlayerEffect& out);

// A player file mapped read-only (not copied), for ReadTrailer and the music.
class PlayerFile {
public:
    PlayerFile();
    ~PlayerFile();
    PlayerFile(const PlayerFile&) = delete;
    PlayerFile& operator=(const PlayerFile&) = delete;

    // Opens and maps path; false when it cannot (an empty file cannot hold a trailer).
    bool open(const QString& path);
    std::span<const std::uint8_t> bytes() const { return m_bytes; }

private:
    std::span<const std::uint8_t> m_bytes;
};

// Writes bytes as the music file "EffectMusic.mp3" in folder: to a new name first, renamed
// over the music file only when every byte is written (a reader of the old file keeps it).
// The path written, or empty when the folder is empty or any step fails.
QString ExtractMusic(std::span<const std::uint8_t> bytes, const QString& folder);

} // namespace playerfile
