/*
 * Shows a label that opens an address on a left click or on Space. Setup that depends on the final
 * text and font waits for PreSubclassWindow, which the first show event runs if m_bound is still
 * false. Clicked sends m_url through OpenLink to a replaceable opener and turns the result into
 * the visited colour or an error message. The mouse handlers maintain m_over, which together with
 * m_visited decides the colour.
 */
#include "core/controls/HyperLink.h"

#include "core/controls/ColorPickerBtn.h"
#include "core/controls/ControlPaint.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>

namespace {
bool DesktopOpen(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

// Descends into nested layouts, because the parent's top layout lists only its direct items.
bool LayoutHolds(const QLayout* layout, const QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w)
            return true;
        if (const QLayout* inner = item->layout(); inner && LayoutHolds(inner, w))
            return true;
    }
    return false;
}

// Whether the parent's layout places the widget (then the layout keeps its position).
bool InLayout(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && LayoutHolds(parent->layout(), w);
}
} // namespace

CHyperLink::CHyperLink(QWidget* parent) : CHyperLink(QString(), parent) {}

CHyperLink::CHyperLink(const QString& text, QWidget* parent)
    : QLabel(text, parent)
    , m_linkColor(ToQColor(hyperlink::kLinkColor))
    , m_visitedColor(ToQColor(hyperlink::kVisitedColor))
    , m_hoverColor(ctlpaint::Opaque(QApplication::palette().color(QPalette::Highlight)))
    , m_opener(&DesktopOpen)
{
    setTextFormat(Qt::PlainText);
    // Without tracking, mouseMoveEvent would arrive only while a button is held down.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    ApplyColor();
}

CHyperLink::~CHyperLink() = default;

void CHyperLink::PreSubclassWindow()
{
    m_bound = true;
    // Address and text stand in for each other: a link given only one of them uses it for both.
    if (m_url.isEmpty())
        m_url = text();
    if (text().isEmpty())
        setText(m_url);
    // The font is set before FitToText, which measures the text with it.
    ApplyFont();
    FitToText();
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_url);
}

void CHyperLink::SetURL(const QString& address)
{
    m_url = address;
    // Before binding, storing the address is enough: PreSubclassWindow does the rest. The visible
    // text is not changed here.
    if (m_bound) {
        FitToText();
        setToolTip(m_url);
    }
}

void CHyperLink::SetVisited(bool visited)
{
    m_visited = visited;
    ApplyColor();
}

void CHyperLink::SetUnderline(bool underline)
{
    m_underline = underline;
    if (m_bound)
        ApplyFont();
}

void CHyperLink::ApplyFont()
{
    QFont f = font();
    f.setUnderline(m_underline);
    setFont(f);
    update();
}

QColor CHyperLink::CurrentColor() const
{
    // Hovering takes precedence over the visited state.
    if (m_over)
        return m_hoverColor;
    return m_visited ? m_visitedColor : m_linkColor;
}

void CHyperLink::ApplyColor()
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, CurrentColor());
    setPalette(pal);
    update();
}

void CHyperLink::FitToText()
{
    if (!m_bound || !m_fitToText)
        return;
    const QSize textSize = QFontMetrics(font()).size(0, text());
    // A layout would override a geometry set here, so the size is fixed instead and the position
    // left to the layout.
    if (InLayout(this)) {
        setFixedSize(textSize);
        return;
    }
    const Qt::Alignment a = alignment();
    const hyperlink::HAlign h = (a & Qt::AlignHCenter) ? hyperlink::HAlign::Center
                                : (a & Qt::AlignRight) ? hyperlink::HAlign::Right
                                                       : hyperlink::HAlign::Left;
    setGeometry(hyperlink::FitToText(geometry(), textSize, h, (a & Qt::AlignVCenter) != 0));
}

void CHyperLink::SetOpener(Opener opener)
{
    // An empty function restores the desktop opener, so OpenLink has something to call.
    m_opener = opener ? std::move(opener) : Opener(&DesktopOpen);
}

int CHyperLink::OpenLink(const QString& address, int /*showCommand*/)
{
    const QUrl url = hyperlink::LinkUrl(address);
    if (!url.isValid())
        return hyperlink::kErrorFileNotFound;
    return m_opener(url) ? hyperlink::kOpenedOk : hyperlink::kErrorNoAssociation;
}

void CHyperLink::ShowOpenError(int code)
{
    gc::messageBox(hyperlink::OpenErrorMessage(code), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
}

void CHyperLink::Clicked()
{
    const int result = OpenLink(m_url, SW_SHOW);
    // Follows the ShellExecute convention, in which values above 32 mean success.
    if (result > 32) {
        SetVisited(true);
    } else {
        QApplication::beep();
        ShowOpenError(result);
    }
    // Emitted on success and failure alike, after the colour change or the error message.
    emit linkClicked(result);
}

void CHyperLink::SetOver(bool over)
{
    // mouseMoveEvent calls this for every move; returning early avoids a repaint each time.
    if (m_over == over)
        return;
    m_over = over;
    ApplyColor();
    repaint();
}

void CHyperLink::showEvent(QShowEvent* e)
{
    if (!m_bound)
        PreSubclassWindow();
    QLabel::showEvent(e);
}

void CHyperLink::enterEvent(QEnterEvent* e)
{
    QLabel::enterEvent(e);
    SetOver(true);
}

void CHyperLink::leaveEvent(QEvent* e)
{
    QLabel::leaveEvent(e);
    SetOver(false);
}

void CHyperLink::mouseMoveEvent(QMouseEvent* e)
{
    QLabel::mouseMoveEvent(e);
    // While a button is held, Qt keeps sending moves from outside the widget, so the position
    // decides and not the mere arrival of the event.
    SetOver(rect().contains(e->position().toPoint()));
}

void CHyperLink::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_pressed = true;
        e->accept();
        return;
    }
    QLabel::mousePressEvent(e);
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && m_pressed) {
        // Cleared before Clicked, which may show a message box and process further events. A
        // release outside the label opens nothing.
        m_pressed = false;
        e->accept();
        if (rect().contains(e->position().toPoint()))
            Clicked();
        return;
    }
    QLabel::mouseReleaseEvent(e);
}

void CHyperLink::keyPressEvent(QKeyEvent* e)
{
    // Space opens the link that has the focus; Return and Enter stay the dialog's (its
    // default button).
    if (e->key() == Qt::Key_Space && !(e->modifiers() & ~Qt::KeypadModifier)) {
        // Space with Shift, Ctrl or Alt goes to QLabel instead; the keypad flag alone does not
        // count as a modifier.
        Clicked();
        return;
    }
    QLabel::keyPressEvent(e);
}
