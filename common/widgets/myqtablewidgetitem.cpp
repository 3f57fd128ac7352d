/*
 * Orders table items by comparing their Qt::UserRole values according to the types these hold.
 */
#include "common/widgets/myqtablewidgetitem.h"

#include <QDateTime>

namespace {

bool isSignedWhole(int type)
{
    return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short
           || type == QMetaType::Long || type == QMetaType::SChar;
}

bool isUnsignedWhole(int type)
{
    return type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::UShort
           || type == QMetaType::ULong || type == QMetaType::UChar;
}

bool isNumber(int type)
{
    return isSignedWhole(type) || isUnsignedWhole(type) || type == QMetaType::Double || type == QMetaType::Float;
}

bool lessThan(const QVariant& a, const QVariant& b)
{
    const int ta = a.userType();
    const int tb = b.userType();
    if (isNumber(ta) && isNumber(tb)) {
        // Whole numbers of like sign compare as 64-bit integers, because a double cannot tell
        // 9007199254740993 from 9007199254740992.
        if (isSignedWhole(ta) && isSignedWhole(tb))
            return a.toLongLong() < b.toLongLong();
        if (isUnsignedWhole(ta) && isUnsignedWhole(tb))
            return a.toULongLong() < b.toULongLong();
        // Mixed kinds compare as doubles: -1 converted to unsigned would become huge and sort
        // after 5.
        return a.toDouble() < b.toDouble();
    }
    if (ta == tb) {
        switch (ta) {
        case QMetaType::QDateTime:
            return a.toDateTime() < b.toDateTime();
        case QMetaType::QDate:
            return a.toDate() < b.toDate();
        case QMetaType::QTime:
            return a.toTime() < b.toTime();
        default:
            break;
        }
    }
    // Other types and unlike pairs compare as text, so the string "10" sorts before "9". An item
    // without a value gives an empty text and sorts before any non-empty one.
    return a.toString() < b.toString();
}

} // namespace

bool myQTableWidgetItem::operator<(const QTableWidgetItem& other) const
{
    return lessThan(data(Qt::UserRole), other.data(Qt::UserRole));
}
