// The display-module library as a user meets it: the option window lists the library's
// modules, the "save as module" tool names a region's lamps and stores them, the questions for
// an existing name or an identical module, delete, export and import, and damaged libraries.
#include "LayoutViewFixture.h"

#include "core/model/LangTexts.h"
#include "core/controls/DocFileDialog.h"
#include "layout/modules/ModuleLibrary.h"
#include "layout/modules/SaveModule.h"
#include "layout/view/LayoutTools.h"
#include "platform/ui/Dialog.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

using namespace layouttest;
using namespace modules;

namespace {

// Cells are codes as the wiring uses them, row in the upper 16 bits and column in the lower,
// counted from the module's own corner. The order of the list counts: it is the order in which the
// lamps are wired. Width and height are cut to 16 bits, so pass only values that fit.
CDisplayModule Module(const QString& name, int w, int h, std::vector<std::uint32_t> cells)
{
    return MakeModule(name, std::uint16_t(w), std::uint16_t(h), std::move(cells));
}

// The expected bytes come from the library's own writer, so a comparison with them checks which
// modules are stored and in what order, not the byte format itself.
QByteArray LibraryOf(std::initializer_list<CDisplayModule> ms)
{
    return ModuleLibraryBytes(ModuleListOf(std::vector<CDisplayModule>(ms)));
}

const CDisplayModule kTile = Module(QStringLiteral("Tile"), 3, 1, {0, 1, 2});
// Three cells of a 2 x 2 box: (0,0), then down to (0,1), then right to (1,1). The cell (1,0) stays
// free.
const CDisplayModule kEll = Module(QStringLiteral("L"), 2, 2, {0x00000, 0x10000, 0x10001});

// The tests compare three views of the same modules: the option window's list, its m_modules and
// the file on disk. They can differ, as after an import, so a test checks each one it depends on.
class DisplayModulesTest : public LayoutViewTest {
protected:
    // Entry 0 is the built-in single pixel, shown under a language text; the library's modules
    // follow in file order.
    QStringList Entries() const
    {
        QStringList s;
        auto* c = m_option->itemAs<QComboBox>(CSculptOption::IDC_MODULES);
        for (int i = 0; i < c->count(); ++i)
            s << c->itemText(i);
        return s;
    }
    int ComboIndex() const { return m_option->itemAs<QComboBox>(CSculptOption::IDC_MODULES)->currentIndex(); }
    // Read from disk at each call, so it shows what was really written and not what the option
    // window holds in memory.
    QByteArray Library() const { return m_folders.program().read(QString::fromLatin1(kModuleLibraryName)); }
    // Call this before the view is made: the option window takes the modules in when it is built,
    // and a later write does not reach its list.
    void WriteLibrary(const QByteArray& b) const { m_folders.program().write(QString::fromLatin1(kModuleLibraryName), b); }
    // The view with an option window that read the library as it is now.
    void MakeWithLibrary()
    {
        Make();
        // The router is one shared instance; without this the dispatched commands would not reach
        // the view just made.
        gc::CommandRouter::instance().setView(m_view);
    }
    // Runs the "save as module" tool over the region, naming the module with each name in
    // turn (an empty name: Cancel). Returns how often the name dialog opened.
    int SaveRegion(int left, int top, int right, int bottom, const QStringList& names)
    {
        int opened = 0;
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            // right and bottom are exclusive, so the plain differences are the size: columns 4 to
            // 6 are a width of 2.
            EXPECT_EQ(d.templateId(), CSaveModule::IDD);
            EXPECT_EQ(d.GetDlgItemInt(CSaveModule::IDC_WIDTH), right - left);
            EXPECT_EQ(d.GetDlgItemInt(CSaveModule::IDC_HEIGHT), bottom - top);
            // Kept for the test to check after the dialog is gone.
            m_lastCount = d.GetDlgItemInt(CSaveModule::IDC_COUNT);
            // Once the names run out the answer is Cancel, so a dialog that keeps opening again
            // still comes to an end. An empty list therefore cancels the first dialog and gives a
            // return value of 1.
            const QString name = opened < names.size() ? names[opened] : QString();
            ++opened;
            if (name.isEmpty()) {
                d.pressCancel();
                return;
            }
            d.SetDlgItemText(CSaveModule::IDC_NAME, name);
            d.pressOk();
        });
        RunModuleTool(left, top, right, bottom);
        return opened;
    }
    // The "save as module" tool over the region; the name dialog goes to the hook in place.
    void RunModuleTool(int left, int top, int right, int bottom)
    {
        gc::CommandRouter::instance().dispatch(32846);
        EXPECT_EQ(m_view->m_tool, layoutview::kToolModule);
        // The region is put straight into the view's fields, with no mouse events. The band holds
        // the last cell itself, hence the - 1: a region from 4 to 6 covers columns 4 and 5.
        m_view->m_anchorCol = left;
        m_view->m_anchorRow = top;
        m_view->m_bandCol = right - 1;
        m_view->m_bandRow = bottom - 1;
        m_view->m_selState = 1;
        m_view->ApplyRegion(false);
    }
    void FileDialogAnswers(const QString& path)
    {
        m_fileHook.reset(); // the old hook goes first, so that the new one is the one left
        // The path is captured by value because this hook outlives the call: it stays in place
        // until the next call or the end of the test, when the caller's string may be gone.
        m_fileHook = std::make_unique<gc::ScopedModalHook>([path](gc::Dialog& d) {
            d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, path);
            d.pressOk();
        });
    }
    // Places lamps on the layout and wires them to a port of the first controller. The port's old
    // wiring is replaced, while cells added earlier stay on the layout. The codes are moved into
    // the port last, after the loop has read them.
    void Lamps(int port, std::vector<std::uint32_t> codes)
    {
        for (std::uint32_t c : codes)
            m_view->Cells().Add(c);
        g_ctrlData[0]->m_ports[std::size_t(port)] = std::move(codes);
    }
    // -1 is no possible lamp count, so a check fails if the name dialog never opened.
    int m_lastCount = -1;
    std::unique_ptr<gc::ScopedModalHook> m_fileHook;
};

} // namespace

TEST_F(DisplayModulesTest, TheOptionWindowListsTheLibrarysModules)
{
    WriteLibrary(LibraryOf({kTile, kEll}));
    MakeWithLibrary();
    EXPECT_EQ(Entries(), (QStringList{g_langTexts.m_lblSinglePixel, "Tile", "L"}));
    EXPECT_EQ(ComboIndex(), 0);
    // The built-in single pixel and the two from the library.
    EXPECT_EQ(m_option->m_modules.size(), 3u);
    // Choosing one in the list makes it the tile of auto-wiring.
    m_option->itemAs<QComboBox>(CSculptOption::IDC_MODULES)->setCurrentIndex(2);
    EXPECT_EQ(m_option->m_moduleIndex, 2);
    EXPECT_TRUE(SameShape(m_option->CurrentModule(), kEll));
    m_view->m_anchorCol = 0;
    m_view->m_anchorRow = 0;
    m_view->m_bandCol = 3;
    m_view->m_bandRow = 1;
    m_view->m_selState = 1;
    m_view->ApplyRegion(false);
    // The region is wired with L tiles, each in the module's own order.
    const auto& port = g_ctrlData[0]->m_ports[0];
    // Columns 0 to 3 and rows 0 to 1 hold two 2 x 2 tiles side by side, with three lamps each: 2 *
    // 3 = 6 codes.
    ASSERT_EQ(port.size(), 6u);
    EXPECT_EQ(std::vector<std::uint32_t>(port.begin(), port.begin() + 3),
              (std::vector<std::uint32_t>{Code(0, 0), Code(0, 1), Code(1, 1)}));
}

TEST_F(DisplayModulesTest, DamagedLibrariesKeepTheModulesBeforeTheBadRecordAndStayOnDisk)
{
    const QByteArray good = LibraryOf({kTile, kEll});
    QByteArray noTerminator = good;
    // The second record starts at byte 51: one leading byte, then Tile with a head of 36 bytes, a
    // count of 2 bytes and 3 cells of 4 bytes, 1 + 36 + 2 + 12 = 51. Its name comes first, 16
    // units of two bytes. One byte of each is set here, so no unit is zero and the name has no
    // end.
    for (int i = 0; i < 16; ++i)
        noTerminator[51 + 2 * i] = 'Z';
    // The cuts fall inside the second record: 20 of its 36 head bytes, or all but the last cell
    // while the count still says three. Tile before it is whole and must be listed.
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList entries;
    } cases[] = {
        {"only the leading byte", QByteArray(1, '\0'), {g_langTexts.m_lblSinglePixel}},
        {"a head of 20 bytes", good.left(51 + 20), {g_langTexts.m_lblSinglePixel, "Tile"}},
        {"cells missing", good.left(good.size() - 4), {g_langTexts.m_lblSinglePixel, "Tile"}},
        {"a name without terminator", noTerminator, {g_langTexts.m_lblSinglePixel, "Tile"}},
        {"no file", QByteArray(), {g_langTexts.m_lblSinglePixel}},
    };
    for (const auto& c : cases) {
        // Empty bytes stand for a missing file. The file of the round before has to be removed, or
        // it would be read again.
        if (c.bytes.isEmpty())
            QFile::remove(m_folders.program().file(QString::fromLatin1(kModuleLibraryName)));
        else
            WriteLibrary(c.bytes);
        Make();
        EXPECT_EQ(Entries(), c.entries) << c.what;
        // A damaged library is read without a message, unlike a damaged import.
        EXPECT_TRUE(m_messages.texts().isEmpty()) << c.what;
        if (!c.bytes.isEmpty())
            EXPECT_EQ(Library(), c.bytes) << c.what << ": reading changes nothing";
        // The windows of this round go before the next Make(), which must read the next library
        // afresh.
        m_host.reset();
    }
}

TEST_F(DisplayModulesTest, TheModuleToolSavesARegionsLampsIntoTheLibrary)
{
    MakeWithLibrary();
    // Port 1 holds lamps in the region: port 3's lamps there are not looked at.
    Lamps(1, {Code(5, 3), Code(4, 3), Code(4, 4)});
    // This lamp lies inside the region too, yet the count stays 3: the first port with lamps there
    // supplies the whole module.
    Lamps(3, {Code(5, 4)});
    EXPECT_EQ(SaveRegion(4, 3, 6, 5, {"Corner"}), 1);
    EXPECT_EQ(m_lastCount, 3);
    EXPECT_EQ(Entries(), (QStringList{g_langTexts.m_lblSinglePixel, "Corner"}));
    EXPECT_EQ(ComboIndex(), 1);
    EXPECT_EQ(m_option->m_moduleIndex, 1);
    // The cells are counted from the region's corner (4, 3) and keep port 1's wiring order: (5,3)
    // becomes (1,0), (4,3) becomes (0,0) and (4,4) becomes (0,1).
    const CDisplayModule corner = Module(QStringLiteral("Corner"), 2, 2, {0x00001, 0x00000, 0x10000});
    EXPECT_EQ(gctest::hex(Library()), gctest::hex(LibraryOf({corner})));

    // A name of 17 characters is stored as its first 15 (the dialog's field holds no more).
    Lamps(2, {Code(10, 10)});
    // The wired ports before this one have no lamps in columns 12 and 13 of row 10, so they are
    // passed over and port 4 is taken.
    Lamps(4, {Code(12, 10), Code(13, 10)});
    EXPECT_EQ(SaveRegion(12, 10, 14, 11, {"ABCDEFGHIJKLMNOPQ"}), 1);
    EXPECT_EQ(Entries().back(), QStringLiteral("ABCDEFGHIJKLMNO"));
    EXPECT_EQ(m_option->m_modules.size(), 3u);
}

TEST_F(DisplayModulesTest, AnExistingNameIsCoveredOnYesAndNamedAgainOnNo)
{
    WriteLibrary(LibraryOf({kTile, kEll}));
    MakeWithLibrary();
    Lamps(1, {Code(0, 5), Code(1, 5)});
    // No: the name dialog opens again; a new name then is appended.
    m_messages.queueAnswer(gc::IDNO);
    // The lamps form a 2 x 1 row, a shape the library does not have, so only the question about
    // the name comes up. "Tile" draws the No and "Pair" goes through in the second dialog.
    EXPECT_EQ(SaveRegion(0, 5, 2, 6, {"Tile", "Pair"}), 2);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(m_messages.texts()[0], g_langTexts.m_msgModuleExists);
    EXPECT_EQ(Entries(), (QStringList{g_langTexts.m_lblSinglePixel, "Tile", "L", "Pair"}));

    // Yes: "L" takes the cells and keeps its name.
    m_messages.clear();
    Lamps(2, {Code(0, 8), Code(0, 9)});
    m_messages.queueAnswer(gc::IDYES);
    EXPECT_EQ(SaveRegion(0, 8, 1, 10, {"L"}), 1);
    const CDisplayModule pair = Module(QStringLiteral("Pair"), 2, 1, {0, 1});
    const CDisplayModule column = Module(QStringLiteral("L"), 1, 2, {0, 0x10000});
    // The covered module keeps its place in the file: "L" is still second, before the appended
    // "Pair".
    EXPECT_EQ(Library(), LibraryOf({kTile, column, pair}));

    // Cancel in the name dialog saves nothing.
    const QByteArray before = Library();
    EXPECT_EQ(SaveRegion(0, 8, 1, 10, {}), 1);
    EXPECT_EQ(Library(), before);
}

TEST_F(DisplayModulesTest, AnIdenticalModuleIsRenamedOnYes)
{
    WriteLibrary(LibraryOf({kTile, kEll}));
    MakeWithLibrary();
    // Three lamps in a row give exactly Tile's size and cells, so the new name meets a shape
    // already in the library.
    Lamps(1, {Code(0, 0), Code(1, 0), Code(2, 0)});
    m_messages.queueAnswer(gc::IDNO);
    // Here No ends the saving; the name dialog does not open a second time as it does for an
    // existing name.
    EXPECT_EQ(SaveRegion(0, 0, 3, 1, {"Row"}), 1);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(m_messages.texts()[0], gcFormat(g_langTexts.m_msgModuleSameAs, QStringLiteral("Tile")));
    EXPECT_EQ(Entries(), (QStringList{g_langTexts.m_lblSinglePixel, "Tile", "L"}));

    m_messages.queueAnswer(gc::IDYES);
    EXPECT_EQ(SaveRegion(0, 0, 3, 1, {"Row"}), 1);
    // The module is renamed in its place and no second copy is added: "Row" now stands where
    // "Tile" was.
    EXPECT_EQ(Entries(), (QStringList{g_langTexts.m_lblSinglePixel, "Row", "L"}));
    EXPECT_EQ(ComboIndex(), 1);
    EXPECT_EQ(Library(), LibraryOf({Module(QStringLiteral("Row"), 3, 1, {0, 1, 2}), kEll}));

}

TEST_F(DisplayModulesTest, ModuleZeroIsNeverReplacedAndEmptyNamesAreRefused)
{
    WriteLibrary(LibraryOf({kTile, kEll}));
    MakeWithLibrary();
    const QByteArray library = Library();
    const QStringList entries{g_langTexts.m_lblSinglePixel, "Tile", "L"};
    // Compares against the library and the list taken before any attempt. The ASSERT leaves only
    // this lambda, not the test; it keeps the lines below from reading element 0 of an empty list.
    const auto moduleZeroStays = [&](const char* what) {
        ASSERT_FALSE(m_option->m_modules.empty()) << what;
        EXPECT_TRUE(SameShape(*m_option->m_modules[0], SinglePixelModule())) << what;
        // Module 0's own name is empty, and the text in the list comes from the language texts.
        // This is why an empty name must not get as far as the search for an existing name.
        EXPECT_EQ(ModuleName(*m_option->m_modules[0]), QString()) << what;
        EXPECT_EQ(Entries(), entries) << what;
        EXPECT_EQ(Library(), library) << what;
    };
    Lamps(1, {Code(0, 5), Code(1, 5)});

    // An empty name, or one of blanks: the name dialog says so and stays open.
    int opened = 0;
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            ASSERT_EQ(d.templateId(), CSaveModule::IDD);
            ++opened;
            for (const char* name : {"", "   "}) {
                d.SetDlgItemText(CSaveModule::IDC_NAME, QString::fromLatin1(name));
                d.pressOk();
                EXPECT_FALSE(d.ended()) << '"' << name << '"';
            }
            // A refused OK leaves the dialog open, so the hook has to close it itself.
            d.pressCancel();
        });
        RunModuleTool(0, 5, 2, 6);
    }
    EXPECT_EQ(opened, 1);
    // One message for each of the two refused names.
    EXPECT_EQ(m_messages.texts(), (QStringList{EmptyModuleNameText(), EmptyModuleNameText()}));
    moduleZeroStays("empty names in the dialog");

    // The same refusal where the module is saved.
    m_messages.clear();
    // Goes past the name dialog and its check, so the refusal has to come from the option window
    // itself.
    EXPECT_FALSE(m_option->SaveDisplayModule(QString(), 2, 1, 2, {0, 1}));
    EXPECT_EQ(m_messages.texts(), QStringList{EmptyModuleNameText()});
    moduleZeroStays("an empty name saved");

    // A single lamp is the built-in module: the user is told, and neither module 0 nor the
    // library changes.
    m_messages.clear();
    Lamps(2, {Code(9, 9)});
    // No answer is queued, as this is a plain notice and not the offer to rename that other
    // identical shapes get.
    EXPECT_EQ(SaveRegion(9, 9, 10, 10, {"Dot"}), 1);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts()[0].contains(g_langTexts.m_lblSinglePixel)) << m_messages.texts()[0].toStdString();
    moduleZeroStays("a single lamp");
    EXPECT_EQ(ComboIndex(), 0);
}

TEST_F(DisplayModulesTest, DeleteRewritesTheLibraryAndKeepsModuleZero)
{
    WriteLibrary(LibraryOf({kTile, kEll}));
    MakeWithLibrary();
    gc::CommandRouter& router = gc::CommandRouter::instance();
    // The list stands on the built-in module, which cannot be deleted. The command is dispatched
    // all the same, to show that the library does not change even then.
    EXPECT_FALSE(router.query(32849).enabled());
    router.dispatch(32849);
    EXPECT_EQ(Library(), LibraryOf({kTile, kEll}));
    m_option->itemAs<QComboBox>(CSculptOption::IDC_MODULES)->setCurrentIndex(1);
    EXPECT_TRUE(router.query(32849).enabled());
    // Ctrl+Delete in the view.
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_Delete, Qt::ControlModifier);
    Pump();
    EXPECT_EQ(Entries(), (QStringList{g_langTexts.m_lblSinglePixel, "L"}));
    // After a deletion the choice falls back to the built-in module.
    EXPECT_EQ(ComboIndex(), 0);
    EXPECT_EQ(Library(), LibraryOf({kEll}));
}

TEST_F(DisplayModulesTest, ImportAddsNewShapesAndDeleteThenWritesThem)
{
    WriteLibrary(LibraryOf({kTile}));
    MakeWithLibrary();
    const QString file = m_files.file(QStringLiteral("more.mod"));
    // "Three" has Tile's shape under another name. Import goes by shape, so it is skipped and only
    // "L" is added.
    m_files.write(QStringLiteral("more.mod"), LibraryOf({Module(QStringLiteral("Three"), 3, 1, {0, 1, 2}), kEll}));
    FileDialogAnswers(file);
    gc::CommandRouter::instance().dispatch(32848);
    EXPECT_EQ(Entries(), (QStringList{g_langTexts.m_lblSinglePixel, "Tile", "L"}));
    EXPECT_EQ(Library(), LibraryOf({kTile})) << "the import alone does not write";
    m_option->itemAs<QComboBox>(CSculptOption::IDC_MODULES)->setCurrentIndex(1);
    gc::CommandRouter::instance().dispatch(32849);
    // Delete writes the whole list from memory: Tile is gone, and the "L" that the import had left
    // unwritten reaches the disk with it.
    EXPECT_EQ(Library(), LibraryOf({kEll}));
}

TEST_F(DisplayModulesTest, ADamagedImportAddsNothingAndSaysSo)
{
    WriteLibrary(LibraryOf({kTile}));
    MakeWithLibrary();
    // "L" has three cells like Tile, so the second record starts at byte 51 here as well.
    const QByteArray good = LibraryOf({kEll, Module(QStringLiteral("Two"), 2, 1, {0, 1})});
    QByteArray noTerminator = good;
    for (int i = 0; i < 16; ++i)
        noTerminator[51 + 2 * i] = 'Q';
    // The first record is whole in each case. The last case keeps the second's full head of 36
    // bytes and then gives a count of 65535 with no cells behind it.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a short head", good.left(51 + 30)},
        {"missing cells", good.left(good.size() - 2)},
        {"a name without terminator", noTerminator},
        {"a count past the end", good.left(51 + 36) + QByteArray::fromHex("ffff")},
    };
    for (const auto& c : cases) {
        m_messages.clear();
        m_files.write(QStringLiteral("bad.mod"), c.bytes);
        FileDialogAnswers(m_files.file(QStringLiteral("bad.mod")));
        gc::CommandRouter::instance().dispatch(32848);
        EXPECT_EQ(m_messages.texts(), QStringList{g_langTexts.m_msgUnsupportedFile}) << c.what;
        // The good "L" before the bad record is not taken either: an import adds all or nothing,
        // whereas the library read at the start keeps what precedes the damage.
        EXPECT_EQ(Entries(), (QStringList{g_langTexts.m_lblSinglePixel, "Tile"})) << c.what;
        EXPECT_EQ(m_option->m_modules.size(), 2u) << c.what;
        EXPECT_EQ(Library(), LibraryOf({kTile})) << c.what;
    }
}

TEST_F(DisplayModulesTest, ExportIsAvailableOnceTheLibraryFileExists)
{
    QFile::remove(m_folders.program().file(QString::fromLatin1(kModuleLibraryName)));
    MakeWithLibrary();
    // Export depends on the file on disk, import does not.
    EXPECT_FALSE(gc::CommandRouter::instance().query(32847).enabled());
    EXPECT_TRUE(gc::CommandRouter::instance().query(32848).enabled());
    // Saving the first module writes the library: now there is something to export.
    Lamps(1, {Code(0, 0), Code(1, 0)});
    EXPECT_EQ(SaveRegion(0, 0, 2, 1, {"Pair"}), 1);
    EXPECT_TRUE(gc::CommandRouter::instance().query(32847).enabled());
}

TEST_F(DisplayModulesTest, ExportCopiesTheLibraryAndFailuresAreSaid)
{
    WriteLibrary(LibraryOf({kTile, kEll}));
    MakeWithLibrary();
    // A shorter old file at the target must be replaced as a whole.
    m_files.write(QStringLiteral("out.mod"), "old");
    FileDialogAnswers(m_files.file(QStringLiteral("out.mod")));
    gc::CommandRouter::instance().dispatch(32847);
    EXPECT_EQ(m_files.read(QStringLiteral("out.mod")), LibraryOf({kTile, kEll}));
    // Without an extension, ".mod" is added.
    FileDialogAnswers(m_files.file(QStringLiteral("plain")));
    gc::CommandRouter::instance().dispatch(32847);
    EXPECT_EQ(m_files.read(QStringLiteral("plain.mod")), LibraryOf({kTile, kEll}));
    EXPECT_TRUE(m_messages.texts().isEmpty());

    // A folder under the target's name makes the write fail.
    ASSERT_TRUE(QDir(m_files.path()).mkdir(QStringLiteral("dir.mod")));
    FileDialogAnswers(m_files.file(QStringLiteral("dir.mod")));
    gc::CommandRouter::instance().dispatch(32847);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Write file fail!")});
}

TEST_F(DisplayModulesTest, ALibraryThatCannotBeWrittenIsSaidAndTheModulesStay)
{
    MakeWithLibrary();
    // The library's place is taken by a folder in both folders.
    ASSERT_TRUE(QDir(m_folders.program().path()).mkdir(QString::fromLatin1(kModuleLibraryName)));
    // mkdir makes only the last level, so the config folder itself has to exist first.
    ASSERT_TRUE(QDir().mkpath(m_folders.config().path()));
    ASSERT_TRUE(QDir(m_folders.config().path()).mkdir(QString::fromLatin1(kModuleLibraryName)));
    Lamps(1, {Code(0, 0), Code(1, 0)});
    EXPECT_EQ(SaveRegion(0, 0, 2, 1, {"Pair"}), 1);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Write file fail!")});
    // The module stays usable in the list although nothing reached the disk.
    EXPECT_EQ(Entries(), (QStringList{g_langTexts.m_lblSinglePixel, "Pair"}));
}
