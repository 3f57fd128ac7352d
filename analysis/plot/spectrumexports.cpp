/*
 * Exports the spectrum as plain text, from the file dialog down to the written file. exportText
 * proposes a folder and name, then passes the chosen path to writeSpectrumText, which writes the
 * bytes made by spectrumText. Only exportText talks to the user; the other functions can be used
 * without a dialog.
 */
#include "analysis/plot/spectrumexports.h"

#include "common/filenames.h"
#include "common/messagebox.h"
#include "common/plotimageexport.h"
#include "common/savingdirs.h"
#include "common/xmlfile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace {

// The saving folder when it exists, else the nearest folder above it that
// does: the home folder for the default "Ostrel" there, which only the
// acquisition program makes. The proposed file can then be written as it is.
QDir existingExportFolder()
{
    // The path is made absolute first, so that going up one folder at a time ends at the root at
    // the latest.
    QFileInfo folder(QDir(baseSavingFolder()).absolutePath());
    while (!folder.isDir() && !folder.isRoot())
        folder = QFileInfo(folder.absolutePath());
    return QDir(folder.absoluteFilePath());
}

} // namespace

QString SpectrumExports::proposedStem(const QString& baseName)
{
    // Only the last suffix goes: "run.01.dat" gives "run.01_Spetrum".
    return QFileInfo(baseName).completeBaseName() + QStringLiteral("_Spetrum");
}

QByteArray SpectrumExports::spectrumText(const std::vector<uint32_t>& channels, const std::vector<uint32_t>& counts)
{
    QByteArray text;
    // Points beyond the shorter vector have no partner and are left out.
    const std::size_t points = std::min(channels.size(), counts.size());
    for (std::size_t i = 0; i < points; ++i) {
        text += QByteArray::number(channels[i]);
        text += ' ';
        text += QByteArray::number(counts[i]);
        text += '\n';
    }
    return text;
}

bool SpectrumExports::writeSpectrumText(const QString& path, const std::vector<uint32_t>& channels,
                                        const std::vector<uint32_t>& counts, QString* error)
{
    return writeFileAtomically(path, spectrumText(channels, counts), error);
}

void SpectrumExports::exportText(QWidget* parent, const QString& baseName, const std::vector<uint32_t>& channels,
                                 const std::vector<uint32_t>& counts)
{
    const QDir folder = existingExportFolder();
    QFileDialog dialog(parent, QString(), QString(), QString());
    dialog.setWindowTitle(tr("Export the spectrum data into a text file..."));
    dialog.setDirectory(folder.absolutePath());
    dialog.selectFile(textFileName(folder.absoluteFilePath(proposedStem(baseName) + QStringLiteral(".txt"))));
    dialog.setNameFilter(tr("Plain text format") + QStringLiteral(" (*.txt)"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Cancelling ends here without a message, and nothing has been written yet.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The user may have typed another name than the proposed one, so the name is put through
    // textFileName again. The warning below names this final path, not the typed one.
    const QString path = textFileName(dialog.selectedFiles().first());
    QString error;
    if (!writeSpectrumText(path, channels, counts, &error))
        Messages::warning(parent, savingFailureText(tr("The spectrum could not be saved to the file"), path), error);
}
