/*
 * Drives the dwell and total time dialog through its own widgets and checks what a user's OK,
 * cancel or edit leaves behind. The fixture shows the dialog without exec(), so a test can type,
 * click and look at it in between. Outcomes are read from four places: the dialog's result, its
 * public fields, the recorded message boxes and the two unit keys in QSettings. Those keys link
 * one dialog to the next, so a test that wants certain units stores them before open(). Several
 * tests also count on the keys being absent when they begin.
 */
#include "acquisition/ostrelmcssetup.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"
#include "tests/support/widgetlookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

// Both keys must be spelled as the dialog spells them. With another spelling the checks that
// nothing was stored would pass without testing anything.
const QString dwellUnitKey = QStringLiteral("preferences/mcssetup/unitDwellTime");
const QString totalUnitKey = QStringLiteral("preferences/mcssetup/unitTotalTime");

// The codes are the item data of both unit lists and also the numbers kept in the settings. The
// enum is unscoped so that it converts to int in the tables and in setValue().
enum Unit { Milliseconds = 2, Seconds = 3, Minutes = 4, Hours = 5, Days = 6, Weeks = 7 };

// Opens the dialog as the unit does (without blocking on exec) and reaches
// its controls by their object names.
class McsSetupDialog : public testing::Test {
protected:
    // Calling it again replaces the dialog: the new one is built before the old one is destroyed,
    // and it selects its units from the settings as they are at that moment.
    void open()
    {
        dialog = std::make_unique<OstrelMCSSetup>();
        dialog->show();
    }

    // Looks the control up at each call and keeps no pointer, because open() may have replaced the
    // dialog since the last lookup.
    template <class Control>
    Control* control(const char* name) const
    {
        return findControl<Control>(dialog.get(), name);
    }

    QDoubleSpinBox* dwellBox() const { return control<QDoubleSpinBox>("doubleSpinBoxDwellTime"); }
    QDoubleSpinBox* totalBox() const { return control<QDoubleSpinBox>("doubleSpinBoxTotalTime"); }
    QComboBox* dwellUnits() const { return control<QComboBox>("comboBoxDwellTimeUnits"); }
    QComboBox* totalUnits() const { return control<QComboBox>("comboBoxTotalTimeUnits"); }
    QSpinBox* stepBox() const { return control<QSpinBox>("spinBoxMaxSteps"); }
    QCheckBox* slaveBox() const { return control<QCheckBox>("checkBoxSlave"); }

    // Selects by code, not by position. A code that the list does not offer gives index -1, which
    // leaves the list with no selection.
    static void selectUnit(QComboBox* list, int code) { list->setCurrentIndex(list->findData(code)); }

    // Units go in before values, since the step box is recalculated when a time changes but not
    // when a unit does. In this order the last setValue() already sees the right units.
    void enter(double dwell, int dwellCode, double total, int totalCode)
    {
        selectUnit(dwellUnits(), dwellCode);
        selectUnit(totalUnits(), totalCode);
        dwellBox()->setValue(dwell);
        totalBox()->setValue(total);
    }

    void clickOk() { QTest::mouseClick(control<QPushButton>("pushButtonOK"), Qt::LeftButton); }
    void clickCancel() { QTest::mouseClick(control<QPushButton>("pushButtonCancel"), Qt::LeftButton); }

    // The result alone can't tell an open dialog from a cancelled one, because QDialog::Rejected
    // is also 0. Visibility makes the difference.
    bool stillOpen() const { return dialog->isVisible() && dialog->result() == 0; }

    // The count is asserted first, so that shown()[0] is not read from an empty list. A failed
    // ASSERT leaves this helper only; the calling test goes on with its remaining checks.
    static void expectInvalidValueBox(const QString& text)
    {
        const RecordingMessages& messages = TestEnvironment::messages();
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.shown()[0].parentObjectName, "OstrelMCSSetup");
        const MessageRequest& box = messages.last();
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.title, "Invalid value");
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // True if at least one key exists, so expecting false covers both. A new QSettings object sees
    // what the dialog stored, as objects for the same store share their values within the process.
    static bool unitKeysWritten()
    {
        const QSettings settings;
        return settings.contains(dwellUnitKey) || settings.contains(totalUnitKey);
    }

    // Null until open() has run, so the accessors and clicks need an open() before them.
    std::unique_ptr<OstrelMCSSetup> dialog;
};

// --- OK on the entered times ------------------------------------------------

struct OkCase {
    // Becomes part of the test's name, so it must be unique in the table and consist of letters
    // and digits.
    const char* name;
    double dwell;
    int dwellCode;
    double total;
    int totalCode;
    // The short text "too many" is a marker that the test replaces with the full tooManySteps
    // message.
    const char* message; // nullptr: accepted
    // Compared for accepted rows only. A refused row carries 0 here, and the test checks for zero
    // by itself.
    int steps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OkCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const OkCase& c, std::ostream* os)
{
    *os << c.name;
}

const QString tooManySteps = QStringLiteral("Too many steps: the total time holds more than 2147483647 dwell times");

// Expected steps are total divided by dwell, rounded up: 10 s / 3 s = 3.33 gives 4, and 1 s / 7 ms
// = 142.86 gives 143. A zero total means 0 steps and is exempt from the rule that the total must
// not be below the dwell time. At the upper end 10737418.235 s / 0.005 s is exactly 2147483647,
// while one more millisecond gives 2147483647.2, which rounds up past the limit.
const OkCase okCases[] = {
    {"OneSecondOverTenSeconds", 1, Seconds, 10, Seconds, nullptr, 10},
    {"RoundsUpToWholeSteps", 3, Seconds, 10, Seconds, nullptr, 4},
    {"RoundsUpAcrossUnits", 7, Milliseconds, 1, Seconds, nullptr, 143},
    {"ZeroTotalAcquiresWithoutEnd", 1, Seconds, 0, Seconds, nullptr, 0},
    {"ZeroTotalWithShortestDwell", 5, Milliseconds, 0, Seconds, nullptr, 0},
    {"FiveMillisecondsPass", 5, Milliseconds, 10, Seconds, nullptr, 2000},
    {"FourMillisecondsRefused", 4, Milliseconds, 10, Seconds, "Dwell value cannot be lower than 5ms", 0},
    {"JustBelowFiveMillisecondsRefused", 0.004, Seconds, 10, Seconds, "Dwell value cannot be lower than 5ms", 0},
    {"ZeroDwellRefused", 0, Seconds, 10, Seconds, "Dwell value cannot be zero for master device", 0},
    {"ZeroDwellRefusedWithZeroTotal", 0, Minutes, 0, Seconds, "Dwell value cannot be zero for master device", 0},
    {"DwellAboveTotalRefused", 2, Minutes, 60, Seconds, "Total time cannot be lower than Dwell", 0},
    {"DwellEqualToTotalPasses", 1, Minutes, 60, Seconds, nullptr, 1},
    // Quotients that doubles put just above a whole number stay that number.
    {"NineMillisecondsOverNineSeconds", 0.009, Seconds, 9, Seconds, nullptr, 1000},
    {"EighteenMillisecondsOverNineSeconds", 0.018, Seconds, 9, Seconds, nullptr, 500},
    // The unit's step count is a signed 32-bit value.
    {"LargestStepCountPasses", 0.005, Seconds, 10737418.235, Seconds, nullptr, 2147483647},
    {"FractionOfAStepTooManyRefused", 0.005, Seconds, 10737418.236, Seconds, "too many", 0},
    {"OneStepTooManyRefused", 0.005, Seconds, 10737418.240, Seconds, "too many", 0},
    {"TwoHundredDaysOfFiveMillisecondsRefused", 5, Milliseconds, 200, Days, "too many", 0},
    {"TwoHundredWeeksOfFiveMillisecondsRefused", 5, Milliseconds, 200, Weeks, "too many", 0},
};

class McsSetupOk : public McsSetupDialog, public testing::WithParamInterface<OkCase> {};

// An accepted row must close the dialog, fill its fields and store both units. A refused row must
// show one box and change none of these.
TEST_P(McsSetupOk, AcceptsOrRefusesWithTheMessage)
{
    const OkCase& c = GetParam();
    open();
    enter(c.dwell, c.dwellCode, c.total, c.totalCode);
    clickOk();

    if (!c.message) {
        EXPECT_EQ(TestEnvironment::messages().count(), 0);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->maxSteps, c.steps);
        // The expected value goes through the dialog's own toSeconds(), whose factors are checked
        // separately in SecondsPerTimeUnitCode.
        EXPECT_DOUBLE_EQ(dialog->dwellTime, OstrelMCSSetup::toSeconds(c.dwell, c.dwellCode));
        EXPECT_DOUBLE_EQ(dialog->totalTime, OstrelMCSSetup::toSeconds(c.total, c.totalCode));
        EXPECT_FALSE(dialog->slave);
        const QSettings settings;
        EXPECT_EQ(settings.value(dwellUnitKey).toInt(), c.dwellCode);
        EXPECT_EQ(settings.value(totalUnitKey).toInt(), c.totalCode);
        return;
    }

    // Compared as QString, because == on two char pointers would compare addresses and not the
    // text.
    expectInvalidValueBox(QString::fromLatin1(c.message) == "too many" ? tooManySteps
                                                                        : QString::fromLatin1(c.message));
    EXPECT_TRUE(stillOpen());
    // The fields still hold their starting zeros, so a caller can't pick up half of a refused
    // entry.
    EXPECT_EQ(dialog->maxSteps, 0);
    EXPECT_EQ(dialog->dwellTime, 0.0);
    EXPECT_EQ(dialog->totalTime, 0.0);
    EXPECT_FALSE(unitKeysWritten());
    // The user's entries stay for correction.
    EXPECT_DOUBLE_EQ(dwellBox()->value(), c.dwell);
    EXPECT_DOUBLE_EQ(totalBox()->value(), c.total);
    EXPECT_EQ(dwellUnits()->currentData().toInt(), c.dwellCode);
    EXPECT_EQ(totalUnits()->currentData().toInt(), c.totalCode);
}

INSTANTIATE_TEST_SUITE_P(Cases, McsSetupOk, testing::ValuesIn(okCases),
                         [](const testing::TestParamInfo<OkCase>& info) { return std::string(info.param.name); });

// --- Settings store -----------------------------------------------------------

TEST_F(McsSetupDialog, UnitKeysAreWrittenOnlyWhenOkPasses)
{
    // The lambdas capture the fixture, not a dialog, so they can be made before the first open()
    // and still act on the dialog of the current pass.
    const std::function<void()> waysToLeave[] = {
        [this] { clickCancel(); },
        [this] { QTest::keyClick(dialog.get(), Qt::Key_Escape); },
        [this] { dialog->close(); },
    };
    for (const auto& leave : waysToLeave) {
        open();
        enter(1, Minutes, 2, Hours);
        leave();
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(unitKeysWritten());
    }

    // A refused OK must not store the units either, although both lists already show the new
    // choice.
    open();
    enter(0, Minutes, 2, Hours);
    clickOk();
    EXPECT_TRUE(stillOpen());
    EXPECT_FALSE(unitKeysWritten());

    // Correcting the dwell time is enough, since the other entries survived the refusal: 2 hours
    // hold 120 dwell times of 1 minute.
    dwellBox()->setValue(1);
    clickOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->maxSteps, 120);
    const QSettings settings;
    EXPECT_EQ(settings.value(dwellUnitKey).toInt(), Minutes);
    EXPECT_EQ(settings.value(totalUnitKey).toInt(), Hours);

    // A second dialog starts with the units that the accepted one stored.
    open();
    EXPECT_EQ(dwellUnits()->currentText(), "minutes");
    EXPECT_EQ(totalUnits()->currentText(), "hours");
}

TEST_F(McsSetupDialog, StoredUnitNotOfferedSelectsTheFirstItem)
{
    // An invalid QVariant stands for an absent key, which selects seconds. A stored value outside
    // the codes 2 to 7 selects the first item instead. The last two rows show that one bad key
    // does not disturb the other list.
    const struct {
        QVariant storedDwell;
        QVariant storedTotal;
        const char* dwellText;
        const char* totalText;
    } cases[] = {
        {QVariant(), QVariant(), "seconds", "seconds"},
        {9, 1, "miliseconds", "miliseconds"},
        {8, 0, "miliseconds", "miliseconds"},
        {-1, QStringLiteral("weeks"), "miliseconds", "miliseconds"},
        {7, 2, "weeks", "miliseconds"},
        {6, 9, "days", "miliseconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedDwell.toString().toStdString() + " / " + c.storedTotal.toString().toStdString());
        QSettings settings;
        // The store keeps the previous row's values, so both keys are removed before the row's own
        // are set.
        settings.remove(dwellUnitKey);
        settings.remove(totalUnitKey);
        if (c.storedDwell.isValid())
            settings.setValue(dwellUnitKey, c.storedDwell);
        if (c.storedTotal.isValid())
            settings.setValue(totalUnitKey, c.storedTotal);
        open();
        EXPECT_EQ(dwellUnits()->currentText(), c.dwellText);
        EXPECT_EQ(totalUnits()->currentText(), c.totalText);
    }
}

// --- Filling by the unit ------------------------------------------------------

TEST_F(McsSetupDialog, DwellTimeAndStepsShowInTheSelectedUnits)
{
    // The total shown is steps times dwell time, converted to the unit of the total: 240 x 0.25 s
    // = 60 s = 1 minute. The last row proves that the exact dwell time is used: the box shows
    // 0.017 minutes, which is 1.02 s and would make 10.2 s, yet 10 is expected.
    const struct {
        int dwellCode;
        int totalCode;
        double dwellSeconds;
        int steps;
        double dwellShown;
        double totalShown;
        int stepsShown;
    } cases[] = {
        {Milliseconds, Minutes, 0.25, 240, 250.0, 1.0, 240},
        {Seconds, Hours, 2.5, 3600, 2.5, 2.5, 3600},
        {Weeks, Days, 604800.0, 3, 1.0, 21.0, 3},
        {Seconds, Seconds, 0.01, 0, 0.01, 0.0, 0},
        {Minutes, Seconds, 1.0, 10, 0.017, 10.0, 10}, // the boxes hold 3 decimals
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dwellSeconds);
        QSettings settings;
        settings.setValue(dwellUnitKey, c.dwellCode);
        settings.setValue(totalUnitKey, c.totalCode);
        open();
        dialog->setDwellTime(c.dwellSeconds);
        dialog->setMaxSteps(c.steps);
        EXPECT_DOUBLE_EQ(dwellBox()->value(), c.dwellShown);
        EXPECT_DOUBLE_EQ(totalBox()->value(), c.totalShown);
        EXPECT_EQ(stepBox()->value(), c.stepsShown);
        EXPECT_DOUBLE_EQ(dialog->dwellTime, c.dwellSeconds);
        EXPECT_EQ(dialog->maxSteps, c.steps);
        // Filling the dialog leaves totalTime at zero; in an accepted dialog OK sets it.
        EXPECT_EQ(dialog->totalTime, 0.0);
    }
}

// With three decimals 0.0004 s becomes 0.000 in the box. OK judges what the box holds, hence the
// message about zero and not the one about 5 ms.
TEST_F(McsSetupDialog, DwellTimeBelowTheShownDecimalsCountsAsZero)
{
    open();
    dialog->setDwellTime(0.0004);
    EXPECT_EQ(dwellBox()->value(), 0.0);
    clickOk();
    expectInvalidValueBox("Dwell value cannot be zero for master device");
    EXPECT_TRUE(stillOpen());
}

TEST_F(McsSetupDialog, StepBoxFollowsTheTimeBoxesNotTheUnitLists)
{
    open();
    enter(1, Seconds, 10, Seconds);
    EXPECT_EQ(stepBox()->value(), 10);
    selectUnit(totalUnits(), Minutes);
    EXPECT_EQ(stepBox()->value(), 10);
    // computeMaxSteps() reads the unit lists when called: 10 minutes / 1 s = 600, while the box
    // still shows the 10 from before the change of unit.
    EXPECT_EQ(dialog->computeMaxSteps(), 600);
    totalBox()->setValue(2);
    EXPECT_EQ(stepBox()->value(), 120);
    // A zero dwell time must give 0 steps and not the result of a division by zero.
    dwellBox()->setValue(0);
    EXPECT_EQ(stepBox()->value(), 0);
}

// The times are filled first, so that the zeros afterwards are the work of setSlave(true).
TEST_F(McsSetupDialog, SlaveDisablesAndZeroesTheTimesAndOkDoesNothing)
{
    open();
    dialog->setDwellTime(1.0);
    dialog->setMaxSteps(10);
    dialog->setSlave(true);

    EXPECT_TRUE(dialog->slave);
    EXPECT_TRUE(slaveBox()->isChecked());
    EXPECT_FALSE(slaveBox()->isVisible());
    for (QWidget* entry : QList<QWidget*>{dwellBox(), totalBox(), dwellUnits(), totalUnits(), stepBox()})
        EXPECT_FALSE(entry->isEnabled()) << entry->objectName().toStdString();
    EXPECT_EQ(dwellBox()->value(), 0.0);
    EXPECT_EQ(totalBox()->value(), 0.0);
    EXPECT_EQ(stepBox()->value(), 0);

    // On a master a zero dwell time would bring up a message. Here OK gives neither a message nor
    // a result, and Cancel is the way out.
    clickOk();
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
    EXPECT_TRUE(stillOpen());

    clickCancel();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(unitKeysWritten());
}

TEST_F(McsSetupDialog, MasterKeepsTheTimesEditable)
{
    open();
    dialog->setDwellTime(1.0);
    dialog->setMaxSteps(10);
    dialog->setSlave(false);
    EXPECT_FALSE(dialog->slave);
    for (QWidget* entry : QList<QWidget*>{dwellBox(), totalBox(), dwellUnits(), totalUnits()})
        EXPECT_TRUE(entry->isEnabled()) << entry->objectName().toStdString();
    // OK works on times that were filled in by the setters just as on typed ones: 10 steps of 1 s
    // make a total of 10 s.
    clickOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->maxSteps, 10);
    EXPECT_DOUBLE_EQ(dialog->totalTime, 10.0);
}

// --- Form and unit table --------------------------------------------------------

TEST_F(McsSetupDialog, FormHoldsTheNamedControlsInTheirPlaces)
{
    open();
    EXPECT_EQ(dialog->objectName(), "OstrelMCSSetup");
    EXPECT_EQ(dialog->windowTitle(), "MCS Setup");
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->maximumSize(), QSize(300, 200));

    auto* grid = control<QGridLayout>("gridLayout");
    ASSERT_NE(grid, nullptr);
    const struct {
        const char* name;
        int row, column, columnSpan;
        bool visible;
    } places[] = {
        {"labelDwellTime", 0, 0, 1, true},        {"doubleSpinBoxDwellTime", 0, 1, 1, true},
        {"comboBoxDwellTimeUnits", 0, 2, 1, true}, {"labelTotalTime", 1, 0, 1, true},
        {"doubleSpinBoxTotalTime", 1, 1, 1, true}, {"comboBoxTotalTimeUnits", 1, 2, 1, true},
        {"labelMaxSteps", 2, 0, 1, false},         {"spinBoxMaxSteps", 2, 1, 1, false},
        {"checkBoxSlave", 3, 0, 3, false},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        auto* widget = control<QWidget>(place.name);
        ASSERT_NE(widget, nullptr);
        // getItemPosition() leaves its outputs alone when the widget is not in the grid, so the -1
        // values make such a widget fail the comparison.
        int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
        grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, place.row);
        EXPECT_EQ(column, place.column);
        EXPECT_EQ(columnSpan, place.columnSpan);
        // A widget counts as visible only while its window is shown, which open() has done. The
        // hidden controls still keep their grid cells.
        EXPECT_EQ(widget->isVisible(), place.visible);
    }
    EXPECT_EQ(control<QPushButton>("pushButtonOK")->text(), "OK");
    EXPECT_EQ(control<QPushButton>("pushButtonCancel")->text(), "Cancel");
    EXPECT_EQ(totalBox()->toolTip(), "Device will acquire forever if set to zero");
    for (QDoubleSpinBox* box : {dwellBox(), totalBox()}) {
        EXPECT_EQ(box->decimals(), 3);
        EXPECT_EQ(box->maximum(), 31557600.0);
        EXPECT_EQ(box->stepType(), QAbstractSpinBox::AdaptiveDecimalStepType);
    }
    EXPECT_EQ(stepBox()->maximum(), 31557600);

    // Both lists share one model, so checking the items through the dwell list covers the total
    // list too. The selection remains separate for each list.
    EXPECT_EQ(dwellUnits()->model(), totalUnits()->model());
    const QStringList texts{"miliseconds", "seconds", "minutes", "hours", "days", "weeks"};
    ASSERT_EQ(dwellUnits()->count(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(dwellUnits()->itemText(i), texts[i]);
        EXPECT_EQ(dwellUnits()->itemData(i).toInt(), i + 2);
    }
}

TEST(McsSetupUnits, SecondsPerTimeUnitCode)
{
    // Codes 1, 8 and 9 convert although the lists don't offer them. Codes outside 1 to 9, here 0,
    // 10 and -3, count as seconds.
    const std::pair<int, double> factors[] = {
        {1, 0.000001}, {2, 0.001},  {3, 1.0},       {4, 60.0},         {5, 3600.0}, {6, 86400.0},
        {7, 604800.0}, {8, 2592000.0}, {9, 31557600.0}, {0, 1.0}, {10, 1.0},   {-3, 1.0},
    };
    for (const auto& [code, seconds] : factors)
        EXPECT_DOUBLE_EQ(OstrelMCSSetup::toSeconds(2.0, code), 2.0 * seconds) << code;
}

} // namespace
