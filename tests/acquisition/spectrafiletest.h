#pragma once

#include "kovlink.h"
#include "mainwindowtest.h"
#include "ostrelprobewidget.h"
#include "ostrelspectrumplotwidget.h"
#include "spectrafilecontent.h"

#include <array>
#include <map>

// A main window over simulated units, and the spectra files it writes at
// hand.
class SpectraFileTest : public MainWindowTest, public SpectraFileContent {
protected:
    void connectUnits(const std::vector<SimulatedUnit>& configuration)
    {
        loadUnits(configuration);
        action("&Connect")->trigger();
        ASSERT_EQ(window->connectedUnits().size(), static_cast<int>(configuration.size()));
    }
    // A main window started afresh, as after a restart of the program.
    void restartWindow() { window = std::make_unique<OstrelMainWindow>(); }

    OstrelWidget* unitAt(int index) const { return window->connectedUnits()[index]; }
    OstrelSpectrumPlotWidget* plot(int unit, int port) const
    {
        return unitAt(unit)->probes[static_cast<std::size_t>(port)]->spectrumPlot;
    }
    void save() { window->saveSpectrumFile(QString()); }

    // The finished steps of a unit's port since its last clear, as a map of
    // step -> count like stepCounts.
    static std::map<std::uint32_t, std::uint32_t> truth(const std::string& unitSerial, int port)
    {
        std::map<std::uint32_t, std::uint32_t> counts;
        const std::vector<std::uint32_t> finished = kovlink::control::finishedStepCounts(unitSerial, port);
        for (std::size_t step = 0; step < finished.size(); ++step)
            counts.emplace(static_cast<std::uint32_t>(step), finished[step]);
        return counts;
    }
    // What the port of a connected unit counted up to now: the finished
    // steps, and the step in progress with its count so far when there is
    // one.
    std::map<std::uint32_t, std::uint32_t> counted(int unit, int port) const
    {
        std::map<std::uint32_t, std::uint32_t> counts = truth(unitAt(unit)->serialNumber.toStdString(), port);
        std::array<std::int32_t, 9> record{};
        EXPECT_EQ(GetParam(unitAt(unit)->deviceHandle, DEF_VARNOK_PARAM_CURRENT_COUNTS, record.data(), 36), 0);
        if (record[0] > 0)
            counts[static_cast<std::uint32_t>(record[7])] = static_cast<std::uint32_t>(record[1 + port]);
        return counts;
    }
};
