/*
 * Builds a simulated unit with four probes, opens it and drives the probe setup dialog on a clock
 * the test moves by hand. SetUp() has to run before a dialog is opened, because open() attaches to
 * a port through the unit's handle. The other methods work on the dialog made last, which
 * TearDown() deletes before the unit is taken down.
 */
#include "tests/acquisition/probesetupfixture.h"

#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"

void ProbeSetupTest::SetUp()
{
    OpenedUnitTest::SetUp();
    SimulatedUnit unit{unitSerial, "master", true};
    // The loud probe's background of 3500000000 is above 2147483647, the largest signed 32-bit
    // value, but still fits an unsigned one (4294967295).
    unit.probes = {
        {fullProbe, fullProbeSerial, "Sidral-VR 2",
         R"({"userId": "Probe A", "highVoltageRaw": 2730, "coarseGain": 1, "fineGain": 2048, "lld": 200,
             "uld": 1800, "integralMode": 0, "analogOutputMode": 1, "cpsToVoltageGain": 12, "responseTime": 4,
             "ttlPulseDuration": 7})",
         R"({"background": 200000})",
         R"({"backgroundWeight": 0.2, "backgroundScale": 300, "referenceHighVoltage": 1000,
             "referenceCoarseGain": 1, "referenceFineGain": 2048,
             "peaks": [{"position": 700, "width": 35, "weight": 1.5}]})",
         "Example Instruments", "2.1.1", "20250314"},
        {plainProbe, "S100-0031", "Sidral 100", R"({"lld": 100, "uld": 2000, "ttlPulseDuration": 9})", "", "",
         "Example Instruments", "1.2.0", "20170215"},
        {shortRangeProbe, "SVR-0008", "Sidral/VR", R"({"cpsToVoltageGain": 3})", "", "", "Example Instruments",
         "1.1.0", "20221107"},
        {loudProbe, "S300-0001", "Sidral 300",
         R"({"highVoltageRaw": 2730, "coarseGain": 1, "fineGain": 2048, "lld": 0, "uld": 2047})",
         R"({"background": 3500000000})",
         R"({"backgroundWeight": 0, "referenceHighVoltage": 1000, "referenceCoarseGain": 1,
             "referenceFineGain": 2048, "peaks": [{"position": 24, "width": 1, "weight": 1}]})",
         "Example Instruments", "1.1.9", "20240101"},
    };
    openFirstUnit({{unit}, 4242});
}

void ProbeSetupTest::TearDown()
{
    // The guarded pointer is null once the dialog has closed and been deleted, and deleting null
    // does nothing.
    delete dialog.data();
    OpenedUnitTest::TearDown();
}

OstrelProbeSetup* ProbeSetupTest::open(int port)
{
    ProbeDevice record;
    // A failed attach is recorded, but the dialog is still made, with the record as it stands.
    EXPECT_TRUE(record.attach(handle, port));
    dialog = new OstrelProbeSetup(nullptr, QStringLiteral("Port A"));
    dialog->setDeviceSettings(record);
    dialog->show();
    TestEnvironment::messages().clear();
    kovlink::control::clearCallLog();
    return dialog;
}

// Unlike open(), this leaves the call log as it is.
OstrelProbeSetup* ProbeSetupTest::openWithoutProbe()
{
    dialog = new OstrelProbeSetup(nullptr, QStringLiteral("Port A"));
    dialog->setDeviceSettings(ProbeDevice());
    dialog->show();
    TestEnvironment::messages().clear();
    return dialog;
}

bool ProbeSetupTest::closeDialog()
{
    dialog->close();
    // Deletion on close is only queued by Qt. Running it here turns the guarded pointer null; a
    // dialog that refused to close keeps it set, and the result is false.
    runDeferredDeletes();
    return dialog.isNull();
}

void ProbeSetupTest::tick()
{
    // The clock moves first, so the handler sees 0.25 s gone by. It is called directly, without
    // waiting for a real timer; ticks(4) makes one simulated second.
    advance(0.25);
    dialog->onCpsTimer();
}

void ProbeSetupTest::ticks(int count)
{
    for (int i = 0; i < count; ++i)
        tick();
}
