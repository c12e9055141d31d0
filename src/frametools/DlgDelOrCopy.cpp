/*
 * Serves two modes with one set of controls: m_mode decides which radios are shown and which
 * branch OnOK takes. OnOK checks the range, turns it into a zero-based start and a count, and
 * passes these to the frame operation chosen by the radios and, for deleting, by whether there is
 * a selection. Operations that edit frames get the undo history and return an OpResult that is
 * reported before the dialog closes. The plain copy leaves the frames' number and order alone,
 * writes the clipboard and closes on its own path.
 */
#include "frametools/DlgDelOrCopy.h"

#include "core/model/FrameManager.h"
#include "core/model/LangTexts.h"
#include "core/frameview/FrameCommands.h"
#include "frametools/FrameToolsView.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace frametools;

namespace {
const char* const kMsgTooManyFrames = "The clipboard holds at most 65535 frames: choose a shorter range.";
const char* const kMsgLockFailed = "lock memory failed!";
} // namespace

CDlgDelOrCopy::CDlgDelOrCopy(QWidget* parent) : gc::Dialog(IDD, parent)
{
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    auto edit = [this](int id) { return AddNumberEdit(*this, id); };
    auto* from = edit(IDC_FROM);
    auto* to = edit(IDC_TO);
    auto* first = new QPushButton(tr("First"));
    auto* last = new QPushButton(tr("Last"));
    // An auto-default button could take the Enter key in a Qt dialog; with this off on both
    // buttons, Enter is left to the OK row.
    first->setAutoDefault(false);
    last->setAutoDefault(false);
    setItem(IDC_FIRST, first);
    setItem(IDC_LAST, last);
    grid->addWidget(new QLabel(tr("From frame:")), 0, 0);
    grid->addWidget(from, 0, 1);
    grid->addWidget(first, 0, 2);
    grid->addWidget(new QLabel(tr("To frame:")), 1, 0);
    grid->addWidget(to, 1, 1);
    grid->addWidget(last, 1, 2);

    auto radio = [this](int id, const QString& text) {
        auto* r = new QRadioButton(text);
        setItem(id, r);
        return r;
    };
    // Two radio groups, one per mode.
    auto* deleteGroup = new QButtonGroup(this);
    // Separate groups let each mode keep its own checked radio: Qt's exclusive choice works within
    // one group, so checking a copy radio does not clear the delete one.
    auto* copyGroup = new QButtonGroup(this);
    auto grouped = [](QButtonGroup* g, QRadioButton* r) {
        g->addButton(r);
        return r;
    };
    grid->addWidget(grouped(deleteGroup, radio(IDC_DELETE_ALL, tr("Every frame of the range"))), 2, 0, 1, 3);
    grid->addWidget(grouped(deleteGroup, radio(IDC_DELETE_INTERVAL, tr("Keep n frames, delete the next; n:"))), 3, 0, 1, 2);
    grid->addWidget(edit(IDC_INTERVAL), 3, 2);
    grid->addWidget(grouped(copyGroup, radio(IDC_COPY, tr("Copy the range to the clipboard"))), 4, 0, 1, 3);
    grid->addWidget(grouped(copyGroup, radio(IDC_REPEAT, tr("Repeat every frame in place; times:"))), 5, 0, 1, 2);
    grid->addWidget(edit(IDC_REPEAT_COUNT), 5, 2);
    top->addSpacing(8);
    top->addWidget(makeOkCancelRow());
    connect(first, &QPushButton::clicked, this, &CDlgDelOrCopy::OnFirst);
    connect(last, &QPushButton::clicked, this, &CDlgDelOrCopy::OnLast);
}

bool CDlgDelOrCopy::OnInitDialog()
{
    const bool del = m_mode == 1;
    // The title is set here and not in the constructor because m_mode is assigned between
    // construction and DoModal.
    setWindowTitle(del ? tr("Delete Frames") : tr("Copy Frames"));
    SetDlgItemInt(IDC_FROM, g_curFrame + 1);
    SetDlgItemInt(IDC_TO, g_curFrame + 1);
    SetDlgItemInt(IDC_INTERVAL, 1);
    SetDlgItemInt(IDC_REPEAT_COUNT, 1);
    // Both groups get their default, the hidden one too. That does no harm, since OnOK looks at
    // m_mode before it reads a radio.
    CheckDlgButton(IDC_DELETE_ALL, true);
    CheckDlgButton(IDC_COPY, true);
    for (int id : {IDC_DELETE_ALL, IDC_DELETE_INTERVAL, IDC_INTERVAL})
        item(id)->setVisible(del);
    for (int id : {IDC_COPY, IDC_REPEAT, IDC_REPEAT_COUNT})
        item(id)->setVisible(!del);
    return true;
}

void CDlgDelOrCopy::OnFirst() { SetDlgItemInt(IDC_FROM, 1); }
void CDlgDelOrCopy::OnLast() { SetDlgItemInt(IDC_TO, FrameCount()); }

void CDlgDelOrCopy::refuse(int id) { RefuseEdit(*this, id); }

void CDlgDelOrCopy::OnOK()
{
    const int from = GetDlgItemInt(IDC_FROM);
    const int to = GetDlgItemInt(IDC_TO);
    switch (CheckRange(from, to, FrameCount())) {
    case RangeFault::To: refuse(IDC_TO); return;
    case RangeFault::From: refuse(IDC_FROM); return;
    case RangeFault::None: break;
    }
    // The edits are 1-based and inclusive, the operations take a zero-based start and a length:
    // from 3 to 7 gives first 2 and count 5.
    const int first = from - 1;
    const int count = to - first;
    const FrameTarget t = CurrentFrameTarget();
    FrameHistory* history = ToolHistory();
    const std::optional<CellRect> area = ToolArea();
    OpResult r = OpResult::Nothing;
    if (m_mode == 1) {
        const bool interval = IsDlgButtonChecked(IDC_DELETE_INTERVAL);
        int n = 0;
        if (interval) {
            bool ok = false;
            n = GetDlgItemInt(IDC_INTERVAL, &ok);
            // Thinning keeps at most kMaxInterval frames between deletions (its undo step holds
            // the interval in a byte); a larger one is refused rather than held, which would
            // delete frames the user meant to keep. Clearing a selection has no such bound: a
            // step past the range clears its first frame only.
            if (!ok || n < 0 || (n > kMaxInterval && !HasSelection())) {
                refuse(IDC_INTERVAL);
                return;
            }
        }
        // The delete calls work with this copy of the current index, which goes back to g_curFrame
        // below, before AfterFramesChanged runs. A thinning that deletes nothing returns earlier
        // and leaves the global as it was.
        std::int32_t cur = g_curFrame;
        if (HasSelection()) {
            if (area)
                r = ClearArea(t, first, count, *area, interval ? std::min(n, count) + 1 : 1, history);
        } else {
            r = interval ? ThinFrames(t, first, count, n, history, cur) : DeleteFrames(t, first, count, history, cur);
            if (interval && r == OpResult::Nothing) {
                // The range is no longer than the frames the interval keeps: said, and the
                // dialog stays for another interval or range.
                gc::messageBox(tr("No frame is deleted: the range holds %1 frames and the interval keeps %2 "
                                  "before each deletion.")
                                   .arg(count)
                                   .arg(n),
                               {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
                return;
            }
        }
        g_curFrame = cur;
    } else if (IsDlgButtonChecked(IDC_REPEAT)) {
        bool ok = false;
        const int n = GetDlgItemInt(IDC_REPEAT_COUNT, &ok);
        // The count must parse and lie in 1 to kMaxRepeat; otherwise the edit is refused and no
        // frame is touched.
        if (!ok || n < 1 || n > kMaxRepeat) {
            refuse(IDC_REPEAT_COUNT);
            return;
        }
        r = RepeatFrames(t, first, count, n, history);
    } else {
        // The copy: no undo step, no status text.
        if (area) {
            QByteArray block;
            switch (fops::EncodeFrames(*t.frames, first, count, *area, block)) {
            case fops::EditResult::Done: {
                std::vector<std::uint8_t> companion;
                // The companion is built only when the set has W/Y twins. They are aligned and
                // refreshed first because EncodeCompanionWY reads them and not the frames;
                // skipping this could copy stale values. Without twins an empty companion goes
                // along with the block.
                if (t.framesWY) {
                    AlignFramesWY(t);
                    RefreshFramesWY(t); // twins that show what the frames show
                    companion = fops::EncodeCompanionWY(*t.framesWY, first, count, *area);
                }
                PutBlock(block, std::move(companion));
                break;
            }
            // When encoding fails, PutBlock is not reached, so this dialog does not write the
            // clipboard. The message is shown and the dialog still closes, as after a good copy.
            case fops::EditResult::TooManyFrames:
                gc::messageBox(QString::fromLatin1(kMsgTooManyFrames), {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
                break;
            case fops::EditResult::TooLarge:
            case fops::EditResult::MemoryShort:
                gc::messageBox(QString::fromLatin1(kMsgLockFailed), {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
                break;
            default: break;
            }
        }
        EndDialog(gc::IDOK);
        return;
    }
    // Reached by delete, thin, clear and repeat. Whatever the result, the dialog closes after the
    // report, but the views are told of a change only on Done.
    ReportResult(r, this);
    if (r == OpResult::Done)
        AfterFramesChanged();
    EndDialog(gc::IDOK);
}
