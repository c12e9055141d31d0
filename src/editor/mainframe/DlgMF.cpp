/*
 * Moves the current frame and the playing rate from the controls of one bar. Slider, spin and
 * typing all meet in the text of the frame edit: slider and spin only write a number there, and
 * the edit's textChanged handler checks it, sets g_curFrame and refreshes the shown view. That
 * handler also writes the slider, with signals blocked so that the two do not call each other in a
 * circle. The rate has its own path, from the combo to m_rate and on to the timer of a playing
 * view. The edit counts frames from 1, g_curFrame from 0.
 */
#include "editor/mainframe/DlgMF.h"

#include "canvas/EffectView.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/LangTexts.h"
#include "editor/mainframe/MainFrame.h"
#include "editor/mainframe/MainFrameLogic.h"
#include "layout/sphere/LedSphereView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The item of a frame set in the set combo.
QString setItemText(int n)
{
    return gcFormat(g_langTexts.m_fmtFrameSet, n);
}

// Digits of 10..80 only; an entry that ends short of that (a "5" on the way to "50") is
// replaced by the rate in use.
class FpsValidator final : public QIntValidator {
public:
    explicit FpsValidator(const CDlgMF& bar, QObject* parent)
        : QIntValidator(mainframe::kMinFps, mainframe::kMaxFps, parent), m_bar(bar)
    {
    }
    State validate(QString& input, int& pos) const override
    {
        // Stops signs, spaces and separators before the base class can judge them. An empty text
        // passes the loop and is Intermediate, so the field can be cleared while typing; 90 is
        // Invalid and cannot be typed.
        for (const QChar c : input)
            if (!c.isDigit())
                return Invalid;
        return QIntValidator::validate(input, pos);
    }
    // The line edit calls this when Enter or a loss of focus meets an unfinished entry. Since the
    // replacement is a valid rate, returnPressed and editingFinished are still emitted, and Enter
    // hands the focus to the view even then.
    void fixup(QString& input) const override { input = QString::number(m_bar.Fps()); }

private:
    const CDlgMF& m_bar;
};
} // namespace

CDlgMF::CDlgMF(QWidget* parent) : CPanelDialog(IDD, parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(6);

    row->addWidget(new QLabel(g_langTexts.m_lblFrame, this));
    m_slider = new QScrollBar(Qt::Horizontal, this);
    m_slider->setRange(1, 100);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(10);
    m_slider->setValue(1);
    m_slider->setMinimumWidth(240);
    setItem(IDC_SLIDER, m_slider);
    row->addWidget(m_slider, 1);

    m_frame = new QLineEdit(this);
    m_frame->setFixedWidth(64);
    m_frame->setText(QStringLiteral("1"));
    setItem(IDC_FRAME, m_frame);
    row->addWidget(m_frame);

    auto* spin = new QWidget(this);
    auto* spinLayout = new QVBoxLayout(spin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    auto* up = new QToolButton(spin);
    up->setArrowType(Qt::UpArrow);
    up->setFixedSize(18, 11);
    up->setObjectName(QStringLiteral("spinUp"));
    auto* down = new QToolButton(spin);
    down->setArrowType(Qt::DownArrow);
    down->setFixedSize(18, 11);
    down->setObjectName(QStringLiteral("spinDown"));
    spinLayout->addWidget(up);
    spinLayout->addWidget(down);
    setItem(IDC_SPIN, spin);
    row->addWidget(spin);

    row->addSpacing(10);
    row->addWidget(new QLabel(g_langTexts.m_lblFramesPerSecond, this));
    m_fps = new QComboBox(this);
    m_fps->setEditable(true);
    m_fps->setInsertPolicy(QComboBox::NoInsert);
    // The default completer would turn a typed 3 into 30. It exists only once the combo is
    // editable, so this has to follow setEditable.
    m_fps->setCompleter(nullptr);
    // Item k plays at 10 x (k + 1) frames per second; the list stops at the 80 fps limit.
    for (int fps = mainframe::kMinFps; fps <= mainframe::kMaxFps; fps += 10)
        m_fps->addItem(QString::number(fps));
    m_fps->setCurrentIndex(-1);
    // Set before ShowFps, which reads it to fill the combo; the validator reads it later through
    // Fps().
    m_rate = mainframe::kDefaultFps;
    m_fps->setValidator(new FpsValidator(*this, m_fps));
    ShowFps();
    m_fps->setFixedWidth(64);
    setItem(IDC_FPS, m_fps);
    row->addWidget(m_fps);

    row->addSpacing(10);
    row->addWidget(new QLabel(g_langTexts.m_lblFrameSet, this));
    m_sets = new QComboBox(this);
    m_sets->setMinimumWidth(100);
    setItem(IDC_SET, m_sets);
    row->addWidget(m_sets);

    // Connected last, so that the starting values written above do not run the handlers and touch
    // g_curFrame while the bar is half built.
    connect(m_slider, &QScrollBar::valueChanged, this, &CDlgMF::onSliderMoved);
    connect(m_frame, &QLineEdit::textChanged, this, &CDlgMF::OnChangeFrameNumber);
    connect(up, &QToolButton::clicked, this, [this] { OnDeltaPosSpin(-1); });
    connect(down, &QToolButton::clicked, this, [this] { OnDeltaPosSpin(1); });
    connect(m_frame, &QLineEdit::returnPressed, this, &CDlgMF::focusShownView);
    // textEdited reports the user's typing only, so the text ShowFps writes does not come back as
    // a new rate. In the same way activated, used for both combos, stays silent when code sets the
    // index.
    connect(m_fps->lineEdit(), &QLineEdit::textEdited, this, &CDlgMF::OnEditChangeFps);
    connect(m_fps->lineEdit(), &QLineEdit::editingFinished, this, &CDlgMF::ShowFps);
    connect(m_fps->lineEdit(), &QLineEdit::returnPressed, this, &CDlgMF::focusShownView);
    connect(m_fps, &QComboBox::activated, this, &CDlgMF::OnSelChangeFps);
    connect(m_sets, &QComboBox::activated, this, &CDlgMF::OnSelChangeSet);
}

CDlgMF::~CDlgMF() = default;

void CDlgMF::ShowFps()
{
    const QString shown = QString::number(m_rate);
    // An equal text is left alone, because writing it again would move the cursor and drop the
    // selection.
    if (m_fps->currentText() != shown)
        m_fps->setEditText(shown);
}

void CDlgMF::focusShownView()
{
    if (theApp.m_pMainFrame)
        if (QWidget* view = theApp.m_pMainFrame->ActiveView())
            view->setFocus();
}

void CDlgMF::AddSetItem(int n)
{
    m_sets->addItem(setItemText(n));
    // Holds when sets are added in number order: set 3 joins two items and lands at index 2. The
    // frame manager is not told, as only a user's choice reaches OnSelChangeSet.
    m_sets->setCurrentIndex(n - 1);
}

void CDlgMF::RemoveSetItem(int n)
{
    if (n == 0) {
        m_sets->clear();
        return;
    }
    m_sets->removeItem(n - 1);
    m_sets->setCurrentIndex(0);
}

void CDlgMF::SetSlider(int count, int pos)
{
    // The block must cover setRange too: with the slider at 90, a range cut to 50 would pull the
    // value to 50, and its signal would make frame 50 the current one.
    const QSignalBlocker block(m_slider);
    const int max = std::max(count, 1);
    if (m_slider->minimum() != 1 || m_slider->maximum() != max)
        m_slider->setRange(1, max);
    if (m_slider->value() != pos)
        m_slider->setValue(pos);
}

int CDlgMF::SliderPosition() const
{
    return m_slider->value();
}

void CDlgMF::onSliderMoved(int value)
{
    // Dragging to 40 writes 40 into the edit, and OnChangeFrameNumber then sets g_curFrame to 39.
    SetDlgItemInt(IDC_FRAME, value);
}

void CDlgMF::OnChangeFrameNumber()
{
    if (!g_pFrames || g_pFrames->empty())
        return;
    const int count = g_pFrames->size();
    bool ok = false;
    const int n = GetDlgItemInt(IDC_FRAME, &ok);
    if (!ok || !mainframe::FrameNumberValid(n, count)) {
        // The number goes back to the current frame's (once: a current frame that is itself
        // outside the list is not written again and again).
        if (m_restoring)
            return;
        // The write below enters this handler again through textChanged. With 10 frames and
        // g_curFrame at 4, a typed 99 turns into 5, which the nested call accepts as a frame that
        // has not moved.
        m_restoring = true;
        SetDlgItemInt(IDC_FRAME, g_curFrame + 1);
        m_restoring = false;
        return;
    }
    SetSlider(count, n);
    if (theApp.m_pMainFrame)
        theApp.m_pMainFrame->SetStatusText(4, gcFormat(g_langTexts.m_fmtFrames, count));
    const int view = theApp.m_pMainFrame ? theApp.m_pMainFrame->m_curViewId : mainframe::kViewFrames;
    // Compared before g_curFrame is overwritten; afterwards the two would always be equal and no
    // view would repaint.
    const bool moved = n - 1 != g_curFrame;
    g_curFrame = n - 1;
    if (view == mainframe::kViewFrames) {
        if (theApp.m_pMainView) {
            if (moved)
                theApp.m_pMainView->update();
            // Its panes follow even when the number stays (a generator, playback).
            theApp.m_pMainView->RefreshStatus();
        }
        return;
    }
    if (!moved)
        return;
    if (view == mainframe::kViewSphere) {
        if (theApp.m_pSphereView)
            theApp.m_pSphereView->update();
    } else if (theApp.m_pEffectView) {
        theApp.m_pEffectView->update();
    }
}

// Runs at each keystroke: on the way to 50 the 5 is ignored and the old rate stays, then 50 sets a
// 20 ms timer. The text is not rewritten here, since that would disturb an entry in progress.
void CDlgMF::OnEditChangeFps()
{
    bool ok = false;
    const int fps = GetDlgItemInt(IDC_FPS, &ok);
    if (!ok || !mainframe::FpsAccepted(fps))
        return;
    m_rate = fps;
    restartPlayingTimer(mainframe::FpsIntervalMs(fps));
}

// Item 4 gives a rate of 50 and 100 / 5 = 20 ms. An item without a positive interval changes
// neither rate nor timer. ShowFps is needed for direct calls, which do not alter the combo's text
// themselves.
void CDlgMF::OnSelChangeFps(int item)
{
    const int ms = mainframe::FpsListIntervalMs(item);
    if (ms <= 0)
        return;
    m_rate = mainframe::FpsOfListItem(item);
    ShowFps();
    restartPlayingTimer(ms);
}

// Restarts one timer at most, the frame view's before the sphere view's. When neither plays, the
// choice is kept in m_rate alone and is read from there through Fps().
void CDlgMF::restartPlayingTimer(int intervalMs)
{
    if (theApp.m_pMainView && theApp.m_pMainView->m_playing)
        theApp.m_pMainView->RestartPlayTimer(intervalMs);
    else if (theApp.m_pSphereView && theApp.m_pSphereView->m_playing)
        theApp.m_pSphereView->RestartPlayTimer(intervalMs);
}

void CDlgMF::OnDeltaPosSpin(int delta)
{
    const int count = g_pFrames ? g_pFrames->size() : 0;
    // Widened so that the subtraction cannot overflow. From frame 5 the up arrow gives 5 - (-1) =
    // 6; at either end of the list, or with no frames, nothing is written and the number does not
    // wrap round.
    const long long n = static_cast<long long>(GetDlgItemInt(IDC_FRAME)) - delta;
    if (n >= 1 && n <= count)
        SetDlgItemInt(IDC_FRAME, static_cast<int>(n));
}

void CDlgMF::OnSelChangeSet(int index)
{
    if (index < 0)
        return;
    // Item positions serve as set indexes, so item 0 is set number 1. The selection comes first
    // because BringSetLayout depends on it.
    g_frameManager.Select(index);
    // The chosen set's layout becomes the current one.
    if (theApp.m_pMainFrame)
        theApp.m_pMainFrame->BringSetLayout();
}
