#include "spectrafilenames.h"

namespace {

bool keptInNames(QChar c)
{
    const ushort code = c.unicode();
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9')
        || code == '-';
}

} // namespace

namespace SpectraFileNames {

QString serialPart(const QString& serial)
{
    QString part;
    part.reserve(serial.size());
    for (const QChar c : serial)
        if (keptInNames(c))
            part += c;
    return part;
}

QString unitBlockName(const QString& unitSerial)
{
    return QStringLiteral("VARNOK_") + serialPart(unitSerial);
}

QString probeBlockName(const QString& probeSerial)
{
    return QStringLiteral("PROBE_") + serialPart(probeSerial);
}

QString unitString(const QStringList& unitSerials)
{
    if (unitSerials.isEmpty())
        return QString();
    QString text = serialPart(unitSerials.first());
    if (unitSerials.size() >= 2)
        text += QLatin1Char('-') + serialPart(unitSerials.at(1));
    return text;
}

} // namespace SpectraFileNames
