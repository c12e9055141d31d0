/*
 * Runs the Color panel: it creates the controls, paints the palette, strip and read marker itself,
 * and turns mouse gestures into calls on the sequence model. Modifier keys choose the kind of
 * addition, while rules and gradient settings are read from the controls at the moment of use. The
 * combo box mirrors the saved library: item 0 is the default wheel, item k is entry k, and
 * m_thumbs runs in step with it. Loading, saving or deleting an entry first compares the files
 * with m_library, and an edit reaches the disk before m_library takes it over.
 */
#include "generators/DlgColor.h"

#include "core/model/GlowcastApp.h"
#include "core/model/LangTexts.h"
#include "core/controls/ColorPickerBtn.h"
#include "core/controls/XPButton.h"
#include "platform/AppPaths.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

CDlgColor* g_pDlgColor = nullptr;

using namespace colorseq;

namespace {

// Where the controls sit (client coordinates of the 250-pixel-wide page).
constexpr QRect kStripRect{6, 104, 238, 20};
// The band above the strip where the marker can be gripped and the read position shows as a tip.
// It has to hold the whole marker, whose tip lies one pixel above the strip and whose base lies
// kMarkerHeight above that: 6 of the 8 rows.
constexpr int kBandHeight = 8;
constexpr int kMarkerHalfWidth = 5;
constexpr int kMarkerHeight = 5;

constexpr std::array<int, 6> kToolBitmaps{240, 241, 163, 166, 165, 242};
constexpr std::array<COLORREF, 6> kToolTransparent{0xC0C0C0, 0xC0C0C0, 0x00FF00, 0x00FF00, 0x00FF00, 0xC0C0C0};

QString libraryReadPath(const QString& name) { return gc::AppPaths::readPath(name); }

// Pictures of the six tools on their transparent colour, for a language without bitmaps.
QPixmap drawnToolPicture(int tool, COLORREF transparent)
{
    QPixmap pm(20, 20);
    pm.fill(ToQColor(transparent));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, tool >= 2);
    QPen pen(Qt::black, 1.5);
    p.setPen(pen);
    switch (tool) {
    case 0: { // selection
        QPen dash(Qt::black, 1, Qt::DashLine);
        p.setPen(dash);
        p.drawRect(3, 4, 13, 11);
        break;
    }
    case 1: { // pencil
        QPainterPath path;
        path.moveTo(4, 16);
        path.lineTo(5, 12);
        path.lineTo(14, 3);
        path.lineTo(17, 6);
        path.lineTo(8, 15);
        path.closeSubpath();
        p.setBrush(QColor(240, 200, 80));
        p.drawPath(path);
        break;
    }
    case 2: // line
        p.drawLine(QPointF(3.5, 16.5), QPointF(16.5, 3.5));
        break;
    case 3: // rectangle
        p.drawRect(QRectF(3.5, 5.5, 13, 9));
        break;
    case 4: // ellipse
        p.drawEllipse(QRectF(2.5, 4.5, 15, 11));
        break;
    default: { // flood fill: a tipped bucket with a drop
        QPainterPath bucket;
        bucket.moveTo(4, 9);
        bucket.lineTo(10, 3);
        bucket.lineTo(16, 9);
        bucket.lineTo(10, 15);
        bucket.closeSubpath();
        p.setBrush(QColor(90, 140, 220));
        p.drawPath(bucket);
        p.setBrush(QColor(90, 140, 220));
        p.drawEllipse(QRectF(14, 12, 3.5, 5));
        break;
    }
    }
    return pm;
}

QLabel* label(const QString& text, QWidget* parent, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    return l;
}

} // namespace

// ---------------------------------------------------------------------------------------------

CDlgColorName::CDlgColorName(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Save colour sequence"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Name of the sequence (may be left empty):"), this));
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(80);
    setItem(IDC_NAME, edit);
    layout->addWidget(edit);
    layout->addWidget(makeOkCancelRow());
}

void CDlgColorName::OnOK()
{
    const QString name = GetDlgItemText(IDC_NAME).trimmed();
    // The name is checked while the dialog is still open, so that a refused one can be corrected
    // in place: the edit gets the focus with its text selected, and EndDialog is not reached.
    // m_name takes the trimmed text, so blanks alone become the empty name of an unnamed entry.
    if (!colorlib::IsStorableName(name)) {
        gc::messageBox(tr("A name cannot contain '[', ']', '=' or a line break."), QString(), gc::MsgButtons::Ok,
                       gc::MsgIcon::Warning, this);
        if (auto* edit = itemAs<QLineEdit>(IDC_NAME)) {
            edit->setFocus();
            edit->selectAll();
        }
        return;
    }
    m_name = name;
    EndDialog(gc::IDOK);
}

// ---------------------------------------------------------------------------------------------

CDlgColor::CDlgColor(QWidget* parent) : CPanelDialog(IDD, parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    buildControls();

    // The start state: step size 8 by step size, step count 32, the default sequence, the
    // background picker from the application, red as the current colour.
    SetDlgItemInt(IDC_STEP_SIZE, 8);
    CheckDlgButton(IDC_BY_STEP_SIZE, true);
    SetDlgItemInt(IDC_STEP_COUNT, 32);
    // Gradient() reads the step fields, so they must be filled before this call. The rule boxes
    // play no part: BuildDefault uses rules of its own, both off.
    m_sequence.BuildDefault(Gradient());
    const auto& bg = theApp.m_bgColor; // B, G, R
    // The application keeps the bytes as B, G, R while ColorRef takes R, G, B, hence the reversed
    // indices. OnBackgroundButton writes them back in the stored order.
    m_bgPicker->SetColor(ColorRef(bg[2], bg[1], bg[0]));
    SetColor(ColorRef(255, 0, 0));

    // The library list: item 0 is the default sequence.
    ColorLibrary library;
    QString reason;
    const QString path = libraryReadPath(colorlib::LibraryFileName());
    // When the library is refused, the local one stays empty and the list shows just the default
    // sequence. The status is kept because libraryUnchanged needs it to tell an empty library from
    // one that could not be used.
    m_libraryStatus = colorlib::ReadLibrary(path, libraryReadPath(colorlib::NamesFileName()), library, &reason);
    listLibrary(library);
    if (m_libraryStatus == colorlib::ReadStatus::Refused)
        gc::messageBox(tr("The colour library \"%1\" cannot be used: %2.\nIt is left as it is.").arg(path, reason),
                       QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, nullptr);

    OnToolButton(0);
    SetDlgItemInt(IDC_PEN_WIDTH, 1);
    m_tip = QString::number(m_sequence.ReadPos() + 1);
    Refresh();

    SetColorSequenceSource(this);
    show();
}

CDlgColor::~CDlgColor()
{
    // The global pointers are cleared only while they still point here; if another panel has
    // registered itself since, its registration must survive.
    if (GetColorSequenceSource() == this)
        SetColorSequenceSource(nullptr);
    if (g_pDlgColor == this)
        g_pDlgColor = nullptr;
}

// Lays the controls out from top to bottom with y as the running position. Controls that are read
// or changed later are registered under their id with setItem, which is how the value getters and
// Refresh find them. The palette, the marker band and the filled strip are not widgets: paintEvent
// draws them, so the space above kStripRect must stay free. A new row needs its own increase of y,
// and the rows after it then move along.
void CDlgColor::buildControls()
{
    // The strip's placeholder: shown while the sequence is empty.
    auto* strip = new QLabel(g_langTexts.m_lblNoColours, this);
    strip->setGeometry(kStripRect);
    strip->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    strip->setAlignment(Qt::AlignCenter);
    // Clicks on the placeholder must reach the panel; otherwise an empty sequence could not get
    // its first colour by a click on the strip.
    strip->setAttribute(Qt::WA_TransparentForMouseEvents);
    setItem(IDC_STRIP, strip);

    int y = kStripRect.bottom() + 8;
    label(g_langTexts.m_lblColours, this, QRect(6, y + 2, 52, 20));
    auto* count = new QLineEdit(this);
    count->setGeometry(58, y, 48, 22);
    count->setReadOnly(true);
    count->setFocusPolicy(Qt::NoFocus);
    setItem(IDC_COUNT, count);
    auto* clear = new QPushButton(g_langTexts.m_lblClear, this);
    clear->setGeometry(112, y - 1, 64, 24);
    clear->setToolTip(g_langTexts.m_tipClear);
    setItem(IDC_CLEAR, clear);
    auto* del = new QPushButton(g_langTexts.m_lblDelete, this);
    del->setGeometry(180, y - 1, 64, 24);
    del->setToolTip(g_langTexts.m_tipDelete);
    setItem(IDC_DELETE, del);
    connect(clear, &QPushButton::clicked, this, &CDlgColor::OnClear);
    // clicked() carries no modifier keys, so the keyboard is asked at that moment; Ctrl and Shift
    // choose what is deleted.
    connect(del, &QPushButton::clicked, this, [this] { OnDelete(QGuiApplication::queryKeyboardModifiers()); });

    // The gradient.
    y += 30;
    auto* bySize = new QRadioButton(g_langTexts.m_lblStepSize, this);
    bySize->setGeometry(6, y, 96, 22);
    setItem(IDC_BY_STEP_SIZE, bySize);
    auto* stepSize = new QLineEdit(this);
    stepSize->setGeometry(104, y, 48, 22);
    stepSize->setValidator(new QIntValidator(0, 999999, stepSize));
    setItem(IDC_STEP_SIZE, stepSize);
    y += 26;
    auto* byCount = new QRadioButton(g_langTexts.m_lblStepCount, this);
    byCount->setGeometry(6, y, 96, 22);
    setItem(IDC_BY_STEP_COUNT, byCount);
    auto* stepCount = new QLineEdit(this);
    stepCount->setGeometry(104, y, 48, 22);
    stepCount->setValidator(new QIntValidator(0, 999999, stepCount));
    setItem(IDC_STEP_COUNT, stepCount);
    // Beside the gradient: the W and Y rules.
    auto* wRule = new QCheckBox(g_langTexts.m_lblGreyAsW, this);
    wRule->setGeometry(160, y - 26, 86, 22);
    wRule->setToolTip(g_langTexts.m_tipGreyAsW);
    setItem(IDC_W_RULE, wRule);
    auto* yRule = new QCheckBox(g_langTexts.m_lblYellowAsY, this);
    yRule->setGeometry(160, y, 86, 22);
    yRule->setToolTip(g_langTexts.m_tipYellowAsY);
    setItem(IDC_Y_RULE, yRule);
    auto* gradientGroup = new QButtonGroup(this);
    gradientGroup->addButton(bySize);
    gradientGroup->addButton(byCount);

    // The pickers.
    y += 34;
    label(g_langTexts.m_lblColour, this, QRect(6, y + 3, 70, 20));
    m_colourPicker = new CColorPickerBtn(this);
    m_colourPicker->setGeometry(80, y, 100, 26);
    m_colourPicker->setToolTip(g_langTexts.m_tipColour);
    setItem(IDC_COLOR, m_colourPicker);
    // A picker reports a colour chosen from its palette with clicked().
    connect(m_colourPicker, &CColorPickerBtn::clicked, this,
            [this] { OnColourPicked(GetColor(), QGuiApplication::queryKeyboardModifiers()); });
    y += 30;
    label(g_langTexts.m_lblBackground, this, QRect(6, y + 3, 70, 20));
    m_bgPicker = new CColorPickerBtn(this);
    m_bgPicker->setGeometry(80, y, 100, 26);
    m_bgPicker->setToolTip(g_langTexts.m_tipBackground);
    setItem(IDC_BACKGROUND, m_bgPicker);
    connect(m_bgPicker, &CColorPickerBtn::clicked, this, &CDlgColor::OnBackgroundButton);

    // The library.
    y += 38;
    label(g_langTexts.m_lblLibrary, this, QRect(6, y, 100, 18));
    y += 18;
    m_libraryCombo = new QComboBox(this);
    m_libraryCombo->setGeometry(6, y, 238, 26);
    m_libraryCombo->setIconSize(QSize(64, 16));
    m_libraryCombo->setMaxVisibleItems(16);
    setItem(IDC_LIBRARY, m_libraryCombo);
    // activated reports a choice made by the user, even of the item already shown, and is not sent
    // by setCurrentIndex. Choosing the current entry again therefore loads it again.
    connect(m_libraryCombo, &QComboBox::activated, this, [this](int) { LoadFromLibrary(); });
    y += 30;
    auto* save = new QPushButton(g_langTexts.m_lblLibrarySave, this);
    save->setGeometry(6, y, 117, 24);
    setItem(IDC_LIB_SAVE, save);
    auto* remove = new QPushButton(g_langTexts.m_lblLibraryDelete, this);
    remove->setGeometry(127, y, 117, 24);
    setItem(IDC_LIB_DELETE, remove);
    connect(save, &QPushButton::clicked, this, &CDlgColor::SaveToLibrary);
    connect(remove, &QPushButton::clicked, this, &CDlgColor::DeleteFromLibrary);

    // The frame view's drawing tools.
    y += 40;
    label(g_langTexts.m_lblDrawingTools, this, QRect(6, y, 200, 18));
    y += 20;
    // Listed in the order of the tool numbers: i is also the index into m_toolButtons, the offset
    // from IDC_TOOL_FIRST and the argument of OnToolButton.
    const QString* const toolNames[] = {
        &g_langTexts.m_toolSelect, &g_langTexts.m_toolPencil,  &g_langTexts.m_toolLine,
        &g_langTexts.m_toolRectangle, &g_langTexts.m_toolEllipse, &g_langTexts.m_toolFill,
    };
    for (int i = 0; i < 6; ++i) {
        auto* b = new CXPButton(this);
        b->setGeometry(6 + i * 40, y, 36, 32);
        b->setToolTip(*toolNames[i]);
        m_toolButtons[static_cast<std::size_t>(i)] = b;
        setItem(IDC_TOOL_FIRST + i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { OnToolButton(i); });
    }
    setToolPictures();
    y += 40;
    label(g_langTexts.m_lblPenWidth, this, QRect(6, y + 2, 70, 20));
    auto* pen = new QSpinBox(this);
    pen->setGeometry(80, y, 60, 24);
    pen->setRange(1, 99);
    setItem(IDC_PEN_WIDTH, pen);
    auto* fill = new QCheckBox(g_langTexts.m_lblFilled, this);
    fill->setGeometry(150, y, 90, 24);
    setItem(IDC_FILL, fill);
}

void CDlgColor::setToolPictures()
{
    for (int i = 0; i < 6; ++i) {
        CXPButton* b = m_toolButtons[static_cast<std::size_t>(i)];
        const int id = kToolBitmaps[static_cast<std::size_t>(i)];
        const COLORREF transparent = kToolTransparent[static_cast<std::size_t>(i)];
        const bool shipped = QFile::exists(QStringLiteral(":/bitmap/%1.png").arg(id))
                             || QFile::exists(QStringLiteral(":/bitmap/%1.bmp").arg(id));
        // The drawn picture steps in both when the resources hold neither a .png nor a .bmp for
        // this id and when SetBitmaps reports anything but BitmapsDone.
        if (!shipped || b->SetBitmaps(id, transparent, 0, 0) != CXPButton::BitmapsDone)
            b->SetBitmaps(drawnToolPicture(i, transparent), transparent);
    }
}

// ---- drawing state ----

std::uint32_t CDlgColor::GetColor() const { return m_colourPicker->GetColor(); }

void CDlgColor::SetColor(std::uint32_t colorRef) { m_colourPicker->SetColor(colorRef & 0x00FFFFFF); }

int CDlgColor::PenWidth() const { return GetDlgItemInt(IDC_PEN_WIDTH); }

bool CDlgColor::IsFilled() const { return IsDlgButtonChecked(IDC_FILL); }

void CDlgColor::OnBackgroundButton()
{
    const COLORREF c = m_bgPicker->GetColor();
    theApp.m_bgColor = {static_cast<std::uint8_t>(BlueOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                        static_cast<std::uint8_t>(RedOf(c))};
    Refresh();
}

void CDlgColor::OnToolButton(int index)
{
    if (index < 0 || index > 5)
        return;
    // The buttons act as a radio group, and m_tool is what tells which one is down, so the old
    // button is released before m_tool changes. Choosing the same tool again leaves it down
    // because the release comes first.
    if (m_tool < m_toolButtons.size() && m_toolButtons[m_tool])
        m_toolButtons[m_tool]->SetCheck(0, true);
    m_tool = static_cast<std::uint16_t>(index);
    m_toolButtons[m_tool]->SetCheck(1, true);
}

// ---- the sequence ----

AppendRules CDlgColor::Rules() const { return {IsDlgButtonChecked(IDC_W_RULE), IsDlgButtonChecked(IDC_Y_RULE)}; }

GradientSettings CDlgColor::Gradient() const
{
    GradientSettings g;
    // Anything but a checked step-count button means step-size mode. The size is raised to at
    // least 1, while a count of 0 passes through unchanged; GradientSteps then gives 0 and a
    // gradient adds nothing.
    g.mode = IsDlgButtonChecked(IDC_BY_STEP_COUNT) ? GradientMode::StepCount : GradientMode::StepSize;
    g.stepSize = std::max(1, GetDlgItemInt(IDC_STEP_SIZE));
    g.stepCount = GetDlgItemInt(IDC_STEP_COUNT);
    return g;
}

void CDlgColor::showAddRefused()
{
    gc::messageBox(tr("The colour sequence can hold at most %1 colours. Nothing was added.").arg(kMaxEntries),
                   QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
}

AddResult CDlgColor::AddColour(COLORREF colour, std::uint16_t levels, COLORREF colourWY)
{
    const AddResult r = m_sequence.AddColour(colour, levels, colourWY, Rules(), Gradient());
    if (r == AddResult::TooLong)
        showAddRefused();
    return r;
}

AddResult CDlgColor::AddColourByRules(COLORREF colour)
{
    const ColorSeqEntry t = EntryByRules(colour, Rules());
    // Goes through the panel's own AddColour and not the model's AddColourByRules, so that a
    // refused addition is shown to the user. m_colorWY is 0x00RRGGBB but the parameter is a
    // COLORREF, hence the conversion.
    return AddColour(colour, t.m_levels, ColorRefFromRgb(t.m_colorWY));
}

AddResult CDlgColor::AppendColour(COLORREF colour)
{
    const AddResult r = m_sequence.Append(colour, Rules());
    if (r == AddResult::TooLong)
        showAddRefused();
    return r;
}

void CDlgColor::SetColorReadPosition(int position)
{
    m_sequence.SetReadPos(position);
    // The position is read back because the model may have clamped it, and the tip counts from 1.
    // The repaint below covers just the band, widened because the marker reaches kMarkerHalfWidth
    // beyond its tip at both ends of the strip.
    m_tip = QString::number(m_sequence.ReadPos() + 1);
    update(BandRect().adjusted(-kMarkerHalfWidth - 1, 0, kMarkerHalfWidth + 1, 0));
}

void CDlgColor::Refresh()
{
    SetDlgItemInt(IDC_COUNT, m_sequence.Count());
    // The label lies over the painted strip and would cover the colours, so it is hidden as soon
    // as there is an entry. Its geometry stays valid while hidden, which StripRect relies on.
    if (QWidget* placeholder = item(IDC_STRIP))
        placeholder->setVisible(m_sequence.Count() < 1);
    m_tip = QString::number(m_sequence.ReadPos() + 1);
    update();
}

void CDlgColor::OnClear()
{
    m_sequence.Clear();
    Refresh();
}

void CDlgColor::OnDelete(Qt::KeyboardModifiers keys)
{
    if (m_sequence.Count() < 1)
        return;
    DeleteMode mode = DeleteMode::Last;
    if (keys & Qt::ControlModifier)
        mode = DeleteMode::AfterReadPos;
    else if (keys & Qt::ShiftModifier)
        mode = DeleteMode::AtReadPos;
    m_sequence.Delete(mode);
    Refresh();
}

void CDlgColor::OnColourPicked(COLORREF colour, Qt::KeyboardModifiers keys)
{
    // Without Ctrl nothing is added here: the picker already holds the new colour, and a later
    // click on the strip uses it.
    if (keys & Qt::ControlModifier)
        AddColourByRules(colour);
    Refresh();
}

// ---- the library ----

QPixmap CDlgColor::Thumbnail(std::span<const std::uint32_t> rgbColours)
{
    QImage thumb(64, 16, QImage::Format_RGB32);
    thumb.fill(Qt::black);
    if (!rgbColours.empty()) {
        // One pixel per colour, which drawImage stretches or squeezes to 64 x 16. Without a
        // smoothing hint it picks pixels and does not blend them, so a sequence of more than 64
        // colours shows a selection of them.
        QImage row(static_cast<int>(rgbColours.size()), 1, QImage::Format_RGB32);
        auto* px = reinterpret_cast<QRgb*>(row.scanLine(0));
        for (std::size_t i = 0; i < rgbColours.size(); ++i)
            px[i] = 0xFF000000u | (rgbColours[i] & 0x00FFFFFFu);
        QPainter p(&thumb);
        p.drawImage(QRect(0, 0, 64, 16), row);
    }
    QPixmap pm = QPixmap::fromImage(thumb);
    // Black pixels become transparent, so black colours in a sequence show the background of the
    // list, and a thumbnail of no colours is transparent all over.
    pm.setMask(pm.createMaskFromColor(Qt::black, Qt::MaskInColor));
    return pm;
}

void CDlgColor::listLibrary(const ColorLibrary& library)
{
    m_library = library;
    m_thumbs.clear();
    const QSignalBlocker block(m_libraryCombo);
    m_libraryCombo->clear();

    // Item 0: the default sequence.
    ColorSequenceModel wheel;
    // Uses the default settings and not the panel's, so the picture of item 0 stays the same
    // whatever the step fields hold.
    wheel.BuildDefault(GradientSettings{});
    std::vector<std::uint32_t> wheelColours;
    for (const ColorSeqEntry& e : wheel.m_entries)
        wheelColours.push_back(e.m_color);
    m_thumbs.push_back(Thumbnail(wheelColours));
    m_libraryCombo->addItem(QIcon(m_thumbs.back()), QString());
    m_libraryCombo->setItemData(0, g_langTexts.m_tipDefaultWheel, Qt::ToolTipRole);

    for (int k = 1; k <= m_library.Count(); ++k) {
        m_thumbs.push_back(Thumbnail(m_library.Colours(k)));
        m_libraryCombo->addItem(QIcon(m_thumbs.back()), m_library.Label(k));
    }
    m_libraryCombo->setCurrentIndex(0);
    m_librarySel = 0;
}

void CDlgColor::selectLibraryItemQuietly(int index)
{
    const QSignalBlocker block(m_libraryCombo);
    m_libraryCombo->setCurrentIndex(index);
    m_librarySel = m_libraryCombo->currentIndex();
}

// Stands before each action on a stored entry: it reads the files again and returns true only when
// they match m_library. On a mismatch it takes over and lists the fresh library, tells the user
// and returns false, and the caller drops the action, because a number chosen from the old list
// might now mean another entry. When the files cannot be used it says so and leaves m_library and
// the list alone.
bool CDlgColor::libraryUnchanged()
{
    ColorLibrary fresh;
    QString reason;
    const QString path = libraryReadPath(colorlib::LibraryFileName());
    const colorlib::ReadStatus status =
        colorlib::ReadLibrary(path, libraryReadPath(colorlib::NamesFileName()), fresh, &reason);
    if (status == colorlib::ReadStatus::Refused) {
        gc::messageBox(tr("The colour library \"%1\" cannot be used: %2.\nIt is left as it is.").arg(path, reason),
                       QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return false;
    }
    // After a refused start m_library is empty, and a library that has since gone missing would
    // compare equal to it. The status test forces a new listing in that case, which also replaces
    // the stored status.
    if (fresh.SameAs(m_library) && !(m_libraryStatus == colorlib::ReadStatus::Refused))
        return true;
    const int keep = m_librarySel;
    m_libraryStatus = status;
    listLibrary(fresh);
    // The selection is kept by index, not by content. With item 4 selected, a fresh list of 3
    // items falls back to item 0.
    selectLibraryItemQuietly(keep < m_libraryCombo->count() ? keep : 0);
    gc::messageBox(tr("The colour library \"%1\" was changed outside this window. The list now shows it as it is; "
                      "please try again.")
                       .arg(path),
                   QString(), gc::MsgButtons::Ok, gc::MsgIcon::Information, this);
    return false;
}

void CDlgColor::LoadFromLibrary()
{
    const int index = m_libraryCombo->currentIndex();
    if (index <= 0) {
        if (m_sequence.BuildDefault(Gradient()) == AddResult::TooLong) {
            showAddRefused();
            // The user's choice has already moved the combo box, so a refusal must put the former
            // selection back.
            selectLibraryItemQuietly(m_librarySel);
            return;
        }
    } else {
        const int wanted = index;
        selectLibraryItemQuietly(m_librarySel); // stays as it was unless the load succeeds
        // libraryUnchanged can show a message and rebuild the list. The former item is therefore
        // selected before the call, and the wanted index is tested against the combo box after it.
        if (!libraryUnchanged() || wanted >= m_libraryCombo->count())
            return;
        if (!m_sequence.LoadColours(m_library.Colours(wanted)))
            return; // Parse holds every entry to the sequence's limit
        selectLibraryItemQuietly(wanted);
    }
    m_librarySel = m_libraryCombo->currentIndex();
    SetColorReadPosition(0);
    Refresh();
    setFocus();
}

void CDlgColor::SaveToLibrary()
{
    // Item 0 is the default sequence, so a full library of 199 entries makes 200 items.
    if (m_libraryCombo->count() >= colorlib::kMaxEntries + 1)
        return; // the library is full
    if (m_sequence.Count() < 1) {
        gc::messageBox(tr("The colour sequence is empty: there is nothing to save."), QString(), gc::MsgButtons::Ok,
                       gc::MsgIcon::Information, this);
        return;
    }
    CDlgColorName ask(this);
    if (ask.DoModal() != gc::IDOK)
        return;
    // Checked after the name dialog has closed, because the files can change while it is open. A
    // new step that waits for the user belongs before this check, not between it and the write.
    if (!libraryUnchanged())
        return;

    std::vector<std::uint32_t> colours;
    colours.reserve(m_sequence.m_entries.size());
    // The library stores m_color alone. The W and Y levels and the 5-channel colour are not saved,
    // so a sequence loaded again has both colours equal and levels 0.
    for (const ColorSeqEntry& e : m_sequence.m_entries)
        colours.push_back(e.m_color);
    ColorLibrary next;
    switch (m_library.Append(colours, ask.m_name, next)) {
    case ColorLibrary::EditResult::Done:
        break;
    case ColorLibrary::EditResult::BadName:
        gc::messageBox(tr("A name cannot contain '[', ']', '=' or a line break."), QString(), gc::MsgButtons::Ok,
                       gc::MsgIcon::Warning, this);
        return;
    default:
        return;
    }
    QString error;
    // next is a separate library, so when the write fails m_library and the list still show the
    // state before the attempt.
    if (!colorlib::WriteLibrary(next, gc::AppPaths::writePath(colorlib::LibraryFileName()),
                                gc::AppPaths::writePath(colorlib::NamesFileName()), &error)) {
        gc::messageBox(tr("The colour library could not be written (%1).\nThe sequence was not saved.").arg(error),
                       QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    // Memory must follow the disk from here on; otherwise the next libraryUnchanged would find a
    // difference and report this panel's own save as an outside change.
    m_library = std::move(next);
    m_libraryStatus = colorlib::ReadStatus::Ok;
    const int k = m_library.Count();
    // Adding one item is enough: Append puts the entry at the end, so the numbers of the other
    // entries do not move. The selection stays where it was.
    m_thumbs.push_back(Thumbnail(m_library.Colours(k)));
    const QSignalBlocker block(m_libraryCombo);
    m_libraryCombo->addItem(QIcon(m_thumbs.back()), m_library.Label(k));
}

void CDlgColor::DeleteFromLibrary()
{
    const int s = m_libraryCombo->currentIndex();
    if (s < 1)
        return;
    if (!libraryUnchanged())
        return;
    if (s > m_library.Count())
        return;
    ColorLibrary next;
    if (m_library.Remove(s, next) != ColorLibrary::EditResult::Done)
        return;
    QString error;
    if (!colorlib::WriteLibrary(next, gc::AppPaths::writePath(colorlib::LibraryFileName()),
                                gc::AppPaths::writePath(colorlib::NamesFileName()), &error)) {
        gc::messageBox(tr("The colour library could not be written (%1).\nThe entry was not deleted.").arg(error),
                       QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    m_library = std::move(next);
    // The later entries move down by one in the library, in m_thumbs and in the combo box
    // together: after deleting entry 2 of 4, the former entry 3 is number 2 in all three. The
    // sequence being edited is not touched.
    m_thumbs.erase(m_thumbs.begin() + s);
    const QSignalBlocker block(m_libraryCombo);
    m_libraryCombo->removeItem(s);
    m_libraryCombo->setCurrentIndex(0);
    m_librarySel = 0;
}

// ---- geometry ----

QRect CDlgColor::StripRect() const
{
    if (const QWidget* placeholder = item(IDC_STRIP))
        return placeholder->geometry();
    return kStripRect;
}

QRect CDlgColor::BandRect() const
{
    const QRect s = StripRect();
    return QRect(s.left(), s.top() - kBandHeight, s.width(), kBandHeight);
}

int CDlgColor::MarkerX() const
{
    const QRect s = StripRect();
    // The right edge is passed as left + width because it is exclusive there; QRect::right() would
    // be one less. With 192 entries on a strip from 6 to 244, position 96 gives 6 + 96 x 238 / 192
    // = 125.
    return colorseq::MarkerX(s.left(), s.left() + s.width(), m_sequence.ReadPos(), m_sequence.Count());
}

// ---- painting ----

void CDlgColor::paintEvent(QPaintEvent*)
{
    QPainter p(this);

    // The palette.
    for (int r = 0; r < kPaletteRows; ++r)
        for (int c = 0; c < kPaletteColumns; ++c)
            p.fillRect(kPaletteLeft + c * kPaletteCell, kPaletteTop + r * kPaletteCell, kPaletteCell, kPaletteCell,
                       ToQColor(PaletteCellColour(r, c)));
    p.setPen(QColor(0x80, 0x80, 0x80));
    for (int r = 0; r < kPaletteRows; ++r) {
        const int y = kPaletteTop + r * kPaletteCell;
        p.drawLine(kPaletteLeft, y, kPaletteRight - 1, y);
    }
    for (int c = 0; c < kPaletteColumns; ++c) {
        const int x = kPaletteLeft + c * kPaletteCell;
        p.drawLine(x, kPaletteTop, x, kPaletteBottom - 1);
    }
    p.setPen(Qt::white);
    // These two lines lie just outside the cells, at y = 90 and x = 198, which is why the repaint
    // rectangle in mouseMoveEvent reaches beyond the palette.
    p.drawLine(kPaletteLeft, kPaletteBottom, kPaletteRight, kPaletteBottom);
    p.drawLine(kPaletteRight, kPaletteTop, kPaletteRight, kPaletteBottom);

    // The strip: min(count, 200) pixels stretched over the placeholder's rectangle.
    const QRect strip = StripRect();
    const int count = m_sequence.Count();
    if (count >= 1) {
        const int w = StripPixelCount(count);
        QImage row(w, 1, QImage::Format_RGB32);
        auto* px = reinterpret_cast<QRgb*>(row.scanLine(0));
        for (int i = 0; i < w; ++i)
            px[i] = 0xFF000000u | m_sequence.At(StripEntryIndex(i, count)).m_color;
        p.drawImage(strip, row);
    }

    // The read marker above the strip.
    const int x = MarkerX();
    const int top = strip.top();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPoint tri[3] = {QPoint(x, top - 1), QPoint(x - kMarkerHalfWidth, top - 1 - kMarkerHeight),
                           QPoint(x + kMarkerHalfWidth, top - 1 - kMarkerHeight)};
    p.drawPolygon(tri, 3);

    // The rubber band, drawn inverting what lies under it.
    if (m_band[0] != 0) {
        const QRect band = QRect(QPoint(m_band[0], m_band[1]), QPoint(m_band[2], m_band[3])).normalized();
        // The band comes last because the inversion works on pixels already painted. It needs no
        // erasing: the next repaint draws the palette afresh beneath it.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.drawRect(band);
    }
}

// ---- mouse ----

void CDlgColor::updateCursor(QPoint pos)
{
    // The cursor is hidden during a marker drag, and setting a shape here would bring it back. For
    // the same reason mouseReleaseEvent clears m_dragMode before it calls this.
    if (m_dragMode == 2)
        return;
    if (InPalette(pos.x(), pos.y()))
        setCursor(Qt::CrossCursor);
    else if (StripRect().contains(pos))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void CDlgColor::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        CPanelDialog::mousePressEvent(e);
        return;
    }
    const QPoint pos = e->position().toPoint();
    const QRect strip = StripRect();
    if (InPalette(pos.x(), pos.y())) {
        // Start x and y, then the current x and y. m_band[0] doubles as the mark of an active
        // band: a point on the palette has x of at least 6, so 0 can stand for no band. Moving the
        // palette to x = 0 would break that.
        m_band = {pos.x(), pos.y(), pos.x(), pos.y()};
        update();
        return;
    }
    const int top = strip.top();
    // The marker can be gripped up to 5 pixels to either side of its tip within the band. With
    // fewer than two entries there is no other position to drag it to, so the press goes to the
    // base class.
    if (pos.y() > top - kBandHeight && pos.y() < top && std::abs(pos.x() - MarkerX()) <= kMarkerHalfWidth
        && m_sequence.Count() > 1) {
        m_dragMode = 2;
        // Puts the pointer on the marker's tip before hiding it. grabMouse keeps the moves coming
        // when the pointer leaves the panel, and the release must undo it with releaseMouse.
        QCursor::setPos(mapToGlobal(QPoint(MarkerX(), top - 1)));
        setCursor(Qt::BlankCursor);
        grabMouse();
        return;
    }
    CPanelDialog::mousePressEvent(e);
}

void CDlgColor::dragMarkerTo(int x)
{
    const QRect strip = StripRect();
    const int right = strip.left() + strip.width();
    x = std::clamp(x, strip.left(), right - 1);
    SetColorReadPosition(ReadPosForX(x, strip.left(), right, m_sequence.Count()));
    // The entry under the marker becomes the current colour, so dragging also serves to pick a
    // colour out of the sequence.
    SetColor(ColorRefFromRgb(m_sequence.At(m_sequence.ReadPos()).m_color));
    const QPoint onLine(x, strip.top() - 1);
    // Holds the pointer on the line just above the strip. Moving it causes another mouse move
    // event, so it is moved only when it is off its place; otherwise the events would keep each
    // other going.
    if (mapFromGlobal(QCursor::pos()) != onLine)
        QCursor::setPos(mapToGlobal(onLine));
    // The tip goes below the strip, so that it hides none of the colours being chosen.
    if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(x, strip.bottom() - 14)), m_tip, this, BandRect());
}

void CDlgColor::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (m_dragMode == 2) {
        dragMarkerTo(pos.x());
        return;
    }
    updateCursor(pos);
    // Outside the palette the drawn band keeps its last corner inside. The corner serves the
    // drawing alone, since mouseReleaseEvent takes the end cell from its own position.
    if (m_band[0] != 0 && (e->buttons() & Qt::LeftButton) && InPalette(pos.x(), pos.y())) {
        m_band[2] = pos.x();
        m_band[3] = pos.y();
        update(QRect(kPaletteLeft - 1, kPaletteTop - 1, kPaletteRight - kPaletteLeft + 3,
                     kPaletteBottom - kPaletteTop + 3));
    }
}

void CDlgColor::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        CPanelDialog::mouseReleaseEvent(e);
        return;
    }
    const QPoint pos = e->position().toPoint();
    if (m_dragMode == 2) {
        m_dragMode = 0;
        releaseMouse();
        updateCursor(pos);
        return;
    }
    const Qt::KeyboardModifiers keys = e->modifiers();
    if (m_band[0] != 0) {
        // Releasing outside the palette adds nothing, which lets the user abandon a band.
        // m_band[0] is cleared in either case, or the band would stay on the screen.
        if (InPalette(pos.x(), pos.y())) {
            const PaletteCell start = PaletteCellAt(m_band[0], m_band[1]);
            const PaletteCell end = PaletteCellAt(pos.x(), pos.y());
            const AddResult r = m_sequence.AddPaletteBand(start, end, keys & Qt::ControlModifier,
                                                          keys & Qt::ShiftModifier, Rules(), Gradient());
            if (r == AddResult::TooLong)
                showAddRefused();
        }
        m_band[0] = 0;
        Refresh();
        return;
    }
    // A release on the strip appends the current colour by the rules; with Ctrl the colour becomes
    // the target of a gradient from the last entry. The two calls report a refusal themselves, so
    // the result is not used here.
    if (StripRect().contains(pos)) {
        if (keys & Qt::ControlModifier)
            AddColourByRules(GetColor());
        else
            AppendColour(GetColor());
        Refresh();
        return;
    }
    CPanelDialog::mouseReleaseEvent(e);
}

bool CDlgColor::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (BandRect().contains(help->pos())) {
            // The text is made anew because the read position can move without
            // SetColorReadPosition, for example through AdvanceReadPos, and m_tip would then be
            // out of date. Returning true ends the handling here.
            m_tip = QString::number(m_sequence.ReadPos() + 1);
            QToolTip::showText(help->globalPos(), m_tip, this, BandRect());
            return true;
        }
    }
    return CPanelDialog::event(e);
}
