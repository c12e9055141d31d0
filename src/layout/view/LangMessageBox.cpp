/*
 * Picks one of three texts by language number and shows it.
 */
#include "layout/view/LangMessageBox.h"

#include "core/model/GlowcastApp.h"
#include "platform/ui/MessageService.h"

// Returns one of its arguments by reference, so the result must not outlive them.
const QString& LangText(int language, const QString& simplified, const QString& traditional, const QString& english)
{
    return language == 1 ? simplified : language == 2 ? traditional : english;
}

void LangMessageBox(const QString& simplified, const QString& traditional, const QString& english)
{
    gc::messageBox(LangText(theApp.m_language, simplified, traditional, english));
}
