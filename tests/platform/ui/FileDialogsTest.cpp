// The shared file dialogs: each choice runs Qt's widget browser with the name-only icon
// provider (so no listing reads file contents), gives back what was chosen, and gives
// nothing when cancelled; the provider names types from the suffix alone.
#include "platform/ui/FileDialogs.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(FileDialogs, EveryChoiceListsWithTheNameOnlyProvider)
{
    gctest::ScratchDir dir;
    dir.write(QStringLiteral("a.vid"), "x");
    dir.write(QStringLiteral("b.vid"), "y");
    const QString a = dir.file(QStringLiteral("a.vid"));
    const QString b = dir.file(QStringLiteral("b.vid"));
    // Each choice is wrapped to return a list, so that single names, several names and folders go
    // through the same checks. The save row picks "new" and expects "new.vid", because the default
    // suffix is added.
    struct Case {
        const char* name;
        std::function<QStringList()> ask;
        QStringList chosen;  // what the hook selects
        QStringList expected;
    } cases[] = {
        {"open", [&] { return QStringList{gc::askOpenFileName(nullptr, {}, dir.path(), QStringLiteral("V (*.vid)"))}; },
         {a}, {a}},
        {"open many", [&] { return gc::askOpenFileNames(nullptr, {}, dir.path()); }, {a, b}, {a, b}},
        {"save", [&] { return QStringList{gc::askSaveFileName(nullptr, {}, dir.path(), {}, QStringLiteral("vid"))}; },
         {dir.file(QStringLiteral("new"))}, {dir.file(QStringLiteral("new.vid"))}},
        {"folder", [&] { return QStringList{gc::askExistingDirectory(nullptr, {}, dir.path())}; }, {dir.path()},
         {dir.path()}},
    };
    for (const Case& c : cases) {
        for (const bool accept : {true, false}) {
            int shown = 0;
            gc::ScopedFileDialogHook hook([&](QFileDialog& d) {
                ++shown;
                EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog)) << c.name;
                EXPECT_EQ(d.iconProvider(), gc::fileDialogIconProvider()) << c.name;
                // Leaving the hook without accepting is the cancelled run.
                if (!accept)
                    return;
                QString names;
                // Several files are selected as one text of quoted bare names, here "a.vid"
                // "b.vid", which the name field of the dialog splits again. A single choice is
                // passed as its full path.
                for (const QString& f : c.chosen)
                    names += u'"' + QFileInfo(f).fileName() + QStringLiteral("\" ");
                d.selectFile(c.chosen.size() == 1 ? c.chosen.front() : names);
                // accept() is protected in QFileDialog but public in QDialog. The call is virtual,
                // so the file dialog's own version still runs.
                static_cast<QDialog&>(d).accept();
            });
            QStringList got = c.ask();
            // A cancelled single choice gives an empty string inside a list of one; removing it
            // leaves the empty list that is expected.
            got.removeAll(QString());
            std::transform(got.begin(), got.end(), got.begin(),
                           [](const QString& p) { return QFileInfo(p).absoluteFilePath(); });
            QStringList want = accept ? c.expected : QStringList();
            std::transform(want.begin(), want.end(), want.begin(),
                           [](const QString& p) { return QFileInfo(p).absoluteFilePath(); });
            // Sorted on both sides, so the order in which files are returned does not matter.
            got.sort();
            want.sort();
            EXPECT_EQ(shown, 1) << c.name;
            EXPECT_EQ(got, want) << c.name << " accept " << accept;
        }
    }
}

TEST(FileDialogs, TypesComeFromTheNameAlone)
{
    // The first three files have no suffix but different contents, so they must share a type.
    // "notes.txt" repeats the bytes of "picture" and must differ from "empty" through its suffix.
    gctest::ScratchDir dir;
    dir.write(QStringLiteral("script"), "#!/bin/sh\necho\n");
    dir.write(QStringLiteral("picture"), QByteArray("\x89PNG\r\n\x1a\n", 8));
    dir.write(QStringLiteral("empty"), QByteArray());
    dir.write(QStringLiteral("notes.txt"), QByteArray("\x89PNG\r\n\x1a\n", 8));
    dir.write(QStringLiteral("show.zzq"), "x");
    const gc::NameOnlyIconProvider* p = gc::fileDialogIconProvider();
    const auto type = [&](const char* name) { return p->type(QFileInfo(dir.file(QString::fromLatin1(name)))); };
    EXPECT_EQ(type("script"), type("empty"));
    EXPECT_EQ(type("picture"), type("empty"));
    EXPECT_NE(type("notes.txt"), type("empty"));
    // A suffix with no known type is put in capitals before "File": "zzq" gives "ZZQ File".
    EXPECT_EQ(type("show.zzq"), QStringLiteral("ZZQ File"));
    EXPECT_EQ(p->type(QFileInfo(dir.path())), QStringLiteral("Folder"));
}

} // namespace
