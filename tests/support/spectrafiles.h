#pragma once

#include "tests/support/qstringprinter.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// Spectra files in tests: what one holds, read with the general XML reader,
// and one written by hand in the layout the acquisition program writes.
namespace SpectraFiles {

// --- Reading ----------------------------------------------------------------------

// The spectra file the acquisition program stored as its current one.
QString currentFile();
// The whole file parsed; a file that does not parse fails the test.
QDomDocument parse(const QString& path);
// The tag names of an element's children, in order.
QStringList childNames(const QDomElement& element);
// The block of a probe of a unit ("VARNOK_" + unit, "PROBE_" + probe).
QDomElement probeBlock(const QDomDocument& document, const QString& unitSerial, const QString& probeSerial);
// The texts of the DATA elements of one probe block, in order.
QStringList dataTexts(const QString& path, const QString& unitSerial, const QString& probeSerial);
// Step -> count of one probe block; a step written twice fails the test.
std::map<std::uint32_t, std::uint32_t> stepCounts(const QString& path, const QString& unitSerial,
                                                  const QString& probeSerial);

// --- Writing by hand -------------------------------------------------------------
// Each part as its text, indented as the program indents it.

using Pairs = std::vector<std::pair<quint32, quint32>>;

QByteArray dataLines(const Pairs& pairs);
// Steps from..to-1, each with the count step % 97.
QByteArray steps(quint32 from, quint32 to);
QByteArray spectrum(const QByteArray& content);
QByteArray probe(const QByteArray& name, const QByteArray& content);
QByteArray unit(const QByteArray& name, const QByteArray& content);
QByteArray settings(const QByteArray& content);
// The root with its dates around the content.
QByteArray spectraFile(const QByteArray& content);
// One unit U1 with one probe P1 holding content.
QByteArray oneProbe(const QByteArray& content, const QByteArray& unitSettings = QByteArray());

} // namespace SpectraFiles
