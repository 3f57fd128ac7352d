/*
 * Builds the popup menus of the spectrum plot, whose entries call back into the plot's operations.
 * full assembles its submenus from the plot's ROIs and the ROI index it is given, while
 * fitMethodsOnly offers the fit methods alone; both share addFitMethods and fitMethodsTitle.
 * Indices and channels are fixed when a menu is built, so a menu has to be rebuilt once the ROI
 * list changes.
 */
#include "analysis/plot/spectrumplotmenu.h"

#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"

#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include <functional>

namespace {

using Plot = OstrelanalyzerSpectrumPlotWidget;

QIcon icon(const char* name)
{
    return QIcon(QStringLiteral(":/main/icons/") + QLatin1String(name));
}

// The plot is the context object of the connection, so the entry stops calling once the plot is
// destroyed. The closure owns its copy of the operation, which therefore outlives this call.
void addEntry(QMenu* menu, const char* iconName, const QString& text, Plot* plot, std::function<void()> operation)
{
    QObject::connect(menu->addAction(icon(iconName), text), &QAction::triggered, plot,
                     [operation = std::move(operation)] { operation(); });
}

void addColorEntry(QMenu* menu, const QString& text, Plot* plot, PlotColor which)
{
    addEntry(menu, "BackgroundColor.png", text, plot, [plot, which] { plot->choosePlotColor(which); });
}

// ROIs are indexed from 0 but shown from 1: roi 0 ends in "-1", roi 2 in "-3".
QString numbered(const QString& text, int roi)
{
    return text + QLatin1Char('-') + QString::number(roi + 1);
}

} // namespace

QString SpectrumPlotMenu::fitMethodsTitle(int roi)
{
    return numbered(tr("Fitting method for ROI"), roi);
}

void SpectrumPlotMenu::addFitMethods(Plot* plot, QMenu* menu, int roi)
{
    // This list sets the order in the menu, which differs from the numeric order of the codes (2,
    // 0, 1, 3). The plot receives the code, not the position.
    for (int method : {FitBayesianGaussian, FitLmGaussian, FitLmGaussianExtreme, FitLmGaussianSkew})
        plot->addFitMethodAction(menu, fitMethodName(method), roi, method);
}

QMenu* SpectrumPlotMenu::full(Plot* plot, int roi, double cursorChannel)
{
    auto* menu = new QMenu(plot);
    if (!plot->rois.empty()) {
        QMenu* rois = menu->addMenu(tr("ROI"));
        // Any index from 0 up is taken as an existing ROI, so the caller must pass -1 when there
        // is none.
        if (roi >= 0) {
            addEntry(rois, "Label.png", numbered(tr("Set label for ROI"), roi), plot,
                     [plot, roi] { plot->setRoiLabel(roi); });
            addEntry(rois, "ChangeROI.png", numbered(tr("Change limits for ROI"), roi), plot,
                     [plot, roi] { plot->changeRoiLimits(roi); });
            addFitMethods(plot, rois->addMenu(icon("FitMethod.png"), fitMethodsTitle(roi)), roi);
            rois->addSeparator();
            addEntry(rois, "DelROis.png", numbered(tr("Delete ROI"), roi), plot, [plot, roi] { plot->deleteRoi(roi); });
        }
        addEntry(rois, "DelROis.png", tr("Delete all ROIs"), plot, [plot] { plot->deleteAllRois(); });
        rois->addSeparator();
        addColorEntry(rois, tr("Set ROI color"), plot, PlotColor::Roi);
        addColorEntry(rois, tr("Set ROI background color"), plot, PlotColor::RoiBackground);
        rois->addSeparator();
        addColorEntry(rois, tr("Set ROI info text color"), plot, PlotColor::BalloonText);
        addColorEntry(rois, tr("Set ROI info background color"), plot, PlotColor::BalloonBackground);
        menu->addSeparator();
    }
    QMenu* region = menu->addMenu(icon("WR.png"), tr("Working region"));
    // The channel is copied into the closure, so the limit is set where the menu was requested,
    // not where the mouse is when the entry is clicked.
    addEntry(region, "ToLeft.png", tr("Set start"), plot,
             [plot, cursorChannel] { plot->setWorkingRegionStart(cursorChannel); });
    addEntry(region, "ToRight.png", tr("Set end"), plot,
             [plot, cursorChannel] { plot->setWorkingRegionEnd(cursorChannel); });
    menu->addSeparator();
    addEntry(menu, "SaveAs-2.png", tr("Export spectrum as image"), plot, [plot] { plot->exportImage(); });
    addEntry(menu, "SaveAs-2.png", tr("Export spectrum as text"), plot, [plot] { plot->exportText(); });
    menu->addSeparator();
    addColorEntry(menu, tr("Set spectrum background color"), plot, PlotColor::Background);
    return menu;
}

QMenu* SpectrumPlotMenu::fitMethodsOnly(Plot* plot, int roi)
{
    auto* menu = new QMenu(plot);
    auto* header = new QWidgetAction(menu);
    auto* title = new QLabel(fitMethodsTitle(roi));
    title->setAlignment(Qt::AlignCenter);
    // The action takes ownership of the label, and the menu owns the action, so deleting the menu
    // frees both.
    header->setDefaultWidget(title);
    header->setEnabled(false);
    menu->addAction(header);
    menu->addSeparator();
    addFitMethods(plot, menu, roi);
    return menu;
}
