#pragma once

#include "tests/support/simulatedunits.h"

#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class OstrelSpectrumPlotWidget;
class OstrelWidget;

// Base of the acquisition program's tests over simulated units: the
// simulator of SimulatorTest, and no wait after a power switch (the waits
// asked for are counted instead).
class AcquisitionTest : public SimulatorTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the units with the seed of the acquisition tests, and the entries
    // discovery lists after them (a JSON array; empty for none).
    static void loadUnits(const std::vector<SimulatedUnit>& units, const std::string& extraDevices = std::string());
    // Opens the one unit discovery lists in a new unit widget of index 0,
    // then empties the call log.
    static void openOnlyUnit(std::unique_ptr<OstrelWidget>& unit);
    // The spectrum plot of a port of a unit widget.
    static OstrelSpectrumPlotWidget* plotOf(const OstrelWidget& unit, int port);
    // "text | informative text" of every box shown so far.
    static QStringList boxes();

    int powerWaits = 0;
};
