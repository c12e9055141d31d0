// The display-module library without its window: the file's exact bytes, damaged files, the
// save, delete and import rules.
#include "layout/modules/ModuleLibrary.h"

#include "platform/ByteStream.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace modules;

namespace {

// Takes plain ints and narrows them to the 16 bits of the file format. In the samples here a cell
// has its column in the low 16 bits and its row in the high ones, so 0x10001 is column 1 of row 1.
CDisplayModule Module(const QString& name, int w, int h, std::vector<std::uint32_t> cells)
{
    return MakeModule(name, std::uint16_t(w), std::uint16_t(h), std::move(cells));
}

// ModuleListOf puts the built-in module 0 in front. ListOf({Tile(), Ell()}) therefore has three
// entries, with "Tile" at index 1 and "L" at 2.
ModuleList ListOf(std::initializer_list<CDisplayModule> ms)
{
    return ModuleListOf(std::vector<CDisplayModule>(ms));
}

// "Tile": 3 x 1, cells 0, 1, 2. "L": 2 x 2, cells 0, (1,0)... in wiring order.
CDisplayModule Tile()
{
    return Module(QStringLiteral("Tile"), 3, 1, {0, 1, 2});
}
// Three cells in a 2 x 2 frame: the wiring starts in row 0, column 0, goes down to row 1 and then
// one column to the right. The fourth position has no pixel.
CDisplayModule Ell()
{
    return Module(QStringLiteral("L"), 2, 2, {0x00000, 0x10000, 0x10001});
}

// The blanks merely group the fields for the reader and are removed before the conversion.
QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The library with "Tile" and "L", byte for byte.
const QByteArray kTwoModules = Hex(
    "00"
    // Tile: name, 16 units
    "5400 6900 6c00 6500 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000"
    "0300 0100 0300"
    "00000000 01000000 02000000"
    // L
    "4c00 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000"
    "0200 0200 0300"
    "00000000 00000100 01000100");

// Starts with the empty name of module 0, so expected lists begin with "".
std::vector<QString> Names(const ModuleList& list)
{
    std::vector<QString> n;
    for (const auto& m : list)
        n.push_back(ModuleName(*m));
    return n;
}

} // namespace

// Each record has 32 bytes of name, then width, height and cell count with two bytes each, then
// four bytes per cell, all low byte first.
TEST(ModuleLibrary, TwoModulesGiveTheGoldenBytes)
{
    const ModuleList list = ListOf({Tile(), Ell()});
    EXPECT_EQ(gctest::hex(ModuleLibraryBytes(list)), gctest::hex(kTwoModules));
    // With three cells a record takes 32 + 6 + 12 = 50 bytes, behind one leading byte for the
    // whole file.
    EXPECT_EQ(kTwoModules.size(), 1 + 50 + 50);
}

// The parser returns the records of the file without module 0, so there are two here while the
// list that wrote them has three. SameShape leaves the name out, which is why names are compared
// separately.
TEST(ModuleLibrary, TheGoldenFileReadsBackEqual)
{
    const LibraryRead r = ParseModuleLibrary(kTwoModules);
    EXPECT_FALSE(r.damaged);
    ASSERT_EQ(r.modules.size(), 2u);
    EXPECT_EQ(ModuleName(r.modules[0]), QStringLiteral("Tile"));
    EXPECT_TRUE(SameShape(r.modules[0], Tile()));
    EXPECT_EQ(ModuleName(r.modules[1]), QStringLiteral("L"));
    EXPECT_TRUE(SameShape(r.modules[1], Ell()));
    // The leading byte is not read.
    QByteArray other = kTwoModules;
    other[0] = char(0x7F);
    EXPECT_EQ(ParseModuleLibrary(other).modules.size(), 2u);
}

// A list with nothing but module 0 is saved as the single leading byte. Module 0 is one pixel
// without a name, and the program makes it anew for each list instead of reading it.
TEST(ModuleLibrary, ModuleZeroIsNeverWritten)
{
    ModuleList list = StartModuleList();
    EXPECT_EQ(ModuleLibraryBytes(list), QByteArray(1, '\0'));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->m_width, 1);
    EXPECT_EQ(list[0]->m_height, 1);
    EXPECT_EQ(list[0]->m_cells, std::vector<std::uint32_t>{0});
    EXPECT_EQ(ModuleName(*list[0]), QString());
}

// Damaged files: every bad record ends the reading; the modules before it stay.
TEST(ModuleLibrary, DamagedFilesStopAtTheBadRecord)
{
    const qsizetype second = 1 + 50; // offset of "L"
    QByteArray noTerminator = kTwoModules;
    // Writes the low byte of all 16 name units. Their high bytes are already 0, so the name
    // becomes sixteen times "A" with no unit left for the terminator.
    for (int i = 0; i < 16; ++i)
        noTerminator[second + 2 * i] = 'A';
    QByteArray countTooLarge = kTwoModules;
    // The count sits behind 32 bytes of name and 4 of size. Four cells would fit the 2 x 2 frame,
    // so the record is refused because the file ends after three.
    countTooLarge[second + 36] = 4;
    QByteArray hugeCount = kTwoModules;
    // Both count bytes are set, which asks for 65535 * 4 = 262140 bytes of cells where 12 are
    // left.
    hugeCount[second + 36] = char(0xFF);
    hugeCount[second + 37] = char(0xFF);
    const struct {
        const char* what;
        QByteArray bytes;
        std::size_t kept;
        bool damaged;
        // Where the bad record starts, not where the damage lies: a head cut after 20 bytes still
        // reports 51. For the stray byte it is 101, just behind the last good record.
        std::uint64_t badOffset;
    } cases[] = {
        {"empty", QByteArray(), 0, false, 0},
        {"only the leading byte", QByteArray(1, '\0'), 0, false, 0},
        {"a head of 20 bytes", kTwoModules.left(second + 20), 1, true, std::uint64_t(second)},
        {"a head of 37 bytes", kTwoModules.left(second + 37), 1, true, std::uint64_t(second)},
        {"one byte of a head", kTwoModules.left(2), 0, true, 1},
        {"last record lacks 4 cell bytes", kTwoModules.left(kTwoModules.size() - 4), 1, true, std::uint64_t(second)},
        {"last record lacks 1 cell byte", kTwoModules.left(kTwoModules.size() - 1), 1, true, std::uint64_t(second)},
        {"a name without terminator", noTerminator, 1, true, std::uint64_t(second)},
        {"a count beyond the cells", countTooLarge, 1, true, std::uint64_t(second)},
        {"a count of 65535", hugeCount, 1, true, std::uint64_t(second)},
        {"a stray byte at the end", kTwoModules + QByteArray(1, '\x05'), 2, true, std::uint64_t(kTwoModules.size())},
    };
    for (const auto& c : cases) {
        const LibraryRead r = ParseModuleLibrary(c.bytes);
        EXPECT_EQ(r.modules.size(), c.kept) << c.what;
        EXPECT_EQ(r.damaged, c.damaged) << c.what;
        // The offset has a meaning only for a damaged file, so it is not compared otherwise.
        if (c.damaged)
            EXPECT_EQ(r.badOffset, c.badOffset) << c.what;
        if (c.kept >= 1)
            EXPECT_TRUE(SameShape(r.modules[0], Tile())) << c.what;
    }
}

// Fifteen characters and the terminator use all 16 units, the longest name a record can hold. The
// reader must accept it while refusing 16 characters without a terminator.
TEST(ModuleLibrary, ANameThatEndsInItsLastUnitIsTaken)
{
    CDisplayModule m = Module(QStringLiteral("ABCDEFGHIJKLMNO"), 1, 1, {0});
    const ModuleList list = ListOf({m});
    const LibraryRead r = ParseModuleLibrary(ModuleLibraryBytes(list));
    ASSERT_EQ(r.modules.size(), 1u);
    EXPECT_EQ(ModuleName(r.modules[0]), QStringLiteral("ABCDEFGHIJKLMNO"));
}

// Reading tells a missing file apart from one that was read, so a first start without a library
// need not look like an error. Writing and copying return false when the target cannot be
// replaced.
TEST(ModuleLibrary, FilesAreReplacedAtomicallyAndFailuresSaid)
{
    gctest::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("DisplayModule.mod"));
    ModuleList list = ListOf({Tile(), Ell()});
    ASSERT_TRUE(WriteModuleLibraryFile(path, list));
    EXPECT_EQ(dir.read(QStringLiteral("DisplayModule.mod")), kTwoModules);
    LibraryRead r;
    EXPECT_EQ(ReadModuleLibraryFile(path, r), FileRead::Read);
    EXPECT_EQ(r.modules.size(), 2u);
    EXPECT_EQ(ReadModuleLibraryFile(dir.file(QStringLiteral("none.mod")), r), FileRead::Missing);

    // A folder in the way: not written, reason given, the folder untouched.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("blocked.mod")));
    QString error;
    EXPECT_FALSE(WriteModuleLibraryFile(dir.file(QStringLiteral("blocked.mod")), list, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(CopyModuleLibraryFile(path, dir.file(QStringLiteral("blocked.mod"))));
    EXPECT_FALSE(CopyModuleLibraryFile(dir.file(QStringLiteral("none.mod")), dir.file(QStringLiteral("b.mod"))));
    // A copy whose source is missing must not leave an empty target behind.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("b.mod"))));

    // A copy replaces the file there.
    dir.write(QStringLiteral("out.mod"), "old");
    EXPECT_TRUE(CopyModuleLibraryFile(path, dir.file(QStringLiteral("out.mod"))));
    EXPECT_EQ(dir.read(QStringLiteral("out.mod")), kTwoModules);
}

// Saving takes two steps. FindSaveMatch compares the module with the list and changes nothing;
// ApplySave then acts on that match and the user's answer. Without a match the module is appended,
// an equal shape takes the new name, and an equal name takes the new cells. The missing name is
// checked first: an unnamed 1 x 1 module gives NoName, not BuiltIn.
TEST(ModuleLibrary, SaveRules)
{
    struct Case {
        const char* what;
        CDisplayModule saved;
        // The user's answer to the question whether the existing module may be changed.
        bool yes;
        SaveMatch::Kind kind;
        // Index of the matching module in the list, or -1 if there is none.
        int index;
        std::vector<QString> names;
        // The module to select afterwards, or -1 to leave the selection as it is. Replacing the
        // cells under an existing name gives -1 too, although the list has changed.
        int current;
    };
    const Case cases[] = {
        {"a new module is appended and current", Module("Bar", 2, 1, {0, 1}), true, SaveMatch::Kind::None, -1,
         {"", "Tile", "L", "Bar"}, 3},
        // Module 0 is never replaced: neither its shape by a module without a name nor its
        // name by a module of its shape.
        {"a 1 x 1 tile is module 0 and is refused", Module("Dot", 1, 1, {0}), true, SaveMatch::Kind::BuiltIn, 0,
         {"", "Tile", "L"}, -1},
        {"an empty name is refused", Module("", 2, 1, {0, 1}), true, SaveMatch::Kind::NoName, -1,
         {"", "Tile", "L"}, -1},
        {"a name of blanks is refused", Module("   ", 2, 1, {0, 1}), true, SaveMatch::Kind::NoName, -1,
         {"", "Tile", "L"}, -1},
        {"an empty name of module 0's shape is refused", Module("", 1, 1, {0}), true, SaveMatch::Kind::NoName, -1,
         {"", "Tile", "L"}, -1},
        {"an identical tile under another name", Module("Row3", 3, 1, {0, 1, 2}), true, SaveMatch::Kind::SameShape,
         1, {"", "Row3", "L"}, 1},
        {"an existing name on Yes takes the cells, keeps the name", Module("L", 1, 2, {0, 0x10000}), true,
         SaveMatch::Kind::SameName, 2, {"", "Tile", "L"}, -1},
        {"an existing name on No", Module("L", 1, 2, {0, 0x10000}), false, SaveMatch::Kind::SameName, 2,
         {"", "Tile", "L"}, -1},
    };
    for (const Case& c : cases) {
        ModuleList list = ListOf({Tile(), Ell()});
        const SaveMatch m = FindSaveMatch(list, c.saved);
        EXPECT_EQ(m.kind, c.kind) << c.what;
        EXPECT_EQ(m.index, c.index) << c.what;
        // The match holds an index into the list as it was when searched, so nothing may be added
        // or removed between the two calls.
        const SaveApplied done = ApplySave(list, m, c.saved, c.yes);
        EXPECT_EQ(Names(list), c.names) << c.what;
        EXPECT_EQ(done.current, c.current) << c.what;
        if (c.kind == SaveMatch::Kind::SameName && c.yes)
            EXPECT_TRUE(SameShape(*list[2], c.saved)) << c.what;
        // After a No or a refusal the library must still give the same bytes, which covers names,
        // sizes, cells and order in one comparison.
        if (!c.yes || m.refused()) {
            EXPECT_FALSE(done.changed) << c.what;
            EXPECT_EQ(ModuleLibraryBytes(list), kTwoModules) << c.what;
        }
        // Module 0 is not part of those bytes, so a change to it would go unseen without this
        // check.
        EXPECT_TRUE(SameShape(*list[0], SinglePixelModule())) << c.what;
    }
    // A match on module 0, however it came about, changes nothing.
    for (const auto kind : {SaveMatch::Kind::SameName, SaveMatch::Kind::SameShape}) {
        ModuleList list = ListOf({Tile()});
        // The match is put together by hand and the answer is Yes, so ApplySave itself has to
        // protect index 0 and cannot rely on FindSaveMatch.
        const SaveApplied done = ApplySave(list, {kind, 0}, Module("Wide", 2, 1, {0, 1}), true);
        EXPECT_FALSE(done.changed);
        EXPECT_EQ(ModuleName(*list[0]), QString());
        EXPECT_TRUE(SameShape(*list[0], SinglePixelModule()));
    }
}

// Sixteen units less the terminator leave 15 characters; "P" and "Q" are dropped without an error.
// CutModuleName gives the same text without needing a module.
TEST(ModuleLibrary, NamesAreCutTo15Characters)
{
    CDisplayModule m;
    SetModuleName(m, QStringLiteral("ABCDEFGHIJKLMNOPQ"));
    EXPECT_EQ(ModuleName(m), QStringLiteral("ABCDEFGHIJKLMNO"));
    EXPECT_EQ(m.m_name.back(), u'\0');
    EXPECT_EQ(CutModuleName(QStringLiteral("ABCDEFGHIJKLMNOPQ")), QStringLiteral("ABCDEFGHIJKLMNO"));
    // UTF-16 names: one unit each.
    SetModuleName(m, QStringLiteral(u"灯板"));
    const ModuleList list = ListOf({m});
    const QByteArray bytes = ModuleLibraryBytes(list);
    // Skips the leading byte and looks at three units. The characters are U+706F and U+677F,
    // stored low byte first as 6f 70 and 7f 67, followed by the terminator.
    EXPECT_EQ(bytes.mid(1, 6), Hex("6f 70 7f 67 00 00"));
}

// The list has three entries, so 1 and 2 are the indices that can be deleted; 3 and -1 lie
// outside. Deleting "Tile" moves "L" from 2 to 1, so an index kept from before must be looked up
// again.
TEST(ModuleLibrary, DeleteKeepsModuleZero)
{
    ModuleList list = ListOf({Tile(), Ell()});
    EXPECT_FALSE(DeleteModule(list, 0));
    EXPECT_FALSE(DeleteModule(list, 3));
    EXPECT_FALSE(DeleteModule(list, -1));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(DeleteModule(list, 1));
    EXPECT_EQ(Names(list), (std::vector<QString>{"", "L"}));
}

// A record is compared by shape, whatever its name, with the modules that were there before the
// import began. "Other" repeats Tile and "Single" repeats module 0, so both are left out. "L
// again" repeats just "L" from the same import and is added.
TEST(ModuleLibrary, ImportAddsOnlyShapesNotPresentBefore)
{
    ModuleList list = ListOf({Tile()});
    const std::vector<CDisplayModule> records{
        Module("Other", 3, 1, {0, 1, 2}), // Tile's shape under another name
        Ell(),
        Module("L again", 2, 2, {0x00000, 0x10000, 0x10001}), // like a record of the same import
        Module("Single", 1, 1, {0}),                          // module 0's shape
    };
    const std::vector<int> added = ImportModules(list, records);
    // The result lists where the new modules ended up in the list, not their places among the
    // records, which were 1 and 2.
    EXPECT_EQ(added, (std::vector<int>{2, 3}));
    EXPECT_EQ(Names(list), (std::vector<QString>{"", "Tile", "L", "L again"}));
}
