#pragma once

#include "settingskey.h"

#include <QString>

namespace SavingDirs {
// The saving folder as stored ("default_saving_dirs"): the acquisition
// program's base folder, and the folder the analysis program's Open dialog
// was last left in. Readers without a stored value use defaultSavingFolder().
inline const SettingsKey<QString> baseFolder{"default_saving_dirs", QString()};
} // namespace SavingDirs

// Makes sure the acquisition program's saving folder exists with its
// sub-folders "Devices" and "Spectra", and stores their paths in the settings
// store ("default_saving_dirs" = baseFolder as passed,
// "default_saving_dirs/Devices" and "default_saving_dirs/Spectra" = absolute
// paths). The base folder is created as one level when missing; when that
// fails nothing is stored. A sub-folder that cannot be created leaves its key
// unwritten while the other is still handled. Returns true when all three
// folders exist at the end.
bool setDefaultSavingDirs(const QString& baseFolder);

// The folder "Ostrel" in the user's home folder: the saving folder of the
// acquisition program, and the fallback of the two folders below.
QString defaultSavingFolder();
// The stored "default_saving_dirs", or defaultSavingFolder() when absent.
QString storedSavingFolder();
// The stored "default_saving_dirs/Devices" (device settings files) and
// "default_saving_dirs/Spectra" (spectra files), each falling back to
// defaultSavingFolder() when absent.
QString devicesSavingFolder();
QString spectraSavingFolder();
