// Discovery and opening, unplugged units, the configuration and the call log.
#include "tests/support/simulatedunits.h"

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace control = kovlink::control;

namespace {

// One entry as the library lists it; repeated units and other device types are kept.
struct Listed {
    std::string name;
    std::string serial;
    int type;
};

std::vector<Listed> discover()
{
    // The search returns the number of entries, which are then read by their index from 0.
    const int count = FindDevicesEx(2, 100, 1);
    std::vector<Listed> devices;
    for (int i = 0; i < count; ++i) {
        // Each buffer is one byte longer than the size passed and starts zeroed, so the texts end
        // in any case.
        char name[256] = {}, text[256] = {}, serial[256] = {};
        int type = 0;
        EXPECT_EQ(GetDeviceInfo(i, name, 255, text, 255, serial, 255, &type), KOVLINK_OK);
        devices.push_back({name, serial, type});
    }
    return devices;
}

using Discovery = SimulatorTest;

TEST_F(Discovery, TheBuiltInUnitsAreListedWithTheEntriesAProgramMustSkip)
{
    const std::vector<Listed> devices = discover();
    ASSERT_EQ(devices.size(), 5u);
    EXPECT_EQ(devices[0].name, "VARNOK-1701");
    EXPECT_EQ(devices[0].serial, "1701");
    EXPECT_EQ(devices[0].type, KOVLINK_DEVICE_TYPE_VARNOK6);
    EXPECT_EQ(devices[1].serial, "1702");
    EXPECT_EQ(devices[2].serial, "1702"); // listed twice
    EXPECT_EQ(devices[3].type, KOVLINK_DEVICE_TYPE_OTHER);
    EXPECT_EQ(devices[4].serial, "1801");

    char name[256], text[256], serial[256];
    int type = 0;
    // One past the last of the five entries.
    EXPECT_EQ(GetDeviceInfo(5, name, 255, text, 255, serial, 255, &type), KOVLINK_ERROR_INDEX);
    EXPECT_EQ(GetDeviceInfo(-1, name, 255, text, 255, serial, 255, &type), KOVLINK_ERROR_INDEX);
    EXPECT_EQ(GetDeviceInfo(0, name, 255, text, 255, nullptr, 255, &type), KOVLINK_ERROR_NULL_POINTER);

    // A short buffer gets a cut text that still ends with a zero byte.
    char shortName[5] = {'#', '#', '#', '#', '#'};
    // A size of 4 holds three characters and the zero byte. The fifth character must still be '#',
    // which shows that nothing was written beyond the given size.
    ASSERT_EQ(GetDeviceInfo(0, shortName, 4, text, 255, serial, 255, &type), KOVLINK_OK);
    EXPECT_EQ(std::string(shortName), "VAR");
    EXPECT_EQ(shortName[4], '#');
}

TEST_F(Discovery, OpeningTakesTheNameAndTypeAsDiscoveredAndOneHandleAtATime)
{
    int handle = 0;
    // Name and type must both match. The entry of the other type is listed by the search, yet it
    // cannot be opened even with its own name and type.
    EXPECT_EQ(OpenDevice("VARNOK-1701", KOVLINK_DEVICE_TYPE_OTHER, &handle), KOVLINK_ERROR_NO_DEVICE);
    EXPECT_EQ(OpenDevice("VARNOK-9999", KOVLINK_DEVICE_TYPE_VARNOK6, &handle), KOVLINK_ERROR_NO_DEVICE);
    EXPECT_EQ(OpenDevice("DEVICE-1799", KOVLINK_DEVICE_TYPE_OTHER, &handle), KOVLINK_ERROR_NO_DEVICE);
    EXPECT_EQ(OpenDevice(nullptr, KOVLINK_DEVICE_TYPE_VARNOK6, &handle), KOVLINK_ERROR_NULL_POINTER);
    EXPECT_EQ(OpenDevice("VARNOK-1701", KOVLINK_DEVICE_TYPE_VARNOK6, nullptr), KOVLINK_ERROR_NULL_POINTER);
    // None of the failed calls wrote a handle.
    EXPECT_EQ(handle, 0);
    const int first = openUnit("VARNOK-1701");
    EXPECT_TRUE(control::isUnitOpen("1701"));
    EXPECT_EQ(OpenDevice("VARNOK-1701", KOVLINK_DEVICE_TYPE_VARNOK6, &handle), KOVLINK_ERROR_DEVICE_BUSY);
    ASSERT_EQ(CloseDevice(first), KOVLINK_OK);
    EXPECT_FALSE(control::isUnitOpen("1701"));
    const int second = openUnit("VARNOK-1701");
    // The unit gets a different handle when it is opened again, so the closed one does not come to
    // mean the new connection.
    EXPECT_NE(second, first);
}

TEST_F(Discovery, AnUnpluggedUnitVanishesButKeepsCounting)
{
    const int master = openUnit("VARNOK-1701");
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    control::unplugUnit("1702");
    control::unplugUnit("1701");
    const std::vector<Listed> devices = discover();
    ASSERT_EQ(devices.size(), 2u); // the second listing of 1702 went with it
    EXPECT_EQ(devices[0].serial, "1799");
    int status = 0;
    std::int32_t value = 0;
    // The handle stays assigned while the unit is unplugged, but these calls through it find no
    // device. It works again, without reopening, once the unit is back.
    EXPECT_EQ(GetAcquisitionStatus(master, &status), KOVLINK_ERROR_NO_DEVICE);
    EXPECT_EQ(GetParam(master, DEF_VARNOK_PARAM_SCA_POWER, &value, 4), KOVLINK_ERROR_NO_DEVICE);
    EXPECT_EQ(SaveSettings(master), KOVLINK_ERROR_NO_DEVICE);
    int handle = 0;
    EXPECT_EQ(OpenDevice("VARNOK-1702", KOVLINK_DEVICE_TYPE_VARNOK6, &handle), KOVLINK_ERROR_NO_DEVICE);
    // The run started before the unplugging goes on, and three steps are finished by the time the
    // unit returns.
    advance(3.5);
    control::plugUnit("1701");
    EXPECT_EQ(GetAcquisitionStatus(master, &status), KOVLINK_OK);
    EXPECT_EQ(status, KOVLINK_STATUS_ACQUIRING);
    EXPECT_EQ(control::currentStepIndex("1701"), 3u);

    // Closing an unplugged unit's handle still lets go of it.
    control::unplugUnit("1701");
    // The call reports the missing device and still releases the unit; otherwise opening it again
    // below would answer that it is busy.
    EXPECT_EQ(CloseDevice(master), KOVLINK_ERROR_NO_DEVICE);
    EXPECT_FALSE(control::isUnitOpen("1701"));
    control::plugUnit("1701");
    EXPECT_NE(openUnit("VARNOK-1701"), 0);
}

TEST_F(Discovery, AConfigurationThatDoesNotLoadSaysWhyAndChangesNothing)
{
    // The second member is a text that the error must contain: usually the path of the faulty
    // member, with list positions counted from 0, and sometimes the reason too. Several cases
    // probe numeric limits. 1e308 twice adds up to more than the largest double, about 1.8e308,
    // and 1e999 does not fit a double at all, so that the configuration as a whole is refused. A
    // dwell time of 9e-6 is too short, while the counting tests load a unit with 1e-5.
    const struct {
        const char* json;
        const char* named;
    } cases[] = {
        {"{", "configuration"},
        {"[]", "configuration"},
        {R"({"units": [{"serial": "1750", "colour": "red"}]})", "units[0]: unknown member \"colour\""},
        {R"({"units": [{"name": "X"}]})", "units[0].serial: missing"},
        {R"({"units": [{"serial": "1750"}, {"serial": "1750"}]})", "units[1].serial"},
        {R"({"units": [{"serial": "1750", "probes": [{"port": 6}]}]})", "units[0].probes[0].port"},
        {R"({"units": [{"serial": "1750", "probes": [{"port": 1}, {"port": 1}]}]})", "units[0].probes[1].port"},
        {R"({"units": [{"serial": "1750", "dwellTime": 0}]})", "units[0].dwellTime"},
        {R"({"units": [{"serial": "1750", "mode": "boss"}]})", "units[0].mode"},
        {R"({"units": [{"serial": "1750", "probes": [{"port": 0, "settings": {"lld": 4000}}]}]})",
         "units[0].probes[0].settings.lld"},
        {R"({"units": [{"serial": "1750", "probes": [{"port": 0, "productName": ")"
         "12345678901234567890123456789012345678901234567890123456789012345" R"("}]}]})",
         "units[0].probes[0].productName"},
        {R"({"units": [{"serial": "1750", "probes": [{"port": 0, "rate": {"period": 5, "peaks": [{"width": 9}]}}]}]})",
         "units[0].probes[0].rate.peaks[0].width"},
        {R"({"clockSpeed": 1e300})", "clockSpeed: must be a finite number above 0 and at most 1e+06"},
        {R"({"clockSpeed": 1000001})", "clockSpeed"},
        {R"({"units": [{"serial": "1750", "dwellTime": 9e-6}]})", "units[0].dwellTime"},
        {R"({"units": [{"serial": "1750", "probes": [{"port": 0, "rate": {"background": 1e308,)"
         R"( "peaks": [{"height": 1e308}]}}]}]})",
         "units[0].probes[0].rate.peaks[0].height: the rates must add up to a finite number"},
        {R"({"units": [{"serial": "1750", "probes": [{"port": 0, "rate": {"peaks": [{"height": 1e300,)"
         R"( "width": 1e300}]}}]}]})",
         "units[0].probes[0].rate.peaks[0].height"},
        {R"({"units": [{"serial": "1750", "probes": [{"port": 0, "spectrum": {"peaks": [{"weight": 1e308},)"
         R"( {"weight": 1e308}]}}]}]})",
         "units[0].probes[0].spectrum.peaks[1].weight: the weights must add up to a finite number"},
        {R"({"units": [{"serial": "1750", "probes": [{"port": 0, "rate": {"background": 1e999}}]}]})",
         "configuration"},
        {R"({"faults": [{"function": "GetParm"}]})", "faults[0].function"},
        {R"({"faults": [{"code": 0}]})", "faults[0].code"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(control::loadConfiguration(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
    // The five built-in entries are still there, so no refused configuration replaced them.
    EXPECT_EQ(discover().size(), 5u);
}

TEST_F(Discovery, AConfigurationFileDescribesUnitsProbesAndSettings)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("units.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"units": [{"serial": "1760", "name": "Bench unit", "deviceType": 7, "scaPower": true,
        "maxSteps": 12, "probes": [{"port": 3, "productName": "Sidral-VR X", "firmwareVersion": "2.0.1",
        "settings": {"userId": "U", "coarseGain": 2, "fineGain": 100, "highVoltageRaw": 1000}}]}]})");
    // Closing writes out the buffered text before the library opens the file by its path.
    file.close();
    std::string error;
    ASSERT_TRUE(control::loadConfigurationFile(path.toStdString(), &error)) << error;
    const int unit = openUnit("Bench unit", 7);
    // The file names no mode; giving maxSteps is enough to select the one that ends after a number
    // of steps.
    EXPECT_EQ(getInt(unit, DEF_VARNOK_PARAM_ACQ_MODE), KOVLINK_ACQ_MODE_MASTER_STEPS);
    EXPECT_EQ(getInt(unit, DEF_VARNOK_PARAM_MAX_STEPS), 12);
    // The texts, gain and high voltage read below belong to the selected port, so this has to come
    // first.
    selectPort(unit, 3);
    EXPECT_EQ(getText(unit, DEF_VARNOK_PARAM_PRODUCT_NAME), "Sidral-VR X");
    // Coarse and fine gain come back in one number: 2 * 4096 + 100 = 8292.
    EXPECT_EQ(getInt(unit, DEF_VARNOK_PARAM_GAIN), 8292);
    EXPECT_EQ(getInt(unit, DEF_VARNOK_PARAM_HIGH_VOLTAGE), 1000);
    EXPECT_EQ(getText(unit, DEF_VARNOK_PARAM_USER_ID), "U");
    EXPECT_FALSE(control::loadConfigurationFile(folder.filePath("missing.json").toStdString(), &error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
}

TEST_F(Discovery, TheCallLogRecordsEveryCallWithinItsCapacity)
{
    const int unit = openUnit("VARNOK-1701");
    // Removes the entry of the opening call, so that index 0 is the call made by powerOn.
    control::clearCallLog();
    powerOn(unit);
    selectPort(unit, 0);
    const std::int32_t lld = getInt(unit, DEF_VARNOK_PARAM_LLD);
    std::int32_t wrong = 0;
    // A size of 3 for a value of 4 bytes is refused. The call is logged all the same, with its
    // error code and without data.
    GetParam(unit, DEF_VARNOK_PARAM_LLD, &wrong, 3);
    int status = -1;
    GetAcquisitionStatus(unit, &status);

    const std::vector<control::CallRecord> log = control::callLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].function, "SetParam");
    EXPECT_EQ(log[0].handle, unit);
    EXPECT_EQ(log[0].parameterId, DEF_VARNOK_PARAM_SCA_POWER);
    EXPECT_EQ(log[0].size, 4);
    EXPECT_EQ(log[0].intValue(), 1);
    // Entry 1 is the port selection, so the first read is entry 2.
    EXPECT_EQ(log[2].function, "GetParam");
    EXPECT_EQ(log[2].result, KOVLINK_OK);
    EXPECT_EQ(log[2].intValue(), lld);
    EXPECT_EQ(log[3].result, KOVLINK_ERROR_BUFFER_SIZE);
    EXPECT_TRUE(log[3].data.empty());
    EXPECT_EQ(log[4].function, "GetAcquisitionStatus");
    EXPECT_EQ(log[4].intValue(), status);

    control::setCallLogCapacity(3);
    // A smaller capacity shortens the existing log at once.
    EXPECT_EQ(control::callLog().size(), 3u);
    for (int i = 0; i < 10; ++i)
        getInt(unit, DEF_VARNOK_PARAM_ULD);
    EXPECT_EQ(control::callLog().size(), 3u);
    // When the log is full the oldest entries make room, and the newest stays at the back.
    EXPECT_EQ(control::callLog().back().parameterId, DEF_VARNOK_PARAM_ULD);
    // With capacity 0 nothing is recorded, and the entries already there are gone.
    control::setCallLogCapacity(0);
    getInt(unit, DEF_VARNOK_PARAM_ULD);
    EXPECT_TRUE(control::callLog().empty());
    control::setCallLogCapacity(control::defaultCallLogCapacity);
    FindDevicesEx(2, 100, 1);
    ASSERT_EQ(control::callLog().size(), 1u);
    // For a search the logged result is the number of entries found, not an error code.
    EXPECT_EQ(control::callLog()[0].result, 5);
    control::loadDefaultConfiguration();
    EXPECT_TRUE(control::callLog().empty());
}

TEST_F(Discovery, TheClockNeverRunsBackwards)
{
    const int unit = openUnit("VARNOK-1701");
    ASSERT_EQ(StartAcquisition(unit), KOVLINK_OK);
    control::useManualClock(10.5);
    EXPECT_EQ(control::currentStepIndex("1701"), 10u);
    EXPECT_DOUBLE_EQ(control::clockSeconds(), 10.5);
    // Only forward movement counts for the units. After 10.5 s of counting, setting the clock to 0
    // keeps the index at 10, and one more second brings it to 11.
    control::useManualClock(0.0); // set back: no time passes
    EXPECT_EQ(control::currentStepIndex("1701"), 10u);
    // A negative advance is ignored, so the clock then reads 1.0 and not -4.0.
    control::advanceClock(-5.0);
    control::advanceClock(1.0);
    EXPECT_EQ(control::currentStepIndex("1701"), 11u);
    EXPECT_DOUBLE_EQ(control::clockSeconds(), 1.0);
}

// The wall clock's seconds as the test moves them.
double wallSeconds = 0.0;
double testWallSeconds()
{
    return wallSeconds;
}

// A demonstration need not wait in real time: the configuration can speed up
// the wall clock; a configuration without the member leaves the clock alone.
TEST_F(Discovery, AConfigurationCanSpeedUpTheWallClock)
{
    wallSeconds = 500.0;
    control::setWallClockSource(testWallSeconds);
    std::string error;
    ASSERT_TRUE(control::loadConfiguration(R"({"clockSpeed": 1000, "units": [{"serial": "1701"}]})", &error))
        << error;
    const double start = control::clockSeconds();
    wallSeconds += 0.02;
    EXPECT_NEAR(control::clockSeconds() - start, 20.0, 1e-6);
    const int unit = openUnit("VARNOK-1701");
    ASSERT_EQ(StartAcquisition(unit), KOVLINK_OK);
    wallSeconds += 0.0035;
    EXPECT_EQ(control::currentStepIndex("1701"), 3u);

    control::useManualClock(3.0);
    ASSERT_TRUE(control::loadConfiguration(R"({"units": [{"serial": "1701"}]})", &error)) << error;
    EXPECT_DOUBLE_EQ(control::clockSeconds(), 3.0);
    EXPECT_FALSE(control::loadConfiguration(R"({"clockSpeed": 0})", &error));
    EXPECT_NE(error.find("clockSpeed"), std::string::npos) << error;
}

TEST_F(Discovery, AStatusOverrideIsAnsweredUntilRemoved)
{
    const int unit = openUnit("VARNOK-1701");
    int status = -1;
    // The override is answered as given, also for the plain numbers 3 and 8.
    for (int forced : {int{KOVLINK_STATUS_PAUSED}, 3, 8}) {
        control::overrideAcquisitionStatus("1701", forced);
        ASSERT_EQ(GetAcquisitionStatus(unit, &status), KOVLINK_OK);
        EXPECT_EQ(status, forced);
    }
    // The value -1 removes the override, and the unit, which was never started, answers with its
    // own status again.
    control::overrideAcquisitionStatus("1701", -1);
    ASSERT_EQ(GetAcquisitionStatus(unit, &status), KOVLINK_OK);
    EXPECT_EQ(status, 0);
}

} // namespace
