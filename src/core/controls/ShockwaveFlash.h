#pragma once
// The Flash movie control through which the import and capture dialogs preview and step a
// movie. No Flash player exists on this platform: without a runtime behind it the control is
// an empty panel that says so, loads nothing and counts no frames, and IsAvailable() tells
// its users to report that Flash is not available (NotAvailableText()).
//
// A runtime can be put behind it (a future back end, or a fake in tests) through
// SetRuntimeFactory; each control created afterwards gets one.
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// What a Flash runtime does for the control.
class IFlashRuntime {
public:
    virtual ~IFlashRuntime() = default;
    virtual void LoadMovie(int layer, const QString& url) = 0;
    virtual int GetTotalFrames() const = 0;
    virtual void SetScaleMode(int mode) = 0;
    virtual void Stop() = 0;
    // One frame on.
    virtual void Forward() = 0;
    // The current frame drawn at the given size (null when there is no movie).
    virtual QImage CurrentFrame(QSize size) const = 0;
};

class CShockwaveFlash : public QWidget {
    Q_OBJECT
public:
    explicit CShockwaveFlash(QWidget* parent = nullptr);
    ~CShockwaveFlash() override;

    // Makes the control a visible child of parent over rect, with the window text and the
    // child id. True when a Flash runtime stands behind it; false otherwise (the control
    // exists all the same and shows that Flash is not available).
    bool Create(const QString& windowName, const QRect& rect, QWidget* parent, int id);

    bool IsAvailable() const { return m_runtime != nullptr; }
    // The message for the user when a movie cannot be shown.
    static QString NotAvailableText();
    int ControlId() const { return m_id; }

    // Without a runtime: 0 frames, and the other calls do nothing.
    int GetTotalFrames() const;
    void SetScaleMode(int mode);
    void Stop();
    void Forward();
    void LoadMovie(int layer, const QString& url);

    using RuntimeFactory = std::function<std::unique_ptr<IFlashRuntime>()>;
    // An empty factory: no runtime (the default).
    static void SetRuntimeFactory(RuntimeFactory factory);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::unique_ptr<IFlashRuntime> m_runtime;
    int m_id = 0;
};
