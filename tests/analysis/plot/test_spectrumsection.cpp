/*
 * Drives the XML form of a spectrum section in both directions: sections are written out and
 * compared with literal text, and fragments are read in and checked field by field. written() puts
 * an OSTREL root around what it writes and readSection() puts one around what it is given, so the
 * round-trip test has to strip the root in between. Reading takes one root child at a time and
 * ends with a single finish(). ROI positions are checked after that, since ROIS may stand before
 * the SPECTRUM it refers to.
 */
#include "analysis/plot/spectrumsection.h"
#include "common/xmlfilereader.h"

#include <QBuffer>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The section under a root, by a writer to text (every element through the
// writer) or to a UTF-8 device (the DATA straight to the device).
QString written(const SpectrumSection& section, bool toDevice = false, bool formatted = true, int indent = 4)
{
    QString text;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&text);
    if (toDevice) {
        // Redirects the writer from the string to the buffer, so text stays empty in this mode and
        // the result has to be decoded from bytes.
        writer.setDevice(&buffer);
        writer.setCodec("UTF-8");
    }
    writer.setAutoFormatting(formatted);
    writer.setAutoFormattingIndent(indent);
    // The section is a row of sibling elements, so it needs a parent; the root also sets the
    // indentation depth that the expected texts show.
    writer.writeStartElement("OSTREL");
    SpectrumSectionFile::write(writer, section);
    writer.writeEndElement();
    return toDevice ? QString::fromUtf8(bytes) : text;
}

// The section read from the children of a root holding children.
SpectrumSection readSection(const QByteArray& children)
{
    QBuffer buffer;
    // QBuffer takes new data only while it is closed, so this comes before open().
    buffer.setData("<OSTREL>" + children + "</OSTREL>");
    buffer.open(QIODevice::ReadOnly);
    XmlFileReader reader(&buffer);
    SpectrumSection section;
    SpectrumSectionFile::Reader sectionReader;
    EXPECT_TRUE(reader.readNextStartElement());
    // A false from read() means the element was not taken. It must then be skipped with its whole
    // subtree, or the next readNextStartElement() would step down into its children instead of on
    // to its sibling.
    while (reader.readNextStartElement())
        if (!sectionReader.read(reader, section))
            reader.skipCurrentElement();
    // Malformed XML ends the loop just as the closing root tag does, so the error state is what
    // tells the two apart.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // Has to follow the last child: with ROIS first, the channels are not yet known when the ROI
    // limits are read.
    sectionReader.finish(section);
    return section;
}

// An ROI with a fit, placed on the first two points of a spectrum whose channels begin 3, 4. The
// fit uncertainties are left at their defaults and appear as 0.000000E+00 in the written text.
RoiRecord fittedRoi()
{
    RoiRecord roi;
    roi.startIndex = 0;
    roi.endIndex = 1;
    roi.startChannel = 3;
    roi.endChannel = 4;
    // Has no element in the expected XML; a record that was read holds -1 here.
    roi.curveId = 20;
    // The ampersand makes the writer escape the label, as a&amp;b.
    roi.label = "a&b";
    roi.integral = 1234.5;
    roi.integralUncertainty = 35.136;
    roi.background = 2;
    roi.backgroundUncertainty = 0.5;
    roi.backgroundData = {1.5, 2.25};
    roi.fitMethod = FitLmGaussianSkew;
    roi.reducedChiSquare = 0.75;
    roi.fitArea = 10;
    roi.fitCentroid = 3;
    roi.fitWidth = 1.25;
    roi.fitHeight = 7;
    roi.fitSkew = -0.5;
    return roi;
}

} // namespace

// The two halves are judged separately: one that is missing or no number leaves its variable as
// the caller set it. Runs of blanks count as one separator and a third number is ignored.
TEST(SpectrumSection, ValuePairsTakeEachHalfThatIsANumber)
{
    struct Case {
        const char* text;
        double value, uncertainty;
    };
    const Case cases[] = {
        {"1.234500E+03 3.513600E+01", 1234.5, 35.136},
        {"  2   3  ", 2, 3},
        {"4", 4, -1},
        {"", -2, -1},
        {"x 5", -2, 5},
        {"6 y", 6, -1},
        {"7 8 9", 7, 8},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so a -2 or -1 afterwards proves that the half was not assigned.
        // "x 5" gives -2 and 5: the bad first half does not move the 5 forward.
        double value = -2;
        double uncertainty = -1;
        parseValueUncertainty(QString::fromLatin1(c.text), value, uncertainty);
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_DOUBLE_EQ(uncertainty, c.uncertainty) << c.text;
    }
}

TEST(SpectrumSection, IsWrittenInTheOrderAndFormsOfTheDocumentFile)
{
    SpectrumSection section;
    // The limits are written as whole numbers with the fraction cut off: 10.7 becomes 10, where
    // rounding would give 11.
    section.workingRegionStart = 10.7;
    section.workingRegionEnd = 99.2;
    section.channels = {3, 4};
    // Both counts exceed the signed 32-bit maximum of 2147483647. Formatted as signed, 3000000000
    // would come out as -1294967296.
    section.counts = {3000000000u, 4294967295u};
    // Has neither curve data nor a fit, so its element ends after BACKGROUND, without BACK_YDATA
    // or FIT_RESULTS.
    RoiRecord unfitted;
    unfitted.startChannel = 3;
    unfitted.endChannel = 4;
    unfitted.label = "peak_1";
    section.rois = {unfitted, fittedRoi()};

    // The text begins with a line break because auto-formatting puts one before the root's start
    // tag. The ROI IDs are the positions in the list, and FIT_YDATA is absent because fittedRoi()
    // has no fit curve.
    EXPECT_EQ(written(section), "\n<OSTREL>\n"
                                "    <CALIBRATION>\n"
                                "        <INTERCEPT>0.000000</INTERCEPT>\n"
                                "        <SLOPE>1.000000</SLOPE>\n"
                                "    </CALIBRATION>\n"
                                "    <WREGION>10 99</WREGION>\n"
                                "    <SPECTRUM>\n"
                                "        <DATA>3 3000000000</DATA>\n"
                                "        <DATA>4 4294967295</DATA>\n"
                                "    </SPECTRUM>\n"
                                "    <ROIS>\n"
                                "        <ROI ID=\"0\">\n"
                                "            <LABEL>peak_1</LABEL>\n"
                                "            <START>3</START>\n"
                                "            <END>4</END>\n"
                                "            <INTEGRAL>0.000000E+00 0.000000E+00</INTEGRAL>\n"
                                "            <BACKGROUND>0.000000E+00 0.000000E+00</BACKGROUND>\n"
                                "        </ROI>\n"
                                "        <ROI ID=\"1\">\n"
                                "            <LABEL>a&amp;b</LABEL>\n"
                                "            <START>3</START>\n"
                                "            <END>4</END>\n"
                                "            <INTEGRAL>1.234500E+03 3.513600E+01</INTEGRAL>\n"
                                "            <BACKGROUND>2.000000E+00 5.000000E-01</BACKGROUND>\n"
                                "            <BACK_YDATA>1.5 2.25</BACK_YDATA>\n"
                                "            <FIT_RESULTS>\n"
                                "                <FIT_METHOD>3</FIT_METHOD>\n"
                                "                <FIT_CHISQR>7.500000E-01</FIT_CHISQR>\n"
                                "                <FIT_AREA>1.000000E+01 0.000000E+00</FIT_AREA>\n"
                                "                <FIT_CENTROID>3.000000E+00 0.000000E+00</FIT_CENTROID>\n"
                                "                <FIT_WIDTH>1.250000E+00 0.000000E+00</FIT_WIDTH>\n"
                                "                <FIT_HEIGHT>7.000000E+00 0.000000E+00</FIT_HEIGHT>\n"
                                "                <FIT_SKEW>-5.000000E-01 0.000000E+00</FIT_SKEW>\n"
                                "            </FIT_RESULTS>\n"
                                "        </ROI>\n"
                                "    </ROIS>\n"
                                "</OSTREL>");
}

// Lines written past the XML writer must reproduce its line breaks and indentation exactly, so
// both routes are compared under several formatting settings.
TEST(SpectrumSection, TheDataWrittenStraightToADeviceAreWhatTheWriterWrites)
{
    SpectrumSection section;
    // Puts the largest 32-bit value once in each column, next to one-digit and two-digit numbers,
    // to cover the shortest and longest fields.
    section.channels = {0, 7, 4294967295u};
    section.counts = {4294967295u, 0, 12};
    section.rois = {fittedRoi()};
    struct Case {
        bool formatted;
        int indent;
    };
    // A negative indent makes QXmlStreamWriter use tabs, and without formatting there is no white
    // space between elements.
    for (const Case c : {Case{true, 4}, Case{true, 2}, Case{true, -1}, Case{false, 4}}) {
        const QString text = written(section, false, c.formatted, c.indent);
        EXPECT_EQ(written(section, true, c.formatted, c.indent), text) << c.formatted << " " << c.indent;
        // Equality alone would also hold if both routes lost the data, so one line is checked
        // literally.
        EXPECT_TRUE(text.contains("<DATA>4294967295 12</DATA>"));
    }
}

TEST(SpectrumSection, WithoutPointsOrRoisTheSpectrumIsEmptyAndRoisAbsent)
{
    SpectrumSection section;
    // A new section starts with 100 channels of 0, so having no points must be asked for.
    section.channels.clear();
    section.counts.clear();
    // Cut towards zero this gives -3; rounding down would give -4.
    section.workingRegionStart = -3.9;
    // Converting NaN to an integer is undefined in C++, so the 0 expected below needs a case of
    // its own in the writer.
    section.workingRegionEnd = std::nan("");
    const QString text = written(section, true);
    EXPECT_TRUE(text.contains("<WREGION>-3 0</WREGION>"));
    EXPECT_TRUE(text.contains("<SPECTRUM/>"));
    EXPECT_FALSE(text.contains("ROIS"));
}

TEST(SpectrumSection, ReadingKeepsTheRulesOfEachPart)
{
    struct Case {
        const char* name;
        QByteArray children;
        // An ASSERT that fails in here leaves just this function, so the remaining cases still
        // run.
        std::function<void(const SpectrumSection&)> check;
    };
    const Case cases[] = {
        {"nothing of the section", "<STARTDATE>x</STARTDATE>",
         [](const SpectrumSection& s) {
             EXPECT_FALSE(s.hasCalibration || s.calibrationUnusable || s.hasSpectrum || s.hasRois);
             EXPECT_FALSE(s.hasWorkingRegionStart || s.hasWorkingRegionEnd);
             EXPECT_EQ(s.channels, std::vector<uint32_t>(100, 0));
             EXPECT_EQ(s.slope, 1.0);
         }},
        {"a blank field in DATA and WREGION", "<SPECTRUM><DATA>5  7</DATA><DATA/><DATA>x 4294967295</DATA></SPECTRUM>"
                                              "<WREGION>5  7</WREGION>",
         [](const SpectrumSection& s) {
             EXPECT_TRUE(s.hasSpectrum);
             // Two blanks enclose an empty field, so "5  7" is channel 5 with count 0 and the 7 is
             // dropped. An empty DATA still adds a point, 0 0, which keeps later points at their
             // positions.
             EXPECT_EQ(s.channels, (std::vector<uint32_t>{5, 0, 0}));
             EXPECT_EQ(s.counts, (std::vector<uint32_t>{0, 0, 4294967295u}));
             // Unlike DATA, WREGION skips the extra blank and takes 7 as its second half.
             EXPECT_EQ(s.workingRegionStart, 5.0);
             EXPECT_EQ(s.workingRegionEnd, 7.0);
         }},
        {"a working region half that is no number", "<WREGION>a 7.5</WREGION>",
         [](const SpectrumSection& s) {
             // Each half has its own flag, so a bad start does not discard the end.
             EXPECT_FALSE(s.hasWorkingRegionStart);
             EXPECT_TRUE(s.hasWorkingRegionEnd);
             EXPECT_EQ(s.workingRegionEnd, 7.5);
         }},
        {"a calibration without slope", "<CALIBRATION><INTERCEPT>2.5</INTERCEPT></CALIBRATION>"
                                        "<CALIBRATION><SLOPE>3</SLOPE></CALIBRATION>",
         [](const SpectrumSection& s) {
             EXPECT_TRUE(s.hasCalibration);
             EXPECT_EQ(s.intercept, 2.5);
             // Once a CALIBRATION is present, a missing SLOPE counts as 0, not as the default 1.
             // The second CALIBRATION is ignored, so its 3 does not fill the gap.
             EXPECT_EQ(s.slope, 0.0);
         }},
        {"a slope that is no finite number", "<CALIBRATION><INTERCEPT>2</INTERCEPT><SLOPE>nan</SLOPE></CALIBRATION>",
         [](const SpectrumSection& s) {
             // One value that is not finite discards the pair: the good intercept 2 is dropped
             // too, and the defaults 0 and 1 stay.
             EXPECT_FALSE(s.hasCalibration);
             EXPECT_TRUE(s.calibrationUnusable);
             EXPECT_EQ(s.intercept, 0.0);
             EXPECT_EQ(s.slope, 1.0);
         }},
        {"an infinite intercept", "<CALIBRATION><INTERCEPT>-inf</INTERCEPT><SLOPE>2</SLOPE></CALIBRATION>",
         [](const SpectrumSection& s) {
             EXPECT_TRUE(s.calibrationUnusable);
             EXPECT_EQ(s.slope, 1.0);
         }},
        {"only the first spectrum, ROIS and ROI children",
         "<ROI><LABEL>outside</LABEL></ROI>"
         "<ROIS><ROI ID='9'><LABEL>first</LABEL><LABEL>second</LABEL><START>20</START><END>40</END></ROI>"
         "<NOTE/><ROI><START>30</START><END>77</END></ROI><ROI><END>x</END></ROI></ROIS>"
         "<SPECTRUM><DATA>10 1</DATA><DATA>20 2</DATA><DATA>30 3</DATA><DATA>40 4</DATA><DATA>20 9</DATA>"
         "<DATA>0 0</DATA></SPECTRUM>"
         "<SPECTRUM><DATA>77 1</DATA></SPECTRUM><ROIS><ROI><LABEL>later</LABEL></ROI></ROIS>",
         [](const SpectrumSection& s) {
             EXPECT_EQ(s.channels, (std::vector<uint32_t>{10, 20, 30, 40, 20, 0}));
             // The ROI outside ROIS, the NOTE and the second ROIS add nothing.
             ASSERT_EQ(s.rois.size(), 3u);
             EXPECT_EQ(s.rois[0].label, "first");
             EXPECT_EQ(s.rois[0].startIndex, 1); // the first point of channel 20
             EXPECT_EQ(s.rois[0].endIndex, 3);
             // The ID attribute, 9 in the input, does not become the curve id.
             EXPECT_EQ(s.rois[0].curveId, -1);
             EXPECT_EQ(s.rois[1].startIndex, 2);
             EXPECT_EQ(s.rois[1].endChannel, 77);
             EXPECT_EQ(s.rois[1].endIndex, -1); // no point of channel 77
             // An absent START leaves -1, while text that is no number counts as channel 0, as END
             // shows below.
             EXPECT_EQ(s.rois[2].startChannel, -1);
             EXPECT_EQ(s.rois[2].startIndex, -1); // no START
             EXPECT_EQ(s.rois[2].endChannel, 0);  // no number: channel 0, the last point
             EXPECT_EQ(s.rois[2].endIndex, 5);
         }},
        {"fit results and curves as stored",
         "<ROIS><ROI><INTEGRAL>5 x</INTEGRAL><BACK_YDATA>1 x  2.5e3</BACK_YDATA>"
         "<FIT_RESULTS><FIT_METHOD>7</FIT_METHOD><FIT_CHISQR>2.5E+00</FIT_CHISQR><FIT_WIDTH>3 0.5</FIT_WIDTH>"
         "<FIT_YDATA>4 5</FIT_YDATA></FIT_RESULTS></ROI>"
         "<ROI><FIT_RESULTS><FIT_METHOD>x</FIT_METHOD><FIT_CHISQR>x</FIT_CHISQR></FIT_RESULTS></ROI></ROIS>",
         [](const SpectrumSection& s) {
             ASSERT_EQ(s.rois.size(), 2u);
             EXPECT_EQ(s.rois[0].integral, 5.0);
             EXPECT_EQ(s.rois[0].integralUncertainty, 0.0);
             // Fields that are blank or no number are left out here, not stored as 0, so four
             // fields give two values.
             EXPECT_EQ(s.rois[0].backgroundData, (std::vector<double>{1, 2500}));
             // An unknown method code is kept as it stands.
             EXPECT_EQ(s.rois[0].fitMethod, 7);
             EXPECT_TRUE(s.rois[0].hasFit());
             EXPECT_EQ(s.rois[0].fitWidthUncertainty, 0.5);
             EXPECT_EQ(s.rois[0].fitData, (std::vector<double>{4, 5}));
             EXPECT_EQ(s.rois[1].fitMethod, 0);
             // FIT_RESULTS alone does not make a fit when its values are no numbers.
             EXPECT_FALSE(s.rois[1].hasFit());
         }},
        {"a spectrum without points", "<SPECTRUM/><ROIS/>",
         [](const SpectrumSection& s) {
             EXPECT_TRUE(s.hasSpectrum);
             // The empty element replaces the 100 default points; it does not leave them in place.
             EXPECT_TRUE(s.channels.empty());
             EXPECT_TRUE(s.hasRois);
             EXPECT_TRUE(s.rois.empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(readSection(c.children));
    }
}

TEST(SpectrumSection, WrittenAndReadAgainGivesTheSameSection)
{
    SpectrumSection section;
    section.intercept = -1.5;
    section.slope = 0.25;
    section.channels = {3, 4, 9};
    section.counts = {0, 2147483648u, 4294967295u};
    RoiRecord odd = fittedRoi();
    // Looks like an XML comment, so it survives only if the angle brackets are escaped. Its last
    // character is a surrogate pair in QString and four bytes in UTF-8.
    odd.label = QString::fromUtf8("<!-- Z\xc3\xbcrich \xf0\x9f\x98\x80 -->");
    // The record keeps endIndex 1 from fittedRoi(), but channel 9 is at position 2. Reading back 2
    // shows that positions are derived from channels and not stored.
    odd.endChannel = 9;
    // Curves are written with six significant digits, so these come back as 0.333333 and
    // 1.23457e+08, whereas 1.5 and 2.25 of the background return exactly.
    odd.fitData = {1.0 / 3.0, 123456789.0};
    section.rois = {fittedRoi(), odd};

    QString text = written(section);
    // Cuts off the root's start and end tags, because readSection() adds its own.
    const SpectrumSection read = readSection(text.mid(text.indexOf("<CALIBRATION>")).replace("</OSTREL>", "").toUtf8());
    EXPECT_EQ(read.intercept, -1.5);
    EXPECT_EQ(read.slope, 0.25);
    EXPECT_EQ(read.channels, section.channels);
    EXPECT_EQ(read.counts, section.counts);
    ASSERT_EQ(read.rois.size(), 2u);
    EXPECT_EQ(read.rois[1].label, odd.label);
    EXPECT_EQ(read.rois[1].startIndex, 0);
    EXPECT_EQ(read.rois[1].endIndex, 2);
    EXPECT_EQ(read.rois[1].fitData, (std::vector<double>{0.333333, 1.23457e+08}));
    EXPECT_EQ(read.rois[0].backgroundData, section.rois[0].backgroundData);
    EXPECT_DOUBLE_EQ(read.rois[0].integralUncertainty, 35.136);
    EXPECT_EQ(read.rois[0].fitMethod, FitLmGaussianSkew);
    EXPECT_DOUBLE_EQ(read.rois[0].fitSkew, -0.5);
}

// An ROI limit is the position of the first point of its channel, or -1 when
// no point has it, whatever the order of the channels.
TEST(SpectrumSection, RoiLimitsAreTheFirstPointOfTheirChannel)
{
    // The factor shares no divisor with the prime 211, so the first 211 points already visit every
    // even channel from 0 to 420 and the rest repeat them. Point 1, for example, has channel 224.
    std::vector<uint32_t> scattered;
    for (uint32_t i = 0; i < 500; ++i)
        scattered.push_back((i * 7919u) % 211u * 2u); // even channels, repeated, in no order
    std::vector<uint32_t> ascending;
    for (uint32_t i = 0; i < 500; ++i)
        ascending.push_back(i / 3 * 2); // even channels, each three times
    const std::vector<uint32_t> layouts[] = {
        ascending, scattered, {40, 30, 20, 10, 0}, {7}, {},
    };
    // Negative limits must give -1 and not match a large channel through unsigned conversion.
    std::vector<int> limits = {-5, -1};
    for (int limit = 0; limit <= 430; ++limit)
        limits.push_back(limit); // each even one present (or not), each odd one missing
    limits.push_back(2147483647);
    for (const std::vector<uint32_t>& channels : layouts) {
        SCOPED_TRACE(channels.size());
        QByteArray children = "<SPECTRUM>";
        for (const uint32_t channel : channels)
            children += "<DATA>" + QByteArray::number(channel) + " 1</DATA>";
        children += "</SPECTRUM><ROIS>";
        // START runs through the limits forwards and END backwards, so each value is tried in both
        // roles and many ROIs have their end below their start. The first one pairs -5 with
        // 2147483647.
        for (std::size_t i = 0; i < limits.size(); ++i)
            children += "<ROI><START>" + QByteArray::number(limits[i]) + "</START><END>"
                + QByteArray::number(limits[limits.size() - 1 - i]) + "</END></ROI>";
        children += "</ROIS>";
        const SpectrumSection section = readSection(children);
        ASSERT_EQ(section.rois.size(), limits.size());
        // A plain scan serves as the reference for the reader's result. The sign test comes before
        // the cast, which would turn -5 into 4294967291.
        const auto firstPoint = [&](int limit) {
            for (std::size_t i = 0; i < channels.size(); ++i)
                if (limit >= 0 && channels[i] == static_cast<uint32_t>(limit))
                    return static_cast<int32_t>(i);
            return -1;
        };
        for (std::size_t i = 0; i < limits.size(); ++i) {
            EXPECT_EQ(section.rois[i].startIndex, firstPoint(limits[i])) << limits[i];
            EXPECT_EQ(section.rois[i].endIndex, firstPoint(limits[limits.size() - 1 - i]));
        }
    }
    // Without a spectrum the 100 points of a new plot, all at channel 0.
    const SpectrumSection fresh = readSection("<ROIS><ROI><START>0</START><END>1</END></ROI></ROIS>");
    EXPECT_EQ(fresh.rois.at(0).startIndex, 0);
    EXPECT_EQ(fresh.rois.at(0).endIndex, -1);
}
