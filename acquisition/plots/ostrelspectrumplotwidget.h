#pragma once

#include "acquisition/plots/pendingpoints.h"
#include "acquisition/plots/spectrumdatawindow.h"
#include "common/plotunits.h"
#include "common/zoomrectangle.h"

#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

class CTrazor;
class QAction;
class QBalloonTip;
class QMenu;

// A stretch of the spectrum selected with the mouse, in plot x.
struct RoiSelectionRecord {
    double start = 0.0;
    double end = 0.0;
    int curveId = 20; // the engine curve that shows the selection while it is dragged
    int reserved = 0;
    int id = 0;
    QString label;
};

// The live spectrum of one probe port in the acquisition program.
//
// The read-out hands it one count per time step (addDataPoint). It shows the
// newest 8192 steps as curve 4 of its plotting engine, on a channel or a time
// axis, as counts or calibrated values, in the full window or a short view of
// the newest steps. Every step received since the last save stays pending
// until the spectra file holding it was written (writeXml, then
// pendingPointsSaved).
//
// Counts arriving in a burst are drawn once: each marks the curve stale and
// requests a repaint, and the curve is brought up to date once, before the
// next paint or the next operation that reads the engine. The engine then
// gets only what changed: the steps that entered the window slide its curve
// along, and of the steps it held only those stored since are replaced; the
// whole window is handed over when the units changed. A repaint that only
// moves overlays (cursor, selection, zoom rectangle) renews only the areas
// they leave and take.
//
// Mouse: the tracer follows the pointer (a click toggles that); the wheel
// zooms y, with Ctrl zooms x around the cursor, and over the x axis pans; a
// left drag with Ctrl draws a zoom rectangle, with Shift selects a stretch;
// double-clicks reset the view or an axis. Keys move the cursor (arrows,
// page keys) and zoom x ("+", "-"). The context menu over the data area sets
// units, scale, short view and colours and exports the plot as an image.
class OstrelSpectrumPlotWidget : public QWidget {
    Q_OBJECT

public:
    // Curves of the engine's graph 0.
    static constexpr int spectrumCurve = 4;
    static constexpr int selectionCurve = 20;

    explicit OstrelSpectrumPlotWidget(QWidget* parent = nullptr);
    ~OstrelSpectrumPlotWidget() override;

    // Invalid, so that layouts take no preferred size from the plot.
    QSize sizeHint() const override;

    // --- Data and the spectra file ---

    // The count of one time step, unsigned 32-bit as the unit counts them
    // (a run past 2^31 steps keeps its steps).
    void addDataPoint(quint32 step, uint count);
    // The same for a step counted in int; a negative step only redraws.
    void addDataPoint(int index, uint count);
    // Empties the shown window and curve; the pending points stay.
    void clearSpectrum();
    // calibrated value = intercept + slope x counts.
    void setCalibration(double intercept, double slope);
    void getCalibration(double* intercept, double* slope) const;
    // Writes the calibration (once) and every pending point under the probe
    // element of the spectra file. The points stay pending until
    // pendingPointsSaved() reports that this document was stored.
    void writeXml(QDomDocument doc, QDomElement& probe);
    // The document of the last writeXml was stored: drops the points that
    // writeXml handed over, keeping any step that arrived since.
    void pendingPointsSaved();
    // True when a pending step has a count other than 0.
    bool hasPendingCounts() const;
    // Forgets every pending point; the shown curve stays.
    void discardPendingPoints();

    // --- Axes, units and scaling ---

    void setShortView(bool on, int steps);
    void setXGrids(bool on);
    void setYGrids(bool on);
    void setYScaleType(int type);
    void setXAxisChannel();
    // A time-unit code of TimeUnits, then the time axis.
    void setTimeUnit(int code);
    void setYCalibrated(bool on);
    // The largest y of the whole curve (0 when it is empty).
    double spectrumYMax();
    // A common y top for the probes of a unit (on), or the data's (off).
    void setFixedYMax(bool on, double value);

    // 0 channel axis, 1 time axis in the current time unit; stored.
    void setXUnits(int mode);
    // 0 counts, 1 calibrated values.
    void setYMode(int mode);
    // 0 linear, 1 logarithmic, 2 square root; stored.
    void setScaleType(int type);
    // Shows the data window (full or short view) on the x axis.
    void applyViewRange();
    void applyViewRangeIfFollowing();
    // Fits the y range to the data in view when asked to, or while it
    // follows the data or a fixed top is set.
    void autoscaleY(bool force);
    // The y range for the steps from..to: floor 0.8, top at least 10 (or the
    // fixed top), with headroom for the scale type.
    void computeYRange(qint64 from, qint64 to, double* low, double* high);
    // Steps from..to in plot x, with half a step added at each end.
    void channelRangeToX(qint64 from, qint64 to, double* x0, double* x1) const;
    // A value in channels (fromMode 0) or seconds (1) in the current x units.
    double convertX(double value, int fromMode) const;
    // A value in counts (fromMode 0) or calibrated (1) in the current y units.
    double convertY(double value, int fromMode) const;
    QString timeAxisTitle() const;
    // The whole data window in view again, following the data.
    void resetZoom();
    void showDataWindow();
    void centerOnCursor(double x);

    double xDataFactor() const;
    double yDataFactor() const;
    double xToChannel(double x) const;
    double xToTime(double x) const;
    double channelToTime(double c) const;
    double timeToChannel(double t) const;
    double yToCounts(double y) const;
    double yToCalibrated(double y) const;
    double countsToCalibrated(double c) const;
    double calibratedToCounts(double y) const;
    // Whether x mode 1 is titled as a time axis (else as an energy axis).
    void setTimeXAxis(bool on);
    bool xGridsOn() const;
    bool yGridsOn() const;
    int getXMode() const { return xMode; }
    int getYMode() const { return yMode; }
    int getScaleType() const { return scaleType; }
    int getTimeUnit() const { return timeUnit; }
    double cursorChannel() const;
    double cursorTime() const;

    // --- Colours ---

    void setBackgroundColor(const QColor& colour);
    void setDataColor(const QColor& colour);

    // --- View and cursor ---

    // The engine, with the curve brought up to date.
    CTrazor* trazor();
    int getCursorType() const { return cursorType; }
    bool isFollowingData() const { return followData; }
    bool isRegionView() const { return regionView; }
    bool isShortView() const { return shortView; }
    int shortViewStepCount() const { return shortViewChannels; }
    bool isAutoScaleY() const { return autoScaleY; }
    bool isFixedYMax() const { return fixedYMax; }
    double cursorPosition() const { return cursorX; }
    bool isCursorFollowingMouse() const { return cursorFollowsMouse; }
    bool isZoomRectActive() const { return zoom.isActive(); }
    QRect zoomRectangle() const { return zoom.corners(); }
    bool isRoiSelecting() const { return roiSelecting; }
    int getRoiSelectionMode() const { return roiSelectionMode; }
    int getZoomMode() const { return zoomMode; }
    const std::vector<RoiSelectionRecord>& roiSelections() const { return rois; }
    const std::map<int, bool>& tracerStates() const { return tracers; }
    const SpectrumDataWindow& dataWindow() const { return counts; }
    const PendingPoints& pendingPoints() const { return pending; }

    void cancelZoomRect();
    int addLabel(double x, double y, const QString& text);
    void removeLabel(int id);
    void removeAllLabels();
    // Repaints overlays only (cursor, selection) over the cached plot.
    void markNotNew();
    // Curve groups by index: 0 the spectrum (curve 4), 2 curve 5, 3 curves
    // 7 and 9, 4 curve 6, 5 curves 10 and 11, 6 curve 12, 8 curves 5 and 6,
    // 9 curves 101 to 104; 1 and 7 hold none. Only the spectrum is ever
    // filled on this plot.
    void setCurveGroupVisible(bool visible, int group);
    void hideCurves5And6(bool hide);
    // Group index to shown (none of its curves hidden), as the engine has it.
    std::map<int, bool> curveGroupVisibility() const;
    void clearCurves5To12();
    void clearCurves10To12();
    void setCursorFollowsMouse(bool on);
    int roiIdAtCursor() const;
    int roiIdAtTime(double t) const;
    void zoomYByDelta(int delta);
    void zoomXByDelta(int delta, double centre);
    // Pans x from fromX to toX (plot x); the two words and y are not used.
    void panXFromPoint(double fromX, int, int, double toX, double y);
    void finishRoiSelectionIfActive(QMouseEvent* event);
    void followAndResetZoom();

    // --- Context menu and export ---

    // The context menu as it stands now; the caller runs and deletes it.
    QMenu* createContextMenu();
    // The "Set short view" dialog; on is the state asked for, and becomes the
    // state reached (false after Cancel).
    void shortViewDialog(bool& on);
    void exportImage();

    // Read by the unit widget when it stores the probe's colours.
    QColor backgroundColor = Qt::white;
    QColor dataColor = Qt::black;
    // Seconds per time step; written by the probe widget, used from the next
    // redraw on.
    double dwellTime = 3.0;

signals:
    // false before and true after the plot's own modal dialog, so that the
    // main window pauses its timers meanwhile.
    void setTimerOnMW(bool bON);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // A mouse event as the cursor and drag steps see it: its position in
    // whole pixels (clamped for moves outside the data area), and what kind.
    struct MouseInput {
        QPoint pos;
        bool release = false;
        bool noButton = false;
    };
    static MouseInput inputOf(const QMouseEvent* event, const QPoint& pos);

    // Curve and repaint.
    void requestRefresh();
    void bringCurveUpToDate();
    void refreshTitleAndCurve();
    void refreshCurve();
    // Brings the engine's curve to the window and the units: only the steps
    // that changed when it holds the curve last handed over.
    void handCurveOver();
    bool engineHoldsHandedOverCurve(const PlotUnits& shown) const;
    void initialRefresh();
    void requestRepaint();
    // A repaint after a change of the overlays only (the engine's and the
    // zoom rectangle): of the areas they left and take, or of the whole
    // plot when more than the overlays changed.
    void requestOverlayRepaint();
    static QRect zoomRectangleArea(const QRect& corners);

    // The units of plot x and y as the fields are now: x in seconds on the
    // time axis.
    PlotUnits units() const;

    // Axis set-up.
    void applyXAxisLook(int mode);
    void applyYAxisLook(int mode);
    // The first step of a view of that many steps that ends at the newest.
    qint64 firstViewStep(int steps) const;
    // The step that plot x lies in, truncated towards zero.
    qint64 stepAt(double x) const;

    // Preferences.
    void readScaleSettings();
    void applySettings();
    void applyCursorSettings(int type);

    // Cursor, zoom, pan and selection.
    void updateCursor(const MouseInput* input);
    double cursorStep() const;
    void startZoomRect(const QPoint& pos);
    void dragZoomRect(const QPoint& pos);
    void finishZoomRect(const MouseInput& input);
    void setScaleRect(double x0, double x1, double y0, double y1);
    void startRoiSelection(const MouseInput& input);
    void dragRoi(const MouseInput& input);
    void finishRoiSelection(const MouseInput& input);
    void cancelRoiDrag();
    void cancelDrag();
    int roiIdAt(double x) const;
    void zoomXAroundCursor(int delta, double centre);
    void zoomY(int delta);
    bool panX(double from, double to, double y);
    void dataWindowInPlotX(double* x0, double* x1) const;

    // Context menu.
    void addTimeUnitAction(QMenu* timeMenu, const QString& text, int unitCode);
    void onShortViewToggled(QAction* item, bool checked);
    void onSelectDataColor();
    void onSelectBackgroundColor();

    std::vector<RoiSelectionRecord> rois;
    std::unique_ptr<CTrazor> trazorEngine;
    double cursorX = -1.0;
    double previousCursorX = -1.0;
    ZoomRectangle zoom;
    bool shortView = false;
    bool regionView = false;
    bool followData = true;
    bool roiSelecting = false;
    int roiSelectionMode = 0;
    int zoomMode = 0;
    bool cursorFollowsMouse = true;
    std::map<int, bool> tracers;
    int timeUnit = 3;
    int xMode = 0;
    int yMode = 0;
    int scaleType = 0;
    bool autoScaleY = true;
    bool fixedYMax = false;
    double fixedYMaxValue = 0.0;
    QPoint pressPoint;
    int cursorType = 0;
    QBalloonTip* balloon = nullptr;
    bool timeXAxis = true;
    SpectrumDataWindow counts;
    PendingPoints pending;
    int shortViewChannels = 50;
    double intercept = 0.0;
    double slope = 1.0;

    // The curve lags behind the counts or the units; it is rebuilt before
    // the next paint or engine query (after a selection drag has ended).
    bool curveStale = false;
    // Inside paintEvent, where a repaint request would only paint again.
    bool painting = false;
    // The curve's points, kept between rebuilds.
    std::vector<double> curveX;
    std::vector<double> curveY;
    // Steps stored since the curve was last handed over, lowest and highest.
    struct StepRange {
        bool empty = true;
        quint32 low = 0;
        quint32 high = 0;

        void include(quint32 step)
        {
            low = empty ? step : std::min(low, step);
            high = empty ? step : std::max(high, step);
            empty = false;
        }
    };
    // What the engine's curve holds: the window from curveFirstStep on in
    // curveUnits, as last handed over, while curveHandedOver.
    bool curveHandedOver = false;
    quint32 curveFirstStep = 0;
    PlotUnits curveUnits;
    StepRange changedSteps;
    // The area of the zoom rectangle in the last paint.
    QRect zoomPainted;
};
