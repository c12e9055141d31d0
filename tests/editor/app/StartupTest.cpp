// The editor's start-up, exit, settings dialog, skin and language commands, run in-process
// on the offscreen platform with the program and config folders in scratch folders.
#include "frametools/capture/CaptureKeys.h"
#include "core/model/GlowcastApp.h"
#include "core/model/CommandIds.h"
#include "editor/app/DlgSysSetting.h"
#include "core/controls/DocFileDialog.h"
#include "editor/document/GlowcastDoc.h"
#include "core/model/PackedDocument.h"
#include "editor/app/GlowcastMain.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/LangTexts.h"
#include "editor/mainframe/MainFrame.h"
#include "editor/app/SharedState.h"
#include "editor/app/AppSettings.h"
#include "editor/document/GlowcastDoc.h"
#include "core/model/FrameManager.h"
#include "platform/MemoryProbe.h"
#include "platform/CommandRouter.h"
#include "platform/InstanceChannel.h"
#include "platform/LFile.h"
#include "platform/Restart.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageService.h"
#include "support/TestSupport.h"
#include "layout/view/LayoutViewFixture.h"

#include <QKeySequenceEdit>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

void pumpEvents(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own private runtime folder, so instance sockets never meet
        // those of another test or of a real editor.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        ResetSharedState();
        gc::Restart::clear();
        gc::Restart::setLauncher([this](const QString&, const QStringList&) {
            ++m_starts;
            return true;
        });
    }
    void TearDown() override
    {
        DestroyMainFrame();
        gc::Restart::clear();
        gc::Restart::setLauncher({});
        ResetSharedState();
    }

    QString ini() const { return m_folders.program().file(QStringLiteral("Glowcast.ini")); }
    QByteArray iniBytes() const { return m_folders.program().read(QStringLiteral("Glowcast.ini")); }
    int iniInt(const char* key, int def = -999) const
    {
        return LFile(ini(), QStringLiteral("Main")).GetInt(QString::fromLatin1(key), def);
    }
    // The exit steps of a run: the window goes, the settings are written, restart if asked.
    void exitRun()
    {
        DestroyMainFrame();
        theApp.ExitInstance();
        gc::Restart::perform();
    }

    gctest::ScratchDir m_runtime;
    gctest::ScopedAppFolders m_folders;
    gc::ScopedMessageResponder m_messages;
    int m_starts = 0;
};

} // namespace

TEST_F(Startup, FirstStartShowsTheWindowMaximisedAndExitWritesTheMatrixSize)
{
    ASSERT_FALSE(QFile::exists(ini()));
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("glowcast")}));
    ASSERT_NE(theApp.m_pMainFrame, nullptr);
    EXPECT_TRUE(theApp.m_pMainFrame->isVisible());
    EXPECT_TRUE(theApp.m_pMainFrame->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(theApp.m_pMainFrame->windowTitle(), QStringLiteral("Untitled[*] - Glowcast - Layout"));
    EXPECT_FALSE(theApp.m_pMainFrame->isWindowModified());
    EXPECT_EQ(theApp.m_firstInstance, 1);
    EXPECT_EQ(theApp.m_rows, 48);
    EXPECT_EQ(theApp.m_cols, 64);
    EXPECT_FALSE(g_langTexts.m_msgSkinRestart.isEmpty());
    EXPECT_TRUE(m_messages.requests().empty());

    theApp.m_rows = 20;
    theApp.m_cols = 30;
    exitRun();
    EXPECT_EQ(iniInt("Rows"), 20);
    EXPECT_EQ(iniInt("cols"), 30);
    EXPECT_EQ(m_starts, 0);
}

TEST_F(Startup, BadLanguageValuesStartInEnglishAndWriteNothingBack)
{
    for (int value : {5, -1, 200}) {
        m_folders.program().write(QStringLiteral("Glowcast.ini"), QByteArray("[Main]\nLanguage=") + QByteArray::number(value) + "\n");
        ASSERT_TRUE(theApp.InitInstance({})) << value;
        EXPECT_TRUE(theApp.m_pMainFrame->isVisible());
        EXPECT_EQ(g_langTexts.m_fontName, QStringLiteral("Arial")) << value;
        exitRun();
        EXPECT_EQ(iniInt("Language"), value);
        EXPECT_EQ(m_starts, 0) << value;
    }
}

TEST_F(Startup, TheLanguageOfTheIniFillsTheTextTable)
{
    m_folders.program().write(QStringLiteral("Glowcast.ini"), "[main]\nlanguage=2\nROWS=10\n");
    ASSERT_TRUE(theApp.InitInstance({}));
    EXPECT_EQ(theApp.m_language, 2);
    EXPECT_EQ(g_langTexts.m_fontName, QString::fromUtf8("宋體"));
    EXPECT_EQ(theApp.m_rows, 10);
}

TEST_F(Startup, ASecondEditorBringsTheFirstForwardAndTakesTitleTwo)
{
    gc::InstanceChannel first;
    ASSERT_TRUE(first.listen(QStringLiteral("Glowcast")));
    int raised = 0;
    QObject::connect(&first, &gc::InstanceChannel::raiseRequested, [&] { ++raised; });

    ASSERT_TRUE(theApp.InitInstance({}));
    EXPECT_EQ(theApp.m_windowTitle, QStringLiteral("Glowcast2"));
    EXPECT_EQ(theApp.m_pMainFrame->windowTitle(), QStringLiteral("Untitled[*] - Glowcast2 - Layout"));
    EXPECT_EQ(theApp.m_firstInstance, 0);
    for (int i = 0; i < 100 && raised == 0; ++i)
        pumpEvents(20);
    EXPECT_EQ(raised, 1);
    // The second editor can be found under its own title.
    EXPECT_TRUE(gc::InstanceChannel::peerExists(QStringLiteral("Glowcast2")));
}

TEST_F(Startup, AnEditorThatCannotListenRunsAsTheFirstAndSaysThePatternExchangeIsOff)
{
    // A folder sits where the channel's socket goes: no channel can be made, and no other
    // editor runs.
    const QString socket = gc::InstanceChannel::serverName(QStringLiteral("Glowcast"));
    ASSERT_TRUE(socket.startsWith(m_runtime.path()));
    ASSERT_TRUE(QDir().mkpath(socket + QStringLiteral("/in-the-way")));

    ASSERT_TRUE(theApp.InitInstance({}));
    EXPECT_EQ(theApp.m_windowTitle, QStringLiteral("Glowcast"));
    EXPECT_EQ(theApp.m_pMainFrame->windowTitle(), QStringLiteral("Untitled[*] - Glowcast - Layout"));
    EXPECT_EQ(theApp.m_firstInstance, 1);
    EXPECT_FALSE(theApp.m_pMainFrame->Channel()->isListening());
    EXPECT_TRUE(theApp.m_pMainFrame->PatternPeerTitle().isEmpty());
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_EQ(m_messages.requests()[0].text,
              QStringLiteral("The channel to other running editors could not be opened. This editor runs on its "
                             "own: exchanging patterns with another editor is off."));
    EXPECT_FALSE(gc::InstanceChannel::peerExists(QStringLiteral("Glowcast2")));
}

TEST_F(Startup, SkinCommands)
{
    ASSERT_TRUE(theApp.InitInstance({}));
    auto& router = gc::CommandRouter::instance();

    // The skin that is set asks nothing.
    router.dispatch(cmd::SkinFirst);
    EXPECT_TRUE(m_messages.requests().empty());
    EXPECT_TRUE(router.query(cmd::SkinFirst).radio());

    // Cancel changes nothing.
    m_messages.queueAnswer(gc::IDCANCEL);
    router.dispatch(cmd::SkinFirst + 2);
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_EQ(m_messages.requests()[0].text, g_langTexts.m_msgSkinRestart);
    EXPECT_EQ(m_messages.requests()[0].buttons, gc::MsgButtons::YesNoCancel);
    EXPECT_EQ(theApp.m_skin, 0);
    EXPECT_EQ(iniInt("Skin"), -999);

    // No stores the skin and the size without a restart; the radio mark moves.
    theApp.m_rows = 12;
    m_messages.queueAnswer(gc::IDNO);
    router.dispatch(cmd::SkinFirst + 2);
    EXPECT_EQ(theApp.m_skin, 2);
    EXPECT_EQ(iniInt("Skin"), 2);
    EXPECT_EQ(iniInt("Rows"), 12);
    EXPECT_TRUE(router.query(cmd::SkinFirst + 2).radio());
    EXPECT_FALSE(router.query(cmd::SkinFirst).radio());
    EXPECT_FALSE(gc::Restart::requested());

    // Yes stores it, closes the window and starts the program once after exit.
    m_messages.queueAnswer(gc::IDYES);
    router.dispatch(cmd::SkinFirst + 3);
    EXPECT_EQ(iniInt("Skin"), 3);
    pumpEvents();
    EXPECT_FALSE(theApp.m_pMainFrame->isVisible());
    EXPECT_EQ(m_starts, 0);
    exitRun();
    EXPECT_EQ(m_starts, 1);
}

TEST_F(Startup, LanguageChangeInTheSettingsDialogRestartsOnceAfterTheSettingsAreWritten)
{
    ASSERT_TRUE(theApp.InitInstance({}));
    theApp.m_language = 3;
    int startsSeenAtRowsWrite = -1;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        ASSERT_EQ(d.templateId(), CDlgSysSetting::IDD);
        d.itemAs<QComboBox>(CDlgSysSetting::IDC_LANGUAGE)->setCurrentIndex(0); // simplified Chinese
        d.pressOk();
    });
    gc::CommandRouter::instance().dispatch(cmd::SysSetting);
    EXPECT_EQ(iniInt("Language"), 1);
    pumpEvents();
    EXPECT_FALSE(theApp.m_pMainFrame->isVisible()); // the program closes to change language

    // Skin Yes as well in the same run must not start a second copy.
    gc::Restart::request();
    theApp.m_rows = 33;
    gc::Restart::setLauncher([&](const QString&, const QStringList&) {
        startsSeenAtRowsWrite = iniInt("Rows");
        ++m_starts;
        return true;
    });
    exitRun();
    EXPECT_EQ(m_starts, 1);
    EXPECT_EQ(startsSeenAtRowsWrite, 33); // the new instance finds the settings already written
}

TEST_F(Startup, SettingsDialogStoresItsValuesAndRefusesBadMultipliers)
{
    // A packer is there, so packing can be chosen.
    packdoc::SetArchiverProgramForTests(QStringLiteral("/bin/true"), true);
    struct Restore {
        ~Restore() { packdoc::SetArchiverProgramForTests(QString(), false); }
    } restore;
    ASSERT_TRUE(theApp.InitInstance({}));
    ASSERT_NE(theApp.m_pMainView, nullptr);
    int round = 0;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        auto* mulX = d.itemAs<QLineEdit>(CDlgSysSetting::IDC_CELLMULX);
        ASSERT_NE(mulX, nullptr);
        EXPECT_EQ(d.GetDlgItemText(CDlgSysSetting::IDC_CELLMULX), QStringLiteral("1"));
        EXPECT_TRUE(d.IsDlgButtonChecked(CDlgSysSetting::IDC_COMPRESS));
        for (const char* bad : {"0", "-3", "abc", "101"}) {
            d.SetDlgItemText(CDlgSysSetting::IDC_CELLMULX, QString::fromLatin1(bad));
            d.pressOk();
            EXPECT_EQ(d.endResult(), gc::IDCANCEL) << bad; // still open
        }
        ++round;
        d.SetDlgItemText(CDlgSysSetting::IDC_CELLMULX, QStringLiteral("3"));
        d.SetDlgItemText(CDlgSysSetting::IDC_CELLMULY, QStringLiteral(" 2 "));
        // A path with a line break cannot be kept in the settings file: said, still open.
        d.SetDlgItemText(CDlgSysSetting::IDC_PAINTPATH, QStringLiteral("/opt/a\nb/paint"));
        d.pressOk();
        EXPECT_EQ(d.endResult(), gc::IDCANCEL);
        d.SetDlgItemText(CDlgSysSetting::IDC_PAINTPATH, QStringLiteral("/usr/bin/paint"));
        d.CheckDlgButton(CDlgSysSetting::IDC_COMPRESS, false);
        d.pressOk();
    });
    ASSERT_FALSE(theApp.m_pMainFrame->GetActiveDocument()->IsModified());
    gc::CommandRouter::instance().dispatch(cmd::SysSetting);
    EXPECT_EQ(round, 1);
    EXPECT_TRUE(theApp.m_pMainFrame->GetActiveDocument()->IsModified()) << "the multipliers are the document's";
    ASSERT_EQ(m_messages.requests().size(), 5u);
    EXPECT_TRUE(m_messages.requests()[4].text.contains(QStringLiteral("holds a line break")));
    EXPECT_EQ(theApp.m_pMainView->m_cellMulX, 3);
    EXPECT_EQ(theApp.m_pMainView->m_cellMulY, 2);
    EXPECT_EQ(theApp.m_compress, 0);
    EXPECT_EQ(iniInt("Compress"), 0);
    EXPECT_EQ(iniInt("AutoCheckVertion"), 1);
    EXPECT_EQ(LFile(ini(), QStringLiteral("Main")).GetString(QStringLiteral("PaintPath")), QStringLiteral("/usr/bin/paint"));
    EXPECT_EQ(iniInt("Language"), -999); // the language was left alone
    pumpEvents();
    EXPECT_TRUE(theApp.m_pMainFrame->isVisible());
}

TEST_F(Startup, SettingsChoicesThatDoNothingHereAreShownUnavailableWithTheReason)
{
    struct Restore {
        ~Restore() { packdoc::SetArchiverProgramForTests(QString(), false); }
    } restore;
    ASSERT_TRUE(theApp.InitInstance({}));
    const struct {
        const char* what;
        QString packer; // empty: no "rar" on this machine
        bool packing;   // the packing check box can be chosen
    } cases[] = {
        {"no packer", QString(), false},
        {"a packer", QStringLiteral("/bin/true"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        packdoc::SetArchiverProgramForTests(c.packer, true);
        theApp.m_autoCheckVersion = 1;
        theApp.m_compress = 1;
        int shown = 0;
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            ++shown;
            QWidget* check = d.item(CDlgSysSetting::IDC_AUTOCHECK);
            QWidget* pack = d.item(CDlgSysSetting::IDC_COMPRESS);
            ASSERT_TRUE(check && pack);
            // The version check never runs here: unavailable, not ticked, the reason in its tip.
            EXPECT_FALSE(check->isEnabled());
            EXPECT_FALSE(d.IsDlgButtonChecked(CDlgSysSetting::IDC_AUTOCHECK));
            EXPECT_EQ(check->toolTip(), CDlgSysSetting::NoVersionCheckText());
            EXPECT_EQ(pack->isEnabled(), c.packing);
            EXPECT_EQ(d.IsDlgButtonChecked(CDlgSysSetting::IDC_COMPRESS), c.packing);
            EXPECT_EQ(pack->toolTip(), c.packing ? QString() : CDlgSysSetting::NoPackerText());
            d.pressOk();
        });
        gc::CommandRouter::instance().dispatch(cmd::SysSetting);
        EXPECT_EQ(shown, 1);
        // OK keeps what the settings held for the choices that could not be made.
        EXPECT_EQ(theApp.m_autoCheckVersion, 1);
        EXPECT_EQ(theApp.m_compress, 1);
        EXPECT_EQ(iniInt("AutoCheckVertion"), 1);
        EXPECT_EQ(iniInt("Compress"), 1);
    }
}

TEST_F(Startup, TheCaptureKeysAreChosenInTheSettings)
{
    ASSERT_TRUE(theApp.InitInstance({}));
    using capture::CaptureKey;
    // The defaults until one is chosen.
    EXPECT_EQ(capture::CaptureKeyInUse(CaptureKey::Start), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F5));
    EXPECT_EQ(capture::CaptureKeyInUse(CaptureKey::Stop), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F7));
    const struct {
        const char* what;
        QKeySequence start, stop;
        bool taken;
    } cases[] = {
        {"two new keys", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10), true},
        {"the same key twice", QKeySequence(Qt::Key_F11), QKeySequence(Qt::Key_F11), false},
        {"a cleared field takes the default", QKeySequence(), QKeySequence(Qt::Key_F12), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QKeySequence before = capture::CaptureKeyInUse(CaptureKey::Start);
        gc::ScopedMessageResponder messages;
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            auto* start = d.itemAs<QKeySequenceEdit>(CDlgSysSetting::IDC_CAPTURE_START_KEY);
            auto* stop = d.itemAs<QKeySequenceEdit>(CDlgSysSetting::IDC_CAPTURE_STOP_KEY);
            ASSERT_TRUE(start && stop);
            EXPECT_EQ(start->keySequence(), before);
            start->setKeySequence(c.start);
            stop->setKeySequence(c.stop);
            d.pressOk();
            if (d.isVisible() || !c.taken)
                d.pressCancel();
        });
        gc::CommandRouter::instance().dispatch(cmd::SysSetting);
        if (c.taken) {
            EXPECT_TRUE(messages.texts().isEmpty());
            EXPECT_EQ(capture::CaptureKeyInUse(CaptureKey::Start),
                      c.start.isEmpty() ? capture::DefaultCaptureKey(CaptureKey::Start) : c.start);
            EXPECT_EQ(capture::CaptureKeyInUse(CaptureKey::Stop), c.stop);
        } else {
            EXPECT_EQ(messages.texts(), QStringList{CDlgSysSetting::SameCaptureKeysText(c.start)});
            EXPECT_EQ(capture::CaptureKeyInUse(CaptureKey::Start), before);
        }
    }
    // The tooltips of the capture dialog name the key or say why it does nothing.
    const QKeySequence k(Qt::CTRL | Qt::ALT | Qt::Key_F5);
    EXPECT_TRUE(capture::CaptureKeyTip(CaptureKey::Start, k, capture::KeyGrab::Grabbed).contains(k.toString(QKeySequence::NativeText)));
    EXPECT_TRUE(capture::CaptureKeyTip(CaptureKey::Start, k, capture::KeyGrab::HeldElsewhere).contains("another program"));
    EXPECT_TRUE(capture::CaptureKeyHeldText(CaptureKey::Stop, k).contains("Options > Settings"));
}

TEST_F(Startup, PaintProgramBrowseGoesThroughTheDialogHook)
{
    ASSERT_TRUE(theApp.InitInstance({}));
    gctest::ScratchDir programs;
    programs.write(QStringLiteral("paint"), "#!/bin/sh\n");
    QFile::setPermissions(programs.file(QStringLiteral("paint")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    programs.write(QStringLiteral("notes.txt"), "text");
    QStringList chosen{programs.file(QStringLiteral("notes.txt")), QString(), programs.file(QStringLiteral("paint"))};
    QStringList fileDialogs;
    QStringList paths; // the paint-program field after each browse
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        if (d.templateId() == CDocFileDialog::IDD) {
            fileDialogs << d.windowTitle();
            const QString name = chosen.takeFirst();
            if (name.isEmpty()) {
                d.pressCancel();
                return;
            }
            d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, name);
            d.pressOk();
            return;
        }
        ASSERT_EQ(d.templateId(), CDlgSysSetting::IDD);
        auto* browse = d.itemAs<QPushButton>(CDlgSysSetting::IDC_BROWSE);
        ASSERT_NE(browse, nullptr);
        d.SetDlgItemText(CDlgSysSetting::IDC_PAINTPATH, QStringLiteral("/usr/bin/old"));
        for (int i = 0; i < 3; ++i) {
            browse->click();
            paths << d.GetDlgItemText(CDlgSysSetting::IDC_PAINTPATH);
        }
        d.pressOk();
    });
    gc::CommandRouter::instance().dispatch(cmd::SysSetting);
    // Each browse opened the file dialog through the hook, never a window of its own.
    EXPECT_EQ(fileDialogs, QStringList(3, QStringLiteral("Paint program")));
    // A file that cannot be started is refused with a message; Cancel keeps the field.
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_TRUE(m_messages.requests()[0].text.contains(programs.file(QStringLiteral("notes.txt"))));
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/usr/bin/old"), QStringLiteral("/usr/bin/old"),
                                  programs.file(QStringLiteral("paint"))}));
    EXPECT_EQ(LFile(ini(), QStringLiteral("Main")).GetString(QStringLiteral("PaintPath")),
              programs.file(QStringLiteral("paint")));
}

TEST_F(Startup, LanguageCommands)
{
    ASSERT_TRUE(theApp.InitInstance({}));
    theApp.m_language = 3;
    auto& router = gc::CommandRouter::instance();
    EXPECT_TRUE(router.query(cmd::LanguageEnglish).radio());
    // The running language: written, the program stays.
    router.dispatch(cmd::LanguageEnglish);
    EXPECT_EQ(iniInt("Language"), 3);
    pumpEvents();
    EXPECT_TRUE(theApp.m_pMainFrame->isVisible());
    exitRun();
    EXPECT_EQ(m_starts, 0);

    ASSERT_TRUE(theApp.InitInstance({}));
    theApp.m_language = 3;
    router.dispatch(cmd::LanguageFrench);
    EXPECT_EQ(iniInt("Language"), 4);
    pumpEvents();
    EXPECT_FALSE(theApp.m_pMainFrame->isVisible());
    exitRun();
    EXPECT_EQ(m_starts, 1);
}

TEST_F(Startup, ASettingsFileThatCannotBeWrittenIsShownAndNothingRestarts)
{
    // A folder where the settings file should be: every write of it fails.
    ASSERT_TRUE(QDir().mkpath(m_folders.config().file(QStringLiteral("Glowcast/Glowcast.ini"))));
    ASSERT_TRUE(theApp.InitInstance({}));
    theApp.m_language = 3;
    auto& router = gc::CommandRouter::instance();
    const QString refused = QStringLiteral("The settings could not be saved to \"%1\" (")
                                .arg(QDir::toNativeSeparators(theApp.SettingsPath()));
    auto expectRefusal = [&](const QString& text, bool restart, const char* what) {
        EXPECT_TRUE(text.startsWith(refused)) << what << ": " << text.toStdString();
        EXPECT_EQ(text.endsWith(QStringLiteral(" The program is not restarted.")), restart) << what;
    };

    // Another language from the menu: said, and the program stays.
    router.dispatch(cmd::LanguageFrench);
    ASSERT_EQ(m_messages.texts().size(), 1);
    expectRefusal(m_messages.texts()[0], true, "language menu");
    pumpEvents();
    EXPECT_TRUE(theApp.m_pMainFrame->isVisible());

    // A skin with Yes: the question, then the failure; no restart, the skin stays.
    m_messages.clear();
    m_messages.queueAnswer(gc::IDYES);
    router.dispatch(cmd::SkinFirst + 2);
    ASSERT_EQ(m_messages.texts().size(), 2);
    expectRefusal(m_messages.texts()[1], true, "skin");
    EXPECT_EQ(theApp.m_skin, 0);
    EXPECT_FALSE(gc::Restart::requested());

    // The settings dialog: OK with another language says so and stays open, taking nothing.
    m_messages.clear();
    int stillOpen = 0;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        d.itemAs<QComboBox>(CDlgSysSetting::IDC_LANGUAGE)->setCurrentIndex(0);
        d.CheckDlgButton(CDlgSysSetting::IDC_COMPRESS, false);
        d.SetDlgItemText(CDlgSysSetting::IDC_CELLMULX, QStringLiteral("5"));
        d.pressOk();
        stillOpen += d.endResult() == gc::IDCANCEL;
        d.pressCancel();
    });
    router.dispatch(cmd::SysSetting);
    EXPECT_EQ(stillOpen, 1);
    ASSERT_EQ(m_messages.texts().size(), 1);
    expectRefusal(m_messages.texts()[0], true, "settings dialog");
    EXPECT_EQ(theApp.m_compress, 1);
    EXPECT_EQ(theApp.m_pMainView->m_cellMulX, 1);
    pumpEvents();
    EXPECT_TRUE(theApp.m_pMainFrame->isVisible());

    // Exit: the matrix size cannot be kept either, and that is said too.
    m_messages.clear();
    exitRun();
    ASSERT_EQ(m_messages.texts().size(), 1);
    expectRefusal(m_messages.texts()[0], false, "exit");
    EXPECT_EQ(m_starts, 0);
}

// A matrix in the settings that the machine cannot hold is never asked for: the editor starts
// with the default matrix and says so once, as the defaults are what exit writes back.
TEST_F(Startup, AMatrixTheMachineCannotHoldFallsBackToTheDefaultsOnce)
{
    struct MemoryOverride {
        MemoryOverride() { gc::MemoryProbe::setAvailableOverride(std::uint64_t(256) << 20); }
        ~MemoryOverride() { gc::MemoryProbe::clearOverride(); }
    } memory;
    m_folders.program().write(QStringLiteral("Glowcast.ini"), "[Main]\nRows=20000\ncols=20000\n");
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("glowcast")}));
    EXPECT_TRUE(theApp.m_pMainFrame->isVisible());
    EXPECT_EQ(theApp.m_rows, 48);
    EXPECT_EQ(theApp.m_cols, 64);
    ASSERT_EQ(g_frameManager.GetCount(), 1);
    EXPECT_EQ(g_frameManager.Width(0), 64);
    EXPECT_EQ(g_frameManager.Height(0), 48);
    EXPECT_EQ(m_messages.texts(), QStringList{MatrixFallbackText(ini(), 20000, 20000)});
    EXPECT_TRUE(m_messages.texts()[0].contains(QStringLiteral("20000 x 20000")));
    exitRun();
    EXPECT_EQ(iniInt("Rows"), 48);
    EXPECT_EQ(iniInt("cols"), 64);

    m_messages.clear();
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("glowcast")}));
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    exitRun();

    // With memory to spare, a matrix past the layout's cells falls back as well: the layout
    // view's first grid is of the same size.
    gc::MemoryProbe::setAvailableOverride(std::uint64_t(1) << 40);
    m_folders.program().write(QStringLiteral("Glowcast.ini"), "[Main]\nRows=20000\ncols=20000\n");
    m_messages.clear();
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("glowcast")}));
    EXPECT_EQ(theApp.m_rows, 48);
    EXPECT_EQ(theApp.m_cols, 64);
    EXPECT_EQ(m_messages.texts(), QStringList{MatrixFallbackText(ini(), 20000, 20000)});
    exitRun();
    m_messages.clear();

    // A matrix that fits is kept.
    m_folders.program().write(QStringLiteral("Glowcast.ini"), "[Main]\nRows=200\ncols=300\n");
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("glowcast")}));
    EXPECT_EQ(theApp.m_rows, 200);
    EXPECT_EQ(theApp.m_cols, 300);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
}

// A pipe or a device named as the layout in the settings, or as the document on the command
// line, gives its reader's message and the editor runs on.
TEST_F(Startup, PipesAndDevicesInTheSettingsAndOnTheCommandLineAreNotRead)
{
    for (const QString& path : gctest::notRegularFiles(m_runtime)) {
        SCOPED_TRACE(path.toStdString());
        m_folders.program().write(QStringLiteral("Glowcast.ini"), "[Main]\nSculptFile=" + path.toUtf8() + "\n");
        m_messages.clear();
        ASSERT_TRUE(theApp.InitInstance({QStringLiteral("glowcast"), path}));
        EXPECT_TRUE(theApp.m_pMainFrame->isVisible());
        pumpEvents();
        EXPECT_TRUE(theApp.m_pMainFrame->PendingDocument().isEmpty());
        EXPECT_TRUE(m_messages.texts().contains(CGlowcastDoc::OpenFailedText()))
            << m_messages.texts().join(u'|').toStdString();
        EXPECT_EQ(g_frameManager.GetCount(), 1);
        exitRun();
    }
}

TEST_F(Startup, TheFileOnTheCommandLineOpensOnceTheWindowRuns)
{
    gctest::ScratchDir files;
    ASSERT_TRUE(theApp.InitInstance({}));
    const QString vid = files.file(QStringLiteral("show.vid"));
    ASSERT_TRUE(theApp.m_pMainFrame->GetActiveDocument()->OnSaveDocument(vid));
    exitRun();
    const QString scu = layouttest::WriteLayout(files, QStringLiteral("hall.scu"), 8, 4, {{{0, layouttest::Lamps(0, 0, 4)}}});
    const QString cfg = files.file(QStringLiteral("hall.cfg"));
    ASSERT_TRUE(QFile::exists(cfg));

    // A document, named relative to the working folder: kept as a whole path until the event
    // loop runs, then opened and shown in the frame view.
    const QString before = QDir::currentPath();
    QDir::setCurrent(files.path());
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("glowcast"), QStringLiteral("show.vid")}));
    QDir::setCurrent(before);
    EXPECT_EQ(theApp.m_pMainFrame->PendingDocument(), vid);
    EXPECT_EQ(theApp.m_pMainFrame->m_curViewId, 148);
    pumpEvents();
    EXPECT_EQ(theApp.m_pMainFrame->GetActiveDocument()->GetPathName(), vid);
    EXPECT_EQ(theApp.m_pMainFrame->m_curViewId, 128);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    exitRun();

    // A controller file and a layout file open as the layout, which stays in view.
    for (const QString& layout : {cfg, scu}) {
        ASSERT_TRUE(theApp.InitInstance({QStringLiteral("glowcast"), layout}));
        pumpEvents();
        EXPECT_EQ(theApp.m_sculptFile, layout);
        EXPECT_EQ(theApp.m_pMainFrame->m_curViewId, 148);
        EXPECT_TRUE(theApp.m_pMainFrame->GetActiveDocument()->GetPathName().isEmpty());
        EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
        exitRun();
    }

    // A file that is not there is named; the editor starts as without it.
    const QString gone = files.file(QStringLiteral("gone.vid"));
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("glowcast"), gone}));
    EXPECT_TRUE(theApp.m_pMainFrame->PendingDocument().isEmpty());
    pumpEvents();
    EXPECT_EQ(m_messages.texts(), QStringList{CommandLineFileMissingText(gone)});
    EXPECT_TRUE(m_messages.texts().value(0).contains(gone));
    EXPECT_EQ(theApp.m_pMainFrame->m_curViewId, 148);
    EXPECT_TRUE(theApp.m_pMainFrame->GetActiveDocument()->GetPathName().isEmpty());
}

TEST_F(Startup, ACommandLineThatIsNoRunOpensNoWindow)
{
    for (const char* option : {"--version", "--help", "--bogus"}) {
        EXPECT_FALSE(theApp.InitInstance({QStringLiteral("glowcast"), QString::fromLatin1(option)})) << option;
        EXPECT_EQ(theApp.m_pMainFrame, nullptr) << option;
    }
    EXPECT_FALSE(theApp.InitInstance({QStringLiteral("glowcast"), QStringLiteral("a.vid"), QStringLiteral("b.vid")}));
    EXPECT_EQ(theApp.m_pMainFrame, nullptr);
}

TEST_F(Startup, CheckForUpdatesSaysThatThisVersionMakesNoCheck)
{
    for (std::uint8_t language : {3, 1, 2}) {
        m_folders.program().write(QStringLiteral("Glowcast.ini"),
                                  QByteArray("[Main]\nLanguage=") + QByteArray::number(language) + "\n");
        ASSERT_TRUE(theApp.InitInstance({}));
        m_messages.clear();
        auto& router = gc::CommandRouter::instance();
        EXPECT_TRUE(router.query(cmd::CheckVersion).enabled());
        EXPECT_TRUE(router.dispatch(cmd::CheckVersion));
        ASSERT_EQ(m_messages.requests().size(), 1u) << int(language);
        EXPECT_EQ(m_messages.requests()[0].text, g_langTexts.m_msgNoUpdateCheck);
        EXPECT_FALSE(m_messages.requests()[0].text.isEmpty());
        exitRun();
    }
}
