#include "probesetupfixture.h"

#include "extfiledialog.h"
#include "recordingmessages.h"
#include "simulatedunits.h"
#include "testenvironment.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace {

const char* const configuration = R"({
  "seed": 4242,
  "units": [ {
    "serial": "1701",
    "scaPower": true,
    "probes": [
      { "port": 0, "productName": "Sidral-VR 2", "manufacturer": "Example Instruments",
        "serialNumber": "SV2-0701", "firmwareVersion": "2.1.1", "productionDate": "20250314",
        "settings": { "userId": "Probe A", "highVoltageRaw": 2730, "coarseGain": 1, "fineGain": 2048,
                      "lld": 200, "uld": 1800, "integralMode": 0, "analogOutputMode": 1,
                      "cpsToVoltageGain": 12, "responseTime": 4, "ttlPulseDuration": 7 },
        "spectrum": { "backgroundWeight": 0.2, "backgroundScale": 300, "referenceHighVoltage": 1000,
                      "referenceCoarseGain": 1, "referenceFineGain": 2048,
                      "peaks": [ { "position": 700, "width": 35, "weight": 1.5 } ] },
        "rate": { "background": 200000 } },
      { "port": 1, "productName": "Sidral 100", "manufacturer": "Example Instruments",
        "serialNumber": "S100-0031", "firmwareVersion": "1.2.0", "productionDate": "20170215",
        "settings": { "lld": 100, "uld": 2000, "ttlPulseDuration": 9 } },
      { "port": 2, "productName": "Sidral/VR", "manufacturer": "Example Instruments",
        "serialNumber": "SVR-0008", "firmwareVersion": "1.1.0", "productionDate": "20221107",
        "settings": { "cpsToVoltageGain": 3 } },
      { "port": 3, "productName": "Sidral 300", "manufacturer": "Example Instruments",
        "serialNumber": "S300-0001", "firmwareVersion": "1.1.9", "productionDate": "20240101",
        "settings": { "highVoltageRaw": 2730, "coarseGain": 1, "fineGain": 2048, "lld": 0, "uld": 2047 },
        "spectrum": { "backgroundWeight": 0, "referenceHighVoltage": 1000, "referenceCoarseGain": 1,
                      "referenceFineGain": 2048, "peaks": [ { "position": 24, "width": 1, "weight": 1 } ] },
        "rate": { "background": 3500000000 } }
    ]
  } ]
})";

} // namespace

void ProbeSetupTest::SetUp()
{
    kovlink::control::useManualClock(0.0);
    ASSERT_TRUE(openFirstSimulatedUnit(configuration, unitSerial, &handle));
}

void ProbeSetupTest::TearDown()
{
    delete dialog.data();
    CloseDevice(handle);
    kovlink::control::clearFaults();
    kovlink::control::useWallClock();
}

OstrelProbeSetup* ProbeSetupTest::open(int port)
{
    ProbeDevice record;
    EXPECT_TRUE(record.attach(handle, port));
    dialog = new OstrelProbeSetup(nullptr, QStringLiteral("Port A"));
    dialog->setDeviceSettings(record);
    dialog->show();
    TestEnvironment::messages().clear();
    kovlink::control::clearCallLog();
    return dialog;
}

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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dialog.isNull();
}

void ProbeSetupTest::tick()
{
    kovlink::control::advanceClock(0.25);
    dialog->onCpsTimer();
}

void ProbeSetupTest::ticks(int count)
{
    for (int i = 0; i < count; ++i)
        tick();
}

std::vector<std::pair<int, int>> ProbeSetupTest::probeWrites()
{
    std::vector<std::pair<int, int>> writes;
    for (const auto& record : kovlink::control::callLog())
        if (record.function == "SetParam" && record.result == 0 && record.parameterId != DEF_VARNOK_PARAM_PORT)
            writes.emplace_back(record.parameterId, record.intValue());
    return writes;
}

std::vector<unsigned> ProbeSetupTest::countRatesRead()
{
    std::vector<unsigned> rates;
    for (const auto& record : kovlink::control::callLog())
        if (record.function == "GetParam" && record.parameterId == DEF_VARNOK_PARAM_COUNT_RATE && record.result == 0)
            rates.push_back(static_cast<unsigned>(record.intValue()));
    return rates;
}

int ProbeSetupTest::calls(const char* function, int parameterId)
{
    int count = 0;
    for (const auto& record : kovlink::control::callLog())
        if (record.function == function && (parameterId < 0 || record.parameterId == parameterId))
            ++count;
    return count;
}

int ProbeSetupTest::probeValue(int port, int parameterId)
{
    std::int32_t value = 0;
    EXPECT_TRUE(kovlink::control::probeValue(unitSerial, port, parameterId, &value));
    return value;
}

int ProbeSetupTest::storedProbeValue(int port, int parameterId)
{
    std::int32_t value = 0;
    EXPECT_TRUE(kovlink::control::storedProbeValue(unitSerial, port, parameterId, &value));
    return value;
}

void ProbeSetupTest::setProbeValue(int port, int parameterId, int value)
{
    ASSERT_TRUE(kovlink::control::setProbeValue(unitSerial, port, parameterId, value));
}

void ProbeSetupTest::refuse(const char* function, int parameterId)
{
    kovlink::control::Fault fault;
    fault.function = function;
    fault.parameterId = parameterId;
    ASSERT_NE(kovlink::control::injectFault(fault), 0);
}

void ProbeSetupTest::onNextFileDialog(std::function<void(ExtFileDialog*)> action)
{
    QTimer::singleShot(0, [action] {
        auto* fileDialog = qobject_cast<ExtFileDialog*>(QApplication::activeModalWidget());
        if (!fileDialog) {
            ADD_FAILURE() << "no file dialog is running";
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* other = qobject_cast<QFileDialog*>(widget))
                    other->reject();
            return;
        }
        action(fileDialog);
        if (fileDialog->isVisible())
            fileDialog->reject();
    });
}
