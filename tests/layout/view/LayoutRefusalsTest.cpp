// Every refusal of the layout view says why, naming the file: the bad inputs of Open Layout,
// Open Picture, the picture identification, the layout through the document, the save and
// its question, and the scale dialog, each against the message and the detail shown.
#include "LayoutViewFixture.h"

#include "core/model/LangTexts.h"
#include "core/controls/DocFileDialog.h"
#include "editor/document/GlowcastDoc.h"
#include "layout/dialogs/DlgSculptScale.h"
#include "layout/dxf/DlgPixelsIdentify.h"
#include "layout/view/LayoutCommands.h"
#include "platform/ui/Dialog.h"

#include <QDir>
#include <QFile>

using namespace layouttest;
using namespace layoutview;

namespace {

// Texts in failure messages as text.
std::string S(const QString& s) { return s.toStdString(); }

class LayoutRefusals : public WiredLayoutTest {
protected:
    void SetUp() override
    {
        WiredLayoutTest::SetUp();
        m_files.write(QStringLiteral("junk.scu"), QByteArray(9000, 'x'));
        m_files.write(QStringLiteral("words.png"), "no picture at all");
        m_files.write(QStringLiteral("big.bmp"), gctest::bmpHead(9000, 9000));
        ASSERT_TRUE(QDir(m_files.path()).mkdir(QStringLiteral("folder.scu")));
    }
    // The command, its file dialog answered with path, any other dialog (the identification)
    // cancelled once it has shown its message.
    void Run(int command, const QString& path)
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            if (d.templateId() == CDocFileDialog::IDD) {
                d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, path);
                d.pressOk();
                return;
            }
            d.pressCancel();
        });
        gc::CommandRouter::instance().dispatch(command);
        Pump();
    }
    void ExpectUnchanged(const char* what)
    {
        EXPECT_EQ(m_view->m_gridCols, 32) << what;
        EXPECT_EQ(m_view->m_gridRows, 24) << what;
        EXPECT_EQ(g_ctrlData[0]->m_ports[3], kPortFour) << what;
    }
};

// The layout view's Open command.
constexpr int kOpenLayout = 32868;

const QString kOpenFail = QStringLiteral("Open file fail!");
const QString kNoPicture = QStringLiteral("The picture could not be opened.");
const QString kTooLarge =
    QStringLiteral("The picture is 9000 x 9000 pixels; at most 67108864 pixels (8192 x 8192) can be used.");

TEST_F(LayoutRefusals, OpeningFilesThatCannotBeUsedSaysWhyAndKeepsWhatWasThere)
{
    const QImage before(QSize(8, 6), QImage::Format_RGB32);
    m_view->m_hPicture = before;
    const struct {
        const char* what;
        int command;
        const char* file;
        QString text;
        QString reason; // the detail's second line ("" for none)
    } cases[] = {
        {"Open Layout, a missing file", kOpenLayout, "missing.scu", kOpenFail,
         QStringLiteral("No such file or directory")},
        {"Open Layout, a folder", kOpenLayout, "folder.scu", kOpenFail, QStringLiteral("It is a folder, not a file.")},
        {"Open Layout, no layout", kOpenLayout, "junk.scu", g_langTexts.m_msgUnsupportedFile, QString()},
        {"Open Picture, a missing file", lcmd::OpenPicture, "missing.png", kNoPicture,
         QStringLiteral("No such file or directory")},
        {"Open Picture, no picture", lcmd::OpenPicture, "words.png", kNoPicture,
         QStringLiteral("It is no picture this program reads.")},
        {"Open Picture, too large", lcmd::OpenPicture, "big.bmp", kNoPicture, kTooLarge},
        {"identify lamps, too large", lcmd::IdentifyPicture, "big.bmp", kNoPicture, kTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        const QString path = m_files.file(QString::fromLatin1(c.file));
        Run(c.command, path);
        ASSERT_EQ(m_messages.texts().size(), 1) << S(m_messages.texts().join(u'|'));
        EXPECT_EQ(S(m_messages.texts()[0]), S(c.text));
        EXPECT_EQ(S(m_messages.details()[0]), S(c.reason.isEmpty() ? path : path + u'\n' + c.reason));
        ExpectUnchanged(c.what);
        EXPECT_EQ(m_view->m_hPicture.size(), before.size()) << "the picture there stays";
    }
}

TEST_F(LayoutRefusals, ALayoutTheDocumentCannotOpenIsReportedOnce)
{
    CGlowcastDoc doc;
    for (const char* file : {"junk.scu", "missing.scu"}) {
        SCOPED_TRACE(file);
        m_messages.clear();
        const QString path = m_files.file(QString::fromLatin1(file));
        EXPECT_FALSE(doc.OnOpenDocument(path));
        ASSERT_EQ(m_messages.texts().size(), 1) << S(m_messages.texts().join(u'|'));
        EXPECT_EQ(S(m_messages.texts()[0]), S(QString::fromLatin1(file) == QLatin1String("junk.scu")
                                                  ? g_langTexts.m_msgUnsupportedFile
                                                  : kOpenFail));
        EXPECT_TRUE(m_messages.details()[0].startsWith(path));
        ExpectUnchanged(file);
    }
}

TEST_F(LayoutRefusals, SaveFailuresNameTheFileAndTheReason)
{
    // A folder stands where the controller file goes: the folder is there, so the path is not
    // blamed; a missing folder is.
    ASSERT_TRUE(QDir(m_files.path()).mkdir(QStringLiteral("blocked.cfg")));
    const struct {
        const char* what;
        QString layout;
        QString failed;
        QString text;
    } cases[] = {
        {"a folder in the way", m_files.file(QStringLiteral("blocked.scu")), m_files.file(QStringLiteral("blocked.cfg")),
         QStringLiteral("Write *.cfg file fail!")},
        {"no such folder", m_files.file(QStringLiteral("none/x.scu")), m_files.file(QStringLiteral("none/x.cfg")),
         QStringLiteral("May save the path does not exist,Write *.cfg file fail!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        theApp.m_sculptFile = c.layout;
        m_view->m_modified = 1;
        m_view->m_inSaveAs = 1; // no dialog, as Save As
        EXPECT_FALSE(m_view->SaveLayout());
        m_view->m_inSaveAs = 0;
        EXPECT_EQ(m_view->m_modified, 1);
        ASSERT_EQ(m_messages.texts().size(), 1);
        EXPECT_EQ(S(m_messages.texts()[0]), S(c.text));
        const QStringList detail = m_messages.details()[0].split(u'\n');
        ASSERT_EQ(detail.size(), 2) << S(m_messages.details()[0]);
        EXPECT_EQ(S(detail[0]), S(c.failed));
        EXPECT_FALSE(detail[1].isEmpty());
    }
}

// A save that fails keeps the name the layout had: Save of an untitled layout and Save As,
// each given a path in a folder that is not there.
TEST_F(LayoutRefusals, AFailedSaveKeepsTheLayoutsName)
{
    const QString hall = m_files.file(QStringLiteral("hall.scu"));
    const QString nowhere = m_files.file(QStringLiteral("none/x.scu"));
    const struct {
        const char* what;
        int command;
        QString before;
    } cases[] = {
        {"Save of an untitled layout", 32869, QString()},
        {"Save As", 32870, hall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theApp.m_sculptFile = c.before;
        m_view->m_modified = 1;
        m_messages.clear();
        // The name while the failure is told (the title shows it) is the old one too.
        QString nameWhileTold = QStringLiteral("-");
        const gc::MessageResponder recorder = gc::messageResponder();
        gc::setMessageResponder([&](const gc::MessageRequest& r) {
            nameWhileTold = theApp.m_sculptFile;
            return recorder(r);
        });
        Run(c.command, nowhere);
        gc::setMessageResponder(recorder);
        EXPECT_EQ(S(nameWhileTold), S(c.before));
        EXPECT_EQ(S(theApp.m_sculptFile), S(c.before));
        EXPECT_EQ(m_view->m_modified, 1);
        EXPECT_EQ(m_messages.texts().size(), 1);
    }
}

TEST_F(LayoutRefusals, SaveAsAsksBeforeReplacingALayoutNamedWithoutItsEnding)
{
    m_files.write(QStringLiteral("hall.scu"), "the layout there");
    const QString typed = m_files.file(QStringLiteral("hall"));
    m_view->m_modified = 1;
    m_messages.queueAnswer(gc::IDNO);
    Run(32870, typed);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("hall.scu already exists.\nDo you want to replace it?")});
    EXPECT_EQ(m_files.read(QStringLiteral("hall.scu")), QByteArray("the layout there"));
    EXPECT_EQ(m_view->m_modified, 1);

    m_messages.clear(); // Yes
    Run(32870, typed);
    EXPECT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(S(theApp.m_sculptFile), S(m_files.file(QStringLiteral("hall.scu"))));
    EXPECT_NE(m_files.read(QStringLiteral("hall.scu")), QByteArray("the layout there"));
    EXPECT_EQ(m_view->m_modified, 0);
}

// The layout remembered from the last run that cannot be read now (no layout, a device, a
// pipe): the view starts with an empty layout of no file, so that a save asks where to go
// and never writes the empty layout over the file that is there.
class RememberedLayoutRefusals : public LayoutViewTest {};

TEST_F(RememberedLayoutRefusals, TheEmptyLayoutIsNotSavedOverTheFile)
{
    const QByteArray junk(9000, 'x');
    m_files.write(QStringLiteral("junk.scu"), junk);
    const QString junkPath = m_files.file(QStringLiteral("junk.scu"));
    const QString gone = m_files.file(QStringLiteral("gone.scu"));
    for (const QString& path : QStringList{junkPath, gone} + gctest::notRegularFiles(m_files)) {
        SCOPED_TRACE(S(path));
        m_host.reset();
        m_messages.clear();
        theApp.m_sculptFile = path;
        Make();
        // Each says why it was not opened, naming the file; a layout gone since says nothing.
        if (path == gone) {
            EXPECT_TRUE(m_messages.texts().isEmpty()) << S(m_messages.texts().join(u'|'));
        } else {
            ASSERT_EQ(m_messages.texts().size(), 1) << S(m_messages.texts().join(u'|'));
            EXPECT_EQ(S(m_messages.texts()[0]), S(path == junkPath ? g_langTexts.m_msgUnsupportedFile : kOpenFail));
            EXPECT_TRUE(m_messages.details()[0].startsWith(path)) << S(m_messages.details()[0]);
            if (path != junkPath)
                EXPECT_GT(m_messages.details()[0].size(), path.size() + 1) << "the system's reason";
        }
        EXPECT_TRUE(theApp.m_sculptFile.isEmpty());
        ASSERT_EQ(g_ctrlData.size(), 1u);
        m_view->m_modified = 1;
        int asked = 0;
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            asked += d.templateId() == CDocFileDialog::IDD;
            d.pressCancel();
        });
        EXPECT_FALSE(m_view->SaveLayout());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(m_view->m_modified, 1);
    }
    EXPECT_EQ(m_files.read(QStringLiteral("junk.scu")), junk);
}

TEST_F(LayoutRefusals, AFullDiskIsGivenAsTheReason)
{
    const gctest::SmallDisk disk("16k");
    if (!disk.mounted)
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (no privilege)";
    // Room for 8 KiB on the disk: the controller file (about 11 KiB) does not fit.
    QFile filler(disk.root + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    ASSERT_EQ(filler.write(QByteArray(8192, 'f')), 8192);
    filler.close();
    theApp.m_sculptFile = disk.root + QStringLiteral("/hall.scu");
    m_view->m_modified = 1;
    m_view->m_inSaveAs = 1; // no dialog, as Save As
    EXPECT_FALSE(m_view->SaveLayout());
    m_view->m_inSaveAs = 0;
    ASSERT_EQ(m_messages.details().size(), 1);
    EXPECT_EQ(S(m_messages.details()[0]), S(disk.root + QStringLiteral("/hall.cfg\nNo space left on device")));
    EXPECT_EQ(QDir(disk.root).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("filler")});
}

TEST_F(LayoutRefusals, TheSaveQuestionNamesTheLayoutFile)
{
    m_view->m_modified = 1;
    theApp.m_sculptFile = m_files.file(QStringLiteral("hall.scu"));
    m_messages.queueAnswer(gc::IDCANCEL);
    EXPECT_FALSE(m_view->SaveModifiedLayout());
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_EQ(m_messages.texts()[0], QStringLiteral("Save file, Yes/No/Cancel ?"));
    EXPECT_EQ(m_messages.requests()[0].buttons, gc::MsgButtons::YesNoCancel);
    EXPECT_EQ(m_messages.details()[0], m_files.file(QStringLiteral("hall.scu")));
    // A layout without a file yet.
    m_messages.clear();
    theApp.m_sculptFile.clear();
    m_messages.queueAnswer(gc::IDCANCEL);
    EXPECT_FALSE(m_view->SaveModifiedLayout());
    EXPECT_EQ(m_messages.details().value(0), QStringLiteral("Untitled layout"));
}

TEST_F(LayoutRefusals, TheScaleDialogSaysWhichScaleItTakes)
{
    const struct {
        const char* scale;
        QString text;
    } cases[] = {
        {"0", QStringLiteral("The columns and rows are divided by the scale: it must be greater than 0 (0 was entered).")},
        {"-2", QStringLiteral("The columns and rows are divided by the scale: it must be greater than 0 (-2 was entered).")},
        {"abc", QStringLiteral("Please enter a number.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        m_messages.clear();
        bool ended = true;
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            d.SetDlgItemText(CDlgSculptScale::IDC_SCALE_Y, QString::fromLatin1(c.scale));
            d.pressOk();
            ended = d.ended();
            d.pressCancel();
        });
        gc::CommandRouter::instance().dispatch(lcmd::ScaleLayout);
        EXPECT_FALSE(ended) << "the dialog stays for another value";
        EXPECT_EQ(m_messages.texts(), QStringList{c.text});
        ExpectUnchanged(c.scale);
    }
}

} // namespace
