#pragma once

#include <QString>
#include <QStringList>

// The names that serial numbers give in a spectra file: the unit and probe
// block names ("VARNOK_" + serial, "PROBE_" + serial) and the unit string of
// the file name (the first two unit serials joined by "-").
//
// A serial comes from a device and may hold any character. Only ASCII
// letters, digits and "-" are kept of it, so that it can neither break an
// XML element name nor move the file out of its folder nor add a "_" field
// to the file name, which the match test of the current file splits at "_".
namespace SpectraFileNames {

// serial with every character but A-Z, a-z, 0-9 and "-" left out.
QString serialPart(const QString& serial);

QString unitBlockName(const QString& unitSerial);
QString probeBlockName(const QString& probeSerial);

// The serial part of the first unit, followed by "-" and that of the second
// when there are two or more; empty without units.
QString unitString(const QStringList& unitSerials);

} // namespace SpectraFileNames
