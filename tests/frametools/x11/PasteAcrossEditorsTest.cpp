// A block copied in one running editor and pasted in another through the X11 clipboard, with
// each of the six combinations of the overwrite and with a mirror. The test starts itself a
// second time as the other editor (environment GC_PASTE_PEER set), which copies one frame
// with the copy dialog and serves the clipboard until told to stop.
#include "core/model/FrameManager.h"
#include "editor/app/SharedState.h"
#include "core/frameview/FrameClipboardIo.h"
#include "core/frameview/GlowcastView.h"
#include "frametools/DlgDelOrCopy.h"
#include "frametools/DlgPaste.h"
#include "frametools/FrameRangeOps.h"
#include "platform/CommandRouter.h"
#include "platform/ui/Dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

using Px = std::array<std::uint8_t, 3>;
// Runs one test in two processes of the same program. The child, recognised by this variable,
// copies its second frame, reports on standard output and keeps its event loop running, because
// under X11 the owner of the clipboard has to answer the requests for its data. The parent waits
// for that report and for the clipboard to offer frames, pastes seven times over prepared frames,
// tells the child to stop and compares pixels. Both sides build their frames from the same
// constants, so no pixels need to be passed along for the comparison.
constexpr char kPeerVar[] = "GC_PASTE_PEER";
constexpr int kWidth = 5;
// The copied frame's pixels and the pixels it is pasted over (B, G, R).
constexpr Px kSource[kWidth] = {{0x0F, 0x0F, 0x0F}, {200, 200, 200}, {0, 0, 0}, {10, 200, 30}, {1, 2, 3}};
constexpr Px kTarget[kWidth] = {{0xF0, 0xF0, 0xF0}, {101, 101, 101}, {40, 50, 60}, {20, 100, 40}, {0, 0, 0}};

struct QuietHost : IFrameViewHost {
    void SetStatusText(int, const QString&) override {}
};

std::unique_ptr<CFrameData> frameOf(const Px (&pixels)[kWidth])
{
    auto f = std::make_unique<CFrameData>(kWidth, 1, nullptr);
    for (int x = 0; x < kWidth; ++x)
        for (int c = 0; c < 3; ++c)
            f->Row(0)[3 * x + c] = pixels[x][std::size_t(c)];
    return f;
}

Px pixelAt(const CFrameData& f, int x) { return {f.Row(0)[3 * x], f.Row(0)[3 * x + 1], f.Row(0)[3 * x + 2]}; }

// Handles events while it waits, because the child's output and the clipboard data arrive through
// them; a plain sleep would never see the condition change. Returns false once ms milliseconds
// have passed without it.
bool spinUntil(const std::function<bool()>& done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void say(const char* line)
{
    std::fprintf(stdout, "peer: %s\n", line);
    // Standard output to a pipe is buffered in blocks, so without the flush the parent would wait
    // for a line that has not been sent.
    std::fflush(stdout);
}

void runPeer()
{
    ResetSharedState();
    ASSERT_TRUE(g_frameManager.Add(kWidth, 1));
    // Drops the frame that Add made, so that the target is frame 1 and the source frame 2.
    g_pFrames->clear();
    g_pFrames->push_back(frameOf(kTarget));
    g_pFrames->push_back(frameOf(kSource));
    QuietHost host;
    CGlowcastView view;
    view.SetHost(&host);
    {
        gc::ScopedModalHook hook([](gc::Dialog& d) {
            // The dialog counts frames from 1: the range 2 to 2 picks the source frame at index 1.
            d.SetDlgItemInt(CDlgDelOrCopy::IDC_FROM, 2);
            d.SetDlgItemInt(CDlgDelOrCopy::IDC_TO, 2);
            d.pressOk();
        });
        view.OnEditCopy();
    }
    say("copied");
    bool stop = false;
    // Watches standard input from inside the event loop. A blocking read would keep this process
    // from serving the clipboard.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[16];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // End of input or a read error also stops the peer, so it does not linger when the parent
        // has gone.
        if (n <= 0 || QByteArray(buf, int(n)).contains("stop"))
            stop = true;
    });
    // The result is not needed: after 60 seconds without a stop the peer simply ends.
    spinUntil([&] { return stop; }, 60000);
    ResetSharedState();
}

TEST(PasteAcrossEditors, EachCombinationAndAMirror)
{
    // Must come first; otherwise the child would start a peer of its own.
    if (qEnvironmentVariableIsSet(kPeerVar)) {
        runPeer();
        return;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (the xcb platform)";
    ResetSharedState();
    gc::CommandRouter::instance().reset();
    QProcess peer;
    // The child gets the whole environment of this process plus the variable, so it reaches the
    // same display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPeerVar), QStringLiteral("1"));
    peer.setProcessEnvironment(env);
    peer.setProgram(QCoreApplication::applicationFilePath());
    // Limits the child to this test, which then turns into runPeer.
    peer.setArguments({QStringLiteral("--gtest_filter=PasteAcrossEditors.*")});
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QByteArray output;
    // Connected before the start so that no output is missed. The slot runs while spinUntil
    // handles events.
    QObject::connect(&peer, &QProcess::readyReadStandardOutput, [&] { output += peer.readAllStandardOutput(); });
    peer.start();
    ASSERT_TRUE(peer.waitForStarted(10000));
    // Used on the failing path too, so the peer is not left running; one that ignores the stop for
    // 10 seconds is killed.
    auto finish = [&] {
        peer.write("stop\n");
        if (!peer.waitForFinished(10000)) {
            peer.kill();
            peer.waitForFinished(5000);
        }
    };

    // Six target frames, one per combination, and one for the mirror.
    ASSERT_TRUE(g_frameManager.Add(kWidth, 1));
    g_pFrames->clear();
    for (int i = 0; i < 7; ++i)
        g_pFrames->push_back(frameOf(kTarget));
    QuietHost host;
    CGlowcastView view;
    view.SetHost(&host);
    // The report says that the copy is done over there, the second wait that the clipboard offers
    // frames over here. Both are needed, since the two processes learn of the change at different
    // times.
    if (!spinUntil([&] { return output.contains("peer: copied"); }) || !spinUntil([] { return frameclip::HasFrames(); })) {
        finish();
        FAIL() << "the other editor did not copy: " << output.constData();
    }
    // Rounds 0 to 5 paste with that combination and no mirror; round 6 uses combination 0 with the
    // mirror. Round blend goes to position blend + 1, so each round has its own untouched target
    // frame.
    for (int blend = 0; blend <= 6; ++blend) {
        gc::ScopedModalHook hook([blend](gc::Dialog& d) {
            ASSERT_EQ(d.templateId(), CDlgPaste::IDD);
            d.itemAs<QComboBox>(CDlgPaste::IDC_MODE)->setCurrentIndex(1);
            d.itemAs<QComboBox>(CDlgPaste::IDC_BLEND)->setCurrentIndex(blend < 6 ? blend : 0);
            d.itemAs<QComboBox>(CDlgPaste::IDC_MIRROR)->setCurrentIndex(blend < 6 ? 0 : 1);
            d.SetDlgItemInt(CDlgPaste::IDC_POSITION, blend + 1);
            d.pressOk();
            EXPECT_TRUE(d.ended());
        });
        view.OnEditPaste();
    }
    // The peer may go once the last paste is done; the comparison uses only this process's frames.
    finish();
    // Still 7 frames: mode 1 wrote over the frames instead of inserting new ones.
    ASSERT_EQ(g_pFrames->size(), 7);
    // This shows that the paste agrees with CombinePixel; the fixed values further down keep
    // CombinePixel itself from being wrong in the same way.
    for (int blend = 0; blend < 6; ++blend)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(pixelAt(*g_pFrames->at(blend), x),
                      frametools::CombinePixel(frametools::Blend(blend), kSource[x], kTarget[x], {0, 0, 0}))
                << "combination " << blend << " pixel " << x;
    // Combination 0 replaces the target, so the mirrored frame is the source read backwards: pixel
    // 0 must be {1, 2, 3}.
    for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(pixelAt(*g_pFrames->at(6), x), kSource[kWidth - 1 - x]) << "mirrored pixel " << x;
    // The ways on the copied pixels, as the table of the overwrite gives them.
    EXPECT_EQ(pixelAt(*g_pFrames->at(1), 0), (Px{0xFF, 0xFF, 0xFF}));
    // The mean, rounded down: (200 + 101) / 2 gives 150.
    EXPECT_EQ(pixelAt(*g_pFrames->at(3), 1), (Px{150, 150, 150}));
    // The source pixel is black here, and the target shows through unchanged.
    EXPECT_EQ(pixelAt(*g_pFrames->at(4), 2), (Px{40, 50, 60}));
    // The larger value of each channel: {10, 200, 30} over {20, 100, 40} gives {20, 200, 40}.
    EXPECT_EQ(pixelAt(*g_pFrames->at(5), 3), (Px{20, 200, 40}));
    EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
    // A failed check inside the peer shows up only through its exit code.
    EXPECT_EQ(peer.exitCode(), 0) << output.constData();
    ResetSharedState();
}

} // namespace
