#pragma once

#include "analysis/plot/spectrumsection.h"
#include "common/probedeviceinfo.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

class QIODevice;

// The analysis document file (".ostrel"): one probe's spectrum with its
// analysis, in UTF-8 XML:
//
//   OSTREL           the root
//     STARTDATE      when the acquisition began (local time, ISO 8601 to the second)
//     LASTDATE       when the file was saved
//     SETTINGS       DWELL (seconds per channel, 6 decimals), MAXSTEPS (the
//                    run's step count, unsigned decimal), MASTER ("1" or "0")
//     DEVICE         the probe's device block, from the cached values
//     CALIBRATION, WREGION, SPECTRUM, ROIS    the plot's section
//
// The file starts with the line "<?xml version='1.0' encoding='utf-8'?>"
// and is indented by 4 spaces per level.

// What a document file holds.
struct DocumentFileContent {
    // Written as STARTDATE. The caller passes the plot's acquisition start
    // when it is valid, else the start date the document carried over, else
    // the time of the document's first save; an invalid one is written as
    // the time of this save.
    QDateTime startDate;
    QDateTime lastDate; // written as LASTDATE; invalid: the time of this save
    double secondsPerChannel = 1.0;
    quint32 maxSteps = 0; // 0: endless
    bool master = true;
    ProbeDeviceInfo deviceInfo;
    SpectrumSection section;
};

// Writes content to path. The file is replaced atomically: a save that
// fails or breaks off leaves the earlier file as it was. Returns false, with
// the system's reason in errorString when given, when the file was not
// written. The old file is never read.
bool writeDocumentFile(const QString& path, const DocumentFileContent& content, QString* errorString = nullptr);

// What reading a document file gave. A file is taken only as a whole: any
// status but Loaded leaves content as a default-constructed one.
struct DocumentFileLoad {
    enum class Status {
        Loaded,
        NotAFile,      // no regular file at the path
        NotReadable,   // the file could not be opened
        // Not XML throughout: truncated or damaged (bytes that are no UTF-8
        // included), or beyond the readers' limits (XmlFileReader: nesting,
        // attributes of a tag, a document type declaration with an internal
        // subset, an encoding whose markup the reader does not follow).
        NotWellFormed,
        ForeignRoot    // no root element, or one that is not OSTREL
    };

    Status status = Status::NotAFile;
    // For NotReadable the system's reason; for NotWellFormed the parser's,
    // with the line and column where reading stopped.
    QString problem;
    DocumentFileContent content;

    // What the file held (all false unless Loaded). Without SETTINGS the
    // plot keeps its time calibration; with SETTINGS, DWELL gives 1.0 when
    // missing and 0 when it is no number, MAXSTEPS 0 when missing or no
    // unsigned number, MASTER true when missing and false when it is no
    // number.
    bool hasStartDate = false; // STARTDATE held a valid date: content.startDate
    bool hasSettings = false;
    // DWELL was a finite number. When false the caller keeps the plot's
    // seconds per channel (and still takes maxSteps and master).
    bool dwellUsable = false;
    bool hasDevice = false; // content.deviceInfo is the file's

    bool loaded() const { return status == Status::Loaded; }
    // Every refusal but a missing file is shown to the user with the
    // warning box of these texts.
    bool needsWarning() const { return status != Status::Loaded && status != Status::NotAFile; }
    static QString warningText() { return QStringLiteral("Loading Ostrel file"); }
    static QString warningInformativeText() { return QStringLiteral("This is not a Ostrel file..."); }
};

// Reads the document file at path in one pass. Elements are read as the
// document file describes them, each by its first occurrence under its
// parent; other elements are passed over.
DocumentFileLoad readDocumentFile(const QString& path);
// The same for a file open for reading at its start (device outlives the
// call): Loaded, NotWellFormed or ForeignRoot.
DocumentFileLoad readDocumentFile(QIODevice* device);
