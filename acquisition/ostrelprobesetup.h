#pragma once

#include "common/probedevice.h"

#include <QDialog>
#include <QString>

class ExtFileDialog;
class OstrelProbeSetupPHAPlotWidget;
class QLabel;
class QSlider;
class QTimer;
class Ui_OstrelProbeSetup;

// The modal dialog in which the user sets up one probe on one port of a unit:
// user ID, high voltage, coarse and fine gain, LLD and ULD, integral mode and
// TTL pulse duration. Every control writes its parameter to the probe as soon
// as it changes (ID and high voltage on their Set buttons); Store on Device
// keeps the written values in the probe's permanent memory. The dialog also
// exports the settings to and loads them from device settings files, shows
// the count rate every 250 ms and runs the pseudo pulse-height scan, which
// steps a narrow LLD/ULD window across the discriminator range.
//
// The probe widget makes it with a title, hands it the attached probe record
// (setDeviceSettings) and runs it modally; the dialog deletes itself when it
// closes. Every probe access goes through the dialog's own copy of the record.
class OstrelProbeSetup : public QDialog {
    Q_OBJECT

public:
    OstrelProbeSetup(QWidget* parent, const QString& title);
    ~OstrelProbeSetup() override;

    // Takes the probe, fills the form from it and, when it is attached, shows
    // the connection and starts the count-rate display.
    void setDeviceSettings(const ProbeDevice& record);
    // Fills the form from the probe; failed reads are listed in one box.
    void readFromDevice();
    // Writes the trimmed ID text; emits updateProbeID on success.
    void writeUserId();
    void writeHighVoltage();
    void showDeviceInfo();

    // The unsaved-settings state behind the Store button: Store is enabled
    // when settings were changed, the probe is attached and no scan runs.
    void setModified(bool m);
    bool hasUnsavedSettings() const;

    // The LLD and ULD slider values and the integral-mode box (1 or 0); a
    // null pointer skips its value.
    void discriminatorFromUi(int* lld, int* uld, int* integral) const;
    // A critical box: text (or "Device settings") over the message.
    void showError(const QString& message, const QString& text = QString());
    void fillAnalogOutRanges();

    void storeOnDevice();
    void exportToFile();
    void loadFromFile();

    // The count-rate tick, run by the dialog's 250 ms timer: shows a valid
    // reading and hands it to a running scan.
    void onCpsTimer();

    // The dialog's probe record, with the scan histogram in phaCounts.
    const ProbeDevice& probeDevice() const { return probe; }

signals:
    void updateProbeID(QString strID);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void initUi();
    void initIdControls();
    void initGainControls();
    void initDiscriminatorControls();
    void initAnalogOutputControls();
    void initTtlOutputControls();
    void initHighVoltageControls();
    void initButtons();

    void readGainIntoForm(QStringList& failures);
    void readDiscriminatorIntoForm(QStringList& failures);
    bool readLevelIntoForm(bool (ProbeDevice::*readLevel)(int&), QSlider* slider, QLabel* valueLabel);
    void readTtlOutputIntoForm(QStringList& failures);
    void readAnalogOutputIntoForm(QStringList& failures);

    void onUserIdEdited(const QString& text);
    void onSetUserId();
    void onHighVoltageEdited(int value);
    void onSetHighVoltage();
    void onGainCoarseChanged(int index);
    void onGainFineChanged(int value);
    void onLldChanged(int value);
    void onUldChanged(int value);
    void onLevelChanged(int value, QLabel* valueLabel, bool (ProbeDevice::*setLevel)(int), const QString& failure);
    void onIntegralModeToggled(bool checked);
    void onTtlDurationChanged(int index);
    void onLoadFileSelected(ExtFileDialog* dialog, const QString& path);
    // After a parameter write: the settings count as unsaved, and the scan
    // plot's markers follow the discriminator controls.
    void afterDiscriminatorChange();
    void setLldControlsEnabled(bool enabled);
    void setUldControlsEnabled(bool enabled);

    void restoreGeometrySetting();
    void saveSettings();
    void saveDialogSize(bool withScanPanel);
    void restoreDialogSize();

    // The pseudo pulse-height scan panel.
    void initPhaPanel();
    // The channel and sweep counts, read back by initPhaPanel.
    void savePhaPreferences() const;
    void onPhaToggled(bool checked);
    void updatePhaMarkers(int lld, int uld, bool integral);
    void updatePhaMarkersFromUi();
    void resetPhaScan();
    void startPhaScan();
    void setPhaWindow();
    void accumulatePhaReading(unsigned countRate);
    void finishPhaScan();
    void abortPhaScan();
    void setScanControlsEnabled(bool enabled);
    void onStartStopPha();
    // Empties the histogram and both of the plot's count curves.
    void clearPhaCounts();
    void onClearPha();
    void onPhaChannelsChanged(int index);
    void onSweepsChanged(int value);
    void onRoiFromPlot(int iStart, int iEnd);
    void onIntModeDownToggled(bool checked);
    void onIntModeUpToggled(bool checked);
    void onIntegralDirectionToggled(bool checked, void (OstrelProbeSetup::*setLevelEnabled)(bool));
    void showScanError(const QString& message);

    Ui_OstrelProbeSetup* ui;
    QTimer* cpsTimer = nullptr;
    QString deviceUserId;
    int deviceHighVoltage = 0;
    ProbeDevice probe;
    bool updatingForm = false;
    bool modified = false;

    bool scanning = false;
    bool skipNextReading = false;
    int phaChannelCount = 128;
    int phaChannel = 0;
    int phaSweepCount = 10;
    int phaSweep = 0;
    int readingsLeft = 0;
    int savedLld = 0;
    int savedUld = 0;
    int savedIntegralMode = 0;
    // Set while the scan writes levels to the probe: a failed write shows a
    // box whose event loop keeps the count-rate timer running, and no reading
    // may be added or move the scan on meanwhile.
    bool writingPhaLevels = false;
    bool roiFromPlot = false;
    OstrelProbeSetupPHAPlotWidget* phaPlot = nullptr;
};
