#include "ostrelstartup.h"

#include "applicationsetup.h"
#include "savingdirs.h"

#include <QDir>
#include <QSettings>

namespace OstrelStartup {

void prepareApplication()
{
    ApplicationSetup::initApplication(QLatin1String(applicationName));

    QSettings settings;
    const QString savingFolder = settings.value(QStringLiteral("default_saving_dirs"), defaultSavingFolder()).toString();
    if (!setDefaultSavingDirs(savingFolder))
        setDefaultSavingDirs(defaultSavingFolder());

    if (!settings.contains(QStringLiteral("activateLogFile")))
        settings.setValue(QStringLiteral("activateLogFile"), false);
    if (!settings.contains(QStringLiteral("logFilename")))
        settings.setValue(QStringLiteral("logFilename"), QStringLiteral("log_checks.txt"));
}

} // namespace OstrelStartup
