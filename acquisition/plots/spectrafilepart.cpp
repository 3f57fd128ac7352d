#include "spectrafilepart.h"

#include "pendingpoints.h"
#include "xmlfile.h"

#include <QStringList>

namespace {

const QString dataTag = QStringLiteral("DATA");

// The first element of the ascending run of DATA elements at the end of
// SPECTRUM whose steps are at least firstStep; null when the last DATA
// element lies below firstStep.
QDomElement firstElementFrom(const QDomElement& spectrum, int firstStep)
{
    QDomElement first;
    for (QDomElement data = spectrum.lastChildElement(dataTag); !data.isNull();
         data = data.previousSiblingElement(dataTag)) {
        if (SpectraFilePart::stepOf(data) < firstStep)
            break;
        first = data;
    }
    return first;
}

QDomElement dataElement(QDomDocument& document, int step, quint32 count)
{
    QDomElement data = document.createElement(dataTag);
    data.appendChild(document.createTextNode(QStringLiteral("%1 %2").arg(step).arg(count)));
    return data;
}

} // namespace

namespace SpectraFilePart {

int stepOf(const QDomElement& data)
{
    return data.text().split(QLatin1Char(' ')).value(0).toInt();
}

bool write(QDomDocument document, QDomElement& probe, double intercept, double slope, const PendingPoints& points)
{
    if (probe.isNull())
        return false;
    if (probe.firstChildElement(QStringLiteral("CALIBRATION")).isNull()) {
        QDomElement calibration = document.createElement(QStringLiteral("CALIBRATION"));
        probe.appendChild(calibration);
        appendTextElement(QStringLiteral("INTERCEPT"), QString::number(intercept, 'f', 6), calibration, document);
        appendTextElement(QStringLiteral("SLOPE"), QString::number(slope, 'f', 6), calibration, document);
    }
    QDomElement spectrum = probe.firstChildElement(QStringLiteral("SPECTRUM"));
    if (spectrum.isNull())
        spectrum = probe.appendChild(document.createElement(QStringLiteral("SPECTRUM"))).toElement();
    if (spectrum.isNull())
        return false;
    if (points.isEmpty())
        return true;

    // Merge the ascending pending steps into the ascending end of SPECTRUM.
    QDomElement next = firstElementFrom(spectrum, points.firstStep());
    int nextStep = next.isNull() ? 0 : stepOf(next);
    points.forEach([&](int step, quint32 count) {
        while (!next.isNull() && nextStep < step) {
            next = next.nextSiblingElement(dataTag);
            nextStep = next.isNull() ? 0 : stepOf(next);
        }
        const QDomElement data = dataElement(document, step, count);
        if (next.isNull()) {
            spectrum.appendChild(data);
        } else if (nextStep == step) {
            spectrum.replaceChild(data, next);
            next = data.nextSiblingElement(dataTag);
            nextStep = next.isNull() ? 0 : stepOf(next);
        } else {
            spectrum.insertBefore(data, next);
        }
    });
    return true;
}

} // namespace SpectraFilePart
