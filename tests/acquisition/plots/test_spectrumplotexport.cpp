// The image export of the live spectrum plot, run through its dialog.
#include "acquisition/plots/ostrelprobesetupphaplotwidget.h"
#include "common/plotimageexport.h"
#include "common/widgets/saveplotfiledialog.h"
#include "tests/acquisition/plots/spectrumplotfixture.h"
#include "tests/support/modaldialog.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QSettings>

#include <memory>

namespace {

// What the export dialog proposed when it opened.
struct Proposal {
    QString title;
    // The first selected file, or empty when the dialog has none.
    QString file;
    QString filter;
    QString suffix;
    QSize size;
};

// Each test first calls answer() and then starts the export, since the export runs a modal dialog
// that needs its reply prepared. What the dialog showed is in proposal afterwards.
class SpectrumPlotExport : public SpectrumPlotTest {
protected:
    void SetUp() override
    {
        SpectrumPlotTest::SetUp();
        // The tests expect the dialog to propose its names in this folder under the test home.
        folder = QDir(TestEnvironment::homeDir()).absoluteFilePath("Ostrel");
        QDir().mkpath(folder);
    }
    // Handles events still queued by the export while the plot and the fixture exist.
    void TearDown() override { QApplication::processEvents(); }

    QString inFolder(const QString& name) const { return QDir(folder).absoluteFilePath(name); }
    // Empty as long as no filter has been stored.
    QString storedFilter() const { return QSettings().value("imageexport/fileformat").toString(); }

    // Answers the next export dialog: another filter when given (as the user
    // picks it), a typed name and an image size; an empty name cancels.
    void answer(const QString& typedName, const QSize& size, const QString& filter = QString())
    {
        // The lambda runs after answer() has returned, so it holds copies of the arguments;
        // proposal is reached through the fixture itself.
        whenModal<SavePlotFileDialog>([=](SavePlotFileDialog* shown) {
            // Read before anything is changed, so it holds what the dialog proposed, also when the
            // answer is a cancel.
            proposal = {shown->windowTitle(), shown->selectedFiles().value(0), shown->selectedNameFilter(),
                        shown->defaultSuffix(), shown->imageSize()};
            if (typedName.isEmpty()) {
                shown->reject();
                return;
            }
            if (!filter.isEmpty()) {
                shown->selectNameFilter(filter);
                // Selecting a filter from code does not emit this signal in Qt, while a pick by
                // the user does.
                emit shown->filterSelected(filter);
            }
            shown->setImageSize(size.width(), size.height());
            chooseFile(shown, typedName);
        });
    }

    QString folder;
    Proposal proposal;
    // The tests rely on the order: 0 is PNG, 1 JPEG and 2 BMP.
    const QStringList filters = PlotImageExport::imageFilters();
};

TEST_F(SpectrumPlotExport, ProposesSpectrumPngAtThePlotSize)
{
    // An unusual size, so that the proposed image size can only match by coming from the plot.
    plot->resize(432, 210);
    answer(QString(), {});
    plot->exportImage();
    EXPECT_EQ(proposal.title, "Save spectrum plot as an image");
    EXPECT_EQ(proposal.file, inFolder("Spectrum.png"));
    EXPECT_EQ(proposal.filter, filters[0]);
    EXPECT_EQ(proposal.suffix, "png");
    EXPECT_EQ(proposal.size, QSize(432, 210));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "a cancel writes nothing";
    // The filter is stored by an accepted export, so after a cancel the key must not exist.
    EXPECT_FALSE(QSettings().contains("imageexport/fileformat"));
}

TEST_F(SpectrumPlotExport, WritesTheChosenSizeInTheFormatOfTheName)
{
    plot->addDataPoint(4000, 20);
    // A typed name without a suffix gets that of the filter. In the last case the name's own
    // suffix wins over the PNG filter and a BMP is written, while the stored filter is still the
    // PNG one. The sizes include a single pixel and a very tall image.
    struct Case {
        const char* typed;
        QString filter;
        const char* file;
        QSize size;
        QByteArray format;
    };
    const Case cases[] = {
        {"plain", filters[0], "plain.png", {300, 200}, "png"},
        {"photo", filters[1], "photo.jpg", {30, 20}, "jpeg"},
        {"bitmap", filters[2], "bitmap.bmp", {1, 1}, "bmp"},
        {"named.bmp", filters[0], "named.bmp", {40, 10000}, "bmp"},
    };
    for (const Case& c : cases) {
        answer(inFolder(c.typed), c.size, c.filter);
        plot->exportImage();
        // Format and size are read from the written file, so a wrong encoder behind a right suffix
        // would be noticed. Qt calls the format of a .jpg file "jpeg".
        QImageReader reader(inFolder(c.file));
        EXPECT_EQ(reader.format(), c.format) << c.typed;
        EXPECT_EQ(reader.size(), c.size) << c.typed;
        EXPECT_EQ(storedFilter(), c.filter) << c.typed;
    }
    const QImage plain(inFolder("plain.png"));
    // The corner lies outside the curve and must have a white background.
    EXPECT_EQ(QColor(plain.pixel(0, 0)), QColor(Qt::white));
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
    EXPECT_TRUE(plot->findChildren<QFileDialog*>().isEmpty()) << "the dialog is deleted after use";
}

TEST_F(SpectrumPlotExport, RememberedFilterIsSharedWithTheScanPlot)
{
    // This accepted export stores the JPEG filter. The two dialogs after it are cancelled, so both
    // must propose what was stored here, each with its own base name.
    answer(inFolder("spectrum"), {50, 40}, filters[1]);
    plot->exportImage();
    EXPECT_TRUE(QFileInfo::exists(inFolder("spectrum.jpg")));

    OstrelProbeSetupPHAPlotWidget scanPlot(nullptr);
    answer(QString(), {});
    scanPlot.exportPlotImage();
    EXPECT_EQ(proposal.filter, filters[1]);
    EXPECT_EQ(proposal.file, inFolder("PHA_spectrum.jpg"));

    answer(QString(), {});
    plot->exportImage();
    EXPECT_EQ(proposal.file, inFolder("Spectrum.jpg"));
}

TEST_F(SpectrumPlotExport, FailedImageIsReportedWithItsName)
{
    // The folder in this path is never created, so the image cannot be written.
    answer(inFolder("no such folder/plot.png"), {100, 100});
    plot->exportImage();
    // Stops here when there is no message, since last() below needs one.
    ASSERT_EQ(TestEnvironment::messages().count(), 1);
    EXPECT_EQ(TestEnvironment::messages().last().icon, QMessageBox::Warning);
    EXPECT_TRUE(TestEnvironment::messages().last().text.contains(
        QDir::toNativeSeparators(inFolder("no such folder/plot.png"))));
}

TEST_F(SpectrumPlotExport, ImageReplacesAnExistingFileWhole)
{
    const QString path = inFolder("old.png");
    // Calls the writer directly, without the dialog. The large image comes first, so that remains
    // of it would show behind the smaller one.
    ASSERT_TRUE(PlotImageExport::writeImage(plot.get(), *plot->trazor(), {500, 400}, path));
    ASSERT_TRUE(PlotImageExport::writeImage(plot.get(), *plot->trazor(), {50, 40}, path));
    EXPECT_EQ(QImage(path).size(), QSize(50, 40));
    // A width of 0 is refused, and the file already there must survive the failed call.
    EXPECT_FALSE(PlotImageExport::writeImage(plot.get(), *plot->trazor(), {0, 40}, path));
    EXPECT_EQ(QImage(path).size(), QSize(50, 40));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"old.png"}) << "no temporary file is left";
}

TEST_F(SpectrumPlotExport, MenuItemRunsTheExport)
{
    // The menu is handed to the caller, so the test has to delete it.
    std::unique_ptr<QMenu> menu(plot->createContextMenu());
    QAction* item = nullptr;
    // Picks the item by its text; a renamed item leaves the pointer null and stops the test at the
    // check below.
    for (QAction* action : menu->actions())
        item = action->text() == "Export spectrum as image" ? action : item;
    ASSERT_NE(item, nullptr);
    answer(inFolder("from menu.png"), plot->size());
    item->trigger();
    EXPECT_EQ(QImage(inFolder("from menu.png")).size(), plot->size());
}

} // namespace
