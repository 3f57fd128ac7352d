#pragma once

#include <QCoreApplication>
#include <QString>

class CTrazor;
class QWidget;

// The folder the exports of the acquisition plots propose: the stored
// SharedSettings::plotExportFolder, by default the program's saving folder.
QString plotExportFolder();

// Exports the data curve of the discriminator-scan plot as the pulse-height
// text file: one line "x counts" per point, no header.
class PulseHeightTextExport {
    Q_DECLARE_TR_FUNCTIONS(PulseHeightTextExport)

public:
    // The file's text for the points of curve in the engine's graph 0: x with
    // as many digits as it takes to read back the same value, counts as a
    // whole number, both independent of the locale.
    static QString content(const CTrazor& engine, int curve);

    // Runs the file dialog over plot, proposing "PHA_spectrum.txt" in the
    // export folder, and writes the file when the dialog is accepted.
    static void run(QWidget* plot, const CTrazor& engine, int curve);

    // Writes text to path atomically. On failure warns (over parent) naming
    // the file and returns false; an existing file is then left as it was.
    static bool writeFile(QWidget* parent, const QString& path, const QString& text);
};
