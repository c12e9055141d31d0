#pragma once
// The main window's status bar: pane 0, the message pane, doubles as a progress bar for long
// operations; panes 1 to 4 (ids 61681..61684) show the cell under the pointer, the
// selection, the colour or lamps under the pointer and the frame count.
#include <QStatusBar>
#include <array>

class QLabel;
class QProgressBar;

class CProgStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kId = 59393;
    static constexpr int kProgressId = 1;
    static constexpr int kPaneCount = 5;
    static constexpr std::array<int, kPaneCount> kPaneIds{0, 61681, 61682, 61683, 61684};
    static constexpr std::array<int, kPaneCount> kPaneWidths{0, 120, 128, 320, 100};
    static constexpr int kMinHeight = 30;

    explicit CProgStatusBar(QWidget* parent = nullptr);
    ~CProgStatusBar() override;

    // Position 0 or above shows the progress control over pane 0 at that position (held to
    // 0..100); a negative position hides it and shows the idle text in pane 0. Pane 0's text
    // is cleared whenever the control appears or goes.
    void SetProgress(int position);

    // Text of pane 0..4 (other panes: nothing / empty).
    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;
    // The idle text of pane 0.
    static QString IdleText();
    void ShowIdleText();

    // The progress control (child id 1), hidden until the first progress.
    QProgressBar* m_progress = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void placeProgress();
    std::array<QLabel*, kPaneCount> m_panes{};
};
