/*
 * Builds spectra files as byte strings, writes each into the test's home directory and checks what
 * importSpectraFile makes of it. The first test compares every record with the one a plain DOM
 * import gives, so a rule has to hold in both readers. The later tests cover other encodings,
 * repeated imports and input that ends in Refused or Damaged, where the reported line and column
 * are worked out again from the byte offset at which reading has to stop. Most tests are tables of
 * cases run in a loop, with the case name put into the trace so that a failure can be told apart
 * from its neighbours.
 */
#include "analysis/spectrafileimport.h"
#include "common/xmldepth.h"
#include "tests/analysis/domspectraimport.h"
#include "tests/support/hostilemarkup.h"
#include "tests/support/spectrafiles.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextCodec>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace SpectraFiles;

// Document names in the order of result.probes, so comparing the list checks the order of the
// records as well as their names.
QStringList names(const SpectraFileImport& result)
{
    QStringList list;
    for (const ImportedProbe& probe : result.probes)
        list << probe.documentName();
    return list;
}

// Turns each record into the text DomSpectraImport::describe gives it. Results of both importers
// go through this one function, so two equal lists mean equal records as far as that text covers
// them.
QStringList described(const SpectraFileImport& result)
{
    QStringList list;
    for (const ImportedProbe& probe : result.probes)
        list << DomSpectraImport::describe(probe);
    return list;
}

// Half-open: from is included, to is not. range(4464, 70000) therefore holds 65,536 values ending
// in 69999, and from equal to to gives an empty vector.
std::vector<quint32> range(quint32 from, quint32 to)
{
    std::vector<quint32> values;
    for (quint32 v = from; v < to; ++v)
        values.push_back(v);
    return values;
}

} // namespace

// Every row is also imported the plain way (the whole file as a DOM): the
// records must be the same.
TEST(SpectraFileImport, TheRulesOfTheFileGiveTheseRecords)
{
    // The block has no element for the lower level discriminator on purpose of the later check on
    // lld, which expects 0 for a value the block leaves out.
    const QByteArray device = "            <DEVICE><PRODUCTNAME>Sidral-VR 2</PRODUCTNAME><SN>P23</SN>"
                              "<NAME>Lab1</NAME><HVVALUE>1000</HVVALUE><COARSEGAIN>2</COARSEGAIN>"
                              "<FINEGAIN>100</FINEGAIN></DEVICE>\n";
    QByteArray sixProbes;
    // Numbers the probes by unit and place, P11 to P13 and then P21 to P23, so a record filed
    // under the wrong unit or out of order shows in its name.
    for (int u = 1; u <= 2; ++u) {
        QByteArray probes;
        for (int p = 1; p <= 3; ++p)
            probes += probe("PROBE_P" + QByteArray::number(u) + QByteArray::number(p), spectrum(steps(0, 3)));
        sixProbes += unit("VARNOK_U" + QByteArray::number(u), settings("") + probes);
    }
    // Each odd DATA uses its own step number, so a missing or extra number in the result tells
    // which form was treated differently. The plain runs before and after it show that reading
    // goes on normally around the odd markup.
    const QByteArray oddSpectrum = "<!-- begun --><?note x?>\n" + steps(0, 5)
        + "                <DATA a='1'>5 1</DATA><DATA><![CDATA[6 2]]></DATA><DATA>7<X/> 3</DATA>text"
          "<DATA>+8 4</DATA><DATA> 9 5</DATA><DATA>10  6</DATA><DATA>11 7 8</DATA><OTHER>12 9</OTHER>\n"
        + steps(12, 3000) + "<S><DATA>5000 1</DATA></S>\n";

    struct Case {
        const char* name;
        QByteArray file;
        // Gets only results that were Imported, as the loop asserts that first. An ASSERT inside a
        // check leaves just that lambda; the comparison with the DOM import still runs afterwards.
        std::function<void(const SpectraFileImport&)> check;
    };
    const Case cases[] = {
        {"two units of three probes in the order of their blocks", spectraFile(sixProbes),
         [](const SpectraFileImport& r) {
             // The name joins the part after the underscore of the unit block and that of the
             // probe block: VARNOK_U1 with PROBE_P12 gives U1 and P12.
             EXPECT_EQ(names(r), QStringList({"Ostrel-U1_Sidral-P11", "Ostrel-U1_Sidral-P12", "Ostrel-U1_Sidral-P13",
                                              "Ostrel-U2_Sidral-P21", "Ostrel-U2_Sidral-P22", "Ostrel-U2_Sidral-P23"}));
             for (const ImportedProbe& p : r.probes)
                 EXPECT_EQ(p.steps, range(0, 3));
         }},
        {"a spectrum without DATA, a probe without spectrum",
         spectraFile(unit("VARNOK_U1", probe("PROBE_P1", spectrum("")) + probe("PROBE_P2", ""))),
         [](const SpectraFileImport& r) {
             ASSERT_EQ(r.probes.size(), 2u);
             // An empty spectrum and a missing one both leave no steps; hasSpectrum is what tells
             // them apart, and the probe without a spectrum still gets a record.
             EXPECT_TRUE(r.probes[0].hasSpectrum);
             EXPECT_TRUE(r.probes[0].steps.empty());
             EXPECT_FALSE(r.probes[1].hasSpectrum);
         }},
        {"a step not above the one before is skipped",
         oneProbe(spectrum(dataLines({{5, 10}, {5, 12}, {4, 9}, {6, 0}}))),
         [](const SpectraFileImport& r) {
             // Of the steps 5, 5, 4, 6 the first 5 stays with its count 10, the second 5 and the 4
             // are not above it, and 6 is taken even though its count is 0.
             EXPECT_EQ(r.probes.at(0).steps, (std::vector<quint32>{5, 6}));
             EXPECT_EQ(r.probes.at(0).counts, (std::vector<quint32>{10, 0}));
             // Steps skipped for their order are not counted as dropped; droppedSteps is for those
             // cut off by the limit on length.
             EXPECT_EQ(r.probes.at(0).droppedSteps, 0u);
         }},
        {"70,000 steps keep the last 65,536", oneProbe(spectrum(steps(0, 70000))),
         [](const SpectraFileImport& r) {
             const ImportedProbe& p = r.probes.at(0);
             // 70,000 - 65,536 = 4464, which is both the first step kept and the number dropped.
             EXPECT_EQ(p.steps, range(4464, 70000));
             // The counts expected are the step modulo 97, here 2 for step 4464 and 62 for step
             // 69999. Checking both ends shows that steps and counts were shortened together.
             EXPECT_EQ(p.counts.front(), 4464u % 97);
             EXPECT_EQ(p.counts.back(), 69999u % 97);
             EXPECT_EQ(p.droppedSteps, 4464u);
         }},
        {"65,536 child nodes are read forward", oneProbe(spectrum(steps(0, 65535) + dataLines({{3, 1}}))),
         [](const SpectraFileImport& r) { EXPECT_EQ(r.probes.at(0).steps, range(0, 65535)); }},
        {"a 65,537th child node turns the walk backward",
         oneProbe(spectrum(steps(0, 65535) + "<!-- x -->" + dataLines({{3, 1}}))),
         [](const SpectraFileImport& r) {
             // Backward, the last element (step 3, count 1) is taken first, and then only steps
             // below the one before. 65534 down to 3 are skipped, and 2, 1 and 0 follow. Put back
             // in rising order that is 0, 1, 2, 3, with step 3 holding the count 1 of the last
             // element. Reading forward would have kept 65,535 steps, so one comment node more
             // changes the whole result.
             EXPECT_EQ(r.probes.at(0).steps, range(0, 4));
             EXPECT_EQ(r.probes.at(0).counts, (std::vector<quint32>{0, 1, 2, 1}));
             EXPECT_EQ(r.probes.at(0).droppedSteps, 0u); // the walk reached the start
         }},
        {"settings of the unit", oneProbe(spectrum(""), settings("<DWELL>0.100000</DWELL><MAXSTEPS>0</MAXSTEPS>"
                                                                   "<MASTER>1</MASTER>")),
         [](const SpectraFileImport& r) {
             const ImportedProbe& p = r.probes.at(0);
             // The has flags record that an element was there, whatever its value: MAXSTEPS is 0
             // here and hasMaxSteps is still true.
             EXPECT_TRUE(p.settings.present && p.settings.hasDwell && p.settings.hasMaxSteps && p.settings.hasMaster);
             EXPECT_EQ(p.settings.dwell, 0.1);
             EXPECT_EQ(p.settings.maxSteps, 0u);
             EXPECT_TRUE(p.settings.master);
             EXPECT_TRUE(p.timeCalibrationUsable());
         }},
        {"settings without DWELL", oneProbe(spectrum(""), settings("<MAXSTEPS>4294967295</MAXSTEPS>")),
         [](const SpectraFileImport& r) {
             const ImportedProbe& p = r.probes.at(0);
             EXPECT_FALSE(p.settings.hasDwell);
             // Without its element a setting keeps its default: dwell -1.0, which is not usable as
             // a time calibration, and master true.
             EXPECT_EQ(p.settings.dwell, -1.0);
             EXPECT_FALSE(p.timeCalibrationUsable());
             EXPECT_EQ(p.settings.maxSteps, 4294967295u);
             EXPECT_TRUE(p.settings.master);
         }},
        {"empty settings values",
         oneProbe(spectrum(""), settings("<DWELL/><MAXSTEPS>-1</MAXSTEPS><MASTER></MASTER>")),
         [](const SpectraFileImport& r) {
             const ImportedProbe& p = r.probes.at(0);
             // An element that is there but empty replaces the default: dwell becomes 0.0 instead
             // of -1.0 and master false instead of true. MAXSTEPS of -1 is no unsigned number and
             // reads as 0.
             EXPECT_EQ(p.settings.dwell, 0.0);
             EXPECT_FALSE(p.timeCalibrationUsable());
             EXPECT_EQ(p.settings.maxSteps, 0u);
             EXPECT_FALSE(p.settings.master);
         }},
        {"a dwell that is no finite number", oneProbe(spectrum(""), settings("<DWELL>inf</DWELL>")),
         [](const SpectraFileImport& r) { EXPECT_FALSE(r.probes.at(0).timeCalibrationUsable()); }},
        {"settings after the probe blocks, and only the first",
         spectraFile(unit("VARNOK_U1", probe("PROBE_P1", spectrum("")) + settings("<DWELL>2.5</DWELL><DWELL>3</DWELL>")
                                           + settings("<DWELL>4</DWELL>"))),
         [](const SpectraFileImport& r) { EXPECT_EQ(r.probes.at(0).settings.dwell, 2.5); }},
        {"no settings", oneProbe(spectrum("")),
         [](const SpectraFileImport& r) {
             // With no settings block the values are the same defaults as for single missing
             // elements; present tells the two cases apart.
             EXPECT_FALSE(r.probes.at(0).settings.present);
             EXPECT_EQ(r.probes.at(0).settings.dwell, -1.0);
             EXPECT_TRUE(r.probes.at(0).settings.master);
         }},
        {"a slope of 0 is no calibration",
         oneProbe("<CALIBRATION><INTERCEPT>5.000000</INTERCEPT><SLOPE>0.000000</SLOPE></CALIBRATION>" + spectrum("")),
         [](const SpectraFileImport& r) {
             // The intercept is kept although the calibration as a whole is not usable, so
             // calibrationUsable has to be asked before the numbers are applied.
             EXPECT_EQ(r.probes.at(0).intercept, 5.0);
             EXPECT_FALSE(r.probes.at(0).calibrationUsable());
         }},
        {"a slope that is no number is no calibration",
         oneProbe("<CALIBRATION><SLOPE>nan</SLOPE></CALIBRATION>" + spectrum("")),
         [](const SpectraFileImport& r) { EXPECT_FALSE(r.probes.at(0).calibrationUsable()); }},
        {"a calibration", oneProbe("<CALIBRATION><INTERCEPT>-2</INTERCEPT><SLOPE>0.5</SLOPE></CALIBRATION>"
                                   "<CALIBRATION><SLOPE>9</SLOPE></CALIBRATION>" + spectrum("")),
         [](const SpectraFileImport& r) {
             // The first CALIBRATION counts, as with the settings; the slope 9 of the second block
             // is ignored.
             EXPECT_EQ(r.probes.at(0).slope, 0.5);
             EXPECT_TRUE(r.probes.at(0).calibrationUsable());
         }},
        {"no calibration", oneProbe(spectrum("")),
         [](const SpectraFileImport& r) {
             EXPECT_EQ(r.probes.at(0).slope, 0.0);
             EXPECT_FALSE(r.probes.at(0).calibrationUsable());
         }},
        {"counts of 2^31 and more", oneProbe(spectrum(dataLines({{0, 2147483648u}, {1, 4294967295u}}))),
         [](const SpectraFileImport& r) {
             // Both counts lie above the largest signed 32-bit number, 2147483647, so any step
             // through a signed int on the way would show here.
             EXPECT_EQ(r.probes.at(0).counts, (std::vector<quint32>{2147483648u, 4294967295u}));
         }},
        {"block names",
         spectraFile(unit("VARNOK", probe("PROBE_A", spectrum("")))
                     + unit("VARNOKX_7", probe("PROBE_", spectrum("")) + probe("PROBE__Q_R", spectrum("")))
                     + unit("VARNOK_A_B", probe("PROBEP_9", spectrum("")))
                     + unit("UNIT_1", probe("PROBE_Z", spectrum("")))),
         [](const SpectraFileImport& r) {
             // Only two of the five probes are named well enough to be imported. Empty pieces
             // between underscores are passed over, so PROBE__Q_R gives Q, and pieces after the
             // first are ignored, so VARNOK_A_B gives A. VARNOK, PROBE_A's unit, and PROBE_ have
             // no such piece, and UNIT_1 does not begin like a unit block.
             EXPECT_EQ(names(r), QStringList({"Ostrel-7_Sidral-Q", "Ostrel-A_Sidral-9"}));
         }},
        {"acquisition starts",
         spectraFile(unit("VARNOK_U1", probe("PROBE_P1", spectrum(""))) + "<STARTDATE>2024-06-01T08:00:00</STARTDATE>"
                     + unit("VARNOK_U2", probe("PROBE_P2", spectrum(""))) + "<STARTDATE>soon</STARTDATE>"
                     + unit("VARNOK_U3", probe("PROBE_P3", spectrum("")))),
         [](const SpectraFileImport& r) {
             ASSERT_EQ(r.probes.size(), 3u);
             // A unit takes the STARTDATE that stands last before it: the first unit that of the
             // file's head, the second the one between the blocks. A date that cannot be read
             // gives the third unit an invalid start; it does not fall back to the earlier date.
             EXPECT_EQ(r.probes[0].acquisitionStart, QDateTime(QDate(2024, 5, 2), QTime(9, 15)));
             EXPECT_EQ(r.probes[1].acquisitionStart, QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
             EXPECT_FALSE(r.probes[2].acquisitionStart.isValid());
         }},
        {"the device block and the user ID in the name",
         spectraFile(unit("VARNOK_U17",
                          probe("PROBE_P23", device + spectrum(""))
                              + probe("PROBE_P24",
                                      "<DEVICE><NAME>lab 7 a/b:c*d?\"&lt;&gt;|\\e\t</NAME></DEVICE>" + spectrum(""))
                              + probe("PROBE_P25", "<DEVICE/>" + spectrum("")) + probe("PROBE_P26", spectrum("")))),
         [](const SpectraFileImport& r) {
             ASSERT_EQ(r.probes.size(), 4u);
             EXPECT_TRUE(r.probes[0].hasDevice);
             EXPECT_EQ(r.probes[0].deviceInfo.serialNumber, "P23");
             EXPECT_EQ(r.probes[0].deviceInfo.highVoltage, 1000);
             EXPECT_EQ(r.probes[0].deviceInfo.fineGain, 100);
             EXPECT_EQ(r.probes[0].deviceInfo.lld, 0);
             EXPECT_EQ(names(r), QStringList({"Lab1_Ostrel-U17_Sidral-P23", "lab 7 abcde_Ostrel-U17_Sidral-P24",
                                              "Ostrel-U17_Sidral-P25", "Ostrel-U17_Sidral-P26"}));
             // An empty DEVICE element still counts as a device block; only the probe without the
             // element has none.
             EXPECT_TRUE(r.probes[2].hasDevice);
             EXPECT_FALSE(r.probes[3].hasDevice);
         }},
        {"comments, text, CDATA and other elements in a spectrum", oneProbe(spectrum(oddSpectrum)),
         [](const SpectraFileImport& r) {
             const std::vector<quint32>& s = r.probes.at(0).steps;
             ASSERT_GT(s.size(), 10u);
             // Step 9 is the one missing: its text begins with a blank. The attribute, the CDATA
             // section, the child element, the plus sign and the double blank do not keep 5, 6, 7,
             // 8 and 10 from being read.
             EXPECT_EQ(std::vector<quint32>(s.begin(), s.begin() + 10),
                       (std::vector<quint32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10}));
             // The DATA with step 5000 lies inside another element and is not a child of the
             // spectrum, so the last step stays 2999.
             EXPECT_EQ(s.back(), 2999u);
         }},
        {"device texts of blanks only", // QChar::isSpace: a no-break space too
         oneProbe("<DEVICE><SN> </SN><NAME>\xc2\xa0</NAME><FIRMWARE> <!-- c --> 2 </FIRMWARE>"
                  "<MANUFACTURER><![CDATA[ ]]></MANUFACTURER><PRODUCTNAME>&#32;\t</PRODUCTNAME></DEVICE>"
                  + spectrum("")),
         [](const SpectraFileImport& r) {
             const ProbeDeviceInfo& device = r.probes.at(0).deviceInfo;
             EXPECT_EQ(device.serialNumber, "");
             EXPECT_EQ(device.userId, "");
             // The blank text before the comment is dropped as a piece of its own, while the piece
             // after it keeps its blanks. So text is not trimmed; only pieces made up of blanks
             // vanish.
             EXPECT_EQ(device.firmwareVersion, " 2 ");
             // Blanks in a CDATA section are kept, unlike the same blank written as plain text.
             EXPECT_EQ(device.manufacturer, " ");
             EXPECT_EQ(device.productName, "");
             // The no-break space leaves the user ID empty, so the name has no prefix.
             EXPECT_EQ(r.probes.at(0).documentName(), "Ostrel-U1_Sidral-P1");
         }},
        {"Windows line ends", QByteArray(oneProbe(spectrum(steps(0, 70000)))).replace("\n", "\r\n"),
         [](const SpectraFileImport& r) { EXPECT_EQ(r.probes.at(0).steps, range(4464, 70000)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so it has to be imported both ways before the next
        // one is written.
        const QString path = writeHomeFile("case.vetra", c.file);
        const SpectraFileImport result = importSpectraFile(path);
        // An ASSERT here ends the whole test, and the cases after it do not run; the checks below
        // would otherwise index into a result without probes.
        ASSERT_EQ(result.outcome, SpectraFileImport::Outcome::Imported) << result.problem.toStdString();
        c.check(result);
        EXPECT_EQ(described(result), described(DomSpectraImport::import(path)));
    }
}

// A file in UTF-16 or in an encoding of one byte per character reads as its
// UTF-8 form does.
TEST(SpectraFileImport, AnotherEncodingWhoseBytesShowTheMarkupIsReadAlike)
{
    const QString text =
        QString::fromUtf8(oneProbe("<DEVICE><SN>P1</SN><NAME>Z\u00fcrich</NAME></DEVICE>\n" + spectrum(steps(0, 100))));
    for (const char* codec : {"UTF-16", "ISO-8859-1", "windows-1252"}) {
        SCOPED_TRACE(codec);
        // The declaration has to change along with the bytes, or the file would claim UTF-8 while
        // holding something else.
        const QString declared =
            QString(text).replace("encoding='utf-8'", QStringLiteral("encoding='%1'").arg(QLatin1String(codec)));
        const QString path = writeHomeFile("encoded.vetra", QTextCodec::codecForName(codec)->fromUnicode(declared));
        const SpectraFileImport result = importSpectraFile(path);
        ASSERT_EQ(result.outcome, SpectraFileImport::Outcome::Imported) << result.problem.toStdString();
        EXPECT_EQ(result.probes.at(0).steps, range(0, 100));
        // The u with two dots is one byte in the two single-byte encodings and two bytes in UTF-8,
        // so a reader that ignored the declared encoding would get this name wrong.
        EXPECT_EQ(result.probes.at(0).documentName(), QString::fromUtf8("Z\u00fcrich_Ostrel-U1_Sidral-P1"));
    }
}

TEST(SpectraFileImport, TheSameFileTwiceGivesTheSameRecords)
{
    // 70,000 steps take the path that drops steps, so whatever that path might keep between calls
    // would change the second result.
    const QString path = writeHomeFile("twice.vetra", oneProbe(spectrum(steps(0, 70000))));
    const SpectraFileImport first = importSpectraFile(path);
    const SpectraFileImport second = importSpectraFile(path);
    EXPECT_EQ(described(first), described(second));
    EXPECT_EQ(names(first), names(second));
}

// What these contents share is that reading fails, or finds another root, before any spectrum is
// reached. The same kinds of damage after a spectrum give Damaged with records instead.
TEST(SpectraFileImport, FilesWithNothingToImportAreRefused)
{
    const QByteArray whole =
        spectraFile(unit("VARNOK_U1", probe("PROBE_P1", "<DEVICE><SN>P1</SN></DEVICE>\n" + spectrum(steps(0, 10)))));
    struct Case {
        const char* name;
        QByteArray content;
        // Tells a missing file from an empty one: false writes nothing, true writes content even
        // if it has no bytes.
        bool written;
    };
    const Case cases[] = {
        {"a missing file", {}, false},
        {"an empty file", "", true},
        {"no XML", "spectrum of Tuesday\n1 2\n", true},
        {"another root", "<?xml version='1.0'?><OSTRELANALYZER><VARNOK_U1/></OSTRELANALYZER>", true},
        {"a root in lower case", "<ostrel/>", true},
        {"cut off before any spectrum", whole.left(whole.indexOf("<SN>") + 5), true},
        {"cut off in the root's start tag", "<?xml version='1.0'?>\n<OSTR", true},
        {"a byte that is no UTF-8 before any spectrum", whole.left(whole.indexOf("<SN>") + 5) + "\xff" + whole.mid(whole.indexOf("<SN>") + 5), true},
        {"nested too deep before any spectrum",
         spectraFile(unit("VARNOK_U1", probe("PROBE_P1", "<DEVICE>" + QByteArray("<E>").repeated(10000) + "</DEVICE>"
                                                             + spectrum(steps(0, 10))))),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = homePath("refused.vetra");
        // Removes what the case before, or an earlier run, left under this name; without it the
        // missing file would be there after all.
        QFile::remove(path);
        if (c.written)
            writeHomeFile("refused.vetra", c.content);
        const SpectraFileImport result = importSpectraFile(path);
        EXPECT_EQ(result.outcome, SpectraFileImport::Outcome::Refused);
        EXPECT_TRUE(result.probes.empty());
    }
    // Pins both texts letter for letter, so a change of wording has to be made here too.
    EXPECT_EQ(SpectraFileImport::warningText(), "Loading spectra file");
    EXPECT_EQ(SpectraFileImport::warningInformativeText(), "This is not a Ostrel file...");
}

TEST(SpectraFileImport, ADamagedFileIsImportedAsFarAsItIsWhole)
{
    const QByteArray whole =
        spectraFile(unit("VARNOK_U1", settings("<DWELL>0.5</DWELL>") + probe("PROBE_P1", spectrum(steps(0, 100)))
                                          + probe("PROBE_P2", spectrum(steps(0, 80000)))));
    // Cut in the middle of the DATA element of step 70000 of the second probe.
    const int cut = whole.indexOf("<DATA>70000 ") + 9;
    // The cut falls nine bytes into the element, six for the tag and three digits, so the file
    // ends in <DATA>700. Taken as it stands that would be a step of 700; the element is unfinished
    // and has to be left out.
    const QString path = writeHomeFile("damaged.vetra", whole.left(cut));
    const SpectraFileImport result = importSpectraFile(path);
    ASSERT_EQ(result.outcome, SpectraFileImport::Outcome::Damaged);
    ASSERT_EQ(result.probes.size(), 2u);
    EXPECT_EQ(result.probes[0].steps, range(0, 100));
    EXPECT_EQ(result.probes[0].settings.dwell, 0.5);
    // The unit is never closed in this file, yet its settings reach both probes, the broken off
    // one too.
    EXPECT_EQ(result.probes[1].settings.dwell, 0.5);
    // 70,000 whole steps came before the cut, so the limit of 65,536 applies to a damaged spectrum
    // as well and the first step kept is 4464.
    EXPECT_EQ(result.probes[1].steps, range(70000 - 65536, 70000));
    EXPECT_EQ(result.probes[1].droppedSteps, 70000u - 65536u);
    EXPECT_FALSE(result.problem.isEmpty());
    // Lines count from 1: each line break before the cut adds one.
    EXPECT_EQ(result.line, whole.left(cut).count('\n') + 1);
    EXPECT_GT(result.column, 0);
}

// The import reads up to the damage: a byte that is no UTF-8 or elements
// nested deeper than kMaxXmlElementDepth end it where they stand, as a file
// that breaks off does, and the records before are kept.
TEST(SpectraFileImport, DamageCostsOnlyWhatFollowsIt)
{
    // The literal is split after \xff because the 0 would otherwise be read as a further digit of
    // the hex escape. The text before the bad byte, "60 1", looks like a whole pair, but step 60
    // must not appear.
    const QByteArray early = oneProbe(spectrum(steps(0, 60) + "                <DATA>60 1\xff" "0</DATA>\n" + steps(61, 1000)));
    const QByteArray late = oneProbe(spectrum(steps(0, 20000) + "                <DATA>20000 \xff</DATA>\n" + steps(20001, 20010)));
    // The too deep block sits in the second probe, so the first shows what is kept and the second
    // what is lost: it has a record, but its spectrum after the damage is not read. The offset
    // worked out below takes three bytes per nested start tag, the first at level 5; a tag at
    // level 7, say, would end (7 - 5) * 3 + 3 = 9 bytes after <DEVICE>.
    const QByteArray nested = spectraFile(unit("VARNOK_U1", probe("PROBE_P1", spectrum(steps(0, 100)))
                                                               + probe("PROBE_P2", "<DEVICE>" + HostileMarkup::nestedElements(10000)
                                                                                       + "</DEVICE>" + spectrum(steps(0, 10)))));
    // OSTREL, the unit, the probe and DEVICE hold the first levels.
    const int tooDeep = nested.indexOf("<DEVICE>") + 8 + (kMaxXmlElementDepth + 1 - 5) * 3 + 3;
    struct Case {
        const char* name;
        QByteArray file;
        int stop; // the offset where reading stops
        // One entry per expected probe, in order; an empty entry is a probe that has a record
        // without steps.
        std::vector<std::vector<quint32>> steps;
        QString problem;
    };
    const Case cases[] = {
        {"0xFF in an early DATA", early, early.indexOf('\xff'), {range(0, 60)}, "Encountered incorrectly encoded content."},
        {"0xFF in a late DATA", late, late.indexOf('\xff'), {range(0, 20000)}, "Encountered incorrectly encoded content."},
        {"10,000 levels in a device block", nested, tooDeep, {range(0, 100), {}},
         QStringLiteral("Elements are nested more than %1 levels deep.").arg(kMaxXmlElementDepth)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpectraFileImport result = importSpectraFile(writeHomeFile("damaged.vetra", c.file));
        ASSERT_EQ(result.outcome, SpectraFileImport::Outcome::Damaged);
        // Has to be an ASSERT, since the loop below indexes both lists by the same number.
        ASSERT_EQ(result.probes.size(), c.steps.size());
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(result.probes[i].steps, c.steps[i]) << i;
        EXPECT_EQ(result.problem, c.problem);
        const QByteArray before = c.file.left(c.stop);
        EXPECT_EQ(result.line, before.count('\n') + 1);
        EXPECT_EQ(result.column, before.size() - before.lastIndexOf('\n') - 1);
    }

    // As deep as the readers accept is read whole.
    const QByteArray deepest = oneProbe("<DEVICE><SN>P1</SN>" + HostileMarkup::nestedElements(kMaxXmlElementDepth - 4)
                                        + "</DEVICE>" + spectrum(steps(0, 5)));
    // The four enclosing levels and kMaxXmlElementDepth - 4 nested ones reach exactly the limit,
    // one level less than what the case above is stopped at.
    const SpectraFileImport whole = importSpectraFile(writeHomeFile("deepest.vetra", deepest));
    EXPECT_EQ(whole.outcome, SpectraFileImport::Outcome::Imported) << whole.problem.toStdString();
    EXPECT_EQ(whole.probes.at(0).deviceInfo.serialNumber, "P1");
}

// Markup that would let the stream reader expand a small file without
// bound (the entities and default attributes of an internal subset), or
// that an encoding hides from the bytes the markup is followed in, is damage
// where it begins: what comes before it is imported, and a file damaged so
// before its first spectrum is refused as any file that cannot be read.
TEST(SpectraFileImport, MarkupThatWouldExpandOrHideIsDamageWhereItBegins)
{
    const QByteArray declaration = "<?xml version='1.0' encoding='utf-8'?>\n";
    const QByteArray file = oneProbe(spectrum(steps(0, 10)));
    // Puts the document type declaration between the XML declaration and the root. It cuts
    // declaration.size() bytes off the front of the built file, so the declaration string above
    // must match the start of what oneProbe writes byte for byte. The start date is replaced in a
    // copy, so an entity reference can stand in its place.
    const auto withDoctype = [&](const QByteArray& doctype, const QByteArray& startDate) {
        return declaration + doctype + QByteArray(file).replace("2024-05-02T09:15:00", startDate).mid(declaration.size());
    };
    // Default attributes are added by an XML reader to each element of the declared name, so
    // declaring them for DATA would multiply them by the number of steps.
    const QByteArray defaults = HostileMarkup::defaultAttributesDeclaration("DATA", 300, 1000);
    // The hidden tag has no angle bracket as a byte, since both are written as UTF-7 sequences; a
    // check that follows the markup byte by byte would see only text there.
    const QByteArray utf7 = QByteArray(file).replace("encoding='utf-8'", "encoding='UTF-7'")
                                .replace("<STARTDATE>", "+ADw-X" + HostileMarkup::emptyAttributes(257) + "/+AD4-<STARTDATE>");
    // The declaration stands between two probes inside the unit, where XML does not allow one. The
    // internal subset is still what gets reported, and the first probe makes the outcome Damaged
    // instead of Refused.
    const QByteArray afterAProbe = spectraFile(unit("VARNOK_U1", probe("PROBE_P1", spectrum(steps(0, 10)))
                                                                  + "<!DOCTYPE OSTREL [<!ENTITY e 'x'>]>\n"
                                                                  + probe("PROBE_P2", spectrum(steps(0, 10)))));
    const QString subset = "A document type declaration has an internal subset.";
    using Outcome = SpectraFileImport::Outcome;
    struct Case {
        const char* name;
        QByteArray file;
        // 0 stands for the first '[' in the file, which is where the internal subset begins; the
        // loop looks it up.
        int stop; // the offset where reading stops
        Outcome outcome;
        QString problem;
    };
    const Case cases[] = {
        {"an internal subset of one entity", withDoctype("<!DOCTYPE OSTREL [<!ENTITY e 'x'>]>\n", "&e;"), 0,
         Outcome::Refused, subset},
        {"0.9 MB of references to an entity",
         withDoctype(HostileMarkup::entityDeclaration(4000), QByteArray("&e;").repeated(300000)),
         0, Outcome::Refused, subset},
        {"330 KB of default attributes", withDoctype(defaults, "2024-05-02T09:15:00"), 0, Outcome::Refused, subset},
        {"an internal subset after a probe block", afterAProbe, 0, Outcome::Damaged, subset},
        {"UTF-7 hiding a tag of 257 attributes", utf7, utf7.indexOf('>') + 1, Outcome::Refused,
         "Encoding UTF-7 is not read; files are read in UTF-8, UTF-16 or an encoding of one byte per character."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeHomeFile("expanding.vetra", c.file);
        QElapsedTimer timer;
        timer.start();
        const SpectraFileImport result = importSpectraFile(path);
        // Started after the file is written, so only the import is timed. An expansion of the
        // markup would show as time or memory long before it showed in the records, which is why
        // refusing alone is not enough.
        EXPECT_LT(timer.elapsed(), 500);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.problem, c.problem);
        // For UTF-7 the stop is just after the first '>', the end of the XML declaration: the
        // encoding is turned down before any markup behind it is read.
        const QByteArray before = c.file.left(c.stop > 0 ? c.stop : c.file.indexOf('['));
        // The position is checked for refused files too, so line and column must be set even when
        // there are no records.
        EXPECT_EQ(result.line, before.count('\n') + 1);
        EXPECT_EQ(result.column, before.size() - before.lastIndexOf('\n') - 1);
        if (c.outcome == Outcome::Damaged) {
            ASSERT_EQ(result.probes.size(), 1u);
            EXPECT_EQ(result.probes[0].steps, range(0, 10));
        }
    }

    // A document type declaration without an internal subset is read.
    const QByteArray withoutSubset = withDoctype("<!DOCTYPE OSTREL SYSTEM 'ostrel.dtd'>\n", "2024-05-02T09:15:00");
    // The declaration names an outside file but has no '[', so the check for an internal subset
    // must let it pass and all ten steps arrive.
    const SpectraFileImport external = importSpectraFile(writeHomeFile("external.vetra", withoutSubset));
    EXPECT_EQ(external.outcome, Outcome::Imported) << external.problem.toStdString();
    EXPECT_EQ(external.probes.at(0).steps, range(0, 10));
}
