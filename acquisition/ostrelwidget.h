#pragma once

#include "acquisition/checklog.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class OstrelProbeWidget;

// One acquisition unit, shown as one tab of the main window: its device
// handle, serial number and unit name, its six probe panels in a 2 x 3 grid,
// every unit-level device operation (open, close, master or slave mode, SCA
// power, start, stop, clear, MCS parameters, status) and the forwarding of
// display settings and calibrations to the six spectrum plots.
//
// Every failed device operation is shown at once in a critical box whose
// text is the unit's title; the read-out and the status reads are silent,
// and the caller of the SCA power read says whether its failure is shown.
class OstrelWidget : public QWidget {
    Q_OBJECT

public:
    OstrelWidget(int unitIndex, QWidget* parent = nullptr);
    ~OstrelWidget() override;

    // Opens the unit and reads its serial number; false (after a box) when
    // the unit cannot be opened or is not an acquisition unit.
    bool openDevice(const QString& deviceName, int deviceType);
    void closeDevice();
    // Names the unit and writes the acquisition and GPIO modes of a master or
    // a slave; the panels are cleared and take the letters of their bank.
    void setAcquisitionMode(bool slave);
    // The result of reading the acquisition mode; on success *slave tells
    // whether the unit is a slave. -999 for a null pointer.
    int readSlaveMode(bool* slave);
    // What readScaPower() gives.
    enum ScaPower { scaPowerUnknown = 0, scaPowerOn = 1, scaPowerOff = 2 };
    // Who shows a failed read: the unit, in its critical box, or the caller
    // in its own way (the status tick, which would show a box per tick).
    enum class ReadFailure { showBox, callerShows };
    // scaPowerOn, scaPowerOff, or scaPowerUnknown when the read failed.
    int readScaPower(ReadFailure failure);
    void setScaPower(bool on);
    void refreshProbes();
    // The status word read after the start, or -1 when the start did not
    // happen.
    int startAcquisition();
    int stopAcquisition();
    void clearData();
    int acquisitionStatus(int* status);
    // Runs the MCS setup dialog and writes the accepted timing; true when the
    // dwell time was written.
    bool mcsSetup();
    void setDwellAndSteps(float dwellSeconds, unsigned steps);
    // Reads the unit's dwell time and gives it to the six plots, so that
    // their time axis counts the unit's own steps; nothing changes when it
    // cannot be read.
    void plotsTakeDwellTime();
    int readDwellAndSteps(float* dwellSeconds, unsigned* steps);
    // What a read-out found, for the caller to show.
    struct ReadOut {
        // Finished steps that the unit dropped from its full queue before
        // they were read, counted since the last read-out (0: no new loss).
        std::uint32_t newlyDropped = 0;
        // All the unit dropped since it was last cleared, as its last record
        // with data said.
        std::uint32_t dropped = 0;
    };
    // Moves up to 512 of this unit's finished MCS steps and then (unless
    // that many were waiting) the step in progress into the plots, tracing
    // every read in the check log when it was on as the unit widget was
    // made. Never shows a box: a failed read ends the call.
    ReadOut updateAll();
    // The same until the unit holds no finished step, then the step in
    // progress: what a save that ends a run or a file must hold. A unit
    // holds at most 65,536 finished steps; a unit that finishes them faster
    // than they are read is left after twice that many records.
    ReadOut readOutEverything();
    // The unit block of the spectra file under root ("VARNOK_" + serial),
    // found or appended, with its SETTINGS written once, and the probe
    // blocks of its ports.
    void writeXml(QDomDocument document, QDomElement root);
    // The document of the last writeXml was stored: every probe plot drops
    // the points it handed over, keeping any step that arrived since.
    void pendingPointsSaved();
    // The most time steps that a probe plot with a count other than 0
    // pending keeps for the next save; 0 when no plot has such a count.
    // Plots with zeros only are not counted: a save writes nothing of them.
    qint64 unsavedStepCount() const;
    // The probe plots with zeros only pending let them go; the others keep
    // their points.
    void discardPendingZeros();
    void showError(const QString& text);

    void setShortView(bool on, int channels);
    void setGrids(bool on);
    void setYScaleType(int type);
    void setXAxisChannel();
    void setXAxisUnits(int timeUnit);
    void setYAxisCalibrated(bool on);
    void applyCalibrationToAll(double intercept, double slope);
    // A common Y maximum for the six plots (the largest of their spectra),
    // or each plot's own when off.
    void normalizeY(bool on);

    QString title() const;
    QString unitName() const { return name; }

    // The wait after a power switch while the probes start up; one second
    // unless replaced (tests replace it so as not to wait).
    using PowerSettleWait = std::function<void()>;
    static void setPowerSettleWait(PowerSettleWait wait);

    const int unitIndex;
    const int probeCount = 6;
    int deviceHandle = 0;
    QString serialNumber;
    std::vector<OstrelProbeWidget*> probes; // index = port

signals:
    void createNewSpectrumFile(bool* begun);
    void setTimerOnMW(bool bON);

private:
    // Finished records that one read-out takes at most.
    static constexpr int maxRecordsPerUpdate = 512;
    static constexpr int maxRecordsPerReadOutEverything = 2 * 65536;

    using McsRecord = std::array<std::int32_t, 9>;
    ReadOut readOut(int maxRecords);
    // The finished steps of one call; true when the step in progress is to
    // be read after them.
    bool readFinishedSteps(McsRecord& record, CheckLog& log, int maxRecords, ReadOut& result);
    void readStepInProgress(McsRecord& record, CheckLog& log);
    // Word 8 of a record with data: the steps the unit dropped since its
    // clear.
    void noteDroppedSteps(const McsRecord& record, ReadOut& result);
    // Hands the counts of a record to the plots; indent leads the lines.
    void feedPlots(const McsRecord& record, CheckLog& log, const QString& indent);
    void writeSettingsBlock(QDomDocument& document, QDomElement& unitBlock);

    void buildProbeWidgets();
    void showOnlyProbe(int index, bool full);
    void resetProbes(bool slave);
    // Writes the master's acquisition mode: 3 when the unit holds a step
    // count, 1 (endless) otherwise.
    int writeMasterAcquisitionMode();
    void loadColors();
    void saveColors() const;

    QString name;
    // Whether and where the read-outs log, read once: they run on every tick.
    const CheckLog::Settings checkLog = CheckLog::Settings::stored();
    // The dropped steps the last record with data reported.
    std::uint32_t droppedStepsSeen = 0;
};
