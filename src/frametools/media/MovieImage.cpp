#include "frametools/media/MovieImage.h"

#include "core/model/FrameData.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace media {

struct MovieImage::Impl {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* dec = nullptr;
    AVIOContext* io = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* current = nullptr; // the latest frame handed out (at most the last time asked)
    AVFrame* pending = nullptr; // a frame decoded past the last time asked
    bool haveCurrent = false;
    bool havePending = false;
    bool eof = false;
    int stream = -1;
    double timeBase = 0;
    std::int64_t startPts = 0;
    double lastTime = -1;
    QByteArray bytes; // the file in memory (OpenBytes)
    // The converted picture, top row first, before it is copied into the caller's rows.
    std::vector<std::uint8_t> converted;
    qint64 readPos = 0;

    // Decoding ahead: once frames are asked for one after the other, a thread of its own
    // decodes the next few while the caller converts the last one. While it runs, only that
    // thread touches the demuxer, the decoder and the packet; the caller takes the finished
    // frames off the queue (each a frame of its own), and stops the thread before it seeks
    // or closes.
    static constexpr std::size_t kAheadFrames = 4;
    // Frames decoded in a row (since the last seek) before the thread takes over: a single
    // picture (a probe, a preview still) is decoded on the caller's thread.
    static constexpr int kDirectDecodes = 2;
    std::thread aheadThread;
    std::mutex aheadMutex;
    std::condition_variable aheadChanged;
    std::deque<AVFrame*> aheadFrames;
    bool aheadStop = false;
    bool aheadDone = false; // the stream has no more frames
    bool aheadUnavailable = false;
    int directDecodes = 0;

    ~Impl()
    {
        StopAhead();
        sws_freeContext(sws);
        av_frame_free(&current);
        av_frame_free(&pending);
        av_packet_free(&packet);
        avcodec_free_context(&dec);
        avformat_close_input(&fmt);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    static int Read(void* opaque, std::uint8_t* buf, int size)
    {
        auto* d = static_cast<Impl*>(opaque);
        const qint64 left = d->bytes.size() - d->readPos;
        if (left <= 0)
            return AVERROR_EOF;
        const int n = int(std::min<qint64>(left, size));
        std::memcpy(buf, d->bytes.constData() + d->readPos, std::size_t(n));
        d->readPos += n;
        return n;
    }
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* d = static_cast<Impl*>(opaque);
        std::int64_t target = 0;
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return d->bytes.size();
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = d->readPos + offset; break;
        case SEEK_END: target = d->bytes.size() + offset; break;
        default: return AVERROR(EINVAL);
        }
        if (target < 0 || target > d->bytes.size())
            return AVERROR(EINVAL);
        d->readPos = target;
        return target;
    }

    double TimeOf(const AVFrame* f) const
    {
        std::int64_t pts = f->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            pts = f->pts;
        if (pts == AV_NOPTS_VALUE)
            return 0;
        return double(pts - startPts) * timeBase;
    }

    // The next decoded frame into f; false at the end of the stream or on a decoding error
    // that leaves nothing more.
    bool Decode(AVFrame* f)
    {
        if (!aheadThread.joinable()) {
            if (directDecodes < kDirectDecodes || aheadDone || !StartAhead()) {
                ++directDecodes;
                return DecodeHere(f);
            }
        }
        std::unique_lock lock(aheadMutex);
        aheadChanged.wait(lock, [this] { return !aheadFrames.empty() || aheadDone; });
        if (aheadFrames.empty())
            return false;
        AVFrame* next = aheadFrames.front();
        aheadFrames.pop_front();
        lock.unlock();
        aheadChanged.notify_all();
        av_frame_unref(f);
        av_frame_move_ref(f, next);
        av_frame_free(&next);
        return true;
    }

    // False when no thread can be started (the frames are then decoded here).
    bool StartAhead()
    {
        if (aheadUnavailable)
            return false;
        aheadStop = false;
        aheadDone = false;
        try {
            aheadThread = std::thread([this] { AheadLoop(); });
        } catch (const std::system_error&) {
            aheadUnavailable = true;
            return false;
        }
        return true;
    }

    // The decoding thread: up to kAheadFrames frames ahead of the caller, until the end of
    // the stream or until it is stopped.
    void AheadLoop()
    {
        for (;;) {
            {
                std::unique_lock lock(aheadMutex);
                aheadChanged.wait(lock, [this] { return aheadStop || aheadFrames.size() < kAheadFrames; });
                if (aheadStop)
                    return;
            }
            AVFrame* next = av_frame_alloc();
            const bool ok = next && DecodeHere(next);
            {
                std::lock_guard lock(aheadMutex);
                if (ok)
                    aheadFrames.push_back(next);
                else {
                    av_frame_free(&next);
                    aheadDone = true;
                }
            }
            aheadChanged.notify_all();
            if (!ok)
                return;
        }
    }

    // Ends the decoding thread and drops what it decoded ahead.
    void StopAhead()
    {
        if (aheadThread.joinable()) {
            {
                std::lock_guard lock(aheadMutex);
                aheadStop = true;
            }
            aheadChanged.notify_all();
            aheadThread.join();
        }
        for (AVFrame*& f : aheadFrames)
            av_frame_free(&f);
        aheadFrames.clear();
        aheadStop = false;
    }

    // The decoding itself, on whichever thread owns the decoder now.
    bool DecodeHere(AVFrame* f)
    {
        for (;;) {
            const int r = avcodec_receive_frame(dec, f);
            if (r >= 0)
                return true;
            if (r != AVERROR(EAGAIN) || eof)
                return false;
            // Feed the decoder the next packet of the stream (the end: flush it).
            for (;;) {
                const int rr = av_read_frame(fmt, packet);
                if (rr < 0) {
                    eof = true;
                    avcodec_send_packet(dec, nullptr);
                    break;
                }
                if (packet->stream_index != stream) {
                    av_packet_unref(packet);
                    continue;
                }
                const int s = avcodec_send_packet(dec, packet);
                av_packet_unref(packet);
                if (s < 0 && s != AVERROR(EAGAIN) && s != AVERROR_INVALIDDATA)
                    return false;
                break;
            }
        }
    }

    void Restart(double t)
    {
        StopAhead();
        aheadDone = false;
        directDecodes = 0;
        std::int64_t ts = startPts;
        if (t > 0 && timeBase > 0)
            ts += std::int64_t(t / timeBase);
        if (av_seek_frame(fmt, stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(fmt, stream, startPts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        avcodec_flush_buffers(dec);
        haveCurrent = havePending = false;
        eof = false;
    }
};

MovieImage::MovieImage() = default;
MovieImage::~MovieImage() = default;

void MovieImage::Close()
{
    m_impl.reset();
    m_length = 0;
    m_rate = 0;
    m_frameDuration = 0.05;
    m_width = m_height = 0;
    m_title.clear();
}

bool MovieImage::Open(const QString& path)
{
    Close();
    // FFmpeg opens the path itself: only a regular file is handed to it (a pipe would hold the
    // open, a device would be probed without end).
    if (!gc::isRegularFile(path))
        return false;
    m_impl = std::make_unique<Impl>();
    const QByteArray url = QByteArray("file:") + path.toUtf8();
    if (!openWith(url.constData())) {
        Close();
        return false;
    }
    return true;
}

bool MovieImage::OpenBytes(const QByteArray& bytes)
{
    Close();
    m_impl = std::make_unique<Impl>();
    m_impl->bytes = bytes;
    constexpr int kBuffer = 1 << 15;
    auto* buf = static_cast<unsigned char*>(av_malloc(kBuffer));
    m_impl->io = avio_alloc_context(buf, kBuffer, 0, m_impl.get(), &Impl::Read, nullptr, &Impl::Seek);
    if (!m_impl->io) {
        av_free(buf);
        Close();
        return false;
    }
    m_impl->fmt = avformat_alloc_context();
    if (!m_impl->fmt) {
        Close();
        return false;
    }
    m_impl->fmt->pb = m_impl->io;
    m_impl->fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (!openWith(nullptr)) {
        Close();
        return false;
    }
    return true;
}

bool MovieImage::openWith(const char* url)
{
    Impl& d = *m_impl;
    // Bounded probing: a hostile file cannot make the probe read without end.
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "probesize", "16000000", 0);
    av_dict_set(&opts, "analyzeduration", "10000000", 0);
    const int r = avformat_open_input(&d.fmt, url, nullptr, &opts);
    av_dict_free(&opts);
    if (r < 0) {
        d.fmt = nullptr; // freed by avformat_open_input
        return false;
    }
    if (avformat_find_stream_info(d.fmt, nullptr) < 0)
        return false;
    int s = av_find_best_stream(d.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s < 0 && d.fmt->nb_streams == 1)
        s = 0;
    if (s < 0)
        return false;
    AVStream* st = d.fmt->streams[s];
    const AVCodecParameters* par = st->codecpar;
    if (par->codec_type != AVMEDIA_TYPE_VIDEO || par->width < 1 || par->height < 1 || par->width > kMaxSide
        || par->height > kMaxSide)
        return false;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec)
        return false;
    d.dec = avcodec_alloc_context3(codec);
    if (!d.dec || avcodec_parameters_to_context(d.dec, par) < 0)
        return false;
    d.dec->thread_count = 1;
    if (avcodec_open2(d.dec, codec, nullptr) < 0)
        return false;
    d.stream = s;
    d.timeBase = av_q2d(st->time_base);
    d.startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    d.packet = av_packet_alloc();
    d.current = av_frame_alloc();
    d.pending = av_frame_alloc();
    if (!d.packet || !d.current || !d.pending)
        return false;

    AVRational rate = st->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = st->r_frame_rate;
    m_rate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        m_length = double(st->duration) * d.timeBase;
    else if (d.fmt->duration != AV_NOPTS_VALUE && d.fmt->duration > 0)
        m_length = double(d.fmt->duration) / AV_TIME_BASE;
    else
        m_length = 0;
    if (!std::isfinite(m_length) || m_length < 0)
        m_length = 0;
    m_frameDuration = m_rate >= 1 ? 1.0 / m_rate : 0.05;
    // Containers without a stated length (program and elementary streams) give an estimate
    // that may be far off: count the stream's packets (a frame each) once, then start over.
    if (d.fmt->duration_estimation_method != AVFMT_DURATION_FROM_STREAM && m_rate >= 1) {
        constexpr std::int64_t kMaxScan = 10'000'000;
        std::int64_t packets = 0;
        for (std::int64_t i = 0; i < kMaxScan && av_read_frame(d.fmt, d.packet) >= 0; ++i) {
            if (d.packet->stream_index == s)
                ++packets;
            av_packet_unref(d.packet);
        }
        m_length = std::max(m_length, double(packets) * m_frameDuration);
        d.Restart(0);
    }
    m_width = par->width;
    m_height = par->height;
    if (const AVDictionaryEntry* t = av_dict_get(st->metadata, "title", nullptr, 0))
        m_title = QString::fromUtf8(t->value);
    return true;
}

int MovieImage::FrameCount() const
{
    const double rate = m_rate < 1 ? 20.0 : m_rate;
    const double n = m_length * rate;
    if (!(n > 0))
        return 0;
    return n >= 2147483647.0 ? 2147483647 : int(n);
}

bool IMovieSource::GetFrameInto(double t, int w, int h, std::uint8_t* body, std::size_t stride)
{
    std::vector<std::uint8_t> tmp;
    if (!GetFrame(t, w, h, tmp))
        return false;
    const std::size_t own = tmp.size() / std::size_t(std::max(h, 1));
    for (int y = 0; y < h; ++y) {
        std::memcpy(body + stride * std::size_t(y), tmp.data() + own * std::size_t(y), std::min(own, stride));
        if (stride > own)
            std::memset(body + stride * std::size_t(y) + own, 0, stride - own);
    }
    return true;
}

bool MovieImage::GetFrame(double t, int w, int h, std::vector<std::uint8_t>& body)
{
    body.resize(CFrameData::Stride(w) * std::size_t(std::max(h, 0)));
    return GetFrameInto(t, w, h, body.data(), CFrameData::Stride(w));
}

namespace {

// The room swscale may write past a row's end, and the alignment of the rows it converts into.
constexpr std::size_t kConvertSlack = 64;

} // namespace

bool MovieImage::GetFrameInto(double t, int w, int h, std::uint8_t* out, std::size_t stride)
{
    if (!m_impl || !(t < m_length) || t < 0 || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return false;
    Impl& d = *m_impl;
    if (t < d.lastTime)
        d.Restart(0);
    else if (d.lastTime < 0 && t > 0)
        d.Restart(t); // the first request: seek to the key frame before it
    d.lastTime = t;
    // A small tolerance, so that a frame stamped k / rate is taken at the time k x duration.
    const double tol = m_frameDuration * 1e-3;
    if (d.havePending && d.TimeOf(d.pending) <= t + tol) {
        std::swap(d.current, d.pending);
        d.haveCurrent = true;
        d.havePending = false;
    }
    while (!d.havePending) {
        if (!d.Decode(d.pending))
            break;
        if (d.TimeOf(d.pending) <= t + tol || !d.haveCurrent) {
            std::swap(d.current, d.pending);
            d.haveCurrent = true;
            av_frame_unref(d.pending);
        } else {
            d.havePending = true;
        }
    }
    if (!d.haveCurrent)
        return false;
    const AVFrame* f = d.current;
    if (f->width < 1 || f->height < 1 || f->width > kMaxSide || f->height > kMaxSide)
        return false;
    d.sws = sws_getCachedContext(d.sws, f->width, f->height, AVPixelFormat(f->format), w, h, AV_PIX_FMT_BGR24,
                                 SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!d.sws)
        return false;
    if (!out || stride < std::size_t(3 * w))
        return false;
    // swscale writes past the rows it converts (whole vectors at a row's end, pairs of rows
    // and pixels in some converters), so it never writes into the caller's rows: it converts
    // into rows of our own with room behind each one and a spare row behind the last, which
    // are then copied bottom-up (the picture's top row to the last stored row), the row
    // padding zero.
    const std::size_t row = std::size_t(3 * w);
    const std::size_t convertedStride = (row + 2 * kConvertSlack - 1) / kConvertSlack * kConvertSlack;
    d.converted.resize(convertedStride * (std::size_t(h) + 1) + kConvertSlack);
    std::uint8_t* dst[1] = {d.converted.data()};
    const int dstStride[1] = {int(convertedStride)};
    sws_scale(d.sws, f->data, f->linesize, 0, f->height, dst, dstStride);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* to = out + stride * std::size_t(h - 1 - y);
        std::memcpy(to, d.converted.data() + convertedStride * std::size_t(y), row);
        if (stride > row)
            std::memset(to + row, 0, stride - row);
    }
    return true;
}

} // namespace media
