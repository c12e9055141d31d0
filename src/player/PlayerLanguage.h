#pragma once
// The player's language, taken from the system locale, and the texts of its windows.
#include <QLocale>
#include <QString>

namespace player {

// 1 simplified Chinese, 2 traditional Chinese, 3 English (every other locale), 4 French,
// 5 Russian, 6 German.
int LanguageFromLocale(const QLocale& locale);
// Languages 1 and 2 get the Chinese texts.
bool ChineseUi(int language);

struct BarTexts {
    QString exit, hide, open, play, stop, speed;
};
BarTexts BarTextsFor(int language);

// Fixed texts of the player.
QString OpenFailText();
QString NoEffectText();
QString PlayerFileFilter();

} // namespace player
