/*
 * Checks what the PHA plot writes to disk, as text lines and as images, and what it reports when a
 * write fails. The text cases go from the bare content through the file writer to the whole export
 * with its dialog, and the image cases take the same path. For a dialog, a handler is registered
 * first and the export called second, since the handler fills in and closes the dialog while the
 * export is running. Failures are read from the recorded message boxes, so a case that expects one
 * also checks how many there were.
 */
#include "acquisition/plots/plotexports.h"
#include "common/plotimageexport.h"
#include "common/widgets/saveplotfiledialog.h"
#include "tests/acquisition/plots/phaplotfixture.h"
#include "tests/support/failingcommits.h"
#include "tests/support/modaldialog.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QSettings>

namespace {

class PhaExportTest : public PhaPlotTest {
protected:
    // GoogleTest builds a new fixture for each TEST_F, so this runs before each body; the exports
    // below propose and write paths under this folder.
    PhaExportTest() { homeFolder("Ostrel"); }
};

// ------------------------------------------------------------------ text

TEST_F(PhaExportTest, TheTextHoldsOneLinePerPointWithWholeCounts)
{
    // Channel 0 is left out and channel k gets x = k * 100 / steps, so the 9 is missing and 10
    // stands at 1 * 100 / 4 = 25. The -1 comes out as 4294967295 because counts are written as
    // unsigned 32-bit numbers.
    plot.setNumberOfSteps(4);
    plot.setPhaData({9, 10, 1234567, -1});
    EXPECT_EQ(PulseHeightTextExport::content(engine(), 1), "25 10\n50 1234567\n75 4294967295\n");

    // The number of steps limits the output, not the length of the data: 512 values give channels
    // 1 to 127. The first x is 100 / 128 = 0.78125 and the last 127 * 0.78125 = 99.21875.
    plot.setNumberOfSteps(128);
    plot.setPhaData(ramp(512));
    const QStringList lines = PulseHeightTextExport::content(engine(), 1).split('\n');
    ASSERT_EQ(lines.size(), 128); // 127 lines and the empty rest after the last line end
    EXPECT_EQ(lines.first(), "0.78125 1");
    EXPECT_EQ(lines.at(126), "99.21875 127");
    EXPECT_TRUE(lines.last().isEmpty());
}

TEST_F(PhaExportTest, EveryXReadsBackExactly)
{
    // 100 / 3, 100 / 7 and 100 / 511 have no finite binary or decimal form, so a text with too few
    // digits fails here; 100 / 256 is exact.
    for (int steps : {3, 7, 256, 511}) {
        plot.setNumberOfSteps(steps);
        plot.setPhaData(ramp(512));
        const QStringList lines = PulseHeightTextExport::content(engine(), 1).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), steps - 1);
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList fields = lines.at(i).split(' ');
            ASSERT_EQ(fields.size(), 2) << lines.at(i).toStdString();
            // The comparison is exact, with no tolerance. The multiplication has to come before
            // the division, as (i + 1) * (100.0 / steps) can differ in the last bit.
            EXPECT_EQ(fields.at(0).toDouble(), (i + 1) * 100.0 / steps) << lines.at(i).toStdString();
            EXPECT_EQ(fields.at(1), QString::number(i + 1));
        }
    }
}

TEST_F(PhaExportTest, WritingReplacesTheFileOrSaysWhyNot)
{
    const QString path = homePath("scan.txt");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The earlier content is longer than the new one, so a write that did not truncate would leave
    // a tail behind "25 10".
    old.write("a longer earlier content\n");
    old.close();
    EXPECT_TRUE(PulseHeightTextExport::writeFile(&plot, path, "25 10\n"));
    EXPECT_EQ(fileBytes(path), "25 10\n");
    // The recorder must still be empty here, because the failing write below expects a count of
    // exactly 1.
    EXPECT_EQ(TestEnvironment::messages().count(), 0);

    const QString unreachable = homePath("no such folder/scan.txt");
    EXPECT_FALSE(PulseHeightTextExport::writeFile(&plot, unreachable, "25 10\n"));
    ASSERT_EQ(TestEnvironment::messages().count(), 1);
    const MessageRequest& box = TestEnvironment::messages().last();
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    // The box shows the path as the platform writes it, with backslashes on Windows, so the
    // expected text is converted as well.
    EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(unreachable)));
    EXPECT_FALSE(QFile::exists(unreachable));
}

TEST_F(PhaExportTest, TheDataExportWritesTheChosenFile)
{
    plot.setNumberOfSteps(4);
    plot.setPhaData({0, 1, 2, 3});
    const QString target = homePath("Ostrel/chosen.txt");
    QString title;
    QString proposed;
    // The handler is set before the export is called. It only copies title and path out, and the
    // checks follow once the export has returned.
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        // value(0) gives an empty string when nothing is selected, where at(0) would be out of
        // range; the comparison below then fails normally.
        proposed = dialog->selectedFiles().value(0);
        chooseFile(dialog, target);
    });
    plot.exportPlotData();
    EXPECT_EQ(title, "Save spectrum plot data into a file...");
    EXPECT_EQ(proposed, homePath("Ostrel/PHA_spectrum.txt"));
    EXPECT_EQ(fileBytes(target), "25 1\n50 2\n75 3\n");
    EXPECT_TRUE(plot.findChildren<QFileDialog*>().isEmpty()) << "the dialog is deleted after use";

    // A cleared plot gives an empty file; a cancelled dialog writes nothing.
    plot.clearPlot();
    // The existence check tells an empty file from one that was never created, which a comparison
    // with no bytes might not.
    const QString empty = homePath("Ostrel/empty.txt");
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        chooseFile(dialog, empty);
    });
    plot.exportPlotData();
    EXPECT_TRUE(QFile::exists(empty));
    EXPECT_EQ(fileBytes(empty), "");
    // A name is selected before the cancel, so an export that ignored the rejection would have a
    // target and its file would be found.
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        dialog->selectFile(homePath("Ostrel/cancelled.txt"));
        dialog->reject();
    });
    plot.exportPlotData();
    EXPECT_FALSE(QFile::exists(homePath("Ostrel/cancelled.txt")));
}

// ---------------------------------------------------------------- images

TEST_F(PhaExportTest, ImagesHaveTheChosenSizeAndTheFormatOfTheSuffix)
{
    plot.setNumberOfSteps(128);
    plot.setPhaData(ramp(512));
    struct Case {
        const char* name;
        QSize size;
        // The name Qt's reader gives the format, which for the suffix jpg is "jpeg".
        const char* format;
    };
    // The sizes differ from each other and go down to a single pixel, so an image written at a
    // fixed size or at the plot's own size would be noticed.
    const Case cases[] = {
        {"plot.png", {640, 480}, "png"},
        {"plot.jpg", {123, 45}, "jpeg"},
        {"plot.bmp", {1, 1}, "bmp"},
    };
    for (const Case& c : cases) {
        const QString path = homePath(c.name);
        ASSERT_TRUE(PlotImageExport::writeImage(&plot, engine(), c.size, path)) << c.name;
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), c.format);
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), c.size) << c.name;
    }
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
}

TEST_F(PhaExportTest, AnImageThatCannotBeWrittenIsReportedWithItsName)
{
    struct Case {
        const char* name;
        QSize size;
    };
    // Each case breaks one thing: a suffix no image writer knows, a folder that does not exist,
    // and a width of 0 under an otherwise usable name.
    const Case cases[] = {
        {"plot.unknownformat", {100, 100}},
        {"no such folder/plot.png", {100, 100}},
        {"plot.png", {0, 100}},
    };
    for (const Case& c : cases) {
        // Without this the boxes of the earlier cases would add up and the count of 1 would hold
        // for the first case only.
        TestEnvironment::messages().clear();
        const QString path = homePath(c.name);
        EXPECT_FALSE(PlotImageExport::writeImage(&plot, engine(), c.size, path)) << c.name;
        EXPECT_FALSE(QFile::exists(path)) << c.name;
        ASSERT_EQ(TestEnvironment::messages().count(), 1) << c.name;
        EXPECT_EQ(TestEnvironment::messages().last().icon, QMessageBox::Warning);
        EXPECT_TRUE(TestEnvironment::messages().last().text.contains(QDir::toNativeSeparators(path))) << c.name;
    }
}

// An image written in full whose file the system refuses to put in place is
// reported, and the earlier image stays.
TEST_F(PhaExportTest, ARefusedCommitIsReportedAndKeepsTheEarlierImage)
{
    plot.setNumberOfSteps(128);
    plot.setPhaData(ramp(512));
    const QString path = homePath("plot.png");
    writeBytes(path, "earlier image");
    {
        // The object needs a name to live until the end of the block; an unnamed temporary would
        // be gone before writeImage runs. The block ends before the file is read back.
        const FailingCommits refused;
        EXPECT_FALSE(PlotImageExport::writeImage(&plot, engine(), QSize(64, 48), path));
    }
    EXPECT_EQ(fileBytes(path), "earlier image");
    ASSERT_EQ(TestEnvironment::messages().count(), 1);
    EXPECT_EQ(TestEnvironment::messages().last().icon, QMessageBox::Warning);
    EXPECT_TRUE(TestEnvironment::messages().last().text.contains(QDir::toNativeSeparators(path)));
    // Beyond the path in the main text, a refused commit must also fill the informative text.
    EXPECT_FALSE(TestEnvironment::messages().last().informativeText.isEmpty());
}

TEST(PlotImageExportFilters, SuffixFromThePatternTheFilterHolds)
{
    // The order matters to the dialog cases below, which take the bitmap filter as at(2).
    const QStringList filters = PlotImageExport::imageFilters();
    EXPECT_EQ(filters, (QStringList{"Portable Network Graphics (*.png)", "JPEG format (*.jpg)",
                                    "Windows Bitmap (*.bmp)"}));
    EXPECT_EQ(PlotImageExport::defaultSuffixForFilter(filters.at(0)), "png");
    EXPECT_EQ(PlotImageExport::defaultSuffixForFilter(filters.at(1)), "jpg");
    EXPECT_EQ(PlotImageExport::defaultSuffixForFilter(filters.at(2)), "bmp");
    // With two known patterns the result is not simply the first one in the text: jpg is returned
    // although bmp stands before it. An unknown pattern gives an empty suffix, and the match is
    // case-sensitive, so *.PNG is unknown too.
    EXPECT_EQ(PlotImageExport::defaultSuffixForFilter("Edited (*.bmp) or (*.jpg)"), "jpg");
    EXPECT_EQ(PlotImageExport::defaultSuffixForFilter("Text (*.txt)"), "");
    EXPECT_EQ(PlotImageExport::defaultSuffixForFilter("(*.PNG)"), "");
}

TEST_F(PhaExportTest, TheImageExportProposesAndRemembers)
{
    plot.setNumberOfSteps(128);
    plot.setPhaData(ramp(512));
    // The typed suffix is bmp while the PNG filter stays selected. The file's format follows the
    // suffix, but the setting remembers the filter, so the two checks below expect different
    // formats.
    const QString target = homePath("Ostrel/typed.bmp");
    QString title;
    QString proposed;
    QString filter;
    QSize size;
    whenModal<SavePlotFileDialog>([&](SavePlotFileDialog* dialog) {
        title = dialog->windowTitle();
        proposed = dialog->selectedFiles().value(0);
        filter = dialog->selectedNameFilter();
        size = dialog->imageSize();
        dialog->setImageSize(321, 123);
        chooseFile(dialog, target);
    });
    plot.exportPlotImage();
    EXPECT_EQ(title, "Save spectrum plot as an image");
    EXPECT_EQ(proposed, homePath("Ostrel/PHA_spectrum.png"));
    EXPECT_EQ(filter, "Portable Network Graphics (*.png)");
    EXPECT_EQ(size, QSize(kWidth, kHeight));
    QImageReader reader(target);
    EXPECT_EQ(reader.format(), "bmp");
    EXPECT_EQ(reader.size(), QSize(321, 123));
    EXPECT_EQ(QSettings().value("imageexport/fileformat").toString(), "Portable Network Graphics (*.png)");
    EXPECT_TRUE(plot.findChildren<SavePlotFileDialog*>().isEmpty());

    // A remembered JPEG filter is preselected next time; a cancel keeps it.
    QSettings().setValue("imageexport/fileformat", "JPEG format (*.jpg)");
    whenModal<SavePlotFileDialog>([&](SavePlotFileDialog* dialog) {
        proposed = dialog->selectedFiles().value(0);
        filter = dialog->selectedNameFilter();
        // The filter is changed before the cancel, so a dialog that stored its filter on any close
        // would replace the remembered JPEG entry.
        dialog->selectNameFilter(PlotImageExport::imageFilters().at(2));
        dialog->reject();
    });
    plot.exportPlotImage();
    EXPECT_EQ(proposed, homePath("Ostrel/PHA_spectrum.jpg"));
    EXPECT_EQ(filter, "JPEG format (*.jpg)");
    EXPECT_EQ(QSettings().value("imageexport/fileformat").toString(), "JPEG format (*.jpg)");
    EXPECT_FALSE(QFile::exists(homePath("Ostrel/PHA_spectrum.jpg")));
}

TEST_F(PhaExportTest, ATypedNameWithoutSuffixGetsTheSuffixOfTheFilterChosen)
{
    const QString typed = homePath("Ostrel/typed");
    whenModal<SavePlotFileDialog>([&](SavePlotFileDialog* dialog) {
        const QString bmp = PlotImageExport::imageFilters().at(2);
        dialog->selectNameFilter(bmp);
        // Selecting a filter from code does not emit this signal, so it is sent by hand; the name
        // typed without a suffix then ends up as typed.bmp.
        emit dialog->filterSelected(bmp); // what choosing it in the dialog emits
        dialog->setImageSize(20, 10);
        chooseFile(dialog, typed);
    });
    plot.exportPlotImage();
    QImageReader reader(typed + ".bmp");
    EXPECT_EQ(reader.format(), "bmp");
    EXPECT_EQ(QSettings().value("imageexport/fileformat").toString(), "Windows Bitmap (*.bmp)");
}

} // namespace
