#pragma once
// The per-run private temp folder and a tree remover that never follows links.
#include <QString>

namespace gc {

// Makes a new folder "<system temp>/<prefix>-XXXXXX" with mode 0700 (mkdtemp). Returns its
// path with a trailing '/', or an empty text when it could not be made.
QString makePrivateTempDir(const QString& prefix);

// The per-run folder of this process: "<root>/<prefix>-<pid>-XXXXXX" (mkdtemp, mode 0700),
// holding the file ".owner" that names the run (the boot and the process's start time), so
// that a later run can tell a folder whose run is over from one of a live run, also when the
// pid has been given to another process since. root empty: the system temp folder. Returns
// the path with a trailing '/', or an empty text when the folder could not be made.
QString makeRunTempDir(const QString& prefix, const QString& root = {});

// Removes the per-run folders of prefix in root (empty: the system temp folder) that belong
// to this user and whose run is over: the pid in the name is gone, or its ".owner" names
// another boot or another start time. Links, foreign names, other users' folders and folders
// whose owner file cannot be read while their pid is alive are left alone; nothing is
// followed through a link. Returns the number of folders removed.
int removeStaleRunTempDirs(const QString& prefix, const QString& root = {});

// Deletes everything inside dir (symbolic links are removed, never followed; read-only
// entries are deleted too) and, when removeSelf, the folder itself. False when any folder
// could not be deleted, or when removeSelf and the folder is missing or stays.
bool removeTree(const QString& dir, bool removeSelf);

} // namespace gc
