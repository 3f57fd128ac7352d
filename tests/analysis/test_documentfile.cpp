/*
 * Checks that a document survives writeDocumentFile and readDocumentFile, and that a file which
 * cannot be used is refused with a status and a reason. One sample document feeds most of the
 * tests: they save it, read it back, or cut and alter its bytes before reading them. The reader is
 * judged by its status, its flags for the parts found and the content it hands out, the writer by
 * its return value, its error text and the bytes on disk. Tests put their files under homePath,
 * and those on damage share a helper that works out the expected line and column from a byte
 * offset.
 */
#include "analysis/documentfile.h"
#include "common/probedevice.h"
#include "common/xmldepth.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/hostilemarkup.h"
#include "tests/support/manualwallclock.h"
#include "tests/support/restrictedpermissions.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Holds a character of two bytes in UTF-8, so a save or load that went through a one-byte encoding
// would change the user id and the ROI label made from it.
const QString zurich = QString::fromUtf8("Z\xc3\xbcrich");

// Builds an ROI without a fit. Indices and channels are given separately and must belong together:
// in the sample document the index is the channel less 5.
RoiRecord roi(int32_t startIndex, int32_t endIndex, uint32_t startChannel, uint32_t endChannel, const QString& label)
{
    RoiRecord record;
    record.startIndex = startIndex;
    record.endIndex = endIndex;
    record.startChannel = static_cast<int32_t>(startChannel);
    record.endChannel = static_cast<int32_t>(endChannel);
    record.curveId = 20;
    record.label = label;
    record.integral = 1234.5;
    record.integralUncertainty = 35.136;
    record.background = 410.25;
    record.backgroundUncertainty = 20.25;
    // Both ends belong to the ROI, so indices 10 to 16 give 7 background values. The division by 3
    // gives most values endless decimals, which is why they are compared with a tolerance after a
    // load.
    for (int32_t i = startIndex; i <= endIndex; ++i)
        record.backgroundData.push_back(100.0 + i / 3.0);
    return record;
}

// Adds a fit to an ROI whose background is already filled, since the curve gets one value for each
// background value. It appends, so a second call on the same record would double the curve.
void fit(RoiRecord& record, int32_t method)
{
    record.fitMethod = method;
    record.reducedChiSquare = 1.0625;
    record.fitArea = 1180.5;
    record.fitHeight = 99.75;
    // Two channels past the start, the same place where the curve below has its top.
    record.fitCentroid = record.startChannel + 2;
    record.fitWidth = 1.8125;
    record.fitSkew = method == FitLmGaussianSkew ? 0.4375 : 0.0;
    // A Gaussian on top of the background, highest at the third point, where i is 2 and the full
    // 99.75 is added. Subtracting 2.0 rather than 2 makes the difference a double; as an unsigned
    // number it would wrap around at i = 0.
    for (std::size_t i = 0; i < record.backgroundData.size(); ++i)
        record.fitData.push_back(record.backgroundData[i] + 99.75 * std::exp(-0.5 * std::pow((i - 2.0) / 1.8125, 2)));
}

// A document as a plot holds it after an import, a fit and some editing.
DocumentFileContent document()
{
    DocumentFileContent content;
    content.startDate = QDateTime(QDate(2024, 5, 2), QTime(9, 15, 30));
    content.lastDate = QDateTime(QDate(2024, 5, 3), QTime(18, 0, 1));
    content.secondsPerChannel = 0.1;
    // Larger than a signed 32-bit integer can hold, so it comes back whole only if it stays
    // unsigned all the way.
    content.maxSteps = 4000000000u;
    content.master = false;
    ProbeDeviceInfo& device = content.deviceInfo;
    device.productName = "Sidral-VR 2";
    device.manufacturer = "Dravik";
    device.firmwareVersion = "2.1.0";
    device.serialNumber = "P23";
    device.productionDate = "20230117";
    // The three characters that need care in XML text follow the name, so both escaping and
    // encoding are tried in one field.
    device.userId = zurich + " <&>";
    device.highVoltage = 1000;
    device.coarseGain = 2;
    device.fineGain = 2048;
    device.lld = 100;
    device.uld = 2047;
    device.integralMode = 1;
    SpectrumSection& section = content.section;
    section.intercept = -2.5;
    section.slope = 0.125;
    // Both ends of the working region get a fraction on purpose: the file keeps whole channels,
    // and the load is expected to give 10 and 99.
    section.workingRegionStart = 10.7;
    section.workingRegionEnd = 99.2;
    section.channels.clear();
    section.counts.clear();
    // Gives 120 points, channels 5 to 124. The count differs from the 100 points of a default
    // section, so a load that left the defaults in place would show. The first channel is not 0,
    // so an index mistaken for a channel shows as well.
    for (uint32_t channel = 5; channel < 125; ++channel) {
        section.channels.push_back(channel);
        section.counts.push_back(channel * 7 % 50);
    }
    // Index 10 is channel 15. These two counts are the first value beyond a signed 32-bit integer
    // and the largest unsigned one.
    section.counts[10] = 2147483648u;
    section.counts[11] = 4294967295u;
    section.rois.push_back(roi(10, 16, 15, 21, "peak_1"));
    fit(section.rois.back(), FitLmGaussian);
    // This ROI stays without a fit. Its label would open an XML comment if it were written
    // unescaped.
    section.rois.push_back(roi(30, 40, 35, 45, "<!--"));
    section.rois.push_back(roi(50, 60, 55, 65, zurich));
    fit(section.rois.back(), FitLmGaussianSkew);
    // Starts before the ROIs already in the list, so the order of the list is not the order of the
    // channels, and a save or load that sorted them would be noticed.
    section.rois.push_back(roi(2, 5, 7, 10, "a&b"));
    fit(section.rois.back(), 9); // a method beyond the known ones keeps its code
    // Leaves the fit's numbers in place without a curve, so the fit has to come back from them
    // with an empty fitData.
    section.rois.back().fitData.clear();
    // An ROI whose end channel is not among the points.
    section.rois.push_back(roi(100, 119, 105, 900, "beyond"));
    return content;
}

} // namespace

TEST(DocumentFile, AWrittenDocumentReadsBackWhole)
{
    const DocumentFileContent content = document();
    const QString path = homePath("run.ostrel");
    QString error;
    ASSERT_TRUE(writeDocumentFile(path, content, &error)) << error.toStdString();

    const DocumentFileLoad load = readDocumentFile(path);
    ASSERT_TRUE(load.loaded()) << load.problem.toStdString();
    EXPECT_FALSE(load.needsWarning());
    // These flags tell a part that stood in the file from one that has its default values.
    EXPECT_TRUE(load.hasStartDate && load.hasSettings && load.dwellUsable && load.hasDevice);
    const DocumentFileContent& read = load.content;
    EXPECT_EQ(read.startDate, content.startDate);
    // The file holds the dwell with six decimals, 0.100000, which parses to the same double as
    // 0.1.
    EXPECT_DOUBLE_EQ(read.secondsPerChannel, 0.1);
    EXPECT_EQ(read.maxSteps, 4000000000u);
    EXPECT_FALSE(read.master);
    EXPECT_EQ(read.deviceInfo.userId, zurich + " <&>");
    EXPECT_EQ(read.deviceInfo.serialNumber, "P23");
    EXPECT_EQ(read.deviceInfo.firmwareVersion, "2.1.0");
    EXPECT_EQ(read.deviceInfo.highVoltage, 1000);
    EXPECT_EQ(read.deviceInfo.coarseGain, 2);
    EXPECT_EQ(read.deviceInfo.integralMode, 1);

    const SpectrumSection& section = read.section;
    EXPECT_TRUE(section.hasCalibration && section.hasSpectrum && section.hasRois);
    EXPECT_TRUE(section.hasWorkingRegionStart && section.hasWorkingRegionEnd);
    EXPECT_EQ(section.intercept, -2.5);
    EXPECT_EQ(section.slope, 0.125);
    // The fraction is cut off, not rounded: 10.7 would otherwise come back as 11.
    EXPECT_EQ(section.workingRegionStart, 10.0);
    EXPECT_EQ(section.workingRegionEnd, 99.0);
    EXPECT_EQ(section.channels, content.section.channels);
    EXPECT_EQ(section.counts, content.section.counts);
    ASSERT_EQ(section.rois.size(), content.section.rois.size());
    for (std::size_t i = 0; i < section.rois.size(); ++i) {
        SCOPED_TRACE(i);
        const RoiRecord& a = content.section.rois[i];
        const RoiRecord& b = section.rois[i];
        EXPECT_EQ(b.label, a.label);
        EXPECT_EQ(b.startChannel, a.startChannel);
        EXPECT_EQ(b.endChannel, a.endChannel);
        // The index is found again from the start channel, which is among the points for each of
        // the five ROIs. The last one starts at channel 105, which is index 100.
        EXPECT_EQ(b.startIndex, a.startIndex);
        // The records were saved with curve 20. The tie to a curve does not come back from a file,
        // and -1 stands in its place.
        EXPECT_EQ(b.curveId, -1);
        EXPECT_EQ(b.integral, a.integral);
        EXPECT_EQ(b.integralUncertainty, a.integralUncertainty);
        EXPECT_EQ(b.background, a.background);
        EXPECT_EQ(b.backgroundUncertainty, a.backgroundUncertainty);
        EXPECT_EQ(b.hasFit(), a.hasFit());
        // An ROI without a fit comes back with method 0, whatever the record held before the save.
        // The unknown code 9 has to come back as 9.
        EXPECT_EQ(b.fitMethod, a.hasFit() ? a.fitMethod : 0);
        EXPECT_EQ(b.reducedChiSquare, a.reducedChiSquare);
        EXPECT_EQ(b.fitArea, a.fitArea);
        EXPECT_EQ(b.fitHeight, a.fitHeight);
        EXPECT_EQ(b.fitCentroid, a.fitCentroid);
        EXPECT_EQ(b.fitWidth, a.fitWidth);
        EXPECT_EQ(b.fitSkew, a.fitSkew);
        ASSERT_EQ(b.backgroundData.size(), a.backgroundData.size());
        // The tolerance is relative because the curves are not kept to full precision. For a
        // background value of 103.333 it allows a difference of about 0.001. The numbers compared
        // above with EXPECT_EQ have to come back exactly.
        for (std::size_t p = 0; p < a.backgroundData.size(); ++p)
            EXPECT_NEAR(b.backgroundData[p], a.backgroundData[p], 1e-5 * std::abs(a.backgroundData[p]));
        ASSERT_EQ(b.fitData.size(), a.fitData.size());
        for (std::size_t p = 0; p < a.fitData.size(); ++p)
            EXPECT_NEAR(b.fitData[p], a.fitData[p], 1e-5 * std::abs(a.fitData[p]));
    }
    EXPECT_EQ(section.rois[4].endIndex, -1); // its end channel is not among the points
}

TEST(DocumentFile, IsWrittenWithTheDeclarationIndentedInItsOrder)
{
    DocumentFileContent content = document();
    // The extra 750 milliseconds must vanish from the written date: the text expected below has
    // 09:15:30, neither a fraction nor 31 seconds.
    content.startDate = QDateTime(QDate(2024, 5, 2), QTime(9, 15, 30, 750));
    const QString path = homePath("form.ostrel");
    ASSERT_TRUE(writeDocumentFile(path, content));
    const QByteArray text = fileBytes(path);
    // Compared byte for byte, including the single quotes of the declaration and the indentation
    // by four blanks, which a comparison of parsed trees would miss.
    EXPECT_TRUE(text.startsWith("<?xml version='1.0' encoding='utf-8'?>\n<OSTREL>\n"
                                "    <STARTDATE>2024-05-02T09:15:30</STARTDATE>\n"
                                "    <LASTDATE>2024-05-03T18:00:01</LASTDATE>\n"
                                "    <SETTINGS>\n"
                                "        <DWELL>0.100000</DWELL>\n"
                                "        <MAXSTEPS>4000000000</MAXSTEPS>\n"
                                "        <MASTER>0</MASTER>\n"
                                "    </SETTINGS>\n"
                                "    <DEVICE>\n"
                                "        <PRODUCTNAME>Sidral-VR 2</PRODUCTNAME>\n"))
        << text.left(600).toStdString();
    EXPECT_TRUE(text.contains("        <NAME>Z\xc3\xbcrich &lt;&amp;&gt;</NAME>\n"));
    // Channels 15 and 16 hold the two large counts. Written as signed numbers they would appear
    // with a minus sign.
    EXPECT_TRUE(text.contains("        <DATA>15 2147483648</DATA>\n        <DATA>16 4294967295</DATA>\n"));
    EXPECT_TRUE(text.contains("<LABEL>&lt;!--</LABEL>"));
    EXPECT_TRUE(text.endsWith("</OSTREL>\n"));

    // From here on the text is parsed, so the order of the elements is checked apart from their
    // layout. Walking by element steps over the text nodes that hold the indentation.
    QDomDocument parsed;
    ASSERT_TRUE(parsed.setContent(text));
    QStringList names;
    for (QDomElement e = parsed.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << e.tagName();
    EXPECT_EQ(names, QStringList({"STARTDATE", "LASTDATE", "SETTINGS", "DEVICE", "CALIBRATION", "WREGION",
                                  "SPECTRUM", "ROIS"}));
    QStringList device;
    for (QDomElement e = parsed.documentElement().firstChildElement("DEVICE").firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        device << e.tagName();
    EXPECT_EQ(device, QStringList({"PRODUCTNAME", "MANUFACTURER", "SN", "FIRMWARE", "PRODUCTIONDATE", "NAME",
                                   "HVVALUE", "COARSEGAIN", "FINEGAIN", "SCALLD", "SCAULD", "INTMODE"}));
}

TEST(DocumentFile, WithoutAStartDateTheSaveTimeIsTheStart)
{
    // Nothing is set, so there is no start date, no ROI, and the section has its default points.
    DocumentFileContent content;
    const QString path = homePath("new.ostrel");
    // Must be set up before the save, which takes the time from it for both dates. With the real
    // clock the expected text could not be written down.
    const ManualWallClock clock(QDateTime(QDate(2027, 1, 4), QTime(13, 5, 9)));
    ASSERT_TRUE(writeDocumentFile(path, content));
    const DocumentFileLoad load = readDocumentFile(path);
    ASSERT_TRUE(load.loaded());
    EXPECT_TRUE(load.hasStartDate);
    EXPECT_EQ(load.content.startDate, clock.reading());
    QDomDocument parsed;
    ASSERT_TRUE(parsed.setContent(fileBytes(path)));
    const QDomElement root = parsed.documentElement();
    EXPECT_EQ(root.firstChildElement("STARTDATE").text(), "2027-01-04T13:05:09");
    EXPECT_EQ(root.firstChildElement("LASTDATE").text(), "2027-01-04T13:05:09");
    // A document without ROIs gets no ROIS element at all rather than an empty one.
    EXPECT_TRUE(root.firstChildElement("ROIS").isNull());
    // One DATA element for each of the 100 points of a default section.
    EXPECT_EQ(root.firstChildElement("SPECTRUM").elementsByTagName("DATA").count(), 100);
}

TEST(DocumentFile, MissingAndOddPartsGiveTheirDefaults)
{
    // The children are placed inside an otherwise complete root, and the check then looks at what
    // the load made of them. Each of these files has to load: odd values are no reason to refuse a
    // document.
    struct Case {
        const char* name;
        QByteArray children;
        std::function<void(const DocumentFileLoad&)> check;
    };
    const Case cases[] = {
        {"nothing but the root", "",
         [](const DocumentFileLoad& l) {
             EXPECT_FALSE(l.hasStartDate || l.hasSettings || l.hasDevice || l.content.section.hasSpectrum);
             // The section still has its 100 default channels; hasSpectrum is what tells that they
             // did not come from the file.
             EXPECT_EQ(l.content.section.channels.size(), 100u);
         }},
        {"empty SETTINGS", "<SETTINGS/>",
         [](const DocumentFileLoad& l) {
             // The flag stands for the element, not for its contents. Values missing inside it
             // have their defaults: a dwell of 1, no step limit value but 0, and master on.
             EXPECT_TRUE(l.hasSettings);
             EXPECT_TRUE(l.dwellUsable);
             EXPECT_EQ(l.content.secondsPerChannel, 1.0);
             EXPECT_EQ(l.content.maxSteps, 0u);
             EXPECT_TRUE(l.content.master);
         }},
        {"numbers that do not parse",
         "<SETTINGS><DWELL>x</DWELL><MAXSTEPS>-4</MAXSTEPS><MASTER>yes</MASTER></SETTINGS>",
         [](const DocumentFileLoad& l) {
             EXPECT_TRUE(l.dwellUsable);
             // Text that is no number gives 0, unlike a missing element, which gives the default
             // of 1. In the same way -4 gives 0 steps instead of wrapping to 4294967292, and a
             // MASTER of "yes" counts as off.
             EXPECT_EQ(l.content.secondsPerChannel, 0.0);
             EXPECT_EQ(l.content.maxSteps, 0u);
             EXPECT_FALSE(l.content.master);
         }},
        {"a dwell that is no finite number",
         "<SETTINGS><DWELL>inf</DWELL><MAXSTEPS>4294967295</MAXSTEPS><MASTER>0</MASTER></SETTINGS>",
         [](const DocumentFileLoad& l) {
             EXPECT_TRUE(l.hasSettings);
             // Infinity does parse as a double, so it needs a flag of its own. The dwell goes back
             // to 1, while the other settings of the block are still taken.
             EXPECT_FALSE(l.dwellUsable);
             EXPECT_EQ(l.content.secondsPerChannel, 1.0);
             EXPECT_EQ(l.content.maxSteps, 4294967295u);
             EXPECT_FALSE(l.content.master);
         }},
        {"a start date that is no date, then a valid one",
         "<STARTDATE>yesterday</STARTDATE><STARTDATE>2024-01-31T23:59:59</STARTDATE>",
         [](const DocumentFileLoad& l) { EXPECT_FALSE(l.hasStartDate); }},
        {"the first of repeated parts",
         "<STARTDATE>2024-01-31T23:59:59</STARTDATE><SETTINGS><DWELL>2</DWELL><DWELL>3</DWELL></SETTINGS>"
         "<SETTINGS><DWELL>4</DWELL></SETTINGS><DEVICE><SN>A</SN></DEVICE><DEVICE><SN>B</SN></DEVICE>",
         [](const DocumentFileLoad& l) {
             // The first element of a name decides, within a block and among blocks: the dwell is
             // 2, not 3 or 4, and the serial number is A. The case before this one shows that a
             // first element that cannot be read decides too, since the valid date after it is not
             // used.
             EXPECT_EQ(l.content.startDate, QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59)));
             EXPECT_EQ(l.content.secondsPerChannel, 2.0);
             EXPECT_TRUE(l.hasDevice);
             EXPECT_EQ(l.content.deviceInfo.serialNumber, "A");
             EXPECT_EQ(l.content.deviceInfo.userId, "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = homePath("odd.ostrel");
        // The same path is written anew for each case, so nothing of the case before is left in
        // it.
        writeBytes(path, "<?xml version='1.0' encoding='utf-8'?>\n<OSTREL>" + c.children + "</OSTREL>\n");
        const DocumentFileLoad load = readDocumentFile(path);
        ASSERT_TRUE(load.loaded()) << load.problem.toStdString();
        c.check(load);
    }
}

TEST(DocumentFile, AFileThatIsNotADocumentWholeIsRefusedAndNothingOfItTaken)
{
    const QString good = homePath("good.ostrel");
    ASSERT_TRUE(writeDocumentFile(good, document()));
    const QByteArray text = fileBytes(good);
    // A path that exists without being a file has to give the same status as a path that does not
    // exist.
    QDir(TestEnvironment::homeDir()).mkdir("folder.ostrel");

    using Status = DocumentFileLoad::Status;
    struct Case {
        const char* name;
        const char* file;
        QByteArray content; // written unless empty and the file is "missing"
        Status status;
    };
    // The cut files come from a real save. The blank in the search text ends the channel number,
    // so the cut falls just before channel 60. The second cut loses nothing but the closing tag of
    // the root: all the data is there, and the file is refused all the same.
    const Case cases[] = {
        {"a missing file", "missing.ostrel", {}, Status::NotAFile},
        {"a folder", "folder.ostrel", {}, Status::NotAFile},
        {"an empty file", "empty.ostrel", "", Status::NotWellFormed},
        {"no XML", "text.ostrel", "notes of the day", Status::NotWellFormed},
        {"another root", "other.ostrel", "<?xml version='1.0'?><DEVICES><SPECTRUM/></DEVICES>", Status::ForeignRoot},
        {"a root named in lower case", "lower.ostrel", "<ostrel/>", Status::ForeignRoot},
        {"cut off in the spectrum", "cut.ostrel", text.left(text.indexOf("<DATA>60 ")), Status::NotWellFormed},
        {"cut off after the ROIs", "cutroot.ostrel", text.left(text.lastIndexOf("</OSTREL>")), Status::NotWellFormed},
        {"garbage after the root", "after.ostrel", text + "<OSTREL/>", Status::NotWellFormed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = homePath(c.file);
        // The folder exists already and is left alone, and the missing file must stay missing. The
        // empty file has to be written although its content is empty, which is why the name is
        // tested and not the content.
        if (!QFileInfo::exists(path) && QByteArray(c.file) != "missing.ostrel")
            writeBytes(path, c.content);
        const DocumentFileLoad load = readDocumentFile(path);
        EXPECT_EQ(load.status, c.status);
        // A path without a file behind it is the one refusal here that gives no warning.
        EXPECT_EQ(load.needsWarning(), c.status != Status::NotAFile);
        // The empty file is left out, as it has no place where damage could be shown.
        if (c.status == Status::NotWellFormed && !c.content.isEmpty()) {
            EXPECT_TRUE(load.problem.contains("line")) << load.problem.toStdString();
        }
        // Nothing of a refused file is handed out.
        EXPECT_FALSE(load.hasSettings || load.hasDevice || load.hasStartDate);
        EXPECT_FALSE(load.content.section.hasSpectrum || load.content.section.hasCalibration);
        // The default of 100 channels, not the 120 of the saved document: also the points read
        // before a cut must be dropped.
        EXPECT_EQ(load.content.section.channels.size(), 100u);
    }
    EXPECT_EQ(DocumentFileLoad::warningText(), "Loading Ostrel file");
    EXPECT_EQ(DocumentFileLoad::warningInformativeText(), "This is not a Ostrel file...");
}

// What follows the root is read too, also where the root ends just where
// the reader's first piece of the file ends.
TEST(DocumentFile, GarbageAfterTheRootIsDamageWhereverTheRootEnds)
{
    // The blanks between the tags place the end of the root exactly at rootEnd. The closing tag
    // takes 9 bytes and the head 47, so an end at 4096 needs 4040 blanks.
    const QByteArray head = "<?xml version='1.0' encoding='utf-8'?>\n<OSTREL>";
    for (int rootEnd = 4090; rootEnd <= 4100; ++rootEnd) {
        SCOPED_TRACE(rootEnd);
        const QString path = homePath("after.ostrel");
        writeBytes(path, head + QByteArray(rootEnd - head.size() - 9, ' ') + "</OSTREL>" + "<OSTREL/>");
        const DocumentFileLoad load = readDocumentFile(path);
        EXPECT_EQ(load.status, DocumentFileLoad::Status::NotWellFormed);
        // Just the start is compared, because the line and column that follow change with the
        // padding.
        EXPECT_TRUE(load.problem.startsWith("Extra content at end of document.")) << load.problem.toStdString();
    }
}

TEST(DocumentFile, AnUnreadableFileIsRefusedWithTheSystemsReason)
{
    const QString path = homePath("locked.ostrel");
    ASSERT_TRUE(writeDocumentFile(path, document()));
    // Leaves the owner the right to write but not to read, and has to stay in force while the file
    // is read. The file is there, so the status is NotReadable and not NotAFile, and it does give
    // a warning.
    const RestrictedPermissions locked(path, QFileDevice::WriteOwner);
    const DocumentFileLoad load = readDocumentFile(path);
    EXPECT_EQ(load.status, DocumentFileLoad::Status::NotReadable);
    EXPECT_TRUE(load.needsWarning());
    EXPECT_FALSE(load.problem.isEmpty());
}

TEST(DocumentFile, AFailedSaveLeavesTheEarlierFileAsItWasAndSaysWhy)
{
    // A folder of its own, so that a listing of it shows any file a failed save leaves behind.
    const QString folder = homePath("documents");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath("run.ostrel");
    // Three points and no ROIs make the first file much shorter than the second, so even a partly
    // written second document would differ from it.
    DocumentFileContent first = document();
    first.section.channels.resize(3);
    first.section.counts.resize(3);
    first.section.rois.clear();
    ASSERT_TRUE(writeDocumentFile(path, first));
    const QByteArray before = fileBytes(path);

    const DocumentFileContent second = document();
    {
        // Without the right to write in the folder no file can be created there. The block ends
        // before the folder is looked at again, so that its permissions are back by then.
        const RestrictedPermissions readOnly(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QString error;
        EXPECT_FALSE(writeDocumentFile(path, second, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains("denied", Qt::CaseInsensitive)) << error.toStdString();
    }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"run.ostrel"});

    {
        // A disk that fills up in the middle of the save.
        const FileSizeLimit full(static_cast<rlim_t>(before.size() + 1024));
        QString error;
        EXPECT_FALSE(writeDocumentFile(path, second, &error));
        EXPECT_EQ(error, "File too large");
    }
    // A save that wrote straight into the old file would have destroyed it by now, and one that
    // left its partial output would add a second name to the listing.
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"run.ostrel"});

    // With both restrictions gone the same save succeeds, so the failures came from them and not
    // from the document.
    ASSERT_TRUE(writeDocumentFile(path, second));
    EXPECT_EQ(readDocumentFile(path).content.section.rois.size(), second.section.rois.size());
}

namespace {

// A damaged document file: where the damage stands, and the reason the
// load gives for it.
struct DamagedFile {
    const char* name;
    QByteArray file;
    // Counted in bytes from 0, with the bytes before it being those the reader accepts.
    int stop; // the offset of the damage
    QString problem;
};

// Each file is refused whole, at once, the reason naming the line and column
// of the damage.
void expectRefusedAtTheDamage(const std::vector<DamagedFile>& files)
{
    for (const DamagedFile& damaged : files) {
        SCOPED_TRACE(damaged.name);
        const QString path = homePath("damaged.ostrel");
        writeBytes(path, damaged.file);
        // Just the reading is timed, not the writing of the file. The limit fails a reader that
        // works through a huge expansion before it refuses.
        QElapsedTimer timer;
        timer.start();
        const DocumentFileLoad load = readDocumentFile(path);
        EXPECT_LT(timer.elapsed(), 500);
        EXPECT_EQ(load.status, DocumentFileLoad::Status::NotWellFormed);
        EXPECT_TRUE(load.needsWarning());
        EXPECT_FALSE(load.hasDevice || load.hasSettings || load.content.section.hasSpectrum);
        const QByteArray before = damaged.file.left(damaged.stop);
        // The reason is put in first, so it must not contain a place marker such as %2 itself, or
        // the line or column would land inside it.
        EXPECT_EQ(load.problem, QStringLiteral("%1 (line %2, column %3)")
                                    .arg(damaged.problem)
                                    .arg(before.count('\n') + 1)
                                    .arg(before.size() - before.lastIndexOf('\n') - 1));
    }
}

} // namespace

// A damaged document is refused whole, the reason naming where the damage
// lies: a byte that is no UTF-8, or elements nested deeper than the readers
// accept.
TEST(DocumentFile, DamageIsRefusedAtItsLineAndColumn)
{
    const QString good = homePath("good.ostrel");
    ASSERT_TRUE(writeDocumentFile(good, document()));
    const QByteArray text = fileBytes(good);
    // Nine bytes further on is the first digit of the count for channel 60, and the byte 0xFF,
    // which occurs nowhere in UTF-8, goes in front of it.
    const int data = text.indexOf("<DATA>60 ") + 9;
    const QByteArray badByte = text.left(data) + '\xff' + text.mid(data);
    const int device = text.indexOf("<SN>");
    const QByteArray nested = text.left(device) + HostileMarkup::nestedElements(10000) + text.mid(device);
    // OSTREL and DEVICE hold the first two levels.
    const int tooDeep = device + (kMaxXmlElementDepth - 1) * 3;
    // The first added element is on level 3, so the first one beyond the limit is number
    // kMaxXmlElementDepth - 1, and the damage is placed after its tag at three bytes a tag. With a
    // limit of 10 that would be the ninth tag, 27 bytes in.
    expectRefusedAtTheDamage({
        {"0xFF in a DATA", badByte, data, "Encountered incorrectly encoded content."},
        {"10,000 levels in the device block", nested, tooDeep,
         QStringLiteral("Elements are nested more than %1 levels deep.").arg(kMaxXmlElementDepth)},
    });
}

// A document with markup that would let the stream reader expand it without
// bound (the entities and default attributes of an internal subset), or in
// an encoding that hides its markup from the bytes it is followed in, is
// refused as damaged, the reason naming where that begins. One with a
// document type declaration without an internal subset loads.
TEST(DocumentFile, MarkupThatWouldExpandOrHideIsRefusedAsDamage)
{
    const QString good = homePath("good.ostrel");
    ASSERT_TRUE(writeDocumentFile(good, document()));
    const QByteArray text = fileBytes(good);
    const int root = text.indexOf("<OSTREL>");
    // Puts the declaration between the XML declaration and the root, and swaps the serial number
    // for text that may refer to an entity declared there.
    const auto withDoctype = [&](const QByteArray& doctype, const QByteArray& serial) {
        return text.left(root) + doctype + text.mid(root).replace("<SN>P23</SN>", "<SN>" + serial + "</SN>");
    };
    // In UTF-7, +ADw- stands for an opening angle bracket and +AD4- for a closing one, so the
    // added tag shows neither in its bytes. Whoever follows the bytes sees plain text where a
    // decoder sees an element.
    const QByteArray utf7 = QByteArray(text)
                                .replace("encoding='utf-8'", "encoding='UTF-7'")
                                .replace("<SN>", "+ADw-X" + HostileMarkup::emptyAttributes(257) + "/+AD4-<SN>");
    const QString subset = "A document type declaration has an internal subset.";
    // The bracket that opens the subset is 17 bytes after the start of the declaration, so the
    // refusal comes before any entity or default attribute is read. The encoding is refused right
    // after the XML declaration that names it.
    expectRefusedAtTheDamage({
        {"an internal subset of one entity", withDoctype("<!DOCTYPE OSTREL [<!ENTITY e 'P23'>]>\n", "&e;"), root + 17, subset},
        {"0.9 MB of references to an entity",
         withDoctype(HostileMarkup::entityDeclaration(4000), QByteArray("&e;").repeated(300000)), root + 17, subset},
        {"330 KB of default attributes",
         withDoctype(HostileMarkup::defaultAttributesDeclaration("DATA", 300, 1000), "P23"), root + 17, subset},
        {"UTF-7 hiding a tag of 257 attributes", utf7, utf7.indexOf('>') + 1,
         "Encoding UTF-7 is not read; files are read in UTF-8, UTF-16 or an encoding of one byte per character."},
    });

    // The declaration names an outside file that this test never creates, and the document loads
    // without it.
    const QString external = homePath("external.ostrel");
    writeBytes(external, withDoctype("<!DOCTYPE OSTREL SYSTEM 'ostrel.dtd'>\n", "P23"));
    const DocumentFileLoad load = readDocumentFile(external);
    ASSERT_TRUE(load.loaded()) << load.problem.toStdString();
    EXPECT_EQ(load.content.deviceInfo.serialNumber, "P23");
}

// The device block of a document reads as the DOM reading of the same file
// gives it: text of blanks only is no text.
TEST(DocumentFile, TheDeviceBlockReadsAsTheDomReadsIt)
{
    // The no-break space is text, unlike blank, tab, carriage return and line feed, which are the
    // white space of XML. The other blocks split blanks by a comment, put them in CDATA or
    // character references, or place them around a nested element.
    const QByteArray blocks[] = {
        "<SN> </SN><NAME>Lab1</NAME>",
        "<SN>\t\r\n</SN><NAME>\xc2\xa0</NAME><FIRMWARE> 2.1 </FIRMWARE><HVVALUE> </HVVALUE>",
        "<SN> <!-- c --> </SN><NAME> <!-- c -->b </NAME><MANUFACTURER><![CDATA[ ]]></MANUFACTURER>",
        "<SN>&#32;&#160;</SN><PRODUCTIONDATE> <X> </X> </PRODUCTIONDATE><COARSEGAIN> 3</COARSEGAIN>",
    };
    for (const QByteArray& block : blocks) {
        SCOPED_TRACE(block.toStdString());
        const QByteArray file = "<?xml version='1.0' encoding='utf-8'?>\n<OSTREL><DEVICE>" + block + "</DEVICE></OSTREL>\n";
        const QString path = homePath("device.ostrel");
        writeBytes(path, file);
        const DocumentFileLoad load = readDocumentFile(path);
        ASSERT_TRUE(load.loaded()) << load.problem.toStdString();
        ASSERT_TRUE(load.hasDevice);

        QDomDocument whole;
        ASSERT_TRUE(whole.setContent(file));
        ProbeDevice record;
        // The expected values come from the DOM reading of the same bytes and are not spelled out,
        // so the test holds the two readers together: a change to how one treats blanks has to be
        // made in the other too.
        record.readDeviceBlock(whole.documentElement().firstChildElement("DEVICE"), false, nullptr);
        const ProbeDeviceInfo& read = load.content.deviceInfo;
        const ProbeDeviceInfo& dom = record.info;
        EXPECT_EQ(read.serialNumber, dom.serialNumber);
        EXPECT_EQ(read.userId, dom.userId);
        EXPECT_EQ(read.firmwareVersion, dom.firmwareVersion);
        EXPECT_EQ(read.manufacturer, dom.manufacturer);
        EXPECT_EQ(read.productName, dom.productName);
        EXPECT_EQ(read.productionDate, dom.productionDate);
        EXPECT_EQ(read.highVoltage, dom.highVoltage);
        EXPECT_EQ(read.coarseGain, dom.coarseGain);
    }
}
