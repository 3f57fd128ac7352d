// The spectra file as the main window uses it: when a save happens, with the
// timers paused, and how its problems are shown. The rules of the file are
// SpectraFileWriter's.
#include "acquisition/ostrelmainwindow.h"

#include "acquisition/checklog.h"
#include "acquisition/unsavedsteps.h"

#include <QStatusBar>

namespace {

// A problem with the file stays in view until the next autosave.
constexpr int fileProblemMessageMs = 10000;

} // namespace

QString OstrelMainWindow::newSpectrumFileName()
{
    return spectraFile.newSpectrumFileName();
}

bool OstrelMainWindow::currentFileMatchesUnits() const
{
    return spectraFile.currentFileMatchesUnits();
}

void OstrelMainWindow::reportSpectraFileProblem(const QString& text)
{
    statusBar()->showMessage(text, fileProblemMessageMs);
    CheckLog log;
    log.line(QStringLiteral("!!! ERROR !!! saveSpectrumFile(): ") + text);
}

void OstrelMainWindow::showSaveProblems(const SpectraSaveResult& result)
{
    const QString& unusable = result.unusableFile;
    switch (result.unusableBecause) {
    case SpectraFileDocument::LoadResult::Loaded:
        break;
    case SpectraFileDocument::LoadResult::NotReadable:
        reportSpectraFileProblem(tr("The spectra file %1 cannot be read; the data go to a new file.").arg(unusable));
        break;
    case SpectraFileDocument::LoadResult::NotWellFormed:
        reportSpectraFileProblem(
            tr("The spectra file %1 is damaged and is left as it is; the data go to a new file.").arg(unusable));
        break;
    case SpectraFileDocument::LoadResult::ForeignRoot:
        reportSpectraFileProblem(
            tr("The file %1 is not a spectra file and is left as it is; the data go to a new file.").arg(unusable));
        break;
    }
    if (!result.written)
        reportSpectraFileProblem(tr("Failed to write the spectra file %1: %2").arg(result.path, result.reason));
}

SpectraSaveResult OstrelMainWindow::saveSpectrumFile(const QString& fileName)
{
    if (units.isEmpty())
        return SpectraSaveResult();
    pauseTimers();
    const SpectraSaveResult result = spectraFile.save(fileName);
    showSaveProblems(result);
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
    if (result.written || result.unsavedSteps == 0)
        return true;
    UnsavedSteps::showNotWritten(this, result, notDone);
    return false;
}

bool OstrelMainWindow::saveBeforeUnitsClose()
{
    for (;;) {
        const SpectraSaveResult result = readOutAndSave();
        if (result.written || result.unsavedSteps == 0)
            return true;
        // No tick reads the units while the question is open.
        pauseTimers();
        const UnsavedSteps::CloseChoice choice = UnsavedSteps::askBeforeClosing(this, result);
        resumeTimers();
        if (choice != UnsavedSteps::CloseChoice::Retry)
            return choice == UnsavedSteps::CloseChoice::CloseAnyway;
    }
}
