/*
 * Drives a plot widget with hand-made Qt events, without a window system delivering them. The
 * position helpers ask the engine for its data area, the event helpers build on mouse() and
 * sendEvent, and the last ones supply counts. Events are handled before the helper returns, so a
 * test can check the plot straight after.
 */
#pragma once

#include "acquisition/plots/ostrelprobesetupphaplotwidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

// A scan plot of 600 x 400 pixels laid out without painting, with helpers
// that send it input events directly.
class PhaPlotTest : public testing::Test {
protected:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 400;

    PhaPlotTest()
    {
        plot.resize(kWidth, kHeight);
        // The engine gets the widget's size directly, so that the position helpers have a layout
        // to work with before any paint event.
        engine().setLayoutSize(kWidth, kHeight);
    }

    CTrazor& engine() { return plot.trazor(); }

    // The pixel of plot x in the middle height of the data area.
    QPoint at(double x)
    {
        int left = 0, top = 0, width = 0, height = 0;
        engine().dataArea(&left, &top, &width, &height);
        return QPoint(engine().DC2WCx(x), top + height / 2);
    }
    QRect dataRect()
    {
        int left = 0, top = 0, width = 0, height = 0;
        engine().dataArea(&left, &top, &width, &height);
        return QRect(left, top, width, height);
    }
    // Six pixels below the last row of the data area, so the point lies outside it on the axis
    // side.
    QPoint onXAxis() { return QPoint(dataRect().center().x(), dataRect().bottom() + 6); }
    QPoint onYAxis() { return QPoint(dataRect().left() - 6, dataRect().center().y()); }

    void mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Carries the local and the global position, as a real event does, for handlers that read
        // either.
        QMouseEvent event(type, QPointF(pos), QPointF(plot.mapToGlobal(pos)), button, buttons, modifiers);
        QApplication::sendEvent(&plot, &event);
    }
    void press(const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        // For a press the button is both the cause and among those held down.
        mouse(QEvent::MouseButtonPress, pos, button, button, modifiers);
    }
    void moveTo(const QPoint& pos, Qt::MouseButtons buttons = Qt::LeftButton,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A move has no causing button; what makes it a drag is the set of buttons held.
        mouse(QEvent::MouseMove, pos, Qt::NoButton, buttons, modifiers);
    }
    void release(const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton)
    {
        // On release the button is the cause but no longer held.
        mouse(QEvent::MouseButtonRelease, pos, button, Qt::NoButton, modifiers);
    }
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers)
    {
        press(from, modifiers);
        // The stop halfway gives the plot two moves, so that it sees a movement in progress and
        // not just a jump to the end.
        moveTo((from + to) / 2, Qt::LeftButton, modifiers);
        moveTo(to, Qt::LeftButton, modifiers);
        release(to, modifiers);
    }
    void doubleClick(const QPoint& pos)
    {
        // Sends the double-click event alone, without the press and release that come before it in
        // real use.
        mouse(QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    }
    void wheel(const QPoint& pos, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Only the angle is filled in, not the pixel distance; one notch of a common wheel is 120.
        QWheelEvent event(QPointF(pos), QPointF(plot.mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&plot, &event);
    }
    void key(int code)
    {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(&plot, &event);
    }
    void contextMenuAt(const QPoint& pos)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, plot.mapToGlobal(pos));
        QApplication::sendEvent(&plot, &event);
    }

    // Sends a right-click's context-menu event and tells whether a menu was
    // shown; the menu is closed without a choice.
    bool contextMenuShown(const QPoint& pos)
    {
        bool shown = false;
        // Queued before the event is sent because a menu run with exec() blocks in its own event
        // loop, where this timer then fires and closes it. A popup that is not a menu is closed
        // too but reported as false.
        QTimer::singleShot(0, [&shown] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                shown = qobject_cast<QMenu*>(popup) != nullptr;
                popup->close();
            }
        });
        contextMenuAt(pos);
        // If no menu blocked, the timer is still waiting; it has to run now, while the local
        // variable it refers to exists.
        QApplication::processEvents();
        return shown;
    }

    // Counts rising by one per step, from 0 at step 0.
    static QVector<int> ramp(int size)
    {
        QVector<int> counts(size);
        for (int i = 0; i < size; ++i)
            counts[i] = i;
        return counts;
    }

    // 16 steps, all 0 but a count of 1000 at step 3: y runs to 1100.
    QVector<int> showOnePeak()
    {
        QVector<int> counts(16, 0);
        counts[3] = 1000;
        // The number of steps is set first, to match the size of the counts that follow.
        plot.setNumberOfSteps(16);
        plot.setPhaData(counts);
        return counts;
    }

    OstrelProbeSetupPHAPlotWidget plot{nullptr};
};
