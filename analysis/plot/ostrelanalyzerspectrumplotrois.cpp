// The ROI hooks of the analysis spectrum plot: drawing a new ROI with the
// mouse, and the operations on the ROI list that the mouse, the context menu,
// the document and the report call. The work is RoiEditor's (roieditor.h);
// the widget passes its events on and tells the main window what changed.
#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"

#include "common/widgets/qballoontip.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr int roiReport = 4;

} // namespace

// -------------------------------------------------------------------- ROIs

void OstrelanalyzerSpectrumPlotWidget::tell(RoiEditor::Change change)
{
    // A report change passes both tests, so the report is redrawn and the document marked as
    // changed. Another real change only marks the document, and none emits nothing.
    if (change == RoiEditor::Change::report)
        emit showReport(roiReport);
    if (change != RoiEditor::Change::none)
        emit setDocIsChanged(true);
}

void OstrelanalyzerSpectrumPlotWidget::startRoi(const QMouseEvent* event)
{
    const double x = dataXAtMouse(event);
    setCursor(Qt::SizeHorCursor);
    // From here until finishRoi or cancelRoi, refreshCurves returns at once, so the curves are not
    // rebuilt under the drawing.
    roiDrawing = true;
    if (!cursorFollowsMouse) {
        cursorFollowsMouse = true;
        updateCursor(nullptr);
    }
    roiEditor.startDrawing(x);
    updateCursor(event);
}

void OstrelanalyzerSpectrumPlotWidget::extendRoi(const QMouseEvent* event)
{
    roiEditor.extendDrawing(dataXAtMouse(event));
    updateCursor(event);
}

void OstrelanalyzerSpectrumPlotWidget::finishRoi(const QMouseEvent* event)
{
    // Cleared before tell, so a slot that refreshes the curves in answer to the signals is not
    // turned away by refreshCurves.
    roiDrawing = false;
    unsetCursor();
    tell(roiEditor.finishDrawing(dataXAtMouse(event)));
}

void OstrelanalyzerSpectrumPlotWidget::cancelRoi()
{
    // No call of tell here: a dropped drawing does not mark the document as changed.
    roiEditor.cancelDrawing();
    unsetCursor();
    roiDrawing = false;
}

void OstrelanalyzerSpectrumPlotWidget::computeRoiStatistics(int index)
{
    roiEditor.computeStatistics(index);
}

void OstrelanalyzerSpectrumPlotWidget::fitRoi(int index)
{
    roiEditor.fit(index);
}

void OstrelanalyzerSpectrumPlotWidget::setSamplerSeed(std::optional<std::uint32_t> seed)
{
    roiEditor.setSamplerSeed(seed);
}

void OstrelanalyzerSpectrumPlotWidget::changeRoiLimits(int index)
{
    tell(roiEditor.changeLimits(index));
}

void OstrelanalyzerSpectrumPlotWidget::setRoiLabel(int index)
{
    tell(roiEditor.setLabel(index));
}

void OstrelanalyzerSpectrumPlotWidget::addFitMethodAction(QMenu* menu, const QString& text, int roiIndex, int method)
{
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    // isEditable has to come first, because && then skips the list access for an index it rejects.
    // An index of -1 cast to std::size_t would become the largest value and read far outside the
    // list.
    action->setChecked(roiEditor.isEditable(roiIndex) && rois[static_cast<std::size_t>(roiIndex)].fitMethod == method);
    // The action keeps the index, not the ROI. If the list is sorted or shortened while the menu
    // lives, the index can name another ROI, so a menu must not outlast such a change. With this
    // as context, the connection ends with the widget.
    connect(action, &QAction::triggered, this, [this, roiIndex, method] { setRoiFitMethod(roiIndex, method); });
}

void OstrelanalyzerSpectrumPlotWidget::setRoiFitMethod(int roiIndex, int method)
{
    tell(roiEditor.setFitMethod(roiIndex, method));
}

void OstrelanalyzerSpectrumPlotWidget::deleteRoi(int index)
{
    tell(roiEditor.deleteRoi(index));
}

void OstrelanalyzerSpectrumPlotWidget::deleteAllRois()
{
    tell(roiEditor.deleteAll());
}

void OstrelanalyzerSpectrumPlotWidget::updateRoiCurves()
{
    roiEditor.updateCurves();
}

void OstrelanalyzerSpectrumPlotWidget::showRoiInfo(int index)
{
    roiEditor.showInfo(index, *balloon);
}

int OstrelanalyzerSpectrumPlotWidget::roiIndexAt(double x) const
{
    return roiEditor.roiAt(x);
}

// Looks under the plot cursor, not the mouse. The two can differ while cursorFollowsMouse is off.
// cursorX is already a display x, so it needs no conversion.
int OstrelanalyzerSpectrumPlotWidget::roiIndexAtCursor() const
{
    return roiIndexAt(cursorX);
}
