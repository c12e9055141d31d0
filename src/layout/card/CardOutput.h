#pragma once
// The card output: for each controller that has ports, its frame-data file of a range of
// frames on the computer, then the memory card (a removable FAT volume, chosen by the user
// among the mounted ones) gets each data file and its controller file (".cfg", or "QX.cfg"
// written from the controller).
//
// Every controller is checked before anything is written; a bad one is reported and skipped.
// Every write is checked: a failed data file leaves no partial file, is listed, and is not
// copied. The card's content is deleted only after one question per output, never the files
// just written onto it. Card files are written to a temporary, flushed (fsync) and renamed;
// the card's root is flushed and the card looked up again before the output counts as done.
// "finished" is said only when every file went where it should.
//
// No widgets here: the dialogs come through CardOutputUi (CardOutputDialogs.h for the editor).
#include "layout/card/CardData.h"
#include "layout/file/LayoutFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CCtrlData;

namespace card {

// ---- names ----
// "CtrlData.dat" for one controller, else "CtrlData_<i + 1>.dat".
QString ProposedName(std::size_t controllers, std::size_t index);
// The path of controller index after the first path: in the first path's folder, the first
// file name up to and including its last "_" (nothing without one), then "<index + 1>.dat".
QString FollowingPath(const QString& firstPath, std::size_t index);
// The data file of a chosen path: in its folder, the file name up to its last "." (the whole
// name without one), then ".dat".
QString DataPath(const QString& path);
// The file-name part of a path.
QString FileNameOf(const QString& path);

// ---- volumes ----
struct CardVolume {
    QString root;   // mount point
    QString device; // "/dev/sdb1"
    QString fsType; // "vfat"
    QString label;
    std::int64_t bytesTotal = 0;
    bool ready = true;
    bool readOnly = false;
    bool removable = false; // the disk's sysfs "removable" (of the parent disk for a partition)
    bool usb = false;       // the device sits on a USB bus
};

// The mounted volumes (a fake in tests).
class CardVolumes {
public:
    virtual ~CardVolumes() = default;
    virtual std::vector<CardVolume> mounted() = 0;
};
// QStorageInfo's mounted volumes with the sysfs attributes of their devices.
std::unique_ptr<CardVolumes> SystemCardVolumes();

// The card test: ready, writable, a FAT file system ("vfat", "msdos", "fat"), a removable,
// USB or SD/MMC device, and not a floppy or CD-ROM.
bool IsCardVolume(const CardVolume& v);
// The volumes that pass, ordered by mount point.
std::vector<CardVolume> FindCards(CardVolumes& volumes);
// Whether root may have its content deleted: it is the mount point of one of cards (looked up
// anew), and not "/", the home folder or empty.
bool MayWipe(const QString& root, CardVolumes& volumes);

// ---- files onto the card ----
// Copies src to dst in chunks through a temporary beside dst that replaces dst only when every
// byte went over; progress(done, total) false cancels. The copy is flushed (fsync). why, when
// given, receives the system's reason of a source that cannot be read or a failed write.
enum class CopyFault { None, OpenSource, Write, Cancelled, SizeChanged };
using CopyProgress = std::function<bool(std::int64_t done, std::int64_t total)>;
CopyFault CopyFileFlushed(const QString& src, const QString& dst, const CopyProgress& progress,
                          QString* why = nullptr);
// fsync of a file or a folder; false when it cannot be opened or flushed (why: the reason).
bool FlushPath(const QString& path, QString* why = nullptr);
// Deletes everything in root except the entries named in keep (links are removed, never
// followed). False when something could not be deleted (why: the first reason).
bool WipeFolder(const QString& root, const QStringList& keep, QString* why = nullptr);

// ---- the output ----
// What the output asks the user and tells. The editor's dialogs implement it; tests answer.
class CardOutputUi {
public:
    virtual ~CardOutputUi() = default;
    // The save dialog for the first data file (proposed: the name); nullopt = cancelled.
    virtual std::optional<QString> savePath(const QString& proposedName) = 0;
    // The card to use among cards (at least one): a folder, or nullopt to leave the card out.
    virtual std::optional<QString> chooseCard(const std::vector<CardVolume>& cards) = 0;
    // The one question before the card's content is deleted (entries: what is on it).
    virtual bool confirmWipe(const CardVolume& card, int entries) = 0;
    // Progress of the data files (0 hides).
    virtual void progress(int percent) = 0;
    // Progress of a copy onto the card; false cancels it.
    virtual bool copyProgress(const QString& name, std::int64_t done, std::int64_t total) = 0;
    // The end: nothing was written / every file written / what failed.
    virtual void nothingWritten() = 0;
    // notes: what the files leave out (lamps past their ports, ports past a block, ...).
    virtual void finished(const QStringList& notes) = 0;
    virtual void failed(const QStringList& failures) = 0;
};

// The frames the writers read: a source of bodies for the map kind.
using FrameSourceFactory = std::function<std::unique_ptr<FrameSource>(MapKind kind)>;

struct CardOutputJob {
    std::span<const std::unique_ptr<CCtrlData>> ctrls;
    CardGeometry geometry;
    bool useW = false;
    bool useWY = false;
    int first = 0; // frames first .. last - 1 (0-based)
    int last = 0;
    FrameSourceFactory frames;
    // The layout file's path (empty for a layout never saved) and what its controller files
    // are written from.
    QString sculptFile;
    layout::LayoutSource layoutSource;
    int outputMode = 0;
};

struct CardOutputResult {
    bool accepted = true;   // false: the save dialog was cancelled
    QStringList dataFiles;  // data files written on the computer
    QStringList cardFiles;  // files put on the card
    QStringList failures;   // what went wrong, one line each
    QStringList notes;      // what the files leave out without it being an error
    bool finished = false;  // "finished" was said
};

CardOutputResult RunCardOutput(const CardOutputJob& job, CardVolumes& volumes, CardOutputUi& ui);

// Texts of the output (English; the language library has no entries for them).
QString CtrlFaultText(std::size_t ctrl, const CtrlCheck& check);

} // namespace card
