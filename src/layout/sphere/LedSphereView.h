#pragma once
// The sphere view (view 130): the current frame wrapped onto the sphere of lamps
// (g_sphereRings), turned with the mouse (a trackball) or the arrow keys, zoomed with the main
// keyboard's + and -, and played on its own timer.
//
// The view is a window holding an OpenGL surface (a QOpenGLWidget asking for a compatibility
// context: double buffer, 24 colour bits, depth) that fills it; the view takes the keys and the
// mouse, the surface only draws. When no rendering context can be had, the view says
// "ChoosePixelFormat failed" once and stays black; on a platform that offers no OpenGL at all
// (the headless offscreen platform) it stays black without a word. Either way it keeps its
// playback and commands.
//
// Keys: Esc the frame view, Home the starting orientation, the arrows turn by a small drag,
// F1 the help file, + and - (main keyboard only) zoom by 1.2 (held to 1/1000 .. 1000).
// Commands: 32858 Play (two frames or more, at the frame bar's rate held to 10..80 fps), 32859
// Stop, 32860 Reset view (orientation only, the zoom stays), 57607 / 57608 / 57609 print, print
// directly and preview the rendered picture.
#include "layout/sphere/SphereMath.h"
#include "platform/CommandRouter.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CFrameData;
class QPrinter;
class SphereSurface;

class CLedSphereView : public QWidget, public gc::CommandTarget {
    Q_OBJECT
public:
    explicit CLedSphereView(QWidget* parent = nullptr);
    ~CLedSphereView() override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(gc::CmdUI& ui) override;

    // Command 32858: plays from the current frame when not playing and the set has two frames
    // or more.
    void OnPlay();
    // Command 32859: stops playback.
    void OnStop();
    // One tick of timer 1: the next frame (0 after the last), shown in the frame bar.
    void OnTimer();
    // Command 32860 and Home: the starting orientation (the zoom stays).
    void OnResetView();
    // Timer 1 of playback takes a new interval while the view plays.
    void RestartPlayTimer(int intervalMs);

    // The mouse in client coordinates: a drag turns the sphere.
    void OnLButtonDown(float x, float y);
    void OnMouseMove(float x, float y);
    void OnLButtonUp();
    // A key (Qt::Key) as the view acts on it; keypad: it came from the numeric pad.
    void OnKeyDown(int qtKey, bool keypad);

    // Whether the view has a rendering context (false on a platform without OpenGL, or when
    // no context could be made).
    bool HasSurface() const { return m_surface != nullptr; }
    // The picture the surface shows now (rendered anew); null without a surface.
    QImage GrabFramebuffer();
    // Prints that picture on one page, scaled to fit and centred (what the print commands do
    // once the printer is chosen); false when there is no picture.
    bool PrintPicture(QPrinter& printer);
    // The viewport of the client size at the present zoom.
    SphereViewport Viewport() const;
    // The picture drawn for the current frame: its body, or for a compacted frame (mini mode)
    // a temporary expanded copy kept for that frame; null when there is none to draw.
    const std::uint8_t* CurrentPicture(int& width, int& height, std::size_t& stride);

    // Where the frames per second come from and where the frame number goes (the frame bar of
    // the main window by default; tests set their own).
    std::function<int()> m_frameRate;
    std::function<void(int)> m_setFrameNumber;

    float m_zoom = 1.0f;
    int m_dragging = 0;
    std::array<float, 16> m_transform = InitialSphereTransform();
    std::array<float, 9> m_lastRot = IdentityRotation();
    std::array<float, 9> m_thisRot = InitialSphereRotation();
    CArcBall m_arcBall{kArcBallSize, kArcBallSize};
    // 1 while playback runs.
    std::uint8_t m_playing = 0;
    // The interval of timer 1 in milliseconds.
    int m_playInterval = 0;
    QTimer m_playTimer;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    friend class SphereSurface;
    // Asks the surface for a new picture unless the view plays (the timer's redraw follows).
    void Redraw(bool evenWhilePlaying = false);
    void DragTo(const float point[2]);
    void Print(int command);

    SphereSurface* m_surface = nullptr;
    // The expanded picture of a compacted frame, and what it was made from.
    std::vector<std::uint8_t> m_expanded;
    const CFrameData* m_expandedFrame = nullptr;
    std::uint64_t m_expandedRevision = 0;
    const void* m_expandedMask = nullptr;
};
