// The one description of simulated units that every test uses reaches the
// simulator as written: texts of any bytes, the members left empty as the
// simulator's defaults, and a description the simulator refuses with its
// reason.
#include "tests/support/simulatedunits.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using SimulatedUnitDescription = OpenedUnitTest;

TEST_F(SimulatedUnitDescription, TextsAndSettingsReachTheSimulatorAsWritten)
{
    // Quotes, backslashes and control bytes would break a configuration
    // written as it stands; the discovered serial is checked on opening.
    SimulatedUnit unit{"U \"1\" \\ 2\x01", "master", true};
    unit.dwellTime = 0.1;
    unit.maxSteps = 40;
    unit.probes = {{3, "S\"N\\1", "Sidral\t7", R"({"userId": "Lab \"7\"", "lld": 5, "uld": 900})", "", "",
                    "Maker <&>", "1.2.3", "20240101"}};
    openFirstUnit({{unit}, 7});
    ASSERT_NE(handle, 0);

    EXPECT_EQ(getInt(handle, DEF_VARNOK_PARAM_MAX_STEPS), 40);
    EXPECT_EQ(getInt(handle, DEF_VARNOK_PARAM_ACQ_MODE), KOVLINK_ACQ_MODE_MASTER_STEPS);
    const std::int32_t dwellBits = getInt(handle, DEF_VARNOK_PARAM_DWELL_TIME);
    float dwell = 0.0f;
    std::memcpy(&dwell, &dwellBits, sizeof dwell);
    EXPECT_FLOAT_EQ(dwell, 0.1f);
    selectPort(handle, 3);
    const std::vector<std::pair<int, std::string>> texts = {
        {DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER, "S\"N\\1"}, {DEF_VARNOK_PARAM_PRODUCT_NAME, "Sidral\t7"},
        {DEF_VARNOK_PARAM_MANUFACTURER, "Maker <&>"},      {DEF_VARNOK_PARAM_FIRMWARE_VERSION, "1.2.3"},
        {DEF_VARNOK_PARAM_PRODUCTION_DATE, "20240101"},    {DEF_VARNOK_PARAM_USER_ID, "Lab \"7\""},
    };
    for (const auto& [id, text] : texts)
        EXPECT_EQ(getText(handle, id), text) << "id " << id;
    EXPECT_EQ(getInt(handle, DEF_VARNOK_PARAM_LLD), 5);
    EXPECT_EQ(getInt(handle, DEF_VARNOK_PARAM_ULD), 900);
}

TEST_F(SimulatedUnitDescription, WhatIsNotDescribedIsTheSimulatorsDefault)
{
    openFirstUnit({{SimulatedUnit{"1750"}}});
    ASSERT_NE(handle, 0);
    EXPECT_EQ(getInt(handle, DEF_VARNOK_PARAM_SCA_POWER), 0);
    EXPECT_EQ(getInt(handle, DEF_VARNOK_PARAM_ACQ_MODE), KOVLINK_ACQ_MODE_MASTER_ENDLESS);
    EXPECT_EQ(getInt(handle, DEF_VARNOK_PARAM_MAX_STEPS), 0);
    powerOn(handle);
    // The default probes on ports 0 and 2, with empty texts but their serial.
    const std::pair<int, const char*> probes[] = {{0, "P0-1"}, {2, "P2-1"}};
    for (const auto& [port, serial] : probes) {
        selectPort(handle, port);
        EXPECT_EQ(getText(handle, DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER), serial);
        EXPECT_EQ(getText(handle, DEF_VARNOK_PARAM_PRODUCT_NAME), "");
        EXPECT_EQ(getInt(handle, DEF_VARNOK_PARAM_LLD), 100);
    }
    selectPort(handle, 1);
    char text[KOVLINK_TEXT_SIZE] = {};
    EXPECT_EQ(GetParam(handle, DEF_VARNOK_PARAM_PRODUCT_NAME, text, KOVLINK_TEXT_SIZE), KOVLINK_ERROR_NO_PROBE);
}

TEST_F(SimulatedUnitDescription, ARefusedDescriptionSaysWhyAndLeavesTheUnitsAsTheyWere)
{
    ASSERT_TRUE(loadSimulatedUnits({{SimulatedUnit{"1751"}, SimulatedUnit{"1752"}}, 1,
                                    R"([{"name": "DEVICE-1799", "serial": "1799", "deviceType": 999}])"}));
    ASSERT_EQ(FindDevicesEx(0, 0, 0), 3);

    SimulatedUnit unit{"1753"};
    unit.probes = {{6, "P6"}};
    const testing::AssertionResult refused = loadSimulatedUnits({{unit}});
    EXPECT_FALSE(refused);
    EXPECT_NE(std::string(refused.message()).find("units[0].probes[0].port"), std::string::npos)
        << refused.message();
    EXPECT_EQ(FindDevicesEx(0, 0, 0), 3);
    EXPECT_FALSE(openFirstSimulatedUnit({{}}, &handle));
}

} // namespace
