#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRegion>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;

namespace trazor {
struct GraphState;
struct PlotLayout;
class PlotCache;
} // namespace trazor

// Plotting engine of both programs: a graph of numbered curves of (x, y)
// doubles with scales, axes, grids, two vertical lines, text labels and
// tracers, drawn with QPainter.
//
// Every method takes the graph index g last; the engine keeps one graph, and
// every index addresses it.
//
// Drawing runs in three layers. The static layer (background, frame, axis
// lines, y ticks with their labels, titles, y grids) is kept in an image of
// its own and drawn again only when the size, the look or the y range
// changed. The data layer (curves, x grids, x ticks) is drawn over it, and
// vertical lines, labels, tracers and the ROI marker curve are drawn fresh
// over that on every draw. An image of the static and the data layer
// together is kept for repaints of the overlay only: setIsNotNew() allows
// the next myDraw() to reuse it while nothing it shows has changed. A full
// repaint of a widget (or of an image) draws the data layer straight onto
// it, over the static layer, and leaves that image to the next overlay-only
// repaint, which copies it only where the painter may paint: a widget that
// repaints only overlayChangeArea() pays for that area alone.
//
// Tick labels are laid out once per font and text and reused, so a redraw
// with the same labels does not shape text again.
//
// Pixel conversions and hit tests use the layout (data area and axes) of the
// last draw onto the widget, or of setLayoutSize(). draw() into an image of
// any size leaves that layout alone.
//
// Curves are expected ascending in x: lookups by x binary-search.
class CTrazor {
public:
    // Marker shapes. Line markers run across the whole data area.
    enum enMarkerType {
        mtNone = 0,
        mtCircle = 3,
        mtCross = 5,
        mtDot = 7,
        mtSquare = 10,
        mtVerticalLine = 12,
        mtHorizontalLine = 13,
        mtCrossHair = 14,
    };
    // Line shapes. ltSmoothLine is antialiased (fits, straight lines);
    // ltLine is the crisp line for measured data; ltFilled fills the area
    // between the curve and the base line y = 0.
    enum enLineType {
        ltNone = 0,
        ltSmoothLine = 1,
        ltDashLine = 2,
        ltSteps = 3,
        ltLine = 4,
        ltFilled = 5,
    };
    // What a label box at a point shows: its x and y values, or the custom
    // text given for that point.
    enum enMarkerLabel {
        mlNone = 0,
        mlValues = 2,
        mlCustom = 32,
    };
    enum enScaleType { stLinear = 0, stLogarithmic = 1, stSquareRoot = 2 };
    // X axis types: channels count whole steps; the time axis shows x divided
    // by the x data factor. Other values give a plain number axis.
    enum enXAxisType { xatChannel = 0, xatTime = 2 };
    // Y axis types: counts are whole numbers; calibrated values are any number.
    enum enYAxisType { yatCounts = 0, yatCalibrated = 1 };
    // Areas reported by clickedIn().
    enum enPlotArea { paData = 0, paXAxis = 1, paYAxis = 2, paOutside = 3 };

    CTrazor();
    ~CTrazor();
    CTrazor(const CTrazor&) = delete;
    CTrazor& operator=(const CTrazor&) = delete;

    // --- Drawing ---
    // Draws onto the widget over (0, 0, width, height) and makes this layout
    // the one of conversions and hit tests. With useCache the cached image
    // is reused when setIsNotNew() was called since the last draw and nothing
    // changed it since, and the static layer is reused while its size, look
    // and y range stay; without, everything is drawn afresh.
    void myDraw(QPainter* painter, int width, int height, bool useCache = true, int g = 0);
    // Draws the whole plot afresh into the painter without the cache. Onto a
    // widget its layout becomes the one of conversions and hit tests; into
    // an image (exports) the on-screen layout stays as it is.
    void draw(QPainter* painter, int width, int height, int g = 0);
    // The next myDraw() changes only overlays and may reuse the cache.
    void setIsNotNew(int g = 0);
    // Renews the cached image at the next draw (g -1: every graph).
    void replot(int g = -1);
    // Lays the plot out for a widget of this size without painting.
    void setLayoutSize(int width, int height, int g = 0);
    // Nothing that the static and the data layer show changed since they
    // were last drawn, so an overlay-only repaint draws no curve of new data.
    bool isCacheValid(int g = 0) const;
    // The part of the widget that the next myDraw() changes, in widget
    // pixels. When only overlays changed since the last myDraw() onto it
    // (setIsNotNew() was called and the cache is valid): where its vertical
    // lines, ROI marker curve, labels and tracers were drawn then and where
    // they are drawn now, with a pixel or two to spare. Otherwise, and
    // before the first myDraw(), the whole widget. A widget that repaints
    // only this area (QWidget::update(region)) shows what a whole repaint
    // shows, and the repaint costs that area, not the widget. Costs the
    // overlays' layout (label texts measured), not a drawing. What the
    // widget draws itself over the plot is its own to add.
    QRegion overlayChangeArea(int g = 0) const;

    // --- Curves ---
    void clearCurve(int curve, int g = 0);
    bool isCurve(int curve, int g = 0) const;
    void removeCurve(int curve, int g = 0);
    int getCurveSize(int curve, int g = 0) const;
    // Replaces the curve's points with n points copied from x and y (one
    // pass over the data: the copy is also the scan for the extents).
    void setCurveData(const double* x, const double* y, int n, int curve, int g = 0);
    // Replaces the curve's points with the two vectors, taken over without a
    // copy when they are moved in; of vectors of different lengths the
    // longer is cut to the shorter.
    void setCurveData(std::vector<double> x, std::vector<double> y, int curve, int g = 0);
    void addCurveData(double x, double y, int curve, int g = 0);
    // Replaces the y of the points first .. first + n - 1 of the curve (the
    // points that exist; x stays). Costs n points, not the curve's, so a
    // curve of many points can change in a stretch as cheaply as the stretch.
    void setCurveYData(int first, const double* y, int n, int curve, int g = 0);
    // Moves the curve on as a window along a longer series: appends the n
    // points copied from x and y and drops as many from its start, so that
    // it keeps its length. With n at or above the length the curve becomes
    // the last of the points given, as many as it had; an empty or missing
    // curve stays as it is. The curve then holds exactly the points that
    // setCurveData() of the whole new window would give it, and draws the
    // same pixels. Costs the n points, not the curve's (all of them only for
    // a curve that was not ascending in x), so a live window of thousands of
    // points moves by a few steps at the cost of those steps.
    void slideCurveData(const double* x, const double* y, int n, int curve, int g = 0);
    // Appends a point at x with the y of the source curve's point nearest x;
    // adds nothing while the source is empty.
    void addLinkedCurveData(double x, int target, int source, int g = 0);
    // Appends the source's points with x in [x0, x1], walking from x0 toward
    // x1; a point equal to the target's last point is not repeated.
    void fillCurveData(double x0, double x1, int target, int source, int g = 0);
    double xData(int index, int curve, int g = 0) const;
    double yData(int index, int curve, int g = 0) const;
    double xDataMin(int curve, int g = 0) const;
    double xDataMax(int curve, int g = 0) const;
    // (max - min) / (n - 1); 0 below two points.
    double xDataBinSize(int curve, int g = 0) const;
    // Index of the point nearest x; -1 for an empty curve.
    int getIndexFromData(double x, int curve, int g = 0) const;
    // Smallest and largest y; outputs untouched for an empty curve.
    bool getYminmax(double* min, double* max, int curve, int g = 0) const;
    // Smallest and largest y of the points with x in [x0, x1] (inclusive);
    // outputs untouched when no point lies there.
    bool getYminmaxInRange(double* min, double* max, double x0, double x1, int curve, int g = 0) const;
    void setCurveHidden(bool hide, int curve, int g = 0);
    bool isCurveHidden(int curve, int g = 0) const;
    QList<int> curveIds(int g = 0) const;

    // --- Curve style ---
    void setMarkerAttribute(int type, const QColor& colour, int size, int curve, int g = 0);
    void setLineAttribute(int type, const QColor& colour, int width, int curve, int g = 0);
    void setMarkerLabel(int kind, int curve, int g = 0);
    void setCustomLabels(const QStringList& labels, int curve, int g = 0);
    int markerType(int curve, int g = 0) const;
    QColor markerColor(int curve, int g = 0) const;
    int markerSize(int curve, int g = 0) const;
    int lineType(int curve, int g = 0) const;
    QColor lineColor(int curve, int g = 0) const;
    int lineWidth(int curve, int g = 0) const;
    int markerLabel(int curve, int g = 0) const;
    QStringList customLabels(int curve, int g = 0) const;
    // The curve drawn fresh over the cache (the selection being dragged);
    // -1 for none. It takes no part in the automatic scales.
    void setROIMarkerCurve(int curve, int g = 0);
    int roiMarkerCurve(int g = 0) const;

    // --- Look ---
    // Background gradient from top to bottom.
    void setBackground(const QColor& top, const QColor& bottom, int g = 0);
    QColor backgroundTop(int g = 0) const;
    QColor backgroundBottom(int g = 0) const;
    void setFontSize(int points, int g = 0);
    int fontSize(int g = 0) const;
    void setFrame(bool on, int g = 0);
    bool isFrame(int g = 0) const;
    void setXGrids(bool on, int g = 0);
    void setYGrids(bool on, int g = 0);
    bool isXGridsOn(int g = 0) const;
    bool isYGridsOn(int g = 0) const;
    // Fill of the label boxes, with its transparency (0 opaque .. 1 clear):
    // label 0 sets it for every label, a label id only for that label.
    void setLabelColor(const QColor& colour, double transparency, int label = 0, int g = 0);
    QColor labelColor(int label = 0, int g = 0) const;
    double labelTransparency(int label = 0, int g = 0) const;

    // --- Vertical lines 0 and 1 (hidden until first placed) ---
    void setVerticalLine(double x, int line, int g = 0);
    void setVerticalLineColor(const QColor& colour, int line, int g = 0);
    bool isVerticalLineShown(int line, int g = 0) const;
    double verticalLine(int line, int g = 0) const;
    QColor verticalLineColor(int line, int g = 0) const;

    // --- Text labels at data points ---
    int addLabel(double x, double y, const QString& text, int g = 0);
    void removeLabel(int id, int g = 0);
    void removeAllLabels(int g = 0);
    QList<int> labelIds(int g = 0) const;
    QString labelText(int id, int g = 0) const;
    QPointF labelPosition(int id, int g = 0) const;

    // --- Axes ---
    void setXAxisTitle(const QString& title, int g = 0);
    void setYAxisTitle(const QString& title, int g = 0);
    QString xAxisTitle(int g = 0) const;
    QString yAxisTitle(int g = 0) const;
    // Decimals of the tick labels; negative: chosen from the tick step.
    void setXAxisFixPrecsion(int decimals, int g = 0);
    void setYAxisFixPrecsion(int decimals, int g = 0);
    int xAxisFixPrecsion(int g = 0) const;
    int yAxisFixPrecsion(int g = 0) const;
    void setXaxisType(int type, int g = 0);
    void setYaxisType(int type, int g = 0);
    int xAxisType(int g = 0) const;
    int yAxisType(int g = 0) const;
    // Data units per shown unit of the time axis (seconds per minute, ...).
    void setXAxisDataFactor(double factor, int g = 0);
    double xAxisDataFactor(int g = 0) const;
    void setYScaleType(int type, int g = 0);
    int yScaleType(int g = 0) const;

    // --- Scales: kept exactly as set; automatic (fitting all curves) until
    // set and again after setXScaleAuto / setYScaleAuto ---
    void setScale(double x0, double x1, double y0, double y1, int g = 0);
    void setXScale(double low, double high, int g = 0);
    void setYScale(double low, double high, int g = 0);
    void setXScaleAuto(int g = 0);
    void setYScaleAuto(int g = 0);
    bool isXScaleAuto(int g = 0) const;
    bool isYScaleAuto(int g = 0) const;
    double xScaleMin(int g = 0) const;
    double xScaleMax(int g = 0) const;
    double yScaleMin(int g = 0) const;
    double yScaleMax(int g = 0) const;

    // --- Tracers ---
    void enableTracer(bool on, int markerType, int labelKind, int curve, int tracer = 0, int g = 0);
    void setTracerColour(const QColor& colour, int tracer = 0, int g = 0);
    void setTracerRotationAngle(double angle, int g = 0);
    // Moves the tracer to the first point of its curve whose pixel column is
    // at or right of px (the last point if none) and returns that point's x;
    // with no point, WC2DCx(px).
    double updateTracer(int px, int tracer = 0, int g = 0);
    bool isTracerEnabled(int tracer = 0, int g = 0) const;
    int tracerMarkerType(int tracer = 0, int g = 0) const;
    int tracerLabelKind(int tracer = 0, int g = 0) const;
    int tracerCurve(int tracer = 0, int g = 0) const;
    QColor tracerColour(int tracer = 0, int g = 0) const;
    double tracerRotationAngle(int g = 0) const;
    // The tracer's x, or NaN before it was first placed.
    double tracerX(int tracer = 0, int g = 0) const;

    // --- Conversions (pixel to data, data to pixel) ---
    double WC2DCx(double px, int g = 0) const;
    double WC2DCy(double py, int g = 0) const;
    int DC2WCx(double x, int g = 0) const;
    int DC2WCy(double y, int g = 0) const;

    // --- Hit tests ---
    bool inDataArea(int x, int y, int g = 0) const;
    bool inDataArea(int x, int y, double* dx, double* dy, int g = 0) const;
    bool inXAxisArea(int x, int y, double* value, int g = 0) const;
    bool inYAxisArea(int x, int y, double* value, int g = 0) const;
    bool isXinDataArea(int x, int g = 0) const;
    // An enPlotArea: 0 inside the data area.
    int clickedIn(int x, int y, int g = 0) const;
    void dataArea(int* left, int* top, int* width, int* height, int g = 0) const;
    // x of the label (text label or point label) under the pixel; -1 if none.
    double inLabel(int x, int y, int g = 0) const;
    // The shown point nearest to the pixel over all visible curves; distance
    // in pixels. False when no curve has a point.
    bool locateDataPoint(int x, int y, int* graph, int* curve, int* index, double* dx, double* dy,
                         double* distance) const;
    // The same for the points of one curve only (false when it is hidden or
    // shows no point), whatever other curves lie nearer.
    bool locateCurvePoint(int x, int y, int curve, int* index, double* dx, double* dy, double* distance,
                          int g = 0) const;
    // The point of the curve under a vertical cursor at pixel column px (the
    // tracer's rule), with the pixel rows the cursor spans from the point
    // down to the bottom of the data area.
    bool verticalCursorData(int px, int g, int curve, double* dx, double* dy, int* top, int* bottom,
                            int* index) const;

private:
    void invalidate();

    std::unique_ptr<trazor::GraphState> graph_;
    std::unique_ptr<trazor::PlotLayout> screenLayout_;
    std::unique_ptr<trazor::PlotCache> cache_;
};
