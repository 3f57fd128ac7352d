#include "savingdirs.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString kBaseFolderKey = QStringLiteral("default_saving_dirs");

} // namespace

bool setDefaultSavingDirs(const QString& baseFolder)
{
    QDir base(baseFolder);
    if (!base.exists() && !QDir().mkdir(baseFolder))
        return false;

    QSettings settings;
    settings.setValue(kBaseFolderKey, baseFolder);

    bool allExist = true;
    for (const QString& name : {QStringLiteral("Devices"), QStringLiteral("Spectra")}) {
        const QString path = QDir::cleanPath(base.absoluteFilePath(name));
        if (QFileInfo(path).isDir() || base.mkdir(name))
            settings.setValue(kBaseFolderKey + QLatin1Char('/') + name, path);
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
    return QSettings().value(kBaseFolderKey, defaultSavingFolder()).toString();
}

void setBaseSavingFolder(const QString& folder)
{
    QSettings().setValue(kBaseFolderKey, folder);
}

QString devicesSavingFolder()
{
    return QSettings().value(kBaseFolderKey + QStringLiteral("/Devices"), defaultSavingFolder()).toString();
}

QString spectraSavingFolder()
{
    return QSettings().value(kBaseFolderKey + QStringLiteral("/Spectra"), defaultSavingFolder()).toString();
}
