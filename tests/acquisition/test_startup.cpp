/*
 * Runs the preparation of the application from different stored settings and checks the settings
 * and folders it leaves behind. Each test puts its starting values into QSettings, calls
 * prepareApplication and reads the result through a new QSettings object or from disk. The
 * settings and the home folder are the only link between the two sides.
 */
#include "acquisition/ostrelstartup.h"
#include "common/savingdirs.h"
#include "tests/support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

TEST(Startup, FirstStartMakesTheSavingFoldersAndCheckLogDefaults)
{
    OstrelStartup::prepareApplication();

    EXPECT_EQ(QCoreApplication::organizationName(), "DRAVIK");
    EXPECT_EQ(QCoreApplication::applicationName(), "Ostrel");
    EXPECT_EQ(QCoreApplication::applicationVersion(), "1.0.0");
    for (const char* folder : {"Ostrel", "Ostrel/Devices", "Ostrel/Spectra"})
        EXPECT_TRUE(QDir(homePath(QLatin1String(folder))).exists()) << folder;
    const QSettings settings;
    EXPECT_EQ(settings.value("default_saving_dirs").toString(), homePath("Ostrel"));
    EXPECT_EQ(settings.value("default_saving_dirs/Spectra").toString(), homePath("Ostrel/Spectra"));
    // Compared as a QVariant because toBool would also give false for a key that was never
    // written.
    EXPECT_EQ(settings.value("activateLogFile"), QVariant(false));
    EXPECT_EQ(settings.value("logFilename").toString(), "log_checks.txt");
    EXPECT_EQ(defaultSavingFolder(), homePath("Ostrel"));
}

TEST(Startup, StoredCheckLogSettingsSurvive)
{
    {
        // Both values differ from the defaults, so an overwrite would show. The block ends the
        // writing object before the preparation starts.
        QSettings settings;
        settings.setValue("activateLogFile", true);
        settings.setValue("logFilename", "lab.log");
    }
    OstrelStartup::prepareApplication();
    const QSettings settings;
    EXPECT_EQ(settings.value("activateLogFile").toBool(), true);
    EXPECT_EQ(settings.value("logFilename").toString(), "lab.log");
}

TEST(Startup, StoredSavingFolderIsUsedOrReplacedByTheHomeFolder)
{
    struct Case {
        const char* stored;
        const char* expected;
    };
    // A folder whose parent is missing cannot be made as one level.
    const Case cases[] = {{"Lab", "Lab"}, {"missing/parent/Ostrel", "Ostrel"}};
    // "Lab" lies directly in the home folder and is kept. For "missing/parent/Ostrel" the setting
    // itself is replaced by the Ostrel folder in the home folder, and the final check makes sure
    // that no part of the unusable path was created.
    for (const Case& c : cases) {
        QSettings().setValue("default_saving_dirs", homePath(QLatin1String(c.stored)));
        OstrelStartup::prepareApplication();
        const QString expected = homePath(QLatin1String(c.expected));
        EXPECT_EQ(QSettings().value("default_saving_dirs").toString(), expected) << c.stored;
        EXPECT_TRUE(QDir(expected + "/Devices").exists()) << c.stored;
        EXPECT_TRUE(QDir(expected + "/Spectra").exists()) << c.stored;
    }
    EXPECT_FALSE(QDir(homePath("missing")).exists());
}

} // namespace
