/*
 * Lets the user pick a picture or a drawing, shows its lamps in a square preview and turns them
 * into a new layout. The load functions fill either the centroids or the drawing, depending on
 * m_sourceDxf, and the count, the preview and OK all read the lamps from there. The preview widget
 * holds no state: it asks the dialog for an image at each paint and passes mouse events back in
 * preview coordinates. OK validates and plans first, and only then calls the layout target,
 * NewLayout before PortsChanged. From there a drawing with usable runs is wired directly, while
 * other input is placed on a grid.
 */
#include "layout/dxf/DlgPixelsIdentify.h"

#include "core/model/LangTexts.h"
#include "core/controls/DocFileDialog.h"
#include "core/model/CtrlData.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "layout/file/LayoutFile.h"
#include "layout/view/LayoutPicture.h"
#include "layout/view/SculptOption.h"
#include "layout/view/SculptView.h"
#include "platform/ByteStream.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The preview square: paints what the dialog renders and hands the mouse to it.
class PreviewArea : public QWidget {
public:
    PreviewArea(CDlgPixelsIdentify* dlg) : m_dlg(dlg)
    {
        // The widget has the same side as the rendered image, so a mouse position is also a pixel
        // of that image and needs no scaling.
        setFixedSize(CDlgPixelsIdentify::kPreviewSide, CDlgPixelsIdentify::kPreviewSide);
        // Without tracking, Qt sends move events only while a button is held, which is all that
        // panning and measuring need.
        setMouseTracking(false);
        // Keeps the right button for mousePressEvent, where it adds or removes a lamp, instead of
        // a context menu here or in a parent.
        setContextMenuPolicy(Qt::PreventContextMenu);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_dlg->RenderPreview());
    }
    void mousePressEvent(QMouseEvent* e) override { m_dlg->PreviewPress(e->button(), e->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // The held buttons are read from buttons(), because button() reports no button for a move
        // event.
        m_dlg->PreviewMove(e->position().toPoint(), (e->buttons() & Qt::LeftButton) != 0);
    }
    void mouseReleaseEvent(QMouseEvent* e) override { m_dlg->PreviewRelease(e->button(), e->position().toPoint()); }

private:
    CDlgPixelsIdentify* m_dlg;
};

// The layout the conversion and the placement make: the layout view's new layout (or the
// controllers alone without a view), the first controller, its port list refreshed.
class ViewLayoutTarget : public IDxfLayoutTarget {
public:
    void NewLayout(int cols, int rows) override
    {
        // The size is stored in both cases; the reset without a view takes no size of its own.
        theApp.m_cols = cols;
        theApp.m_rows = rows;
        if (theApp.m_pSculptView)
            theApp.m_pSculptView->NewLayout(std::uint16_t(cols), std::uint16_t(rows));
        else
            layout::ResetControllersForNewLayout();
        DiscardLampMask();
    }
    // The pointer is borrowed from g_ctrlData. Null means there is no controller, and
    // ConvertToLayout then writes no ports and reports nothing wired.
    CCtrlData* FirstController() override { return g_ctrlData.empty() ? nullptr : g_ctrlData.front().get(); }
    // ConvertToLayout calls this after writing the cells into the ports, so that the port count is
    // updated from the finished wiring before the option page's list is refreshed.
    void PortsChanged() override
    {
        if (CCtrlData* c = FirstController())
            c->UpdatePortCount();
        DiscardLampMask();
        if (theApp.m_pSculptView && theApp.m_pSculptView->m_pOption)
            theApp.m_pSculptView->m_pOption->UpdatePortList(false);
    }
};

void Warn(const QString& text, QWidget* parent, gc::MsgIcon icon = gc::MsgIcon::Warning)
{
    gc::messageBox(text, QString(), gc::MsgButtons::Ok, icon, parent);
}

QString NoPictureLampsText()
{
    return QObject::tr("The picture holds no lamps; the layout is not changed.");
}

QString TooSmallText()
{
    return QStringLiteral("Width or height is too small!");
}

} // namespace

CDlgPixelsIdentify::CDlgPixelsIdentify(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Identify lamps"));
    auto* top = new QVBoxLayout(this);
    m_preview = new PreviewArea(this);
    setItem(IDC_PREVIEW, m_preview);
    // The preview was created without a parent; adding it to the dialog's layout makes it a child,
    // so it is deleted with the dialog.
    top->addWidget(m_preview);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    // Each field takes two grid columns, label and edit, which is why the second field of a row
    // starts at column 2. The id given to setItem is the one the SetDlgItem and GetDlgItem calls
    // use later.
    auto edit = [&](int id, const QString& label, int row, int col, bool readOnly = false) {
        auto* e = new QLineEdit;
        e->setReadOnly(readOnly);
        setItem(id, e);
        grid->addWidget(new QLabel(label), row, col);
        grid->addWidget(e, row, col + 1);
    };
    edit(IDC_WIDTH, tr("Width:"), 0, 0);
    edit(IDC_HEIGHT, tr("Height:"), 0, 2);
    edit(IDC_SPACING_X, tr("Spacing X:"), 1, 0);
    edit(IDC_SPACING_Y, tr("Spacing Y:"), 1, 2);
    edit(IDC_COUNT, tr("Lamps:"), 2, 0, true);
    auto* open = new QPushButton(tr("Open..."));
    setItem(IDC_OPEN, open);
    connect(open, &QPushButton::clicked, this, [this] { OnOpenPicture(); });
    grid->addWidget(open, 2, 2);
    auto* measure = new QCheckBox(tr("Measure"));
    setItem(IDC_MEASURE, measure);
    connect(measure, &QCheckBox::clicked, this, [this] { OnToggleMeasure(); });
    grid->addWidget(measure, 2, 3);
    top->addWidget(makeOkCancelRow());
}

CDlgPixelsIdentify::~CDlgPixelsIdentify() = default;

// Returns an empty string when the user cancels. OnInitDialog then closes the dialog, while
// OnOpenPicture keeps what is loaded.
QString CDlgPixelsIdentify::AskPath()
{
    const QStringList filters = m_sourceDxf ? QStringList{QStringLiteral("DXF (*.dxf *.DXF)"), tr("All files (*)")}
                                            : layoutview::PictureFileFilters();
    CDocFileDialog dlg(true, QString(), filters, this);
    if (dlg.DoModal() != gc::IDOK)
        return QString();
    return dlg.m_path;
}

bool CDlgPixelsIdentify::OnInitDialog()
{
    m_viewSize = kPreviewSide;
    m_scrollX = m_scrollY = 0;
    SetDlgItemText(IDC_SPACING_X, pixels::SpacingText(m_spacingX));
    SetDlgItemText(IDC_SPACING_Y, pixels::SpacingText(m_spacingY));
    SetDlgItemInt(IDC_WIDTH, 0);
    SetDlgItemInt(IDC_HEIGHT, 0);
    // No lamps are loaded at this point on a fresh dialog, so this also disables OK until a load
    // succeeds.
    ShowCount();
    QString path = m_path;
    if (path.isEmpty())
        path = AskPath();
    if (path.isEmpty()) {
        EndDialog(gc::IDCANCEL);
        return true;
    }
    const bool ok = m_sourceDxf ? LoadDrawing(path) : LoadPicture(path);
    // A drawing that fails to load ends the import, but after a failed picture the dialog stays
    // open so that another can be chosen.
    if (m_sourceDxf && !ok)
        EndDialog(gc::IDCANCEL);
    return true;
}

std::size_t CDlgPixelsIdentify::LampCount() const
{
    return m_sourceDxf ? m_dxf.m_points.size() : m_centroids.size();
}

void CDlgPixelsIdentify::ShowCount()
{
    SetDlgItemInt(IDC_COUNT, int(LampCount()));
    // Without a lamp there is nothing to import: OK would only make an empty layout.
    EnableDlgItem(gc::IDOK, LampCount() > 0);
}

void CDlgPixelsIdentify::ShowDrawing()
{
    const double f = m_dxf.Hundredths() ? 100.0 : 1.0;
    // Adding 1.5 before truncating rounds to the nearest unit and counts both edges: an extent of
    // 120 gives 121. With the factor 100, an extent of 0.5 gives 51.
    SetDlgItemInt(IDC_WIDTH, int(std::trunc((m_dxf.m_maxX - m_dxf.m_minX) * f + 1.5)));
    SetDlgItemInt(IDC_HEIGHT, int(std::trunc((m_dxf.m_maxY - m_dxf.m_minY) * f + 1.5)));
    m_spacingX = m_dxf.m_spacingX;
    m_spacingY = m_dxf.m_spacingY;
    SetDlgItemText(IDC_SPACING_X, pixels::SpacingText(m_spacingX));
    SetDlgItemText(IDC_SPACING_Y, pixels::SpacingText(m_spacingY));
    ShowCount();
}

bool CDlgPixelsIdentify::LoadDrawing(const QString& path)
{
    // Read into a local first and moved into m_dxf only once accepted, so a failure leaves the
    // drawing, m_path and the fields untouched.
    CDxfFile drawing;
    DxfMsg r = drawing.ReadFile(path);
    if (r == DxfMsg::None && drawing.m_points.empty())
        r = DxfMsg::NoLamps;
    if (r != DxfMsg::None) {
        // The file is named, and where it could not be read at all, the system's reason.
        const QString why = r == DxfMsg::OpenFail ? gc::readFailureReason(path) : QString();
        gc::fileMessageBox(DxfMsgText(r), path, why, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return false;
    }
    m_dxf = std::move(drawing);
    m_path = path;
    ShowDrawing();
    m_preview->update();
    return true;
}

bool CDlgPixelsIdentify::LoadPicture(const QString& path)
{
    QString why;
    QImage picture = layoutview::LoadPictureFile(path, &why);
    if (picture.isNull()) {
        // The picture shown before (if any) stays.
        gc::fileMessageBox(tr("The picture could not be opened."), path, why, gc::MsgButtons::Ok, gc::MsgIcon::Warning,
                           this);
        return false;
    }
    m_path = path;
    m_pPicture = std::move(picture);
    m_centroids.clear();
    // An offset kept from a larger picture could lie outside the new one, so panning starts again
    // at the top left.
    m_scrollX = m_scrollY = 0;
    m_picWidth = m_pPicture.width();
    m_picHeight = m_pPicture.height();
    const pixels::Blobs blobs = pixels::FindLamps(m_pPicture);
    m_centroids = blobs.centroids;
    if (blobs.sized) {
        m_blobW = blobs.blobW;
        m_blobH = blobs.blobH;
    }
    if (const auto region = pixels::RegionOf(m_centroids)) {
        m_region = *region;
        SetDlgItemInt(IDC_WIDTH, m_region.width());
        SetDlgItemInt(IDC_HEIGHT, m_region.height());
    }
    ShowCount();
    m_preview->update();
    return true;
}

void CDlgPixelsIdentify::OnOpenPicture()
{
    const QString path = AskPath();
    if (path.isEmpty())
        return;
    if (m_sourceDxf)
        LoadDrawing(path);
    else
        LoadPicture(path);
}

void CDlgPixelsIdentify::OnToggleMeasure()
{
    // m_measure is the state the mouse handlers test; the check box is set from it, not read.
    m_measure = m_measure ? 0 : 1;
    CheckDlgButton(IDC_MEASURE, m_measure != 0);
}

QImage CDlgPixelsIdentify::RenderPreview() const
{
    const int s = m_viewSize;
    QImage image(s, s, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    QPainter p(&image);
    if (m_sourceDxf) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        // Leaves a margin of 10 pixels on each side: a 520 pixel preview gives the drawing a box
        // of 500.
        m_dxf.DrawPreview(p, 10, 10, s - 20, s - 20);
    } else if (!m_pPicture.isNull()) {
        p.drawImage(QPoint(0, 0), m_pPicture, QRect(m_scrollX, m_scrollY, s, s));
        p.setPen(QPen(QColor(255, 0, 155, 255), 1));
        p.setBrush(Qt::NoBrush);
        // Tests the top left corner of a lamp's box, so the area is widened by one lamp size to
        // keep lamps cut by an edge. With a side of 520 and a lamp width of 10, x may run from -10
        // to 529.
        const QRect visible(-m_blobW, -m_blobH, s + 2 * m_blobW, s + 2 * m_blobH);
        for (const QPoint& c : m_centroids) {
            const QPoint at(c.x() - m_blobW / 2 - m_scrollX, c.y() - m_blobH / 2 - m_scrollY);
            if (visible.contains(at))
                p.drawEllipse(QRect(at.x(), at.y(), m_blobW, m_blobH));
        }
    }
    // The line exists only during a measuring drag; PreviewRelease clears m_dragging, and the next
    // paint drops it.
    if (m_measure && m_dragging) {
        p.setPen(QPen(QColor(255, 0, 255), 1));
        p.drawLine(m_pressPt, m_lastPt);
    }
    return image;
}

void CDlgPixelsIdentify::PreviewPress(Qt::MouseButton b, QPoint at)
{
    if (b == Qt::LeftButton) {
        m_pressPt = m_lastPt = at;
        m_dragging = true;
        return;
    }
    if (b != Qt::RightButton || m_sourceDxf)
        return;
    // Centroids are in picture coordinates, so the scroll offset is added: a click at (10, 20)
    // with the picture scrolled by (100, 50) addresses (110, 70).
    pixels::ToggleLampAt(m_centroids, at + QPoint(m_scrollX, m_scrollY), m_blobW, m_blobH);
    // A lamp added outside the region widens it.
    if (const auto region = pixels::RegionOf(m_centroids)) {
        const pixels::Region r = *region;
        // The region only grows here. If removing a lamp leaves r inside it, neither the region
        // nor the width and height fields change, so typed values survive.
        if (r.left < m_region.left || r.top < m_region.top || r.right > m_region.right || r.bottom > m_region.bottom
            || m_region.width() <= 0) {
            // While the region is still empty its left and top mean nothing and could win the
            // minimum, so the values of r are used alone.
            m_region.left = std::min(m_region.width() > 0 ? m_region.left : r.left, r.left);
            m_region.top = std::min(m_region.height() > 0 ? m_region.top : r.top, r.top);
            m_region.right = std::max(m_region.right, r.right);
            m_region.bottom = std::max(m_region.bottom, r.bottom);
            SetDlgItemInt(IDC_WIDTH, m_region.width());
            SetDlgItemInt(IDC_HEIGHT, m_region.height());
        }
    }
    ShowCount();
    m_preview->update();
}

void CDlgPixelsIdentify::PreviewMove(QPoint at, bool leftHeld)
{
    // A drag must have begun with a press in the preview; a held button alone is not enough.
    if (!leftHeld || !m_dragging)
        return;
    if (m_measure) {
        // While measuring, m_lastPt is the free end of the line; while panning it is the previous
        // mouse position.
        m_lastPt = at;
        m_preview->update();
        return;
    }
    if (m_pPicture.isNull() || m_sourceDxf)
        return;
    // Previous minus current makes the picture follow the pointer: dragging from x 300 to 290
    // scrolls 10 to the right.
    const QPoint d = m_lastPt - at;
    // An 800 pixel wide picture in a 520 view scrolls from 0 to 280. For a smaller picture the
    // inner max keeps the upper bound at 0, since std::clamp requires it not to be below the lower
    // one.
    m_scrollX = std::clamp(m_scrollX + d.x(), 0, std::max(0, m_picWidth - m_viewSize));
    m_scrollY = std::clamp(m_scrollY + d.y(), 0, std::max(0, m_picHeight - m_viewSize));
    // Each event must add only its own step; without this the whole distance since the press would
    // be added again every time.
    m_lastPt = at;
    m_preview->update();
}

void CDlgPixelsIdentify::PreviewRelease(Qt::MouseButton b, QPoint at)
{
    if (b != Qt::LeftButton)
        return;
    const bool was = m_dragging;
    // Cleared before the message box opens, so the drag is already over while the message is
    // shown.
    m_dragging = false;
    if (m_measure && was) {
        // The distance is signed, in preview pixels with y downwards: from (100, 50) to (160, 40)
        // gives dx 60 and dy -10.
        const QPoint d = at - m_pressPt;
        gc::messageBox(QStringLiteral("dx: %1\r\ndy: %2").arg(d.x()).arg(d.y()), QString(), gc::MsgButtons::Ok,
                       gc::MsgIcon::Information, this);
    }
    m_preview->update();
}

void CDlgPixelsIdentify::OnOK()
{
    const std::optional<float> sx = pixels::ParseSpacing(GetDlgItemText(IDC_SPACING_X));
    const std::optional<float> sy = pixels::ParseSpacing(GetDlgItemText(IDC_SPACING_Y));
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!sx || !sy || !(*sx > 0) || !(*sy > 0)) {
        Warn(DxfMsgText(DxfMsg::BadSpacing), this);
        return;
    }
    if (LampCount() == 0) {
        Warn(m_sourceDxf ? DxfMsgText(DxfMsg::NoLamps) : NoPictureLampsText(), this);
        return;
    }
    // The fields hold drawing units per cell, the planning code wants cells per unit. A spacing of
    // 6 becomes about 0.167, so an extent of 120 gives trunc(20 + 1.5) = 21 columns.
    const float cellsX = 1.0f / *sx, cellsY = 1.0f / *sy;
    ViewLayoutTarget target;

    if (m_sourceDxf && !m_dxf.m_lines.empty()) {
        // Planning is const and touches no layout, so a refusal here can still leave the dialog
        // open with everything as it was.
        const DxfConversion plan = m_dxf.PlanConversion(cellsX, cellsY);
        if (!plan.ok()) {
            Warn(DxfMsgText(plan.message, plan.wantCols, plan.wantRows), this);
            return;
        }
        // When no lamp could be wired to a run, control falls through to the grid placement below.
        if (plan.wiredLamps > 0) {
            // Plans again with the same values, then creates the layout and fills the ports. It
            // also removes the wired lamps from m_dxf.m_points, so LampCount is lower afterwards.
            m_dxf.ConvertToLayout(cellsX, cellsY, target, &m_conversion);
            // From here the members hold cells per unit, no longer the spacing shown in the
            // fields; the placement path below does the same.
            m_spacingX = cellsX;
            m_spacingY = cellsY;
            m_hResult = QImage();
            QStringList notes;
            // The first two counts do not overlap: of 100 lamps with 90 wired and 6 without a free
            // port, 4 are reported as off the runs.
            if (m_conversion.unwiredLamps > 0)
                notes << tr("%1 lamps were left unwired: the controller has no free port for their runs.")
                             .arg(m_conversion.unwiredLamps);
            if (m_conversion.offRunLamps > 0)
                notes << tr("%1 lamps were not on any cable run.").arg(m_conversion.offRunLamps);
            if (m_conversion.markerConflicts > 0)
                notes << tr("%1 runs named a port that another run had named; they were wired to free ports.")
                             .arg(m_conversion.markerConflicts);
            if (!notes.isEmpty())
                Warn(notes.join(u'\n'), this, gc::MsgIcon::Information);
            EndDialog(gc::IDOK);
            return;
        }
    }

    bool okW = false, okH = false;
    // Width and height matter only on this path; wired runs take their grid from the drawing's
    // extents.
    const int w = GetDlgItemInt(IDC_WIDTH, &okW), h = GetDlgItemInt(IDC_HEIGHT, &okH);
    // Negative values must stop here, because the casts to unsigned below would turn -1 into
    // 4294967295.
    if (!okW || !okH || w < 0 || h < 0) {
        Warn(g_langTexts.m_msgParamError, this);
        return;
    }
    const pixels::Placement placed =
        m_sourceDxf ? pixels::PlaceDrawingLamps(m_dxf, unsigned(w), unsigned(h), cellsX, cellsY)
                    : pixels::PlacePictureLamps(m_centroids, m_region, unsigned(w), unsigned(h), cellsX, cellsY);
    // Every refusal returns before NewLayout, so the current layout survives and the user can
    // correct the fields.
    switch (placed.message) {
    case pixels::PlaceMsg::None: break;
    case pixels::PlaceMsg::BadSpacing: Warn(DxfMsgText(DxfMsg::BadSpacing), this); return;
    case pixels::PlaceMsg::GridTooLarge:
        Warn(DxfMsgText(DxfMsg::GridTooLarge, placed.wantCols, placed.wantRows), this);
        return;
    case pixels::PlaceMsg::NoMemory: Warn(g_langTexts.m_msgMemoryFull, this); return;
    }
    m_spacingX = cellsX;
    m_spacingY = cellsY;
    m_hResult = placed.picture;
    m_unplaced = placed.unplaced;
    target.NewLayout(placed.cols, placed.rows);
    target.PortsChanged();
    // Lamps without a cell are reported but do not undo the import: the layout is already made and
    // the dialog still closes with OK.
    if (placed.unplaced > 0) {
        const QString text = m_sourceDxf && m_dxf.m_curveMode == 0 ? g_langTexts.m_msgDxfRadius : TooSmallText();
        Warn(text + u'\n' + tr("%1 lamps found no free cell.").arg(placed.unplaced), this, gc::MsgIcon::Stop);
    }
    EndDialog(gc::IDOK);
}
