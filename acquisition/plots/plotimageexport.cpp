/*
 * Asks for a file name and pixel size, draws the plot afresh at that size and stores it as an
 * image. run() takes the dialog from createDialog(), copies the answers out of it and passes them
 * to writeImage(). The suffix of the file name decides the format written; the chosen filter only
 * supplies a default suffix and is remembered for the next dialog.
 */
#include "plotimageexport.h"

#include "ctrazor.h"
#include "messagebox.h"
#include "saveplotfiledialog.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QSettings>

namespace {

// Read in createDialog() and written in run(); with a changed key the remembered filter would no
// longer be found.
const char* const fileFormatKey = "imageexport/fileformat";
const char* const savingFolderKey = "default_saving_dirs/root";

QString exportFolder()
{
    const QString fallback = QDir::home().absoluteFilePath(QStringLiteral("Ostrel"));
    return QSettings().value(QLatin1String(savingFolderKey), fallback).toString();
}

void warnNotSaved(QWidget* parent, const QString& path, const QString& reason)
{
    Messages::warning(parent,
                      PlotImageExport::tr("The plot image could not be saved to %1.").arg(QDir::toNativeSeparators(path)),
                      reason);
}

} // namespace

QStringList PlotImageExport::filters()
{
    return {tr("Portable Network Graphics") + QStringLiteral(" (*.png)"),
            tr("JPEG format") + QStringLiteral(" (*.jpg)"), tr("Windows Bitmap") + QStringLiteral(" (*.bmp)")};
}

// Looks only at the pattern part, so a translated description does not matter: "JPEG format
// (*.jpg)" gives "jpg".
QString PlotImageExport::defaultSuffix(const QString& filter)
{
    for (const char* suffix : {"jpg", "png", "bmp"}) {
        if (filter.contains(QStringLiteral("(*.%1)").arg(QLatin1String(suffix))))
            return QLatin1String(suffix);
    }
    return QString();
}

SavePlotFileDialog* PlotImageExport::createDialog(QWidget* plot, const QString& baseName)
{
    const QStringList imageFilters = filters();
    const QString rememberedFilter = QSettings().value(QLatin1String(fileFormatKey), imageFilters.first()).toString();
    const QDir folder(exportFolder());

    auto* dialog = new SavePlotFileDialog(plot);
    dialog->setWindowTitle(tr("Save spectrum plot as an image"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(imageFilters);
    dialog->setDirectory(folder.absolutePath());
    dialog->setOption(QFileDialog::HideNameFilterDetails, false);
    dialog->setViewMode(QFileDialog::Detail);
    // The default suffix follows the filter the user picks.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog](const QString& filter) { dialog->setDefaultSuffix(defaultSuffix(filter)); });
    dialog->selectNameFilter(rememberedFilter);
    // Selecting a filter from code does not emit the signal, so it is sent by hand to run the
    // handler connected above. This must precede selectFile(), which reads the default suffix: a
    // png filter and the base name "Spectrum" propose "Spectrum.png".
    emit dialog->filterSelected(rememberedFilter);
    dialog->selectFile(folder.absoluteFilePath(baseName) + QLatin1Char('.') + dialog->defaultSuffix());
    // The size on screen is the starting value.
    dialog->setImageSize(plot->width(), plot->height());
    return dialog;
}

void PlotImageExport::run(QWidget* plot, CTrazor& engine, const QString& baseName)
{
    // The dialog belongs to the plot, and exec() runs an event loop in which both can be deleted.
    // QPointer then becomes null where a plain pointer would dangle.
    QPointer<SavePlotFileDialog> dialog = createDialog(plot, baseName);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog) // the plot went away while the dialog ran
        return;
    // The answers are copied out before the dialog is deleted.
    const QString target = dialog->selectedFiles().value(0);
    const QSize size = dialog->imageSize();
    const QString filter = dialog->selectedNameFilter();
    delete dialog;
    if (!accepted)
        return;
    writeImage(plot, engine, target, size);
    QSettings().setValue(QLatin1String(fileFormatKey), filter);
}

bool PlotImageExport::writeImage(QWidget* parent, CTrazor& engine, const QString& path, const QSize& size)
{
    // Lower case is needed to match Qt's list of formats, so "plot.PNG" is accepted as png.
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format)) {
        warnNotSaved(parent, path, tr("The file name does not end in the suffix of an image format (png, jpg, bmp)."));
        return false;
    }
    QImage image(size, QImage::Format_RGB32);
    // Qt returns a null image for an invalid size or when the memory cannot be allocated.
    if (image.isNull()) {
        warnNotSaved(parent, path, tr("An image of %1 x %2 pixels could not be made.").arg(size.width()).arg(size.height()));
        return false;
    }
    // A new QImage holds uninitialised pixels, so whatever the engine leaves unpainted would show
    // as noise.
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is encoded.
        QPainter painter(&image);
        engine.draw(&painter, image.width(), image.height());
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure
    // before that leaves an existing image as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        warnNotSaved(parent, path, file.errorString());
        return false;
    }
    if (!image.save(&file, format.constData())) {
        file.cancelWriting();
        warnNotSaved(parent, path, tr("The image could not be encoded."));
        return false;
    }
    if (!file.commit()) {
        warnNotSaved(parent, path, file.errorString());
        return false;
    }
    return true;
}
