/*
 * Cuts single fields out of a separated line, and reads numbers through that same cut.
 */
#include "layout/file/TextFields.h"

#include "platform/IniFile.h"

QString GetField(QStringView s, int n, QChar separator)
{
    if (n < 1)
        return {};
    qsizetype start = 0;
    for (int k = 1; k < n; ++k) {
        const qsizetype at = s.indexOf(separator, start);
        if (at < 0)
            return {};
        start = at + 1;
    }
    // Without a further separator the field runs to the end: "a,,b" gives "a", "" and "b".
    const qsizetype end = s.indexOf(separator, start);
    return s.mid(start, end < 0 ? s.size() - start : end - start).toString();
}

int FieldInt(QStringView s, int n, QChar separator)
{
    return gc::IniFile::parseInt(GetField(s, n, separator), 0);
}
