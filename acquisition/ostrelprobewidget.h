#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QWidget>

class OstrelSpectrumPlotWidget;
class ProbeDevice;
class QAction;
class QLabel;
class QToolBar;
class QToolButton;
class myGroupBox;
class myMenu;

// The panel of one probe port of an acquisition unit: the port letter with
// the probe's user ID in its frame, the probe's state, a tool bar with the
// probe's commands (set-up, configurations from device settings files,
// calibration, full view) and the probe's live spectrum plot.
//
// The panel reaches the device only to select its port and to read the
// probe's serial number and user ID; probe parameters go through the probe
// setup dialog and the probe device record. Requests that concern the unit or
// the main window leave as signals.
class OstrelProbeWidget : public QWidget {
    Q_OBJECT

public:
    // Probe state codes; the unit passes unknownState when it clears a panel.
    enum State {
        readFailedState = 0,
        powerOnState = 1,
        powerOffState = 2,
        notConnectedState = 3,
        connectedState = 4,
        unknownState = -1
    };

    explicit OstrelProbeWidget(QWidget* parent = nullptr);
    ~OstrelProbeWidget() override;

    // Stores the port (0..5) and the bank (true on a slave unit, whose letters
    // run G..L), then shows the state as setProbeInfo does.
    void setPortInfo(int port, bool secondBank, const QString& userId, const QString& serialNumber, int state);
    void setProbeInfo(const QString& userId, const QString& serialNumber, int state);
    // Identifies the probe on the port: state 4 with its serial number and
    // user ID, or state 3 when the serial number cannot be read. False when
    // the port could not be selected; nothing changes then.
    bool refreshProbeInfo();
    static QString stateText(int state);
    // Seconds per MCS step, for the plot's time axis: a plot that follows
    // its data shows its window in the new seconds at once, the curve from
    // its next redraw on.
    void setDwellTime(double seconds);
    void setActionsEnabled(bool on);
    // The probe block of the spectra file under the unit block ("PROBE_" +
    // serial), when the plot has a count other than 0 pending: found or
    // appended, with the device block read from the probe once, and the
    // plot's calibration and points. A probe that is not known as connected
    // is identified again first; a connected one without such counts is
    // only identified again.
    void writeXml(QDomDocument document, QDomElement unitBlock);

    OstrelSpectrumPlotWidget* spectrumPlot = nullptr;
    int deviceHandle = 0; // the unit's handle, written by the unit after opening it
    int portIndex = -1;
    int state = notConnectedState;
    bool secondBank = false;
    QString serialNumber;

signals:
    void viewFull(bool bFull = true);
    void updateCalibrationToAll(double dIntercept, double dSlope);
    // Before a new calibration applies: the receiver finishes the current
    // spectra file and begins a new one, or sets *begun to false when the
    // file could not be written; the calibration then stays as it is.
    void createNewSpectrumFile(bool* begun);
    void setTimerOnMW(bool bON);

private:
    void createActions();
    void openCalibration();
    void onCalibrationUpdated(double dIntercept, double dSlope, bool bApplyToAll);
    void onFullViewToggled(bool on);
    void onSetTriggered();
    void updateConfigurationsMenu();
    void onConfigurationTriggered(const QString& path);
    void applySettingsFile(const QString& path);
    void openProbeSetup(const QString& path);
    void runProbeSetupDialog(const ProbeDevice& probe);
    void onProbeIdUpdated(const QString& id);
    QString portTitle(const QString& userId) const;

    QLabel* serialLabel = nullptr;
    QLabel* statusCaptionLabel = nullptr;
    QLabel* statusLabel = nullptr;
    myGroupBox* groupBox = nullptr;
    QToolBar* toolBar = nullptr;
    QAction* setAction = nullptr;
    QAction* calibrationAction = nullptr;
    QAction* fullViewAction = nullptr;
    myMenu* configurationsMenu = nullptr;
    QToolButton* configurationsButton = nullptr;
};
