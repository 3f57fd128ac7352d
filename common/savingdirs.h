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

// The folder "Ostrel" in the user's home folder: the saving folder of the
// acquisition program, and the fallback of the two folders below.
QString defaultSavingFolder();
// The stored "default_saving_dirs" (the saving folder as last stored), falling
// back to defaultSavingFolder() when absent.
QString baseSavingFolder();
// Stores folder as "default_saving_dirs" (no folder is made): the analysis
// program's Open dialog starts there next time.
void setBaseSavingFolder(const QString& folder);
// The stored "default_saving_dirs/Devices" (device settings files) and
// "default_saving_dirs/Spectra" (spectra files), each falling back to
// defaultSavingFolder() when absent.
QString devicesSavingFolder();
QString spectraSavingFolder();
