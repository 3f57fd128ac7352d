/*
 * Drives the calibration dialog through its own widgets and compares what it shows, plots and
 * emits. DialogDriver types texts into the table; the dialog refits its line after edits, and the
 * tests read the outcome back from the title, the Diff. column, the Apply buttons and the plot's
 * two curves. Pairs can leave by the table's menu, by a button or by the plot's menu, and the
 * table and plot must agree afterwards. The title outlives the pairs it came from, so a test has
 * to know which usable line came last. The final test runs the dialog modally and closes it from a
 * callback.
 */
#include "common/ostrelcalibration.h"

#include "common/ostrelcalibplotwidget.h"
#include "tests/support/modaldialog.h"
#include "tests/support/widgetlookup.h"
#include "trazor/ctrazor.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes the numbers as texts, so a comparison also pins how the dialog formats them: titleOf("0",
// "0.05") ends in "Value = [0] + [0.05] x channel".
QString titleOf(const QString& intercept, const QString& slope)
{
    return QStringLiteral("Probe calibration: Value = [%1] + [%2] x channel").arg(intercept, slope);
}

// The line before any fit: intercept 0 and slope 1, which leaves counts unchanged.
const QString startTitle = titleOf("0", "1");

// Holds texts rather than numbers, so that cases can type blanks, "abc" or "1e999" just as a user
// might.
struct Pair {
    QString counts;
    QString value;
};

// Types into a calibration dialog and reads it back the way a user sees it.
class DialogDriver {
public:
    // Keeps only a reference, so the dialog must outlive its driver.
    explicit DialogDriver(OstrelCalibration& dialog) : dialog_(dialog) {}

    QTableWidget* table() const { return dialog_.findChild<QTableWidget*>("tableWidget"); }
    QPushButton* button(const char* name) const { return dialog_.findChild<QPushButton*>(name); }
    OstrelCalibPlotWidget* plot() const { return dialog_.findChild<OstrelCalibPlotWidget*>(); }
    // Curve 0 holds the pairs and curve 1 the fitted line, which has two points when it is drawn
    // and none otherwise.
    int plottedPoints() const { return plot()->trazor()->getCurveSize(0); }
    int plottedLineEnds() const { return plot()->trazor()->getCurveSize(1); }

    // The row must already have its items; the dialog, not the driver, adds rows.
    void type(int row, int column, const QString& text) const { table()->item(row, column)->setText(text); }
    void typePairs(const std::vector<Pair>& pairs) const
    {
        // Counts go in before the value, because a value in the last row is what makes the dialog
        // append the row that the next pair needs.
        for (int row = 0; row < static_cast<int>(pairs.size()); ++row) {
            type(row, 0, pairs[row].counts);
            type(row, 1, pairs[row].value);
        }
    }
    // Counts 100, 200, ... and values 1, 2, ... in rows 0 to n - 1.
    void typeRegularPairs(int n) const
    {
        for (int row = 0; row < n; ++row) {
            type(row, 0, QString::number(100 * (row + 1)));
            type(row, 1, QString::number(row + 1));
        }
    }
    // Reads the whole table, so the empty last row shows up as a trailing "" in the expected
    // lists.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int row = 0; row < table()->rowCount(); ++row)
            texts << table()->item(row, c)->text();
        return texts;
    }
    // Both Apply buttons, which always share their state.
    bool applyEnabled() const
    {
        // Checks on each call that the two buttons agree, so a test that asks for one state covers
        // both.
        const bool apply = button("pushButtonApply")->isEnabled();
        EXPECT_EQ(apply, button("pushButtonApplyToAll")->isEnabled());
        return apply;
    }

    // Right-clicks the marker of the point in the plot and chooses "Remove
    // data point"; false when the menu does not offer it.
    bool removeInPlot(const QPointF& point) const
    {
        CTrazor* engine = plot()->trazor();
        // The layout size is set by hand, so the point can be turned into a pixel without showing
        // the dialog.
        engine->setLayoutSize(300, 300);
        const auto menu = plot()->createContextMenu(QPoint(engine->DC2WCx(point.x()), engine->DC2WCy(point.y())));
        for (QAction* action : menu->actions()) {
            if (action->text() == "Remove data point") {
                action->trigger();
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<QMenu> menuAtRow(int row) const
    {
        // A negative row stands for no current cell at all, which the menu must tell apart from an
        // empty row.
        if (row >= 0)
            table()->setCurrentCell(row, 0);
        else
            table()->setCurrentItem(nullptr);
        return dialog_.createTableMenu();
    }

private:
    OstrelCalibration& dialog_;
};

class CalibrationDialog : public testing::Test {
protected:
    // Declared before form, which refers to it: members are built in this order and destroyed in
    // reverse.
    OstrelCalibration dialog{nullptr};
    DialogDriver form{dialog};
};

QStringList texts(const QMenu& menu)
{
    QStringList list;
    for (const QAction* action : menu.actions())
        list << action->text();
    return list;
}

// States come in menu order: add a row, remove the selected row, clear the table.
std::vector<bool> enabledStates(const QMenu& menu)
{
    std::vector<bool> states;
    for (const QAction* action : menu.actions())
        states.push_back(action->isEnabled());
    return states;
}

} // namespace

TEST_F(CalibrationDialog, StartsEmptyWithEveryButtonDisabled)
{
    EXPECT_EQ(dialog.objectName(), "OstrelCalibration");
    EXPECT_EQ(dialog.windowTitle(), startTitle);
    EXPECT_EQ(dialog.windowType(), Qt::Tool);
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    // The size without a stored geometry; the modal test at the end shows a saved one taking its
    // place.
    EXPECT_EQ(dialog.size(), QSize(600, 400));
    ASSERT_EQ(form.table()->rowCount(), 1);
    EXPECT_EQ(form.column(0), QStringList{""});
    for (const char* name : {"pushButtonClearRow", "pushButtonClearTable", "pushButtonApply", "pushButtonApplyToAll"})
        EXPECT_FALSE(form.button(name)->isEnabled()) << name;

    ASSERT_EQ(form.table()->columnCount(), 3);
    EXPECT_EQ(form.table()->horizontalHeaderItem(2)->text(), "Diff.");
    const Qt::ItemFlags typed = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    EXPECT_EQ(form.table()->item(0, 0)->flags(), typed);
    EXPECT_EQ(form.table()->item(0, 1)->flags(), typed);
    // The differences are worked out by the dialog, so this column must not accept typing.
    EXPECT_FALSE(form.table()->item(0, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(form.table()->item(0, 1)->textAlignment(), 130);
}

// The Diff. column shows the fitted minus the given value in thousandths;
// the title follows only usable lines; a cell that is no finite number
// leaves its row out of the fit, as typed and without a difference.
TEST(CalibrationDialogFit, FitsTheCompletePairs)
{
    struct Case {
        const char* name;
        std::vector<Pair> pairs;
        QString title;
        QStringList diffs; // of the typed rows
        bool apply;
        int lineEnds;
    };
    // One pair gives a line through the origin: 5 / 100 = 0.05. Two values at counts 10 are
    // averaged, so 2 / 10 = 0.2, and the fitted 2 differs from 1 and 3 by 1000 and -1000
    // thousandths. For the three pairs the means are 1 and 2/3, the slope is 1 / 2 and the
    // intercept 2/3 - 0.5 = 0.166667; at counts 1 the line gives 0.666667, hence -333. In the last
    // case each number is finite, but 1e308 + 1.5e308 exceeds the largest double, about 1.8e308.
    const Case cases[] = {
        {"one pair", {{"100", "5"}}, titleOf("0", "0.05"), {"0"}, true, 2},
        {"one pair at counts 0", {{"0", "5"}}, startTitle, {"-5000"}, false, 0},
        {"one counts value twice", {{"10", "1"}, {"10", "3"}}, titleOf("0", "0.2"), {"1000", "-1000"}, true, 2},
        {"two pairs", {{"0", "1"}, {"10", "21"}}, titleOf("1", "2"), {"0", "0"}, true, 2},
        {"three pairs",
         {{"0", "0"}, {"1", "1"}, {"2", "1"}},
         titleOf("0.166667", "0.5"),
         {"167", "-333", "167"},
         true,
         2},
        {"blanks around numbers", {{" 100 ", " 5"}}, titleOf("0", "0.05"), {"0"}, true, 2},
        {"infinite counts", {{"inf", "5"}, {"100", "5"}}, titleOf("0", "0.05"), {"", "0"}, true, 2},
        {"value not a number", {{"100", "nan"}, {"200", "10"}}, titleOf("0", "0.05"), {"", "0"}, true, 2},
        {"no usable numbers",
         {{"-inf", "1"}, {"1e999", "2"}, {"abc", "3"}, {"1,5", "4"}, {"7", "-1e999"}, {"200", "10"}},
         titleOf("0", "0.05"),
         {"", "", "", "", "", "0"},
         true,
         2},
        {"sums beyond the double range", {{"1e308", "1"}, {"1.5e308", "2"}}, startTitle, {"", ""}, false, 0},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case, since an unusable fit would otherwise still show the title
        // of the case before.
        OstrelCalibration dialog(nullptr);
        const DialogDriver form(dialog);
        form.typePairs(c.pairs);
        EXPECT_EQ(dialog.windowTitle(), c.title) << c.name;
        // Cut to the typed rows, which leaves out the empty row that the dialog appended.
        EXPECT_EQ(form.column(2).mid(0, c.pairs.size()), c.diffs) << c.name;
        EXPECT_EQ(form.column(0).mid(0, 1), QStringList{c.pairs.front().counts}) << c.name << ": kept as typed";
        EXPECT_EQ(form.applyEnabled(), c.apply) << c.name;
        EXPECT_EQ(form.plottedLineEnds(), c.lineEnds) << c.name;
    }
}

// A line that cannot be used leaves Apply disabled and the last usable line
// in the title, so Apply only ever hands on a finite line.
TEST_F(CalibrationDialog, AnUnusableFitDisablesApplyAndKeepsTheTitle)
{
    form.typePairs({{"0", "1"}, {"10", "21"}});
    ASSERT_TRUE(form.applyEnabled());
    // Each of these edits triggers a fit of its own. Had the pairs (0, 1) and (1e308, 21) given a
    // usable line, the title would have moved on, so the check below covers the step between as
    // well.
    form.type(1, 0, "1e308");
    form.type(0, 0, "1.5e308");
    EXPECT_FALSE(form.applyEnabled());
    EXPECT_EQ(dialog.windowTitle(), titleOf("1", "2"));
    EXPECT_EQ(form.plottedLineEnds(), 0);
    EXPECT_EQ(form.column(2), (QStringList{"", "", ""}));

    QSignalSpy applied(&dialog, &OstrelCalibration::updateCalibration);
    // A click on a disabled button does nothing in Qt, so no signal may arrive.
    form.button("pushButtonApply")->click();
    form.button("pushButtonApplyToAll")->click();
    EXPECT_EQ(applied.count(), 0);
}

TEST_F(CalibrationDialog, ARowThatStopsBeingCompleteLosesItsDifference)
{
    // The line is 0.3333 + 0.05 x counts: at 200 it gives 10.3333 against 11, hence -667. Without
    // the middle pair, (100, 5) and (300, 15) lie exactly on 0.05 x counts, so both differences
    // become 0.
    form.typePairs({{"100", "5"}, {"200", "11"}, {"300", "15"}});
    EXPECT_EQ(form.column(2), (QStringList{"333", "-667", "333", ""}));
    form.type(1, 0, "two hundred");
    EXPECT_EQ(form.column(2), (QStringList{"0", "", "0", ""}));
    EXPECT_EQ(form.plottedPoints(), 2);
}

TEST_F(CalibrationDialog, AValueInTheLastRowAddsARowUpToTwelve)
{
    form.type(0, 0, "5");
    EXPECT_EQ(form.table()->rowCount(), 1) << "counts alone add no row";
    for (int row = 0; row < 12; ++row) {
        form.type(row, 0, QString::number(100 * (row + 1)));
        form.type(row, 1, QString::number(row + 1));
        // Row 0 gives 2 rows and row 10 gives 12; the value in row 11 finds the table full and
        // adds none.
        EXPECT_EQ(form.table()->rowCount(), std::min(row + 2, 12)) << row;
    }
    const auto menu = form.menuAtRow(11);
    ASSERT_EQ(texts(*menu).value(0), "Add new row");
    // At the limit the entry stays enabled, but choosing it must leave twelve rows.
    EXPECT_TRUE(menu->actions().at(0)->isEnabled());
    menu->actions().at(0)->trigger();
    EXPECT_EQ(form.table()->rowCount(), 12);
    EXPECT_EQ(form.plottedPoints(), 12);
}

TEST_F(CalibrationDialog, TableMenuFollowsTheCurrentRow)
{
    EXPECT_EQ(texts(*form.menuAtRow(-1)), (QStringList{"Add new row", "Remove selected row", "Clear table"}));
    // Without a current cell even adding a row is disabled.
    EXPECT_EQ(enabledStates(*form.menuAtRow(-1)), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(enabledStates(*form.menuAtRow(0)), (std::vector<bool>{true, false, false}));
    form.typePairs({{"100", "5"}, {"200", "10"}});
    // Row 2 is the empty last row: there is nothing to remove in it, but two pairs to clear.
    EXPECT_EQ(enabledStates(*form.menuAtRow(2)), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(enabledStates(*form.menuAtRow(0)), (std::vector<bool>{true, true, true}));

    // "Add new row" appends an empty row; Apply stays as the fit left it.
    form.menuAtRow(2)->actions().at(0)->trigger();
    // Two pairs and the empty last row make three; the new row is the fourth.
    EXPECT_EQ(form.table()->rowCount(), 4);
    EXPECT_TRUE(form.applyEnabled());

    // "Remove selected row" on row 0 leaves (200, 10) and the empty rows.
    form.menuAtRow(0)->actions().at(1)->trigger();
    EXPECT_EQ(form.column(0), (QStringList{"200", "", ""}));
    EXPECT_EQ(form.plottedPoints(), 1);

    form.menuAtRow(0)->actions().at(2)->trigger();
    EXPECT_EQ(form.column(0), QStringList{""});
}

TEST_F(CalibrationDialog, ClearButtonsFollowTheSelectionAndTheTable)
{
    form.typePairs({{"100", "5"}});
    EXPECT_TRUE(form.button("pushButtonClearTable")->isEnabled());
    // Row 1 is the empty row that was appended when the pair became complete.
    form.table()->setCurrentCell(1, 0);
    EXPECT_FALSE(form.button("pushButtonClearRow")->isEnabled()) << "the empty row";
    form.table()->setCurrentCell(0, 0);
    EXPECT_TRUE(form.button("pushButtonClearRow")->isEnabled());

    form.button("pushButtonClearRow")->click();
    // Removing the only pair leaves the one empty row, the same table as at the start.
    EXPECT_EQ(form.column(0), QStringList{""});
    EXPECT_FALSE(form.applyEnabled());
    EXPECT_EQ(form.plottedPoints(), 0);
    EXPECT_FALSE(form.button("pushButtonClearTable")->isEnabled());
}

// After "Clear table" the title keeps the last usable line while both Apply
// buttons are disabled; the next edit fits afresh.
TEST_F(CalibrationDialog, ClearTableKeepsTheTitleAndDisablesApply)
{
    form.typePairs({{"0", "1"}, {"10", "21"}});
    form.button("pushButtonClearTable")->click();
    EXPECT_EQ(form.column(0), QStringList{""});
    EXPECT_EQ(dialog.windowTitle(), titleOf("1", "2"));
    EXPECT_FALSE(form.applyEnabled());
    EXPECT_FALSE(form.button("pushButtonClearTable")->isEnabled());
    EXPECT_EQ(form.plottedPoints(), 0);
    EXPECT_EQ(form.plottedLineEnds(), 0);

    form.typePairs({{"100", "5"}});
    // Only the new pair counts: 5 / 100 = 0.05, with nothing left of the cleared ones.
    EXPECT_EQ(dialog.windowTitle(), titleOf("0", "0.05"));
    EXPECT_TRUE(form.applyEnabled());
}

// Row removal at the twelve-row limit: the table again ends with an empty
// row for the next pair, whether the row goes by button or from the plot.
TEST_F(CalibrationDialog, RemovingARowAtTheLimitRestoresTheEmptyLastRow)
{
    form.typeRegularPairs(12);
    ASSERT_EQ(form.table()->rowCount(), 12);
    form.table()->setCurrentCell(3, 0);
    form.button("pushButtonClearRow")->click();
    EXPECT_EQ(form.table()->rowCount(), 12);
    // Row 3 held the value 4, so 5 and 6 move up behind 3. Eleven pairs remain, and an empty row
    // is appended to make twelve again.
    EXPECT_EQ(form.column(1).mid(2, 3), (QStringList{"3", "5", "6"}));
    EXPECT_EQ(form.column(1).last(), "");
    EXPECT_EQ(form.plottedPoints(), 11);

    // Fills the last row again, so that removal from the plot also starts from a full table.
    form.type(11, 0, "400");
    form.type(11, 1, "4");
    ASSERT_EQ(form.column(1).last(), "4");
    // The pair (700, 7) has moved up to row 5 by now, so it has to be found by its numbers, not by
    // its first position.
    ASSERT_TRUE(form.removeInPlot({700, 7}));
    EXPECT_EQ(form.table()->rowCount(), 12);
    EXPECT_FALSE(form.column(0).contains("700"));
    EXPECT_EQ(form.column(1).last(), "");
    EXPECT_EQ(form.plottedPoints(), 11);
}

// Of two rows with the same pair the upper one goes; "1e2" and "100" are the
// same counts.
TEST_F(CalibrationDialog, RemovingADuplicatePairInThePlotRemovesTheUpperRow)
{
    form.typePairs({{"300", "7"}, {"100", "5"}, {"1e2", "5.0"}});
    ASSERT_TRUE(form.removeInPlot({100, 5}));
    // The text "1e2" that remains shows that the upper row went; compared as numbers the two pairs
    // are equal.
    EXPECT_EQ(form.column(0), (QStringList{"300", "1e2", ""}));
    EXPECT_EQ(form.plottedPoints(), 2);
    // Two pairs with different counts lie exactly on their line, so both differences are 0.
    EXPECT_EQ(form.column(2).mid(0, 2), (QStringList{"0", "0"}));
}

// The plot's signal for a pair that no row holds changes nothing.
TEST_F(CalibrationDialog, RemovalOfAnUnknownPairChangesNothing)
{
    form.typePairs({{"100", "5"}});
    // Emitted by hand with matching counts but another value: both numbers must agree before a row
    // goes.
    emit form.plot()->dataPointRemoved(100, 6);
    EXPECT_EQ(form.column(0), (QStringList{"100", ""}));
}

TEST_F(CalibrationDialog, ApplyEmitsTheLineAndTheDialogStaysOpen)
{
    dialog.show();
    form.typePairs({{"0", "1"}, {"10", "21"}});
    QSignalSpy applied(&dialog, &OstrelCalibration::updateCalibration);
    form.button("pushButtonApply")->click();
    form.button("pushButtonApplyToAll")->click();
    form.button("pushButtonApply")->click();
    ASSERT_EQ(applied.count(), 3);
    // The third argument tells Apply to All from Apply. The second plain Apply shows that the flag
    // is not carried over from the click before.
    const bool flags[] = {false, true, false};
    for (int i = 0; i < 3; ++i) {
        // The intercept comes first, then the slope: 1 + 2 x counts passes through (0, 1) and (10,
        // 21).
        EXPECT_DOUBLE_EQ(applied.at(i).at(0).toDouble(), 1.0);
        EXPECT_DOUBLE_EQ(applied.at(i).at(1).toDouble(), 2.0);
        EXPECT_EQ(applied.at(i).at(2).toBool(), flags[i]);
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(form.column(0), (QStringList{"0", "10", ""}));
    EXPECT_TRUE(form.applyEnabled());
    // The table, the pairs and the line paint.
    EXPECT_FALSE(dialog.grab().isNull());
}

// Neither Escape nor Enter does anything: Enter would otherwise press one of
// the dialog's buttons.
TEST_F(CalibrationDialog, EscapeAndEnterDoNothing)
{
    dialog.show();
    form.typePairs({{"0", "1"}, {"10", "21"}});
    QSignalSpy applied(&dialog, &OstrelCalibration::updateCalibration);
    // QDialog answers Escape with this signal by default, so its count shows whether the key got
    // through.
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    // Keys go to the dialog and to the table, since the table sees a key first when it has the
    // focus. The casts give both pointers the one type that the list needs.
    for (QWidget* target : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(form.table())}) {
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(rejected.count(), 0);
    EXPECT_EQ(applied.count(), 0);
    EXPECT_EQ(form.column(0), (QStringList{"0", "10", ""}));
}

// As the programs use it: modal, deleted on close. Escape leaves it open; the
// close button ends exec(), and the geometry it saves is the next dialog's.
TEST(CalibrationDialogModal, ClosingSavesTheGeometryForTheNextDialog)
{
    // Created with new because closing deletes it; an object on the stack must not be deleted that
    // way.
    auto* dialog = new OstrelCalibration(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Turns null when the dialog is destroyed, so the deletion can be checked without touching the
    // old pointer.
    QPointer<OstrelCalibration> alive(dialog);
    bool openAfterEscape = false;
    bool wasModal = false;
    // Set up before exec(), which blocks until the dialog closes. The callback stores its findings
    // in locals, because the dialog no longer exists when they are checked.
    whenModal<OstrelCalibration>([&](OstrelCalibration* shown) {
        wasModal = shown == alive;
        QTest::keyClick(shown, Qt::Key_Escape);
        openAfterEscape = shown->isVisible();
        // Differs from the starting size of 600 x 400, so the next dialog can only match it by
        // reading the saved geometry.
        shown->resize(720, 510);
        shown->close();
    });
    dialog->exec();
    // Lets pending deletions finish before alive is checked; from here on the dialog pointer must
    // not be used.
    runDeferredDeletes();
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(QSettings().contains("preferences/calibration/geometry"));

    OstrelCalibration next(nullptr);
    EXPECT_EQ(next.size(), QSize(720, 510));
}
