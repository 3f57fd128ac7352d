// Faults injected from the control interface and from the configuration.
#include "tests/support/simulatedunits.h"

#include <vector>

namespace control = kovlink::control;
using When = control::Fault::When;

namespace {

// Injects failures into the simulated library and checks which calls they hit, using the same
// public functions an application would call. The fixture opens unit 1701, powers it and selects
// port 0 before each test, so a read of the LLD succeeds until a fault is in place. The tests fill
// a control::Fault or load one with a configuration, then compare the returned codes with the
// expected ones. Output variables and values probed through the control interface show that a
// failed call changed nothing.
class Faults : public SimulatorTest {
protected:
    void SetUp() override
    {
        SimulatorTest::SetUp();
        unit = openUnit("VARNOK-1701");
        powerOn(unit);
        selectPort(unit, 0);
    }

    // The results of `calls` reads of the LLD.
    std::vector<int> lldReads(int calls)
    {
        std::vector<int> results;
        for (int i = 0; i < calls; ++i) {
            // Declared inside the loop, so each call starts again from the sentinel and a failed
            // read that wrote to it would show.
            std::int32_t value = -99;
            results.push_back(GetParam(unit, DEF_VARNOK_PARAM_LLD, &value, 4));
            if (results.back() != KOVLINK_OK) {
                EXPECT_EQ(value, -99);
            }
        }
        return results;
    }

    int unit = 0;
};

// nth counts from 1: Once with nth 3 lets two reads pass, fails the third and passes the fourth,
// while FromNthCall with nth 3 fails the third and fourth.
TEST_F(Faults, OnceAlwaysAndFromTheNthCall)
{
    const int ok = KOVLINK_OK, failed = -77;
    const struct {
        When when;
        int nth;
        std::vector<int> expected;
    } cases[] = {
        {When::Always, 1, {failed, failed, failed, failed}},
        {When::Once, 1, {failed, ok, ok, ok}},
        {When::Once, 3, {ok, ok, failed, ok}},
        {When::FromNthCall, 3, {ok, ok, failed, failed}},
    };
    for (const auto& c : cases) {
        control::Fault fault;
        fault.function = "GetParam";
        fault.parameterId = DEF_VARNOK_PARAM_LLD;
        fault.code = failed;
        fault.when = c.when;
        fault.nth = c.nth;
        const int id = control::injectFault(fault);
        ASSERT_GT(id, 0);
        // Placed before the counted reads on purpose of the count: if a call for another id were
        // counted too, Once with nth 3 would already fail at the second LLD read.
        EXPECT_EQ(getInt(unit, DEF_VARNOK_PARAM_ULD), 2047); // another id is not affected
        EXPECT_EQ(lldReads(4), c.expected) << static_cast<int>(c.when) << " " << c.nth;
        // Without the removal the Always fault of the first case would still fail the reads of the
        // later ones.
        control::removeFault(id);
        EXPECT_EQ(lldReads(1), std::vector<int>{ok});
    }
}

TEST_F(Faults, UnitAndPortFiltersAndAFailedWriteChangesNothing)
{
    control::Fault fault;
    fault.function = "SetParam";
    fault.unitSerial = "1701";
    fault.port = 2;
    // For a port selection the filter is compared with the port asked for, not the one in force:
    // port 0 is still selected and the call fails all the same.
    control::injectFault(fault);
    // Selecting port 2 fails, so the selection stays on port 0.
    EXPECT_EQ(setInt(unit, DEF_VARNOK_PARAM_PORT, 2), KOVLINK_ERROR_INJECTED);
    EXPECT_EQ(setInt(unit, DEF_VARNOK_PARAM_LLD, 222), KOVLINK_OK);
    std::int32_t value = 0;
    // The probe call names its port itself, so it proves that the write landed on port 0 without
    // relying on the selection.
    control::probeValue("1701", 0, DEF_VARNOK_PARAM_LLD, &value);
    EXPECT_EQ(value, 222);
    // Writes to the probe on port 2 fail once it is selected some other way.
    control::clearFaults();
    selectPort(unit, 2);
    // The fault can only return after the selection above, which it would refuse as well.
    control::injectFault(fault);
    EXPECT_EQ(setInt(unit, DEF_VARNOK_PARAM_LLD, 333), KOVLINK_ERROR_INJECTED);
    control::probeValue("1701", 2, DEF_VARNOK_PARAM_LLD, &value);
    EXPECT_EQ(value, 100);
    EXPECT_EQ(getInt(unit, DEF_VARNOK_PARAM_LLD), 100); // reads are another function
    // The other unit is not affected.
    const int other = openUnit("VARNOK-1702");
    powerOn(other);
    selectPort(other, 2);
    EXPECT_EQ(setInt(other, DEF_VARNOK_PARAM_SCA_POWER, 1), KOVLINK_OK);
}

TEST_F(Faults, AFaultWithoutFunctionHitsEveryCallOfItsUnit)
{
    control::Fault fault;
    fault.unitSerial = "1701";
    fault.code = KOVLINK_ERROR_NO_DEVICE;
    control::injectFault(fault);
    int status = -1;
    EXPECT_EQ(GetAcquisitionStatus(unit, &status), KOVLINK_ERROR_NO_DEVICE);
    // The failed status call must leave the -1 in place.
    EXPECT_EQ(status, -1);
    EXPECT_EQ(StartAcquisition(unit), KOVLINK_ERROR_NO_DEVICE);
    EXPECT_EQ(ClearAll(unit), KOVLINK_ERROR_NO_DEVICE);
    EXPECT_EQ(SaveSettings(unit), KOVLINK_ERROR_NO_DEVICE);
    EXPECT_EQ(CloseDevice(unit), KOVLINK_ERROR_NO_DEVICE);
    EXPECT_TRUE(control::isUnitOpen("1701")); // a failed close keeps the handle
    const int other = openUnit("VARNOK-1702");
    EXPECT_EQ(GetAcquisitionStatus(other, &status), KOVLINK_OK);
    // Misuse still gets its own code.
    EXPECT_EQ(GetParam(unit, 2, &status, 4), KOVLINK_ERROR_UNKNOWN_PARAMETER);
    control::clearFaults();
    EXPECT_EQ(CloseDevice(unit), KOVLINK_OK);
}

TEST_F(Faults, DiscoveryFaults)
{
    control::Fault fault;
    fault.function = "FindDevicesEx";
    fault.code = -3;
    fault.when = When::Once;
    control::injectFault(fault);
    EXPECT_EQ(FindDevicesEx(2, 100, 1), -3);
    // The Once fault is used up by the first search, so this one gets its normal answer of five
    // entries.
    EXPECT_EQ(FindDevicesEx(2, 100, 1), 5);

    fault.function = "GetDeviceInfo";
    fault.unitSerial = "1702";
    fault.when = When::Always;
    fault.code = -9;
    control::injectFault(fault);
    char name[256] = "untouched", text[256], serial[256];
    int type = 0;
    EXPECT_EQ(GetDeviceInfo(0, name, 255, text, 255, serial, 255, &type), KOVLINK_OK);
    EXPECT_EQ(GetDeviceInfo(1, name, 255, text, 255, serial, 255, &type), -9);
    // The filter for serial 1702 matches the entries at index 1 and index 2 alike.
    EXPECT_EQ(GetDeviceInfo(2, name, 255, text, 255, serial, 255, &type), -9);
    // Index 0 wrote this name, and the two failed calls neither cleared nor replaced it.
    EXPECT_STREQ(name, "VARNOK-1701");
}

// injectFault answers 0 for a fault it does not take; accepted ones get an id above 0. A code of
// KOVLINK_OK would be no failure, and nth has no call number 0.
TEST_F(Faults, RefusedFaults)
{
    control::Fault fault;
    fault.code = KOVLINK_OK;
    EXPECT_EQ(control::injectFault(fault), 0);
    fault.code = -1;
    fault.nth = 0;
    EXPECT_EQ(control::injectFault(fault), 0);
    // Had either fault been taken, it would have hit this read, as it carries no filter.
    EXPECT_EQ(getInt(unit, DEF_VARNOK_PARAM_LLD), 100);
}

TEST_F(Faults, FaultsFromTheConfiguration)
{
    std::string error;
    ASSERT_TRUE(control::loadConfiguration(
        R"({"units": [{"serial": "1770", "scaPower": true, "probes": [{"port": 1}]}],
            "faults": [{"function": "GetParam", "parameterId": 11, "unit": "1770", "code": -21, "when": "fromNth", "nth": 2},
                       {"function": "OpenDevice", "code": -22, "when": "once"}]})",
        &error))
        << error;
    int handle = 0;
    // This open uses up the Once fault, which is why openUnit succeeds two lines further on.
    EXPECT_EQ(OpenDevice("VARNOK-1770", KOVLINK_DEVICE_TYPE_VARNOK6, &handle), -22);
    EXPECT_EQ(handle, 0);
    handle = openUnit("VARNOK-1770");
    McsRecord record{};
    EXPECT_EQ(GetParam(handle, DEF_VARNOK_PARAM_MCS_DATA, record.data(), 36), KOVLINK_OK);
    EXPECT_EQ(GetParam(handle, DEF_VARNOK_PARAM_MCS_DATA, record.data(), 36), -21);
    EXPECT_EQ(GetParam(handle, DEF_VARNOK_PARAM_MCS_DATA, record.data(), 36), -21);
    // The fault is bound to one parameter id, so a read of another id with the same record size
    // still works.
    EXPECT_EQ(GetParam(handle, DEF_VARNOK_PARAM_CURRENT_COUNTS, record.data(), 36), KOVLINK_OK);
    control::loadDefaultConfiguration(); // loading clears the faults
    handle = openUnit("VARNOK-1701");
    EXPECT_EQ(GetParam(handle, DEF_VARNOK_PARAM_MCS_DATA, record.data(), 36), KOVLINK_OK);
}

} // namespace
