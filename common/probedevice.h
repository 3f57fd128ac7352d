#pragma once

#include "common/devicesettingsfile.h"
#include "common/probedeviceinfo.h"
#include "kovlink/kovlink.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

// Access to one probe on one port of an acquisition unit, with the cached
// copy of everything known about it. Every probe parameter read or write of
// the system goes through a record. The record borrows the unit's device
// handle: it never opens or closes the unit.
//
// Every parameter operation returns true only when the device library
// accepted the call; without an attached unit it returns false at once and
// calls nothing. On success the value is cached in info; on failure info and
// the caller's variables keep their values (readCountRate excepted).
class ProbeDevice {
public:
    static constexpr int phaChannelCount = 512;

    ProbeDevice();
    // A full copy: scan counts and full scale included.
    ProbeDevice(const ProbeDevice& other);
    // Takes handle, port and info; keeps this record's scan counts, so a
    // dialog that receives a probe keeps its own histogram.
    ProbeDevice& operator=(const ProbeDevice& other);
    ~ProbeDevice();

    // Selects the port on the unit, then reads product name and firmware
    // version and sets the capability flags from them. False, with nothing
    // stored, when the unit refuses the port.
    bool attach(int unitHandle, int portIndex);
    // Forgets the handle (the unit stays open); false when none was held.
    bool detach();
    bool isOpen() const;

    // Equal when both hold the same unit handle; unattached records are never
    // equal. Different when the handles differ.
    bool operator==(const ProbeDevice& other) const;
    bool operator!=(const ProbeDevice& other) const;

    bool readProductName(QString& productName);
    bool readManufacturer(QString& manufacturer);
    bool readSerialNumber(QString& serialNumber);
    bool readFirmwareVersion(QString& firmwareVersion);
    bool readProductionDate(QString& productionDate);
    bool readUserId(QString& userId);
    // The probe's field holds 63 bytes of UTF-8: a longer ID is cut at the
    // last whole character that fits, and the cut ID is cached.
    bool setUserId(const QString& userId);

    bool setHighVoltage(int volts); // false without a call for 0 V or less
    bool readHighVoltage(int& volts);
    bool setGain(int coarse, int fine);
    bool readGain(int& coarse, int& fine);
    bool setLld(int value);
    bool readLld(int& value);
    bool setUld(int value);
    bool readUld(int& value);
    bool setIntegralMode(int value);
    bool readIntegralMode(int& value);
    bool setAnalogOutputMode(int value);
    bool readAnalogOutputMode(int& value);
    bool setCpsToVoltageGain(int index);
    bool readCpsToVoltageGain(int& index);
    bool setResponseTime(int index);
    bool readResponseTime(int& index);
    bool setParameter77(int value);
    bool readParameter77(int& value);
    bool setTtlPulseDuration(int index);
    bool readTtlPulseDuration(int& index);

    // Hands out the count rate and its valid flag as the probe answered them,
    // zero when the call failed; true only when the call succeeded. Caches
    // nothing.
    bool readCountRate(unsigned& countRate, bool& valid);
    // Stores the probe's current settings in its permanent memory.
    bool saveSettingsInDevice();

    // Device block: fills device (when not null) with the twelve elements of
    // the block, from the probe (fromDevice; a failed read gives an empty text
    // or 0, and a line "- name" in failedReads when given) or from info.
    void writeDeviceBlock(QDomDocument document, QDomElement device, bool fromDevice,
                          QStringList* failedReads = nullptr);
    // Takes the settings of a device block into info; with apply also sends
    // them to the probe (identity texts are then kept as the probe gave
    // them). Lines for absent settings are appended to missing; with apply,
    // settings that did not reach the probe (outside what it accepts, a text
    // that is no plain decimal number of 32 bits, or refused) are appended
    // to notApplied, and a text that is no number leaves info as it was.
    // Without apply such a text counts as 0. Either list may be null.
    void readDeviceBlock(const QDomElement& device, bool apply, QStringList* missing,
                         QStringList* notApplied = nullptr);

    // Device settings file (".dev"); neither call shows anything, each
    // returns what it came to (devicesettingsfile.h).
    // Saving never replaces a file that does not parse (Refused), calls
    // overwriteAnyway before it replaces a file of another probe, writes
    // nothing when a read of the probe fails (ReadsFailed, with the reads),
    // and keeps the old file when the write fails (WriteFailed, with the
    // reason).
    DeviceSettingsSaveResult saveSettingsFile(const QString& path, const QString& settingsId,
                                              const OtherDeviceConfirmation& overwriteAnyway);
    // Applies a device settings file to the probe. The file is read once;
    // for a file of another probe importAnyway is called before anything is
    // sent. A damaged file (see devicesettingsfile.h) is not applied.
    DeviceSettingsLoadResult loadSettingsFile(const QString& path, const OtherDeviceConfirmation& importAnyway);

    QVector<int> phaCounts; // pseudo pulse-height scan, one count per scan channel
    int handle = 0;         // unit device handle; 0: not attached
    int port = -1;          // port on the unit, 0 to 5; -1: none
    const int discriminatorFullScale = KOVLINK_DISCRIMINATOR_FULL_SCALE;
    ProbeDeviceInfo info;

private:
    bool writeUserId(const QString& userId);
    // One 32-bit parameter word as the library passes it; false without a
    // unit, or when the library refuses the call. A read starts from 0.
    bool readWord(int parameterId, std::int32_t& word) const;
    bool writeWord(int parameterId, std::int32_t word) const;
    bool readText(int parameterId, QString ProbeDeviceInfo::*field, QString& text);
    bool readInteger(int parameterId, int ProbeDeviceInfo::*field, int& value);
    bool writeInteger(int parameterId, int ProbeDeviceInfo::*field, int value);
};

// The configuration name (SETTINGS-ID) of each device settings file that
// belongs to the probe with serialNumber: "Unknown" for such a file without a
// name, a single blank for any other path. One entry per path, in order.
QStringList settingsIdsForSerial(const QStringList& paths, const QString& serialNumber);
