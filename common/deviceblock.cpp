// The device block: the DEVICE element of every XML file of the system, with
// its twelve children in a fixed order.
#include "probedevice.h"

#include "xmlfile.h"

namespace {

// Reads the children of a DEVICE element and names the absent settings.
class DeviceBlockReader {
public:
    DeviceBlockReader(const QDomElement& device, QStringList* missing) : device_(device), missing_(missing) {}

    bool has(const char* name) const { return !device_.firstChildElement(QLatin1String(name)).isNull(); }
    QString text(const char* name) const { return device_.firstChildElement(QLatin1String(name)).text(); }
    // A text that is no number counts as 0.
    int number(const char* name) const { return text(name).toInt(); }

    void markMissing(const char* line) const
    {
        if (missing_)
            missing_->append(QLatin1String(line));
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

void ProbeDevice::writeDeviceBlock(QDomDocument document, QDomElement device, bool fromDevice)
{
    if (device.isNull())
        return;

    // From the probe, each value is read in the order of the elements; a
    // failed read leaves the empty text or 0 of a fresh record.
    ProbeDeviceInfo values;
    if (fromDevice) {
        readProductName(values.productName);
        readManufacturer(values.manufacturer);
        readSerialNumber(values.serialNumber);
        readFirmwareVersion(values.firmwareVersion);
        readProductionDate(values.productionDate);
        readUserId(values.userId);
        readHighVoltage(values.highVoltage);
        readGain(values.coarseGain, values.fineGain);
        readLld(values.lld);
        readUld(values.uld);
        readIntegralMode(values.integralMode);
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
    if (block.has("NAME")) {
        info.userId = block.text("NAME");
        if (apply)
            applier.sent("User ID", isOpen() && writeUserId(info.userId));
    } else {
        block.markMissing("- User ID");
    }

    if (block.has("HVVALUE")) {
        info.highVoltage = block.number("HVVALUE");
        if (apply && applier.accepts("High Voltage", info.highVoltage, highVoltageMinimum, highVoltageMaximum))
            applier.sent("High Voltage", setHighVoltage(info.highVoltage));
    } else {
        block.markMissing("- High Voltage");
    }

    if (block.has("COARSEGAIN") && block.has("FINEGAIN")) {
        info.coarseGain = block.number("COARSEGAIN");
        info.fineGain = block.number("FINEGAIN");
        if (apply) {
            const bool coarseAccepted = applier.accepts("Coarse Gain", info.coarseGain, 0, coarseGainMaximum);
            const bool fineAccepted = applier.accepts("Fine Gain", info.fineGain, 0, fineGainMaximum);
            if (coarseAccepted && fineAccepted)
                applier.sent("Gain", setGain(info.coarseGain, info.fineGain));
        }
    } else {
        if (!block.has("COARSEGAIN"))
            block.markMissing("- Coarse Gain");
        if (!block.has("FINEGAIN"))
            block.markMissing("- Fine Gain");
    }

    if (block.has("SCALLD")) {
        info.lld = block.number("SCALLD");
        if (apply && applier.accepts("LLD", info.lld, 0, discriminatorFullScale))
            applier.sent("LLD", setLld(info.lld));
    } else {
        block.markMissing("- LLD");
    }

    if (block.has("SCAULD")) {
        info.uld = block.number("SCAULD");
        if (apply && applier.accepts("ULD", info.uld, 0, discriminatorFullScale))
            applier.sent("ULD", setUld(info.uld));
    } else {
        block.markMissing("- ULD");
    }

    if (block.has("INTMODE")) {
        info.integralMode = block.number("INTMODE");
        if (apply)
            applier.sent("Integral Mode", setIntegralMode(info.integralMode));
    } else {
        block.markMissing("- Integral Mode");
    }

    // Applied to a probe, the identity stays as the probe gave it.
    if (!apply) {
        block.takeText("PRODUCTNAME", info.productName);
        block.takeText("MANUFACTURER", info.manufacturer);
        block.takeText("SN", info.serialNumber);
        block.takeText("FIRMWARE", info.firmwareVersion);
        block.takeText("PRODUCTIONDATE", info.productionDate);
    }
}
