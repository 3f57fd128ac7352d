#include "plotexports.h"

#include "ctrazor.h"
#include "messagebox.h"
#include "saveplotfiledialog.h"
#include "savingdirs.h"
#include "xmlfile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QSaveFile>
#include <QSettings>
#include <QWidget>

namespace {

const QString kImageFormatKey = QStringLiteral("imageexport/fileformat");

// The fixed text, then the file name on a line of its own.
QString failedToSave(const QString& what, const QString& path)
{
    return what + QLatin1Char('\n') + QDir::toNativeSeparators(path);
}

// The folder the exports propose: "default_saving_dirs/root", by default the
// program's saving folder.
QString plotExportFolder()
{
    return QSettings().value(QStringLiteral("default_saving_dirs/root"), defaultSavingFolder()).toString();
}

} // namespace

// ------------------------------------------------------------ image export

QStringList PlotImageExport::imageFilters()
{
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

void PlotImageExport::run(QWidget* plot, CTrazor& engine, const QString& baseName)
{
    const QStringList filters = imageFilters();
    QSettings settings;
    const QString rememberedFilter = settings.value(kImageFormatKey, filters.first()).toString();
    const QDir folder(plotExportFolder());

    SavePlotFileDialog dialog(plot);
    dialog.setWindowTitle(tr("Save spectrum plot as an image"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDirectory(folder.absolutePath());
    dialog.setOption(QFileDialog::HideNameFilterDetails, false);
    dialog.setViewMode(QFileDialog::Detail);
    QObject::connect(&dialog, &QFileDialog::filterSelected, plot,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(defaultSuffixForFilter(filter)); });
    // Selecting a filter does not emit filterSelected: the suffix is set here.
    dialog.selectNameFilter(rememberedFilter);
    dialog.setDefaultSuffix(defaultSuffixForFilter(rememberedFilter));
    dialog.selectFile(folder.absoluteFilePath(baseName) + QLatin1Char('.') + dialog.defaultSuffix());
    dialog.setImageSize(plot->width(), plot->height());
    if (dialog.exec() != QDialog::Accepted)
        return;

    writeImage(plot, engine, dialog.imageSize(), dialog.selectedFiles().value(0));
    settings.setValue(kImageFormatKey, dialog.selectedNameFilter());
}

bool PlotImageExport::writeImage(QWidget* parent, CTrazor& engine, const QSize& size, const QString& path)
{
    const QString failure = failedToSave(tr("The plot image could not be saved to the file"), path);
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        Messages::warning(parent, failure,
                          tr("An image of %1 x %2 pixels could not be made.").arg(size.width()).arg(size.height()));
        return false;
    }
    image.fill(Qt::white);
    QPainter painter(&image);
    engine.draw(&painter, image.width(), image.height());
    painter.end();

    // The format is the one the suffix names; the file is replaced whole or
    // not at all.
    QImageWriter writer;
    writer.setFormat(QFileInfo(path).suffix().toLower().toLatin1());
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
        file.cancelWriting();
        Messages::warning(parent, failure, writer.errorString());
        return false;
    }
    if (!file.commit()) {
        Messages::warning(parent, failure, file.errorString());
        return false;
    }
    return true;
}

// ------------------------------------------------------------- text export

QString PulseHeightTextExport::content(const CTrazor& engine, int curve)
{
    QString text;
    const int points = engine.getCurveSize(curve, 0);
    for (int i = 0; i < points; ++i) {
        text += QStringLiteral("%1 %2\n")
                    .arg(QString::number(engine.xData(i, curve, 0), 'g', QLocale::FloatingPointShortest),
                         QString::number(engine.yData(i, curve, 0), 'f', 0));
    }
    return text;
}

void PulseHeightTextExport::run(QWidget* plot, const CTrazor& engine, int curve)
{
    const QDir folder(plotExportFolder());
    QFileDialog dialog(plot, QString(), QString(), QString());
    dialog.setWindowTitle(tr("Save spectrum plot data into a file..."));
    dialog.setDirectory(folder.absolutePath());
    dialog.selectFile(folder.absoluteFilePath(QStringLiteral("PHA_spectrum.txt")));
    dialog.setNameFilter(tr("Text file") + QStringLiteral(" (*.txt)"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted)
        return;
    writeFile(plot, dialog.selectedFiles().value(0), content(engine, curve));
}

bool PulseHeightTextExport::writeFile(QWidget* parent, const QString& path, const QString& text)
{
    // The text is plain ASCII: digits, points, signs, "e", blanks and line ends.
    QString error;
    if (writeFileAtomically(path, text.toLatin1(), &error))
        return true;
    Messages::warning(parent, failedToSave(tr("The plot data could not be saved to the file"), path), error);
    return false;
}
