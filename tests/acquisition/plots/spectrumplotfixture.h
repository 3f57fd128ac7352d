#pragma once

#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "trazor/ctrazor.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

// A shown spectrum plot of a fixed size with helpers that find pixels of
// plot coordinates and of the plot's areas, and that send input.
class SpectrumPlotTest : public ::testing::Test {
protected:
    static constexpr int plotWidth = 600;
    static constexpr int plotHeight = 400;

    void SetUp() override { makePlot(); }

    // A new plot, made after the test stored its preferences.
    void makePlot()
    {
        plot = std::make_unique<OstrelSpectrumPlotWidget>();
        plot->resize(plotWidth, plotHeight);
        plot->show();
        QApplication::processEvents();
    }

    CTrazor& engine() { return *plot->trazor(); }

    // The layout of hit tests and conversions is the one of the last paint,
    // so pixels are looked up on a freshly painted plot.
    QRect dataArea()
    {
        plot->repaint();
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        engine().dataArea(&left, &top, &width, &height);
        return QRect(left, top, width, height);
    }
    QPoint pixelOf(double x, double y)
    {
        plot->repaint();
        return QPoint(engine().DC2WCx(x), engine().DC2WCy(y));
    }
    QPoint dataCentre() { return dataArea().center(); }
    QPoint xAxisPoint() { return QPoint(dataArea().center().x(), dataArea().bottom() + 10); }
    QPoint yAxisPoint() { return QPoint(dataArea().left() - 10, dataArea().center().y()); }

    // Counts for the steps 0 .. n - 1.
    void fill(int n, uint count)
    {
        for (int step = 0; step < n; ++step)
            plot->addDataPoint(step, count);
    }

    void press(const QPoint& pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {})
    {
        QTest::mousePress(plot.get(), button, keys, pos);
    }
    void release(const QPoint& pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseRelease(plot.get(), button, keys, pos);
    }
    void move(const QPoint& pos, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event(QEvent::MouseMove, pos, plot->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(plot.get(), &event);
    }
    void doubleClick(const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(QEvent::MouseButtonDblClick, pos, plot->mapToGlobal(pos), button, button, Qt::NoModifier);
        QApplication::sendEvent(plot.get(), &event);
    }
    // A left drag from a to b with the keys held.
    void drag(const QPoint& a, const QPoint& b, Qt::KeyboardModifiers keys = {})
    {
        press(a, Qt::LeftButton, keys);
        move(b);
        release(b, Qt::LeftButton, keys);
    }
    // The mouse handlers read the application's modifiers, which the last
    // input event set; a key event sets them for the wheel that follows.
    void holdKeys(Qt::KeyboardModifiers keys)
    {
        if (keys == Qt::NoModifier)
            QTest::keyRelease(plot.get(), Qt::Key_Control, keys);
        else
            QTest::keyPress(plot.get(), Qt::Key_Control, keys);
    }
    void wheel(const QPoint& pos, int delta, Qt::KeyboardModifiers keys = {})
    {
        holdKeys(keys);
        QWheelEvent event(pos, plot->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot.get(), &event);
        holdKeys(Qt::NoModifier);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers keys = {}) { QTest::keyClick(plot.get(), k, keys); }

    void expectXScale(double x0, double x1, double tolerance = 1e-9)
    {
        EXPECT_NEAR(engine().xScaleMin(), x0, tolerance);
        EXPECT_NEAR(engine().xScaleMax(), x1, tolerance);
    }
    void expectYScale(double y0, double y1, double tolerance = 1e-9)
    {
        EXPECT_NEAR(engine().yScaleMin(), y0, tolerance);
        EXPECT_NEAR(engine().yScaleMax(), y1, tolerance);
    }

    std::unique_ptr<OstrelSpectrumPlotWidget> plot;
};
