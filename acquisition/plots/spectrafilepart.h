#pragma once

#include <QDomDocument>
#include <QDomElement>

class PendingPoints;

// What a spectrum plot writes under its probe element of the spectra file:
//
//   CALIBRATION   written once, when the element has none
//     INTERCEPT   fixed notation, 6 decimals
//     SLOPE       fixed notation, 6 decimals
//   SPECTRUM      found, or appended
//     DATA        "step count" (both unsigned decimal), one per step, steps
//                 ascending
//
// A pending step equal to the step of the last DATA element present before
// the write (the step that was still counting at the last save) replaces that
// element, so the step keeps one DATA element with its latest count. Every
// other step is appended. A save whose file could not be stored must not
// leave its points in the document: the writer then starts again from the
// file as it was.
namespace SpectraFilePart {

// Writes the calibration and the points under probe. Returns false, writing
// no DATA, when probe is null or SPECTRUM can be neither found nor made: the
// points were then not handed over.
bool write(QDomDocument document, QDomElement& probe, double intercept, double slope, const PendingPoints& points);

// The step of a DATA element: its text up to the first blank as a decimal
// integer, 0 when that is no number (a negative one, from an older writer,
// stays negative and so never matches a step).
qint64 stepOf(const QDomElement& data);

} // namespace SpectraFilePart
