// The output command as a user runs it in the editor: the layout view's Card command asks for
// the range and the first data file, writes every controller's file and says so.
#include "layout/view/LayoutViewFixture.h"

#include "core/controls/DocFileDialog.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/MainFrame.h"
#include "core/model/FrameManager.h"
#include "frametools/DlgSelectFrame.h"
#include "layout/card/CardOutputDialogs.h"
#include "platform/ui/Dialog.h"

#include <QFileInfo>

using namespace layouttest;

namespace {

// Runs the Card command from a real main window and judges it by the dialogs shown, the messages
// given and the files on disk. Each test builds the window, pumps events, installs a modal hook
// that answers the dialogs, and then dispatches the command through the router. The hook has to be
// in place before the dispatch, because the dialogs open and close inside it. The fixture swaps in
// a card volume list with nothing mounted, so the machine's own drives play no part.
class NoVolumes final : public card::CardVolumes {
public:
    std::vector<card::CardVolume> mounted() override { return {}; }
};

class CardCommandTest : public LayoutViewTest {
protected:
    void SetUp() override
    {
        // Set before the base set-up, so that whatever reads the variable from there on gets a
        // scratch folder and not the user's session.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        LayoutViewTest::SetUp();
        card::SetCardVolumesFactory([] { return std::make_unique<NoVolumes>(); });
    }
    void TearDown() override
    {
        // The hook goes first: its lambda may hold references to locals of a test body that has
        // already returned. The window then goes while the base fixture's state still exists.
        gc::Dialog::setModalHook({});
        card::SetCardVolumesFactory({});
        m_frame.reset();
        LayoutViewTest::TearDown();
    }
    gctest::ScratchDir m_runtime;
    gctest::ScratchDir m_out;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(CardCommandTest, CardCommandWritesEachControllersFileAndSaysFinished)
{
    // Two controllers, the first wired on ports 0 and 1, the second on port 0, so one run has to
    // give two files.
    const QString path = WriteLayout(m_files, QStringLiteral("show.scu"), 16, 8,
                                     {{{0, Lamps(0, 0, 10)}, {1, Lamps(0, 1, 10)}}, {{0, Lamps(0, 5, 3)}}});
    theApp.m_sculptFile = path;
    m_frame = std::make_unique<CMainFrame>();
    m_frame->resize(1200, 800);
    m_frame->show();
    Pump();
    ASSERT_NE(theApp.m_pSculptView, nullptr);
    if (!g_pFrames) {
        ASSERT_TRUE(g_frameManager.Add(16, 8));
        g_frameManager.Select(g_frameManager.GetCount() - 1);
    }
    ASSERT_NE(g_pFrames, nullptr);
    // Appended before the count is taken, so the expected range end and file sizes include this
    // frame.
    g_pFrames->push_back(std::make_unique<CFrameData>(16, 8, std::uint8_t(1), std::uint8_t(2), std::uint8_t(3)));
    const int frames = g_pFrames->size();
    ASSERT_GE(frames, 1);

    std::vector<int> shown;
    // Template ids are recorded in the order of opening. A dialog of an unforeseen kind is
    // cancelled, so the run ends and the comparison of ids below fails.
    gc::Dialog::setModalHook([&](gc::Dialog& d) {
        shown.push_back(d.templateId());
        if (auto* range = dynamic_cast<CDlgSelectFrame*>(&d)) {
            EXPECT_EQ(range->m_from, 1);
            EXPECT_EQ(range->m_to, frames);
            d.pressOk();
        } else if (dynamic_cast<CDocFileDialog*>(&d)) {
            EXPECT_EQ(d.GetDlgItemText(CDocFileDialog::IDC_FILENAME), QStringLiteral("CtrlData_1.dat"));
            // One full path is typed for controller 1; the file of controller 2 must then turn up
            // beside it with its number raised.
            d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, m_out.file(QStringLiteral("CtrlData_1.dat")));
            d.pressOk();
        } else {
            d.pressCancel();
        }
    });
    auto& router = gc::CommandRouter::instance();
    EXPECT_TRUE(router.query(cmd::OutputCard).enabled());
    EXPECT_TRUE(router.dispatch(cmd::OutputCard));
    Pump();
    EXPECT_EQ(shown, (std::vector<int>{CDlgSelectFrame::IDD, CDocFileDialog::IDD}));
    for (const char* name : {"CtrlData_1.dat", "CtrlData_2.dat"})
        EXPECT_EQ(QFileInfo(m_out.file(QString::fromLatin1(name))).size(), qint64(frames) * 6144) << name;
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Output File finished!")});
}

TEST_F(CardCommandTest, ANameTypedWithoutItsEndingIsAskedAboutAsTheFileWritten)
{
    theApp.m_sculptFile = WriteLayout(m_files, QStringLiteral("one.scu"), 16, 8, {{{0, Lamps(0, 0, 10)}}});
    m_frame = std::make_unique<CMainFrame>();
    m_frame->show();
    Pump();
    if (!g_pFrames) {
        ASSERT_TRUE(g_frameManager.Add(16, 8));
        g_frameManager.Select(g_frameManager.GetCount() - 1);
    }
    for (const char* typed : {"CtrlData", "CtrlData.bin"}) {
        SCOPED_TRACE(typed);
        // Written anew in each pass, so the second typed name also meets an existing file with
        // known content.
        m_out.write(QStringLiteral("CtrlData.dat"), "PRECIOUS");
        m_messages.clear();
        m_messages.queueAnswer(gc::IDNO);
        gc::Dialog::setModalHook([&](gc::Dialog& d) {
            if (dynamic_cast<CDocFileDialog*>(&d)) {
                d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, m_out.file(QString::fromLatin1(typed)));
                d.pressOk();
                // Answering No can leave the file dialog open; cancelling it then lets the modal
                // call return.
                if (!d.ended())
                    d.pressCancel();
                return;
            }
            d.pressOk();
        });
        gc::CommandRouter::instance().dispatch(cmd::OutputCard);
        Pump();
        // One text in the list proves both that the question names the .dat file for either typed
        // name and that no finished message followed.
        EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("CtrlData.dat already exists.\nDo you want to replace it?")});
        EXPECT_EQ(m_out.read(QStringLiteral("CtrlData.dat")), QByteArray("PRECIOUS"));
    }
}

TEST_F(CardCommandTest, CancelledRangeWritesNothing)
{
    m_frame = std::make_unique<CMainFrame>();
    m_frame->show();
    Pump();
    gc::Dialog::setModalHook([](gc::Dialog& d) { d.pressCancel(); });
    gc::CommandRouter::instance().dispatch(cmd::OutputCard);
    Pump();
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

} // namespace
