#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

// The device settings file (".dev") as its readers take it.
//
// The listing of stored configurations (settingsIdsForSerial, the probe
// widget's menu) and the loader (ProbeDevice::loadSettingsFile) decode a
// file with the one scan below, so a file that one accepts the other
// accepts, with the same serial number and the same configuration name.
//
// A file is damaged when its bytes are not valid UTF-8 (the system writes
// its files in UTF-8 only) or when it is not well-formed XML from the first
// byte to the last; a damaged file is neither listed nor applied.
struct DeviceSettingsHead {
    enum class Kind {
        NotDeviceFile, // cannot be opened, or no root element OSTREL
        Damaged,       // root OSTREL, but see above
        DeviceFile,
    };
    Kind kind = Kind::NotDeviceFile;
    // For a damaged file: what is wrong with it, as shown to the user.
    QString damage;
    // Of the root's first DEVICE child and that one's first SN child.
    bool hasDevice = false;
    bool hasSerial = false;
    QString serial;
    bool hasSettingsId = false;
    QString settingsId;

    // A device file whose serial number is serialNumber (exactly).
    bool belongsTo(const QString& serialNumber) const;
    // The name the configuration is listed under: its SETTINGS-ID, or
    // "Unknown" when DEVICE has none.
    QString configurationName() const;
};

// Scans the whole file once, with a streaming parser.
DeviceSettingsHead scanDeviceSettings(const QByteArray& bytes);

// A device settings file read for loading: the scan, and for a device file
// the document (built by the same parser) with its DEVICE element.
struct DeviceSettingsFile {
    DeviceSettingsHead head;
    QDomDocument document;
    QDomElement device;
};

DeviceSettingsFile readDeviceSettingsFile(const QString& path);
