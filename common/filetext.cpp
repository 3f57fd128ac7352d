/*
 * Converts each moment to local time before formatting it with the C locale; numbers go through
 * QString::number.
 */
#include "common/filetext.h"

#include <QLocale>

namespace FileText {

QString dateTime(const QDateTime& moment)
{
    return QLocale::c().toString(moment.toLocalTime(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

QString fileNameDateTime(const QDateTime& moment)
{
    return QLocale::c().toString(moment.toLocalTime(), QStringLiteral("yyyyMMdd_HHmmss"));
}

QString fixed(double value)
{
    // Rounds at the sixth decimal: 0.0000004 becomes "0.000000".
    return QString::number(value, 'f', 6);
}

} // namespace FileText
