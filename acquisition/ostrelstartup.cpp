/*
 * Sets up the application first, then the saving folders, then the check-log defaults, because the
 * application's names decide where settings are stored.
 */
#include "acquisition/ostrelstartup.h"

#include "acquisition/plots/ostrelsettings.h"
#include "common/applicationsetup.h"
#include "common/savingdirs.h"

#include <QDir>

namespace {

// A value already stored is kept, so running this at each start is harmless.
template <typename T>
void storeDefaultWhenMissing(const SettingsKey<T>& key)
{
    if (!key.isStored())
        key.write(key.defaultValue);
}

} // namespace

namespace OstrelStartup {

void prepareApplication()
{
    ApplicationSetup::initApplication(QLatin1String(applicationName));

    if (!setDefaultSavingDirs(baseSavingFolder()))
        setDefaultSavingDirs(defaultSavingFolder());

    storeDefaultWhenMissing(OstrelSettings::checkLogOn);
    storeDefaultWhenMissing(OstrelSettings::checkLogFileName);
}

} // namespace OstrelStartup
