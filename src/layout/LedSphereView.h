#pragma once
// The sphere view (view 130): the frames wrapped onto the sphere of lamps. The drawing comes
// with the sphere model; for now the view is a plain window with its playback state.
#include "platform/CommandRouter.h"

#include <QWidget>
#include <cstdint>

class CLedSphereView : public QWidget, public gc::CommandTarget {
    Q_OBJECT
public:
    explicit CLedSphereView(QWidget* parent = nullptr);
    ~CLedSphereView() override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(gc::CmdUI& ui) override;

    // Command 32859: stops playback.
    void OnStop();
    // Timer 1 of playback takes a new interval while the view plays.
    void RestartPlayTimer(int intervalMs);

    // 1 while playback runs.
    std::uint8_t m_playing = 0;
    // The interval of timer 1 in milliseconds.
    int m_playInterval = 0;

protected:
    void paintEvent(QPaintEvent* e) override;
};
