#pragma once
// The bytes of the effect that the player export appends to the player program, shared by
// the writer (the editor) and the reader (the player).
//
// PlayerTrailer, little-endian, no alignment, at offset T (the template's length):
//   "qoxa"; u8 version '1'; 5 zero bytes; u16 grid rows, u16 grid columns, u16 cell
//   multiplier x, u16 cell multiplier y (the player ignores these four);
//   the frame-set section (core/model/FrameManager.h);
//   u16 canvas width, u16 canvas height, u16 layer count (0..32767), the layer records
//   (canvas/shapes/Layer.h); u32 music size S, S music bytes;
//   u32 T, the last four bytes of the file.
#include <cstdint>

namespace playerfile {

inline constexpr char kMagic[4] = {'q', 'o', 'x', 'a'};
inline constexpr std::uint8_t kVersion = 0x31;
// The trailer's fixed head: magic, version, reserved bytes and the four u16.
inline constexpr int kHeadBytes = 18;
// Layers a trailer may hold (the player reads the count as signed 16 bits).
inline constexpr int kMaxLayers = 32767;
// The player program the editor copies, in the editor's own folder.
inline constexpr char kTemplateName[] = "stagebox";
// Frame sets of a trailer, and the widths and heights the player takes (it keeps them in
// 16 bits).
inline constexpr int kMaxSets = 16;
inline constexpr int kMaxSide = 32767;
// The music file the player extracts into its temp folder.
inline constexpr char kMusicName[] = "EffectMusic.mp3";
// Exported players are named with this suffix; the export's save dialog and the player's
// Open dialog list them with the same filter entry.
inline constexpr char kPlayerSuffix[] = "player";
inline constexpr char kPlayerFilter[] = "Player (*.player)";

} // namespace playerfile
