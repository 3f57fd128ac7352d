#pragma once

#include "analysis/ostrelanalyzermainwindow.h"
#include "analysis/ostrelanalyzerwidget.h"
#include "analysis/roi/roirecord.h"
#include "tests/support/widgetlookup.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The analysis program's main window in the analysis program's settings
// store, with its commands and its documents at hand: documents added as the
// program adds them, one holding a measured spectrum, and a document saved
// as the Save dialog saves it.
class AnalyzerWindowTest : public testing::Test, public WindowCommands<OstrelanalyzerMainWindow> {
protected:
    void SetUp() override;
    void TearDown() override;

    void makeWindow() { window = std::make_unique<OstrelanalyzerMainWindow>(); }

    QMdiArea* mdiArea() const { return window->findChild<QMdiArea*>(); }
    QList<QMdiSubWindow*> subWindows() const { return mdiArea()->subWindowList(QMdiArea::CreationOrder); }
    QMdiSubWindow* windowOf(const OstrelanalyzerWidget* document) const;
    void activate(const OstrelanalyzerWidget* document) { mdiArea()->setActiveSubWindow(windowOf(document)); }
    OstrelanalyzerWidget* activeDocument() const { return window->activeDocument(); }
    // The text the status bar shows.
    QString statusMessage() const;

    // A new document named name, added to the window; unsaved when asked.
    OstrelanalyzerWidget* addDocument(const QString& name, bool saved = true);
    // 200 points of a peak at channel 90 over a flat 20 counts, measured
    // from 2024-05-02 09:15 at 0.1 s per step by probe P23 of user Lab1, with
    // one fitted ROI over the peak; an unsaved document named name.
    OstrelanalyzerWidget* measuredDocument(const QString& name);
    // An ROI over the points first..last, fitted with method 0.
    static RoiRecord roiOver(const std::vector<uint32_t>& channels, const std::vector<uint32_t>& counts, int first,
                             int last, const QString& label = QString());
    // Saves document to path as the Save dialog does when path is chosen:
    // the document takes the name, then the window writes it.
    bool saveAs(OstrelanalyzerWidget* document, const QString& path);
};
