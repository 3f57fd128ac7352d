// The context menu of the analysis plot, its colour entries and the image
// and text exports.
#include "tests/analysis/plot/roiplotfixture.h"

#include "common/plotimageexport.h"
#include "common/widgets/colorchooser.h"
#include "common/widgets/saveplotfiledialog.h"
#include "tests/support/modaldialog.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgetlookup.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QSettings>

namespace {

// Drives the plot the way a user does, by context menu events and file dialogs, and checks the
// text, colours and files that come out. A popup or dialog holds up the call that opens it, so
// each test first arms a callback that reads or answers it, then opens it, and checks the
// collected values once the call has returned. The menu tests build on makeRoiPlot and, where ROIs
// matter, withThreeRois, which must come in that order. The export tests use the same fixture
// under a second suite name. Stored preferences outlive a single plot, so several tests write them
// before makePlot or read them back afterwards.
class PlotMenu : public RoiPlotTest {
public:
    // A colour chooser installed by a test captures that test's locals by reference, so it must
    // not stay installed once they are gone.
    void TearDown() override { setColorChooser({}); }

    // Three ROIs of the plot of 100 points; the second fitted by method 1.
    void withThreeRois()
    {
        // Needs makeRoiPlot first: roiOver reads the channels with at(), which throws when the
        // plot has fewer than 91 points. The gaps matter as much as the ROIs, since channel 30
        // lies between the first two and serves as the spot with no ROI under the mouse.
        std::vector<RoiRecord> rois = {roiOver(plot->channels, 10, 20), roiOver(plot->channels, 40, 60),
                                       roiOver(plot->channels, 80, 90)};
        // The stored number is not the position in the menu: 1 is "LM Gaussian Extreme", the third
        // entry, while 0 is "LM Gaussian" and 3 is "LM Gaussian Skew".
        rois[1].fitMethod = 1;
        setRois(rois);
    }
    // The entries of the submenu of the entry text in the shown menu.
    static QStringList submenu(QMenu* menu, const QString& text)
    {
        // A missing entry, or one without a submenu, gives a marker text instead of a null access,
        // so the comparison in the test fails with the name that was looked for.
        QAction* entry = findMenuEntry(menu, text);
        return entry && entry->menu() ? menuEntries(entry->menu()) : QStringList{"<no " + text + ">"};
    }
    // Chooses the entry text of the shown menu.
    static void choose(QMenu* menu, const QString& text)
    {
        QAction* entry = findMenuEntry(menu, text);
        // A failed ASSERT returns from this function alone; the calling test goes on and fails
        // again at its own checks.
        ASSERT_TRUE(entry) << text.toStdString();
        // The popup closes before the action fires, so the handler, which may open a colour
        // chooser, does not run under an open menu.
        menu->close();
        entry->trigger();
    }
};

// A trailing ">" marks a submenu and "-" a separator. Look-ups by findMenuEntry take the text
// without the ">".
const QStringList mainEntries = {"Working region>",          "-", "Export spectrum as image",
                                 "Export spectrum as text", "-", "Set spectrum background color"};
// The end of the ROI submenu, the same wherever the mouse is. Over an ROI, the entries for that
// ROI are expected in front of it.
const QStringList roiColourEntries = {"Delete all ROIs", "-", "Set ROI color", "Set ROI background color", "-",
                                      "Set ROI info text color", "Set ROI info background color"};

TEST_F(PlotMenu, WithoutRoisTheMenuStartsWithTheWorkingRegion)
{
    makeRoiPlot();
    QStringList region;
    // The submenu has to be copied inside the callback, because the plot deletes the menu after it
    // closes.
    const QStringList items = contextMenuAt(at(30), [&region](QMenu* menu) {
        region = submenu(menu, "Working region");
        EXPECT_TRUE(showsIcon(findMenuEntry(menu, "Working region")->icon(), "WR.png"));
        EXPECT_TRUE(showsIcon(findMenuEntry(menu, "Set start")->icon(), "ToLeft.png"));
        EXPECT_TRUE(showsIcon(findMenuEntry(menu, "Set end")->icon(), "ToRight.png"));
        EXPECT_TRUE(showsIcon(findMenuEntry(menu, "Export spectrum as image")->icon(), "SaveAs-2.png"));
        EXPECT_TRUE(showsIcon(findMenuEntry(menu, "Export spectrum as text")->icon(), "SaveAs-2.png"));
        EXPECT_TRUE(showsIcon(findMenuEntry(menu, "Set spectrum background color")->icon(), "BackgroundColor.png"));
    });
    EXPECT_EQ(items, mainEntries);
    EXPECT_EQ(region, (QStringList{"Set start", "Set end"}));
}

TEST_F(PlotMenu, TheRoiSubmenuWithAndWithoutAnRoiUnderTheMouse)
{
    makeRoiPlot();
    withThreeRois();
    QStringList rois;
    // Channel 30 lies between the ROIs 10..20 and 40..60, so the submenu has no entries for a
    // single ROI.
    QStringList items = contextMenuAt(at(30), [&rois](QMenu* menu) { rois = submenu(menu, "ROI"); });
    EXPECT_EQ(items, (QStringList{"ROI>", "-"} + mainEntries));
    EXPECT_EQ(rois, roiColourEntries);

    QStringList methods;
    QStringList checked;
    // Channel 45 lies in 40..60, the record at index 1. The menu counts from one and calls it
    // ROI-2.
    items = contextMenuAt(at(45), [&](QMenu* menu) {
        rois = submenu(menu, "ROI");
        methods = submenu(menu, "Fitting method for ROI-2");
        // Reading the check marks goes straight through the entry's menu(), so this entry must be
        // present and have a submenu.
        checked = checkedEntries(findMenuEntry(menu, "Fitting method for ROI-2")->menu());
        EXPECT_TRUE(showsIcon(findMenuEntry(menu, "Set label for ROI-2")->icon(), "Label.png"));
        EXPECT_TRUE(showsIcon(findMenuEntry(menu, "Change limits for ROI-2")->icon(), "ChangeROI.png"));
        EXPECT_TRUE(showsIcon(findMenuEntry(menu, "Fitting method for ROI-2")->icon(), "FitMethod.png"));
        EXPECT_TRUE(showsIcon(findMenuEntry(menu, "Delete ROI-2")->icon(), "DelROis.png"));
        EXPECT_TRUE(showsIcon(findMenuEntry(menu, "Delete all ROIs")->icon(), "DelROis.png"));
        for (const char* colour : {"Set ROI color", "Set ROI background color", "Set ROI info text color",
                                   "Set ROI info background color"})
            EXPECT_TRUE(showsIcon(findMenuEntry(menu, colour)->icon(), "BackgroundColor.png")) << colour;
    });
    EXPECT_EQ(items, (QStringList{"ROI>", "-"} + mainEntries));
    EXPECT_EQ(rois, QStringList({"Set label for ROI-2", "Change limits for ROI-2", "Fitting method for ROI-2>", "-",
                                 "Delete ROI-2"}) +
                        roiColourEntries);
    EXPECT_EQ(methods, (QStringList{"Bayesian Gaussian", "LM Gaussian", "LM Gaussian Extreme", "LM Gaussian Skew"}));
    // Follows from fitMethod = 1 in withThreeRois: just the current method of the ROI is ticked.
    EXPECT_EQ(checked, QStringList{"LM Gaussian Extreme"});
}

TEST_F(PlotMenu, OutsideTheDataAreaNoMenuShows)
{
    makeRoiPlot();
    for (const QPoint& pos : {xAxisPoint(), yAxisPoint()}) {
        // The event is sent directly because contextMenuAt arms a callback for a popup, and none
        // is to come here. A menu would show up as a child of the plot.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, plot->mapToGlobal(pos));
        QApplication::sendEvent(plot.get(), &event);
        EXPECT_TRUE(plot->findChildren<QMenu*>().isEmpty());
    }
}

TEST_F(PlotMenu, EntriesCallThePlotsOperations)
{
    makeRoiPlot();
    withThreeRois();
    // Building the plot and setting the ROIs may already have sent signals; from here on the
    // counts belong to the menu actions.
    clearSpies();
    QSignalSpy menus(plot.get(), &OstrelanalyzerSpectrumPlotWidget::updateMenusAtMW);
    contextMenuAt(at(45), [](QMenu* menu) { choose(menu, "LM Gaussian Skew"); });
    // Choosing a method writes its number into the record under the mouse, and the plot asks once
    // for a new report.
    EXPECT_EQ(plot->rois[1].fitMethod, 3);
    EXPECT_EQ(reportCount(), 1);
    EXPECT_EQ(menus.count(), 1) << "the main window hears when the menu closed";
    EXPECT_TRUE(plot->findChildren<QMenu*>().isEmpty()) << "the menu is deleted";

    // Channel 85 lies in the third ROI, 80..90. Removing it leaves the other two in place, so
    // channel 30 is still between ROIs for the next menu.
    contextMenuAt(at(85), [](QMenu* menu) { choose(menu, "Delete ROI-3"); });
    EXPECT_EQ(plot->rois.size(), 2u);
    contextMenuAt(at(30), [](QMenu* menu) { choose(menu, "Delete all ROIs"); });
    EXPECT_TRUE(plot->rois.empty());

    // The working region's ends at the cursor's channel, also on a time axis.
    plot->setTimeCalibration(2.0, 0, true);
    // Unit 3 is seconds. With 2 s per channel a display x is twice the channel, so at(60.0) points
    // at channel 30, and tracerX() has to be halved to get a channel.
    plot->setXScaleTime(3);
    paint();
    click(at(60.0)); // the cursor follows the mouse again
    move(at(60.0));  // channel 30
    // Taken from the cursor instead of assumed to be 30: the mouse position is a whole pixel and
    // may fall slightly beside the channel. The exact comparisons use this value, and the 30 is
    // checked with a tolerance of 1.
    const double cursorChannel = plot->trazor()->tracerX() / 2.0;
    contextMenuAt(at(60.0), [](QMenu* menu) { choose(menu, "Set start"); });
    EXPECT_EQ(plot->workingRegionStart, cursorChannel);
    EXPECT_NEAR(plot->workingRegionStart, 30.0, 1.0);
    // No click comes before this move, so the cursor is still held by the previous menu. The mouse
    // is at 150 s, channel 75, yet "Set end" takes the held channel near 30, and both ends of the
    // region become equal.
    move(at(150.0));
    contextMenuAt(at(150.0), [](QMenu* menu) { choose(menu, "Set end"); });
    EXPECT_EQ(plot->trazor()->tracerX() / 2.0, cursorChannel);
    EXPECT_EQ(plot->workingRegionEnd, cursorChannel) << "the cursor stays where the menu opened";
}

TEST_F(PlotMenu, AShiftRightPressOnAnRoiShowsOnlyItsFitMethods)
{
    makeRoiPlot();
    withThreeRois();
    clearSpies();
    // The press has to come before the menu event, since it is what makes the next menu on an ROI
    // the short one.
    press(at(45), Qt::ShiftModifier, Qt::RightButton);
    QSignalSpy menus(plot.get(), &OstrelanalyzerSpectrumPlotWidget::updateMenusAtMW);
    QStringList checked;
    QStringList items = contextMenuAt(at(45), [&checked](QMenu* menu) {
        checked = checkedEntries(menu);
        choose(menu, "LM Gaussian");
    });
    // Unlike the full menu, the short one does not send updateMenusAtMW when it closes.
    EXPECT_EQ(menus.count(), 0);
    release(at(45), Qt::ShiftModifier, Qt::RightButton);
    EXPECT_EQ(items, (QStringList{"[Fitting method for ROI-2]", "-", "Bayesian Gaussian", "LM Gaussian",
                                  "LM Gaussian Extreme", "LM Gaussian Skew"}));
    EXPECT_EQ(checked, QStringList{"LM Gaussian Extreme"});
    // "LM Gaussian" is method 0, so the record goes from 1 to 0.
    EXPECT_EQ(plot->rois[1].fitMethod, 0);
    EXPECT_EQ(reportCount(), 1);
    // The short menu has used up the press; the same spot now gives the full menu, which starts
    // with the ROI submenu.
    EXPECT_EQ(contextMenuAt(at(45)).first(), "ROI>") << "shown once";

    // Off the ROIs the whole menu shows, and the next menu on an ROI shows
    // only its methods.
    press(at(30), Qt::ShiftModifier, Qt::RightButton);
    EXPECT_EQ(contextMenuAt(at(30)).first(), "ROI>");
    // The menu at channel 30 was not on an ROI and so left the press pending. It takes effect
    // here, although the press was made elsewhere.
    EXPECT_EQ(contextMenuAt(at(85)).first(), "[Fitting method for ROI-3]");
    // Shift is also held while drawing an ROI, so the count shows that the right button presses
    // added none.
    EXPECT_EQ(plot->rois.size(), 3u);
}

TEST_F(PlotMenu, TheCursorStaysUntilAClick)
{
    makeRoiPlot();
    move(at(30));
    // Opening the menu is enough to hold the cursor; no entry is chosen.
    contextMenuAt(at(30));
    const double cursor = plot->trazor()->tracerX();
    move(at(70));
    EXPECT_EQ(plot->trazor()->tracerX(), cursor);
    click(at(70));
    move(at(72));
    // The cursor follows to within one channel, as at() rounds to a whole pixel.
    EXPECT_NEAR(plot->trazor()->tracerX(), 72.0, 1.0);
}

// --------------------------------------------------------------- colours

struct ColourCase {
    const char* entry;
    PlotColor which;
    // The colour a plot shows while nothing is stored; the chooser must open with it.
    QColor start;
    // Whether storing the colour also sends updateFromSettingsAtMW. The table expects this for the
    // two colours of the ROI curves and not for the info texts or the spectrum background.
    bool everyPlot;
};

TEST_F(PlotMenu, ColourEntriesStartFromTheCurrentColourAndStoreTheChosenOne)
{
    const ColourCase cases[] = {
        {"Set ROI color", PlotColor::Roi, QColor(0, 0, 255), true},
        {"Set ROI background color", PlotColor::RoiBackground, QColor(128, 0, 128), true},
        {"Set ROI info text color", PlotColor::BalloonText, QColor(0, 0, 0), false},
        {"Set ROI info background color", PlotColor::BalloonBackground, QColor(100, 149, 237), false},
        {"Set spectrum background color", PlotColor::Background, QColor(255, 255, 255), false},
    };
    for (const ColourCase& c : cases) {
        // Every case gets a new plot. Colours stored by earlier cases remain, which does no harm
        // because each case changes a different one.
        makeRoiPlot();
        withThreeRois();
        QSignalSpy everyPlot(plot.get(), &OstrelanalyzerSpectrumPlotWidget::updateFromSettingsAtMW);
        QColor asked;
        // A default QColor is invalid, which stands for a cancelled chooser.
        QColor answer; // first a cancel
        // The chooser reads answer by reference, so assigning it further down changes the reply
        // for the second menu without installing a new one.
        setColorChooser([&](QWidget* parent, const QColor& start) {
            EXPECT_EQ(parent, plot.get());
            asked = start;
            return answer;
        });
        contextMenuAt(at(30), [&c](QMenu* menu) { choose(menu, c.entry); });
        EXPECT_EQ(asked, c.start) << c.entry;
        EXPECT_EQ(plot->plotColor(c.which), c.start) << c.entry << ": a cancel changes nothing";
        EXPECT_EQ(everyPlot.count(), 0) << c.entry;

        answer = QColor(10, 20, 30);
        contextMenuAt(at(30), [&c](QMenu* menu) { choose(menu, c.entry); });
        EXPECT_EQ(plot->plotColor(c.which), answer) << c.entry;
        EXPECT_EQ(everyPlot.count(), c.everyPlot ? 1 : 0) << c.entry;
    }
    // What each stored colour shows.
    EXPECT_EQ(AnalyzerSettings::roiColor.read(), QColor(10, 20, 30));
    EXPECT_EQ(AnalyzerSettings::roiBackColor.read(), QColor(10, 20, 30));
    EXPECT_EQ(QSettings().value("preferences/spectrumplot/roi/colorBalloonText").value<QColor>(), QColor(10, 20, 30));
    EXPECT_EQ(QSettings().value("preferences/spectrumplot/roi/colorBalloonBack").value<QColor>(), QColor(10, 20, 30));
    EXPECT_EQ(AnalyzerSettings::plotBackColor.read(), QColor(10, 20, 30));
}

TEST_F(PlotMenu, TheRoiColoursDrawPlainLines)
{
    makeRoiPlot();
    plot->setPlotColor(PlotColor::Roi, Qt::green);
    EXPECT_EQ(engine().lineColor(7), QColor(Qt::green));
    EXPECT_EQ(engine().lineType(7), CTrazor::ltLine);
    EXPECT_EQ(engine().lineWidth(7), 1);
    plot->setPlotColor(PlotColor::RoiBackground, Qt::yellow);
    EXPECT_EQ(engine().lineColor(8), QColor(Qt::yellow));
    EXPECT_EQ(engine().lineType(8), CTrazor::ltLine);
    EXPECT_EQ(engine().lineWidth(8), 2);
    // A new plot takes them from the preferences.
    makePlot();
    EXPECT_EQ(engine().lineColor(7), QColor(Qt::green));
    EXPECT_EQ(engine().lineColor(8), QColor(Qt::yellow));
}

TEST_F(PlotMenu, TheBackgroundTurnsTheSpectrumLineToItsContrast)
{
    // Written before the plot is made, because a new plot takes its lines from the preferences.
    // Red is neither of the two contrast colours, so a line left unchanged would be noticed.
    AnalyzerSettings::spectrumLineType.write(1);
    AnalyzerSettings::spectrumLineColor.write(QColor(Qt::red));
    AnalyzerSettings::spectrumLineSize.write(3);
    makeRoiPlot();
    struct Case {
        QColor background;
        QColor line;
    };
    // A dark background must give a white line and a light one a black line. The second round
    // starts from the white line of the first, so it also covers switching back.
    for (const Case& c : {Case{QColor(20, 20, 40), Qt::white}, Case{QColor(250, 250, 200), Qt::black}}) {
        plot->setBackgroundColor(c.background);
        EXPECT_EQ(engine().backgroundTop(), c.background);
        EXPECT_EQ(engine().backgroundBottom(), c.background);
        EXPECT_EQ(engine().lineColor(4), c.line);
        EXPECT_EQ(engine().lineType(4), CTrazor::ltLine);
        // The width stays at the stored 3; the background changes the colour of the line and not
        // its size.
        EXPECT_EQ(engine().lineWidth(4), 3);
        EXPECT_EQ(engine().tracerColour(0), c.background);
        EXPECT_EQ(engine().labelColor(), c.background);
        EXPECT_EQ(engine().labelTransparency(), 0.0);
    }
    // The contrast colour is not written to spectrumLineColor, so loading the settings brings the
    // red back.
    plot->loadSettings();
    EXPECT_EQ(engine().lineColor(4), QColor(Qt::red)) << "until the preferences are applied again";
}

// --------------------------------------------------------------- exports

using PlotExports = PlotMenu;

TEST_F(PlotExports, TheTextFileHasOneLinePerPoint)
{
    makePlot();
    // Each point becomes "channel count" and a newline, and a count of 0 is written like the
    // others.
    plot->setSpectrumData({0, 1, 2}, {5, 0, 7});
    ASSERT_TRUE(plot->writeSpectrumText(homePath("three.txt")));
    EXPECT_EQ(fileBytes(homePath("three.txt")), "0 5\n1 0\n2 7\n");
    // The largest 32-bit value would come out as -1 if it were written as a signed number. One
    // point after three also shows that the old lines do not remain in the file.
    plot->setSpectrumData({4294967295u}, {4294967295u});
    ASSERT_TRUE(plot->writeSpectrumText(homePath("three.txt")));
    EXPECT_EQ(fileBytes(homePath("three.txt")), "4294967295 4294967295\n") << "replaced, unsigned";

    QString error;
    // The writer does not make missing folders. It returns false and fills error, leaving the
    // message to exportText.
    EXPECT_FALSE(plot->writeSpectrumText(homePath("no such folder/x.txt"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TestEnvironment::messages().count(), 0) << "the writer shows nothing";
}

struct ProposalCase {
    const char* baseName;
    // A path under the home folder, compared in full. For the image just the file name is
    // compared, so the test does not fix its folder.
    const char* textFile;
    const char* imageFile;
};

TEST_F(PlotExports, BothExportsProposeTheNameWithSpetrum)
{
    // The text export proposes a folder that exists, so the default one has to be there for these
    // paths to come out.
    homeFolder("Ostrel");
    // Only the last suffix is dropped before "_Spetrum" is added: "a.b.c" gives "a.b_Spetrum", and
    // "plain" keeps its whole name.
    const ProposalCase cases[] = {
        {"Run 7.ostrel", "Ostrel/Run 7_Spetrum.txt", "Run 7_Spetrum.png"},
        {"plain", "Ostrel/plain_Spetrum.txt", "plain_Spetrum.png"},
        {"a.b.c", "Ostrel/a.b_Spetrum.txt", "a.b_Spetrum.png"},
    };
    for (const ProposalCase& c : cases) {
        makePlot();
        plot->baseName = c.baseName;
        QString proposed;
        QString title;
        QStringList filters;
        whenModal<QFileDialog>([&](QFileDialog* dialog) {
            proposed = dialog->selectedFiles().value(0);
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            // Rejecting keeps the test to the proposal; nothing is chosen for writing.
            dialog->reject();
        });
        plot->exportText();
        EXPECT_EQ(proposed, homePath(c.textFile)) << c.baseName;
        EXPECT_EQ(title, "Export the spectrum data into a text file...");
        EXPECT_EQ(filters, QStringList{"Plain text format (*.txt)"});

        QSize size;
        whenModal<SavePlotFileDialog>([&](SavePlotFileDialog* dialog) {
            proposed = dialog->selectedFiles().value(0);
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            size = dialog->imageSize();
            dialog->reject();
        });
        plot->exportImage();
        EXPECT_EQ(QFileInfo(proposed).fileName(), c.imageFile) << c.baseName;
        EXPECT_EQ(title, "Save spectrum plot as an image");
        EXPECT_EQ(filters, PlotImageExport::imageFilters());
        EXPECT_EQ(size, QSize(800, 600));
    }
    // The remembered format gives the suffix.
    QSettings().setValue("imageexport/fileformat", PlotImageExport::imageFilters().at(1));
    QString proposed;
    whenModal<SavePlotFileDialog>([&](SavePlotFileDialog* dialog) {
        proposed = dialog->selectedFiles().value(0);
        dialog->reject();
    });
    plot->exportImage();
    EXPECT_EQ(QFileInfo(proposed).fileName(), "a.b_Spetrum.jpg");
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
}

// A user of the analysis program alone has no "Ostrel" folder: the text
// export proposes the saving folder when it exists, else the nearest folder
// above it that does, and the proposal accepted as it is gets written.
TEST_F(PlotExports, TheTextExportProposesAFolderThatExists)
{
    homeFolder("Saved");
    struct Case {
        const char* name;
        const char* stored; // "default_saving_dirs" under the home folder; none when null
        const char* folder; // the folder proposed, under the home folder
    };
    // The case without a stored folder has to come first, as a value written by a later case stays
    // in the settings. "Saved/gone/deeper" needs two steps up to reach a folder that exists.
    const Case cases[] = {
        {"the default, which the acquisition program makes", nullptr, ""},
        {"a stored folder", "Saved", "Saved"},
        {"a stored folder since removed", "Saved/gone/deeper", "Saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            QSettings().setValue("default_saving_dirs", homePath(c.stored));
        makePlot();
        plot->setSpectrumData({0, 1}, {5, 7});
        plot->baseName = "doc.ostrel";
        SeenFileDialog seen;
        // QFileDialog declares accept() protected; through QDialog it is public, and the virtual
        // call still runs the file dialog's own version.
        whenFileDialog(seen, [](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); });
        plot->exportText();
        // cleanPath removes a trailing slash, which matters for the empty folder of the first
        // case, where the home folder itself is expected.
        const QString folder = QDir::cleanPath(homePath(c.folder));
        EXPECT_EQ(seen.folder, folder);
        EXPECT_EQ(seen.proposed, folder + "/doc_Spetrum.txt");
        EXPECT_EQ(fileBytes(folder + "/doc_Spetrum.txt"), "0 5\n1 7\n");
        EXPECT_EQ(TestEnvironment::messages().count(), 0);
        // The last two cases write the same file in "Saved". Removing it keeps the next export
        // from meeting an existing file, and its content check from passing on the old one.
        QFile::remove(folder + "/doc_Spetrum.txt");
    }
    EXPECT_FALSE(QFileInfo::exists(homePath("Ostrel"))) << "no folder is made";
}

TEST_F(PlotExports, TheChosenFilesAreWritten)
{
    const QString folder = homePath("Saved");
    QDir().mkpath(folder);
    QSettings().setValue("default_saving_dirs", folder);
    makePlot();
    plot->setSpectrumData({0, 1, 2}, {5, 0, 7});
    plot->baseName = "doc.ostrel";
    QString proposed;
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        proposed = dialog->selectedFiles().value(0);
        // The name is given without a suffix and differs from the proposal, so the check below
        // shows both that the choice is used and that .txt is added.
        chooseFile(dialog, folder + "/chosen");
    });
    plot->exportText();
    EXPECT_EQ(proposed, folder + "/doc_Spetrum.txt");
    EXPECT_EQ(fileBytes(folder + "/chosen.txt"), "0 5\n1 0\n2 7\n") << "the name ends in .txt";

    whenModal<SavePlotFileDialog>([&](SavePlotFileDialog* dialog) {
        // The size differs from the 800 x 600 the dialog starts with, so the image read back
        // proves that the dialog's value was used.
        dialog->setImageSize(120, 80);
        chooseFile(dialog, folder + "/plot.bmp");
    });
    plot->exportImage();
    QImageReader reader(folder + "/plot.bmp");
    EXPECT_EQ(reader.format(), "bmp");
    EXPECT_EQ(reader.size(), QSize(120, 80));
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
}

TEST_F(PlotExports, AnExportThatCannotBeWrittenSaysSoNamingTheFile)
{
    makePlot();
    const QString text = homePath("no such folder/spectrum.txt");
    // The folder does not exist, so the write fails after the dialog was answered; this is the
    // failure writeSpectrumText reports through its error argument.
    answerFileDialog<QFileDialog>(text);
    plot->exportText();
    ASSERT_EQ(TestEnvironment::messages().count(), 1);
    EXPECT_EQ(TestEnvironment::messages().last().icon, QMessageBox::Warning);
    // The message shows the path with the separators of the platform, which on Windows differ from
    // the forward slashes in text.
    EXPECT_TRUE(TestEnvironment::messages().last().text.contains(QDir::toNativeSeparators(text)));
    EXPECT_FALSE(TestEnvironment::messages().last().informativeText.isEmpty()) << "with the system's reason";
    EXPECT_FALSE(QFile::exists(text));

    const QString image = homePath("no such folder/plot.png");
    answerFileDialog<SavePlotFileDialog>(image);
    plot->exportImage();
    // Messages add up within the test, so the image export brings the count to 2 and last() is its
    // own message.
    ASSERT_EQ(TestEnvironment::messages().count(), 2);
    EXPECT_EQ(TestEnvironment::messages().last().icon, QMessageBox::Warning);
    EXPECT_TRUE(TestEnvironment::messages().last().text.contains(QDir::toNativeSeparators(image)));
}

} // namespace
