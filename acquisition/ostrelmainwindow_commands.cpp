// The timers, the status tick and the commands that act on every unit.
#include "acquisition/ostrelmainwindow.h"

#include "acquisition/checklog.h"
#include "acquisition/ostrelwidget.h"
#include "acquisition/plots/ostrelsettings.h"
#include "acquisition/shortviewdialog.h"
#include "kovlink/kovlink.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// A failed power read stays in the status bar for a few ticks; every tick
// that fails shows it anew.
constexpr int powerFailureMessageMs = 2000;
// A unit's lost steps are said once, so they stay in view longer.
constexpr int unitProblemMessageMs = 10000;

} // namespace

void OstrelMainWindow::pauseTimers()
{
    autosaveTimer->stop();
    statusTimersWereActive = statusTimer->isActive();
    discoveryTimerWasActive = discoveryTimer->isActive();
    statusTimer->stop();
    discoveryTimer->stop();
}

void OstrelMainWindow::resumeTimers()
{
    if (discoveryTimerWasActive)
        discoveryTimer->start();
    if (statusTimersWereActive) {
        autosaveTimer->start();
        statusTimer->start();
    }
}

void OstrelMainWindow::onUnitTimerRequest(bool bON)
{
    if (bON)
        resumeTimers();
    else
        pauseTimers();
}

OstrelWidget* OstrelMainWindow::currentUnit() const
{
    const int index = form->tabWidgetVarnok->currentIndex();
    if (index < 0 || index >= units.size())
        return nullptr;
    return units.at(index);
}

void OstrelMainWindow::setViewActionsEnabled(bool on)
{
    for (QAction* action : {fullViewAction, shortViewAction, gridsAction, axisYAction, normYAction})
        action->setEnabled(on);
    axisButtons.setEnabled(on);
}

void OstrelMainWindow::readOutAll(bool everything)
{
    for (OstrelWidget* unit : units) {
        const OstrelWidget::ReadOut readOut = everything ? unit->readOutEverything() : unit->updateAll();
        if (readOut.newlyDropped != 0)
            reportDroppedSteps(unit->title(), readOut.newlyDropped, readOut.dropped);
    }
}

void OstrelMainWindow::reportDroppedSteps(const QString& unitTitle, quint32 newlyDropped, quint32 dropped)
{
    const QString text = tr("%1 dropped %2 finished steps before they could be read (%3 since it was cleared); "
                            "they are missing from the spectra file.")
                             .arg(unitTitle)
                             .arg(newlyDropped)
                             .arg(dropped);
    statusBar()->showMessage(text, unitProblemMessageMs);
    CheckLog log;
    log.line(QStringLiteral("!!! ERROR !!! updateAll(): ") + text);
}

void OstrelMainWindow::updateStatus()
{
    OstrelWidget* unit = currentUnit();
    setViewActionsEnabled(unit != nullptr);
    if (!unit)
        return;

    readOutAll(false);

    connectedLabel->setText(tr("Connected to") + QLatin1Char(' ') + unit->title());

    // A failure goes to the status bar: a box would come at every tick.
    switch (unit->readScaPower(OstrelWidget::ReadFailure::callerShows)) {
    case OstrelWidget::scaPowerOff:
        powerOnAction->setEnabled(true);
        powerOffAction->setEnabled(false);
        refreshAction->setEnabled(false);
        break;
    case OstrelWidget::scaPowerOn:
        powerOnAction->setEnabled(false);
        powerOffAction->setEnabled(true);
        refreshAction->setEnabled(true);
        break;
    default:
        statusBar()->showMessage(unit->title() + QStringLiteral(": ") + tr("Failed to read SCA power status"),
                                 powerFailureMessageMs);
        break;
    }

    bool slave = false;
    if (unit->readSlaveMode(&slave) != 0) {
        mcsSetupAction->setEnabled(false);
        modeLabel->setText(tr("Failed to read Acquisition Mode"));
    } else {
        modeLabel->setText(slave ? tr("Slave mode") : tr("Master mode"));
        mcsSetupAction->setEnabled(!slave);
    }

    int status = 0;
    const bool statusRead = unit->acquisitionStatus(&status) == 0;
    if (statusRead)
        statusLabel->setText(acquisitionStatusText(status));
    else
        statusLabel->setText(tr("Failed to get Acquisition Status"));
    const bool acquiring = statusRead && status != 0;
    const bool runEnded = noteMasterStatus(unit, statusRead ? &status : nullptr);
    statusTimersWereActive = acquiring;
    if (acquiring) {
        if (!statusTimer->isActive())
            statusTimer->start();
        if (!autosaveTimer->isActive())
            autosaveTimer->start();
    } else {
        statusTimer->stop();
        autosaveTimer->stop();
    }
    startAction->setEnabled(!acquiring);
    stopAction->setEnabled(acquiring);

    // A run that ended by itself: its last steps reach the file now (with
    // the timers already stopped when the master's tab is shown).
    if (runEnded)
        readOutAndSave();
}

bool OstrelMainWindow::noteMasterStatus(OstrelWidget* current, const int* currentStatus)
{
    OstrelWidget* master = units.first();
    int status = 0;
    if (master == current) {
        if (!currentStatus)
            return false;
        status = *currentStatus;
    } else if (master->acquisitionStatus(&status) != 0) {
        return false;
    }
    const bool ended = masterAcquired && status == 0;
    masterAcquired = status != 0;
    return ended;
}

QString OstrelMainWindow::acquisitionStatusText(int status)
{
    if (status == 0)
        return tr("Stopped");
    if (status & KOVLINK_STATUS_READY)
        return tr("Ready");
    if (status & KOVLINK_STATUS_PAUSED)
        return tr("Paused");
    if (status & KOVLINK_STATUS_ACQUIRING)
        return tr("Acquiring");
    return tr("Unknown");
}

void OstrelMainWindow::startAll()
{
    for (OstrelWidget* unit : units)
        unit->startAcquisition();
    updateStatus();
}

void OstrelMainWindow::stopAll()
{
    // Stopped first, so that what the units still hold is read out and
    // saved: the last steps of the run reach the file.
    for (OstrelWidget* unit : units)
        unit->stopAcquisition();
    readOutAndSave();
    masterAcquired = false;
    updateStatus();
}

void OstrelMainWindow::clearAll()
{
    // The data up to now go to the current file before the units are
    // emptied; what follows goes to a new one. When they cannot be written,
    // the units keep them: a new run would mix with them in the plots.
    if (finishSpectraFile(tr("The units were not cleared."))) {
        spectraFile.beginNewFile();
        for (OstrelWidget* unit : units)
            unit->clearData();
    }
    updateStatus();
}

void OstrelMainWindow::setPower(bool on)
{
    pauseTimers();
    connectedLabel->setText(tr("Setting power") + QLatin1Char(' ') + QLatin1String(on ? "ON" : "OFF")
                            + QStringLiteral("..."));
    QCoreApplication::processEvents();
    for (OstrelWidget* unit : units)
        unit->setScaPower(on);
    resumeTimers();
    updateStatus();
}

void OstrelMainWindow::refreshProbes()
{
    pauseTimers();
    connectedLabel->setText(tr("Querying Probes..."));
    QCoreApplication::processEvents();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    for (OstrelWidget* unit : units)
        unit->refreshProbes();
    QApplication::restoreOverrideCursor();
    resumeTimers();
    updateStatus();
}

void OstrelMainWindow::mcsSetup()
{
    OstrelWidget* unit = currentUnit();
    if (!unit)
        return;
    // New settings begin a new file, so the current one must be written
    // first.
    if (!finishSpectraFile(tr("The MCS setup was not opened.")))
        return;
    pauseTimers();
    if (unit->mcsSetup()) {
        // The slaves count with the master's timing.
        copyTimingFrom(unit);
        spectraFile.beginNewFile();
        resumeTimers();
        updateStatus();
    } else {
        resumeTimers();
    }
}

void OstrelMainWindow::setShortViewAll(bool on)
{
    if (!on) {
        for (OstrelWidget* unit : units)
            unit->setShortView(false, 0);
        OstrelSettings::shortViewOn.write(false);
        return;
    }
    pauseTimers();
    ShortViewDialog dialog(OstrelSettings::shortViewChannels.read(), this);
    if (dialog.exec() == QDialog::Accepted) {
        const int channels = dialog.channels();
        for (OstrelWidget* unit : units)
            unit->setShortView(true, channels);
        OstrelSettings::shortViewOn.write(true);
        OstrelSettings::shortViewChannels.write(channels);
    }
    resumeTimers();
}

void OstrelMainWindow::setGridsAll(bool on)
{
    for (OstrelWidget* unit : units)
        unit->setGrids(on);
    OstrelSettings::plotGrids.write(on);
}

void OstrelMainWindow::onAxisYToggled(bool on)
{
    for (OstrelWidget* unit : units)
        unit->setYAxisCalibrated(on);
}

void OstrelMainWindow::onNormYToggled(bool on)
{
    for (OstrelWidget* unit : units)
        unit->normalizeY(on);
}

void OstrelMainWindow::setYScaleTypeAll(int type)
{
    for (OstrelWidget* unit : units)
        unit->setYScaleType(type);
}

void OstrelMainWindow::setXAxisChannelAll()
{
    for (OstrelWidget* unit : units)
        unit->setXAxisChannel();
}

void OstrelMainWindow::setTimeUnitAll(int code)
{
    for (OstrelWidget* unit : units)
        unit->setXAxisUnits(code);
}

void OstrelMainWindow::onCreateNewSpectrumFile(bool* begun)
{
    if (!finishSpectraFile(tr("The calibration was not changed."))) {
        if (begun)
            *begun = false;
        return;
    }
    spectraFile.beginNewFile();
}

void OstrelMainWindow::onAutosaveTimeout()
{
    saveSpectrumFile(QString());
}
