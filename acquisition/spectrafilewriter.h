#pragma once

#include "acquisition/spectrafiledocument.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class OstrelWidget;

// What a save of the spectra file gave, for the caller to show.
struct SpectraSaveResult {
    // False only when the file was to be written and the write failed.
    bool written = true;
    // The file written, or the one the failed write was for; empty when
    // nothing was saved: no unit was open, or no probe had a step for the new
    // file that the save would have begun.
    QString path;
    // Why the write failed, in the system's words (such as "No space left on
    // device"); empty when written.
    QString reason;
    // After a failed write: the most time steps that a probe keeps for the
    // next save and that no file holds yet, what letting them go would lose.
    // 0 when written.
    qint64 unsavedSteps = 0;
    // The stored current file of the units open now that could not be
    // continued, and why (anything but Loaded): it is left as it is and the
    // data went to a new file (path). Empty and Loaded when there was none.
    QString unusableFile;
    SpectraFileDocument::LoadResult unusableBecause = SpectraFileDocument::LoadResult::Loaded;
};

// The rules of the spectra file: which file a save continues, what it adds
// to it, and the names of new files. It owns the document of the current
// file, kept from one save to the next, and shows nothing: every save returns
// what went wrong, and the caller decides how to say it.
//
// The current file is the stored pair "data/spectrum/currentFilename" (its
// path) and "data/spectrum/currentVARNOK" (the unit string of its units); it
// survives restarts of the program. A save continues it while it is a
// regular file that this program can read as a spectra file and its name
// still carries the unit string of the units open now; otherwise the save
// names a new file and begins it with a STARTDATE, but only when a probe has
// a count other than 0 to write (no file without a spectrum is begun). A
// file that cannot be read as a whole is never written over.
//
// The units are read from the list given at construction at every call (the
// main window's units in tab order, master first), so the list must outlive
// the writer. Each unit writes its own block (OstrelWidget::writeXml) and
// keeps its probes' pending points until the save that holds them was
// written.
class SpectraFileWriter {
public:
    explicit SpectraFileWriter(const QList<OstrelWidget*>& units);

    // Writes what the units hold into the current file (or into the file
    // named, when fileName is not empty), replacing it atomically: LASTDATE
    // is set to now and every unit adds its block. Without units, and when a
    // new file would begin without a step to write, it writes nothing. When the write fails the file keeps what it held, every point
    // not written stays pending for the next save, and the document is read
    // from the file again at that save. Device reads of the blocks happen
    // inside the call.
    SpectraSaveResult save(const QString& fileName);

    // Makes, stores and returns the path of the next spectra file in the
    // spectra saving folder: "spectrum", "_" and the unit string when there
    // is one, then "_yyyyMMdd_HHmmss" of now and ".vetra"; a name that is
    // the current file or exists already takes "-2", "-3", ... after the
    // time. Creates no file.
    QString newSpectrumFileName();

    // True when the stored current file carries the unit string of the units
    // open now: the second "_" field of its name and the stored unit string
    // both equal it.
    bool currentFileMatchesUnits() const;

    // The serial part of the first unit, followed by "-" and that of the
    // second when there are two or more; empty without units.
    QString unitString() const;

    // After a save that wrote every count, before the units begin a new run:
    // stores the name of the next file, and the zeros that plots without
    // counts still keep (no save writes them) are let go, so that nothing of
    // the run that ended joins the next one.
    void beginNewFile();

    // What every save adds under the root of a spectra file: STARTDATE with
    // the date and time of now for a new file, LASTDATE with now (in place of
    // the first one there is, else appended), and the block of every unit in
    // order.
    static void writeSpectraBlocks(QDomElement root, const QList<OstrelWidget*>& units, bool newFile);

private:
    // Makes the document hold the file at path when it can be continued;
    // false when a new file is to begin, with a file of these units that
    // cannot be read in *result.
    bool continueSpectraFile(const QString& path, SpectraSaveResult* result);
    qint64 unsavedSteps() const;

    const QList<OstrelWidget*>& units;
    SpectraFileDocument document;
};
