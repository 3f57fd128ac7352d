#pragma once

#include "common/probedeviceinfo.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <vector>

class QIODevice;

// The import of a spectra file (".vetra", written by the acquisition
// program) into one record per probe block: what an analysis document is
// made of. Only these parts of the file are read:
//
//   OSTREL                  the root (its name compared case-sensitively)
//     STARTDATE             the acquisition start of the probe blocks after it
//     VARNOK_<unit>         a unit block; its id is the second field of the
//                           name split at "_" (empty fields dropped)
//       SETTINGS            DWELL, MAXSTEPS, MASTER of the unit's probes
//       PROBE_<probe>       a probe block, its id taken as the unit's
//         DEVICE            the probe's device block
//         CALIBRATION       INTERCEPT, SLOPE
//         SPECTRUM          DATA "step count"
//
// Blocks whose name gives no id are passed over, and so is everything else.
// Of each element under a block only the first of its name is read. Numbers
// are decimals read without checks: text that is no number gives 0.

// The SETTINGS of a unit block, which apply to all its probe blocks: DWELL
// (seconds per step) -1 when missing, 0 when empty; MAXSTEPS (unsigned) 0
// when missing; MASTER true when missing, else whether its number is not 0.
struct ImportedUnitSettings {
    bool present = false;
    bool hasDwell = false;
    bool hasMaxSteps = false;
    bool hasMaster = false;
    double dwell = -1.0;
    quint32 maxSteps = 0;
    bool master = true;
};

// One probe block of the file.
struct ImportedProbe {
    QString unitId;
    QString probeId;
    // The text of the last STARTDATE before the probe block, as an ISO 8601
    // date; invalid without one (or when it is no date).
    QDateTime acquisitionStart;
    ImportedUnitSettings settings;

    // The device block, read without touching any device; without DEVICE
    // the document keeps its default device information.
    bool hasDevice = false;
    ProbeDeviceInfo deviceInfo;

    // CALIBRATION: 0 each when missing.
    double intercept = 0.0;
    double slope = 0.0;

    // SPECTRUM: without it no document is made for the probe block. The
    // steps strictly ascend, at most maximumPoints of them, each with its
    // count. A SPECTRUM of at most maximumPoints child nodes (elements,
    // comments, instructions, CDATA and text; white space alone is no node)
    // gives the first DATA elements of an ascending run of steps (a DATA
    // whose step is not above the one taken before it is skipped); a longer
    // one gives the last maximumPoints steps of a descending walk from its
    // end.
    bool hasSpectrum = false;
    std::vector<quint32> steps;
    std::vector<quint32> counts;
    // The DATA elements before the earliest one taken, when the walk from
    // the end stopped at maximumPoints steps: steps of the run that the
    // document does not show.
    std::size_t droppedSteps = 0;

    static constexpr std::size_t maximumPoints = 65536;

    // Whether the document takes the time calibration (dwell, maximum steps,
    // master): a dwell above 0 that is a finite number.
    bool timeCalibrationUsable() const;
    // Whether the document takes the calibration: a slope that is not 0 and,
    // like the intercept, a finite number. Otherwise the document keeps its
    // default calibration.
    bool calibrationUsable() const;

    // "<user ID>_Ostrel-<unit id>_Sidral-<probe id>", the user ID part only
    // with a device block that has one. Every part is reduced to characters
    // that a file name may hold (no folder separators, no control or
    // reserved characters), so the name can be proposed as a file name. No
    // folder, no extension.
    QString documentName() const;
};

// What importing a spectra file gave.
struct SpectraFileImport {
    enum class Outcome {
        Imported, // the whole file was read
        // The file breaks off or is damaged (bytes that are no UTF-8
        // included, or markup beyond the readers' limits: nesting, the
        // attributes of a tag, a document type declaration with an internal
        // subset; see XmlFileReader):
        // its probe blocks are imported as far as they were read, up to the
        // damage (only whole DATA elements count); problem, line and column
        // say where reading stopped.
        Damaged,
        // Nothing was imported: the file could not be opened, holds no root
        // OSTREL, or is damaged before any probe block's SPECTRUM (an
        // internal subset before the root, or an encoding whose markup the
        // reader does not follow, is damage at its place too).
        Refused
    };

    Outcome outcome = Outcome::Refused;
    std::vector<ImportedProbe> probes; // in file order; empty when refused
    QString problem; // the system's or the parser's reason, when there is one
    qint64 line = 0; // where reading stopped (Damaged, and Refused for damage)
    qint64 column = 0;

    // The warning box of a refused import.
    static QString warningText() { return QStringLiteral("Loading spectra file"); }
    static QString warningInformativeText() { return QStringLiteral("This is not a Ostrel file..."); }
};

// Reads the spectra file at path in one pass. Memory beyond the records is
// one block of the file and the DATA of one SPECTRUM at a time.
SpectraFileImport importSpectraFile(const QString& path);
// The same for a spectra file open for reading at its start (device outlives
// the call).
SpectraFileImport importSpectraFile(QIODevice* device);
