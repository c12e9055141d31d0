// The export command as the user meets it: the save dialog, the question before a file is
// replaced, and "Write file fail!" when the export cannot be written.
#include "support/TestSupport.h"
#include "canvas/export/PlayerExportCommand.h"
#include "core/controls/DocFileDialog.h"
#include "core/model/FrameManager.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageService.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(PlayerExportCommand, SaveDialogQuestionAndFailure)
{
    gctest::ScratchDir dir;
    dir.write(QStringLiteral("stagebox"), QByteArray(64, 'T'));
    g_frameManager.Delete(-1);
    ASSERT_TRUE(g_frameManager.Add(8, 4));
    const struct {
        const char* what;
        bool existing;
        int answer; // to the replace question
        bool templateThere;
        QStringList messages;
        bool written;
    } cases[] = {
        {"new file", false, gc::IDYES, true, {}, true},
        {"replace, yes", true, gc::IDYES, true, {QStringLiteral("old.exe already exists.\nDo you want to replace it?")}, true},
        {"replace, no", true, gc::IDNO, true, {QStringLiteral("old.exe already exists.\nDo you want to replace it?")}, false},
        {"no template", true, gc::IDYES, false,
         {QStringLiteral("old.exe already exists.\nDo you want to replace it?"), QStringLiteral("Write file fail!")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = dir.file(QStringLiteral("old.exe"));
        QFile::remove(target);
        if (c.existing)
            dir.write(QStringLiteral("old.exe"), QByteArray("precious"));
        gc::ScopedMessageResponder messages;
        messages.setDefaultAnswer(c.answer);
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            ASSERT_NE(dynamic_cast<CDocFileDialog*>(&d), nullptr);
            d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, target);
            d.pressOk();
        });
        playerfile::OnExportPlayer(nullptr, c.templateThere ? dir.file(QStringLiteral("stagebox")) : dir.file(QStringLiteral("gone")));
        EXPECT_EQ(messages.texts(), c.messages);
        const QByteArray now = dir.read(QStringLiteral("old.exe"));
        if (c.written) {
            EXPECT_TRUE(now.startsWith(QByteArray(64, 'T')));
            EXPECT_TRUE(QFileInfo(target).isExecutable());
        } else {
            EXPECT_EQ(now, c.existing ? QByteArray("precious") : QByteArray());
        }
    }
    g_frameManager.Delete(-1);
}

} // namespace
