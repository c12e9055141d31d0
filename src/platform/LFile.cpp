/*
 * Binds a path and a section to the settings, bitmap and folder helpers of gc, so most methods
 * only forward to them. WriteInt goes through WriteString as decimal text, and the short
 * SaveBitmapFile chooses a bit count and hands over to the long one. The depth override is one
 * value shared by the whole process.
 */
#include "platform/LFile.h"

#include "platform/Bmp.h"
#include "platform/ByteStream.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
int g_screenDepthOverride = 0;
}

int LFile::GetInt(const QString& key, int def) const { return gc::IniFile::readInt(m_path, m_section, key, def); }

QString LFile::GetString(const QString& key, const QString& def) const
{
    return gc::IniFile::readString(m_path, m_section, key, def, 499);
}

bool LFile::WriteString(const QString& key, const QString& value, QString* errorText) const
{
    return gc::IniFile::writeString(m_path, m_section, key, value, errorText);
}

bool LFile::WriteInt(const QString& key, int value, QString* errorText) const
{
    return WriteString(key, QString::number(value), errorText);
}

bool LFile::WriteStrings(const gc::IniFile::Values& values, QString* errorText) const
{
    return gc::IniFile::writeStrings(m_path, m_section, values, errorText);
}

bool LFile::DeleteFolder(const QString& path, bool removeSelf) { return gc::removeTree(path, removeSelf); }

void LFile::SetScreenDepthOverride(int depth) { g_screenDepthOverride = depth; }

bool LFile::SaveBitmapFile(const QImage& image, const QString& path)
{
    int depth = g_screenDepthOverride;
    if (depth <= 0) {
        // Without a GUI application there is no screen to ask: the cast gives null and the depth
        // falls back to 32.
        const QScreen* s = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
        depth = s ? s->depth() : 32;
    }
    return SaveBitmapFile(image, path, gc::bmpBitCountForDepth(depth));
}

bool LFile::SaveBitmapFile(const QImage& image, const QString& path, int bitCount)
{
    if (image.isNull())
        return false;
    // The caller's count is mapped here too, so a call through the short overload maps it twice.
    return gc::writeFileAtomic(path, gc::encodeBmp(image, gc::bmpBitCountForDepth(bitCount)));
}
