/*
 * Shows the frames of a pluggable movie runtime, or a notice when there is none. Each widget takes
 * its runtime from the shared factory when it is constructed, so SetRuntimeFactory affects only
 * widgets created later. Playback calls are forwarded to the runtime and do nothing without one.
 */
#include "core/controls/ShockwaveFlash.h"

#include <QPainter>

namespace {
CShockwaveFlash::RuntimeFactory& runtimeFactory()
{
    static CShockwaveFlash::RuntimeFactory factory;
    return factory;
}
} // namespace

CShockwaveFlash::CShockwaveFlash(QWidget* parent) : QWidget(parent)
{
    if (const RuntimeFactory& f = runtimeFactory())
        m_runtime = f();
}

CShockwaveFlash::~CShockwaveFlash() = default;

bool CShockwaveFlash::Create(const QString& windowName, const QRect& rect, QWidget* parent, int id)
{
    setWindowTitle(windowName);
    setObjectName(QStringLiteral("item%1").arg(id));
    m_id = id;
    // Reparenting comes first because setParent hides the widget, and the geometry is relative to
    // the new parent.
    if (parent && parentWidget() != parent)
        setParent(parent);
    setGeometry(rect);
    show();
    // False still leaves a visible widget, which paints the notice.
    return IsAvailable();
}

QString CShockwaveFlash::NotAvailableText()
{
    return tr("Flash movies cannot be shown: no Flash player is available on this system.");
}

int CShockwaveFlash::GetTotalFrames() const
{
    return m_runtime ? m_runtime->GetTotalFrames() : 0;
}

void CShockwaveFlash::SetScaleMode(int mode)
{
    if (m_runtime)
        m_runtime->SetScaleMode(mode);
}

void CShockwaveFlash::Stop()
{
    if (m_runtime)
        m_runtime->Stop();
}

void CShockwaveFlash::Forward()
{
    if (m_runtime) {
        m_runtime->Forward();
        // Schedules a repaint, in which paintEvent fetches the new current frame.
        update();
    }
}

void CShockwaveFlash::LoadMovie(int layer, const QString& url)
{
    if (m_runtime) {
        m_runtime->LoadMovie(layer, url);
        update();
    }
}

void CShockwaveFlash::SetRuntimeFactory(RuntimeFactory factory)
{
    runtimeFactory() = std::move(factory);
}

void CShockwaveFlash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_runtime) {
        const QImage frame = m_runtime->CurrentFrame(size());
        if (!frame.isNull()) {
            p.drawImage(rect(), frame);
            return;
        }
        // A runtime without a frame yet gives a plain white area, not the notice.
        p.fillRect(rect(), Qt::white);
        return;
    }
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::Mid));
    // A one pixel pen draws its right and bottom lines just outside the rectangle, so 100 by 50 is
    // reduced to 99 by 49 to keep them visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, NotAvailableText());
}
