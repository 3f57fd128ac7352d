/*
 * Checks two widgets in a running Qt application: a menu that shows its actions' tool tips as the
 * pointer moves over them, and a table item that orders by a key kept under Qt::UserRole. The menu
 * tests send a made-up mouse move, then look at QToolTip's state and at the timers of the tip's
 * window, so they need not wait in real time. QToolTip is one state for the whole process, so the
 * fixture clears it after each test. The item tests compare pairs in both directions, and once let
 * a table sort.
 */
#include "common/widgets/mymenu.h"
#include "common/widgets/myqtablewidgetitem.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimerEvent>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The active action is set before the move is sent, and sendEvent delivers at once, so the menu
// has handled the move when this returns. A null action clears the active one and moves to (1, 1).
void moveOver(myMenu& menu, QAction* action)
{
    menu.setActiveAction(action);
    const QPoint local = action ? menu.actionGeometry(action).center() : QPoint(1, 1);
    QMouseEvent move(QEvent::MouseMove, local, menu.mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&menu, &move);
}

// The tool tip's own window, while it is shown.
QWidget* toolTipWindow()
{
    // QTipLabel is private to Qt, so it can only be found by its class name.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    return nullptr;
}

// A tool tip asked to hide fades out on a short timer of its own (a shown
// one waits seconds before it expires): true when that timer runs; it is
// then fired at once, so the tool tip hides without a wait.
bool hidesOnItsShortTimer()
{
    QWidget* tip = toolTipWindow();
    if (!tip)
        return false;
    for (const QAbstractEventDispatcher::TimerInfo& timer : QAbstractEventDispatcher::instance()->registeredTimers(tip))
        if (timer.interval < 1000) {
            // The event carries the id of the running timer, by which its receiver knows it.
            QTimerEvent fired(timer.timerId);
            QApplication::sendEvent(tip, &fired);
            return !QToolTip::isVisible();
        }
    return false;
}

class ToolTipMenu : public testing::Test {
protected:
    void SetUp() override
    {
        withTip = menu.addAction("Probe A");
        // The outer spaces tell a text passed on unchanged from a trimmed one.
        withTip->setToolTip("  settings of 12.05.  ");
        blankTip = menu.addAction("Probe B");
        blankTip->setToolTip("   ");
        menu.popup(QPoint(50, 50));
    }

    // Gone at once, so that no hide is still pending when the next test
    // shows the same tool tip.
    void TearDown() override
    {
        QToolTip::hideText();
        hidesOnItsShortTimer();
    }

    myMenu menu;
    QAction* withTip = nullptr;
    QAction* blankTip = nullptr;
};

TEST_F(ToolTipMenu, ShowsTheToolTipOfTheActionUnderThePointerAsStored)
{
    moveOver(menu, withTip);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "  settings of 12.05.  ");
}

TEST_F(ToolTipMenu, BlankToolTipsAndNoActionHideIt)
{
    moveOver(menu, withTip);
    ASSERT_TRUE(QToolTip::isVisible());
    // A tip just shown has no timer under a second, so nothing is fired here. This ties the later
    // true results to the moves that follow.
    EXPECT_FALSE(hidesOnItsShortTimer());
    ASSERT_TRUE(QToolTip::isVisible());
    moveOver(menu, blankTip);
    EXPECT_TRUE(hidesOnItsShortTimer());

    moveOver(menu, withTip);
    ASSERT_TRUE(QToolTip::isVisible());
    moveOver(menu, nullptr);
    EXPECT_TRUE(hidesOnItsShortTimer());
}

TEST_F(ToolTipMenu, OtherEventsLeaveAShownToolTip)
{
    moveOver(menu, withTip);
    QEvent other(QEvent::UpdateRequest);
    QApplication::sendEvent(&menu, &other);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "  settings of 12.05.  ");
}

// The caller owns the item until a table takes it over through setItem.
myQTableWidgetItem* itemWith(const QString& text, const QVariant& key)
{
    auto* item = new myQTableWidgetItem(text);
    item->setData(Qt::UserRole, key);
    return item;
}

TEST(SortableItem, SortsByTheHiddenKey)
{
    struct Case {
        QVariant smaller;
        QVariant larger;
    };
    // The pairs mix types on purpose: -3 read as unsigned would exceed 2u, and the later date has
    // the earlier time of day.
    const Case cases[] = {
        {9, 10},
        {-3, 2u},
        {2.5, 3},
        {QVariant(quint64(1) << 40), QVariant(quint64(1) << 41)},
        {QString("10"), QString("9")}, // texts compare as texts
        {QDateTime(QDate(2026, 1, 2), QTime(3, 0)), QDateTime(QDate(2026, 1, 10), QTime(1, 0))},
    };
    for (const Case& c : cases) {
        // The texts run against the keys, so ordering by text would fail both checks.
        std::unique_ptr<myQTableWidgetItem> a(itemWith("zzz", c.smaller));
        std::unique_ptr<myQTableWidgetItem> b(itemWith("aaa", c.larger));
        EXPECT_TRUE(*a < *b) << c.smaller.toString().toStdString();
        EXPECT_FALSE(*b < *a) << c.smaller.toString().toStdString();
    }
}

TEST(SortableItem, ATableSortsNineBeforeTenWhateverTheText)
{
    QTableWidget table(2, 1);
    table.setItem(0, 0, itemWith("ten", 10));
    table.setItem(1, 0, itemWith("nine", 9));
    table.sortItems(0, Qt::AscendingOrder);
    EXPECT_EQ(table.item(0, 0)->text(), "nine");
    EXPECT_EQ(table.item(1, 0)->text(), "ten");
}

} // namespace
