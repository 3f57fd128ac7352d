// The context menu of the live spectrum plot, built without running it, and
// the dialogs its items open.
#include "tests/acquisition/plots/spectrumplotfixture.h"
#include "tests/support/modaldialog.h"
#include "tests/support/widgetlookup.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSpinBox>
#include <QWidgetAction>

#include <memory>

namespace {

// Adds to the plot fixture a log of the timer signal and helpers that pick menu items by their
// text. The helpers build a new menu on each call, so they show the state of the plot at that
// moment and not that of a menu built earlier.
class SpectrumPlotMenu : public SpectrumPlotTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the connection below needs the plot to exist.
        SpectrumPlotTest::SetUp();
        QObject::connect(plot.get(), &OstrelSpectrumPlotWidget::setTimerOnMW,
                         [this](bool on) { timerSignals.push_back(on); });
    }
    // Runs the events still queued while the plot and timerSignals exist, since the fixture's
    // members go only after TearDown.
    void TearDown() override { QApplication::processEvents(); }

    // The caller owns the menu. Actions found in it are valid only while the returned pointer
    // lives.
    std::unique_ptr<QMenu> menu() { return std::unique_ptr<QMenu>(plot->createContextMenu()); }
    // Triggers the item without showing the menu. The slot runs inside trigger(), so a dialog it
    // opens is finished before choose() returns, and a handler for that dialog must be set up
    // beforehand. A missing item ends only this helper; the test goes on with a recorded failure.
    void choose(const QString& text)
    {
        auto built = menu();
        QAction* item = findMenuEntry(built.get(), text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        item->trigger();
    }
    // A missing item gives false just as an unchecked one does.
    bool checked(const QString& text)
    {
        auto built = menu();
        QAction* item = findMenuEntry(built.get(), text);
        return item && item->isChecked();
    }

    // Values in the order they were emitted: false when the plot asks for the timers to stop, true
    // when they may run again.
    std::vector<bool> timerSignals;
};

TEST_F(SpectrumPlotMenu, ItemsInOrderWithTheirCheckMarks)
{
    auto built = menu();
    // In these lists a trailing ">" marks an item with a submenu, and "-" stands for a separator.
    EXPECT_EQ(menuEntries(built.get()), (QStringList{"Spectrum scales>", "Short view", "-", "Export spectrum as image", "-",
                                                 "Select data color", "Select background color"}));
    const QMenu* scales = findMenuEntry(built.get(), "Spectrum scales")->menu();
    EXPECT_EQ(menuEntries(scales), (QStringList{"-", "[X-unit]", "-", "Channel", "Time>", "-", "[Y-unit]", "-", "Counts",
                                            "Calibrated", "-", "[Y-scale]", "-", "Lin", "Log", "Sqrt"}));
    EXPECT_EQ(menuEntries(findMenuEntry(built.get(), "Time")->menu()),
              (QStringList{"miliseconds", "seconds", "minutes", "hours", "days"}));
    for (const char* on : {"Channel", "Counts", "Lin"})
        EXPECT_TRUE(checked(on)) << on;
    for (const char* off : {"Short view", "miliseconds", "seconds", "minutes", "hours", "days", "Calibrated", "Log",
                            "Sqrt"})
        EXPECT_FALSE(checked(off)) << off;
    // Widget actions are expected to be disabled so that they can't be chosen. Everything else,
    // separators included, has to stay enabled.
    for (QAction* action : scales->actions()) {
        if (qobject_cast<QWidgetAction*>(action))
            EXPECT_FALSE(action->isEnabled());
        else
            EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    }
    // Asking for a 16x16 pixmap shows that the icon really yields an image, which a check that an
    // icon was set would not.
    for (const char* withIcon : {"Spectrum scales", "Time", "Lin", "Log", "Sqrt", "Short view",
                                 "Export spectrum as image", "Select data color", "Select background color"})
        EXPECT_FALSE(findMenuEntry(built.get(), withIcon)->icon().pixmap(16, 16).isNull()) << withIcon;
}

TEST_F(SpectrumPlotMenu, TimeItemPutsThePlotOnTheTimeAxis)
{
    choose("minutes");
    // One choice sets two things: mode 1 is the time axis and unit 4 is minutes, where a new plot
    // has unit 3, seconds.
    EXPECT_EQ(plot->getXMode(), 1);
    EXPECT_EQ(plot->getTimeUnit(), 4);
    EXPECT_EQ(engine().xAxisTitle(), "Time [min]");
    EXPECT_TRUE(checked("minutes"));
    EXPECT_FALSE(checked("Channel"));
    EXPECT_FALSE(checked("seconds"));
    // The mode is what carries over to the plot built below; the unit chosen here does not.
    EXPECT_EQ(QSettings().value("preferences/spectrumplot/xScale").toInt(), 1);
    makePlot(); // a plot built later starts on the time axis in seconds
    EXPECT_EQ(engine().xAxisTitle(), "Time [s]");
    EXPECT_TRUE(checked("seconds"));
}

TEST_F(SpectrumPlotMenu, CheckedItemAppliesItsChoiceAgain)
{
    choose("Log");
    choose("Lin");
    // With the key gone, the 0 expected below can come only from choosing Lin a second time, when
    // it is already checked.
    QSettings().remove("preferences/spectrumplot/scaleType");
    choose("Lin");
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(QSettings().value("preferences/spectrumplot/scaleType", -1).toInt(), 0);
    EXPECT_EQ(plot->getScaleType(), 0);
    choose("Channel");
    EXPECT_EQ(QSettings().value("preferences/spectrumplot/xScale", -1).toInt(), 0);
    choose("Calibrated");
    EXPECT_EQ(plot->getYMode(), 1);
    choose("Counts");
    EXPECT_EQ(plot->getYMode(), 0);
    choose("Sqrt");
    EXPECT_EQ(engine().yScaleType(), CTrazor::stSquareRoot);
}

TEST_F(SpectrumPlotMenu, ShortViewDialogPausesTheTimersAndSetsTheView)
{
    // The point at 100 fixes where the short view has to end.
    plot->addDataPoint(100, 1);
    std::vector<bool> signalsWhileOpen;
    whenModal<QDialog>([&](QDialog* dialog) {
        // Copied while the dialog is open, because by the time choose() returns the log holds both
        // signals. The copy shows that false is sent before the dialog and true only after it.
        signalsWhileOpen = timerSignals;
        EXPECT_EQ(dialog->windowTitle(), "Set short view");
        EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        EXPECT_EQ(dialog->minimumSize(), QSize(200, 90));
        EXPECT_EQ(dialog->maximumSize(), QSize(300, 110));
        auto* steps = dialog->findChild<QSpinBox*>();
        ASSERT_NE(steps, nullptr);
        EXPECT_EQ(steps->value(), 50);
        EXPECT_EQ(steps->minimum(), 10);
        EXPECT_EQ(steps->maximum(), 512);
        steps->setValue(10);
        dialog->accept();
    });
    choose("Short view");
    EXPECT_EQ(signalsWhileOpen, std::vector<bool>{false});
    EXPECT_EQ(timerSignals, (std::vector<bool>{false, true}));
    EXPECT_TRUE(plot->isShortView());
    EXPECT_EQ(plot->shortViewStepCount(), 10);
    // Ten steps back from the last point, with half a channel added at each end: 100 - 10 - 0.5 =
    // 89.5 and 100 + 0.5 = 100.5.
    expectXScale(89.5, 100.5);
    // The number of steps is remembered in the settings, but the fact that the view is on is not.
    EXPECT_EQ(QSettings().value("preferences/spectrumplot/shortViewNumChannels").toInt(), 10);
    EXPECT_FALSE(QSettings().contains("preferences/spectrumplot/shortViewOn"));
    EXPECT_TRUE(checked("Short view"));
    EXPECT_TRUE(plot->findChildren<QDialog*>().isEmpty()) << "the dialog is deleted after use";

    // Chosen while on, the short view ends at once: no dialog, no pause.
    timerSignals.clear();
    {
        const NoModalDialog noDialog;
        choose("Short view");
    }
    EXPECT_FALSE(plot->isShortView());
    EXPECT_TRUE(timerSignals.empty());
    // The whole axis again, 0 to 8192 with half a channel on each side, so the range of the short
    // view is not left behind.
    expectXScale(-0.5, 8192.5);
}

TEST_F(SpectrumPlotMenu, CancelledShortViewDialogLeavesTheViewOffAndStoresNothing)
{
    // The menu is kept here instead of using choose(), since the same action has to be looked at
    // after the trigger. A checkable action flips its own mark when triggered, so cancelling must
    // take the mark back; a newly built menu could not show that.
    auto built = menu();
    QAction* item = findMenuEntry(built.get(), "Short view");
    whenModal<QDialog>([](QDialog* dialog) { dialog->reject(); });
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(plot->isShortView());
    // The timers start again after a cancelled dialog too.
    EXPECT_EQ(timerSignals, (std::vector<bool>{false, true}));
    EXPECT_FALSE(QSettings().contains("preferences/spectrumplot/shortViewNumChannels"));
    expectXScale(-0.5, 8192.5);
}

TEST_F(SpectrumPlotMenu, ShortViewDialogShowsTheStepCountWithinItsRange)
{
    // 600 lies above the spin box's maximum of 512. Switching off with 0 must not replace it: a
    // remembered 0 would show as the minimum, 10, and not as 512.
    plot->setShortView(true, 600);
    plot->setShortView(false, 0);
    // 0 is outside the box's range of 10 to 512, so it can't be mistaken for a value the dialog
    // showed.
    int shown = 0;
    whenModal<QDialog>([&shown](QDialog* dialog) {
        shown = dialog->findChild<QSpinBox*>()->value();
        dialog->reject();
    });
    choose("Short view");
    EXPECT_EQ(shown, 512);
}

TEST_F(SpectrumPlotMenu, MenuOpensOverTheDataAreaOnly)
{
    const NoModalDialog noDialog;
    QContextMenuEvent onAxis(QContextMenuEvent::Mouse, xAxisPoint(), plot->mapToGlobal(xAxisPoint()));
    QApplication::sendEvent(plot.get(), &onAxis);
    EXPECT_TRUE(plot->isCursorFollowingMouse());

    QStringList shownItems;
    whenPopup([&shownItems](QMenu* shown) {
        shownItems = menuEntries(shown);
        shown->close();
    });
    QContextMenuEvent inData(QContextMenuEvent::Mouse, dataCentre(), plot->mapToGlobal(dataCentre()));
    QApplication::sendEvent(plot.get(), &inData);
    // value(0) gives an empty string for an empty list, so a menu that never opened fails this
    // comparison without an out-of-range access.
    EXPECT_EQ(shownItems.value(0), "Spectrum scales>");
    // Opening the menu freezes the cursor. The move below must leave it in place, and a left click
    // lets it follow the mouse again.
    EXPECT_FALSE(plot->isCursorFollowingMouse());
    const double cursor = plot->cursorPosition();
    move(dataCentre() + QPoint(40, 0), Qt::NoButton);
    EXPECT_EQ(plot->cursorPosition(), cursor);
    QTest::mouseClick(plot.get(), Qt::LeftButton, Qt::NoModifier, dataCentre());
    EXPECT_TRUE(plot->isCursorFollowingMouse());
}

TEST_F(SpectrumPlotMenu, ColourItemsChangeTheColourOnlyWhenOneIsChosen)
{
    whenModal<QColorDialog>([](QColorDialog* dialog) {
        EXPECT_EQ(dialog->currentColor(), QColor(Qt::black));
        dialog->setCurrentColor(QColor(0, 160, 0));
        dialog->accept();
    });
    choose("Select data color");
    EXPECT_EQ(plot->dataColor, QColor(0, 160, 0));
    // Curve 4 draws the spectrum, so the choice has to reach the engine as well as the member.
    EXPECT_EQ(engine().lineColor(4), QColor(0, 160, 0));

    whenModal<QColorDialog>([](QColorDialog* dialog) {
        // A colour is picked before rejecting, to show that the dialog's current colour is not
        // taken over without acceptance. The last dialog picks the same colour and accepts it.
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->reject();
    });
    choose("Select background color");
    EXPECT_EQ(plot->backgroundColor, QColor(Qt::white));
    EXPECT_EQ(engine().backgroundTop(), QColor(Qt::white));

    whenModal<QColorDialog>([](QColorDialog* dialog) {
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    choose("Select background color");
    EXPECT_EQ(plot->backgroundColor, QColor(1, 2, 3));
}

} // namespace
