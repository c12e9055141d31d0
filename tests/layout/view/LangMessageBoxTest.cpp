// A message in three languages shows the running language's text.
#include "layout/view/LangMessageBox.h"

#include "editor/app/SharedState.h"
#include "core/model/GlowcastApp.h"
#include "platform/ui/MessageService.h"

#include <gtest/gtest.h>

TEST(LangMessageBox, ShowsTheTextOfTheRunningLanguage)
{
    ResetSharedState();
    gc::ScopedMessageResponder messages;
    const QString zhs = QString::fromUtf8("简体"), zht = QString::fromUtf8("繁體"), en = QStringLiteral("English");
    for (int language : {1, 2, 3, 0, 4, -1}) {
        theApp.m_language = std::int8_t(language);
        messages.clear();
        LangMessageBox(zhs, zht, en);
        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(messages.requests()[0].text, language == 1 ? zhs : language == 2 ? zht : en) << language;
        EXPECT_EQ(messages.requests()[0].buttons, gc::MsgButtons::Ok);
    }
    ResetSharedState();
}
