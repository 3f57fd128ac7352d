// Parameter encodings, misuse codes, port selection and the life of probe
// settings across power cycles.
#include "tests/support/simulatedunits.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace control = kovlink::control;

namespace {

// Checks the parameter calls of the library from the caller's side: which bytes a read returns,
// which writes are refused with which code, and how long a setting lasts. The fixture opens unit
// 1701 and switches on its power, because the probe parameters answer only while the unit is
// powered. A test then selects a port, and later probe reads and writes on that handle go to the
// probe there. Results are read back through the library or past it through the control interface,
// which shows the live and the stored values without using a handle.
class Parameters : public SimulatorTest {
protected:
    void SetUp() override
    {
        SimulatorTest::SetUp();
        master = openUnit("VARNOK-1701");
        powerOn(master);
    }
    int master = 0;
};

TEST_F(Parameters, UnitSerialIsA256ByteZeroPaddedText)
{
    // One byte more than the size passed to the read; the '#' at the end reveals a write beyond
    // that size.
    std::vector<char> buffer(KOVLINK_UNIT_SERIAL_SIZE + 1, '#');
    ASSERT_EQ(GetParam(master, DEF_VARNOK_PARAM_SERIAL_NUMBER, buffer.data(), KOVLINK_UNIT_SERIAL_SIZE), KOVLINK_OK);
    EXPECT_EQ(std::string(buffer.data()), "1701");
    // The serial takes indexes 0 to 3, so the zeros must run from index 4 to the end; a read that
    // stopped after the first zero byte would leave '#' behind.
    for (int i = 4; i < KOVLINK_UNIT_SERIAL_SIZE; ++i)
        ASSERT_EQ(buffer[i], '\0') << i;
    EXPECT_EQ(buffer[KOVLINK_UNIT_SERIAL_SIZE], '#');
}

TEST_F(Parameters, ProbeTextsAreAnsweredAsStoredWithinSixtyFourBytes)
{
    selectPort(master, 1);
    EXPECT_EQ(getText(master, DEF_VARNOK_PARAM_PRODUCT_NAME), "Sidral*HPLC");
    // The spaces at both ends belong to the stored text and must not be trimmed.
    EXPECT_EQ(getText(master, DEF_VARNOK_PARAM_FIRMWARE_VERSION), " 2.1.0 ");
    EXPECT_EQ(getText(master, DEF_VARNOK_PARAM_PRODUCTION_DATE), "20200930");
    EXPECT_EQ(getText(master, DEF_VARNOK_PARAM_MANUFACTURER), "DRAVIK");

    // A text of exactly 64 bytes comes without a zero byte and not one byte more.
    const std::string full(KOVLINK_TEXT_SIZE, 'x');
    ASSERT_TRUE(control::setProbeText("1701", 1, DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER, full));
    char buffer[KOVLINK_TEXT_SIZE + 1];
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(GetParam(master, DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER, buffer, KOVLINK_TEXT_SIZE), KOVLINK_OK);
    EXPECT_EQ(std::string(buffer, KOVLINK_TEXT_SIZE), full);
    EXPECT_EQ(buffer[KOVLINK_TEXT_SIZE], '#');
    // At 65 bytes the text no longer fits the field; it is refused, not cut to 64.
    EXPECT_FALSE(control::setProbeText("1701", 1, DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER, full + "y"));
}

TEST_F(Parameters, UserIdWritesTakeTheBytesUpToTheFirstZeroOrAllSixtyFour)
{
    selectPort(master, 0);
    char buffer[KOVLINK_TEXT_SIZE];
    std::memset(buffer, 'z', sizeof buffer);
    // The ten bytes are \"Lab 1\", the zero and \"junk\", followed by 'z' up to the end. If the
    // write did not stop at the zero, one of these would turn up in the text read back.
    std::memcpy(buffer, "Lab 1\0junk", 10);
    ASSERT_EQ(SetParam(master, DEF_VARNOK_PARAM_USER_ID, buffer, KOVLINK_TEXT_SIZE), KOVLINK_OK);
    EXPECT_EQ(getText(master, DEF_VARNOK_PARAM_USER_ID), "Lab 1");

    // With no zero in the buffer, only the size ends the text, so nothing may be read past byte
    // 64.
    std::memset(buffer, 'u', sizeof buffer);
    ASSERT_EQ(SetParam(master, DEF_VARNOK_PARAM_USER_ID, buffer, KOVLINK_TEXT_SIZE), KOVLINK_OK);
    EXPECT_EQ(getText(master, DEF_VARNOK_PARAM_USER_ID), std::string(KOVLINK_TEXT_SIZE, 'u'));
}

TEST_F(Parameters, IntegerAndFloatValuesRoundTrip)
{
    selectPort(master, 0);
    // The gains are a multiple of 4096 plus a rest: 2 * 4096 + 100 is 8292, and 7 * 4096 + 4095 is
    // 32767, one below the 8 * 4096 that is refused as out of range. Parameter 77 accepts a
    // negative number, unlike the LLD or the high voltage.
    const struct {
        int id;
        std::int32_t value;
    } probeCases[] = {
        {DEF_VARNOK_PARAM_HIGH_VOLTAGE, 4095}, {DEF_VARNOK_PARAM_HIGH_VOLTAGE, 0},
        {DEF_VARNOK_PARAM_GAIN, 2 * 4096 + 100}, {DEF_VARNOK_PARAM_GAIN, 7 * 4096 + 4095},
        {DEF_VARNOK_PARAM_LLD, 0},           {DEF_VARNOK_PARAM_ULD, 2047},
        {DEF_VARNOK_PARAM_INTEGRAL_MODE, 3}, {DEF_VARNOK_PARAM_TTL_PULSE_DURATION, 13},
        {DEF_VARNOK_PARAM_ANALOG_OUTPUT_MODE, 1}, {DEF_VARNOK_PARAM_CPS_TO_VOLTAGE_GAIN, 28},
        {DEF_VARNOK_PARAM_RESPONSE_TIME, 13}, {DEF_VARNOK_PARAM_77, -5},
    };
    for (const auto& c : probeCases) {
        ASSERT_EQ(setInt(master, c.id, c.value), KOVLINK_OK) << c.id;
        EXPECT_EQ(getInt(master, c.id), c.value) << c.id;
    }

    ASSERT_EQ(setFloat(master, DEF_VARNOK_PARAM_DWELL_TIME, 0.005f), KOVLINK_OK);
    float dwell = 0.0f;
    ASSERT_EQ(GetParam(master, DEF_VARNOK_PARAM_DWELL_TIME, &dwell, 4), KOVLINK_OK);
    // Compared without a tolerance, since the float has to come back exactly as it was written.
    EXPECT_EQ(dwell, 0.005f);

    // All bits set would be -1 as a signed integer; the step limit is unsigned, so this must
    // neither be refused as negative nor change its value.
    const std::uint32_t manySteps = 0xFFFFFFFFu;
    ASSERT_EQ(SetParam(master, DEF_VARNOK_PARAM_MAX_STEPS, &manySteps, 4), KOVLINK_OK);
    std::uint32_t steps = 0;
    ASSERT_EQ(GetParam(master, DEF_VARNOK_PARAM_MAX_STEPS, &steps, 4), KOVLINK_OK);
    EXPECT_EQ(steps, manySteps);

    // The power cases come last and end with 1, so that the unit is left powered; the probe cases
    // above could not run after a power-off.
    const struct {
        int id;
        std::int32_t value;
    } modeCases[] = {{DEF_VARNOK_PARAM_ACQ_MODE, 8},   {DEF_VARNOK_PARAM_ACQ_MODE, 3}, {DEF_VARNOK_PARAM_ACQ_MODE, 1},
                     {DEF_VARNOK_PARAM_GPIO1_MODE, 14}, {DEF_VARNOK_PARAM_GPIO1_MODE, 16},
                     {DEF_VARNOK_PARAM_GPIO2_MODE, 19}, {DEF_VARNOK_PARAM_GPIO2_MODE, 20},
                     {DEF_VARNOK_PARAM_SCA_POWER, 0},   {DEF_VARNOK_PARAM_SCA_POWER, 1}};
    for (const auto& c : modeCases) {
        ASSERT_EQ(setInt(master, c.id, c.value), KOVLINK_OK) << c.id;
        EXPECT_EQ(getInt(master, c.id), c.value) << c.id;
    }
}

TEST_F(Parameters, CountRateIsTwoWordsWithTheValidFlag)
{
    selectPort(master, 2);
    // Only 8 bytes are requested, so the third word is a guard and has to keep 0xbeef.
    std::uint32_t words[3] = {0xdead, 0xdead, 0xbeef};
    ASSERT_EQ(GetParam(master, DEF_VARNOK_PARAM_COUNT_RATE, words, 8), KOVLINK_OK);
    EXPECT_GT(words[0], 0u);
    EXPECT_EQ(words[1], 1u);
    EXPECT_EQ(words[2], 0xbeefu);
}

TEST_F(Parameters, ProbeIdsActOnThePortLastSelectedOnThatUnit)
{
    const int slave = openUnit("VARNOK-1702");
    powerOn(slave);
    selectPort(master, 2);
    // Made after the master's selection, this must not move the master away from port 2: each unit
    // keeps its own.
    selectPort(slave, 3);
    EXPECT_EQ(getText(master, DEF_VARNOK_PARAM_PRODUCT_NAME), "Sidral 100");
    EXPECT_EQ(getText(slave, DEF_VARNOK_PARAM_PRODUCT_NAME), "sidral-vr 1");

    ASSERT_EQ(setInt(master, DEF_VARNOK_PARAM_LLD, 321), KOVLINK_OK);
    // Reads both probes by port number to show that the write reached port 2 and that port 0 still
    // has its 100.
    std::int32_t lld = 0;
    ASSERT_TRUE(control::probeValue("1701", 2, DEF_VARNOK_PARAM_LLD, &lld));
    EXPECT_EQ(lld, 321);
    ASSERT_TRUE(control::probeValue("1701", 0, DEF_VARNOK_PARAM_LLD, &lld));
    EXPECT_EQ(lld, 100);

    // Selecting an empty port is accepted; the error comes only from the calls that need a probe
    // there.
    selectPort(master, 3); // no probe there
    std::int32_t value = 77;
    EXPECT_EQ(GetParam(master, DEF_VARNOK_PARAM_LLD, &value, 4), KOVLINK_ERROR_NO_PROBE);
    EXPECT_EQ(SaveSettings(master), KOVLINK_ERROR_NO_PROBE);
    EXPECT_EQ(value, 77);
}

// Every misuse gets its own code and leaves the caller's buffer as it was.
TEST_F(Parameters, MisuseIsRefusedWithItsCodeAndLeavesTheBufferUntouched)
{
    selectPort(master, 0);
    // Opening and closing a second unit yields a handle that was once issued, which is reported
    // differently from one that never existed.
    const int closed = openUnit("VARNOK-1702");
    ASSERT_EQ(CloseDevice(closed), KOVLINK_OK);
    // Each row breaks one rule and is otherwise correct, so the code cannot come from another
    // check. The closed handle, for example, is used with the full 256 bytes that the serial
    // number requires.
    const struct {
        const char* what;
        int handle;
        int id;
        int size;
        int expected;
    } reads[] = {
        {"handle 0", 0, DEF_VARNOK_PARAM_LLD, 4, KOVLINK_ERROR_INVALID_HANDLE},
        {"handle never issued", 987654, DEF_VARNOK_PARAM_LLD, 4, KOVLINK_ERROR_INVALID_HANDLE},
        {"negative handle", -3, DEF_VARNOK_PARAM_LLD, 4, KOVLINK_ERROR_INVALID_HANDLE},
        {"closed handle", closed, DEF_VARNOK_PARAM_SERIAL_NUMBER, 256, KOVLINK_ERROR_CLOSED_HANDLE},
        {"unknown id 2", master, 2, 4, KOVLINK_ERROR_UNKNOWN_PARAMETER},
        {"unknown id 79", master, 79, 4, KOVLINK_ERROR_UNKNOWN_PARAMETER},
        {"write-only port", master, DEF_VARNOK_PARAM_PORT, 4, KOVLINK_ERROR_WRITE_ONLY},
        {"integer in 8 bytes", master, DEF_VARNOK_PARAM_LLD, 8, KOVLINK_ERROR_BUFFER_SIZE},
        {"text in 16 bytes", master, DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER, 16, KOVLINK_ERROR_BUFFER_SIZE},
        {"record in 32 bytes", master, DEF_VARNOK_PARAM_MCS_DATA, 32, KOVLINK_ERROR_BUFFER_SIZE},
        {"serial in 255 bytes", master, DEF_VARNOK_PARAM_SERIAL_NUMBER, 255, KOVLINK_ERROR_BUFFER_SIZE},
        {"negative size", master, DEF_VARNOK_PARAM_LLD, -4, KOVLINK_ERROR_BUFFER_SIZE},
    };
    for (const auto& c : reads) {
        // At 300 bytes the buffer is larger than the largest size in the table, 256, so comparing
        // all of it also catches writes past the requested size.
        std::vector<std::uint8_t> buffer(300, 0xAB);
        EXPECT_EQ(GetParam(c.handle, c.id, buffer.data(), c.size), c.expected) << c.what;
        EXPECT_EQ(buffer, std::vector<std::uint8_t>(300, 0xAB)) << c.what;
    }
    EXPECT_EQ(GetParam(master, DEF_VARNOK_PARAM_LLD, nullptr, 4), KOVLINK_ERROR_NULL_POINTER);
    EXPECT_EQ(SetParam(master, DEF_VARNOK_PARAM_LLD, nullptr, 4), KOVLINK_ERROR_NULL_POINTER);
    EXPECT_EQ(GetAcquisitionStatus(master, nullptr), KOVLINK_ERROR_NULL_POINTER);

    const int readOnly[] = {DEF_VARNOK_PARAM_SERIAL_NUMBER, DEF_VARNOK_PARAM_CURRENT_COUNTS, DEF_VARNOK_PARAM_MCS_DATA,
                            DEF_VARNOK_PARAM_PRODUCT_NAME,  DEF_VARNOK_PARAM_MANUFACTURER,   DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER,
                            DEF_VARNOK_PARAM_FIRMWARE_VERSION, DEF_VARNOK_PARAM_PRODUCTION_DATE, DEF_VARNOK_PARAM_COUNT_RATE};
    for (int id : readOnly) {
        std::vector<std::uint8_t> buffer(300, 0);
        // Four bytes is the wrong size for the texts and the serial number, yet the answer is
        // READ_ONLY: access is checked before the size.
        EXPECT_EQ(SetParam(master, id, buffer.data(), 4), KOVLINK_ERROR_READ_ONLY) << id;
    }
}

TEST_F(Parameters, ValuesOutOfRangeAreRefusedAndChangeNothing)
{
    selectPort(master, 0);
    // Many of these lie one step outside the range, such as 2048 for an LLD or ULD that ends at
    // 2047. The modes are sets with gaps, not ranges: acquisition mode 2 is refused although 1 and
    // 3 are accepted, and so is GPIO1 mode 15 between 14 and 16.
    const struct {
        int id;
        std::int32_t value;
    } intCases[] = {
        {DEF_VARNOK_PARAM_PORT, 6},          {DEF_VARNOK_PARAM_PORT, -1},
        {DEF_VARNOK_PARAM_HIGH_VOLTAGE, 4096}, {DEF_VARNOK_PARAM_HIGH_VOLTAGE, -1},
        {DEF_VARNOK_PARAM_LLD, 2048},        {DEF_VARNOK_PARAM_LLD, -1},
        {DEF_VARNOK_PARAM_ULD, 2048},        {DEF_VARNOK_PARAM_GAIN, 8 * 4096},
        {DEF_VARNOK_PARAM_GAIN, -1},         {DEF_VARNOK_PARAM_INTEGRAL_MODE, -1},
        {DEF_VARNOK_PARAM_TTL_PULSE_DURATION, 14}, {DEF_VARNOK_PARAM_ANALOG_OUTPUT_MODE, 2},
        {DEF_VARNOK_PARAM_CPS_TO_VOLTAGE_GAIN, 29}, {DEF_VARNOK_PARAM_RESPONSE_TIME, 14},
        {DEF_VARNOK_PARAM_SCA_POWER, 2},     {DEF_VARNOK_PARAM_ACQ_MODE, 2},
        {DEF_VARNOK_PARAM_ACQ_MODE, 0},      {DEF_VARNOK_PARAM_GPIO1_MODE, 15},
        {DEF_VARNOK_PARAM_GPIO2_MODE, 18},
    };
    for (const auto& c : intCases) {
        std::int32_t before = 0;
        std::uint32_t unitBefore = 0;
        // probeValue fails for an id that belongs to the unit, and its result then decides which
        // of the two stores is compared before and after the write.
        const bool probeId = control::probeValue("1701", 0, c.id, &before);
        ASSERT_TRUE(probeId || control::unitValue("1701", c.id, &unitBefore)) << c.id;
        EXPECT_EQ(setInt(master, c.id, c.value), KOVLINK_ERROR_INVALID_VALUE) << c.id << " = " << c.value;
        std::int32_t after = 0;
        std::uint32_t unitAfter = 0;
        if (probeId) {
            control::probeValue("1701", 0, c.id, &after);
            EXPECT_EQ(after, before) << c.id;
        } else {
            control::unitValue("1701", c.id, &unitAfter);
            EXPECT_EQ(unitAfter, unitBefore) << c.id;
        }
    }
    // The NaN needs its own case, as every ordered comparison with it is false and a plain test
    // for \"too small\" would let it through.
    const float dwells[] = {0.0f, -1.0f, 1e-7f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (float dwell : dwells)
        EXPECT_EQ(setFloat(master, DEF_VARNOK_PARAM_DWELL_TIME, dwell), KOVLINK_ERROR_INVALID_VALUE) << dwell;
    std::uint32_t bits = 0;
    ASSERT_TRUE(control::unitValue("1701", DEF_VARNOK_PARAM_DWELL_TIME, &bits));
    float dwell;
    // unitValue returns the raw 32 bits, so they are copied into a float; converting the integer
    // would give a different number.
    std::memcpy(&dwell, &bits, 4);
    EXPECT_EQ(dwell, 1.0f);
}

TEST_F(Parameters, HandlesAreNeverZeroAndNeverReused)
{
    // Starts with the fixture's handle and grows by one each round, so a new handle is compared
    // with all earlier ones and not just with the last.
    std::vector<int> seen = {master};
    for (int round = 0; round < 3; ++round) {
        const int handle = openUnit("VARNOK-1702");
        EXPECT_NE(handle, 0);
        for (int earlier : seen)
            EXPECT_NE(handle, earlier);
        seen.push_back(handle);
        EXPECT_EQ(CloseDevice(handle), KOVLINK_OK);
        // A second close is answered with CLOSED_HANDLE, so the library still knows the number
        // after the handle has gone.
        EXPECT_EQ(CloseDevice(handle), KOVLINK_ERROR_CLOSED_HANDLE);
    }
    // Loading a configuration closes the open handles but does not restart the numbering: the old
    // master handle counts as closed, and the next one issued must differ from all those seen
    // before.
    control::loadDefaultConfiguration();
    std::int32_t value = 0;
    EXPECT_EQ(GetParam(master, DEF_VARNOK_PARAM_SCA_POWER, &value, 4), KOVLINK_ERROR_CLOSED_HANDLE);
    const int afterReload = openUnit("VARNOK-1701");
    for (int earlier : seen)
        EXPECT_NE(afterReload, earlier);
}

TEST_F(Parameters, ProbeIdsNeedTheScaPower)
{
    ASSERT_EQ(setInt(master, DEF_VARNOK_PARAM_SCA_POWER, 0), KOVLINK_OK);
    EXPECT_EQ(getInt(master, DEF_VARNOK_PARAM_SCA_POWER), 0);
    selectPort(master, 0); // selecting a port needs no power
    char text[KOVLINK_TEXT_SIZE] = {'#'};
    // Port 0 does hold a probe, so the missing power is the only reason for the refusal.
    EXPECT_EQ(GetParam(master, DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER, text, KOVLINK_TEXT_SIZE),
              KOVLINK_ERROR_PROBE_UNPOWERED);
    EXPECT_EQ(text[0], '#');
    EXPECT_EQ(setInt(master, DEF_VARNOK_PARAM_LLD, 200), KOVLINK_ERROR_PROBE_UNPOWERED);
    EXPECT_EQ(SaveSettings(master), KOVLINK_ERROR_PROBE_UNPOWERED);
    std::uint32_t rate[2] = {9, 9};
    EXPECT_EQ(GetParam(master, DEF_VARNOK_PARAM_COUNT_RATE, rate, 8), KOVLINK_ERROR_PROBE_UNPOWERED);
    EXPECT_EQ(rate[1], 9u);
}

// A probe has live settings and stored ones. Writes change the live ones, SaveSettings copies them
// to the store, and a power cycle replaces the live ones with what is stored. The first half
// cycles without a save and gets the old values back; the second saves in between.
TEST_F(Parameters, SettingsLastUntilPowerOffUnlessSaved)
{
    selectPort(master, 0);
    // Selects the port again so that the reads after it do not depend on the selection surviving
    // the cycle. A failed ASSERT in here leaves only the lambda, and the test goes on with the
    // failure recorded.
    auto powerCycle = [&] {
        ASSERT_EQ(setInt(master, DEF_VARNOK_PARAM_SCA_POWER, 0), KOVLINK_OK);
        powerOn(master);
        selectPort(master, 0);
    };
    ASSERT_EQ(setInt(master, DEF_VARNOK_PARAM_LLD, 300), KOVLINK_OK);
    ASSERT_EQ(setInt(master, DEF_VARNOK_PARAM_HIGH_VOLTAGE, 3000), KOVLINK_OK);
    // The initializer fills the rest of the array with zeros, and the first of them ends the text.
    char id[KOVLINK_TEXT_SIZE] = "volatile";
    ASSERT_EQ(SetParam(master, DEF_VARNOK_PARAM_USER_ID, id, KOVLINK_TEXT_SIZE), KOVLINK_OK);
    EXPECT_EQ(getInt(master, DEF_VARNOK_PARAM_LLD), 300);
    powerCycle();
    EXPECT_EQ(getInt(master, DEF_VARNOK_PARAM_LLD), 100);
    EXPECT_EQ(getInt(master, DEF_VARNOK_PARAM_HIGH_VOLTAGE), 2730);
    EXPECT_EQ(getText(master, DEF_VARNOK_PARAM_USER_ID), "Column A");

    // The cycle has undone the earlier writes, so both settings have to be written again before
    // they can be saved.
    ASSERT_EQ(setInt(master, DEF_VARNOK_PARAM_LLD, 300), KOVLINK_OK);
    ASSERT_EQ(SetParam(master, DEF_VARNOK_PARAM_USER_ID, id, KOVLINK_TEXT_SIZE), KOVLINK_OK);
    ASSERT_EQ(SaveSettings(master), KOVLINK_OK);
    ASSERT_EQ(setInt(master, DEF_VARNOK_PARAM_ULD, 1500), KOVLINK_OK); // after the save: volatile
    std::int32_t stored = 0;
    // Looks at the stored copy directly, before the power cycle brings it back as the live value.
    ASSERT_TRUE(control::storedProbeValue("1701", 0, DEF_VARNOK_PARAM_LLD, &stored));
    EXPECT_EQ(stored, 300);
    powerCycle();
    EXPECT_EQ(getInt(master, DEF_VARNOK_PARAM_LLD), 300);
    // 1500 was written after the save and is lost, which shows that the save took the values of
    // that moment.
    EXPECT_EQ(getInt(master, DEF_VARNOK_PARAM_ULD), 2047);
    EXPECT_EQ(getText(master, DEF_VARNOK_PARAM_USER_ID), "volatile");
    // The other probes of the unit kept their own stored settings.
    selectPort(master, 1);
    EXPECT_EQ(getInt(master, DEF_VARNOK_PARAM_LLD), 150);
}

TEST_F(Parameters, ARemovedProbeAnswersNothingAndComesBackWithItsStoredSettings)
{
    selectPort(master, 4);
    // Never saved, so the 500 is lost with the removal and the probe comes back with its stored
    // 100.
    ASSERT_EQ(setInt(master, DEF_VARNOK_PARAM_LLD, 500), KOVLINK_OK);
    control::removeProbe("1701", 4);
    char text[KOVLINK_TEXT_SIZE] = {};
    EXPECT_EQ(GetParam(master, DEF_VARNOK_PARAM_PRODUCT_NAME, text, KOVLINK_TEXT_SIZE), KOVLINK_ERROR_NO_PROBE);
    control::reinsertProbe("1701", 4);
    // Port 4 is still selected and the unit still powered, so the probe answers again without any
    // further call.
    EXPECT_EQ(getText(master, DEF_VARNOK_PARAM_PRODUCT_NAME), "Sidral/VR");
    EXPECT_EQ(getInt(master, DEF_VARNOK_PARAM_LLD), 100);
}

} // namespace
