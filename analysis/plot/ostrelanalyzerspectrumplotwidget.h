#pragma once

#include "analysis/plot/roirecord.h"
#include "trazor/ctrazor.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

// The spectrum plot of one analysis document. This version keeps the state
// its getters report and draws nothing; it carries the interface the
// document widget and the main window use.
class OstrelanalyzerSpectrumPlotWidget : public QWidget {
    Q_OBJECT

public:
    explicit OstrelanalyzerSpectrumPlotWidget(QWidget* parent = nullptr);

    void initAxesFromSettings();
    void loadSettings();
    QSize sizeHint() const override;
    void setSpectrumData(const std::vector<uint32_t>& channels, const std::vector<uint32_t>& counts);
    void setTimeCalibration(double secondsPerChannel, uint32_t maxSteps, bool master);
    void setCalibration(double intercept, double slope);
    void calibration(double& intercept, double& slope) const;
    void setWorkingRegionStart(double channel);
    void setWorkingRegionEnd(double channel);
    void setXScaleUnits(int mode, int unitCode);
    void setXScaleChannel();
    void setXScaleTime(int unitCode);
    void applyYScale(bool calibrated);
    void setYScaleCalibrated(bool calibrated);
    void applyYScaleType(int type);
    void setYScaleType(int type);
    void showFullView();
    void showWorkingRegion();
    bool isFullXView() const;
    bool isWorkingRegionView() const;
    int yScale() const;
    int yScaleType() const;
    void setGrids(bool on);
    CTrazor* trazor();

    std::vector<RoiRecord> rois;
    std::vector<uint32_t> channels, counts;
    QDateTime acquisitionStart;
    QString baseName;
    double secondsPerChannel = 1.0;
    uint32_t maxSteps = 0;
    bool master = true;
    double intercept = 0.0, slope = 1.0;
    double workingRegionStart = 0.0, workingRegionEnd = 0.0;

signals:
    void updateMenusAtMW();
    void updateFromSettingsAtMW();
    void showReport(int iRepCode);
    void setDocIsChanged(bool bDocIsChanged);

private:
    CTrazor graph;
    bool fullXView = true;
    bool workingRegionView = false;
    int yMode = 0;
    int yType = 0;
    int xMode = 0;
    int xUnitCode = -1;
    bool grids = false;
};
