/*
 * Builds the control strip and reports what the user does with it as signals; it never drives the
 * clock itself. The owner answers by setting the button state, slider range and position. One flag
 * separates slider changes made by the owner from those made by the user, so a clock update does
 * not come back as a seek.
 */
#include "player/window/PlayerBar.h"

#include "player/PlayerLanguage.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace player {

CPlayerBar::CPlayerBar(int language, std::unique_ptr<MusicBackend> music, QWidget* parent)
    : QWidget(parent), m_language(language), m_music(std::move(music))
{
    setObjectName(QStringLiteral("PlayerBar"));
    // A child widget paints its palette's window colour only with this set; otherwise the canvas
    // would show through.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 198));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    const BarTexts t = BarTextsFor(language);
    m_exit = new QPushButton(t.exit, this);
    m_hide = new QPushButton(t.hide, this);
    m_open = new QPushButton(t.open, this);
    m_play = new QPushButton(t.play, this);
    auto* speedLabel = new QLabel(t.speed, this);
    speedLabel->setObjectName(QStringLiteral("SpeedLabel"));
    m_speed = new QComboBox(this);
    m_speed->setEditable(false);
    for (int fps = kSpeedFirst; fps <= kSpeedLast; fps += kSpeedStep)
        m_speed->addItem(QString::number(fps), fps);
    // Index of the default speed: (25 - 10) / 5 = 3, the fourth entry after 10, 15 and 20. It is
    // set before the signals are connected, so construction emits no speedChanged.
    m_speed->setCurrentIndex((kSpeedDefault - kSpeedFirst) / kSpeedStep);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, 0);

    connect(m_exit, &QPushButton::clicked, this, &CPlayerBar::exitClicked);
    connect(m_hide, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_open, &QPushButton::clicked, this, &CPlayerBar::openClicked);
    connect(m_play, &QPushButton::clicked, this, &CPlayerBar::playClicked);
    connect(m_speed, &QComboBox::currentIndexChanged, this, [this] { emit speedChanged(); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        m_slider->setToolTip(QString::number(v));
        if (!m_settingPosition)
            emit sliderMoved(v);
    });
    layoutControls();
}

int CPlayerBar::Fps() const { return m_speed->currentData().toInt(); }

void CPlayerBar::SetPlaying(bool playing)
{
    m_playing = playing;
    const BarTexts t = BarTextsFor(m_language);
    m_play->setText(playing ? t.stop : t.play);
}

void CPlayerBar::SetRange(int total)
{
    // The flag covers setRange too, since a narrower range can clamp the value and emit
    // valueChanged by itself.
    m_settingPosition = true;
    m_slider->setRange(total > 0 ? 1 : 0, total > 0 ? total : 0);
    m_slider->setValue(total > 0 ? 1 : 0);
    m_settingPosition = false;
}

void CPlayerBar::SetPosition(int pos)
{
    m_settingPosition = true;
    m_slider->setValue(pos);
    m_settingPosition = false;
}

void CPlayerBar::resizeEvent(QResizeEvent*) { layoutControls(); }

void CPlayerBar::layoutControls()
{
    // Bar client coordinates: buttons from the left, the speed after them, the slider up to
    // 230 pixels from the right edge.
    const int h = kHeight - 6, y = 3;
    // The buttons start at x = 4, 72, 140 and 208, which leaves x at 276 for the label and 334 for
    // the speed box.
    int x = 4;
    for (QPushButton* b : {m_exit, m_hide, m_open, m_play}) {
        b->setGeometry(x, y, 64, h);
        x += 68;
    }
    QWidget* label = findChild<QWidget*>(QStringLiteral("SpeedLabel"));
    label->setGeometry(x + 4, y, 52, h);
    x += 58;
    m_speed->setGeometry(x, y, 60, h);
    x += 68;
    // The slider starts at 402 and keeps at least 40 pixels: a 1920-pixel bar ends it at 1690, a
    // 600-pixel bar at 442.
    const int right = std::max(x + 40, width() - 230);
    m_slider->setGeometry(x, y, right - x, h);
}

} // namespace player
