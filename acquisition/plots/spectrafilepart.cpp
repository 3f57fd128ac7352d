#include "acquisition/plots/spectrafilepart.h"

#include "acquisition/plots/pendingpoints.h"
#include "common/filetext.h"
#include "common/xmlfile.h"

#include <QStringList>

namespace {

const QString dataTag = QStringLiteral("DATA");

QDomElement dataElement(QDomDocument& document, quint32 step, quint32 count)
{
    QDomElement data = document.createElement(dataTag);
    data.appendChild(document.createTextNode(QStringLiteral("%1 %2").arg(step).arg(count)));
    return data;
}

} // namespace

namespace SpectraFilePart {

qint64 stepOf(const QDomElement& data)
{
    return data.text().split(QLatin1Char(' ')).value(0).toLongLong();
}

bool write(QDomDocument document, QDomElement& probe, double intercept, double slope, const PendingPoints& points)
{
    if (probe.isNull())
        return false;
    if (probe.firstChildElement(QStringLiteral("CALIBRATION")).isNull()) {
        QDomElement calibration = document.createElement(QStringLiteral("CALIBRATION"));
        probe.appendChild(calibration);
        appendTextElement(QStringLiteral("INTERCEPT"), FileText::fixed(intercept), calibration, document);
        appendTextElement(QStringLiteral("SLOPE"), FileText::fixed(slope), calibration, document);
    }
    QDomElement spectrum = probe.firstChildElement(QStringLiteral("SPECTRUM"));
    if (spectrum.isNull())
        spectrum = probe.appendChild(document.createElement(QStringLiteral("SPECTRUM"))).toElement();
    if (spectrum.isNull())
        return false;
    if (points.isEmpty())
        return true;

    // Only the element that was last before this save can be replaced: the
    // step that was still counting then, now with its later count. Every
    // other point is appended, so no DATA already written is ever changed,
    // also when a new run counts from step 0 again.
    QDomElement last = spectrum.lastChildElement(dataTag);
    const qint64 lastStep = last.isNull() ? -1 : stepOf(last);
    points.forEach([&](quint32 step, quint32 count) {
        const QDomElement data = dataElement(document, step, count);
        if (!last.isNull() && qint64(step) == lastStep && lastStep >= 0) {
            spectrum.replaceChild(data, last);
            last = QDomElement();
        } else {
            spectrum.appendChild(data);
        }
    });
    return true;
}

} // namespace SpectraFilePart
