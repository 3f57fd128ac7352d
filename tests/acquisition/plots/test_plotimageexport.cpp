// The image export of the acquisition plots: dialog set-up, remembered
// filter, the written files and failures.
#include "plotimageexport.h"
#include "recordingmessages.h"
#include "saveplotfiledialog.h"
#include "spectrumplotfixture.h"
#include "testenvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QSettings>

#include <memory>

namespace {

// Gives each test a save folder below the test home and two ways into the export: dialog() builds
// the dialog without running it, exportAs() goes through the whole export of the plot.
class PlotImageExportTest : public SpectrumPlotTest {
protected:
    void SetUp() override
    {
        SpectrumPlotTest::SetUp();
        folder = QDir(TestEnvironment::homeDir()).absoluteFilePath("Ostrel");
        // Succeeds as well when the folder already exists. The folder has to be there before a
        // test writes into it, as the image writer reports a missing one as a failure.
        QDir().mkpath(folder);
    }
    // Delivers events that are still posted while the plot exists; the members of the fixture are
    // destroyed after TearDown.
    void TearDown() override { QApplication::processEvents(); }

    // The caller owns the dialog. Test bodies let it go before the fixture destroys the plot the
    // dialog was created for.
    std::unique_ptr<SavePlotFileDialog> dialog()
    {
        return std::unique_ptr<SavePlotFileDialog>(PlotImageExport::createDialog(plot.get(), "Spectrum"));
    }
    QString inFolder(const QString& name) const { return QDir(folder).absoluteFilePath(name); }
    // Gives an empty string when no filter has been stored; the test of the cancelled export asks
    // for the key itself to tell the two apart.
    QString storedFilter() const { return QSettings().value("imageexport/fileformat").toString(); }

    // Runs the export, answering its dialog with a typed name, an image size
    // and optionally another filter.
    void exportAs(const QString& typedName, const QSize& size, const QString& filter = QString())
    {
        // Registered before exportImage opens the dialog. The arguments are captured by value, so
        // the answer does not depend on how long the caller's strings live.
        whenShown<SavePlotFileDialog>([=](SavePlotFileDialog* shown) {
            // An empty filter keeps the one the dialog has preselected. Otherwise the signal is
            // emitted by hand, since selecting from code does not emit it.
            if (!filter.isEmpty()) {
                shown->selectNameFilter(filter);
                emit shown->filterSelected(filter);
            }
            shown->selectFile(typedName);
            shown->setImageSize(size.width(), size.height());
            // QFileDialog declares accept as protected while it is public in QDialog. The cast
            // makes the call possible, and as accept is virtual the file dialog's version still
            // runs.
            static_cast<QDialog*>(shown)->accept(); // runs the file dialog's own accept
        });
        plot->exportImage();
    }

    QString folder;
    const QStringList filters = PlotImageExport::filters();
};

TEST_F(PlotImageExportTest, FiltersAndTheirSuffixes)
{
    EXPECT_EQ(filters, (QStringList{"Portable Network Graphics (*.png)", "JPEG format (*.jpg)",
                                    "Windows Bitmap (*.bmp)"}));
    EXPECT_EQ(PlotImageExport::defaultSuffix(filters[0]), "png");
    EXPECT_EQ(PlotImageExport::defaultSuffix(filters[1]), "jpg");
    EXPECT_EQ(PlotImageExport::defaultSuffix(filters[2]), "bmp");
    // Two known patterns in one filter give jpg here. The match is case-sensitive, so "(*.PNG)"
    // below gives no suffix.
    EXPECT_EQ(PlotImageExport::defaultSuffix("both (*.png) (*.jpg)"), "jpg");
    EXPECT_EQ(PlotImageExport::defaultSuffix("Images (*.PNG)"), "");
}

TEST_F(PlotImageExportTest, DialogProposesThePlotNameSizeAndPngFirst)
{
    // An unusual size, so that the image size checked at the end can only agree if the dialog took
    // it from the plot.
    plot->resize(432, 210);
    auto shown = dialog();
    EXPECT_EQ(shown->windowTitle(), "Save spectrum plot as an image");
    EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptSave);
    // AnyFile allows the name of a file that does not exist yet, which an export normally needs.
    EXPECT_EQ(shown->fileMode(), QFileDialog::AnyFile);
    EXPECT_TRUE(shown->testOption(QFileDialog::DontUseNativeDialog));
    // The option is a negative one: false means that the dialog still asks before an existing file
    // is replaced.
    EXPECT_FALSE(shown->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(shown->viewMode(), QFileDialog::Detail);
    EXPECT_EQ(shown->nameFilters(), filters);
    EXPECT_EQ(shown->selectedNameFilter(), filters[0]);
    // Has to fit the preselected filter, because the dialog appends it to a name typed without a
    // suffix.
    EXPECT_EQ(shown->defaultSuffix(), "png");
    EXPECT_EQ(shown->selectedFiles().value(0), inFolder("Spectrum.png"));
    EXPECT_EQ(shown->imageSize(), QSize(432, 210));
}

TEST_F(PlotImageExportTest, RememberedFilterIsPreselected)
{
    // One stored text steers three things: the selected filter, the default suffix and the suffix
    // of the proposed name.
    QSettings().setValue("imageexport/fileformat", filters[1]);
    auto jpeg = dialog();
    EXPECT_EQ(jpeg->selectedNameFilter(), filters[1]);
    EXPECT_EQ(jpeg->defaultSuffix(), "jpg");
    EXPECT_EQ(jpeg->selectedFiles().value(0), inFolder("Spectrum.jpg"));

    // A stored text that is no filter leaves the first one selected, yet the suffix is empty, as
    // the text holds no known pattern. The two can therefore disagree.
    QSettings().setValue("imageexport/fileformat", "Something else");
    auto unknown = dialog();
    EXPECT_EQ(unknown->selectedNameFilter(), filters[0]);
    EXPECT_EQ(unknown->defaultSuffix(), "");

    const QString otherFolder = QDir(TestEnvironment::homeDir()).absoluteFilePath("exports");
    QDir().mkpath(otherFolder);
    QSettings().setValue("default_saving_dirs/root", otherFolder);
    // The unknown text from the step before has to go, otherwise the proposed name would not get
    // the png suffix that is expected with no stored filter.
    QSettings().remove("imageexport/fileformat");
    auto elsewhere = dialog();
    EXPECT_EQ(elsewhere->selectedFiles().value(0), QDir(otherFolder).absoluteFilePath("Spectrum.png"));
}

TEST_F(PlotImageExportTest, ImageHasTheExactSizeAndTheFormatOfItsSuffix)
{
    plot->addDataPoint(4000, 20);
    struct Case {
        const char* name;
        QSize size;
        QByteArray format;
    };
    // Besides the three formats this covers a very narrow and tall image, 10 by 10000, and an
    // upper-case suffix. Unlike the pattern in a filter, the suffix of a file name is accepted in
    // either case.
    const Case cases[] = {
        {"a.png", {321, 123}, "png"},
        {"b.jpg", {200, 100}, "jpeg"},
        {"c.bmp", {64, 48}, "bmp"},
        {"d.PNG", {10, 10000}, "png"},
    };
    for (const Case& c : cases) {
        const QString path = inFolder(c.name);
        ASSERT_TRUE(PlotImageExport::writeImage(plot.get(), *plot->trazor(), path, c.size)) << c.name;
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), c.format) << c.name;
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), c.size) << c.name;
    }
    const QImage png(inFolder("a.png"));
    // The top left corner must show a white background. The PNG is used for this because it stores
    // pixels without loss, so the colour can be compared exactly.
    EXPECT_EQ(QColor(png.pixel(0, 0)), QColor(Qt::white));
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
    // No temporary file may stay in the folder after successful writes; filter() keeps the names
    // that contain ".tmp".
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).filter(".tmp").isEmpty());
}

TEST_F(PlotImageExportTest, FailedImageIsReportedWithItsFileName)
{
    struct Case {
        const char* name;
        QString path;
        QSize size;
    };
    // The causes are an unknown suffix, no suffix at all, a missing folder and a width of 0. The
    // last path would be writable, so there the size alone causes the failure.
    const Case cases[] = {
        {"no image suffix", inFolder("plot.xyz"), {100, 100}},
        {"no suffix", inFolder("plot"), {100, 100}},
        {"missing folder", inFolder("no/such/folder/plot.png"), {100, 100}},
        {"empty image", inFolder("empty.png"), {0, 100}},
    };
    for (const Case& c : cases) {
        // The recorder keeps its messages from case to case, so it is emptied before the count of
        // exactly one is expected.
        TestEnvironment::messages().clear();
        EXPECT_FALSE(PlotImageExport::writeImage(plot.get(), *plot->trazor(), c.path, c.size)) << c.name;
        EXPECT_FALSE(QFileInfo::exists(c.path)) << c.name;
        ASSERT_EQ(TestEnvironment::messages().count(), 1) << c.name;
        const MessageRequest& box = TestEnvironment::messages().last();
        EXPECT_EQ(box.icon, QMessageBox::Warning) << c.name;
        EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(c.path))) << c.name;
    }
}

TEST_F(PlotImageExportTest, ExistingFileIsReplacedWhole)
{
    const QString path = inFolder("old.png");
    // The first image is larger in both directions, so reading back 50 by 40 shows that nothing of
    // it is left in effect.
    ASSERT_TRUE(PlotImageExport::writeImage(plot.get(), *plot->trazor(), path, {500, 400}));
    ASSERT_TRUE(PlotImageExport::writeImage(plot.get(), *plot->trazor(), path, {50, 40}));
    EXPECT_EQ(QImage(path).size(), QSize(50, 40));
}

TEST_F(PlotImageExportTest, AcceptedExportWritesTheFileAndRemembersTheFilter)
{
    // No filter is passed, so the preselected PNG filter supplies the suffix and "typed" is
    // written as typed.png.
    exportAs("typed", {300, 200});
    EXPECT_EQ(QImage(inFolder("typed.png")).size(), QSize(300, 200));
    EXPECT_EQ(storedFilter(), filters[0]);

    exportAs("second", {30, 20}, filters[1]);
    EXPECT_EQ(QImageReader(inFolder("second.jpg")).format(), "jpeg");
    EXPECT_EQ(storedFilter(), filters[1]);
    // A newly built dialog reads the stored setting, so the choice made in one export is the start
    // of the next.
    EXPECT_EQ(dialog()->selectedNameFilter(), filters[1]);

    // The format follows the typed suffix; the filter is remembered as chosen.
    exportAs(inFolder("typed.bmp"), {40, 30}, filters[0]);
    EXPECT_EQ(QImageReader(inFolder("typed.bmp")).format(), "bmp");
    EXPECT_EQ(storedFilter(), filters[0]);
    // findChildren also finds derived classes and nested children, so a dialog that only was
    // hidden after use would still be found.
    EXPECT_TRUE(plot->findChildren<QFileDialog*>().isEmpty()) << "the dialog is deleted after use";
}

TEST_F(PlotImageExportTest, CancelledExportWritesNothing)
{
    whenShown<SavePlotFileDialog>([](SavePlotFileDialog* shown) { shown->reject(); });
    plot->exportImage();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    // Asks for the key and not for its value, so that storing an empty text on a cancel would fail
    // too.
    EXPECT_FALSE(QSettings().contains("imageexport/fileformat"));
}

TEST_F(PlotImageExportTest, MenuItemRunsTheExport)
{
    std::unique_ptr<QMenu> menu(plot->createContextMenu());
    QAction* item = nullptr;
    // Leaves item null when no action has the expected text; the assertion below then stops the
    // test before trigger() would be called on it.
    for (QAction* action : menu->actions())
        item = action->text() == "Export spectrum as image" ? action : item;
    ASSERT_NE(item, nullptr);
    whenShown<SavePlotFileDialog>([this](SavePlotFileDialog* shown) {
        shown->selectFile(inFolder("from menu.png"));
        static_cast<QDialog*>(shown)->accept(); // runs the file dialog's own accept
    });
    item->trigger();
    // The answer sets no image size, so the file has to get the size of the plot itself. The name
    // already ends in .png and gets no second suffix.
    EXPECT_EQ(QImage(inFolder("from menu.png")).size(), plot->size());
}

} // namespace
