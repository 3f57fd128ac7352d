/*
 * Checks the functions that derive output file names from an input path, and the lookup of port
 * letters. The name functions run through one table of function and extension pairs, then with
 * relative paths that resolve against the working folder. The letters are checked inside and
 * outside their range.
 */
#include "common/filenames.h"
#include "common/portletters.h"
#include "tests/support/testenvironment.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(FileNames, EveryFunctionReplacesTheLastExtension)
{
    using Function = QString (*)(const QString&);
    struct Case {
        Function function;
        const char* extension;
    };
    const Case cases[] = {
        {htmlFileName, ".html"},         {textFileName, ".txt"},     {pdfFileName, ".pdf"},
        {csvFileName, ".csv"},           {deviceFileName, ".dev"},   {documentFileName, ".ostrel"},
        {spectraFileName, ".vetra"},
    };
    for (const Case& c : cases) {
        const QString ext = QString::fromLatin1(c.extension);
        EXPECT_EQ(c.function("/data/runs/measurement.old.vetra"), "/data/runs/measurement.old" + ext);
        EXPECT_EQ(c.function("/data/runs/plain"), "/data/runs/plain" + ext);
        // The leading dot counts as the last one, so the whole name is taken as the extension:
        // htmlFileName gives /data/runs/.html.
        EXPECT_EQ(c.function("/data/runs/.hidden"), "/data/runs/" + ext);
    }
}

TEST(FileNames, RelativePathsBecomeAbsoluteUnderTheWorkingFolder)
{
    const QString home = QDir::current().absolutePath();
    EXPECT_EQ(textFileName("spectrum.ostrel"), home + "/spectrum.txt");
    EXPECT_EQ(deviceFileName("Devices/probe 1"), home + "/Devices/probe 1.dev");
    // The dot belongs to the folder, so run has no extension and the suffix is appended.
    EXPECT_EQ(spectraFileName("a.b/run"), home + "/a.b/run.vetra");
    EXPECT_FALSE(QDir(home + "/Devices").exists()); // nothing is created
}

TEST(PortLetters, TwelveLettersForTwoUnits)
{
    struct Case {
        int index;
        const char* letter;
    };
    // Indexes 0 to 11 have a letter; -1, 12 and 1000 give an empty string.
    const Case cases[] = {{0, "A"}, {5, "F"}, {6, "G"}, {11, "L"}, {-1, ""}, {12, ""}, {1000, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(portLetter(c.index), QString::fromLatin1(c.letter)) << c.index;
    EXPECT_EQ(portLetters.keys(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(QStringList(portLetters.values()).join(""), "ABCDEFGHIJKL");
}
