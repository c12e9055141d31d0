/*
 * Turns Qt events into hover, press and check values and repaints from them. The event handlers
 * and setters change members and call update(); they draw nothing themselves. paintEvent gathers
 * the members into a ButtonState, lets Plan decide border, picture and colours and Place decide
 * positions, then draws background, border, picture and caption in that order. It stores the
 * pressed and focused values before drawing because OnDrawBackground reads them from the members.
 */
#include "core/controls/XPButton.h"

#include "core/model/GlowcastApp.h"
#include "core/controls/ColorPickerBtn.h"
#include "core/controls/ControlPaint.h"

#include <QApplication>
#include <QBitmap>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>

using namespace xpbutton;

namespace {

COLORREF SystemButtonText()
{
    return FromQColor(QApplication::palette().color(QPalette::ButtonText));
}

// A bitmap resource: the language's copy first, then the program's.
QPixmap LoadBitmapResource(int id)
{
    // The folders are tried in order, and .png before .bmp in each, so id 12 in language 2 looks
    // for :/lang/2/bitmap/12.png first and :/bitmap/12.bmp last. A file that exists but does not
    // decode is passed over and the search goes on.
    const QString name = QString::number(id);
    const QStringList folders{QStringLiteral(":/lang/%1/bitmap/").arg(int(theApp.m_language)), QStringLiteral(":/bitmap/")};
    for (const QString& folder : folders)
        for (const char* ext : {".png", ".bmp"}) {
            const QString path = folder + name + QLatin1String(ext);
            if (QFile::exists(path)) {
                QPixmap pm(path);
                if (!pm.isNull())
                    return pm;
            }
        }
    qWarning("Bitmap resource %d was not found", id);
    return QPixmap();
}

} // namespace

CXPButton::CXPButton(QWidget* parent) : CXPButton(QString(), parent) {}

CXPButton::CXPButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
    , m_activeText(SystemButtonText())
    , m_idleText(SystemButtonText())
    , m_focusText(SystemButtonText())
{
    // Without tracking, move events come only while a mouse button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
    setAutoFillBackground(false);
    setFlat(true);
}

CXPButton::~CXPButton() = default;

void CXPButton::SetCheckMode(bool on)
{
    m_checkMode = on;
    setCheckable(on);
    if (on) {
        // Qt's checked state takes over a value that SetCheck may have stored earlier; signals are
        // blocked so that no toggled() goes out for it.
        const QSignalBlocker block(this);
        setChecked(m_check != 0);
    }
    update();
}

int CXPButton::SetCheck(int check, bool /*repaint*/)
{
    // The value is kept outside check mode too, where Plan still draws the pressed border for a
    // nonzero one.
    m_check = check;
    if (m_checkMode) {
        const QSignalBlocker block(this);
        setChecked(check != 0);
    }
    update();
    return 0;
}

void CXPButton::nextCheckState()
{
    // The base class flips the checked state first and the result is read back, so m_check stays
    // equal to it even when an exclusive group refuses to uncheck the button.
    QPushButton::nextCheckState();
    if (m_checkMode)
        m_check = isChecked() ? 1 : 0;
    update();
}

// The slot is written after both checks have passed, so a failure leaves it as it was. The mask
// makes pixels equal to the transparent colour invisible.
int CXPButton::FillSlot(ImageSlot& slot, const QPixmap& bitmap, COLORREF transparent)
{
    if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0)
        return BitmapUnreadable;
    QPixmap pm = bitmap;
    const QBitmap mask = pm.createMaskFromColor(ToQColor(transparent), Qt::MaskInColor);
    if (mask.isNull())
        return MaskFailed;
    pm.setMask(mask);
    slot.pixmap = pm;
    slot.width = bitmap.width();
    slot.height = bitmap.height();
    slot.transparent = transparent;
    return BitmapsDone;
}

int CXPButton::SetBitmaps(int activeId, COLORREF activeTransparent, int idleId, COLORREF idleTransparent)
{
    const QPixmap active = LoadBitmapResource(activeId);
    if (active.isNull()) {
        m_active = {};
        m_idle = {};
        update();
        return BitmapUnreadable;
    }
    const QPixmap idle = idleId != 0 ? LoadBitmapResource(idleId) : QPixmap();
    if (idleId != 0 && idle.isNull()) {
        m_active = {};
        m_idle = {};
        update();
        return BitmapUnreadable;
    }
    return SetBitmaps(active, activeTransparent, idle, idleTransparent);
}

int CXPButton::SetBitmaps(const QPixmap& active, COLORREF activeTransparent, const QPixmap& idle, COLORREF idleTransparent)
{
    m_active = {};
    m_idle = {};
    int rc = BitmapsDone;
    if (!active.isNull()) {
        rc = FillSlot(m_active, active, activeTransparent);
        // An idle picture is considered after the active one has been accepted, so the button
        // never holds an idle picture alone.
        if (rc == BitmapsDone && !idle.isNull())
            rc = FillSlot(m_idle, idle, idleTransparent);
        if (rc != BitmapsDone) {
            qWarning("A button picture could not be used (%d)", rc);
            m_active = {};
            m_idle = {};
        }
    }
    updateGeometry();
    update();
    return rc;
}

void CXPButton::SetActiveColors(COLORREF background, COLORREF text)
{
    m_activeBackground = background;
    m_activeText = text;
    update();
}

void CXPButton::SetIdleColors(COLORREF background, COLORREF text)
{
    m_idleBackground = background;
    m_idleText = text;
    update();
}

void CXPButton::SetFocusColors(COLORREF background, COLORREF text)
{
    m_focusBackground = background;
    m_focusText = text;
    update();
}

QSize CXPButton::sizeHint() const
{
    if (!HasImage())
        return QPushButton::sizeHint();
    // The active picture sets the size, with 6 pixels added each way. A 24 x 24 picture with a 40
    // x 15 caption gives 24 + 6 + 40 + 6 = 76 wide and max(30, 21) = 30 high.
    QSize s(m_active.width + 6, m_active.height + 6);
    if (!text().isEmpty()) {
        const QSize t = fontMetrics().size(Qt::TextShowMnemonic, text());
        s.setWidth(s.width() + t.width() + 6);
        s.setHeight(std::max(s.height(), t.height() + 6));
    }
    return s;
}

void CXPButton::SetOver(bool over)
{
    if (m_over == over)
        return;
    m_over = over;
    update();
}

void CXPButton::mouseMoveEvent(QMouseEvent* e)
{
    QPushButton::mouseMoveEvent(e);
    // Not marked while the left button is held (a drag that started elsewhere passes over).
    if ((e->buttons() & Qt::LeftButton) && !m_over)
        return;
    // During a press Qt keeps sending moves from outside the rectangle, so the position is tested.
    // Once such a drag has cleared the mark, the return above keeps it cleared until a move
    // without the left button.
    const bool inside = rect().contains(e->position().toPoint());
    SetOver(inside && isEnabled() && QApplication::activeWindow() != nullptr);
}

void CXPButton::leaveEvent(QEvent* e)
{
    QPushButton::leaveEvent(e);
    CancelHover();
}

void CXPButton::focusOutEvent(QFocusEvent* e)
{
    QPushButton::focusOutEvent(e);
    CancelHover();
}

void CXPButton::changeEvent(QEvent* e)
{
    QPushButton::changeEvent(e);
    switch (e->type()) {
    case QEvent::ActivationChange:
        // A window can lose activation with the pointer still over the button and no leave event
        // to clear the mark.
        if (!isActiveWindow())
            CancelHover();
        break;
    case QEvent::EnabledChange:
        // A disabled button gets no more mouse moves, so the mark is dropped here; update()
        // follows because CancelHover does not repaint when nothing was marked.
        if (!isEnabled())
            CancelHover();
        update();
        break;
    case QEvent::PaletteChange:
        update();
        break;
    default:
        break;
    }
}

int CXPButton::OnDrawBackground(QPainter& p, const QRect& r)
{
    const COLORREF base = BandBaseColor(m_over || m_pressed, m_focused, m_activeBackground, m_focusBackground,
                                        m_idleBackground);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        COLORREF c = 0;
        if (BandRowColor(base, r.top(), r.height(), y, &c))
            p.fillRect(QRect(r.left(), y, r.width(), 1), ToQColor(c));
    }
    return 0;
}

int CXPButton::OnDrawBorder(QPainter& p, const QRect& r)
{
    ctlpaint::Draw3dRect(p, r, ctlpaint::Opaque(palette().color(QPalette::Dark)), ctlpaint::Opaque(palette().color(QPalette::Light)));
    return 0;
}

void CXPButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect item = rect();
    ButtonState s;
    s.checkMode = m_checkMode;
    s.check = m_check;
    s.selected = isDown();
    s.hovered = m_over;
    s.focused = hasFocus();
    s.disabled = !isEnabled();
    s.hasActiveImage = HasImage();
    s.hasIdleImage = !m_idle.pixmap.isNull();
    const DrawPlan plan = Plan(s);
    m_pressed = plan.pressed;
    m_focused = s.focused;
    m_disabled = s.disabled;

    // Background: with a picture the parent's own background shows through; without one,
    // the band.
    if (!s.hasActiveImage)
        OnDrawBackground(p, item);

    // Border.
    if (plan.border == Border::Pressed)
        ctlpaint::Draw3dRect(p, item, ToQColor(kPressedBorder), Qt::white);
    else if (plan.border == Border::Hover)
        OnDrawBorder(p, item);

    // Picture.
    const QString caption = text();
    QRect textRect = item;
    if (plan.image != Image::None) {
        const ImageSlot& slot = plan.image == Image::Idle ? m_idle : m_active;
        const Placement place = Place(item, QSize(slot.width, slot.height), !caption.isEmpty(), plan.offset);
        p.drawPixmap(place.imageAt, slot.pixmap);
        textRect = place.textRect;
    }

    // Caption.
    if (!caption.isEmpty()) {
        // Place applies the offset to the picture alone, and there may be no picture, so the
        // caption is moved here.
        if (plan.offset)
            textRect.translate(1, 1);
        const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
        if (s.disabled) {
            // The light copy, one pixel right and down, goes first; drawn second it would cover
            // the dark text and spoil the engraved look.
            p.setPen(ctlpaint::Opaque(palette().color(QPalette::Light)));
            p.drawText(textRect.translated(1, 1), flags, caption);
            p.setPen(ctlpaint::Opaque(palette().color(QPalette::Dark)));
            p.drawText(textRect, flags, caption);
        } else {
            p.setPen(ToQColor(plan.activeColors ? m_activeText : m_idleText));
            p.drawText(textRect, flags, caption);
        }
    }
    // No focus rectangle.
}
