// Frames cut, copied and pasted between two running editors through the X11 clipboard. The
// test starts itself a second time as the other editor (environment GC_FRAME_PEER set), which
// copies its frames to the clipboard and keeps serving them; this editor pastes them, then cuts
// frames of its own, and the other editor pastes those and reports what it got.
#include "core/model/FrameManager.h"
#include "core/frameview/FrameClipboardIo.h"
#include "core/frameview/GlowcastView.h"
#include "editor/app/SharedState.h"
#include "frametools/DlgPaste.h"
#include "frametools/DlgSelectFrame.h"
#include "platform/CommandRouter.h"
#include "platform/ui/Dialog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kWidth = 5, kHeight = 4;
constexpr char kPeerVar[] = "GC_FRAME_PEER";

struct QuietHost : IFrameViewHost {
    void SetStatusText(int, const QString&) override {}
};

// Frame `tag` of the test: every pixel depends on the tag and its place.
std::unique_ptr<CFrameData> tagged(int tag)
{
    auto f = std::make_unique<CFrameData>(kWidth, kHeight, nullptr);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = f->Row(y) + 3 * x;
            p[0] = std::uint8_t(tag);
            p[1] = std::uint8_t(16 * x + y);
            p[2] = std::uint8_t(255 - tag - x);
        }
    return f;
}

// FNV-1a over the pixel bodies of frames first .. first + count - 1.
quint64 hashOf(int first, int count)
{
    quint64 h = 14695981039346656037ull;
    for (int i = first; i < first + count; ++i) {
        const CFrameData* f = g_pFrames->at(i);
        for (std::size_t k = 0; k < f->BodyBytes(); ++k)
            h = (h ^ f->Body()[k]) * 1099511628211ull;
    }
    return h;
}
quint64 hashOfTags(std::initializer_list<int> tags)
{
    quint64 h = 14695981039346656037ull;
    for (int t : tags) {
        const auto f = tagged(t);
        for (std::size_t k = 0; k < f->BodyBytes(); ++k)
            h = (h ^ f->Body()[k]) * 1099511628211ull;
    }
    return h;
}

void makeSet(std::initializer_list<int> tags)
{
    ASSERT_TRUE(g_frameManager.Add(kWidth, kHeight));
    g_pFrames->clear();
    for (int t : tags)
        g_pFrames->push_back(tagged(t));
}

// Runs the event loop until done() or the time is up.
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

// Answers the range (or copy) dialog with from and to, and the paste dialog with its
// defaults (insert after the current frame).
gc::Dialog::ModalHook range(int from, int to)
{
    return [=](gc::Dialog& d) {
        if (d.templateId() == CDlgPaste::IDD) {
            d.pressOk();
            return;
        }
        d.SetDlgItemInt(CDlgSelectFrame::IDC_FROM, from);
        d.SetDlgItemInt(CDlgSelectFrame::IDC_TO, to);
        d.pressOk();
    };
}

void say(const QByteArray& line)
{
    std::fputs(("peer: " + line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// The other editor: copies its frames 11, 22, 33, waits for the word "paste" on its input while
// serving the clipboard, then pastes what is on the clipboard and reports it.
void runPeer()
{
    ResetSharedState();
    makeSet({99, 11, 22, 33});
    QuietHost host;
    CGlowcastView view;
    view.SetHost(&host);
    view.resize(300, 200);
    {
        gc::ScopedModalHook hook(range(2, 4));
        view.OnEditCopy();
    }
    say("copied");
    bool pasteAsked = false;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[64];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0 || QByteArray(buf, int(n)).contains("paste"))
            pasteAsked = true;
    });
    ASSERT_TRUE(spinUntil([&] { return pasteAsked; }, 60000));
    // The other editor's cut has taken the clipboard.
    ASSERT_TRUE(spinUntil([&] { return frameclip::HasFrames(); }));
    g_curFrame = 0;
    {
        gc::ScopedModalHook hook(range(0, 0));
        view.OnEditPaste();
    }
    const int pasted = g_pFrames->size() - 4;
    say("pasted " + QByteArray::number(pasted) + ' ' + QByteArray::number(pasted > 0 ? hashOf(1, pasted) : 0));
    ResetSharedState();
}

TEST(FrameClipboardAcrossEditors, CutCopyAndPasteBetweenTwoEditors)
{
    if (qEnvironmentVariableIsSet(kPeerVar)) {
        runPeer();
        return;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (the xcb platform)";
    ResetSharedState();
    gc::CommandRouter::instance().reset();

    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPeerVar), QStringLiteral("1"));
    peer.setProcessEnvironment(env);
    peer.setProgram(QCoreApplication::applicationFilePath());
    peer.setArguments({QStringLiteral("--gtest_filter=FrameClipboardAcrossEditors.*")});
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QByteArray output;
    QObject::connect(&peer, &QProcess::readyReadStandardOutput, [&] { output += peer.readAllStandardOutput(); });
    peer.start();
    ASSERT_TRUE(peer.waitForStarted(10000));
    auto finish = [&] {
        if (peer.state() != QProcess::NotRunning) {
            peer.kill();
            peer.waitForFinished(5000);
        }
    };

    makeSet({1, 2});
    QuietHost host;
    CGlowcastView view;
    view.SetHost(&host);
    view.resize(300, 200);

    // The other editor copies frames 11, 22, 33; this one pastes them after its frame 1.
    if (!spinUntil([&] { return output.contains("peer: copied"); })) {
        finish();
        FAIL() << "the other editor did not copy: " << output.constData();
    }
    ASSERT_TRUE(spinUntil([&] { return frameclip::HasFrames(); }));
    g_curFrame = 0;
    {
        gc::ScopedModalHook hook(range(0, 0));
        view.OnEditPaste();
    }
    ASSERT_EQ(g_pFrames->size(), 5);
    EXPECT_EQ(hashOf(1, 3), hashOfTags({11, 22, 33}));
    EXPECT_EQ(hashOf(0, 1), hashOfTags({1}));
    EXPECT_EQ(hashOf(4, 1), hashOfTags({2}));
    ASSERT_EQ(view.History().UndoCount(), 1);

    // This one cuts frames 4 and 5 (33 and 2); the other editor pastes them.
    {
        gc::ScopedModalHook hook(range(4, 5));
        view.OnEditCut();
    }
    ASSERT_EQ(g_pFrames->size(), 3);
    EXPECT_EQ(hashOf(0, 3), hashOfTags({1, 11, 22}));
    peer.write("paste\n");
    const bool done = spinUntil([&] { return output.contains("peer: pasted"); }, 30000);
    spinUntil([&] { return peer.state() == QProcess::NotRunning; }, 15000);
    finish();
    ASSERT_TRUE(done) << output.constData();
    const int at = int(output.indexOf("peer: pasted"));
    const QList<QByteArray> words = output.mid(at).split('\n').first().split(' ');
    ASSERT_EQ(words.size(), 4);
    EXPECT_EQ(words[2].toInt(), 2);
    EXPECT_EQ(words[3].toULongLong(), hashOfTags({33, 2}));
    EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(peer.exitCode(), 0) << output.constData();
    ResetSharedState();
}

} // namespace
