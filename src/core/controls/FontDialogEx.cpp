/*
 * Edits one font description through combo and check boxes with a live sample, and wraps that
 * editor in modal dialogs. The description travels from m_lf into the chooser in OnInitDialog and
 * back through TakeFont on OK. The chooser keeps the description set last as a base, so fields
 * that have no control survive the round trip. The derived dialogs add their controls to layouts
 * the base constructor has made, and run the base's OnInitDialog before filling their own items.
 */
#include "core/controls/FontDialogEx.h"

#include "core/controls/ColorPickerBtn.h"
#include "core/model/LangTexts.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// The values are the indexes of the style box, so their order must match the items added in the
// CFontChooser constructor.
enum Style { Regular, Italic, Bold, BoldItalic };
// Limits the validator, the typed size and the size taken from a description alike.
constexpr int kMaxPointSize = 1638;
// These are suggestions only: the box is editable and takes other whole sizes within the limit.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
} // namespace

// ---- the chooser ----

CFontChooser::CFontChooser(bool effects, QWidget* parent) : QWidget(parent), m_effects(effects)
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    top->addLayout(grid);

    m_face = new QFontComboBox;
    m_face->setFontFilters(QFontComboBox::ScalableFonts | QFontComboBox::NonScalableFonts);
    m_face->setMinimumWidth(200);
    m_style = new QComboBox;
    m_style->addItems({tr("Regular"), tr("Italic"), tr("Bold"), tr("Bold Italic")});
    m_size = new QComboBox;
    m_size->setEditable(true);
    for (int s : kSizes)
        m_size->addItem(QString::number(s));
    m_size->setValidator(new QIntValidator(1, kMaxPointSize, m_size));
    // Keeps a typed size from being added to the list when Return is pressed.
    m_size->setInsertPolicy(QComboBox::NoInsert);
    m_size->setMinimumWidth(70);

    auto* faceLabel = new QLabel(tr("&Font:"));
    faceLabel->setBuddy(m_face);
    auto* styleLabel = new QLabel(tr("Font st&yle:"));
    styleLabel->setBuddy(m_style);
    auto* sizeLabel = new QLabel(tr("&Size:"));
    sizeLabel->setBuddy(m_size);
    grid->addWidget(faceLabel, 0, 0);
    grid->addWidget(styleLabel, 0, 1);
    grid->addWidget(sizeLabel, 0, 2);
    grid->addWidget(m_face, 1, 0);
    grid->addWidget(m_style, 1, 1);
    grid->addWidget(m_size, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);

    auto* lower = new QHBoxLayout;
    top->addLayout(lower);
    // Without effects these three controls stay null, so code that uses them has to test m_effects
    // or the pointer first.
    if (m_effects) {
        auto* box = new QGroupBox(tr("Effects"));
        auto* v = new QVBoxLayout(box);
        m_strikeOut = new QCheckBox(tr("Stri&keout"));
        m_underline = new QCheckBox(tr("&Underline"));
        v->addWidget(m_strikeOut);
        v->addWidget(m_underline);
        auto* colorRow = new QHBoxLayout;
        auto* colorLabel = new QLabel(tr("&Colour:"));
        m_color = new CColorPickerBtn;
        m_color->SetColor(0);
        m_color->setFixedSize(56, 24);
        colorLabel->setBuddy(m_color);
        colorRow->addWidget(colorLabel);
        colorRow->addWidget(m_color);
        colorRow->addStretch(1);
        v->addLayout(colorRow);
        lower->addWidget(box);
        connect(m_strikeOut, &QCheckBox::toggled, this, &CFontChooser::UpdateSample);
        connect(m_underline, &QCheckBox::toggled, this, &CFontChooser::UpdateSample);
        connect(m_color, &CColorPickerBtn::colorPicked, this, &CFontChooser::UpdateSample);
    }
    auto* sampleBox = new QGroupBox(tr("Sample"));
    auto* sv = new QVBoxLayout(sampleBox);
    m_sample = new QLabel(QStringLiteral("AaBbYyZz"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumSize(180, 64);
    m_sample->setFrameShape(QFrame::StyledPanel);
    m_sample->setFrameShadow(QFrame::Sunken);
    m_sample->setAutoFillBackground(true);
    sv->addWidget(m_sample);
    lower->addWidget(sampleBox, 1);

    connect(m_face, &QFontComboBox::currentFontChanged, this, &CFontChooser::UpdateSample);
    // GetLogFont reads the text of the face box, so typing in it has to refresh the sample as well
    // as choosing a font.
    connect(m_face, &QComboBox::editTextChanged, this, &CFontChooser::UpdateSample);
    connect(m_style, &QComboBox::currentIndexChanged, this, &CFontChooser::UpdateSample);
    // Empty text, 0 or 1639 leaves m_lastPointSize alone, so GetLogFont has a valid size to work
    // with at any moment of the typing.
    connect(m_size, &QComboBox::editTextChanged, this, [this](const QString& t) {
        bool ok = false;
        const int v = t.trimmed().toInt(&ok);
        if (ok && v >= 1 && v <= kMaxPointSize)
            m_lastPointSize = v;
        UpdateSample();
    });
    // Gives the controls and m_base a common starting state, and draws the first sample, before a
    // caller sets a description.
    SetLogFont(LogFont());
}

int CFontChooser::PointSize() const
{
    return m_lastPointSize;
}

// Loads a description into the controls. The final UpdateSample emits changed(), so listeners also
// hear of values set by code and not only of the user's choices.
void CFontChooser::SetLogFont(const LogFont& lf)
{
    m_base = lf;
    // Without the blockers each control would refresh the sample from a half-loaded state. They
    // also silence the size box's handler, which is why m_lastPointSize is assigned directly
    // below.
    const QSignalBlocker b1(m_face), b2(m_style), b3(m_size);
    QString face = lf.FaceName();
    if (face.isEmpty())
        face = font().family();
    m_face->setCurrentFont(QFont(face));
    // A face that is not in the list is kept as edit text, from which GetLogFont reads it back, so
    // a description with a font missing here does not lose its name.
    if (m_face->currentText() != face)
        m_face->setEditText(face);
    // Weights are reduced to two: 600 shows as bold and comes back as 700, while 500 shows as
    // regular and comes back as 400.
    const bool bold = lf.weight >= 600;
    const bool italic = lf.italic != 0;
    m_style->setCurrentIndex(bold ? (italic ? BoldItalic : Bold) : (italic ? Italic : Regular));
    // A height of 0 states no size and becomes 10 points; other results are clamped to 1 .. 1638.
    const int points = lf.height != 0 ? logfont::PointsFromHeight(lf.height) : 10;
    m_lastPointSize = std::clamp(points, 1, kMaxPointSize);
    m_size->setEditText(QString::number(m_lastPointSize));
    if (m_effects) {
        const QSignalBlocker b4(m_underline), b5(m_strikeOut);
        m_underline->setChecked(lf.underline != 0);
        m_strikeOut->setChecked(lf.strikeOut != 0);
    }
    UpdateSample();
}

// Starts from m_base and overwrites what the controls cover. Without effects, underline and
// strike-out therefore come back as they were set.
LogFont CFontChooser::GetLogFont() const
{
    LogFont lf = m_base;
    lf.height = logfont::HeightFromPoints(m_lastPointSize);
    // Width 0 asks for the face's natural proportions; a width kept from the base would belong to
    // the old height.
    lf.width = 0;
    const int style = m_style->currentIndex();
    lf.weight = (style == Bold || style == BoldItalic) ? 700 : 400;
    lf.italic = (style == Italic || style == BoldItalic) ? 1 : 0;
    QString face = m_face->currentText().trimmed();
    // With the name cleared, the family of the box's current font stands in, so the description
    // does not get an empty face.
    if (face.isEmpty())
        face = m_face->currentFont().family();
    lf.SetFaceName(face);
    if (m_effects) {
        lf.underline = m_underline->isChecked() ? 1 : 0;
        lf.strikeOut = m_strikeOut->isChecked() ? 1 : 0;
    }
    return lf;
}

// Without effects there is no button to hold the colour: the value is dropped and GetColor returns
// 0.
void CFontChooser::SetColor(COLORREF c)
{
    if (m_color)
        m_color->SetColor(c);
    UpdateSample();
}

COLORREF CFontChooser::GetColor() const
{
    return m_color ? m_color->GetColor() : 0;
}

// Renders the description GetLogFont would return now, so sample and result cannot drift apart.
// SetLogFont and SetColor both end here, so a handler of changed() that calls either
// unconditionally would recurse without end.
void CFontChooser::UpdateSample()
{
    QFont f = logfont::ToQFont(GetLogFont());
    // The sample box shows up to a 48-pixel font; larger sizes are shown at that size.
    if (f.pixelSize() > 48)
        f.setPixelSize(48);
    m_sample->setFont(f);
    QPalette pal = m_sample->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, m_effects ? ToQColor(GetColor()) : QColor(Qt::black));
    m_sample->setPalette(pal);
    emit changed();
}

// ---- the framework's dialog ----

CFontDialog::CFontDialog(const LogFont* initial, std::uint32_t flags, QPaintDevice* /*printerDc*/, QWidget* parent)
    : gc::Dialog(0, parent)
    , m_flags(flags)
{
    // The description is copied, so the caller's pointer is needed only during construction.
    if (initial)
        m_lf = *initial;
    else
        m_lf.height = logfont::HeightFromPoints(10);
    setWindowTitle(tr("Font"));
    auto* top = new QVBoxLayout(this);
    auto* middle = new QHBoxLayout;
    top->addLayout(middle);
    m_chooser = new CFontChooser((flags & logfont::CF_EFFECTS) != 0);
    middle->addWidget(m_chooser, 1);
    m_right = new QVBoxLayout;
    middle->addLayout(m_right);
    m_bottom = new QVBoxLayout;
    top->addLayout(m_bottom);
    top->addSpacing(6);
    top->addWidget(makeOkCancelRow());
}

bool CFontDialog::OnInitDialog()
{
    // Loading waits until the dialog starts, so a caller can still change m_lf and m_color after
    // construction.
    m_chooser->SetLogFont(m_lf);
    m_chooser->SetColor(m_color);
    return true;
}

void CFontDialog::TakeFont()
{
    m_lf = m_chooser->GetLogFont();
    // Without effects the chooser would report 0, so the caller's preset colour is kept instead.
    if (m_chooser->EffectsShown())
        m_color = m_chooser->GetColor();
}

void CFontDialog::OnOK()
{
    TakeFont();
    EndDialog(gc::IDOK);
}

// ---- with an explicit character size ----

CFontDialogEx::CFontDialogEx(const LogFont* initial, std::uint32_t flags, QPaintDevice* printerDc, QWidget* parent)
    : CFontDialog(initial, flags, printerDc, parent)
{
    auto* custom = new QCheckBox(g_langTexts.m_lblCustom);
    setItem(IDC_CUSTOM, custom);
    auto* widthLabel = new QLabel(g_langTexts.m_lblWidth);
    auto* width = new QLineEdit;
    setItem(IDC_CHARWIDTH, width);
    auto* heightLabel = new QLabel(g_langTexts.m_lblHeight);
    auto* height = new QLineEdit;
    setItem(IDC_CHARHEIGHT, height);
    widthLabel->setBuddy(width);
    heightLabel->setBuddy(height);
    for (QLineEdit* e : {width, height}) {
        e->setFixedWidth(60);
        e->setMaxLength(11);
    }
    QVBoxLayout* col = RightColumn();
    col->setContentsMargins(8, 0, 0, 0);
    // Leaves roughly the height of the chooser's label row, so the check box starts near the level
    // of the combo boxes.
    col->addSpacing(widthLabel->sizeHint().height() + 6);
    col->addWidget(custom);
    col->addWidget(widthLabel);
    col->addWidget(width);
    col->addWidget(heightLabel);
    col->addWidget(height);
    col->addStretch(1);
    connect(custom, &QCheckBox::toggled, this, &CFontDialogEx::UpdateSizeEdits);
}

bool CFontDialogEx::OnInitDialog()
{
    CFontDialog::OnInitDialog();
    CheckDlgButton(IDC_CUSTOM, m_explicitSize == 1);
    SetDlgItemText(IDC_CHARWIDTH, QString::number(m_charWidth));
    SetDlgItemText(IDC_CHARHEIGHT, QString::number(m_charHeight));
    // A check box emits toggled only when its state changes; one that starts cleared would
    // otherwise leave both edits enabled.
    UpdateSizeEdits();
    return true;
}

void CFontDialogEx::UpdateSizeEdits()
{
    const bool on = IsDlgButtonChecked(IDC_CUSTOM);
    EnableDlgItem(IDC_CHARWIDTH, on);
    EnableDlgItem(IDC_CHARHEIGHT, on);
}

// Checks both numbers before anything is stored, so a refused entry leaves the font, the colour
// and the sizes untouched and the dialog open. The width is tested first, and one message is shown
// per attempt.
void CFontDialogEx::OnOK()
{
    const bool custom = IsDlgButtonChecked(IDC_CUSTOM);
    int values[2] = {m_charWidth, m_charHeight};
    if (custom) {
        const int ids[2] = {IDC_CHARWIDTH, IDC_CHARHEIGHT};
        for (int i = 0; i < 2; ++i) {
            bool ok = false;
            values[i] = GetDlgItemInt(ids[i], &ok);
            if (!ok || values[i] < kMinCharSize || values[i] > kMaxCharSize) {
                gc::messageBox(tr("The character width and height must be whole numbers from %1 to %2.")
                                   .arg(kMinCharSize)
                                   .arg(kMaxCharSize),
                               QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
                // Selecting the refused text lets the user type the replacement straight away.
                if (auto* edit = itemAs<QLineEdit>(ids[i])) {
                    edit->setFocus();
                    edit->selectAll();
                }
                return;
            }
        }
    }
    TakeFont();
    m_explicitSize = custom ? 1 : 0;
    if (custom) {
        // The range test above caps both values at 32767, the largest a 16-bit signed field holds,
        // so the casts lose nothing.
        m_charWidth = static_cast<std::int16_t>(values[0]);
        m_charHeight = static_cast<std::int16_t>(values[1]);
    }
    EndDialog(gc::IDOK);
}

// ---- with the text ----

CFontDialogText::CFontDialogText(const LogFont* initial, std::uint32_t flags, QPaintDevice* printerDc, QWidget* parent)
    : CFontDialog(initial, flags & ~logfont::CF_EFFECTS, printerDc, parent)
{
    // The base was given the flags with CF_EFFECTS removed, so the chooser has no effect controls
    // and TakeFont leaves m_color alone.
    auto* label = new QLabel(g_langTexts.m_lblText);
    auto* edit = new QPlainTextEdit;
    setItem(IDC_TEXT, edit);
    label->setBuddy(edit);
    // Tab moves on to the next control; otherwise it would insert a tab character and hold
    // keyboard users in the edit.
    edit->setTabChangesFocus(true);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setMinimumHeight(96);
    BottomArea()->addWidget(label);
    BottomArea()->addWidget(edit);
}

bool CFontDialogText::OnInitDialog()
{
    CFontDialog::OnInitDialog();
    SetDlgItemText(IDC_TEXT, m_text);
    return true;
}

void CFontDialogText::OnOK()
{
    // Read before the base's OnOK, which ends the dialog. The text is taken as it stands, empty or
    // not.
    m_text = GetDlgItemText(IDC_TEXT);
    CFontDialog::OnOK();
}
