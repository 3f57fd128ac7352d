/*
 * Creates a fresh main window for each test on top of the simulated units and finds its parts by
 * text or object name. The lookups search the window anew on each call, so they reflect its
 * current state but need the window to exist.
 */
#pragma once

#include "acquisitiontest.h"
#include "ostrelmainwindow.h"
#include "ostrelwidget.h"
#include "savingdirs.h"
#include "widgetlookup.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <memory>

// A main window over the simulated units, with the saving folders of a
// started program and its actions, labels, timers and tabs at hand.
class MainWindowTest : public AcquisitionTest {
protected:
    void SetUp() override
    {
        AcquisitionTest::SetUp();
        // The folders are set before the window is created. If this fails, the test body is
        // skipped but TearDown still runs, where resetting the empty pointer does nothing.
        ASSERT_TRUE(setDefaultSavingDirs(defaultSavingFolder()));
        window = std::make_unique<OstrelMainWindow>();
    }
    void TearDown() override
    {
        // The window goes first, while the manual clock and the other test settings are still in
        // force.
        window.reset();
        AcquisitionTest::TearDown();
    }

    QAction* action(const QString& text) const { return findAction(window.get(), text); }
    QToolButton* toolButton(const QString& text) const { return findToolButton(window.get(), text); }
    // The label has to exist, as the result of the search is used without a check.
    QString label(const char* name) const { return window->findChild<QLabel*>(QLatin1String(name))->text(); }
    QTimer* timer(const char* name) const { return window->findChild<QTimer*>(QLatin1String(name)); }
    QTabWidget* tabs() const { return window->findChild<QTabWidget*>(QStringLiteral("tabWidgetVarnok")); }
    QStringList tabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < tabs()->count(); ++i)
            texts << tabs()->tabText(i);
        return texts;
    }
    QStringList unitSerials() const
    {
        QStringList serials;
        for (const OstrelWidget* unit : window->connectedUnits())
            serials << unit->serialNumber;
        return serials;
    }
    // Which of the discovery, status and autosave timers run.
    std::vector<bool> runningTimers() const
    {
        // The order is discovery, status, autosave; tests compare against it by position.
        return {timer("discoveryTimer")->isActive(), timer("statusTimer")->isActive(),
                timer("autosaveTimer")->isActive()};
    }

    std::unique_ptr<OstrelMainWindow> window;
};
