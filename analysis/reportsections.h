#pragma once

#include "analysis/roi/roirecord.h"
#include "common/probedeviceinfo.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QVector>

class CTrazor;

// What one report entry is built from: the document's data at the moment of
// the event that asks for the entry.
struct ReportInput {
    QString fileName;           // the document's current file name
    ProbeDeviceInfo deviceInfo; // an empty serial number: no device information
    QDateTime acquisitionStart; // may be invalid
    int channelCount = 0;       // number of channels of the plot
    double secondsPerChannel = 0.0;
    double intercept = 0.0; // calibration: calibrated = intercept + slope * channel
    double slope = 1.0;
    QVector<RoiRecord> rois; // in the plot's order
    // The plot's graph; null when the document has no plot, which makes the
    // ROI report and the plot image empty. The plot image section sets its
    // background to white for the drawing and back afterwards.
    CTrazor* trazor = nullptr;
};

// The settings the report reads, read once per entry. Defaults are those of
// the keys.
struct ReportSettings {
    int pageOrientation; // 0 portrait, any other value landscape
    int pageSize;        // a QPageSize page-size id
    int logoSize;        // percent of the page width
    QString logoPosition;
    QColor plotBackColor; // the plot's background, restored after its image

    ReportSettings();
    // The values in the analysis program's settings store.
    static ReportSettings fromStore();

    // The page's width in inches (its height when landscape). A page size
    // that is no valid page-size id counts as A4.
    double pageWidthInches() const;
    // "left", "right" or "center": the stored position when it is one of
    // them, "left" for any other text.
    QString logoAlignment() const;
};

// The text of channelCount x secondsPerChannel seconds: "49s", "50m 0s",
// "5h 3m 2s", "5d 16h 32m 0s" (whole seconds, truncated). A time that is no
// number, infinite or too large for whole seconds gives the empty text.
QString reportTimeText(int channelCount, double secondsPerChannel);

// Text from a file, a device or the user made safe for the report page: it
// shows exactly as typed and adds no markup. Besides the HTML specials, "="
// is written as a character reference so that the page's table and rule
// replacements never touch it.
QString reportText(const QString& text);

// The report's sections as HTML, built from one input. A section is a list of
// lines joined with "\n"; nothing here fails or shows anything. Every text of
// the input that came from a file, a device or the user goes through
// reportText before it enters a section. Labels are translated in the
// document's context ("OstrelanalyzerWidget").
//
// The object reads the input by reference: the input must outlive it.
class ReportSections {
public:
    // programFolder is the folder that holds "icons/Logo.png"; the program's
    // own folder unless a caller (a test) points elsewhere.
    explicit ReportSections(const ReportInput& input, ReportSettings settings = ReportSettings::fromStore(),
                            QString programFolder = QCoreApplication::applicationDirPath());

    // The tag of a report code: 0 "_TABALL", 2 "_TABSPECINFO", 3 "_TABCALALL",
    // 4 "_TABROI", 5 "_TABFIT", 7 "_TABPLOT", 8 "_TABSIGNATURE", 9 "_TABLOGO",
    // 14 "_TABMCAINFO", 15 "_TABDATAACQ"; the empty text for any other code.
    static QString tagForCode(int code);
    // The section of a report code: expandReportTemplate(tagForCode(code)).
    QString sectionForCode(int code) const;

    // Replaces every tag in text by its section, with every "_" of a section
    // written as "&#95;" (so a section is never matched again); a blank that
    // ends a matched tag stays after its section.
    QString expandReportTemplate(QString text) const;
    // One matched tag to its section: the first known tag it begins with
    // decides; an unknown tag comes back with its "_" turned into "?".
    QString expandReportTag(const QString& matched) const;

    QString fullReport() const;
    QString spectrumInformationSection() const;
    QString calibrationSection() const;
    QString roiReportSection() const;
    QString deviceInformationSection() const;
    QString signaturesSection() const;
    QString logoSection() const;
    // Draws the plot into a 1600 x 900 image on white and embeds it as PNG.
    QString spectrumPlotSection() const;

private:
    const ReportInput& input_;
    ReportSettings settings_;
    QString programFolder_;
};
