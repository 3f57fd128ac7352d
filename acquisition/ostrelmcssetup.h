#pragma once

#include <QDialog>

class Ui_OstrelMCSSetup;

// The modal dialog in which the user sets the timing of a multichannel-scaling
// acquisition: the dwell time of one step and the total acquisition time, each
// in a chosen unit of time, from which the number of steps follows.
//
// The unit fills it with setDwellTime, setMaxSteps and setSlave, runs it and,
// once accepted, reads dwellTime and maxSteps to write them to the device.
// The dialog itself talks to no device; it only remembers the two chosen units
// in the settings store when OK is accepted.
class OstrelMCSSetup : public QDialog {
    Q_OBJECT

public:
    explicit OstrelMCSSetup(QWidget* parent = nullptr);
    ~OstrelMCSSetup() override;

    // The largest step count the unit takes (its step count is a signed
    // 32-bit value).
    static constexpr int maximumStepCount = 2147483647;

    // Stores the dwell time (seconds) and shows it in the selected dwell unit.
    void setDwellTime(double seconds);
    // Stores the step count and shows steps x the stored dwell time as the
    // total time in the selected total unit; totalTime is left as it is.
    void setMaxSteps(int steps);
    // Stores the flag and sets the (hidden) slave box; a slave's timing comes
    // from its master, so its time entries are disabled and zeroed.
    void setSlave(bool isSlave);

    // value x the seconds per unit of the time-unit code; any code not in the
    // table counts as seconds.
    static double toSeconds(double value, int code);

    // The step count of the entered dwell and total times: 0 when either is
    // 0 (acquire without end), else total / dwell rounded up, bounded by
    // maximumStepCount.
    int computeMaxSteps() const;

    // The results, valid after the dialog was accepted.
    double dwellTime = 0.0; // seconds
    double totalTime = 0.0; // seconds; 0 = acquire without end
    int maxSteps = 0;       // 0 = acquire without end
    bool slave = false;

private:
    void onDwellChanged();
    void onTotalChanged();
    void onSlaveToggled(bool checked);
    void onOk();
    void onCancel();

    void fillUnitLists();
    void selectStoredUnits();
    double dwellSeconds() const;
    double totalSeconds() const;
    // The whole number of dwell times the total time takes, unbounded.
    double requiredSteps() const;
    void showInvalidValue(const QString& text);

    Ui_OstrelMCSSetup* ui;
};
