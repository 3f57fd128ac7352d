#pragma once

#include <QList>
#include <QString>

class OstrelWidget;

// The spectra file saved the plain way, as the reference for the compact
// document that the spectra file writer keeps: the whole file parsed into a
// DOM, the dates and the units' blocks written into it as every save writes
// them (SpectraFileWriter::writeSpectraBlocks), and the whole DOM written
// again (the declaration line first unless the document begins with one).
// The plots keep their points pending.
namespace DomSpectraFile {

// False when the file could not be written.
bool save(const QString& path, const QList<OstrelWidget*>& units);

// The text of a spectra file with the dates of STARTDATE and LASTDATE left
// out, for comparing files written at different moments.
QByteArray withoutDates(const QByteArray& text);

} // namespace DomSpectraFile
