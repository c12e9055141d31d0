/*
 * Collects a frame range and one of five ways to change colours, then hands them with the tool
 * area to ColorProcess in a single call. Frame numbers are 1-based in the edits and 0-based in
 * that call. OnOK makes its checks before any frame is processed, and a failed one leaves the
 * dialog open for another try. Two of the ways also need a mask, built from the layout's lamps or
 * from the current frame.
 */
#include "frametools/DlgColorProcess.h"

#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "core/model/LangTexts.h"
#include "core/controls/ColorPickerBtn.h"
#include "frametools/FrameToolsView.h"
#include "core/model/ShellServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace frametools;

namespace {
// A COLORREF holds red in its low byte, while the result runs blue, green, red: 255 (red) gives
// {0, 0, 255}.
std::array<std::uint8_t, 3> bgrOf(COLORREF c)
{
    return {std::uint8_t((c >> 16) & 0xFF), std::uint8_t((c >> 8) & 0xFF), std::uint8_t(c & 0xFF)};
}
} // namespace

CDlgColorProcess::CDlgColorProcess(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Colour Processing"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    auto edit = [this](int id) { return AddNumberEdit(*this, id, 70); };
    // Once in the grid, the radio buttons share the dialog as parent, and Qt then lets only one of
    // them be on. The chain of tests in OnOK relies on this.
    auto radio = [this](int id, const QString& text) {
        auto* r = new QRadioButton(text);
        setItem(id, r);
        return r;
    };
    auto check = [this](int id, const QString& text) {
        auto* c = new QCheckBox(text);
        setItem(id, c);
        return c;
    };
    m_pickerFrom = new CColorPickerBtn;
    m_pickerTo = new CColorPickerBtn;
    setItem(IDC_PICKER_FROM, m_pickerFrom);
    setItem(IDC_PICKER_TO, m_pickerTo);
    auto* swap = new QComboBox;
    // OnOK passes the index of the chosen entry on as the kind of swap, so the order here carries
    // meaning: Blue <-> Red must stay at 3.
    swap->addItems({tr("Blue <-> Green"), tr("Green <-> Red"), tr("B G R -> G R B"), tr("Blue <-> Red"),
                    tr("B G R -> R B G")});
    setItem(IDC_SWAP_KIND, swap);

    grid->addWidget(new QLabel(tr("From frame:")), 0, 0);
    grid->addWidget(edit(IDC_FROM), 0, 1);
    grid->addWidget(new QLabel(tr("To frame:")), 0, 2);
    grid->addWidget(edit(IDC_TO), 0, 3);
    grid->addWidget(radio(IDC_REPLACE, tr("&Replace colour")), 1, 0);
    grid->addWidget(m_pickerFrom, 1, 1);
    grid->addWidget(new QLabel(tr("by")), 1, 2);
    grid->addWidget(m_pickerTo, 1, 3);
    grid->addWidget(radio(IDC_SWAP, tr("&Swap channels")), 2, 0);
    grid->addWidget(swap, 2, 1, 1, 3);
    grid->addWidget(radio(IDC_ADD, tr("&Add to channels")), 3, 0);
    grid->addWidget(edit(IDC_AMOUNT), 3, 1);
    auto* channels = new QHBoxLayout;
    channels->addWidget(check(IDC_BLUE, tr("Blue")));
    channels->addWidget(check(IDC_GREEN, tr("Green")));
    channels->addWidget(check(IDC_RED, tr("Red")));
    grid->addLayout(channels, 3, 2, 1, 2);
    grid->addWidget(radio(IDC_LAMPS, tr("Keep only what the &lamps of the layout show")), 4, 0, 1, 4);
    grid->addWidget(radio(IDC_DARK, tr("Keep only what the &current frame lights")), 5, 0, 1, 4);
    top->addSpacing(8);
    top->addWidget(makeOkCancelRow());
}

bool CDlgColorProcess::OnInitDialog()
{
    // Offers the current frame up to the last: with g_curFrame at 4 and 10 frames, the edits show
    // 5 and 10.
    SetDlgItemInt(IDC_FROM, g_curFrame + 1);
    SetDlgItemInt(IDC_TO, FrameCount());
    CheckDlgButton(IDC_REPLACE, true);
    m_pickerFrom->SetColor(255);   // red
    m_pickerTo->SetColor(65280);   // green
    itemAs<QComboBox>(IDC_SWAP_KIND)->setCurrentIndex(0);
    SetDlgItemInt(IDC_AMOUNT, -255);
    CheckDlgButton(IDC_BLUE, false);
    CheckDlgButton(IDC_GREEN, true);
    CheckDlgButton(IDC_RED, false);
    return true;
}

void CDlgColorProcess::refuse(int id) { RefuseEdit(*this, id); }

void CDlgColorProcess::OnOK()
{
    const int from = GetDlgItemInt(IDC_FROM);
    const int to = GetDlgItemInt(IDC_TO);
    const int frames = FrameCount();
    // The two tests leave 1 <= from <= to <= frames. With 10 frames, 3 to 12 is refused at the To
    // edit, 5 to 3 and 0 to 4 at the From edit. With no frames, no entry passes.
    if (to > frames) {
        refuse(IDC_TO);
        return;
    }
    if (from > to || from < 1) {
        refuse(IDC_FROM);
        return;
    }
    const std::optional<CellRect> area = ToolArea();
    if (!area || area->IsEmpty())
        return;
    const FrameTarget t = CurrentFrameTarget();
    ColorOptions o;
    std::vector<std::uint8_t> mask;
    if (IsDlgButtonChecked(IDC_REPLACE)) {
        o.way = ColorWay::Replace;
        o.from = bgrOf(m_pickerFrom->GetColor());
        o.to = bgrOf(m_pickerTo->GetColor());
    } else if (IsDlgButtonChecked(IDC_SWAP)) {
        o.way = ColorWay::Swap;
        o.swap = itemAs<QComboBox>(IDC_SWAP_KIND)->currentIndex();
    } else if (IsDlgButtonChecked(IDC_ADD)) {
        o.way = ColorWay::Add;
        o.amount = GetDlgItemInt(IDC_AMOUNT);
        o.blue = IsDlgButtonChecked(IDC_BLUE);
        o.green = IsDlgButtonChecked(IDC_GREEN);
        o.red = IsDlgButtonChecked(IDC_RED);
    } else if (IsDlgButtonChecked(IDC_LAMPS)) {
        o.way = ColorWay::Lamps;
        // The layout of the set, when it is not the one loaded; the matrix size is the set's
        // and stays: a layout of another grid size is refused.
        if (ILayoutViewServices* layout = theApp.m_pSculptView ? LayoutViewServices() : nullptr) {
            const QString path = g_frameManager.Name(g_frameManager.GetSelected());
            if (!path.isEmpty() && path != theApp.m_sculptFile)
                layout->LoadLayoutFile(path);
            // A layout that reports 0 columns or rows is not compared, so only a real grid of
            // another size stops the run.
            if (layout->LayoutGridCols() && layout->LayoutGridRows() &&
                (layout->LayoutGridCols() != t.width || layout->LayoutGridRows() != t.height)) {
                gc::messageBox(QString::fromLatin1(kMsgSizeError), {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
                return;
            }
        }
        // Must come after the load above, so that the mask is built with the set's own layout in
        // place.
        mask = BuildLampMask(t.height, t.width);
    } else {
        o.way = ColorWay::Dark;
        const CFrameData* cur = g_pFrames ? g_pFrames->get(g_curFrame) : nullptr;
        if (!cur)
            return;
        mask = NonBlackMask(*cur);
    }
    // Only these two ways are tested: the others leave the mask empty, and none_of is true for an
    // empty range, so they would always be turned away.
    if ((o.way == ColorWay::Lamps || o.way == ColorWay::Dark) &&
        std::none_of(mask.begin(), mask.end(), [](std::uint8_t m) { return m != 0; })) {
        // No lamp to keep leaves every frame as it is: said, and the dialog stays for another
        // way.
        gc::messageBox(o.way == ColorWay::Dark ? tr("The current frame lights no lamp: no frame is changed.")
                                               : tr("The layout holds no lamps: no frame is changed."),
                       {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    // The 1-based range becomes a first index and a count: 5 to 8 gives start 4, count 4.
    const OpResult r = ColorProcess(t, from - 1, to - from + 1, *area, o, mask, ToolHistory());
    ReportResult(r, this);
    // AfterFramesChanged runs only for Done, while the report and the closing of the dialog follow
    // whatever the result is.
    if (r == OpResult::Done)
        AfterFramesChanged();
    EndDialog(gc::IDOK);
}
