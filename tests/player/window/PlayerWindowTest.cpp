// The player window and its bar, offscreen: loading, Open, Play/Stop, speed, slider, the
// bottom strip, and the application's temp folder.
#include "../TrailerBuilder.h"
#include "support/TestSupport.h"
#include "player/MusicPlayer.h"
#include "player/window/PlayerBar.h"
#include "player/window/PlayerDlg.h"
#include "player/window/StageboxApp.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace player;

// Ignores each call, so the window tests need no audio device.
struct NullMusic final : MusicBackend {
    void setSource(const QString&) override {}
    void play() override {}
    void pause() override {}
    void stop() override {}
    void setPosition(std::int64_t) override {}
};

// The order of the members matters. dir comes before w because w is given its path, and messages
// comes before w so that it is in place while the window is built and until it is destroyed.
// Language 3 gives the English texts the tests compare.
struct Window {
    gctest::ScratchDir dir;
    gc::ScopedMessageResponder messages;
    CPlayerDlg w{3, dir.path(), std::make_unique<NullMusic>()};
    QStringList chosen;
    Window()
    {
        messages.setDefaultAnswer(gc::IDOK);
        // Stands in for the file dialog: each call uses up one queued path, and an empty queue
        // answers like a cancelled dialog. It captures this, so a Window has to stay where it was
        // built.
        w.chooseFile = [this] { return chosen.isEmpty() ? QString() : chosen.takeFirst(); };
        w.resize(1920, 1080);
        dir.write(QStringLiteral("a.exe"), playertest::sampleFile());
    }
};

// The list runs from 10 to 80 in steps of 5 and starts at index 3, which is 10 + 5 x 3 = 25. The
// timer period is 1000 divided by the speed with the fraction dropped, so 80 gives 12 ms instead
// of 12.5.
TEST(PlayerBar, SpeedsAndPeriods)
{
    CPlayerBar bar(3, std::make_unique<NullMusic>(), nullptr);
    ASSERT_EQ(bar.m_speed->count(), 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(bar.m_speed->itemText(i), QString::number(10 + 5 * i));
    EXPECT_EQ(bar.m_speed->currentIndex(), 3);
    EXPECT_EQ(CPlayerBar::PeriodFor(10), 100);
    EXPECT_EQ(CPlayerBar::PeriodFor(25), 40);
    EXPECT_EQ(CPlayerBar::PeriodFor(80), 12);
    EXPECT_EQ(bar.m_exit->text(), QStringLiteral("E&xit"));
    CPlayerBar chinese(1, std::make_unique<NullMusic>(), nullptr);
    EXPECT_EQ(chinese.m_play->text(), QStringLiteral("播放"));
}

TEST(PlayerDlg, LoadsPlaysAndStops)
{
    Window t;
    // Loading starts playback by itself: the timer runs at 1000 / 25 = 40 ms and the button
    // already reads Stop. The slider's maximum is the length of the longer set, 3.
    ASSERT_EQ(t.w.Load(t.dir.file(QStringLiteral("a.exe"))), CPlayerDlg::Outcome::Loaded);
    EXPECT_TRUE(t.w.m_timer.isActive());
    EXPECT_EQ(t.w.m_timer.interval(), 40);
    EXPECT_EQ(t.w.m_pBar->m_play->text(), QStringLiteral("Stop"));
    EXPECT_EQ(t.w.m_pBar->m_slider->maximum(), 3);
    EXPECT_EQ(t.w.m_zoom.offsetX, float((1920 - 200) / 2));
    // Stop, change the speed while stopped (no timer), play with the new period.
    t.w.OnPlay();
    EXPECT_FALSE(t.w.m_timer.isActive());
    // Index 14 is speed 80. Changing it while stopped must not start the timer; the new period of
    // 12 ms takes effect at the next OnPlay, which toggles between playing and stopped.
    t.w.m_pBar->m_speed->setCurrentIndex(14);
    EXPECT_FALSE(t.w.m_timer.isActive());
    t.w.OnPlay();
    EXPECT_EQ(t.w.m_timer.interval(), 12);
    // The slider while stopped moves the cursors and repaints once.
    t.w.OnPlay();
    // Taken after stopping, so that the slider's own repaint can be counted on its own.
    const int repaints = t.w.m_repaints;
    t.w.m_pBar->m_slider->setValue(3);
    // Position 3 is counter 2. The set of 2 frames wraps to 2 % 2 = 0, while the set of 3 shows
    // its last frame.
    EXPECT_EQ(t.w.m_session.Clock().Counter(), 2);
    EXPECT_EQ(g_frameManager.m_playCursor[0], 0);
    EXPECT_EQ(g_frameManager.m_playCursor[1], 2);
    EXPECT_EQ(t.w.m_repaints, repaints + 1);
    // Called directly because the timer is stopped. The counter goes from 2 to 3, which wraps to
    // 0, and the slider follows to position 1.
    t.w.OnTimer();
    EXPECT_EQ(t.w.m_session.Clock().Counter(), 0);
    EXPECT_EQ(t.w.m_pBar->m_slider->value(), 1);
}

TEST(PlayerDlg, NothingLoadedIgnoresPlayAndSlider)
{
    Window t;
    t.w.OnPlay();
    EXPECT_FALSE(t.w.m_timer.isActive());
    t.w.m_pBar->m_slider->setValue(0);
    // setValue emits no signal when the value stays the same, so the handler is also called
    // directly to make sure that it runs with nothing loaded.
    t.w.OnSlider(0);
    EXPECT_EQ(t.w.m_session.Clock().Counter(), 0);
}

TEST(PlayerDlg, OpenOfABadFileKeepsTheEffect)
{
    Window t;
    ASSERT_EQ(t.w.Load(t.dir.file(QStringLiteral("a.exe"))), CPlayerDlg::Outcome::Loaded);
    const CFrameData* first = g_frameManager.Frames(0)->at(0);
    QByteArray cut = playertest::sampleFile();
    // Byte 1200 is byte 200 of the body, inside the first set's header. The fields after it shift
    // by one while the offset at the end still finds the head, so the message reports a damaged
    // effect and not a missing one.
    cut.remove(1200, 1);
    t.dir.write(QStringLiteral("bad.exe"), cut);
    t.chosen = {t.dir.file(QStringLiteral("bad.exe"))};
    t.w.OnOpen();
    ASSERT_EQ(t.messages.requests().size(), 1u);
    EXPECT_EQ(t.messages.requests().at(0).text, QStringLiteral("Open file fail!"));
    // The file and why, in the detail.
    EXPECT_EQ(t.messages.requests().at(0).detail,
              t.dir.file(QStringLiteral("bad.exe")) + QStringLiteral("\nThe effect in the file is damaged or incomplete."));
    // The same frame object and a running timer show that the refused file neither replaced nor
    // stopped the current effect.
    EXPECT_EQ(g_frameManager.Frames(0)->at(0), first);
    EXPECT_TRUE(t.w.m_timer.isActive());
    // Cancelled: nothing happens.
    t.w.OnOpen();
    EXPECT_EQ(t.messages.requests().size(), 1u);
    // A file that is not there says so.
    t.chosen = {t.dir.file(QStringLiteral("gone.exe"))};
    t.w.OnOpen();
    ASSERT_EQ(t.messages.requests().size(), 2u);
    // For a file that cannot be opened, the detail carries the system's own reason instead of a
    // statement about the effect.
    EXPECT_EQ(t.messages.requests().at(1).detail,
              t.dir.file(QStringLiteral("gone.exe")) + QStringLiteral("\nNo such file or directory"));
}

TEST(PlayerDlg, StartWithoutEffectOffersOpen)
{
    Window t;
    t.dir.write(QStringLiteral("bare"), QByteArray(500, 'b'));
    // Answers the question whether to open another file. LoadAtStart then asks chooseFile, which
    // returns a.exe, so the window ends up with an effect.
    t.messages.queueAnswer(gc::IDYES);
    t.chosen = {t.dir.file(QStringLiteral("a.exe"))};
    t.w.LoadAtStart(t.dir.file(QStringLiteral("bare")));
    ASSERT_GE(t.messages.requests().size(), 1u);
    EXPECT_TRUE(t.messages.requests().at(0).text.contains(QStringLiteral("holds no effect")));
    EXPECT_TRUE(t.w.m_session.HasEffect());
}

TEST(PlayerDlg, AFileNamedAtStartThatCannotBePlayedIsNamedWithItsReason)
{
    Window t;
    t.dir.write(QStringLiteral("bare"), QByteArray(500, 'b'));
    const QString fifo = gctest::makeFifo(t.dir, QStringLiteral("pipe"));
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {t.dir.file(QStringLiteral("bare")), QStringLiteral("The file holds no effect to play.")},
        {fifo, QStringLiteral("It is not a regular file.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        t.messages.clear();
        t.chosen = {t.dir.file(QStringLiteral("a.exe"))}; // the file dialog follows: another file
        // With false as the second argument the failure is reported with the path and its reason,
        // in place of the question shown in the test above. The file dialog still follows, which
        // is how an effect gets loaded.
        t.w.LoadAtStart(c.path, false);
        ASSERT_EQ(t.messages.requests().size(), 1u);
        EXPECT_EQ(t.messages.requests().at(0).text, QStringLiteral("Open file fail!"));
        EXPECT_EQ(t.messages.requests().at(0).detail, c.path + u'\n' + c.reason);
        EXPECT_TRUE(t.w.m_session.HasEffect());
    }
}

// The strip is the lowest 30 pixels: in a window 1080 high it begins at y = 1050. A click at 1040
// therefore leaves the bar hidden and one at 1060 shows it, across the full width.
TEST(PlayerDlg, BottomStripShowsTheBar)
{
    Window t;
    t.w.move(1600, 1200);
    t.w.show();
    t.w.resize(1920, 1080);
    t.w.m_pBar->hide();
    QTest::mouseClick(&t.w, Qt::LeftButton, {}, QPoint(500, 1040));
    EXPECT_TRUE(t.w.m_pBar->isHidden());
    QTest::mouseClick(&t.w, Qt::LeftButton, {}, QPoint(500, 1060));
    EXPECT_FALSE(t.w.m_pBar->isHidden());
    EXPECT_EQ(t.w.m_pBar->geometry(), QRect(0, 1050, 1920, 30));
}

TEST(PlayerDlg, EscEndsThePlayerWhateverHasTheFocusInItsBar)
{
    struct Case {
        const char* what;
        std::function<QWidget*(CPlayerBar&)> focus; // the control clicked or given the focus
        bool click;
    } const cases[] = {
        {"the window", [](CPlayerBar& b) { return b.parentWidget(); }, false},
        {"after Play", [](CPlayerBar& b) { return b.m_play; }, true},
        {"after Open", [](CPlayerBar& b) { return b.m_open; }, true},
        {"after Hide", [](CPlayerBar& b) { return b.m_hide; }, true},
        {"in the speed box", [](CPlayerBar& b) { return b.m_speed; }, false},
        {"on the slider", [](CPlayerBar& b) { return b.m_slider; }, false},
    };
    for (const Case& c : cases) {
        // Escape closes the window, so each case needs a new one.
        Window t;
        ASSERT_EQ(t.w.Load(t.dir.file(QStringLiteral("a.exe"))), CPlayerDlg::Outcome::Loaded);
        t.w.show();
        t.w.activateWindow();
        QApplication::setActiveWindow(&t.w);
        t.w.m_pBar->show();
        QWidget* target = c.focus(*t.w.m_pBar);
        if (c.click)
            QTest::mouseClick(target, Qt::LeftButton);
        else
            target->setFocus(Qt::MouseFocusReason);
        // Lets the click or focus change take effect first. The window must still be visible here,
        // otherwise the later check could pass without the key having done anything.
        QCoreApplication::processEvents();
        ASSERT_TRUE(t.w.isVisible()) << c.what;
        QWidget* focus = QApplication::focusWidget();
        // Sends the key to whatever holds the focus, as the keyboard would. Clicking Hide can
        // leave no focused widget, and then the window receives it.
        QTest::keyClick(focus ? focus : &t.w, Qt::Key_Escape);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(t.w.isVisible()) << c.what;
    }
}

// Each application object gets its own folder and removes it when it is destroyed, so the checks
// on removal come after the inner block has ended.
TEST(CStageboxApp, PrivateTempFoldersRemovedWithoutFollowingLinks)
{
    gctest::ScratchDir outside;
    outside.write(QStringLiteral("keep"), QByteArray("keep"));
    QString a, b;
    {
        CStageboxApp one, two;
        a = one.TempDir();
        b = two.TempDir();
        ASSERT_FALSE(a.isEmpty());
        EXPECT_NE(a, b);
        // Users outside the owner and group may neither read nor write in the folder.
        EXPECT_EQ(QFileInfo(a).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
        QFile music(a + QStringLiteral("EffectMusic.mp3"));
        ASSERT_TRUE(music.open(QIODevice::WriteOnly));
        music.write("x");
        music.close();
        // A read-only file must not keep the folder from being removed.
        music.setPermissions(QFileDevice::ReadOwner);
        // Removal has to delete the link itself and leave its target alone, which the last check
        // confirms by reading the file outside.
        QFile::link(outside.file(QStringLiteral("keep")), a + QStringLiteral("link"));
    }
    EXPECT_FALSE(QDir(a).exists());
    EXPECT_FALSE(QDir(b).exists());
    EXPECT_EQ(outside.read(QStringLiteral("keep")), QByteArray("keep"));
}

} // namespace
