#pragma once

#include <QCoreApplication>

class OstrelanalyzerSpectrumPlotWidget;
class QMenu;

// The context menu of the analysis spectrum plot, built afresh (with the plot
// as parent) for each request from the plot's state; its entries call the
// plot's operations. The caller runs and deletes it.
class SpectrumPlotMenu {
    Q_DECLARE_TR_FUNCTIONS(SpectrumPlotMenu)

public:
    // The whole menu for the ROI under the mouse (roi -1: none): with ROIs
    // the submenu "ROI" (that ROI's label, limits, fit methods and delete
    // entries when there is one; "Delete all ROIs" and the four ROI colours
    // always) and a separator first; then "Working region" (start and end at
    // cursorChannel), the two exports and the background colour.
    static QMenu* full(OstrelanalyzerSpectrumPlotWidget* plot, int roi, double cursorChannel);
    // Only the fit methods of the ROI, under a disabled entry that shows
    // "Fitting method for ROI-n" centred, and a separator.
    static QMenu* fitMethodsOnly(OstrelanalyzerSpectrumPlotWidget* plot, int roi);

    // The four fit-method entries of the ROI, in the menu's order.
    static void addFitMethods(OstrelanalyzerSpectrumPlotWidget* plot, QMenu* menu, int roi);
    static QString fitMethodsTitle(int roi);
};
