#pragma once
// The player's main window: borderless and full-screen, it draws the effect's canvas, runs the
// frame clock on a UI-thread timer, zooms with the wheel, shows the hidden control bar on a
// click in its bottom 30 pixels, opens the About box on a right click and closes on Esc, wherever
// the focus is in it.
#include "player/FrameClock.h"
#include "player/PlayerSession.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace player {

class CPlayerBar;
class MusicBackend;

class CPlayerDlg : public QWidget {
    Q_OBJECT
public:
    // musicFolder: the per-run temp folder (empty: no music). music: the backend of the bar's
    // music player.
    CPlayerDlg(int language, const QString& musicFolder, std::unique_ptr<MusicBackend> music,
               QWidget* parent = nullptr);
    ~CPlayerDlg() override;

    // Loads a player file; false when it holds no effect or was refused (the effect playing
    // goes on). A refused file says "Open file fail!"; quiet: a file without trailer says nothing.
    enum class Outcome { Loaded, NoTrailer, Refused };
    Outcome Load(const QString& path, bool quietNoTrailer = false);
    // At start: the given file, else the running program (ownFile). The program without an
    // effect asks whether to open a file; a given file that cannot be played is named with the
    // reason and the file dialog follows. Either way until a file loads or the user declines.
    void LoadAtStart(const QString& path, bool ownFile = true);
    // The bar's commands.
    void OnOpen();
    void OnPlay();
    void OnSpeed();
    void OnSlider(int pos);
    // One tick of the frame clock.
    void OnTimer();

    // Whether a click at client y shows the bar (the bottom 30 pixels).
    bool InBarStrip(int y) const { return y >= height() - 30; }

    // For tests: the file chooser of Open (empty: cancelled), the About box.
    std::function<QString()> chooseFile;
    std::function<void()> showAbout;

    PlayerSession m_session;
    CanvasZoom m_zoom;
    CPlayerBar* m_pBar = nullptr;
    QTimer m_timer;
    int m_repaints = 0;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void placeBar();
    void startClock();
    void requestRepaint();

    QString m_musicFolder;
    int m_wheelAccum = 0;
    bool m_userZoomed = false;
};

} // namespace player
