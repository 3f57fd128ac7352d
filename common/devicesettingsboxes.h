#pragma once

#include <QString>

class ProbeDevice;
class QWidget;

// The device settings file operations as the user sees them: the question
// for a file of another probe and the boxes for what a load or save came
// to, all modal and parented to the widget that started the operation.
namespace DeviceSettingsBoxes {

// Loads path into probe: asks before it applies a file of another probe,
// then shows what went wrong (nothing when all went well).
void load(QWidget* parent, ProbeDevice& probe, const QString& path);
// Saves probe's settings to path under settingsId: asks before it replaces
// a file of another probe, then shows why the file was not written. True
// when it was written.
bool save(QWidget* parent, ProbeDevice& probe, const QString& path, const QString& settingsId);

} // namespace DeviceSettingsBoxes
