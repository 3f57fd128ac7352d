#pragma once

#include <QCoreApplication>
#include <QSize>
#include <QString>
#include <QStringList>

class CTrazor;
class QWidget;

// Exports a plot as an image: the plot image file dialog with the image
// format remembered under "imageexport/fileformat", then the engine's
// drawing at the size chosen there. Every plot of both programs shares the
// remembered format.
class PlotImageExport {
    Q_DECLARE_TR_FUNCTIONS(PlotImageExport)

public:
    // The image filters in the order the dialog offers them: PNG, JPEG, BMP.
    static QStringList imageFilters();
    // "jpg", "png" or "bmp" for the first of the patterns "(*.jpg)",
    // "(*.png)", "(*.bmp)" found in the filter; empty when it holds none.
    static QString defaultSuffixForFilter(const QString& filter);

    // Runs the dialog over plot, proposing stem plus the suffix of the
    // remembered filter (in folder; an empty folder leaves the dialog in its
    // own start folder) and the plot's size, and writes the image when the
    // dialog is accepted.
    static void run(QWidget* plot, CTrazor& engine, const QString& folder, const QString& stem);

    // Draws the whole plot over white at size into path, in the format its
    // suffix names, replacing the file atomically. On failure warns (over
    // parent) naming the file and returns false; an existing file is then
    // left as it was.
    static bool writeImage(QWidget* parent, CTrazor& engine, const QSize& size, const QString& path);
};

// The text of a box about a file that could not be saved: what failed, then
// the file's name (in the platform's form) on a line of its own.
QString savingFailureText(const QString& what, const QString& path);
