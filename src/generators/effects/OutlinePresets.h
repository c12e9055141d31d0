#pragma once
// The outline libraries of the area-zoom and line-type dialogs: "AreaZoom.par" and
// "Curve.par" in the program folder. Both are little-endian: byte 0 is a 0 written when the
// file is created (readers skip it), then records back to back; a record's position is its
// preset number.
//
//   AreaZoom.par record, 12 + 9 n bytes: u8 threshold, u8 anchor, i32 centre x, i32 centre y,
//     u16 n, n x (i32 x, i32 y), n x u8 kind.
//   Curve.par record, 2 + 9 n bytes: u16 n, n x (i32 x, i32 y), n x u8 kind.
//
// Reading is bounded and transactional: a file above kMaxPresetFileBytes is refused whole; a
// record counts only when all its bytes are there, its point count is at least 1 (area zoom)
// or 2 (curves) and its kinds form a valid outline (OutlineEditor.h); the walk stops at the
// first record that does not. Writers build the whole new file and replace it atomically.
#include "generators/effects/OutlineEditor.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace presets {

constexpr std::uint64_t kMaxPresetFileBytes = 16ull << 20;
constexpr int kThumbSize = 48;

QString AreaZoomFileName();
QString CurveFileName();

struct AreaZoomPreset {
    std::uint8_t threshold = 6;
    // As stored; users take it clamped to 0..8.
    std::uint8_t anchor = 4;
    PointI centre;
    outline::Outline outline;
    friend bool operator==(const AreaZoomPreset&, const AreaZoomPreset&) = default;
};

// Where a record lies in its file.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The records of a file's bytes in order, up to the first bad one, with their spans.
std::vector<AreaZoomPreset> ParseAreaZoom(const QByteArray& file, std::vector<Span>* spans = nullptr);
std::vector<outline::Outline> ParseCurves(const QByteArray& file, std::vector<Span>* spans = nullptr);

// One record's bytes; empty when the outline cannot be stored (no points, more than 65535,
// counts that differ, or for a curve fewer than 2).
QByteArray AreaZoomRecord(const AreaZoomPreset& p);
QByteArray CurveRecord(const outline::Outline& o);

enum class FileState { Missing, Read, Refused };
// The bytes of a library file, bounded by kMaxPresetFileBytes.
FileState ReadPresetFile(const QString& path, QByteArray& out);

// Appends a record, creating the file with its 0 byte; false (with the reason) when the file
// is refused or the write fails; the file is then as it was.
bool AppendRecord(const QString& path, const QByteArray& record, QString* error = nullptr);
// The file without the records at `indices` (any order, duplicates allowed), given the
// record spans of the file's bytes; records are taken out from the highest index down.
QByteArray WithoutRecords(const QByteArray& file, const std::vector<Span>& spans, std::vector<int> indices);

// A 48 x 48 thumbnail: white, the outline in opaque blue, 1 pixel wide, scaled by
// min(48 / width, 48 / height) of its box and centred; a box without width or height is not
// scaled (the outline is drawn as it stands, centred).
QImage Thumbnail(const outline::Outline& o);

} // namespace presets
