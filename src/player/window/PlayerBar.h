#pragma once
// The player's control bar: a blue strip over the bottom 30 pixels of the player window with
// Exit, Hide, Open and Play/Stop, the speed (10..80 frames a second in steps of 5, 25 at
// start) and the frame slider, whose tool tip shows its position. It owns the music player.
#include "player/MusicPlayer.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QPushButton;
class QSlider;

namespace player {

class CPlayerBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 30;
    static constexpr int kSpeedFirst = 10, kSpeedLast = 80, kSpeedStep = 5, kSpeedDefault = 25;

    CPlayerBar(int language, std::unique_ptr<MusicBackend> music, QWidget* parent);

    // Timer period in ms for a speed: 1000 / fps.
    static int PeriodFor(int fps) { return fps > 0 ? 1000 / fps : 40; }
    int Fps() const;
    int Period() const { return PeriodFor(Fps()); }
    // The playing state shown by the Play/Stop button.
    void SetPlaying(bool playing);
    bool Playing() const { return m_playing; }
    // The slider: range 1..total (0..0 without an effect), and the position the clock sets.
    void SetRange(int total);
    void SetPosition(int pos);
    CPlayerWM& Music() { return m_music; }

    QPushButton* m_exit = nullptr;
    QPushButton* m_hide = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_play = nullptr;
    QComboBox* m_speed = nullptr;
    QSlider* m_slider = nullptr;

signals:
    void exitClicked();
    void openClicked();
    void playClicked();
    void speedChanged();
    // The user moved the slider to pos (1-based).
    void sliderMoved(int pos);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutControls();

    int m_language;
    bool m_playing = false;
    bool m_settingPosition = false;
    CPlayerWM m_music;
};

} // namespace player
