// The context menu of the analysis spectrum plot and what it calls on the
// widget: the plot colours and the image and text exports. The menu itself is
// built by SpectrumPlotMenu (spectrumplotmenu.h), afresh for every request.
#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"

#include "analysis/plot/plotlook.h"
#include "analysis/plot/spectrumexports.h"
#include "analysis/plot/spectrumplotmenu.h"
#include "common/plotimageexport.h"
#include "common/widgets/colorchooser.h"
#include "common/widgets/qballoontip.h"
#include "trazor/ctrazor.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

void OstrelanalyzerSpectrumPlotWidget::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    const QPoint pos = event->pos();
    if (!trazorPlot->inDataArea(pos.x(), pos.y()))
        return;
    // The cursor stays where it is until a click lets it follow again.
    cursorFollowsMouse = false;
    const int roi = roiIndexAt(trazorPlot->WC2DCx(pos.x()));
    const bool fitMethodsOnly = fitMenuOnly && roi >= 0;
    if (fitMethodsOnly)
        fitMenuOnly = false;
    const QPointer<OstrelanalyzerSpectrumPlotWidget> self(this);
    QPointer<QMenu> menu = fitMethodsOnly ? SpectrumPlotMenu::fitMethodsOnly(this, roi)
                                          : SpectrumPlotMenu::full(this, roi, units().channelOfX(cursorX));
    menu->exec(event->globalPos());
    delete menu;
    if (self && !fitMethodsOnly)
        emit updateMenusAtMW();
}

QColor OstrelanalyzerSpectrumPlotWidget::plotColor(PlotColor which) const
{
    return PlotColors::current(which, *trazorPlot, *balloon);
}

void OstrelanalyzerSpectrumPlotWidget::setPlotColor(PlotColor which, const QColor& colour)
{
    const bool everyPlot = PlotColors::apply(which, colour, *trazorPlot, *balloon);
    update();
    if (everyPlot)
        emit updateFromSettingsAtMW();
}

void OstrelanalyzerSpectrumPlotWidget::choosePlotColor(PlotColor which)
{
    const QColor colour = chooseColor(this, plotColor(which));
    if (colour.isValid())
        setPlotColor(which, colour);
}

void OstrelanalyzerSpectrumPlotWidget::setBackgroundColor(const QColor& colour)
{
    setPlotColor(PlotColor::Background, colour);
}

void OstrelanalyzerSpectrumPlotWidget::exportImage()
{
    PlotImageExport::run(this, *trazorPlot, QString(), SpectrumExports::proposedStem(baseName));
}

void OstrelanalyzerSpectrumPlotWidget::exportText()
{
    SpectrumExports::exportText(this, baseName, channels, counts);
}

bool OstrelanalyzerSpectrumPlotWidget::writeSpectrumText(const QString& path, QString* error) const
{
    return SpectrumExports::writeSpectrumText(path, channels, counts, error);
}
