// The layout view inside the editor's main window: the editor opens in it with the last
// layout, and a ".scu" opened through the document (File > Open, the command line) loads as
// the layout.
#include "LayoutViewFixture.h"

#include "editor/document/GlowcastDoc.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/MainFrame.h"
#include "core/model/FrameManager.h"
#include "platform/LFile.h"
#include "platform/PaintEditWatch.h"
#include "platform/ui/Dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>

using namespace layouttest;

class EditorLayoutTest : public LayoutViewTest {
protected:
    void SetUp() override
    {
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        LayoutViewTest::SetUp();
    }
    void TearDown() override
    {
        m_frame.reset();
        LayoutViewTest::TearDown();
    }
    void MakeFrame()
    {
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1200, 800);
        m_frame->show();
        Pump();
    }

    gctest::ScratchDir m_runtime;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(EditorLayoutTest, TheEditorOpensInTheLayoutViewWithTheLastLayout)
{
    const QString path = WriteLayout(m_files, QStringLiteral("last.scu"), 48, 36,
                                     {{{0, Lamps(0, 0, 10)}, {1, Lamps(0, 1, 10)}}, {{0, Lamps(0, 5, 3)}}});
    theApp.m_sculptFile = path; // as the start reads "SculptFile"
    MakeFrame();
    CSculptView* view = theApp.m_pSculptView;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(m_frame->ActiveView(), view);
    EXPECT_EQ(view->m_gridCols, 48);
    EXPECT_EQ(view->m_gridRows, 36);
    EXPECT_EQ(theApp.m_cols, 48);
    EXPECT_EQ(theApp.m_rows, 36);
    ASSERT_EQ(g_ctrlData.size(), 2u);
    ASSERT_NE(view->m_pOption, nullptr);
    EXPECT_EQ(view->m_pOption->m_ctrlList->count(), 2);
    EXPECT_EQ(view->m_pOption->GetDlgItemInt(CSculptOption::IDC_PORT_COUNT), 2);
    EXPECT_TRUE(view->m_pOption->isVisible());
    // Centred in the window.
    EXPECT_EQ(view->m_originX, view->width() / 2);
}

TEST_F(EditorLayoutTest, ALayoutFileOpenedAsADocumentLoadsTheLayout)
{
    MakeFrame();
    const QString path = WriteLayout(m_files, QStringLiteral("doc.scu"), 20, 12, {{{4, Lamps(2, 2, 6)}}});
    CGlowcastDoc* doc = m_frame->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    const int sets = g_frameManager.GetCount();
    ASSERT_TRUE(doc->OpenDocumentFile(path));
    EXPECT_EQ(theApp.m_sculptFile, path);
    EXPECT_EQ(theApp.m_pSculptView->m_gridCols, 20);
    EXPECT_EQ(g_ctrlData[0]->m_ports[4], Lamps(2, 2, 6));
    EXPECT_EQ(g_frameManager.GetCount(), sets + 1) << "a frame set of the layout's size";
    EXPECT_EQ(g_frameManager.Width(g_frameManager.GetCount() - 1), 20);
    EXPECT_EQ(theApp.m_pSculptView->m_pOption->m_ctrlList->count(), 1);

    // The command line does the same once the window is up (the document, now modified, is
    // not saved).
    m_messages.setDefaultAnswer(gc::IDNO);
    const QString second = WriteLayout(m_files, QStringLiteral("cmd.scu"), 30, 10, {{{0, Lamps(0, 0, 2)}}, {}});
    m_frame->SetPendingDocument(second);
    Pump();
    EXPECT_EQ(theApp.m_sculptFile, second);
    EXPECT_EQ(g_ctrlData.size(), 2u);
    EXPECT_EQ(theApp.m_pSculptView->m_gridCols, 30);
}

TEST_F(EditorLayoutTest, ANewDocumentOfAnotherSizeStartsAnEmptyLayoutOfThatSize)
{
    MakeFrame();
    CGlowcastDoc* doc = m_frame->GetActiveDocument();
    doc->OnFirstDocument();
    theApp.m_sculptFile = QStringLiteral("/shows/old.scu");
    gc::ScopedModalHook hook([](gc::Dialog& d) {
        d.SetDlgItemInt(1003, 40);
        d.SetDlgItemInt(1004, 25);
        d.pressOk();
    });
    ASSERT_TRUE(doc->OnNewDocument());
    CSculptView* view = theApp.m_pSculptView;
    EXPECT_EQ(view->m_gridCols, 40);
    EXPECT_EQ(view->m_gridRows, 25);
    EXPECT_EQ(view->m_cells.size(), 1000u);
    EXPECT_TRUE(theApp.m_sculptFile.isEmpty());
}

TEST_F(EditorLayoutTest, AWindowsLayoutPathOfAFrameSetFindsTheFileBesideTheDocument)
{
    MakeFrame();
    CGlowcastDoc* doc = m_frame->GetActiveDocument();
    doc->OnFirstDocument();
    WriteLayout(m_files, QStringLiteral("hall.scu"), 22, 11, {{{0, Lamps(0, 0, 4)}}});
    doc->SetPathName(m_files.file(QStringLiteral("show.vid")), false);
    const QString stored = QStringLiteral("D:\\Shows\\hall.scu");
    g_frameManager.SetName(g_frameManager.GetSelected(), stored);
    gc::CommandRouter::instance().dispatch(cmd::ViewFrames);
    m_messages.setDefaultAnswer(gc::IDNO);
    gc::CommandRouter::instance().dispatch(cmd::ViewLayout);
    Pump();
    EXPECT_EQ(theApp.m_pSculptView->m_gridCols, 22);
    EXPECT_EQ(g_ctrlData[0]->m_ports[0], Lamps(0, 0, 4));
    EXPECT_EQ(theApp.m_sculptFile, m_files.file(QStringLiteral("hall.scu")));
    EXPECT_EQ(g_frameManager.Name(g_frameManager.GetSelected()), stored) << "the set keeps its path";
}

TEST_F(EditorLayoutTest, InTheLayoutViewTheRunningLanguageIsWrittenAndLeavingTheViewEndsAPaintEdit)
{
    MakeFrame();
    CSculptView* view = theApp.m_pSculptView;
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(m_frame->ActiveView(), view);
    gc::CommandRouter& router = gc::CommandRouter::instance();

    // The running language from the layout view's menu: written, and the program stays.
    theApp.m_language = 3;
    router.dispatch(cmd::LanguageEnglish);
    EXPECT_EQ(LFile(theApp.SettingsPath(), QStringLiteral("Main")).GetInt(QStringLiteral("Language"), 0), 3);
    Pump();
    EXPECT_TRUE(m_frame->isVisible());

    // A paint program that keeps running until the edit ends.
    gctest::ScratchDir temp;
    theApp.m_tempDir = temp.path() + u'/';
    const QString program = m_files.file(QStringLiteral("paint.sh"));
    m_files.write(QStringLiteral("paint.sh"), "#!/bin/sh\nexec sleep 600\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(LFile(theApp.SettingsPath(), QStringLiteral("Main")).WriteString(QStringLiteral("PaintPath"), program));
    router.dispatch(42788);
    ASSERT_NE(view->PaintEdit(), nullptr);
    ASSERT_TRUE(view->PaintEdit()->active());
    ASSERT_EQ(view->PaintEdit()->process()->state(), QProcess::Running);

    router.dispatch(cmd::LayoutReturn);
    Pump();
    EXPECT_NE(m_frame->ActiveView(), view);
    EXPECT_FALSE(view->PaintEdit()->active());
    EXPECT_EQ(view->PaintEdit()->process(), nullptr);
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}
