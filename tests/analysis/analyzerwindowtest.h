/*
 * Builds a fresh main window for each test and tears it down again, with lookups that reach its
 * actions, tool buttons, menus and sub-windows by text or by document. SetUp prepares the
 * application before the window is constructed, and the other helpers work on that one window
 * member. Documents enter through addDocument and are found again through windowOf and activate.
 */
#pragma once

#include "analysis/analyzerstartup.h"
#include "analysis/ostrelanalyzermainwindow.h"
#include "analysis/ostrelanalyzerwidget.h"
#include "widgetlookup.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

// Runs the deletions that closed documents and sub-windows left pending.
inline void runDeferredDeletes()
{
    // A null receiver means the pending deletions of all objects are delivered. They must be asked
    // for by type, since no event loop is running here that would carry them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The analysis program's main window in the analysis program's settings
// store, with its commands and its documents at hand.
class AnalyzerWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        AnalyzerStartup::prepareApplication();
        makeWindow();
    }
    void TearDown() override
    {
        // The window goes first, so that deletions it posts while being destroyed are run as well
        // and do not reach into the next test.
        window.reset();
        runDeferredDeletes();
    }

    void makeWindow() { window = std::make_unique<OstrelanalyzerMainWindow>(); }

    QAction* action(const QString& text) const { return findAction(window.get(), text); }
    QToolButton* toolButton(const QString& text) const { return findToolButton(window.get(), text); }
    QAction* menuEntry(const QString& buttonText, const QString& entryText) const
    {
        // The button must exist and have a menu; only a missing entry is reported as a test
        // failure, with null returned.
        for (QAction* each : toolButton(buttonText)->menu()->actions())
            if (each->text() == entryText)
                return each;
        ADD_FAILURE() << "no entry " << entryText.toStdString();
        return nullptr;
    }
    QMdiArea* mdiArea() const { return window->findChild<QMdiArea*>(); }
    // Creation order keeps a document's position in the list the same whichever sub-window is
    // active.
    QList<QMdiSubWindow*> subWindows() const { return mdiArea()->subWindowList(QMdiArea::CreationOrder); }

    // A new document named name, added to the window; unsaved when asked.
    OstrelanalyzerWidget* addDocument(const QString& name, bool saved = true)
    {
        // Name and saved state are set before the window receives the document, so both are in
        // place when addDocument runs.
        auto* document = new OstrelanalyzerWidget(window.get());
        document->setCurrentFile(name);
        document->setDocumentSaved(saved);
        window->addDocument(document);
        return document;
    }
    QMdiSubWindow* windowOf(const OstrelanalyzerWidget* document) const
    {
        for (QMdiSubWindow* each : subWindows())
            if (each->widget() == document)
                return each;
        return nullptr;
    }
    // A document without a sub-window gives null here, which leaves the area with no active
    // sub-window.
    void activate(const OstrelanalyzerWidget* document) { mdiArea()->setActiveSubWindow(windowOf(document)); }

    std::unique_ptr<OstrelanalyzerMainWindow> window;
};
