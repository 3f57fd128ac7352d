// The pseudo pulse-height scan of the probe setup dialog: a narrow LLD/ULD
// window moves across the discriminator range, one window per scan channel;
// each window takes four valid count-rate readings of the 250 ms timer, drops
// the first (the probe's rate still reflects the previous window) and adds the
// other three to the channel's bin.
#include "acquisition/ostrelprobesetup.h"
#include "ui_ostrelprobesetup.h"

#include "acquisition/phascan.h"
#include "acquisition/plots/ostrelprobesetupphaplotwidget.h"
#include "acquisition/plots/ostrelsettings.h"

#include <QGridLayout>
#include <QScopedValueRollback>

namespace {

constexpr int maxSweepCount = 200;
// Counts only the readings added to the bin; the skipped one comes on top, which makes four valid
// readings a window.
constexpr int readingsAddedPerWindow = 3;
constexpr int plotMinimumWidth = 400;

} // namespace

// Moves the form's PHA boxes into a new grid around the plot, then restores the stored channel and
// sweep counts. The panel starts hidden until onPhaToggled shows it.
void OstrelProbeSetup::initPhaPanel()
{
    auto* layout = new QGridLayout;
    layout->addWidget(ui->groupBoxPHAChannels, 0, 0);
    layout->addWidget(ui->groupBoxPHASweeps, 0, 1);
    layout->addWidget(ui->groupBoxPHAControl, 0, 2);
    ui->groupBoxPHAControl->setStyleSheet(QStringLiteral("QGroupBox{border:0}"));

    phaPlot = new OstrelProbeSetupPHAPlotWidget(this);
    phaPlot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    phaPlot->setMinimumWidth(plotMinimumWidth);
    layout->addWidget(phaPlot, 1, 0, 1, 3);
    connect(phaPlot, &OstrelProbeSetupPHAPlotWidget::updateROIlimitsFromPlot, this, &OstrelProbeSetup::onRoiFromPlot);

    layout->addWidget(ui->labelPHAStatus, 2, 0, 1, 3);
    // The layout is built without a parent. Installing it here makes the group box the parent of
    // its widgets, including the plot that was created as a child of the dialog.
    ui->groupBoxPHA->setLayout(layout);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    ui->groupBoxPHA->hide();

    const int channelIndex = PhaScan::channelCountIndexFor(OstrelSettings::phaChannelCount.read());
    phaChannelCount = PhaScan::channelCountAt(channelIndex);
    ui->comboBoxPHAChannels->clear();
    // The items must stand in the order of PhaScan::channelCountAt, because onPhaChannelsChanged
    // and startPhaScan turn the index, not the text, into a count.
    ui->comboBoxPHAChannels->addItems({QStringLiteral("  64"), QStringLiteral("128"), QStringLiteral("256"),
                                       QStringLiteral("512")});
    ui->comboBoxPHAChannels->setCurrentIndex(channelIndex);

    // The range is set before the value so that the spin box limits a stored count: 500 becomes
    // 200 and 0 becomes 1. phaSweepCount is then taken from the box, not from the stored value.
    ui->spinBoxPHASweeps->setRange(1, maxSweepCount);
    ui->spinBoxPHASweeps->setValue(OstrelSettings::phaSweepCount.read());
    phaSweepCount = ui->spinBoxPHASweeps->value();

    // Connected last, so that filling the controls above does not run the slots;
    // onPhaChannelsChanged would clear the histogram and move the markers.
    connect(ui->pushButtonPHAControlStart, &QPushButton::clicked, this, &OstrelProbeSetup::onStartStopPha);
    connect(ui->pushButtonPHAControlClear, &QPushButton::clicked, this, &OstrelProbeSetup::onClearPha);
    connect(ui->comboBoxPHAChannels, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &OstrelProbeSetup::onPhaChannelsChanged);
    connect(ui->spinBoxPHASweeps, qOverload<int>(&QSpinBox::valueChanged), this, &OstrelProbeSetup::onSweepsChanged);
}

void OstrelProbeSetup::savePhaPreferences() const
{
    OstrelSettings::phaChannelCount.write(phaChannelCount);
    OstrelSettings::phaSweepCount.write(phaSweepCount);
}

void OstrelProbeSetup::onPhaToggled(bool checked)
{
    // The box has already changed, so the size on screen still belongs to the opposite state:
    // opening the panel saves the width without it.
    saveDialogSize(!checked);
    ui->groupBoxPHA->setVisible(checked);
    ui->gridLayout_6->setColumnStretch(0, checked ? 1 : 0);
    ui->gridLayout_6->setColumnStretch(1, checked ? 2 : 0);
    // adjustSize fits the dialog to its new content first; restoreDialogSize then applies the
    // stored size, or keeps the fitted one if none is stored.
    adjustSize();
    restoreDialogSize();
    if (checked)
        resetPhaScan();
    else
        finishPhaScan();
}

// Besides moving the plot's lines this replaces the levels that finishPhaScan writes back. Callers
// must therefore pass the user's own setting, not the moving scan window.
void OstrelProbeSetup::updatePhaMarkers(int lld, int uld, bool integral)
{
    const PhaScan::Markers markers =
        PhaScan::markersOf(lld, uld, integral, ui->radioButtonDiscriminatorIntModeDown->isChecked(), phaChannelCount,
                           probe.discriminatorFullScale);
    phaPlot->showRoiLines = true;
    phaPlot->roiStart = markers.first;
    phaPlot->roiEnd = markers.last;
    phaPlot->updateRoiLines();
    // The setting the markers show is the one the end of a scan restores.
    savedLld = lld;
    savedUld = uld;
    savedIntegralMode = integral ? 1 : 0;
}

void OstrelProbeSetup::updatePhaMarkersFromUi()
{
    int lld = 0;
    int uld = 0;
    int integral = 0;
    discriminatorFromUi(&lld, &uld, &integral);
    updatePhaMarkers(lld, uld, integral != 0);
}

// The markers take the setting the sliders show, which makes it the one to
// restore.
void OstrelProbeSetup::resetPhaScan()
{
    ui->pushButtonPHAControlStart->setText(QStringLiteral("&Start"));
    ui->labelPHAStatus->setText(QStringLiteral("Ready..."));
    phaPlot->setNumberOfSteps(phaChannelCount);
    updatePhaMarkersFromUi();
}

// Saves the probe's own levels, switches to window mode and sets the first window. A failed read
// or write is reported but does not stop the start.
void OstrelProbeSetup::startPhaScan()
{
    if (!probe.isOpen())
        return;
    // No scan runs yet, so readings during these boxes only show the rate.
    if (!probe.readLld(savedLld))
        showScanError(tr("Failed to read LLD."));
    if (!probe.readUld(savedUld))
        showScanError(tr("Failed to read ULD."));
    if (!probe.readIntegralMode(savedIntegralMode))
        showScanError(tr("Failed to read Integral Mode."));
    // Integral mode leaves one side of the window open, so it must be off for LLD and ULD to bound
    // a channel together. The saved mode has to be read before this write.
    if (!probe.setIntegralMode(0))
        showScanError(tr("Failed to disable Integral Mode."));
    ui->pushButtonPHAControlStart->setText(QStringLiteral("&Stop"));
    phaChannelCount = PhaScan::channelCountAt(ui->comboBoxPHAChannels->currentIndex());
    phaSweepCount = ui->spinBoxPHASweeps->value();
    phaSweep = 1;
    setScanControlsEnabled(false);
    phaPlot->setNumberOfSteps(phaChannelCount);
    updatePhaMarkers(savedLld, savedUld, savedIntegralMode != 0);
    phaChannel = PhaScan::firstChannel(phaChannelCount);
    setPhaWindow();
    // Set only after the first window is written, so that onCpsTimer adds no reading before then.
    // Store is disabled directly, since the probe now holds scan levels that must not reach its
    // permanent memory.
    scanning = true;
    ui->pushButtonStoreOnDevice->setEnabled(false);
}

void OstrelProbeSetup::setPhaWindow()
{
    const PhaScan::Window window = PhaScan::windowOf(phaChannel, phaChannelCount, probe.discriminatorFullScale);
    {
        // The flag returns to its former value at the end of this block, after any error box has
        // closed, so the reading counters below are set before another reading can count.
        const QScopedValueRollback<bool> writing(writingPhaLevels, true);
        if (!probe.setLld(window.lld))
            showScanError(tr("Failed to set LLD."));
        if (!probe.setUld(window.uld))
            showScanError(tr("Failed to set ULD."));
    }
    skipNextReading = true;
    // With 2 here, the first valid reading is skipped, the second and third are added and lower
    // the counter to 1 and 0, and the fourth is added and moves the scan on. At 250 ms a tick, a
    // window takes about one second.
    readingsLeft = readingsAddedPerWindow - 1;
    ui->labelPHAStatus->setText(QStringLiteral("Sweep %1 of %2 \t\t Channel %3 of %4")
                                    .arg(phaSweep)
                                    .arg(phaSweepCount)
                                    .arg(phaChannel + 1)
                                    .arg(phaChannelCount));
}

void OstrelProbeSetup::onCpsTimer()
{
    if (!probe.isOpen())
        return;
    unsigned countRate = 0;
    bool valid = false;
    // A failed or invalid reading leaves the last rate on screen and does not count for the scan,
    // so the window simply lasts longer.
    if (!probe.readCountRate(countRate, valid) || !valid)
        return;
    ui->labelCPSValue->setText(QString::number(countRate) + QStringLiteral(" CPS"));
    if (ui->checkBoxPHA->isChecked() && scanning && !writingPhaLevels)
        accumulatePhaReading(countRate);
}

void OstrelProbeSetup::accumulatePhaReading(unsigned countRate)
{
    if (skipNextReading) {
        skipNextReading = false;
        return;
    }
    // Each sweep adds to the same bins, and startPhaScan does not empty them, so a further scan
    // builds on the counts already there.
    PhaScan::addReading(probe.phaCounts, phaChannel, countRate);
    phaPlot->setPhaData(probe.phaCounts);
    if (readingsLeft > 0) {
        --readingsLeft;
        return;
    }
    ++phaChannel;
    // Channels count from 0 and sweeps from 1. With 128 channels, leaving channel 127 gives 128
    // and ends the sweep; with 10 sweeps, phaSweep reaching 11 ends the scan.
    if (phaChannel >= phaChannelCount) {
        ++phaSweep;
        if (phaSweep > phaSweepCount) {
            finishPhaScan();
            return;
        }
        phaChannel = PhaScan::firstChannel(phaChannelCount);
    }
    setPhaWindow();
}

// Serves the normal end, an abort and the closing of the panel. In the last case a scan need not
// have run; the levels written are then those the markers last showed.
void OstrelProbeSetup::finishPhaScan()
{
    if (probe.isOpen()) {
        const QScopedValueRollback<bool> writing(writingPhaLevels, true);
        // Each write is tried even if the one before it failed, so one error does not keep the
        // other settings from being restored.
        if (!probe.setLld(savedLld))
            showScanError(tr("Failed to restore LLD."));
        if (!probe.setUld(savedUld))
            showScanError(tr("Failed to restore ULD."));
        if (!probe.setIntegralMode(savedIntegralMode))
            showScanError(tr("Failed to restore Integral Mode."));
    }
    ui->pushButtonPHAControlStart->setText(QStringLiteral("&Start"));
    setScanControlsEnabled(true);
    scanning = false;
    // The modified flag keeps its value; the call only makes the Store button's state be worked
    // out again, which is why scanning must be false first.
    setModified(modified);
    ui->labelPHAStatus->setText(tr("Scan completed"));
}

void OstrelProbeSetup::abortPhaScan()
{
    finishPhaScan();
    // Set after finishPhaScan, which leaves "Scan completed" in the label.
    ui->labelPHAStatus->setText(tr("Scan aborted"));
}

// While a scan runs its channel and sweep counts stay as they are, and
// neither Refresh nor a settings file may change the probe's levels under it.
void OstrelProbeSetup::setScanControlsEnabled(bool enabled)
{
    ui->comboBoxPHAChannels->setEnabled(enabled);
    ui->spinBoxPHASweeps->setEnabled(enabled);
    ui->pushButtonRefresh->setEnabled(enabled);
    ui->pushButtonLoadFromFile->setEnabled(enabled);
}

void OstrelProbeSetup::onStartStopPha()
{
    if (scanning)
        abortPhaScan();
    else
        startPhaScan();
}

void OstrelProbeSetup::clearPhaCounts()
{
    phaPlot->clearPlot();
    probe.phaCounts.fill(0);
}

void OstrelProbeSetup::onClearPha()
{
    clearPhaCounts();
    phaChannel = 0;
    if (scanning)
        setPhaWindow();
}

void OstrelProbeSetup::onPhaChannelsChanged(int index)
{
    // Counts of another channel grid would be drawn at the wrong levels.
    clearPhaCounts();
    phaChannelCount = PhaScan::channelCountAt(index);
    phaPlot->setNumberOfSteps(phaChannelCount);
    // The levels are unchanged, but their channel numbers depend on the grid, so the markers are
    // worked out again from the saved setting.
    updatePhaMarkers(savedLld, savedUld, savedIntegralMode != 0);
}

void OstrelProbeSetup::onSweepsChanged(int value)
{
    phaSweepCount = value;
}

// Turns a region marked in the plot into slider values. An end of 0 or below moves no slider.
void OstrelProbeSetup::onRoiFromPlot(int iStart, int iEnd)
{
    if (phaChannelCount <= 0)
        return;
    const int fullScale = probe.discriminatorFullScale;
    roiFromPlot = true;
    // A region has two ends, so integral mode, which leaves one side open, is switched off first.
    ui->checkBoxDiscriminatorIntMode->setChecked(false);
    if (iStart > 0)
        ui->horizontalSliderDiscriminatorLLD->setValue(PhaScan::lldOfChannel(iStart, phaChannelCount, fullScale));
    if (iEnd > 0)
        ui->horizontalSliderDiscriminatorULD->setValue(PhaScan::uldOfChannel(iEnd, phaChannelCount, fullScale));
    roiFromPlot = false;
    // The levels are read back from the sliders, because a slider limits its value to its range
    // and may not have been moved at all.
    updatePhaMarkers(ui->horizontalSliderDiscriminatorLLD->value(), ui->horizontalSliderDiscriminatorULD->value(),
                     false);
}

void OstrelProbeSetup::onIntModeDownToggled(bool checked)
{
    onIntegralDirectionToggled(checked, &OstrelProbeSetup::setLldControlsEnabled);
}

void OstrelProbeSetup::onIntModeUpToggled(bool checked)
{
    onIntegralDirectionToggled(checked, &OstrelProbeSetup::setUldControlsEnabled);
}

// An integral window open downward has no LLD, one open upward no ULD.
void OstrelProbeSetup::onIntegralDirectionToggled(bool checked, void (OstrelProbeSetup::*setLevelEnabled)(bool))
{
    // While the form is being filled from the probe, a toggle only mirrors the probe's state and
    // is not treated as a user's change.
    if (updatingForm || !probe.isOpen())
        return;
    (this->*setLevelEnabled)(!checked);
    if (ui->checkBoxPHA->isChecked())
        updatePhaMarkers(ui->horizontalSliderDiscriminatorLLD->value(), ui->horizontalSliderDiscriminatorULD->value(),
                         checked);
}

void OstrelProbeSetup::showScanError(const QString& message)
{
    showError(message, QStringLiteral("Sidral HPLC"));
}
