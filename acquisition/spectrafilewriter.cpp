#include "acquisition/spectrafilewriter.h"

#include "acquisition/ostrelwidget.h"
#include "acquisition/plots/ostrelsettings.h"
#include "acquisition/spectrafilenames.h"
#include "common/filenames.h"
#include "common/filetext.h"
#include "common/savingdirs.h"
#include "common/wallclock.h"
#include "common/xmlfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

SpectraFileWriter::SpectraFileWriter(const QList<OstrelWidget*>& units) : units(units) {}

QString SpectraFileWriter::unitString() const
{
    QStringList serials;
    for (const OstrelWidget* unit : units)
        serials << unit->serialNumber;
    return SpectraFileNames::unitString(serials);
}

QString SpectraFileWriter::newSpectrumFileName()
{
    const QString unitText = unitString();
    QString name = QStringLiteral("spectrum");
    if (!unitText.isEmpty())
        name += QLatin1Char('_') + unitText;
    name += QLatin1Char('_') + FileText::fileNameDateTime(WallClock::now());
    const QString base = QDir(spectraSavingFolder()).filePath(name);
    // spectraFileName replaces what follows the last "." of a name, and a
    // serial part may hold "."; so the name comes with its extension.
    const auto withExtension = [](const QString& path) { return spectraFileName(path + QStringLiteral(".vetra")); };

    // A second new file within the same second takes a number after the time.
    const QString current = OstrelSettings::currentSpectraFile.read();
    QString path = withExtension(base);
    for (int number = 2; path == current || QFileInfo::exists(path); ++number)
        path = withExtension(base + QLatin1Char('-') + QString::number(number));

    OstrelSettings::currentSpectraFile.write(path);
    OstrelSettings::currentSpectraUnits.write(unitText);
    return path;
}

bool SpectraFileWriter::currentFileMatchesUnits() const
{
    const QString path = OstrelSettings::currentSpectraFile.read();
    const QString storedUnits = OstrelSettings::currentSpectraUnits.read();
    const QString nameField = QFileInfo(path).fileName().split(QLatin1Char('_'), Qt::KeepEmptyParts).value(1);
    return nameField == storedUnits && storedUnits == unitString();
}

bool SpectraFileWriter::continueSpectraFile(const QString& path, SpectraSaveResult* result)
{
    if (path.isEmpty() || !QFileInfo(path).isFile() || !currentFileMatchesUnits())
        return false;
    if (document.isCopyOf(path))
        return true;
    // A file that cannot be read as a whole is never written over: what it
    // holds may be all that is left of a run.
    const SpectraFileDocument::LoadResult loaded = document.load(path);
    if (loaded == SpectraFileDocument::LoadResult::Loaded)
        return true;
    result->unusableFile = path;
    result->unusableBecause = loaded;
    return false;
}

void SpectraFileWriter::writeSpectraBlocks(QDomElement root, const QList<OstrelWidget*>& units, bool newFile)
{
    QDomDocument dom = root.ownerDocument();
    const QString now = FileText::dateTime(WallClock::now());
    if (newFile)
        appendTextElement(QStringLiteral("STARTDATE"), now, root, dom);
    QDomElement lastDate = dom.createElement(QStringLiteral("LASTDATE"));
    lastDate.appendChild(dom.createTextNode(now));
    const QDomElement previous = root.firstChildElement(QStringLiteral("LASTDATE"));
    if (previous.isNull())
        root.appendChild(lastDate);
    else
        root.replaceChild(lastDate, previous);
    for (OstrelWidget* unit : units)
        unit->writeXml(dom, root);
}

SpectraSaveResult SpectraFileWriter::save(const QString& fileName)
{
    SpectraSaveResult result;
    if (units.isEmpty())
        return result;
    QString path = fileName.isEmpty() ? OstrelSettings::currentSpectraFile.read() : fileName;
    const bool newFile = !continueSpectraFile(path, &result);
    if (newFile && unsavedSteps() == 0) {
        // No probe has a step to write: a new file would hold the units'
        // settings alone. It begins with the first step; a current file of
        // these units that cannot be continued is not tried again.
        if (!result.unusableFile.isEmpty())
            newSpectrumFileName();
        return result;
    }
    if (newFile) {
        path = newSpectrumFileName();
        document.clear();
    }
    writeSpectraBlocks(document.root(), units, newFile);
    document.holdData();
    result.path = path;

    if (document.save(path, &result.reason)) {
        for (OstrelWidget* unit : units)
            unit->pendingPointsSaved();
    } else {
        // The file keeps what it held, and the document is read from it
        // again at the next save; the points stay pending for that save.
        document.clear();
        result.written = false;
        result.unsavedSteps = unsavedSteps();
    }
    return result;
}

qint64 SpectraFileWriter::unsavedSteps() const
{
    qint64 steps = 0;
    for (const OstrelWidget* unit : units)
        steps = std::max(steps, unit->unsavedStepCount());
    return steps;
}

void SpectraFileWriter::beginNewFile()
{
    newSpectrumFileName();
    for (OstrelWidget* unit : units)
        unit->discardPendingZeros();
}
