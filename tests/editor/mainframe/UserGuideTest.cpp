// The user guide that ships with the editor: each view's key page names every command of that
// view's menus (by command id), and the pages link only to pages that are there.
#include "editor/mainframe/MainFrameLogic.h"
#include "editor/mainframe/MainMenus.h"
#include "platform/AppPaths.h"
#include "platform/CommandRouter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The folder is taken from the entry page's data path, so both tests look where the entry constant
// points.
QString guideFolder()
{
    return QFileInfo(gc::AppPaths::dataPath(QString::fromLatin1(mainframe::kUserGuideEntry))).path();
}

// A page that can't be opened comes back as an empty string, just like an empty one, so the key
// page test asserts that there is text before it compares ids.
QString readPage(const QString& name)
{
    QFile f(guideFolder() + u'/' + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// An action with a submenu adds only what is inside it, at whatever depth. Actions whose bound id
// is zero or less add nothing, and a command found twice counts once.
void collectIds(const QMenu* m, QSet<int>& ids)
{
    for (const QAction* a : m->actions()) {
        if (a->menu())
            collectIds(a->menu(), ids);
        else if (const int id = gc::CommandRouter::boundId(a); id > 0)
            ids.insert(id);
    }
}

// Takes the digits out of each attribute of the form data-command="123", here 123. Text without
// such attributes gives an empty set.
QSet<int> pageIds(const QString& page)
{
    QSet<int> ids;
    static const QRegularExpression row(QStringLiteral("data-command=\"(\\d+)\""));
    for (auto it = row.globalMatch(page); it.hasNext();)
        ids.insert(it.next().captured(1).toInt());
    return ids;
}

} // namespace

TEST(UserGuide, EveryCommandOfAViewsMenusIsOnThatViewsKeyPage)
{
    struct Case {
        int menu;
        const char* page;
    } cases[] = {{mainmenus::kMenuFrames, "keys-frames.html"},
                 {mainmenus::kMenuLayout, "keys-layout.html"},
                 {mainmenus::kMenuEffect, "keys-effect.html"},
                 {mainmenus::kMenuSphere, "keys-sphere.html"}};
    for (const Case& c : cases) {
        QWidget owner;
        QSet<int> ids;
        for (const QMenu* m :
             mainmenus::BuildMenu(c.menu, &owner, mainmenus::BuildLanguageMenu(&owner), mainmenus::BuildSkinMenu(&owner)))
            collectIds(m, ids);
        // The popup is built apart from the menus above, yet its commands belong on the frame
        // view's page as well.
        if (c.menu == mainmenus::kMenuFrames)
            collectIds(mainmenus::BuildFrameViewPopup(&owner), ids);
        // Guards against passing on nothing: with no ids collected, the difference below would be
        // empty whatever the page holds.
        ASSERT_GT(ids.size(), 10) << c.page;
        const QString page = readPage(QString::fromLatin1(c.page));
        ASSERT_FALSE(page.isEmpty()) << c.page << " in " << guideFolder().toStdString();
        const QSet<int> listed = pageIds(page);
        // The difference goes one way: menu ids {1, 2, 3} against listed ids {2, 3, 9} leave {1},
        // and the extra 9 is no failure. It is sorted because a QSet has no fixed order.
        QList<int> missing = (ids - listed).values();
        std::sort(missing.begin(), missing.end());
        QStringList names;
        for (int id : missing)
            names << QString::number(id);
        EXPECT_TRUE(missing.isEmpty()) << c.page << " lacks the commands " << names.join(u' ').toStdString();
    }
}

TEST(UserGuide, EveryLinkOfTheGuideLeadsToAPageOfIt)
{
    const QDir dir(guideFolder());
    const QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
    // If the folder were wrong or empty, the loop below would check nothing and pass.
    ASSERT_TRUE(pages.contains(QFileInfo(QString::fromLatin1(mainframe::kUserGuideEntry)).fileName()));
    // The capture ends at a quote or a #, so "a.html#top" is checked as a.html, and a link to
    // "#top" alone doesn't match. Through src, embedded files are checked too.
    static const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#]+)"));
    for (const QString& name : pages) {
        const QString page = readPage(name);
        for (auto it = link.globalMatch(page); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(QFileInfo::exists(dir.filePath(target))) << name.toStdString() << " links to " << target.toStdString();
        }
    }
}
