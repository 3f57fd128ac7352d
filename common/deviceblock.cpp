// The device block: the DEVICE element of every XML file of the system, with
// its twelve children in a fixed order.
#include "common/probedevice.h"

#include "common/xmlfile.h"

#include <limits>

namespace {

// Reads the children of a DEVICE element and names the absent settings.
class DeviceBlockReader {
public:
    DeviceBlockReader(const QDomElement& device, QStringList* missing) : device_(device), missing_(missing) {}

    bool has(const char* name) const { return !device_.firstChildElement(QLatin1String(name)).isNull(); }
    QString text(const char* name) const { return device_.firstChildElement(QLatin1String(name)).text(); }
    // A text that is no number counts as 0.
    int number(const char* name) const { return text(name).toInt(); }
    // The number as the writer writes it: an optional "-" and decimal digits
    // that fit 32 bits. False for any other text (blanks included).
    bool plainNumber(const char* name, int* value) const
    {
        const QString t = text(name);
        const int digitsFrom = t.startsWith(QLatin1Char('-')) ? 1 : 0;
        if (t.size() <= digitsFrom)
            return false;
        for (int i = digitsFrom; i < t.size(); ++i) {
            if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
                return false;
        }
        bool ok = false;
        const int parsed = t.toInt(&ok);
        if (ok)
            *value = parsed;
        return ok;
    }

    // Adds "- label" to the list of missing settings.
    void markMissing(const char* label) const
    {
        if (missing_)
            missing_->append(QStringLiteral("- ") + QLatin1String(label));
    }

    // Copies the element's text into field when the element is there.
    void takeText(const char* name, QString& field) const
    {
        if (has(name))
            field = text(name);
    }

private:
    QDomElement device_;
    QStringList* missing_;
};

// Sends settings to the probe and names every one that does not get there:
// a value outside what the probe accepts is not sent at all, a refused write
// is listed as failed.
class SettingsApplier {
public:
    explicit SettingsApplier(QStringList* notApplied) : notApplied_(notApplied) {}

    // Lists a text that is no number, as it was read.
    void notANumber(const char* label, const QString& text) const
    {
        note(QStringLiteral("- %1: \"%2\" is not a whole number of 32 bits.").arg(QLatin1String(label), text));
    }

    bool accepts(const char* label, int value, int minimum, int maximum) const
    {
        if (value >= minimum && value <= maximum)
            return true;
        note(QStringLiteral("- %1: %2 is outside %3 to %4.")
                 .arg(QLatin1String(label))
                 .arg(value)
                 .arg(minimum)
                 .arg(maximum));
        return false;
    }

    void sent(const char* label, bool accepted) const
    {
        if (!accepted)
            note(QStringLiteral("- Failed to set %1.").arg(QLatin1String(label)));
    }

private:
    void note(const QString& line) const
    {
        if (notApplied_)
            notApplied_->append(line);
    }

    QStringList* notApplied_;
};

constexpr int highVoltageMinimum = 1;
constexpr int highVoltageMaximum = 1500;
constexpr int coarseGainMaximum = KOVLINK_GAIN_COARSE_MAX;
constexpr int fineGainMaximum = KOVLINK_GAIN_FINE_MAX;

} // namespace

void ProbeDevice::writeDeviceBlock(QDomDocument document, QDomElement device, bool fromDevice, QStringList* failedReads)
{
    if (device.isNull())
        return;

    // From the probe, each value is read in the order of the elements; a
    // failed read leaves the empty text or 0 of a fresh record.
    ProbeDeviceInfo values;
    if (fromDevice) {
        const auto read = [failedReads](bool succeeded, const char* label) {
            if (!succeeded && failedReads)
                failedReads->append(QStringLiteral("- ") + QLatin1String(label));
        };
        read(readProductName(values.productName), "Product Name");
        read(readManufacturer(values.manufacturer), "Manufacturer");
        read(readSerialNumber(values.serialNumber), "Serial Number");
        read(readFirmwareVersion(values.firmwareVersion), "Firmware");
        read(readProductionDate(values.productionDate), "Production Date");
        read(readUserId(values.userId), "User ID");
        read(readHighVoltage(values.highVoltage), "High Voltage");
        read(readGain(values.coarseGain, values.fineGain), "Gain");
        read(readLld(values.lld), "LLD");
        read(readUld(values.uld), "ULD");
        read(readIntegralMode(values.integralMode), "Integral Mode");
    } else {
        values = info;
    }

    const auto add = [&](const char* name, const QString& text) {
        appendTextElement(QLatin1String(name), text, device, document);
    };
    add("PRODUCTNAME", values.productName);
    add("MANUFACTURER", values.manufacturer);
    add("SN", values.serialNumber);
    add("FIRMWARE", values.firmwareVersion);
    add("PRODUCTIONDATE", values.productionDate);
    add("NAME", values.userId);
    add("HVVALUE", QString::number(values.highVoltage));
    add("COARSEGAIN", QString::number(values.coarseGain));
    add("FINEGAIN", QString::number(values.fineGain));
    add("SCALLD", QString::number(values.lld));
    add("SCAULD", QString::number(values.uld));
    add("INTMODE", QString::number(values.integralMode));
}

void ProbeDevice::readDeviceBlock(const QDomElement& device, bool apply, QStringList* missing,
                                  QStringList* notApplied)
{
    if (device.isNull())
        return;
    const DeviceBlockReader block(device, missing);
    const SettingsApplier applier(notApplied);

    // Each setting is cached as the file gives it and then, with apply, sent
    // to the probe: user ID, high voltage, gain, LLD, ULD, integral mode.
    // With apply, a text that is no number is listed and neither cached nor
    // sent; without, it counts as 0.
    const auto numberOf = [&](const char* element, const char* label, int* value) {
        if (!apply) {
            *value = block.number(element);
            return true;
        }
        if (block.plainNumber(element, value))
            return true;
        applier.notANumber(label, block.text(element));
        return false;
    };
    const auto takeNumber = [&](const char* element, const char* label, int ProbeDeviceInfo::*field,
                                bool (ProbeDevice::*send)(int), int minimum, int maximum) {
        if (!block.has(element)) {
            block.markMissing(label);
            return;
        }
        int value = 0;
        if (!numberOf(element, label, &value))
            return;
        info.*field = value;
        if (apply && applier.accepts(label, info.*field, minimum, maximum))
            applier.sent(label, (this->*send)(info.*field));
    };

    if (block.has("NAME")) {
        info.userId = block.text("NAME");
        if (apply)
            applier.sent("User ID", isOpen() && writeUserId(info.userId));
    } else {
        block.markMissing("User ID");
    }

    takeNumber("HVVALUE", "High Voltage", &ProbeDeviceInfo::highVoltage, &ProbeDevice::setHighVoltage,
               highVoltageMinimum, highVoltageMaximum);

    if (block.has("COARSEGAIN") && block.has("FINEGAIN")) {
        int coarse = 0;
        int fine = 0;
        // Both texts are looked at, so both are listed when neither is a number.
        const bool coarseIsNumber = numberOf("COARSEGAIN", "Coarse Gain", &coarse);
        const bool fineIsNumber = numberOf("FINEGAIN", "Fine Gain", &fine);
        if (coarseIsNumber && fineIsNumber) {
            info.coarseGain = coarse;
            info.fineGain = fine;
            if (apply) {
                const bool coarseAccepted = applier.accepts("Coarse Gain", info.coarseGain, 0, coarseGainMaximum);
                const bool fineAccepted = applier.accepts("Fine Gain", info.fineGain, 0, fineGainMaximum);
                if (coarseAccepted && fineAccepted)
                    applier.sent("Gain", setGain(info.coarseGain, info.fineGain));
            }
        }
    } else {
        if (!block.has("COARSEGAIN"))
            block.markMissing("Coarse Gain");
        if (!block.has("FINEGAIN"))
            block.markMissing("Fine Gain");
    }

    takeNumber("SCALLD", "LLD", &ProbeDeviceInfo::lld, &ProbeDevice::setLld, 0, discriminatorFullScale);
    takeNumber("SCAULD", "ULD", &ProbeDeviceInfo::uld, &ProbeDevice::setUld, 0, discriminatorFullScale);
    // The probe judges the integral mode itself.
    takeNumber("INTMODE", "Integral Mode", &ProbeDeviceInfo::integralMode, &ProbeDevice::setIntegralMode,
               std::numeric_limits<int>::min(), std::numeric_limits<int>::max());

    // Applied to a probe, the identity stays as the probe gave it.
    if (!apply) {
        block.takeText("PRODUCTNAME", info.productName);
        block.takeText("MANUFACTURER", info.manufacturer);
        block.takeText("SN", info.serialNumber);
        block.takeText("FIRMWARE", info.firmwareVersion);
        block.takeText("PRODUCTIONDATE", info.productionDate);
    }
}
