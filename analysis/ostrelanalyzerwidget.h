#pragma once

#include "common/probedeviceinfo.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class OstrelanalyzerSpectrumPlotWidget;
class QCloseEvent;
class QSplitter;
class QTextEdit;
class QVBoxLayout;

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

    // Children made by the constructor; the pointers never change.
    QTextEdit* const reportView;
    OstrelanalyzerSpectrumPlotWidget* const plot;

    // The identity and settings of the probe whose spectrum this is.
    ProbeDeviceInfo deviceInfo;
    // The report body shown in the report view.
    QString reportHtml;

signals:
    void saveDocumentRequested();
    void setDocSavedAtMW(bool bDocIsSaved);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updateWindowTitle();

    bool saved = true;
    QVBoxLayout* layout = nullptr;
    QSplitter* splitter = nullptr;
    QString fileName;
};
