/*
 * Tests the balloon window without waiting for real time or real input. The pending time-out is
 * looked up in the event dispatcher's timer list and fired by sending the timer event by hand, and
 * mouse and wheel events go straight to eventFilter so that its return value can be checked. The
 * other tests cover placement at the screen edges and the look read from QSettings, where a
 * balloon uses the group chosen at construction.
 */
#include "common/widgets/qballoontip.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QList<QAbstractEventDispatcher::TimerInfo> timersOf(QObject* object)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(object);
}

QPoint screenMiddle()
{
    return QGuiApplication::primaryScreen()->availableGeometry().center();
}

// Delivers the time-out at once. Sending the event leaves the timer registered with the
// dispatcher, so a balloon that ends its timer must do so itself. A failed ASSERT here returns
// from this helper alone, and the calling test goes on.
void fireTimeOut(QBalloonTip& balloon)
{
    const auto timers = timersOf(&balloon);
    ASSERT_EQ(timers.size(), 1);
    QTimerEvent event(timers.first().timerId);
    QCoreApplication::sendEvent(&balloon, &event);
}

TEST(BalloonTip, ShowingAgainReplacesThePendingTimeOut)
{
    QWidget plot;
    QBalloonTip balloon(&plot);
    // If each call left the earlier timer running, 1000 of them would be listed below.
    for (int i = 0; i < 1000; ++i)
        balloon.showBalloon("ROI-1", "<b>info</b>", screenMiddle(), -1);
    const auto timers = timersOf(&balloon);
    ASSERT_EQ(timers.size(), 1);
    // -1 stands for the default time-out of 10000 ms.
    EXPECT_EQ(timers.first().interval, 10000);

    balloon.showBalloon("ROI-1", "info", screenMiddle(), 500);
    ASSERT_EQ(timersOf(&balloon).size(), 1);
    EXPECT_EQ(timersOf(&balloon).first().interval, 500);
}

TEST(BalloonTip, TimeOutHidesTheBalloonAndEnds)
{
    QWidget plot;
    QBalloonTip balloon(&plot);
    balloon.showBalloon("title", "text", screenMiddle(), 500);
    ASSERT_TRUE(balloon.isBalloonVisible());
    fireTimeOut(balloon);
    EXPECT_FALSE(balloon.isBalloonVisible());
    EXPECT_TRUE(timersOf(&balloon).isEmpty());
}

TEST(BalloonTip, WithoutTimeOutItStaysAndMovingKeepsAPendingOne)
{
    QWidget plot;
    QBalloonTip balloon(&plot);
    // 0 shows the balloon without a timer.
    balloon.showBalloon("title", "text", screenMiddle(), 0);
    EXPECT_TRUE(balloon.isBalloonVisible());
    EXPECT_TRUE(timersOf(&balloon).isEmpty());

    balloon.showBalloon("title", "text", screenMiddle(), 800);
    balloon.updateBalloonPosition(screenMiddle() + QPoint(10, 10));
    EXPECT_TRUE(balloon.isBalloonVisible());
    ASSERT_EQ(timersOf(&balloon).size(), 1);
    EXPECT_EQ(timersOf(&balloon).first().interval, 800);
    balloon.hideBalloon();
    EXPECT_FALSE(balloon.isBalloonVisible());
}

TEST(BalloonTip, PressOnTheParentOnlyHidesTheBalloonWhileWheelPassesOn)
{
    QWidget plot;
    QBalloonTip balloon(&plot);
    plot.installEventFilter(&balloon);
    balloon.showBalloon("title", "text", screenMiddle(), -1);

    // true from eventFilter means that the event goes no further, so the plot does not see the
    // press that closes the balloon.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(balloon.eventFilter(&plot, &press));
    EXPECT_FALSE(balloon.isBalloonVisible());
    // Hidden: the next press reaches the plot.
    EXPECT_FALSE(balloon.eventFilter(&plot, &press));

    balloon.showBalloon("title", "text", screenMiddle(), -1);
    // An angle delta of 120 is one notch of a common mouse wheel. The wheel hides the balloon too,
    // but false lets the plot still handle it.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    EXPECT_FALSE(balloon.eventFilter(&plot, &wheel));
    EXPECT_FALSE(balloon.isBalloonVisible());

    balloon.showBalloon("title", "text", screenMiddle(), -1);
    // A press on a widget other than the parent is not swallowed and does not hide the balloon.
    QWidget other;
    EXPECT_FALSE(balloon.eventFilter(&other, &press));
    EXPECT_TRUE(balloon.isBalloonVisible());
}

TEST(BalloonTip, ThePlacementFollowsTheScreenEdges)
{
    QWidget plot;
    QBalloonTip balloon(&plot);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    balloon.showBalloon("title", "text", screenMiddle(), 0);
    EXPECT_EQ(balloon.y(), screenMiddle().y() - balloon.height()); // above the point

    const QPoint nearTop(screen.left() + 100, screen.top() + 5);
    balloon.showBalloon("title", "text", nearTop, 0);
    EXPECT_EQ(balloon.y(), nearTop.y()); // below the point
    // The balloon starts 18 pixels left of the point but at least 2 inside the screen: with the
    // point at 100, 82 is used.
    EXPECT_EQ(balloon.x(), qMax(nearTop.x() - 18, screen.left() + 2));

    const QPoint nearRight(screen.right() - 3, screen.center().y());
    balloon.showBalloon("title", "text", nearRight, 0);
    EXPECT_LE(balloon.x() + balloon.width(), screen.right() - 2);

    // 18 pixels to the left of this point would be off the screen, so the limit of 2 applies.
    const QPoint nearLeft(screen.left(), screen.center().y());
    balloon.showBalloon("title", "text", nearLeft, 0);
    EXPECT_GE(balloon.x(), screen.left() + 2);
}

TEST(BalloonTip, ColoursComeFromTheGroupOfItsProgram)
{
    // Stored before the balloons are made, since the constructor already takes its colours from
    // here.
    QSettings().setValue("preferences/spectrumplot/roi/colorBalloonBack", QColor(Qt::yellow));
    QSettings().setValue("preferences/model/peak/colorBalloonBack", QColor(Qt::green));
    QSettings().setValue("preferences/model/peak/colorBalloonText", QColor(Qt::red));
    QSettings().setValue("preferences/model/peak/colorBalloonTransparency", 50);

    QWidget plot;
    QBalloonTip analysis(&plot);
    EXPECT_EQ(analysis.settingsGroup(), "preferences/spectrumplot/roi");
    // Asking for Inactive here and Disabled below shows that the colour is not set for the active
    // state alone.
    EXPECT_EQ(analysis.palette().color(QPalette::Inactive, QPalette::Window), QColor(Qt::yellow));
    EXPECT_EQ(analysis.palette().color(QPalette::WindowText), QColor(Qt::black));
    // No transparency is stored here for this group, which gives the default opacity of 0.8.
    EXPECT_NEAR(analysis.windowOpacity(), 0.8, 0.01);

    QBalloonTip acquisition(&plot, QBalloonTip::AcquisitionSettings);
    EXPECT_EQ(acquisition.palette().color(QPalette::Disabled, QPalette::Window), QColor(Qt::green));
    EXPECT_EQ(acquisition.palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_NEAR(acquisition.windowOpacity(), 0.5, 0.01);

    QSettings().setValue("preferences/model/peak/colorBalloonBack", QColor(Qt::blue));
    acquisition.applyColorsFromSettings();
    EXPECT_EQ(acquisition.palette().color(QPalette::Window), QColor(Qt::blue));
}

TEST(BalloonTip, StoredColoursAreThoseOfItsGroup)
{
    QWidget plot;
    QBalloonTip analysis(&plot);
    QBalloonTip acquisition(&plot, QBalloonTip::AcquisitionSettings);
    EXPECT_EQ(analysis.storedTextColor(), QColor(Qt::black));
    EXPECT_EQ(analysis.storedBackColor(), QColor(100, 149, 237));

    // Storing writes to QSettings and leaves the palette alone until applyColorsFromSettings is
    // called.
    analysis.storeTextColor(QColor(1, 2, 3));
    analysis.storeBackColor(QColor(4, 5, 6));
    EXPECT_EQ(QSettings().value("preferences/spectrumplot/roi/colorBalloonText").value<QColor>(), QColor(1, 2, 3));
    EXPECT_EQ(QSettings().value("preferences/spectrumplot/roi/colorBalloonBack").value<QColor>(), QColor(4, 5, 6));
    // The other group still answers with its default.
    EXPECT_EQ(acquisition.storedTextColor(), QColor(Qt::black));
    EXPECT_EQ(analysis.palette().color(QPalette::Window), QColor(100, 149, 237)) << "shown only when applied";
    analysis.applyColorsFromSettings();
    EXPECT_EQ(analysis.palette().color(QPalette::Window), QColor(4, 5, 6));
    EXPECT_EQ(analysis.palette().color(QPalette::WindowText), QColor(1, 2, 3));
}

} // namespace
