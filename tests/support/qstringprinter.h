#pragma once

#include <QString>

#include <ostream>

// Lets test assertions print a QString (and so a QStringList) as its text
// rather than as bytes. A test program includes it in every file that
// compares such values, or in none.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
