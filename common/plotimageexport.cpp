/*
 * Asks for a file and an image size in a dialog, then has the plot engine paint into an off-screen
 * image and saves that. run hands the dialog's answers to writeImage, which takes the format from
 * the path alone and shows the warnings itself. The chosen filter affects the format only through
 * the dialog's default suffix, so imageFilters and defaultSuffixForFilter must agree on the
 * patterns.
 */
#include "common/plotimageexport.h"

#include "common/messagebox.h"
#include "common/sharedsettings.h"
#include "common/widgets/saveplotfiledialog.h"
#include "common/xmlfile.h"
#include "trazor/ctrazor.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QWidget>

QString savingFailureText(const QString& what, const QString& path)
{
    return what + QLatin1Char('\n') + QDir::toNativeSeparators(path);
}

// ------------------------------------------------------------ image export

QStringList PlotImageExport::imageFilters()
{
    // The patterns stay outside tr(), so a translation cannot change what defaultSuffixForFilter
    // searches for.
    return {tr("Portable Network Graphics") + QStringLiteral(" (*.png)"),
            tr("JPEG format") + QStringLiteral(" (*.jpg)"), tr("Windows Bitmap") + QStringLiteral(" (*.bmp)")};
}

QString PlotImageExport::defaultSuffixForFilter(const QString& filter)
{
    for (const char* suffix : {"jpg", "png", "bmp"}) {
        if (filter.contains(QStringLiteral("(*.%1)").arg(QLatin1String(suffix))))
            return QLatin1String(suffix);
    }
    return QString();
}

void PlotImageExport::run(QWidget* plot, CTrazor& engine, const QString& folder, const QString& stem)
{
    const QStringList filters = imageFilters();
    const QString rememberedFilter = SharedSettings::imageExportFormat.readOr(filters.first());

    SavePlotFileDialog dialog(plot);
    dialog.setWindowTitle(tr("Save spectrum plot as an image"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (!folder.isEmpty())
        dialog.setDirectory(QDir(folder).absolutePath());
    dialog.setOption(QFileDialog::HideNameFilterDetails, false);
    dialog.setViewMode(QFileDialog::Detail);
    QObject::connect(&dialog, &QFileDialog::filterSelected, plot,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(defaultSuffixForFilter(filter)); });
    // Selecting a filter does not emit filterSelected: the suffix is set here.
    dialog.selectNameFilter(rememberedFilter);
    // Must come before the proposed name, which reads the suffix back: stem "run1" with the PNG
    // filter proposes "run1.png".
    dialog.setDefaultSuffix(defaultSuffixForFilter(rememberedFilter));
    const QString proposed = stem + QLatin1Char('.') + dialog.defaultSuffix();
    dialog.selectFile(folder.isEmpty() ? proposed : QDir(folder).absoluteFilePath(proposed));
    dialog.setImageSize(plot->width(), plot->height());
    if (dialog.exec() != QDialog::Accepted)
        return;

    // value(0) gives an empty path for an empty selection; writeImage then stops at its suffix
    // check with a warning.
    writeImage(plot, engine, dialog.imageSize(), dialog.selectedFiles().value(0));
    // Stored after every accepted dialog, whatever writeImage returned; a cancelled dialog keeps
    // the remembered filter.
    SharedSettings::imageExportFormat.write(dialog.selectedNameFilter());
}

bool PlotImageExport::writeImage(QWidget* parent, CTrazor& engine, const QSize& size, const QString& path)
{
    const QString failure = savingFailureText(tr("The plot image could not be saved to the file"), path);
    QImage image(size, QImage::Format_RGB32);
    // A QImage is null when the size is empty or its memory cannot be allocated.
    if (image.isNull()) {
        Messages::warning(parent, failure,
                          tr("An image of %1 x %2 pixels could not be made.").arg(size.width()).arg(size.height()));
        return false;
    }
    image.fill(Qt::white);
    QPainter painter(&image);
    engine.draw(&painter, image.width(), image.height());
    // Painting has to be finished before the writer reads the image.
    painter.end();

    // The format is the one the suffix names; the file is replaced whole or
    // not at all.
    QImageWriter writer;
    // Lower case, to match the names Qt lists: "plot.v2.PNG" gives "png".
    writer.setFormat(QFileInfo(path).suffix().toLower().toLatin1());
    // Checked before the file is opened, so a wrong suffix touches nothing on disk. Any format Qt
    // can write passes, not just the three filters offered.
    if (!QImageWriter::supportedImageFormats().contains(writer.format())) {
        Messages::warning(parent, failure, tr("The file name does not end in the suffix of an image format."));
        return false;
    }
    // Unbuffered: committing does not check the flush of a buffer.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Messages::warning(parent, failure, file.errorString());
        return false;
    }
    writer.setDevice(&file);
    if (!writer.write(image)) {
        // Discards what was written so far, so the partial image never takes the place of an
        // existing file.
        file.cancelWriting();
        Messages::warning(parent, failure, writer.errorString());
        return false;
    }
    if (!commitSaveFile(file)) {
        Messages::warning(parent, failure, file.errorString());
        return false;
    }
    return true;
}
