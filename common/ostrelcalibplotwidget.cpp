#include "common/ostrelcalibplotwidget.h"

#include "common/sharedsettings.h"
#include "trazor/ctrazor.h"

#include <QAction>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

constexpr int graph = 0;
constexpr int pointsCurve = 0;
constexpr int lineCurve = 1;
// A right-click offers a marker that lies at most this many pixels away.
constexpr double pickDistance = 9.0;

// The two ends of the drawn line. It covers the points' counts with a margin
// of a fifth of their span on either side; the range starts from
// [1,000,000, -1,000,000], so counts beyond those bounds stretch it only
// outward. With no negative counts the line does not reach below counts 0,
// and a line without intercept starts at the origin. A slope of exactly 0,
// or ends that are not finite, give no line.
std::optional<std::pair<QPointF, QPointF>> fittedLineEnds(const QMap<int, QPointF>& points, double intercept,
                                                           double slope)
{
    if (slope == 0.0)
        return std::nullopt;

    double lo = 1'000'000.0;
    double hi = -1'000'000.0;
    for (const QPointF& p : points) {
        lo = std::min(lo, p.x());
        hi = std::max(hi, p.x());
    }
    const double margin = 0.2 * (hi - lo);
    const double x1 = hi + margin;
    double x0 = lo - margin;
    if (lo >= 0.0)
        x0 = intercept == 0.0 ? 0.0 : std::max(x0, 0.0);

    const QPointF start(x0, intercept + slope * x0);
    const QPointF end(x1, intercept + slope * x1);
    for (double v : {start.x(), start.y(), end.x(), end.y()})
        if (!std::isfinite(v))
            return std::nullopt;
    return std::make_pair(start, end);
}

// Counts truncated toward zero as a whole number of any size (a cast to a
// 32-bit integer would be undefined outside its range).
QString truncatedCountsText(double counts)
{
    const double whole = std::trunc(counts);
    return QString::number(whole == 0.0 ? 0.0 : whole, 'f', 0);
}

} // namespace

OstrelCalibPlotWidget::OstrelCalibPlotWidget(QWidget* parent) : QWidget(parent)
{
    infoAction = new QAction(this);
    infoAction->setEnabled(false);
    removeAction = new QAction(QStringLiteral("Remove data point"), this);
    connect(removeAction, &QAction::triggered, this, &OstrelCalibPlotWidget::onRemoveDataPoint);
    initTrazor();
}

OstrelCalibPlotWidget::~OstrelCalibPlotWidget() = default;

void OstrelCalibPlotWidget::initTrazor()
{
    engine = std::make_unique<CTrazor>();
    engine->clearCurve(pointsCurve, graph);
    engine->setXAxisTitle(tr("Counts"), graph);
    engine->setXAxisFixPrecsion(1, graph);
    engine->setYAxisTitle(tr("Value"), graph);
    engine->setYAxisFixPrecsion(2, graph);

    engine->setMarkerAttribute(CTrazor::mtDot, Qt::blue, 4, pointsCurve, graph);
    engine->setLineAttribute(CTrazor::ltNone, Qt::black, 1, pointsCurve, graph);
    engine->setMarkerAttribute(CTrazor::mtNone, Qt::red, 1, lineCurve, graph);
    engine->setLineAttribute(CTrazor::ltSmoothLine, Qt::red, 1, lineCurve, graph);

    engine->setFontSize(SharedSettings::calibrationPlotFontSize.read(), graph);
    engine->setFrame(SharedSettings::calibrationPlotFramed.read(), graph);
    const QColor background = SharedSettings::calibrationPlotBackColor.read();
    engine->setBackground(background, background, graph);
}

void OstrelCalibPlotWidget::plotPoints(const QMap<int, QPointF>& points)
{
    engine->clearCurve(pointsCurve, graph);
    for (const QPointF& p : points)
        engine->addCurveData(p.x(), p.y(), pointsCurve, graph);
    update();
}

void OstrelCalibPlotWidget::plotFitLine(const QMap<int, QPointF>& points, double intercept, double slope)
{
    engine->clearCurve(lineCurve, graph);
    if (const auto ends = fittedLineEnds(points, intercept, slope)) {
        engine->addCurveData(ends->first.x(), ends->first.y(), lineCurve, graph);
        engine->addCurveData(ends->second.x(), ends->second.y(), lineCurve, graph);
    }
    update();
}

void OstrelCalibPlotWidget::clearPlot()
{
    engine->clearCurve(pointsCurve, graph);
    engine->clearCurve(lineCurve, graph);
    update();
}

void OstrelCalibPlotWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    engine->draw(&painter, width(), height(), graph);
}

std::unique_ptr<QMenu> OstrelCalibPlotWidget::createContextMenu(const QPoint& pos)
{
    auto menu = std::make_unique<QMenu>(this);

    int index = -1;
    double dx = 0.0;
    double dy = 0.0;
    double distance = 0.0;
    // Only a marker of the pairs can be removed, so only they are looked
    // at: an end of the fitted line as near (or nearer) hides no marker, and
    // one under the pointer offers nothing.
    if (engine->locateCurvePoint(pos.x(), pos.y(), pointsCurve, &index, &dx, &dy, &distance, graph)
        && distance <= pickDistance) {
        infoAction->setText(
            QStringLiteral("[counts=%1, value=%2]").arg(truncatedCountsText(dx)).arg(dy, 0, 'F', 2));
        menu->addAction(infoAction);
        menu->addSeparator();
        removeAction->setData(index);
        menu->addAction(removeAction);
        menu->addSeparator();
    }

    QAction* backgroundAction = menu->addAction(QIcon(QStringLiteral(":/main/icons/BackgroundColor.png")),
                                                tr("Select background color"));
    connect(backgroundAction, &QAction::triggered, this, &OstrelCalibPlotWidget::onSelectBackgroundColor);
    return menu;
}

void OstrelCalibPlotWidget::contextMenuEvent(QContextMenuEvent*)
{
    // The pointer's position now, which is where the menu opens.
    const QPoint globalPos = QCursor::pos();
    const std::unique_ptr<QMenu> menu = createContextMenu(mapFromGlobal(globalPos));
    menu->exec(globalPos);
}

void OstrelCalibPlotWidget::onRemoveDataPoint()
{
    const int index = removeAction->data().toInt();
    emit dataPointRemoved(engine->xData(index, pointsCurve, graph), engine->yData(index, pointsCurve, graph));
}

void OstrelCalibPlotWidget::onSelectBackgroundColor()
{
    const QColor colour = QColorDialog::getColor(SharedSettings::calibrationPlotBackColor.read(), this, QString());
    if (!colour.isValid())
        return;
    engine->setBackground(colour, colour, graph);
    SharedSettings::calibrationPlotBackColor.write(colour);
    update();
}
