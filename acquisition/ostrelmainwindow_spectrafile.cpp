// The spectra file: which file a save continues, what it adds to it, and the
// names of new files.
#include "ostrelmainwindow.h"

#include "checklog.h"
#include "filenames.h"
#include "ostrelprobewidget.h"
#include "ostrelspectrumplotwidget.h"
#include "ostrelwidget.h"
#include "savingdirs.h"
#include "spectrafilenames.h"
#include "xmlfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStatusBar>

namespace {

const char* const currentFileKey = "data/spectrum/currentFilename";
const char* const currentUnitsKey = "data/spectrum/currentVARNOK";

// A problem with the file stays in view until the next autosave.
constexpr int fileProblemMessageMs = 10000;

QString storedCurrentFile()
{
    return QSettings().value(QLatin1String(currentFileKey)).toString();
}

} // namespace

QString OstrelMainWindow::unitString() const
{
    QStringList serials;
    for (const OstrelWidget* unit : units)
        serials << unit->serialNumber;
    return SpectraFileNames::unitString(serials);
}

QString OstrelMainWindow::newSpectrumFileName()
{
    const QString unitText = unitString();
    const QDateTime now = QDateTime::currentDateTime();
    QString name = QStringLiteral("spectrum");
    if (!unitText.isEmpty())
        name += QLatin1Char('_') + unitText;
    name += QLatin1Char('_') + now.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_')
        + now.toString(QStringLiteral("HHmmss"));
    const QString base = QDir(spectraSavingFolder()).filePath(name);
    // spectraFileName replaces what follows the last "." of a name, and a
    // serial part may hold "."; so the name comes with its extension.
    const auto withExtension = [](const QString& path) { return spectraFileName(path + QStringLiteral(".vetra")); };

    // A second new file within the same second takes a number after the time.
    const QString current = storedCurrentFile();
    QString path = withExtension(base);
    for (int number = 2; path == current || QFileInfo::exists(path); ++number)
        path = withExtension(base + QLatin1Char('-') + QString::number(number));

    QSettings settings;
    settings.setValue(QLatin1String(currentFileKey), path);
    settings.setValue(QLatin1String(currentUnitsKey), unitText);
    return path;
}

bool OstrelMainWindow::currentFileMatchesUnits() const
{
    const QSettings settings;
    const QString path = settings.value(QLatin1String(currentFileKey)).toString();
    const QString storedUnits = settings.value(QLatin1String(currentUnitsKey)).toString();
    const QString nameField = QFileInfo(path).fileName().split(QLatin1Char('_'), Qt::KeepEmptyParts).value(1);
    return nameField == storedUnits && storedUnits == unitString();
}

void OstrelMainWindow::reportSpectraFileProblem(const QString& text)
{
    statusBar()->showMessage(text, fileProblemMessageMs);
    CheckLog log;
    log.line(QStringLiteral("!!! ERROR !!! saveSpectrumFile(): ") + text);
}

bool OstrelMainWindow::continueSpectraFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile() || !currentFileMatchesUnits())
        return false;
    if (spectraFile.isCopyOf(path))
        return true;
    // A file that cannot be read as a whole is never written over: what it
    // holds may be all that is left of a run.
    switch (spectraFile.load(path)) {
    case SpectraFileDocument::LoadResult::Loaded:
        return true;
    case SpectraFileDocument::LoadResult::NotReadable:
        reportSpectraFileProblem(tr("The spectra file %1 cannot be read; the data go to a new file.").arg(path));
        return false;
    case SpectraFileDocument::LoadResult::NotWellFormed:
        reportSpectraFileProblem(
            tr("The spectra file %1 is damaged and is left as it is; the data go to a new file.").arg(path));
        return false;
    case SpectraFileDocument::LoadResult::ForeignRoot:
        reportSpectraFileProblem(
            tr("The file %1 is not a spectra file and is left as it is; the data go to a new file.").arg(path));
        return false;
    }
    return false;
}

void OstrelMainWindow::writeSpectraBlocks(bool newFile)
{
    QDomElement root = spectraFile.root();
    QDomDocument document = root.ownerDocument();
    const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
    if (newFile)
        appendTextElement(QStringLiteral("STARTDATE"), now, root, document);
    QDomElement lastDate = document.createElement(QStringLiteral("LASTDATE"));
    lastDate.appendChild(document.createTextNode(now));
    const QDomElement previous = root.firstChildElement(QStringLiteral("LASTDATE"));
    if (previous.isNull())
        root.appendChild(lastDate);
    else
        root.replaceChild(lastDate, previous);
    for (OstrelWidget* unit : units)
        unit->writeXml(document, root);
    spectraFile.holdData();
}

SpectraSaveResult OstrelMainWindow::saveSpectrumFile(const QString& fileName)
{
    SpectraSaveResult result;
    if (units.isEmpty())
        return result;
    pauseTimers();
    QString path = fileName.isEmpty() ? storedCurrentFile() : fileName;
    const bool newFile = !continueSpectraFile(path);
    if (newFile) {
        path = newSpectrumFileName();
        spectraFile.clear();
    }
    writeSpectraBlocks(newFile);

    QString error;
    if (spectraFile.save(path, &error)) {
        for (OstrelWidget* unit : units)
            for (OstrelProbeWidget* probe : unit->probes)
                probe->spectrumPlot->pendingPointsSaved();
    } else {
        // The file keeps what it held, and the document is read from it
        // again at the next save; the points stay pending for that save.
        spectraFile.clear();
        reportSpectraFileProblem(tr("Failed to write the spectra file %1: %2").arg(path, error));
        result = SpectraSaveResult{false, path, error};
    }
    resumeTimers();
    return result;
}

SpectraSaveResult OstrelMainWindow::readOutAndSave()
{
    readOutAll(true);
    return saveSpectrumFile(QString());
}

bool OstrelMainWindow::finishSpectraFile(const QString& notDone)
{
    const SpectraSaveResult result = readOutAndSave();
    // A file that holds no step yet loses nothing when it is not written.
    if (result.written || UnsavedSteps::count(units) == 0)
        return true;
    UnsavedSteps::showNotWritten(this, result, notDone);
    return false;
}

void OstrelMainWindow::beginNewSpectraFile()
{
    newSpectrumFileName();
    UnsavedSteps::forgetZeros(units);
}

bool OstrelMainWindow::saveBeforeUnitsClose()
{
    for (;;) {
        const SpectraSaveResult result = readOutAndSave();
        const qint64 steps = UnsavedSteps::count(units);
        if (result.written || steps == 0)
            return true;
        // No tick reads the units while the question is open.
        pauseTimers();
        const UnsavedSteps::CloseChoice choice = UnsavedSteps::askBeforeClosing(this, result, steps);
        resumeTimers();
        if (choice != UnsavedSteps::CloseChoice::Retry)
            return choice == UnsavedSteps::CloseChoice::CloseAnyway;
    }
}
