#pragma once

#include <QMap>
#include <QString>

// Letters of the probe ports: 0..5 are the ports of the master unit ("A" to
// "F"), 6..11 those of the second unit ("G" to "L").
extern const QMap<int, QString> portLetters;

// The letter of a port index 0..11; the empty text for any other index.
QString portLetter(int index);
