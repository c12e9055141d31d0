/*
 * Edits the point count and inner ratio of a star or polygon and redraws an outline as they
 * change. Both controls write straight into the page's members, from which the preview widget
 * fetches its vertices at each paint. OnInitDialog loads the members into the controls,
 * OnKillActive checks the count, and OnOK then applies the values to the selected shapes. The
 * sheet's order matters, because OnOK relies on the count having been checked.
 */
#include "core/controls/RoundRectProper.h"

#include "core/model/LangTexts.h"
#include "platform/ui/MessageService.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygon>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The preview control: a sunken frame on which the page draws the outline with a black pen
// and a white brush.
class CStarPreview : public QFrame {
public:
    explicit CStarPreview(const CRoundRectProper* page) : m_page(page)
    {
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
        setMinimumSize(160, 160);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QFrame::paintEvent(e);
        // Asks the page at each paint, so a changed value needs only an update() of this widget.
        const std::vector<PointI> v = m_page->PreviewOutline();
        if (v.empty())
            return;
        QPolygon poly;
        poly.reserve(qsizetype(v.size()));
        for (const PointI& p : v)
            poly << QPoint(p.x, p.y);
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(poly);
    }

private:
    const CRoundRectProper* m_page;
};

} // namespace

CRoundRectProper::CRoundRectProper(QWidget* parent) : CPropertyPage(IDD, parent)
{
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    m_pointsLabel = new QLabel;
    auto* points = new QLineEdit;
    points->setMaxLength(11);
    points->setFixedWidth(80);
    setItem(IDC_POINTS, points);
    m_pointsLabel->setBuddy(points);
    grid->addWidget(m_pointsLabel, 0, 0);
    grid->addWidget(points, 0, 1, Qt::AlignLeft);

    auto* ratioLabel = new QLabel;
    setItem(IDC_RATIOLABEL, ratioLabel);
    // Reserves room for the longest value, 100, so that the slider does not shift as the number
    // gains or loses digits.
    ratioLabel->setMinimumWidth(ratioLabel->fontMetrics().horizontalAdvance(tr("&Inner radius: %1%").arg(100)) + 4);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setRange(0, 100);
    m_slider->setPageStep(10);
    setItem(IDC_RATIO, m_slider);
    ratioLabel->setBuddy(m_slider);
    grid->addWidget(ratioLabel, 1, 0);
    grid->addWidget(m_slider, 1, 1);
    grid->setColumnStretch(1, 1);

    setMinimumWidth(280);
    m_preview = new CStarPreview(this);
    setItem(IDC_PREVIEW, m_preview);
    top->addWidget(m_preview, 1);

    connect(points, &QLineEdit::textChanged, this, &CRoundRectProper::OnPointsChanged);
    connect(m_slider, &QSlider::valueChanged, this, &CRoundRectProper::OnRatioChanged);
}

bool CRoundRectProper::OnInitDialog()
{
    const bool star = m_shapeType == starpoly::kTypeStar;
    SetTitle(star ? g_langTexts.m_toolPolyStar : g_langTexts.m_toolPolygon);
    // The sheet copied the old title to the tab before calling this method, so the tab needs the
    // new one as well.
    if (CPropertySheet* sheet = Sheet())
        if (auto* tabs = sheet->Tabs())
            tabs->setTabText(tabs->indexOf(this), Title());
    m_pointsLabel->setText(star ? tr("&Points:") : tr("&Sides:"));
    {
        // The blocked signal keeps OnRatioChanged from running twice. The slider also limits the
        // value to its range: a preset ratio of 120 becomes 100, and the call below stores that in
        // the member.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(m_innerRatio);
    }
    OnRatioChanged(m_slider->value());
    SetDlgItemInt(IDC_POINTS, m_pointCount);
    // Called directly because textChanged stays silent when the edit already holds this number;
    // m_typedValid would then keep its old value, initially false, and the preview would stay
    // blank.
    OnPointsChanged();
    m_slider->setVisible(star);
    item(IDC_RATIOLABEL)->setVisible(star);
    m_preview->update();
    return true;
}

void CRoundRectProper::OnPointsChanged()
{
    // A count that cannot be used shows no preview and leaves the member as it was; OK
    // refuses it.
    bool ok = false;
    const int v = GetDlgItemInt(IDC_POINTS, &ok);
    // The range is checked before the value is narrowed: 70000 would otherwise wrap to 4464 in 16
    // bits.
    m_typedValid = ok && starpoly::IsValidPointCount(v);
    if (m_typedValid)
        m_pointCount = static_cast<std::int16_t>(v);
    m_preview->update();
}

void CRoundRectProper::OnRatioChanged(int value)
{
    // Clamping comes before the cast, since a caller passing 300 would otherwise store 44 instead
    // of 100.
    m_innerRatio = static_cast<std::uint8_t>(std::clamp(value, 0, 100));
    if (auto* label = itemAs<QLabel>(IDC_RATIOLABEL))
        label->setText(tr("&Inner radius: %1%").arg(int(m_innerRatio)));
    m_preview->update();
}

bool CRoundRectProper::PreviewShown() const
{
    return m_previewWidth >= 0.0f && m_typedValid;
}

std::vector<PointI> CRoundRectProper::PreviewOutline() const
{
    if (!PreviewShown())
        return {};
    const QRect r = m_preview->rect();
    // Leaves a 10 pixel margin on each side. The far edges use left plus width, as QRect::right()
    // is one less: a rectangle 160 wide from 0 gives 10 to 150.
    const starpoly::RectI inner{r.left() + 10, r.top() + 10, r.left() + r.width() - 10, r.top() + r.height() - 10};
    return starpoly::PreviewVertices(m_shapeType, m_pointCount, m_innerRatio, inner);
}

bool CRoundRectProper::OnKillActive()
{
    bool ok = false;
    const int v = GetDlgItemInt(IDC_POINTS, &ok);
    // Reads the edit again instead of trusting the member, which still holds the last usable count
    // while the text is unusable.
    if (ok && starpoly::IsValidPointCount(v)) {
        m_pointCount = static_cast<std::int16_t>(v);
        return true;
    }
    const QString what = m_shapeType == starpoly::kTypeStar ? tr("points of a star") : tr("sides of a polygon");
    gc::messageBox(tr("The number of %1 must be a whole number from %2 to %3.")
                       .arg(what)
                       .arg(starpoly::kMinPoints)
                       .arg(starpoly::kMaxPoints),
                   QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
    // Puts the user back on the rejected text, selected so that typing replaces it.
    if (auto* edit = itemAs<QLineEdit>(IDC_POINTS)) {
        edit->setFocus();
        edit->selectAll();
    }
    return false;
}

void CRoundRectProper::OnOK()
{
    if (!m_pSelection)
        return;
    const std::vector<starpoly::IStarPolygonShape*> shapes = m_pSelection->SelectedShapes();
    if (shapes.empty())
        return;
    // The count fits in 8 bits because OnKillActive has accepted it, and 255 is the largest count
    // allowed.
    starpoly::ApplyToShapes(shapes, m_shapeType, static_cast<std::uint8_t>(m_pointCount), m_innerRatio);
    m_pSelection->RepaintShapes();
}
