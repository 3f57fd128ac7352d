/*
 * Writes the points of one engine curve as text to a file the user picks, starting in a folder
 * taken from the stored settings. run() shows the dialog first and only then calls content() and
 * writeFile(), so a cancel costs nothing and the text holds the curve as it stands when the dialog
 * closes.
 */
#include "acquisition/plots/plotexports.h"

#include "acquisition/plots/ostrelsettings.h"
#include "common/messagebox.h"
#include "common/plotimageexport.h"
#include "common/savingdirs.h"
#include "common/xmlfile.h"
#include "trazor/ctrazor.h"

#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QWidget>

QString plotExportFolder()
{
    return OstrelSettings::plotExportFolder.readOr(defaultSavingFolder());
}

// ------------------------------------------------------------- text export

QString PulseHeightTextExport::content(const CTrazor& engine, int curve)
{
    QString text;
    const int points = engine.getCurveSize(curve, 0);
    for (int i = 0; i < points; ++i) {
        // A point with x 0.1 and y 1234.0 becomes "0.1 1234". QString::number() ignores the
        // locale, so the decimal sign is a point everywhere.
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
    // value(0) gives an empty path for an empty list, where indexing would be out of range.
    writeFile(plot, dialog.selectedFiles().value(0), content(engine, curve));
}

bool PulseHeightTextExport::writeFile(QWidget* parent, const QString& path, const QString& text)
{
    // The text is plain ASCII: digits, points, signs, "e", blanks and line ends.
    QString error;
    if (writeFileAtomically(path, text.toLatin1(), &error))
        return true;
    // The cause reported by the failed write is passed on as the detail of the warning.
    Messages::warning(parent, savingFailureText(tr("The plot data could not be saved to the file"), path), error);
    return false;
}
