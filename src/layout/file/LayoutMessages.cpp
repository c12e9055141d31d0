#include "layout/file/LayoutMessages.h"

#include "core/app/LangTexts.h"

QString LayoutMsgText(LayoutMsg m)
{
    switch (m) {
    case LayoutMsg::None:
        return {};
    case LayoutMsg::UnsupportedFile:
        return g_langTexts.m_msgUnsupportedFile;
    case LayoutMsg::CfgWriteFail:
        return QStringLiteral("May save the path does not exist,Write *.cfg file fail!");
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
    }
    return {};
}
