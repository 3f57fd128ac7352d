/*
 * Runs a probe's load or save of a settings file and turns the result into message boxes. Both
 * operations hand the probe a callback that asks the user when the file belongs to another probe.
 * The probe calls it midway, before anything is applied or written. Once the probe returns, the
 * kind of the result selects the box, and one operation shows at most one result box.
 */
#include "common/devicesettingsboxes.h"

#include "common/messagebox.h"
#include "common/probedevice.h"

#include <QDir>

namespace {

const char* const savingText = "Saving device settings";
const char* const loadingText = "Loading device settings";

// The question for a file of another probe, ending in what would be done.
bool confirmOtherDevice(QWidget* parent, const char* text, const QString& doAnyway)
{
    // Any answer other than Yes counts as no, and the probe then ends the operation.
    return Messages::question(parent, QLatin1String(text),
                              QStringLiteral("This file is from a different device...\n\n") + doAnyway)
        == QMessageBox::Yes;
}

void showLoadResult(QWidget* parent, const DeviceSettingsLoadResult& result)
{
    const QLatin1String text(loadingText);
    using Kind = DeviceSettingsLoadResult::Kind;
    switch (result.kind) {
    case Kind::NotDeviceFile:
        Messages::warning(parent, text, QStringLiteral("This is not a Ostrel device file..."));
        return;
    case Kind::Damaged:
        Messages::critical(parent, text,
                           QStringLiteral("This file is damaged and could not be read completely...\n\n%1\n\n"
                                          "No settings were applied.")
                               .arg(result.damage));
        return;
    case Kind::NoSerial:
        Messages::critical(parent, text, QStringLiteral("No serial number data is found in this file..."));
        return;
    // The user has just answered the question, so no second box follows.
    case Kind::OtherDeviceDeclined:
        return;
    // A file without DEVICE arrives here too: its kind stays Loaded and missing holds the one line
    // "- Device data".
    case Kind::Loaded:
        break;
    }
    // One load can fill both lists: a file without SCALLD whose HVVALUE is 2000 gives "- LLD" in
    // the first section and "- High Voltage: 2000 is outside 1 to 1500." in the second, joined in
    // a single box.
    QStringList sections;
    if (!result.missing.isEmpty())
        sections << "Some configuration data is missing from this file...\n" + result.missing.join('\n');
    if (!result.notApplied.isEmpty())
        sections << "Some configuration data was not applied to the device...\n" + result.notApplied.join('\n');
    if (!sections.isEmpty())
        Messages::critical(parent, text, sections.join(QStringLiteral("\n\n")));
}

void showSaveResult(QWidget* parent, const DeviceSettingsSaveResult& result, const QString& path)
{
    const QLatin1String text(savingText);
    // Native separators are for display; the probe gets path as the caller passed it.
    const QString shownPath = QDir::toNativeSeparators(path);
    using Kind = DeviceSettingsSaveResult::Kind;
    switch (result.kind) {
    case Kind::Written:
    case Kind::OtherDeviceDeclined:
        return;
    case Kind::Refused:
        Messages::critical(parent, text,
                           QStringLiteral("The file %1 is not a readable XML file and was not overwritten.\n\n"
                                          "Please choose another file.")
                               .arg(shownPath));
        return;
    case Kind::ReadsFailed:
        // Here and for WriteFailed, one arg() call fills both places in a single pass, so a "%2"
        // inside the first text is not taken for a place marker.
        Messages::critical(parent, text,
                           QStringLiteral("Some settings could not be read from the device...\n%1\n\n"
                                          "The file %2 was not written.")
                               .arg(result.failedReads.join(QLatin1Char('\n')), shownPath));
        return;
    case Kind::WriteFailed:
        Messages::critical(parent, text,
                           QStringLiteral("The device settings could not be written to the file %1.\n\n%2")
                               .arg(shownPath, result.error));
        return;
    }
}

} // namespace

namespace DeviceSettingsBoxes {

void load(QWidget* parent, ProbeDevice& probe, const QString& path)
{
    const DeviceSettingsLoadResult result = probe.loadSettingsFile(path, [parent] {
        return confirmOtherDevice(parent, loadingText, QStringLiteral("Do you want to import anyway?"));
    });
    showLoadResult(parent, result);
}

bool save(QWidget* parent, ProbeDevice& probe, const QString& path, const QString& settingsId)
{
    const DeviceSettingsSaveResult result = probe.saveSettingsFile(path, settingsId, [parent] {
        return confirmOtherDevice(parent, savingText, QStringLiteral("Do you want to overwrite anyway?"));
    });
    showSaveResult(parent, result, path);
    // A declined overwrite gives false as well, though no result box explains it.
    return result.written();
}

} // namespace DeviceSettingsBoxes
