#pragma once
// Where the programs find and keep their files.
//
// The program folder is the folder of the executable; the build ships the data files there.
// A file the programs write (settings, pin sets, colour library, modules, presets) lives in
// the program folder when that folder is writable, else in the user's config folder. The
// config folder is looked at first, so a copy there always wins over the shipped one.
#include <QString>

namespace gc {

class AppPaths {
public:
    // Folder of the running executable, without a trailing separator.
    static QString programDir();
    // The user's config folder for Glowcast (created on demand when writing).
    static QString configDir();

    // The file to read for a program file name: the config folder's copy when it exists,
    // else the program folder's (which may not exist either).
    static QString readPath(const QString& name);
    // The file to write: the same file that readPath finds when it exists and is writable,
    // else the program folder when writable, else the config folder (created as needed).
    static QString writePath(const QString& name);

    // Tests point the folders elsewhere; an empty text restores the real folder.
    static void setProgramDirOverride(const QString& dir);
    static void setConfigDirOverride(const QString& dir);
    // Tests decide whether the program folder counts as writable (-1: ask the file system;
    // the programs may run as a user for whom every folder is writable).
    static void setProgramDirWritableOverride(int writable);
};

} // namespace gc
