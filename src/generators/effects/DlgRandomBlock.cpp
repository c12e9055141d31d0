/*
 * Builds a form of number edits and a style combo, gives it starting values and turns the entries
 * into one generator run. The constructor only creates the controls; OnInitDialog fills in the
 * defaults and the shape names, so it has to run before Params can return a meaningful style. OnOK
 * collects the values through Params, generates the blocks and then closes the dialog.
 */
#include "generators/effects/DlgRandomBlock.h"

#include "core/model/LangTexts.h"
#include "core/frameview/ViewToolHost.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include <algorithm>

CRandomBlock::CRandomBlock(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Random blocks"));
    auto* form = new QFormLayout(this);
    const std::pair<int, const char*> edits[] = {{IDC_WIDTH, QT_TR_NOOP("Block width:")},
                                                 {IDC_HEIGHT, QT_TR_NOOP("Block height:")},
                                                 {IDC_BLOCKS, QT_TR_NOOP("Blocks per frame:")},
                                                 {IDC_COUNT, QT_TR_NOOP("Frames:")}};
    for (const auto& [id, label] : edits) {
        auto* e = new QLineEdit(this);
        setItem(id, e);
        form->addRow(tr(label), e);
    }
    auto* style = new QComboBox(this);
    setItem(IDC_STYLE, style);
    form->addRow(tr("Style:"), style);
    form->addRow(makeOkCancelRow());
}

bool CRandomBlock::OnInitDialog()
{
    SetDlgItemInt(IDC_WIDTH, 7);
    SetDlgItemInt(IDC_HEIGHT, 7);
    SetDlgItemInt(IDC_BLOCKS, 8);
    SetDlgItemInt(IDC_COUNT, 100);
    if (auto* style = itemAs<QComboBox>(IDC_STYLE)) {
        // Clearing first keeps the shape names from being listed twice if the dialog is
        // initialised again.
        style->clear();
        style->addItems(g_langTexts.m_blockShapes);
        style->setCurrentIndex(0);
    }
    return true;
}

design::RandomBlockParams CRandomBlock::Params() const
{
    design::RandomBlockParams p;
    p.blockWidth = GetDlgItemInt(IDC_WIDTH);
    p.blockHeight = GetDlgItemInt(IDC_HEIGHT);
    p.perFrame = GetDlgItemInt(IDC_BLOCKS);
    p.frames = GetDlgItemInt(IDC_COUNT);
    const auto* style = itemAs<QComboBox>(IDC_STYLE);
    // A combo without a selection reports index -1, which the clamp turns into style 0. An index
    // above 3 becomes 3, so the cast stays within the four styles.
    p.style = static_cast<design::BlockStyle>(std::clamp(style ? style->currentIndex() : 0, 0, 3));
    return p;
}

void CRandomBlock::OnOK()
{
    ViewToolHost host;
    ColorPanelCursor colors;
    design::GenRandomBlocks(host, colors, Params());
    EndDialog(gc::IDOK);
}
