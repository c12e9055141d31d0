/*
 * Writes one file made of the template's bytes, the effect data, the music and last the template's
 * length. ExportPlayer checks the template and the target, then does all writing inside one
 * gc::writeFileAtomic callback, where copyBytes and WriteTrailer follow each other on the same
 * device. A false from either ends the callback with false. Progress goes through 5, 90, 95 and
 * 100, and ends with 0.
 */
#include "canvas/export/PlayerExport.h"

#include "core/model/FrameManager.h"
#include "platform/AppPaths.h"
#include "platform/ByteStream.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <sys/stat.h>

#include <array>
#include <memory>

namespace playerfile {

namespace {

// One mebibyte, the most that is held in memory at a time: 2.5 MiB are copied as 1, 1 and 0.5 MiB.
constexpr qint64 kChunk = 1 << 20;

// Copies exactly n bytes of in (from its position) to out in chunks; false when in gives fewer.
bool copyBytes(QIODevice& in, std::uint64_t n, gc::ByteWriter& out)
{
    std::unique_ptr<char[]> buf(new char[kChunk]);
    while (n > 0 && out.ok()) {
        const qint64 want = qint64(std::min<std::uint64_t>(n, std::uint64_t(kChunk)));
        const qint64 got = in.read(buf.get(), want);
        // Covers a read error, which gives -1, as well as a file that has become shorter since its
        // size was taken.
        if (got != want)
            return false;
        out.bytes(buf.get(), std::size_t(got));
        n -= std::uint64_t(got);
    }
    return out.ok();
}

// Compares device and inode instead of the paths, so links and different spellings of one file are
// recognised. If either file cannot be examined the answer is false, which lets a target that does
// not exist yet pass.
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    const QByteArray pa = QFile::encodeName(a), pb = QFile::encodeName(b);
    if (::stat(pa.constData(), &sa) != 0 || ::stat(pb.constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

bool WriteTrailer(QIODevice& out, std::uint64_t templateBytes, const ExportContent& content,
                  const Progress& progress)
{
    const CFrameManager* sets = content.sets;
    const int layers = content.layers ? int(content.layers->size()) : 0;
    // These limits are tested before the first byte goes out. The template size has to fit the
    // 32-bit field at the end of the trailer.
    if (!sets || sets->GetCount() < 1 || layers > kMaxLayers || templateBytes > 0xFFFFFFFFull)
        return false;
    QFile music;
    std::uint64_t musicBytes = 0;
    // The music is opened and measured before anything is written, so an unusable file fails
    // early. A sequential device is refused because it has no size to record.
    if (!content.musicPath.isEmpty()) {
        if (!gc::openRegularFile(music, content.musicPath) || music.isSequential() || music.size() > 0xFFFFFFFFll)
            return false;
        musicBytes = std::uint64_t(music.size());
    }
    gc::ByteWriter w(out);
    // From here the order and width of the writes are the file format; a change must be matched by
    // the reader.
    w.bytes(kMagic, 4);
    w.u8(kVersion);
    w.zeros(5);
    w.u16(content.rows);
    w.u16(content.cols);
    w.i16(content.cellMulX);
    w.i16(content.cellMulY);
    if (!sets->SaveToStream(w))
        return false;
    if (progress)
        progress(90);
    w.i16(content.canvasWidth);
    w.i16(content.canvasHeight);
    w.u16(std::uint16_t(layers));
    for (int i = 0; i < layers; ++i)
        if (!(*content.layers)[std::size_t(i)]->Save(w))
            return false;
    if (progress)
        progress(95);
    // The length comes before the data, and 0 means that no music bytes follow. An empty music
    // file thus gives the same output as no path.
    w.u32(std::uint32_t(musicBytes));
    if (musicBytes && !copyBytes(music, musicBytes, w))
        return false;
    w.u32(std::uint32_t(templateBytes));
    return w.finish();
}

ExportResult ExportPlayer(const QString& templatePath, const QString& target, const ExportContent& content,
                          const Progress& progress, QString* errorText)
{
    const auto failed = [errorText](ExportResult r, const QString& why) {
        if (errorText)
            *errorText = why;
        return r;
    };
    // The destructor reports 0 on each way out, so neither the early returns nor the success path
    // has to. It comes after the 100 of a finished export.
    struct EndProgress {
        const Progress& p;
        ~EndProgress()
        {
            if (p)
                p(0);
        }
    } end{progress};

    QFile templ;
    if (!gc::openRegularFile(templ, templatePath) || templ.isSequential() || templ.size() <= 0)
        return failed(ExportResult::NoTemplate,
                      QObject::tr("The player program %1 cannot be read.").arg(QDir::toNativeSeparators(templatePath)));
    // Tested before the atomic write starts, as that would replace the template with the exported
    // player.
    if (sameFile(templatePath, target))
        return failed(ExportResult::SameAsTemplate, QObject::tr("The player program cannot be written over itself."));
    const std::uint64_t templateBytes = std::uint64_t(templ.size());
    QString why;
    const bool ok = gc::writeFileAtomic(target, [&](QIODevice& file) {
        {
            // This writer is finished and gone before WriteTrailer puts its own on the same
            // device, so the trailer starts right after the template's last byte.
            gc::ByteWriter w(file);
            if (!copyBytes(templ, templateBytes, w) || !w.finish())
                return false;
        }
        if (progress)
            progress(5);
        return WriteTrailer(file, templateBytes, content, progress);
    }, &why);
    if (!ok)
        return failed(ExportResult::WriteFailed, why);
    if (!QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                           QFileDevice::ReadOther | QFileDevice::ExeOther))
        return failed(ExportResult::WriteFailed, QObject::tr("The player could not be made executable."));
    if (progress)
        progress(100);
    return ExportResult::Ok;
}

QString TemplatePath()
{
    return QDir(gc::AppPaths::programDir()).filePath(QString::fromLatin1(kTemplateName));
}

} // namespace playerfile
