#pragma once
// The library of display modules that the option window offers for auto-wiring: module 0, the
// single lamp, is built in and never stored; the others live in "DisplayModule.mod" and in
// the ".mod" files the user exports and imports.
//
// File: one byte 0 (not read), then the display-module records of modules 1 .. n - 1 up to
// the end of the file (CDisplayModule::Save: 16 UTF-16LE name units zero-filled, u16 width,
// u16 height, u16 count, count x u32 cell codes).
//
// No widgets here: the option window asks the questions and shows the messages.
#include "core/model/CtrlData.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace modules {

using ModuleList = std::vector<std::unique_ptr<CDisplayModule>>;

constexpr char kModuleLibraryName[] = "DisplayModule.mod";
// A name holds at most this many characters (the record keeps a terminator after them).
constexpr int kMaxNameChars = CDisplayModule::kNameChars - 1;
// Larger files are not read: a full module is 38 + 4 x 65535 bytes, and a library of a few
// hundred of those is far beyond any real one.
constexpr std::uint64_t kMaxLibraryBytes = 64ull * 1024 * 1024;

// Module 0: empty name, 1 x 1, one cell code 0.
CDisplayModule SinglePixelModule();

// The name of a module as text (up to its terminator) and the name stored into one (cut to
// its first 15 characters).
QString ModuleName(const CDisplayModule& m);
void SetModuleName(CDisplayModule& m, const QString& name);
// The name the library uses for a name typed by the user: its first 15 characters.
QString CutModuleName(const QString& name);

// A module of that name (cut), size and cells (count = the number of cells, at most 65535).
CDisplayModule MakeModule(const QString& name, std::uint16_t width, std::uint16_t height,
                          std::vector<std::uint32_t> cells);

// Same width, height, count and cells (the name is not compared).
bool SameShape(const CDisplayModule& a, const CDisplayModule& b);

// ---- the file ----
struct LibraryRead {
    // The modules of the records read, in file order.
    std::vector<CDisplayModule> modules;
    // A record was refused: a head shorter than 38 bytes, a name without a terminator in its
    // 16 units, or fewer cell bytes than its count. Reading stopped there.
    bool damaged = false;
    // Offset of the refused record (when damaged).
    std::uint64_t badOffset = 0;
};
// Reads the records from offset 1 to the end, stopping at the first bad one. An empty buffer
// or one of only the leading byte gives no module.
LibraryRead ParseModuleLibrary(const QByteArray& bytes);
// The bytes of a library of the list's modules 1 .. n - 1 (module 0 is never written).
QByteArray ModuleLibraryBytes(const ModuleList& list);

enum class FileRead {
    Read,     // the file was read whole
    Missing,  // no such file (or not a file): nothing read
    Unreadable, // it could not be opened or read, or is larger than kMaxLibraryBytes
};
// Reads the file at path into r (bounded by kMaxLibraryBytes). r.damaged as ParseModuleLibrary.
FileRead ReadModuleLibraryFile(const QString& path, LibraryRead& r);
// Replaces the file atomically with the library of the list. False, the old file intact, when
// it cannot be written; errorText gets the reason.
bool WriteModuleLibraryFile(const QString& path, const ModuleList& list, QString* errorText = nullptr);
// Copies the file at from over the file at to (atomically). False, to unchanged, when from
// cannot be read or to cannot be written.
bool CopyModuleLibraryFile(const QString& from, const QString& to, QString* errorText = nullptr);

// Where the library is read from (the user's copy first, then the program folder) and written.
QString ModuleLibraryReadPath();
QString ModuleLibraryWritePath();

// ---- the list ----
// Module 0 alone.
ModuleList StartModuleList();
// Module 0, then the modules read.
ModuleList ModuleListOf(std::vector<CDisplayModule> read);

// A name that is empty, or only blanks, names no module: such a save is refused.
bool IsEmptyModuleName(const QString& name);
// The refusal's text.
QString EmptyModuleNameText();

// Saving a module. Module 0 is never replaced: a module without a name (NoName) or of module
// 0's shape (BuiltIn) is refused. Otherwise the first module from 1 upwards that has the name,
// or the same shape, decides. Kind None: no module matches, the new one is appended.
struct SaveMatch {
    enum class Kind { None, SameName, SameShape, NoName, BuiltIn };
    Kind kind = Kind::None;
    int index = -1;
    bool refused() const { return kind == Kind::NoName || kind == Kind::BuiltIn; }
};
// module's name must already be cut (CutModuleName).
SaveMatch FindSaveMatch(const ModuleList& list, const CDisplayModule& module);

// What a save did to the list; the caller then rewrites the file (unless Declined).
struct SaveApplied {
    bool changed = false;
    int current = -1; // the module to make current, -1: the current one stays
    int appendedAt = -1; // the position of an appended module, -1 when none was appended
};
// Applies a save after the user's answer to the match's question (yes is not used for None):
// SameName + yes: that module takes the shape (its name stays); SameShape + yes: that module
// takes the name and becomes current; None: appended and current. No answer, a refused match
// or a match on module 0: nothing.
SaveApplied ApplySave(ModuleList& list, const SaveMatch& match, CDisplayModule module, bool yes);

// Deletes module index (not 0, which stays). False, nothing changed, for 0 or an index outside.
bool DeleteModule(ModuleList& list, int index);

// Appends the records whose shape no module of the list had before the import (records equal
// to each other are both appended). Returns the positions appended.
std::vector<int> ImportModules(ModuleList& list, const std::vector<CDisplayModule>& records);

} // namespace modules
