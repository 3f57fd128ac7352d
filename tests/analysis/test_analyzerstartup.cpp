/*
 * Checks that application start-up sets the names QSettings builds its store from, and that the
 * typed preference keys read and write through that same store. Each test calls prepareApplication
 * first, since a QSettings made without arguments takes its organization and application from
 * those names.
 */
#include "analysis/analyzerstartup.h"
#include "analysis/plot/analyzersettings.h"

#include <QColor>
#include <QCoreApplication>
#include <QList>
#include <QMetaType>
#include <QSettings>
#include <gtest/gtest.h>

TEST(AnalyzerStartup, NamesTheStoreAndRegistersColourLists)
{
    AnalyzerStartup::prepareApplication();
    EXPECT_EQ(QCoreApplication::organizationName(), "DRAVIK");
    EXPECT_EQ(QCoreApplication::applicationName(), "Ostrel Analyzer");
    EXPECT_EQ(QCoreApplication::applicationVersion(), "1.0.0");
    EXPECT_NE(QMetaType::type("QList<QColor>"), QMetaType::UnknownType);

    // A colour list survives the store of the analysis program.
    const QList<QColor> colours{QColor(1, 2, 3), QColor(4, 5, 6)};
    QSettings().setValue("colours", QVariant::fromValue(colours));
    QSettings().sync();
    EXPECT_EQ(QSettings().value("colours").value<QList<QColor>>(), colours);
    EXPECT_TRUE(QSettings().fileName().contains("Ostrel Analyzer"));
}

TEST(AnalyzerSettings, KeysGiveTheirDefaultsUntilWritten)
{
    AnalyzerStartup::prepareApplication();
    EXPECT_EQ(AnalyzerSettings::plotBackColor.read(), QColor(255, 255, 255));
    EXPECT_EQ(AnalyzerSettings::plotXScaleUnits.read(), -1);
    EXPECT_EQ(AnalyzerSettings::reportLogoPosition.read(), "left");
    // Asked before the write below, which stores the key. The defaults above likewise hold only
    // while the store has no values for their keys.
    EXPECT_FALSE(AnalyzerSettings::plotGrids.isStored());

    AnalyzerSettings::plotGrids.write(true);
    AnalyzerSettings::roiColor.write(QColor(10, 20, 30));
    EXPECT_TRUE(AnalyzerSettings::plotGrids.read());
    // Reads the raw key, so a changed path that would orphan stored preferences shows up here.
    EXPECT_EQ(QSettings().value("preferences/spectrumplot/grids").toBool(), true);
    EXPECT_EQ(AnalyzerSettings::roiColor.read(), QColor(10, 20, 30));
}
