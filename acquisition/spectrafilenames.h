#pragma once

#include <QString>
#include <QStringList>

// The names that serial numbers give in a spectra file: the unit and probe
// block names ("VARNOK_" + serial part, "PROBE_" + serial part) and the unit
// string of the file name (the serial parts of the first two units joined by
// "-"). Every block and file name is made through serialPart.
//
// A serial comes from a device and may hold any character, so it is written
// in a reduced form that can neither break an XML element name nor move the
// file out of its folder nor add a "_" field to the file name (the match test
// of the current file splits the name at "_"). The reduction is one-to-one,
// so two serials never share a block or a file name:
//  - ASCII letters, digits and "-" stay as they are, so ordinary serials
//    keep their own form;
//  - every other character (including ".") becomes "." followed by two
//    upper-case hexadecimal digits per byte of its UTF-8 form ("P/1" gives
//    "P.2F1", "P_1" gives "P.5F1");
//  - a part longer than 32 characters keeps its first 24 and adds "." and
//    8 hexadecimal digits of a hash (SHA-256) of the whole serial, so that
//    every file name stays well under the 255-byte limit of a file name.
//    Such a part has 33 characters and so never equals a part that was not
//    shortened.
namespace SpectraFileNames {

QString serialPart(const QString& serial);

QString unitBlockName(const QString& unitSerial);
QString probeBlockName(const QString& probeSerial);

// The serial part of the first unit, followed by "-" and that of the second
// when there are two or more; empty without units.
QString unitString(const QStringList& unitSerials);

} // namespace SpectraFileNames
