#include "frametools/media/AviWriter.h"

#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/LampMask.h"
#include "platform/FrameBodyPool.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <stdio.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace media {

BitmapInfoHeader MakeBitmapHeader(int width, int height)
{
    BitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    h.biSizeImage = std::uint32_t(CFrameData::Stride(width) * std::size_t(std::max(height, 0)));
    return h;
}

int ClampExportFps(int fps)
{
    return std::clamp(fps, 10, 80);
}

QString CAviWriter::WithAviExtension(const QString& path)
{
    return path.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive) ? path : path + QLatin1String(".avi");
}

namespace {

// The pixel format an encoder takes 24-bit frames in.
AVPixelFormat EncoderPixelFormat(const AVCodec* codec)
{
    if (!codec->pix_fmts)
        return AV_PIX_FMT_BGR24;
    return avcodec_find_best_pix_fmt_of_list(codec->pix_fmts, AV_PIX_FMT_BGR24, 0, nullptr);
}

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;

CodecContextPtr OpenEncoder(const AVCodec* codec, int width, int height, int fps)
{
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx)
        return nullptr;
    ctx->width = width;
    ctx->height = height;
    ctx->pix_fmt = EncoderPixelFormat(codec);
    ctx->time_base = AVRational{1, std::max(fps, 1)};
    ctx->framerate = AVRational{std::max(fps, 1), 1};
    ctx->gop_size = 12;
    ctx->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    if (ctx->pix_fmt == AV_PIX_FMT_NONE || avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return nullptr;
    return ctx;
}

} // namespace

bool EncoderFitsAvi(const QString& encoder)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder.toUtf8().constData());
    if (!codec || codec->type != AVMEDIA_TYPE_VIDEO)
        return false;
    if (!avformat_query_codec(av_guess_format("avi", nullptr, nullptr), codec->id, FF_COMPLIANCE_NORMAL))
        return false;
    CodecContextPtr ctx = OpenEncoder(codec, 64, 48, 25);
    return ctx && ctx->extradata_size == 0;
}

const std::vector<AviCodec>& AvailableAviCodecs()
{
    static const std::vector<AviCodec> list = [] {
        std::vector<AviCodec> out{{QString(), QStringLiteral("Full frames (uncompressed)")}};
        static const char* const candidates[][2] = {
            {"mjpeg", "Motion JPEG"},         {"mpeg4", "MPEG-4 Part 2"},    {"msmpeg4v2", "MS MPEG-4 V2"},
            {"msmpeg4", "MS MPEG-4 V3"},     {"ffv1", "FFV1 (lossless)"},   {"huffyuv", "HuffYUV (lossless)"},
            {"ffvhuff", "FFVHuff (lossless)"}, {"png", "PNG (lossless)"},    {"zmbv", "Zip Motion Blocks"},
            {"msvideo1", "Microsoft Video 1"}, {"cinepak", "Cinepak"},
            {"flv", "Sorenson H.263"},
        };
        for (const auto& c : candidates)
            if (EncoderFitsAvi(QString::fromLatin1(c[0])))
                out.push_back({QString::fromLatin1(c[0]), QString::fromLatin1(c[1])});
        return out;
    }();
    return list;
}

namespace {

// The file being written: a fresh file of its own in the target's folder, put in the
// target's place by one rename when it is complete, removed otherwise. Writes go straight
// to the descriptor (frames are large; no second buffer).
class PartFile {
public:
    explicit PartFile(const QString& target) : m_target(target) {}
    ~PartFile() { cancelWriting(); }
    bool open(QIODevice::OpenMode)
    {
        const QFileInfo info(m_target);
        m_temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
        m_fd = ::mkstemp(m_temp.data());
        if (m_fd < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        ::fchmod(m_fd, 0644 & ~currentUmask());
        return true;
    }
    bool isOpen() const { return m_fd >= 0; }
    // Allocates room for bytes on disk at once (the file's size is kept): the file system then
    // takes the writes without finding space for them block by block. What is left unused (a
    // file that ends before the room does) is given back when the file is put in place. Where
    // the file system cannot, nothing happens.
    void reserve(qint64 bytes)
    {
        if (m_fd >= 0 && bytes > 0 && ::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes)) == 0)
            m_reserved = std::max(m_reserved, bytes);
    }
    // Small writes (the muxer's chunk heads) wait in a short buffer and go out with the next
    // large write in one call; a seek or a read sends them first.
    qint64 write(const char* data, qint64 n)
    {
        if (n < 0)
            return -1;
        if (m_pendingBytes + std::size_t(n) <= sizeof m_pending) {
            std::memcpy(m_pending + m_pendingBytes, data, std::size_t(n));
            m_pendingBytes += std::size_t(n);
        } else if (!writeOut(data, std::size_t(n))) {
            return -1;
        }
        m_pos += n;
        m_size = std::max(m_size, m_pos);
        return n;
    }
    bool flush() { return writeOut(nullptr, 0); }
    qint64 pos() const { return m_pos; }
    bool readAt(qint64 at, std::uint8_t* out, std::size_t n)
    {
        return flush() && ::pread(m_fd, out, n, off_t(at)) == ssize_t(n);
    }
    bool writeAt(qint64 at, const std::uint8_t* data, std::size_t n)
    {
        return flush() && ::pwrite(m_fd, data, n, off_t(at)) == ssize_t(n);
    }
    qint64 size() const { return m_size; }
    bool seek(qint64 to)
    {
        if (!flush() || ::lseek(m_fd, off_t(to), SEEK_SET) < 0)
            return false;
        m_pos = to;
        return true;
    }
    bool commit()
    {
        if (m_fd < 0)
            return false;
        const bool flushed = flush();
        struct stat st;
        const bool trimmed = m_reserved == 0
                             || (::fstat(m_fd, &st) == 0
                                 && (st.st_size >= m_reserved || ::ftruncate(m_fd, st.st_size) == 0));
        const bool closed = ::close(m_fd) == 0 && trimmed && flushed;
        m_fd = -1;
        if (!closed || ::rename(m_temp.constData(), QFile::encodeName(m_target).constData()) != 0) {
            ::unlink(m_temp.constData());
            return false;
        }
        return true;
    }
    void cancelWriting()
    {
        if (m_fd < 0)
            return;
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temp.constData());
    }
    QString errorString() const { return m_error; }

private:
    // The waiting bytes, then data, at the descriptor's position.
    bool writeOut(const char* data, std::size_t n)
    {
        std::size_t head = m_pendingBytes;
        while (head + n > 0) {
            iovec parts[2];
            int count = 0;
            if (head > 0)
                parts[count++] = {m_pending + (m_pendingBytes - head), head};
            if (n > 0)
                parts[count++] = {const_cast<char*>(data), n};
            const ssize_t w = ::writev(m_fd, parts, count);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                m_pendingBytes = 0;
                return false;
            }
            std::size_t done = std::size_t(w);
            const std::size_t fromHead = std::min(done, head);
            head -= fromHead;
            done -= fromHead;
            data += done;
            n -= done;
        }
        m_pendingBytes = 0;
        return true;
    }
    static mode_t currentUmask()
    {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }
    QString m_target;
    QByteArray m_temp;
    QString m_error;
    int m_fd = -1;
    qint64 m_reserved = 0; // the end of the room allocated
    char m_pending[256];
    std::size_t m_pendingBytes = 0;
    qint64 m_pos = 0;
    qint64 m_size = 0;
};

} // namespace

namespace {

constexpr std::size_t kLineBytes = 64;

// out = the complement of every byte of body, 32 bytes at a time (in two halves where the
// processor has no 32-byte vectors).
__attribute__((target_clones("avx2", "default"))) void Complement(const std::uint8_t* body, std::uint8_t* out,
                                                                  std::size_t n)
{
    using Block = std::uint8_t __attribute__((vector_size(32)));
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        Block v;
        std::memcpy(&v, body + i, 32);
        v = ~v;
        std::memcpy(out + i, &v, 32);
    }
    for (; i < n; ++i)
        out[i] = std::uint8_t(255 - body[i]);
}

} // namespace

struct CAviWriter::Engine {
    PartFile file;
    AVFormatContext* fmt = nullptr;
    AVIOContext* io = nullptr;
    AVStream* stream = nullptr;
    CodecContextPtr enc;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // The complemented body, reused per frame: frame-sized memory (and the room to place the
    // frame at any of the 64 places of a cache line), so that the frame body pool hands out
    // warm pages of that size rather than fresh ones for every export.
    gc::FrameBodyPtr buffer;
    std::size_t bufferBytes = 0;
    bool headerWritten = false;
    bool ioFailed = false;
    // Uncompressed frames: the image size the bitmap header must give (the muxer writes the
    // unpadded size); 0 leaves the header as the muxer wrote it.
    std::uint32_t rawImageSize = 0;

    // The bitmap header lies at 172 behind "strf" and its length 40: its image size field
    // (at 192) gets the padded size, once the header is on disk.
    bool PatchImageSize()
    {
        std::uint8_t strf[32];
        const std::uint8_t expect[8] = {'s', 't', 'r', 'f', 40, 0, 0, 0};
        if (!file.readAt(164, strf, sizeof strf) || std::memcmp(strf, expect, 8) != 0 || strf[22] != 24)
            return false;
        std::uint8_t field[4];
        for (int i = 0; i < 4; ++i)
            field[i] = std::uint8_t(rawImageSize >> (8 * i));
        return file.writeAt(192, field, 4);
    }

    explicit Engine(const QString& path) : file(path) {}
    ~Engine()
    {
        if (fmt)
            avformat_free_context(fmt);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        if (file.isOpen())
            file.cancelWriting();
    }

    static int Write(void* opaque, std::uint8_t* buf, int size)
    {
        auto* e = static_cast<Engine*>(opaque);
        if (e->file.write(reinterpret_cast<const char*>(buf), size) != size) {
            e->ioFailed = true;
            return AVERROR(EIO);
        }
        return size;
    }
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* e = static_cast<Engine*>(opaque);
        std::int64_t target = 0;
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return e->file.size();
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = e->file.pos() + offset; break;
        case SEEK_END: target = e->file.size() + offset; break;
        default: return AVERROR(EINVAL);
        }
        return e->file.seek(target) ? target : AVERROR(EIO);
    }

    int WritePacket(AVPacket* p)
    {
        p->stream_index = stream->index;
        return av_write_frame(fmt, p);
    }
    // Sends a frame (null: flush) and writes what the encoder gives back.
    int Encode(AVFrame* f)
    {
        int r = avcodec_send_frame(enc.get(), f);
        if (r < 0)
            return r;
        while ((r = avcodec_receive_packet(enc.get(), packet)) >= 0) {
            av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
            r = WritePacket(packet);
            av_packet_unref(packet);
            if (r < 0)
                return r;
        }
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : r;
    }
};

CAviWriter::CAviWriter() = default;
CAviWriter::~CAviWriter()
{
    ReleaseEngine();
}

int CAviWriter::InitEngine(const CodecChooser& choose)
{
    ReleaseEngine();
    m_error = QStringLiteral("Ok");
    const int w = m_header.biWidth;
    const int h = m_header.biHeight;
    if (w < 1 || h < 1 || w > 65535 || h > 65535 || m_header.biBitCount != 24) {
        m_error = QStringLiteral("AVI Stream creation failed. Check Bitmap info.");
        return AVERROR(EINVAL);
    }
    // The codec is chosen before anything is created on disk.
    QString encoder;
    if (choose) {
        const std::optional<QString> c = choose();
        if (!c)
            return 1;
        encoder = *c;
    }
    const AVCodec* codec = nullptr;
    if (!encoder.isEmpty()) {
        codec = avcodec_find_encoder_by_name(encoder.toUtf8().constData());
        if (!codec) {
            m_error = QStringLiteral("AVI Compressed Stream creation failed. A suitable compressor cannot be found.");
            return AVERROR_ENCODER_NOT_FOUND;
        }
    }

    auto e = std::make_unique<Engine>(m_fileName);
    if (!e->file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("AVI Engine failed to initialize. Check filename %1. %2")
                      .arg(m_fileName, e->file.errorString());
        return AVERROR(EIO);
    }
    int r = avformat_alloc_output_context2(&e->fmt, nullptr, "avi", nullptr);
    if (r < 0 || !e->fmt) {
        m_error = QStringLiteral("AVI Engine failed to initialize. Check filename %1.").arg(m_fileName);
        return r < 0 ? r : AVERROR(ENOMEM);
    }
    constexpr int kIoBuffer = 1 << 16;
    auto* ioBuf = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    e->io = avio_alloc_context(ioBuf, kIoBuffer, 1, e.get(), nullptr, &Engine::Write, &Engine::Seek);
    if (!e->io) {
        av_free(ioBuf);
        m_error = QStringLiteral("AVI Engine failed to initialize. Check filename %1.").arg(m_fileName);
        return AVERROR(ENOMEM);
    }
    e->io->seekable = AVIO_SEEKABLE_NORMAL;
    e->io->direct = 1;
    e->fmt->pb = e->io;
    e->fmt->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;

    e->stream = avformat_new_stream(e->fmt, nullptr);
    e->packet = av_packet_alloc();
    if (!e->stream || !e->packet) {
        m_error = QStringLiteral("AVI Stream creation failed. Check Bitmap info.");
        return AVERROR(ENOMEM);
    }
    const int fps = int(std::max<std::uint32_t>(m_fps, 1));
    e->stream->time_base = AVRational{1, fps};
    e->stream->avg_frame_rate = AVRational{fps, 1};
    av_dict_set(&e->stream->metadata, "title", "qxx", 0);
    AVCodecParameters* par = e->stream->codecpar;
    if (!codec) {
        par->codec_type = AVMEDIA_TYPE_VIDEO;
        par->codec_id = AV_CODEC_ID_RAWVIDEO;
        par->codec_tag = 0;
        par->format = AV_PIX_FMT_BGR24;
        par->width = w;
        par->height = h;
        par->bits_per_coded_sample = 24;
        e->rawImageSize = m_header.biSizeImage;
    } else {
        e->enc = OpenEncoder(codec, w, h, fps);
        if (!e->enc) {
            m_error = QStringLiteral("AVI Compressed Stream creation failed. Compression is not supported for this "
                                     "type of data.");
            return AVERROR(EINVAL);
        }
        if (e->enc->extradata_size > 0) {
            m_error = QStringLiteral("AVI Compressed Stream creation failed. Compression is not supported for this "
                                     "type of data.");
            return AVERROR(EINVAL);
        }
        avcodec_parameters_from_context(par, e->enc.get());
        e->frame = av_frame_alloc();
        e->frame->format = e->enc->pix_fmt;
        e->frame->width = w;
        e->frame->height = h;
        e->sws = sws_getContext(w, h, AV_PIX_FMT_BGR24, w, h, e->enc->pix_fmt, SWS_BICUBIC, nullptr, nullptr,
                                nullptr);
        if (!e->sws || av_frame_get_buffer(e->frame, 0) < 0) {
            m_error = QStringLiteral("AVI Compressed Stream creation failed. There is not enough memory to "
                                     "complete the operation.");
            return AVERROR(ENOMEM);
        }
    }
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "flipped_raw_rgb", "1", 0);
    r = avformat_write_header(e->fmt, &opts);
    av_dict_free(&opts);
    if (r < 0) {
        m_error = QStringLiteral("AVI Compressed Stream format setting failed.");
        return r;
    }
    e->headerWritten = true;
    try {
        e->buffer = gc::makeFrameBody(std::size_t(m_header.biSizeImage) + kLineBytes);
    } catch (const std::bad_alloc&) {
        m_error = QStringLiteral("AVI Compressed Stream creation failed. There is not enough memory to "
                                 "complete the operation.");
        return AVERROR(ENOMEM);
    }
    e->bufferBytes = m_header.biSizeImage;
    m_engine = std::move(e);
    m_next = 0;
    return 0;
}

void CAviWriter::ReserveFrames(int frames)
{
    if (!m_engine || m_engine->enc || frames < 1)
        return;
    // Each frame's chunk (8 bytes of head and the body, of even length). The index and what
    // else the muxer writes at the end come after them: once every frame is written the file
    // goes past the room, and nothing of it is left to give back.
    m_engine->file.reserve(m_engine->file.size() + qint64(frames) * (qint64(m_header.biSizeImage) + 8));
}

int CAviWriter::AddFrame(const std::uint8_t* body)
{
    const int index = m_next++;
    if (!m_engine || !body)
        return AVERROR(EINVAL);
    Engine& e = *m_engine;
    const std::size_t n = e.bufferBytes;
    std::uint8_t* out = e.buffer.get();
    if (!e.enc) {
        // The frame goes to the file behind its chunk head (8 bytes): placed in the buffer at
        // the same place within a cache line as in the file, the system copies it into the
        // file's pages line by line.
        const std::int64_t at = avio_tell(e.io) + 8;
        out += std::size_t(at) % kLineBytes;
    }
    Complement(body, out, n);

    if (!e.enc) {
        AVPacket* p = e.packet;
        av_packet_unref(p);
        // A counted reference to the frame buffer, so that the muxer takes the packet as it
        // is instead of copying it; the packet is written before AddFrame returns.
        p->buf = av_buffer_create(out, n, [](void*, std::uint8_t*) {}, nullptr, 0);
        p->data = out;
        p->size = int(n);
        p->pts = p->dts = index;
        p->duration = 1;
        p->flags = AV_PKT_FLAG_KEY;
        const int r = e.WritePacket(p);
        av_packet_unref(p);
        return r;
    }
    const int w = m_header.biWidth;
    const int h = m_header.biHeight;
    const int stride = int(CFrameData::Stride(w));
    // The body is bottom-up: start at its last stored row and walk up.
    const std::uint8_t* src[1] = {out + std::size_t(stride) * std::size_t(h - 1)};
    const int srcStride[1] = {-stride};
    if (av_frame_make_writable(e.frame) < 0)
        return AVERROR(ENOMEM);
    sws_scale(e.sws, src, srcStride, 0, h, e.frame->data, e.frame->linesize);
    e.frame->pts = index;
    return e.Encode(e.frame);
}

bool CAviWriter::Finish()
{
    if (!m_engine) {
        m_error = QStringLiteral("AVI Engine failed to initialize. Check filename %1.").arg(m_fileName);
        return false;
    }
    Engine& e = *m_engine;
    int r = 0;
    if (e.enc)
        r = e.Encode(nullptr);
    if (r >= 0)
        r = av_write_trailer(e.fmt);
    avio_flush(e.io);
    if (r >= 0 && e.rawImageSize)
        e.PatchImageSize();
    if (r < 0 || e.ioFailed || e.io->error < 0 || !e.file.commit()) {
        m_error = QStringLiteral("A disk error occurred while writing the file %1.").arg(m_fileName);
        m_engine.reset();
        return false;
    }
    m_engine.reset();
    return true;
}

void CAviWriter::ReleaseEngine()
{
    m_engine.reset();
}

AviExportResult ExportFirstSetToAvi(const QString& path, int fps, const CAviWriter::CodecChooser& choose,
                                    const std::function<void(int)>& progress)
{
    AviExportResult res;
    CFrameList* frames = g_frameManager.Frames(0);
    if (!frames) {
        res.errorText = QStringLiteral("AVI Stream creation failed. Check Bitmap info.");
        return res;
    }
    const int w = g_frameManager.Width(0);
    const int h = g_frameManager.Height(0);
    CAviWriter writer;
    writer.m_fps = std::uint32_t(ClampExportFps(fps));
    writer.SetBitmapHeader(MakeBitmapHeader(w, h));
    writer.m_fileName = path;
    writer.MakeExtAvi();
    const int init = writer.InitEngine(choose);
    if (init == 1) {
        res.status = AviExportResult::Cancelled;
        return res;
    }
    if (init != 0) {
        res.errorText = writer.ErrorText();
        return res;
    }
    const int n = frames->size();
    writer.ReserveFrames(n);
    // Only compacted frames (or frames of another size) need it.
    std::vector<std::uint8_t> scratch;
    bool ok = true;
    for (int i = 0; i < n && ok; ++i) {
        if (progress)
            progress(int(std::int64_t(i) * 100 / n));
        const CFrameData* f = frames->get(i);
        const std::uint8_t* body = nullptr;
        if (f && f->Width() == w && f->Height() == h && f->HasBody()) {
            body = f->Body();
        } else if (f) {
            // A compacted frame (or one of another size) through a body of the set's size.
            scratch.assign(writer.BitmapHeader().biSizeImage, std::uint8_t(0));
            if (f->Width() == w && f->Height() == h)
                ExpandFrameInto(*f, scratch);
            else {
                CFrameData copy(w, h, f);
                std::memcpy(scratch.data(), copy.Body(), std::min(scratch.size(), copy.BodyBytes()));
            }
            body = scratch.data();
        }
        if (!body || writer.AddFrame(body) < 0) {
            res.errorText = QStringLiteral("A disk error occurred while writing the file %1.").arg(writer.m_fileName);
            ok = false;
            break;
        }
        ++res.framesWritten;
    }
    if (progress)
        progress(0);
    if (!ok) {
        writer.ReleaseEngine();
        return res;
    }
    if (!writer.Finish()) {
        res.errorText = writer.ErrorText();
        return res;
    }
    res.status = AviExportResult::Written;
    return res;
}

} // namespace media
