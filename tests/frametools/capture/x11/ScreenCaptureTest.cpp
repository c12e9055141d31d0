// The screen capture on a real X server (Xvfb): a window that changes colour on a timer is
// recorded through the capture frame with the root-window grabber for two seconds; the
// pictures show the colours in order, saved as ".vid" they read back as one set, and put into
// a set they make one undo step. The finder finds a test window and the fields take its
// client rectangle.
#include "frametools/capture/GatherManage.h"
#include "frametools/capture/X11Screen.h"

#include "editor/app/SharedState.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/CommandIds.h"
#include "core/model/DocumentFile.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "platform/CommandRouter.h"
#include "platform/LFile.h"
#include "platform/MemoryProbe.h"
#include "platform/ui/MessageService.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QPushButton>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include <xcb/xcb.h>
#include <vector>

using namespace capture;

namespace {

// The colours the window shows one after the other (R, G, B).
constexpr std::array<QRgb, 4> kColours = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};

class ColourWindow : public QWidget {
public:
    ColourWindow() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_index + 1 < int(kColours.size()))
                ++m_index;
            update();
        });
    }
    void startChanging(int ms) { m_timer.start(ms); }
    int index() const { return m_index; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgb(kColours[m_index])); }

private:
    QTimer m_timer;
    int m_index = 0;
};

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The colour index a picture shows (its middle pixel), -1 for none of them.
int ColourOf(const CFrameData& p)
{
    const std::uint8_t* px = p.Row(p.Height() / 2) + 3 * (p.Width() / 2);
    const QRgb c = qRgb(px[2], px[1], px[0]);
    for (std::size_t i = 0; i < kColours.size(); ++i)
        if ((kColours[i] & 0xFFFFFFu) == (c & 0xFFFFFFu))
            return int(i);
    return -1;
}

struct QuietHost : IFrameViewHost {
    void SetStatusText(int, const QString&) override {}
};

class ScreenCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ScreenCaptureAvailable())
            GTEST_SKIP() << "needs an X11 display";
        ResetSharedState();
        gc::CommandRouter::instance().reset();
        gc::MemoryProbe::setOverride(0);
        ASSERT_TRUE(g_frameManager.Add(40, 30));
        g_curFrame = 0;
        view = std::make_unique<CGlowcastView>();
        view->SetHost(&host);
        theApp.m_pMainView = view.get();
        gc::setMessageResponder([this](const gc::MessageRequest& r) {
            messages << r.text;
            return int(gc::IDYES);
        });
    }
    void TearDown() override
    {
        gc::setMessageResponder({});
        view.reset();
        gc::CommandRouter::instance().reset();
        gc::MemoryProbe::clearOverride();
        ResetSharedState();
    }
    QuietHost host;
    std::unique_ptr<CGlowcastView> view;
    QStringList messages;
};

} // namespace

TEST_F(ScreenCaptureTest, AWindowChangingColourIsRecordedInOrderSavedAndInserted)
{
    ColourWindow window;
    window.setGeometry(200, 150, 120, 90);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    CGatherManage d;
    d.OnInitDialog();
    // The capture frame onto the window, through the fields.
    d.SetDlgItemInt(CGatherManage::IDC_LEFT, 220);
    d.SetDlgItemInt(CGatherManage::IDC_TOP, 170);
    d.SetDlgItemInt(CGatherManage::IDC_WIDTH, 40);
    d.SetDlgItemInt(CGatherManage::IDC_HEIGHT, 30);
    EXPECT_EQ(d.captureFrame()->frameRect(), QRect(220, 170, 40, 30));
    d.SetDlgItemInt(CGatherManage::IDC_RATE, 10);
    d.SetDlgItemInt(CGatherManage::IDC_MAX, 1000);

    d.StartCapture();
    EXPECT_FALSE(d.captureFrame()->isVisible()); // not recorded itself
    window.startChanging(450);
    RunFor(2000);
    d.StopCapture();
    EXPECT_TRUE(d.captureFrame()->isVisible());

    const int n = d.session().count();
    EXPECT_GE(n, 10);
    std::vector<int> seen;
    for (int i = 0; i < n; ++i) {
        const int c = ColourOf(*d.session().picture(i));
        ASSERT_GE(c, 0) << "picture " << i;
        if (seen.empty() || seen.back() != c)
            seen.push_back(c);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));

    gctest::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("rec.vid"));
    ASSERT_TRUE(d.SaveVidTo(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    vid::DocumentContent doc;
    ASSERT_TRUE(vid::ReadDocument(f.readAll(), nullptr, doc));
    ASSERT_EQ(doc.sets->GetCount(), 1);
    EXPECT_EQ(doc.sets->Frames(0)->size(), n);
    EXPECT_EQ(doc.sets->Width(0), 40);

    d.pressOk();
    EXPECT_EQ(g_pFrames->size(), 1 + n);
    EXPECT_EQ(view->History().UndoCount(), 1);
    view->OnCommand(cmd::EditUndo);
    EXPECT_EQ(g_pFrames->size(), 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ScreenCaptureTest, AnAreaOverTheScreenEdgeIsBlackOutsideAndTheScreenInside)
{
    ColourWindow window; // red, at the top-left corner of the screen
    window.setGeometry(0, 0, 60, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RunFor(200);

    X11Grabber grabber;
    const Picture p = grabber.Grab(QRect(-10, -5, 30, 20));
    ASSERT_TRUE(p);
    ASSERT_EQ(p->Width(), 30);
    ASSERT_EQ(p->Height(), 20);
    // Picture row y from the top is stored row 19 - y; B, G, R.
    auto at = [&](int x, int y) {
        const std::uint8_t* px = p->Row(p->Height() - 1 - y) + 3 * x;
        return std::array<int, 3>{px[0], px[1], px[2]};
    };
    const std::array<int, 3> black{0, 0, 0}, red{0, 0, 255};
    EXPECT_EQ(at(0, 0), black);
    EXPECT_EQ(at(9, 10), black);  // left of the screen
    EXPECT_EQ(at(20, 4), black);  // above it
    EXPECT_EQ(at(10, 5), red);    // the screen's corner
    EXPECT_EQ(at(29, 19), red);
}

TEST_F(ScreenCaptureTest, TheFinderTakesTheClientRectangleOfTheWindowUnderThePointer)
{
    QWidget target;
    target.setGeometry(300, 260, 150, 110);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    RunFor(100);
    CGatherManage d;
    d.OnInitDialog();
    const std::optional<FoundWindow> w = WindowAt(QPoint(350, 300), {quintptr(d.captureFrame()->winId())});
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->client, QRect(300, 260, 150, 110));
    // Through the tool: its found() moves the frame and the fields follow.
    emit d.finder()->found(w->client);
    QCoreApplication::processEvents();
    EXPECT_EQ(d.fieldsRect(), QRect(300, 260, 150, 110));
}

TEST_F(ScreenCaptureTest, TheHotKeysStartAndStopACaptureFromAnywhere)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        GTEST_SKIP() << "needs xdotool to press keys on the X server";
    // The server's keymap turns Ctrl+Alt+F-keys into console switches and swallows them, which
    // is why the keys are settings: other keys here.
    gctest::ScopedAppFolders folders;
    const LFile ini(theApp.SettingsPath(), QStringLiteral("Main"));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("CaptureStartKey"), QStringLiteral("Ctrl+Alt+S")));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("CaptureStopKey"), QStringLiteral("Ctrl+Alt+T")));
    CGatherManage d;
    d.OnInitDialog();
    d.showMinimized();
    auto press = [&](const char* keys) {
        QProcess p;
        p.start(xdotool, {QStringLiteral("key"), QString::fromLatin1(keys)});
        ASSERT_TRUE(p.waitForFinished(5000));
        ASSERT_EQ(p.exitCode(), 0);
    };
    press("ctrl+alt+s");
    QDeadlineTimer deadline(5000);
    while (d.session().mode() != GatherSession::Mode::Capturing && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(d.session().mode(), GatherSession::Mode::Capturing);
    press("ctrl+alt+t");
    deadline.setRemainingTime(5000);
    while (d.session().mode() != GatherSession::Mode::Idle && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(d.session().mode(), GatherSession::Mode::Idle);
}

TEST_F(ScreenCaptureTest, AKeyHeldByAnotherProgramIsToldAndNamedInTheTooltip)
{
    // Another program (here a connection of its own) holds Ctrl+Alt+S before the dialog opens.
    gctest::ScopedAppFolders folders;
    const LFile ini(theApp.SettingsPath(), QStringLiteral("Main"));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("CaptureStartKey"), QStringLiteral("Ctrl+Alt+S")));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("CaptureStopKey"), QStringLiteral("Ctrl+Alt+T")));
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_setup_t* setup = xcb_get_setup(other);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    // The key code of "s": the first code whose first keysym is XK_s.
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        other, xcb_get_keyboard_mapping(other, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1), nullptr);
    ASSERT_NE(map, nullptr);
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    xcb_keycode_t code = 0;
    for (int k = 0; k <= setup->max_keycode - setup->min_keycode && !code; ++k)
        if (syms[k * map->keysyms_per_keycode] == 0x73) // XK_s
            code = xcb_keycode_t(setup->min_keycode + k);
    std::free(map);
    ASSERT_NE(code, 0);
    for (int lock : {0, int(XCB_MOD_MASK_LOCK), int(XCB_MOD_MASK_2), int(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2)})
        xcb_grab_key(other, 1, root, std::uint16_t(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | lock), code,
                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr)); // a round trip

    {
        CGatherManage d;
        d.OnInitDialog();
        const QKeySequence held = QKeySequence::fromString(QStringLiteral("Ctrl+Alt+S"));
        EXPECT_EQ(messages, QStringList{CaptureKeyHeldText(CaptureKey::Start, held)});
        EXPECT_EQ(d.itemAs<QPushButton>(CGatherManage::IDC_START)->toolTip(),
                  CaptureKeyTip(CaptureKey::Start, held, KeyGrab::HeldElsewhere));
        EXPECT_EQ(d.itemAs<QPushButton>(CGatherManage::IDC_STOP)->toolTip(),
                  CaptureKeyTip(CaptureKey::Stop, QKeySequence::fromString(QStringLiteral("Ctrl+Alt+T")),
                                KeyGrab::Grabbed));
    }
    xcb_disconnect(other);
}
