#pragma once
// The Flash movie import: a movie's frames, rendered by an outside renderer, inserted after
// the current frame.
//
// Two renderers stand in for the two outside components:
//   - a converter (ISwfConverter) that renders frame i of the movie to a picture file;
//   - a frame source (ISwfFrameSource) that hands out one picture after the other.
// Both come from plug-in libraries in the program folder (LoadFlashRenderers); without
// either the import tells the user so and changes nothing.
//
// Ways, tried in this order until one succeeds: converter with the equal-frames test,
// source with the test, converter without it, source without it. A way with the test fails
// when three frames in a row are equal byte for byte: from the 5th frame (index 4) on for the
// converter, from the 4th (index 3) on for the source; the last frame asked for is never
// tested. A failed way takes its frames out again. The converter also fails when the movie
// has fewer frames than asked for, before making any.
//
// Placement: the picture is drawn smoothly scaled over the frame (the converter way: over the
// frame view's selection when there is one), or, with scaling off, the centred window of the
// frame's size is taken unscaled; scaling is forced when the picture is smaller than the
// frame. The drawing surface starts black and is kept between frames.
//
// One undo step (kind 0) for the frames of the way that succeeded; 5-channel twins from the
// same pictures.
#include "frametools/media/MaterialImport.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

namespace media {

// The plug-in ABI of the frame source (C linkage, in the program folder):
//   const GcSwfImage* OpenSWF(const char* utf8Path, void* reserved, int32_t* frames,
//                             int32_t* width, int32_t* height);   // null: failure
//   const GcSwfImage* GetNextImage(void);                        // null: after the last
//   void CloseSWF(void);
// A picture is 32-bit B, G, R, A top-down; the library owns each picture until its next call.
struct GcSwfImage {
    std::int32_t width;
    std::int32_t height;
    std::int32_t stride;
    const std::uint8_t* bgra;
};
// The converter's plug-in entry point: const GcSwfConverterApi* GcSwfConverter(void).
struct GcSwfConverterApi {
    void* (*create)(void);
    void (*destroy)(void* self);
    void (*setInputFile)(void* self, const char* utf8Path);
    void (*setProperty202)(void* self, std::int32_t value);
    void (*setWidth)(void* self, std::int32_t width);
    void (*setHeight)(void* self, std::int32_t height);
    int (*prepare)(void* self);
    std::int32_t (*getFrameCount)(void* self);
    void (*setFrameIndex)(void* self, std::int32_t index);
    int (*renderFrame)(void* self);
    int (*saveToFile)(void* self, const char* utf8Path); // non-zero: written
    int (*finish)(void* self);
};

class ISwfFrameSource {
public:
    virtual ~ISwfFrameSource() = default;
    // The first picture (null on failure); frames, width, height from the movie.
    virtual QImage Open(const QString& path, int* frames, int* width, int* height) = 0;
    // The next picture; null after the last.
    virtual QImage Next() = 0;
    virtual void Close() = 0;
    // Why the last Open() or Next() gave no picture when that was a failure (empty after the
    // last picture, or when the source cannot tell).
    virtual QString LastError() const { return {}; }
};

class ISwfConverter {
public:
    virtual ~ISwfConverter() = default;
    // Makes the renderer object; false when it cannot be had (the way fails).
    virtual bool Create() = 0;
    virtual void SetInputFile(const QString& path) = 0;
    virtual void SetProperty202(int value) = 0;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
    virtual bool Prepare() = 0;
    virtual int GetFrameCount() = 0;
    virtual void SetFrameIndex(int index) = 0;
    virtual bool RenderFrame() = 0;
    virtual bool SaveToFile(const QString& path) = 0;
    virtual bool Finish() = 0;
    virtual void Release() = 0;
};

// The renderers that were found (either may be null).
struct FlashRenderers {
    std::unique_ptr<ISwfConverter> converter;
    std::unique_ptr<ISwfFrameSource> source;
    // Without either: the part that is missing, for the user.
    QString missing;
    bool Any() const { return converter || source; }
};
// The plug-ins in folder: "libgcswfsource.so" (frame source) and "libgcswfconvert.so"
// (converter); a library may offer both.
FlashRenderers LoadFlashRenderers(const QString& folder);

struct FlashImportParams {
    int count = 0;
    bool scale = true;
    // The frame view's selection (picture rows from the top), used by the converter way.
    std::optional<QRect> selection;
    // Where the converter writes its picture (the per-run temp folder).
    QString tempDir;
};
struct FlashOutcome {
    enum Result { Imported, NoRenderer, NothingAsked, Failed } result = Failed;
    int made = 0;
    // 1 converter with test, 2 source with test, 3 converter, 4 source; 0 none.
    int way = 0;
    // Failed or NoRenderer: why, for the user (the renderer's reason, or the missing part).
    QString reason;
};
FlashOutcome ImportSwf(const QString& path, const FlashImportParams& p, FlashRenderers& renderers,
                       IGeneratorHost& host, const ImportProgress& progress = {});

// The picture drawn into the frame surface as the placement rules say.
void PlacePicture(const QImage& picture, QImage& surface, bool scale, const std::optional<QRect>& dest);

} // namespace media
