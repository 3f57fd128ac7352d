/*
 * Builds the map from port index to letter at program start and looks letters up in it.
 */
#include "common/portletters.h"

namespace {

QMap<int, QString> makePortLetters()
{
    QMap<int, QString> letters;
    for (int index = 0; index < 12; ++index)
        letters.insert(index, QString(QChar('A' + index)));
    return letters;
}

} // namespace

// Filled during static initialisation, so initialisers of globals in other files must not rely on
// it.
const QMap<int, QString> portLetters = makePortLetters();

QString portLetter(int index)
{
    return portLetters.value(index);
}
