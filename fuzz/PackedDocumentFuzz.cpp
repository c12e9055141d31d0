// Feeds bytes to the packed-document path of the open: the first byte chooses the modes the
// document reader depends on (FuzzModes.h), the rest is the file. It is written to a private
// folder, unpacked there as the open does, and the working copy read the way the open reads it.
// An unpacking that fails leaves no working copy; one that succeeds leaves a copy no larger
// than the cap, which reads from the file as its bytes read from memory.
#include "canvas/shapes/DocumentLayers.h"
#include "core/model/PackedDocument.h"
#include "core/model/DocumentFile.h"
#include "platform/ByteStream.h"
#include "FuzzCaps.h"
#include "FuzzModes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// The largest working copy an unpacking here may write.
constexpr std::uint64_t kCap = 1u << 20;

// A private folder for this process, in memory when /dev/shm is there; removed at exit.
const QString& folder()
{
    static const QString* const dir = [] {
        const bool shm = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
        QByteArray pattern = (shm ? QByteArray("/dev/shm") : QFile::encodeName(QDir::tempPath())) + "/gc-packfuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return new QString(QFile::decodeName(pattern));
    }();
    static const bool removedAtExit = std::atexit([] { QDir(*dir).removeRecursively(); }) == 0;
    (void)removedAtExit;
    return *dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    SetReaderModes(data[0]);
    FuzzCapShapes();
    const QString archive = folder() + QStringLiteral("/input.rar");
    const QString work = folder() + u'/' + QLatin1String(vid::kWorkingName);
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1)) != qint64(size - 1))
            std::abort();
    }
    const packdoc::UnpackResult unpacked = packdoc::ExtractDocument(archive, work, kCap);
    if (unpacked != packdoc::UnpackResult::Ok) {
        if (QFileInfo::exists(work))
            std::abort();
        return 0;
    }
    QByteArray copy;
    if (!gc::readWholeFile(work, copy, kCap + 1) || std::uint64_t(copy.size()) > kCap)
        std::abort();

    if (!FuzzDocumentWithinCap(reinterpret_cast<const std::uint8_t*>(copy.constData()), std::size_t(copy.size())))
        return 0;
    // The open: the head decides, a document reads from the file.
    QFile file(work);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        std::abort();
    char head[vid::kHeaderBytes];
    const qint64 got = file.read(head, sizeof head);
    if (vid::ClassifyHeader(head, got > 0 ? std::size_t(got) : 0) != vid::FileKind::Document || !file.seek(0))
        return 0;
    CDocumentLayers layers, memoryLayers;
    vid::DocumentContent content, fromMemory;
    const bool read = vid::ReadDocument(file, &layers, content);
    if (vid::ReadDocument(copy, &memoryLayers, fromMemory) != read)
        std::abort();
    if (read && (content.sets->GetCount() != fromMemory.sets->GetCount() || content.music != fromMemory.music ||
                 layers.m_layers.size() != memoryLayers.m_layers.size()))
        std::abort();
    return 0;
}
