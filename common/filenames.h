#pragma once

#include <QString>

// File names with a fixed extension derived from another path: the folder of
// path (the working folder when it has none or a relative one) joined with
// the complete base name of its last component (everything before the last
// ".") and the extension. The result is absolute; no file is touched.
QString htmlFileName(const QString& path);
QString textFileName(const QString& path);
QString pdfFileName(const QString& path);
QString csvFileName(const QString& path);
QString deviceFileName(const QString& path);   // device settings file
QString documentFileName(const QString& path); // analysis document file
QString spectraFileName(const QString& path);  // spectra file of the acquisition program
