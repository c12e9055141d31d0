#pragma once
// Where the programs find and keep their files.
//
// The program folder is the folder of the executable. The data files the programs ship
// (defaults, tables, pictures, the user guide) are found in the program folder, where the
// build puts them, then in the data folder of an installation (share/glowcast beside the
// installed bin folder), then in the XDG data folders ("glowcast" in each).
//
// A file the programs write (settings, pin sets, colour library, modules, presets) lives in
// the program folder when that folder is writable and is no installed bin folder, else in the
// user's config folder (~/.config/Glowcast). The config folder is looked at first, so a copy
// there always wins over the shipped one.
#include <QString>
#include <QStringList>

namespace gc {

class AppPaths {
public:
    // Folder of the running executable, without a trailing separator.
    static QString programDir();
    // The user's config folder for Glowcast (created on demand when writing).
    static QString configDir();
    // The data folder of an installation, relative to its bin folder: the program folder
    // followed by ../share/glowcast (as the install rules lay it out), cleaned.
    static QString installedDataDir();
    // The folders that may hold shipped data files, in the order they are searched.
    static QStringList dataDirs();
    // True when the files the programs write go beside the program: its folder is writable
    // and no installed data folder lies beside it.
    static bool programDirTakesFiles();

    // A shipped data file: the first of the data folders that holds it, else the program
    // folder's (which does not exist then either).
    static QString dataPath(const QString& name);
    // The file to read for a program file name: the config folder's copy when it exists,
    // else the shipped data file (dataPath).
    static QString readPath(const QString& name);
    // The file to write: the same file that readPath finds when it exists and is writable,
    // else the program folder when it takes files, else the config folder (created as
    // needed, starting from a copy of the shipped file).
    static QString writePath(const QString& name);

    // Tests point the folders elsewhere; an empty text restores the real folder.
    static void setProgramDirOverride(const QString& dir);
    static void setConfigDirOverride(const QString& dir);
    // Tests decide whether the program folder counts as writable (-1: ask the file system;
    // the programs may run as a user for whom every folder is writable).
    static void setProgramDirWritableOverride(int writable);
    // Tests replace the XDG data folders (each already ending in "glowcast"); active false
    // restores the real ones.
    static void setXdgDataDirsOverride(const QStringList& dirs, bool active);
};

} // namespace gc
