// Text files of the picture and text sequences: any bytes are decoded (UTF-8 or the code page
// of the language chosen by the first byte) and laid out in pages of an area whose size the
// next two bytes choose. The pages, joined, must give back the text or the part of it before
// the first character that no page could take; none may be empty.
#include "frametools/PictureSequence.h"
#include "platform/CodePage.h"

#include <QFont>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

QFont pageFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    return font;
}

} // namespace

// The font configuration, the rasteriser, the shaper and Qt's font database keep caches for the
// life of the process (freed by none of them at exit).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libfreetype.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libQt6Gui.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // The font's caches are made here, before the inputs, so that they are no input's leak.
    pictext::PaginateText(QString::fromUtf8("warm up: caf\u00e9 \u4e2d\u6587"), pageFont(), 40, 40);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3 || size > 4096)
        return 0;
    static const gc::CodePage pages[] = {gc::CodePage::CP1252, gc::CodePage::CP936, gc::CodePage::CP950};
    gc::setFileCodePage(pages[data[0] % 3]);
    const int w = 1 + data[1] % 96;
    const int h = 1 + data[2] % 64;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    const QString text = pictext::DecodeText(bytes);
    static const QFont font = pageFont();
    QString joined;
    for (const QString& page : pictext::PaginateText(text, font, w, h)) {
        if (page.isEmpty())
            std::abort();
        joined += page;
    }
    if (!text.startsWith(joined))
        std::abort();
    return 0;
}
