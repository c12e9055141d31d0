// The layout pattern handed from one running editor to another. The test starts itself a second
// time as the other editor (environment GC_PATTERN_PEER set to "good" or "hostile"), which sends
// a pattern block to this editor's title through the instance channel; this editor's main
// window takes a well-formed block into its layout view's pattern buffer and ignores blocks
// whose counts do not match their bytes. Both processes share a private runtime folder.
#include "core/model/GlowcastApp.h"
#include "editor/mainframe/MainFrame.h"
#include "editor/app/SharedState.h"
#include "layout/PatternBlock.h"
#include "layout/view/SculptView.h"
#include "platform/CommandRouter.h"
#include "platform/InstanceChannel.h"
#include "platform/Restart.h"
#include "platform/ui/MessageService.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr char kPeerVar[] = "GC_PATTERN_PEER";
const QString kTitle = QStringLiteral("Glowcast");

// The pattern the other editor sends: an empty line among two filled ones, a box away from
// the origin and uneven port steps.
PatternData sentPattern()
{
    PatternData p;
    p.box = {3, 4, 8, 9};
    p.lines = {{0x00040003u, 0x00040004u, 0x00050007u}, {}, {0x00080003u}};
    p.steps = {0, 2, 7};
    return p;
}

// Blocks whose counts lie about their bytes.
QList<QByteArray> hostileBlocks()
{
    const QByteArray good = *PatternBlock::Encode(sentPattern());
    QByteArray manyLines = good;
    manyLines[0] = char(0x40);
    manyLines[1] = char(0x9C); // 40000 lines
    QByteArray longLine = good;
    longLine[18] = char(longLine[18] + 1); // the first line claims one cell more than it holds
    return {manyLines, longLine};
}

// What the layout view's pattern buffer holds, in the block's terms.
PatternData bufferOf(const CSculptView& view)
{
    PatternData p;
    for (std::size_t i = 0; i < 4; ++i)
        p.box[i] = static_cast<std::uint32_t>(view.m_patternRect[i]);
    p.lines = view.m_patternLines;
    p.steps = view.m_patternSteps;
    return p;
}

// Runs the event loop until done() or the time is up.
bool spinUntil(const std::function<bool()>& done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The other editor: sends its blocks to the first editor's title and ends.
void runPeer(const QByteArray& mode)
{
    const QList<QByteArray> blocks =
        mode == "hostile" ? hostileBlocks() : QList<QByteArray>{*PatternBlock::Encode(sentPattern())};
    for (const QByteArray& b : blocks)
        ASSERT_TRUE(gc::InstanceChannel::send(kTitle, gc::InstanceChannel::CopyData, 0, b));
}

class PatternExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet(kPeerVar))
            return;
        // A runtime folder of this test's own, so the editor's socket meets no other one.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        ResetSharedState();
        gc::CommandRouter::instance().reset();
        gc::Restart::clear();
    }
    void TearDown() override
    {
        if (qEnvironmentVariableIsSet(kPeerVar))
            return;
        m_frame.reset();
        gc::CommandRouter::instance().reset();
        gc::Restart::clear();
        ResetSharedState();
    }

    // Starts the other editor sending the given kind of blocks and waits until it has ended.
    void runOtherEditor(const char* mode, const std::function<bool()>& arrived)
    {
        QProcess peer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kPeerVar), QString::fromLatin1(mode));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        peer.setProcessEnvironment(env);
        peer.setProgram(QCoreApplication::applicationFilePath());
        peer.setArguments({QStringLiteral("--gtest_filter=PatternExchange.*")});
        peer.setProcessChannelMode(QProcess::MergedChannels);
        QByteArray output;
        QObject::connect(&peer, &QProcess::readyReadStandardOutput, [&] { output += peer.readAllStandardOutput(); });
        peer.start();
        ASSERT_TRUE(peer.waitForStarted(10000)) << mode;
        const bool got = spinUntil(arrived);
        const bool ended = spinUntil([&] { return peer.state() == QProcess::NotRunning; });
        if (!ended) {
            peer.kill();
            peer.waitForFinished(5000);
        }
        output += peer.readAllStandardOutput();
        ASSERT_TRUE(ended) << mode << ": the other editor did not end\n" << output.constData();
        EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit) << mode << '\n' << output.constData();
        EXPECT_EQ(peer.exitCode(), 0) << mode << '\n' << output.constData();
        ASSERT_TRUE(got) << mode << ": nothing arrived\n" << output.constData();
    }

    gctest::ScratchDir m_runtime;
    gctest::ScopedAppFolders m_folders;
    gc::ScopedMessageResponder m_messages;
    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace

TEST_F(PatternExchange, ASecondEditorHandsItsPatternToTheFirst)
{
    if (const QByteArray mode = qgetenv(kPeerVar); !mode.isEmpty()) {
        runPeer(mode);
        return;
    }

    m_frame = std::make_unique<CMainFrame>();
    m_frame->resize(1200, 800);
    m_frame->show();
    m_frame->ActivatePreviousInstance();
    ASSERT_EQ(theApp.m_windowTitle, kTitle);
    ASSERT_NE(m_frame->Channel(), nullptr);
    CSculptView* sculpt = theApp.m_pSculptView;
    ASSERT_NE(sculpt, nullptr);

    // Counted after the main window's own handler has run on the same block.
    int blocks = 0;
    QObject::connect(m_frame->Channel(), &gc::InstanceChannel::dataReceived, [&](quint32, const QByteArray&) { ++blocks; });

    // A pattern held before, unlike the one that comes.
    sculpt->m_patternLineCount = 1;
    sculpt->AllocPatternLines()[0] = {0x00090009u, 0x0009000Au};
    sculpt->m_patternSteps = {4};
    sculpt->m_patternRect = {9, 9, 11, 10};
    const PatternData before = bufferOf(*sculpt);
    const PatternData sent = sentPattern();

    runOtherEditor("good", [&] { return !(bufferOf(*sculpt) == before); });
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(bufferOf(*sculpt), sent);
    EXPECT_EQ(sculpt->m_patternLineCount, 3);

    // Blocks with bad counts arrive the same way and leave the buffer as it is.
    const int hostile = int(hostileBlocks().size());
    runOtherEditor("hostile", [&] { return blocks == 1 + hostile; });
    EXPECT_EQ(bufferOf(*sculpt), sent);
    EXPECT_EQ(sculpt->m_patternLineCount, 3);
}
