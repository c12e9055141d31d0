/*
 * Runs the player window: it loads an effect through the session, steps the frame clock from a
 * timer and paints the layers at the current zoom. Each timeout passes the new counter to the
 * slider and to the global playback cursors, then asks for a repaint, which draws from the global
 * layer list. The bar only sends signals; the handlers here keep timer, Play/Stop button and music
 * in step. The bar's playing flag, not the timer, decides what a click on Play does.
 */
#include "player/window/PlayerDlg.h"

#include "canvas/shapes/FrameSampler.h"
#include "player/PlayerLanguage.h"
#include "player/window/PlayerBar.h"
#include "platform/ByteStream.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/FileDialogs.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QWheelEvent>

#include "player/LayerCompositor.h"

namespace player {

CPlayerDlg::CPlayerDlg(int language, const QString& musicFolder, std::unique_ptr<MusicBackend> music,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_musicFolder(musicFolder)
{
    // Qt may skip clearing the background because DrawLayers fills the whole rectangle on every
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    // Qt's default coarse timer may be off by 5 percent, 2 ms at the 40 ms period of 25 frames a
    // second.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CPlayerDlg::OnTimer);
    m_pBar = new CPlayerBar(language, std::move(music), this);
    // Queued, so the button's click handling has returned before the window closes.
    connect(m_pBar, &CPlayerBar::exitClicked, this, [this] { QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection); });
    connect(m_pBar, &CPlayerBar::openClicked, this, &CPlayerDlg::OnOpen);
    connect(m_pBar, &CPlayerBar::playClicked, this, &CPlayerDlg::OnPlay);
    connect(m_pBar, &CPlayerBar::speedChanged, this, &CPlayerDlg::OnSpeed);
    connect(m_pBar, &CPlayerBar::sliderMoved, this, &CPlayerDlg::OnSlider);
    // Esc ends the player whatever has the focus in the window (a button or box of the bar).
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
    m_session.beforeMusic = [this] { m_pBar->Music().Close(); };
    chooseFile = [this] {
        return gc::askOpenFileName(this, QString(), QString(), PlayerFileFilter());
    };
    placeBar();
}

CPlayerDlg::~CPlayerDlg()
{
    m_timer.stop();
    // The bar and its music player go before the temp folder that holds the music.
    delete m_pBar;
    m_pBar = nullptr;
}

CPlayerDlg::Outcome CPlayerDlg::Load(const QString& path, bool quietNoTrailer)
{
    const PlayerSession::LoadResult r = m_session.Load(path, m_musicFolder);
    // A failed load returns before clock, zoom or music are touched, so an effect already playing
    // goes on.
    if (r != PlayerSession::LoadResult::Loaded) {
        if (r == PlayerSession::LoadResult::Bad || !quietNoTrailer) {
            // A reason why the file could not be read comes before the general texts, which
            // describe its content.
            QString why = gc::readFailureReason(path);
            if (why.isEmpty())
                why = r == PlayerSession::LoadResult::Bad ? QStringLiteral("The effect in the file is damaged or incomplete.")
                                                          : QStringLiteral("The file holds no effect to play.");
            gc::fileMessageBox(OpenFailText(), path, why, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        }
        return r == PlayerSession::LoadResult::Bad ? Outcome::Refused : Outcome::NoTrailer;
    }
    shapes::CanvasSampler().Clear();
    m_zoom.Centre(width(), height(), m_session.CanvasWidth(), m_session.CanvasHeight());
    // Lets later resizes centre the new canvas again, even if the user had zoomed the previous
    // one.
    m_userZoomed = false;
    m_pBar->SetRange(m_session.Clock().Total());
    // The old music was closed through beforeMusic during the load, so an effect without music
    // leaves the state at None and Play() on it does nothing.
    if (!m_session.MusicPath().isEmpty())
        m_pBar->Music().Create(m_session.MusicPath());
    startClock();
    requestRepaint();
    return Outcome::Loaded;
}

void CPlayerDlg::LoadAtStart(const QString& path, bool ownFile)
{
    // The player's own program without an effect asks quietly for a file to play; a file named
    // on the command line that cannot be played is told about as Open tells about it, and the
    // file dialog follows for another.
    Outcome r = Load(path, ownFile);
    // Refused skips the question below. Only a quiet first load can leave NoTrailer, so the
    // question comes up at most once and each later failure leads straight to the file dialog.
    if (!ownFile && r == Outcome::NoTrailer)
        r = Outcome::Refused;
    while (r != Outcome::Loaded) {
        if (r == Outcome::NoTrailer &&
            gc::messageBox(NoEffectText(), QString(), gc::MsgButtons::YesNo, gc::MsgIcon::Question, this) != gc::IDYES)
            return;
        const QString chosen = chooseFile ? chooseFile() : QString();
        // Cancelling the dialog ends the loop and leaves the window without an effect.
        if (chosen.isEmpty())
            return;
        r = Load(chosen, false);
        if (r == Outcome::NoTrailer)
            r = Outcome::Refused;
    }
}

void CPlayerDlg::OnOpen()
{
    const QString chosen = chooseFile ? chooseFile() : QString();
    if (!chosen.isEmpty())
        Load(chosen, false);
}

void CPlayerDlg::startClock()
{
    if (!m_session.HasEffect() || m_session.Clock().Total() < 1)
        return;
    // Starting a running timer restarts it with the new period, so a load during playback needs no
    // stop first.
    m_timer.start(m_pBar->Period());
    m_pBar->SetPlaying(true);
}

void CPlayerDlg::OnPlay()
{
    if (!m_session.HasEffect())
        return;
    if (m_pBar->Playing()) {
        m_timer.stop();
        m_pBar->SetPlaying(false);
        m_pBar->Music().Pause();
    } else {
        startClock();
        m_pBar->Music().Play();
    }
}

void CPlayerDlg::OnSpeed()
{
    // While paused nothing is done here, because startClock reads the speed when playback resumes.
    // Periods are whole milliseconds: 80 frames a second gives 1000 / 80 = 12.
    if (m_timer.isActive())
        m_timer.start(m_pBar->Period());
}

void CPlayerDlg::OnSlider(int pos)
{
    if (!m_session.HasEffect())
        return;
    m_session.Clock().Seek(pos);
    // While playing, the next timeout applies the cursors, after one more tick. While paused no
    // timeout comes, so the chosen frame is shown at once: position 5 sets the counter to 4.
    if (!m_pBar->Playing()) {
        m_session.ApplyCursors();
        requestRepaint();
    }
}

void CPlayerDlg::OnTimer()
{
    // The tick comes first so that slider and cursors show the same counter. SetPosition emits no
    // sliderMoved, so the clock is not sought back.
    m_session.Clock().Tick();
    m_pBar->SetPosition(m_session.Clock().Slider());
    m_session.ApplyCursors();
    requestRepaint();
}

void CPlayerDlg::requestRepaint()
{
    ++m_repaints;
    update();
}

void CPlayerDlg::paintEvent(QPaintEvent*)
{
    // The window's backing store is the off-screen picture: the layers are drawn straight in.
    QPainter g(this);
    DrawLayers(g, g_layerList, rect(), m_zoom.offsetX, m_zoom.offsetY, m_zoom.zoom);
}

void CPlayerDlg::resizeEvent(QResizeEvent*)
{
    placeBar();
    // Going full-screen is asynchronous: keep the canvas centred until the user zooms.
    if (m_session.HasEffect() && !m_userZoomed)
        m_zoom.Centre(width(), height(), m_session.CanvasWidth(), m_session.CanvasHeight());
}

void CPlayerDlg::placeBar() { m_pBar->setGeometry(0, height() - CPlayerBar::kHeight, width(), CPlayerBar::kHeight); }

void CPlayerDlg::wheelEvent(QWheelEvent* e)
{
    // One wheel notch is 120 units, and finer devices send less. The rest is carried over: two
    // events of 70 make 140, which gives one step and keeps 20.
    m_wheelAccum += e->angleDelta().y();
    while (m_wheelAccum >= 120 || m_wheelAccum <= -120) {
        const bool up = m_wheelAccum > 0;
        m_wheelAccum += up ? -120 : 120;
        if (m_zoom.Wheel(up, width(), height())) {
            m_userZoomed = true;
            // The zoom works about the client centre, so the pointer is moved there, but only when
            // a step was really made.
            QCursor::setPos(mapToGlobal(QPoint(width() / 2, height() / 2)));
            requestRepaint();
        }
    }
    e->accept();
}

void CPlayerDlg::mousePressEvent(QMouseEvent* e)
{
    // This brings the bar back after its Hide button.
    if (e->button() == Qt::LeftButton && InBarStrip(int(e->position().y()))) {
        m_pBar->show();
        m_pBar->raise();
    } else if (e->button() == Qt::RightButton && showAbout) {
        showAbout();
    }
}

void CPlayerDlg::keyPressEvent(QKeyEvent* e)
{
    // Enter does nothing (Esc is the window's shortcut).
    e->accept();
}

void CPlayerDlg::closeEvent(QCloseEvent* e)
{
    m_timer.stop();
    // Closing the music here releases its file even if the window object lives on.
    m_pBar->Music().Close();
    e->accept();
}

} // namespace player
