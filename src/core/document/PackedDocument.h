#pragma once
// Packed documents: RAR archives holding the document under the name "GlowcastDoc.vid".
// Unpacking reads the archive in-process (libarchive) and takes that one entry only; packing
// needs an outside RAR packer ("rar" on PATH), which is started with an argument list, never
// through a shell. No window code here.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace packdoc {

// Largest entry an unpack writes out.
inline constexpr std::uint64_t kMaxEntryBytes = 64ull << 30;

enum class UnpackResult {
    Ok,
    NoEntry, // the archive holds no "GlowcastDoc.vid"
    Failed   // not an archive libarchive reads, a damaged or encrypted entry, too large, or the
             // target could not be written
};

// Extracts the entry whose base name is "GlowcastDoc.vid" (any case; a regular file) from the
// archive into target, ignoring every other entry and every path the archive names. Any old
// file at target is deleted first, and a failed extraction leaves no file there.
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
// whole; false leaves dest as it was.
bool CopyFileAtomic(const QString& source, const QString& dest, QString* errorText = nullptr);

} // namespace packdoc
