#include "tests/support/testenvironment.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <gtest/gtest.h>

// Each test case gets its own home, working folder and settings store; what
// one test writes is invisible to the next.
TEST(Isolation, FirstTestWritesSettingsAndFiles)
{
    EXPECT_EQ(QDir::homePath(), TestEnvironment::homeDir());
    EXPECT_EQ(QDir::currentPath(), TestEnvironment::homeDir());
    EXPECT_EQ(QCoreApplication::organizationName(), "DRAVIK");
    EXPECT_EQ(QCoreApplication::applicationName(), "Ostrel");
    QSettings().setValue("isolation/marker", 1);
    QSettings().sync();
    EXPECT_TRUE(QSettings().fileName().startsWith(TestEnvironment::homeDir()));
    // The relative name lands in the working folder, which the check above ties to the test's
    // home.
    QFile file("marker.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(Isolation, SecondTestSeesNothingOfTheFirst)
{
    EXPECT_FALSE(QSettings().contains("isolation/marker"));
    EXPECT_FALSE(QFile::exists("marker.txt"));
    EXPECT_FALSE(QFile::exists(QDir::homePath() + "/marker.txt"));
}

TEST(Isolation, ColourListsRoundTripThroughTheSettingsStore)
{
    const QList<QColor> colours{Qt::red, QColor(1, 2, 3)};
    QSettings().setValue("preferences/varnok/colorsBack0", QVariant::fromValue(colours));
    QSettings().sync();
    EXPECT_EQ(QSettings().value("preferences/varnok/colorsBack0").value<QList<QColor>>(), colours);
}

// The run's locale is the system locale and, at every test start, the
// default locale, whatever the machine's locale is and whatever the test
// before changed.
TEST(Isolation, TheRunsLocaleHoldsAtEveryTestStart)
{
    EXPECT_EQ(QLocale::system().name(), TestEnvironment::runLocale().name());
    EXPECT_EQ(QLocale().name(), TestEnvironment::runLocale().name());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
}

TEST(Isolation, ALocaleLeftBehindIsGoneAtTheNextTest)
{
    EXPECT_EQ(QLocale().name(), TestEnvironment::runLocale().name());
}
