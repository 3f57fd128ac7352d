#pragma once

#include "kovlink_control.h"
#include "modaldialog.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class OstrelWidget;

// One simulated unit of a test configuration.
struct SimulatedUnit {
    std::string serial;
    std::string mode = "master";
    bool scaPower = false;
    bool unplugged = false;
    unsigned maxSteps = 0;
    double dwellTime = 1.0;
    // The JSON array of the unit's probes.
    std::string probes = R"([{"port": 0, "serialNumber": "P0-1"}, {"port": 2, "serialNumber": "P2-1"}])";
};

// Base of the acquisition tests: a manual simulation clock, no wait after a
// power switch, and helpers for the simulated units and the call log (modal
// dialogs: whenModal of the test support).
class AcquisitionTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void loadUnits(const std::vector<SimulatedUnit>& units, const std::string& extraDevices = "[]");
    // Opens the one unit discovery lists in a new unit widget of index 0,
    // then empties the call log.
    static void openOnlyUnit(std::unique_ptr<OstrelWidget>& unit);
    // Makes every matching call fail (when "always"), or only the nth one.
    static void refuse(const char* function, int parameterId, const std::string& unit = std::string(),
                       int port = -1, kovlink::control::Fault::When when = kovlink::control::Fault::When::Always,
                       int nth = 1);

    // The successful SetParam calls on a handle as (id, first word) pairs.
    static std::vector<std::pair<int, int>> writesOn(int handle);
    static std::uint32_t unitValue(const std::string& serial, int parameterId);
    // "text | informative text" of every box shown so far.
    static QStringList boxes();

    int powerWaits = 0;
};
