#pragma once

// The shown analysis plot of analyzerplotfixture.h with helpers for ROIs:
// drawing one with the mouse, putting records into the list, the signals the
// plot sends, its context menu as text, and the dialogs it opens.
#include "tests/analysis/plot/analyzerplotfixture.h"
#include "tests/support/modaldialog.h"
#include "tests/support/widgetlookup.h"

#include "analysis/plot/analyzersettings.h"
#include "analysis/roi/roirecord.h"
#include "common/widgets/qballoontip.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

// An ROI record over the data points start .. end of the plot's channels.
inline RoiRecord roiOver(const std::vector<uint32_t>& channels, int start, int end)
{
    RoiRecord roi;
    roi.startIndex = start;
    roi.endIndex = end;
    roi.startChannel = static_cast<int32_t>(channels.at(static_cast<std::size_t>(start)));
    roi.endChannel = static_cast<int32_t>(channels.at(static_cast<std::size_t>(end)));
    return roi;
}

class RoiPlotTest : public AnalyzerPlotTest {
public:
    // A plot of n points (channels 0 .. n - 1) with a flat 20 counts and a
    // peak of 400 around channel 50, and spies on its signals.
    void makeRoiPlot(int n = 100)
    {
        makePlot();
        fill(n, [](int i) { return uint32_t(20 + 400 * std::exp(-(i - 50) * (i - 50) / 18.0)); });
        spyOnSignals();
    }
    void spyOnSignals()
    {
        reports = std::make_unique<QSignalSpy>(plot.get(), &OstrelanalyzerSpectrumPlotWidget::showReport);
        changes = std::make_unique<QSignalSpy>(plot.get(), &OstrelanalyzerSpectrumPlotWidget::setDocIsChanged);
    }
    int reportCount() const { return reports->count(); }
    int changeCount() const { return changes->count(); }
    void clearSpies()
    {
        reports->clear();
        changes->clear();
    }

    // The pixel of a display x, in the middle of the data area.
    QPoint at(double x) { return QPoint(engine().DC2WCx(x), dataCentre().y()); }

    // Shift+press at the first channel, moves over the ones between, release
    // at the last.
    void drawRoi(std::initializer_list<double> path)
    {
        const double* c = path.begin();
        press(at(*c), Qt::ShiftModifier);
        for (++c; c != path.end(); ++c)
            drag(at(*c));
        release(at(*(path.end() - 1)), Qt::ShiftModifier);
    }

    void setRois(std::vector<RoiRecord> rois)
    {
        plot->rois = std::move(rois);
        plot->updateRoiCurves();
        paint();
    }

    // The context menu at the pixel, as text; act (when given) works on the
    // shown menu before it closes.
    QStringList contextMenuAt(const QPoint& pos, std::function<void(QMenu*)> act = {})
    {
        QStringList items;
        whenPopup([&items, act](QMenu* menu) {
            items = menuEntries(menu);
            if (act)
                act(menu);
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, plot->mapToGlobal(pos));
        QApplication::sendEvent(plot.get(), &event);
        return items;
    }

    std::unique_ptr<QSignalSpy> reports;
    std::unique_ptr<QSignalSpy> changes;
};
