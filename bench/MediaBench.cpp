// The media tools against their references on the same bytes:
//   avi_export_raw_512x256  uncompressed AVI export of a 512 x 256 set, beside memcpy_avi (a
//                           copy of the same frame bytes);
//   avi_write_floor_512x256 the same bytes written to a new file and nothing else (what the
//                           system's writes alone cost);
//   import_h264_640x480     the material import of a 900-frame 640 x 480 H.264 file (made once
//                           with the ffmpeg program), beside libav_decode_640x480 (a plain
//                           decode of the same file, converted to BGR24).
#include "core/model/FrameManager.h"
#include "core/model/ModelState.h"
#include "frametools/media/AviWriter.h"
#include "frametools/media/MaterialImport.h"
#include "platform/MemoryProbe.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kExportFrames = 64;

QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

void MakeExportSet()
{
    ResetModelState();
    g_frameManager.Add(512, 256);
    g_pFrames->clear();
    for (int k = 0; k < kExportFrames; ++k) {
        auto f = std::make_unique<CFrameData>(512, 256, nullptr);
        for (std::size_t i = 0; i < f->BodyBytes(); ++i)
            f->Body()[i] = std::uint8_t(i * 7 + std::size_t(k));
        g_pFrames->push_back(std::move(f));
    }
}

void avi_export_raw_512x256(benchmark::State& state)
{
    MakeExportSet();
    const QString path = Scratch().filePath(QStringLiteral("bench.avi"));
    for (auto _ : state) {
        const media::AviExportResult r = media::ExportFirstSetToAvi(path, 25, {});
        if (r.status != media::AviExportResult::Written)
            state.SkipWithError("export failed");
        // A new file each time: the old one goes outside the measurement.
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kExportFrames * std::int64_t(CFrameData::Stride(512)) * 256);
}
BENCHMARK(avi_export_raw_512x256)->Unit(benchmark::kMillisecond);

// The least an export of these frames to a file has to do: the same chunks (an 8-byte head
// and the body) written from one buffer to a new file in the same folder, with room reserved
// and put in place by rename as the export does; no complement, no muxer. It bounds what
// avi_export_raw_512x256 can reach on the machine at hand.
void avi_write_floor_512x256(benchmark::State& state)
{
    MakeExportSet();
    const std::size_t body = CFrameData::Stride(512) * 256;
    std::vector<std::uint8_t> chunk(8 + body, 0);
    std::memcpy(chunk.data() + 8, g_pFrames->get(0)->Body(), body);
    const QByteArray target = QFile::encodeName(Scratch().filePath(QStringLiteral("floor.avi")));
    const QByteArray pattern = QFile::encodeName(Scratch().filePath(QStringLiteral(".floor.avi.XXXXXX")));
    for (auto _ : state) {
        QByteArray temp = pattern;
        const int fd = ::mkstemp(temp.data());
        if (fd < 0) {
            state.SkipWithError("no file");
            break;
        }
        ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(kExportFrames * chunk.size()));
        bool ok = true;
        for (int k = 0; k < kExportFrames && ok; ++k)
            ok = ::write(fd, chunk.data(), chunk.size()) == ssize_t(chunk.size());
        ok = ::close(fd) == 0 && ok && ::rename(temp.constData(), target.constData()) == 0;
        if (!ok)
            state.SkipWithError("write failed");
        state.PauseTiming();
        ::unlink(target.constData());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kExportFrames * std::int64_t(body));
}
BENCHMARK(avi_write_floor_512x256)->Unit(benchmark::kMillisecond);

void memcpy_avi(benchmark::State& state)
{
    MakeExportSet();
    // Every frame's bytes once into a destination of the file's size.
    const std::size_t body = CFrameData::Stride(512) * 256;
    std::vector<std::uint8_t> out(body * kExportFrames, 1);
    for (auto _ : state) {
        for (int k = 0; k < kExportFrames; ++k)
            std::memcpy(out.data() + body * std::size_t(k), g_pFrames->get(k)->Body(), body);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kExportFrames * std::int64_t(body));
}
BENCHMARK(memcpy_avi)->Unit(benchmark::kMillisecond);

// The 640 x 480 H.264 file of 900 frames (30 s at 30 fps), made once.
const QString& H264File()
{
    static const QString path = [] {
        const QString p = Scratch().filePath(QStringLiteral("h264_640x480.mp4"));
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty())
            return QString();
        QProcess proc;
        proc.start(ffmpeg, {"-y", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                            "testsrc=s=640x480:r=30:d=30", "-c:v", "libx264", "-preset", "fast", "-pix_fmt", "yuv420p",
                            p});
        if (!proc.waitForFinished(300000) || proc.exitCode() != 0)
            return QString();
        return p;
    }();
    return path;
}

void import_h264_640x480(benchmark::State& state)
{
    const QString path = H264File();
    if (path.isEmpty()) {
        state.SkipWithError("no ffmpeg program to make the file");
        return;
    }
    gc::MemoryProbe::setOverride(0);
    IGeneratorHost host;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetModelState();
        g_frameManager.Add(640, 480);
        state.ResumeTiming();
        media::MovieImage movie;
        if (!movie.Open(path)) {
            state.SkipWithError("open failed");
            break;
        }
        media::VideoImportParams p;
        p.count = 900;
        p.scale = true; // the dialog's default; the frame has the picture's size
        frames += media::ImportVideoFrames(movie, p, host).made;
    }
    state.SetItemsProcessed(frames);
    ResetModelState();
}
BENCHMARK(import_h264_640x480)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void libav_decode_640x480(benchmark::State& state)
{
    const QString path = H264File();
    if (path.isEmpty()) {
        state.SkipWithError("no ffmpeg program to make the file");
        return;
    }
    const QByteArray name = path.toUtf8();
    std::int64_t frames = 0;
    std::vector<std::uint8_t> bgr(640 * 480 * 3);
    for (auto _ : state) {
        AVFormatContext* fmt = nullptr;
        avformat_open_input(&fmt, name.constData(), nullptr, nullptr);
        avformat_find_stream_info(fmt, nullptr);
        const int s = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(fmt->streams[s]->codecpar->codec_id);
        AVCodecContext* dec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(dec, fmt->streams[s]->codecpar);
        dec->thread_count = 1;
        avcodec_open2(dec, codec, nullptr);
        AVPacket* pkt = av_packet_alloc();
        AVFrame* f = av_frame_alloc();
        SwsContext* sws = nullptr;
        const auto drain = [&] {
            while (avcodec_receive_frame(dec, f) >= 0) {
                sws = sws_getCachedContext(sws, f->width, f->height, AVPixelFormat(f->format), 640, 480,
                                           AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
                std::uint8_t* dst[1] = {bgr.data()};
                const int ls[1] = {640 * 3};
                sws_scale(sws, f->data, f->linesize, 0, f->height, dst, ls);
                benchmark::DoNotOptimize(bgr.data());
                ++frames;
            }
        };
        while (av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == s)
                avcodec_send_packet(dec, pkt);
            av_packet_unref(pkt);
            drain();
        }
        avcodec_send_packet(dec, nullptr);
        drain();
        sws_freeContext(sws);
        av_frame_free(&f);
        av_packet_free(&pkt);
        avcodec_free_context(&dec);
        avformat_close_input(&fmt);
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(libav_decode_640x480)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
