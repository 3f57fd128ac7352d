/*
 * Checks how the default saving folders are created on disk and recorded in the settings store,
 * including partial failure. Each test calls the function under test and then looks at both the
 * folders and the stored keys. The tests need a fresh home folder and an empty store each time,
 * since some expect keys to be absent that others write.
 */
#include "common/savingdirs.h"
#include "tests/support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// QSettings objects in one process share their pending changes, so a new object sees values just
// written without a sync.
QVariant setting(const char* key)
{
    return QSettings().value(QLatin1String(key));
}

} // namespace

TEST(SavingDirs, CreatesTheFolderAndBothSubFoldersAndStoresThem)
{
    const QString base = TestEnvironment::homeDir() + "/Ostrel";
    EXPECT_TRUE(setDefaultSavingDirs(base));
    EXPECT_TRUE(QDir(base + "/Devices").exists());
    EXPECT_TRUE(QDir(base + "/Spectra").exists());
    EXPECT_EQ(setting("default_saving_dirs").toString(), base);
    EXPECT_EQ(setting("default_saving_dirs/Devices").toString(), base + "/Devices");
    EXPECT_EQ(setting("default_saving_dirs/Spectra").toString(), base + "/Spectra");

    // Existing folders are taken as they are.
    EXPECT_TRUE(setDefaultSavingDirs(base));
}

TEST(SavingDirs, RelativeFolderIsStoredAsPassedWithAbsoluteSubFolders)
{
    EXPECT_TRUE(setDefaultSavingDirs("Saved"));
    const QString absolute = QDir::current().absoluteFilePath("Saved");
    EXPECT_EQ(setting("default_saving_dirs").toString(), "Saved");
    EXPECT_EQ(setting("default_saving_dirs/Devices").toString(), absolute + "/Devices");
    EXPECT_EQ(setting("default_saving_dirs/Spectra").toString(), absolute + "/Spectra");
}

TEST(SavingDirs, BaseFolderThatCannotBeMadeStoresNothing)
{
    // Two levels above the target are absent, and the expected failure shows that parents are not
    // created along the way.
    EXPECT_FALSE(setDefaultSavingDirs(TestEnvironment::homeDir() + "/missing/parent/Ostrel"));
    EXPECT_FALSE(QSettings().contains("default_saving_dirs"));
    EXPECT_FALSE(QSettings().contains("default_saving_dirs/Devices"));
}

TEST(SavingDirs, SubFolderThatCannotBeMadeLeavesOnlyItsKeyOut)
{
    const QString base = TestEnvironment::homeDir() + "/Ostrel";
    ASSERT_TRUE(QDir().mkdir(base));
    // A plain file occupying the name makes creation of this one folder fail while Devices still
    // succeeds.
    QFile blocker(base + "/Spectra"); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_FALSE(setDefaultSavingDirs(base));
    EXPECT_EQ(setting("default_saving_dirs").toString(), base);
    EXPECT_EQ(setting("default_saving_dirs/Devices").toString(), base + "/Devices");
    EXPECT_FALSE(QSettings().contains("default_saving_dirs/Spectra"));
}

TEST(SavingDirs, TheBaseFolderIsTheStoredOneOrTheDefault)
{
    // Must come before the call below, which stores a folder and so hides the default.
    EXPECT_EQ(baseSavingFolder(), QDir::home().absoluteFilePath("Ostrel"));
    const QString base = TestEnvironment::homeDir() + "/Elsewhere";
    ASSERT_TRUE(setDefaultSavingDirs(base));
    EXPECT_EQ(baseSavingFolder(), base);
}
