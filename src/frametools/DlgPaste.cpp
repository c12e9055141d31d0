/*
 * Collects the paste settings and runs PasteBlock with the clipboard's frames. OnOK goes from
 * cheap checks to costly ones: a block and an area must exist, then the times, then room for the
 * new frames, then the question about differing sizes, and only then the paste itself. Each step
 * that fails returns with the dialog open and the frames untouched. The mode combo drives the
 * combine combo, which matters only when existing frames are drawn over.
 */
#include "frametools/DlgPaste.h"

#include "core/model/FrameManager.h"
#include "core/model/LangTexts.h"
#include "core/frameview/FrameCommands.h"
#include "frametools/FrameToolsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace frametools;

CDlgPaste::CDlgPaste(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Paste"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    auto* pos = AddNumberEdit(*this, IDC_POSITION);
    auto* times = AddNumberEdit(*this, IDC_TIMES);
    auto* last = new QPushButton(tr("Last"));
    last->setAutoDefault(false);
    setItem(IDC_LAST, last);
    auto combo = [this](int id, const QStringList& items) {
        auto* c = new QComboBox;
        c->addItems(items);
        setItem(id, c);
        return c;
    };
    auto* mode = combo(IDC_MODE, {tr("Insert after the frame"), tr("Overwrite from the frame")});
    combo(IDC_MIRROR, {tr("No mirror"), tr("Left-right"), tr("Top-bottom"), tr("Both")});
    // The index is cast straight to Blend in OnOK and the mirror index is passed on as a number,
    // so the entries of both lists must keep the order of those values.
    combo(IDC_BLEND, {tr("Copy"), tr("OR"), tr("XOR"), tr("Mix"), tr("Transparent"), tr("Lighten")});
    auto* reverse = new QCheckBox(tr("&Reverse order"));
    setItem(IDC_REVERSE, reverse);
    grid->addWidget(new QLabel(tr("Frame:")), 0, 0);
    grid->addWidget(pos, 0, 1);
    grid->addWidget(last, 0, 2);
    grid->addWidget(new QLabel(tr("Times:")), 1, 0);
    grid->addWidget(times, 1, 1);
    grid->addWidget(new QLabel(tr("Mode:")), 2, 0);
    grid->addWidget(mode, 2, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Mirror:")), 3, 0);
    grid->addWidget(item(IDC_MIRROR), 3, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Combine:")), 4, 0);
    grid->addWidget(item(IDC_BLEND), 4, 1, 1, 2);
    grid->addWidget(reverse, 5, 0, 1, 3);
    top->addSpacing(8);
    top->addWidget(makeOkCancelRow());
    connect(last, &QPushButton::clicked, this, &CDlgPaste::OnLast);
    connect(mode, &QComboBox::currentIndexChanged, this, &CDlgPaste::OnSelChangeMode);
}

bool CDlgPaste::OnInitDialog()
{
    SetDlgItemInt(IDC_POSITION, g_curFrame + 1);
    SetDlgItemInt(IDC_TIMES, 1);
    for (int id : {IDC_MODE, IDC_MIRROR, IDC_BLEND})
        itemAs<QComboBox>(id)->setCurrentIndex(0);
    CheckDlgButton(IDC_REVERSE, false);
    // Called by hand because setting a combo to the index it already has emits no signal; on first
    // opening the combine combo would otherwise stay enabled in insert mode.
    OnSelChangeMode();
    return true;
}

void CDlgPaste::OnLast() { SetDlgItemInt(IDC_POSITION, FrameCount()); }

void CDlgPaste::OnSelChangeMode() { EnableDlgItem(IDC_BLEND, itemAs<QComboBox>(IDC_MODE)->currentIndex() == 1); }

void CDlgPaste::OnOK()
{
    // The clipboard is read anew at each OK, so a block copied while the dialog is open is the one
    // pasted.
    const std::optional<ClipboardFrames> clip = ReadBlock();
    const std::optional<CellRect> area = ToolArea();
    if (!clip) {
        SayNoFramesOnClipboard(this); // the dialog stays for a copy made meanwhile
        return;
    }
    if (!area || area->IsEmpty())
        return;
    const FrameTarget t = CurrentFrameTarget();
    const bool insert = itemAs<QComboBox>(IDC_MODE)->currentIndex() == 0;
    // An overwrite of no times would paste nothing: refused like a bad frame number (an insert
    // takes at least once).
    if (!insert && GetDlgItemInt(IDC_TIMES) < 1) {
        RefuseEdit(*this, IDC_TIMES);
        return;
    }
    // New frames that cannot fit are refused before the user is asked anything.
    const long long n = static_cast<long long>(clip->block.m_frames.size());
    const long long times = std::max(GetDlgItemInt(IDC_TIMES), 1);
    // Counts the frames the set would grow by. A block of 3 pasted twice adds 6 when inserted;
    // overwriting from frame 9 of 10 gives 9 - 1 + 6 - 10 = 4, and an overwrite that ends within
    // the set gives 0. The product is taken in 64 bits, as a large times value could overflow an
    // int.
    const long long fresh = insert ? n * times
                                   : std::max<long long>(GetDlgItemInt(IDC_POSITION) - 1 + n * times - FrameCount(), 0);
    // The fixed limit is tested before PasteFits so that the cast to int sees a bounded number.
    // When no frame is added, neither test is made.
    if (fresh > 0 && (fresh > kMaxPasteFrames || !fops::PasteFits(static_cast<int>(fresh), t))) {
        ReportResult(OpResult::MemoryShort, this);
        return;
    }
    if (fops::PasteSizeDiffers(clip->block, *area)
        && gc::messageBox(fops::PasteSizeQuestion(clip->block, *area), tr("Paste"), gc::MsgButtons::YesNo,
                          gc::MsgIcon::Question, this)
               != gc::IDYES)
        return;
    PasteOptions o;
    o.insert = insert;
    o.times = GetDlgItemInt(IDC_TIMES);
    // A combo with nothing selected reports -1; the clamps here and below turn that into the first
    // entry and keep the cast to Blend in range.
    o.mirror = std::clamp(itemAs<QComboBox>(IDC_MIRROR)->currentIndex(), 0, 3);
    o.blend = static_cast<Blend>(std::clamp(itemAs<QComboBox>(IDC_BLEND)->currentIndex(), 0, 5));
    o.reverse = IsDlgButtonChecked(IDC_REVERSE);
    bool ok = false;
    const int position = GetDlgItemInt(IDC_POSITION, &ok);
    // An unreadable position is treated like one that PasteBlock rejects: the position edit is
    // refused and the dialog stays.
    const OpResult r = ok ? PasteBlock(clip->block, *area, position, o, t, clip->companionWY,
                                       ToolHistory())
                          : OpResult::BadParameter;
    if (r == OpResult::BadParameter) {
        RefuseEdit(*this, IDC_POSITION);
        return;
    }
    ReportResult(r, this);
    // Only a lack of memory keeps the dialog open here; with any other result left at this point
    // the views are refreshed and it closes.
    if (r == OpResult::MemoryShort)
        return;
    AfterFramesChanged(FramesStatusText(FrameCount()));
    EndDialog(gc::IDOK);
}
