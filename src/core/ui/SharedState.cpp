#include "core/ui/SharedState.h"

#include "core/model/ModelState.h"
#include "core/ui/LangTexts.h"
#include "platform/CodePage.h"

void ResetSharedState()
{
    ResetModelState();
    // As after a start in English: tests compare the texts the program shows.
    g_langTexts.Load(3);
    gc::setFileCodePage(gc::CodePage::CP1252);
}
