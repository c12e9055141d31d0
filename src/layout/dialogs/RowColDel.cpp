/*
 * Reads six numbers, checks them and thins out rows and columns in a range of frames through
 * layouttransform. The steps of OnOK are ordered: the numbers, the frame range and the block are
 * settled first, then the undo step is saved, and only then are the frames changed. The main view
 * is optional: without it there is no block, no undo step and no repaint.
 */
#include "layout/dialogs/RowColDel.h"

#include "core/model/LangTexts.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/FrameManager.h"
#include "core/model/FrameUndo.h"
#include "core/model/GlowcastApp.h"
#include "frametools/FrameToolsView.h"
#include "layout/transform/RowColDelete.h"
#include "platform/ProgressSink.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <limits>

CRowColDel::CRowColDel(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Delete rows and columns"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    struct Cell {
        int id, row, col;
        QString label;
    };
    const Cell cells[] = {
        {IDC_KEEP_ROWS, 0, 0, tr("Rows to keep:")}, {IDC_DROP_ROWS, 0, 1, tr("Rows to drop:")},
        {IDC_KEEP_COLS, 1, 0, tr("Columns to keep:")}, {IDC_DROP_COLS, 1, 1, tr("Columns to drop:")},
        {IDC_FIRST, 2, 0, tr("From frame:")}, {IDC_LAST, 2, 1, tr("To frame:")},
    };
    for (const Cell& c : cells) {
        auto* e = new QLineEdit;
        setItem(c.id, e);
        grid->addWidget(new QLabel(c.label), c.row, 2 * c.col);
        grid->addWidget(e, c.row, 2 * c.col + 1);
    }
    top->addWidget(makeOkCancelRow());
}

bool CRowColDel::OnInitDialog()
{
    // Keep 1 and drop 1 remove every second row and column unless the user changes them.
    for (int id : {IDC_KEEP_ROWS, IDC_KEEP_COLS, IDC_DROP_ROWS, IDC_DROP_COLS, IDC_FIRST})
        SetDlgItemInt(id, 1);
    SetDlgItemInt(IDC_LAST, g_pFrames ? g_pFrames->size() : 0);
    return true;
}

void CRowColDel::OnOK()
{
    int v[6] = {};
    const int ids[6] = {IDC_KEEP_ROWS, IDC_DROP_ROWS, IDC_KEEP_COLS, IDC_DROP_COLS, IDC_FIRST, IDC_LAST};
    bool ok = true;
    // Stops at the first edit that is no number; ok then stays false and the values read so far
    // are not used.
    for (int i = 0; i < 6 && ok; ++i)
        v[i] = GetDlgItemInt(ids[i], &ok);
    // Follows the order of ids: keep and drop for rows, then for columns.
    const layouttransform::RowColParams p{v[0], v[1], v[2], v[3]};
    if (!ok || !layouttransform::ValidRowColParams(p)) {
        gc::messageBox(g_langTexts.m_msgParamError, {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    const FrameTarget t = CurrentFrameTarget();
    if (t.frames) {
        const layouttransform::RowColRange range = layouttransform::RowColFrames(v[4], v[5], t.frames->size());
        // The range is half open: last - first is its number of frames, so equal ends mean none.
        if (range.first >= range.last) {
            // No frame in the range: said, and the dialog stays for another one.
            frametools::RefuseEdit(*this, IDC_FIRST);
            return;
        }
        CGlowcastView* view = theApp.m_pMainView;
        // Stays empty without the block tool, and whole frames are worked on.
        std::optional<CellRect> block;
        if (view && view->m_blockMode)
            block = view->m_selection;
        // The undo step has to be saved while the frames still hold their old contents.
        if (view)
            view->SaveUndo(FrameUndoStep::Rewrite, range.first, range.last - range.first);
        layouttransform::DeleteRowsColsInFrames(t, range, block, p, theApp.m_mini, gc::reportProgress);
        if (view)
            view->update();
    }
    EndDialog(gc::IDOK);
}
