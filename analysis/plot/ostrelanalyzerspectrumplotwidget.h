#pragma once

#include "analysis/plot/plotlook.h"
#include "analysis/plot/plotnavigation.h"
#include "common/plotunits.h"
#include "common/zoomrectangle.h"
#include "analysis/plot/roieditor.h"
#include "analysis/roi/roirecord.h"
#include "analysis/plot/spectrumyrange.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CTrazor;
class QBalloonTip;
class QMenu;
struct SpectrumSection;

// The spectrum plot of one analysis document: one probe's counts per channel
// (a channel is one time step of the run) drawn through a CTrazor.
//
// The document, its file section and the report read and set the data fields
// below directly; after changing channels or counts they call
// setSpectrumData (or refresh through the setters) so the curves follow.
//
// Display units: x shows the channel number or, on the time axis, channel x
// secondsPerChannel in the chosen time unit; y shows counts or the
// calibrated value intercept + slope x counts (PlotUnits). The y autoscale
// and the view ranges follow SpectrumYRange.
//
// Curves of the engine: 4 the spectrum (with gap points where two or more
// channels are missing, spectrumcurve.h), 7 counts inside the ROIs, 8 ROI
// background lines, 10 fit curves, 20 the ROI being drawn, 103 centroid
// markers with labels. Vertical line 0 marks the working-region start, 1 its
// end; tracer 0 (the cursor) runs on curve 4.
//
// The view is the full spectrum (x follows the data), the working region
// (x fixed to it), or free after a zoom, pan or axis double click; the y
// autoscale is on at the start, off after a wheel zoom of y and on again
// after a double click.
//
// Mouse: the cursor follows the pointer (a click toggles that); Ctrl+press
// (zoom mode 0) or a double click (zoom mode 1) draws a zoom rectangle; the
// wheel zooms y, with Ctrl zooms x around the cursor, over the x axis (and
// horizontally anywhere) pans; double clicks reset the view or an axis. Keys:
// arrows and page keys move the cursor, "+" and "-" zoom x, Escape ends a
// drag, F5 repaints. Every lookup from a pixel or an x to a point is a
// binary search of the engine; a plain mouse move repaints only the overlays.
//
// An empty spectrum in the full view with the y autoscale on (as a new plot
// is) shows an empty plot over channel 0: x from -0.5 to 0.5, y from 0 to the
// autoscale's lowest top. No view, autoscale, cursor or key operation reads
// a point that the spectrum lacks; zoom and pan leave such a plot alone.
//
// ROIs: Shift+press outside every ROI (ROI selection mode 0) and a drag draw
// a new one over the data points under the mouse (a point is found by its
// channel in the channel vector, never by its place on the spectrum curve,
// which holds gap points); a drag over fewer than four points leaves none,
// Escape or a double click drops it. Shift+press inside an ROI opens its
// limits dialog, a press on an ROI's label its info balloon, Shift+right
// press on the label its label dialog, and Shift+right press before the
// context menu shows only the fit methods of the ROI there. The ROI list is
// sorted by start whenever a drawn ROI is kept. An ROI that does not lie
// within the data (RoiRecord::isWithin: a document ROI whose channel was not
// found has index -1) is drawn, fitted, found and edited by nothing; only
// "Delete all ROIs" removes it. After every change the document file holds
// the plot emits setDocIsChanged(true), and showReport(4) after changes to
// what the ROI report shows.
//
// The member functions live in files by job: ostrelanalyzerspectrumplotwidget.cpp
// (construction, set-up, data, file section, curves, painting), ...axes.cpp
// (units, axes, views, y autoscale), ...input.cpp (mouse, wheel, keys,
// cursor, zoom and pan), ...rois.cpp (ROI hooks) and ...menu.cpp (context
// menu, colours, exports).
class OstrelanalyzerSpectrumPlotWidget : public QWidget {
    Q_OBJECT

public:
    explicit OstrelanalyzerSpectrumPlotWidget(QWidget* parent = nullptr);
    ~OstrelanalyzerSpectrumPlotWidget() override;

    // --- Set-up from the preferences ---
    // The axes from "xScale" and "yScale", then loadSettings (constructor).
    void initAxesFromSettings();
    // Look, scales, units, cursor, mouse modes and curve styles from the
    // preferences; the main window runs it on every plot after a preference
    // changed.
    void loadSettings();
    // Invalid (-400, -300), so layouts take no preferred size from the plot.
    QSize sizeHint() const override;

    // --- Data and calibration ---
    // Copies both vectors; with at least one point the working region becomes
    // the first to the last channel. The view flags stay.
    void setSpectrumData(const std::vector<uint32_t>& channels, const std::vector<uint32_t>& counts);
    // Stores the dwell time, the step count and the master flag; on the time
    // axis the curves and the full x range follow.
    void setTimeCalibration(double secondsPerChannel, uint32_t maxSteps, bool master);
    // Stores the count calibration; on a calibrated axis the curves follow
    // and the y autoscale is switched on.
    void setCalibration(double intercept, double slope);
    void calibration(double& intercept, double& slope) const;
    // Store a working-region end (a channel, in no order) and move its
    // vertical line; the document changed.
    void setWorkingRegionStart(double channel);
    void setWorkingRegionEnd(double channel);

    // --- The plot's section of the document file ---
    // Fills section with what the plot holds now: calibration, working
    // region, points and ROIs.
    void writeXml(SpectrumSection& section) const;
    // Applies a section read from a document file, in this order: the
    // calibration (setCalibration; kept when the file's was missing or no
    // finite number), the points (setSpectrumData), each working-region end
    // the file gave (each reports a change; the document marks itself saved
    // after its load), then the ROIs as stored, with their curves drawn.
    // Parts the file lacked leave the plot's values. Meant for a plot made for
    // the document (no ROIs yet).
    void readXml(const SpectrumSection& section);

    // --- Axes and view ---
    // x mode 0 channels or 1 time in the unit code; the same stretch of data
    // stays in view. Stored in the preferences. Nothing without points.
    void setXScaleUnits(int mode, int unitCode);
    void setXScaleChannel();
    void setXScaleTime(int unitCode);
    // y as counts or calibrated values, the y range converted; stored.
    void applyYScale(bool calibrated);
    void setYScaleCalibrated(bool calibrated);
    // 0 linear, 1 logarithmic, 2 square root; stored.
    void applyYScaleType(int type);
    void setYScaleType(int type);
    void showFullView();
    void showWorkingRegion();
    bool isFullXView() const;
    bool isWorkingRegionView() const;
    int yScale() const;     // 0 counts, 1 calibrated
    int yScaleType() const; // 0 linear, 1 logarithmic, 2 square root
    // Both grids on or off (the main window keeps the preference).
    void setGrids(bool on);
    // The engine, for the report's plot image.
    CTrazor* trazor();

    // --- ROIs: statistics, fits, editing ---
    // The statistics of ROI index, then (fitRoi) its fit by its method, with
    // the fit curve; nothing for an index outside the list or an ROI outside
    // the data. Emit nothing: the callers redraw and tell.
    void computeRoiStatistics(int index);
    void fitRoi(int index);
    // The seed of the Bayesian method's sampler for every later fit (tests);
    // none: a fresh seed for each fit.
    void setSamplerSeed(std::optional<std::uint32_t> seed);
    // The limits dialog of ROI index, refitting live while a box moves; OK
    // keeps the limits, Cancel (or closing) puts the old ones back and
    // refits.
    void changeRoiLimits(int index);
    // The label dialog of ROI index; a text that is blank after trimming
    // changes nothing.
    void setRoiLabel(int index);
    // Adds to menu a checkable entry for fit method of ROI roiIndex, checked
    // when it is the ROI's method; choosing it calls setRoiFitMethod.
    void addFitMethodAction(QMenu* menu, const QString& text, int roiIndex, int method);
    // Sets the ROI's fit method and refits (also for the method it has).
    void setRoiFitMethod(int roiIndex, int method);
    void deleteRoi(int index);
    // Removes every ROI (those outside the data too); nothing without ROIs.
    void deleteAllRois();
    // Curves 7, 8, 10 and 103 anew from every ROI (roicurves.h); after one
    // ROI changed, the operations above redraw only its points.
    void updateRoiCurves();
    // The info balloon of ROI index at the mouse; an index outside the list
    // (or an ROI outside the data) hides any tool tip instead.
    void showRoiInfo(int index);
    // The first ROI (in list order, among those within the data) that holds
    // the data point nearest the display x; -1 when none does.
    int roiIndexAt(double x) const;
    int roiIndexAtCursor() const;

    // --- Colours and exports ---
    // The colours of the context menu (plotlook.h): what the dialog starts
    // from, and storing and showing a colour; the two ROI colours also tell
    // the main window (updateFromSettingsAtMW) so every plot takes them.
    QColor plotColor(PlotColor which) const;
    void setPlotColor(PlotColor which, const QColor& colour);
    // The colour dialog from plotColor; a chosen colour goes to setPlotColor,
    // a cancel changes nothing.
    void choosePlotColor(PlotColor which);
    // Stores the background colour and shows it; the spectrum line becomes a
    // plain line in the colour that contrasts with it (black on light, white
    // on dark) until the preferences are next applied.
    void setBackgroundColor(const QColor& colour);
    // The plot image through the shared image dialog, proposing the
    // document's name + "_Spetrum." + the suffix of the remembered format.
    void exportImage();
    // The spectrum text file (spectrumexports.h), proposing the document's
    // name + "_Spetrum.txt" in the saving folder (or the nearest folder above
    // it that exists).
    void exportText();
    // Writes the spectrum text file to path; false (with the reason in error
    // when given) when it could not be written.
    bool writeSpectrumText(const QString& path, QString* error = nullptr) const;

    // --- Data, read and set by the document, its file section and the report ---
    std::vector<RoiRecord> rois;
    std::vector<uint32_t> channels; // x of each point, gaps allowed
    std::vector<uint32_t> counts;   // counts of each point
    QDateTime acquisitionStart;
    QString baseName;
    double secondsPerChannel = 1.0;
    uint32_t maxSteps = 0; // 0: endless run
    bool master = true;
    double intercept = 0.0;
    double slope = 1.0;
    double workingRegionStart = 0.0; // channels
    double workingRegionEnd = 0.0;

signals:
    // The main window refreshes its actions from the view and scale state.
    void updateMenusAtMW();
    void updateFromSettingsAtMW();
    void showReport(int iRepCode);
    // Always true: something the document file holds has changed.
    void setDocIsChanged(bool bDocIsChanged);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // The context menu over the data area (spectrumplotmenu.h).
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Units, axes, curves and ranges.
    // The display units as the fields are now.
    PlotUnits units() const;
    QString timeAxisTitle() const;
    void applyXAxisLook();
    void applyYAxisLook();
    void setCursorType(int type);
    // Curve 4 and the working-region lines anew (not while an ROI is drawn).
    void refreshCurves();
    void updateSpectrumCurve();
    // x shows the first to the last entry of channels (channel 0 when there
    // is none).
    void showFullXRange();
    // y from 0 counts to the top of the rule for the stretch in view.
    void autoscaleY();
    // The rule's range for channels a to b, shown and in counts; from the
    // data points there (the gap points of curve 4 stand for no count).
    YRange yRangeForXRange(int a, int b) const;
    YRange countRangeForChannels(int a, int b) const;
    // The y of the gap points and of the ROI curves between the ROIs, just
    // below the automatic y range of the whole spectrum
    // (SpectrumYRange::belowAxis).
    double belowAxis() const;
    // The first and the last entry of channels, read as signed numbers;
    // false when there is none.
    bool firstAndLastChannel(int& first, int& last) const;
    // A display x in channels, truncated toward zero and held to the int
    // range.
    int channelAt(double x) const;

    // Input: the cursor, the zoom rectangle, wheel zoom and pan.
    // Moves the cursor and tracer after an event (or none), keeps the cursor
    // in a free view, repaints and tells the main window.
    void updateCursor(const QMouseEvent* event);
    double cursorStepWidth() const;
    // A move at pos (held to the scales' pixels outside the data area).
    void moveTo(const QMouseEvent* event, const QPoint& pos);
    void startZoomRect(const QPoint& pos);
    void finishZoomRect(const QMouseEvent* event);
    void zoomXAroundCursor(int amount, double centre);
    void zoomYByWheel(int amount);
    // Pans by wheel steps from the data x under pos.
    void panBy(int steps, const QPoint& pos);
    // Moves the view so that fromX goes to toX, when they lie more than one
    // channel apart.
    void panX(double fromX, double toX);

    // Drawing an ROI with the mouse: the press, every move, the release, and
    // Escape or a double click.
    void startRoi(const QMouseEvent* event);
    void extendRoi(const QMouseEvent* event);
    void finishRoi(const QMouseEvent* event);
    void cancelRoi();
    // The display x under the pixel column of the event, held to the
    // spectrum curve's ends.
    double dataXAtMouse(const QMouseEvent* event) const;
    // The signals for what an ROI operation changed.
    void tell(RoiEditor::Change change);

    std::unique_ptr<CTrazor> trazorPlot;
    double cursorX = -1.0;
    double previousCursorX = -1.0;
    ZoomRectangle zoom;
    bool workingRegionView = false;
    bool fullView = true;
    bool roiDrawing = false;
    int roiSelectionMode = 0;
    int zoomMode = 0;
    bool cursorFollowsMouse = true;
    std::map<int, bool> tracerOn;
    int timeUnit = -1;
    int xMode = 0;
    int yMode = 0;
    int scaleType = 0;
    bool yAutoscale = true;
    // The highest count of the spectrum as curve 4 was last drawn.
    uint32_t highestCount = 0;
    int pressX = 0;
    int pressY = 0;
    int cursorType = 0;
    QBalloonTip* balloon = nullptr;
    bool fitMenuOnly = false;
    WheelStepCounter wheelSteps;
    RoiEditor roiEditor;
};
