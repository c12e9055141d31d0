/*
 * Edits one picture shape in two ways. The swing fields are filled by OnInitDialog and reach the
 * picture only in OnOK, while the colour key buttons change its bitmap at once and then go through
 * BitmapChanged, which refreshes the preview and tells the owner. The preview and the page work
 * both ways: it paints the page's picture and sends eyedropper clicks back to PickColourAt. The
 * picture is borrowed through m_pPicture, which must be set before OnInitDialog for its values to
 * show.
 */
#include "canvas/dialogs/ImageProperty.h"

#include "canvas/ShapeTransform.h"
#include "canvas/dialogs/SpinInput.h"
#include "canvas/shapes/Graphic.h"
#include "core/controls/ColorPickerBtn.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

// The preview control: the picture's bitmap stretched into the frame; a left-button release
// over it is the eyedropper.
class CImagePreview : public QFrame {
public:
    explicit CImagePreview(CImageProperty* page) : m_page(page)
    {
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
        setMinimumSize(240, 180);
        setCursor(Qt::CrossCursor);
    }

protected:
    // Reads the picture anew on each paint, so a bitmap edit needs only an update() to show. The
    // image fills the area inside the frame without keeping its proportions.
    void paintEvent(QPaintEvent* e) override
    {
        QFrame::paintEvent(e);
        if (!m_page->m_pPicture || m_page->m_pPicture->m_bitmap.isNull())
            return;
        QPainter p(this);
        p.drawImage(contentsRect(), m_page->m_pPicture->m_bitmap);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The widget where the button went down also gets the release when the pointer has left
        // it, so the position is tested: dragging off the preview cancels the pick. The point is
        // then mapped to page coordinates, which PickColourAt expects.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_page->PickColourAt(mapTo(m_page, e->position().toPoint()));
        QFrame::mouseReleaseEvent(e);
    }

private:
    CImageProperty* m_page;
};

// The limits of the 16-bit fields that OnOK stores rotation and swing limit in; with the boxes
// held to them, its casts lose nothing.
constexpr int kI16Min = std::numeric_limits<std::int16_t>::min();
constexpr int kI16Max = std::numeric_limits<std::int16_t>::max();

} // namespace

CImageProperty::CImageProperty(QWidget* parent) : CPropertyPage(IDD, parent)
{
    SetTitle(tr("Picture"));
    auto* top = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    top->addLayout(left);
    auto* swing = new QGroupBox(tr("Swing"));
    auto* form = new QGridLayout(swing);
    auto* rotation = new QSpinBox;
    rotation->setRange(kI16Min, kI16Max);
    setItem(IDC_ROTATION, rotation);
    auto* limit = new QSpinBox;
    limit->setRange(kI16Min, kI16Max);
    setItem(IDC_SWING_LIMIT, limit);
    auto* step = new QDoubleSpinBox;
    step->setDecimals(3);
    step->setRange(kI16Min, kI16Max);
    setItem(IDC_SWING_STEP, step);
    const std::pair<const char*, QWidget*> rows[] = {
        {"&Rotation:", rotation}, {"&Limit:", limit}, {"S&tep:", step}};
    int r = 0;
    for (const auto& [text, w] : rows) {
        auto* label = new QLabel(tr(text));
        label->setBuddy(w);
        form->addWidget(label, r, 0);
        form->addWidget(w, r, 1);
        ++r;
    }
    auto* pivots = new QGroupBox(tr("Pivot"));
    auto* pivotGrid = new QGridLayout(pivots);
    auto* pivotGroup = new QButtonGroup(this);
    // Pivots are numbered by rows from the top left: i = 5 lands in row 1, column 2, under id
    // 1168. OnInitDialog and OnOK rely on the ids being consecutive.
    for (int i = 0; i < 9; ++i) {
        auto* radio = new QRadioButton;
        // The radio buttons carry no text, so this name is what a screen reader has to tell them
        // apart.
        radio->setAccessibleName(tr("Pivot %1").arg(i));
        pivotGroup->addButton(radio, i);
        setItem(IDC_PIVOT + i, radio);
        pivotGrid->addWidget(radio, i / 3, i % 3);
    }
    form->addWidget(pivots, r, 0, 1, 2);
    left->addWidget(swing);

    auto* key = new QGroupBox(tr("Colour key"));
    auto* keyGrid = new QGridLayout(key);
    m_colour = new CColorPickerBtn;
    setItem(IDC_COLOR, m_colour);
    auto* colourLabel = new QLabel(tr("&Colour:"));
    colourLabel->setBuddy(m_colour);
    keyGrid->addWidget(colourLabel, 0, 0);
    keyGrid->addWidget(m_colour, 0, 1);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setRange(0, 255);
    setItem(IDC_TOLERANCE, m_slider);
    auto* tolText = new QLineEdit;
    tolText->setReadOnly(true);
    tolText->setFixedWidth(48);
    setItem(IDC_TOLERANCE_TEXT, tolText);
    auto* tolLabel = new QLabel(tr("T&olerance:"));
    tolLabel->setBuddy(m_slider);
    keyGrid->addWidget(tolLabel, 1, 0);
    keyGrid->addWidget(m_slider, 1, 1);
    keyGrid->addWidget(tolText, 1, 2);
    // A factor below 0 would give negative alpha values.
    auto* factor = new QDoubleSpinBox;
    factor->setDecimals(3);
    factor->setRange(0.0, 255.0);
    factor->setSingleStep(0.1);
    setItem(IDC_FACTOR, factor);
    auto* factorLabel = new QLabel(tr("Transparency &factor:"));
    factorLabel->setBuddy(factor);
    keyGrid->addWidget(factorLabel, 2, 0);
    keyGrid->addWidget(factor, 2, 1);
    auto* keyButton = new QPushButton(tr("Make &transparent"));
    setItem(IDC_COLOR_KEY, keyButton);
    auto* paintButton = new QPushButton(tr("&Paint in key colour"));
    setItem(IDC_PAINT_IN_KEY, paintButton);
    // Enter pressed in a field must not edit the bitmap through an auto-default button.
    keyButton->setAutoDefault(false);
    paintButton->setAutoDefault(false);
    keyGrid->addWidget(keyButton, 3, 0);
    keyGrid->addWidget(paintButton, 3, 1, 1, 2);
    left->addWidget(key);
    left->addStretch(1);

    m_preview = new CImagePreview(this);
    setItem(IDC_PREVIEW, m_preview);
    top->addWidget(m_preview, 1);

    // OnInitDialog does not set the factor, so this is its starting value. The pivot checked next
    // stays only when the page has no picture.
    factor->setValue(1.0);
    pivotGroup->button(3)->setChecked(true);
    connect(m_slider, &QSlider::valueChanged, this, &CImageProperty::OnToleranceChanged);
    connect(keyButton, &QPushButton::clicked, this, &CImageProperty::OnColorKey);
    connect(paintButton, &QPushButton::clicked, this, &CImageProperty::OnPaintInKey);
}

bool CImageProperty::OnInitDialog()
{
    if (m_pPicture) {
        SetDlgItemInt(IDC_ROTATION, m_pPicture->m_rotation);
        SetDlgItemInt(IDC_SWING_LIMIT, m_pPicture->m_swingLimit);
        itemAs<QDoubleSpinBox>(IDC_SWING_STEP)->setValue(double(m_pPicture->m_swingStep));
        // A stored pivot above 8 is shown as 8, which keeps the id within the nine radio buttons.
        CheckDlgButton(IDC_PIVOT + std::min<int>(m_pPicture->m_pivot, 8), true);
    }
    m_colour->SetColor(RgbColor(0, 0, 0));
    {
        // The signal is held back because the text is filled by the direct call below. That call
        // is needed in any case: a slider already at the default would emit nothing and leave the
        // text empty.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(kDefaultTolerance);
    }
    OnToleranceChanged(m_slider->value());
    m_preview->update();
    return true;
}

// Without a picture there is nothing to store and the page returns at once.
void CImageProperty::OnOK()
{
    if (!m_pPicture)
        return;
    canvas::SpinBoxesAcceptable(*this, {IDC_ROTATION, IDC_SWING_LIMIT, IDC_SWING_STEP});
    m_pPicture->m_rotation = std::int16_t(itemAs<QSpinBox>(IDC_ROTATION)->value());
    m_pPicture->m_swingLimit = std::int16_t(itemAs<QSpinBox>(IDC_SWING_LIMIT)->value());
    m_pPicture->m_swingStep = float(itemAs<QDoubleSpinBox>(IDC_SWING_STEP)->value());
    // The pivot is written only for a checked button, so with none checked the picture keeps the
    // one it had.
    for (int i = 0; i < 9; ++i)
        if (IsDlgButtonChecked(IDC_PIVOT + i))
            m_pPicture->m_pivot = std::uint8_t(i);
}

COLORREF CImageProperty::KeyColour() const
{
    return m_colour->GetColor();
}

void CImageProperty::OnToleranceChanged(int value)
{
    SetDlgItemInt(IDC_TOLERANCE_TEXT, value);
}

// Only the factor is typed and can be refused; the slider cannot leave 0 to 255. On false neither
// output is written.
bool CImageProperty::TakeKeyValues(float& factor, int& tolerance)
{
    if (!canvas::SpinBoxesAcceptable(*this, {IDC_FACTOR}))
        return false;
    factor = float(itemAs<QDoubleSpinBox>(IDC_FACTOR)->value());
    tolerance = m_slider->value();
    return true;
}

// Call this after the bitmap has been changed, since the owner's callback acts on the new state.
// The callback is optional, and calling an empty std::function would throw, hence the test.
void CImageProperty::BitmapChanged()
{
    m_preview->update();
    if (m_bitmapChanged)
        m_bitmapChanged();
}

void CImageProperty::OnColorKey()
{
    float factor = 1.0f;
    int tolerance = kDefaultTolerance;
    // The picture is tested first, so without one the factor box is not checked and the focus does
    // not move.
    if (!m_pPicture || !TakeKeyValues(factor, tolerance))
        return;
    canvas::ApplyColourKey(m_pPicture->m_bitmap, KeyColour(), tolerance, factor);
    BitmapChanged();
}

// Uses the key colour alone; tolerance and factor play no part, so a bad factor does not block it.
void CImageProperty::OnPaintInKey()
{
    if (!m_pPicture)
        return;
    canvas::PaintInKeyColour(m_pPicture->m_bitmap, KeyColour());
    BitmapChanged();
}

// Reads the colour by rendering one point of the page, not from the bitmap. The result is
// therefore what the user sees: scaled, and blended with the background where the picture is
// partly transparent.
void CImageProperty::PickColourAt(QPoint pagePoint)
{
    if (rect().contains(pagePoint)) {
        // On a high-density screen the grab can hold more than one pixel; the top left one is
        // used.
        const QImage pixel = grab(QRect(pagePoint, QSize(1, 1))).toImage();
        if (!pixel.isNull() && pixel.width() >= 1 && pixel.height() >= 1)
            m_pickedColour = FromQColor(pixel.pixelColor(0, 0));
    }
    // Also runs when nothing was read. The button then goes back to the last picked colour, even
    // if another one had been chosen on it since.
    m_colour->SetColor(m_pickedColour);
}
