// The export command as the user meets it: the save dialog offering a player's name that the
// player's own Open dialog lists, one question before a file is replaced, and a message when
// the player was written or "Write file fail!" when it could not be.
#include "support/TestSupport.h"
#include "canvas/export/PlayerExportCommand.h"
#include "core/controls/DocFileDialog.h"
#include "core/model/FrameManager.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageService.h"
#include "player/PlayerLanguage.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The patterns of the first entry of a filter ("Name (*.a *.b);;...").
QStringList FirstPatterns(const QString& filter)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\(([^)]*)\\)")).match(filter);
    return m.captured(1).split(u' ', Qt::SkipEmptyParts);
}

TEST(PlayerExportCommand, OfferedNameOneQuestionAndTheOutcomeSaid)
{
    gctest::ScratchDir dir;
    dir.write(QStringLiteral("stagebox"), QByteArray(64, 'T'));
    g_frameManager.Delete(-1);
    ASSERT_TRUE(g_frameManager.Add(8, 4));
    const QString question = QStringLiteral("show.player already exists.\nDo you want to replace it?");
    const QString target = dir.file(QStringLiteral("show.player"));
    const struct {
        const char* what;
        bool existing;
        int answer; // to the replace question
        bool templateThere;
        QStringList messages;
        bool written;
    } cases[] = {
        {"new file", false, gc::IDYES, true, {playerfile::PlayerWrittenText(target)}, true},
        {"replace, yes", true, gc::IDYES, true, {question, playerfile::PlayerWrittenText(target)}, true},
        {"replace, no", true, gc::IDNO, true, {question}, false},
        {"no template", true, gc::IDYES, false, {question, QStringLiteral("Write file fail!")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(target);
        if (c.existing)
            dir.write(QStringLiteral("show.player"), QByteArray("precious"));
        gc::ScopedMessageResponder messages;
        messages.setDefaultAnswer(c.answer);
        int dialogs = 0;
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            ++dialogs;
            ASSERT_NE(dynamic_cast<CDocFileDialog*>(&d), nullptr);
            EXPECT_EQ(d.GetDlgItemText(CDocFileDialog::IDC_FILENAME), QStringLiteral("Concert.player"));
            const QFileDialog* browser = d.findChild<QFileDialog*>();
            ASSERT_NE(browser, nullptr);
            // One filter entry for both programs' dialogs.
            EXPECT_EQ(browser->nameFilters().value(0), player::PlayerFileFilter().section(QStringLiteral(";;"), 0, 0));
            // Typed without the suffix: the player's suffix is added before anything is asked.
            d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, dir.file(QStringLiteral("show")));
            d.pressOk();
        });
        playerfile::OnExportPlayer(nullptr, QStringLiteral("/shows/Concert.vid"),
                                   c.templateThere ? dir.file(QStringLiteral("stagebox")) : dir.file(QStringLiteral("gone")));
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(messages.texts(), c.messages);
        const QByteArray now = dir.read(QStringLiteral("show.player"));
        if (c.written) {
            EXPECT_TRUE(now.startsWith(QByteArray(64, 'T')));
            EXPECT_TRUE(QFileInfo(target).isExecutable());
        } else {
            EXPECT_EQ(now, c.existing ? QByteArray("precious") : QByteArray());
        }
    }
    // The player's Open dialog lists what the export wrote.
    dir.write(QStringLiteral("show.player"), QByteArray("x"));
    EXPECT_EQ(QDir(dir.path()).entryList(FirstPatterns(player::PlayerFileFilter()), QDir::Files),
              QStringList{QStringLiteral("show.player")});
    g_frameManager.Delete(-1);
}

TEST(PlayerExportCommand, OfferedNameComesFromTheDocument)
{
    EXPECT_EQ(playerfile::ProposedPlayerName(QStringLiteral("/shows/Concert.vid")), QStringLiteral("Concert.player"));
    EXPECT_EQ(playerfile::ProposedPlayerName(QStringLiteral("/shows/night.show.vid")),
              QStringLiteral("night.show.player"));
    EXPECT_EQ(playerfile::ProposedPlayerName(QString()), QStringLiteral("Effect.player"));
}

} // namespace
