/*
 * Turns the start-up keys of the settings file into an AppSettings value and answers what follows
 * from it: whether the matrix can be made, which language runs and what the user is told. At start
 * the keys are read first, then the fallback may replace rows and cols, then the language is
 * chosen from the byte read. The functions keep no state between calls; the fallback changes the
 * struct it is given.
 */
#include "editor/app/AppSettings.h"

#include "core/model/FrameManager.h"
#include "layout/file/LayoutFile.h"
#include "platform/LFile.h"

#include <QDir>

namespace {
std::int32_t matrixSide(int value, std::int32_t def)
{
    // Zero and negative values give def, so -5 rows become 48, while 70000 is cut to 65535.
    if (value < 1)
        return def;
    return value > kMaxMatrixSide ? kMaxMatrixSide : value;
}
} // namespace

AppSettings ReadAppSettings(const LFile& ini)
{
    AppSettings s;
    s.rows = matrixSide(ini.GetInt(QStringLiteral("Rows"), kDefaultRows), kDefaultRows);
    s.cols = matrixSide(ini.GetInt(QStringLiteral("cols"), kDefaultCols), kDefaultCols);
    // Only the low byte counts: 257 reads as 1, and 256 reads as 0, which ChooseLanguage takes as
    // following the locale.
    s.language = static_cast<std::int8_t>(ini.GetInt(QStringLiteral("Language"), 0) & 0xFF);
    s.sculptFile = ini.GetString(QStringLiteral("SculptFile"));
    s.autoCheckVersion = ini.GetInt(QStringLiteral("AutoCheckVertion"), 1);
    s.compress = ini.GetInt(QStringLiteral("Compress"), 1);
    s.skin = ini.GetInt(QStringLiteral("Skin"), 0);
    s.mini = ini.GetInt(QStringLiteral("mini"), 0) != 0;
    s.blackWhite = ini.GetInt(QStringLiteral("BlackWhite"), 0) != 0;
    return s;
}

bool FallBackToMakeableMatrix(AppSettings& s)
{
    // The first frame set and the layout view's first grid are both made of this size.
    if (CFrameManager::CanMake(s.cols, s.rows) && layout::GridSizeFits(s.cols, s.rows))
        return false;
    // Both sides go even when one alone is too large, and the old values are lost: a caller that
    // names them in MatrixFallbackText has to copy them first.
    s.rows = kDefaultRows;
    s.cols = kDefaultCols;
    return true;
}

QString MatrixFallbackText(const QString& path, int cols, int rows)
{
    return QStringLiteral("The matrix of %1 x %2 in \"%3\" is larger than the memory available or a layout "
                          "allows; the editor starts with %4 x %5.")
        .arg(cols)
        .arg(rows)
        .arg(QDir::toNativeSeparators(path))
        .arg(kDefaultCols)
        .arg(kDefaultRows);
}

int LanguageFromLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::Chinese) {
        if (locale.territory() == QLocale::China)
            return 1;
        if (locale.territory() == QLocale::Taiwan)
            return 2;
    }
    // Language and territory must both match, so French in Canada gets 3.
    if (locale.language() == QLocale::French && locale.territory() == QLocale::France)
        return 4;
    return 3;
}

std::int8_t ChooseLanguage(std::int8_t iniLanguage, const QLocale& locale)
{
    if (iniLanguage == 0)
        return static_cast<std::int8_t>(LanguageFromLocale(locale));
    return iniLanguage;
}

std::uint8_t TextTableLanguage(std::int8_t language)
{
    return (language == 1 || language == 2) ? static_cast<std::uint8_t>(language) : 3;
}

bool LanguageChangeNeedsRestart(int iniLanguage, std::int8_t current)
{
    // Cut as ReadAppSettings cuts it: 258 counts as 2 and needs no restart while 2 is running.
    const std::int8_t low = static_cast<std::int8_t>(iniLanguage & 0xFF);
    return low != 0 && low != current;
}

QString SettingsNotSavedText(const QString& path, const QString& reason, bool restart)
{
    QString text = QStringLiteral("The settings could not be saved to \"%1\" (%2); they stay as they were.")
                       .arg(QDir::toNativeSeparators(path), reason);
    if (restart)
        text += QStringLiteral(" The program is not restarted.");
    return text;
}
