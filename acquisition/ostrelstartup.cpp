#include "ostrelstartup.h"

#include "applicationsetup.h"
#include "savingdirs.h"

#include <QDir>
#include <QSettings>

namespace OstrelStartup {

void prepareApplication()
{
    ApplicationSetup::initApplication(QLatin1String(applicationName));

    if (!setDefaultSavingDirs(baseSavingFolder()))
        setDefaultSavingDirs(defaultSavingFolder());

    QSettings settings;

    if (!settings.contains(QStringLiteral("activateLogFile")))
        settings.setValue(QStringLiteral("activateLogFile"), false);
    if (!settings.contains(QStringLiteral("logFilename")))
        settings.setValue(QStringLiteral("logFilename"), QStringLiteral("log_checks.txt"));
}

} // namespace OstrelStartup
