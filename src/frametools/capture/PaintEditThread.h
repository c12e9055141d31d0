#pragma once
// Editing the current frame in the outside paint program (the frame view's Ctrl+E, 32807).
// The frame goes as "f.bmp" into a fresh watch folder in the private temp folder; every save
// the program makes comes back into that frame, scaled to its size, and the view repaints.
// No undo step; the 24-bit frame only.
//
// A session object on the UI thread, bound to the frame object, its list and the view. It ends
// when the user leaves: another current frame, another set, the frame gone, the view hidden or
// destroyed; the program is then ended when it still runs, and the folder removed. A program
// that exits at once with 0 (a launcher handing the file to a running instance) does not end
// it: the saves from that other instance still come back. A save after the end is dropped.
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class CFrameData;
class CGlowcastView;
template <class F>
class TFrameList;
using CFrameList = TFrameList<CFrameData>;

namespace gc {
class PaintEditWatch;
}

namespace capture {

class PaintEditThread : public QObject {
    Q_OBJECT
public:
    // How often the session looks whether the user has left the frame or the view.
    static constexpr int kCheckMilliseconds = 200;

    // Binds to the current frame of g_pFrames and the view (the QObject parent).
    explicit PaintEditThread(CGlowcastView* view);
    ~PaintEditThread() override;

    // Writes the frame and starts the program (the given one, else "PaintPath" or the first
    // paint program found). False, with the reason in *why, when there is no frame or it
    // cannot be started; nothing is left behind then.
    bool start(const QString& program = {}, QString* why = nullptr);
    // Ends the session (see above); the object deletes itself later.
    void stop();
    bool active() const;
    gc::PaintEditWatch* watch() const { return m_watch.get(); }
    // Whether the view still counts as shown (tests replace it).
    void setViewShown(std::function<bool()> f) { m_viewShown = std::move(f); }

signals:
    void reloaded();
    void ended();

private:
    bool stillBound() const;
    void onEdited(const QString& path);

    QPointer<CGlowcastView> m_view;
    CFrameList* m_list = nullptr;
    CFrameData* m_frame = nullptr;
    int m_index = -1;
    std::unique_ptr<gc::PaintEditWatch> m_watch;
    QTimer m_check;
    std::function<bool()> m_viewShown;
};

// The frame view's command: a session for the current frame, when it is a valid index; a
// message when the program cannot be started.
PaintEditThread* StartPaintEdit(CGlowcastView* view);

} // namespace capture
