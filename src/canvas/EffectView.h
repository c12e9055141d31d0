#pragma once
// The effect window (view 132): the vector canvas whose layers of shapes sample the frame
// sets. Drawing, tools and playback come with the canvas; this view holds the state the
// main window and the document work with.
#include "platform/CommandRouter.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

class CLayer;
class CGraphic;

class CEffectView : public QWidget, public gc::CommandTarget {
    Q_OBJECT
public:
    explicit CEffectView(QWidget* parent = nullptr);
    ~CEffectView() override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(gc::CmdUI& ui) override;

    // Command 32840: puts the canvas in the middle of the window.
    void OnCenterCanvas();
    // Command 32842: stops playback and music.
    void OnStop();

    // The canvas size (0 until the window is first shown) and the window position of its
    // top-left corner.
    std::int16_t m_canvasWidth = 0;
    std::int16_t m_canvasHeight = 0;
    float m_canvasX = 0.0f;
    float m_canvasY = 0.0f;
    // The layer new shapes go to (one of g_layerList), null before the first is made.
    CLayer* m_pCurLayer = nullptr;
    // 1 while playback runs.
    std::uint8_t m_playing = 0;
    // The music file played with the effect; empty for none.
    QString m_musicPath;
    // The selected shapes (owned by their layers); their number is its size.
    std::vector<CGraphic*> m_selectedShapes;

protected:
    void paintEvent(QPaintEvent* e) override;
};
