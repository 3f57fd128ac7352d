// The analysis main window: its form, its commands and how they follow the
// documents, the broadcasts to every document, tiling, the status icon, the
// settings and closing.
#include "tests/support/analyzerwindowtest.h"

#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"
#include "common/ostrelcalibration.h"
#include "tests/support/modaldialog.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include <vector>

namespace {

// Adds to the shared window fixture a lookup of status-bar labels by object name. A test that
// needs stored settings at construction writes them first and then calls makeWindow(), which puts
// a new window in place of the old one.
class AnalyzerMainWindow : public AnalyzerWindowTest {
protected:
    // The result is null when no label has this name, so the form test asserts it before using the
    // label.
    QLabel* statusLabel(const char* name) const { return window->findChild<QLabel*>(QLatin1String(name)); }
};

TEST_F(AnalyzerMainWindow, FormAfterConstruction)
{
    EXPECT_EQ(window->objectName(), "OstrelanalyzerMainWindow");
    EXPECT_EQ(window->windowTitle(), "Ostrel Analyzer");
    EXPECT_EQ(window->size(), QSize(800, 600));
    EXPECT_EQ(window->centralWidget(), mdiArea());
    EXPECT_EQ(mdiArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(mdiArea()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(mdiArea()->viewMode(), QMdiArea::SubWindowView);
    EXPECT_EQ(window->menuBar()->objectName(), "menubar");
    EXPECT_TRUE(window->menuBar()->actions().isEmpty());
    EXPECT_EQ(window->statusBar()->objectName(), "statusbar");
    EXPECT_EQ(window->activeDocument(), nullptr);

    // Four status-bar fields in this order; all but the icon stretch.
    const char* const names[] = {"documentStatusLabel", "messageLabel", "spareLabel1", "spareLabel2"};
    // Starting below zero lets a first label at x = 0 pass. Each later label must then begin
    // strictly to the right of the one before, which checks the order on screen and not only that
    // the names exist.
    int previousX = -1;
    // The x positions compared below are meaningful only once the status bar has been laid out, so
    // the window is shown first.
    window->show();
    for (int index = 0; index < 4; ++index) {
        QLabel* label = statusLabel(names[index]);
        ASSERT_TRUE(label) << names[index];
        EXPECT_EQ(label->parentWidget(), window->statusBar());
        EXPECT_TRUE(label->text().isEmpty());
        EXPECT_TRUE(label->pixmap(Qt::ReturnByValue).isNull());
        const QSizePolicy::Policy expected = index == 0 ? QSizePolicy::Preferred : QSizePolicy::Expanding;
        EXPECT_EQ(label->sizePolicy().horizontalPolicy(), expected) << names[index];
        EXPECT_EQ(label->sizePolicy().verticalPolicy(), expected) << names[index];
        EXPECT_GT(label->x(), previousX) << names[index];
        previousX = label->x();
    }
}

// The commands of the tool bar with their look, and their state (enabled,
// checked) with no document, with one document and after it closed.
TEST_F(AnalyzerMainWindow, CommandsWithNoDocumentOneDocumentAndAfterTheLastCloses)
{
    // One command with its look and two pairs of flags. expectStates reads either the pair without
    // a document or the pair with one, so a new command needs both pairs filled in.
    struct Row {
        const char* text;
        const char* toolTip;
        const char* icon;
        bool checkable;
        // enabled / checked: before any document, with one saved document
        bool enabledWithout, checkedWithout, enabledWith, checkedWith;
    };
    // The document used here is saved, so Save is disabled in both states, while Save as becomes
    // enabled. Full goes from unchecked to checked because a new plot shows the full spectrum.
    const Row rows[] = {
        {"&Open", "Open spectrum from file", "Open-2.png", false, true, false, true, false},
        {"&Save", "Save file into file", "Save-2.png", false, false, false, false, false},
        {"&Save as", "Save file into new file", "SaveAs-2.png", false, false, false, true, false},
        {"&Close", "Close current file", "Close.png", false, false, false, true, false},
        {"&Close all", "Close all files", "CloseAll.png", false, false, false, true, false},
        {"Tabbed", "Show spectra as tabbed subwindows", "Tabs.png", true, false, false, true, false},
        {"Full", "Show the full spectrum", "FullSpct.png", true, false, true, true, true},
        {"&WR", "Show the working region", "ROI.png", true, false, false, true, false},
        {"&Grids", "Show spectrum grids", "Grids.png", true, false, false, true, false},
        {"Axis &Y", "Show spectrum Y axis in calibrated units", "Scale.png", true, false, false, true, false},
        {"&Calibration", "Calibrate the device", "Calibrate2.png", false, true, false, true, false},
    };
    struct Button {
        const char* text;
        const char* toolTip;
        const char* icon;
    };
    const Button buttons[] = {
        {"Tile... ", "Show spectra as subwindow tiles", "Tiles.png"},
        {"Sca&le Y ", "Set spectrum Y scale type", "Scale-Y.png"},
        {"Axis &X ", "Show spectrum X axis in selected units", "Scale2.png"},
    };

    for (const Row& row : rows) {
        QAction* each = action(row.text);
        ASSERT_TRUE(each);
        EXPECT_EQ(each->toolTip(), row.toolTip);
        // Qt derives an icon text without the ampersand when none is set. Finding "&Open"
        // unchanged therefore shows that the window sets the icon text itself.
        EXPECT_EQ(each->iconText(), row.text);
        EXPECT_TRUE(showsIcon(each->icon(), row.icon)) << row.text;
        EXPECT_EQ(each->isCheckable(), row.checkable) << row.text;
        EXPECT_TRUE(each->shortcut().isEmpty()) << row.text;
    }
    for (const Button& button : buttons) {
        QToolButton* each = toolButton(button.text);
        ASSERT_TRUE(each);
        EXPECT_EQ(each->toolTip(), button.toolTip);
        EXPECT_TRUE(showsIcon(each->icon(), button.icon)) << button.text;
        EXPECT_EQ(each->popupMode(), QToolButton::InstantPopup);
        EXPECT_EQ(each->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }

    // Compares every command and button with one of the two states; phase tells which of the three
    // calls failed. The buttons are enabled exactly when withDocument is true, so they need no
    // columns of their own.
    const auto expectStates = [&](bool withDocument, const char* phase) {
        for (const Row& row : rows) {
            QAction* each = action(row.text);
            EXPECT_EQ(each->isEnabled(), withDocument ? row.enabledWith : row.enabledWithout)
                << phase << ": " << row.text;
            EXPECT_EQ(each->isChecked(), withDocument ? row.checkedWith : row.checkedWithout)
                << phase << ": " << row.text;
        }
        for (const Button& button : buttons)
            EXPECT_EQ(toolButton(button.text)->isEnabled(), withDocument) << phase << ": " << button.text;
        // A new plot has scale type 0, which is Lin. The entry is unchecked until a first
        // document's state has been copied into the menu.
        EXPECT_EQ(menuEntry("Sca&le Y ", "Lin")->isChecked(), withDocument) << phase;
    };

    // This state has to be checked before the first document is added. Closing the last document
    // does not bring it back, as the third call shows.
    expectStates(false, "no document");
    window->show();
    addDocument("a.ostrel");
    ASSERT_EQ(window->activeDocument(), subWindows().at(0)->widget());
    expectStates(true, "one document");

    action("&Close")->trigger();
    // The closed sub-window goes away through a deferred delete, so pending deletes are run before
    // the sub-window list and the active document are read.
    runDeferredDeletes();
    ASSERT_TRUE(subWindows().isEmpty());
    EXPECT_EQ(window->activeDocument(), nullptr);
    // A null activation changes nothing: the commands keep their state, and
    // those that need a document find none.
    expectStates(true, "after the last closed");
    action("&Save as")->trigger();
    action("Full")->trigger();
    action("&WR")->trigger();
    action("&Close all")->trigger();
    EXPECT_TRUE(subWindows().isEmpty());
    // None of the commands triggered without a document may put up a message either.
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
}

TEST_F(AnalyzerMainWindow, ToolBarsInTheirOrder)
{
    // This lookup gives no name and takes the tool bar Qt finds first. The title check below makes
    // sure that it is the main one and not the logo bar.
    auto* mainToolBar = window->findChild<QToolBar*>();
    ASSERT_TRUE(mainToolBar);
    EXPECT_EQ(mainToolBar->windowTitle(), "Main toolbar");
    EXPECT_EQ(mainToolBar->iconSize(), QSize(32, 32));
    EXPECT_EQ(mainToolBar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(mainToolBar->isMovable());
    EXPECT_FALSE(mainToolBar->isFloatable());
    // Flattens the tool bar into one string. A separator becomes "|", a command gives its own
    // text, and an embedded button gives the button's text, because the action that holds the
    // widget has none. One comparison then covers content, grouping and order.
    QStringList order;
    for (QAction* each : mainToolBar->actions()) {
        if (each->isSeparator())
            order << "|";
        else if (auto* button = qobject_cast<QToolButton*>(mainToolBar->widgetForAction(each));
                 button && each->text().isEmpty())
            order << button->text();
        else
            order << each->text();
    }
    EXPECT_EQ(order.join(","), "|,&Open,&Save,&Save as,&Close,&Close all,|,Tabbed,Tile... ,|,Full,&WR,&Grids,"
                               "Sca&le Y ,Axis &X ,Axis &Y,|,&Calibration,|");

    auto* logoBar = window->findChild<QToolBar*>("appLogo");
    ASSERT_TRUE(logoBar);
    EXPECT_TRUE(logoBar->windowTitle().isEmpty());
    EXPECT_EQ(logoBar->iconSize(), QSize(128, 32));
    EXPECT_EQ(logoBar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_FALSE(logoBar->isMovable());
    // The bar holds an expanding spacer and then the logo, so the spacer takes up the free width
    // in front of it. The about box test relies on the logo being the last action.
    ASSERT_EQ(logoBar->actions().size(), 2);
    QWidget* spacer = logoBar->widgetForAction(logoBar->actions().at(0));
    ASSERT_TRUE(spacer);
    EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QAction* logo = logoBar->actions().at(1);
    EXPECT_TRUE(logo->text().isEmpty());
    EXPECT_TRUE(logo->isEnabled());
    EXPECT_TRUE(showsIcon(logo->icon(), "DravikLogo.png"));
}

TEST_F(AnalyzerMainWindow, MenusOfTheToolButtons)
{
    struct Entry {
        const char* text;
        const char* icon; // nullptr: none
    };
    // The count is asserted first so that the indexed access below stays in range. A failed ASSERT
    // leaves only this lambda: the remaining checks of that menu are skipped and the test goes on
    // with the next menu.
    const auto expectEntries = [](QMenu* menu, const std::vector<Entry>& entries) {
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<int>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            QAction* each = actions.at(static_cast<int>(i));
            EXPECT_EQ(each->text(), entries[i].text);
            EXPECT_TRUE(each->isEnabled()) << entries[i].text;
            // nullptr is an expectation too: such an entry must have no icon at all.
            if (entries[i].icon)
                EXPECT_TRUE(showsIcon(each->icon(), entries[i].icon)) << entries[i].text;
            else
                EXPECT_TRUE(each->icon().isNull()) << entries[i].text;
        }
    };
    expectEntries(toolButton("Tile... ")->menu(), {{"Tile", "Tiles.png"},
                                                   {"Cascade", "ViewCascade.png"},
                                                   {"Tile horizontally", "ViewHorizontal.png"},
                                                   {"Tile vertically", "ViewVertical.png"}});
    expectEntries(toolButton("Sca&le Y ")->menu(), {{"Lin", "Lin.png"}, {"Log", "Log.png"}, {"Sqrt", "Sqrt.png"}});
    expectEntries(toolButton("Axis &X ")->menu(), {{"Channel", nullptr}, {"Time", "ScaleTime.png"}});
    // Time is the second entry of the list above and opens a submenu of its own, which is reached
    // through the entry's action.
    QMenu* timeMenu = toolButton("Axis &X ")->menu()->actions().at(1)->menu();
    ASSERT_TRUE(timeMenu);
    expectEntries(timeMenu, {{"miliseconds", nullptr},
                             {"seconds", nullptr},
                             {"minutes", nullptr},
                             {"hours", nullptr},
                             {"days", nullptr}});

    // The scale types are one exclusive group of checkable entries, none
    // checked before a document is shown.
    QActionGroup* group = menuEntry("Sca&le Y ", "Lin")->actionGroup();
    ASSERT_TRUE(group);
    // Because the group is exclusive, checking one entry clears the others. The mirroring test
    // below depends on this when it looks only at the entry it expects to be checked.
    EXPECT_TRUE(group->isExclusive());
    for (const char* type : {"Lin", "Log", "Sqrt"}) {
        EXPECT_EQ(menuEntry("Sca&le Y ", type)->actionGroup(), group);
        EXPECT_TRUE(menuEntry("Sca&le Y ", type)->isCheckable());
        EXPECT_FALSE(menuEntry("Sca&le Y ", type)->isChecked());
    }
}

// updateMenus copies the active plot's state into the commands without
// sending anything back: no plot changes and the grids setting is not written.
TEST_F(AnalyzerMainWindow, CommandsMirrorTheActivePlotWithoutBroadcasting)
{
    window->show();
    // This document is never touched in the loop. It is there to show that changes mirrored from
    // the active plot do not spread to a second one.
    OstrelanalyzerWidget* other = addDocument("other.ostrel");
    OstrelanalyzerWidget* shown = addDocument("shown.ostrel");
    ASSERT_EQ(window->activeDocument(), shown);
    // Stored as text: a write by the window would store a bool.
    QSettings().setValue("preferences/spectrumplot/grids", QStringLiteral("1"));

    struct Case {
        bool workingRegion;
        int yScale;
        int yScaleType;
        const char* checkedType;
    };
    // Types 0, 1 and 2 belong to Lin, Log and Sqrt. The last row uses 7, which belongs to no
    // entry: Lin is the one checked, while the plot itself must still report 7 afterwards.
    const Case cases[] = {
        {true, 1, 2, "Sqrt"},
        {false, 0, 1, "Log"},
        {true, 1, 0, "Lin"},
        {false, 1, 7, "Lin"},
    };
    for (const Case& c : cases) {
        if (c.workingRegion)
            shown->plot->showWorkingRegion();
        else
            shown->plot->showFullView();
        shown->plot->setYScaleCalibrated(c.yScale == 1);
        shown->plot->setYScaleType(c.yScaleType);
        // The plot is set up directly and then asks the window to refresh, so the command checks
        // have to come after this signal.
        emit shown->plot->updateMenusAtMW();

        EXPECT_EQ(action("Full")->isChecked(), !c.workingRegion);
        EXPECT_EQ(action("&WR")->isChecked(), c.workingRegion);
        EXPECT_EQ(action("Axis &Y")->isChecked(), c.yScale == 1);
        // The stored text "1" converts to true, so the command has to be checked in each round.
        EXPECT_TRUE(action("&Grids")->isChecked());
        EXPECT_TRUE(menuEntry("Sca&le Y ", c.checkedType)->isChecked()) << c.checkedType;

        EXPECT_EQ(shown->plot->isWorkingRegionView(), c.workingRegion);
        EXPECT_EQ(shown->plot->yScaleType(), c.yScaleType);
        // The second document must still have the values of a new plot: full view, scale 0 and
        // scale type 0.
        EXPECT_TRUE(other->plot->isFullXView());
        EXPECT_EQ(other->plot->yScale(), 0);
        EXPECT_EQ(other->plot->yScaleType(), 0);
        // A bool written by the window would read back as the text "true", so "1" proves that
        // refreshing the command did not run its store step.
        EXPECT_EQ(QSettings().value("preferences/spectrumplot/grids").toString(), "1");
    }
}

TEST_F(AnalyzerMainWindow, FullAndWorkingRegionAskTheActivePlotAndStayChecked)
{
    window->show();
    OstrelanalyzerWidget* document = addDocument("a.ostrel");
    QAction* full = action("Full");
    QAction* workingRegion = action("&WR");

    workingRegion->trigger();
    EXPECT_TRUE(document->plot->isWorkingRegionView());
    EXPECT_FALSE(full->isChecked());
    EXPECT_TRUE(workingRegion->isChecked());

    // Clicking the checked WR unchecks it for a moment; the plot still shows
    // the working region and the command is checked again.
    workingRegion->trigger();
    EXPECT_TRUE(document->plot->isWorkingRegionView());
    EXPECT_TRUE(workingRegion->isChecked());

    full->trigger();
    EXPECT_TRUE(document->plot->isFullXView());
    EXPECT_TRUE(full->isChecked());
    EXPECT_FALSE(workingRegion->isChecked());
    // Triggering a checked command toggles it off, as with WR above. Full ends up checked only
    // because its state is taken from the plot again.
    full->trigger();
    EXPECT_TRUE(document->plot->isFullXView());
    EXPECT_TRUE(full->isChecked());
}

TEST_F(AnalyzerMainWindow, PlotWideCommandsReachEveryDocument)
{
    window->show();
    const std::vector<OstrelanalyzerWidget*> documents = {addDocument("a"), addDocument("b"), addDocument("c")};

    // New plots already have type 0, so Lin comes last. Tested first, it would pass even if the
    // command reached no document.
    const std::pair<const char*, int> types[] = {{"Log", 1}, {"Sqrt", 2}, {"Lin", 0}};
    for (const auto& [entry, type] : types) {
        menuEntry("Sca&le Y ", entry)->trigger();
        for (OstrelanalyzerWidget* document : documents)
            EXPECT_EQ(document->plot->yScaleType(), type) << entry;
    }

    // The command toggles: the first trigger puts every plot on scale 1, the calibrated one, and
    // the second puts every plot back on 0.
    action("Axis &Y")->trigger();
    for (OstrelanalyzerWidget* document : documents)
        EXPECT_EQ(document->plot->yScale(), 1);
    action("Axis &Y")->trigger();
    for (OstrelanalyzerWidget* document : documents)
        EXPECT_EQ(document->plot->yScale(), 0);

    // The result is read from the settings, where each trigger leaves the new checked state: true
    // after the first, false after the second.
    action("&Grids")->trigger();
    EXPECT_TRUE(QSettings().value("preferences/spectrumplot/grids").toBool());
    action("&Grids")->trigger();
    EXPECT_FALSE(QSettings().value("preferences/spectrumplot/grids").toBool());
}

TEST_F(AnalyzerMainWindow, GridsIsStoredEvenWithNoDocumentLeft)
{
    window->show();
    addDocument("a");
    action("&Close")->trigger();
    runDeferredDeletes();
    // Commands keep their state when the last document closes. This is asserted so that the
    // trigger below stands for something a user can still do.
    ASSERT_TRUE(action("&Grids")->isEnabled());
    action("&Grids")->trigger();
    EXPECT_TRUE(QSettings().value("preferences/spectrumplot/grids").toBool());
}

TEST_F(AnalyzerMainWindow, GridsIsCheckedAsStored)
{
    QSettings().setValue("preferences/spectrumplot/grids", true);
    // The setting is read while the window is being built, so it has to be stored before this
    // call. The window made earlier by the fixture would not show it.
    makeWindow();
    EXPECT_TRUE(action("&Grids")->isChecked());
}

// Save is enabled exactly while the active document is unsaved, whichever
// document reported last; the status icon follows the last report.
TEST_F(AnalyzerMainWindow, SaveFollowsTheActiveDocument)
{
    window->show();
    OstrelanalyzerWidget* first = addDocument("first.ostrel");
    OstrelanalyzerWidget* second = addDocument("second.ostrel");
    QAction* save = action("&Save");
    QLabel* status = statusLabel("documentStatusLabel");
    // Adding a document makes it the active one, so the steps below start with second in front and
    // first behind it.
    ASSERT_EQ(window->activeDocument(), second);
    EXPECT_FALSE(save->isEnabled());

    // The active document changes: Save at once.
    emit second->plot->setDocIsChanged(true);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(status->toolTip(), "Current document status: Changed");

    // Another document is activated: Save follows it.
    activate(first);
    ASSERT_EQ(window->activeDocument(), first);
    EXPECT_FALSE(save->isEnabled());
    // Activation counts as a report as well: the icon now shows the state of first, which is
    // saved, although second is still changed.
    EXPECT_EQ(status->toolTip(), "Current document status: Saved");

    // An inactive document reports: the icon follows it, Save stays with the
    // active one.
    emit second->plot->setDocIsChanged(false);
    // The last report leaves second changed. That is why Save becomes enabled as soon as second is
    // activated again below.
    emit second->plot->setDocIsChanged(true);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(status->toolTip(), "Current document status: Changed");

    activate(second);
    EXPECT_TRUE(save->isEnabled());
    // The new calibration makes first unsaved while it is inactive. Save does not show this yet,
    // because it is enabled here on account of second; the last step of the test brings it out.
    first->applyCalibration(1.0, 2.0);
    EXPECT_TRUE(save->isEnabled());
    second->setDocumentSaved(true);
    // At this point first is unsaved and second has just been saved. Save is disabled because it
    // looks only at second, the active document.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(status->toolTip(), "Current document status: Saved");

    activate(first);
    EXPECT_TRUE(save->isEnabled());
}

TEST_F(AnalyzerMainWindow, StatusIconShowsTheReportedStateAndKeepsItAfterTheLastClose)
{
    QLabel* status = statusLabel("documentStatusLabel");
    // Compares the label's picture with the icon resource pixel by pixel. Both are converted to
    // one format first, since images of different formats do not compare equal.
    const auto shows = [&](const char* icon) {
        return status->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32)
            == QImage(QStringLiteral(":/main/icons/") + icon).convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_TRUE(status->pixmap(Qt::ReturnByValue).isNull());

    // The argument means saved, the opposite sense of the plot's setDocIsChanged signal: false
    // gives the warning icon and true the saved one.
    window->setDocumentStatus(false);
    EXPECT_TRUE(shows("Warning.png"));
    EXPECT_EQ(status->toolTip(), "Current document status: Changed");
    window->setDocumentStatus(true);
    EXPECT_TRUE(shows("Saved.png"));
    EXPECT_EQ(status->toolTip(), "Current document status: Saved");

    window->show();
    addDocument("a", false);
    EXPECT_TRUE(shows("Warning.png"));
    // The answer has to be queued before the command, because the unsaved document asks while it
    // is closing. No lets it close, and the icon then keeps the last state reported.
    TestEnvironment::messages().answerNext(QMessageBox::No);
    action("&Close")->trigger();
    runDeferredDeletes();
    ASSERT_TRUE(subWindows().isEmpty());
    EXPECT_TRUE(shows("Warning.png"));
}

TEST_F(AnalyzerMainWindow, DocumentsAreFoundByTheirExactFileName)
{
    window->show();
    addDocument("/data/a.ostrel");
    addDocument("/data/b.ostrel");
    // The same name is added twice on purpose of the lookup: it must return the earlier
    // sub-window, index 0, and not index 2.
    addDocument("/data/a.ostrel");
    const QList<QMdiSubWindow*> windows = subWindows();
    EXPECT_EQ(window->findDocumentWindow("/data/a.ostrel"), windows.at(0));
    EXPECT_EQ(window->findDocumentWindow("/data/b.ostrel"), windows.at(1));
    // The whole string has to match. A different case, the bare name without its folder and an
    // empty name all give null, so callers must be ready for a null result.
    EXPECT_EQ(window->findDocumentWindow("/data/A.ostrel"), nullptr);
    EXPECT_EQ(window->findDocumentWindow("a.ostrel"), nullptr);
    EXPECT_EQ(window->findDocumentWindow(""), nullptr);
}

TEST_F(AnalyzerMainWindow, AddedDocumentsAreTiledWithTheApplicationIcon)
{
    window->show();
    addDocument("a");
    addDocument("b");
    const QList<QMdiSubWindow*> windows = subWindows();
    ASSERT_EQ(windows.size(), 2);
    const QImage appIcon = QImage(":/main/appicon.png").convertToFormat(QImage::Format_ARGB32);
    for (QMdiSubWindow* each : windows) {
        EXPECT_TRUE(each->isVisible());
        EXPECT_FALSE(each->isMaximized());
        // The pixmap is requested in the image's own size, because a scaled one would not match
        // pixel for pixel.
        EXPECT_EQ(each->windowIcon().pixmap(appIcon.size()).toImage().convertToFormat(QImage::Format_ARGB32),
                  appIcon);
    }
    // Tiled: side by side, not on top of each other.
    EXPECT_FALSE(windows.at(0)->geometry().intersects(windows.at(1)->geometry()));
    EXPECT_EQ(windows.at(1)->widget()->windowTitle(), "b");
}

TEST_F(AnalyzerMainWindow, TilesThreeSubWindowsAcrossAThousandPixels)
{
    window->show();
    for (const char* name : {"a", "b", "c"})
        addDocument(name);
    // A fixed area size makes the expected rectangles independent of the window's frame, tool bars
    // and status bar.
    mdiArea()->resize(1000, 600);

    menuEntry("Tile... ", "Tile horizontally")->trigger();
    std::vector<QRect> horizontal;
    for (QMdiSubWindow* each : subWindows())
        horizontal.push_back(each->geometry());
    // Each share is 1000 / 3 = 333 in whole pixels, so the left edges are 0, 333 and 666. Together
    // the three cover 999 pixels, and the last column stays free.
    EXPECT_EQ(horizontal,
              (std::vector<QRect>{QRect(0, 0, 333, 600), QRect(333, 0, 333, 600), QRect(666, 0, 333, 600)}));

    menuEntry("Tile... ", "Tile vertically")->trigger();
    std::vector<QRect> vertical;
    for (QMdiSubWindow* each : subWindows())
        vertical.push_back(each->geometry());
    // Here the height is shared: 600 / 3 = 200 divides evenly, so the three rows fill the area
    // completely.
    EXPECT_EQ(vertical, (std::vector<QRect>{QRect(0, 0, 1000, 200), QRect(0, 200, 1000, 200),
                                            QRect(0, 400, 1000, 200)}));

    // A sub-window wider than its share pushes the next one on, past the edge.
    subWindows().at(0)->setMinimumWidth(500);
    menuEntry("Tile... ", "Tile horizontally")->trigger();
    std::vector<int> lefts;
    for (QMdiSubWindow* each : subWindows())
        lefts.push_back(each->x());
    // Each left edge follows from the real width of the sub-window before it: 0, then 500, then
    // 500 + 333 = 833. The third one is still 333 wide, so its right edge is 833 + 333 - 1 = 1165,
    // beyond the area.
    EXPECT_EQ(lefts, (std::vector<int>{0, 500, 833}));
    EXPECT_GT(subWindows().at(2)->geometry().right(), 1000);
}

TEST_F(AnalyzerMainWindow, TilingWithNoDocumentDoesNothing)
{
    // The tiling functions share the area among the sub-windows, and here there are none to divide
    // by. They are called directly because the tile button is disabled without a document.
    window->tileSubWindowsHorizontally();
    window->tileSubWindowsVertically();
    EXPECT_TRUE(subWindows().isEmpty());
}

TEST_F(AnalyzerMainWindow, TabbedViewSwitchesTheAreaAndLeavingItTiles)
{
    window->show();
    addDocument("a");
    addDocument("b");
    QAction* tabbed = action("Tabbed");
    QToolButton* tile = toolButton("Tile... ");
    ASSERT_TRUE(tabbed->isEnabled());
    ASSERT_TRUE(tile->isEnabled());

    tabbed->trigger();
    EXPECT_EQ(mdiArea()->viewMode(), QMdiArea::TabbedView);
    // Tiling is not offered while the area is tabbed; the button comes back together with the
    // sub-window view.
    EXPECT_FALSE(tile->isEnabled());

    // Two widths of 50 add up to 100, far below the 400 required at the end. The final check
    // therefore shows that leaving the tabbed view laid the sub-windows out again.
    for (QMdiSubWindow* each : subWindows())
        each->resize(50, 50);
    tabbed->trigger();
    EXPECT_EQ(mdiArea()->viewMode(), QMdiArea::SubWindowView);
    EXPECT_TRUE(tile->isEnabled());
    // Tiled again over the whole area.
    const QList<QMdiSubWindow*> windows = subWindows();
    EXPECT_FALSE(windows.at(0)->geometry().intersects(windows.at(1)->geometry()));
    EXPECT_GT(windows.at(0)->width() + windows.at(1)->width(), 400);
}

TEST_F(AnalyzerMainWindow, StoredTabbedViewIsRestoredAndShowsDocumentsMaximised)
{
    // The stored number is the value of Qt's view mode: 0 for sub-windows and 1 for tabs.
    QSettings().setValue("preferences/mainwindow/viewmode", 1);
    makeWindow();
    EXPECT_EQ(mdiArea()->viewMode(), QMdiArea::TabbedView);
    EXPECT_TRUE(action("Tabbed")->isChecked());
    // Restoring the mode checks the command but does not enable it; that waits for the first
    // document. The tile button stays disabled even then, because the area is tabbed.
    EXPECT_FALSE(action("Tabbed")->isEnabled());
    EXPECT_FALSE(toolButton("Tile... ")->isEnabled());

    window->show();
    addDocument("a");
    EXPECT_TRUE(subWindows().at(0)->isMaximized());
    EXPECT_TRUE(action("Tabbed")->isChecked());
    EXPECT_TRUE(action("Tabbed")->isEnabled());
    EXPECT_FALSE(toolButton("Tile... ")->isEnabled());

    window->close();
    EXPECT_EQ(QSettings().value("preferences/mainwindow/viewmode").toInt(), 1);
}

TEST_F(AnalyzerMainWindow, AStoredViewModeOutsideTheTwoModesIsTheSubWindowView)
{
    // The values lie just above, just below and far outside the valid 0 and 1. Each one needs a
    // new window, since the mode is read at construction.
    for (int stored : {2, -1, 99}) {
        QSettings().setValue("preferences/mainwindow/viewmode", stored);
        makeWindow();
        EXPECT_EQ(mdiArea()->viewMode(), QMdiArea::SubWindowView) << stored;
        EXPECT_FALSE(action("Tabbed")->isChecked()) << stored;
    }
}

TEST_F(AnalyzerMainWindow, GeometryAndViewModeAreStoredAtCloseAndRestored)
{
    // Makes sure that the store starts without a geometry, so that the entry found later can only
    // come from closing the window.
    EXPECT_FALSE(QSettings().contains("preferences/mainwindow/geometry"));
    window->show();
    window->resize(640, 480);
    window->close();
    EXPECT_TRUE(QSettings().contains("preferences/mainwindow/geometry"));
    EXPECT_EQ(QSettings().value("preferences/mainwindow/viewmode").toInt(), 0);
    makeWindow();
    // A window without stored geometry opens at 800 x 600, so 640 x 480 can only have come from
    // the settings.
    EXPECT_EQ(window->size(), QSize(640, 480));
}

// A document that refuses to close keeps the window open, and nothing is
// stored; the others are closed.
TEST_F(AnalyzerMainWindow, ADocumentThatStaysOpenKeepsTheWindowOpen)
{
    window->show();
    addDocument("first");
    OstrelanalyzerWidget* refusing = addDocument("refusing", false);
    addDocument("third");
    activate(refusing);
    // One answer is enough for three documents: the other two are saved and close without asking.
    TestEnvironment::messages().answerNext(QMessageBox::Cancel);

    // The event is sent by hand so that the test can read afterwards whether the window accepted
    // it.
    QCloseEvent event;
    QCoreApplication::sendEvent(window.get(), &event);
    runDeferredDeletes();
    EXPECT_FALSE(event.isAccepted());
    ASSERT_EQ(subWindows().size(), 1);
    EXPECT_EQ(subWindows().at(0)->widget(), refusing);
    EXPECT_EQ(TestEnvironment::messages().count(), 1);
    EXPECT_EQ(TestEnvironment::messages().last().text, "refusing");
    // A refused close must leave the settings untouched, so neither key may exist yet. Both are
    // written only when the window really closes.
    EXPECT_FALSE(QSettings().contains("preferences/mainwindow/geometry"));
    EXPECT_FALSE(QSettings().contains("preferences/mainwindow/viewmode"));

    // Once it may close, the window closes and stores its settings.
    TestEnvironment::messages().answerNext(QMessageBox::No);
    QCloseEvent second;
    QCoreApplication::sendEvent(window.get(), &second);
    EXPECT_TRUE(second.isAccepted());
    EXPECT_TRUE(QSettings().contains("preferences/mainwindow/geometry"));
}

// Close all closes the documents in creation order; Cancel keeps that
// document and ends the command, and the documents after it are not asked.
TEST_F(AnalyzerMainWindow, CloseAllStopsAtADocumentThatStaysOpen)
{
    window->show();
    addDocument("a", false);
    addDocument("b");
    OstrelanalyzerWidget* kept = addDocument("c", false);
    OstrelanalyzerWidget* notAsked = addDocument("d", false);
    activate(notAsked);
    RecordingMessages& messages = TestEnvironment::messages();
    // Answers are used up in the order they are queued: No goes to a and Cancel to c. The saved b
    // takes none, and d is never reached, although it was the active document when the command
    // started.
    messages.answerNext(QMessageBox::No);
    messages.answerNext(QMessageBox::Cancel);
    action("&Close all")->trigger();
    runDeferredDeletes();
    ASSERT_EQ(subWindows().size(), 2);
    EXPECT_EQ(subWindows().at(0)->widget(), kept);
    EXPECT_EQ(subWindows().at(1)->widget(), notAsked);
    EXPECT_EQ(activeDocument(), kept) << "the document kept is in front";
    EXPECT_EQ(messages.summaries().size(), 2);
    EXPECT_EQ(messages.shown().at(0).request.text, "a");
    EXPECT_EQ(messages.shown().at(1).request.text, "c");

    // The next Close all goes on from there.
    messages.answerNext(QMessageBox::No);
    messages.answerNext(QMessageBox::No);
    action("&Close all")->trigger();
    runDeferredDeletes();
    EXPECT_TRUE(subWindows().isEmpty());
    // The first run asked a and c, the second asks c again and then d, which makes 4. With no
    // answer left over, no document was asked more often than that.
    EXPECT_EQ(messages.count(), 4);
    EXPECT_EQ(messages.unusedAnswers(), 0);
}

TEST_F(AnalyzerMainWindow, EveryDocumentIsAskedOnceWhenTheWindowCloses)
{
    window->show();
    for (const char* name : {"a", "b", "c"})
        addDocument(name, false);
    // With b in front, the window is expected to ask it first, although it was created second.
    activate(qobject_cast<OstrelanalyzerWidget*>(subWindows().at(1)->widget()));
    // One Cancel is queued for each document. Unlike Close all, closing the window goes on to the
    // other documents after one has refused.
    for (int i = 0; i < 3; ++i)
        TestEnvironment::messages().answerNext(QMessageBox::Cancel);

    QCloseEvent event;
    QCoreApplication::sendEvent(window.get(), &event);
    EXPECT_FALSE(event.isAccepted());
    EXPECT_EQ(subWindows().size(), 3);
    QStringList asked;
    for (const RecordingMessages::Shown& shown : TestEnvironment::messages().shown())
        asked << shown.request.text;
    // Sorting leaves open the order of the documents after the first; only the first question is
    // checked by position, below.
    asked.sort();
    EXPECT_EQ(asked, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(TestEnvironment::messages().shown().front().request.text, "b");
}

TEST_F(AnalyzerMainWindow, CalibrationGoesToTheActiveOrToEveryDocument)
{
    window->show();
    OstrelanalyzerWidget* first = addDocument("first");
    OstrelanalyzerWidget* second = addDocument("second");
    activate(first);
    ASSERT_TRUE(action("&Calibration")->isEnabled());

    // A QPointer turns null when its object is destroyed, so it can tell after the command whether
    // the dialog still exists.
    QPointer<OstrelCalibration> shown;
    QWidget* const parent = window.get();
    // The handler is set up before the command is triggered, because it has to run while the modal
    // dialog is open.
    whenModal<OstrelCalibration>([&shown, parent](OstrelCalibration* dialog) {
        shown = dialog;
        EXPECT_EQ(dialog->parentWidget(), parent);
        emit dialog->updateCalibration(1.5, 2.5, false);
        // The flag true sends the values to every document. They replace the 1.5 and 2.5 that only
        // the active one received, so both documents end with intercept -3 and slope 0.5.
        emit dialog->updateCalibration(-3.0, 0.5, true);
    });
    action("&Calibration")->trigger();
    runDeferredDeletes();
    // The dialog deletes itself when it closes.
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // An override cursor left in place would stay on the whole application, so none may remain
    // after the command.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    for (OstrelanalyzerWidget* document : {first, second}) {
        double intercept = 0.0;
        double slope = 0.0;
        document->plot->calibration(intercept, slope);
        EXPECT_EQ(intercept, -3.0);
        EXPECT_EQ(slope, 0.5);
        EXPECT_FALSE(document->isSaved());
    }

    second->setDocumentSaved(true);
    // With the flag false only the active document, first, takes the new values. The other keeps
    // intercept -3 and, having been marked as saved just before, stays saved.
    window->applyCalibration(7.0, 8.0, false);
    EXPECT_EQ(first->plot->intercept, 7.0);
    EXPECT_EQ(second->plot->intercept, -3.0);
    EXPECT_TRUE(second->isSaved());
}

TEST_F(AnalyzerMainWindow, CalibrationWithNoDocumentChangesNothing)
{
    window->applyCalibration(1.0, 2.0, true);
    window->applyCalibration(1.0, 2.0, false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    window->show();
    addDocument("a");
    action("&Close")->trigger();
    runDeferredDeletes();
    // The same calls are repeated after a document has come and gone, because the window must not
    // go on using the closed one as its active document.
    window->applyCalibration(1.0, 2.0, false);
    window->applyCalibration(1.0, 2.0, true);
    EXPECT_TRUE(subWindows().isEmpty());
}

TEST_F(AnalyzerMainWindow, APlotAskingForItsSettingsReloadsEveryPlot)
{
    window->show();
    OstrelanalyzerWidget* document = addDocument("a");
    addDocument("b");
    // The reload reads the store; it sends nothing back to the commands.
    QSettings().setValue("preferences/spectrumplot/grids", QStringLiteral("1"));
    // A single plot sends the request, while two documents are open to take part in the reload.
    emit document->plot->updateFromSettingsAtMW();
    EXPECT_EQ(QSettings().value("preferences/spectrumplot/grids").toString(), "1");
    EXPECT_EQ(subWindows().size(), 2);
}

TEST_F(AnalyzerMainWindow, AboutBoxNamesTheAnalysisSoftware)
{
    // The logo is the last action of its tool bar, after the spacer, and triggering it opens the
    // about box.
    window->findChild<QToolBar*>("appLogo")->actions().last()->trigger();
    ASSERT_EQ(TestEnvironment::messages().count(), 1);
    const RecordingMessages::Shown& shown = TestEnvironment::messages().shown().front();
    EXPECT_EQ(shown.parentObjectName, "OstrelanalyzerMainWindow");
    EXPECT_TRUE(shown.request.aboutBox);
    EXPECT_EQ(shown.request.textFormat, Qt::RichText);
    EXPECT_EQ(shown.request.title, "About Ostrel Analysis Software");
    // The text is compared as a whole, so a new version or release date in the window needs the
    // same change here.
    EXPECT_EQ(shown.request.text,
              "<h2> Ostrel Analysis Software </h2><i>Version: 1.0.0</i><p>Release date: Nov 2021</p></br><br />");
}

} // namespace
