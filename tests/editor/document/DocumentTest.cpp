// The document of the editor in a main window on the offscreen platform: new, open and save
// with the save question, saves that fail, packed documents (the committed RAR fixtures made
// by data/make_rar_fixtures.py, and a stand-in packer), bad files, layout files, recent files,
// the frame-set commands, and documents that come by drop or on the command line.
#include "canvas/EffectView.h"
#include "canvas/shapes/Layer.h"
#include "core/model/CtrlData.h"
#include "core/model/DocumentFile.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/CommandIds.h"
#include "core/controls/DocFileDialog.h"
#include "editor/document/GlowcastDoc.h"
#include "editor/app/GlowcastMain.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/LangTexts.h"
#include "editor/mainframe/MainFrame.h"
#include "core/model/PackedDocument.h"
#include "editor/document/RecentFileList.h"
#include "core/controls/SetSize.h"
#include "layout/file/LayoutFile.h"
#include "editor/app/SharedState.h"
#include "platform/ByteStream.h"
#include "platform/CommandRouter.h"
#include "platform/LFile.h"
#include "platform/MemoryProbe.h"
#include "platform/Restart.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageService.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Folder of the committed fixtures. The path comes from the build through a macro and has no slash
// at its end, so users of it add one before the fixture's name.
const QString kData = QStringLiteral(GC_TEST_DATA_DIR);

// Five passes rather than one, because a handler run in one pass may post work that a later pass
// has to deliver. It handles what is pending and returns; it does not wait for something that
// falls due later.
void pump()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A file that cannot be opened gives the same empty array as an empty file. Where that difference
// matters, the tests check QFile::exists or compare with bytes that are not empty.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves just this helper when the file cannot be opened: the failure is recorded, but
// the calling test runs on. ASSERT macros also need a void function, so the helper cannot return a
// result.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives a frame a pattern that depends on the place and on the salt, so a swapped row, column or
// frame shows up in a comparison. With salt 1, the cell at x 2, y 1 gets the bytes 3, 3 and 0x31.
// Sums past 255 wrap in the cast to a byte.
void paint(CFrameData& f, int salt)
{
    for (int y = 0; y < f.Height(); ++y)
        for (int x = 0; x < f.Width(); ++x) {
            std::uint8_t* p = f.Row(y) + 3 * x;
            p[0] = std::uint8_t(x + salt);
            p[1] = std::uint8_t(y + 2 * salt);
            p[2] = std::uint8_t(0x30 + salt);
        }
}

// The layout view as the document sees it.
class FakeLayout : public IDocumentLayout {
public:
    // The layout counts as present from the start. Whether it has a grid to offer is a separate
    // matter, told by cols and rows, which begin at 0.
    bool Exists() const override { return true; }
    int GridCols() const override { return cols; }
    int GridRows() const override { return rows; }
    bool LoadLayout(const QString& path) override
    {
        // Noted before the outcome is decided, so that loads also lists attempts that fail. A
        // failed load leaves cols and rows as they were.
        loads << path;
        if (!loadWorks)
            return false;
        cols = loadCols;
        rows = loadRows;
        return true;
    }
    // Notes the request as text, 16 by 8 as "16x8", and leaves cols and rows alone. The grid a
    // test has set therefore stays the one the document reads afterwards.
    void NewLayout(int c, int r) override { made << QStringLiteral("%1x%2").arg(c).arg(r); }
    bool SaveModified() override
    {
        // Counts the question before answering, so a test can tell a layout that was never asked
        // from one that said yes. A false answer stands for a cancelled question.
        ++questions;
        return saveModifiedAnswer;
    }
    void FollowSelectedSet() override { ++follows; }

    bool saveModifiedAnswer = true;
    int questions = 0;
    int follows = 0;

    bool loadWorks = true;
    // Taken over into cols and rows by a load that works. 12 x 7 differs from the sizes the tests
    // give their own sets, so a set of that size can be traced to the layout.
    int loadCols = 12; // the grid a load gives
    int loadRows = 7;
    int cols = 0;
    int rows = 0;
    QStringList loads;
    QStringList made;
};

// The record of a layer "L1" holding one line shape (a layer this build steps over).
QByteArray shapeLayerRecord()
{
    // The length is given because the literal holds zero bytes, at which the plain constructor
    // would stop. These six bytes are the layer's head: a name of three bytes counting its
    // terminator, then a two-byte shape count of 1. The shape's own bytes therefore start at index
    // 6, which the broken-layer test relies on.
    QByteArray record("\x03L1\0\x01\x00", 6);
    // The line shape takes 36 bytes, its type in the first and one filler value in the others.
    // With the 6 bytes before it and the 2 after it, the record is 44 bytes long.
    QByteArray line(36, '\x22');
    line[0] = 1;
    return record + line + QByteArray("\x01\x00", 2);
}

// The record of a layer without shapes, as the editor writes it.
QByteArray emptyLayerRecord(const QString& name)
{
    // The record comes from CLayer::Save itself, so it follows the layer format as the program
    // writes it and needs no change here when that format changes.
    CLayer layer;
    layer.m_name = name;
    gc::ByteWriter out;
    layer.Save(out);
    return out.take();
}

// Layers written from records made by hand.
class RecordLayers : public vid::IDocumentLayers {
public:
    // Hands ready-made bytes to the document writer unchanged. A test can so put a record that
    // CLayer would not write into a document that is well formed around it. WriteLayer does not
    // check the index: it has to be below LayerCount.
    explicit RecordLayers(QList<QByteArray> records) : m_records(std::move(records)) {}
    int LayerCount() const override { return int(m_records.size()); }
    bool WriteLayer(int index, gc::ByteWriter& out) const override
    {
        out.bytes(m_records[index]);
        return true;
    }

private:
    QList<QByteArray> m_records;
};

// Everything an open may change, to compare before and after.
struct DocState {
    // The frame sets as the document writer stores them, so sizes, names and cell bytes are
    // compared in one go. Empty when there is no set.
    QByteArray sets;
    int count = 0;
    int selected = 0;
    QStringList layers;
    // Every layer's record, as the document stores it.
    QByteArray layerRecords;
    // Canvas size, music, multipliers, path and modified flag do not come through in the sets'
    // bytes, so each has a field of its own.
    int canvasW = 0, canvasH = 0;
    QString music;
    int mulX = 0, mulY = 0;
    QString path;
    bool modified = false;
    // Compares the members one after the other. A field added to the struct is compared too
    // without further work, but state() has to fill it.
    bool operator==(const DocState&) const = default;
};

// Gives each test a real main window with its document, on scratch folders of its own. The sets,
// layers and settings are globals shared by the whole process, so SetUp and TearDown both reset
// them. Modal dialogs are answered by a hook and message boxes by a responder; without these a
// test would stand waiting for a user.
class Document : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        ResetSharedState();
        gc::CommandRouter::instance().reset();
        gc::MemoryProbe::setOverride(0);
        m_savedTemp = theApp.m_tempDir;
        // The slash at the end is needed: file names are appended straight to m_tempDir, as in
        // m_tempDir + "EffectMusic.mp3".
        theApp.m_tempDir = m_temp.path() + u'/';
        // An empty program with the override on means that no packer is found, even on a machine
        // that has one. Tests that pack put their own script in its place, and TearDown ends the
        // override.
        packdoc::SetArchiverProgramForTests(QString(), true);
        // Walks over a copy, because Remove changes the list that Files() gives. Starting from an
        // empty list lets a test expect its own file at index 0.
        for (const QString& f : QStringList(AppRecentFiles().Files()))
            AppRecentFiles().Remove(f);
        // File dialogs get m_nextName (none: Cancel); other dialogs go to m_onDialog.
        m_hook = std::make_unique<gc::ScopedModalHook>([this](gc::Dialog& d) {
            // m_onDialog is looked up when the dialog comes, not when the hook is made. A test can
            // therefore assign a new handler at any point and leave the hook in place. The
            // template id also makes the cast below valid.
            if (d.templateId() != CDocFileDialog::IDD) {
                m_onDialog(d);
                return;
            }
            auto& fd = static_cast<CDocFileDialog&>(d);
            // Written down before the name is replaced, so m_prompts holds what the dialog
            // offered, not what the test typed. Saving a new document gives "save Untitled.vid";
            // an Open dialog with an empty name field gives "open ".
            m_prompts << QStringLiteral("%1 %2").arg(fd.windowTitle() == QStringLiteral("Open") ? "open" : "save",
                                                     fd.GetDlgItemText(CDocFileDialog::IDC_FILENAME));
            // An empty m_nextName stands for a user who cancels. The name is not cleared after
            // use, so later file dialogs get the same answer until the test changes it.
            if (m_nextName.isEmpty()) {
                fd.pressCancel();
                return;
            }
            fd.SetDlgItemText(CDocFileDialog::IDC_FILENAME, m_nextName);
            fd.pressOk();
        });
        // Built after the hook and the folders are in place, so that whatever the window does
        // while it comes up already meets them.
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1000, 700);
        doc = m_frame->GetActiveDocument();
        // Makes the first document, which asks no size. A later OnNewDocument on the same document
        // does bring up the size dialog.
        doc->OnNewDocument();
        pump();
    }
    void TearDown() override
    {
        // The window goes first, while the hook, the temp folder and the shared state it may use
        // on its way out are still there. The overrides and globals are put back after it.
        m_frame.reset();
        m_hook.reset();
        packdoc::SetArchiverProgramForTests(QString(), false);
        gc::CommandRouter::instance().reset();
        gc::MemoryProbe::clearOverride();
        theApp.m_tempDir = m_savedTemp;
        ResetSharedState();
    }

    // The global pointer is followed without a check, so this and view() need a window whose views
    // exist. They are of no use between m_frame.reset() and the next window.
    CEffectView& effect() const { return *theApp.m_pEffectView; }
    CGlowcastView& view() const { return *theApp.m_pMainView; }

    // A document worth saving: two sets with painted frames, two layers, a canvas, cell
    // multipliers and a music file.
    void makeContent()
    {
        // An index of -1 removes every set. The content then starts from nothing, and the first
        // Add below makes set 0.
        g_frameManager.Delete(-1);
        // Add also selects the new set, and g_pFrames then points at its frames. The lines that
        // follow reach the new set through g_pFrames for that reason.
        ASSERT_TRUE(g_frameManager.Add(6, 3));
        g_pFrames->push_back(std::make_unique<CFrameData>(6, 3, nullptr));
        paint(*g_pFrames->at(0), 1);
        paint(*g_pFrames->at(1), 2);
        g_frameManager.SetName(0, QStringLiteral("hall.scu"));
        // The show was made with the layout that is current: opening it loads none.
        theApp.m_sculptFile = QStringLiteral("hall.scu");
        // The second set becomes the selected one, so paint now works on its first frame and no
        // longer on the first set. Its 2 x 9 cells are also the size the New dialog is expected to
        // offer when no layout has a grid.
        ASSERT_TRUE(g_frameManager.Add(2, 9));
        paint(*g_pFrames->at(0), 3);
        g_layerList.clear();
        for (const char* name : {"Walls", "Ceiling"}) {
            g_layerList.push_back(std::make_unique<CLayer>());
            g_layerList.back()->m_name = QString::fromLatin1(name);
        }
        // Shapes in both layers: a lamp strip sampling the first set, a text, a picture; a
        // group and the ellipse that masks the second layer.
        auto strip = std::make_unique<CRectangle>();
        strip->m_w = 60;
        strip->m_h = 20;
        // Six lamps from row 0, column 0 fit the six columns of set 0 exactly. The round-trip test
        // counts these six lamp points again after opening.
        strip->m_lampCols = 6;
        strip->m_frameSet = 0;
        strip->m_row = 0;
        strip->m_col = 0;
        strip->BuildPoints(1);
        g_layerList[0]->m_shapes.push_back(std::move(strip));
        auto text = std::make_unique<CText>();
        text->m_text = QStringLiteral("Hall");
        text->SetFaceName(QStringLiteral("Sans"));
        g_layerList[0]->m_shapes.push_back(std::move(text));
        auto picture = std::make_unique<CPicture>();
        picture->m_bitmap = QImage(2, 2, QImage::Format_ARGB32);
        // The pixel value has an alpha of 0x80, so a picture that lost its transparency on the way
        // through the file would no longer give the same layer record.
        picture->m_bitmap.fill(0x80FF8040u);
        g_layerList[0]->m_shapes.push_back(std::move(picture));
        auto group = std::make_unique<CGroup>();
        group->m_children.push_back(std::make_unique<CLine>(0, 0, 40, 40));
        group->m_children.push_back(std::make_unique<CPolyStar>());
        // Called once both children are in the group, since the frame is taken from their bounds.
        group->SetCornerFrameFromBounds();
        g_layerList[1]->m_shapes.push_back(std::move(group));
        auto mask = std::make_unique<CEllipse>();
        mask->m_w = 300;
        mask->m_h = 200;
        // The raw pointer has to be taken before the move on the next line, which leaves the local
        // pointer empty. The ellipse itself stays where it is in memory, owned by m_shapes, so the
        // mask pointer remains valid as long as the layer keeps that shape.
        g_layerList[1]->m_pMask = mask.get();
        g_layerList[1]->m_shapes.push_back(std::move(mask));
        effect().m_canvasWidth = 800;
        effect().m_canvasHeight = 600;
        // Kept in a folder of its own, because some tests list everything in the scratch or temp
        // folder and would otherwise find the song there. The content is 16 bytes long, a number
        // the tests on the end of the file count on.
        m_music.write(QStringLiteral("song.mp3"), QByteArray("ID3 a short song"));
        effect().m_musicPath = m_music.file(QStringLiteral("song.mp3"));
        // The two multipliers differ, as do canvas width and height, so values that changed places
        // on saving or opening do not pass as equal.
        view().m_cellMulX = 2;
        view().m_cellMulY = 4;
        // Everything above was changed directly, not by commands, so the flag is set by hand.
        // Opening another document from here brings the save question first, and the tests have to
        // answer it.
        doc->SetModifiedFlag(true);
    }

    // Takes a picture of all that an open may change. Tests that expect nothing to happen take one
    // before and one after, and compare the two as a whole.
    DocState state() const
    {
        DocState s;
        gc::ByteWriter out;
        // The empty write state leaves layers, canvas and music out of these bytes. They are
        // recorded in their own fields below, so a failed comparison can be narrowed down.
        if (g_frameManager.GetCount() > 0)
            vid::WriteDocument(g_frameManager, {}, out);
        s.sets = out.take();
        s.count = g_frameManager.GetCount();
        s.selected = g_frameManager.GetSelected();
        gc::ByteWriter records;
        for (const auto& l : g_layerList) {
            s.layers << l->m_name;
            // The records are written one behind the other into a single array. The names are kept
            // apart as well, since they are easier to read in a failure than bytes.
            l->Save(records);
        }
        s.layerRecords = records.take();
        s.canvasW = effect().m_canvasWidth;
        s.canvasH = effect().m_canvasHeight;
        s.music = effect().m_musicPath;
        s.mulX = view().m_cellMulX;
        s.mulY = view().m_cellMulY;
        s.path = doc->GetPathName();
        s.modified = doc->IsModified();
        return s;
    }

    // Only forms the path in this test's folder; it creates nothing. Tests use it for files that
    // must not exist too.
    QString scratch(const QString& name) const { return m_files.file(name); }

    // The document of the packed fixtures (see data/make_rar_fixtures.py).
    void expectFixtureDocument()
    {
        // As in writeFile, an ASSERT that fails here ends this helper and not the test that called
        // it. It still keeps the lines below from reading a set that is not there.
        ASSERT_EQ(g_frameManager.GetCount(), 1);
        EXPECT_EQ(g_frameManager.Width(0), 5);
        EXPECT_EQ(g_frameManager.Height(0), 2);
        EXPECT_EQ(g_frameManager.Name(0), QStringLiteral("packed"));
        ASSERT_EQ(g_pFrames->size(), 3);
        // Each row has 15 bytes, five cells of three. The expected byte counts up along the row
        // and jumps with row and frame: frame 2, row 1, byte 3 gives 100 + 16 + 3 = 119.
        for (int f = 0; f < 3; ++f)
            for (int y = 0; y < 2; ++y)
                for (int i = 0; i < 15; ++i)
                    EXPECT_EQ(g_pFrames->at(f)->Row(y)[i], std::uint8_t((f * 50 + y * 16 + i) & 0xFF));
        EXPECT_EQ(view().m_cellMulX, 2);
        EXPECT_EQ(view().m_cellMulY, 3);
        EXPECT_EQ(effect().m_canvasWidth, 640);
        EXPECT_EQ(effect().m_canvasHeight, 480);
        ASSERT_EQ(g_layerList.size(), 1u);
        EXPECT_EQ(g_layerList[0]->m_name, QStringLiteral("Packed layer"));
        // The expected music is the 16 bytes from 0x40 to 0x4F. It is read from the file the
        // canvas points to, so this also shows that the music was written out.
        QByteArray music;
        for (int i = 0x40; i < 0x50; ++i)
            music.append(char(i));
        EXPECT_EQ(readFile(effect().m_musicPath), music);
    }

    // A shell script standing in for the packer.
    QString fakeArchiver(const QString& body)
    {
        // Every call writes the same file, so a new script replaces the one before. The file lies
        // in the scratch folder and shows up when a test lists it.
        const QString path = scratch(QStringLiteral("fake-rar"));
        writeFile(path, ("#!/bin/sh\n" + body + "\n").toUtf8());
        // The owner's execute permission is what lets the script be started as a program; a newly
        // written file does not have it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    gctest::ScratchDir m_runtime;
    gctest::ScopedAppFolders m_folders;
    gctest::ScratchDir m_temp;
    gctest::ScratchDir m_files;
    gctest::ScratchDir m_music;
    // Answers message boxes and records their text, detail and buttons. Queued answers are used up
    // in order; after them the default answer serves, which is Yes unless a test sets another one.
    gc::ScopedMessageResponder m_messages;
    QString m_savedTemp;
    QStringList m_prompts;
    // Dialogs other than the file dialog are cancelled unless a test says otherwise.
    std::function<void(gc::Dialog&)> m_onDialog = [](gc::Dialog& d) { d.pressCancel(); };
    // Held by pointer so that SetUp and TearDown decide when it starts and ends, in step with the
    // window.
    std::unique_ptr<gc::ScopedModalHook> m_hook;
    QString m_nextName;
    std::unique_ptr<CMainFrame> m_frame;
    // Taken from the window in SetUp and not owned here. A test that destroys the window must
    // fetch the document anew, as the first test does, or leave this pointer alone.
    CGlowcastDoc* doc = nullptr;
};

} // namespace

TEST_F(Document, TheFirstDocumentIsOneSetOfTheMatrixSizeWithoutADialog)
{
    // SetUp has already made a first document, so the window and all its sets are taken away to
    // get back to the state of a program that has just started.
    m_frame.reset();
    g_frameManager.Delete(-1);
    theApp.m_cols = 40;
    theApp.m_rows = 30;
    int dialogs = 0;
    // The handler only counts and presses nothing, since no dialog is expected here.
    m_onDialog = ([&](gc::Dialog&) { ++dialogs; });
    m_frame = std::make_unique<CMainFrame>();
    doc = m_frame->GetActiveDocument();
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(g_frameManager.GetCount(), 1);
    EXPECT_EQ(g_frameManager.Width(0), 40);
    EXPECT_EQ(g_frameManager.Height(0), 30);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("Untitled"));
}

TEST_F(Document, ANewDocumentAsksItsSizeAndCancelChangesNothing)
{
    makeContent();
    m_nextName = scratch(QStringLiteral("kept.vid"));
    ASSERT_TRUE(doc->DoSave(QString()));
    // Saving has cleared the flag. With it set again, and a path from the save, a cancelled New
    // that reset either of them would show in the comparison.
    doc->SetModifiedFlag(true);
    const DocState before = state();

    FakeLayout layout; // no grid yet
    doc->SetLayout(&layout);
    std::vector<std::pair<int, int>> offered;
    {
        m_onDialog = ([&](gc::Dialog& d) {
            offered.emplace_back(d.GetDlgItemInt(CSetSize::IDC_WIDTH), d.GetDlgItemInt(CSetSize::IDC_HEIGHT));
            d.pressCancel();
        });
        // A cancelled size dialog still returns true, so the return value does not tell whether a
        // document was made. The state has to be compared for that.
        EXPECT_TRUE(doc->OnNewDocument());
    }
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], std::make_pair(2, 9)) << "the matrix of the selected set (no layout grid)";
    EXPECT_EQ(state(), before);

    layout.cols = 30;
    layout.rows = 20;
    doc->SetLayout(&layout);
    // With a first controller that has no ports, a new document makes a new layout along with it.
    // The "16x8" expected from the fake layout below depends on this line.
    g_ctrlData.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
    {
        m_onDialog = ([&](gc::Dialog& d) {
            offered.emplace_back(d.GetDlgItemInt(CSetSize::IDC_WIDTH), d.GetDlgItemInt(CSetSize::IDC_HEIGHT));
            d.SetDlgItemInt(CSetSize::IDC_WIDTH, 16);
            d.SetDlgItemInt(CSetSize::IDC_HEIGHT, 8);
            d.pressOk();
        });
        EXPECT_TRUE(doc->OnNewDocument());
    }
    EXPECT_EQ(offered[1], std::make_pair(30, 20)) << "the layout grid, when there is one";
    ASSERT_EQ(g_frameManager.GetCount(), 1);
    EXPECT_EQ(g_frameManager.Width(0), 16);
    EXPECT_EQ(g_frameManager.Height(0), 8);
    EXPECT_EQ(theApp.m_cols, 16);
    EXPECT_EQ(layout.made, QStringList{QStringLiteral("16x8")}) << "the first controller has no ports";
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    EXPECT_FALSE(doc->IsModified());
    // The fake layout is a local of the test, while the document lives on until TearDown. It is
    // detached so that the document does not keep a pointer to an object that is gone.
    doc->SetLayout(nullptr);
}

TEST_F(Document, ANewDocumentThatWouldReplaceTheLayoutAsksAndKeepsToTheGridLimit)
{
    // The limit is 8192 x 8192 = 67108864 cells. The last case asks 8193 x 8192 = 67117056, just
    // 8192 too many. It expects no layout question, so the size has to be checked before the user
    // is asked to give up the layout.
    struct Case {
        const char* name;
        int w, h;
        bool layoutAnswer; // to the layout's save question
        int questions;     // layout questions asked
        bool made;         // the new document and layout made
        bool limitMessage;
    };
    const Case cases[] = {
        {"question answered", 16, 8, true, 1, true, false},
        {"question cancelled", 16, 8, false, 1, false, false},
        {"grid past the limit", 8193, 8192, true, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeContent();
        g_ctrlData.clear();
        g_ctrlData.push_back(std::make_unique<CCtrlData>(std::uint8_t(0))); // no ports: a new layout follows
        // makeContent has set the flag; cleared here, it leaves the layout's own question as the
        // one under test.
        doc->SetModifiedFlag(false);
        const DocState before = state();
        FakeLayout layout;
        layout.cols = 30;
        layout.rows = 20;
        layout.saveModifiedAnswer = c.layoutAnswer;
        doc->SetLayout(&layout);
        m_messages.clear();
        m_onDialog = ([&](gc::Dialog& d) {
            d.SetDlgItemInt(CSetSize::IDC_WIDTH, c.w);
            d.SetDlgItemInt(CSetSize::IDC_HEIGHT, c.h);
            d.pressOk();
        });
        // True in all the cases, also when the question is cancelled or the size refused. Whether
        // a document came of it is read from layout.made and from the state.
        EXPECT_TRUE(doc->OnNewDocument());
        EXPECT_EQ(layout.questions, c.questions);
        EXPECT_EQ(!layout.made.isEmpty(), c.made);
        if (!c.made)
            EXPECT_EQ(state(), before);
        // The limit message is recognised by its number alone, so its wording may change without
        // breaking the test.
        EXPECT_EQ(m_messages.texts().join(u'|').contains(QStringLiteral("67108864")), c.limitMessage)
            << m_messages.texts().join(u'|').toStdString();
        doc->SetLayout(nullptr);
    }
}

TEST_F(Document, ASetThatCannotBeMadeGivesTheMemoryMessageAndKeepsTheOpenDocument)
{
    makeContent();
    const DocState before = state();
    // The matrix size is not part of DocState, so it is kept separately. A New that wrote the size
    // before it found the memory missing would be caught by these two.
    const int cols = theApp.m_cols, rows = theApp.m_rows;
    ASSERT_FALSE(g_langTexts.m_msgMemoryFull.isEmpty());
    // A set of 4000 x 4000 asks some 128 MB for its two first frames: more than there is.
    gc::MemoryProbe::setAvailableOverride(64ull << 20);
    // One answer serves both File > New and the new frame set, which ask with the same size
    // controls. The layout step has no size dialog; the fake's load grid gives it the same 4000 x
    // 4000.
    m_onDialog = ([](gc::Dialog& d) {
        d.SetDlgItemInt(CSetSize::IDC_WIDTH, 4000);
        d.SetDlgItemInt(CSetSize::IDC_HEIGHT, 4000);
        d.pressOk();
    });
    FakeLayout layout;
    layout.loadCols = 4000;
    layout.loadRows = 4000;
    const QString scu = scratch(QStringLiteral("big.scu"));
    writeFile(scu, "SCU layout bytes");
    // The three ways to ask for a new set. They run one after the other on the same document, so
    // each has to leave it as it was for the next one to pass.
    const struct {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"File > New", [&] { EXPECT_FALSE(doc->OnNewDocument()); }},
        {"new frame set", [&] { gc::CommandRouter::instance().dispatch(CGlowcastDoc::ID_FRAMESET_NEW); }},
        {"layout file", [&] {
             doc->SetLayout(&layout);
             EXPECT_TRUE(doc->OnOpenDocument(scu)) << "the layout itself was read";
             doc->SetLayout(nullptr);
         }},
    };
    for (const auto& step : steps) {
        m_messages.clear();
        step.run();
        EXPECT_EQ(m_messages.texts(), QStringList{g_langTexts.m_msgMemoryFull}) << step.name;
        EXPECT_EQ(state(), before) << step.name;
        EXPECT_EQ(theApp.m_cols, cols) << step.name;
        EXPECT_EQ(theApp.m_rows, rows) << step.name;
        // The shared pointer has to keep pointing at the frames of the selected set. The bytes
        // compared in state() come from the frame manager and would not show a g_pFrames left on
        // something else.
        EXPECT_EQ(g_pFrames, g_frameManager.Frames(g_frameManager.GetSelected())) << step.name;
    }

    // With the memory there, New makes its set and the old sets go.
    gc::MemoryProbe::setAvailableOverride(256ull << 20);
    m_messages.clear();
    EXPECT_TRUE(doc->OnNewDocument());
    EXPECT_TRUE(m_messages.texts().isEmpty());
    ASSERT_EQ(g_frameManager.GetCount(), 1);
    EXPECT_EQ(theApp.m_cols, 4000);
    // With the old sets deleted, g_pFrames has to be moved to the frames of the new set, or it
    // would point into freed memory.
    EXPECT_EQ(g_pFrames, g_frameManager.Frames(0));
}

TEST_F(Document, NewAndOpenAskToSaveChangesFirst)
{
    makeContent();
    int dialogs = 0;
    m_onDialog = ([&](gc::Dialog& d) {
        ++dialogs;
        d.pressCancel();
    });
    // The commands are sent through the router, the way a menu would, because the save question
    // belongs to the command.
    auto& router = gc::CommandRouter::instance();

    // Cancel: nothing happens.
    m_messages.queueAnswer(gc::IDCANCEL);
    router.dispatch(cmd::FileNew);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(m_messages.texts()[0], QStringLiteral("Save changes to Untitled?"));
    EXPECT_EQ(m_messages.requests()[0].buttons, gc::MsgButtons::YesNoCancel);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(doc->IsModified());

    // No: the new document's size dialog comes.
    m_messages.queueAnswer(gc::IDNO);
    router.dispatch(cmd::FileNew);
    EXPECT_EQ(dialogs, 1);
    // Answering No must go straight to the size dialog. A file dialog at this point would mean
    // that the document was being saved after all.
    EXPECT_TRUE(m_prompts.isEmpty());

    // Yes: saved under a name asked for first.
    m_nextName = scratch(QStringLiteral("asked"));
    m_messages.queueAnswer(gc::IDYES);
    router.dispatch(cmd::FileNew);
    // The answer Yes leads through two dialogs: first the file dialog for the name, then the size
    // dialog. The second is cancelled, so the document stays, now saved and with a path.
    EXPECT_EQ(m_prompts, QStringList{QStringLiteral("save Untitled.vid")});
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(doc->GetPathName(), scratch(QStringLiteral("asked.vid"))) << "\".vid\" added to a bare name";
    EXPECT_TRUE(readFile(scratch(QStringLiteral("asked.vid"))).startsWith("qoxa1"));
    EXPECT_FALSE(doc->IsModified());

    // Open asks too; Cancel keeps the document.
    doc->SetModifiedFlag(true);
    m_messages.clear();
    m_messages.queueAnswer(gc::IDCANCEL);
    m_nextName = scratch(QStringLiteral("asked.vid"));
    // An added set makes the document differ from the asked.vid on disk. If the cancelled open
    // went ahead all the same, the file's sets would replace it and the comparison below would
    // fail.
    g_frameManager.Add(3, 3);
    const DocState before = state();
    router.dispatch(cmd::FileOpen);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Save changes to asked.vid?")});
    EXPECT_EQ(state(), before);
}

TEST_F(Document, SavingAndOpeningGiveBackTheWholeDocument)
{
    makeContent();
    m_nextName = scratch(QStringLiteral("show.vid"));
    ASSERT_TRUE(doc->OnFileSaveAs());
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), scratch(QStringLiteral("show.vid")));
    EXPECT_EQ(AppRecentFiles().Files().value(0), scratch(QStringLiteral("show.vid")));
    const DocState saved = state();
    const QByteArray file = readFile(scratch(QStringLiteral("show.vid")));
    // The file ends with the music: its length in four bytes, lowest first, then the bytes
    // themselves. 16 is therefore 10 00 00 00.
    EXPECT_TRUE(file.endsWith(QByteArray("\x10\x00\x00\x00", 4) + "ID3 a short song"));

    // Another document, then the saved one again.
    m_onDialog = ([](gc::Dialog& d) { d.pressOk(); });
    doc->OnNewDocument();
    // Canvas, multiplier, layers and the playing flag are set to values the file does not hold.
    // What is right after the open must then have come from the file and not have been left over.
    g_layerList.clear();
    effect().m_canvasWidth = 1;
    view().m_cellMulX = 9;
    effect().m_playing = 1;
    ASSERT_TRUE(doc->OpenDocumentFile(scratch(QStringLiteral("show.vid"))));
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    EXPECT_EQ(effect().m_playing, 0) << "the music stops before the new one is written";
    const QString music1 = theApp.m_tempDir + QStringLiteral("EffectMusic.mp3");
    EXPECT_EQ(effect().m_musicPath, music1);
    EXPECT_EQ(readFile(music1), QByteArray("ID3 a short song"));
    // Compared field by field and not as a whole, because two things rightly differ: the music now
    // lies in the temp folder, and the first set is selected, not the last one added.
    DocState opened = state();
    EXPECT_EQ(opened.sets, saved.sets);
    EXPECT_EQ(opened.count, 2);
    EXPECT_EQ(opened.selected, 0);
    EXPECT_EQ(opened.layers, saved.layers);
    // Compared as hex text so that a failure prints something readable.
    EXPECT_EQ(gctest::hex(opened.layerRecords), gctest::hex(saved.layerRecords));
    ASSERT_EQ(g_layerList.size(), 2u);
    EXPECT_EQ(g_layerList[0]->m_shapes.size(), 3u);
    EXPECT_EQ(g_layerList[0]->m_shapes[0]->m_lampPoints.size(), 6u) << "lamps built again";
    // The file cannot hold a pointer, so opening has to find the mask again among the new layer's
    // own shapes. It is the second one here, after the group.
    EXPECT_EQ(g_layerList[1]->m_pMask, g_layerList[1]->m_shapes[1].get());
    EXPECT_EQ(opened.canvasW, 800);
    EXPECT_EQ(opened.canvasH, 600);
    EXPECT_EQ(opened.mulX, 2);
    EXPECT_EQ(opened.mulY, 4);
    EXPECT_FALSE(opened.modified);
    EXPECT_EQ(effect().m_pCurLayer, g_layerList.back().get());
    EXPECT_EQ(g_frameManager.Name(0), QStringLiteral("hall.scu"));
    ASSERT_EQ(theApp.m_useW, 0);
    for (int i = 0; i < g_frameManager.GetCount(); ++i)
        EXPECT_EQ(g_frameManager.FramesWY(i), nullptr) << "sets read without W have no 5-channel list: " << i;
    // The globals have to follow the set that the open selects: g_pFrames its frames, m_cols and
    // m_rows its size, here 6 x 3.
    EXPECT_EQ(g_pFrames, g_frameManager.Frames(0));
    EXPECT_EQ(theApp.m_cols, g_frameManager.Width(0));
    EXPECT_EQ(theApp.m_rows, g_frameManager.Height(0));

    // Every open writes its music to a fresh file; the one before goes.
    ASSERT_TRUE(doc->OpenDocumentFile(scratch(QStringLiteral("show.vid"))));
    const QString music2 = theApp.m_tempDir + QStringLiteral("EffectMusic-1.mp3");
    EXPECT_EQ(effect().m_musicPath, music2);
    EXPECT_EQ(readFile(music2), QByteArray("ID3 a short song"));
    EXPECT_FALSE(QFile::exists(music1));

    // Saving it again gives the same bytes.
    ASSERT_TRUE(doc->OnFileSave());
    EXPECT_EQ(readFile(scratch(QStringLiteral("show.vid"))), file);
}

TEST_F(Document, MusicThatCannotBeReadOrWrittenIsNeverDroppedSilently)
{
    makeContent();
    const QString dest = scratch(QStringLiteral("show.vid"));
    // Saved while the song is still there. These bytes are the measure for the rest of the test.
    ASSERT_TRUE(doc->DoSave(dest));
    const QByteArray saved = readFile(dest);
    ASSERT_TRUE(saved.endsWith("ID3 a short song"));

    // Saving: the music file has gone. No saves nothing; Yes saves the document without music.
    const QString song = effect().m_musicPath;
    ASSERT_TRUE(QFile::remove(song));
    doc->SetModifiedFlag(true);
    m_messages.clear();
    m_messages.queueAnswer(gc::IDNO);
    // The answer No has to leave three things alone: the result is false, the file on disk keeps
    // its music, and the document still counts as modified.
    EXPECT_FALSE(doc->OnSaveDocument(dest));
    ASSERT_EQ(m_messages.texts(), QStringList{CGlowcastDoc::MusicUnreadableText(song)});
    EXPECT_EQ(m_messages.requests()[0].buttons, gc::MsgButtons::YesNo);
    EXPECT_EQ(readFile(dest), saved);
    EXPECT_TRUE(doc->IsModified());
    m_messages.clear();
    m_messages.queueAnswer(gc::IDYES);
    // Saved under another name so that show.vid, with its music, is still there to be opened
    // below. Four zero bytes at the end are a music length of 0.
    EXPECT_TRUE(doc->OnSaveDocument(scratch(QStringLiteral("silent.vid"))));
    EXPECT_EQ(m_messages.texts(), QStringList{CGlowcastDoc::MusicUnreadableText(song)});
    EXPECT_TRUE(readFile(scratch(QStringLiteral("silent.vid"))).endsWith(QByteArray(4, '\0'))) << "no music";
    EXPECT_FALSE(doc->IsModified());

    // Opening: a temp folder that takes no file. The open says that the music cannot play,
    // and the next save still holds it.
    theApp.m_tempDir = scratch(QStringLiteral("gone")) + u'/';
    m_messages.clear();
    ASSERT_TRUE(doc->OpenDocumentFile(dest));
    EXPECT_EQ(m_messages.texts(), QStringList{CGlowcastDoc::MusicNotExtractedText()});
    EXPECT_TRUE(effect().m_musicPath.isEmpty());
    m_messages.clear();
    // The music path is empty at this point, so the music can only come from the bytes the
    // document kept when it could not write them out. The file has to equal the first save byte
    // for byte.
    ASSERT_TRUE(doc->OnSaveDocument(scratch(QStringLiteral("again.vid"))));
    EXPECT_TRUE(m_messages.texts().isEmpty());
    EXPECT_EQ(readFile(scratch(QStringLiteral("again.vid"))), saved);
    // Until the user clears it: then it is gone from the next save too.
    doc->SetModifiedFlag(false);
    // The path was already empty, so what the command removes here is the held music. The document
    // counts as modified because its next save will differ.
    ASSERT_TRUE(effect().OnEditCommand(cmd::EffectClearMusic));
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->OnSaveDocument(scratch(QStringLiteral("cleared.vid"))));
    EXPECT_TRUE(readFile(scratch(QStringLiteral("cleared.vid"))).endsWith(QByteArray(4, '\0')));
    // The zero length at the end is not enough by itself: the song must not be left anywhere else
    // in the file.
    EXPECT_FALSE(readFile(scratch(QStringLiteral("cleared.vid"))).contains("ID3 a short song"));
    ASSERT_TRUE(doc->OpenDocumentFile(dest)); // the music held again for what follows

    // A later document with music that plays replaces the held music.
    theApp.m_tempDir = m_temp.path() + u'/';
    ASSERT_TRUE(doc->OpenDocumentFile(dest));
    EXPECT_EQ(readFile(effect().m_musicPath), QByteArray("ID3 a short song"));
    // The path is cleared directly and not by the command, which would drop held music too. If the
    // music held from the earlier open were still kept, this save would write it, and the check
    // for a zero length would fail.
    effect().m_musicPath.clear();
    ASSERT_TRUE(doc->OnSaveDocument(scratch(QStringLiteral("none.vid"))));
    EXPECT_TRUE(readFile(scratch(QStringLiteral("none.vid"))).endsWith(QByteArray(4, '\0')));
}

TEST_F(Document, TheFileDialogTakesANameInTheFolderItShows)
{
    m_nextName = scratch(QStringLiteral("first.vid"));
    ASSERT_TRUE(doc->OnFileSaveAs());
    // A bare name, without folder or ending. It has to land next to first.vid, the folder the
    // dialog shows, and get ".vid" added.
    m_nextName = QStringLiteral("second");
    ASSERT_TRUE(doc->OnFileSaveAs());
    EXPECT_EQ(m_prompts.last(), QStringLiteral("save first.vid")) << "the dialog offers the document's name";
    EXPECT_EQ(doc->GetPathName(), scratch(QStringLiteral("second.vid")));
    EXPECT_TRUE(QFile::exists(scratch(QStringLiteral("second.vid"))));

    // Open offers the document's folder and takes a name in it.
    m_nextName = QStringLiteral("first.vid");
    gc::CommandRouter::instance().dispatch(cmd::FileOpen);
    EXPECT_EQ(m_prompts.last(), QStringLiteral("open "));
    EXPECT_EQ(doc->GetPathName(), scratch(QStringLiteral("first.vid")));

    // Cancel saves nothing.
    m_nextName.clear();
    // From here the file dialog is cancelled. The flag is set first, so that a save that cleared
    // it would be noticed.
    doc->SetModifiedFlag(true);
    EXPECT_FALSE(doc->OnFileSaveAs());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(Document, SaveAsAsksBeforeReplacingAFileNamedWithoutItsEndingAndRefusesLayoutNames)
{
    const QString kept = scratch(QStringLiteral("keep.vid"));
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the work there");
    }
    doc->SetModifiedFlag(true);
    // No file is called "keep", so the name as typed replaces nothing. Once ".vid" is added it
    // does, which is why the question has to be about the completed name.
    m_nextName = scratch(QStringLiteral("keep"));
    m_messages.queueAnswer(gc::IDNO);
    EXPECT_FALSE(doc->OnFileSaveAs());
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("keep.vid already exists.\nDo you want to replace it?")});
    EXPECT_EQ(readFile(kept), QByteArray("the work there"));
    EXPECT_TRUE(doc->IsModified());

    // Clearing also makes the count below start at zero. With no answer queued, the replace
    // question gets the default.
    m_messages.clear(); // Yes
    ASSERT_TRUE(doc->OnFileSaveAs());
    EXPECT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(doc->GetPathName(), kept);
    EXPECT_NE(readFile(kept), QByteArray("the work there"));

    // A document under a layout's name would open as a layout: refused, nothing written.
    for (const char* name : {"show.scu", "show.cfg"}) {
        SCOPED_TRACE(name);
        m_messages.clear();
        doc->SetModifiedFlag(true);
        m_nextName = scratch(QString::fromLatin1(name));
        EXPECT_FALSE(doc->OnFileSaveAs());
        ASSERT_EQ(m_messages.texts().size(), 1);
        EXPECT_TRUE(m_messages.texts()[0].contains(QStringLiteral("open as a layout")))
            << m_messages.texts()[0].toStdString();
        // The detail gives the full path the user asked for. Path, flag and disk stay as they
        // were, so the user can choose another name and lose nothing.
        EXPECT_EQ(m_messages.details()[0], m_nextName);
        EXPECT_FALSE(QFile::exists(m_nextName));
        EXPECT_EQ(doc->GetPathName(), kept);
        EXPECT_TRUE(doc->IsModified());
    }
}

TEST_F(Document, ASaveOntoAFullDiskNamesTheReason)
{
    // A real small file system, so the reason in the message comes from the system itself. Where
    // it cannot be mounted the test is skipped, not failed.
    const gctest::SmallDisk disk("64k");
    if (!disk.mounted)
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (no privilege)";
    makeContent();
    const int w = g_pFrames->at(0)->Width(), h = g_pFrames->at(0)->Height();
    // A frame of the selected 2 x 9 set has 54 bytes, so the loop ends at 3793 frames with 204822
    // bytes, well over the 64 KB of the disk.
    while (std::int64_t(g_pFrames->size()) * w * h * 3 < 200 * 1024) // some 200 KB of frames
        g_pFrames->push_back(std::make_unique<CFrameData>(w, h, nullptr));
    const QString path = disk.root + QStringLiteral("/keep.vid");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the work there");
    }
    EXPECT_FALSE(doc->DoSave(path));
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Save file fail!")});
    EXPECT_EQ(m_messages.details().value(0), path + QStringLiteral("\nNo space left on device"));
    EXPECT_EQ(readFile(path), QByteArray("the work there"));
    // Hidden files are listed too, so a temporary file left by the broken save would be found
    // whatever its name. On a disk that is full it would also keep taking up the space.
    EXPECT_EQ(QDir(disk.root).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.vid")});
}

TEST_F(Document, ASaveThatFailsKeepsTheOldFileAndTheModifiedFlag)
{
    makeContent();
    const QString path = scratch(QStringLiteral("show.vid"));
    ASSERT_TRUE(doc->DoSave(path));
    const QByteArray old = readFile(path);
    ASSERT_FALSE(old.isEmpty());

    // Each case is a function that saves in its own way and returns the result; the checks that
    // follow are the same for all of them.
    struct Case {
        const char* name;
        std::function<bool()> save;
    };
    const std::vector<Case> cases = {
        {"Save onto a full disk", [&] {
             // The limit lasts until the function returns. Reading the file back and setting up
             // the next case are not affected by it.
             vid::ScopedWriteLimit full(200);
             return doc->OnFileSave();
         }},
        {"Save As into a folder that is a file", [&] {
             // The path goes through show.vid as if it were a folder, so the file cannot be
             // created there.
             m_nextName = path + QStringLiteral("/inner.vid");
             return doc->OnFileSaveAs();
         }},
        {"packed save onto a full disk", [&] {
             theApp.m_compress = 1;
             // The packer fails, which makes the program fall back to a plain save, and that one
             // runs into the write limit. The test thus covers a save whose second way out fails
             // too.
             packdoc::SetArchiverProgramForTests(fakeArchiver(QStringLiteral("exit 1")), true);
             vid::ScopedWriteLimit full(300);
             const bool ok = doc->OnFileSave();
             // The settings are put back before returning and with no check in between, so a
             // failed save cannot leave packing switched on.
             theApp.m_compress = 0;
             packdoc::SetArchiverProgramForTests(QString(), true);
             return ok;
         }},
    };
    for (const Case& c : cases) {
        // Makes the document differ from the file on disk. A save that wrote in spite of its error
        // would then change the bytes compared with old.
        paint(*g_pFrames->at(0), 77); // a change worth keeping
        doc->SetModifiedFlag(true);
        m_messages.clear();
        EXPECT_FALSE(c.save()) << c.name;
        EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Save file fail!")}) << c.name;
        // The file the save went to and the reason, in the detail.
        const QStringList detail = m_messages.details().value(0).split(u'\n');
        ASSERT_EQ(detail.size(), 2) << c.name;
        EXPECT_TRUE(detail[0] == path || detail[0] == path + QStringLiteral("/inner.vid")) << c.name;
        EXPECT_FALSE(detail[1].isEmpty()) << c.name;
        EXPECT_TRUE(doc->IsModified()) << c.name;
        // This matters most for the failed Save As: the document must not take on a name under
        // which nothing was saved.
        EXPECT_EQ(doc->GetPathName(), path) << c.name;
        EXPECT_EQ(readFile(path), old) << c.name;
    }
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("/inner.vid")));
    // fake-rar is the script of the packed case and is expected. Anything beyond the two names
    // would be a working file that a failed save had left.
    EXPECT_EQ(QDir(m_files.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("fake-rar"), QStringLiteral("show.vid")}))
        << "no temporary file stays behind";
}

TEST_F(Document, PackedDocumentsMadeByAnArchiverOpen)
{
    theApp.m_sculptFile = QStringLiteral("packed"); // the layout its set names is the current one
    // The same document is expected from both archives, so whatever else one of them holds must
    // make no difference to what opens.
    for (const char* fixture : {"packed_document.rar", "packed_document_among.rar"}) {
        SCOPED_TRACE(fixture);
        const QString path = kData + u'/' + QLatin1String(fixture);
        ASSERT_TRUE(doc->OpenDocumentFile(path));
        EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
        expectFixtureDocument();
        // The path is the archive's own and not that of the working copy in the temp folder. The
        // next save then goes to the file the user opened.
        EXPECT_EQ(doc->GetPathName(), QFileInfo(path).absoluteFilePath());
        // Only the document was taken out, under the working copy's name.
        QStringList inTemp = QDir(m_temp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
        // (Besides the music and the canvas undo steps of the opened canvas.)
        inTemp.removeIf([](const QString& n) {
            return n.startsWith(QLatin1String("EffectMusic")) ||
                   (n.startsWith(QLatin1String("Eff")) && n.endsWith(QLatin1String(".tmp")));
        });
        // The archive's document lands under the fixed working name, whatever it is called inside,
        // and nothing else is taken out.
        EXPECT_EQ(inTemp, QStringList{QStringLiteral("GlowcastDoc.vid")});
        EXPECT_FALSE(
            QFile::exists(QFileInfo(m_temp.path()).dir().filePath(QStringLiteral("glowcast-fixture-escape.txt"))));
    }
}

TEST_F(Document, APackedDocumentLargerThanTheRoomIsRefusedWithTheOpenMessage)
{
    makeContent();
    const DocState before = state();
    constexpr std::uint64_t kGiB = 1ull << 30;
    // Each case leaves enough of one kind of room and too little of the other. 40 GiB would fit
    // into the 100 GiB of free space but not into 8 GiB of memory; 446 bytes fit into memory but
    // not into 100 bytes of free space.
    const struct {
        const char* fixture;
        packdoc::UnpackRoom room;
    } cases[] = {
        {"packed_document_huge_claim.rar", {100 * kGiB, 8 * kGiB}}, // states 40 GiB: more than memory
        {"packed_document.rar", {100, 8 * kGiB}},                   // 446 bytes: more than the free space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        packdoc::SetRoomForTests(c.room);
        m_messages.clear();
        m_messages.queueAnswer(gc::IDNO); // the save question
        EXPECT_FALSE(doc->OpenDocumentFile(kData + u'/' + QLatin1String(c.fixture)));
        // Put back before the checks, so that the made-up room is gone by the time the results are
        // looked at.
        packdoc::SetRoomForTests(std::nullopt);
        // Message 0 is the save question, so the failure is message 1. value() gives an empty
        // string when there is no such message, which fails the comparison without reading past
        // the list.
        EXPECT_EQ(m_messages.texts().value(1), QStringLiteral("Open file fail!"));
        EXPECT_EQ(state(), before);
        // The refusal has to leave no part of a working copy behind.
        EXPECT_FALSE(QFile::exists(theApp.m_tempDir + QStringLiteral("GlowcastDoc.vid")));
    }
}

TEST_F(Document, OpenFailuresNameTheFileAndTheReason)
{
    makeContent();
    const DocState before = state();
    writeFile(scratch(QStringLiteral("junk.vid")), "not a document at all");
    // A folder that carries a document's name, so the name gives no hint and the failure has to
    // come from trying to open it.
    ASSERT_TRUE(QDir(m_files.path()).mkdir(QStringLiteral("folder.vid")));
    const struct {
        const char* what;
        QString path;
        QString text;
        QString reason; // the detail's second line ("" for none)
    } cases[] = {
        {"a missing file", scratch(QStringLiteral("missing.vid")), QStringLiteral("Open file fail!"),
         QStringLiteral("No such file or directory")},
        {"an archive without the document", kData + QStringLiteral("/packed_without_document.rar"),
         QStringLiteral("Open file fail!"), packdoc::UnpackResultText(packdoc::UnpackResult::NoEntry)},
        {"no document", scratch(QStringLiteral("junk.vid")), g_langTexts.m_msgUnsupportedFile, QString()},
        {"a folder", scratch(QStringLiteral("folder.vid")), QStringLiteral("Open file fail!"), QStringLiteral("*")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        m_messages.setDefaultAnswer(gc::IDNO); // the save question
        EXPECT_FALSE(doc->OpenDocumentFile(c.path));
        // Exactly two messages: the save question and one failure. A second message about the same
        // failure would break the count.
        ASSERT_EQ(m_messages.texts().size(), 2);
        EXPECT_EQ(m_messages.texts()[1].toStdString(), c.text.toStdString());
        const QString detail = m_messages.details()[1];
        // The star marks a reason whose wording is left to the system. The check is that the path
        // comes first and that something follows it.
        if (c.reason == QStringLiteral("*")) // whatever the system says
            EXPECT_TRUE(detail.startsWith(c.path + u'\n') && detail.size() > c.path.size() + 1) << detail.toStdString();
        else
            EXPECT_EQ(detail.toStdString(), (c.reason.isEmpty() ? c.path : c.path + u'\n' + c.reason).toStdString());
        EXPECT_EQ(state(), before);
    }
}

TEST_F(Document, AnArchiveWithoutTheDocumentOpensNothingStale)
{
    // A working copy from an earlier unpacking lies in the temp folder.
    ASSERT_TRUE(doc->OpenDocumentFile(kData + QStringLiteral("/packed_document.rar")));
    // Makes sure the trap is set: a complete working copy from the earlier open is lying there. If
    // the unpacking below failed and the old copy were opened in its place, the user would see the
    // wrong document.
    ASSERT_TRUE(QFile::exists(theApp.m_tempDir + QStringLiteral("GlowcastDoc.vid")));
    makeContent();
    const DocState before = state();

    QByteArray damaged = readFile(kData + QStringLiteral("/packed_document.rar"));
    // Cut off after 100 bytes, so the archive ends too early. The file is named .vid, so it has to
    // be recognised as packed by its content.
    damaged.truncate(100);
    writeFile(scratch(QStringLiteral("damaged.vid")), damaged);
    QByteArray crc = readFile(kData + QStringLiteral("/packed_document.rar"));
    crc[25] = char(crc[25] ^ 0x40); // in the file header: its CRC no longer matches
    writeFile(scratch(QStringLiteral("badcrc.vid")), crc);

    for (const QString& path : {kData + QStringLiteral("/packed_without_document.rar"), scratch(QStringLiteral("damaged.vid")),
                                scratch(QStringLiteral("badcrc.vid"))}) {
        SCOPED_TRACE(path.toStdString());
        m_messages.clear();
        m_messages.queueAnswer(gc::IDNO); // the save question
        EXPECT_FALSE(doc->OpenDocumentFile(path));
        EXPECT_EQ(m_messages.texts().value(1), QStringLiteral("Open file fail!"));
        // The open document differs from the one in the stale copy, since makeContent ran in
        // between. Opening the copy would show here.
        EXPECT_EQ(state(), before);
        // The copy from the earlier open has to be gone as well, so that no later step can take it
        // for the result of this archive.
        EXPECT_FALSE(QFile::exists(theApp.m_tempDir + QStringLiteral("GlowcastDoc.vid")));
        EXPECT_FALSE(QFile::exists(QFileInfo(m_temp.path()).dir().filePath(QStringLiteral("glowcast-fixture-x"))));
        EXPECT_FALSE(QFile::exists(theApp.m_tempDir + QStringLiteral("glowcast-fixture-x")));
    }
}

TEST_F(Document, BadDocumentsAreRefusedAndTheOpenDocumentStays)
{
    makeContent();
    m_nextName = scratch(QStringLiteral("good.vid"));
    ASSERT_TRUE(doc->OnFileSaveAs());
    const QByteArray good = readFile(scratch(QStringLiteral("good.vid")));
    // The offset at which the frame-set section ends: a header of 18 bytes, then the section. Its
    // first field, at offset 18, is the set count, and the layer count comes 4 bytes after the
    // section's end.
    const int sectionEnd = 18 + int(g_frameManager.SectionBytes());
    // The open sets now differ from good.vid. A damaged file that was partly read into them before
    // being refused would bring back the old cells and show in the state.
    paint(*g_pFrames->at(0), 5);
    doc->SetModifiedFlag(true);
    const DocState before = state();

    // Overwrites bytes in a copy of the good file and keeps its length, so the damage is at this
    // one place. With 4 and "2", for instance, only the version character behind the four magic
    // letters changes.
    auto with = [&](int at, QByteArray b) {
        QByteArray out = good;
        out.replace(at, b.size(), b);
        return out;
    };
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"wrong magic", with(0, "QOXA")},
        {"version 2", with(4, "2")},
        {"version 0x00", with(4, QByteArray(1, '\0'))},
        {"truncated in a frame", good.left(100)},
        {"truncated in the music", good.left(good.size() - 3)},
        {"only a header", good.left(10)},
        {"empty", QByteArray()},
        {"set count past the data", with(18, QByteArray("\x10\0\0\0", 4))},
        {"huge music length", [&] {
             // The last 16 bytes are the song and the 4 before them its length. The length becomes
             // 0x7FFFFFFF, the largest a signed 32-bit number can hold, so the reader must compare
             // it with what is left before it asks for memory.
             QByteArray b = good;
             b.replace(b.size() - 16 - 4, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
             return b;
         }()},
        {"layer count past the data", [&] {
             // The file is cut just before the layer count, and a count of 5 is put there with
             // nothing behind it. The first layer read has to run into the end of the data.
             QByteArray b = good.left(sectionEnd + 4);
             b.append("\x05\x00", 2);
             return b;
         }()},
    };
    for (const auto& [name, bytes] : cases) {
        writeFile(scratch(QStringLiteral("bad.vid")), bytes);
        m_messages.clear();
        // The document is modified, so every attempt starts with the save question. No as the
        // default answers it for the whole loop and for the attempts after it.
        m_messages.setDefaultAnswer(gc::IDNO);
        EXPECT_FALSE(doc->OpenDocumentFile(scratch(QStringLiteral("bad.vid")))) << name;
        EXPECT_EQ(m_messages.texts().value(1), g_langTexts.m_msgUnsupportedFile) << name;
        EXPECT_EQ(state(), before) << name;
    }
    // The text is the language's.
    EXPECT_EQ(g_langTexts.m_msgUnsupportedFile, QStringLiteral("The file or the file version is not supported!"));

    // A file that is not there, and an upper-case ".SCU", which is no layout file.
    m_messages.clear();
    EXPECT_FALSE(doc->OpenDocumentFile(scratch(QStringLiteral("missing.vid"))));
    EXPECT_EQ(m_messages.texts().value(1), QStringLiteral("Open file fail!"));
    writeFile(scratch(QStringLiteral("hall.SCU")), "SCU1 not a document");
    m_messages.clear();
    EXPECT_FALSE(doc->OpenDocumentFile(scratch(QStringLiteral("hall.SCU"))));
    EXPECT_EQ(m_messages.texts().value(1), g_langTexts.m_msgUnsupportedFile);
    EXPECT_EQ(state(), before);

    // A pipe nobody writes to, a device and a folder: the open message at once, as a document
    // and as a packed one alike.
    for (const QString& path : gctest::notRegularFiles(m_files)) {
        m_messages.clear();
        EXPECT_FALSE(doc->OpenDocumentFile(path)) << path.toStdString();
        EXPECT_EQ(m_messages.texts().value(1), QStringLiteral("Open file fail!")) << path.toStdString();
        EXPECT_EQ(state(), before) << path.toStdString();
        // Asked directly as well, since the unpacking opens the file by itself and would otherwise
        // have a chance to wait on the pipe.
        EXPECT_EQ(packdoc::ExtractDocument(path, scratch(QStringLiteral("work.vid"))), packdoc::UnpackResult::Failed);
    }
}

TEST_F(Document, ALayoutFileAddsASetAndIsNeverOverwrittenByASave)
{
    FakeLayout layout;
    doc->SetLayout(&layout);
    const QString scu = scratch(QStringLiteral("hall.scu"));
    writeFile(scu, "SCU layout bytes");

    // An untitled document: the layout comes in as a set, the document stays untitled.
    ASSERT_TRUE(doc->OpenDocumentFile(scu));
    // The file is loaded through the layout view and not read by the document, so any bytes will
    // do as its content.
    EXPECT_EQ(layout.loads, QStringList{scu});
    // The set of the start document stays, and the new one comes behind it and is selected. Its 12
    // x 7 is the grid the fake layout gives after loading.
    ASSERT_EQ(g_frameManager.GetCount(), 2);
    EXPECT_EQ(g_frameManager.GetSelected(), 1);
    EXPECT_EQ(g_frameManager.Width(1), 12);
    EXPECT_EQ(g_frameManager.Height(1), 7);
    EXPECT_EQ(theApp.m_sculptFile, scu);
    // Read back through a new LFile, so the setting has to be in the settings file by now and not
    // only in memory.
    EXPECT_EQ(LFile(theApp.SettingsPath(), QStringLiteral("Main")).GetString(QStringLiteral("SculptFile")), scu);
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    EXPECT_FALSE(doc->IsModified()) << "the untitled start document had nothing to lose";
    EXPECT_EQ(AppRecentFiles().Files().value(0), scu);

    m_nextName.clear(); // the save dialog is cancelled
    EXPECT_FALSE(doc->OnFileSave());
    // The one prompt shows that the document did not take on the layout's path. If it had, Save
    // would have written the document over the layout without asking.
    EXPECT_EQ(m_prompts.size(), 1) << "Save asks for a name";
    EXPECT_EQ(readFile(scu), QByteArray("SCU layout bytes"));

    // A document with a path keeps it.
    m_nextName = scratch(QStringLiteral("show.vid"));
    ASSERT_TRUE(doc->OnFileSave());
    m_messages.setDefaultAnswer(gc::IDNO);
    ASSERT_TRUE(doc->OpenDocumentFile(scu));
    EXPECT_EQ(doc->GetPathName(), scratch(QStringLiteral("show.vid")));
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(doc->OnFileSave());
    EXPECT_EQ(readFile(scu), QByteArray("SCU layout bytes"));
    EXPECT_TRUE(readFile(scratch(QStringLiteral("show.vid"))).startsWith("qoxa1"));

    // A layout that cannot be read: nothing changes, and the document adds no message of its
    // own to the one the layout side gives.
    layout.loadWorks = false;
    // Taken after loadWorks is switched off. loadWorks affects only the fake, so the document
    // itself is the same as after the last save.
    const DocState before = state();
    m_messages.clear();
    EXPECT_FALSE(doc->OpenDocumentFile(scu));
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    EXPECT_EQ(state(), before);
    doc->SetLayout(nullptr);
}

TEST_F(Document, ALayoutNamedFromTheWorkingFolderIsRememberedWithItsAbsolutePath)
{
    FakeLayout layout;
    doc->SetLayout(&layout);
    writeFile(scratch(QStringLiteral("hall.scu")), "SCU layout bytes");
    const QString before = QDir::currentPath();
    // The working folder belongs to the whole process. The destructor puts it back however the
    // test ends, including the early return of a failed ASSERT.
    struct Restore {
        QString dir;
        ~Restore() { QDir::setCurrent(dir); }
    } restore{before};
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(scratch(QStringLiteral("hall.scu"))).path()));
    const QString absolute = QFileInfo(scratch(QStringLiteral("hall.scu"))).absoluteFilePath();
    const struct {
        const char* how;
        std::function<void()> name; // names the layout by a path relative to the working folder
    } ways[] = {
        {"a layout opened as a document (as from the command line)",
         [&] { ASSERT_TRUE(doc->OpenDocumentFile(QStringLiteral("hall.scu"))); }},
        {"a layout loaded or saved by the layout view", [] { layout::RememberLayoutPath(QStringLiteral("hall.scu")); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.how);
        // Emptied before each way, so that the second one cannot pass on the path the first one
        // remembered.
        theApp.m_sculptFile.clear();
        w.name();
        EXPECT_EQ(theApp.m_sculptFile, absolute);
        EXPECT_EQ(LFile(theApp.SettingsPath(), QStringLiteral("Main")).GetString(QStringLiteral("SculptFile")), absolute);
        doc->SetModifiedFlag(false);
    }
    doc->SetLayout(nullptr);
}

TEST_F(Document, AVersionZeroDocumentBringsItsLayout)
{
    FakeLayout layout;
    doc->SetLayout(&layout);
    // The current layout is another one than the file names, so opening the document has to load
    // the file's layout.
    theApp.m_sculptFile = QStringLiteral("/shows/other.scu");
    gc::ByteWriter b;
    // A document of version 0 written by hand. The five letters, five zero bytes and four two-byte
    // numbers make up 18 bytes, the same header length as in the current version.
    b.bytes("qoxa0", 5);
    b.zeros(5);
    b.u16(3); // rows
    b.u16(4); // cols
    b.i16(0); // multipliers below 1 are taken as 1
    // Far above the range; the document is expected to open with 100.
    b.i16(500);
    const QString lay = QStringLiteral("/shows/hall.scu");
    // The length of the path is given in bytes and not in characters. The 15 characters of the
    // path take two bytes each, so the number is 30.
    b.i16(static_cast<std::int16_t>(2 * lay.size()));
    for (QChar c : lay)
        b.u16(c.unicode());
    b.u32(1);
    // The cells of one frame: 4 columns by 3 rows are 12 cells of three bytes, 36 in all.
    b.bytes(QByteArray(12 * 3, 'v'));
    writeFile(scratch(QStringLiteral("old.vid")), b.data());
    theApp.m_rows = 64;
    theApp.m_cols = 64;

    ASSERT_TRUE(doc->OpenDocumentFile(scratch(QStringLiteral("old.vid"))));
    EXPECT_EQ(layout.loads, QStringList{lay});
    // The fake's load gives a grid of 12 x 7 while the document's matrix is 4 x 3. The document is
    // then expected to ask for a layout of its own size.
    EXPECT_EQ(layout.made, QStringList{QStringLiteral("4x3")});
    ASSERT_EQ(g_frameManager.GetCount(), 1);
    EXPECT_EQ(g_pFrames->size(), 2);
    EXPECT_EQ(theApp.m_cols, 4);
    EXPECT_EQ(view().m_cellMulX, 1);
    EXPECT_EQ(view().m_cellMulY, 100);
    EXPECT_EQ(doc->GetPathName(), scratch(QStringLiteral("old.vid")));
    doc->SetLayout(nullptr);
}

TEST_F(Document, RecentFilesKeepTheLastFourAndDropOnesThatFail)
{
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        paths << scratch(QStringLiteral("doc%1.vid").arg(i));
        g_frameManager.Delete(-1);
        // Each document gets a width of its own, 3 to 7, by which it can be told apart after
        // opening. doc2 has 3 + 2 = 5.
        g_frameManager.Add(3 + i, 2);
        ASSERT_TRUE(doc->DoSave(paths.last()));
    }
    // Newest first, and four at most: the fifth save pushes doc0 off the end.
    EXPECT_EQ(AppRecentFiles().Files(), (QStringList{paths[4], paths[3], paths[2], paths[1]}));

    auto& router = gc::CommandRouter::instance();
    gc::CmdUI first = router.query(CGlowcastDoc::ID_FILE_MRU_FIRST);
    EXPECT_TRUE(first.enabled());
    // The entries use consecutive command ids from ID_FILE_MRU_FIRST on. The number in the text
    // counts from 1, so id + 3 shows "&4".
    EXPECT_EQ(first.text(), QStringLiteral("&1 ") + QDir::toNativeSeparators(paths[4]));
    EXPECT_EQ(router.query(CGlowcastDoc::ID_FILE_MRU_FIRST + 3).text(),
              QStringLiteral("&4 ") + QDir::toNativeSeparators(paths[1]));

    // The frame view's File menu shows one item per entry.
    m_frame->SwitchView(128);
    QMenu* file = m_frame->CurrentMenus().value(0);
    ASSERT_NE(file, nullptr);
    // The items are brought up to date when the menu is about to open. Sending that signal by hand
    // does the same without showing a menu, and the visible entries are then collected, greyed
    // ones marked.
    auto shownRecent = [file] {
        emit file->aboutToShow();
        QStringList shown;
        for (QAction* a : file->actions())
            if (a->objectName().startsWith(QLatin1String("recentFile")) && a->isVisible())
                shown << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (greyed)"));
        return shown;
    };
    EXPECT_EQ(shownRecent().size(), 4);
    EXPECT_EQ(shownRecent().value(1), QStringLiteral("&2 ") + QDir::toNativeSeparators(paths[3]));

    // The third entry opens doc2 and comes first.
    router.dispatch(CGlowcastDoc::ID_FILE_MRU_FIRST + 2);
    EXPECT_EQ(doc->GetPathName(), paths[2]);
    EXPECT_EQ(g_frameManager.Width(0), 5);
    // The list was doc4, doc3, doc2, doc1, and opening the third moves it to the front. The order
    // is now doc2, doc4, doc3, doc1.
    EXPECT_EQ(AppRecentFiles().Files().value(0), paths[2]);

    // An entry whose file went: the message, and it leaves the list.
    QFile::remove(paths[3]);
    // The place is looked up because the open above has moved the entries. doc3 was second and is
    // now third.
    const int index = static_cast<int>(AppRecentFiles().Files().indexOf(paths[3]));
    router.dispatch(CGlowcastDoc::ID_FILE_MRU_FIRST + index);
    EXPECT_EQ(m_messages.texts().value(0), QStringLiteral("Open file fail!"));
    EXPECT_FALSE(AppRecentFiles().Files().contains(paths[3]));
    // The failed open leaves doc2 as the open document.
    EXPECT_EQ(doc->GetPathName(), paths[2]);

    // Empty list: the first item says so and is greyed.
    for (const QString& f : QStringList(AppRecentFiles().Files()))
        AppRecentFiles().Remove(f);
    gc::CmdUI none = router.query(CGlowcastDoc::ID_FILE_MRU_FIRST);
    EXPECT_FALSE(none.enabled());
    EXPECT_EQ(none.text(), QStringLiteral("Recent File"));
    EXPECT_FALSE(router.query(CGlowcastDoc::ID_FILE_MRU_FIRST + 1).enabled());
    EXPECT_EQ(shownRecent(), QStringList{QStringLiteral("Recent File (greyed)")});
}

TEST_F(Document, FrameSetCommandsAddAndDeleteSets)
{
    auto& router = gc::CommandRouter::instance();
    EXPECT_TRUE(router.query(CGlowcastDoc::ID_FRAMESET_NEW).enabled());
    EXPECT_FALSE(router.query(CGlowcastDoc::ID_FRAMESET_DELETE).enabled()) << "one set";
    std::pair<int, int> offered;
    {
        m_onDialog = ([&](gc::Dialog& d) {
            offered = {d.GetDlgItemInt(CSetSize::IDC_WIDTH), d.GetDlgItemInt(CSetSize::IDC_HEIGHT)};
            d.SetDlgItemInt(CSetSize::IDC_WIDTH, 7);
            d.SetDlgItemInt(CSetSize::IDC_HEIGHT, 3);
            d.pressOk();
        });
        router.dispatch(CGlowcastDoc::ID_FRAMESET_NEW);
    }
    EXPECT_EQ(offered, std::make_pair(64, 64)) << "the matrix size";
    ASSERT_EQ(g_frameManager.GetCount(), 2);
    EXPECT_EQ(g_frameManager.GetSelected(), 1);
    EXPECT_EQ(theApp.m_cols, 7);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(router.query(CGlowcastDoc::ID_FRAMESET_DELETE).enabled());

    doc->SetModifiedFlag(false);
    // Deleting removes the selected set, which is the 7 x 3 one just added. The 64 x 64 set is
    // left, and being the last one it cannot be deleted in turn.
    router.dispatch(CGlowcastDoc::ID_FRAMESET_DELETE);
    ASSERT_EQ(g_frameManager.GetCount(), 1);
    EXPECT_EQ(g_frameManager.Width(0), 64) << "the selected set went";
    EXPECT_TRUE(doc->IsModified());

    // Cancel adds nothing.
    doc->SetModifiedFlag(false);
    m_onDialog = ([](gc::Dialog& d) { d.pressCancel(); });
    router.dispatch(CGlowcastDoc::ID_FRAMESET_NEW);
    EXPECT_EQ(g_frameManager.GetCount(), 1);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(Document, PackingUsesTheOutsideArchiverAndFallsBackToAPlainSave)
{
    makeContent();
    const QString dest = scratch(QStringLiteral("show.vid"));
    writeFile(dest, "an old plain document");
    theApp.m_compress = 1;

    // A packer that fails: the destination gets the plain document.
    packdoc::SetArchiverProgramForTests(fakeArchiver(QStringLiteral("exit 1")), true);
    ASSERT_TRUE(doc->DoSave(dest));
    EXPECT_TRUE(readFile(dest).startsWith("qoxa1"));
    EXPECT_FALSE(doc->IsModified());
    // Kept as the measure for the rest of the test. The content does not change from here on, so
    // each plain save has to give exactly these bytes.
    const QByteArray plain = readFile(dest);

    // A packer that works: it is given the argument list, runs in the temp folder, and its
    // archive replaces the destination.
    const QString log = scratch(QStringLiteral("args.txt"));
    const QString fixture = kData + QStringLiteral("/packed_document.rar");
    // The script writes down its arguments, one per line, its working folder and the first five
    // bytes of argument 7, the file to pack. Then it copies the fixture to argument 6, where the
    // archive is expected. The two paths are filled in for %1 and %2.
    packdoc::SetArchiverProgramForTests(
        fakeArchiver(QStringLiteral("for a in \"$@\"; do echo \"$a\" >> '%1'; done\n"
                                    "pwd >> '%1'\n"
                                    "head -c 5 \"$7\" >> '%1'; echo >> '%1'\n"
                                    "cp '%2' \"$6\"")
                         .arg(log, fixture)),
        true);
    doc->SetModifiedFlag(true);
    ASSERT_TRUE(doc->DoSave(dest));
    EXPECT_FALSE(doc->IsModified());
    const QString work = theApp.m_tempDir + QStringLiteral("GlowcastDoc.vid");
    const QString archive = theApp.m_tempDir + QStringLiteral("GlowcastDoc-packed.rar");
    // Nine lines: seven arguments, the folder and the start of the working copy. The last one
    // shows that the plain document was already written when the packer ran.
    EXPECT_EQ(QString::fromUtf8(readFile(log)).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("a"), QStringLiteral("-o+"), QStringLiteral("-as"), QStringLiteral("-ep"),
                           QStringLiteral("-ibck"), archive, work, QDir(m_temp.path()).canonicalPath(),
                           QStringLiteral("qoxa1")}));
    // The destination holds the archive's bytes as the packer left them, and the archive in the
    // temp folder is gone.
    EXPECT_EQ(readFile(dest), readFile(fixture));
    EXPECT_EQ(readFile(work), plain) << "the working copy is the plain document";
    EXPECT_FALSE(QFile::exists(archive));

    // Packing off: the packer is not asked.
    theApp.m_compress = 0;
    // The script only ever appends to the log, so the old one has to go. If the file is there
    // afterwards, the packer was run.
    QFile::remove(log);
    ASSERT_TRUE(doc->DoSave(dest));
    EXPECT_FALSE(QFile::exists(log));
    EXPECT_EQ(readFile(dest), plain);

    // No packer installed: plain, with "Compress" set.
    theApp.m_compress = 1;
    packdoc::SetArchiverProgramForTests(QString(), true);
    writeFile(dest, "old");
    ASSERT_TRUE(doc->DoSave(dest));
    EXPECT_EQ(readFile(dest), plain);
}

TEST_F(Document, ClosingTheWindowAsksAboutChanges)
{
    // The window has to be visible first, since the test tells a cancelled close from a real one
    // by whether it still is.
    m_frame->show();
    pump();
    doc->SetModifiedFlag(true);

    // The window opens in the layout view, whose own question comes first.
    m_messages.queueAnswer(gc::IDNO);     // the layout view: leave without returning
    m_messages.queueAnswer(gc::IDCANCEL); // the document: cancel the close
    m_frame->close();
    pump();
    // The cancel at the second question has to stop the whole close, although the first question
    // had already been passed.
    EXPECT_TRUE(m_frame->isVisible());
    ASSERT_EQ(m_messages.texts().size(), 2);
    EXPECT_EQ(m_messages.texts()[0], g_langTexts.m_msgReturnToMood);
    EXPECT_EQ(m_messages.texts()[1], QStringLiteral("Save changes to Untitled?"));
    EXPECT_TRUE(doc->IsModified());

    // From the frame view: the document's question alone; No closes.
    m_frame->SwitchView(128);
    m_messages.clear();
    m_messages.queueAnswer(gc::IDNO);
    m_frame->close();
    pump();
    EXPECT_FALSE(m_frame->isVisible());
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Save changes to Untitled?")});

    // The frame view's undo step marks the document modified.
    doc->SetModifiedFlag(false);
    // Closing has hidden the window but the test still owns it, so its views can be used.
    view().SaveUndo(2, 0, 1);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(Document, DroppedDocumentsOpenFromTheEventLoop)
{
    makeContent();
    m_nextName = scratch(QStringLiteral("dropped.vid"));
    ASSERT_TRUE(doc->OnFileSaveAs());
    m_onDialog = ([](gc::Dialog& d) { d.pressOk(); });
    // The size dialog is accepted as offered. This leaves one set, so the two sets of the dropped
    // document can be told from what was open before.
    doc->OnNewDocument();
    ASSERT_EQ(g_frameManager.GetCount(), 1);

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(scratch(QStringLiteral("dropped.vid")))});
    // A drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_frame.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_frame.get(), &drop);
    // The drop only notes the path. The document is opened later from the event loop, so that a
    // save question or a failure message does not run inside the drag and drop.
    EXPECT_EQ(m_frame->PendingDocument(), scratch(QStringLiteral("dropped.vid")));
    EXPECT_EQ(g_frameManager.GetCount(), 1) << "not inside the drop";
    pump();
    EXPECT_TRUE(m_frame->PendingDocument().isEmpty());
    EXPECT_EQ(g_frameManager.GetCount(), 2);
    EXPECT_EQ(doc->GetPathName(), scratch(QStringLiteral("dropped.vid")));
}

TEST_F(Document, ADocumentOnTheCommandLineOpensOnceTheWindowIsUp)
{
    makeContent();
    m_nextName = scratch(QStringLiteral("cmdline.vid"));
    ASSERT_TRUE(doc->OnFileSaveAs());
    // InitInstance builds a main window of its own, so the fixture's has to go first. The doc
    // member is no longer valid from here on, which is why the test asks the new window for its
    // document.
    m_frame.reset();
    g_frameManager.Delete(-1);

    // The first argument is the program's name, the second the file to open, as on a real command
    // line.
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("glowcast"), scratch(QStringLiteral("cmdline.vid"))}));
    ASSERT_NE(theApp.m_pMainFrame, nullptr);
    CGlowcastDoc* started = theApp.m_pMainFrame->GetActiveDocument();
    EXPECT_EQ(g_frameManager.GetCount(), 1) << "the first document, until the event loop runs";
    pump();
    EXPECT_EQ(started->GetPathName(), scratch(QStringLiteral("cmdline.vid")));
    EXPECT_EQ(g_frameManager.GetCount(), 2);
    // The window is destroyed before the instance is closed down. Both have to be done here,
    // because TearDown only knows the fixture's own window, and the second start below needs a
    // clean beginning.
    DestroyMainFrame();
    theApp.ExitInstance();

    // A document that is not there leaves the new document of the start, and is named.
    g_frameManager.Delete(-1);
    m_messages.clear();
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("glowcast"), scratch(QStringLiteral("nothing.vid"))}));
    pump();
    EXPECT_EQ(m_messages.texts().value(0), CommandLineFileMissingText(scratch(QStringLiteral("nothing.vid"))));
    EXPECT_EQ(g_frameManager.GetCount(), 1);
    EXPECT_TRUE(theApp.m_pMainFrame->GetActiveDocument()->GetPathName().isEmpty());
    DestroyMainFrame();
    theApp.ExitInstance();
    gc::Restart::clear();
}

TEST_F(Document, ADocumentWithShapeLayersOpensItsSetsShapesAndMusic)
{
    makeContent();
    // Written without layers, so the file has a layer count of 0 followed directly by the music:
    // four bytes of length and the six bytes of "music!".
    gc::ByteWriter out;
    vid::DocumentWriteState st;
    st.canvasWidth = 320;
    st.canvasHeight = 200;
    st.music = QByteArray("music!");
    ASSERT_TRUE(vid::WriteDocument(g_frameManager, st, out));
    QByteArray bytes = out.take();
    // One layer with one line shape, spliced in before the music length.
    const int layersAt = bytes.size() - 6 - 4 - 2;
    // The count is two bytes, lowest first, so setting the first one makes it 1. The record goes
    // in right behind it, which moves the music length and the music back without changing them.
    bytes[layersAt] = 1;
    bytes.insert(layersAt + 2, shapeLayerRecord());
    writeFile(scratch(QStringLiteral("shapes.vid")), bytes);
    // Taken before the New below replaces the sets, because afterwards they can only come from the
    // file.
    const QByteArray sets = state().sets;

    m_onDialog = ([](gc::Dialog& d) { d.pressOk(); });
    doc->SetModifiedFlag(false);
    doc->OnNewDocument();
    ASSERT_TRUE(doc->OpenDocumentFile(scratch(QStringLiteral("shapes.vid"))));
    EXPECT_EQ(m_messages.texts(), QStringList());
    EXPECT_EQ(state().sets, sets);
    ASSERT_EQ(g_layerList.size(), 1u);
    ASSERT_EQ(g_layerList[0]->m_shapes.size(), 1u);
    EXPECT_EQ(g_layerList[0]->m_shapes[0]->m_type, kShapeLine);
    // The record made by hand opens with its line as the layer's mask, so the pointer has to be
    // the layer's own and only shape.
    EXPECT_EQ(g_layerList[0]->m_pMask, g_layerList[0]->m_shapes[0].get());
    EXPECT_EQ(effect().m_pCurLayer, g_layerList.back().get());
    EXPECT_EQ(effect().m_canvasWidth, 320);
    EXPECT_EQ(readFile(effect().m_musicPath), QByteArray("music!"));
}

TEST_F(Document, ACanvasWithABrokenLayerIsNotOpenedAndTheOpenCanvasStays)
{
    makeContent();
    effect().m_pCurLayer = g_layerList.back().get();
    // Good layers around one whose shape has an unknown type.
    QByteArray broken = shapeLayerRecord();
    // Index 6 is the first byte after the layer's head and holds the type of its shape. The length
    // of the record does not change, so nothing but the type is wrong with it.
    broken[6] = 13;
    // The good layer comes before the broken one on purpose. A reader that put layers straight
    // into the open canvas would already have brought in "Front" by the time it met the error.
    const RecordLayers records({emptyLayerRecord(QStringLiteral("Front")), broken,
                                emptyLayerRecord(QStringLiteral("Back"))});
    vid::DocumentWriteState st;
    st.canvasWidth = 320;
    st.canvasHeight = 200;
    // The write state holds only a pointer, so records has to live until WriteDocument has
    // returned.
    st.layers = &records;
    gc::ByteWriter out;
    ASSERT_TRUE(vid::WriteDocument(g_frameManager, st, out));
    writeFile(scratch(QStringLiteral("broken.vid")), out.data());
    const QByteArray sets = state().sets;
    const QStringList layers = state().layers;
    ASSERT_EQ(g_layerList.size(), 2u);

    doc->SetModifiedFlag(false);
    EXPECT_FALSE(doc->OpenDocumentFile(scratch(QStringLiteral("broken.vid"))));
    // The flag was cleared, so no save question comes and the one message is the failure itself.
    EXPECT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(state().sets, sets);
    EXPECT_EQ(state().layers, layers) << "the open canvas, not a part of the new one";
    // The current layer is a raw pointer into the list. It has to point at the last of the old
    // layers still, and not at one read from the refused file.
    EXPECT_EQ(effect().m_pCurLayer, g_layerList.back().get());
}
