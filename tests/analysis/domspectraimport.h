#pragma once

#include "analysis/spectrafileimport.h"

#include <QString>

// The spectra file imported the plain way, as the reference for the
// streaming import: the whole file parsed into a DOM (parse errors ignored),
// then walked by the same rules, with the same unsigned reading of MAXSTEPS.
// For a file that parses completely it gives the same records; it reports
// Imported for every file with a root OSTREL.
namespace DomSpectraImport {

SpectraFileImport import(const QString& path);

// Every field of a record, the steps and counts in full, one text: equal
// texts are equal records.
QString describe(const ImportedProbe& probe);

} // namespace DomSpectraImport
