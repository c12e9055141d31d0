/*
 * Turns frame rates, frame numbers, view ids, titles and layout paths into the values the main
 * window acts on, without touching a widget or keeping state. Titles are built in steps:
 * InstanceTitle numbers the editor, ViewCaption adds the view's part and WindowTitle puts the
 * document name in front. PlanSetLayout is the one function here that looks at files; it only
 * decides, and leaves messages and loading to its caller.
 */
#include "editor/mainframe/MainFrameLogic.h"

#include "core/model/CommandIds.h"
#include "layout/file/LayoutFile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace mainframe {

int HoldFps(int fps)
{
    return std::clamp(fps, kMinFps, kMaxFps);
}

bool FpsAccepted(int fps)
{
    return fps >= kMinFps && fps <= kMaxFps;
}

int FpsIntervalMs(int fps)
{
    // The divisor is held to 10..80 first, so a rate of 0 cannot divide by zero; it gives 100 ms,
    // as 10 does.
    return 1000 / HoldFps(fps);
}

int FpsListIntervalMs(int item)
{
    if (item < 0)
        return -1;
    // Item 2 gives 100 / 3 = 33 ms. Item 9 would give 10 ms and is held at 1000 / 80 = 12 ms.
    return std::max(100 / (item + 1), 1000 / kMaxFps);
}

int FpsOfListItem(int item)
{
    // The item is limited before the multiplication, so a huge one cannot overflow; items from 8
    // up give 90, which is held to 80.
    return HoldFps(10 * (std::clamp(item, 0, kMaxFps / 10) + 1));
}

int FramePosition(int curFrame, int count)
{
    // Widened so that adding 1 to the largest int cannot overflow. With 5 frames, current frame 7
    // gives position 8 and so shows 5; an empty list shows 0.
    const long long pos = static_cast<long long>(curFrame) + 1;
    if (pos < 1 || pos > count)
        return count;
    return static_cast<int>(pos);
}

QString InstanceTitle(const QString& base, int k)
{
    return k <= 1 ? base : base + QString::number(k);
}

QString PatternPeerTitle(const QString& base, const QString& ownTitle, bool firstInstance)
{
    if (firstInstance)
        return InstanceTitle(base, 2);
    if (ownTitle == InstanceTitle(base, 2))
        return base;
    return {};
}

QString ViewCaption(int viewId, const QString& instanceTitle)
{
    switch (viewId) {
    case kViewSphere: return QCoreApplication::translate("CMainFrame", "%1 - Sphere View").arg(instanceTitle);
    case kViewEffect: return QCoreApplication::translate("CMainFrame", "%1 - Effect Window").arg(instanceTitle);
    case kViewLayout: return QCoreApplication::translate("CMainFrame", "%1 - Layout").arg(instanceTitle);
    default: return instanceTitle;
    }
}

QString LayoutTitleName(const QString& layoutPath)
{
    const QString name = QFileInfo(layoutPath).fileName();
    return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

QString WindowTitle(const QString& documentName, const QString& viewCaption)
{
    return documentName + QStringLiteral("[*] - ") + viewCaption;
}

int StopCommandOnLeave(int viewId)
{
    switch (viewId) {
    case kViewEffect: return cmd::EffectStop;
    case kViewSphere: return cmd::SphereStop;
    case kViewLayout: return 0;
    default: return cmd::FrameViewStop;
    }
}

int CommandAfterEnter(int viewId)
{
    switch (viewId) {
    case kViewFrames: return cmd::FrameViewFit;
    case kViewEffect: return cmd::EffectCenterCanvas;
    default: return 0;
    }
}

bool NeedsLayoutLoad(const QString& setLayoutPath, const QString& loadedLayout)
{
    return !setLayoutPath.isEmpty() && setLayoutPath.compare(loadedLayout, Qt::CaseSensitive) != 0;
}

SetLayoutStep PlanSetLayout(const QString& setLayoutPath, const QString& loadedLayout, const QString& documentDir)
{
    if (!NeedsLayoutLoad(setLayoutPath, loadedLayout))
        return {};
    const QString found = layout::FindLayoutFile(setLayoutPath, documentDir);
    // The lookup may lead to the loaded layout although the stored path is written differently, so
    // the comparison is repeated with the path found.
    if (!NeedsLayoutLoad(found, loadedLayout))
        return {};
    const QFileInfo info(found);
    if (!info.isFile() || !info.isReadable())
        return {SetLayoutStep::Kind::Missing, setLayoutPath};
    return {SetLayoutStep::Kind::Load, found};
}

} // namespace mainframe
