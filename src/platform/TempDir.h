#pragma once
// The per-run private temp folder and a tree remover that never follows links.
#include <QString>

namespace gc {

// Makes a new folder "<system temp>/<prefix>-XXXXXX" with mode 0700 (mkdtemp). Returns its
// path with a trailing '/', or an empty text when it could not be made.
QString makePrivateTempDir(const QString& prefix);

// Deletes everything inside dir (symbolic links are removed, never followed; read-only
// entries are deleted too) and, when removeSelf, the folder itself. False when any folder
// could not be deleted, or when removeSelf and the folder is missing or stays.
bool removeTree(const QString& dir, bool removeSelf);

} // namespace gc
