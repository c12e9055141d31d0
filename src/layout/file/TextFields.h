#pragma once
// Fields of separated text lines ("name,id,class" of the IC-type list, the port IC-type side
// file of a layout).
#include <QChar>
#include <QString>
#include <QStringView>

// The n-th field of s, 1-based: the run between the (n-1)-th and the n-th separator (or the
// end of s). Empty for n below 1 and when s has fewer than n - 1 separators.
QString GetField(QStringView s, int n, QChar separator);

// A field's number as the files hold it: leading blanks skipped, an optional sign, then
// decimal digits up to the first other character; 0 when there are none.
int FieldInt(QStringView s, int n, QChar separator);
