#include "simulatedunits.h"

#include "kovlink.h"
#include "kovlink_control.h"

#include <cstring>

testing::AssertionResult openFirstSimulatedUnit(const std::string& configuration, const char* expectedSerial,
                                                int* handle)
{
    std::string error;
    if (!kovlink::control::loadConfiguration(configuration, &error))
        return testing::AssertionFailure() << "configuration refused: " << error;
    if (FindDevicesEx(0, 0, 0) < 1)
        return testing::AssertionFailure() << "discovery found no device";
    char name[256] = {};
    char text[256] = {};
    char serial[256] = {};
    int type = 0;
    const int info = GetDeviceInfo(0, name, sizeof name, text, sizeof text, serial, sizeof serial, &type);
    if (info != 0)
        return testing::AssertionFailure() << "GetDeviceInfo returned " << info;
    if (std::strcmp(serial, expectedSerial) != 0)
        return testing::AssertionFailure() << "first device is " << serial << ", not " << expectedSerial;
    const int opened = OpenDevice(name, type, handle);
    if (opened != 0)
        return testing::AssertionFailure() << "OpenDevice returned " << opened;
    kovlink::control::clearCallLog();
    return testing::AssertionSuccess();
}
