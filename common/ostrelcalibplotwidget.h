#pragma once

#include <QMap>
#include <QPointF>
#include <QWidget>

#include <memory>

class CTrazor;
class QAction;
class QMenu;

// The plot of the calibration dialog: the dialog's counts/value pairs as
// markers on curve 0 and the fitted line as two end points on curve 1. A
// right-click on a marker offers to remove that pair; the background colour
// is chosen from the context menu and kept in the settings store
// ("preferences/calibrationplot/backcolor").
class OstrelCalibPlotWidget : public QWidget {
    Q_OBJECT

public:
    explicit OstrelCalibPlotWidget(QWidget* parent);
    ~OstrelCalibPlotWidget() override;

    // Curve 0 := the points in key (table row) order.
    void plotPoints(const QMap<int, QPointF>& points);
    // Curve 1 := the line value = intercept + slope x counts over the counts
    // of the points, with a margin of a fifth of their span on either side.
    // No line for a slope of exactly 0 or for a line that is not finite.
    void plotFitLine(const QMap<int, QPointF>& points, double intercept, double slope);
    void clearPlot();

    CTrazor* trazor() const { return engine.get(); }

    // The context menu for a right-click at pos (widget coordinates): the
    // pair under the pointer with "Remove data point" when a marker lies
    // within 9 pixels, and always "Select background color". The caller runs
    // and deletes it.
    std::unique_ptr<QMenu> createContextMenu(const QPoint& pos);

signals:
    void dataPointRemoved(double xVal, double yVal);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void initTrazor();
    void onRemoveDataPoint();
    void onSelectBackgroundColor();

    std::unique_ptr<CTrazor> engine;
    QAction* infoAction = nullptr;
    QAction* removeAction = nullptr;
};
