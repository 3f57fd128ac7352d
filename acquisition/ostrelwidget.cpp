/*
 * Runs one acquisition unit: it opens the device, sets its mode, power and step timing, and passes
 * display settings on to the panels of its probe ports. openDevice hands the device handle to the
 * panels, setAcquisitionMode then decides between master and slave and with it the port letters,
 * and refreshProbes identifies the probes once the SCA power is on. Device calls report success as
 * 0, and most failures end in a message box under the unit's title. Saving starts in writeXml,
 * which makes the unit's block and lets each panel add its own.
 */
#include "acquisition/ostrelwidget.h"

#include "acquisition/deviceparameters.h"
#include "acquisition/ostrelmcssetup.h"
#include "acquisition/ostrelprobewidget.h"
#include "acquisition/plots/ostrelsettings.h"
#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "acquisition/spectrafilenames.h"
#include "common/filetext.h"
#include "common/messagebox.h"
#include "common/portletters.h"
#include "kovlink/kovlink.h"

#include <QApplication>
#include <QColor>
#include <QGridLayout>
#include <QList>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdint>

namespace {

// readSlaveMode tells a slave from a master by this bit of the acquisition mode the device
// reports.
constexpr std::uint32_t slaveModeBit = 0x8;
constexpr int columnsPerRow = 3;

// One wait shared by all units, created on first use. By default it blocks the calling thread for
// one second; setPowerSettleWait replaces it for the whole program.
OstrelWidget::PowerSettleWait& powerSettleWait()
{
    static OstrelWidget::PowerSettleWait wait = [] { QThread::msleep(1000); };
    return wait;
}

const char* onOffWord(bool on)
{
    return on ? "ON" : "OFF";
}

} // namespace

OstrelWidget::OstrelWidget(int index, QWidget* parent) : QWidget(parent), unitIndex(index)
{
    setObjectName(QStringLiteral("OstrelWidget"));
    resize(400, 300);
    setWindowTitle(QString());
    // The panels must exist before loadColors, which sets the colours on their plots.
    buildProbeWidgets();
    loadColors();
}

OstrelWidget::~OstrelWidget()
{
    // The colours are read from the plots, so they are saved before the panels go. A deleted child
    // leaves its parent's list, so QWidget does not delete the panels a second time.
    saveColors();
    for (OstrelProbeWidget* probe : probes)
        delete probe;
}

void OstrelWidget::setPowerSettleWait(PowerSettleWait wait)
{
    powerSettleWait() = std::move(wait);
}

void OstrelWidget::buildProbeWidgets()
{
    auto* grid = new QGridLayout;
    for (int port = 0; port < probeCount; ++port) {
        auto* probe = new OstrelProbeWidget(this);
        // Until refreshProbes has identified a probe, the unknown state keeps the panel's status
        // empty and its probe commands disabled. The bank is the first one until
        // setAcquisitionMode says otherwise.
        probe->setPortInfo(port, false, QString(), QString(), OstrelProbeWidget::unknownState);
        probe->show();
        // Fills the grid row by row: port 4 goes to row 4 / 3 = 1 and column 4 % 3 = 1.
        grid->addWidget(probe, port / columnsPerRow, port % columnsPerRow);
        probes.push_back(probe);

        // The port is captured by value, so each connection knows which panel asked for the full
        // view.
        connect(probe, &OstrelProbeWidget::viewFull, this, [this, port](bool full) { showOnlyProbe(port, full); });
        connect(probe, &OstrelProbeWidget::updateCalibrationToAll, this, &OstrelWidget::applyCalibrationToAll);
        // Signal to signal: the panel's flag pointer is passed through unchanged, so the final
        // receiver's answer gets back to the panel.
        connect(probe, &OstrelProbeWidget::createNewSpectrumFile, this, &OstrelWidget::createNewSpectrumFile);
        connect(probe, &OstrelProbeWidget::setTimerOnMW, this, &OstrelWidget::setTimerOnMW);
        connect(probe->spectrumPlot, &OstrelSpectrumPlotWidget::setTimerOnMW, this, &OstrelWidget::setTimerOnMW);
    }
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    setLayout(grid);
}

void OstrelWidget::showOnlyProbe(int index, bool full)
{
    if (index < 0 || index >= static_cast<int>(probes.size()))
        return;
    // The chosen panel itself is not touched. Hiding the others gives it their space in the grid;
    // with full set to false they come back.
    for (int port = 0; port < static_cast<int>(probes.size()); ++port)
        if (port != index)
            probes[port]->setVisible(!full);
}

void OstrelWidget::resetProbes(bool slave)
{
    // Clears IDs and serial numbers, disables the probe commands and renews the titles with the
    // letters of the given bank. The spectra in the plots stay.
    for (int port = 0; port < static_cast<int>(probes.size()); ++port)
        probes[port]->setPortInfo(port, slave, QString(), QString(), OstrelProbeWidget::unknownState);
}

void OstrelWidget::loadColors()
{
    if (unitIndex < 0)
        return;
    // One loop serves both colour kinds; the setter is passed as a member pointer. It ends at the
    // shorter of the two lists, so with three stored colours the plots from the fourth on keep the
    // colour they have.
    const auto apply = [this](const NumberedSettingsKey<QList<QColor>>& key,
                              void (OstrelSpectrumPlotWidget::*setColor)(const QColor&)) {
        const QList<QColor> colors = key.read(unitIndex);
        for (int port = 0; port < colors.size() && port < static_cast<int>(probes.size()); ++port)
            (probes[port]->spectrumPlot->*setColor)(colors[port]);
    };
    apply(OstrelSettings::unitBackColors, &OstrelSpectrumPlotWidget::setBackgroundColor);
    apply(OstrelSettings::unitDataColors, &OstrelSpectrumPlotWidget::setDataColor);
}

void OstrelWidget::saveColors() const
{
    QList<QColor> backgrounds;
    QList<QColor> data;
    for (const OstrelProbeWidget* probe : probes) {
        backgrounds << probe->spectrumPlot->backgroundColor;
        data << probe->spectrumPlot->dataColor;
    }
    OstrelSettings::unitBackColors.write(unitIndex, backgrounds);
    OstrelSettings::unitDataColors.write(unitIndex, data);
}

QString OstrelWidget::title() const
{
    // Both texts are filled in at once, so a "%" within the name is not taken for a place marker.
    // A master with serial number 123 reads "LEFT VARNOK SN: 123".
    return QStringLiteral("%1 SN: %2").arg(name, serialNumber);
}

void OstrelWidget::showError(const QString& text)
{
    Messages::critical(this, title(), text);
}

bool OstrelWidget::openDevice(const QString& deviceName, int deviceType)
{
    // The byte array needs a name of its own: the pointer given to OpenDevice points into it and
    // must last for the call.
    const QByteArray localName = deviceName.toLocal8Bit();
    if (OpenDevice(localName.constData(), deviceType, &deviceHandle) != 0) {
        // A handle of 0 stands for no open device, here and in closeDevice.
        deviceHandle = 0;
        showError(tr("Failed to open Device"));
        return false;
    }
    QString serial;
    if (DeviceParameters::readText(deviceHandle, DEF_VARNOK_PARAM_SERIAL_NUMBER, KOVLINK_UNIT_SERIAL_SIZE, serial) == 0) {
        // The first character must be "1" or the second "7": "1234" and "2715" pass, "2345" is
        // refused and the device closed again. A serial number that cannot be read skips this
        // check, and the unit stays open.
        const bool typeMatches = serial.startsWith(QLatin1Char('1')) || serial.midRef(1, 1) == QLatin1String("7");
        if (!typeMatches) {
            showError(tr("Not a VARNOK-6 device"));
            CloseDevice(deviceHandle);
            deviceHandle = 0;
            return false;
        }
    }
    serialNumber = serial;
    // The panels get the handle only after the type check, so none of them holds the handle of a
    // refused device.
    for (OstrelProbeWidget* probe : probes)
        probe->deviceHandle = deviceHandle;
    return true;
}

void OstrelWidget::closeDevice()
{
    bool slave = false;
    // The mode has to be read while the device is still open; resetProbes needs it afterwards for
    // the port letters. If it cannot be read, the letters of a master are used.
    readSlaveMode(&slave);
    CloseDevice(deviceHandle);
    deviceHandle = 0;
    resetProbes(slave);
}

int OstrelWidget::writeMasterAcquisitionMode()
{
    std::uint32_t steps = 0;
    // The mode follows the step count in the device: with 100 steps the master stops after them,
    // with 0 it runs without end. A caller that changes the count must therefore write it before
    // calling this.
    DeviceParameters::readUInt32(deviceHandle, DEF_VARNOK_PARAM_MAX_STEPS, steps);
    const std::uint32_t mode = steps != 0 ? KOVLINK_ACQ_MODE_MASTER_STEPS : KOVLINK_ACQ_MODE_MASTER_ENDLESS;
    return DeviceParameters::writeUInt32(deviceHandle, DEF_VARNOK_PARAM_ACQ_MODE, mode);
}

void OstrelWidget::setAcquisitionMode(bool slave)
{
    // The name is set first, because the error boxes below show it in their title.
    name = QStringLiteral("%1 VARNOK").arg(slave ? QStringLiteral("RIGHT") : QStringLiteral("LEFT"));

    const int modeResult = slave ? DeviceParameters::writeUInt32(deviceHandle, DEF_VARNOK_PARAM_ACQ_MODE,
                                                                 KOVLINK_ACQ_MODE_SLAVE)
                                 : writeMasterAcquisitionMode();
    // The three writes do not depend on each other: a failure is reported and the next one is
    // still tried. The panels are relabelled for the requested bank in any case.
    if (modeResult != 0)
        showError(tr("Failed to set the Acquisition Mode"));
    if (DeviceParameters::writeUInt32(deviceHandle, DEF_VARNOK_PARAM_GPIO1_MODE,
                                      slave ? KOVLINK_GPIO1_SLAVE : KOVLINK_GPIO1_MASTER)
        != 0)
        showError(tr("Failed to set GPIO1 mode"));
    if (DeviceParameters::writeUInt32(deviceHandle, DEF_VARNOK_PARAM_GPIO2_MODE,
                                      slave ? KOVLINK_GPIO2_SLAVE : KOVLINK_GPIO2_MASTER)
        != 0)
        showError(tr("Failed to set GPIO2 mode"));
    resetProbes(slave);
}

int OstrelWidget::readSlaveMode(bool* slave)
{
    if (!slave)
        return -999;
    std::uint32_t mode = 0;
    const int result = DeviceParameters::readUInt32(deviceHandle, DEF_VARNOK_PARAM_ACQ_MODE, mode);
    // On failure the caller's variable keeps its value. Callers preset it to false, so a mode that
    // cannot be read counts as master unless they check the result.
    if (result == 0)
        *slave = (mode & slaveModeBit) != 0;
    return result;
}

int OstrelWidget::readScaPower(ReadFailure failure)
{
    std::uint32_t power = 0;
    if (DeviceParameters::readUInt32(deviceHandle, DEF_VARNOK_PARAM_SCA_POWER, power) != 0) {
        // The caller decides whether a failure is shown; the unknown result is returned either
        // way.
        if (failure == ReadFailure::showBox)
            showError(tr("Failed to read SCA power status"));
        return scaPowerUnknown;
    }
    return power == 0 ? scaPowerOff : scaPowerOn;
}

void OstrelWidget::setScaPower(bool on)
{
    if (DeviceParameters::writeUInt32(deviceHandle, DEF_VARNOK_PARAM_SCA_POWER, on ? 1 : 0) != 0) {
        showError(tr("Failed to turn SCA power") + QLatin1Char(' ') + QLatin1String(onOffWord(on)));
        return;
    }
    // The probes are read only after the wait, when switching off as well as on. Each override of
    // the cursor is stacked by Qt, so it needs the matching restore at the end.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    powerSettleWait()();
    refreshProbes();
    QApplication::restoreOverrideCursor();
}

void OstrelWidget::refreshProbes()
{
    bool slave = false;
    readSlaveMode(&slave);
    // With the power off no port is asked and the panels are cleared. With an unknown power state
    // the panels stay as they are, since the box already told of the failure.
    switch (readScaPower(ReadFailure::showBox)) {
    case scaPowerOff:
        resetProbes(slave);
        break;
    case scaPowerOn:
        // An error box appears only for a port that cannot be selected. A port without a probe is
        // no error; its panel just shows "Not connected".
        for (int port = 0; port < static_cast<int>(probes.size()); ++port)
            if (!probes[port]->refreshProbeInfo())
                showError(tr("Failed to select probe at Port") + QLatin1Char(' ')
                          + portLetter(port + (slave ? probeCount : 0)));
        break;
    default:
        break;
    }
}

int OstrelWidget::startAcquisition()
{
    // Without power, or without knowing about it, the start is refused with -1, the same value as
    // for a start the device rejects.
    switch (readScaPower(ReadFailure::showBox)) {
    case scaPowerUnknown:
        return -1;
    case scaPowerOff:
        showError(tr("SCA Power is OFF!"));
        return -1;
    default:
        break;
    }
    if (StartAcquisition(deviceHandle) != 0) {
        showError(tr("Failed to start acquisition"));
        return -1;
    }
    // The preset -2 differs from the -1 of a failed start, so it tells of an acquisition that was
    // started but whose status was not delivered.
    int status = -2;
    if (GetAcquisitionStatus(deviceHandle, &status) != 0)
        showError(tr("Failed to get Acquisition Status"));
    return status;
}

int OstrelWidget::stopAcquisition()
{
    const int result = StopAcquisition(deviceHandle);
    if (result != 0)
        showError(tr("Failed to stop acquisition"));
    return result;
}

void OstrelWidget::clearData()
{
    // The counter of dropped steps starts again only if the device has cleared its own data. The
    // plots are emptied in both cases.
    if (ClearAll(deviceHandle) != 0)
        showError(tr("Failed to clear data"));
    else
        droppedStepsSeen = 0;
    for (OstrelProbeWidget* probe : probes)
        probe->spectrumPlot->clearSpectrum();
}

int OstrelWidget::acquisitionStatus(int* status)
{
    return GetAcquisitionStatus(deviceHandle, status);
}

bool OstrelWidget::mcsSetup()
{
    OstrelMCSSetup dialog(this);
    // A value that cannot be read is reported, and the dialog still opens with its own default for
    // it.
    float dwell = 0.0f;
    if (DeviceParameters::readFloat(deviceHandle, DEF_VARNOK_PARAM_DWELL_TIME, dwell) != 0)
        showError(tr("Failed to read Dwell time"));
    else
        dialog.setDwellTime(dwell);
    std::uint32_t steps = 0;
    // The count is limited while still unsigned, because a large 32-bit value would not fit the
    // int the dialog takes.
    if (DeviceParameters::readUInt32(deviceHandle, DEF_VARNOK_PARAM_MAX_STEPS, steps) != 0)
        showError(tr("Failed to read the number of measurements"));
    else
        dialog.setMaxSteps(static_cast<int>(std::min<std::uint32_t>(steps, OstrelMCSSetup::maximumStepCount)));
    bool slave = false;
    const bool modeKnown = readSlaveMode(&slave) == 0;
    if (!modeKnown)
        showError(tr("Failed to read the Acquisition Mode"));
    else
        dialog.setSlave(slave);

    // Up to here nothing was written, so a cancelled dialog leaves the device unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The value is narrowed to float once, and both device and plots get that result, so they
    // agree to the last digit.
    const float newDwell = static_cast<float>(dialog.dwellTime);
    const auto newSteps = static_cast<std::uint32_t>(dialog.maxSteps);

    // Failures are collected, so that one box names them all and a failed write does not stop the
    // others.
    QStringList failures;
    const bool dwellWritten = DeviceParameters::writeFloat(deviceHandle, DEF_VARNOK_PARAM_DWELL_TIME, newDwell) == 0;
    if (!dwellWritten)
        failures << tr("- Dwell time");
    if (DeviceParameters::writeUInt32(deviceHandle, DEF_VARNOK_PARAM_MAX_STEPS, newSteps) != 0)
        failures << tr("- Number of measurements");
    // A master stops after its step count only in the stepped mode, so the
    // mode follows the step count the unit now holds.
    if (modeKnown && !slave && writeMasterAcquisitionMode() != 0)
        failures << tr("- Acquisition Mode");
    if (!failures.isEmpty())
        showError(tr("Failed to set some parameters...") + QLatin1Char('\n') + failures.join(QLatin1Char('\n')));

    // The plots take the new dwell time only when the device did; otherwise their time axis would
    // no longer fit the steps being measured. The return value tells the same: false after a
    // failed dwell write as well as after Cancel.
    if (dwellWritten)
        for (OstrelProbeWidget* probe : probes)
            probe->setDwellTime(static_cast<double>(newDwell));
    return dwellWritten;
}

void OstrelWidget::setDwellAndSteps(float dwellSeconds, unsigned steps)
{
    // Works without a dialog or error boxes, and does not adapt the acquisition mode to the step
    // count as mcsSetup does.
    DeviceParameters::writeFloat(deviceHandle, DEF_VARNOK_PARAM_DWELL_TIME, dwellSeconds);
    DeviceParameters::writeUInt32(deviceHandle, DEF_VARNOK_PARAM_MAX_STEPS, steps);
    for (OstrelProbeWidget* probe : probes)
        probe->setDwellTime(static_cast<double>(dwellSeconds));
}

void OstrelWidget::plotsTakeDwellTime()
{
    float dwell = 0.0f;
    // When the device does not answer, the plots keep the dwell time they have.
    if (DeviceParameters::readFloat(deviceHandle, DEF_VARNOK_PARAM_DWELL_TIME, dwell) != 0)
        return;
    for (OstrelProbeWidget* probe : probes)
        probe->setDwellTime(static_cast<double>(dwell));
}

int OstrelWidget::readDwellAndSteps(float* dwellSeconds, unsigned* steps)
{
    // Both pointers must be valid, since they are used unchecked. The returned result is that of
    // the step count alone.
    DeviceParameters::readFloat(deviceHandle, DEF_VARNOK_PARAM_DWELL_TIME, *dwellSeconds);
    std::uint32_t value = *steps;
    const int result = DeviceParameters::readUInt32(deviceHandle, DEF_VARNOK_PARAM_MAX_STEPS, value);
    *steps = value;
    return result;
}

void OstrelWidget::writeXml(QDomDocument document, QDomElement root)
{
    if (root.isNull())
        return;
    const QString name = SpectraFileNames::unitBlockName(serialNumber);
    // The block is found again on later saves into the same document. SETTINGS is written only
    // when it is not there yet, so it keeps the values from the first save.
    QDomElement block = root.firstChildElement(name);
    if (block.isNull()) {
        block = document.createElement(name);
        root.appendChild(block);
    }
    if (block.firstChildElement(QStringLiteral("SETTINGS")).isNull())
        writeSettingsBlock(document, block);
    for (OstrelProbeWidget* probe : probes)
        probe->writeXml(document, block);
}

void OstrelWidget::pendingPointsSaved()
{
    for (OstrelProbeWidget* probe : probes)
        probe->spectrumPlot->pendingPointsSaved();
}

qint64 OstrelWidget::unsavedStepCount() const
{
    // Takes the longest plot and not the sum. With 120 and 80 pending points that include counts,
    // and 200 points of zeros only, the result is 120.
    qint64 steps = 0;
    for (const OstrelProbeWidget* probe : probes)
        if (probe->spectrumPlot->hasPendingCounts())
            steps = std::max(steps, probe->spectrumPlot->pendingPoints().size());
    return steps;
}

void OstrelWidget::discardPendingZeros()
{
    for (OstrelProbeWidget* probe : probes)
        if (!probe->spectrumPlot->hasPendingCounts())
            probe->spectrumPlot->discardPendingPoints();
}

// SETTINGS with DWELL, MAXSTEPS and MASTER as the unit holds them now; an
// element whose value cannot be read stays without text.
void OstrelWidget::writeSettingsBlock(QDomDocument& document, QDomElement& unitBlock)
{
    QDomElement settings = document.createElement(QStringLiteral("SETTINGS"));
    // Appending before filling works because the element is a handle to a shared node: the
    // children added later appear in the document.
    unitBlock.appendChild(settings);
    const auto add = [&](const char* tag, bool known, const QString& text) {
        QDomElement element = document.createElement(QLatin1String(tag));
        if (known)
            element.appendChild(document.createTextNode(text));
        settings.appendChild(element);
    };
    float dwell = 0.0f;
    const bool dwellRead = DeviceParameters::readFloat(deviceHandle, DEF_VARNOK_PARAM_DWELL_TIME, dwell) == 0;
    add("DWELL", dwellRead, FileText::fixed(static_cast<double>(dwell)));
    std::uint32_t steps = 0;
    const bool stepsRead = DeviceParameters::readUInt32(deviceHandle, DEF_VARNOK_PARAM_MAX_STEPS, steps) == 0;
    add("MAXSTEPS", stepsRead, QString::number(steps));
    bool slave = false;
    const bool modeRead = readSlaveMode(&slave) == 0;
    // The file names the master, so the value is the opposite of the slave flag: "1" for a master,
    // "0" for a slave.
    add("MASTER", modeRead, QLatin1String(slave ? "0" : "1"));
}

void OstrelWidget::setShortView(bool on, int channels)
{
    for (OstrelProbeWidget* probe : probes)
        probe->spectrumPlot->setShortView(on, channels);
}

void OstrelWidget::setGrids(bool on)
{
    for (OstrelProbeWidget* probe : probes) {
        probe->spectrumPlot->setXGrids(on);
        probe->spectrumPlot->setYGrids(on);
    }
}

void OstrelWidget::setYScaleType(int type)
{
    for (OstrelProbeWidget* probe : probes)
        probe->spectrumPlot->setScaleType(type);
}

void OstrelWidget::setXAxisChannel()
{
    for (OstrelProbeWidget* probe : probes)
        probe->spectrumPlot->setXAxisChannel();
}

void OstrelWidget::setXAxisUnits(int timeUnit)
{
    for (OstrelProbeWidget* probe : probes)
        probe->spectrumPlot->setTimeUnit(timeUnit);
}

void OstrelWidget::setYAxisCalibrated(bool on)
{
    for (OstrelProbeWidget* probe : probes)
        probe->spectrumPlot->setYCalibrated(on);
}

void OstrelWidget::applyCalibrationToAll(double intercept, double slope)
{
    // Sets the line on the plots directly. The panel that asked has already had a new spectrum
    // file begun before its signal arrives here.
    for (OstrelProbeWidget* probe : probes)
        probe->spectrumPlot->setCalibration(intercept, slope);
}

void OstrelWidget::normalizeY(bool on)
{
    // All plots get one common upper end: with maxima of 50, 120 and 80 it is 120 for each.
    // Starting at 0 keeps the value from going negative. It is worked out once per call, so it
    // does not follow counts that arrive later; when switched off, the 0 goes along with a false
    // flag.
    double maximum = 0.0;
    if (on)
        for (const OstrelProbeWidget* probe : probes)
            maximum = std::max(maximum, probe->spectrumPlot->spectrumYMax());
    for (OstrelProbeWidget* probe : probes)
        probe->spectrumPlot->setFixedYMax(on, maximum);
}
