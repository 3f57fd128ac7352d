/*
 * Fills the probe dialog's form from the device and writes changes back parameter by parameter.
 * The constructor builds and connects the controls; setDeviceSettings then copies the probe
 * record, reads the probe into the form and starts the count-rate timer. Reading sets controls
 * whose signals lead to the writing handlers, so the shared flag updatingForm is raised meanwhile
 * and those handlers return at once. A user's change passes through a handler to the matching
 * probe call and then to setModified, which decides whether Store on Device is enabled. While
 * scanning is set, the discriminator handlers change only the form, because the scan drives the
 * probe's levels.
 */
#include "acquisition/ostrelprobesetup.h"
#include "ui_ostrelprobesetup.h"

#include "common/messagebox.h"

#include <QDate>
#include <QIcon>
#include <QLocale>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int userIdMaxLength = 20;
constexpr int highVoltageMaxVolts = 1500;
// The top of the fine-gain slider, and also the divisor in fineGainText: 0 shows as x1.0000 and
// 4095 as x2.0000.
constexpr int fineGainMax = 4095;
constexpr int fineGainTickInterval = 256;
// Both lists have 14 entries, so their last index is 13; a change in the length of either must be
// carried over here.
constexpr int listIndexMax = 13; // TTL pulse durations and response times
// The entry shown for a probe without TTL output; index 5 is the text 2.50.
constexpr int ttlIndexWithoutOutput = 5;
// More than the 14 durations, so the opened list needs no scrolling.
constexpr int ttlMaxVisibleItems = 15;
constexpr int countRateIntervalMs = 250;

// The position in the list is the value exchanged with the probe, so entries must not be
// reordered: choosing 1.00 writes index 2.
const char* const ttlDurations[] = {"  0.25", "  0.50", "  1.00", "  1.50", "  2.00", "  2.50", "  3.00",
                                    "  4.00", "  5.00", "  7.50", "10.00", "12.00", "15.00", "20.00"};
const char* const responseTimes[] = {"  0.1", "  0.5", "  1.0", "  1.5", "  2.0", "  2.5", "  3.0",
                                     "  4.0", "  5.0", "  7.5", "10.0", "12.0", "15.0", "20.0"};
// The same range index means different things in the two range lists: index 2 is 500 here but 150
// in the extended list. The list must therefore match the probe before an index is selected.
const char* const cpsRanges[] = {"    100", "    200", "    500", "  1000", "  2000", "  5000", "10000", "50000"};
const char* const extendedCpsRanges[] = {
    "      50", "    100", "    150", "    200", "    250", "    300", "    400", "    500", "    600", "    750",
    "    800", "  1000", "  1500", "  2000", "  2500", "  3000", "  4000", "  5000", "  6000", "  7500",
    "  8000", "10000", "15000", "20000", "25000", "30000", "40000", "50000", "60000"};

// The array length is deduced from the argument, so a table can grow without a separate count; a
// plain pointer does not compile here.
template <std::size_t n>
void addItems(QComboBox* box, const char* const (&texts)[n])
{
    for (const char* text : texts)
        box->addItem(QString::fromLatin1(text));
}

// The list index a value read from the probe selects: negative values the
// first entry, values beyond the list its last.
int listIndexFor(int value, int lastIndex)
{
    // With a last index of 13, a reading of 20 gives 13 and -3 gives 0. lastIndex must not be
    // negative, as std::clamp needs ordered bounds.
    return std::clamp(value, 0, lastIndex);
}

// A raw discriminator level in percent of the full scale.
QString percentText(int level, int fullScale)
{
    // Multiplying by 100.0 first makes the division a floating-point one: level 1024 on a full
    // scale of 4095 gives 25.01%. fullScale must not be 0.
    return QString::number(level * 100.0 / fullScale, 'f', 2) + QLatin1Char('%');
}

QString failureLine(const QString& message)
{
    return QStringLiteral("- ") + message;
}

// The fine gain adds up to one more times the coarse step: 2048 gives 1 + 2048 / 4095, shown as
// x1.5001.
QString fineGainText(int fine)
{
    return QStringLiteral("x") + QString::number(1.0 + fine / double(fineGainMax), 'f', 4);
}

} // namespace

// setupUi has to come first, since everything after it uses the widgets it makes. With
// WA_DeleteOnClose Qt deletes the dialog when it closes, so it must be created with new and its
// pointer not used after that. restoreGeometrySetting follows adjustSize, so that adjustSize
// cannot override what it sets.
OstrelProbeSetup::OstrelProbeSetup(QWidget* parent, const QString& title)
    : QDialog(parent)
    , ui(new Ui_OstrelProbeSetup)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(title);
    initUi();
    adjustSize();
    restoreGeometrySetting();
}

// The record only borrows the unit's handle: destroying it calls nothing.
OstrelProbeSetup::~OstrelProbeSetup()
{
    delete ui;
}

// --- Set-up -------------------------------------------------------------------

void OstrelProbeSetup::initUi()
{
    // Filling and presetting controls can raise change signals; the flag makes the handlers that
    // test it ignore them.
    updatingForm = true;
    // The dialog is the timer's parent and deletes it. It is only prepared here; setDeviceSettings
    // starts it once an attached probe has been read.
    cpsTimer = new QTimer(this);
    cpsTimer->setInterval(countRateIntervalMs);
    connect(cpsTimer, &QTimer::timeout, this, &OstrelProbeSetup::onCpsTimer);

    initIdControls();
    initGainControls();
    initDiscriminatorControls();
    initAnalogOutputControls();
    initTtlOutputControls();
    initHighVoltageControls();
    initButtons();
    initPhaPanel();
    updatingForm = false;
}

void OstrelProbeSetup::initIdControls()
{
    ui->lineEditID->setMaxLength(userIdMaxLength);
    ui->lineEditID->setToolTip(tr("Maximum 20 characters"));
    // Set stays off until onUserIdEdited finds a text that differs from the ID last known to be on
    // the probe.
    ui->pushButtonID->setEnabled(false);
    connect(ui->lineEditID, &QLineEdit::textChanged, this, &OstrelProbeSetup::onUserIdEdited);
    connect(ui->pushButtonID, &QPushButton::clicked, this, &OstrelProbeSetup::onSetUserId);
}

void OstrelProbeSetup::initGainControls()
{
    const char* const coarseGains[] = {"x1", "x2", "x4", "x8"};
    // Items are added in code order, so the item index equals the coarse-gain code: 0 to 3 stand
    // for x1, x2, x4 and x8. onGainCoarseChanged relies on this and writes the index itself.
    for (int coarse = 0; coarse < 4; ++coarse)
        ui->comboBoxGainCoarse->addItem(QString::fromLatin1(coarseGains[coarse]), coarse);
    connect(ui->comboBoxGainCoarse, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &OstrelProbeSetup::onGainCoarseChanged);

    ui->horizontalSliderGainFine->setRange(0, fineGainMax);
    ui->horizontalSliderGainFine->setTickInterval(fineGainTickInterval);
    // The start value is set before the signal is connected, so it does not reach
    // onGainFineChanged.
    ui->horizontalSliderGainFine->setValue(1);
    connect(ui->horizontalSliderGainFine, &QSlider::valueChanged, this, &OstrelProbeSetup::onGainFineChanged);
}

void OstrelProbeSetup::initDiscriminatorControls()
{
    // This runs in the constructor, before setDeviceSettings, so the full scale is the one a
    // default-made record carries.
    const int fullScale = probe.discriminatorFullScale;
    for (QSlider* slider : {ui->horizontalSliderDiscriminatorLLD, ui->horizontalSliderDiscriminatorULD}) {
        // Levels are raw steps from 0 to the full scale inclusive. A full scale of 4095 has 4096
        // steps, which gives a tick every 256.
        slider->setRange(0, fullScale);
        slider->setTickInterval((fullScale + 1) / 16);
    }
    connect(ui->horizontalSliderDiscriminatorLLD, &QSlider::valueChanged, this, &OstrelProbeSetup::onLldChanged);
    connect(ui->horizontalSliderDiscriminatorULD, &QSlider::valueChanged, this, &OstrelProbeSetup::onUldChanged);

    ui->checkBoxDiscriminatorIntMode->setChecked(false);
    connect(ui->checkBoxDiscriminatorIntMode, &QCheckBox::toggled, this, &OstrelProbeSetup::onIntegralModeToggled);

    // The direction of the integral window only decides how the scan plot
    // marks it; the buttons stay hidden.
    QRadioButton* down = ui->radioButtonDiscriminatorIntModeDown;
    QRadioButton* up = ui->radioButtonDiscriminatorIntModeUp;
    down->setIcon(QIcon(QStringLiteral(":/main/icons/ToLeft-2.png")));
    up->setIcon(QIcon(QStringLiteral(":/main/icons/ToRight-2.png")));
    // Checked before the toggled signals are connected, so the preset does not run the direction
    // handlers.
    up->setChecked(true);
    for (QRadioButton* button : {down, up}) {
        button->setEnabled(false);
        button->hide();
    }
    connect(down, &QRadioButton::toggled, this, &OstrelProbeSetup::onIntModeDownToggled);
    connect(up, &QRadioButton::toggled, this, &OstrelProbeSetup::onIntModeUpToggled);
}

// The analogue output is read and shown in hidden controls; it is never
// written.
void OstrelProbeSetup::initAnalogOutputControls()
{
    // A first fill from the default-made record; readAnalogOutputIntoForm fills the list again
    // once the probe's features are known.
    fillAnalogOutRanges();
    addItems(ui->comboBoxAnalogOutResponseTime, responseTimes);
    ui->groupBoxAnalogOutput->setEnabled(false);
    ui->groupBoxAnalogOutput->hide();
}

void OstrelProbeSetup::initTtlOutputControls()
{
    // The Greek mu is given by its code point, which keeps this source line plain ASCII.
    ui->labelTTLOutPulseDuration->setText(
        QStringLiteral("Pulse duration [%1]:").arg(QChar(0x03BC) + QObject::tr("s")));
    addItems(ui->comboBoxTTLOutPulseDuration, ttlDurations);
    ui->comboBoxTTLOutPulseDuration->setMaxVisibleItems(ttlMaxVisibleItems);
    // Enabled by readTtlOutputIntoForm when the probe reports a TTL output.
    ui->groupBoxTTLOutput->setEnabled(false);
    connect(ui->comboBoxTTLOutPulseDuration, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &OstrelProbeSetup::onTtlDurationChanged);
}

void OstrelProbeSetup::initHighVoltageControls()
{
    ui->spinBoxHV->setRange(0, highVoltageMaxVolts);
    ui->spinBoxHV->setSingleStep(1);
    ui->spinBoxHV->setSuffix(QString());
    // High voltage is not written while the spin box changes, only on this button, which
    // onHighVoltageEdited enables for a value that differs from the probe's.
    ui->pushButtonHV->setEnabled(false);
    connect(ui->spinBoxHV, qOverload<int>(&QSpinBox::valueChanged), this, &OstrelProbeSetup::onHighVoltageEdited);
    connect(ui->pushButtonHV, &QPushButton::clicked, this, &OstrelProbeSetup::onSetHighVoltage);
}

void OstrelProbeSetup::initButtons()
{
    // Texts from the probe are shown as they are, never as markup.
    ui->labelStatus->setTextFormat(Qt::PlainText);
    // From here on setModified turns Store on and off.
    ui->pushButtonStoreOnDevice->setEnabled(false);
    connect(ui->pushButtonStoreOnDevice, &QPushButton::clicked, this, &OstrelProbeSetup::storeOnDevice);
    connect(ui->pushButtonRefresh, &QPushButton::clicked, this, &OstrelProbeSetup::readFromDevice);
    connect(ui->pushButtonDeviceInfo, &QPushButton::clicked, this, &OstrelProbeSetup::showDeviceInfo);
    connect(ui->pushButtonLoadFromFile, &QPushButton::clicked, this, &OstrelProbeSetup::loadFromFile);
    connect(ui->pushButtonExportToFile, &QPushButton::clicked, this, &OstrelProbeSetup::exportToFile);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::close);
    ui->checkBoxPHA->setChecked(false);
    connect(ui->checkBoxPHA, &QCheckBox::toggled, this, &OstrelProbeSetup::onPhaToggled);
}

void OstrelProbeSetup::fillAnalogOutRanges()
{
    // The list is filled again on each read of an analogue output, so old entries must go first.
    // This also drops the selection, which the caller has to set again.
    ui->comboBoxAnalogOutRange->clear();
    if (probe.info.hasExtendedAnalogRanges)
        addItems(ui->comboBoxAnalogOutRange, extendedCpsRanges);
    else
        addItems(ui->comboBoxAnalogOutRange, cpsRanges);
}

// --- The probe ----------------------------------------------------------------

void OstrelProbeSetup::setDeviceSettings(const ProbeDevice& record)
{
    probe = record;
    // For a record that is not open this shows the error box itself, so the check below can simply
    // return.
    readFromDevice();
    if (!probe.isOpen())
        return;
    QString serialNumber;
    // A missing serial number does not stop the connection: the status line shows "unknown" and
    // the count rate still runs.
    if (!probe.readSerialNumber(serialNumber))
        serialNumber = tr("unknown");
    const QString model = probe.info.hasAnalogOutput ? QStringLiteral("Sidral-VR") : QStringLiteral("Sidral");
    ui->labelStatus->setText(tr("Connected to %1 with S/N %2").arg(model, serialNumber));
    // Started only after the form is filled, and not at all for a probe that is not open.
    cpsTimer->start();
}

// Each read is tried even if an earlier one failed; the failures are collected as lines and shown
// in one box at the end. A control whose read failed mostly keeps its former value. Nothing here
// calls setModified, since reading the probe does not store its settings.
void OstrelProbeSetup::readFromDevice()
{
    if (!probe.isOpen()) {
        showError(tr("Device is not connected."));
        return;
    }
    // From here the set calls below would otherwise count as user edits and write the values
    // straight back to the probe.
    updatingForm = true;
    QStringList failures;
    const auto fail = [&failures](const QString& message) { failures << failureLine(message); };

    // The product name and firmware version are not shown in the form; here the two reads serve to
    // report a failure.
    QString text;
    if (!probe.readProductName(text))
        fail(tr("Failed to read device type"));
    if (!probe.readFirmwareVersion(text))
        fail(tr("Failed to read firmware version"));

    QString userId;
    if (probe.readUserId(userId)) {
        ui->lineEditID->setText(userId);
        // The reference that onUserIdEdited compares against. The button is switched off by hand
        // because that handler returns early during a read.
        deviceUserId = userId;
        ui->pushButtonID->setEnabled(false);
    } else {
        deviceUserId = QString();
        fail(tr("Failed to read device ID"));
    }

    int volts = 0;
    if (probe.readHighVoltage(volts)) {
        // The spin box limits what it shows to 0 to 1500, while deviceHighVoltage keeps the
        // reading itself.
        ui->spinBoxHV->setValue(volts);
        deviceHighVoltage = volts;
        ui->pushButtonHV->setEnabled(false);
    } else {
        deviceHighVoltage = 0;
        fail(tr("Failed to read High Voltage level"));
    }

    readGainIntoForm(failures);
    readDiscriminatorIntoForm(failures);
    readTtlOutputIntoForm(failures);
    readAnalogOutputIntoForm(failures);
    // Lowered before the error box opens, since the box runs its own event loop and later changes
    // must count as edits again.
    updatingForm = false;

    // What was just read is the setting the scan panel restores when it is
    // hidden or the dialog closes.
    if (ui->checkBoxPHA->isChecked() && !scanning)
        updatePhaMarkersFromUi();

    if (!failures.isEmpty())
        showError(failures.join(QLatin1Char('\n')));
}

void OstrelProbeSetup::readGainIntoForm(QStringList& failures)
{
    int coarse = 0;
    int fine = 0;
    if (!probe.readGain(coarse, fine)) {
        failures << failureLine(tr("Failed to read Amplifier Gain"));
        return;
    }
    // The field has three bits; only 0 to 3 have an item. Without one the
    // combo box shows no selection and fine-gain writes keep the coarse value
    // the probe reported.
    const bool listed = coarse >= 0 && coarse < ui->comboBoxGainCoarse->count();
    ui->comboBoxGainCoarse->setCurrentIndex(listed ? coarse : -1);
    ui->horizontalSliderGainFine->setValue(fine);
    // Set here because onGainFineChanged, which normally updates the label, returns early during a
    // read.
    ui->labelGainFineValue->setText(fineGainText(fine));
}

void OstrelProbeSetup::readDiscriminatorIntoForm(QStringList& failures)
{
    // The member pointer lets LLD and ULD share one reading routine. A failure of one does not
    // keep the other from being read.
    if (!readLevelIntoForm(&ProbeDevice::readLld, ui->horizontalSliderDiscriminatorLLD,
                           ui->labelDiscriminatorLLDValue))
        failures << failureLine(tr("Failed to read LLD"));
    if (!readLevelIntoForm(&ProbeDevice::readUld, ui->horizontalSliderDiscriminatorULD,
                           ui->labelDiscriminatorULDValue))
        failures << failureLine(tr("Failed to read ULD"));
    int integral = 0;
    if (probe.readIntegralMode(integral)) {
        // Any positive value counts as integral mode. The ULD controls are switched here because
        // onIntegralModeToggled returns early during a read.
        const bool on = integral > 0;
        ui->checkBoxDiscriminatorIntMode->setChecked(on);
        setUldControlsEnabled(!on);
    } else {
        failures << failureLine(tr("Failed to read Integral Mode"));
    }
}

// A level above the full scale is shown as the full scale; nothing is
// written back.
bool OstrelProbeSetup::readLevelIntoForm(bool (ProbeDevice::*readLevel)(int&), QSlider* slider, QLabel* valueLabel)
{
    int level = 0;
    if (!(probe.*readLevel)(level))
        return false;
    const int fullScale = probe.discriminatorFullScale;
    // With a full scale of 4095, a reading of 4100 becomes 4095, shown as 100.00%.
    level = std::min(level, fullScale);
    valueLabel->setText(percentText(level, fullScale));
    slider->setValue(level);
    return true;
}

void OstrelProbeSetup::readTtlOutputIntoForm(QStringList& failures)
{
    // A probe without TTL output is no failure: the group is disabled with a fixed entry, and
    // updatingForm keeps that selection from being written.
    if (!probe.info.hasTtlOutput) {
        ui->groupBoxTTLOutput->setEnabled(false);
        ui->comboBoxTTLOutPulseDuration->setCurrentIndex(ttlIndexWithoutOutput);
        return;
    }
    ui->groupBoxTTLOutput->setEnabled(true);
    int index = 0;
    if (probe.readTtlPulseDuration(index))
        ui->comboBoxTTLOutPulseDuration->setCurrentIndex(listIndexFor(index, listIndexMax));
    else
        failures << failureLine(tr("Failed to read TTL pulse duration"));
}

void OstrelProbeSetup::readAnalogOutputIntoForm(QStringList& failures)
{
    if (!probe.info.hasAnalogOutput) {
        ui->groupBoxAnalogOutput->setEnabled(false);
        return;
    }
    ui->groupBoxAnalogOutput->setEnabled(true);
    int mode = 0;
    if (probe.readAnalogOutputMode(mode)) {
        // Zero and negative modes select the amplifier pulse, positive ones the count-rate level.
        ui->radioButtonAnalogOutAmpPulse->setChecked(mode <= 0);
        ui->radioButtonAnalogOutCPSlevel->setChecked(mode > 0);
    } else {
        failures << failureLine(tr("Failed to read Analogue Output Mode"));
    }
    // Must come before the range is selected, because the probe's features decide which list
    // applies and so what the index means.
    fillAnalogOutRanges();
    int range = 0;
    // The bound comes from the list just filled: last index 7 for the short one, 28 for the
    // extended one.
    if (probe.readCpsToVoltageGain(range))
        ui->comboBoxAnalogOutRange->setCurrentIndex(listIndexFor(range, ui->comboBoxAnalogOutRange->count() - 1));
    else
        failures << failureLine(tr("Failed to read CPS to Voltage conversion gain"));
    // The response time is read only from probes with the extended ranges.
    if (!probe.info.hasExtendedAnalogRanges)
        return;
    int responseTime = 0;
    if (probe.readResponseTime(responseTime))
        ui->comboBoxAnalogOutResponseTime->setCurrentIndex(listIndexFor(responseTime, listIndexMax));
    else
        failures << failureLine(tr("Failed to read the Response Time of the analogue output"));
}

// --- Writing on a control change ----------------------------------------------

void OstrelProbeSetup::onUserIdEdited(const QString& text)
{
    if (updatingForm || !probe.isOpen())
        return;
    // Compared in trimmed form, as writeUserId sends it, so blanks added at either end do not
    // enable Set.
    ui->pushButtonID->setEnabled(text.trimmed() != deviceUserId);
}

void OstrelProbeSetup::onSetUserId()
{
    setModified(true);
    writeUserId();
}

void OstrelProbeSetup::writeUserId()
{
    // Checked here as well because this method is public and can be called without the Set button.
    if (!probe.isOpen()) {
        showError(tr("Device is not connected."));
        return;
    }
    if (!probe.setUserId(ui->lineEditID->text().trimmed())) {
        showError(tr("Failed to set User ID."));
        return;
    }
    // The ID as the probe's field holds it (an ID longer than the field is
    // cut there), so the title never shows more than the probe keeps.
    deviceUserId = probe.info.userId;
    emit updateProbeID(deviceUserId);
}

void OstrelProbeSetup::onHighVoltageEdited(int value)
{
    if (updatingForm || !probe.isOpen())
        return;
    // Going back to the value the probe holds switches the button off again.
    ui->pushButtonHV->setEnabled(value != deviceHighVoltage);
}

void OstrelProbeSetup::onSetHighVoltage()
{
    writeHighVoltage();
    setModified(true);
}

void OstrelProbeSetup::writeHighVoltage()
{
    // Switched off on every path, including a failed write; a later edit to a value other than
    // deviceHighVoltage enables it again.
    ui->pushButtonHV->setEnabled(false);
    if (!probe.isOpen()) {
        showError(tr("Device is not connected."));
        return;
    }
    const int volts = ui->spinBoxHV->value();
    if (!probe.setHighVoltage(volts)) {
        showError(tr("Failed to set High Voltage level."));
        return;
    }
    // Reached only after a successful write, so a failed one leaves the last known probe value as
    // the reference.
    deviceHighVoltage = volts;
}

void OstrelProbeSetup::onGainCoarseChanged(int index)
{
    if (updatingForm || !probe.isOpen())
        return;
    // The probe takes both gain parts in one call, so the current fine value goes along. The index
    // is the coarse code; the empty selection, -1, is set only during a read, when this handler
    // has already returned.
    if (!probe.setGain(index, ui->horizontalSliderGainFine->value()))
        showError(tr("Failed to set Amplifier Gain."));
    // The settings count as changed even after a failed write.
    setModified(true);
}

void OstrelProbeSetup::onGainFineChanged(int value)
{
    if (updatingForm || !probe.isOpen())
        return;
    ui->labelGainFineValue->setText(fineGainText(value));
    // A coarse gain the list does not offer (4 to 7) leaves the combo box
    // without a selection: the coarse field keeps what the probe reported.
    const int index = ui->comboBoxGainCoarse->currentIndex();
    // For a reported coarse gain of 5, moving the slider to 2048 writes the pair 5 and 2048.
    const int coarse = index >= 0 ? index : probe.info.coarseGain;
    if (!probe.setGain(coarse, value))
        showError(tr("Failed to set Amplifier Gain."));
    setModified(true);
}

void OstrelProbeSetup::onLldChanged(int value)
{
    onLevelChanged(value, ui->labelDiscriminatorLLDValue, &ProbeDevice::setLld, tr("Failed to set LLD."));
}

void OstrelProbeSetup::onUldChanged(int value)
{
    onLevelChanged(value, ui->labelDiscriminatorULDValue, &ProbeDevice::setUld, tr("Failed to set ULD."));
}

// A scan owns the probe's levels while it runs: a slider then only moves the
// setting that the end of the scan restores.
void OstrelProbeSetup::onLevelChanged(int value, QLabel* valueLabel, bool (ProbeDevice::*setLevel)(int),
                                      const QString& failure)
{
    if (updatingForm || !probe.isOpen())
        return;
    valueLabel->setText(percentText(value, probe.discriminatorFullScale));
    // The order of the test matters: while a scan runs, the setter is not called at all. Outside a
    // scan it is called, and only its failure opens the box.
    if (!scanning && !(probe.*setLevel)(value))
        showError(failure);
    // Also runs during a scan, so the plot's markers and the modified flag follow the slider
    // although nothing was written.
    afterDiscriminatorChange();
}

void OstrelProbeSetup::onIntegralModeToggled(bool checked)
{
    if (updatingForm || !probe.isOpen())
        return;
    // The form follows the box before the write, so it shows the user's choice even if the probe
    // refuses it.
    setUldControlsEnabled(!checked);
    ui->radioButtonDiscriminatorIntModeDown->setEnabled(checked);
    ui->radioButtonDiscriminatorIntModeUp->setEnabled(checked);
    if (!scanning && !probe.setIntegralMode(checked ? 1 : 0))
        showError(tr("Failed to set Integral Mode."));
    afterDiscriminatorChange();
}

void OstrelProbeSetup::setLldControlsEnabled(bool enabled)
{
    // The list type is spelled out because the elements are pointers to different widget classes,
    // from which a plain braced list could not deduce one type.
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->horizontalSliderDiscriminatorLLD, ui->labelDiscriminatorLLD, ui->labelDiscriminatorLLDValue})
        control->setEnabled(enabled);
}

void OstrelProbeSetup::setUldControlsEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->horizontalSliderDiscriminatorULD, ui->labelDiscriminatorULD, ui->labelDiscriminatorULDValue})
        control->setEnabled(enabled);
}

void OstrelProbeSetup::afterDiscriminatorChange()
{
    setModified(true);
    // While roiFromPlot is set the markers are left as they are, so a control change made under
    // that flag is not sent back to the plot.
    if (!roiFromPlot && ui->checkBoxPHA->isChecked())
        updatePhaMarkersFromUi();
}

void OstrelProbeSetup::onTtlDurationChanged(int index)
{
    if (updatingForm || !probe.isOpen())
        return;
    // The list index is itself the duration code the probe expects.
    if (!probe.setTtlPulseDuration(index))
        showError(tr("Failed to set TTL Pulse Duration."));
    setModified(true);
}

void OstrelProbeSetup::discriminatorFromUi(int* lld, int* uld, int* integral) const
{
    if (lld)
        *lld = ui->horizontalSliderDiscriminatorLLD->value();
    if (uld)
        *uld = ui->horizontalSliderDiscriminatorULD->value();
    if (integral)
        *integral = ui->checkBoxDiscriminatorIntMode->isChecked() ? 1 : 0;
}

// --- State and boxes ----------------------------------------------------------

void OstrelProbeSetup::setModified(bool m)
{
    // The flag keeps m even when the button stays off, for example during a scan. The button is
    // worked out from the state at the time of this call, so a later change of scanning or of the
    // connection does not update it by itself.
    modified = m;
    ui->pushButtonStoreOnDevice->setEnabled(!scanning && probe.isOpen() && m);
}

bool OstrelProbeSetup::hasUnsavedSettings() const
{
    // Asks the Store button rather than the flag, so whatever switches that button also changes
    // this answer.
    return probe.isOpen() && ui->pushButtonStoreOnDevice->isEnabled();
}

void OstrelProbeSetup::showError(const QString& message, const QString& text)
{
    Messages::critical(this, text.isEmpty() ? tr("Device settings") : text, message);
}

void OstrelProbeSetup::showDeviceInfo()
{
    // Pairs a row's label with the probe call that reads it and the line to report if that fails,
    // so one loop handles all rows.
    struct Item {
        QString label;
        bool (ProbeDevice::*read)(QString&);
        QString failure;
    };
    const Item items[] = {
        {tr("Product name:"), &ProbeDevice::readProductName, tr("Failed to read product name")},
        {tr("Manufacturer:"), &ProbeDevice::readManufacturer, tr("Failed to read manufacturer name")},
        {tr("Serial Number:"), &ProbeDevice::readSerialNumber, tr("Failed to read serial number")},
        {tr("Firmware version:"), &ProbeDevice::readFirmwareVersion, tr("Failed to read firmware version")},
        {tr("Production date:"), &ProbeDevice::readProductionDate, tr("Failed to read production date")},
    };
    // Points at the production date row, which the loop recognises by its address. The index must
    // be adapted when rows are added before it or reordered.
    const Item& dateItem = items[4];

    QStringList failures;
    QString table = QStringLiteral("<table>");
    for (const Item& item : items) {
        QString value;
        if (!(probe.*item.read)(value)) {
            // A failed read keeps its row, so the table has the same rows for every probe.
            value = tr("Unknown");
            failures << failureLine(item.failure);
        } else if (&item == &dateItem) {
            // Shown in the user's locale, the default one (QDate::toString with
            // a format would take the system locale whatever the default).
            const QDate date = QDate::fromString(value, QStringLiteral("yyyyMMdd"));
            // A text that does not fit the expected form makes an invalid date, for which the cell
            // stays empty.
            value = QLocale().toString(date, QStringLiteral("d MMM yyyy"));
        }
        // The values are the probe's own texts: escaped, they cannot change
        // the table.
        table += QStringLiteral("<tr><td>") + item.label + QStringLiteral("</td><td style=\"padding-left:15px\">")
            + value.toHtmlEscaped() + QStringLiteral("</td></tr>\n");
    }
    table += QStringLiteral("</table>");

    if (!failures.isEmpty())
        showError(failures.join(QLatin1Char('\n')));
    MessageRequest request;
    request.icon = QMessageBox::Information;
    request.title = tr("Device Information");
    request.text = table;
    // Needed for the table to be drawn; the labels go in unescaped because they are the program's
    // own texts.
    request.textFormat = Qt::RichText;
    Messages::show(this, request);
}
