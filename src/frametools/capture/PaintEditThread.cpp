/*
 * Runs one outside editing session for the current frame: the picture goes out through a watched
 * file, and each save is loaded back into the same frame. Everything rests on stillBound(), which
 * a timer polls and onEdited() asks again before writing. stop() is the single way a started
 * session ends itself, and it also schedules the object's deletion.
 */
#include "frametools/capture/PaintEditThread.h"

#include "core/frameview/GlowcastView.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "frametools/FrameImageBridge.h"
#include "frametools/capture/GatherLogic.h"
#include "platform/Bmp.h"
#include "platform/PaintEditWatch.h"
#include "platform/ui/MessageService.h"

namespace capture {

PaintEditThread::PaintEditThread(CGlowcastView* view) : QObject(view), m_view(view)
{
    m_list = g_pFrames;
    m_index = g_curFrame;
    m_frame = m_list ? m_list->get(m_index) : nullptr;
    // A view that is hidden at the start is not required to be visible later; otherwise the first
    // check would end the session.
    const bool shownAtStart = view && view->isVisible();
    m_viewShown = [this, shownAtStart] { return m_view && (!shownAtStart || m_view->isVisible()); };
    m_check.setInterval(kCheckMilliseconds);
    connect(&m_check, &QTimer::timeout, this, [this] {
        if (!stillBound())
            stop();
    });
}

PaintEditThread::~PaintEditThread()
{
    m_check.stop();
    m_watch.reset();
}

bool PaintEditThread::active() const { return m_watch && m_watch->active(); }

bool PaintEditThread::stillBound() const
{
    // The order matters: m_list is only dereferenced once it is known to be the current list, so a
    // list that has been replaced is not touched.
    return m_frame && m_list && g_pFrames == m_list && g_curFrame == m_index && m_list->get(m_index) == m_frame
           && m_viewShown && m_viewShown();
}

bool PaintEditThread::start(const QString& program, QString* why)
{
    if (!m_frame) {
        if (why)
            *why = tr("There is no frame to edit.");
        return false;
    }
    const QString prog = program.isEmpty() ? theApp.PaintProgram() : program;
    m_watch = std::make_unique<gc::PaintEditWatch>();
    // Connected before the program starts, so that no early save is missed.
    connect(m_watch.get(), &gc::PaintEditWatch::edited, this, &PaintEditThread::onEdited);
    // The body as it is stored; a compacted frame (mini mode) goes out as the picture of its lamps.
    const QByteArray file = m_frame->HasBody() ? FrameBmpBytes(*m_frame) : gc::encodeBmp(frameimg::ToImage(*m_frame), 24);
    if (!m_watch->startWithFile(file, theApp.m_tempDir, prog, why)) {
        m_watch.reset();
        return false;
    }
    m_check.start();
    return true;
}

void PaintEditThread::onEdited(const QString& path)
{
    // The user may have left since the last timer check, up to 200 ms ago, so the binding is
    // tested again before the frame is written.
    if (!stillBound()) {
        stop(); // left already: the save is dropped
        return;
    }
    // A picture that fails to load does not end the session; a later save can still succeed.
    if (!LoadPictureIntoFrame(path, *m_frame))
        return;
    if (m_view)
        m_view->update();
    emit reloaded();
}

void PaintEditThread::stop()
{
    // A second call, or one before a successful start(), does nothing, so ended() is emitted once.
    if (!m_watch && !m_check.isActive())
        return;
    m_check.stop();
    if (m_watch)
        m_watch->stop();
    m_watch.reset();
    m_frame = nullptr;
    emit ended();
    deleteLater();
}

PaintEditThread* StartPaintEdit(CGlowcastView* view)
{
    if (!view || !g_pFrames || g_curFrame < 0 || g_curFrame >= g_pFrames->size())
        return nullptr;
    auto* session = new PaintEditThread(view);
    QString why;
    if (!session->start({}, &why)) {
        // A failed start() does not go through stop(), so the object is deleted here. A started
        // session belongs to the view and deletes itself, so callers should not keep the bare
        // pointer.
        delete session;
        gc::messageBox(why, {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, view);
        return nullptr;
    }
    return session;
}

} // namespace capture
