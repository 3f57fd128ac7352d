/*
 * Checks a menu that shows the tool tip of the action under the pointer, and a table item that
 * sorts by the value stored under Qt::UserRole instead of by its text. The menu tests send mouse
 * moves to a popped-up menu and read the outcome from QToolTip, whose state is shared by the whole
 * application, so the fixture hides the tip after each test. The item tests compare two items
 * directly, then let a QTableWidget sort them.
 */
#include "common/widgets/mymenu.h"
#include "common/widgets/myqtablewidgetitem.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The event is delivered synchronously, so a tool tip can be checked right after the call. A null
// action clears the active action and moves to (1, 1) instead.
void moveOver(myMenu& menu, QAction* action)
{
    menu.setActiveAction(action);
    const QPoint local = action ? menu.actionGeometry(action).center() : QPoint(1, 1);
    QMouseEvent move(QEvent::MouseMove, local, menu.mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&menu, &move);
}

class ToolTipMenu : public testing::Test {
protected:
    void SetUp() override
    {
        withTip = menu.addAction("Probe A");
        // The outer spaces must come back unchanged from QToolTip::text().
        withTip->setToolTip("  settings of 12.05.  ");
        blankTip = menu.addAction("Probe B");
        blankTip->setToolTip("   ");
        menu.popup(QPoint(50, 50));
    }

    void TearDown() override { QToolTip::hideText(); }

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
    // The tool tip fades out on a timer of its own.
    moveOver(menu, blankTip);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));

    moveOver(menu, withTip);
    ASSERT_TRUE(QToolTip::isVisible());
    moveOver(menu, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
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
    // Mixed types must compare by value: -3 turned into an unsigned number would exceed 2, and
    // 2^40 and 2^41 cut to 32 bits would both be 0.
    const Case cases[] = {
        {9, 10},
        {-3, 2u},
        {2.5, 3},
        {QVariant(quint64(1) << 40), QVariant(quint64(1) << 41)},
        {QString("10"), QString("9")}, // texts compare as texts
        {QDateTime(QDate(2026, 1, 2), QTime(3, 0)), QDateTime(QDate(2026, 1, 10), QTime(1, 0))},
    };
    for (const Case& c : cases) {
        // The texts are in the opposite order, "aaa" before "zzz", so a comparison by text would
        // fail both checks.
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
