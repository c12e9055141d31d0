/*
 * Supplies stateless logic for a link control: wording for a failed open, a filter that turns
 * typed text into a URL that may be opened, and the geometry that shrinks a control onto its text.
 * OpenErrorMessage builds on OpenErrorText; the other two functions stand alone.
 */
#include "core/controls/HyperLinkModel.h"

namespace hyperlink {

QString OpenErrorText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("The operating system is out\nof memory or resources.");
    case 2:
        return QStringLiteral("The specified file was not found.");
    case 3:
        return QStringLiteral("The specified path was not found.");
    case 5:
        return QStringLiteral("The operating system denied\naccess to the specified file.");
    case 8:
        return QStringLiteral("There was not enough memory to complete the operation.");
    case 11:
        return QStringLiteral("The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).");
    case 26:
        return QStringLiteral("A sharing violation occurred. ");
    case 27:
        return QStringLiteral("The filename association is\nincomplete or invalid.");
    case 28:
        return QStringLiteral("The DDE transaction could not\nbe completed because the request timed out.");
    case 29:
        return QStringLiteral("The DDE transaction failed.");
    case 30:
        return QStringLiteral("The DDE transaction could not\nbe completed because other DDE transactions\n"
                              "were being processed.");
    case 31:
        return QStringLiteral("There is no application associated\nwith the given filename extension.");
    case 32:
        return QStringLiteral("The specified dynamic-link library was not found.");
    // A code without a case keeps its number in the text, so 7 reads "Unknown Error (7) occurred."
    default:
        return QStringLiteral("Unknown Error (%1) occurred.").arg(code);
    }
}

QString OpenErrorMessage(int code)
{
    return QStringLiteral("Unable to open hyperlink:\n\n") + OpenErrorText(code);
}

QUrl LinkUrl(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    // Fills in a missing scheme: a bare host name becomes an http URL, while an absolute local
    // path becomes a file URL and is refused below.
    QUrl url = QUrl::fromUserInput(trimmed);
    // A bare e-mail address is meant as one.
    if (!trimmed.contains(u':') && trimmed.contains(u'@') && !trimmed.contains(u'/'))
        url = QUrl(QStringLiteral("mailto:") + trimmed);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"mailto"))
        return QUrl();
    return url;
}

QRect FitToText(const QRect& current, QSize text, HAlign align, bool centerVertically)
{
    QRect r = current;
    const int tw = text.width();
    const int th = text.height();
    if (centerVertically) {
        // Half the spare height goes above the text: a control 30 high with text 16 high has 14 to
        // spare, so the top moves down 7. setTop leaves the bottom edge in place, which is why the
        // height is set afterwards.
        const int spare = current.height() - th;
        r.setTop(current.top() + spare / 2);
    }
    r.setHeight(th);
    switch (align) {
    case HAlign::Left:
        r.setWidth(tw);
        break;
    case HAlign::Center:
        // setLeft keeps the right edge and so changes the width; setWidth must follow it. With
        // left 10, width 100 and text 60 wide, centring gives left 30 and right alignment gives
        // 50.
        r.setLeft(current.left() + (current.width() - tw) / 2);
        r.setWidth(tw);
        break;
    case HAlign::Right:
        r.setLeft(current.left() + current.width() - tw);
        r.setWidth(tw);
        break;
    }
    return r;
}

} // namespace hyperlink
