#include "savingdirs.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

bool setDefaultSavingDirs(const QString& baseFolder)
{
    QDir base(baseFolder);
    if (!base.exists() && !QDir().mkdir(baseFolder))
        return false;

    SavingDirs::baseFolder.write(baseFolder);
    QSettings settings;

    bool allExist = true;
    for (const QString& name : {QStringLiteral("Devices"), QStringLiteral("Spectra")}) {
        const QString path = QDir::cleanPath(base.absoluteFilePath(name));
        if (QFileInfo(path).isDir() || base.mkdir(name))
            settings.setValue(QStringLiteral("default_saving_dirs/") + name, path);
        else
            allExist = false;
    }
    return allExist;
}

QString defaultSavingFolder()
{
    return QDir::home().absoluteFilePath(QStringLiteral("Ostrel"));
}

QString storedSavingFolder()
{
    return SavingDirs::baseFolder.isStored() ? SavingDirs::baseFolder.read() : defaultSavingFolder();
}

QString devicesSavingFolder()
{
    return QSettings().value(QStringLiteral("default_saving_dirs/Devices"), defaultSavingFolder()).toString();
}

QString spectraSavingFolder()
{
    return QSettings().value(QStringLiteral("default_saving_dirs/Spectra"), defaultSavingFolder()).toString();
}
