/*
 * Reads and writes probe parameters through the device library and mirrors each accepted value in
 * info. attach comes first: it selects the port, stores the handle that the other operations
 * require, and derives the capability flags. The public calls mostly name a parameter id and a
 * field of info, and leave the transfer to readText, readInteger or writeInteger, the last two
 * built on readWord and writeWord. High voltage, gain, user ID and count rate have their own
 * conversions or buffers.
 */
#include "common/probedevice.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr int textSize = KOVLINK_TEXT_SIZE;
constexpr int highVoltageRawMax = KOVLINK_HIGH_VOLTAGE_RAW_MAX;
// The voltage that corresponds to highVoltageRawMax; setHighVoltage and readHighVoltage both scale
// by this pair and must stay inverse to each other.
constexpr double highVoltageVoltsMax = 1500.0;

// Models with an analogue output announce themselves by the start of their
// product name (the asterisk is part of the name).
bool modelHasAnalogOutput(const QString& productName)
{
    return productName.startsWith(QLatin1String("Sidral*")) || productName.startsWith(QLatin1String("Sidral/VR"))
        || productName.startsWith(QLatin1String("Sidral-VR"));
}

void setFirmwareCapabilities(const QString& firmwareVersion, ProbeDeviceInfo& info)
{
    const QStringList parts = firmwareVersion.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    // Any other shape leaves the flags as attach cleared them.
    if (parts.size() != 3)
        return;
    // toInt gives 0 for a part that is no number, which counts as version 0.
    const int major = parts[0].toInt();
    const int minor = parts[1].toInt();
    const int patch = parts[2].toInt();
    info.hasExtendedAnalogRanges = (major > 0 && minor > 1) || major > 1;
    info.hasTtlOutput = major > 1 && patch > 0;
    info.isFirmware21OrLater = (major > 1 && minor > 0) || major > 2;
}

// The UTF-8 form of a user ID as the probe's field can hold it: at most
// textSize - 1 bytes, so the terminating zero byte fits, cut before a
// character whose bytes would not all fit.
QByteArray userIdBytes(const QString& userId)
{
    QByteArray bytes = userId.toUtf8();
    if (bytes.size() < textSize)
        return bytes;
    int length = textSize - 1;
    // bytes.at(length) is the first byte that would be cut off. While it is a UTF-8 continuation
    // byte (10xxxxxx), the cut lies inside a character and moves back. With 62 ASCII characters
    // and one two-byte character, the cut starts at 63 and moves to 62, dropping that character
    // whole.
    while (length > 0 && (static_cast<unsigned char>(bytes.at(length)) & 0xC0) == 0x80)
        --length;
    bytes.truncate(length);
    return bytes;
}

} // namespace

ProbeDevice::ProbeDevice() : phaCounts(phaChannelCount, 0) {}

ProbeDevice::ProbeDevice(const ProbeDevice& other) = default;

// The const member discriminatorFullScale rules out a defaulted assignment, so the members are
// copied by hand; a new member that should travel with the record must be added here.
ProbeDevice& ProbeDevice::operator=(const ProbeDevice& other)
{
    if (this == &other)
        return *this;
    handle = other.handle;
    port = other.port;
    info = other.info;
    return *this;
}

// The handle is only borrowed: the unit is never closed here.
ProbeDevice::~ProbeDevice() = default;

// Text reads that fail do not make attach fail; they only leave the capabilities they would have
// shown switched off.
bool ProbeDevice::attach(int unitHandle, int portIndex)
{
    const std::int32_t portValue = portIndex;
    if (SetParam(unitHandle, DEF_VARNOK_PARAM_PORT, &portValue, sizeof portValue) != 0)
        return false;
    // Stored before the reads below, because readText refuses to work without a handle.
    handle = unitHandle;
    port = portIndex;
    // Cleared first, since the flags are set again only after successful reads; otherwise those of
    // a previously attached probe would remain.
    info.hasAnalogOutput = false;
    info.hasExtendedAnalogRanges = false;
    info.isFirmware21OrLater = false;
    info.hasTtlOutput = false;

    QString productName;
    if (readProductName(productName))
        info.hasAnalogOutput = modelHasAnalogOutput(productName);
    QString firmwareVersion;
    if (readFirmwareVersion(firmwareVersion))
        setFirmwareCapabilities(firmwareVersion, info);
    // A unit handle of 0 means not attached, even if the library accepted the port.
    return handle != 0;
}

// Port and info keep their last values, so the cached data can still be shown after detaching.
bool ProbeDevice::detach()
{
    if (handle == 0)
        return false;
    handle = 0;
    return true;
}

bool ProbeDevice::isOpen() const
{
    return handle != 0;
}

// The port is not compared: records on two ports of one unit are equal.
bool ProbeDevice::operator==(const ProbeDevice& other) const
{
    return handle != 0 && handle == other.handle;
}

// Not the plain negation of ==: for two unattached records both operators give false.
bool ProbeDevice::operator!=(const ProbeDevice& other) const
{
    return handle != other.handle;
}

// field names the member of info that caches the text, so one routine serves all the identity
// texts. text and info change only after the library has answered successfully.
bool ProbeDevice::readText(int parameterId, QString ProbeDeviceInfo::*field, QString& text)
{
    if (handle == 0)
        return false;
    char buffer[textSize] = {};
    if (GetParam(handle, parameterId, buffer, textSize) != 0)
        return false;
    // A text that fills the whole field comes without a terminating zero.
    const int length = static_cast<int>(qstrnlen(buffer, textSize));
    text = QString::fromUtf8(buffer, length);
    info.*field = text;
    return true;
}

// Zeroes word even when the read fails, so callers pass a local variable and copy it out only on
// success.
bool ProbeDevice::readWord(int parameterId, std::int32_t& word) const
{
    word = 0;
    return handle != 0 && GetParam(handle, parameterId, &word, sizeof word) == 0;
}

// Caches nothing; the callers update info once this returns true.
bool ProbeDevice::writeWord(int parameterId, std::int32_t word) const
{
    return handle != 0 && SetParam(handle, parameterId, &word, sizeof word) == 0;
}

bool ProbeDevice::readInteger(int parameterId, int ProbeDeviceInfo::*field, int& value)
{
    std::int32_t word = 0;
    if (!readWord(parameterId, word))
        return false;
    value = word;
    info.*field = value;
    return true;
}

// Caches the value as sent, without reading it back, and checks no range of its own.
bool ProbeDevice::writeInteger(int parameterId, int ProbeDeviceInfo::*field, int value)
{
    if (!writeWord(parameterId, value))
        return false;
    info.*field = value;
    return true;
}

bool ProbeDevice::readProductName(QString& productName)
{
    return readText(DEF_VARNOK_PARAM_PRODUCT_NAME, &ProbeDeviceInfo::productName, productName);
}

bool ProbeDevice::readManufacturer(QString& manufacturer)
{
    return readText(DEF_VARNOK_PARAM_MANUFACTURER, &ProbeDeviceInfo::manufacturer, manufacturer);
}

bool ProbeDevice::readSerialNumber(QString& serialNumber)
{
    return readText(DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER, &ProbeDeviceInfo::serialNumber, serialNumber);
}

bool ProbeDevice::readFirmwareVersion(QString& firmwareVersion)
{
    QString text;
    if (!readText(DEF_VARNOK_PARAM_FIRMWARE_VERSION, &ProbeDeviceInfo::firmwareVersion, text))
        return false;
    // readText has already cached the untrimmed text, so the trimmed one replaces it in info.
    firmwareVersion = text.trimmed();
    info.firmwareVersion = firmwareVersion;
    return true;
}

bool ProbeDevice::readProductionDate(QString& productionDate)
{
    return readText(DEF_VARNOK_PARAM_PRODUCTION_DATE, &ProbeDeviceInfo::productionDate, productionDate);
}

bool ProbeDevice::readUserId(QString& userId)
{
    return readText(DEF_VARNOK_PARAM_USER_ID, &ProbeDeviceInfo::userId, userId);
}

bool ProbeDevice::setUserId(const QString& userId)
{
    // writeUserId calls the library directly, without readWord or writeWord, so the handle is
    // checked here.
    return handle != 0 && writeUserId(userId);
}

bool ProbeDevice::writeUserId(const QString& userId)
{
    const QByteArray bytes = userIdBytes(userId);
    char buffer[textSize] = {};
    // userIdBytes returns at most textSize - 1 bytes, so the last byte of the zeroed buffer stays
    // as terminator.
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    if (SetParam(handle, DEF_VARNOK_PARAM_USER_ID, buffer, textSize) != 0)
        return false;
    // Made from the bytes sent, not from the argument, so the cache matches a shortened ID.
    info.userId = QString::fromUtf8(bytes);
    return true;
}

bool ProbeDevice::setHighVoltage(int volts)
{
    if (volts <= 0)
        return false;
    // std::round rounds halves away from zero.
    const double raw = std::round(volts * double(highVoltageRawMax) / highVoltageVoltsMax);
    // Converting a double beyond the range of int32 would be undefined behaviour.
    if (raw > std::numeric_limits<std::int32_t>::max())
        return false;
    if (!writeWord(DEF_VARNOK_PARAM_HIGH_VOLTAGE, static_cast<std::int32_t>(raw)))
        return false;
    // Holds the volts asked for, whereas readHighVoltage caches volts computed from the probe's
    // raw value.
    info.highVoltage = volts;
    return true;
}

bool ProbeDevice::readHighVoltage(int& volts)
{
    std::int32_t raw = 0;
    if (!readWord(DEF_VARNOK_PARAM_HIGH_VOLTAGE, raw))
        return false;
    volts = static_cast<int>(std::round(raw * highVoltageVoltsMax / highVoltageRawMax));
    info.highVoltage = volts;
    return true;
}

bool ProbeDevice::setGain(int coarse, int fine)
{
    // Packs both gains into one word: fine in the low 12 bits, coarse above them. Coarse 3 and
    // fine 100 give 3 x 4096 + 100 = 12388. fine must lie in 0 to 4095, as nothing masks it and a
    // larger value would alter the coarse bits.
    const std::int32_t word = static_cast<std::int32_t>((static_cast<std::uint32_t>(coarse) << 12)
                                                        | static_cast<std::uint32_t>(fine));
    if (!writeWord(DEF_VARNOK_PARAM_GAIN, word))
        return false;
    info.coarseGain = coarse;
    info.fineGain = fine;
    return true;
}

bool ProbeDevice::readGain(int& coarse, int& fine)
{
    std::int32_t word = 0;
    if (!readWord(DEF_VARNOK_PARAM_GAIN, word))
        return false;
    // Undoes the packing of setGain: 12388 gives coarse 3 and fine 100. Bits above the three of
    // coarse are dropped.
    coarse = (word >> 12) & 7;
    fine = word & 4095;
    info.coarseGain = coarse;
    info.fineGain = fine;
    return true;
}

// This pair and the similar ones below differ only in parameter id and cached field; the two must
// name the same setting in both the setter and the reader.
bool ProbeDevice::setLld(int value)
{
    return writeInteger(DEF_VARNOK_PARAM_LLD, &ProbeDeviceInfo::lld, value);
}

bool ProbeDevice::readLld(int& value)
{
    return readInteger(DEF_VARNOK_PARAM_LLD, &ProbeDeviceInfo::lld, value);
}

bool ProbeDevice::setUld(int value)
{
    return writeInteger(DEF_VARNOK_PARAM_ULD, &ProbeDeviceInfo::uld, value);
}

bool ProbeDevice::readUld(int& value)
{
    return readInteger(DEF_VARNOK_PARAM_ULD, &ProbeDeviceInfo::uld, value);
}

bool ProbeDevice::setIntegralMode(int value)
{
    return writeInteger(DEF_VARNOK_PARAM_INTEGRAL_MODE, &ProbeDeviceInfo::integralMode, value);
}

bool ProbeDevice::readIntegralMode(int& value)
{
    return readInteger(DEF_VARNOK_PARAM_INTEGRAL_MODE, &ProbeDeviceInfo::integralMode, value);
}

bool ProbeDevice::setAnalogOutputMode(int value)
{
    return writeInteger(DEF_VARNOK_PARAM_ANALOG_OUTPUT_MODE, &ProbeDeviceInfo::analogOutputMode, value);
}

bool ProbeDevice::readAnalogOutputMode(int& value)
{
    return readInteger(DEF_VARNOK_PARAM_ANALOG_OUTPUT_MODE, &ProbeDeviceInfo::analogOutputMode, value);
}

bool ProbeDevice::setCpsToVoltageGain(int index)
{
    return writeInteger(DEF_VARNOK_PARAM_CPS_TO_VOLTAGE_GAIN, &ProbeDeviceInfo::cpsToVoltageGain, index);
}

bool ProbeDevice::readCpsToVoltageGain(int& index)
{
    return readInteger(DEF_VARNOK_PARAM_CPS_TO_VOLTAGE_GAIN, &ProbeDeviceInfo::cpsToVoltageGain, index);
}

bool ProbeDevice::setResponseTime(int index)
{
    return writeInteger(DEF_VARNOK_PARAM_RESPONSE_TIME, &ProbeDeviceInfo::responseTime, index);
}

bool ProbeDevice::readResponseTime(int& index)
{
    return readInteger(DEF_VARNOK_PARAM_RESPONSE_TIME, &ProbeDeviceInfo::responseTime, index);
}

bool ProbeDevice::setParameter77(int value)
{
    return writeInteger(DEF_VARNOK_PARAM_77, &ProbeDeviceInfo::parameter77, value);
}

bool ProbeDevice::readParameter77(int& value)
{
    return readInteger(DEF_VARNOK_PARAM_77, &ProbeDeviceInfo::parameter77, value);
}

bool ProbeDevice::setTtlPulseDuration(int index)
{
    return writeInteger(DEF_VARNOK_PARAM_TTL_PULSE_DURATION, &ProbeDeviceInfo::ttlPulseDuration, index);
}

bool ProbeDevice::readTtlPulseDuration(int& index)
{
    return readInteger(DEF_VARNOK_PARAM_TTL_PULSE_DURATION, &ProbeDeviceInfo::ttlPulseDuration, index);
}

// Without a unit the caller's variables stay untouched; once the library has been called they are
// overwritten whatever the result, so the return value must be checked before valid.
bool ProbeDevice::readCountRate(unsigned& countRate, bool& valid)
{
    if (handle == 0)
        return false;
    std::uint32_t words[2] = {0, 0};
    const int result = GetParam(handle, DEF_VARNOK_PARAM_COUNT_RATE, words, sizeof words);
    countRate = words[0];
    valid = words[1] != 0;
    return result == 0;
}

bool ProbeDevice::saveSettingsInDevice()
{
    return handle != 0 && SaveSettings(handle) == 0;
}
