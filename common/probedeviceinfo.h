#pragma once

#include <QString>

// What is known of one probe: its identity texts, its settings and what its
// model and firmware offer. It travels in files as the device block.
struct ProbeDeviceInfo {
    QString productName;
    QString manufacturer;
    QString firmwareVersion; // major.minor.patch, without surrounding white space
    QString serialNumber;    // empty: no device information is present
    QString productionDate;  // yyyyMMdd as the probe gives it
    QString userId;

    int highVoltage = 0; // volts, 0 to 1500
    int coarseGain = 0;  // 0 to 7
    int fineGain = 0;    // 0 to 4095
    int lld = 0;         // raw discriminator levels, 0 to the full scale
    int uld = 0;
    int integralMode = 0; // 1 or more: on
    int analogOutputMode = 0;
    int cpsToVoltageGain = 0; // range index of the analogue output
    int responseTime = 0;     // index
    int parameter77 = 0;
    int ttlPulseDuration = 0; // index

    bool hasAnalogOutput = false;
    bool hasExtendedAnalogRanges = false;
    bool isFirmware21OrLater = false;
    bool hasTtlOutput = false;
};
