#pragma once

#include "analysis/reportsections.h"
#include "tests/support/qstringprinter.h"
#include "tests/support/scopeddefaultlocale.h"
#include "trazor/ctrazor.h"

#include <QString>

#include <memory>

// A small fixed document for the report tests: a named file with a probe,
// a 1000-channel spectrum at 3 s per channel drawn in a graph, a calibration
// and three ROIs (one fitted per colour band), shown in the en_US locale
// while the fixture lives (the default locale before it is restored after).
struct ReportFixture {
    ReportFixture();
    // A folder with "icons/Logo.png" (a small drawing) below the test's home.
    static QString writeLogoFolder();
    // n ROIs like those of the fixture, for tables of any length.
    static QVector<RoiRecord> manyRois(int n);

    ScopedDefaultLocale locale{ScopedDefaultLocale::english()};
    std::unique_ptr<CTrazor> trazor = std::make_unique<CTrazor>();
    ReportInput input;
};
