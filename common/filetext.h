#pragma once

#include <QDateTime>
#include <QString>

// How the programs write dates and decimal numbers into their files and file
// names: the same text under every locale (the C locale's, ASCII digits), so
// a file written under any locale reads back the same under any other. What
// the user is shown follows the user's locale (QLocale()); these do not.
//
// Whole numbers written with QString::number, and numbers read with
// QString::toInt, toUInt and toDouble, are locale-free already; QDate, QTime
// and QDateTime::toString with a format follow the system locale, so every
// date of a file goes through here.
namespace FileText {

// Local date and time in ISO 8601 form to the second, without zone:
// "2024-01-31T23:59:59". Empty for an invalid date.
QString dateTime(const QDateTime& moment);

// The date and time of a file name, local: "20240131_235959".
QString fileNameDateTime(const QDateTime& moment);

// A settings or calibration value in fixed notation with 6 decimals:
// "1.000000", "-0.250000".
QString fixed(double value);

} // namespace FileText
