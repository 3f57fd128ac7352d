#pragma once

#include "analysis/reportsections.h"
#include "tests/support/qstringprinter.h"
#include "trazor/ctrazor.h"

#include <QString>

#include <memory>

// A small fixed document for the report tests: a named file with a probe,
// a 1000-channel spectrum at 3 s per channel drawn in a graph, a calibration
// and three ROIs (one fitted per colour band), in the en_US locale.
struct ReportFixture {
    ReportFixture();

    // The default locale of the fixed texts: English, United States.
    static void useEnglishLocale();
    // A folder with "icons/Logo.png" (a small drawing) below the test's home.
    static QString writeLogoFolder();
    // n ROIs like those of the fixture, for tables of any length.
    static QVector<RoiRecord> manyRois(int n);

    std::unique_ptr<CTrazor> trazor = std::make_unique<CTrazor>();
    ReportInput input;
};
