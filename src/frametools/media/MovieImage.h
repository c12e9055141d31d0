#pragma once
// Frames of a video file by time, through FFmpeg (libavformat, libavcodec, libswscale).
//
// The video stream is the best video stream of the file, else its only stream. Its length
// comes from the stream's duration or else the container's; its rate from the average or
// else the real frame rate. Frames are decoded one after the other: a request for time t
// gives the latest frame whose time (from the stream's start) is at most t, decoding on from
// where the last request ended (a request before that starts over from a seek). Pictures come
// out as 24-bit bottom-up bodies of the size asked for (B, G, R, rows padded to 4 bytes).
// Once frames are asked for one after the other, the next few are decoded ahead on a thread
// of the reader's own (with the same decoder settings), so that decoding runs while the
// caller converts and stores the last picture; the object is still used from one thread.
//
// Files are bounded: pictures larger than kMaxSide either way, or without a size, are refused.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace media {

constexpr int kMaxSide = 16384;

// What the import needs of a video, so that its loops run on fakes as well.
class IMovieSource {
public:
    virtual ~IMovieSource() = default;
    // Seconds.
    virtual double Length() const = 0;
    virtual double FrameDuration() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The picture at time t scaled to w x h into body (resized to the stride x h bytes of a
    // 24-bit frame). False at or past the end of the stream, or when decoding fails.
    virtual bool GetFrame(double t, int w, int h, std::vector<std::uint8_t>& body) = 0;
    // The same straight into a body of stride bytes a row (at least the 24-bit stride of w);
    // the bytes of each row past 3 w are set to zero.
    virtual bool GetFrameInto(double t, int w, int h, std::uint8_t* body, std::size_t stride);
};

class MovieImage final : public IMovieSource {
public:
    MovieImage();
    ~MovieImage() override;
    MovieImage(const MovieImage&) = delete;
    MovieImage& operator=(const MovieImage&) = delete;

    bool Open(const QString& path);
    // The same over bytes in memory (kept by the object).
    bool OpenBytes(const QByteArray& bytes);
    void Close();

    double Length() const override { return m_length; }
    double FrameDuration() const override { return m_frameDuration; }
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    bool GetFrame(double t, int w, int h, std::vector<std::uint8_t>& body) override;
    bool GetFrameInto(double t, int w, int h, std::uint8_t* body, std::size_t stride) override;

    // The stream's frame rate (0 when the file gives none).
    double FrameRate() const { return m_rate; }
    // The "title" of the video stream (AVI: its strn chunk).
    QString StreamTitle() const { return m_title; }
    // duration x rate, truncated; a rate below 1 counts as 20.
    int FrameCount() const;

private:
    struct Impl;
    bool openWith(const char* url);
    std::unique_ptr<Impl> m_impl;
    double m_length = 0;
    double m_frameDuration = 0.05;
    double m_rate = 0;
    int m_width = 0;
    int m_height = 0;
    QString m_title;
};

} // namespace media
