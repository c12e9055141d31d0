/*
 * Draws the current frame on a sphere of lamps and lets the user turn, zoom, play and print it.
 * Mouse, key and timer events change the view's state (m_transform, m_zoom, g_curFrame) and then
 * call Redraw, which only schedules a paint. The surface's paintGL later reads that state back
 * through Viewport, CurrentPicture and m_transform, so state must be set before Redraw is called.
 * m_surface stays null without a rendering context, and the code that uses it tests for that.
 */
#include "layout/sphere/LedSphereView.h"

#include "core/controls/PrinterSetup.h"

#include "core/frameview/FrameViewGeometry.h"
#include "core/model/CommandIds.h"
#include "core/model/ShellServices.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "layout/sphere/SphereModel.h"
#include "layout/sphere/SphereRenderer.h"
#include "platform/ui/MessageService.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSurfaceFormat>

namespace {

// The pixel format asked for: double buffer, RGBA with 24 colour bits, depth (32 bits are
// rarely offered; the nearest is taken), fixed-function GL.
QSurfaceFormat SphereFormat()
{
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setVersion(2, 1);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    f.setDepthBufferSize(24);
    return f;
}

enum class GlSupport { Available, NoPlatformGl, ContextFailed };

// Whether a rendering context can be had here (asked once per program).
GlSupport ProbeGl()
{
    // The static initialiser runs once, and later views get the same answer. On a headless
    // platform the test of headless comes first, so no context creation is tried there.
    static const GlSupport support = [] {
        const QString platform = QGuiApplication::platformName();
        const bool headless = platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
        QOpenGLContext probe;
        probe.setFormat(SphereFormat());
        if (!headless && probe.create() && probe.isValid())
            return GlSupport::Available;
        return headless ? GlSupport::NoPlatformGl : GlSupport::ContextFailed;
    }();
    return support;
}

// The failure is said once per program, not at every view.
void SayContextFailed(QWidget* parent)
{
    static bool said = false;
    if (said)
        return;
    // Set before the box opens, so a call that arrives while the box is up returns at once. The
    // view's constructor and the surface's initializeGL share this flag.
    said = true;
    gc::messageBox(QStringLiteral("ChoosePixelFormat failed"), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Stop, parent);
}

} // namespace

// The GL surface filling the view: draws only; the view takes the keys and the mouse.
class SphereSurface : public QOpenGLWidget {
public:
    explicit SphereSurface(CLedSphereView* view) : QOpenGLWidget(view), m_view(view)
    {
        // The format has to be set before the widget is first shown, because its context is
        // created with it then.
        setFormat(SphereFormat());
        // Lets mouse events pass through to the view beneath, which would otherwise get none, as
        // the surface covers it fully.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void initializeGL() override
    {
        if (!context() || !context()->isValid()) {
            SayContextFailed(m_view);
            return;
        }
        // Stays false when there is no valid context, and resizeGL and paintGL then make no GL
        // calls.
        m_ready = true;
        sphere_gl::Initialise();
    }
    void resizeGL(int w, int h) override
    {
        if (m_ready)
            sphere_gl::SetProjection(w, h);
    }
    void paintGL() override
    {
        // A paint that comes while one is under way is dropped.
        if (!m_ready || m_busy)
            return;
        m_busy = true;
        // The widget sets the viewport to the whole surface before every paint; the zoomed one
        // goes in its place, in device pixels.
        const qreal ratio = devicePixelRatioF();
        // Viewport works in logical pixels while GL counts device pixels: at a ratio of 1.5 a
        // width of 400 becomes 600. Fractions are cut off.
        SphereViewport vp = m_view->Viewport();
        vp = {int(vp.x * ratio), int(vp.y * ratio), int(vp.width * ratio), int(vp.height * ratio)};
        sphere_gl::SetViewport(vp);
        SpherePicture picture;
        // Fills width, height and stride through references and returns the pixels, or null when
        // there is nothing to draw.
        picture.body = m_view->CurrentPicture(picture.width, picture.height, picture.stride);
        sphere_gl::Draw(picture, g_sphereRings.get(), m_view->m_transform.data());
        m_busy = false;
    }

private:
    CLedSphereView* m_view;
    bool m_ready = false;
    bool m_busy = false;
};

CLedSphereView::CLedSphereView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_playTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_playTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    // Default hooks to the main window's frame bar. They are plain members, so they can be
    // replaced after construction, and the callers test them for being empty.
    m_frameRate = [] { return Shell().FrameRate(); };
    m_setFrameNumber = [](int n) { Shell().SetFrameNumber(n); };
    switch (ProbeGl()) {
    case GlSupport::Available:
        m_surface = new SphereSurface(this);
        m_surface->setGeometry(rect());
        break;
    case GlSupport::ContextFailed:
        SayContextFailed(this);
        break;
    case GlSupport::NoPlatformGl:
        break;
    }
    theApp.m_pSphereView = this;
}

CLedSphereView::~CLedSphereView()
{
    // Clears the application's pointer only if it still names this view, so a newer view that has
    // registered itself is left alone.
    if (theApp.m_pSphereView == this)
        theApp.m_pSphereView = nullptr;
    gc::CommandRouter::instance().unregisterTarget(this);
}

bool CLedSphereView::OnCommand(int id)
{
    switch (id) {
    case cmd::SpherePlay: OnPlay(); return true;
    case cmd::SphereStop: OnStop(); return true;
    case cmd::SphereResetView: OnResetView(); return true;
    case cmd::FilePrint:
    case cmd::FilePrintDirect:
    case cmd::FilePrintPreview: Print(id); return true;
    default: return false;
    }
}

bool CLedSphereView::OnUpdateCommand(gc::CmdUI& ui)
{
    switch (ui.id()) {
    // The same condition as in OnPlay, so the command is enabled exactly when it would start
    // playback.
    case cmd::SpherePlay: ui.Enable(!m_playing && g_pFrames && g_pFrames->size() >= 2); return true;
    case cmd::SphereStop: ui.Enable(m_playing != 0); return true;
    case cmd::SphereResetView: return true;
    case cmd::FilePrint:
    case cmd::FilePrintDirect:
    case cmd::FilePrintPreview: ui.Enable(m_surface != nullptr); return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- playback

void CLedSphereView::OnPlay()
{
    if (m_playing || !g_pFrames || g_pFrames->size() < 2)
        return;
    m_playing = 1;
    // Uses 30 frames per second when no rate source is set.
    m_playInterval = fv::PlayIntervalMs(m_frameRate ? m_frameRate() : 30);
    m_playTimer.start(m_playInterval);
}

void CLedSphereView::OnStop()
{
    m_playing = 0;
    m_playTimer.stop();
}

void CLedSphereView::OnTimer()
{
    // Moves the shared g_curFrame, not a copy, so playback changes the program's current frame.
    // The frame bar counts from 1, hence the + 1 below.
    g_curFrame = fv::NextPlayFrame(g_curFrame, g_pFrames ? g_pFrames->size() : 0);
    if (m_setFrameNumber)
        m_setFrameNumber(g_curFrame + 1);
    // Playback is running here, and a plain Redraw would be skipped.
    Redraw(true);
}

void CLedSphereView::RestartPlayTimer(int intervalMs)
{
    if (!m_playing)
        return;
    // Starting a running QTimer again restarts it with the new interval, so the next frame comes a
    // full new interval from now.
    m_playInterval = fv::HoldPlayInterval(intervalMs);
    m_playTimer.start(m_playInterval);
}

// ---------------------------------------------------------------- turning and zoom

void CLedSphereView::OnResetView()
{
    m_transform = InitialSphereTransform();
    m_thisRot = InitialSphereRotation();
    // Forced, so that the reset shows at once even during playback.
    Redraw(true);
}

// Turns the sphere for a drag from the last clicked point to this one. The turn is applied to
// m_lastRot, the orientation at the click, and not to the previous step's result, so successive
// moves of one drag do not add up. Click and m_lastRot must therefore be set first.
void CLedSphereView::DragTo(const float point[2])
{
    float quat[4];
    m_arcBall.Drag(point, quat);
    QuatToMatrix(quat, m_thisRot.data());
    // m_thisRot holds only the drag's own turn until this line combines it with the starting
    // orientation; the transform must be updated after that.
    MulMatrix3(m_thisRot.data(), m_lastRot.data());
    SetTransformRotation(m_transform.data(), m_thisRot.data());
}

void CLedSphereView::OnLButtonDown(float x, float y)
{
    // Freezes the present orientation as the base of the new drag; without it the sphere would
    // jump back to the base of an earlier one.
    m_lastRot = m_thisRot;
    const float p[2] = {x, y};
    m_arcBall.Click(p);
    m_dragging = 1;
}

void CLedSphereView::OnMouseMove(float x, float y)
{
    // m_dragging is set only by a left press, so moves with another button held do nothing.
    if (!m_dragging)
        return;
    const float p[2] = {x, y};
    DragTo(p);
    Redraw();
}

void CLedSphereView::OnLButtonUp()
{
    m_dragging = 0;
}

void CLedSphereView::OnKeyDown(int qtKey, bool keypad)
{
    // The keypad flag matters because + and - zoom only from the main keyboard.
    const SphereKey key = SphereKeyOf(qtKey, keypad);
    float target[2];
    switch (key) {
    case SphereKey::None: return;
    case SphereKey::FrameView: gc::CommandRouter::instance().postCommand(cmd::ViewFrames); break;
    case SphereKey::Help: gc::CommandRouter::instance().postCommand(cmd::Help); break;
    case SphereKey::Home:
        m_transform = InitialSphereTransform();
        m_thisRot = InitialSphereRotation();
        break;
    // Each press multiplies or divides by the step of 1.2: from 1.0 to 1.2, then 1.44, and ZoomOut
    // goes back the same way. The result is held to the allowed range.
    case SphereKey::ZoomIn: m_zoom = HoldSphereZoom(m_zoom * kSphereZoomStep); break;
    case SphereKey::ZoomOut: m_zoom = HoldSphereZoom(m_zoom / kSphereZoomStep); break;
    default:
        // An arrow key is played as a whole mouse drag: freeze the orientation, click at a fixed
        // point, drag to the key's target. Each press thus adds one more turn to the last.
        if (ArrowDragTarget(key, target)) {
            m_lastRot = m_thisRot;
            m_arcBall.Click(kArrowDragFrom);
            DragTo(target);
        }
        break;
    }
    // During playback this does nothing, and the change appears with the next tick's picture.
    Redraw();
}

SphereViewport CLedSphereView::Viewport() const
{
    return SphereViewportOf(width(), height(), m_zoom);
}

// ---------------------------------------------------------------- drawing

const std::uint8_t* CLedSphereView::CurrentPicture(int& w, int& h, std::size_t& stride)
{
    w = h = 0;
    stride = 0;
    const CFrameData* frame = g_pFrames ? g_pFrames->get(g_curFrame) : nullptr;
    if (!frame || frame->Width() < 1 || frame->Height() < 1)
        return nullptr;
    w = frame->Width();
    h = frame->Height();
    stride = frame->StrideBytes();
    if (frame->HasBody())
        return frame->Body();
    // Mini mode: the frame keeps its lamps only; draw from an expanded copy, made again when the
    // frame, its lamps or the mask they go through changed. The stored frame stays compacted.
    const LampMaskPtr mask = LampMaskOf(*frame);
    // The copy is reused only while the frame, its revision, its mask and the buffer size all
    // match; otherwise repainting a turned sphere would expand the same frame each time.
    if (frame != m_expandedFrame || frame->Revision() != m_expandedRevision || mask.get() != m_expandedMask
        || m_expanded.size() != frame->BodyBytes()) {
        m_expanded.assign(frame->BodyBytes(), 0);
        const std::span<const std::uint8_t> cells = mask ? std::span<const std::uint8_t>(*mask) : std::span<const std::uint8_t>();
        if (!ExpandFrameInto(*frame, m_expanded, cells)) {
            // Forgets the source, so the next call tries the expansion again instead of taking the
            // failed buffer as valid.
            m_expandedFrame = nullptr;
            return nullptr;
        }
        m_expandedFrame = frame;
        m_expandedRevision = frame->Revision();
        m_expandedMask = mask.get();
    }
    return m_expanded.data();
}

QImage CLedSphereView::GrabFramebuffer()
{
    return m_surface ? m_surface->grabFramebuffer() : QImage();
}

// While playing, ordinary requests are dropped because the next tick draws anyway;
// evenWhilePlaying is for the tick itself and for the reset command.
void CLedSphereView::Redraw(bool evenWhilePlaying)
{
    if (m_playing && !evenWhilePlaying)
        return;
    if (m_surface)
        m_surface->update();
    else
        update();
}

void CLedSphereView::paintEvent(QPaintEvent*)
{
    if (m_surface) {
        // The view's own repaint (the frame bar asks for one) is the surface's.
        m_surface->update();
        return;
    }
    QPainter p(this);
    // The whole area must be filled, since WA_OpaquePaintEvent tells Qt not to clear it first.
    p.fillRect(rect(), Qt::black);
}

void CLedSphereView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_surface)
        m_surface->setGeometry(rect());
}

void CLedSphereView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Shown by a view switch: the keys come here.
    setFocus(Qt::OtherFocusReason);
}

void CLedSphereView::keyPressEvent(QKeyEvent* e)
{
    // The key is acted on first; the base class then ignores the event, so it goes on to the
    // parent widget.
    OnKeyDown(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0);
    QWidget::keyPressEvent(e);
}

void CLedSphereView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnLButtonDown(float(e->position().x()), float(e->position().y()));
}

void CLedSphereView::mouseMoveEvent(QMouseEvent* e)
{
    OnMouseMove(float(e->position().x()), float(e->position().y()));
}

void CLedSphereView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnLButtonUp();
}

// ---------------------------------------------------------------- printing

bool CLedSphereView::PrintPicture(QPrinter& printer)
{
    // The picture is taken before a painter is opened on the printer, so no print job begins when
    // there is none.
    const QImage picture = GrabFramebuffer();
    if (picture.isNull())
        return false;
    QPainter painter(&printer);
    if (!painter.isActive())
        return false;
    const QRect page = painter.viewport();
    QSize size = picture.size();
    // Fits the picture to the page with its proportions kept: 800 x 600 on a page of 4000 x 6000
    // becomes 4000 x 3000, placed 1500 from the top.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x() + (page.width() - size.width()) / 2, page.y() + (page.height() - size.height()) / 2,
                        size.width(), size.height());
    // Makes picture pixels the painter's coordinates, so drawing at 0, 0 in natural size fills the
    // viewport set above.
    painter.setWindow(picture.rect());
    painter.drawImage(0, 0, picture);
    return painter.end();
}

void CLedSphereView::Print(int command)
{
    if (!m_surface)
        return;
    // A reference to the shared printer, so choices made in the dialog apply to the print that
    // follows.
    QPrinter& printer = gc::EditorPrinter();
    if (command == cmd::FilePrintPreview) {
        QPrintPreviewDialog preview(&printer, this);
        // The preview asks for its pages through this signal and passes the printer to draw on, so
        // the same drawing code serves preview and paper.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintPicture(*p); });
        preview.exec();
        return;
    }
    // Only this command asks for a printer; the direct one goes straight to printing with the
    // present settings.
    if (command == cmd::FilePrint) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    PrintPicture(printer);
}
