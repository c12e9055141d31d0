// Feeds bytes to the start-up settings as "Glowcast.ini" holds them: every key of "Main" read
// as the editor reads it at start, then the matrix checked against the memory a small machine
// has (the first byte's low bits choose how much, from 1 MiB to 128 MiB). Whatever the file
// holds, the matrix is one the frame sets can make, and the language one the text table has.
#include "editor/app/AppSettings.h"
#include "core/model/FrameManager.h"
#include "platform/ByteStream.h"
#include "platform/LFile.h"
#include "platform/MemoryProbe.h"

#include <QLocale>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Glowcast.ini"));
    const QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (!dir.isValid() || !gc::writeFileAtomic(path, file))
        std::abort();
    gc::MemoryProbe::setAvailableOverride(std::uint64_t(1) << (20 + (data[0] & 7)));

    AppSettings s = ReadAppSettings(LFile(path, QStringLiteral("Main")));
    if (s.rows < 1 || s.rows > kMaxMatrixSide || s.cols < 1 || s.cols > kMaxMatrixSide)
        std::abort();
    const AppSettings read = s;
    const bool replaced = FallBackToMakeableMatrix(s);
    if (!CFrameManager::CanMake(s.cols, s.rows))
        std::abort();
    if (replaced ? (s.rows != kDefaultRows || s.cols != kDefaultCols) : (s.rows != read.rows || s.cols != read.cols))
        std::abort();
    if (replaced && MatrixFallbackText(path, read.cols, read.rows).isEmpty())
        std::abort();
    const std::int8_t language = ChooseLanguage(s.language, QLocale::c());
    const std::uint8_t table = TextTableLanguage(language);
    if (table < 1 || table > 3)
        std::abort();
    (void)LanguageChangeNeedsRestart(s.language, language);
    return 0;
}
