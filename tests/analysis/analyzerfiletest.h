#pragma once

#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"
#include "analysis/plot/roifit.h"
#include "analyzerwindowtest.h"
#include "modaldialog.h"
#include "qstringprinter.h"
#include "testenvironment.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QStatusBar>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

// The analysis main window with documents that hold a measured spectrum, and
// its file dialogs answered as the user would answer them.
class AnalyzerFileTest : public AnalyzerWindowTest {
protected:
    static QString home(const QString& name = QString()) { return QDir(TestEnvironment::homeDir()).filePath(name); }
    // A folder of the home folder, made when missing; its absolute path.
    static QString folder(const QString& name)
    {
        QDir(TestEnvironment::homeDir()).mkpath(name);
        return home(name);
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Runs act on the file dialog the next call opens; act answers it (one
    // that act leaves open is closed, as a cancel).
    static void whenFileDialog(std::function<void(QFileDialog*)> act) { whenModal<QFileDialog>(std::move(act)); }
    // What a file dialog showed when it opened.
    struct SeenFileDialog {
        QString title;
        QString proposed; // the first selected file
        QStringList filters;
        QString selectedFilter;
        QString folder;
        QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
        QString defaultSuffix;
    };
    // Records the next file dialog into seen, then runs act on it.
    static void whenFileDialog(SeenFileDialog& seen, std::function<void(QFileDialog*)> act)
    {
        whenFileDialog([&seen, act](QFileDialog* dialog) {
            seen = {dialog->windowTitle(),      dialog->selectedFiles().value(0),    dialog->nameFilters(),
                    dialog->selectedNameFilter(), dialog->directory().absolutePath(), dialog->fileMode(),
                    dialog->acceptMode(),       dialog->defaultSuffix()};
            act(dialog);
        });
    }
    // Types path into the dialog and presses its accept button.
    static void choose(QFileDialog* dialog, const QString& path)
    {
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
    }
    // The next file dialog is answered with path.
    static void answerFileDialog(const QString& path)
    {
        whenFileDialog([path](QFileDialog* dialog) { choose(dialog, path); });
    }
    static void cancelFileDialog()
    {
        whenFileDialog([](QFileDialog* dialog) { dialog->reject(); });
    }

    // Saves document to path as the Save dialog does when path is chosen:
    // the document takes the name, then the window writes it.
    bool saveAs(OstrelanalyzerWidget* document, const QString& path)
    {
        document->setCurrentFile(path);
        return window->saveFile(document, path);
    }

    OstrelanalyzerWidget* activeDocument() const { return window->activeDocument(); }
    QString statusMessage() const { return window->statusBar()->findChild<QLabel*>("messageLabel")->text(); }

    // 200 points of a peak at channel 90 over a flat 20 counts, measured
    // from 2024-05-02 09:15 at 0.1 s per step by probe P23 of user Lab1, with
    // one fitted ROI over the peak; an unsaved document named name.
    OstrelanalyzerWidget* measuredDocument(const QString& name)
    {
        OstrelanalyzerWidget* document = addDocument(name, true);
        std::vector<uint32_t> channels;
        std::vector<uint32_t> counts;
        for (uint32_t channel = 0; channel < 200; ++channel) {
            channels.push_back(channel);
            const double x = (double(channel) - 90.0) / 6.0;
            counts.push_back(20u + static_cast<uint32_t>(std::lround(900.0 * std::exp(-0.5 * x * x))));
        }
        document->setSpectrumData(channels, counts);
        OstrelanalyzerSpectrumPlotWidget* plot = document->plot;
        plot->acquisitionStart = QDateTime(QDate(2024, 5, 2), QTime(9, 15));
        plot->setTimeCalibration(0.1, 2000, false);
        plot->setCalibration(-2.5, 0.25);
        document->deviceInfo.serialNumber = QStringLiteral("P23");
        document->deviceInfo.userId = QStringLiteral("Lab1");
        document->deviceInfo.productName = QStringLiteral("Sidral-VR 2");
        plot->rois.push_back(roiOver(plot->channels, plot->counts, 60, 120, QStringLiteral("peak_1")));
        document->setDocumentSaved(false);
        return document;
    }

    // An ROI over the points first..last, fitted with method 0.
    static RoiRecord roiOver(const std::vector<uint32_t>& channels, const std::vector<uint32_t>& counts, int first,
                             int last, const QString& label = QString())
    {
        RoiRecord roi;
        roi.startIndex = first;
        roi.endIndex = last;
        roi.startChannel = static_cast<int32_t>(channels.at(static_cast<std::size_t>(first)));
        roi.endChannel = static_cast<int32_t>(channels.at(static_cast<std::size_t>(last)));
        roi.label = label;
        roi.fitMethod = FitLmGaussian;
        fitRoi(roi, channels, counts);
        return roi;
    }
};
