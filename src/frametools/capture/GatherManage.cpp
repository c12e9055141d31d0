/*
 * Runs the capture dialog and keeps its number fields, the frame on the screen, the recorder and
 * the preview in agreement. One timer feeds GatherSession::tick(), whose result moves the slider
 * and repaints the preview; a second timer steps through the pictures already held. Rectangles
 * pass through m_sync in both directions, and each setFrameRect() call follows a store there, so
 * that the frame's answer is not taken for a user's move. StartCapture() and StopCapture() serve
 * the buttons, the desktop keys and file playback alike, and OK hands the pictures to the current
 * set.
 */
#include "frametools/capture/GatherManage.h"

#include "frametools/capture/CaptureKeys.h"

#include "core/model/LangTexts.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "frametools/DlgSelectFrame.h"
#include "frametools/FrameToolsView.h"
#include "frametools/media/ImportFileDialog.h"
#include "platform/LFile.h"
#include "platform/MemoryProbe.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/FileDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

#include <tuple>

namespace capture {

// The preview: the current picture stretched into the area (smooth or nearest), black when
// there is none, with a sunken edge.
class PreviewArea : public QWidget {
public:
    // Keeps references to the dialog's session and smooth flag, not copies, so update() is enough
    // to show a change. Both must outlive this widget's painting.
    explicit PreviewArea(const GatherSession& s, const bool& smooth) : m_session(s), m_smooth(smooth)
    {
        setMinimumSize(240, 180);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect r = rect().adjusted(2, 2, -2, -2);
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
        // The index may be out of range, as -1 is after a capture that got nothing; picture() then
        // gives null and the area is painted black.
        const CFrameData* pic = m_session.picture(m_session.current());
        if (!pic) {
            p.fillRect(r, Qt::black);
            return;
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform, m_smooth);
        p.drawImage(r, PictureToImage(*pic));
    }

private:
    const GatherSession& m_session;
    const bool& m_smooth;
};

// Builds the controls and their connections only. The frame window and the desktop keys are made
// later in OnInitDialog(), which is why the handlers connected here test m_frame before using it.
CGatherManage::CGatherManage(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Screen Capture"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    const struct {
        int id;
        const char* label;
    } fields[] = {{IDC_LEFT, "&Left:"},  {IDC_TOP, "&Top:"},   {IDC_WIDTH, "&Width:"},
                  {IDC_HEIGHT, "&Height:"}, {IDC_RATE, "Pictures per &second:"}, {IDC_MAX, "&Most pictures:"}};
    // Each field takes two grid columns, label and edit, so col goes 0, 2 and then wraps: two
    // fields to a row, in the order of the table.
    int row = 0, col = 0;
    for (const auto& f : fields) {
        QLineEdit* e = frametools::AddNumberEdit(*this, f.id, 70);
        auto* l = new QLabel(tr(f.label));
        l->setBuddy(e);
        grid->addWidget(l, row, col);
        grid->addWidget(e, row, col + 1);
        col += 2;
        if (col == 4) {
            col = 0;
            ++row;
        }
    }
    m_finder = new CFinderTool;
    setItem(IDC_FINDER, m_finder);
    auto* finderRow = new QHBoxLayout;
    finderRow->addWidget(new QLabel(tr("Finder tool:")));
    finderRow->addWidget(m_finder);
    finderRow->addStretch();
    top->addLayout(finderRow);

    m_preview = new PreviewArea(m_session, m_smooth);
    setItem(IDC_PREVIEW, m_preview);
    top->addWidget(m_preview, 1);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setRange(0, 0);
    m_slider->setPageStep(1);
    setItem(IDC_SLIDER, m_slider);
    top->addWidget(m_slider);
    auto* smooth = new QCheckBox(tr("S&mooth"));
    setItem(IDC_SMOOTH, smooth);
    top->addWidget(smooth);

    auto* buttons = new QGridLayout;
    top->addLayout(buttons);
    const struct {
        int id;
        const char* text;
    } bs[] = {{IDC_START, "&Start"}, {IDC_STOP, "St&op"},           {IDC_PLAY, "&Play"},
              {IDC_MEDIA, "Play &File..."}, {IDC_DELETE, "&Delete..."}, {IDC_SAVE, "Sa&ve..."}};
    int k = 0;
    for (const auto& b : bs) {
        auto* pb = new QPushButton(tr(b.text));
        // In a Qt dialog a push button is auto-default unless told otherwise, and Enter typed in a
        // number field could press it.
        pb->setAutoDefault(false);
        setItem(b.id, pb);
        buttons->addWidget(pb, k / 3, k % 3);
        ++k;
    }
    top->addWidget(makeOkCancelRow());

    // Qt's default coarse timers may be off by about 5 percent of the interval, which would show
    // in the picture rate.
    m_captureTimer.setTimerType(Qt::PreciseTimer);
    m_previewTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_captureTimer, &QTimer::timeout, this, &CGatherManage::OnCaptureTick);
    connect(&m_previewTimer, &QTimer::timeout, this, [this] {
        m_session.previewTick();
        // The step is the program's, not the user's, so onSlider() must not hear of it; the tip it
        // would have refreshed is updated by hand.
        QSignalBlocker b(m_slider);
        m_slider->setValue(m_session.current() + 1);
        updateTip();
        m_preview->update();
    });
    // Looks the button up by its id, so it works only for buttons already registered with
    // setItem().
    auto click = [this](int id, void (CGatherManage::*fn)()) {
        connect(itemAs<QPushButton>(id), &QPushButton::clicked, this, fn);
    };
    click(IDC_START, &CGatherManage::StartCapture);
    click(IDC_STOP, &CGatherManage::StopCapture);
    click(IDC_PLAY, &CGatherManage::StartPreview);
    click(IDC_MEDIA, &CGatherManage::OnOpenMedia);
    click(IDC_DELETE, &CGatherManage::OnDeleteFrames);
    click(IDC_SAVE, &CGatherManage::SaveVid);
    connect(smooth, &QCheckBox::toggled, this, [this](bool on) {
        m_smooth = on;
        m_preview->update();
    });
    connect(m_slider, &QSlider::valueChanged, this, &CGatherManage::onSlider);
    // textChanged comes with every keystroke and moves or sizes the frame at once, without
    // rewriting what is being typed. editingFinished comes when the field is left or Enter is
    // pressed, and only then is the text corrected to the value taken.
    for (int id : {IDC_LEFT, IDC_TOP})
        connect(itemAs<QLineEdit>(id), &QLineEdit::textChanged, this, [this, id] { onLeftTop(id); });
    for (int id : {IDC_WIDTH, IDC_HEIGHT})
        connect(itemAs<QLineEdit>(id), &QLineEdit::textChanged, this, [this, id] { onSize(id); });
    for (int id : {IDC_LEFT, IDC_TOP, IDC_WIDTH, IDC_HEIGHT})
        connect(itemAs<QLineEdit>(id), &QLineEdit::editingFinished, this, [this, id] { onFieldDone(id); });
    connect(m_finder, &CFinderTool::found, this, [this](const QRect& r) {
        if (!m_frame)
            return;
        m_frame->setGeometry(r); // reports into the fields like a user's move
    });
    m_grabber = std::make_unique<X11Grabber>();
}

CGatherManage::~CGatherManage()
{
    // The fields lose the focus while the widgets go, after the members they would update.
    for (int id : {IDC_LEFT, IDC_TOP, IDC_WIDTH, IDC_HEIGHT})
        if (QLineEdit* e = itemAs<QLineEdit>(id))
            e->disconnect(this);
    m_captureTimer.stop();
    m_previewTimer.stop();
    // The video plays inside m_frame, so it has to stop while that window still exists.
    if (m_media)
        m_media->StopVideo();
    m_hotKeys.reset();
    m_frame.reset();
}

// Sets up what depends on the screen and the current document: the capture size, the frame window,
// the first field values and the desktop keys. The frame is made before the keys, because a key
// press can start a capture at once.
bool CGatherManage::OnInitDialog()
{
    // An empty screen size would hold both sides of the capture to 1, so a usual size stands in
    // for it.
    m_screen = ScreenSize();
    if (m_screen.isEmpty())
        m_screen = QSize(1920, 1080);
    // The capture size: the selection's, else the frame's.
    QSize size(theApp.m_cols, theApp.m_rows);
    if (frametools::HasSelection())
        if (const std::optional<CellRect> a = frametools::ToolArea(); a && !a->IsEmpty())
            size = QSize(a->right - a->left, a->bottom - a->top);
    m_session.setSize(ClampSide(size.width(), m_screen.width()), ClampSide(size.height(), m_screen.height()));

    m_frame = std::make_unique<CGatherWnd>(this);
    const QRect start(0, 0, m_session.width(), m_session.height());
    // Stored and placed before rectChanged is connected, so the first placement writes no field
    // and asks no question.
    m_sync.store(start);
    m_frame->setFrameRect(start);
    connect(m_frame.get(), &CGatherWnd::rectChanged, this, &CGatherManage::onFrameMoved);
    setField(IDC_LEFT, 0);
    setField(IDC_TOP, 0);
    setField(IDC_WIDTH, m_session.width());
    setField(IDC_HEIGHT, m_session.height());
    setField(IDC_RATE, 20);
    setField(IDC_MAX, 100);
    CheckDlgButton(IDC_SMOOTH, true);
    // Set directly as well, so the flag agrees with the box even when checking it sends no toggled
    // signal.
    m_smooth = true;
    updateSlider();
    updateTip();
    if (ScreenCaptureAvailable())
        m_frame->show();

    m_hotKeys = std::make_unique<GlobalHotKeys>();
    // Messages are collected so that two keys held elsewhere give one box. The other failures
    // appear only in the button's tooltip.
    QStringList held;
    for (const auto& [which, id, button] : {std::tuple{CaptureKey::Start, int(kHotKeyStart), int(IDC_START)},
                                            std::tuple{CaptureKey::Stop, int(kHotKeyStop), int(IDC_STOP)}}) {
        const QKeySequence key = CaptureKeyInUse(which);
        const KeyGrab grab = m_hotKeys->add(id, key);
        if (auto* b = itemAs<QPushButton>(button))
            b->setToolTip(CaptureKeyTip(which, key, grab));
        if (grab == KeyGrab::HeldElsewhere)
            held << CaptureKeyHeldText(which, key);
    }
    if (!held.isEmpty())
        gc::messageBox(held.join(u'\n'), {}, gc::MsgButtons::Ok, gc::MsgIcon::Information, this);
    // Connected after the message box has closed, so a key pressed while it is open starts
    // nothing.
    connect(m_hotKeys.get(), &GlobalHotKeys::pressed, this, [this](int id) {
        if (id == kHotKeyStart)
            StartCapture();
        else if (id == kHotKeyStop)
            StopCapture();
    });
    return true;
}

// Writes a field for the program. With the signals blocked, textChanged does not run onLeftTop()
// or onSize() as if the user had typed the number.
void CGatherManage::setField(int id, int value)
{
    QLineEdit* e = itemAs<QLineEdit>(id);
    if (!e)
        return;
    QSignalBlocker b(e);
    e->setText(QString::number(value));
}

// The numbers as they stand in the fields, possibly half typed or out of range; captureRect()
// gives the rectangle really in use.
QRect CGatherManage::fieldsRect() const
{
    return QRect(GetDlgItemInt(IDC_LEFT), GetDlgItemInt(IDC_TOP), GetDlgItemInt(IDC_WIDTH), GetDlgItemInt(IDC_HEIGHT));
}

// Takes a move or resize made on the frame itself. Position goes straight into the fields; a new
// size is accepted only if no pictures are held or the user gives them up, because all pictures of
// a session share one size.
void CGatherManage::onFrameMoved(const QRect& r)
{
    const int changed = m_sync.report(r);
    if (changed & FrameFieldSync::Left)
        setField(IDC_LEFT, r.x());
    if (changed & FrameFieldSync::Top)
        setField(IDC_TOP, r.y());
    if (changed & (FrameFieldSync::Width | FrameFieldSync::Height)) {
        const QSize want(r.width(), r.height());
        if (want != QSize(m_session.width(), m_session.height())) {
            if (m_session.count() > 0
                && gc::messageBox(g_langTexts.m_msgKeepCaptureSize, {}, gc::MsgButtons::YesNo, gc::MsgIcon::Question,
                                  this) != gc::IDYES) {
                // The pictures stay: the frame goes back to their size.
                const QRect back(r.topLeft(), QSize(m_session.width(), m_session.height()));
                // Stored first, so the frame's report of going back shows no change and the
                // question is not asked a second time.
                m_sync.store(back);
                m_frame->setFrameRect(back);
                return;
            }
            // The old pictures must go before the size changes, or the list would be refused when
            // saved or inserted.
            ClearFrames();
            m_session.setSize(want.width(), want.height());
        }
        // The fields show the session's size, not the frame's report, since setSize() may have
        // held it to its range.
        if (changed & FrameFieldSync::Width)
            setField(IDC_WIDTH, m_session.width());
        if (changed & FrameFieldSync::Height)
            setField(IDC_HEIGHT, m_session.height());
    }
}

void CGatherManage::onLeftTop(int id)
{
    if (!m_frame)
        return;
    bool ok = false;
    int v = GetDlgItemInt(id, &ok);
    if (!ok)
        return;
    QRect r = m_sync.rect();
    const bool left = id == IDC_LEFT;
    // Typing 1900 as the left of a frame 320 wide on a 1920 screen moves the frame to 1600; the
    // field keeps the 1900 until onFieldDone().
    const int clamped = left ? ClampOrigin(v, r.width(), m_screen.width()) : ClampOrigin(v, r.height(), m_screen.height());
    if (left)
        r.moveLeft(clamped);
    else
        r.moveTop(clamped);
    if (r == m_sync.rect())
        return;
    m_sync.store(r);
    m_frame->setFrameRect(r);
}

// Applies a typed width or height while it is being typed. The side is held to the screen first,
// so a number that ends up at the present size changes nothing and asks nothing.
void CGatherManage::onSize(int id)
{
    if (!m_frame)
        return;
    bool ok = false;
    const int v = GetDlgItemInt(id, &ok);
    if (!ok)
        return;
    const bool isWidth = id == IDC_WIDTH;
    const int side = ClampSide(v, isWidth ? m_screen.width() : m_screen.height());
    const int now = isWidth ? m_session.width() : m_session.height();
    if (side == now)
        return;
    if (m_session.count() > 0) {
        if (gc::messageBox(g_langTexts.m_msgKeepCaptureSize, {}, gc::MsgButtons::YesNo, gc::MsgIcon::Question, this)
            != gc::IDYES) {
            // Refused: the field alone goes back, since neither the session nor the frame has
            // changed yet.
            setField(id, now);
            return;
        }
        ClearFrames();
    }
    if (isWidth)
        m_session.setSize(side, m_session.height());
    else
        m_session.setSize(m_session.width(), side);
    QRect r = m_sync.rect();
    r.setSize(QSize(m_session.width(), m_session.height()));
    m_sync.store(r);
    m_frame->setFrameRect(r);
}

// Shows in the field the value that was really taken, and explains the limit if a number outside
// it was typed. A width of 5000 on a 1920 screen has already been held to 1920, so the field
// changes to 1920 and the message names 1 to 1920.
void CGatherManage::onFieldDone(int id)
{
    const QRect r = m_sync.rect();
    int taken = 0, lo = 0, hi = 0;
    QString limit;
    switch (id) {
    case IDC_LEFT:
        taken = r.x();
        hi = std::max(m_screen.width() - r.width(), 0);
        limit = tr("The capture area stays on the screen: its left edge can be %1 to %2.");
        break;
    case IDC_TOP:
        taken = r.y();
        hi = std::max(m_screen.height() - r.height(), 0);
        limit = tr("The capture area stays on the screen: its top edge can be %1 to %2.");
        break;
    case IDC_WIDTH:
        taken = m_session.width();
        lo = 1;
        hi = std::max(m_screen.width(), 1);
        limit = tr("The capture area stays on the screen: its width can be %1 to %2 pixels.");
        break;
    case IDC_HEIGHT:
        taken = m_session.height();
        lo = 1;
        hi = std::max(m_screen.height(), 1);
        limit = tr("The capture area stays on the screen: its height can be %1 to %2 pixels.");
        break;
    default: return;
    }
    bool ok = false;
    const int typed = GetDlgItemInt(id, &ok);
    if (ok && typed == taken)
        return;
    // Written before the message appears: the box takes the focus, and if the field then reports
    // editingFinished again, typed equals taken and nothing more happens.
    setField(id, taken);
    // A number outside the range was held to it; anything else simply shows the value again.
    if (ok && (typed < lo || typed > hi))
        gc::messageBox(limit.arg(lo).arg(hi) + u'\n' + tr("%1 was entered; %2 is taken.").arg(typed).arg(taken), {},
                       gc::MsgButtons::Ok, gc::MsgIcon::Information, this);
}

QRect CGatherManage::captureRect() const
{
    return m_sync.rect();
}

// Width and height are locked during a capture because its pictures must share one size. Left and
// top stay open: each tick reads the position anew, so the area may travel while recording.
void CGatherManage::setRunning(bool capturing, bool previewing)
{
    EnableDlgItem(IDC_PLAY, !capturing);
    EnableDlgItem(IDC_WIDTH, !capturing);
    EnableDlgItem(IDC_HEIGHT, !capturing);
    EnableDlgItem(IDC_START, !previewing);
}

void CGatherManage::StartCapture()
{
    // Only the X11 grabber depends on the desktop; with another grabber installed the capture runs
    // on any display.
    if (!ScreenCaptureAvailable() && dynamic_cast<X11Grabber*>(m_grabber.get())) {
        gc::messageBox(tr("Screen capture is available on X11 desktops only."), {}, gc::MsgButtons::Ok,
                       gc::MsgIcon::Warning, this);
        return;
    }
    m_captureTimer.stop();
    m_previewTimer.stop();
    // New pictures are added behind those already held. A limit of 0 ends the capture at its first
    // tick.
    m_session.startCapture(GetDlgItemInt(IDC_MAX));
    setRunning(true, false);
    updateSlider();
    {
        // During a capture the slider shows progress, so its range reaches to the limit and not to
        // the pictures held. Blocked, or the change would run onSlider().
        QSignalBlocker b(m_slider);
        m_slider->setRange(1, std::max(m_session.limit(), 1));
        m_slider->setValue(m_session.count());
    }
    m_captureTimer.start(CaptureIntervalMs(GetDlgItemInt(IDC_RATE)));
    // Not recorded itself (unless a video plays in it).
    if (m_frame && !m_media)
        m_frame->hide();
}

// One beat of the capture timer. A failed grab is passed over and the next beat tries again; only
// the limit or a lack of memory ends the capture here.
void CGatherManage::OnCaptureTick()
{
    if (!m_grabber)
        return;
    const GatherSession::Tick t = m_session.tick(*m_grabber, m_sync.rect().topLeft());
    switch (t) {
    case GatherSession::Tick::Grabbed: {
        QSignalBlocker b(m_slider);
        m_slider->setValue(m_session.count());
        m_preview->update();
        updateTip();
        break;
    }
    case GatherSession::Tick::Stopped:
        StopCapture();
        break;
    case GatherSession::Tick::MemoryShort:
        // Stopped before the message, so the timer is off and the frame is back while the box is
        // open.
        StopCapture();
        gc::messageBox(tr("Memory insufficiency."), {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        break;
    case GatherSession::Tick::GrabFailed:
    case GatherSession::Tick::NotCapturing: break;
    }
}

// Ends a capture or a preview and may be called when neither runs. The extra steps for the window,
// the video and the current picture belong to a capture only.
void CGatherManage::StopCapture()
{
    // Read before anything is stopped. The timer counts as well as the mode, because a tick that
    // reaches the limit has already set the session to Idle when it calls this.
    const bool wasCapturing = m_captureTimer.isActive() || m_session.mode() == GatherSession::Mode::Capturing;
    m_captureTimer.stop();
    m_previewTimer.stop();
    m_session.stop();
    if (wasCapturing) {
        if (isMinimized())
            showNormal();
        if (m_media) {
            // The video leaves the frame before the frame turns translucent again; dropping
            // m_media also lets the next capture hide the frame.
            m_media->StopVideo();
            m_media.reset();
            if (m_frame)
                m_frame->MakeTranslucent();
        }
        // The last picture is shown; with none held this is -1, which the preview paints black and
        // updateSlider() shows as 0.
        m_session.setCurrent(m_session.count() - 1);
    }
    setRunning(false, false);
    updateSlider();
    m_preview->update();
    if (m_frame && ScreenCaptureAvailable())
        m_frame->show();
}

void CGatherManage::StartPreview()
{
    if (m_session.count() == 0)
        return;
    m_captureTimer.stop();
    // The slider counts from 1 and the session from 0. The rate is read once here, so a changed
    // rate takes effect when the preview is started again.
    m_session.startPreview(m_slider->value() - 1);
    setRunning(false, true);
    m_previewTimer.start(CaptureIntervalMs(GetDlgItemInt(IDC_RATE)));
}

// Brings range and position in line with the session: 5 pictures at index 4 give 1 to 5 at 5, an
// empty session 0 to 0. The signals are blocked, so the tip is refreshed directly.
void CGatherManage::updateSlider()
{
    QSignalBlocker b(m_slider);
    const int n = m_session.count();
    m_slider->setRange(n > 0 ? 1 : 0, n);
    m_slider->setValue(n > 0 ? m_session.current() + 1 : 0);
    updateTip();
}

void CGatherManage::updateTip()
{
    m_slider->setToolTip(gcFormat(g_langTexts.m_fmtFrameOfTotal, m_slider->value(), m_session.count()));
}

void CGatherManage::onSlider(int pos)
{
    updateTip();
    // While a capture or preview runs the timer owns the current picture, so dragging the slider
    // then changes only the tip.
    if (m_session.mode() == GatherSession::Mode::Idle) {
        m_session.setCurrent(pos - 1);
        m_preview->update();
    }
}

// Stops both timers before freeing the pictures, so no tick adds to or steps through the emptied
// list.
void CGatherManage::ClearFrames()
{
    m_captureTimer.stop();
    m_previewTimer.stop();
    m_session.clear();
    setRunning(false, false);
    updateSlider();
    m_preview->update();
}

void CGatherManage::OnOpenMedia()
{
    // The videos the material import lists, and every other file.
    const QString path = gc::askOpenFileName(this, tr("Open"), QString(),
                                             QStringLiteral("All Video file(swf,avi,mpg,asf,wmv,rm,rmvb,3gp) (") +
                                                 media::CImportFile::VideoPatterns() +
                                                 QStringLiteral(");;All files (*)"));
    if (!path.isEmpty())
        CaptureMediaFile(path);
}

// Plays a file inside the frame and records it from there. It needs the frame made by
// OnInitDialog(), which it uses without a test.
void CGatherManage::CaptureMediaFile(const QString& path)
{
    std::unique_ptr<CaptureMedia> media = MakeCaptureMedia();
    if (!media) {
        gc::messageBox(tr("Playing files inside the capture frame is not available in this build."), {},
                       gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    // Opaque and visible before playing starts, since the grabber takes what is seen on the
    // screen.
    m_frame->MakeOpaque();
    m_frame->show();
    // The object stays local until it plays; on failure it is destroyed on return and m_media
    // keeps its old value.
    if (!media->PlayVideo(path, m_frame.get())) {
        m_frame->MakeTranslucent();
        // Nothing is captured; the user is told why.
        gc::fileMessageBox(tr("The file cannot be played."), path, media->Reason(), gc::MsgButtons::Ok,
                           gc::MsgIcon::Warning, this);
        return;
    }
    // Handed over before StartCapture(), which hides the frame when m_media is null and would hide
    // the video with it.
    m_media = std::move(media);
    StartCapture();
    m_frame->show();
    m_session.setCurrent(0);
    updateSlider();
    m_preview->update();
}

void CGatherManage::OnDeleteFrames()
{
    if (m_session.count() == 0)
        return;
    CDlgSelectFrame dlg(this);
    dlg.m_limit = m_session.count();
    // Both ends of the range start at the picture the slider shows, counted from 1 as
    // deleteRange() expects.
    dlg.m_from = dlg.m_to = std::max(m_slider->value(), 1);
    if (dlg.DoModal() != gc::IDOK)
        return;
    m_session.stop();
    m_session.deleteRange(dlg.m_from, dlg.m_to);
    updateSlider();
    m_preview->update();
}

void CGatherManage::SaveVid()
{
    const QString path = gc::askSaveFileName(this, tr("Save"), QString(),
                                             QStringLiteral("Ostrel document(*.vid) (*.vid)"), QStringLiteral("vid"));
    if (!path.isEmpty())
        SaveVidTo(path);
}

// Writes the pictures without using them up, so they can still be inserted afterwards. The wait
// cursor is taken off before a failure message, which the user has to answer.
bool CGatherManage::SaveVidTo(const QString& path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString why;
    const bool ok = SaveOneSetVid(path, m_session.width(), m_session.height(), m_session.pictures(), &why);
    QApplication::restoreOverrideCursor();
    if (!ok)
        gc::fileMessageBox(QStringLiteral("Save file fail!"), path, why, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
    return ok;
}

// Puts the pictures into the selection, or the whole frame when there is none, scaling them if the
// sizes differ: pictures of 320 x 240 in a selection of 160 x 120 are halved. InsertPictures()
// also moves g_curFrame to the last frame written.
void CGatherManage::OnOK()
{
    m_captureTimer.stop();
    m_previewTimer.stop();
    m_session.stop();
    if (m_session.count() > 0) {
        const FrameTarget t = CurrentFrameTarget();
        CellRect area{0, 0, t.width, t.height};
        if (frametools::HasSelection())
            if (const std::optional<CellRect> a = frametools::ToolArea(); a && !a->IsEmpty())
                area = *a;
        InsertOptions o;
        o.overwrite = theApp.m_overwrite != 0;
        o.smooth = m_smooth;
        const frametools::OpResult r = InsertPictures(m_session.pictures(), m_session.width(), m_session.height(),
                                                      area, o, t, frametools::ToolHistory(), g_curFrame);
        // On a real failure the dialog stays open and the pictures are kept, so the user can try
        // again or save them. Nothing is no failure: the dialog closes as after Done.
        if (r != frametools::OpResult::Done && r != frametools::OpResult::Nothing) {
            frametools::ReportResult(r, this);
            return;
        }
        frametools::AfterFramesChanged();
    }
    EndDialog(gc::IDOK);
}

// The pictures are not asked about; they go when the dialog is destroyed.
void CGatherManage::OnCancel()
{
    m_captureTimer.stop();
    m_previewTimer.stop();
    EndDialog(gc::IDCANCEL);
}

void RunScreenCapture(QWidget* mainWindow)
{
    if (!ScreenCaptureAvailable()) {
        gc::messageBox(QCoreApplication::translate("capture", "Screen capture is available on X11 desktops only "
                                                              "(Xorg); it is not available on this display."),
                       {}, gc::MsgButtons::Ok, gc::MsgIcon::Information, mainWindow);
        return;
    }
    // Remembered, so that a main window that was hidden beforehand is not shown at the end.
    const bool shown = mainWindow && mainWindow->isVisible();
    if (shown)
        mainWindow->hide();
    {
        // The inner block destroys the dialog, and with it the capture frame and the desktop keys,
        // before the main window returns. It has no parent, as the main window is hidden
        // meanwhile.
        CGatherManage dlg(nullptr);
        dlg.DoModal();
    }
    if (shown)
        mainWindow->show();
}

} // namespace capture
