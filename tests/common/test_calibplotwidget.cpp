#include "common/ostrelcalibplotwidget.h"

#include "tests/support/modaldialog.h"
#include "tests/support/widgetlookup.h"
#include "trazor/ctrazor.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr int lineCurve = 1;

QMap<int, QPointF> pairsAt(const std::vector<double>& counts, double value = 1.0)
{
    QMap<int, QPointF> map;
    for (double x : counts)
        map.insert(map.size(), QPointF(x, value));
    return map;
}

// A plot whose scales map one data unit to one pixel on both axes, so that
// the pixel of a chosen point is known exactly.
class CalibPlotMenu : public testing::Test {
protected:
    CalibPlotMenu() { plot.resize(400, 300); }

    // Scales the plot so that p sits 50 pixels right of and 50 pixels above
    // the lower left corner of the data area; returns that pixel.
    QPoint placeExactly(const QPointF& p)
    {
        CTrazor* engine = plot.trazor();
        engine->setLayoutSize(plot.width(), plot.height());
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        engine->dataArea(&left, &top, &width, &height);
        const double x0 = p.x() - 50.0;
        const double y0 = p.y() - 50.0;
        engine->setScale(x0, x0 + (width - 1), y0, y0 + (height - 1));
        return QPoint(left + 50, top + height - 1 - 50);
    }

    OstrelCalibPlotWidget plot{nullptr};
};

} // namespace

// The line runs over the points' counts with a fifth of their span added on
// either side; without negative counts it does not reach below counts 0,
// and a line without intercept starts at the origin.
TEST(CalibPlotWidget, FittedLineEnds)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<double> counts;
        double intercept;
        double slope;
        std::optional<std::pair<QPointF, QPointF>> ends;
    };
    const Case cases[] = {
        {"margin cut at counts 0", {0, 10}, 1, 2, {{{0, 1}, {12, 25}}}},
        {"line from the origin", {100, 200}, 0, 0.5, {{{0, 0}, {220, 110}}}},
        {"margin inside positive counts", {100, 200}, 5, 0.05, {{{80, 9}, {220, 16}}}},
        {"counts above one million", {2e6, 3e6}, 5, 1, {{{6e5, 6e5 + 5}, {3.4e6, 3.4e6 + 5}}}},
        {"negative counts", {-100, -50}, 3, 2, {{{-110, -217}, {-40, -77}}}},
        {"negative counts without intercept", {-100, -50}, 0, 2, {{{-110, -220}, {-40, -80}}}},
        {"counts on both sides of 0", {-50, 50}, 1, 2, {{{-70, -139}, {70, 141}}}},
        {"counts below minus one million", {-3e6, -2e6}, 0, 1, {{{-3.4e6, -3.4e6}, {-6e5, -6e5}}}},
        {"slope exactly 0", {0, 10}, 4, 0, std::nullopt},
        {"intercept not a number", {0, 10}, nan, 2, std::nullopt},
        {"infinite slope", {0, 10}, 1, inf, std::nullopt},
        {"values beyond the double range", {1e10, 2e10}, 0, 1e300, std::nullopt},
        {"counts span beyond the double range", {-1e308, 1e308}, 0, 1, std::nullopt},
    };
    OstrelCalibPlotWidget plot(nullptr);
    CTrazor* engine = plot.trazor();
    for (const Case& c : cases) {
        plot.plotFitLine(pairsAt({1, 2}), 1, 1); // a line that each case must replace
        plot.plotFitLine(pairsAt(c.counts), c.intercept, c.slope);
        if (!c.ends) {
            EXPECT_EQ(engine->getCurveSize(lineCurve), 0) << c.name;
            continue;
        }
        ASSERT_EQ(engine->getCurveSize(lineCurve), 2) << c.name;
        EXPECT_DOUBLE_EQ(engine->xData(0, lineCurve), c.ends->first.x()) << c.name;
        EXPECT_DOUBLE_EQ(engine->yData(0, lineCurve), c.ends->first.y()) << c.name;
        EXPECT_DOUBLE_EQ(engine->xData(1, lineCurve), c.ends->second.x()) << c.name;
        EXPECT_DOUBLE_EQ(engine->yData(1, lineCurve), c.ends->second.y()) << c.name;
    }
}

TEST(CalibPlotWidget, PointsInRowOrderAndClearing)
{
    OstrelCalibPlotWidget plot(nullptr);
    CTrazor* engine = plot.trazor();
    const QMap<int, QPointF> points{{0, {300, 7}}, {2, {100, 5}}, {5, {200, 6}}};
    plot.plotPoints(points);
    ASSERT_EQ(engine->getCurveSize(0), 3);
    EXPECT_EQ(QPointF(engine->xData(1, 0), engine->yData(1, 0)), QPointF(100, 5));
    plot.plotFitLine(points, 1, 0.02);
    EXPECT_EQ(engine->getCurveSize(1), 2);

    plot.clearPlot();
    EXPECT_EQ(engine->getCurveSize(0), 0);
    EXPECT_EQ(engine->getCurveSize(1), 0);
}

TEST(CalibPlotWidget, ReadsItsPreferencesWhenBuilt)
{
    {
        OstrelCalibPlotWidget plot(nullptr);
        EXPECT_EQ(plot.trazor()->fontSize(), 10);
        EXPECT_FALSE(plot.trazor()->isFrame());
        EXPECT_EQ(plot.trazor()->backgroundTop(), QColor(255, 255, 255, 255));
        EXPECT_EQ(plot.trazor()->xAxisTitle(), "Counts");
        EXPECT_EQ(plot.trazor()->yAxisTitle(), "Value");
    }
    QSettings settings;
    settings.setValue("preferences/calibrationplot/fontsize", 14);
    settings.setValue("preferences/calibrationplot/framedplot", true);
    settings.setValue("preferences/calibrationplot/backcolor", QColor(10, 20, 30));
    {
        OstrelCalibPlotWidget plot(nullptr);
        EXPECT_EQ(plot.trazor()->fontSize(), 14);
        EXPECT_TRUE(plot.trazor()->isFrame());
        EXPECT_EQ(plot.trazor()->backgroundTop(), QColor(10, 20, 30));
        EXPECT_EQ(plot.trazor()->backgroundBottom(), QColor(10, 20, 30));
    }
    // Not a colour: the invalid colour goes to the engine, which still draws.
    settings.setValue("preferences/calibrationplot/backcolor", "not a colour");
    OstrelCalibPlotWidget plot(nullptr);
    EXPECT_FALSE(plot.trazor()->backgroundTop().isValid());
    plot.plotPoints({{0, {1, 2}}});
    QImage image(200, 150, QImage::Format_ARGB32);
    QPainter painter(&image);
    plot.trazor()->draw(&painter, image.width(), image.height());
}

TEST_F(CalibPlotMenu, OffersTheMarkerWithinNinePixels)
{
    struct Case {
        QPointF point;
        QPoint offset;
        QString info; // empty: no marker offered
    };
    const Case cases[] = {
        {{100.75, 5}, {0, 0}, "[counts=100, value=5.00]"},
        {{100.75, 5}, {0, -9}, "[counts=100, value=5.00]"},
        {{100.75, 5}, {9, 0}, "[counts=100, value=5.00]"},
        {{100.75, 5}, {0, 10}, ""},
        {{100.75, 5}, {-10, 0}, ""},
        {{-3.75, -0.126}, {0, 0}, "[counts=-3, value=-0.13]"},
        {{-0.5, 2}, {0, 0}, "[counts=0, value=2.00]"},
        {{3e9, 1}, {0, 0}, "[counts=3000000000, value=1.00]"},
    };
    for (const Case& c : cases) {
        plot.plotPoints({{0, c.point}});
        const QPoint pixel = placeExactly(c.point) + c.offset;
        const auto menu = plot.createContextMenu(pixel);
        if (c.info.isEmpty()) {
            EXPECT_EQ(menuTexts(menu.get()), QStringList{"Select background color"}) << c.point.x();
            continue;
        }
        EXPECT_EQ(menuTexts(menu.get()), (QStringList{c.info, "-", "Remove data point", "-", "Select background color"}));
        EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    }
}

TEST_F(CalibPlotMenu, RemovingTheThirdMarkerReportsTheThirdPair)
{
    plot.plotPoints({{0, {100, 5}}, {1, {200, 9}}, {3, {300, 16}}, {4, {400, 21}}});
    QSignalSpy removed(&plot, &OstrelCalibPlotWidget::dataPointRemoved);
    const auto menu = plot.createContextMenu(placeExactly({300, 16}));
    QAction* remove = findMenuEntry(menu.get(), "Remove data point");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->data().toInt(), 2);
    remove->trigger();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toDouble(), 300.0);
    EXPECT_EQ(removed.at(0).at(1).toDouble(), 16.0);
}

// An end of the fitted line under the pointer is not a pair: nothing is
// offered for removal, so no pair can be removed by mistake.
TEST_F(CalibPlotMenu, AHitOnTheFittedLineOffersNoRemoval)
{
    const QMap<int, QPointF> points{{0, {100, 5}}, {1, {200, 10}}};
    plot.plotPoints(points);
    plot.plotFitLine(points, 0, 0.05); // from (0, 0) to (220, 11)
    QSignalSpy removed(&plot, &OstrelCalibPlotWidget::dataPointRemoved);
    for (const QPointF& end : {QPointF(0, 0), QPointF(220, 11)}) {
        const auto menu = plot.createContextMenu(placeExactly(end));
        EXPECT_EQ(menuTexts(menu.get()), QStringList{"Select background color"}) << end.x();
    }
    EXPECT_EQ(removed.count(), 0);
}

// A marker right beside an end of the fitted line: a click 2 pixels from the
// marker, where the line end lies nearer still, offers the marker.
TEST_F(CalibPlotMenu, AMarkerBesideALineEndCanBeRemoved)
{
    const QMap<int, QPointF> points{{0, {0, 3}}, {1, {100, 8}}};
    plot.plotPoints(points);
    plot.plotFitLine(points, 0, 0.05); // from (0, 0) to (120, 6)
    ASSERT_EQ(plot.trazor()->yData(0, lineCurve), 0.0);
    QSignalSpy removed(&plot, &OstrelCalibPlotWidget::dataPointRemoved);
    // One data unit is one pixel: the marker 2 pixels above, the line end 1 below.
    const auto menu = plot.createContextMenu(placeExactly({0, 1}));
    EXPECT_EQ(menuTexts(menu.get()),
              (QStringList{"[counts=0, value=3.00]", "-", "Remove data point", "-", "Select background color"}));
    QAction* remove = findMenuEntry(menu.get(), "Remove data point");
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toDouble(), 0.0);
    EXPECT_EQ(removed.at(0).at(1).toDouble(), 3.0);
}

// The colour dialog runs modally; a timer answers it so that nothing blocks.
TEST_F(CalibPlotMenu, ChosenBackgroundIsAppliedStoredAndUsedByTheNextPlot)
{
    const auto chooseBackground = [this](const std::optional<QColor>& colour) {
        QColor offered;
        whenModal<QColorDialog>([&](QColorDialog* dialog) {
            offered = dialog->currentColor();
            if (colour) {
                dialog->setCurrentColor(*colour);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        const auto menu = plot.createContextMenu(QPoint(5, 5));
        findMenuEntry(menu.get(), "Select background color")->trigger();
        return offered;
    };

    EXPECT_EQ(chooseBackground(QColor(200, 100, 50)), QColor(Qt::white));
    EXPECT_EQ(plot.trazor()->backgroundTop(), QColor(200, 100, 50));
    EXPECT_EQ(plot.trazor()->backgroundBottom(), QColor(200, 100, 50));
    EXPECT_EQ(QSettings().value("preferences/calibrationplot/backcolor").value<QColor>(), QColor(200, 100, 50));

    // Cancel keeps both the plot's and the stored colour.
    EXPECT_EQ(chooseBackground(std::nullopt), QColor(200, 100, 50));
    EXPECT_EQ(plot.trazor()->backgroundTop(), QColor(200, 100, 50));
    EXPECT_EQ(QSettings().value("preferences/calibrationplot/backcolor").value<QColor>(), QColor(200, 100, 50));

    OstrelCalibPlotWidget next(nullptr);
    EXPECT_EQ(next.trazor()->backgroundTop(), QColor(200, 100, 50));
}
