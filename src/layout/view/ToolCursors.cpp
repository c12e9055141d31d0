#include "layout/view/ToolCursors.h"

#include "layout/view/LayoutTools.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace layoutview {

namespace {

// The badge beside the cross hair: what the tool does to the region or the clicked lamp.
QString BadgeOf(int id)
{
    switch (id) {
    case 137: return QStringLiteral("X"); // cut
    case 134: return QStringLiteral("C"); // copy
    case 216: return QStringLiteral("T"); // template
    case 239: return QStringLiteral("M"); // module
    case 136: return QStringLiteral("D"); // delete
    case 135: return QStringLiteral("V"); // paste
    case 139: return QStringLiteral("2"); // second lamp of the reverse tool
    default: return {};
    }
}

QCursor DrawCrossCursor(const QString& badge)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // A white cross under a black one, so it shows on the black grid and on a light picture.
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(15, 2, 15, 28);
    p.drawLine(2, 15, 28, 15);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(15, 2, 15, 28);
    p.drawLine(2, 15, 28, 15);
    if (!badge.isEmpty()) {
        QFont f = p.font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        const QRect box(19, 19, 12, 12);
        p.fillRect(box, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.drawText(box, Qt::AlignCenter, badge);
    }
    p.end();
    return QCursor(pm, 15, 15);
}

} // namespace

QCursor LayoutToolCursor(int id)
{
    switch (id) {
    case kCursorHand: return QCursor(Qt::PointingHandCursor);
    case kCursorUpArrow: return QCursor(Qt::UpArrowCursor);
    case 0: return QCursor(Qt::ArrowCursor);
    default: break;
    }
    static QHash<int, QCursor> drawn;
    auto it = drawn.find(id);
    if (it == drawn.end())
        it = drawn.insert(id, DrawCrossCursor(BadgeOf(id)));
    return *it;
}

} // namespace layoutview
