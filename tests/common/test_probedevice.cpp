/*
 * Checks ProbeDevice against a simulated probe library that logs calls and can be told to refuse
 * them. A test attaches a record to an open unit's handle and a port, sets or reads parameters,
 * then compares three things: the logged calls, the value held by the simulated probe and the copy
 * cached in info. Faults set with refuse stay active until clearFaults, and the log grows until
 * clearCallLog, so tests that count calls clear it first. Other tests cover unattached records,
 * copying, comparing and detaching.
 */
#include "common/probedevice.h"
#include "tests/common/simulatedprobetest.h"

#include <cstring>
#include <functional>

using kovlink::control::callLog;
using kovlink::control::clearCallLog;
using Calls = std::vector<std::pair<std::string, int>>;
using Writes = std::vector<std::pair<int, int>>;

namespace {

// Compares the records field by field. A field added to ProbeDeviceInfo must be added here too, or
// the tests that expect an unchanged or fully copied record will not notice a difference in it.
bool sameInfo(const ProbeDeviceInfo& a, const ProbeDeviceInfo& b)
{
    return a.productName == b.productName && a.manufacturer == b.manufacturer
        && a.firmwareVersion == b.firmwareVersion && a.serialNumber == b.serialNumber
        && a.productionDate == b.productionDate && a.userId == b.userId && a.highVoltage == b.highVoltage
        && a.coarseGain == b.coarseGain && a.fineGain == b.fineGain && a.lld == b.lld && a.uld == b.uld
        && a.integralMode == b.integralMode && a.analogOutputMode == b.analogOutputMode
        && a.cpsToVoltageGain == b.cpsToVoltageGain && a.responseTime == b.responseTime
        && a.parameter77 == b.parameter77 && a.ttlPulseDuration == b.ttlPulseDuration
        && a.hasAnalogOutput == b.hasAnalogOutput && a.hasExtendedAnalogRanges == b.hasExtendedAnalogRanges
        && a.isFirmware21OrLater == b.isFirmware21OrLater && a.hasTtlOutput == b.hasTtlOutput;
}

// Every operation that talks to the probe, as one call each.
std::vector<std::pair<const char*, std::function<bool(ProbeDevice&)>>> probeOperations()
{
    // Static because the lambdas run after this function has returned; they can use these
    // variables without capturing them. The values are shared by all callers of the function and
    // are not reset between calls.
    static QString text = "untouched";
    static int number = -77;
    static int second = -78;
    static unsigned rate = 99;
    static bool valid = true;
    // The names serve as failure messages. An operation missing from this list is not covered by
    // the check that an unattached record refuses it.
    return {
        {"readProductName", [](ProbeDevice& p) { return p.readProductName(text); }},
        {"readManufacturer", [](ProbeDevice& p) { return p.readManufacturer(text); }},
        {"readSerialNumber", [](ProbeDevice& p) { return p.readSerialNumber(text); }},
        {"readFirmwareVersion", [](ProbeDevice& p) { return p.readFirmwareVersion(text); }},
        {"readProductionDate", [](ProbeDevice& p) { return p.readProductionDate(text); }},
        {"readUserId", [](ProbeDevice& p) { return p.readUserId(text); }},
        {"setUserId", [](ProbeDevice& p) { return p.setUserId("Probe B"); }},
        {"setHighVoltage", [](ProbeDevice& p) { return p.setHighVoltage(700); }},
        {"readHighVoltage", [](ProbeDevice& p) { return p.readHighVoltage(number); }},
        {"setGain", [](ProbeDevice& p) { return p.setGain(1, 2); }},
        {"readGain", [](ProbeDevice& p) { return p.readGain(number, second); }},
        {"setLld", [](ProbeDevice& p) { return p.setLld(10); }},
        {"readLld", [](ProbeDevice& p) { return p.readLld(number); }},
        {"setUld", [](ProbeDevice& p) { return p.setUld(10); }},
        {"readUld", [](ProbeDevice& p) { return p.readUld(number); }},
        {"setIntegralMode", [](ProbeDevice& p) { return p.setIntegralMode(1); }},
        {"readIntegralMode", [](ProbeDevice& p) { return p.readIntegralMode(number); }},
        {"setAnalogOutputMode", [](ProbeDevice& p) { return p.setAnalogOutputMode(1); }},
        {"readAnalogOutputMode", [](ProbeDevice& p) { return p.readAnalogOutputMode(number); }},
        {"setCpsToVoltageGain", [](ProbeDevice& p) { return p.setCpsToVoltageGain(1); }},
        {"readCpsToVoltageGain", [](ProbeDevice& p) { return p.readCpsToVoltageGain(number); }},
        {"setResponseTime", [](ProbeDevice& p) { return p.setResponseTime(1); }},
        {"readResponseTime", [](ProbeDevice& p) { return p.readResponseTime(number); }},
        {"setParameter77", [](ProbeDevice& p) { return p.setParameter77(1); }},
        {"readParameter77", [](ProbeDevice& p) { return p.readParameter77(number); }},
        {"setTtlPulseDuration", [](ProbeDevice& p) { return p.setTtlPulseDuration(1); }},
        {"readTtlPulseDuration", [](ProbeDevice& p) { return p.readTtlPulseDuration(number); }},
        {"readCountRate", [](ProbeDevice& p) { return p.readCountRate(rate, valid); }},
        {"saveSettingsInDevice", [](ProbeDevice& p) { return p.saveSettingsInDevice(); }},
    };
}

} // namespace

// Adds nothing to the inherited fixture; it gives the tests below their own suite name.
class ProbeDeviceTest : public SimulatedProbeTest {};

TEST_F(ProbeDeviceTest, NewRecordIsEmptyAndCallsNothing)
{
    // Handle 0 together with port -1 is the unattached state, and the scan array already has its
    // 512 zeroed channels at this point.
    ProbeDevice probe;
    EXPECT_EQ(probe.phaCounts, QVector<int>(512, 0));
    EXPECT_EQ(probe.handle, 0);
    EXPECT_EQ(probe.port, -1);
    EXPECT_EQ(probe.discriminatorFullScale, 2047);
    EXPECT_TRUE(sameInfo(probe.info, ProbeDeviceInfo()));
    EXPECT_TRUE(probe.info.productName.isEmpty() && probe.info.userId.isEmpty());
    EXPECT_FALSE(probe.isOpen());

    // On an unattached record the operations must return false by themselves. The empty call log
    // further down proves that they do so before reaching the library.
    for (const auto& operation : probeOperations())
        EXPECT_FALSE(operation.second(probe)) << operation.first;
    EXPECT_FALSE(probe.detach());
    EXPECT_TRUE(sameInfo(probe.info, ProbeDeviceInfo()));
    EXPECT_TRUE(callLog().empty());

    // Repeats two of the reads with local variables, because those used by probeOperations are out
    // of reach here. An unattached record must leave the caller's values as they were, even for
    // the count rate, which a failed library call does overwrite.
    QString text = "untouched";
    unsigned rate = 99;
    bool valid = true;
    probe.readUserId(text);
    probe.readCountRate(rate, valid);
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(rate, 99u);
    EXPECT_TRUE(valid);
}

TEST_F(ProbeDeviceTest, AttachSelectsThePortOnceAndReadsNameAndFirmware)
{
    ProbeDevice probe;
    ASSERT_TRUE(probe.attach(handle, probePort));
    EXPECT_EQ(probe.handle, handle);
    EXPECT_EQ(probe.port, probePort);
    // The order matters: the port is selected first, since the two reads that follow, for product
    // name and firmware, must go to the probe on that port. Nothing else is read while attaching.
    EXPECT_EQ(parameterCalls(), Calls({{"SetParam", 6}, {"GetParam", 64}, {"GetParam", 67}}));
    EXPECT_EQ(lastWrite(6).intValue(), probePort);
    EXPECT_EQ(probe.info.productName, "Sidral-VR 2");
    EXPECT_EQ(probe.info.firmwareVersion, "2.0.1");
    EXPECT_TRUE(probe.info.hasAnalogOutput);
    EXPECT_TRUE(probe.info.hasTtlOutput);

    // Later accesses do not select the port again.
    clearCallLog();
    int lld = 0;
    EXPECT_TRUE(probe.readLld(lld));
    EXPECT_EQ(lld, 200);
    EXPECT_EQ(parameterCalls(), Calls({{"GetParam", 69}}));
}

TEST_F(ProbeDeviceTest, RefusedPortKeepsTheRecordUnattached)
{
    refuse("SetParam", DEF_VARNOK_PARAM_PORT);
    ProbeDevice probe;
    EXPECT_FALSE(probe.attach(handle, probePort));
    EXPECT_EQ(probe.handle, 0);
    EXPECT_EQ(probe.port, -1);
    // A refused port selection ends the attempt at once: no read follows, and handle and port keep
    // their unattached values.
    EXPECT_EQ(parameterCalls(), Calls({{"SetParam", 6}}));

    // The port fault is lifted so that the next failure can come from handle 0 alone.
    kovlink::control::clearFaults();
    EXPECT_FALSE(probe.attach(0, probePort)); // the library refuses handle 0
    EXPECT_FALSE(probe.isOpen());
}

TEST_F(ProbeDeviceTest, CapabilitiesFollowProductNameAndFirmware)
{
    struct Case {
        const char* productName;
        const char* firmware;
        bool analog, extended, ttl, firmware21;
    };
    const Case cases[] = {
        {"Sidral-VR", "1.2.0", true, true, false, false},
        {"Sidral-VR 2 plus", "2.0.1", true, true, true, false},
        {"Sidral/VR", "2.1.0", true, true, false, true},
        {"Sidral*", "1.1.9", true, false, false, false},
        {"Sidral* 4", "3.0.0", true, true, false, true},
        {"sidral-vr", "3.0.1", false, true, true, true},
        {"Sidral 3", "2.1", false, false, false, false},
        {"Sidral", "2.1.0.4", false, false, false, false},
        {"Sidral VR", "  2.0.1\t", false, true, true, false},
        {"Sidral-V", "x.2.1", false, false, false, false},
        {"", "1.5.0", false, true, false, false},
    };
    for (const Case& c : cases) {
        setProbeText(DEF_VARNOK_PARAM_PRODUCT_NAME, c.productName);
        setProbeText(DEF_VARNOK_PARAM_FIRMWARE_VERSION, c.firmware);
        // A fresh record for each row, so no flag or text can be left over from the row before.
        ProbeDevice probe;
        ASSERT_TRUE(probe.attach(handle, probePort));
        const std::string which = std::string(c.productName) + " / " + c.firmware;
        EXPECT_EQ(probe.info.hasAnalogOutput, c.analog) << which;
        EXPECT_EQ(probe.info.hasExtendedAnalogRanges, c.extended) << which;
        EXPECT_EQ(probe.info.hasTtlOutput, c.ttl) << which;
        EXPECT_EQ(probe.info.isFirmware21OrLater, c.firmware21) << which;
        // The cached version loses its surrounding white space, so a padded 2.0.1 is stored and
        // evaluated as 2.0.1.
        EXPECT_EQ(probe.info.firmwareVersion, QString(c.firmware).trimmed()) << which;
    }
}

TEST_F(ProbeDeviceTest, FailedNameOrFirmwareReadStillAttaches)
{
    ProbeDevice probe;
    ASSERT_TRUE(probe.attach(handle, probePort));
    ASSERT_TRUE(probe.info.hasAnalogOutput && probe.info.hasTtlOutput);

    // Re-attaching clears the flags; a read that fails leaves its flags false
    // and its cached text as it was.
    refuse("GetParam", DEF_VARNOK_PARAM_PRODUCT_NAME);
    // The new version shows that the second read still takes place after the first has failed: TTL
    // output goes from on with 2.0.1 to off with 2.1.0, and the firmware 2.1 flag comes on.
    setProbeText(DEF_VARNOK_PARAM_FIRMWARE_VERSION, "2.1.0");
    EXPECT_TRUE(probe.attach(handle, probePort));
    EXPECT_FALSE(probe.info.hasAnalogOutput);
    // After a failed read the cached name and its flag can disagree: the name still reads
    // Sidral-VR 2 although the analog flag is off. The flags, not the texts, tell what the last
    // attach found out.
    EXPECT_EQ(probe.info.productName, "Sidral-VR 2");
    EXPECT_TRUE(probe.info.isFirmware21OrLater);
    EXPECT_FALSE(probe.info.hasTtlOutput);

    kovlink::control::clearFaults();
    refuse("GetParam", DEF_VARNOK_PARAM_FIRMWARE_VERSION);
    EXPECT_TRUE(probe.attach(handle, probePort));
    EXPECT_TRUE(probe.info.hasAnalogOutput);
    EXPECT_FALSE(probe.info.isFirmware21OrLater || probe.info.hasExtendedAnalogRanges);
    // This text comes from the attach before, as the read was refused this time.
    EXPECT_EQ(probe.info.firmwareVersion, "2.1.0");
}

TEST_F(ProbeDeviceTest, HighVoltageConvertsWithRoundingHalfAwayFromZero)
{
    ProbeDevice probe;
    ASSERT_TRUE(probe.attach(handle, probePort));

    // Full scale is 1500 V for raw 4095, hence the factor 2.73. For 11 V the product is 30.03,
    // which rounds down to 30.
    struct SetCase {
        int volts;
        int raw;
    };
    // 1 V is 2.73 raw; 500 V exactly 1365; 750 V 2047.5, a half, rounds up.
    const SetCase sets[] = {{1500, 4095}, {1, 3}, {500, 1365}, {750, 2048}, {1000, 2730}, {11, 30}};
    for (const SetCase& c : sets) {
        clearCallLog();
        ASSERT_TRUE(probe.setHighVoltage(c.volts)) << c.volts;
        EXPECT_EQ(lastWrite(DEF_VARNOK_PARAM_HIGH_VOLTAGE).intValue(), c.raw) << c.volts;
        // The value travels as a 32-bit integer.
        EXPECT_EQ(lastWrite(DEF_VARNOK_PARAM_HIGH_VOLTAGE).size, 4);
        // The cache holds the volts that were asked for, not the raw value converted back.
        EXPECT_EQ(probe.info.highVoltage, c.volts);
    }

    // The way back divides by 2.73 and rounds again: raw 2 is 0.73 V and becomes 1, while raw 1
    // becomes 0. Small raw values therefore do not survive a read followed by a set.
    struct ReadCase {
        int raw;
        int volts;
    };
    // raw 3 is 1.099 V, 2048 is 750.18 V, 1 is 0.366 V; 2730 is 999.9 V.
    const ReadCase reads[] = {{3, 1}, {2048, 750}, {4095, 1500}, {0, 0}, {1, 0}, {2730, 1000}, {2, 1}};
    for (const ReadCase& c : reads) {
        setProbeValue(DEF_VARNOK_PARAM_HIGH_VOLTAGE, c.raw);
        int volts = -1;
        ASSERT_TRUE(probe.readHighVoltage(volts));
        EXPECT_EQ(volts, c.volts) << c.raw;
        EXPECT_EQ(probe.info.highVoltage, c.volts) << c.raw;
    }

    // Without clamping: what the probe answers above its range is passed on.
    setProbeValue(DEF_VARNOK_PARAM_HIGH_VOLTAGE, 8190);
    int volts = 0;
    ASSERT_TRUE(probe.readHighVoltage(volts));
    EXPECT_EQ(volts, 3000);

    // Zero, negative and overflowing voltages are refused before any library call. The log stays
    // empty and the cache keeps the 3000 V of the last read.
    clearCallLog();
    EXPECT_FALSE(probe.setHighVoltage(0));
    EXPECT_FALSE(probe.setHighVoltage(-20));
    EXPECT_FALSE(probe.setHighVoltage(2147483647)); // its raw value has no 32-bit form
    EXPECT_TRUE(callLog().empty());
    EXPECT_EQ(probe.info.highVoltage, 3000);
}

TEST_F(ProbeDeviceTest, GainWordCarriesCoarseAboveFine)
{
    ProbeDevice probe;
    ASSERT_TRUE(probe.attach(handle, probePort));
    ASSERT_TRUE(probe.setGain(2, 100));
    // The coarse step sits above the 12 bits of the fine gain: 2 * 4096 + 100 = 8292.
    EXPECT_EQ(lastWrite(DEF_VARNOK_PARAM_GAIN).intValue(), 8292);
    EXPECT_EQ(probeValue(DEF_VARNOK_PARAM_GAIN), 8292);
    EXPECT_EQ(probe.info.coarseGain, 2);
    EXPECT_EQ(probe.info.fineGain, 100);

    struct Case {
        int word;
        int coarse;
        int fine;
    };
    // Reading takes bits 0 to 11 as fine and bits 12 to 14 as coarse gain, and ignores what lies
    // above. 0xF064 has a top digit of 15, of which 7 remains, and 0x064 is 100. In 0x8FFF the top
    // digit 8 leaves coarse 0, and -1, with all bits set, gives 7 and 4095.
    const Case cases[] = {{8292, 2, 100}, {7 * 4096 + 4095, 7, 4095}, {0xF064, 7, 100}, {0x8FFF, 0, 4095},
                          {-1, 7, 4095}, {0, 0, 0}};
    for (const Case& c : cases) {
        setProbeValue(DEF_VARNOK_PARAM_GAIN, c.word);
        int coarse = -1;
        int fine = -1;
        ASSERT_TRUE(probe.readGain(coarse, fine));
        EXPECT_EQ(coarse, c.coarse) << c.word;
        EXPECT_EQ(fine, c.fine) << c.word;
        EXPECT_EQ(probe.info.coarseGain, c.coarse);
        EXPECT_EQ(probe.info.fineGain, c.fine);
    }
}

TEST_F(ProbeDeviceTest, IntegerParametersPassThroughAndAreCached)
{
    // Pointers to the setter, the reader and the cached field let one loop body test the
    // parameters that need no conversion. The three must belong to the same parameter id.
    struct Case {
        int id;
        bool (ProbeDevice::*set)(int);
        bool (ProbeDevice::*read)(int&);
        int ProbeDeviceInfo::*field;
        int value;
    };
    const Case cases[] = {
        {DEF_VARNOK_PARAM_LLD, &ProbeDevice::setLld, &ProbeDevice::readLld, &ProbeDeviceInfo::lld, 321},
        {DEF_VARNOK_PARAM_ULD, &ProbeDevice::setUld, &ProbeDevice::readUld, &ProbeDeviceInfo::uld, 2047},
        {DEF_VARNOK_PARAM_INTEGRAL_MODE, &ProbeDevice::setIntegralMode, &ProbeDevice::readIntegralMode,
         &ProbeDeviceInfo::integralMode, 1},
        {DEF_VARNOK_PARAM_ANALOG_OUTPUT_MODE, &ProbeDevice::setAnalogOutputMode, &ProbeDevice::readAnalogOutputMode,
         &ProbeDeviceInfo::analogOutputMode, 0},
        {DEF_VARNOK_PARAM_CPS_TO_VOLTAGE_GAIN, &ProbeDevice::setCpsToVoltageGain,
         &ProbeDevice::readCpsToVoltageGain, &ProbeDeviceInfo::cpsToVoltageGain, 12},
        {DEF_VARNOK_PARAM_RESPONSE_TIME, &ProbeDevice::setResponseTime, &ProbeDevice::readResponseTime,
         &ProbeDeviceInfo::responseTime, 9},
        {DEF_VARNOK_PARAM_77, &ProbeDevice::setParameter77, &ProbeDevice::readParameter77,
         &ProbeDeviceInfo::parameter77, -12345},
        {DEF_VARNOK_PARAM_TTL_PULSE_DURATION, &ProbeDevice::setTtlPulseDuration, &ProbeDevice::readTtlPulseDuration,
         &ProbeDeviceInfo::ttlPulseDuration, 13},
    };
    ProbeDevice probe;
    ASSERT_TRUE(probe.attach(handle, probePort));
    for (const Case& c : cases) {
        clearCallLog();
        ASSERT_TRUE((probe.*c.set)(c.value)) << c.id;
        // Exactly one write is accepted, so setting a value neither selects the port again nor
        // touches another parameter.
        EXPECT_EQ(acceptedWrites(), Writes({{c.id, c.value}}));
        EXPECT_EQ(lastWrite(c.id).size, 4);
        EXPECT_EQ(probeValue(c.id), c.value);
        EXPECT_EQ(probe.info.*c.field, c.value);

        // The probe's value is moved by one behind the record's back, so a reader that returned
        // the cached value would fail. For the ULD this gives 2048, above discriminatorFullScale,
        // and it is still passed on unclamped.
        setProbeValue(c.id, c.value + 1);
        int value = 0;
        ASSERT_TRUE((probe.*c.read)(value)) << c.id;
        EXPECT_EQ(value, c.value + 1);
        EXPECT_EQ(probe.info.*c.field, c.value + 1);

        // A failed call changes neither the cache nor the caller's variable.
        refuse("GetParam", c.id);
        refuse("SetParam", c.id);
        value = -999;
        EXPECT_FALSE((probe.*c.read)(value));
        // Tries a different value, so that a cache updated before the call succeeded would show up
        // below.
        EXPECT_FALSE((probe.*c.set)(c.value + 5));
        EXPECT_EQ(value, -999);
        EXPECT_EQ(probe.info.*c.field, c.value + 1);
        kovlink::control::clearFaults();
    }
}

TEST_F(ProbeDeviceTest, TextsAreReadUpToTheZeroByteOrAllSixtyFourBytes)
{
    struct Case {
        std::string bytes;
        QString text;
    };
    // Fills the whole 64-byte field and leaves no room for a zero byte, so the reader has to stop
    // at the field's end by itself.
    const std::string full(64, 'x');
    // The length 11 keeps the zero byte and the seven characters after it in the std::string;
    // without it the string would end at abc. The bytes are decoded as UTF-8.
    const Case cases[] = {
        {"SP-1001", "SP-1001"},
        {full, QString(64, 'x')},
        {std::string("abc\0garbage", 11), "abc"},
        {"\xc3\xa4rger \xe2\x82\xac", QString::fromUtf8("\xc3\xa4rger \xe2\x82\xac")},
        {"", ""},
    };
    ProbeDevice probe;
    ASSERT_TRUE(probe.attach(handle, probePort));
    for (const Case& c : cases) {
        setProbeText(DEF_VARNOK_PARAM_USER_ID, c.bytes);
        setProbeText(DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER, c.bytes);
        QString userId;
        QString serial;
        ASSERT_TRUE(probe.readUserId(userId));
        ASSERT_TRUE(probe.readSerialNumber(serial));
        EXPECT_EQ(userId, c.text);
        EXPECT_EQ(serial, c.text);
        EXPECT_EQ(probe.info.userId, c.text);
        EXPECT_EQ(probe.info.serialNumber, c.text);
    }

    refuse("GetParam", DEF_VARNOK_PARAM_MANUFACTURER);
    QString manufacturer = "kept";
    EXPECT_FALSE(probe.readManufacturer(manufacturer));
    EXPECT_EQ(manufacturer, "kept");
    // Attaching does not read the manufacturer, so after the refused read the cached text is still
    // empty.
    EXPECT_TRUE(probe.info.manufacturer.isEmpty());
}

TEST_F(ProbeDeviceTest, UserIdIsWrittenZeroTerminatedInSixtyFourBytesAndCutAtACharacter)
{
    const QString euro = QString::fromUtf8("\xe2\x82\xac");          // 3 bytes
    const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80");     // 4 bytes, two UTF-16 units
    struct Case {
        QString userId;
        QString written;
    };
    // At most 63 bytes of UTF-8 fit in front of the zero byte. A character that crosses this limit
    // is dropped whole: 62 letters and a euro sign make 65 bytes, so the 62 letters are written.
    // With 59 letters, the smile and b, the first 63 bytes fit and b is dropped.
    const Case cases[] = {
        {"Probe B", "Probe B"},
        {"", ""},
        {QString(63, 'a'), QString(63, 'a')},
        {QString(64, 'a'), QString(63, 'a')},
        {QString(300, 'a'), QString(63, 'a')},
        {euro.repeated(21), euro.repeated(21)},          // 63 bytes: fits exactly
        {euro.repeated(22), euro.repeated(21)},          // 66 bytes
        {QString(62, 'a') + euro, QString(62, 'a')},     // 65 bytes: the euro would be split
        {QString(61, 'a') + smile, QString(61, 'a')},    // 65 bytes
        {QString(59, 'a') + smile + "b", QString(59, 'a') + smile}, // 64 bytes
    };
    ProbeDevice probe;
    ASSERT_TRUE(probe.attach(handle, probePort));
    for (const Case& c : cases) {
        clearCallLog();
        ASSERT_TRUE(probe.setUserId(c.userId));
        const auto record = lastWrite(DEF_VARNOK_PARAM_USER_ID);
        // The full block of 64 bytes is sent whatever the length of the text. These two checks
        // must stop the test on failure, because the lines below index into the data.
        ASSERT_EQ(record.size, 64);
        ASSERT_EQ(record.data.size(), 64u);
        const QByteArray expected = c.written.toUtf8();
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(record.data.data()), expected.size()), expected);
        // The text has at most 63 bytes, so the terminator's index stays inside the block.
        EXPECT_EQ(record.data[static_cast<size_t>(expected.size())], 0);
        // The cache takes the shortened text, so it agrees with what the probe returns when read
        // back.
        EXPECT_EQ(probe.info.userId, c.written);

        QString readBack;
        ASSERT_TRUE(probe.readUserId(readBack));
        EXPECT_EQ(readBack, c.written);
    }

    refuse("SetParam", DEF_VARNOK_PARAM_USER_ID);
    EXPECT_FALSE(probe.setUserId("refused"));
    // The refused write leaves the text of the table's last row in the cache.
    EXPECT_EQ(probe.info.userId, QString(59, 'a') + smile);
}

TEST_F(ProbeDeviceTest, CountRateIsHandedOutEvenWhenTheCallFails)
{
    ProbeDevice probe;
    ASSERT_TRUE(probe.attach(handle, probePort));
    unsigned rate = 12345;
    bool valid = true;
    refuse("GetParam", DEF_VARNOK_PARAM_COUNT_RATE);
    EXPECT_FALSE(probe.readCountRate(rate, valid));
    // Unlike the other readers, a failed call on an attached record overwrites the caller's
    // variables, with 0 and false. A caller that wants to keep its last rate must look at the
    // return value first.
    EXPECT_EQ(rate, 0u);
    EXPECT_FALSE(valid);
    EXPECT_EQ(callLog().back().size, 8);

    kovlink::control::clearFaults();
    // The count rate is a passing reading and is not cached, so info must be the same before and
    // after.
    const ProbeDeviceInfo before = probe.info;
    EXPECT_TRUE(probe.readCountRate(rate, valid));
    EXPECT_TRUE(sameInfo(probe.info, before));
    const std::vector<std::uint8_t> answer = callLog().back().data;
    // Guards the memcpy below, which takes 8 bytes. The first 32-bit word is the rate; the second
    // is a flag, and a value other than zero marks the rate as valid.
    ASSERT_EQ(answer.size(), 8u);
    std::uint32_t words[2];
    std::memcpy(words, answer.data(), 8);
    EXPECT_EQ(rate, words[0]);
    EXPECT_EQ(valid, words[1] != 0);
}

TEST_F(ProbeDeviceTest, CountRateAboveTheSignedRangeStaysPositive)
{
    double mean = 0;
    ASSERT_TRUE(kovlink::control::meanCountRate(unitSerial, otherProbePort, &mean));
    // Makes sure that this port's rate lies above 2147483647, the largest signed 32-bit value;
    // otherwise the test would prove nothing.
    ASSERT_GT(mean, 2.5e9);
    ProbeDevice probe;
    ASSERT_TRUE(probe.attach(handle, otherProbePort));
    unsigned rate = 0;
    bool valid = false;
    // Time is put under the test's control before the reading, so the result does not depend on
    // how fast the test runs.
    kovlink::control::useManualClock(0);
    kovlink::control::advanceClock(2);
    ASSERT_TRUE(probe.readCountRate(rate, valid));
    EXPECT_TRUE(valid);
    EXPECT_GT(rate, 2147483648u);
    EXPECT_NEAR(static_cast<double>(rate), mean, mean * 0.01);
}

TEST_F(ProbeDeviceTest, StoringInPermanentMemoryCallsSaveSettings)
{
    ProbeDevice probe;
    ASSERT_TRUE(probe.attach(handle, probePort));
    ASSERT_TRUE(probe.setLld(444));
    // Drops the calls made by attach and setLld, so that the save can be checked to consist of a
    // single library call.
    clearCallLog();
    EXPECT_TRUE(probe.saveSettingsInDevice());
    ASSERT_EQ(callLog().size(), 1u);
    EXPECT_EQ(callLog()[0].function, "SaveSettings");
    // Asks the simulation for the stored value rather than the working one that setLld changed,
    // which shows that the save carried 444 over.
    std::int32_t stored = 0;
    ASSERT_TRUE(kovlink::control::storedProbeValue(unitSerial, probePort, DEF_VARNOK_PARAM_LLD, &stored));
    EXPECT_EQ(stored, 444);

    refuse("SaveSettings", -1);
    EXPECT_FALSE(probe.saveSettingsInDevice());
}

TEST_F(ProbeDeviceTest, AssignmentKeepsTheScanCountsCopyTakesEverything)
{
    ProbeDevice attached;
    ASSERT_TRUE(attached.attach(handle, probePort));
    attached.info.lld = 123;
    attached.phaCounts.fill(3);

    ProbeDevice dialogProbe;
    dialogProbe.phaCounts[7] = 4000;
    // The extra element makes the array 513 long, so an assignment that replaced or resized it
    // would be noticed as well as one that overwrote its values.
    dialogProbe.phaCounts.append(-1);
    // Assignment takes over handle, port and info but leaves phaCounts alone, so a record keeps
    // its own scan when it is given another's settings. The copy constructor further down differs:
    // it takes the counts too.
    dialogProbe = attached;
    EXPECT_EQ(dialogProbe.handle, handle);
    EXPECT_EQ(dialogProbe.port, probePort);
    EXPECT_TRUE(sameInfo(dialogProbe.info, attached.info));
    EXPECT_EQ(dialogProbe.phaCounts.size(), 513);
    EXPECT_EQ(dialogProbe.phaCounts[7], 4000);
    EXPECT_EQ(dialogProbe.phaCounts[0], 0);

    // Self-assignment must also leave the record whole, counts and handle included.
    ProbeDevice& self = dialogProbe;
    dialogProbe = self;
    EXPECT_EQ(dialogProbe.phaCounts[7], 4000);
    EXPECT_EQ(dialogProbe.handle, handle);

    const ProbeDevice copy(attached);
    EXPECT_EQ(copy.phaCounts, QVector<int>(512, 3));
    EXPECT_EQ(copy.handle, handle);
    EXPECT_EQ(copy.port, probePort);
    EXPECT_EQ(copy.discriminatorFullScale, 2047);
    EXPECT_TRUE(sameInfo(copy.info, attached.info));
}

TEST_F(ProbeDeviceTest, DetachingOrDestroyingNeverClosesTheUnit)
{
    ProbeDevice keeper;
    ASSERT_TRUE(keeper.attach(handle, probePort));
    {
        ProbeDevice temporary;
        // Two records may share one handle and port; neither owns the unit, and they compare
        // equal.
        ASSERT_TRUE(temporary.attach(handle, probePort));
        EXPECT_TRUE(temporary == keeper);
        EXPECT_FALSE(temporary != keeper);
        EXPECT_TRUE(temporary.detach());
        EXPECT_FALSE(temporary.isOpen());
        // A second detach has nothing left to release and returns false.
        EXPECT_FALSE(temporary.detach());
        EXPECT_EQ(temporary.info.productName, "Sidral-VR 2"); // the cache stays
        EXPECT_FALSE(temporary == keeper);
        EXPECT_TRUE(temporary != keeper);
        // Attached again so that the end of the block destroys a record that still holds the
        // handle; after the detach above, the destructor would have had nothing to show.
        ASSERT_TRUE(temporary.attach(handle, probePort));
    }
    EXPECT_TRUE(kovlink::control::isUnitOpen(unitSerial));
    // A read through the other record proves that the handle still works, beyond the simulation
    // reporting the unit as open.
    int uld = 0;
    EXPECT_TRUE(keeper.readUld(uld));
    EXPECT_EQ(uld, 1800);
    for (const auto& record : callLog())
        EXPECT_NE(record.function, "CloseDevice");

    // Two unattached records are neither equal nor different.
    ProbeDevice a;
    ProbeDevice b;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a != b);
}
