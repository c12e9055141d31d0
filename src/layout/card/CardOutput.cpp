/*
 * Writes one frame-data file for each controller that passes its check, then carries those files
 * and their controller files onto a memory card. RunCardOutput leads the run: it filters the
 * controllers, asks for one save path, writes the data files and records each complete one as a
 * Written entry, the list from which cardStep works. Problems are gathered as text lines in the
 * result, so a bad controller or a failed copy does not hold up the others. The mounted volumes
 * are listed anew before a wipe and at the end, because a card can be pulled out at any time.
 * COutData::OutputToCard fills the job from the editor's globals.
 */
#include "layout/card/CardOutput.h"

#include "core/model/CtrlData.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "platform/ByteStream.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStorageInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace card {

// ---- names ----

namespace {

// The folder part of a path with its trailing '/', or "" for a bare name.
QString folderOf(const QString& path)
{
    // Keeping the slash lets callers append a file name directly: "/out/a.dat" gives "/out/".
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace

QString FileNameOf(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text; a path that ends in
    // '/' gives an empty name.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString ProposedName(std::size_t controllers, std::size_t index)
{
    if (controllers <= 1)
        return QStringLiteral("CtrlData.dat");
    // The number is the controller's place among all controllers, not among those written: if the
    // second of three is the first to be written, the name is "CtrlData_2.dat".
    return QStringLiteral("CtrlData_%1.dat").arg(index + 1);
}

QString FollowingPath(const QString& firstPath, std::size_t index)
{
    // The "_" is looked for in the file name alone, so one in a folder name has no effect. For
    // index 2, "/out/show_1.dat" leads to "/out/show_3.dat", and "/out/show.dat" to "/out/3.dat".
    const QString name = FileNameOf(firstPath);
    const qsizetype us = name.lastIndexOf(u'_');
    const QString stem = us < 0 ? QString() : name.left(us + 1);
    return folderOf(firstPath) + stem + QStringLiteral("%1.dat").arg(index + 1);
}

QString DataPath(const QString& path)
{
    const QString name = FileNameOf(path);
    // Searching the name alone keeps a dot in a folder from being taken for an ending:
    // "/v1.2/show" becomes "/v1.2/show.dat", and "/v1.2/show.bin" gives the same.
    const qsizetype dot = name.lastIndexOf(u'.');
    return folderOf(path) + (dot < 0 ? name : name.left(dot)) + QStringLiteral(".dat");
}

// ---- volumes ----

namespace {

QString readSysfsLine(const QString& path)
{
    QFile f(path);
    // An attribute that cannot be opened reads as empty, which the caller treats as "not
    // removable". The trim below drops the newline that ends a sysfs value.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.read(64)).trimmed();
}

// removable and usb stay false for a volume whose device is not under /dev/ or has no sysfs block
// entry, a network mount for instance.
class SystemVolumes final : public CardVolumes {
public:
    std::vector<CardVolume> mounted() override
    {
        std::vector<CardVolume> out;
        for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
            CardVolume v;
            v.root = s.rootPath();
            v.device = QString::fromLocal8Bit(s.device());
            v.fsType = QString::fromLatin1(s.fileSystemType());
            v.label = s.name();
            v.bytesTotal = s.bytesTotal();
            v.ready = s.isReady();
            v.readOnly = s.isReadOnly();
            if (v.device.startsWith(QLatin1String("/dev/"))) {
                // The entry in /sys/class/block is a link. Resolved, it shows where the device
                // sits in the device tree, for /dev/sdb1 a path ending in "/block/sdb/sdb1"; it is
                // empty when there is no such entry.
                const QString node = QFileInfo(QStringLiteral("/sys/class/block/") + FileNameOf(v.device))
                                         .canonicalFilePath();
                if (!node.isEmpty()) {
                    // A partition's attributes are its disk's, one folder up.
                    const QString disk =
                        QFileInfo::exists(node + QStringLiteral("/partition")) ? QFileInfo(node).path() : node;
                    v.removable = readSysfsLine(disk + QStringLiteral("/removable")) == QLatin1String("1");
                    // The resolved path of a USB device runs through a folder such as "/usb2", so
                    // the bus can be read from the path itself.
                    v.usb = node.contains(QLatin1String("/usb"));
                }
            }
            out.push_back(std::move(v));
        }
        return out;
    }
};

} // namespace

std::unique_ptr<CardVolumes> SystemCardVolumes()
{
    return std::make_unique<SystemVolumes>();
}

bool IsCardVolume(const CardVolume& v)
{
    if (!v.ready || v.readOnly || v.root.isEmpty())
        return false;
    const QString fs = v.fsType.toLower();
    // Only these exact names pass, so a card formatted as exFAT or NTFS is not taken.
    if (fs != QLatin1String("vfat") && fs != QLatin1String("msdos") && fs != QLatin1String("fat"))
        return false;
    const QString dev = v.device.toLower();
    if (dev.contains(QLatin1String("floppy")) || dev.contains(QLatin1String("cdrom")))
        return false;
    const QString name = FileNameOf(dev);
    // Linux names optical drives sr0, sr1 and floppy drives fd0, fd1. The test is on the start of
    // the last path part, so the letters elsewhere in the device path do not matter.
    if (name.startsWith(QLatin1String("sr")) || name.startsWith(QLatin1String("fd")))
        return false;
    // One sign is enough, because none covers all cards: a built-in SD slot (mmcblk0) often
    // reports removable as 0, and so do many USB disks.
    return v.removable || v.usb || name.startsWith(QLatin1String("mmcblk"));
}

std::vector<CardVolume> FindCards(CardVolumes& volumes)
{
    std::vector<CardVolume> cards;
    for (CardVolume& v : volumes.mounted()) {
        if (IsCardVolume(v))
            cards.push_back(std::move(v));
    }
    // The mount order can change between calls; sorting gives FindCardDrive and the start folder
    // of the card dialog a steady first card.
    std::sort(cards.begin(), cards.end(), [](const CardVolume& a, const CardVolume& b) { return a.root < b.root; });
    return cards;
}

namespace {

QString canonical(const QString& path)
{
    // canonicalFilePath is empty for a path that does not exist; the cleaned text then stands in,
    // so a vanished folder can still be compared. Links and a closing '/' are evened out, which
    // makes "/media/card/" equal to "/media/card".
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(path) : c;
}

// The result points into cards, so the vector must outlive it. A folder inside a card does not
// match, only the mount point itself.
const CardVolume* cardAt(const std::vector<CardVolume>& cards, const QString& folder)
{
    const QString want = canonical(folder);
    for (const CardVolume& c : cards) {
        if (canonical(c.root) == want)
            return &c;
    }
    return nullptr;
}

} // namespace

bool MayWipe(const QString& root, CardVolumes& volumes)
{
    if (root.trimmed().isEmpty())
        return false;
    // Both sides are resolved, so a link that leads to "/" or to the home folder is refused as
    // well, even where that volume would pass as a card.
    const QString c = canonical(root);
    if (c == QLatin1String("/") || c == canonical(QDir::homePath()))
        return false;
    return cardAt(FindCards(volumes), root) != nullptr;
}

// ---- files onto the card ----

bool FlushPath(const QString& path, QString* why)
{
    // Reads errno when called, so it must run straight after the call that failed.
    const auto fail = [why] {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    };
    const QByteArray native = QFile::encodeName(path);
    // Read-only is enough for fsync and is the mode in which a folder can be opened too, so one
    // function serves both the files and the card's root.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail();
    if (::fsync(fd) != 0) {
        // close may overwrite errno; the fsync error is kept and put back so that fail() reports
        // the real cause.
        const int e = errno;
        ::close(fd);
        errno = e;
        return fail();
    }
    // close can still report a write error, so its result counts as part of the flush.
    return ::close(fd) == 0 || fail();
}

CopyFault CopyFileFlushed(const QString& src, const QString& dst, const CopyProgress& progress, QString* why)
{
    QFile in;
    if (!gc::openRegularFile(in, src)) {
        if (why)
            *why = gc::readFailureReason(src);
        return CopyFault::OpenSource;
    }
    const std::int64_t total = in.size();
    CopyFault fault = CopyFault::None;
    QString writeError;
    // The lambda gives up by returning false and leaves its reason in fault. A failure outside the
    // lambda leaves fault at None, and that is how the two are told apart afterwards.
    const bool ok = gc::writeFileAtomic(dst, [&](QIODevice& out) {
        constexpr qint64 kChunk = 1 << 20;
        QByteArray buf(kChunk, Qt::Uninitialized);
        std::int64_t done = 0;
        // The call with 0 allows a cancel before the first byte, and it is the one call that an
        // empty file gets.
        if (progress && !progress(0, total)) {
            fault = CopyFault::Cancelled;
            return false;
        }
        while (done < total) {
            // The last read is cut to what is left: 2,500,000 bytes go over as 1,048,576,
            // 1,048,576 and 402,848. A read that yields nothing before total is reached means the
            // source shrank or failed, and both count as SizeChanged.
            const qint64 n = in.read(buf.data(), std::min<qint64>(kChunk, total - done));
            if (n <= 0) {
                fault = CopyFault::SizeChanged;
                return false;
            }
            if (out.write(buf.constData(), n) != n) {
                fault = CopyFault::Write;
                return false;
            }
            done += n;
            if (progress && !progress(done, total)) {
                fault = CopyFault::Cancelled;
                return false;
            }
        }
        // Bytes left after total mean that the source grew during the copy; it is given up rather
        // than kept as a cut-off file.
        if (!in.atEnd()) {
            fault = CopyFault::SizeChanged;
            return false;
        }
        return true;
    }, &writeError);
    if (!ok) {
        // None here means that the lambda had no complaint and the atomic write itself failed. why
        // is filled for Write alone; Cancelled and SizeChanged leave it untouched.
        fault = fault == CopyFault::None ? CopyFault::Write : fault;
        if (why && fault == CopyFault::Write)
            *why = writeError;
        return fault;
    }
    // This flush opens dst by its final name, so it has to follow the replacement. If it fails,
    // the result is Write although dst is already in place.
    return FlushPath(dst, why) ? CopyFault::None : CopyFault::Write;
}

bool WipeFolder(const QString& root, const QStringList& keep, QString* why)
{
    bool ok = true;
    const QDir dir(root);
    // Hidden and System bring in dot files and broken links, which would otherwise stay behind.
    // NoDotAndDotDot is essential: without it the loop would be handed "..", the folder above
    // root.
    const auto entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : entries) {
        if (keep.contains(name))
            continue;
        std::error_code ec;
        // The error_code form reports a failure instead of throwing. The loop then goes on to the
        // other entries, and why keeps the first message because it is set only while ok is still
        // true.
        std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(dir.filePath(name)).toStdString()), ec);
        if (ec) {
            if (ok && why)
                *why = QString::fromStdString(ec.message());
            ok = false;
        }
    }
    return ok;
}

// ---- texts ----

QString CtrlFaultText(std::size_t ctrl, const CtrlCheck& check)
{
    // Controllers and ports count from 0 in the code and from 1 in the text: ctrl 0 with port 4
    // reads "Controller 1: port 5 ...".
    const QString c = QStringLiteral("Controller %1: ").arg(ctrl + 1);
    switch (check.fault) {
    case CtrlFault::None: return {};
    case CtrlFault::NoPorts: return c + QStringLiteral("no ports in use.");
    case CtrlFault::TooManyPorts: return c + QStringLiteral("more than 1024 ports; not written.");
    case CtrlFault::BadPixelsPerPort: return c + QStringLiteral("lamps per port outside 1..2048; not written.");
    case CtrlFault::BadPortsPerGroup: return c + QStringLiteral("no ports per group; not written.");
    case CtrlFault::BadPinSet:
        return c + QStringLiteral("port %1 names a pin set that does not exist; not written.").arg(check.port + 1);
    }
    return {};
}

namespace {

QString writeFaultText(const QString& path, const WriteOutcome& o)
{
    switch (o.fault) {
    case WriteFault::FrameMissing:
        return QStringLiteral("%1: frame %2 is missing; the file was not written.").arg(path).arg(o.frame + 1);
    case WriteFault::FrameSize:
        return QStringLiteral("%1: frame %2 has another size; the file was not written.").arg(path).arg(o.frame + 1);
    default:
        return o.errorText.isEmpty() ? QStringLiteral("Write file fail! %1").arg(path)
                                     : QStringLiteral("Write file fail! %1 (%2)").arg(path, o.errorText);
    }
}

// The system's reason, where there is one, closes the line.
QString withReason(const QString& text, const QString& why)
{
    return why.isEmpty() ? text + u'.' : QStringLiteral("%1: %2.").arg(text, why);
}

QString copyFaultText(const QString& dst, CopyFault f, const QString& why = {})
{
    switch (f) {
    case CopyFault::Cancelled: return QStringLiteral("%1: copy cancelled; not on the card.").arg(dst);
    case CopyFault::OpenSource:
        return withReason(QStringLiteral("%1: the source could not be read; not on the card").arg(dst), why);
    // SizeChanged shares this line with Write; CopyFileFlushed gives no reason for it, so the text
    // then ends in a plain full stop.
    default: return withReason(QStringLiteral("%1: could not be written to the card").arg(dst), why);
    }
}

// A data file that was written in full. ctrl is the index into job.ctrls, and bytes is the
// computed length that the file on the card is checked against.
struct Written {
    std::size_t ctrl;
    QString path;
    std::uint64_t bytes;
};

// The controller file of controller i of n: "<layout>_<i>.cfg" with several controllers,
// falling back to "<layout>.cfg"; empty when none exists (or the layout was never saved).
QString layoutCfgFor(const QString& sculptFile, std::size_t n, std::size_t i)
{
    if (sculptFile.isEmpty())
        return {};
    const layout::LayoutFileNames names = layout::LayoutFileNamesFor(sculptFile, n);
    if (i < std::size_t(names.cfgs.size()) && QFileInfo(names.cfgs[qsizetype(i)]).isFile())
        return names.cfgs[qsizetype(i)];
    // With several controllers, each one that lacks a numbered file gets this same one. It is then
    // copied to the same name more than once, and cardStep lists it once in the result.
    const QString single = names.base + QStringLiteral(".cfg");
    return QFileInfo(single).isFile() ? single : QString();
}

// Works in the order wipe, copy, check. A declined wipe is no failure and a failed one adds a
// line; the copying goes on in both cases.
void cardStep(const CardOutputJob& job, const std::vector<Written>& written, const CardVolume& card,
              CardVolumes& volumes, CardOutputUi& ui, CardOutputResult& r)
{
    const QString root = canonical(card.root);
    const QDir dir(root);
    // Data files saved straight onto the card stay, and are not copied onto themselves.
    QStringList onCard;
    for (const Written& w : written) {
        // Both folders are resolved, so a file saved onto the card through a link is recognised,
        // spared by the wipe and not copied.
        if (canonical(QFileInfo(w.path).absolutePath()) == root)
            onCard << FileNameOf(w.path);
    }
    const auto entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    int others = 0;
    // Only foreign entries count, hidden ones included, so no question is asked when the card
    // holds nothing but the new data files.
    for (const QString& e : entries)
        others += onCard.contains(e) ? 0 : 1;
    if (others > 0 && ui.confirmWipe(card, others)) {
        QString why;
        // Asked after the question, because the card may have been pulled out while the dialog was
        // open. If MayWipe refuses, WipeFolder does not run and why stays empty.
        if (!MayWipe(root, volumes) || !WipeFolder(root, onCard, &why))
            r.failures << withReason(QStringLiteral("%1: the card's content could not be deleted").arg(root), why);
    }

    QStringList put; // card files with the sizes they must have
    // Runs parallel to put: entry i is the length that put[i] must have. Both lists must be
    // appended to together.
    std::vector<std::int64_t> sizes;
    const std::size_t n = job.ctrls.size();
    for (const Written& w : written) {
        // Not null: RunCardOutput makes a Written entry only for a controller that is present and
        // passed its check.
        const CCtrlData& ctrl = *job.ctrls[w.ctrl];
        // The controller file.
        const QString cfg = layoutCfgFor(job.sculptFile, n, w.ctrl);
        if (!cfg.isEmpty()) {
            const QString dst = dir.filePath(FileNameOf(cfg));
            QString why;
            // The empty progress function means that this copy shows no bar and cannot be
            // cancelled.
            const CopyFault f = CopyFileFlushed(cfg, dst, {}, &why);
            if (f != CopyFault::None)
                r.failures << copyFaultText(dst, f, why);
            else {
                put << dst;
                sizes.push_back(QFileInfo(cfg).size());
            }
        } else {
            const QString dst = dir.filePath(QStringLiteral("QX.cfg"));
            if (!layout::WriteCfg(ctrl, dst, job.layoutSource, job.outputMode).ok())
                r.failures << copyFaultText(dst, CopyFault::Write);
            else {
                put << dst;
                // -1 keeps the file in the flush pass below but skips the length test, as the
                // length of a file made by WriteCfg is not known here.
                sizes.push_back(-1);
            }
        }
        // The data file.
        const QString name = FileNameOf(w.path);
        const QString dst = dir.filePath(name);
        // Already in place, so there is nothing to copy; it is still listed, so that it is flushed
        // and measured like the copies.
        if (onCard.contains(name)) {
            put << dst;
            sizes.push_back(std::int64_t(w.bytes));
            continue;
        }
        // FAT keeps a file's length in 32 bits. Testing first avoids a long copy that could not be
        // completed.
        if (w.bytes > kFatMaxFileBytes) {
            r.failures << QStringLiteral("%1: %2 bytes do not fit in one file on a FAT card; not copied.")
                              .arg(dst)
                              .arg(w.bytes);
            continue;
        }
        QString why;
        // A cancel ends the copy of this one file and adds a failure line; the loop goes on with
        // the next controller.
        const CopyFault f = CopyFileFlushed(
            w.path, dst, [&](std::int64_t done, std::int64_t total) { return ui.copyProgress(name, done, total); },
            &why);
        if (f != CopyFault::None)
            r.failures << copyFaultText(dst, f, why);
        else {
            put << dst;
            sizes.push_back(std::int64_t(w.bytes));
        }
    }

    // Everything on the card flushed, the card still there, each file as long as written.
    for (qsizetype i = 0; i < put.size(); ++i) {
        QString why;
        if (!FlushPath(put[i], &why))
            r.failures << copyFaultText(put[i], CopyFault::Write, why);
        else if (sizes[std::size_t(i)] >= 0 && QFileInfo(put[i]).size() != sizes[std::size_t(i)])
            r.failures << copyFaultText(put[i], CopyFault::Write, QObject::tr("the file on the card is not as long as written"));
    }
    QString why;
    // Flushing the folder secures the names that the renames made; flushing the files alone covers
    // their content. The lookup comes last because a mount point can remain as an ordinary folder
    // once the card is gone, so its existence proves nothing.
    if (!FlushPath(root, &why))
        r.failures << withReason(QStringLiteral("%1: the card could not be flushed").arg(root), why);
    else if (!cardAt(FindCards(volumes), root))
        r.failures << QStringLiteral("%1: the card was removed.").arg(root);
    r.cardFiles = put;
    // Duplicates are removed from the result only, after the loop, since sizes goes by the index
    // in put.
    r.cardFiles.removeDuplicates();
}

} // namespace

CardOutputResult RunCardOutput(const CardOutputJob& job, CardVolumes& volumes, CardOutputUi& ui)
{
    CardOutputResult r;
    const CardGeometry& geo = job.geometry;
    const std::size_t n = job.ctrls.size();
    std::vector<std::size_t> toWrite;
    // An empty grid leaves toWrite empty and ends in nothingWritten(). Absent controllers and
    // those without ports are passed over without a failure line.
    if (geo.gridCols > 0 && geo.gridRows > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            const CCtrlData* c = job.ctrls[i].get();
            if (!c || c->m_portCount == 0)
                continue;
            const CtrlCheck check = CheckController(*c, geo);
            if (check.ok())
                toWrite.push_back(i);
            else
                r.failures << CtrlFaultText(i, check);
        }
    }
    if (toWrite.empty()) {
        if (r.failures.isEmpty())
            ui.nothingWritten();
        else
            ui.failed(r.failures);
        return r;
    }

    const std::optional<QString> firstPath = ui.savePath(ProposedName(n, toWrite.front()));
    if (!firstPath || firstPath->isEmpty()) {
        // No closing message follows a cancel; check failures found so far are merely returned in
        // r.
        r.accepted = false;
        return r;
    }

    const MapKind kind = MapKindFor(job.useW, job.useWY);
    const Writer writer = WriterFor(job.useW, job.useWY);
    const COutData out(geo);
    std::vector<Written> written;
    for (std::size_t i : toWrite) {
        // Only the first file bears the chosen name. The number comes from the index among all
        // controllers, so gaps remain: controllers 0 and 2 with "show_1.dat" chosen give
        // "show_1.dat" and "show_3.dat".
        const QString path = DataPath(i == toWrite.front() ? *firstPath : FollowingPath(*firstPath, i));
        const CCtrlData& ctrl = *job.ctrls[i];
        const std::vector<std::int32_t> map = BuildMap(ctrl, kind, geo);
        std::unique_ptr<FrameSource> frames = job.frames ? job.frames(kind) : nullptr;
        // A job without a factory and a factory that returns null end alike, reported as the first
        // frame missing.
        if (!frames) {
            r.failures << writeFaultText(path, {WriteFault::FrameMissing, job.first});
            continue;
        }
        const WriteOutcome o = out.WriteFile(writer, map, path, ctrl, *frames, job.first, job.last,
                                             [&](int p) { ui.progress(p); });
        if (!o.ok()) {
            r.failures << writeFaultText(path, o);
            continue;
        }
        const std::size_t block = ShapeFor(ctrl, writer, map.size()).bytes;
        const CardLosses loss = LossesOf(ctrl, kind, writer, geo);
        // Losses are notes and not failures: the file is complete for what its format can hold,
        // and the output can still end as finished.
        if (loss.lampsBeyondPorts > 0)
            r.notes << QStringLiteral("Controller %1: %2 lamps lie beyond what their ports take and are not written.")
                           .arg(i + 1)
                           .arg(loss.lampsBeyondPorts);
        if (loss.portsBeyondBlock > 0)
            r.notes << QStringLiteral("Controller %1: %2 ports lie beyond the frame block of its model and are not written.")
                           .arg(i + 1)
                           .arg(loss.portsBeyondBlock);
        written.push_back({i, path, DataFileBytes(block, job.first, job.last)});
        r.dataFiles << path;
    }

    if (!written.empty()) {
        const std::vector<CardVolume> cards = FindCards(volumes);
        if (!cards.empty()) {
            if (const std::optional<QString> folder = ui.chooseCard(cards)) {
                // The dialog may return any folder, so it is looked up among the cards that were
                // offered. card points into cards, which stays alive until cardStep returns.
                if (const CardVolume* card = cardAt(cards, *folder))
                    cardStep(job, written, *card, volumes, ui, r);
                else
                    r.failures << QStringLiteral("%1 is not the root of a memory card; nothing was copied.").arg(*folder);
            }
        }
    }

    // A single failure, even a controller rejected before the save dialog, leads to failed(); the
    // notes are then not shown but stay in r.
    if (r.failures.isEmpty()) {
        ui.finished(r.notes);
        r.finished = true;
    } else {
        ui.failed(r.failures);
    }
    return r;
}

// ---- the editor's output ----

bool COutData::OutputToCard(int first, int last, CardOutputUi& ui, CardVolumes& volumes) const
{
    CardOutputJob job;
    // The span only views g_ctrlData, so the controllers must stay unchanged until RunCardOutput
    // returns.
    job.ctrls = g_ctrlData;
    job.geometry = m_geo;
    job.useW = theApp.m_useW != 0;
    job.useWY = theApp.m_useWY != 0;
    job.first = first;
    job.last = last;
    job.frames = [](MapKind kind) -> std::unique_ptr<FrameSource> {
        if (kind == MapKind::Rgb24)
            return std::make_unique<Frames24>(g_pFrames);
        return std::make_unique<Frames5>(g_pFramesWY, g_pFrames, theApp.m_bgColorWY);
    };
    job.sculptFile = theApp.m_sculptFile;
    // The clamp comes before the cast to 16 bits, where values would wrap: -1 becomes 0 instead of
    // 65535, and 70000 becomes 65535 instead of 4464.
    job.layoutSource = layout::LayoutSource::Current(std::uint16_t(std::clamp(m_geo.gridRows, 0, 65535)),
                                                     std::uint16_t(std::clamp(m_geo.gridCols, 0, 65535)),
                                                     m_geo.rowLamps);
    job.outputMode = theApp.m_outputMode;
    // False means only that the save dialog was cancelled. Failures, or having nothing to write,
    // still return true, as ui has already told the user.
    return RunCardOutput(job, volumes, ui).accepted;
}

QString COutData::FindCardDrive(CardVolumes& volumes)
{
    const std::vector<CardVolume> cards = FindCards(volumes);
    return cards.empty() ? QString() : cards.front().root;
}

bool COutData::IsCardDrive(const QString& root, CardVolumes& volumes)
{
    return !root.isEmpty() && cardAt(FindCards(volumes), root) != nullptr;
}

} // namespace card
