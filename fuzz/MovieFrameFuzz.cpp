// Feeds bytes to the video import's frame reader after its first frame: the first byte picks a
// path through the movie (forwards frame by frame, jumps ahead, seeks back, times past the
// end or before the start), the rest is the file (in memory, as a video cut or damaged after
// its first frame reads). Each picture asked for is decoded into a body of exactly its size.
#include "frametools/media/MovieImage.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t path = data[0];
    media::MovieImage m;
    if (!m.OpenBytes(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1))))
        return 0;
    if (m.Width() < 1 || m.Height() < 1 || m.Width() > media::kMaxSide || m.Height() > media::kMaxSide)
        std::abort();
    const int w = 1 + (path & 15), h = 1 + ((path >> 4) & 15);
    const double step = std::max(m.FrameDuration(), 0.001);
    const double length = std::isfinite(m.Length()) ? m.Length() : 0;
    // Times: frames 0..5 in order, then one of the paths.
    std::vector<double> times;
    for (int i = 0; i < 6; ++i)
        times.push_back(i * step);
    switch (path % 4) {
    case 0: times.insert(times.end(), {length / 2, length - step, length + 10 * step}); break;
    case 1: times.insert(times.end(), {length / 2, step, 0.0, length / 3}); break;
    case 2: times.insert(times.end(), {-1.0, 1e9, 3 * step, 2 * step}); break;
    default: times.insert(times.end(), {length, length / 4, length / 2, length / 4}); break;
    }
    std::vector<std::uint8_t> body;
    std::vector<std::uint8_t> into(std::size_t(w + 3) * 3 * std::size_t(h));
    for (double t : times) {
        if (m.GetFrame(t, w, h, body) && body.size() < std::size_t(w) * 3 * std::size_t(h))
            std::abort();
        m.GetFrameInto(t, w, h, into.data(), std::size_t(w + 3) * 3);
    }
    return 0;
}
