/*
 * Checks how device settings files are listed, loaded into a simulated probe and saved from it. A
 * test takes a fixture file or builds bytes from one, runs the listing, the loader or the save on
 * it, and compares the outcome with the log of SetParam calls, the recorded message boxes or the
 * bytes on disk. Some tests go through DeviceSettingsBoxes and see the boxes a user gets; others
 * call ProbeDevice directly and check the result it returns. The call log is shared state, so
 * loops that load clear it before each case, or the writes of one case would count in the next.
 */
#include "common/devicesettingsboxes.h"
#include "common/devicesettingsfile.h"
#include "common/probedevice.h"
#include "common/xmldepth.h"
#include "common/xmlfile.h"
#include "tests/common/simulatedprobetest.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/hostilemarkup.h"
#include "tests/support/manualwallclock.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

#include <random>
#include <string>

using kovlink::control::callLog;
using kovlink::control::clearCallLog;
using Writes = std::vector<std::pair<int, int>>;

namespace {

// OSTREL_FIXTURE_DIR has to expand to a string literal, because it is joined to "/devices/" by
// literal concatenation. The fixtures are read in place; a test that saves over one or alters it
// first writes a copy into the test home.
QString fixture(const char* name)
{
    return QStringLiteral(OSTREL_FIXTURE_DIR "/devices/") + QLatin1String(name);
}

// The settings writes that reached the probe, the user ID as 0.
Writes settingsWrites()
{
    // A refused SetParam has a nonzero result and is skipped, so the list shows what the probe
    // took, in the order it took it. The user ID is a text, so a number made from its bytes would
    // be no use in a comparison; the 0 entry still proves that the write came, and at which place.
    Writes writes;
    for (const auto& record : callLog())
        if (record.function == "SetParam" && record.result == 0)
            writes.emplace_back(record.parameterId, record.parameterId == DEF_VARNOK_PARAM_USER_ID ? 0 : record.intValue());
    return writes;
}

// What loading matching.dev sends, as (id, value) pairs; the order counts too, since vectors are
// compared element by element. Volts and gains are not sent as they stand in the file: 750 V goes
// out as 2048, and coarse 2 with fine 100 share one word, 2 * 4096 + 100 = 8292. The
// discriminators and the integral mode go unchanged.
const Writes allSettings = {{81, 0}, {72, 2048}, {71, 8292}, {69, 200}, {70, 1800}, {73, 1}};

const QString loading = "Loading device settings";
// Both headings end in a line break because the list lines follow directly, joined by single line
// breaks. When a load has both kinds of trouble, the missing items come first and a blank line
// parts the two sections.
const QString missingHeading = "Some configuration data is missing from this file...\n";
const QString notAppliedHeading = "Some configuration data was not applied to the device...\n";

} // namespace

// Adds an attached probe and a parent widget to the simulated unit. A test can thus run the same
// operation with boxes, through load and save below, or without them, by calling probe itself.
class DeviceSettingsFileTest : public SimulatedProbeTest {
protected:
    void SetUp() override
    {
        // The base has to run first: it opens the unit, and attach needs the handle of the opened
        // unit.
        SimulatedProbeTest::SetUp();
        ASSERT_TRUE(probe.attach(handle, probePort));
        // The fixture files hold 750 V, coarse 2, fine 100, LLD 200, ULD 1800
        // and integral mode 1; the probe starts elsewhere so each write shows.
        setProbeValue(DEF_VARNOK_PARAM_HIGH_VOLTAGE, 100);
        // The raw values 100 and 5 return in later tests: an export shows them as HVVALUE 37 and
        // SCALLD 5, and a high voltage that a load did not apply leaves 100 in the probe.
        setProbeValue(DEF_VARNOK_PARAM_LLD, 5);
        // Nothing that was called while attaching may count as part of a load, so the log is
        // emptied last.
        clearCallLog();
        // The recorded messages keep the object name of a box's parent; this name is how the tests
        // tell that a box belongs to the calling widget.
        owner.setObjectName("owner");
    }

    // Load and save as a widget runs them: questions and boxes parented to it.
    void load(const QString& path) { DeviceSettingsBoxes::load(&owner, probe, path); }
    // True means that the file was written. A refused file, a declined question, a failed read of
    // the probe and a failed write all give false, and the tests below check that the old bytes
    // are then still there.
    bool save(const QString& path, const QString& settingsId)
    {
        return DeviceSettingsBoxes::save(&owner, probe, path, settingsId);
    }

    ProbeDevice probe;
    QWidget owner;
};

TEST_F(DeviceSettingsFileTest, LoadingAppliesWhatTheFileHoldsAndSaysWhatItCannot)
{
    // One row for each file and answer. The texts are compared whole, so a change of wording, of
    // list order or of line breaks in a box fails here.
    struct Case {
        const char* file;
        QMessageBox::StandardButton answer; // to the different-device question
        QMessageBox::Icon icon;             // NoIcon: no box at all
        QString informativeText;
        Writes writes;
    };
    // Serves twice: it fills the answer column of rows without a question, and the loop takes it
    // as the sign that no answer is to be queued.
    const QMessageBox::StandardButton none = QMessageBox::NoButton;
    const QString differentDevice = "This file is from a different device...\n\nDo you want to import anyway?";
    // A bad or missing field holds back its own setting and not the rest: out-of-range.dev still
    // sends the user ID, ULD and integral mode. The two gains are the exception, since they travel
    // in one word: with coarse 9 or fine 4096 out of range, or fine missing, there is no write of
    // 71 at all. The second row expects the full list again although the first has just set the
    // same values, so a load does not skip settings that are already right.
    const Case cases[] = {
        {"matching.dev", none, QMessageBox::NoIcon, "", allSettings},
        {"empty-settings-id.dev", none, QMessageBox::NoIcon, "", allSettings},
        {"other-serial.dev", QMessageBox::No, QMessageBox::Question, differentDevice, {}},
        {"other-serial.dev", QMessageBox::Yes, QMessageBox::Question, differentDevice,
         {{81, 0}, {72, 2457}, {71, 12338}, {69, 100}, {70, 1900}, {73, 0}}},
        {"foreign-root.dev", none, QMessageBox::Warning, "This is not a Ostrel device file...", {}},
        {"not-xml.dev", none, QMessageBox::Warning, "This is not a Ostrel device file...", {}},
        {"does-not-exist.dev", none, QMessageBox::Warning, "This is not a Ostrel device file...", {}},
        {"no-device.dev", none, QMessageBox::Critical, missingHeading + "- Device data", {}},
        {"no-serial.dev", none, QMessageBox::Critical, "No serial number data is found in this file...", {}},
        {"missing-elements.dev", none, QMessageBox::Critical, missingHeading + "- Fine Gain\n- Integral Mode",
         {{81, 0}, {72, 2048}, {69, 200}, {70, 1800}}},
        // Cut inside SCAULD, which would read as 0.
        {"truncated.dev", none, QMessageBox::Critical,
         "This file is damaged and could not be read completely...\n\nThe file is not well-formed XML: Premature "
         "end of document. (line 16, column 18).\n\nNo settings were applied.",
         {}},
        {"out-of-range.dev", none, QMessageBox::Critical,
         notAppliedHeading + "- High Voltage: 2000 is outside 1 to 1500.\n- Coarse Gain: 9 is outside 0 to 7.\n"
                             "- LLD: -5 is outside 0 to 2047.",
         {{81, 0}, {70, 1800}, {73, 1}}},
        {"not-a-number.dev", none, QMessageBox::Critical,
         notAppliedHeading + "- High Voltage: \"high\" is not a whole number of 32 bits.\n"
                             "- Fine Gain: 4096 is outside 0 to 4095.\n- ULD: 2048 is outside 0 to 2047.",
         {{81, 0}, {69, 200}, {73, 1}}},
    };
    RecordingMessages& messages = TestEnvironment::messages();
    for (const Case& c : cases) {
        messages.clear();
        clearCallLog();
        // An answer is queued just for rows that ask; one queued for a row without a question
        // could be left over for a later row.
        if (c.answer != none)
            messages.answerNext(c.answer);
        load(fixture(c.file));

        // other-serial.dev stands in the table twice, so the file name alone would not tell which
        // row failed.
        const std::string which = std::string(c.file) + (c.answer == QMessageBox::Yes ? " (Yes)" : "");
        EXPECT_EQ(settingsWrites(), c.writes) << which;
        if (c.icon == QMessageBox::NoIcon) {
            EXPECT_EQ(messages.count(), 0) << which;
            continue;
        }
        // The checks below look at the last message, so the count has to be settled first; on
        // failure the summaries show which boxes came instead.
        ASSERT_EQ(messages.count(), 1) << which << ": " << messages.summaries().join(" / ").toStdString();
        const MessageRequest& box = messages.last();
        EXPECT_EQ(box.icon, c.icon) << which;
        EXPECT_EQ(box.text, loading) << which;
        EXPECT_EQ(box.informativeText, c.informativeText) << which;
        // A question offers Yes and No; warnings and errors have nothing to decide and offer Ok
        // alone.
        EXPECT_EQ(box.buttons, c.icon == QMessageBox::Question ? QMessageBox::Yes | QMessageBox::No
                                                                : QMessageBox::StandardButtons(QMessageBox::Ok))
            << which;
        EXPECT_EQ(messages.shown().back().parentObjectName, "owner") << which;
    }
}

// A number field that is no plain decimal number of 32 bits is listed as
// read and sent to nobody; it never reaches the probe as 0.
TEST_F(DeviceSettingsFileTest, NumberFieldsThatAreNoNumberAreListedAndNotSent)
{
    // text goes into both the high voltage and the LLD field; line is what the box says about it,
    // worded for the high voltage.
    struct Case {
        const char* text;
        const char* line;
    };
    // 4294967296 is 2 to the power of 32 and would become 0 if it were cut to 32 bits. Blanks, a
    // plus sign and trailing letters count as no number too, although more lenient parsers take
    // them. -1 is a proper number and gets as far as the range check, hence its different line.
    const Case cases[] = {
        {"12abc", "\"12abc\" is not a whole number of 32 bits."},
        {"4294967296", "\"4294967296\" is not a whole number of 32 bits."},
        {"99999999999", "\"99999999999\" is not a whole number of 32 bits."},
        {" 7 ", "\" 7 \" is not a whole number of 32 bits."},
        {"+7", "\"+7\" is not a whole number of 32 bits."},
        {"", "\"\" is not a whole number of 32 bits."},
        {"-1", "-1 is outside 1 to 1500."},
    };
    const QString path = TestEnvironment::homeDir() + "/numbers.dev";
    RecordingMessages& messages = TestEnvironment::messages();
    for (const Case& c : cases) {
        QByteArray bytes = fileBytes(fixture("matching.dev"));
        // QByteArray::replace changes nothing when the pattern is not found. Should the fixture's
        // spelling change, the file would load without a box and the count below would fail, so
        // the case cannot pass unnoticed.
        bytes.replace("<HVVALUE>750</HVVALUE>", QByteArray("<HVVALUE>") + c.text + "</HVVALUE>");
        bytes.replace("<SCALLD>200</SCALLD>", QByteArray("<SCALLD>") + c.text + "</SCALLD>");
        writeBytes(path, bytes);
        // A marker that differs from the 750 of the file. If it is still there after the load, the
        // load has not touched the cached high voltage. It is set anew in each round so that no
        // earlier round decides the outcome.
        probe.info.highVoltage = 321;
        messages.clear();
        clearCallLog();
        load(path);

        const std::string which = std::string("[") + c.text + "]";
        ASSERT_EQ(messages.count(), 1) << which;
        EXPECT_EQ(messages.last().icon, QMessageBox::Critical) << which;
        // The replacement matters for -1 alone, where the LLD has its own range; the other lines
        // name no range and stay as they are.
        const QString lld = QString(c.line).replace("1 to 1500", "0 to 2047");
        EXPECT_EQ(messages.last().informativeText,
                  notAppliedHeading + "- High Voltage: " + c.line + "\n- LLD: " + lld)
            << which;
        // The four other settings are still sent, and neither 72 nor 69 appears, not even with the
        // value 0.
        EXPECT_EQ(settingsWrites(), Writes({{81, 0}, {71, 8292}, {70, 1800}, {73, 1}})) << which;
        EXPECT_EQ(probeValue(DEF_VARNOK_PARAM_HIGH_VOLTAGE), 100) << which;
        // The other texts yield no number, and for them the cached value has to stay at the marker
        // as well.
        if (QByteArray(c.text) != "-1") {
            EXPECT_EQ(probe.info.highVoltage, 321) << which;
        }
    }
}

// Bytes that are not UTF-8 make a damaged file: not listed, not applied
// (no user ID of replacement characters), and the same reason in the load.
TEST_F(DeviceSettingsFileTest, AFileThatIsNotUtf8IsDamaged)
{
    const QString path = fixture("not-utf8.dev");
    // The listing gives one blank for a file that is not the probe's or cannot be taken.
    EXPECT_EQ(settingsIdsForSerial({path}, "SP-1001"), QStringList({" "}));
    const DeviceSettingsHead head = readDeviceSettingsFile(path).head;
    EXPECT_EQ(head.kind, DeviceSettingsHead::Kind::Damaged);
    EXPECT_EQ(head.damage, "The file holds bytes that are not UTF-8 text.");

    load(path);
    RecordingMessages& messages = TestEnvironment::messages();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().icon, QMessageBox::Critical);
    EXPECT_EQ(messages.last().informativeText, "This file is damaged and could not be read completely...\n\n"
                                               "The file holds bytes that are not UTF-8 text.\n\n"
                                               "No settings were applied.");
    EXPECT_TRUE(settingsWrites().empty());

    // Nor is it overwritten: what it holds may still be wanted.
    const QString copy = TestEnvironment::homeDir() + "/not-utf8.dev";
    // The save runs on a copy, so the fixture would survive even if the file were overwritten
    // after all.
    writeBytes(copy, fileBytes(path));
    messages.clear();
    EXPECT_FALSE(save(copy, "New"));
    EXPECT_EQ(fileBytes(copy), fileBytes(path));
}

// The configurations menu lists a file exactly when the loader takes it as
// the probe's, under the same name: over mutated files (bytes flipped, cut,
// or markup, entities and stray bytes put in), the two never disagree.
TEST_F(DeviceSettingsFileTest, ListingAndLoaderAgreeOverMutatedFiles)
{
    // Pieces chosen to hit different rules of XML and UTF-8: good and bad character references,
    // CDATA, comments, broken or overlong byte sequences, a zero byte, a second serial number,
    // stray tags, a declared and an undeclared entity, and prefixed names. The zero byte needs the
    // QByteArray(1, '\0') form, because a string literal would end at it.
    const QByteArray snippets[] = {
        "&", "&amp;", "&#0;", "&#x41;", "&#xD800;", "<![CDATA[SP]]>", "<!-- note -->", "<?pi x?>", "]]>",
        "\xc3", "\xff", "\xc0\xaf", "\xed\xa0\x80", "\xef\xbb\xbf", QByteArray(1, '\0'), "<SN>SP-1001</SN>",
        "<DEVICE>", "</DEVICE>", " SETTINGS-ID=\"Q\"", "<!DOCTYPE OSTREL [<!ENTITY s \"SP-1001\">]>", "&s;", "\r\n",
        "\xe2\x82\xac", "<", ">", "\"", "'", "<x:NOTE>n</x:NOTE>", " x:a=\"1\"",
    };
    // A fixed seed makes a failing mutant come back in the next run. The raw output of mt19937 is
    // laid down by the C++ standard, while the standard distributions may differ between
    // libraries; the plain remainders below keep the mutants the same everywhere.
    std::mt19937 random(20260301);
    const QString path = TestEnvironment::homeDir() + "/mutant.dev";
    RecordingMessages& messages = TestEnvironment::messages();
    int listed = 0;
    int mutants = 0;
    // Four bases with 150 rounds each give 600 mutants. They start from a file with a name, one
    // without, one with gaps and one of another probe, so both sides of the comparison have
    // something to start from.
    for (const char* base : {"matching.dev", "no-settings-id.dev", "missing-elements.dev", "other-serial.dev"}) {
        const QByteArray original = fileBytes(fixture(base));
        for (int round = 0; round < 150; ++round, ++mutants) {
            QByteArray bytes = original;
            const int edits = 1 + static_cast<int>(random() % 2);
            for (int e = 0; e < edits; ++e) {
                // The place may be the very end, so that text can also be added after the last
                // byte. The + 1 also keeps the divisor above zero when an earlier edit has cut the
                // file down to nothing: an empty array gives a remainder by 1, which is place 0.
                const int at = static_cast<int>(random() % static_cast<unsigned>(bytes.size() + 1));
                // Of 20 equally likely kinds, 0 to 6 overwrite a byte, 7 to 11 remove up to 12
                // bytes, 12 to 18 insert a snippet and 19 cuts the file. An overwrite that falls
                // on the end has no byte to change and drops into the removal branch, which finds
                // nothing to remove there.
                const unsigned kind = random() % 20;
                if (kind < 7 && at < bytes.size())
                    bytes[at] = static_cast<char>(random() % 256);
                else if (kind < 12)
                    bytes.remove(at, 1 + static_cast<int>(random() % 12));
                else if (kind < 19)
                    bytes.insert(at, snippets[random() % (sizeof(snippets) / sizeof(snippets[0]))]);
                else
                    bytes.truncate(at);
            }
            writeBytes(path, bytes);
            // The whole mutant goes into the failure text, as the file on disk is overwritten in
            // the next round.
            const std::string which = std::string(base) + " #" + std::to_string(round) + ": " + bytes.toStdString();

            const QString listedName = settingsIdsForSerial({path}, "SP-1001").value(0);
            const DeviceSettingsFile file = readDeviceSettingsFile(path);
            // belongsTo and configurationName are what the loader's reading knows of the file; the
            // listing has to come to the same name, or to the blank where the file is not the
            // probe's.
            EXPECT_EQ(listedName, file.head.belongsTo("SP-1001") ? file.head.configurationName() : QString(" "))
                << which;
            // The serial number in the head and the SN element in the document must agree, or a
            // file could be accepted under one serial number while its document shows another.
            if (file.head.kind == DeviceSettingsHead::Kind::DeviceFile && file.head.hasSerial) {
                EXPECT_EQ(file.device.firstChildElement("SN").text(), file.head.serial) << which;
            }

            messages.clear();
            clearCallLog();
            load(path); // a question is answered No
            bool asked = false;
            bool refused = false;
            for (const auto& shown : messages.shown()) {
                // Just these outcomes mean that the loader did not take the file as the probe's.
                // Boxes about missing or rejected settings do not count: such a file is the
                // probe's own and was applied as far as possible.
                asked |= shown.request.icon == QMessageBox::Question;
                refused |= shown.request.informativeText.startsWith("This file is damaged")
                           || shown.request.informativeText.startsWith("This is not a Ostrel")
                           || shown.request.informativeText.startsWith("No serial number");
            }
            // A listed file must load without a question or a refusal. An unlisted one must not
            // send a single setting; this holds for files of other probes as well, since their
            // question is answered with No.
            if (listedName != " ") {
                ++listed;
                EXPECT_FALSE(asked || refused) << which;
            } else {
                EXPECT_TRUE(settingsWrites().empty()) << which;
            }
        }
    }
    // The mutants reach both outcomes, not only damage.
    EXPECT_GT(listed, mutants / 20);
    // With 600 mutants there must be more than 30 and fewer than 570 listed ones. Without these
    // bounds the loop would also pass if nearly all mutants ended the same way and one of the two
    // branches were hardly tried.
    EXPECT_LT(listed, mutants - mutants / 20);
}

namespace {

// A file of the probe whose DEVICE holds elements nested down to depth (the
// root at 1, DEVICE at 2), after SN (from depth 3) or inside it (from 4).
struct NestedSettingsFile {
    // The complete file, ready to be written to disk.
    QByteArray bytes;
    // Where the first element too deep ends, when there is one.
    int tooDeepEnd = -1;
};

NestedSettingsFile nestedSettingsFile(int depth, bool insideSerial)
{
    // The depth at which the first NOTE stands: beside SN it is a child of DEVICE and at 3, inside
    // SN it is one level further down at 4.
    const int first = insideSerial ? 4 : 3;
    // The first NOTE counts as well, hence the + 1: to reach depth 10 from depth 3 takes 10 - 3 +
    // 1 = 8 nested elements.
    const int levels = depth - first + 1;
    const QByteArray nested = HostileMarkup::nestedElements(levels, "NOTE");
    NestedSettingsFile file;
    file.bytes = fileBytes(fixture("matching.dev"));
    file.bytes.replace("<SN>SP-1001</SN>",
                       insideSerial ? "<SN>SP-1001" + nested + "</SN>" : "<SN>SP-1001</SN>" + nested);
    // Counts the opening tags down to the first one beyond the limit, at 6 bytes for each
    // "<NOTE>"; the tags must stand back to back for this. With a limit of 10 and a first depth of
    // 3 that would be 10 + 1 - 3 + 1 = 9 tags, so the offset lies 54 bytes after the start of the
    // first one, just behind its ">". A file within the limit keeps -1.
    if (depth > kMaxXmlElementDepth)
        file.tooDeepEnd = file.bytes.indexOf("<NOTE>") + (kMaxXmlElementDepth + 1 - first + 1) * 6;
    return file;
}

} // namespace

// Nesting deeper than any file of the system is damage: the listing, the
// loader and the save agree, and reading stops at the first element too deep
// (the line and column of the damage are those of that element's end).
TEST_F(DeviceSettingsFileTest, AFileNestedTooDeepIsDamagedAndReadOnlyToThatDepth)
{
    const QString path = TestEnvironment::homeDir() + "/deep.dev";
    // The limit itself must still load, one more must not, and 10000 shows that the time does not
    // grow with what lies below the limit.
    for (const int depth : {kMaxXmlElementDepth, kMaxXmlElementDepth + 1, 10000}) {
        for (const bool insideSerial : {false, true}) {
            const NestedSettingsFile file = nestedSettingsFile(depth, insideSerial);
            const bool damaged = file.tooDeepEnd >= 0;
            const std::string which = std::to_string(depth) + (insideSerial ? " inside SN" : " after SN");
            writeBytes(path, file.bytes);
            clearCallLog();
            // One second for listing and loading together is generous for a file this small; it is
            // there to catch reading whose cost explodes with the depth.
            QElapsedTimer timer;
            timer.start();
            const QString listed = settingsIdsForSerial({path}, "SP-1001").value(0);
            const DeviceSettingsLoadResult loaded = probe.loadSettingsFile(path, {});
            EXPECT_LT(timer.elapsed(), 1000) << which;
            // At the limit the file is still listed as Lab A even with the elements inside SN:
            // they add no text, so the serial number still reads SP-1001.
            EXPECT_EQ(listed, damaged ? " " : "Lab A") << which;
            EXPECT_EQ(loaded.kind, damaged ? DeviceSettingsLoadResult::Kind::Damaged
                                           : DeviceSettingsLoadResult::Kind::Loaded)
                << which;
            EXPECT_EQ(settingsWrites(), damaged ? Writes() : allSettings) << which;
            if (!damaged)
                continue;
            const int line = file.bytes.left(file.tooDeepEnd).count('\n') + 1;
            const int column = file.tooDeepEnd - (file.bytes.lastIndexOf('\n', file.tooDeepEnd - 1) + 1);
            EXPECT_EQ(loaded.damage, QStringLiteral("The file nests elements more than %1 deep (line %2, column %3).")
                                         .arg(kMaxXmlElementDepth)
                                         .arg(line)
                                         .arg(column))
                << which;
            // The save refuses the file although it carries the probe's own serial number: a
            // damaged file is kept whoever it belongs to.
            EXPECT_EQ(probe.saveSettingsFile(path, "New", {}).kind, DeviceSettingsSaveResult::Kind::Refused) << which;
            EXPECT_EQ(fileBytes(path), file.bytes) << which;
        }
    }
    // Nor is another XML file so deep given to the DOM when a save looks at
    // what it would replace: it is kept.
    const QByteArray foreign = nestedSettingsFile(10000, false).bytes.replace("OSTREL>", "OTHER>");
    writeBytes(path, foreign);
    EXPECT_EQ(probe.saveSettingsFile(path, "New", {}).kind, DeviceSettingsSaveResult::Kind::Refused);
    EXPECT_EQ(fileBytes(path), foreign);
}

namespace {

// Builds attributes with different names, since XML forbids the same name twice in one tag. Each
// starts with a blank, so the text can be put directly behind a tag name: attributes(2) is '
// a0="0" a1="1"'.
QByteArray attributes(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    return text;
}

} // namespace

// Markup that would cost the stream reader more than time in proportion to
// the file never reaches it: a start tag of more attributes than any reader
// takes is damage, read up to the attribute beyond (the place of the damage);
// a document type declaration with an internal subset, whose entities and
// default attributes expand a small file without bound, stops reading before
// the root, like a file cut off there. The listing, the loader and the save
// agree, the file is kept, and each takes a moment.
TEST_F(DeviceSettingsFileTest, MarkupBeyondTheReadersLimitsIsRefusedBeforeTheStreamReaderSeesIt)
{
    using Kind = DeviceSettingsLoadResult::Kind;
    const QByteArray matching = fileBytes(fixture("matching.dev"));
    // DEVICE already has its SETTINGS-ID, so count - 1 attributes are added to reach count. The
    // blank in "<DEVICE " keeps the closing tag out of the replacement.
    const auto inDevice = [&](int count) {
        return QByteArray(matching).replace("<DEVICE ", "<DEVICE" + attributes(count - 1) + " ");
    };
    // Puts the markup behind the serial number, so the file has already shown itself to be the
    // probe's when the reader comes to the costly part.
    const auto afterSerial = [&](const QByteArray& markup) {
        return QByteArray(matching).replace("</SN>", "</SN>" + markup);
    };
    // The declaration is spread over several lines and ends in a line break, so the root element
    // begins on a line of its own.
    const QByteArray withDocumentType = "<!DOCTYPE OSTREL [\n<!ENTITY s \"SP-1001\">\n]>\n";
    const QByteArray megabyteOfAttributes = "<NOTE" + HostileMarkup::emptyAttributes(0, 1000000) + "/>";
    struct Case {
        const char* name;
        QByteArray bytes;
        QString listed;
        Kind loaded;
        const char* tooManyAttributes; // the start tag, when it is one of too many
    };
    // The expected kind depends on how far the reading came. Once the root is known to be OSTREL,
    // too many attributes are damage; when reading stops in the root's own tag or before it, the
    // file was never recognised and is no device file. For the root case, mid(5) and chopped(2)
    // strip "<NOTE" and "/>" from the large tag and leave its bare attributes. The ATTLIST case
    // turns a0="0" into a0 CDATA "0", the form of a default value.
    const Case cases[] = {
        {"DEVICE with as many attributes as the readers take", inDevice(kMaxXmlAttributes), "Lab A", Kind::Loaded,
         nullptr},
        {"DEVICE with one more", inDevice(kMaxXmlAttributes + 1), " ", Kind::Damaged, "<DEVICE"},
        {"1 MB of attributes of one tag", afterSerial(megabyteOfAttributes), " ", Kind::Damaged, "<NOTE"},
        {"1 MB of attributes of the root",
         QByteArray(matching).replace("<OSTREL>", "<OSTREL" + megabyteOfAttributes.mid(5).chopped(2) + ">"),
         " ", Kind::NotDeviceFile, nullptr},
        {"an internal entity used in SN", withDocumentType + QByteArray(matching).replace("SP-1001", "&s;"), " ",
         Kind::NotDeviceFile, nullptr},
        {"an entity of 4,000 characters used 100,000 times",
         "<!DOCTYPE OSTREL [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>"
             + afterSerial("<NOTE>" + QByteArray("&e;").repeated(100000) + "</NOTE>"),
         " ", Kind::NotDeviceFile, nullptr},
        {"20,000 default attributes of every NOTE",
         "<!DOCTYPE OSTREL [<!ATTLIST NOTE" + attributes(20000).replace("=", " CDATA ")
             + ">]>" + afterSerial(QByteArray("<NOTE/>").repeated(1000)),
         " ", Kind::NotDeviceFile, nullptr},
    };
    const QString path = TestEnvironment::homeDir() + "/limits.dev";
    for (const Case& c : cases) {
        writeBytes(path, c.bytes);
        clearCallLog();
        // Listing, load and save are timed together, so a single slow reader among the three is
        // enough to fail the case.
        QElapsedTimer timer;
        timer.start();
        const QString listed = settingsIdsForSerial({path}, "SP-1001").value(0);
        const DeviceSettingsLoadResult loaded = probe.loadSettingsFile(path, {});
        const DeviceSettingsSaveResult saved = probe.saveSettingsFile(path, "New", {});
        EXPECT_LT(timer.elapsed(), 1000) << c.name;
        EXPECT_EQ(listed, c.listed) << c.name;
        EXPECT_EQ(loaded.kind, c.loaded) << c.name;
        // The save has already run on this file, which is the probe's own, so its bytes may have
        // changed and are not compared.
        if (c.loaded == Kind::Loaded) {
            EXPECT_EQ(settingsWrites(), allSettings) << c.name;
            continue;
        }
        EXPECT_TRUE(settingsWrites().empty()) << c.name;
        EXPECT_EQ(saved.kind, DeviceSettingsSaveResult::Kind::Refused) << c.name;
        EXPECT_EQ(fileBytes(path), c.bytes) << c.name;
        if (c.tooManyAttributes) {
            // At the "=" of the attribute beyond.
            int at = c.bytes.indexOf(c.tooManyAttributes);
            // Runs one time more than the limit. With a limit of 2 it steps over the signs of a0
            // and a1 and stops at that of a2, the first attribute too many. The values must hold
            // no "=" of their own for this count to be right.
            for (int i = 0; i <= kMaxXmlAttributes; ++i)
                at = c.bytes.indexOf('=', at + 1);
            // Here the place is the "=" itself and not the end behind it, so the column is the
            // number of characters that come before the sign in its line.
            const int line = c.bytes.left(at).count('\n') + 1;
            const int column = at - (c.bytes.lastIndexOf('\n', at - 1) + 1);
            EXPECT_EQ(loaded.damage.toStdString(),
                      QStringLiteral("The file has a start tag of more than %1 attributes (line %2, column %3).")
                          .arg(kMaxXmlAttributes)
                          .arg(line)
                          .arg(column)
                          .toStdString())
                << c.name;
        }
    }
}

// The document the loader takes its settings from, and the serial number
// that it and the listing compare, keep the texts that the DOM's reading
// keeps: a text of no-break or other Unicode spaces goes, as one of blanks,
// also between elements inside SN, and a CDATA section stays whatever it
// holds.
TEST_F(DeviceSettingsFileTest, TheLoadersTextsAreThoseTheDomReadingKeeps)
{
    // Spaces appear both as bytes and as character references, alone, around text, and beside
    // CDATA, comments and child elements. Only a text made up of spaces is dropped: in "SP-<X> 1
    // </X>1001" the blanks around the 1 belong to a text with content and stay.
    const QByteArray texts[] = {
        "\xc2\xa0", "\xe3\x80\x80", " \xc2\xa0\t", "&#160;", "&#x2028;", "<![CDATA[ ]]>", " <![CDATA[\xc2\xa0]]> ",
        "\xc2\xa0x\xc2\xa0", " <!-- c --> ", "", "SP-1001<X/> ", " <X>\n</X>SP-1001\n", "SP-<X> 1 </X>1001",
    };
    const QString path = TestEnvironment::homeDir() + "/texts.dev";
    for (const char* name : {"NAME", "SN"}) {
        // Comparing with a QByteArray compares the characters; two plain char pointers would be
        // compared by address.
        const QByteArray element = name == QByteArray("SN") ? "<SN>SP-1001</SN>" : "<NAME>Probe A</NAME>";
        for (const QByteArray& text : texts) {
            const std::string which = std::string(name) + ": " + text.toStdString();
            writeBytes(path, fileBytes(fixture("matching.dev"))
                                 .replace(element, "<" + QByteArray(name) + ">" + text + "</" + name + ">"));
            const DeviceSettingsFile file = readDeviceSettingsFile(path);
            ASSERT_EQ(file.head.kind, DeviceSettingsHead::Kind::DeviceFile) << which;
            const QDomElement read = file.device.firstChildElement(name);
            // The same file read through the DOM is the yardstick, so no expected texts have to be
            // spelled out.
            const QDomElement dom =
                readXmlFile(path).document.documentElement().firstChildElement("DEVICE").firstChildElement(name);
            EXPECT_EQ(read.text().toStdString(), dom.text().toStdString()) << which;
            // The loader's document holds no comments.
            const auto kinds = [](const QDomElement& element) {
                std::vector<int> types;
                for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
                    if (!child.isComment())
                        types.push_back(child.nodeType());
                return types;
            };
            EXPECT_EQ(kinds(read), kinds(dom)) << which;
            if (name == QByteArray("SN")) {
                EXPECT_EQ(file.head.serial.toStdString(), dom.text().toStdString()) << which;
                // Asks the listing for exactly the serial number that the DOM gives, even when it
                // is empty or has blanks inside; the file must be found under it.
                EXPECT_EQ(settingsIdsForSerial({path}, dom.text()), QStringList({"Lab A"})) << which;
            }
        }
    }
}

// Names are taken as they stand: a prefix that no namespace declares is part
// of the name, for the listing and the loader alike.
TEST_F(DeviceSettingsFileTest, PrefixedNamesAreNamesToTheListingAndTheLoaderAlike)
{
    using Kind = DeviceSettingsLoadResult::Kind;
    const QByteArray matching = fileBytes(fixture("matching.dev"));
    struct Case {
        const char* name;
        QByteArray bytes;
        QString listed;
        Kind loaded;
    };
    // "OSTREL>" and "SN>" match the opening and the closing tag, so the renamed elements stay well
    // formed. A prefix on a name that nobody looks for does no harm; on the root or on SN it makes
    // the expected name absent.
    const Case cases[] = {
        {"an element x:NOTE", QByteArray(matching).replace("<SN>", "<x:NOTE>note</x:NOTE><SN>"), "Lab A", Kind::Loaded},
        {"an attribute x:a", QByteArray(matching).replace("<DEVICE ", "<DEVICE x:a=\"1\" "), "Lab A", Kind::Loaded},
        {"a root x:OSTREL", QByteArray(matching).replace("OSTREL>", "x:OSTREL>"), " ", Kind::NotDeviceFile},
        {"a serial x:SN", QByteArray(matching).replace("SN>", "x:SN>"), " ", Kind::NoSerial},
    };
    const QString path = TestEnvironment::homeDir() + "/prefixed.dev";
    for (const Case& c : cases) {
        writeBytes(path, c.bytes);
        clearCallLog();
        EXPECT_EQ(settingsIdsForSerial({path}, "SP-1001").value(0), c.listed) << c.name;
        EXPECT_EQ(probe.loadSettingsFile(path, {}).kind, c.loaded) << c.name;
        EXPECT_EQ(settingsWrites(), c.loaded == Kind::Loaded ? allSettings : Writes()) << c.name;
    }
}

TEST_F(DeviceSettingsFileTest, LoadedSettingsReachTheProbeAndTheCache)
{
    load(fixture("matching.dev"));
    // The probe holds the raw word and the cache the unit of the file: 2048 here and 750 in
    // probe.info for the same voltage.
    EXPECT_EQ(probeValue(DEF_VARNOK_PARAM_HIGH_VOLTAGE), 2048);
    EXPECT_EQ(probeValue(DEF_VARNOK_PARAM_GAIN), 8292);
    EXPECT_EQ(probeValue(DEF_VARNOK_PARAM_LLD), 200);
    EXPECT_EQ(probe.info.userId, "Probe A");
    EXPECT_EQ(probe.info.highVoltage, 750);
    EXPECT_EQ(probe.info.productName, "Sidral-VR 2"); // identity stays the probe's
    EXPECT_EQ(probe.info.serialNumber, "SP-1001");
}

TEST_F(DeviceSettingsFileTest, EmptyFileSerialMatchesAProbeWhoseSerialCannotBeRead)
{
    const QString path = TestEnvironment::homeDir() + "/empty-serial.dev";
    QByteArray bytes = fileBytes(fixture("matching.dev"));
    bytes.replace("<SN>SP-1001</SN>", "<SN></SN>");
    writeBytes(path, bytes);
    // Attaching has already read SP-1001. That the empty file serial still matches shows that the
    // load asks the probe again and takes a failed read as an empty text. The empty SN element
    // also counts as a serial number, unlike in no-serial.dev, where there is none.
    refuse("GetParam", DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER);
    load(path);
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
    EXPECT_EQ(settingsWrites(), allSettings);
}

TEST_F(DeviceSettingsFileTest, RefusedWritesDuringALoadAreListedWithMissingItems)
{
    // The refused LLD does not end the load: ULD comes after it in the sending order and is still
    // written.
    refuse("SetParam", DEF_VARNOK_PARAM_LLD);
    load(fixture("missing-elements.dev"));
    ASSERT_EQ(TestEnvironment::messages().count(), 1);
    EXPECT_EQ(TestEnvironment::messages().last().icon, QMessageBox::Critical);
    EXPECT_EQ(TestEnvironment::messages().last().informativeText,
              missingHeading + "- Fine Gain\n- Integral Mode\n\n" + notAppliedHeading + "- Failed to set LLD.");
    EXPECT_EQ(settingsWrites(), Writes({{81, 0}, {72, 2048}, {70, 1800}}));
}

TEST_F(DeviceSettingsFileTest, SavedFileHoldsDateNameAndTheBlockReadFromTheProbe)
{
    const QString path = TestEnvironment::homeDir() + "/Devices probe.dev";
    // The 999 milliseconds show that the time is cut to the second and not rounded up to 14:05:10.
    // The clock object has to live until the save is done.
    const ManualWallClock clock(QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9, 999)));
    ASSERT_TRUE(save(path, QString::fromUtf8("Lab \xc3\xa4 <1>")));
    EXPECT_EQ(TestEnvironment::messages().count(), 0);

    const QString text = QString::fromUtf8(fileBytes(path));
    // Compares the whole file, so the order, the indentation and the line breaks are fixed too. In
    // the attribute "<" has to be escaped, while ">" may stand; the umlaut is written as UTF-8.
    EXPECT_EQ(text, "<?xml version='1.0' encoding='utf-8'?>\n"
                    "<OSTREL>\n"
                    "    <FILEDATE>2026-03-01T14:05:09</FILEDATE>\n"
                    "    <FILENAME>" + path + "</FILENAME>\n"
                    "    <DEVICE SETTINGS-ID=\"Lab " + QString::fromUtf8("\xc3\xa4") + " &lt;1>\">\n"
                    "        <PRODUCTNAME>Sidral-VR 2</PRODUCTNAME>\n"
                    "        <MANUFACTURER>Example Instruments</MANUFACTURER>\n"
                    "        <SN>SP-1001</SN>\n"
                    "        <FIRMWARE>2.0.1</FIRMWARE>\n"
                    "        <PRODUCTIONDATE>20250314</PRODUCTIONDATE>\n"
                    "        <NAME>Probe A</NAME>\n"
                    "        <HVVALUE>37</HVVALUE>\n"
                    "        <COARSEGAIN>2</COARSEGAIN>\n"
                    "        <FINEGAIN>100</FINEGAIN>\n"
                    "        <SCALLD>5</SCALLD>\n"
                    "        <SCAULD>1800</SCAULD>\n"
                    "        <INTMODE>1</INTMODE>\n"
                    "    </DEVICE>\n"
                    "</OSTREL>\n");

    // Reading the name back undoes the escaping, so the listing shows what the user typed.
    EXPECT_EQ(settingsIdsForSerial({path}, "SP-1001"), QStringList({QString::fromUtf8("Lab \xc3\xa4 <1>")}));

    // Without a name the attribute is left out.
    ASSERT_TRUE(save(path, ""));
    EXPECT_TRUE(fileBytes(path).contains("    <DEVICE>\n"));
    EXPECT_EQ(settingsIdsForSerial({path}, "SP-1001"), QStringList({"Unknown"}));
}

TEST_F(DeviceSettingsFileTest, FileOfAnotherProbeIsReplacedOnlyWhenTheUserAgrees)
{
    const QString path = TestEnvironment::homeDir() + "/other.dev";
    const QByteArray original = fileBytes(fixture("other-serial.dev"));
    writeBytes(path, original);
    RecordingMessages& messages = TestEnvironment::messages();

    // Messages are not cleared within this test: the count rises from 1 to 2 with the second
    // question, and its staying at 2 is the proof that the last save asked nothing.
    messages.answerNext(QMessageBox::No);
    EXPECT_FALSE(save(path, "Mine"));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().icon, QMessageBox::Question);
    EXPECT_EQ(messages.last().text, "Saving device settings");
    EXPECT_EQ(messages.last().informativeText,
              "This file is from a different device...\n\nDo you want to overwrite anyway?");
    EXPECT_EQ(messages.last().buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(messages.shown().back().parentObjectName, "owner");
    EXPECT_EQ(fileBytes(path), original);

    messages.answerNext(QMessageBox::Yes);
    EXPECT_TRUE(save(path, "Mine"));
    EXPECT_EQ(messages.count(), 2);
    EXPECT_EQ(settingsIdsForSerial({path}, "SP-1001"), QStringList({"Mine"}));

    // Now the file is the probe's own: no question.
    EXPECT_TRUE(save(path, "Again"));
    EXPECT_EQ(messages.count(), 2);
}

TEST_F(DeviceSettingsFileTest, OtherXmlIsReplacedWithoutAQuestionButBrokenFilesAreKept)
{
    const QString home = TestEnvironment::homeDir();
    RecordingMessages& messages = TestEnvironment::messages();
    for (const char* name : {"foreign-root.dev", "no-device.dev", "no-serial.dev"}) {
        const QString path = home + "/" + name;
        writeBytes(path, fileBytes(fixture(name)));
        EXPECT_TRUE(save(path, "New")) << name;
        const QByteArray bytes = fileBytes(path);
        // Nothing of the old document may remain beside the new one: there is a single root, and
        // no tag that ends in SETTINGS> is left over.
        EXPECT_EQ(bytes.count("<OSTREL>"), 1) << name;
        EXPECT_FALSE(bytes.contains("SETTINGS>")) << name;
        EXPECT_EQ(settingsIdsForSerial({path}, "SP-1001"), QStringList({"New"})) << name;
    }
    EXPECT_EQ(messages.count(), 0);

    // These files cannot be read to the end, so nobody can say what would be lost. The box names
    // the path, because the user has to deal with that file.
    for (const char* name : {"truncated.dev", "not-xml.dev"}) {
        const QString path = home + "/" + name;
        const QByteArray original = fileBytes(fixture(name));
        writeBytes(path, original);
        messages.clear();
        EXPECT_FALSE(save(path, "New")) << name;
        ASSERT_EQ(messages.count(), 1) << name;
        EXPECT_EQ(messages.last().icon, QMessageBox::Critical);
        EXPECT_EQ(messages.last().text, "Saving device settings");
        EXPECT_TRUE(messages.last().informativeText.contains(path)) << name;
        EXPECT_EQ(messages.shown().back().parentObjectName, "owner") << name;
        EXPECT_EQ(fileBytes(path), original) << name;
    }

    // An empty file holds nothing to lose.
    const QString empty = home + "/empty.dev";
    writeBytes(empty, "");
    messages.clear();
    EXPECT_TRUE(save(empty, "New"));
    EXPECT_EQ(messages.count(), 0);
}

// A read of the probe that fails during an export would put 0 or an empty
// text into the file: nothing is written, and the box lists the reads.
TEST_F(DeviceSettingsFileTest, ExportWithAFailedReadWritesNothing)
{
    const QString path = TestEnvironment::homeDir() + "/probe.dev";
    ASSERT_TRUE(save(path, "Old"));
    const QByteArray old = fileBytes(path);
    // Two reads fail with others between them; both must be listed, so reading goes on after the
    // first failure.
    refuse("GetParam", DEF_VARNOK_PARAM_HIGH_VOLTAGE);
    refuse("GetParam", DEF_VARNOK_PARAM_ULD);
    RecordingMessages& messages = TestEnvironment::messages();
    EXPECT_FALSE(save(path, "New"));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().icon, QMessageBox::Critical);
    EXPECT_EQ(messages.last().text, "Saving device settings");
    EXPECT_EQ(messages.last().informativeText, "Some settings could not be read from the device...\n"
                                               "- High Voltage\n- ULD\n\nThe file " + path + " was not written.");
    EXPECT_EQ(messages.shown().back().parentObjectName, "owner");
    EXPECT_EQ(fileBytes(path), old);

    // The refused reads still apply. Where no file existed before, a failed export must not leave
    // an empty or partial one.
    const QString fresh = TestEnvironment::homeDir() + "/fresh.dev";
    EXPECT_FALSE(save(fresh, "New"));
    EXPECT_FALSE(QFile::exists(fresh));
}

TEST_F(DeviceSettingsFileTest, FailedWriteKeepsTheOldFileAndIsReported)
{
    const QString path = TestEnvironment::homeDir() + "/probe.dev";
    ASSERT_TRUE(save(path, "Old"));
    const QByteArray old = fileBytes(path);
    RecordingMessages& messages = TestEnvironment::messages();
    {
        // The limit holds just inside these braces, so that the checks and the second save below
        // run without it.
        const FileSizeLimit limit(200); // the file needs about 650 bytes
        EXPECT_FALSE(save(path, "New"));
    }
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().icon, QMessageBox::Critical);
    EXPECT_EQ(messages.last().text, "Saving device settings");
    EXPECT_TRUE(messages.last().informativeText.contains(path)) << messages.last().informativeText.toStdString();
    EXPECT_EQ(messages.shown().back().parentObjectName, "owner");
    EXPECT_EQ(fileBytes(path), old);
    // The pattern also takes names that go on after ".dev", so a partial file left beside the old
    // one would show up here.
    EXPECT_EQ(QDir(TestEnvironment::homeDir()).entryList({"*.dev*"}, QDir::Files), QStringList({"probe.dev"}));

    messages.clear();
    // The folder is not created for the user; the save fails and names the full path.
    EXPECT_FALSE(save(TestEnvironment::homeDir() + "/no/such/folder/probe.dev", "New"));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.last().informativeText.contains("/no/such/folder/probe.dev"));
}

// --- What the operations report, without widgets ------------------------------

// Every kind of load result; a file of another probe is confirmed (or not)
// before anything reaches the probe, and nothing is shown.
TEST_F(DeviceSettingsFileTest, LoadReportsWhatItCameTo)
{
    using Kind = DeviceSettingsLoadResult::Kind;
    enum class Confirm { none, no, yes }; // none: no confirmation given at all
    struct Case {
        const char* file;
        Confirm confirm;
        Kind kind;
        bool asked;
        QStringList missing;
        QStringList notApplied;
        bool applied; // settings reached the probe
    };
    // The probe's own files get a confirmation that says no, so Loaded shows that it was not
    // consulted. Files that cannot be used get one that says yes, so agreement does not get them
    // through. A file without DEVICE counts as Loaded with the device data missing, even though
    // nothing was sent.
    const Case cases[] = {
        {"matching.dev", Confirm::no, Kind::Loaded, false, {}, {}, true},
        {"missing-elements.dev", Confirm::no, Kind::Loaded, false, {"- Fine Gain", "- Integral Mode"}, {}, true},
        {"no-device.dev", Confirm::no, Kind::Loaded, false, {"- Device data"}, {}, false},
        {"out-of-range.dev", Confirm::no, Kind::Loaded, false, {},
         {"- High Voltage: 2000 is outside 1 to 1500.", "- Coarse Gain: 9 is outside 0 to 7.",
          "- LLD: -5 is outside 0 to 2047."},
         true},
        {"foreign-root.dev", Confirm::yes, Kind::NotDeviceFile, false, {}, {}, false},
        {"not-xml.dev", Confirm::yes, Kind::NotDeviceFile, false, {}, {}, false},
        {"does-not-exist.dev", Confirm::yes, Kind::NotDeviceFile, false, {}, {}, false},
        {"truncated.dev", Confirm::yes, Kind::Damaged, false, {}, {}, false},
        {"not-utf8.dev", Confirm::yes, Kind::Damaged, false, {}, {}, false},
        {"no-serial.dev", Confirm::yes, Kind::NoSerial, false, {}, {}, false},
        {"other-serial.dev", Confirm::no, Kind::OtherDeviceDeclined, true, {}, {}, false},
        {"other-serial.dev", Confirm::none, Kind::OtherDeviceDeclined, false, {}, {}, false},
        {"other-serial.dev", Confirm::yes, Kind::Loaded, true, {}, {}, true},
    };
    for (const Case& c : cases) {
        clearCallLog();
        int asked = 0;
        bool sentBeforeAsked = false;
        // Stays empty for Confirm::none. The load must then treat another probe's file as declined
        // instead of calling it.
        OtherDeviceConfirmation confirmation;
        if (c.confirm != Confirm::none) {
            confirmation = [&] {
                ++asked;
                // Looks at the log at the moment of the question; looking after the load could not
                // tell whether a write came before or after the answer.
                sentBeforeAsked = !settingsWrites().empty();
                return c.confirm == Confirm::yes;
            };
        }
        const DeviceSettingsLoadResult result = probe.loadSettingsFile(fixture(c.file), confirmation);

        // The row number comes from the address of c within the array, which works because c is a
        // reference and not a copy.
        const std::string which = std::string(c.file) + " #" + std::to_string(&c - cases);
        EXPECT_EQ(result.kind, c.kind) << which;
        EXPECT_EQ(asked, c.asked ? 1 : 0) << which;
        EXPECT_FALSE(sentBeforeAsked) << which;
        EXPECT_EQ(result.missing, c.missing) << which;
        EXPECT_EQ(result.notApplied, c.notApplied) << which;
        // Both sides are negated: a damage text is there exactly when the kind is Damaged.
        EXPECT_EQ(result.damage.isEmpty(), c.kind != Kind::Damaged) << which;
        EXPECT_EQ(!settingsWrites().empty(), c.applied) << which;
    }
    EXPECT_EQ(probe.loadSettingsFile(fixture("truncated.dev"), {}).damage,
              "The file is not well-formed XML: Premature end of document. (line 16, column 18).");
    EXPECT_EQ(probe.loadSettingsFile(fixture("not-utf8.dev"), {}).damage,
              "The file holds bytes that are not UTF-8 text.");
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
}

TEST_F(DeviceSettingsFileTest, LoadListsRefusedWritesAsNotApplied)
{
    refuse("SetParam", DEF_VARNOK_PARAM_LLD);
    const DeviceSettingsLoadResult result = probe.loadSettingsFile(fixture("matching.dev"), {});
    // A refused write does not change the kind; a caller has to look at notApplied to learn that
    // the probe did not take everything.
    EXPECT_EQ(result.kind, DeviceSettingsLoadResult::Kind::Loaded);
    EXPECT_TRUE(result.missing.isEmpty());
    EXPECT_EQ(result.notApplied, QStringList({"- Failed to set LLD."}));
}

// Every kind of save result; nothing is shown, and only a written result
// changes the file.
TEST_F(DeviceSettingsFileTest, SaveReportsWhatItCameTo)
{
    using Kind = DeviceSettingsSaveResult::Kind;
    const QString home = TestEnvironment::homeDir();
    int asked = 0;
    bool answer = false;
    // Captures by reference, so setting answer later in the test also changes what this
    // confirmation returns, and asked counts over the whole test.
    const OtherDeviceConfirmation confirmation = [&] {
        ++asked;
        return answer;
    };

    const QString fresh = home + "/fresh.dev";
    DeviceSettingsSaveResult result = probe.saveSettingsFile(fresh, "Lab", confirmation);
    EXPECT_EQ(result.kind, Kind::Written);
    EXPECT_TRUE(result.written());
    EXPECT_TRUE(result.failedReads.isEmpty());
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_EQ(settingsIdsForSerial({fresh}, "SP-1001"), QStringList({"Lab"}));

    for (const char* name : {"truncated.dev", "not-xml.dev", "not-utf8.dev"}) {
        const QString path = home + "/" + name;
        writeBytes(path, fileBytes(fixture(name)));
        result = probe.saveSettingsFile(path, "New", confirmation);
        EXPECT_EQ(result.kind, Kind::Refused) << name;
        EXPECT_FALSE(result.written()) << name;
        EXPECT_EQ(fileBytes(path), fileBytes(fixture(name))) << name;
    }
    EXPECT_EQ(asked, 0);

    // Another probe's file: the confirmation comes after the serial number
    // read and before any setting is read for the file.
    const QString other = home + "/other.dev";
    writeBytes(other, fileBytes(fixture("other-serial.dev")));
    clearCallLog();
    // Filled inside the confirmation, so it holds what had been read when the question came and
    // not what followed.
    std::vector<std::pair<std::string, int>> readsBeforeAnswer;
    const OtherDeviceConfirmation watching = [&] {
        ++asked;
        readsBeforeAnswer = parameterCalls();
        return answer;
    };
    result = probe.saveSettingsFile(other, "Mine", watching);
    EXPECT_EQ(result.kind, Kind::OtherDeviceDeclined);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(readsBeforeAnswer,
              (std::vector<std::pair<std::string, int>>{{"GetParam", DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER}}));
    EXPECT_EQ(fileBytes(other), fileBytes(fixture("other-serial.dev")));
    // Without a confirmation another probe's file is declined as well, and asked stays at 1.
    EXPECT_EQ(probe.saveSettingsFile(other, "Mine", {}).kind, Kind::OtherDeviceDeclined);
    answer = true;
    EXPECT_EQ(probe.saveSettingsFile(other, "Mine", confirmation).kind, Kind::Written);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(settingsIdsForSerial({other}, "SP-1001"), QStringList({"Mine"}));

    const QByteArray written = fileBytes(fresh);
    // Firmware is no setting that a load applies, yet its failed read stops the export too, since
    // the file has a line for it.
    refuse("GetParam", DEF_VARNOK_PARAM_FIRMWARE_VERSION);
    refuse("GetParam", DEF_VARNOK_PARAM_INTEGRAL_MODE);
    result = probe.saveSettingsFile(fresh, "Lab", confirmation);
    EXPECT_EQ(result.kind, Kind::ReadsFailed);
    EXPECT_EQ(result.failedReads, QStringList({"- Firmware", "- Integral Mode"}));
    EXPECT_EQ(fileBytes(fresh), written);
    // Without this the next save would end at the failed reads and never get as far as writing.
    kovlink::control::clearFaults();

    {
        const FileSizeLimit limit(200);
        result = probe.saveSettingsFile(fresh, "Lab", confirmation);
    }
    EXPECT_EQ(result.kind, Kind::WriteFailed);
    EXPECT_FALSE(result.error.isEmpty());
    // The fields belong to their kinds: a failed write fills error and leaves failedReads empty.
    EXPECT_TRUE(result.failedReads.isEmpty());
    EXPECT_EQ(fileBytes(fresh), written);

    EXPECT_EQ(asked, 2);
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
}

TEST(DeviceSettingsIds, OneEntryPerPathForTheProbeOnly)
{
    struct Case {
        const char* file;
        QString id;
    };
    // Three answers must be kept apart: a blank for a file that is not usable for this probe,
    // "Unknown" for one without a SETTINGS-ID, and an empty text for one whose SETTINGS-ID is
    // empty. Gaps or values out of range do not matter for the listing. matching.dev comes twice
    // and gets an entry each time.
    const Case cases[] = {
        {"matching.dev", "Lab A"},
        {"does-not-exist.dev", " "},
        {"other-serial.dev", " "},
        {"no-settings-id.dev", "Unknown"},
        {"empty-settings-id.dev", ""},
        {"foreign-root.dev", " "},
        {"no-device.dev", " "},
        {"no-serial.dev", " "},
        {"missing-elements.dev", "Gaps"},
        {"truncated.dev", " "}, // the loader does not take it either
        {"out-of-range.dev", "Too far"},
        {"not-xml.dev", " "},
        {"matching.dev", "Lab A"},
    };
    QStringList paths;
    QStringList expected;
    for (const Case& c : cases) {
        paths << fixture(c.file);
        expected << c.id;
    }
    // A single call with the whole list checks that each answer stands at the place of its path,
    // so a caller can pair them by index.
    EXPECT_EQ(settingsIdsForSerial(paths, "SP-1001"), expected);
    // Serial numbers are compared exactly: neither another case nor a trailing blank is forgiven.
    EXPECT_EQ(settingsIdsForSerial({fixture("matching.dev")}, "sp-1001"), QStringList({" "}));
    EXPECT_EQ(settingsIdsForSerial({fixture("matching.dev")}, "SP-1001 "), QStringList({" "}));
    EXPECT_TRUE(settingsIdsForSerial({}, "SP-1001").isEmpty());
}
