#pragma once

// A shown analysis spectrum plot of 800 x 600 pixels in the analysis
// program's isolated settings store, with helpers that send it input events
// and read its engine.
#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"
#include "tests/support/testenvironment.h"
#include "trazor/ctrazor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class AnalyzerPlotTest : public ::testing::Test {
public:
    void SetUp() override { TestEnvironment::useApplicationName("Ostrel Analyzer"); }

    // A new plot (reading the preferences as they are now), shown and painted.
    void makePlot()
    {
        plot = std::make_unique<OstrelanalyzerSpectrumPlotWidget>();
        plot->resize(800, 600);
        plot->show();
        paint();
    }

    // Channels first .. first + n - 1, counts from the function of the index.
    void fill(int n, const std::function<uint32_t(int)>& countOf, uint32_t first = 0)
    {
        std::vector<uint32_t> channels(static_cast<size_t>(n));
        std::vector<uint32_t> counts(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            channels[static_cast<size_t>(i)] = first + static_cast<uint32_t>(i);
            counts[static_cast<size_t>(i)] = countOf(i);
        }
        plot->setSpectrumData(channels, counts);
        paint();
    }

    // Lays the plot out for its scales as they are now, as the next paint does.
    void paint()
    {
        plot->repaint();
        QApplication::processEvents();
    }

    CTrazor& engine() { return *plot->trazor(); }

    QPoint pixelOf(double x, double y) { return QPoint(engine().DC2WCx(x), engine().DC2WCy(y)); }
    QRect dataArea()
    {
        int left = 0, top = 0, width = 0, height = 0;
        engine().dataArea(&left, &top, &width, &height);
        return QRect(left, top, width, height);
    }
    QPoint dataCentre() { return dataArea().center(); }
    QPoint xAxisPoint() { return QPoint(dataArea().center().x(), dataArea().bottom() + 8); }
    QPoint yAxisPoint() { return QPoint(dataArea().left() - 8, dataArea().center().y()); }

    void mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(pos), button, buttons, keys);
        QApplication::sendEvent(plot.get(), &event);
    }
    void press(const QPoint& pos, Qt::KeyboardModifiers keys = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, pos, button, button, keys);
    }
    void drag(const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseMove, pos, Qt::NoButton, button);
    }
    void move(const QPoint& pos) { mouse(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton); }
    void release(const QPoint& pos, Qt::KeyboardModifiers keys = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonRelease, pos, button, Qt::NoButton, keys);
    }
    void click(const QPoint& pos)
    {
        press(pos);
        release(pos);
    }
    void doubleClick(const QPoint& pos)
    {
        click(pos);
        mouse(QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
        release(pos);
    }
    void wheel(const QPoint& pos, const QPoint& angleDelta, Qt::KeyboardModifiers keys = Qt::NoModifier,
               const QPoint& pixelDelta = QPoint())
    {
        QWheelEvent event(QPointF(pos), QPointF(plot->mapToGlobal(pos)), pixelDelta, angleDelta, Qt::NoButton, keys,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot.get(), &event);
    }
    void key(int code, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, code, keys);
        QApplication::sendEvent(plot.get(), &event);
    }

    double xMin() { return engine().xScaleMin(); }
    double xMax() { return engine().xScaleMax(); }
    double yMin() { return engine().yScaleMin(); }
    double yMax() { return engine().yScaleMax(); }
    // The cursor as the tracer shows it.
    double cursor() { return engine().tracerX(0); }

    // Leaves the full view for a free one of [x0, x1] through the "+" key, as
    // a user would.
    void zoomTo(double x0, double x1)
    {
        key(Qt::Key_Plus);
        ASSERT_FALSE(plot->isFullXView());
        engine().setXScale(x0, x1);
        paint();
    }

    std::unique_ptr<OstrelanalyzerSpectrumPlotWidget> plot;
};
