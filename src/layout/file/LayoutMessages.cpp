/*
 * Turns the result codes of the layout's file operations into text for the user. Some texts come
 * from g_langTexts, some are fixed literals, and the grid-limit texts are filled in from the
 * constants in LayoutFile.h. LayoutMsgText needs only the code; GridTooLargeText is for a caller
 * that still has the refused size.
 */
#include "layout/file/LayoutMessages.h"

#include "core/model/LangTexts.h"
#include "layout/file/LayoutFile.h"

#include <QObject>

namespace {
// The side of the largest square grid, for the message.
constexpr int kGridLimitSquare = 8192;
// The texts give the cell limit as a square, so changing kMaxGridCells means changing this side
// too: 8192 x 8192 = 67108864 = 1 << 26.
static_assert(std::uint64_t(kGridLimitSquare) * kGridLimitSquare == layout::kMaxGridCells);
} // namespace

QString LayoutMsgText(LayoutMsg m)
{
    switch (m) {
    case LayoutMsg::None:
        return {};
    case LayoutMsg::UnsupportedFile:
        return g_langTexts.m_msgUnsupportedFile;
    case LayoutMsg::CfgWriteFail:
        return QStringLiteral("May save the path does not exist,Write *.cfg file fail!");
    case LayoutMsg::CfgWriteFailInFolder:
        return QStringLiteral("Write *.cfg file fail!");
    case LayoutMsg::SaveFail:
        return QStringLiteral("Save file fail!");
    case LayoutMsg::PinSetWriteFail:
        return QStringLiteral("Write file fail!");
    case LayoutMsg::PinSetTableFull:
        return QStringLiteral("No more pin sets can be added: the table holds 256.");
    case LayoutMsg::NoControlType:
        return g_langTexts.m_msgNoControlType;
    case LayoutMsg::NoPinSet:
        return QStringLiteral("Please select the light type.");
    case LayoutMsg::WriteFileFail:
        return QStringLiteral("Write file fail!");
    case LayoutMsg::GridTooLarge:
        return QObject::tr("The layout grid is too large: a layout holds at most %1 cells (%2 x %3) "
                           "and at most %4 cells a side.")
            .arg(qulonglong(layout::kMaxGridCells))
            .arg(kGridLimitSquare)
            .arg(kGridLimitSquare)
            .arg(layout::kMaxGridSide);
    case LayoutMsg::OpenFail:
        return QStringLiteral("Open file fail!");
    }
    return {};
}

// The side limit is tested first: 70000 x 1 gets the text about cells a side, while 10000 x 10000
// is within that limit and gets the one about its 100000000 cells in all. With doubles the product
// cannot wrap as an int would.
QString GridTooLargeText(double cols, double rows)
{
    const auto side = [](double v) { return QString::number(v, 'f', 0); };
    if (cols > layout::kMaxGridSide || rows > layout::kMaxGridSide)
        return QObject::tr("The layout grid is too large: %1 x %2 cells, and a layout holds at most %3 cells a side.")
            .arg(side(cols), side(rows))
            .arg(layout::kMaxGridSide);
    return QObject::tr("The layout grid is too large: %1 x %2 cells make %3, and a layout holds at most %4 cells "
                       "in all (%5 x %6).")
        .arg(side(cols), side(rows), side(cols * rows))
        .arg(qulonglong(layout::kMaxGridCells))
        .arg(kGridLimitSquare)
        .arg(kGridLimitSquare);
}
