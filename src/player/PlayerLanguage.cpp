/*
 * Maps a locale to a language number and supplies the window texts for it. Numbers 3 to 6 share
 * the English texts, so French, Russian and German are told apart only in the number.
 */
#include "player/PlayerLanguage.h"

#include "player/PlayerTrailerFormat.h"

namespace player {

int LanguageFromLocale(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::Chinese: {
        const QLocale::Script script = locale.script();
        const QLocale::Territory t = locale.territory();
        // Script or territory alone is enough: Chinese for Hong Kong gives 2 even in simplified
        // script, while simplified Chinese for mainland China gives 1.
        if (script == QLocale::TraditionalChineseScript || t == QLocale::Taiwan || t == QLocale::HongKong ||
            t == QLocale::Macao)
            return 2;
        return 1;
    }
    case QLocale::French: return 4;
    case QLocale::Russian: return 5;
    case QLocale::German: return 6;
    default: return 3;
    }
}

bool ChineseUi(int language) { return language == 1 || language == 2; }

BarTexts BarTextsFor(int language)
{
    if (ChineseUi(language))
        return {QStringLiteral("退出"), QStringLiteral("隐藏"), QStringLiteral("打开"),
                QStringLiteral("播放"), QStringLiteral("停止"), QStringLiteral("速度:")};
    // The ampersand marks the Alt shortcut letter, so "E&xit" answers to Alt+X.
    return {QStringLiteral("E&xit"), QStringLiteral("&Hide"), QStringLiteral("&Open"),
            QStringLiteral("&Play"), QStringLiteral("Stop"), QStringLiteral("Speed:")};
}

QString OpenFailText() { return QStringLiteral("Open file fail!"); }

QString NoEffectText()
{
    return QStringLiteral("This player holds no effect.\nOpen an exported player file?");
}

QString PlayerFileFilter()
{
    // Qt's file dialogs separate filter entries with two semicolons.
    return QString::fromLatin1(playerfile::kPlayerFilter) + QStringLiteral(";;All files (*)");
}

} // namespace player
