/*
 * Moves a document out of and into RAR archives. ExtractDocument clears the target, walks the
 * entries to the first one with the wanted name, bounds it by RoomFor and streams it out through
 * writeEntry. PackWithArchiver goes the other way: it runs an outside program with the list from
 * PackArguments and checks the file that program leaves. The test setters replace the measured
 * room and the searched program through file-wide statics, which stay in force until they are set
 * again.
 */
#include "core/model/PackedDocument.h"

#include "platform/ByteStream.h"
#include "platform/CodePage.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <archive.h>
#include <archive_entry.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace packdoc {

namespace {

constexpr char kEntryName[] = "GlowcastDoc.vid";
constexpr qint64 kChunk = 1 << 20;
// What an unpacking reads from the archive at a time: the decompressor hands out its own
// blocks, so a small buffer costs nothing and is not touched a megabyte at a time per entry.
constexpr std::size_t kEntryPiece = 64 * 1024;

// No lock guards these three, so the setters must not run while another thread packs or unpacks.
QString s_testProgram;
bool s_useTestProgram = false;
std::optional<UnpackRoom> s_testRoom;

struct ArchiveFree {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<struct archive, ArchiveFree>;

// Closes a descriptor the archive reader was given (the reader leaves it open).
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

// The part of an archive path after its last separator (RAR names may use either).
QString baseName(const QString& path)
{
    // lastIndexOf gives -1 for a separator that is absent, so the larger result is the last
    // separator of either kind: "a/b\c.vid" gives "c.vid".
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? path : path.mid(cut + 1);
}

QString entryName(struct archive_entry* e)
{
    if (const char* utf8 = archive_entry_pathname_utf8(e))
        return QString::fromUtf8(utf8);
    // A name without UTF-8 is in the code page of the files (that of the chosen language).
    if (const char* raw = archive_entry_pathname(e))
        return gc::fromAnsi(QByteArray(raw));
    // An empty name never equals kEntryName, so ExtractDocument skips such an entry.
    return QString();
}

bool startsWithRar(const QString& path)
{
    QFile f;
    if (!gc::openRegularFile(f, path))
        return false;
    char head[3];
    // The length is tested first, so a file shorter than three bytes never has the unset part of
    // head compared.
    return f.read(head, 3) == 3 && head[0] == 'R' && head[1] == 'a' && head[2] == 'r';
}

// Streams the current entry into target, at most maxBytes of it; no file stays unless it
// went out whole.
UnpackResult writeEntry(struct archive* a, const QString& target, std::uint64_t maxBytes)
{
    // Only the size check in the lambda changes this, so read and write errors are reported as
    // Failed.
    UnpackResult result = UnpackResult::Failed;
    const bool ok = gc::writeFileAtomic(target, [&](QIODevice& out) {
        std::vector<char> buf(kEntryPiece);
        std::uint64_t total = 0;
        for (;;) {
            const la_ssize_t n = archive_read_data(a, buf.data(), buf.size());
            if (n == 0)
                return true;
            if (n < 0)
                return false;
            // The bytes are counted before they are written, so at most maxBytes go out; an entry
            // of exactly maxBytes still passes. This count is what bounds an entry whose header
            // states no size or too small a one.
            total += std::uint64_t(n);
            if (total > maxBytes) {
                result = UnpackResult::TooLarge;
                return false;
            }
            if (out.write(buf.data(), n) != n)
                return false;
        }
    });
    return ok ? UnpackResult::Ok : result;
}

} // namespace

QString UnpackResultText(UnpackResult r)
{
    switch (r) {
    case UnpackResult::Ok: return {};
    case UnpackResult::NoEntry: return QObject::tr("The packed document holds no \"GlowcastDoc.vid\".");
    case UnpackResult::TooLarge:
        return QObject::tr("The packed document is larger than the memory or the free space of the temporary folder.");
    case UnpackResult::Failed:
        return QObject::tr("The packed document could not be unpacked (not an archive this program reads, damaged, "
                           "encrypted, or the temporary folder could not be written).");
    }
    return {};
}

UnpackResult ExtractDocument(const QString& archivePath, const QString& target, std::uint64_t maxBytes)
{
    // Whatever happens below, no earlier working copy is mistaken for this archive's.
    QFile::remove(target);
    if (QFile::exists(target))
        return UnpackResult::Failed;

    // A regular file only, opened here: the archive reader never waits on a pipe or reads a
    // device without end.
    const int fd = gc::openRegularFd(archivePath);
    if (fd < 0)
        return UnpackResult::Failed;
    // Declared before the archive pointer so that it is destroyed after it: the reader is freed
    // first and its descriptor closed last, on every return below.
    const FdCloser closer{fd};
    ArchivePtr a(archive_read_new());
    if (!a)
        return UnpackResult::Failed;
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
    if (archive_read_open_fd(a.get(), fd, 1 << 16) != ARCHIVE_OK)
        return UnpackResult::Failed;

    struct archive_entry* e = nullptr;
    for (;;) {
        const int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF)
            return UnpackResult::NoEntry;
        // ARCHIVE_WARN still delivers a usable entry; any other status except the end of the
        // archive gives up.
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
            return UnpackResult::Failed;
        // Both the type and the name must fit, so a folder called GlowcastDoc.vid is passed over.
        const bool wanted = archive_entry_filetype(e) == AE_IFREG &&
                            baseName(entryName(e)).compare(QLatin1String(kEntryName), Qt::CaseInsensitive) == 0;
        if (!wanted) {
            if (archive_read_data_skip(a.get()) != ARCHIVE_OK)
                return UnpackResult::Failed;
            continue;
        }
        const UnpackRoom room = RoomFor(target);
        // The tightest bound wins: 64 GiB allowed, 3 GiB free and 20 GiB of memory give 3 GiB. The
        // room is measured after the old target was deleted, so the space that freed can count.
        const std::uint64_t limit = std::min({maxBytes, room.freeBytes, room.memoryBytes});
        // The sign is tested before the cast, since a negative size would turn into a huge
        // unsigned one.
        if (archive_entry_size_is_set(e) && archive_entry_size(e) >= 0 &&
            std::uint64_t(archive_entry_size(e)) > limit)
            return UnpackResult::TooLarge;
        // The first matching entry decides the result; a later one of the same name is not tried
        // when this one fails.
        return writeEntry(a.get(), target, limit);
    }
}

UnpackRoom RoomFor(const QString& target)
{
    if (s_testRoom)
        return *s_testRoom;
    // Both figures start at 0, so a value that cannot be measured makes the limit 0 and any
    // document with content is refused as too large.
    UnpackRoom room;
    const QStorageInfo storage(QFileInfo(target).absolutePath());
    const qint64 available = storage.isValid() ? storage.bytesAvailable() : -1;
    // The comparison keeps the unsigned subtraction from wrapping: 100 MiB available leave 36 MiB,
    // 50 MiB leave 0.
    if (available > 0)
        room.freeBytes = std::uint64_t(available) > kKeepFreeBytes ? std::uint64_t(available) - kKeepFreeBytes : 0;
    struct sysinfo info {};
    // sysinfo counts in units of mem_unit bytes, so the sum has to be multiplied by it.
    if (::sysinfo(&info) == 0)
        room.memoryBytes = (std::uint64_t(info.totalram) + std::uint64_t(info.totalswap)) * info.mem_unit;
    return room;
}

void SetRoomForTests(std::optional<UnpackRoom> room)
{
    s_testRoom = room;
}

QString ArchiverProgram()
{
    // The flag decides, not the text: an empty test program with the flag set means there is no
    // packer, and PackWithArchiver then returns false.
    if (s_useTestProgram)
        return s_testProgram;
    return QStandardPaths::findExecutable(QStringLiteral("rar"));
}

void SetArchiverProgramForTests(const QString& program, bool use)
{
    s_testProgram = program;
    s_useTestProgram = use;
}

QStringList PackArguments(const QString& archivePath, const QString& workingCopy)
{
    // The archive comes before the file to add, as rar expects. The entry takes the working copy's
    // file name, so that must be GlowcastDoc.vid for ExtractDocument to find it again.
    return {QStringLiteral("a"),  QStringLiteral("-o+"),  QStringLiteral("-as"), QStringLiteral("-ep"),
            QStringLiteral("-ibck"), archivePath, workingCopy};
}

bool PackWithArchiver(const QString& program, const QString& workingCopy, const QString& archivePath,
                      const QString& workDir, int timeoutMs)
{
    if (program.isEmpty())
        return false;
    // With the old file gone, an archive found after the run must come from this run.
    QFile::remove(archivePath);
    if (QFile::exists(archivePath))
        return false;
    QProcess p;
    p.setProgram(program);
    p.setArguments(PackArguments(archivePath, workingCopy));
    p.setWorkingDirectory(workDir);
    // A packer that asks a question reads end of file here instead of waiting for an answer.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted())
        return false;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // The wait after the kill lets the process end before its partial archive is deleted.
        p.waitForFinished(5000);
        QFile::remove(archivePath);
        return false;
    }
    // A zero exit code alone is not enough: the file must also exist and start with the RAR
    // letters, or it is deleted.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !startsWithRar(archivePath)) {
        QFile::remove(archivePath);
        return false;
    }
    return true;
}

bool CopyFileAtomic(const QString& source, const QString& dest, QString* errorText)
{
    QFile in;
    if (!gc::openRegularFile(in, source)) {
        if (errorText)
            *errorText = in.errorString();
        return false;
    }
    QString readError;
    const bool ok = gc::writeFileAtomic(
        dest,
        [&](QIODevice& out) {
            std::vector<char> buf(static_cast<std::size_t>(kChunk));
            for (;;) {
                const qint64 n = in.read(buf.data(), kChunk);
                if (n == 0)
                    return true;
                if (n < 0) {
                    readError = in.errorString();
                    return false;
                }
                if (out.write(buf.data(), n) != n)
                    return false;
            }
        },
        errorText);
    // The lambda can only return false to the atomic write, so the reason for a failed read is put
    // in place here, over any text that the write left.
    if (!ok && errorText && !readError.isEmpty())
        *errorText = readError;
    return ok;
}

} // namespace packdoc
