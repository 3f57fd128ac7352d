// The first library call of a process loads the units of the file named by
// KOVLINK_SIM_CONFIG. This runs in its own test program, before any other
// call to the library.
#include "kovlink/kovlink.h"
#include "kovlink/kovlink_control.h"
#include "tests/support/testenvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>

TEST(SimulationEnvironment, TheFirstCallLoadsTheNamedConfiguration)
{
    const QString path = TestEnvironment::homeDir() + "/units.json";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"units": [{"serial": "1730"}, {"serial": "1731", "unplugged": true}, {"serial": "1732"}]})");
    file.close();
    ASSERT_EQ(setenv(kovlink::control::configurationVariable, QFile::encodeName(path).constData(), 1), 0);

    ASSERT_EQ(FindDevicesEx(2, 100, 1), 2);
    char name[256], text[256], serial[256];
    int type = 0;
    ASSERT_EQ(GetDeviceInfo(1, name, 255, text, 255, serial, 255, &type), KOVLINK_OK);
    EXPECT_STREQ(serial, "1732");
    EXPECT_STREQ(name, "VARNOK-1732");
    EXPECT_EQ(type, KOVLINK_DEVICE_TYPE_VARNOK6);
}
