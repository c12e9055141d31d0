#pragma once
// Packed documents: RAR archives holding the document under the name "GlowcastDoc.vid".
// Unpacking reads the archive in-process (libarchive) and takes that one entry only; packing
// needs an outside RAR packer ("rar" on PATH), which is started with an argument list, never
// through a shell. No window code here.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace packdoc {

// Largest entry an unpack writes out, whatever room there is.
inline constexpr std::uint64_t kMaxEntryBytes = 64ull << 30;
// Free space an unpack leaves in the target's folder for the editor's other files.
inline constexpr std::uint64_t kKeepFreeBytes = 64ull << 20;

// The room an unpack has. A document is read whole into memory before it opens, so an entry
// larger than the machine's memory could never open; and it is written to the target's
// folder, whose free space it must not use up.
struct UnpackRoom {
    std::uint64_t freeBytes = 0;   // in the target's folder, less kKeepFreeBytes
    std::uint64_t memoryBytes = 0; // physical memory and swap
};
// The room for a target: what SetRoomForTests set, else QStorageInfo of its folder (the
// bytes available to this user) and the system's memory.
UnpackRoom RoomFor(const QString& target);
// For tests: the room every unpack has (nothing: measure again).
void SetRoomForTests(std::optional<UnpackRoom> room);

enum class UnpackResult {
    Ok,
    NoEntry,  // the archive holds no "GlowcastDoc.vid"
    TooLarge, // the entry states or turns out to be larger than maxBytes or the room
    Failed    // not an archive libarchive reads, a damaged or encrypted entry, or the target
              // could not be written
};

// Why an unpack did not succeed, as the detail of the open failure ("" for Ok).
QString UnpackResultText(UnpackResult r);

// Extracts the entry whose base name is "GlowcastDoc.vid" (any case; a regular file) from the
// archive into target, ignoring every other entry and every path the archive names. The
// entry may take at most maxBytes and the room of RoomFor(target): one whose header states
// more is refused before anything is written, one that grows past it while it is written
// is stopped there. Any old file at target is deleted first, and an extraction that does not
// succeed leaves no file there.
UnpackResult ExtractDocument(const QString& archivePath, const QString& target,
                             std::uint64_t maxBytes = kMaxEntryBytes);

// The packer: the program the tests set, else "rar" found on PATH; empty when there is none.
QString ArchiverProgram();
// For tests: the packer to use (an empty text: search PATH again).
void SetArchiverProgramForTests(const QString& program, bool use);

// The arguments that pack workingCopy into a new archive at archivePath:
// a -o+ -as -ep -ibck <archive> <working copy> (both absolute paths).
QStringList PackArguments(const QString& archivePath, const QString& workingCopy);

// Runs the packer in workDir and waits for it (at most timeoutMs). True when it ended with
// exit code 0 and left an archive at archivePath that begins with "Rar". Any old file at
// archivePath is deleted first.
bool PackWithArchiver(const QString& program, const QString& workingCopy, const QString& archivePath,
                      const QString& workDir, int timeoutMs = 10 * 60 * 1000);

// Copies a file onto dest through a temporary file that replaces dest only when the copy is
// whole (gc::writeFileAtomic); false leaves dest as it was.
bool CopyFileAtomic(const QString& source, const QString& dest, QString* errorText = nullptr);

} // namespace packdoc
