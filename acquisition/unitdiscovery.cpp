/*
 * Searches for connected devices and returns those whose serial begins with "17", one entry per
 * serial, sorted by serial text. discoverUnits gets a count from the search, reads each index
 * through deviceInfo and filters the entry before inserting it, so the list is in order after
 * every step.
 */
#include "acquisition/unitdiscovery.h"

#include "acquisition/deviceparameters.h"
#include "kovlink/kovlink.h"

#include <algorithm>

namespace {

// Discovery arguments: the interfaces to search, the time-out in
// milliseconds and the search flags.
constexpr int searchInterfaces = 2;
constexpr int searchTimeoutMs = 100;
constexpr int searchFlags = 1;
constexpr int excludedDeviceType = KOVLINK_DEVICE_TYPE_OTHER;
constexpr int infoBufferSize = 256;

DeviceEntry deviceInfo(int index)
{
    // Fresh buffers for every index: a failed call leaves empty texts, which
    // then fail the serial-number test.
    char name[infoBufferSize] = {};
    char text[infoBufferSize] = {};
    char serial[infoBufferSize] = {};
    int deviceType = 0;
    // Each size passed is one below the buffer's, which leaves the last byte as the zero set
    // above.
    GetDeviceInfo(index, name, infoBufferSize - 1, text, infoBufferSize - 1, serial, infoBufferSize - 1, &deviceType);

    DeviceEntry entry;
    entry.deviceType = deviceType;
    entry.deviceName = QString::fromLocal8Bit(name, static_cast<int>(qstrnlen(name, infoBufferSize)));
    entry.serialNumber = DeviceParameters::boundedText(serial, infoBufferSize);
    return entry;
}

} // namespace

QList<DeviceEntry> discoverUnits(const std::function<bool(const QString& serial)>& skip)
{
    QList<DeviceEntry> entries;
    const int count = FindDevicesEx(searchInterfaces, searchTimeoutMs, searchFlags);
    // A zero or negative count skips the loop and gives an empty list.
    for (int index = 0; index < count; ++index) {
        const DeviceEntry entry = deviceInfo(index);
        if (entry.deviceType == excludedDeviceType || !entry.serialNumber.startsWith(QLatin1String("17")))
            continue;
        const auto sameSerial = [&entry](const DeviceEntry& kept) { return kept.serialNumber == entry.serialNumber; };
        // The duplicate test runs first, so skip is not asked about a serial already listed.
        if (std::any_of(entries.cbegin(), entries.cend(), sameSerial) || skip(entry.serialNumber))
            continue;
        // Inserting before the first greater serial keeps the order: "1705" goes between "1701"
        // and "1710". With none greater, the entry is appended. The comparison is textual, so
        // "179" follows "1710".
        const auto greater = std::find_if(entries.begin(), entries.end(), [&entry](const DeviceEntry& kept) {
            return kept.serialNumber > entry.serialNumber;
        });
        entries.insert(greater, entry);
    }
    return entries;
}
