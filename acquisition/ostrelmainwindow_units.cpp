// Discovery, connection and disconnection of the acquisition units.
#include "acquisition/ostrelmainwindow.h"

#include "acquisition/ostrelwidget.h"
#include "acquisition/plots/ostrelsettings.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

int OstrelMainWindow::lookForDevices()
{
    pauseTimers();
    const QList<DeviceEntry> entries = discoverUnits([this](const QString& serial) {
        return isSerialOpen(serial) || unopenableSerials.contains(serial);
    });
    if (!entries.isEmpty())
        addUnits(entries);
    // The connection pauses and resumes the timers on its own, which records
    // the discovery timer as stopped: searching goes on while "Looking for"
    // is checked.
    discoveryTimerWasActive = lookingForAction->isChecked();
    resumeTimers();
    return entries.size();
}

bool OstrelMainWindow::isSerialOpen(const QString& serial) const
{
    for (const OstrelWidget* unit : units)
        if (unit->serialNumber == serial)
            return true;
    return false;
}

void OstrelMainWindow::setLookingFor(bool on)
{
    if (on && !discoveryTimer->isActive()) {
        discoveryTimerWasActive = true;
        discoveryTimer->start();
    } else if (!on && discoveryTimer->isActive()) {
        discoveryTimerWasActive = false;
        discoveryTimer->stop();
    }
}

void OstrelMainWindow::onConnectTriggered()
{
    // The user asks for a search: units that failed to open are tried again.
    unopenableSerials.clear();
    if (lookForDevices() == 0)
        showCriticalMessage(tr("Looking for devices"), tr("No VARNOK devices found!!!"));
}

void OstrelMainWindow::placeUnit(OstrelWidget* unit, bool atFront)
{
    if (unit->unitIndex == 0) {
        connectAction->setEnabled(false);
        disconnectAction->setEnabled(true);
        mcsSetupAction->setEnabled(true);
        clearAction->setEnabled(true);
    }
    // The tab comes first: the tab-change handler then finds no unit for it.
    if (atFront) {
        form->tabWidgetVarnok->insertTab(0, unit, unit->unitName());
        units.prepend(unit);
    } else {
        form->tabWidgetVarnok->addTab(unit, unit->unitName());
        units.append(unit);
    }
}

void OstrelMainWindow::addUnits(const QList<DeviceEntry>& entries)
{
    // A master connected by an earlier search stays the only master.
    bool masterPlaced = !units.isEmpty();
    for (const DeviceEntry& entry : entries) {
        auto* unit = new OstrelWidget(units.size(), this);
        if (!unit->openDevice(entry.deviceName, entry.deviceType)) {
            unopenableSerials.insert(entry.serialNumber);
            delete unit;
            continue;
        }
        // A unit that does not tell its serial number keeps the one
        // discovery reported, so that later searches know it is connected.
        if (unit->serialNumber.isEmpty())
            unit->serialNumber = entry.serialNumber;
        connect(unit, &OstrelWidget::createNewSpectrumFile, this, &OstrelMainWindow::onCreateNewSpectrumFile);
        connect(unit, &OstrelWidget::setTimerOnMW, this, &OstrelMainWindow::onUnitTimerRequest);

        bool slave = false;
        if (unit->readSlaveMode(&slave) != 0) {
            // Its mode is unknown: it must not take the master's place, so it
            // joins as a slave.
            modeLabel->setText(tr("Error"));
            showCriticalMessage(unit->title(), tr("Failed to read Acquisition Mode"));
            unit->setAcquisitionMode(true);
            placeUnit(unit, false);
        } else if (!slave && !masterPlaced) {
            modeLabel->setText(tr("Master mode"));
            unit->setAcquisitionMode(false);
            masterPlaced = true;
            placeUnit(unit, true);
        } else {
            modeLabel->setText(slave ? tr("Slave mode") : tr("Master mode"));
            unit->setAcquisitionMode(true);
            placeUnit(unit, false);
        }
    }

    if (!masterPlaced && !units.isEmpty()) {
        units.first()->setAcquisitionMode(false);
        form->tabWidgetVarnok->setTabText(0, units.first()->unitName());
    }
    if (form->tabWidgetVarnok->count() > 0) {
        form->tabWidgetVarnok->tabBar()->setTabTextColor(0, Qt::blue);
        form->tabWidgetVarnok->setTabIcon(0, QIcon(QStringLiteral(":/main/icons/Master.png")));
    }
    if (units.size() >= 2)
        copyTimingFrom(units.first());
    // Every plot counts time with its own unit's dwell time, the master's
    // too.
    for (OstrelWidget* unit : units)
        unit->plotsTakeDwellTime();

    refreshProbes();
    if (statusTimersWereActive)
        saveSpectrumFile(QString());
    applyStoredShortView();
}

void OstrelMainWindow::copyTimingFrom(OstrelWidget* source)
{
    float dwell = 0.0f;
    unsigned steps = 0;
    source->readDwellAndSteps(&dwell, &steps);
    for (OstrelWidget* unit : units)
        if (unit != source)
            unit->setDwellAndSteps(dwell, steps);
}

void OstrelMainWindow::applyStoredShortView()
{
    if (!OstrelSettings::shortViewOn.read())
        return;
    const int channels = OstrelSettings::shortViewChannels.read();
    for (OstrelWidget* unit : units)
        unit->setShortView(true, channels);
}

bool OstrelMainWindow::disconnectAll()
{
    // What the units hold since the last tick is read out and saved before
    // they are closed.
    if (!saveBeforeUnitsClose())
        return false;
    statusTimersWereActive = false;
    masterAcquired = false;
    statusTimer->stop();
    autosaveTimer->stop();

    {
        const QSignalBlocker blocker(form->tabWidgetVarnok);
        for (auto unit = units.crbegin(); unit != units.crend(); ++unit)
            (*unit)->closeDevice();
        const QList<OstrelWidget*> closed = units;
        units.clear();
        form->tabWidgetVarnok->clear();
        qDeleteAll(closed);

        connectAction->setEnabled(true);
        disconnectAction->setEnabled(false);
        lookingForAction->setChecked(false);

        connectedLabel->setText(tr("Not connected"));
        modeLabel->clear();
        statusLabel->clear();

        for (QAction* action : {powerOnAction, powerOffAction, refreshAction, mcsSetupAction, clearAction, startAction,
                                stopAction})
            action->setEnabled(false);
        setViewActionsEnabled(false);
    }
    return true;
}
