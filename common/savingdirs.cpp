/*
 * Creates the saving folders and keeps their paths in the settings store, where the getters read
 * them back. The getters do not check that a stored folder still exists; they fall back only when
 * its key is absent.
 */
#include "common/savingdirs.h"

#include "common/sharedsettings.h"

#include <QDir>
#include <QFileInfo>

bool setDefaultSavingDirs(const QString& baseFolder)
{
    QDir base(baseFolder);
    if (!base.exists() && !QDir().mkdir(baseFolder))
        return false;

    SharedSettings::savingFolder.write(baseFolder);

    const struct {
        const char* name;
        const SettingsKey<QString>& key;
    } subFolders[] = {
        {"Devices", SharedSettings::devicesSavingFolder},
        {"Spectra", SharedSettings::spectraSavingFolder},
    };
    bool allExist = true;
    for (const auto& sub : subFolders) {
        const QString name = QLatin1String(sub.name);
        // A relative baseFolder would otherwise be resolved against the working directory of
        // whichever run reads the key.
        const QString path = QDir::cleanPath(base.absoluteFilePath(name));
        // The isDir test is needed because mkdir also returns false for a folder that already
        // exists.
        if (QFileInfo(path).isDir() || base.mkdir(name))
            sub.key.write(path);
        else
            allExist = false;
    }
    return allExist;
}

QString defaultSavingFolder()
{
    return QDir::home().absoluteFilePath(QStringLiteral("Ostrel"));
}

QString baseSavingFolder()
{
    return SharedSettings::savingFolder.readOr(defaultSavingFolder());
}

void setBaseSavingFolder(const QString& folder)
{
    SharedSettings::savingFolder.write(folder);
}

QString devicesSavingFolder()
{
    return SharedSettings::devicesSavingFolder.readOr(defaultSavingFolder());
}

QString spectraSavingFolder()
{
    return SharedSettings::spectraSavingFolder.readOr(defaultSavingFolder());
}
