#pragma once

#include <QCoreApplication>
#include <QSize>
#include <QString>
#include <QStringList>

class CTrazor;
class QWidget;

// Exports a plot as an image: the plot image file dialog with the image
// format remembered under "imageexport/fileformat", then the engine's
// drawing at the size chosen there. The spectrum plot and the scan plot share
// the remembered format.
class PlotImageExport {
    Q_DECLARE_TR_FUNCTIONS(PlotImageExport)

public:
    // The image filters in the order the dialog offers them: PNG, JPEG, BMP.
    static QStringList imageFilters();
    // "jpg", "png" or "bmp" for the first of the patterns "(*.jpg)",
    // "(*.png)", "(*.bmp)" found in the filter; empty when it holds none.
    static QString defaultSuffixForFilter(const QString& filter);

    // Runs the dialog over plot, proposing baseName plus the suffix of the
    // remembered filter in the export folder and the plot's size, and writes
    // the image when the dialog is accepted.
    static void run(QWidget* plot, CTrazor& engine, const QString& baseName);

    // Draws the whole plot over white at size into path, in the format its
    // suffix names, replacing the file atomically. On failure warns (over
    // parent) naming the file and returns false; an existing file is then
    // left as it was.
    static bool writeImage(QWidget* parent, CTrazor& engine, const QSize& size, const QString& path);
};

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
