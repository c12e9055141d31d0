// The editor's promise to its users, in the whole window: nothing they did is lost without a
// question (an edited layout when the window closes, from whichever view), New and Open start
// clean (no music or shapes of the show before), and a show keeps its layout, so that the card
// is written from the wiring of the show being output and never from another one.
#include "layout/view/LayoutViewFixture.h"

#include "canvas/DlgDrawTool.h"
#include "canvas/EffectView.h"
#include "canvas/shapes/Layer.h"
#include "core/model/LangTexts.h"
#include "core/controls/DocFileDialog.h"
#include "core/controls/SetSize.h"
#include "editor/document/GlowcastDoc.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/DlgMF.h"
#include "editor/mainframe/MainFrame.h"
#include "core/model/FrameManager.h"
#include "frametools/DlgSelectFrame.h"
#include "layout/card/CardOutputDialogs.h"
#include "platform/ui/Dialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>

using namespace layouttest;

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class NoVolumes final : public card::CardVolumes {
public:
    std::vector<card::CardVolume> mounted() override { return {}; }
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ShowLifecycleTest : public LayoutViewTest {
protected:
    void SetUp() override
    {
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        LayoutViewTest::SetUp();
        card::SetCardVolumesFactory([] { return std::make_unique<NoVolumes>(); });
        theApp.m_tempDir = m_temp.path() + u'/';
        // Two layouts of one grid: A wires row 0, B wires row 2 onto two controllers.
        m_layoutA = WriteLayout(m_files, QStringLiteral("a.scu"), 8, 4, {{{0, Lamps(0, 0, 4)}}});
        m_layoutB = WriteLayout(m_files, QStringLiteral("b.scu"), 8, 4, {{{0, Lamps(0, 2, 3)}}, {{0, Lamps(4, 2, 2)}}});
    }
    void TearDown() override
    {
        gc::Dialog::setModalHook({});
        card::SetCardVolumesFactory({});
        if (m_frame)
            m_frame->hide();
        m_frame.reset();
        LayoutViewTest::TearDown();
    }

    // The editor as it starts: the last layout (b.scu) in the layout view.
    void Start(const QString& lastLayout)
    {
        theApp.m_sculptFile = lastLayout;
        theApp.m_cols = 8;
        theApp.m_rows = 4;
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1200, 800);
        m_frame->show();
        Pump();
        ASSERT_NE(theApp.m_pSculptView, nullptr);
        Doc().OnFirstDocument();
        ASSERT_GT(g_frameManager.GetCount(), 0);
    }
    CSculptView& Sculpt() { return *theApp.m_pSculptView; }
    CGlowcastDoc& Doc() { return *m_frame->GetActiveDocument(); }
    void Dispatch(int id)
    {
        gc::CommandRouter::instance().dispatch(id);
        Pump();
    }
    // A lamp wired by hand onto port 1 of the first controller, as an edit of the view does.
    void EditLayout()
    {
        g_ctrlData.front()->m_ports[0].push_back(Code(7, 3));
        Sculpt().m_modified = 1;
        m_frame->RefreshTitle();
    }
    // Every modal dialog answered: the range dialog with OK, the file dialogs with the next
    // name of names (Cancel when none is left), the size dialog with OK.
    void AnswerDialogs(QStringList names)
    {
        m_dialogNames = std::move(names);
        gc::Dialog::setModalHook([this](gc::Dialog& d) {
            m_dialogs.push_back(d.templateId());
            if (dynamic_cast<CDocFileDialog*>(&d)) {
                if (m_dialogNames.isEmpty())
                    return d.pressCancel();
                d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, m_dialogNames.takeFirst());
            }
            d.pressOk();
        });
    }
    // The card output of frames 1..n of the selected set into folder; the data files written.
    QStringList OutputCard(const gctest::ScratchDir& folder, const char* first = "CtrlData.dat")
    {
        AnswerDialogs({folder.file(QString::fromLatin1(first))});
        Dispatch(cmd::OutputCard);
        gc::Dialog::setModalHook({});
        return QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    }
    // A show of one set (8 x 4, two frames) whose layout is path, saved as show.vid.
    QString SaveShow(const QString& layoutPath)
    {
        g_frameManager.Delete(-1);
        EXPECT_TRUE(g_frameManager.Add(8, 4));
        g_pFrames->push_back(std::make_unique<CFrameData>(8, 4, std::uint8_t(10), std::uint8_t(20), std::uint8_t(30)));
        g_frameManager.SetName(0, layoutPath);
        const QString show = m_files.file(QStringLiteral("show.vid"));
        EXPECT_TRUE(Doc().DoSave(show));
        return show;
    }

    gctest::ScratchDir m_runtime;
    gctest::ScratchDir m_temp;
    std::unique_ptr<CMainFrame> m_frame;
    QString m_layoutA, m_layoutB;
    QStringList m_dialogNames;
    std::vector<int> m_dialogs;
};

// ---------------------------------------------------------------- closing

TEST_F(ShowLifecycleTest, AnEditedLayoutIsAskedAboutWhateverViewTheWindowClosesFrom)
{
    const QString returnQuestion = g_langTexts.m_msgReturnToMood;
    const QString layoutQuestion = g_langTexts.m_msgSaveChanges;
    struct Case {
        const char* name;
        int view;                    // the view shown when the window closes
        std::vector<int> answers;    // to the questions, in order
        QStringList asked;           // the questions asked
        bool closed;
        bool layoutWritten;
    };
    const Case cases[] = {
        {"layout view, No to return, Yes to save", cmd::ViewLayout, {gc::IDNO, gc::IDYES},
         {returnQuestion, layoutQuestion}, true, true},
        {"layout view, No to return, Cancel", cmd::ViewLayout, {gc::IDNO, gc::IDCANCEL},
         {returnQuestion, layoutQuestion}, false, false},
        {"frame view, Yes", cmd::ViewFrames, {gc::IDYES}, {layoutQuestion}, true, true},
        {"frame view, No", cmd::ViewFrames, {gc::IDNO}, {layoutQuestion}, true, false},
        {"effect window, Cancel", cmd::ViewEffect, {gc::IDCANCEL}, {layoutQuestion}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(m_layoutA);
        ASSERT_EQ(theApp.m_sculptFile, m_layoutA);
        const QByteArray before = readAll(m_layoutA);
        EditLayout();
        Dispatch(c.view);
        m_messages.clear();
        for (int a : c.answers)
            m_messages.queueAnswer(a);
        const bool closed = m_frame->close();
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(m_messages.texts(), c.asked);
        const QByteArray after = readAll(m_layoutA);
        EXPECT_EQ(after != before, c.layoutWritten);
        if (c.layoutWritten) {
            layout::LayoutState st;
            ASSERT_TRUE(layout::LoadLayoutFile(m_layoutA, g_pinSets, st, {}).ok());
            EXPECT_EQ(st.ctrls.front()->m_ports[0].back(), Code(7, 3)) << "the edit is on disk";
        }
        EXPECT_EQ(Sculpt().m_modified != 0, !c.closed || !c.layoutWritten);
        m_frame->hide();
        m_frame.reset();
        ResetSharedState();
        ClearPinSets();
        gc::CommandRouter::instance().reset();
    }
}

TEST_F(ShowLifecycleTest, ANewLayoutWithoutAFileIsSavedThroughTheSaveAsDialogOnClose)
{
    Start(QString());
    EditLayout();
    const QString path = m_files.file(QStringLiteral("fresh.scu"));
    AnswerDialogs({path});
    m_messages.queueAnswer(gc::IDNO);  // not back to the frames
    m_messages.queueAnswer(gc::IDYES); // save the layout
    EXPECT_TRUE(m_frame->close());
    EXPECT_EQ(m_dialogs, std::vector<int>{CDocFileDialog::IDD});
    EXPECT_TRUE(QFileInfo(path).isFile());
}

TEST_F(ShowLifecycleTest, TheLayoutViewsTitleNamesTheLayoutAndItsChanges)
{
    Start(m_layoutA);
    ASSERT_EQ(m_frame->m_curViewId, 148);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("a.scu[*] - Glowcast - Layout"));
    EXPECT_FALSE(m_frame->isWindowModified()) << "a layout opened at start is not changed by that";
    EditLayout();
    EXPECT_TRUE(m_frame->isWindowModified());
    Dispatch(cmd::ViewEffect);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Untitled[*] - Glowcast - Effect Window"));
    EXPECT_FALSE(m_frame->isWindowModified()) << "the document is not the layout";
}

TEST_F(ShowLifecycleTest, ALayoutOnTheCommandLineMarksNothing)
{
    Start(m_layoutA);
    m_frame->SetPendingDocument(m_layoutB);
    Pump();
    EXPECT_EQ(theApp.m_sculptFile, m_layoutB);
    EXPECT_FALSE(Doc().IsModified()) << "the set added for the layout is no change of the user's";
    EXPECT_EQ(Sculpt().m_modified, 0);
    EXPECT_FALSE(m_frame->isWindowModified());
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
}

// ---------------------------------------------------------------- new and open start clean

TEST_F(ShowLifecycleTest, NewAndOpenCarryNoMusicOrShapesOfTheShowBefore)
{
    Start(m_layoutA);
    Dispatch(cmd::ViewEffect);
    CEffectView& effect = *theApp.m_pEffectView;
    const QString song = m_files.file(QStringLiteral("song.mp3"));
    {
        QFile f(song);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ID3 a song of the show before");
    }
    auto fillCanvas = [&] {
        g_layerList.push_back(std::make_unique<CLayer>());
        g_layerList.back()->m_name = QStringLiteral("Stage");
        effect.m_musicPath = song;
    };

    // A version-1 document that ends after its frame sets (no canvas, no music): saved without
    // layers and music, then cut after the frame sets (canvas size, layer count, music length).
    g_frameManager.SetName(0, QString());
    const QString bare = m_files.file(QStringLiteral("bare.vid"));
    effect.m_pCurLayer = nullptr;
    g_layerList.clear();
    ASSERT_TRUE(Doc().DoSave(bare));
    QByteArray bytes = readAll(bare);
    {
        ASSERT_TRUE(bytes.endsWith(QByteArray(10, '\0')) || bytes.right(4) == QByteArray(4, '\0'));
        bytes.chop(2 + 2 + 2 + 4);
        QFile f(bare);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"File > New", [&] {
             AnswerDialogs({});
             Dispatch(cmd::FileNew);
         }},
        {"File > Open of a document without a canvas", [&] {
             AnswerDialogs({bare});
             Dispatch(cmd::FileOpen);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillCanvas();
        Doc().SetModifiedFlag(false);
        m_messages.clear();
        c.act();
        gc::Dialog::setModalHook({});
        EXPECT_TRUE(effect.m_musicPath.isEmpty());
        ASSERT_EQ(g_layerList.size(), 1u) << "the first layer only";
        EXPECT_EQ(g_layerList.front()->m_name, QStringLiteral("1Th layer"));
        EXPECT_TRUE(g_layerList.front()->m_shapes.empty());
        EXPECT_EQ(effect.m_pCurLayer, g_layerList.front().get());
        // Saved, the document holds no music.
        const QString saved = m_files.file(QStringLiteral("after.vid"));
        ASSERT_TRUE(Doc().DoSave(saved));
        EXPECT_TRUE(readAll(saved).endsWith(QByteArray(4, '\0')));
        EXPECT_FALSE(readAll(saved).contains("a song of the show before"));
    }
}

// ---------------------------------------------------------------- a show keeps its layout

TEST_F(ShowLifecycleTest, AShowReopenedAfterAnotherLayoutWritesItsCardFromItsOwnLayout)
{
    Start(m_layoutA);
    // The reference: the card of the show written while its own layout is current.
    const QString show = SaveShow(m_layoutA);
    gctest::ScratchDir own;
    ASSERT_EQ(OutputCard(own), QStringList{QStringLiteral("CtrlData.dat")});
    const QByteArray expected = readAll(own.file(QStringLiteral("CtrlData.dat")));
    ASSERT_FALSE(expected.isEmpty());

    // Another layout is used (and edited) in between.
    Dispatch(cmd::ViewLayout);
    ASSERT_TRUE(Sculpt().LoadLayout(m_layoutB));
    EditLayout();
    Dispatch(cmd::ViewFrames);

    // The show opens with its own layout, after the question about the edited one.
    m_messages.clear();
    m_messages.setDefaultAnswer(gc::IDNO);
    ASSERT_TRUE(Doc().OpenDocumentFile(show));
    EXPECT_EQ(m_messages.texts(), QStringList{g_langTexts.m_msgSaveChanges});
    EXPECT_EQ(theApp.m_sculptFile, m_layoutA);
    EXPECT_EQ(g_ctrlData.size(), 1u);
    EXPECT_EQ(Sculpt().m_modified, 0);
    EXPECT_FALSE(Doc().IsModified());

    gctest::ScratchDir reopened;
    m_messages.clear();
    ASSERT_EQ(OutputCard(reopened), QStringList{QStringLiteral("CtrlData.dat")});
    EXPECT_EQ(readAll(reopened.file(QStringLiteral("CtrlData.dat"))), expected);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Output File finished!")});

    // Leaving for the layout view and back keeps the show's layout in its set.
    Dispatch(cmd::ViewLayout);
    EXPECT_EQ(theApp.m_sculptFile, m_layoutA);
    Dispatch(cmd::ViewFrames);
    EXPECT_EQ(g_frameManager.Name(0), m_layoutA);
}

TEST_F(ShowLifecycleTest, ChoosingASetOrOutputtingTheCardLoadsThatSetsLayout)
{
    Start(m_layoutA);
    ASSERT_TRUE(g_frameManager.Add(8, 4));
    g_frameManager.SetName(0, m_layoutA);
    g_frameManager.SetName(1, m_layoutB);
    g_frameManager.Select(0);
    auto* sets = qobject_cast<QComboBox*>(m_frame->m_wndFrameBar->item(CDlgMF::IDC_SET));
    ASSERT_NE(sets, nullptr);
    Dispatch(cmd::ViewFrames);

    struct Case {
        const char* name;
        int set;
        std::function<void()> act;
        QString layout;
    };
    const Case cases[] = {
        {"set 2 chosen in the frame bar", 1, [&] { emit sets->activated(1); }, m_layoutB},
        {"set 1 chosen in the frame bar", 0, [&] { emit sets->activated(0); }, m_layoutA},
        {"card output of set 2, selected by the program", 1, [&] {
             g_frameManager.Select(1);
             gctest::ScratchDir out;
             EXPECT_EQ(OutputCard(out, "CtrlData_1.dat"), (QStringList{QStringLiteral("CtrlData_1.dat"), QStringLiteral("CtrlData_2.dat")}));
         }, m_layoutB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sets->setCurrentIndex(c.set);
        c.act();
        Pump();
        EXPECT_EQ(g_frameManager.GetSelected(), c.set);
        EXPECT_EQ(theApp.m_sculptFile, c.layout);
    }

    // A modified layout is asked about first; Cancel keeps it (and its edit).
    EditLayout();
    m_messages.clear();
    m_messages.queueAnswer(gc::IDCANCEL);
    emit sets->activated(0);
    Pump();
    EXPECT_EQ(m_messages.texts(), QStringList{g_langTexts.m_msgSaveChanges});
    EXPECT_EQ(theApp.m_sculptFile, m_layoutB);
    EXPECT_EQ(Sculpt().m_modified, 1);
    // And the card is then not written from it either.
    m_messages.queueAnswer(gc::IDCANCEL);
    gctest::ScratchDir out;
    EXPECT_TRUE(OutputCard(out).isEmpty());
}

TEST_F(ShowLifecycleTest, ASetWhoseLayoutIsMissingIsToldOnceAndItsCardRefused)
{
    Start(m_layoutB);
    const QString gone = m_files.file(QStringLiteral("gone.scu"));
    const QString show = SaveShow(gone);
    m_messages.clear();
    ASSERT_TRUE(Doc().OpenDocumentFile(show));
    EXPECT_EQ(m_messages.texts(), QStringList{CMainFrame::MissingSetLayoutText(gone, 1)});
    EXPECT_EQ(theApp.m_sculptFile, m_layoutB) << "the current layout stays";
    EXPECT_EQ(g_frameManager.Name(0), gone) << "the set keeps its path";

    // Told once: choosing the set again and visiting the layout view say nothing more.
    m_messages.clear();
    auto* sets = qobject_cast<QComboBox*>(m_frame->m_wndFrameBar->item(CDlgMF::IDC_SET));
    emit sets->activated(0);
    Dispatch(cmd::ViewLayout);
    Dispatch(cmd::ViewFrames);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();

    // The card output refuses, naming the file, and writes nothing.
    ASSERT_EQ(g_frameManager.Name(0), gone);
    gctest::ScratchDir out;
    m_dialogs.clear();
    EXPECT_TRUE(OutputCard(out).isEmpty());
    EXPECT_TRUE(m_dialogs.empty()) << "not even the range is asked";
    EXPECT_EQ(m_messages.texts(), QStringList{CMainFrame::CardRefusedText(gone, 1)});
    EXPECT_TRUE(CMainFrame::CardRefusedText(gone, 1).contains(QStringLiteral("gone.scu")));

    // The file is back: the next output loads and writes it.
    ASSERT_TRUE(QFile::copy(m_layoutA, gone));
    m_messages.clear();
    EXPECT_EQ(OutputCard(out), QStringList{QStringLiteral("CtrlData.dat")});
    EXPECT_EQ(theApp.m_sculptFile, gone);
}

} // namespace

namespace {

TEST_F(ShowLifecycleTest, ReturnToFramesMarksADocumentOfWorkWhoseSetChangesItsLayout)
{
    Start(m_layoutA);
    struct Case {
        const char* name;
        bool saved;        // the document has a file
        QString setLayout; // what its set names before
        bool marked;
    };
    const Case cases[] = {
        {"the untitled start document", false, QString(), false},
        {"a saved show, same layout", true, m_layoutA, false},
        {"a saved show, another layout", true, m_layoutB, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.saved)
            SaveShow(c.setLayout);
        else
            g_frameManager.SetName(0, c.setLayout);
        Doc().SetModifiedFlag(false);
        Dispatch(cmd::ViewLayout);
        // The layout view opens layout A (its Open command), which the set then belongs to.
        ASSERT_TRUE(Sculpt().LoadLayout(m_layoutA));
        m_messages.clear();
        Dispatch(cmd::LayoutReturn);
        ASSERT_EQ(m_frame->m_curViewId, 128);
        EXPECT_EQ(g_frameManager.Name(0), m_layoutA);
        EXPECT_EQ(Doc().IsModified(), c.marked);
    }
}

} // namespace
