/*
 * Draws a button filled with one colour and runs the popup palette that changes it. A left press
 * or a key opens a CColorPalette, which turns pointer and key events into calls on its PickSession
 * and repaints from the session's state. When the session ends, Finish hands the result to
 * PaletteClosed on the button, which stores a picked colour and emits its signals later from the
 * event loop. The more-colours route first ends the palette without a pick, then runs the colour
 * dialog. The last highlighted cell and the open palette are shared by all buttons.
 */
#include "core/controls/ColorPickerBtn.h"

#include "core/controls/ControlPaint.h"

#include <QApplication>
#include <QBitmap>
#include <QColorDialog>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

using namespace colorpick;
using ctlpaint::Draw3dRect;
using ctlpaint::HLine;
using ctlpaint::VLine;

QColor ToQColor(COLORREF c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

COLORREF FromQColor(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return RgbColor(rgb.red(), rgb.green(), rgb.blue());
}

namespace {

// What the palette remembers from one opening to the next, for the whole program.
int s_lastHighlightedCell = -1;
// The palette that is open, if any: one at a time.
QPointer<CColorPalette> s_openPalette;

QCursor MakeEyedropperCursor()
{
    QImage bits(kCursorSize, kCursorSize, QImage::Format_Mono);
    QImage mask(kCursorSize, kCursorSize, QImage::Format_Mono);
    // Index 0 is white and index 1 black, the order QBitmap works with, so a 1 set below is still
    // a 1 after the conversion.
    for (QImage* img : {&bits, &mask}) {
        img->setColor(0, QColor(Qt::white).rgb());
        img->setColor(1, QColor(Qt::black).rgb());
        img->fill(0);
    }
    for (int y = 0; y < kCursorSize; ++y)
        for (int x = 0; x < kCursorSize; ++x) {
            const CursorPixel px = EyedropperPixel(x, y);
            // Qt's cursor: bit and mask set = black, mask only = white, neither = clear.
            if (px == CursorPixel::Black || px == CursorPixel::Invert)
                bits.setPixel(x, y, 1);
            if (px == CursorPixel::Black || px == CursorPixel::White)
                mask.setPixel(x, y, 1);
        }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), kCursorHotSpot.x(), kCursorHotSpot.y());
}

std::optional<COLORREF> RunColorDialog(COLORREF initial, QWidget* parent)
{
    QColorDialog dlg(ToQColor(initial), parent);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    dlg.setWindowTitle(QObject::tr("Colours"));
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return FromQColor(dlg.selectedColor());
}

// The small button of the palette's strip that opens the colour dialog.
class CMoreColorsButton : public QPushButton {
public:
    explicit CMoreColorsButton(QWidget* parent) : QPushButton(parent)
    {
        // Keys must keep going to the palette: with the focus here, Space would click this button
        // instead of picking the current colour.
        setFocusPolicy(Qt::NoFocus);
        setToolTip(tr("More colours..."));
        // Without its own cursor the button would inherit the eyedropper set on the palette, its
        // parent.
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int w = width();
        const int h = height();
        p.fillRect(rect(), ToQColor(kLightGrey));
        const bool pressed = isDown();
        if (pressed) {
            HLine(p, 0, w, 0, Qt::black);
            VLine(p, 0, 0, h, Qt::black);
            VLine(p, w - 1, 0, h, Qt::white);
            HLine(p, 0, w, h - 1, Qt::white);
        } else {
            HLine(p, 0, w, 0, Qt::white);
            VLine(p, 0, 0, h, Qt::white);
            VLine(p, w - 1, 0, h, Qt::black);
            HLine(p, 0, w, h - 1, Qt::black);
        }
        const int shift = pressed ? 1 : 0;
        const QColor frame = ctlpaint::Opaque(palette().color(QPalette::Shadow));
        const QColor fills[3] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(255, 255, 0)};
        // The squares overlap, each painted over the one before. Unpressed they start at 3, 5 and
        // 7, so the last outline ends at pixel 12 of 16; pressed it ends at 13, still inside the
        // edge lines.
        for (int k = 0; k < 3; ++k) {
            const int x = 3 + 2 * k + shift;
            const int y = 3 + 2 * k + shift;
            p.setPen(frame);
            p.setBrush(Qt::NoBrush);
            p.drawRect(x - 1, y - 1, 6, 6); // one pixel outside the 5 x 5 square
            p.fillRect(QRect(x, y, 5, 5), fills[k]);
        }
    }
};

} // namespace

// ---- the palette window ----

class CColorPalette : public QWidget {
public:
    CColorPalette(CColorPickerBtn* owner, COLORREF color, QPoint press, bool byPress)
        : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint)
        , m_owner(owner)
    {
        // close() schedules the deletion for the event loop instead of deleting at once, so Finish
        // may call it from inside this window's own event handlers.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Palatte"));
        setFixedSize(kPaletteWidth, kPaletteHeight);
        // After a click on the button the preview follows the pointer with no mouse button held,
        // and Qt sends such moves only with tracking on.
        setMouseTracking(true);
        QFont f = font();
        f.setPixelSize(12);
        f.setWeight(QFont::Normal);
        setFont(f);
        m_more = new CMoreColorsButton(this);
        m_more->setGeometry(kMoreButton.translated(1, 1));
        connect(m_more, &QPushButton::clicked, this, [this] { MoreColors(); });
        m_session.Open(color, press, s_lastHighlightedCell, byPress);
        setCursor(owner->EyedropperCursor());
        // Another program took the focus: a drag from the button picks, anything else ends
        // without a pick. Checked from the event loop, as the focus may only be passing.
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (s == Qt::ApplicationActive)
                return;
            // The palette is the context object, so a check still queued when the palette is
            // deleted is dropped.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (QGuiApplication::applicationState() != Qt::ApplicationActive && m_session.IsOpen())
                        Finish(m_session.Deactivate(), true);
                },
                Qt::QueuedConnection);
        });
    }

    // Covers deletion without a close: the session is still open then and ends without a pick. The
    // window is not asked to close, as it is already being destroyed.
    ~CColorPalette() override
    {
        if (m_session.IsOpen())
            Finish(false, false);
    }

    // The button goes first: the palette reports to nobody.
    void Detach() { m_owner = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The window border, then everything in client coordinates.
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, width() - 1, height() - 1);
        p.translate(1, 1);
        const int cw = width() - 2;
        const int ch = height() - 2;
        // The client area is 189 x 148, but the strip's rectangle below reaches (190, 149); the
        // clip keeps it off the window border.
        p.setClipRect(0, 0, cw, ch);
        p.fillRect(0, 0, cw, ch, Qt::white);
        // Eighteen lines separate the 19 columns. The last column covers client x 180 to 188 and
        // the window border closes it, so no line is drawn at 189.
        for (int x = 9; x <= 179; x += 10)
            VLine(p, x, 0, 120, Qt::black);
        for (int y = 9; y <= 119; y += 10)
            HLine(p, 0, 190, y, Qt::black);
        p.fillRect(QRect(QPoint(0, 120), QPoint(190, 149)), ToQColor(kLightGrey));
        p.setPen(Qt::black);
        p.drawRect(kSwatchFrame.adjusted(0, 0, -1, -1));
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                p.fillRect(QRect(kCellPitch * c, kCellPitch * r, kCellSize, kCellSize), ToQColor(CellColor(c, r)));
        const int cell = m_session.HighlightedCell();
        if (cell >= 0) {
            // A dotted focus frame that inverts what it covers: the cell's own colour along
            // its top and left, the black grid lines along its right and bottom.
            const int x0 = kCellPitch * (cell % kColumns);
            const int y0 = kCellPitch * (cell / kColumns);
            const QColor c = ToQColor(CellColorByIndex(cell));
            const QColor onCell(255 - c.red(), 255 - c.green(), 255 - c.blue());
            const QColor onGrid(Qt::white);
            const int last = kCellPitch - 1;
            for (int i = 0; i < kCellPitch; i += 2) {
                p.fillRect(QRect(x0 + i, y0, 1, 1), i == last ? onGrid : onCell);
                p.fillRect(QRect(x0, y0 + i, 1, 1), i == last ? onGrid : onCell);
                p.fillRect(QRect(x0 + i, y0 + last, 1, 1), onGrid);
                p.fillRect(QRect(x0 + last, y0 + i, 1, 1), onGrid);
            }
        }
        p.fillRect(kSwatch, ToQColor(m_session.Current()));
        p.setPen(Qt::black);
        p.drawText(QRect(kSwatchTextPos, QSize(100, 18)), Qt::AlignLeft | Qt::AlignTop,
                   SwatchText(m_session.Current()));
    }

    // QWidget's own handler closes a popup on a press outside it. It is not called here, because
    // such a press starts a pick of a colour elsewhere on the screen.
    void mousePressEvent(QMouseEvent* e) override
    {
        m_session.Press(e->globalPosition().toPoint());
        update();
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint global = e->globalPosition().toPoint();
        const QPoint local = mapFromGlobal(global);
        const PaletteHit hit = HitTest(local.x(), local.y());
        std::optional<COLORREF> sample;
        // Only points off the palette are sampled; a cell's colour comes from the model's table,
        // so the highlight frame drawn over a cell cannot be picked up.
        if (hit.kind == PaletteHit::Outside && m_owner)
            sample = m_owner->m_sampler(global);
        const auto cursor = m_session.Move(global, hit, sample);
        if (cursor == PickSession::Cursor::Arrow)
            setCursor(Qt::ArrowCursor);
        else if (m_owner)
            setCursor(m_owner->EyedropperCursor());
        update();
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        const QPoint global = e->globalPosition().toPoint();
        // A release over the more-colours button that it did not take (the press was
        // elsewhere) picks nothing: the button is there to be clicked.
        if (m_more->geometry().contains(mapFromGlobal(global)))
            return;
        if (m_session.Release(global))
            Finish(true, true);
        else
            update();
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        switch (e->key()) {
        case Qt::Key_Escape:
            Finish(false, true);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // The current colour starts as the button's own, so Enter right after opening picks
            // that same colour and the button still notifies.
            Finish(true, true);
            return;
        case Qt::Key_Left:
            m_session.MoveHighlight(-1, 0);
            break;
        case Qt::Key_Right:
            m_session.MoveHighlight(1, 0);
            break;
        case Qt::Key_Up:
            m_session.MoveHighlight(0, -1);
            break;
        case Qt::Key_Down:
            m_session.MoveHighlight(0, 1);
            break;
        default:
            QWidget::keyPressEvent(e);
            return;
        }
        update();
    }

    void closeEvent(QCloseEvent* e) override
    {
        // Closed by the window system or by Qt (the application was left): a drag from the
        // button picks, anything else ends without a pick.
        if (m_session.IsOpen())
            Finish(m_session.Deactivate(), false);
        QWidget::closeEvent(e);
    }

private:
    // Ends the palette once: hands the result to the button and, when asked, closes the
    // window (which then deletes itself).
    void Finish(bool pick, bool closeWindow)
    {
        if (m_finished)
            return;
        m_finished = true;
        const COLORREF color = m_session.Current();
        // Remembered after a cancel as well, and -1 when no cell is highlighted.
        s_lastHighlightedCell = m_session.HighlightedCell();
        // Shut before close() runs, so that closeEvent and the destructor do not try to end the
        // session a second time.
        m_session.Close();
        // The button resets its open state and stores the colour here, but queues its signals, so
        // no slot runs inside this call.
        if (m_owner)
            m_owner->PaletteClosed(pick, color);
        if (closeWindow)
            close();
    }

    void MoreColors()
    {
        // The queued call outlives the palette, so it carries its own guarded pointer. Queuing
        // lets the click handler return and the popup close before the dialog blocks. A previewed
        // colour is dropped: the dialog starts from the button's colour.
        QPointer<CColorPickerBtn> owner = m_owner;
        Finish(false, true);
        if (owner)
            QMetaObject::invokeMethod(owner, [owner] { owner->MoreColors(); }, Qt::QueuedConnection);
    }

    QPointer<CColorPickerBtn> m_owner;
    PickSession m_session;
    CMoreColorsButton* m_more = nullptr;
    bool m_finished = false;
};

// ---- the button ----

CColorPickerBtn::CColorPickerBtn(QWidget* parent)
    : QAbstractButton(parent)
    , m_color(FromQColor(QApplication::palette().color(QPalette::Button)))
    , m_eyedropper(MakeEyedropperCursor())
    , m_sampler(&CColorPickerBtn::SampleScreen)
    , m_colorDialog(&RunColorDialog)
{
    setFocusPolicy(Qt::StrongFocus);
}

// Deletes an open palette here instead of leaving it to QWidget, which deletes its children after
// this class's members are gone. Detach comes first, since the palette's destructor ends an open
// session and would otherwise call PaletteClosed on this button.
CColorPickerBtn::~CColorPickerBtn()
{
    if (m_palette) {
        CColorPalette* palette = m_palette;
        m_palette = nullptr;
        palette->Detach();
        delete palette;
    }
}

void CColorPickerBtn::SetColor(COLORREF color)
{
    m_color = color;
    update();
}

QWidget* CColorPickerBtn::PaletteWindow() const
{
    return m_palette;
}

void CColorPickerBtn::OpenPalette(QPoint globalPress)
{
    OpenPaletteAt(globalPress, true);
}

void CColorPickerBtn::SetSampler(Sampler sampler)
{
    // Never left empty, as the palette calls the sampler without testing it.
    m_sampler = sampler ? std::move(sampler) : Sampler(&CColorPickerBtn::SampleScreen);
}

void CColorPickerBtn::SetColorDialog(ColorDialog dialog)
{
    m_colorDialog = dialog ? std::move(dialog) : ColorDialog(&RunColorDialog);
}

int CColorPickerBtn::LastHighlightedCell()
{
    return s_lastHighlightedCell;
}

void CColorPickerBtn::ResetPaletteMemory()
{
    s_lastHighlightedCell = -1;
}

std::optional<COLORREF> CColorPickerBtn::SampleScreen(QPoint global)
{
    if (QWidget* w = QApplication::widgetAt(global)) {
        // The grab is taken from the top-level window, so a widget without a background of its own
        // gives the pixel the user sees, with its parents painted beneath.
        QWidget* top = w->window();
        const QPoint at = top->mapFromGlobal(global);
        const QImage img = top->grab(QRect(at, QSize(1, 1))).toImage();
        if (!img.isNull())
            return FromQColor(img.pixelColor(0, 0));
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (QScreen* screen = QGuiApplication::screenAt(global)) {
            const QRect g = screen->geometry();
            // Window 0 stands for the whole screen, and the coordinates count from that screen's
            // corner: global x 2000 on a screen starting at 1920 reads column 80.
            const QImage img = screen->grabWindow(0, global.x() - g.x(), global.y() - g.y(), 1, 1).toImage();
            if (!img.isNull())
                return FromQColor(img.pixelColor(0, 0));
        }
    }
    return std::nullopt;
}

QSize CColorPickerBtn::sizeHint() const
{
    return QSize(48, 24);
}

QSize CColorPickerBtn::minimumSizeHint() const
{
    return QSize(16, 12);
}

void CColorPickerBtn::OpenPaletteAt(QPoint globalPress, bool byPress)
{
    if (m_paletteOpen)
        return;
    // Closing another button's palette ends its session and reports to that button before the new
    // one is built. A palette that is only waiting for its deletion has its session shut already
    // and reports nothing more.
    if (s_openPalette)
        s_openPalette->close();
    m_paletteOpen = true;
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
    const QPoint at = PalettePosition(topLeft.x(), topLeft.y() + height(), screen);
    auto* palette = new CColorPalette(this, m_color, globalPress, byPress);
    m_palette = palette;
    s_openPalette = palette;
    palette->move(at);
    palette->show();
    update(); // without the raised frame while the palette is open
}

void CColorPickerBtn::PaletteClosed(bool pick, COLORREF color)
{
    m_paletteOpen = false;
    // Cleared by hand because the window itself is deleted only later; the button can open a new
    // palette at once.
    m_palette = nullptr;
    if (pick) {
        if (color == m_color)
            update();
        else
            SetColor(color);
        NotifyLater();
    } else {
        update();
    }
}

void CColorPickerBtn::MoreColors()
{
    const std::optional<COLORREF> chosen = m_colorDialog(m_color, window());
    if (!chosen)
        return;
    SetColor(*chosen);
    // The colour is shown, so the dialog that holds the button learns of it too.
    NotifyLater();
}

// Queued so that the signals go out after the palette's event handler has returned. m_color is
// read on delivery, so colorPicked reports a SetColor made in between. A call still queued when
// the button is destroyed is dropped.
void CColorPickerBtn::NotifyLater()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            emit clicked(false);
            emit colorPicked(m_color);
        },
        Qt::QueuedConnection);
}

void CColorPickerBtn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor face = ctlpaint::Opaque(palette().color(QPalette::Button));
    const QColor dark = ctlpaint::Opaque(palette().color(QPalette::Shadow));
    const int w = width();
    const int h = height();
    // 1. The raised frame, left out while the palette is open.
    if (!m_paletteOpen) {
        Draw3dRect(p, 0, 0, w, h, Qt::white, dark);
        Draw3dRect(p, 1, 1, w - 2, h - 2, face, face);
    }
    // 2. The colour.
    p.fillRect(QRect(QPoint(3, 3), QPoint(w - 4, h - 4)), ToQColor(m_color));
    // 3. A sunken well: dark along the top and the left...
    const int left = 2;
    const int top = 2;
    // With the size hint of 48 x 24, right is 45 and bottom 21: the colour fills (3, 3) to (44,
    // 20), the well's lines run just outside it, and the corner below covers (40, 18) to (45, 21).
    const int right = w - 3;
    const int bottom = h - 3;
    HLine(p, left + 1, right + 1, top, dark);
    VLine(p, left, top, bottom, dark);
    // 4. ...white along the bottom and the right, around the arrow's corner.
    HLine(p, left, right - 6, bottom, Qt::white);
    VLine(p, right - 6, bottom - 3, bottom + 1, Qt::white);
    HLine(p, right - 6, right, bottom - 4, Qt::white);
    VLine(p, right, top, bottom - 3, Qt::white);
    // 5. The corner with a small arrow pointing down.
    const QRect corner(QPoint(right - 5, bottom - 3), QPoint(right, bottom));
    // Painted after the colour, whose lower right part it covers. The arrow's lines below lose one
    // pixel at both ends from one to the next.
    p.fillRect(corner, face);
    HLine(p, corner.left() + 1, right + 1, corner.top() + 1, Qt::black);
    HLine(p, corner.left() + 2, right, corner.top() + 2, Qt::black);
    HLine(p, corner.left() + 3, right - 1, corner.top() + 3, Qt::black);
}

// The base class is not called for the left button, so this press does not also produce a
// clicked() of its own.
void CColorPickerBtn::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    OpenPaletteAt(e->globalPosition().toPoint(), true);
}

void CColorPickerBtn::mouseReleaseEvent(QMouseEvent* e)
{
    // The palette takes the release of the press that opened it; the button never clicks
    // by itself.
    e->accept();
}

void CColorPickerBtn::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F4:
        // No mouse release will follow, so the session starts as after a click. The button's lower
        // left corner serves as the press point.
        OpenPaletteAt(mapToGlobal(QPoint(0, height())), false);
        return;
    default:
        QAbstractButton::keyPressEvent(e);
    }
}
