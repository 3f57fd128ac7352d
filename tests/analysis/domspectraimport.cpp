/*
 * Reads a spectra file into a DOM tree and turns each probe block into one record, then can print
 * a record as text for comparison. The import walks the root's children in file order, carrying
 * the latest start date into the units that follow it. Each unit's settings are looked up once and
 * copied into all of its probes, while device, calibration and points come from the probe block
 * itself. Long spectra are read from the end, so that the last points are the ones kept.
 */
#include "tests/analysis/domspectraimport.h"

#include "common/probedevice.h"

#include <QDomDocument>
#include <QFile>
#include <QStringList>

namespace {

// The id is the second non-empty part between underscores: VARNOK_12 gives 12, PROBE__3 gives 3
// and VARNOK_1_2 gives 1. A name without such a part gives an empty string, which the callers use
// to skip the block.
QString blockId(const QString& name)
{
    return name.split(QLatin1Char('_'), Qt::SkipEmptyParts).value(1);
}

// Keeps at most maximumPoints points with strictly rising steps. With a cap of 3 and steps 1 2 3 4
// 5, reading goes backward: index starts at 5, the points 5, 4 and 3 are taken, index is then 2,
// and so droppedSteps becomes 2.
void readPoints(const QDomElement& spectrum, ImportedProbe& probe)
{
    constexpr int cap = static_cast<int>(ImportedProbe::maximumPoints);
    // This counts child nodes of any kind, not just DATA elements. The direction matters when
    // steps are out of order: 1 5 3 read forward keeps 1 and 5, read backward it keeps 1 and 3.
    const bool forward = spectrum.childNodes().count() <= cap;
    const auto pairOf = [](const QDomElement& data) {
        // Exactly one space separates step and count. A field that is absent or not an unsigned
        // number reads as 0.
        const QStringList fields = data.text().split(QLatin1Char(' '));
        return std::make_pair(fields.value(0).toUInt(), fields.value(1).toUInt());
    };
    int index = 0; // backward: elements not visited yet
    if (!forward)
        for (QDomElement data = spectrum.firstChildElement("DATA"); !data.isNull();
             data = data.nextSiblingElement("DATA"))
            ++index;
    for (QDomElement data = forward ? spectrum.firstChildElement("DATA") : spectrum.lastChildElement("DATA");
         !data.isNull(); data = forward ? data.nextSiblingElement("DATA") : data.previousSiblingElement("DATA")) {
        // Lowered before the point is looked at, so going backward it equals the number of DATA
        // elements in front of the current one. Going forward the value has no meaning and is not
        // used.
        --index;
        const auto [step, count] = pairOf(data);
        // The comparison is with the last point kept, not the last one visited, so a duplicate or
        // out-of-order step is skipped without affecting the points after it.
        const bool taken = probe.steps.empty() || (forward ? step > probe.steps.back() : step < probe.steps.back());
        if (!taken)
            continue;
        probe.steps.push_back(step);
        probe.counts.push_back(count);
        if (static_cast<int>(probe.steps.size()) == cap) {
            if (!forward)
                probe.droppedSteps = static_cast<std::size_t>(index);
            break;
        }
    }
    // Backward reading collected the steps falling; both lists are turned together so that each
    // count stays with its step.
    if (!forward) {
        std::reverse(probe.steps.begin(), probe.steps.end());
        std::reverse(probe.counts.begin(), probe.counts.end());
    }
}

} // namespace

namespace DomSpectraImport {

SpectraFileImport import(const QString& path)
{
    SpectraFileImport result;
    QFile file(path);
    QDomDocument document;
    if (file.open(QIODevice::ReadOnly))
        document.setContent(&file);
    // A file that could not be opened leaves the document without a root, so it also returns here
    // with the default outcome and no probes.
    const QDomElement root = document.documentElement();
    if (root.isNull() || root.tagName() != "OSTREL")
        return result;
    result.outcome = SpectraFileImport::Outcome::Imported;

    // A unit placed before the first STARTDATE gets a null start, and a later STARTDATE applies
    // only to the units after it.
    QDateTime start;
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement unit = node.toElement();
        if (unit.isNull())
            continue;
        if (unit.tagName() == "STARTDATE") {
            start = QDateTime::fromString(unit.text(), Qt::ISODate);
            continue;
        }
        if (!unit.tagName().startsWith("VARNOK") || blockId(unit.tagName()).isEmpty())
            continue;
        // Lookups on a null element give null elements again, and their text is empty, so a
        // missing SETTINGS block needs no check of its own here.
        const QDomElement settings = unit.firstChildElement("SETTINGS");
        const QDomElement dwell = settings.firstChildElement("DWELL");
        const QDomElement maxSteps = settings.firstChildElement("MAXSTEPS");
        const QDomElement master = settings.firstChildElement("MASTER");
        for (QDomElement block = unit.firstChildElement(); !block.isNull(); block = block.nextSiblingElement()) {
            if (!block.tagName().startsWith("PROBE") || blockId(block.tagName()).isEmpty())
                continue;
            ImportedProbe probe;
            probe.unitId = blockId(unit.tagName());
            probe.probeId = blockId(block.tagName());
            probe.acquisitionStart = start;
            probe.settings.present = !settings.isNull();
            probe.settings.hasDwell = !dwell.isNull();
            probe.settings.hasMaxSteps = !maxSteps.isNull();
            probe.settings.hasMaster = !master.isNull();
            // Defaults for absent elements differ: dwell becomes -1, maxSteps 0 and master true. A
            // DWELL that is present but unreadable gives 0 instead, so the has flags are needed to
            // tell the cases apart.
            probe.settings.dwell = dwell.isNull() ? -1.0 : dwell.text().toDouble();
            probe.settings.maxSteps = maxSteps.text().toUInt();
            probe.settings.master = master.isNull() || master.text().toInt() != 0;
            const QDomElement device = block.firstChildElement("DEVICE");
            if (!device.isNull()) {
                ProbeDevice record;
                QStringList missing;
                record.readDeviceBlock(device, false, &missing);
                probe.deviceInfo = record.info;
                probe.hasDevice = true;
            }
            const QDomElement calibration = block.firstChildElement("CALIBRATION");
            // Without a CALIBRATION block both texts are empty and the values become 0.
            probe.intercept = calibration.firstChildElement("INTERCEPT").text().toDouble();
            probe.slope = calibration.firstChildElement("SLOPE").text().toDouble();
            const QDomElement spectrum = block.firstChildElement("SPECTRUM");
            probe.hasSpectrum = !spectrum.isNull();
            if (probe.hasSpectrum)
                readPoints(spectrum, probe);
            result.probes.push_back(std::move(probe));
        }
    }
    return result;
}

QString describe(const ImportedProbe& probe)
{
    const ProbeDeviceInfo& d = probe.deviceInfo;
    QStringList points;
    // The pairs follow the steps; a step with no matching count is printed with 0.
    for (std::size_t i = 0; i < probe.steps.size(); ++i)
        points << QStringLiteral("%1:%2").arg(probe.steps[i]).arg(i < probe.counts.size() ? probe.counts[i] : 0);
    // Each arg call fills the lowest-numbered marker still left, so the calls must stay in the
    // order of the numbers. The calls with several strings fill that many markers at once: %1 to
    // %3 and %12 to %17. The doubles printed with 17 significant digits differ in the text
    // whenever their values differ.
    return QStringLiteral("unit %1 probe %2 start %3 settings %4%5%6%7 dwell %8 max %9 master %10 "
                          "device %11 [%12|%13|%14|%15|%16|%17|%18 %19 %20 %21 %22 %23] calibration %24 %25 "
                          "spectrum %26 dropped %27 points %28 [%29]")
        .arg(probe.unitId, probe.probeId, probe.acquisitionStart.toString(Qt::ISODate))
        .arg(probe.settings.present)
        .arg(probe.settings.hasDwell)
        .arg(probe.settings.hasMaxSteps)
        .arg(probe.settings.hasMaster)
        .arg(probe.settings.dwell, 0, 'g', 17)
        .arg(probe.settings.maxSteps)
        .arg(probe.settings.master)
        .arg(probe.hasDevice)
        .arg(d.productName, d.manufacturer, d.serialNumber, d.firmwareVersion, d.productionDate, d.userId)
        .arg(d.highVoltage)
        .arg(d.coarseGain)
        .arg(d.fineGain)
        .arg(d.lld)
        .arg(d.uld)
        .arg(d.integralMode)
        .arg(probe.intercept, 0, 'g', 17)
        .arg(probe.slope, 0, 'g', 17)
        .arg(probe.hasSpectrum)
        .arg(probe.droppedSteps)
        .arg(probe.steps.size())
        .arg(points.join(QLatin1Char(' ')));
}

} // namespace DomSpectraImport
