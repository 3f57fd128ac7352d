#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <vector>

class QWidget;

// The exports of the analysis spectrum plot: the spectrum text file, and the
// names that both exports propose.
class SpectrumExports {
    Q_DECLARE_TR_FUNCTIONS(SpectrumExports)

public:
    // The name both exports propose before their suffix: the complete base
    // name of the document's name (everything before its last ".", without
    // any folder) followed by "_Spetrum".
    static QString proposedStem(const QString& baseName);

    // The spectrum text file: one line "channel count\n" per point that has
    // both, in point order, as unsigned decimal numbers; nothing else.
    static QByteArray spectrumText(const std::vector<uint32_t>& channels, const std::vector<uint32_t>& counts);
    // Writes the spectrum text file to path, replacing it atomically. False,
    // with the system's reason in error when given, when it could not be
    // written; an existing file is then left as it was.
    static bool writeSpectrumText(const QString& path, const std::vector<uint32_t>& channels,
                                  const std::vector<uint32_t>& counts, QString* error = nullptr);

    // Runs the text export's file dialog over parent, proposing the stem plus
    // ".txt" in the saving folder ("default_saving_dirs") or, when that folder
    // does not exist, in the nearest folder above it that does (the home
    // folder for the default "Ostrel" there); it writes the chosen file (its
    // name ending in ".txt") when the dialog is accepted. A file that cannot
    // be written is reported in a warning box naming it.
    static void exportText(QWidget* parent, const QString& baseName, const std::vector<uint32_t>& channels,
                           const std::vector<uint32_t>& counts);
};
