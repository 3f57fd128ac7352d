#pragma once

#include <QString>

// Makes sure the acquisition program's saving folder exists with its
// sub-folders "Devices" and "Spectra", and stores their paths in the settings
// store ("default_saving_dirs" = baseFolder as passed,
// "default_saving_dirs/Devices" and "default_saving_dirs/Spectra" = absolute
// paths). The base folder is created as one level when missing; when that
// fails nothing is stored. A sub-folder that cannot be created leaves its key
// unwritten while the other is still handled. Returns true when all three
// folders exist at the end.
bool setDefaultSavingDirs(const QString& baseFolder);
