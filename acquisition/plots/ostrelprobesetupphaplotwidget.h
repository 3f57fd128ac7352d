#pragma once

#include "common/zoomrectangle.h"
#include "trazor/ctrazor.h"

#include <QPoint>
#include <QVector>
#include <QWidget>

#include <memory>

class QColor;
class QMenu;
class QMouseEvent;
template <typename T>
struct SettingsKey;

// The plot of the probe setup dialog's pseudo pulse-height scan: the counts
// of the N scan steps over the discriminator level in percent (step i at
// i * 100 / N, step 0 never drawn), the steps of the dialog's discriminator
// window drawn again in the window colour, and two red lines at the window's
// limits. A Shift-drag or the context menu picks a new window, reported in
// scan steps with updateROIlimitsFromPlot.
//
// Graph 0 of the engine: curve 1 the data, curve 2 the window, curve 20 the
// selection being dragged; vertical lines 0 and 1 the window's limits.
class OstrelProbeSetupPHAPlotWidget : public QWidget {
    Q_OBJECT

public:
    explicit OstrelProbeSetupPHAPlotWidget(QWidget* parent);
    ~OstrelProbeSetupPHAPlotWidget() override;

    // n <= 0 is ignored; otherwise the plot has n steps and its data curve is
    // emptied. The window curve keeps its points until the next setPhaData.
    void setNumberOfSteps(int n);
    // One count per step, index = step, each read as unsigned 32-bit. Steps
    // 1 to N - 1 are drawn; ignored while a window selection is dragged.
    void setPhaData(QVector<int> counts);
    void clearPlot();
    void clearData();
    // Places the window lines at roiStart and roiEnd when showRoiLines is set.
    void updateRoiLines();

    // The y range over [x0, x1]: the data's lowest value (at least 0.8) and
    // its highest (at least 10) with headroom for the scale type.
    void computeYRange(double x0, double x1, double& low, double& high) const;
    void autoScaleY();
    void resetXScale();
    void autoScaleAll();
    void resetZoom();

    // 0 Lin, 1 Log, 2 Sqrt; remembered in the preferences.
    void setScaleType(int type);
    void setBackgroundColor(const QColor& colour);
    void setDataColor(const QColor& colour);

    void exportPlotImage();
    void exportPlotData();

    // The context menu for a right-click at pos (widget pixels), with the
    // plot as parent; contextMenuEvent runs it.
    std::unique_ptr<QMenu> buildContextMenu(const QPoint& pos);

    // The step a plot x picks: x raised to the next whole percent, times N,
    // divided by 100 and cut toward zero, kept within 1..N.
    int stepAt(double x) const;

    CTrazor& trazor() { return engine; }
    const CTrazor& trazor() const { return engine; }
    int stepCount() const { return numberOfSteps; }
    int currentScaleType() const { return scaleType; }
    bool isFullView() const { return fullView; }
    bool isAutoY() const { return autoY; }
    bool isTracerFollowing() const { return tracerFollows; }
    bool isRoiSelecting() const { return roiSelecting; }
    bool isZoomRectActive() const { return zoom.isActive(); }

    bool showRoiLines = false;
    int roiStart = 0;
    int roiEnd = 0;

signals:
    // A window picked on the plot in scan steps; -1 keeps that limit.
    void updateROIlimitsFromPlot(int iStart, int iEnd);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static constexpr int kDataCurve = 1;
    static constexpr int kWindowCurve = 2;
    static constexpr int kSelectionCurve = 20;

    void initPlot();
    void autoScaleYIfAuto();

    // Re-places the tracer at its present plot x, or moves it to the mouse.
    void updateTracer();
    void updateTracer(const QMouseEvent* event);
    void placeTracerAt(int px);
    void setTracerFollows(bool on);
    void markNotNew();

    void startZoomRect(const QMouseEvent* event);
    void updateZoomRect(const QMouseEvent* event);
    void finishZoomRect(const QMouseEvent* event);
    void cancelZoomRect();
    void cancelDrags();
    void applyZoom(double x0, double x1, double y0, double y1);

    void startRoiSelection(const QMouseEvent* event);
    void extendRoiSelection(const QMouseEvent* event);
    void finishRoiSelection(const QMouseEvent* event);
    void finishRoiSelectionIfActive(const QMouseEvent* event);
    void cancelRoiSelection();

    void zoomX(int delta, double centreX);
    void zoomY(int delta);
    bool panX(double from, double to);
    void wheelZoomX(int delta, double x);
    bool wheelPanX(double from, double to);

    // The step at pixel column px of the right-click, converted when chosen.
    void onSetRoiStart(int px);
    void onSetRoiEnd(int px);
    void onScaleTypeToggled(int type);
    void onSelectDataColor();
    void onSelectBackgroundColor();
    // The colour dialog, starting from the stored colour (white when none).
    QColor askColour(const SettingsKey<QColor>& preference);

    CTrazor engine;
    int numberOfSteps = 256;
    double dragStartX = 0.0;
    double dragLastX = 0.0;
    int scaleType = 0;
    ZoomRectangle zoom;
    QPoint pressPos;
    double trackedX = -1.0;
    bool tracerFollows = true;
    bool fullView = true;
    bool autoY = true;
    bool roiSelecting = false;
};
