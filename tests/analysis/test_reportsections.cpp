// The report's sections as HTML: each builder's lines over a small fixed
// document, the time text, the colour rules of the ROI table, the page
// widths, and texts from files, devices and users that must show as typed.
#include "analysis/plot/analyzersettings.h"
#include "analysis/reportlog.h"
#include "analysis/reportsections.h"
#include "tests/analysis/reportfixture.h"
#include "tests/support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Joins the items with line breaks and puts none after the last one, so an expectation matches a
// section whose final line is not terminated. Where a test glues two calls together, as
// LogoByPosition does around the image line, it has to write the break between the pieces itself.
QString lines(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list.join('\n');
}

// Reads the logo back from the folder the section was built from, so the expected data follows the
// file on disk and no copy of it is kept in the tests. The check is EXPECT_TRUE because gtest's
// ASSERT macros return without a value and do not compile in a function that returns a QString.
QString logoBase64(const QString& programFolder)
{
    QFile file(programFolder + "/icons/Logo.png");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromLatin1(file.readAll().toBase64());
}

// The lines of the ROI table's rows (between "</thead>" and "</table>").
QStringList roiRowLines(const QString& section)
{
    const QStringList all = section.split('\n');
    // indexOf gives -1 when the marker is missing, so after the + 1 a first of 0 means "not
    // found", and the test first > 0 below catches it. A section without a table then gives an
    // empty list, which the size assertions of the callers report, instead of a slice of unrelated
    // lines.
    const int first = all.indexOf("</thead>") + 1;
    const int last = all.indexOf("</table>");
    return first > 0 && last > first ? all.mid(first, last - first) : QStringList();
}

// A ROI that fills all nine cells of its row, leaving just the chi-square and the method to the
// caller. The other values are not zero on purpose: a zero integral shows as the red "--" (see
// RoiReport), which would mix a second cause of red cells into the tests. The label stays unset,
// so the first cell is the bare "ROI-n".
RoiRecord fittedRoi(double chiSquare, int32_t method)
{
    RoiRecord roi;
    roi.startChannel = 10;
    roi.endChannel = 20;
    roi.integral = 5.0;
    roi.background = 1.0;
    roi.fitCentroid = 15.0;
    roi.fitWidth = 2.0;
    roi.fitArea = 4.0;
    roi.fitMethod = method;
    roi.reducedChiSquare = chiSquare;
    return roi;
}

// Decodes the first embedded image of a section. The pattern includes the blank that the builders
// write after "base64,", so a change to that prefix must be made here too. Without a match the
// captured text is empty and the result is a null image, which fails the size or equality checks
// of the callers.
QImage decodedImage(const QString& section)
{
    static const QRegularExpression source(QStringLiteral("src=\"data:image/png;base64, ([^\"]*)\""));
    const QRegularExpressionMatch match = source.match(section);
    EXPECT_TRUE(match.hasMatch());
    return QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
}

// The width attribute of the first image, as text. It must directly follow "<img" to be found;
// when there is no such image the result is empty and differs from all the widths the tests
// expect.
QString widthOf(const QString& section)
{
    static const QRegularExpression width(QStringLiteral("<img width=\"(\\d+)\""));
    return width.match(section).captured(1);
}

} // namespace

TEST(ReportSections, SpectrumInformation)
{
    ReportFixture fixture;
    // The time cell follows from the number of channels and the seconds per channel: 3 s for each
    // of 1000 channels is 3000 s, shown as "50m 0s".
    EXPECT_EQ(ReportSections(fixture.input, ReportSettings()).spectrumInformationSection(),
              lines({"<h2>Spectrum information</h2>", "<hr class=blockTitle>", "<table>", "<tr>",
                     "<td width=\"25%\">Filename:</td>", "<td width=\"75%\">/data/run1.ostrel</td>", "</tr>", "<tr>",
                     "<td>Acquisition start:</td>", "<td>3/5/24 2:07 PM</td>", "</tr>", "<tr>",
                     "<td>Numer of channels:</td>", "<td>1000</td>", "</tr>", "<tr>", "<td>Corresponding time:</td>",
                     "<td>50m 0s</td>", "</tr>", "</table>", "<br /><br />"}));

    // An invalid acquisition start leaves its cell empty.
    fixture.input.acquisitionStart = QDateTime();
    // The searched text spans the label's line and the next one, which ties the empty cell to this
    // row; an empty cell elsewhere in the table would not satisfy it.
    EXPECT_TRUE(ReportSections(fixture.input, ReportSettings())
                    .spectrumInformationSection()
                    .contains("<td>Acquisition start:</td>\n<td></td>"));
}

TEST(ReportSections, Calibration)
{
    ReportFixture fixture;
    // The coefficients 0.5 and 2.25 appear with three decimals and an exponent, with a blank ahead
    // of the number. The unit of the slope is the calibrated unit per channel, while the offset
    // has the calibrated unit alone.
    EXPECT_EQ(ReportSections(fixture.input, ReportSettings()).calibrationSection(),
              lines({"<h2>Calibration</h2>", "<hr class=blockTitle>", "<table>", "<tr>", "<td>Fit function: </td>",
                     "<td>Calibrated = <b>Offset</b> + <b>Slope</b> &#8729; Channel[chn]", "</td>", "</tr>",
                     "</table>", "<br><b>Calibration parameters:</b>", "<table class=TableParams>", "<tr>",
                     "<th>Coefficient</th>", "<th>Value</th>", "</tr>", "<tr>", "<td>Offset [a.u.]</td>",
                     "<td> 5.000E-01</td>", "</tr>", "<tr>", "<td>Slope [a.u./chn]</td>", "<td> 2.250E+00</td>",
                     "</tr>", "</table>", "<br /><br />"}));
}

TEST(ReportSections, RoiReport)
{
    ReportFixture fixture;
    // The three ROIs cover three kinds of row: a fit with every value present, a fit with one
    // missing value and a chi-square in the red range, and a ROI that was never fitted. Their
    // numbers come from their place in the list, so reordering them changes the labels expected
    // below.
    RoiRecord first = fittedRoi(0.05, FitLmGaussian);
    first.startChannel = 100;
    first.endChannel = 115;
    first.integral = 1234.5;
    first.background = 20.25;
    first.fitCentroid = 107;
    first.fitWidth = 3.25;
    first.fitArea = 1200;
    RoiRecord second = fittedRoi(250, FitLmGaussianSkew);
    second.label = QStringLiteral("K-40");
    // A zero integral counts as no value and shows as the red "--", although the background beside
    // it is still printed.
    second.integral = 0.0;
    // Checks rounding to two decimals: 99.999 must come out as 100.00, not as a cut-off 99.99.
    second.fitArea = 99.999;
    // Just the limits and the integral are set. The cells for background, centroid, width, area,
    // chi-square and method all turn red, so the defaults of a fresh RoiRecord must keep meaning
    // "no value".
    RoiRecord third;
    third.startChannel = 300;
    third.endChannel = 310;
    third.integral = 10;
    fixture.input.rois = {first, second, third};
    EXPECT_EQ(ReportSections(fixture.input, ReportSettings()).roiReportSection(),
              lines({"<h2>ROI report</h2>",
                     "<hr class=blockTitle>",
                     "<table class=TableRes>",
                     "<thead>",
                     "<tr>",
                     "<th>Label</th>",
                     "<th>Limits<br>[chn]</th>",
                     "<th>Integral<br>[cnts]</th>",
                     "<th>Total background<br>[cnts]</th>",
                     "<th>Fitted Centroid<br>[chn]</th>",
                     "<th>Fitted width<br>[chn]</th>",
                     "<th>Fitted area<br>[cnts]</th>",
                     "<th>Fitted ChiSqr<br>(reduced)</th>",
                     "<th>Fitting method</th>",
                     "</tr>",
                     "</thead>",
                     "<tr>",
                     "<td> ROI-1 </td>",
                     "<td> 100 - 115 </td>",
                     "<td>1234.50</td>",
                     "<td>20.25</td>",
                     "<td>107.00</td>",
                     "<td>3.25</td>",
                     "<td>1200.00</td>",
                     "<td> 5.000E-02 </td>",
                     "<td> LM Gaussian </td>",
                     "</tr>",
                     "<tr>",
                     "<td> ROI-2: K-40 </td>",
                     "<td> 10 - 20 </td>",
                     "<td><FONT COLOR='#ff0000'> -- </td>",
                     "<td>1.00</td>",
                     "<td>15.00</td>",
                     "<td>2.00</td>",
                     "<td>100.00</td>",
                     "<td><FONT COLOR='#ff0000'> 2.500E+02 </td>",
                     "<td> LM Gaussian Skew </td>",
                     "</tr>",
                     "<tr>",
                     "<td> ROI-3 </td>",
                     "<td> 300 - 310 </td>",
                     "<td>10.00</td>",
                     "<td><FONT COLOR='#ff0000'> -- </td>",
                     "<td><FONT COLOR='#ff0000'> -- </td>",
                     "<td><FONT COLOR='#ff0000'> -- </td>",
                     "<td><FONT COLOR='#ff0000'> -- </td>",
                     "<td><FONT COLOR='#ff0000'> -- </td>",
                     "<td><FONT COLOR='#ff0000'> -- </td>",
                     "</tr>",
                     "</table>",
                     "<br /><br />"}));

    fixture.input.rois.clear();
    EXPECT_EQ(ReportSections(fixture.input, ReportSettings()).roiReportSection(),
              lines({"<h2>ROI report</h2>", "<hr class=blockTitle>", "No ROI has been marked"}));
    // A document without a plot has no ROI report and no plot image.
    fixture.input.rois = {first};
    // The list is filled again before the plot is taken away. With an empty list the section would
    // be the "No ROI has been marked" text, so the empty result here can be put down to the
    // missing plot.
    fixture.input.trazor = nullptr;
    EXPECT_EQ(ReportSections(fixture.input, ReportSettings()).roiReportSection(), "");
    EXPECT_EQ(ReportSections(fixture.input, ReportSettings()).spectrumPlotSection(), "");
}

TEST(ReportSections, ChiSquareCellsByValue)
{
    // One chi-square with the two cells it decides: its own and the one of the fitting method,
    // which follows it in the row.
    struct Case {
        double chiSquare;
        const char* cell;
        const char* method;
    };
    const char* const red = "<td><FONT COLOR='#ff0000'> -- </td>";
    // Small values take the exponent form and middle ones three fixed decimals; 42 is still fixed
    // but orange, and 250 is red and back in exponent form. Zero and negative values count as no
    // fit, so the method cell turns red as well, even though the method code itself is a valid
    // one.
    const Case cases[] = {
        {0.05, "<td> 5.000E-02 </td>", "<td> LM Gaussian Extreme </td>"},
        {2.5, "<td> 2.500 </td>", "<td> LM Gaussian Extreme </td>"},
        {42, "<td><FONT COLOR='#ff9900'> 42.000 </td>", "<td> LM Gaussian Extreme </td>"},
        {250, "<td><FONT COLOR='#ff0000'> 2.500E+02 </td>", "<td> LM Gaussian Extreme </td>"},
        {0, red, red},
        {-1, red, red},
    };
    ReportFixture fixture;
    for (const Case& c : cases) {
        fixture.input.rois = {fittedRoi(c.chiSquare, FitLmGaussianExtreme)};
        const QStringList row = roiRowLines(ReportSections(fixture.input, ReportSettings()).roiReportSection());
        ASSERT_EQ(row.size(), 11) << c.chiSquare;
        EXPECT_EQ(row.at(8), c.cell) << c.chiSquare;
        EXPECT_EQ(row.at(9), c.method) << c.chiSquare;
    }
}

// A method code kept from a document that names no method still gives the
// row its ninth cell, in red.
TEST(ReportSections, UnknownFitMethodGivesTheRedMethodCell)
{
    ReportFixture fixture;
    // The codes lie below and above the known methods. The chi-square of 2.5 is a good one, so a
    // red method cell can come from the code alone and not from the rule that a chi-square of zero
    // or less reddens both cells.
    for (int32_t method : {-1, 4, 7, 1000}) {
        fixture.input.rois = {fittedRoi(2.5, method)};
        const QStringList row = roiRowLines(ReportSections(fixture.input, ReportSettings()).roiReportSection());
        ASSERT_EQ(row.size(), 11) << method;
        EXPECT_EQ(row.filter("<td").size(), 9) << method;
        EXPECT_EQ(row.at(8), "<td> 2.500 </td>") << method;
        EXPECT_EQ(row.at(9), "<td><FONT COLOR='#ff0000'> -- </td>") << method;
    }
}

TEST(ReportSections, DeviceInformation)
{
    ReportFixture fixture;
    EXPECT_EQ(ReportSections(fixture.input, ReportSettings()).deviceInformationSection(),
              lines({"<h2>Device Information</h2>", "<hr class=blockTitle>", "<table>", "<tr>",
                     "<th><b><u>Parameter</u></b></th>", "<th><b><u>Value</u></b></th>", "</tr>", "<tr>",
                     "<td width=\"25%\">User ID</td>", "<td width=\"75%\"> lab 7 </td>", "</tr>", "<tr>",
                     "<td width=\"25%\">Device name</td>", "<td width=\"75%\"> GammaProbe 3 </td>", "</tr>", "<tr>",
                     "<td>Serial number</td>", "<td> SN1234 </td>", "</tr>", "<tr>", "<td>Production date</td>",
                     "<td> 1/31/24 </td>", "</tr>", "<tr>", "<td>Firmware version</td>", "<td> 2.1.0 </td>", "</tr>",
                     "<tr>", "<td>Manufacturer</td>", "<td> DRAVIK </td>", "</tr>", "</table>", "<br /><br />"}));

    // A production date that is no yyyyMMdd date shows as stored.
    fixture.input.deviceInfo.productionDate = QStringLiteral("2024-13");
    EXPECT_TRUE(ReportSections(fixture.input, ReportSettings())
                    .deviceInformationSection()
                    .contains("<td>Production date</td>\n<td> 2024-13 </td>"));

    // An empty serial number is enough for the whole table to give way to the notice; the name,
    // user ID and other fields are still filled at this point.
    fixture.input.deviceInfo.serialNumber.clear();
    EXPECT_EQ(ReportSections(fixture.input, ReportSettings()).deviceInformationSection(),
              lines({"<h2>Device Information</h2>", "<hr class=blockTitle>", "<br>No device information available."}));
}

TEST(ReportSections, Signatures)
{
    ReportFixture fixture;
    EXPECT_EQ(ReportSections(fixture.input, ReportSettings()).signaturesSection(),
              lines({"<h2>Signatures</h2>",
                     "<hr class=blockTitle>",
                     "<br /><br />",
                     "<table width=\"100%\">",
                     "<tr>",
                     "<td style=\"padding:0 15px 0 15px;\"><hr></td>",
                     "<td style=\"padding:0 15px 0 15px;\"><hr></td>",
                     "<td style=\"padding:0 15px 0 15px;\"><hr></td>",
                     "</tr>",
                     "<tr>",
                     "<td style=\"padding:0 15px 0 15px;\">Measured by: </td>",
                     "<td style=\"padding:0 15px 0 15px;\">Sampled by: </td>",
                     "<td style=\"padding:0 15px 0 15px;\">Approved by: </td>",
                     "</tr>",
                     "<tr>",
                     "<td style=\"padding:0 15px 0 15px;\">Measurement date: </td>",
                     "<td style=\"padding:0 15px 0 15px;\">Sampling date: </td>",
                     "<td style=\"padding:0 15px 0 15px;\">Approval date: </td>",
                     "</tr>",
                     "</table>",
                     "<br /><br />"}));
}

TEST(ReportSections, LogoByPosition)
{
    ReportFixture fixture;
    const QString folder = ReportFixture::writeLogoFolder();
    const QString b = logoBase64(folder);
    ReportSettings settings;
    // Settings left at their defaults put the logo at the left. The width of 119 fits a fifth of
    // an A4 page at 72 points per inch: 0.2 x 8.27 x 72 = 119.09, cut to a whole number.
    EXPECT_EQ(ReportSections(fixture.input, settings, folder).logoSection(),
              lines({"<table width=\"100%\">", "<tr>", "<td>"}) + "\n<img width=\"119\" align=\"left\" "
                  + "src=\"data:image/png;base64, " + b + "\"/>\n" + lines({"</td>", "</tr>", "</table>", "<br /><br />"}));

    // "center" changes the structure and not just a value: the image loses its align attribute and
    // is wrapped in a center element within the cell.
    settings.logoPosition = QStringLiteral("center");
    EXPECT_EQ(ReportSections(fixture.input, settings, folder).logoSection(),
              lines({"<table width=\"100%\">", "<tr>", "<td>", "<center>"}) + "\n<img width=\"119\" "
                  + "src=\"data:image/png;base64, " + b + "\"/>\n"
                  + lines({"</center>", "</td>", "</tr>", "</table>", "<br /><br />"}));

    struct Case {
        const char* stored;
        const char* align;
    };
    // The stored position is matched exactly, including its case, so "Center" is not "center" and
    // falls back to left like any other unknown word. The last two entries contain quotes and
    // markup; they too must select the fallback and not be copied into the attribute.
    const Case cases[] = {{"right", "right"},
                          {"left", "left"},
                          {"justify", "left"},
                          {"Center", "left"},
                          {"", "left"},
                          {"left\" onerror=\"alert(1)", "left"},
                          {"\"/><img src=x>", "left"}};
    for (const Case& c : cases) {
        settings.logoPosition = QString::fromUtf8(c.stored);
        const QString section = ReportSections(fixture.input, settings, folder).logoSection();
        EXPECT_TRUE(section.contains("<img width=\"119\" align=\"" + QString::fromUtf8(c.align) + "\" src="))
            << c.stored;
        // The last stored text brings an "<img" of its own, so a count of two would show that it
        // had reached the HTML.
        EXPECT_EQ(section.count("<img"), 1) << c.stored;
        EXPECT_FALSE(section.contains("onerror")) << c.stored;
    }
}

TEST(ReportSections, NoLogoFileNoLogoSection)
{
    ReportFixture fixture;
    // Nothing has been created under this path yet, so the first check sees a missing file. The
    // mkpath below then makes a folder that bears the file's name, and the second check shows that
    // existence alone does not count.
    const QString folder = TestEnvironment::homeDir() + "/bare";
    EXPECT_EQ(ReportSections(fixture.input, ReportSettings(), folder).logoSection(), "");
    // A folder in the place of the file is no logo either.
    ASSERT_TRUE(QDir().mkpath(folder + "/icons/Logo.png"));
    EXPECT_EQ(ReportSections(fixture.input, ReportSettings(), folder).logoSection(), "");
    // The logo folder is the program's own unless given.
    EXPECT_EQ(ReportSections(fixture.input, ReportSettings()).logoSection(),
              QFileInfo(QCoreApplication::applicationDirPath() + "/icons/Logo.png").isFile()
                  ? ReportSections(fixture.input, ReportSettings(), QCoreApplication::applicationDirPath()).logoSection()
                  : QString());
}

TEST(ReportSections, SpectrumPlotImage)
{
    ReportFixture fixture;
    ReportSettings settings;
    settings.plotBackColor = QColor(10, 20, 30);
    // The plot is given the dark colour before rendering, so a white corner in the image can only
    // come from the section's own change of background, and the colour checks at the end show that
    // the change did not stay on the plot.
    fixture.trazor->setBackground(settings.plotBackColor, settings.plotBackColor);
    const QString section = ReportSections(fixture.input, settings).spectrumPlotSection();
    QStringList all = section.split('\n');
    ASSERT_EQ(all.size(), 7);
    EXPECT_TRUE(all.at(3).startsWith("<img width=\"595\" src=\"data:image/png;base64, "));
    // The long image data is checked by its prefix and then replaced with a short word, so the six
    // remaining lines can be compared exactly and a failure message stays readable.
    all[3] = "IMAGE";
    EXPECT_EQ(all.join('\n'), lines({"<h2>Spectrum plot</h2>", "<hr class=blockTitle>", "<center>", "IMAGE",
                                     "<br><small style=\"color: #606060;\">/data/run1.ostrel</small>", "</center>",
                                     "<br /><br />"}));

    // The image shows the plot on white, and the plot gets its own
    // background back.
    const QImage image = decodedImage(section);
    // The image is rendered at 1600 x 900 and merely displayed 595 wide, so its resolution does
    // not follow from the width attribute.
    ASSERT_EQ(image.size(), QSize(1600, 900));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    // Samples every second pixel in both directions, 800 x 450 = 360000 points. More than 500 dark
    // ones show that something was drawn on the white ground; the corner pixel checked above rules
    // out that the background itself is what counts as dark.
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 500);
    EXPECT_EQ(fixture.trazor->backgroundTop(), settings.plotBackColor);
    EXPECT_EQ(fixture.trazor->backgroundBottom(), settings.plotBackColor);
}

// The whole report: the logo, then the spectrum, device, calibration and ROI
// sections with their own contents, and neither signatures nor the plot.
TEST(ReportSections, FullReportIsItsSectionsInOrder)
{
    ReportFixture fixture;
    const QString folder = ReportFixture::writeLogoFolder();
    const QString report = ReportSections(fixture.input, ReportSettings(), folder).fullReport();
    EXPECT_TRUE(report.startsWith("<table width=\"100%\">\n<tr>\n<td>\n<img width=\"119\" align=\"left\" "
                                  "src=\"data:image/png;base64, " + logoBase64(folder) + "\"/>\n"));
    QStringList headings;
    static const QRegularExpression heading(QStringLiteral("<h2>([^<]*)</h2>"));
    for (QRegularExpressionMatchIterator it = heading.globalMatch(report); it.hasNext();)
        headings << it.next().captured(1);
    EXPECT_EQ(headings, QStringList({"Spectrum information", "Device Information", "Calibration", "ROI report"}));
    // Each search starts where the previous text was found, so the four texts must occur in this
    // order. A missing text gives -1 and fails the comparison; std::max then keeps the old
    // position, since indexOf takes a negative start as counted from the end of the string.
    int at = 0;
    for (const char* content : {"<td>3/5/24 2:07 PM</td>", "<td> SN1234 </td>", "<td> 2.250E+00</td>", "<td> ROI-3 </td>"}) {
        const int found = report.indexOf(QString::fromUtf8(content), at);
        EXPECT_GT(found, at) << content;
        at = std::max(at, found);
    }
    // The report ends with the ROI table, so no signatures follow it. The single image counted
    // next is the logo, which leaves no room for the plot.
    EXPECT_TRUE(report.endsWith("</tr>\n</table>\n<br /><br />"));
    EXPECT_EQ(report.count("<img"), 1);
}

TEST(ReportSections, LandscapeAndPageSizeWidths)
{
    ReportFixture fixture;
    const QString folder = ReportFixture::writeLogoFolder();
    struct Case {
        int orientation;
        int pageSize;
        const char* logo;
        const char* plot;
    };
    // Widths are the page width in inches times 72, cut to whole numbers: A4 upright gives 8.27 x
    // 72 = 595.44, so 595, and across 11.69 x 72 = 841.68, so 841. Letter gives 8.5 x 72 = 612,
    // and a fifth of it, 122.4, a logo of 122. Orientation 2 counts as landscape like 1. Sizes
    // that name no page fall back to A4 but keep the orientation, as {1, -7} shows.
    const Case cases[] = {
        {0, 0, "119", "595"},    {1, 0, "168", "841"},   {2, 0, "168", "841"},
        {0, 2, "122", "612"}, // Letter: 8.5 x 11 inches
        {0, -1, "119", "595"},   {1, -7, "168", "841"},  {0, 126, "119", "595"}, // no page size: A4
        {0, 100000, "119", "595"},
    };
    for (const Case& c : cases) {
        ReportSettings settings;
        settings.pageOrientation = c.orientation;
        settings.pageSize = c.pageSize;
        const ReportSections sections(fixture.input, settings, folder);
        EXPECT_EQ(widthOf(sections.logoSection()), c.logo) << c.orientation << " " << c.pageSize;
        EXPECT_EQ(widthOf(sections.spectrumPlotSection()), c.plot) << c.orientation << " " << c.pageSize;
    }
}

// The report's settings come from the analysis program's store.
TEST(ReportSections, SettingsFromTheStore)
{
    // The application name comes before the writes, so that they and fromStore() below work on the
    // store of the analysis program.
    TestEnvironment::useApplicationName("Ostrel Analyzer");
    ReportFixture fixture;
    const QString folder = ReportFixture::writeLogoFolder();
    AnalyzerSettings::reportPageOrientation.write(1);
    AnalyzerSettings::reportLogoSize.write(50);
    AnalyzerSettings::reportLogoPosition.write(QStringLiteral("right"));
    AnalyzerSettings::plotBackColor.write(QColor(200, 210, 220));
    const ReportSections sections(fixture.input, ReportSettings::fromStore(), folder);
    // trunc(0.5 x 11.69 x 72)
    EXPECT_TRUE(sections.logoSection().contains("<img width=\"420\" align=\"right\" src="));
    // The section is built for its effect on the plot, so its text is dropped. Afterwards the plot
    // carries the stored colour, which shows that the background put back after rendering is the
    // one from the settings.
    sections.spectrumPlotSection();
    EXPECT_EQ(fixture.trazor->backgroundTop(), QColor(200, 210, 220));
    // A stored size that names no page is read as A4. The orientation written above is still
    // landscape, so the width is the long side, 11.69, and not 8.27.
    AnalyzerSettings::reportPageSize.write(-3);
    EXPECT_DOUBLE_EQ(ReportSettings::fromStore().pageWidthInches(), 11.69);
}

TEST(ReportTimeText, ByLength)
{
    struct Case {
        int channels;
        double seconds;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The total is channels times seconds, cut to whole seconds and split into units: 8192 x 60 =
    // 491520 s is 5 days (432000), 16 hours (57600), 32 minutes (1920) and 0 seconds. Units above
    // the largest one needed are left out, while those below it stay even at zero. Fractions are
    // dropped, so 86399.5 s does not become a day. A total that is not finite, or is as large as
    // 1e303, gives an empty text.
    const Case cases[] = {
        {49, 1.0, "49s"},
        {1000, 3.0, "50m 0s"},
        {8192, 60.0, "5d 16h 32m 0s"},
        {40, 86400.0, "40d 0h 0m 0s"},
        {1000, nan, ""},
        {1000, infinity, ""},
        {1000, -infinity, ""},
        {1000, 1e300, ""},
        {0, 3.0, "0s"},
        {1, 59.9, "59s"},
        {1, 60.0, "1m 0s"},
        {3, 1200.0, "1h 0m 0s"},
        {1, 86399.5, "23h 59m 59s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportTimeText(c.channels, c.seconds), c.text) << c.channels << " x " << c.seconds;

    ReportFixture fixture;
    // The empty text must reach the table as an empty cell, with the row and its label still in
    // place.
    fixture.input.secondsPerChannel = nan;
    EXPECT_TRUE(ReportSections(fixture.input, ReportSettings())
                    .spectrumInformationSection()
                    .contains("<td>Corresponding time:</td>\n<td></td>"));
}

TEST(ReportTemplate, CodesAndTags)
{
    ReportFixture fixture;
    const QString folder = ReportFixture::writeLogoFolder();
    const ReportSections sections(fixture.input, ReportSettings(), folder);
    struct Case {
        int code;
        const char* tag;
        QString section;
    };
    // Codes 5 and 15 have a tag but no section, so the tag comes back as text with "?" in place of
    // its underscore. Codes without a tag give an empty section. Code 7 is left out of the table
    // and checked after it by its heading, without comparing the image data of two renderings.
    const Case cases[] = {
        {0, "_TABALL", sections.fullReport()},
        {2, "_TABSPECINFO", sections.spectrumInformationSection()},
        {3, "_TABCALALL", sections.calibrationSection()},
        {4, "_TABROI", sections.roiReportSection()},
        {5, "_TABFIT", QStringLiteral("?TABFIT")},
        {8, "_TABSIGNATURE", sections.signaturesSection()},
        {9, "_TABLOGO", sections.logoSection()},
        {14, "_TABMCAINFO", sections.deviceInformationSection()},
        {15, "_TABDATAACQ", QStringLiteral("?TABDATAACQ")},
        {1, "", QString()},
        {6, "", QString()},
        {16, "", QString()},
        {-1, "", QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReportSections::tagForCode(c.code), c.tag) << c.code;
        // The builders return plain underscores, while sectionForCode() gives them as the entity
        // &#95;, so the expected text needs the same replacement. The copy is needed because
        // replace() changes the string in place and the case is const.
        EXPECT_EQ(sections.sectionForCode(c.code), QString(c.section).replace('_', "&#95;")) << c.code;
    }
    EXPECT_EQ(ReportSections::tagForCode(7), "_TABPLOT");
    EXPECT_TRUE(sections.sectionForCode(7).startsWith("<h2>Spectrum plot</h2>"));

    // What follows a tag's name is ignored; a blank that ends the tag stays.
    EXPECT_EQ(sections.expandReportTag("_TABROI*:x"), sections.roiReportSection());
    EXPECT_EQ(sections.expandReportTemplate("_TABSIGNATURE "), sections.signaturesSection() + " ");
    EXPECT_EQ(sections.expandReportTemplate("a _TABCALALL b"), "a " + sections.calibrationSection() + " b");
    EXPECT_EQ(sections.expandReportTemplate("_TABNONE"), "?TABNONE");
    // An underscore alone does not open a tag: "_x" passes through unchanged, whereas the unknown
    // "_TABNONE" above is turned into its "?" form.
    EXPECT_EQ(sections.expandReportTemplate("no tags _x"), "no tags _x");
}

TEST(ReportTemplate, UnderscoresOfAnExpandedSectionAreEscaped)
{
    ReportFixture fixture;
    fixture.input.rois[0].label = QStringLiteral("peak_1");
    fixture.input.fileName = QStringLiteral("/data/run_1.ostrel");
    const ReportSections sections(fixture.input, ReportSettings());
    EXPECT_TRUE(sections.sectionForCode(4).contains("<td> ROI-1: peak&#95;1 </td>"));
    EXPECT_TRUE(sections.sectionForCode(2).contains("<td width=\"75%\">/data/run&#95;1.ostrel</td>"));

    QTextDocument shown;
    // The entity belongs to the HTML source alone. Once QTextDocument has parsed the page, the
    // reader sees the underscore again.
    shown.setHtml(ReportLog::pageOf(sections.sectionForCode(4)));
    EXPECT_TRUE(shown.toPlainText().contains("ROI-1: peak_1 "));
}

// Texts from a file, a device or the user show exactly as typed: they open
// no comment, element or table, and load nothing.
TEST(ReportSections, HostileTextsShowAsTyped)
{
    // Each text would change the page if taken literally: the comment opener would swallow what
    // follows, "</table>" would end the table early, "table class=TableRes" and "hr
    // class=blockTitle" are the patterns to which the page adds its attributes, and "_TABROI"
    // would be expanded as a tag. Order matters, because the ROI numbers and the device fields
    // below refer to positions in this list.
    const QStringList hostile{"<!--", "<img src=x>", "a&b", "</table>", "table class=TableRes",
                              "hr class=blockTitle", "_TABROI"};
    ReportFixture fixture;
    fixture.input.rois = ReportFixture::manyRois(hostile.size());
    for (int i = 0; i < hostile.size(); ++i)
        fixture.input.rois[i].label = hostile.at(i);
    ProbeDeviceInfo& device = fixture.input.deviceInfo;
    device.userId = hostile.at(0);
    device.productName = hostile.at(1);
    device.serialNumber = hostile.at(2);
    device.productionDate = hostile.at(3);
    device.firmwareVersion = hostile.at(4);
    device.manufacturer = hostile.at(5);
    fixture.input.fileName = QStringLiteral("</small><img src=x><!--.ostrel");

    ReportLog log;
    const ReportSections sections(fixture.input, ReportSettings());
    for (int code : {2, 4, 14, 7})
        log.append(sections.sectionForCode(code));
    const QString page = log.page();

    // In the page source every text is escaped.
    EXPECT_FALSE(page.contains("<!--"));
    EXPECT_FALSE(page.contains("<img src=x>"));
    EXPECT_FALSE(page.contains("a&b"));
    // Three tables were appended, for the spectrum, the ROIs and the device, and the plot has
    // none. A fourth closing tag would be the one from the label or the production date. In the
    // same way the single "</small>" belongs to the plot's caption, not to the file name.
    EXPECT_EQ(page.count("</table>"), 3);
    EXPECT_EQ(page.count("</small>"), 1);
    EXPECT_TRUE(page.contains("<td> ROI-1: &lt;!-- </td>"));
    EXPECT_TRUE(page.contains("<td> ROI-2: &lt;img src&#61;x&gt; </td>"));
    EXPECT_TRUE(page.contains("<td> ROI-3: a&amp;b </td>"));
    EXPECT_TRUE(page.contains("<td> ROI-4: &lt;/table&gt; </td>"));
    EXPECT_TRUE(page.contains("<td> ROI-7: &#95;TABROI </td>"));
    EXPECT_TRUE(page.contains("<td width=\"75%\"> &lt;!-- </td>"));
    EXPECT_TRUE(page.contains("<td> &lt;/table&gt; </td>"));
    // The page adds the border attributes by matching the text "table class=TableRes". The label
    // of ROI-5 contains those words too, but its "=" is written as &#61;, so the real table is the
    // one match.
    EXPECT_EQ(page.count("table class=TableRes table border"), 1);

    // Shown, every text reads as typed, the ROI table has all its rows, and
    // the only image is the plot.
    QTextDocument shown;
    shown.setHtml(page);
    const QString text = shown.toPlainText();
    for (int i = 0; i < hostile.size(); ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("ROI-%1: %2 ").arg(i + 1).arg(hostile.at(i)))) << hostile.at(i).toStdString();
    for (const QString& typed : hostile.mid(0, 6))
        EXPECT_TRUE(text.contains(" " + typed + " ")) << typed.toStdString();
    EXPECT_TRUE(text.contains("</small><img src=x><!--.ostrel"));
    int images = 0;
    // Blocks run through the whole document, table cells included, so an image that a label or a
    // device text had produced inside a table would be counted as well.
    for (QTextBlock block = shown.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            images += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    }
    EXPECT_EQ(images, 1);
}

TEST(ReportLog, CodesWithoutASectionGiveOnlyTheRuleAndTheStamp)
{
    ReportFixture fixture;
    const QDateTime stamp(QDate(2024, 3, 5), QTime(15, 30));
    for (int code : {1, 6, 16}) {
        // A new log for each code keeps the body down to one entry, which can then be compared
        // whole. The fixed stamp makes its heading predictable.
        ReportLog log;
        log.append(ReportSections(fixture.input, ReportSettings()).sectionForCode(code), stamp);
        EXPECT_EQ(log.reportHtml(), "<br><hr class=s1>\n<h4>3/5/24 3:30 PM</h4>\n") << code;
    }
}

// The build paints our logo into the folder "icons" next to the analysis
// program, and a report from that folder embeds it.
TEST(ReportSections, TheBuiltLogoNextToTheProgramIsEmbedded)
{
    const QString programFolder = QStringLiteral(OSTREL_ANALYSIS_PROGRAM_DIR);
    const QImage logo(programFolder + "/icons/Logo.png", "PNG");
    // A missing or unreadable file gives a null image of size 0 x 0, so the test stops here before
    // any pixel is read.
    ASSERT_EQ(logo.size(), QSize(1024, 256));
    // Every fourth pixel in both directions gives 256 x 64 = 16384 samples. More than 1000 that
    // are not fully transparent show that the picture was really painted and is not an empty
    // canvas.
    int drawn = 0;
    for (int y = 0; y < logo.height(); y += 4) {
        for (int x = 0; x < logo.width(); x += 4)
            drawn += qAlpha(logo.pixel(x, y)) > 0 ? 1 : 0;
    }
    EXPECT_GT(drawn, 1000);

    ReportFixture fixture;
    const QString section = ReportSections(fixture.input, ReportSettings(), programFolder).logoSection();
    // The first check compares the file's bytes as embedded, the second the picture they decode
    // to, so the logo must arrive without being scaled or encoded anew.
    EXPECT_TRUE(section.contains("src=\"data:image/png;base64, " + logoBase64(programFolder) + "\"/>"));
    EXPECT_EQ(decodedImage(section), logo);
}
