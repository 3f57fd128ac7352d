#pragma once

#include <QList>
#include <QString>

#include <functional>

// One acquisition unit found by a search: what OpenDevice needs to open it,
// and its serial number.
struct DeviceEntry {
    int deviceType = 0;
    QString deviceName;
    QString serialNumber;
};

// Lists the devices the device library finds and keeps the acquisition units
// among them: a device of type 999 or whose serial number does not begin with
// "17" is skipped, as is a serial number seen before in the same search or
// one for which skip(serial) is true (a unit already connected). The entries
// come sorted by serial number in plain text order ("1710" before "172").
QList<DeviceEntry> discoverUnits(const std::function<bool(const QString& serial)>& skip);
