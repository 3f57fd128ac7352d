// Small helpers for the device library tests: typed parameter access and a
// fixture on the built-in units with a manual clock.
#pragma once

#include "kovlink.h"
#include "kovlink_control.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace kovlinktest {

using Record = std::array<std::int32_t, KOVLINK_MCS_RECORD_WORDS>;

// A failed open is recorded as a test failure, but the test goes on with whatever handle is
// returned, 0 unless OpenDevice wrote one. ASSERT macros cannot be used in a function that returns
// a value.
inline int openUnit(const std::string& name, int deviceType = KOVLINK_DEVICE_TYPE_VARNOK6)
{
    int handle = 0;
    const int result = OpenDevice(name.c_str(), deviceType, &handle);
    EXPECT_EQ(result, KOVLINK_OK) << name;
    return handle;
}

inline int setInt(int handle, int id, std::int32_t value)
{
    return SetParam(handle, id, &value, 4);
}

inline int setFloat(int handle, int id, float value)
{
    return SetParam(handle, id, &value, 4);
}

inline std::int32_t getInt(int handle, int id)
{
    // If GetParam writes nothing, the caller sees this value and not a plausible 0.
    std::int32_t value = -12345;
    EXPECT_EQ(GetParam(handle, id, &value, 4), KOVLINK_OK) << "id " << id;
    return value;
}

inline std::string getText(int handle, int id)
{
    // The extra zero byte ends the text even when all KOVLINK_TEXT_SIZE bytes are filled.
    char text[KOVLINK_TEXT_SIZE + 1] = {};
    EXPECT_EQ(GetParam(handle, id, text, KOVLINK_TEXT_SIZE), KOVLINK_OK) << "id " << id;
    return std::string(text);
}

inline Record getRecord(int handle, int id)
{
    Record record{};
    // Words that the call leaves unwritten stay at -7 and can be told from real zeros.
    record.fill(-7);
    EXPECT_EQ(GetParam(handle, id, record.data(), KOVLINK_MCS_RECORD_SIZE), KOVLINK_OK) << "id " << id;
    return record;
}

inline std::uint32_t countOf(const Record& record, int port)
{
    // The cast reads the signed word as an unsigned count, so a stored -1 stands for 4294967295.
    return static_cast<std::uint32_t>(record[KOVLINK_MCS_WORD_FIRST_COUNT + port]);
}

// A failing ASSERT leaves only this helper; the calling test continues.
inline void powerOn(int handle)
{
    ASSERT_EQ(setInt(handle, DEF_VARNOK_PARAM_SCA_POWER, 1), KOVLINK_OK);
}

inline void selectPort(int handle, int port)
{
    ASSERT_EQ(setInt(handle, DEF_VARNOK_PARAM_PORT, port), KOVLINK_OK);
}

// Every test starts on a freshly loaded configuration, a manual clock at 0
// and a call log of the default capacity.
class KovlinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kovlink::control::useManualClock(0.0);
        kovlink::control::setCallLogCapacity(kovlink::control::defaultCallLogCapacity);
        kovlink::control::loadDefaultConfiguration();
    }

    void load(const std::string& json)
    {
        std::string error;
        ASSERT_TRUE(kovlink::control::loadConfiguration(json, &error)) << error;
    }

    static void advance(double seconds) { kovlink::control::advanceClock(seconds); }
};

} // namespace kovlinktest
