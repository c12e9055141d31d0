/*
 * Turns a Flash movie into document frames by trying up to four rendering ways in a fixed order.
 * LoadFlashRenderers wraps the functions resolved from the plug-in libraries in the two renderer
 * interfaces; ImportSwf runs the ways over one shared FrameInserter. In both kinds of way a WayRun
 * places a picture on a kept surface, turns it into a CFrameData and hands it to the inserter. A
 * way that fails must leave the inserter empty, because the next one counts its frames from 0
 * again.
 */
#include "frametools/media/FlashImport.h"

#include "core/model/FrameData.h"
#include "core/model/GlowcastApp.h"
#include "frametools/FrameImageBridge.h"
#include "frametools/media/SwfHeader.h"
#include "platform/ProgressSink.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QPainter>

#include <cstring>

namespace media {

// ---- the plug-ins ----

namespace {

using OpenFn = const GcSwfImage* (*)(const char*, void*, std::int32_t*, std::int32_t*, std::int32_t*);
using NextFn = const GcSwfImage* (*)();
using CloseFn = void (*)();
using ConverterFn = const GcSwfConverterApi* (*)();

// A copy of a picture the library hands out (it owns its memory only until its next call).
QImage CopyImage(const GcSwfImage* img)
{
    // The side limits are tested before the stride, so 4 * width is computed for a bounded width.
    // A stride below one packed row, negative ones included, gives a null picture.
    if (!img || !img->bgra || img->width < 1 || img->height < 1 || img->width > kMaxSide || img->height > kMaxSide
        || img->stride < 4 * img->width)
        return {};
    // RGB32 ignores the fourth byte, so the picture becomes opaque. Rows are copied one at a time
    // because a stride may carry padding: width 3 with stride 16 copies 12 bytes and skips 4.
    QImage out(img->width, img->height, QImage::Format_RGB32);
    for (int y = 0; y < img->height; ++y)
        std::memcpy(out.scanLine(y), img->bgra + std::size_t(img->stride) * std::size_t(y),
                    std::size_t(4 * img->width));
    return out;
}

// Does not override LastError(), so its callers get an empty reason and cannot tell a failure from
// the end of the movie.
class PluginSource final : public ISwfFrameSource {
public:
    PluginSource(std::unique_ptr<QLibrary> lib, OpenFn o, NextFn n, CloseFn c)
        : m_lib(std::move(lib)), m_open(o), m_next(n), m_close(c) {}
    // Width and height go in as well as out: the caller's values are handed to the library and
    // whatever it leaves there is written back, even when the picture is null.
    QImage Open(const QString& path, int* frames, int* width, int* height) override
    {
        std::int32_t f = 0, w = *width, h = *height;
        // The picture is copied before any other library call can invalidate it. The temporary
        // UTF-8 path lives until the end of this statement, so the pointer holds during the call.
        const QImage img = CopyImage(m_open(path.toUtf8().constData(), nullptr, &f, &w, &h));
        *frames = f;
        *width = w;
        *height = h;
        return img;
    }
    QImage Next() override { return CopyImage(m_next()); }
    void Close() override { m_close(); }

private:
    std::unique_ptr<QLibrary> m_lib;
    OpenFn m_open;
    NextFn m_next;
    CloseFn m_close;
};

// m_self is null until Create() succeeds and again after Release(). The other calls pass it on
// untested, so they belong between those two.
class PluginConverter final : public ISwfConverter {
public:
    PluginConverter(std::unique_ptr<QLibrary> lib, const GcSwfConverterApi* api) : m_lib(std::move(lib)), m_api(api) {}
    ~PluginConverter() override { Release(); }
    // Drops an earlier object first, so a second converter way starts with a fresh one and the old
    // one is not leaked.
    bool Create() override
    {
        Release();
        m_self = m_api->create();
        return m_self != nullptr;
    }
    void SetInputFile(const QString& path) override { m_api->setInputFile(m_self, path.toUtf8().constData()); }
    void SetProperty202(int v) override { m_api->setProperty202(m_self, v); }
    void SetWidth(int w) override { m_api->setWidth(m_self, w); }
    void SetHeight(int h) override { m_api->setHeight(m_self, h); }
    bool Prepare() override { return m_api->prepare(m_self) != 0; }
    int GetFrameCount() override { return m_api->getFrameCount(m_self); }
    void SetFrameIndex(int i) override { m_api->setFrameIndex(m_self, i); }
    bool RenderFrame() override { return m_api->renderFrame(m_self) != 0; }
    bool SaveToFile(const QString& path) override { return m_api->saveToFile(m_self, path.toUtf8().constData()) != 0; }
    bool Finish() override { return m_api->finish(m_self) != 0; }
    // May be called repeatedly: clearing m_self keeps the destructor from destroying the object a
    // second time after an explicit release.
    void Release() override
    {
        if (m_self)
            m_api->destroy(m_self);
        m_self = nullptr;
    }

private:
    std::unique_ptr<QLibrary> m_lib;
    const GcSwfConverterApi* m_api;
    void* m_self = nullptr;
};

// PluginConverter calls the table's entries without testing them, so a table with even one null
// entry is refused as a whole.
bool ApiComplete(const GcSwfConverterApi* a)
{
    return a && a->create && a->destroy && a->setInputFile && a->setProperty202 && a->setWidth && a->setHeight
           && a->prepare && a->getFrameCount && a->setFrameIndex && a->renderFrame && a->saveToFile && a->finish;
}

} // namespace

// Asks both libraries for both roles, and the first to offer a role keeps it. A role that nobody
// offers stays null; missing is not filled in here.
FlashRenderers LoadFlashRenderers(const QString& folder)
{
    FlashRenderers r;
    for (const char* name : {"libgcswfsource.so", "libgcswfconvert.so"}) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        if (!QFileInfo::exists(path))
            continue;
        if (!r.source) {
            // Each role gets its own QLibrary, since the wrapper takes ownership of it. If a
            // symbol is missing, the object simply goes away at the end of the block.
            auto lib = std::make_unique<QLibrary>(path);
            auto o = reinterpret_cast<OpenFn>(lib->resolve("OpenSWF"));
            auto n = reinterpret_cast<NextFn>(lib->resolve("GetNextImage"));
            auto c = reinterpret_cast<CloseFn>(lib->resolve("CloseSWF"));
            if (o && n && c)
                r.source = std::make_unique<PluginSource>(std::move(lib), o, n, c);
        }
        if (!r.converter) {
            auto lib = std::make_unique<QLibrary>(path);
            auto f = reinterpret_cast<ConverterFn>(lib->resolve("GcSwfConverter"));
            const GcSwfConverterApi* api = f ? f() : nullptr;
            if (ApiComplete(api))
                r.converter = std::make_unique<PluginConverter>(std::move(lib), api);
        }
    }
    return r;
}

// ---- placement ----

void PlacePicture(const QImage& picture, QImage& surface, bool scale, const std::optional<QRect>& dest)
{
    const int W = surface.width(), H = surface.height();
    const int w = picture.width(), h = picture.height();
    QPainter pt(&surface);
    pt.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaling is forced as soon as one side is too small: a picture 100 high on a surface 240 high
    // would put the window's top at (100 - 240) / 2 = -70, outside the picture.
    if (scale || w < W || h < H) {
        // The target is filled without keeping the aspect ratio. Surface pixels outside a
        // selection keep what they held before.
        const QRect target = dest && !dest->isEmpty() ? *dest : QRect(0, 0, W, H);
        pt.drawImage(target, picture);
    } else {
        // The window covers the whole surface and Source mode replaces its pixels, so nothing of
        // the previous frame shows through. For 640x480 on 320x240 the window starts at (160,
        // 120).
        pt.setCompositionMode(QPainter::CompositionMode_Source);
        pt.drawImage(QPoint(0, 0), picture, QRect((w - W) / 2, (h - H) / 2, W, H));
    }
}

// ---- the ways ----

namespace {

// Sizes are compared before the bytes, so memcmp cannot run past the shorter body. A missing frame
// or body counts as different.
bool SameBody(const CFrameData* a, const CFrameData* b)
{
    return a && b && a->HasBody() && b->HasBody() && a->BodyBytes() == b->BodyBytes()
           && std::memcmp(a->Body(), b->Body(), a->BodyBytes()) == 0;
}

// Whether the frames made i, i - 1 and i - 2 are equal.
bool ThreeEqual(const FrameInserter& ins, int i)
{
    // The index test comes first so that i - 2 is not negative. Two neighbouring comparisons are
    // enough, as equality carries over to the third pair.
    return i >= 2 && SameBody(ins.MadeFrame(i), ins.MadeFrame(i - 1))
           && SameBody(ins.MadeFrame(i - 1), ins.MadeFrame(i - 2));
}

// The state of one attempt. It holds references to the inserter, the parameters and the callback,
// so it must not outlive them.
class WayRun {
public:
    WayRun(FrameInserter& ins, const FlashImportParams& p, const ImportProgress& progress)
        : m_ins(ins), m_p(p), m_progress(progress), m_surface(ins.Width(), ins.Height(), frameimg::kFormat)
    {
        // Filled once here and not in Add(), so the area around a selection stays black through
        // the run.
        m_surface.fill(0xFF000000u);
    }
    // Places the picture and inserts its frame; false when it could not be inserted.
    bool Add(const QImage& picture, bool useSelection)
    {
        PlacePicture(picture, m_surface, m_p.scale, useSelection ? m_p.selection : std::nullopt);
        auto frame = std::make_unique<CFrameData>(m_ins.Width(), m_ins.Height(), theApp.m_bgColor.data());
        if (!frame->HasBody())
            frame->AllocateBody();
        frameimg::ImageToFrame(m_surface, *frame);
        return m_ins.Insert(std::move(frame));
    }
    // Reports i of count, for instance 49 of 50 as 98. The product is taken in 64 bits, since
    // 30,000,000 * 100 no longer fits in 32. The division relies on ImportSwf having refused a
    // count below 1. A missing callback means go on.
    bool Progress(int i)
    {
        const int pc = int(std::int64_t(i) * 100 / m_p.count);
        gc::reportProgress(pc);
        return !m_progress || m_progress(pc);
    }

private:
    FrameInserter& m_ins;
    const FlashImportParams& m_p;
    const ImportProgress& m_progress;
    QImage m_surface;
};

enum class WayResult { Success, Failure };

// Renders by frame index through a picture file. The outcome rests on the frame count and on each
// saved picture loading; the results of Prepare() and RenderFrame() are not looked at.
WayResult ConverterWay(const QString& path, const FlashImportParams& p, FlashRenderers& r, FrameInserter& ins,
                       bool stopOnEqual, const ImportProgress& progress)
{
    if (!r.converter || !r.converter->Create())
        return WayResult::Failure;
    ISwfConverter& c = *r.converter;
    // The picture size: from the frame source when there is one, else from the header.
    int frames = 0, w = ins.Width(), h = ins.Height();
    bool sized = false;
    if (r.source) {
        // Opened just for the size and closed at once, so that SourceWay can open the movie from
        // its beginning later.
        const QImage first = r.source->Open(path, &frames, &w, &h);
        r.source->Close();
        sized = w > 0 && h > 0;
    }
    if (!sized) {
        QFile f;
        const auto hdr = gc::openRegularFile(f, path) ? ReadSwfHeader(f.read(kSwfHeaderReadBytes)) : std::nullopt;
        if (hdr) {
            w = hdr->width;
            h = hdr->height;
        }
    }
    c.SetInputFile(path);
    c.SetProperty202(0);
    c.SetWidth(w);
    c.SetHeight(h);
    c.Prepare();
    const int n = c.GetFrameCount();
    WayResult result = WayResult::Failure;
    // The folder and the name are joined as they are, so tempDir has to end with a separator. The
    // same file is overwritten for each frame.
    const QString picture = p.tempDir + QStringLiteral("tmp.bmp");
    if (n >= p.count) {
        WayRun run(ins, p, progress);
        for (int i = 0; i < n; ++i) {
            // Asked before frame i is made, so a cancel keeps frames 0 to i - 1. Reporting Success
            // also stops ImportSwf from trying another way.
            if (!run.Progress(i)) {
                // Cancelled: what was made stays.
                result = WayResult::Success;
                break;
            }
            c.SetFrameIndex(i);
            c.RenderFrame();
            // Starts null for each frame, so a failed save ends the way instead of inserting the
            // previous file's picture again.
            QImage img;
            if (c.SaveToFile(picture))
                img.load(picture);
            if (img.isNull() || !run.Add(img, true))
                break;
            // Stands before the equality test. With a count of 5 the way succeeds at i = 4
            // untested, so the test first matters for a count of 6.
            if (i + 1 >= p.count) {
                result = WayResult::Success;
                break;
            }
            if (i >= 4 && stopOnEqual && ThreeEqual(ins, i))
                break;
        }
    }
    // Finish() needs the renderer object, so it has to come before Release().
    c.Finish();
    c.Release();
    QFile::remove(picture);
    if (result == WayResult::Failure)
        ins.RemoveAll();
    return result;
}

// Takes pictures in sequence until the count is reached or none comes. Unlike ConverterWay it
// accepts a movie shorter than the count and keeps the frames it got.
WayResult SourceWay(const QString& path, const FlashImportParams& p, FlashRenderers& r, FrameInserter& ins,
                    bool stopOnEqual, const ImportProgress& progress)
{
    if (!r.source)
        return WayResult::Failure;
    ISwfFrameSource& s = *r.source;
    int frames = 0, w = ins.Width(), h = ins.Height();
    QImage img = s.Open(path, &frames, &w, &h);
    if (img.isNull()) {
        // Not even a first picture: the movie cannot be rendered.
        s.Close();
        return WayResult::Failure;
    }
    WayRun run(ins, p, progress);
    for (int i = 0; !img.isNull(); ++i) {
        if (!run.Progress(i))
            break;
        if (!run.Add(img, false))
            break;
        if (i + 1 >= p.count)
            break;
        // First true at i = 3, after the fourth frame. The count check above comes first, so this
        // needs a count of at least 5.
        if (i + 1 > 3 && stopOnEqual && ThreeEqual(ins, i)) {
            s.Close();
            ins.RemoveAll();
            return WayResult::Failure;
        }
        img = s.Next();
    }
    // A null picture from Next() ends the loop both at the movie's end and on a failure; the error
    // text tells the two apart.
    if (!s.LastError().isEmpty()) {
        // The renderer failed before the frames asked for were made: none of them stays.
        s.Close();
        ins.RemoveAll();
        return WayResult::Failure;
    }
    s.Close();
    return WayResult::Success;
}

} // namespace

FlashOutcome ImportSwf(const QString& path, const FlashImportParams& p, FlashRenderers& renderers,
                       IGeneratorHost& host, const ImportProgress& progress)
{
    FlashOutcome out;
    if (!renderers.Any()) {
        out.result = FlashOutcome::NoRenderer;
        out.reason = renderers.missing;
        return out;
    }
    if (p.count < 1) {
        out.result = FlashOutcome::NothingAsked;
        return out;
    }
    // One inserter serves all the ways. From here on each return path has to call Finish().
    FrameInserter ins(host, GeneratorFlags::FromApp());
    if (!ins.Ready()) {
        ins.Finish();
        return out;
    }
    struct Way {
        bool converter;
        bool stop;
    };
    // Ways with the equality test come first. If a still movie makes both fail, the last two
    // accept its repeated frames.
    static constexpr Way ways[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (int k = 0; k < 4; ++k) {
        const Way& way = ways[k];
        // A source that failed on its own (no equal frames) fails again: it is not asked twice.
        if (!way.converter && !out.reason.isEmpty())
            continue;
        const WayResult r = way.converter ? ConverterWay(path, p, renderers, ins, way.stop, progress)
                                          : SourceWay(path, p, renderers, ins, way.stop, progress);
        if (r == WayResult::Success) {
            out.result = FlashOutcome::Imported;
            out.way = k + 1;
            break;
        }
        // Kept even if a later converter way succeeds, so a reason alone does not mean failure;
        // result has to be read first.
        if (!way.converter && renderers.source && !renderers.source->LastError().isEmpty())
            out.reason = renderers.source->LastError();
    }
    out.made = ins.Made();
    ins.Finish();
    return out;
}

} // namespace media
