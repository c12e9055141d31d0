#include "player/PlayerTrailer.h"

#include "platform/ByteStream.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace playerfile {

namespace {

// Checks the frame-set section at the reader's position against the player's limits (which
// are tighter than the section reader's own): 1..16 sets, sides 1..32767, at least one frame
// a set, all frame bytes present. Leaves the reader failed or at the section's end.
bool scanSections(gc::ByteReader& in)
{
    const std::uint32_t n = in.u32();
    if (!in.ok() || n < 1 || n > std::uint32_t(kMaxSets)) {
        in.fail("frame-set count outside 1..16");
        return false;
    }
    std::int32_t w[kMaxSets], h[kMaxSets];
    for (std::uint32_t i = 0; i < n; ++i) {
        w[i] = in.i32();
        h[i] = in.i32();
        if (!in.ok())
            return false;
        if (w[i] < 1 || w[i] > kMaxSide || h[i] < 1 || h[i] > kMaxSide) {
            in.fail("frame size outside 1..32767");
            return false;
        }
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!in.skip(CFrameManager::kNameBytes))
            return false;
        const std::uint32_t k = in.u32();
        if (!in.ok())
            return false;
        if (k < 1) {
            in.fail("a frame set without frames");
            return false;
        }
        const std::uint64_t body = std::uint64_t(CFrameData::Stride(w[i])) * std::uint64_t(h[i]);
        if (!in.needArray(k, body) || !in.skip(std::uint64_t(k) * body))
            return false;
    }
    return true;
}

} // namespace

ReadResult ReadTrailer(std::span<const std::uint8_t> bytes, PlayerEffect& out)
{
    const std::uint64_t size = bytes.size();
    if (size < 4 + 10)
        return ReadResult::NoTrailer;
    std::uint32_t t = 0;
    {
        gc::ByteReader tail(bytes.data() + size - 4, 4);
        t = tail.u32();
    }
    // The head must lie wholly before the last four bytes.
    if (std::uint64_t(t) + 10 > size - 4)
        return ReadResult::NoTrailer;
    const std::uint8_t* head = bytes.data() + t;
    // The version passes as a signed byte up to '1' (0x00..0x31 and 0x80..0xFF).
    if (std::memcmp(head, kMagic, 4) != 0 || std::int8_t(head[4]) > std::int8_t(kVersion))
        return ReadResult::NoTrailer;

    // The body: from T + 18 up to (not including) the last four bytes.
    const std::uint64_t end = size - 4;
    if (std::uint64_t(t) + kHeadBytes > end)
        return ReadResult::Bad;
    gc::ByteReader in(bytes.data() + t, end - t);
    in.skip(kHeadBytes);
    const std::uint64_t sectionAt = in.pos();
    if (!scanSections(in))
        return ReadResult::Bad;
    in.seek(sectionAt);
    if (!out.sets.Load(in) || !in.ok())
        return ReadResult::Bad;
    out.canvasWidth = in.i16();
    out.canvasHeight = in.i16();
    const std::int16_t layers = in.i16();
    if (!in.ok())
        return ReadResult::Bad;
    // A negative count means none; each record takes at least 5 bytes.
    if (layers > 0 && !in.needArray(std::uint64_t(layers), 5))
        return ReadResult::Bad;
    for (int i = 0; i < layers; ++i) {
        auto layer = std::make_unique<CLayer>();
        if (!layer->Load(in))
            return ReadResult::Bad;
        out.layers.push_back(std::move(layer));
    }
    const std::uint32_t music = in.u32();
    if (!in.ok() || music > in.remaining())
        return ReadResult::Bad;
    out.musicOffset = std::uint64_t(t) + in.pos();
    out.musicSize = music;
    in.skip(music);
    if (!in.ok() || !in.atEnd())
        return ReadResult::Bad;
    return ReadResult::Ok;
}

PlayerFile::PlayerFile() = default;

PlayerFile::~PlayerFile()
{
    if (!m_bytes.empty())
        ::munmap(const_cast<std::uint8_t*>(m_bytes.data()), m_bytes.size());
}

bool PlayerFile::open(const QString& path)
{
    // A regular file only: a pipe would hold the player until something writes to it.
    const int fd = gc::openRegularFd(path);
    if (fd < 0)
        return false;
    struct stat st {};
    void* p = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        // The whole file is read once, front to back: its pages are mapped in one go.
        p = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED)
        return false;
    m_bytes = {static_cast<const std::uint8_t*>(p), std::size_t(st.st_size)};
    return true;
}

QString ExtractMusic(std::span<const std::uint8_t> bytes, const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(QString::fromLatin1(kMusicName));
    const bool written = gc::writeFileAtomic(path, [&](QIODevice& f) {
        constexpr std::size_t kChunk = 1 << 20;
        for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
            const std::size_t n = std::min(kChunk, bytes.size() - at);
            if (f.write(reinterpret_cast<const char*>(bytes.data() + at), qint64(n)) != qint64(n))
                return false;
        }
        return true;
    });
    return written ? path : QString();
}

} // namespace playerfile
