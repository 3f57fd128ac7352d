#pragma once

#include "analysis/reportlog.h"
#include "common/probedeviceinfo.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class OstrelanalyzerSpectrumPlotWidget;
struct DocumentFileContent;
class QCloseEvent;
class QTextEdit;

// One analysis document: one probe's spectrum in its plot, above the
// read-only view of its report, with the document's file name, its saved
// flag and the probe's device information. The main window shows it in a
// sub-window of its multiple-document area; it is deleted when it closes.
//
// The saved flag is true after construction and false after every change the
// plot reports and after a calibration; the window title is the stripped file
// name, followed by " *" while the document is unsaved, and every change of
// the flag is reported through setDocSavedAtMW.
//
// Closing an unsaved document asks whether to save it: No closes it unsaved,
// Cancel keeps it open, Yes asks the owner to save it (saveDocumentRequested)
// and closes it only when it is saved afterwards.
//
// The report under the plot is a log that grows by one entry per
// appendReport: after an import or a load (code 0), a calibration (3) and
// every ROI change the plot reports (its showReport, 4).
class OstrelanalyzerWidget : public QWidget {
    Q_OBJECT

public:
    explicit OstrelanalyzerWidget(QWidget* parent = nullptr);

    // Hands copies of both vectors to the plot, under the wait cursor.
    void setSpectrumData(const std::vector<uint32_t>& channels, const std::vector<uint32_t>& counts);
    // The calibration value = intercept + slope x counts on the plot; the
    // document is then unsaved.
    void applyCalibration(double intercept, double slope);

    // The file name as the caller gives it (a path or a bare name); the
    // window title and the plot's base name become strippedName().
    void setCurrentFile(const QString& name);
    QString currentFile() const;
    // The last component of the file name (extension kept), trimmed.
    QString strippedName() const;

    void setDocumentSaved(bool saved);
    bool isSaved() const;

    // The close question; true when the document may close (it is saved, or
    // the user chose not to save it, or it was saved on request).
    bool maybeSave();

    // What a save to name writes: the spectrum text file when the suffix is
    // "txt" in any case (at name), else a document file at name, with
    // ".ostrel" appended unless the suffix already is "ostrel" in any case.
    // An empty name gives an empty path: nothing can be written there.
    struct SaveTarget {
        bool textExport = false;
        QString path;
    };
    static SaveTarget saveTarget(const QString& name);

    // Writes the document to saveTarget(path). A document file is replaced
    // atomically and the document is saved afterwards; a text export leaves
    // the saved flag alone. When nothing could be written a critical box
    // names the file and the reason, the earlier file stays as it was, the
    // document stays as saved as it was, and the result is false.
    //
    // STARTDATE is the plot's acquisition start when it is valid; else the
    // start date the document carried over from its load or its first save;
    // else the time of this (first) save. The old file is not read.
    bool saveToFile(const QString& path);
    // Reads the document file at path into this document (made for it:
    // start values, no ROIs). A path that names no regular file gives false
    // without a message. A file that cannot be read, is not XML throughout
    // or has another root than OSTREL is refused with the warning box
    // "Loading Ostrel file" / "This is not a Ostrel file..." and nothing of
    // the document changes. Otherwise the plot takes the acquisition start,
    // the time calibration (a dwell that is no finite number keeps the
    // plot's), the device information and the plot's section; the document
    // is named path, saved, and gets the full report.
    bool loadFromFile(const QString& path);
    // loadFromFile under the wait cursor.
    bool load(const QString& path);
    // What the document file holds of this document, STARTDATE and LASTDATE
    // aside: SETTINGS, DEVICE and the plot's section.
    void writeXml(DocumentFileContent& content) const;

    // Appends the report section of code to the report log and shows it
    // (codes as ReportSections::tagForCode; any other code: the rule and the
    // time stamp only). Sections are built from the document as it is now.
    void appendReport(int code);
    // The accumulated report body.
    const QString& reportHtml() const;

    // Children made by the constructor; the pointers never change.
    QTextEdit* const reportView;
    OstrelanalyzerSpectrumPlotWidget* const plot;

    // The identity and settings of the probe whose spectrum this is.
    ProbeDeviceInfo deviceInfo;

signals:
    void saveDocumentRequested();
    void setDocSavedAtMW(bool bDocIsSaved);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updateWindowTitle();

    bool saved = true;
    QString fileName;
    // The start date written when the plot has no acquisition start: the
    // one of the file the document was loaded from, else the time of its
    // first save; invalid until then.
    QDateTime carriedStartDate;
    ReportLog report;
};
