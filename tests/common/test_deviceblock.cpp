/*
 * Checks how a ProbeDevice writes its record into a DEVICE element and takes one back, with and
 * without passing the settings on to the probe. The tests build a block with deviceBlock() or let
 * the probe fill one, then compare the block, the cached info and the logged parameter calls.
 * Faults and raw values are set on the simulated probe that the fixture provides. Attaching makes
 * calls of its own, so a test that compares the log clears it after attach().
 */
#include "common/probedevice.h"
#include "tests/common/simulatedprobetest.h"

#include <QDomDocument>

using kovlink::control::callLog;
using kovlink::control::clearCallLog;
using Calls = std::vector<std::pair<std::string, int>>;
using Writes = std::vector<std::pair<int, int>>;

namespace {

// The order is part of the expectation: withValues() pairs values with these names by index, and
// blockContent() lists the children as they stand in the element.
const QStringList blockElements = {"PRODUCTNAME", "MANUFACTURER", "SN",     "FIRMWARE", "PRODUCTIONDATE", "NAME",
                                   "HVVALUE",     "COARSEGAIN",   "FINEGAIN", "SCALLD", "SCAULD",         "INTMODE"};

// "NAME=text" for every child of the block, in order; each child must hold
// exactly one text node.
QStringList blockContent(const QDomElement& device)
{
    // The count of one holds for empty values too: an element without text must still contain an
    // empty text node, not be childless.
    QStringList content;
    for (QDomElement child = device.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        EXPECT_EQ(child.childNodes().count(), 1) << child.tagName().toStdString();
        EXPECT_TRUE(child.firstChild().isText());
        content << child.tagName() + "=" + child.text();
    }
    return content;
}

// Needs one value for each entry of blockElements, in the same order; a shorter list would be read
// past its end.
QStringList withValues(const QStringList& values)
{
    QStringList content;
    for (int i = 0; i < blockElements.size(); ++i)
        content << blockElements[i] + "=" + values[i];
    return content;
}

// A DEVICE element holding the given "NAME=text" children.
QDomElement deviceBlock(QDomDocument& document, const QStringList& children)
{
    // The element belongs to the document but is not inserted into its tree. Each entry is split
    // at its first equals sign, so a value may itself contain one.
    QDomElement device = document.createElement("DEVICE");
    for (const QString& child : children) {
        const int equals = child.indexOf('=');
        QDomElement element = document.createElement(child.left(equals));
        element.appendChild(document.createTextNode(child.mid(equals + 1)));
        device.appendChild(element);
    }
    return device;
}

// The values differ from those the simulated probe reports, for example INTMODE 0 against 1, so a
// test can tell whether a result came from the file or from the probe.
const QStringList fullBlock = {"PRODUCTNAME=Sidral 7", "MANUFACTURER=Other Maker", "SN=SP-7", "FIRMWARE=1.0.0",
                               "PRODUCTIONDATE=20200101", "NAME=From file", "HVVALUE=900", "COARSEGAIN=3",
                               "FINEGAIN=50", "SCALLD=150", "SCAULD=1700", "INTMODE=0"};

} // namespace

class DeviceBlockTest : public SimulatedProbeTest {};

TEST_F(DeviceBlockTest, UnattachedRecordWritesEmptyTextsAndZerosWithoutCalls)
{
    // Asking for values from the device makes no difference without a handle: both rounds must
    // give six empty texts and six zeros, and the log stays empty.
    for (const bool fromDevice : {false, true}) {
        QDomDocument document;
        QDomElement device = document.createElement("DEVICE");
        document.appendChild(device);
        ProbeDevice probe;
        probe.writeDeviceBlock(document, device, fromDevice);
        EXPECT_EQ(blockContent(device), withValues({"", "", "", "", "", "", "0", "0", "0", "0", "0", "0"}));
    }
    EXPECT_TRUE(callLog().empty());

    QDomDocument document;
    ProbeDevice probe;
    // A null element is accepted and leaves the document without any node.
    probe.writeDeviceBlock(document, QDomElement(), false);
    EXPECT_TRUE(document.firstChild().isNull());
}

TEST_F(DeviceBlockTest, CachedInformationIsWrittenAsItStands)
{
    // The probe is never attached, so the block can come only from info. The LLD of -3 shows that
    // writing does no range check, and the markup characters and the non-ASCII letter must come
    // back unchanged from the text nodes.
    ProbeDevice probe;
    probe.info.productName = "Sidral-VR 2";
    probe.info.manufacturer = "Example <Instruments> & Co";
    probe.info.serialNumber = "SP-1001";
    probe.info.firmwareVersion = "2.0.1";
    probe.info.productionDate = "20250314";
    probe.info.userId = QString::fromUtf8("Sonde \xc3\xa4");
    probe.info.highVoltage = 750;
    probe.info.coarseGain = 2;
    probe.info.fineGain = 100;
    probe.info.lld = -3;
    probe.info.uld = 1800;
    probe.info.integralMode = 1;
    QDomDocument document;
    QDomElement device = document.createElement("DEVICE");
    document.appendChild(device);
    probe.writeDeviceBlock(document, device, false);
    EXPECT_EQ(blockContent(device),
              withValues({"Sidral-VR 2", "Example <Instruments> & Co", "SP-1001", "2.0.1", "20250314",
                          QString::fromUtf8("Sonde \xc3\xa4"), "750", "2", "100", "-3", "1800", "1"}));
}

TEST_F(DeviceBlockTest, FromTheProbeEachValueIsReadInElementOrder)
{
    ProbeDevice probe;
    ASSERT_TRUE(probe.attach(handle, probePort));
    refuse("GetParam", DEF_VARNOK_PARAM_ULD);
    refuse("GetParam", DEF_VARNOK_PARAM_MANUFACTURER);
    // The cached 999 separates two outcomes of the refused ULD read: the block must get 0, while
    // the cache must keep 999.
    probe.info.uld = 999;
    clearCallLog();

    QDomDocument document;
    QDomElement device = document.createElement("DEVICE");
    document.appendChild(device);
    probe.writeDeviceBlock(document, device, true);

    Calls expected;
    // Eleven reads fill twelve elements, because coarse and fine gain share parameter 71: the raw
    // value is coarse * 4096 + fine, so 8292 splits into 2 and 100.
    for (const int id : {64, 65, 66, 67, 68, 81, 72, 71, 69, 70, 73})
        expected.emplace_back("GetParam", id);
    EXPECT_EQ(parameterCalls(), expected);
    // Raw 2048 is 750 V; failed reads give an empty text and 0.
    EXPECT_EQ(blockContent(device), withValues({"Sidral-VR 2", "", "SP-1001", "2.0.1", "20250314", "Probe A", "750",
                                                "2", "100", "200", "0", "1"}));
    EXPECT_EQ(probe.info.serialNumber, "SP-1001");
    EXPECT_EQ(probe.info.highVoltage, 750);
    EXPECT_EQ(probe.info.uld, 999); // a failed read keeps the cache
}

TEST_F(DeviceBlockTest, ReadingWithoutApplyTakesEverythingAndNamesTheGaps)
{
    struct Case {
        QStringList children;
        QStringList missing;
    };
    // Only the settings and the user ID are reported when absent; a block without product name,
    // manufacturer, serial number, firmware or date gets no line for them. The lines follow a
    // fixed order, whatever the order of the children.
    const Case cases[] = {
        {fullBlock, {}},
        {{"NAME=Only"},
         {"- High Voltage", "- Coarse Gain", "- Fine Gain", "- LLD", "- ULD", "- Integral Mode"}},
        {{"COARSEGAIN=5", "HVVALUE=1", "NAME=x", "SCALLD=1", "SCAULD=2", "INTMODE=1"}, {"- Fine Gain"}},
        {{"FINEGAIN=5"}, {"- User ID", "- High Voltage", "- Coarse Gain", "- LLD", "- ULD", "- Integral Mode"}},
        {{}, {"- User ID", "- High Voltage", "- Coarse Gain", "- Fine Gain", "- LLD", "- ULD", "- Integral Mode"}},
    };
    for (const Case& c : cases) {
        QDomDocument document;
        const QDomElement device = deviceBlock(document, c.children);
        ProbeDevice probe;
        probe.info.coarseGain = 6;
        probe.info.fineGain = 66;
        probe.info.manufacturer = "kept";
        // The line already in the list must survive, since readDeviceBlock appends to the caller's
        // list and does not clear it.
        QStringList missing = {"- earlier line"};
        probe.readDeviceBlock(device, false, &missing);
        EXPECT_EQ(missing, QStringList({"- earlier line"}) + c.missing) << c.children.join(",").toStdString();
        // The two gains are taken only as a pair. With COARSEGAIN=5 but no FINEGAIN, the cached 6
        // and 66 both stay, so the cache never mixes a gain from the file with an older one.
        if (c.missing.contains("- Coarse Gain") || c.missing.contains("- Fine Gain")) {
            EXPECT_EQ(probe.info.coarseGain, 6);
            EXPECT_EQ(probe.info.fineGain, 66);
        }
        if (c.children.isEmpty()) {
            EXPECT_EQ(probe.info.manufacturer, "kept");
        }
    }

    QDomDocument document;
    ProbeDevice probe;
    // The list of missing items is optional; a null pointer is accepted. Without applying, the
    // identity fields are taken from the file as well.
    probe.readDeviceBlock(deviceBlock(document, fullBlock), false, nullptr);
    const ProbeDeviceInfo& info = probe.info;
    EXPECT_EQ(info.productName, "Sidral 7");
    EXPECT_EQ(info.manufacturer, "Other Maker");
    EXPECT_EQ(info.serialNumber, "SP-7");
    EXPECT_EQ(info.firmwareVersion, "1.0.0");
    EXPECT_EQ(info.productionDate, "20200101");
    EXPECT_EQ(info.userId, "From file");
    EXPECT_EQ(info.highVoltage, 900);
    EXPECT_EQ(info.coarseGain, 3);
    EXPECT_EQ(info.fineGain, 50);
    EXPECT_EQ(info.lld, 150);
    EXPECT_EQ(info.uld, 1700);
    EXPECT_EQ(info.integralMode, 0);
    EXPECT_TRUE(callLog().empty());

    ProbeDevice untouched;
    QStringList missing;
    // A null element counts as nothing to read, unlike an empty DEVICE element, which reports all
    // seven items as missing.
    untouched.readDeviceBlock(QDomElement(), false, &missing);
    EXPECT_TRUE(missing.isEmpty());
}

TEST_F(DeviceBlockTest, ApplyingWritesTheSettingsInOrderAndKeepsTheIdentity)
{
    ProbeDevice probe;
    ASSERT_TRUE(probe.attach(handle, probePort));
    clearCallLog();
    QDomDocument document;
    QStringList missing;
    QStringList notApplied;
    probe.readDeviceBlock(deviceBlock(document, fullBlock), true, &missing, &notApplied);

    // Applying sends no identity parameter and uses one call for both gains, so the seven settings
    // take six writes.
    EXPECT_EQ(parameterCalls(),
              Calls({{"SetParam", 81}, {"SetParam", 72}, {"SetParam", 71}, {"SetParam", 69}, {"SetParam", 70},
                     {"SetParam", 73}}));
    // The user ID is a text, so its integer form is compared with itself here and the text is
    // checked below. 900 V becomes 900 * 4095 / 1500 = 2457, and the gains become 3 * 4096 + 50 =
    // 12338.
    EXPECT_EQ(acceptedWrites(), Writes({{81, lastWrite(81).intValue()}, {72, 2457}, {71, 3 * 4096 + 50}, {69, 150},
                                        {70, 1700}, {73, 0}}));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(lastWrite(81).data.data())), "From file");
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_TRUE(notApplied.isEmpty());
    EXPECT_EQ(probe.info.productName, "Sidral-VR 2");
    EXPECT_EQ(probe.info.serialNumber, ""); // never read from the probe: attach reads only name and firmware
    EXPECT_EQ(probe.info.firmwareVersion, "2.0.1");
    EXPECT_EQ(probe.info.userId, "From file");
    EXPECT_EQ(probe.info.highVoltage, 900);
}

TEST_F(DeviceBlockTest, ValuesTheProbeDoesNotAcceptAreNotSentButListed)
{
    struct Case {
        QStringList changes;
        Writes writes;
        QStringList notApplied;
    };
    const int nameWrite = 81;
    // A bad value drops only its own write, except that either bad gain drops the shared write 71;
    // each gain still gets its own line. The last case runs along the limits: 1 V is 2.73 raw and
    // rounds to 3, and the highest gains give 7 * 4096 + 4095 = 32767.
    const Case cases[] = {
        {{"HVVALUE=abc"}, {{81, 0}, {71, 12338}, {69, 150}, {70, 1700}, {73, 0}},
         {"- High Voltage: \"abc\" is not a whole number of 32 bits."}},
        {{"COARSEGAIN=two", "FINEGAIN= 100"}, {{81, 0}, {72, 2457}, {69, 150}, {70, 1700}, {73, 0}},
         {"- Coarse Gain: \"two\" is not a whole number of 32 bits.",
          "- Fine Gain: \" 100\" is not a whole number of 32 bits."}},
        {{"HVVALUE=1501", "COARSEGAIN=8", "FINEGAIN=-1"}, {{81, 0}, {69, 150}, {70, 1700}, {73, 0}},
         {"- High Voltage: 1501 is outside 1 to 1500.", "- Coarse Gain: 8 is outside 0 to 7.",
          "- Fine Gain: -1 is outside 0 to 4095."}},
        {{"FINEGAIN=4096", "SCALLD=-1", "SCAULD=2048"}, {{81, 0}, {72, 2457}, {73, 0}},
         {"- Fine Gain: 4096 is outside 0 to 4095.", "- LLD: -1 is outside 0 to 2047.",
          "- ULD: 2048 is outside 0 to 2047."}},
        {{"HVVALUE=1", "COARSEGAIN=7", "FINEGAIN=4095", "SCALLD=0", "SCAULD=2047"},
         {{81, 0}, {72, 3}, {71, 32767}, {69, 0}, {70, 2047}, {73, 0}},
         {}},
    };
    for (const Case& c : cases) {
        QStringList children = fullBlock;
        for (const QString& change : c.changes) {
            const QString name = change.left(change.indexOf('='));
            // The equals sign in the prefix makes the whole element name match, so a change
            // replaces just the one child it names.
            for (QString& child : children)
                if (child.startsWith(name + "="))
                    child = change;
        }
        ProbeDevice probe;
        ASSERT_TRUE(probe.attach(handle, probePort));
        clearCallLog();
        QDomDocument document;
        QStringList missing;
        QStringList notApplied;
        probe.readDeviceBlock(deviceBlock(document, children), true, &missing, &notApplied);

        Writes writes = acceptedWrites();
        // The integer form of the user ID text says nothing useful, so it is set to 0 to match the
        // expected lists.
        for (auto& write : writes)
            if (write.first == nameWrite)
                write.second = 0;
        const std::string which = c.changes.join(",").toStdString();
        EXPECT_EQ(writes, c.writes) << which;
        EXPECT_EQ(notApplied, c.notApplied) << which;
        EXPECT_TRUE(missing.isEmpty());
    }

    // The cache takes the file's value also when it is out of range and not
    // sent; a text that is no number leaves it as it was (never 0).
    setProbeValue(DEF_VARNOK_PARAM_HIGH_VOLTAGE, 2048);
    ProbeDevice probe;
    ASSERT_TRUE(probe.attach(handle, probePort));
    QDomDocument document;
    // The order matters: once 1501 is cached, the second call can show that "abc" leaves the cache
    // alone. The raw 2048 on the probe shows that neither text was sent.
    probe.readDeviceBlock(deviceBlock(document, {"HVVALUE=1501"}), true, nullptr);
    EXPECT_EQ(probe.info.highVoltage, 1501);
    probe.readDeviceBlock(deviceBlock(document, {"HVVALUE=abc"}), true, nullptr);
    EXPECT_EQ(probe.info.highVoltage, 1501);
    EXPECT_EQ(probeValue(DEF_VARNOK_PARAM_HIGH_VOLTAGE), 2048);
    // Read without a probe (a document file) such a text counts as 0.
    ProbeDevice record;
    record.info.highVoltage = 900;
    record.readDeviceBlock(deviceBlock(document, {"HVVALUE=abc"}), false, nullptr);
    EXPECT_EQ(record.info.highVoltage, 0);
}

TEST_F(DeviceBlockTest, RefusedWritesAreListed)
{
    // A refused write does not stop the ones after it: ULD follows LLD and still arrives. The
    // cache takes the file's LLD although the probe refused it.
    ProbeDevice probe;
    ASSERT_TRUE(probe.attach(handle, probePort));
    refuse("SetParam", DEF_VARNOK_PARAM_LLD);
    refuse("SetParam", DEF_VARNOK_PARAM_USER_ID);
    QDomDocument document;
    QStringList notApplied;
    probe.readDeviceBlock(deviceBlock(document, fullBlock), true, nullptr, &notApplied);
    EXPECT_EQ(notApplied, QStringList({"- Failed to set User ID.", "- Failed to set LLD."}));
    EXPECT_EQ(probeValue(DEF_VARNOK_PARAM_ULD), 1700);
    EXPECT_EQ(probe.info.lld, 150); // as the file gives it

    // Without a probe nothing reaches a device, and every setting says so.
    clearCallLog();
    ProbeDevice unattached;
    notApplied.clear();
    unattached.readDeviceBlock(deviceBlock(document, fullBlock), true, nullptr, &notApplied);
    // A failed gain write gives a single line, because one parameter carries both gains; range
    // errors name coarse and fine separately.
    EXPECT_EQ(notApplied, QStringList({"- Failed to set User ID.", "- Failed to set High Voltage.",
                                       "- Failed to set Gain.", "- Failed to set LLD.", "- Failed to set ULD.",
                                       "- Failed to set Integral Mode."}));
    EXPECT_TRUE(callLog().empty());
}
