#pragma once

#include <QCoreApplication>
#include <QSize>
#include <QString>
#include <QStringList>

class CTrazor;
class QWidget;
class SavePlotFileDialog;

// The image export of the acquisition program's plots: the user picks a file
// name, an image format (PNG, JPEG or BMP) and a size in the plot image
// dialog, and the plot is drawn afresh at that size over a white ground.
//
// The chosen filter is remembered under "imageexport/fileformat" for the
// next export of any plot; the proposed name is the plot's base name in the
// folder "default_saving_dirs/root" (by default "Ostrel" in the home folder)
// with the suffix of the remembered filter.
class PlotImageExport {
    Q_DECLARE_TR_FUNCTIONS(PlotImageExport)

public:
    // The image filters in the order the dialog offers them, PNG first.
    static QStringList filters();
    // The suffix a filter stands for: "jpg", "png" or "bmp" by the first of
    // "(*.jpg)", "(*.png)", "(*.bmp)" the text holds; empty for none.
    static QString defaultSuffix(const QString& filter);

    // The dialog of one export, set up for the plot and ready to run; the
    // caller deletes it.
    static SavePlotFileDialog* createDialog(QWidget* plot, const QString& baseName);
    // Runs the whole export: dialog, image and remembered filter.
    static void run(QWidget* plot, CTrazor& engine, const QString& baseName);
    // Draws the engine's plot into an image of the size and stores it at
    // path, atomically, in the format the path's suffix names. A failure is
    // shown as a warning naming the file; returns whether the file was
    // written.
    static bool writeImage(QWidget* parent, CTrazor& engine, const QString& path, const QSize& size);
};
