#pragma once

#include <QObject>
#include <QString>

// The time units the user chooses from, shortest first, with their time-unit
// codes: the acquisition program's MCS setup offers all of them, the time
// axis menus of both programs those up to days. The names are translated in
// the generic context.
namespace TimeUnitChoices {

struct Choice {
    const char* name;
    int code;
};

constexpr int daysCode = 6;

constexpr Choice choices[] = {
    {QT_TRANSLATE_NOOP("QObject", "miliseconds"), 2},
    {QT_TRANSLATE_NOOP("QObject", "seconds"), 3},
    {QT_TRANSLATE_NOOP("QObject", "minutes"), 4},
    {QT_TRANSLATE_NOOP("QObject", "hours"), 5},
    {QT_TRANSLATE_NOOP("QObject", "days"), daysCode},
    {QT_TRANSLATE_NOOP("QObject", "weeks"), 7},
};

inline QString name(const Choice& choice)
{
    return QObject::tr(choice.name);
}

} // namespace TimeUnitChoices
