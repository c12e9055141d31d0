/*
 * Builds a modeless tool window around the effect view's selection. The shapes are copied into a
 * list whose row i matches m_listed[i], a block arrives through SetBlock, and Apply hands
 * selection, block and radio choices to the mapping before asking the view to redraw and record an
 * undo step. The view owns the window and both work on the view's selection, so the list is
 * refilled when the two differ. Closing runs through the view's own command, which destroys the
 * window.
 */
#include "canvas/DlgMapGrid.h"

#include "canvas/EffectView.h"
#include "canvas/GridMapping.h"
#include "core/model/CommandIds.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Gives the buttons consecutive ids from firstId in the order of the texts, which Mode and
// PointMode rely on when they subtract the first id. The first button starts checked.
QButtonGroup* RadioGroup(gc::Dialog& dlg, QGroupBox* box, int firstId, std::initializer_list<const char*> texts)
{
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    int id = firstId;
    for (const char* t : texts) {
        auto* b = new QRadioButton(CDlgMapGrid::tr(t), box);
        layout->addWidget(b);
        group->addButton(b, id);
        dlg.setItem(id, b);
        ++id;
    }
    group->button(firstId)->setChecked(true);
    return group;
}

} // namespace

CDlgMapGrid::CDlgMapGrid(CEffectView* view) : gc::Dialog(IDD, view), m_view(view)
{
    setWindowTitle(tr("Map Grid"));
    setWindowFlag(Qt::Tool);
    setModal(false);
    // The view holds this window in a unique_ptr, so Qt must not delete it on close as well.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItem(IDC_LIST, m_list);
    auto* count = new QLabel(this);
    auto* block = new QLabel(this);
    setItem(IDC_COUNT, count);
    setItem(IDC_BLOCK, block);
    auto* remove = new QPushButton(tr("&Remove"), this);
    auto* apply = new QPushButton(tr("&Apply"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    setItem(IDC_REMOVE, remove);
    setItem(IDC_APPLY, apply);
    setItem(gc::IDCANCEL, cancel);
    // Enter presses none of them: the window only closes by Cancel.
    for (QPushButton* b : {remove, apply, cancel})
        b->setAutoDefault(false);
    connect(remove, &QPushButton::clicked, this, &CDlgMapGrid::OnRemove);
    connect(apply, &QPushButton::clicked, this, &CDlgMapGrid::OnApply);
    connect(cancel, &QPushButton::clicked, this, &CDlgMapGrid::pressCancel);

    auto* modeBox = new QGroupBox(tr("Shapes on the block"), this);
    m_mode = RadioGroup(*this, modeBox, IDC_MODE_ROWS, {"One per &row", "One per &column", "All on one &cell"});
    auto* pointBox = new QGroupBox(tr("Lamps"), this);
    m_points = RadioGroup(*this, pointBox, IDC_POINTS_PIECES, {"&Pieces", "R&ound dots", "&Square dots"});

    auto* info = new QGridLayout;
    info->addWidget(new QLabel(tr("Shapes:"), this), 0, 0);
    info->addWidget(count, 0, 1);
    info->addWidget(new QLabel(tr("Block:"), this), 1, 0);
    info->addWidget(block, 1, 1);
    auto* side = new QVBoxLayout;
    side->addLayout(info);
    side->addWidget(modeBox);
    side->addWidget(pointBox);
    side->addStretch(1);
    side->addWidget(remove);
    side->addWidget(apply);
    side->addWidget(cancel);
    auto* top = new QHBoxLayout(this);
    top->addWidget(m_list, 1);
    top->addLayout(side);

    // Called by hand because no modal loop runs here. The list and both labels must already exist
    // and be registered, since it fills them.
    OnInitDialog();
    // Beside the grid rather than over its top-left cells, where blocks begin.
    if (view) {
        adjustSize();
        const QPoint corner = view->mapToGlobal(QPoint(view->width(), 0));
        move(corner.x() - width() - 40, corner.y() + 30);
    }
    show();
}

bool CDlgMapGrid::OnInitDialog()
{
    FillList();
    SetDlgItemText(IDC_BLOCK, canvas::BlockText(m_block));
    return true;
}

void CDlgMapGrid::FillList()
{
    // Clearing the list also drops the user's marked lines, which is why SelectionChanged compares
    // first and refills only on a difference.
    m_list->clear();
    m_listed = m_view ? m_view->m_selection : std::vector<CGraphic*>{};
    m_list->addItems(canvas::MappingLines(m_listed));
    SetDlgItemInt(IDC_COUNT, int(m_listed.size()));
}

void CDlgMapGrid::SelectionChanged()
{
    if (m_view && m_view->m_selection != m_listed)
        FillList();
}

void CDlgMapGrid::SetBlock(int left, int top, int right, int bottom)
{
    m_block = {left, top, right, bottom};
    SetDlgItemText(IDC_BLOCK, canvas::BlockText(m_block));
}

int CDlgMapGrid::Mode() const
{
    // checkedId is -1 when no button is checked; the clamp turns that into the first choice. With
    // button 1165 checked the result is 2.
    return std::max(m_mode->checkedId() - IDC_MODE_ROWS, 0);
}

int CDlgMapGrid::PointMode() const
{
    return std::max(m_points->checkedId() - IDC_POINTS_PIECES, 0);
}

void CDlgMapGrid::OnRemove()
{
    // Runs from the last row up, so that taking out row i leaves the numbers of the rows still to
    // visit unchanged and m_listed can be erased at the same index.
    for (int i = m_list->count() - 1; i >= 0; --i) {
        if (!m_list->item(i)->isSelected())
            continue;
        delete m_list->takeItem(i);
        if (std::size_t(i) < m_listed.size())
            m_listed.erase(m_listed.begin() + i);
    }
    if (m_view)
        m_view->m_selection = m_listed;
    SetDlgItemInt(IDC_COUNT, m_list->count());
    if (m_view)
        m_view->update();
}

void CDlgMapGrid::OnApply()
{
    if (!m_view)
        return;
    // The selected set's own height: grid row r is its frame row G - 1 - r.
    const int set = g_frameManager.GetSelected();
    // Without a valid selected set the row count of the matrix is used.
    const int rows = set >= 0 && set < g_frameManager.GetCount() ? g_frameManager.Height(set) : theApp.m_rows;
    // The shapes stay the same but the cells they sample change, so the list is refilled here;
    // CanvasChanged would see an equal selection and leave the old lines.
    if (canvas::MapShapesOntoBlock(m_view->m_selection, m_block, canvas::MapMode(Mode()), PointMode(), rows, set))
        FillList();
    m_view->CanvasChanged();
    // The mapping and the rebuilt lamps are one edit of the canvas, taken back by one undo.
    if (!m_view->m_selection.empty())
        m_view->SaveUndoStep();
}

void CDlgMapGrid::OnOK()
{
}

void CDlgMapGrid::OnCancel()
{
    // The command ends in the view deleting this dialog, so it is queued to run after this method
    // has returned. The lambda holds its own QPointer and does nothing if the view is gone by
    // then.
    done(gc::IDCANCEL);
    if (m_view)
        QMetaObject::invokeMethod(
            m_view.data(), [v = m_view] { if (v) v->OnCommand(cmd::EffectMapGrid); }, Qt::QueuedConnection);
}
