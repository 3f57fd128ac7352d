#pragma once

#include "acquisition/ostrelprobesetup.h"
#include "tests/support/simulatedunits.h"
#include "tests/support/widgetlookup.h"

#include <QPointer>
#include <QString>
#include <gtest/gtest.h>

// A powered simulated unit "1701" with four probes, on the manual clock, and
// the probe setup dialog opened on one of them as the probe widget opens it
// (without blocking on exec). Controls are reached by their object names.
//
//   port 0 "Sidral-VR 2", firmware 2.1.1: analogue output with the long range
//          list and TTL output; a peak at level 700 over a weak background
//   port 1 "Sidral 100", firmware 1.2.0: neither output
//   port 2 "Sidral/VR", firmware 1.1.0: analogue output with the short list
//   port 3 "Sidral 300": far more pulses per second than a signed 32-bit count
//          holds, all of them at the levels of the first scan window
class ProbeSetupTest : public OpenedUnitTest {
protected:
    static constexpr const char* unitSerial = "1701";
    enum Port { fullProbe = 0, plainProbe = 1, shortRangeProbe = 2, loudProbe = 3 };
    static constexpr const char* fullProbeSerial = "SV2-0701";

    void SetUp() override;
    void TearDown() override;

    // Makes the dialog for port, hands it the attached record and shows it;
    // the boxes and calls of opening are cleared afterwards.
    OstrelProbeSetup* open(int port = fullProbe);
    // The dialog without a probe: the record handed to it is not attached.
    OstrelProbeSetup* openWithoutProbe();

    template <class Control>
    Control* control(const char* name) const
    {
        return findControl<Control>(dialog.data(), name);
    }

    // Closes the dialog as the window's close button does; true when it
    // closed (it is then deleted).
    bool closeDialog();

    // One count-rate tick 250 ms later on the simulated clock.
    void tick();
    void ticks(int count);

    static int probeValue(int port, int parameterId) { return ::probeValue(unitSerial, port, parameterId); }
    static int storedProbeValue(int port, int parameterId) { return ::storedProbeValue(unitSerial, port, parameterId); }
    static void setProbeValue(int port, int parameterId, int value)
    {
        ::setProbeValue(unitSerial, port, parameterId, value);
    }

    QPointer<OstrelProbeSetup> dialog;
};
