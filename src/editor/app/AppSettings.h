#pragma once
// The "Main" section of "Glowcast.ini" as the editor reads it at start, and the language
// decisions made from it. No windows here.
#include <QLocale>
#include <QString>
#include <cstdint>

class LFile;

struct AppSettings {
    std::int32_t rows = 48;
    std::int32_t cols = 64;
    std::int8_t language = 0; // low byte of "Language", as read
    QString sculptFile;
    std::int32_t autoCheckVersion = 1;
    std::int32_t compress = 1;
    std::int32_t skin = 0;
    bool mini = false;
    bool blackWhite = false;
};

constexpr std::int32_t kDefaultRows = 48;
constexpr std::int32_t kDefaultCols = 64;
constexpr std::int32_t kMaxMatrixSide = 65535; // cell codes keep row and column in 16 bits

// Reads every start-up key. "Rows"/"cols" below 1 take their defaults and above 65535 are
// held to 65535; the other values are kept as read.
AppSettings ReadAppSettings(const LFile& ini);

// "Rows" and "cols" as the first frame set's and the first layout grid's size: kept when both
// can be made now, as New checks them (CFrameManager::CanMake, layout::GridSizeFits), else
// both replaced by the defaults; true when they were replaced.
bool FallBackToMakeableMatrix(AppSettings& s);
// The message of a matrix size in the settings file at path that could not be made.
QString MatrixFallbackText(const QString& path, int cols, int rows);

// The language the system's locale asks for: zh_CN 1, zh_TW 2, fr_FR 4, anything else 3.
int LanguageFromLocale(const QLocale& locale);
// The editor's language: "Language" 0 follows the locale, any other value is kept.
std::int8_t ChooseLanguage(std::int8_t iniLanguage, const QLocale& locale);
// The text-table language for an editor language: 1 and 2 as they are, anything else 3.
std::uint8_t TextTableLanguage(std::int8_t language);
// True when a "Language" value written during the run asks for another language than the
// running one (its low byte is not 0 and differs): the program then starts anew at exit.
bool LanguageChangeNeedsRestart(int iniLanguage, std::int8_t current);

// The message of settings that could not be written to the file at path for the reason
// given: they stay as they were, and with restart the program is not started anew either.
QString SettingsNotSavedText(const QString& path, const QString& reason, bool restart);
