/*
 * Turns a test's description of units into the simulator's JSON configuration, loads it, and wraps
 * the device library calls, the simulator's own view and its call log in short helpers. A
 * description passes through configurationJson to loadSimulatedUnits, after which units are
 * discovered and opened by handle. The simulator is one state shared by the whole process:
 * handles, faults, clock and call log live there, not in these helpers. The fixtures therefore
 * reset it around each test, and the log helpers read whatever has gathered since it was last
 * cleared.
 */
#include "tests/support/simulatedunits.h"

#include <cstdio>
#include <functional>
#include <limits>
#include <sstream>

namespace control = kovlink::control;

namespace {

// A JSON string of any bytes: quotes, backslashes and control characters
// escaped, every other byte as it is.
std::string quoted(const std::string& text)
{
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            json += escape;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// Writes the members of an object, the first without a comma before it.
class JsonObject {
public:
    // The opening brace is written here and the closing one by the destructor, so the object's
    // scope decides where the JSON object ends.
    explicit JsonObject(std::ostringstream& out) : out_(out) { out_ << '{'; }
    ~JsonObject() { out_ << '}'; }
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;

    // Writes only the comma, the name and the colon; the caller must stream exactly one value into
    // the returned stream before the next member.
    std::ostringstream& member(const char* name)
    {
        out_ << (first_ ? "" : ", ") << '"' << name << "\": ";
        first_ = false;
        return out_;
    }
    // A text member, left out when the text is empty.
    void text(const char* name, const std::string& value)
    {
        if (!value.empty())
            member(name) << quoted(value);
    }
    // A member whose value is JSON text already, left out when it is empty.
    void raw(const char* name, const std::string& json)
    {
        if (!json.empty())
            member(name) << json;
    }
    // An array member, each item written by write.
    template <class Item>
    void list(const char* name, const std::vector<Item>& items, void (*write)(std::ostringstream&, const Item&))
    {
        // Items go to the same stream as the enclosing object, so an item writer must finish its
        // own object before it returns. An empty list still gives "[]".
        std::ostringstream& out = member(name);
        out << '[';
        for (std::size_t i = 0; i < items.size(); ++i) {
            out << (i ? ", " : "");
            write(out, items[i]);
        }
        out << ']';
    }

private:
    std::ostringstream& out_;
    bool first_ = true;
};

// The port is always written, even when 0. Settings, spectrum and rate are inserted unquoted and
// unchecked, so a mistake in their JSON shows up only when the simulator loads the text.
void writeProbe(std::ostringstream& out, const SimulatedProbe& probe)
{
    JsonObject object(out);
    object.member("port") << probe.port;
    object.text("serialNumber", probe.serialNumber);
    object.text("productName", probe.productName);
    object.text("manufacturer", probe.manufacturer);
    object.text("firmwareVersion", probe.firmwareVersion);
    object.text("productionDate", probe.productionDate);
    object.raw("settings", probe.settings);
    object.raw("spectrum", probe.spectrum);
    object.raw("rate", probe.rate);
}

void writeUnit(std::ostringstream& out, const SimulatedUnit& unit)
{
    JsonObject object(out);
    object.member("serial") << quoted(unit.serial);
    object.member("mode") << quoted(unit.mode);
    object.member("scaPower") << (unit.scaPower ? "true" : "false");
    object.member("unplugged") << (unit.unplugged ? "true" : "false");
    object.member("maxSteps") << unit.maxSteps;
    object.member("dwellTime") << unit.dwellTime;
    object.list("probes", unit.probes, &writeProbe);
}

// Walks the log oldest first and keeps a SetParam only when its result is 0, so a refused write
// never reaches the matches test or the returned pairs.
std::vector<std::pair<int, int>> writesWhere(const std::function<bool(const control::CallRecord&)>& matches)
{
    std::vector<std::pair<int, int>> writes;
    for (const auto& record : control::callLog())
        if (record.function == "SetParam" && record.result == 0 && matches(record))
            writes.emplace_back(record.parameterId, record.intValue());
    return writes;
}

} // namespace

std::string configurationJson(const SimulatedUnits& units)
{
    std::ostringstream out;
    // With 17 significant digits a double reads back as the same value: 0.1 is written as
    // 0.10000000000000001, where the stream's default of six digits could round a dwell time.
    out.precision(std::numeric_limits<double>::max_digits10);
    {
        // The inner block ends the object before out.str() is taken; without it the text would
        // lack its closing brace.
        JsonObject object(out);
        object.member("seed") << units.seed;
        object.list("units", units.units, &writeUnit);
        object.raw("extraDevices", units.extraDevices);
    }
    return out.str();
}

testing::AssertionResult loadSimulatedUnits(const SimulatedUnits& units)
{
    const std::string json = configurationJson(units);
    std::string error;
    if (!control::loadConfiguration(json, &error))
        return testing::AssertionFailure() << "configuration refused: " << error << "\n" << json;
    return testing::AssertionSuccess();
}

// EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
// returning void. The caller goes on after a failure and must check for 0 if it matters.
int openUnit(const std::string& name, int deviceType)
{
    int handle = 0;
    const int result = OpenDevice(name.c_str(), deviceType, &handle);
    EXPECT_EQ(result, KOVLINK_OK) << name;
    return handle;
}

testing::AssertionResult openFirstSimulatedUnit(const SimulatedUnits& units, int* handle)
{
    if (units.units.empty())
        return testing::AssertionFailure() << "no unit described";
    if (testing::AssertionResult loaded = loadSimulatedUnits(units); !loaded)
        return loaded;
    // Discovery runs before GetDeviceInfo, which is then asked for index 0 of its list. The handle
    // is written only once the serial has matched; on an earlier failure it keeps the caller's
    // value.
    if (FindDevicesEx(0, 0, 0) < 1)
        return testing::AssertionFailure() << "discovery found no device";
    char name[256] = {};
    char text[256] = {};
    char serial[256] = {};
    int type = 0;
    const int info = GetDeviceInfo(0, name, sizeof name, text, sizeof text, serial, sizeof serial, &type);
    if (info != KOVLINK_OK)
        return testing::AssertionFailure() << "GetDeviceInfo returned " << info;
    const std::string& expected = units.units.front().serial;
    if (serial != expected)
        return testing::AssertionFailure() << "first device is " << serial << ", not " << expected;
    *handle = openUnit(name, type);
    if (*handle == 0)
        return testing::AssertionFailure() << "the first device did not open";
    // Cleared last, since discovery and opening are calls on the library too.
    control::clearCallLog();
    return testing::AssertionSuccess();
}

void powerOn(int handle)
{
    // A failed ASSERT leaves only this helper; the calling test continues unless it checks for
    // fatal failures itself.
    ASSERT_EQ(setInt(handle, DEF_VARNOK_PARAM_SCA_POWER, 1), KOVLINK_OK);
}

void selectPort(int handle, int port)
{
    ASSERT_EQ(setInt(handle, DEF_VARNOK_PARAM_PORT, port), KOVLINK_OK);
}

int setInt(int handle, int parameterId, std::int32_t value)
{
    return SetParam(handle, parameterId, &value, 4);
}

int setFloat(int handle, int parameterId, float value)
{
    return SetParam(handle, parameterId, &value, 4);
}

std::int32_t getInt(int handle, int parameterId)
{
    // Preset so that a refused read does not pass for a genuine 0.
    std::int32_t value = -12345;
    EXPECT_EQ(GetParam(handle, parameterId, &value, 4), KOVLINK_OK) << "id " << parameterId;
    return value;
}

std::string getText(int handle, int parameterId)
{
    // One byte longer than the size given to the library and zeroed, so the text is terminated
    // even when all KOVLINK_TEXT_SIZE bytes are filled.
    char text[KOVLINK_TEXT_SIZE + 1] = {};
    EXPECT_EQ(GetParam(handle, parameterId, text, KOVLINK_TEXT_SIZE), KOVLINK_OK) << "id " << parameterId;
    return std::string(text);
}

McsRecord getRecord(int handle, int parameterId)
{
    McsRecord record{};
    // Words the library leaves unwritten stay -7 and so differ from a real count of 0.
    record.fill(-7);
    EXPECT_EQ(GetParam(handle, parameterId, record.data(), KOVLINK_MCS_RECORD_SIZE), KOVLINK_OK)
        << "id " << parameterId;
    return record;
}

std::uint32_t countOf(const McsRecord& record, int port)
{
    // The record's words are signed; the cast restores large counts, so a stored -1 reads as
    // 4294967295. The port is not range checked.
    return static_cast<std::uint32_t>(record[static_cast<std::size_t>(KOVLINK_MCS_WORD_FIRST_COUNT + port)]);
}

std::int32_t probeValue(const std::string& unitSerial, int port, int parameterId)
{
    std::int32_t value = 0;
    EXPECT_TRUE(control::probeValue(unitSerial, port, parameterId, &value)) << "id " << parameterId;
    return value;
}

std::int32_t storedProbeValue(const std::string& unitSerial, int port, int parameterId)
{
    std::int32_t value = 0;
    EXPECT_TRUE(control::storedProbeValue(unitSerial, port, parameterId, &value)) << "id " << parameterId;
    return value;
}

void setProbeValue(const std::string& unitSerial, int port, int parameterId, std::int32_t value)
{
    ASSERT_TRUE(control::setProbeValue(unitSerial, port, parameterId, value)) << "id " << parameterId;
}

void setProbeText(const std::string& unitSerial, int port, int parameterId, const std::string& bytes)
{
    ASSERT_TRUE(control::setProbeText(unitSerial, port, parameterId, bytes)) << "id " << parameterId;
}

std::uint32_t unitValue(const std::string& unitSerial, int parameterId)
{
    std::uint32_t value = 0;
    EXPECT_TRUE(control::unitValue(unitSerial, parameterId, &value)) << "id " << parameterId;
    return value;
}

void refuse(const char* function, int parameterId, const std::string& unit, int port,
            control::Fault::When when, int nth)
{
    control::Fault fault;
    fault.function = function;
    fault.parameterId = parameterId;
    fault.unitSerial = unit;
    fault.port = port;
    fault.when = when;
    fault.nth = nth;
    // An id of 0 from injectFault counts as failure. The fault outlives this call, until faults
    // are cleared or units are loaded.
    ASSERT_NE(control::injectFault(fault), 0);
}

// Refused calls are listed too, unlike in acceptedWrites().
std::vector<std::pair<std::string, int>> parameterCalls()
{
    std::vector<std::pair<std::string, int>> calls;
    for (const auto& record : control::callLog())
        calls.emplace_back(record.function, record.parameterId);
    return calls;
}

std::vector<std::pair<int, int>> acceptedWrites()
{
    return writesWhere([](const control::CallRecord&) { return true; });
}

std::vector<std::pair<int, int>> writesOn(int handle)
{
    return writesWhere([handle](const control::CallRecord& record) { return record.handle == handle; });
}

std::vector<std::pair<int, int>> probeWrites()
{
    return writesWhere(
        [](const control::CallRecord& record) { return record.parameterId != DEF_VARNOK_PARAM_PORT; });
}

control::CallRecord lastWrite(int parameterId)
{
    control::CallRecord last;
    // Later matches overwrite earlier ones, and the result is not looked at, so this may be a
    // refused write.
    for (const auto& record : control::callLog())
        if (record.function == "SetParam" && record.parameterId == parameterId)
            last = record;
    return last;
}

int calls(const char* function, int parameterId)
{
    int count = 0;
    // Any negative parameterId matches every id; refused calls count as well.
    for (const auto& record : control::callLog())
        if (record.function == function && (parameterId < 0 || record.parameterId == parameterId))
            ++count;
    return count;
}

std::vector<unsigned> countRatesRead()
{
    std::vector<unsigned> rates;
    for (const auto& record : control::callLog())
        if (record.function == "GetParam" && record.parameterId == DEF_VARNOK_PARAM_COUNT_RATE && record.result == 0)
            rates.push_back(static_cast<unsigned>(record.intValue()));
    return rates;
}

// Loads the built-in configuration, so a derived fixture must call this before loading its own
// units, or they would be replaced.
void SimulatorTest::SetUp()
{
    control::useManualClock(0.0);
    control::setCallLogCapacity(control::defaultCallLogCapacity);
    control::loadDefaultConfiguration();
}

void SimulatorTest::TearDown()
{
    control::clearFaults();
    // The source is reset before switching back, so the wall clock does not resume on one a test
    // had set.
    control::setWallClockSource(nullptr);
    control::useWallClock();
}

void OpenedUnitTest::TearDown()
{
    // Runs even when opening failed and the handle is still 0; the result is ignored. The base
    // teardown comes last, so the unit is closed while the test's clock is still in place.
    CloseDevice(handle);
    SimulatorTest::TearDown();
}
