// Mouse, wheel, keys and context menu of the discriminator-scan plot.
#include "acquisition/plots/ostrelprobesetupphaplotwidget.h"

#include "acquisition/plots/ostrelsettings.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <utility>

namespace {

// A window selection must span more than this (plot x, percent) to count,
// so a plain Shift-click picks nothing.
constexpr double kSmallestSelection = 2.0;
// A zoom rectangle smaller than this in x (percent) or y (counts) is no zoom.
constexpr double kSmallestZoom = 3.0;

// Event positions are taken to whole pixels, halves upward.
QPoint roundedPos(const QPointF& pos)
{
    return QPoint(qRound(pos.x()), qRound(pos.y()));
}

QPoint roundedPos(const QMouseEvent* event)
{
    return roundedPos(event->localPos());
}

// The wheel counts 120 per notch; one notch forward scales by 0.9.
double zoomFactor(int delta)
{
    // One notch back gives 1.1, so a notch forward and one back end at 0.99 of the old range, not
    // exactly at the start.
    return 1.0 - delta * 0.1 / 120.0;
}

QIcon menuIcon(const char* name)
{
    return QIcon(QStringLiteral(":/main/icons/") + QLatin1String(name));
}

} // namespace

// ---------------------------------------------------------------- tracer

void OstrelProbeSetupPHAPlotWidget::placeTracerAt(int px)
{
    // A position left of the axis minimum, for instance after a zoom or pan moved it out of view,
    // is brought to the minimum before the tracer is placed.
    if (engine.WC2DCx(px, 0) < engine.xScaleMin(0))
        px = engine.DC2WCx(engine.xScaleMin(0), 0);
    trackedX = engine.updateTracer(px, 0, 0);
}

// Places the tracer again from its plot x, as the pixel that belongs to it changes with the scale.
void OstrelProbeSetupPHAPlotWidget::updateTracer()
{
    if (tracerFollows)
        placeTracerAt(engine.DC2WCx(trackedX, 0));
    if (roiSelecting)
        engine.setIsNotNew(0);
    update();
}

void OstrelProbeSetupPHAPlotWidget::updateTracer(const QMouseEvent* event)
{
    // A tracer that follows ignores positions beside the data area's x range, and the call then
    // ends without a repaint. A tracer at rest goes straight to the repaint.
    if (tracerFollows) {
        const int px = roundedPos(event).x();
        if (!engine.isXinDataArea(px, 0))
            return;
        placeTracerAt(px);
    }
    if (roiSelecting || (event->type() == QEvent::MouseMove && event->buttons() == Qt::NoButton))
        engine.setIsNotNew(0);
    update();
}

void OstrelProbeSetupPHAPlotWidget::setTracerFollows(bool on)
{
    // Takes effect at once at the stored trackedX, not at the present mouse position.
    tracerFollows = on;
    updateTracer();
}

void OstrelProbeSetupPHAPlotWidget::markNotNew()
{
    engine.setIsNotNew(0);
    update();
}

// ----------------------------------------------------------------- mouse

void OstrelProbeSetupPHAPlotWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = roundedPos(event);
    // Stored before the early returns, since the release compares with it wherever the press was.
    pressPos = pos;
    if (engine.inLabel(pos.x(), pos.y(), 0) != -1.0)
        return;
    if (!engine.inDataArea(pos.x(), pos.y(), 0))
        return;
    if (event->button() == Qt::LeftButton) {
        // The modifiers are compared for equality, so Ctrl and Shift together start neither drag.
        if (event->modifiers() == Qt::ControlModifier)
            startZoomRect(event);
        else if (event->modifiers() == Qt::ShiftModifier)
            startRoiSelection(event);
    }
    updateTracer(event);
}

void OstrelProbeSetupPHAPlotWidget::mouseMoveEvent(QMouseEvent* event)
{
    QPoint pos = roundedPos(event);
    // Taken from the unclamped position and even while the tracer rests, because the Ctrl wheel
    // zoom uses trackedX as its centre. A following tracer sets it again below.
    trackedX = engine.WC2DCx(pos.x(), 0);
    // Outside the data area the position is held at the nearest edge, so a drag goes on along the
    // border. Pixel y grows downward, hence the scale's maximum gives the lower bound.
    if (engine.clickedIn(pos.x(), pos.y(), 0) != CTrazor::paData) {
        pos.setX(qBound(engine.DC2WCx(engine.xScaleMin(0), 0), pos.x(), engine.DC2WCx(engine.xScaleMax(0), 0)));
        pos.setY(qBound(engine.DC2WCy(engine.yScaleMax(0), 0), pos.y(), engine.DC2WCy(engine.yScaleMin(0), 0)));
    }
    // The drag handlers read the position from an event, so the clamped one is wrapped in a copy
    // that keeps the other fields.
    const QMouseEvent moved(event->type(), QPointF(pos), event->windowPos(), event->screenPos(), event->button(),
                            event->buttons(), event->modifiers());
    if (zoom.isActive())
        updateZoomRect(&moved);
    else if (roiSelecting)
        extendRoiSelection(&moved);
    updateTracer(&moved);
}

void OstrelProbeSetupPHAPlotWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A release on the spot of the press is a click and switches the tracer between following and
    // resting. The test stands before the drags are ended, so a Ctrl-click, whose zoom is still
    // active here, does not count as one.
    if (roundedPos(event) == pressPos && !zoom.isActive())
        tracerFollows = !tracerFollows;
    // A drag belongs to the left button that started it.
    if (event->button() == Qt::LeftButton) {
        if (zoom.isActive())
            finishZoomRect(event);
        else
            finishRoiSelectionIfActive(event);
    }
    updateTracer(event);
}

void OstrelProbeSetupPHAPlotWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (roiSelecting)
        cancelRoiSelection();
    const QPoint pos = roundedPos(event);
    // A double click in the data area resets the whole zoom, one on an axis resets that axis
    // alone.
    if (engine.inDataArea(pos.x(), pos.y(), 0)) {
        resetZoom();
    } else if (engine.inYAxisArea(pos.x(), pos.y(), nullptr, 0)) {
        engine.setYScaleAuto(0);
        // Turned on again because a wheel zoom in y turns it off; while it is on, a pan fits the y
        // range to the visible part.
        autoY = true;
        fullView = false;
        autoScaleY();
    } else if (engine.inXAxisArea(pos.x(), pos.y(), nullptr, 0)) {
        engine.setXScaleAuto(0);
        resetXScale();
        fullView = false;
    }
    update();
}

// ---------------------------------------------------------- zoom rectangle

void OstrelProbeSetupPHAPlotWidget::startZoomRect(const QMouseEvent* event)
{
    zoom.start(*this, engine, roundedPos(event));
    update();
    // The tracer rests while the rectangle is drawn; finishZoomRect lets it follow again, even if
    // it rested before the drag.
    setTracerFollows(false);
}

void OstrelProbeSetupPHAPlotWidget::updateZoomRect(const QMouseEvent* event)
{
    zoom.moveTo(engine, roundedPos(event));
    update();
}

void OstrelProbeSetupPHAPlotWidget::finishZoomRect(const QMouseEvent* event)
{
    const ZoomRectangle::DataArea area = zoom.finish(*this, engine);
    // Both sides must reach the limit: a rectangle from x 10 to 12.5 spans 2.5 and leaves the
    // scale as it is, however high it is.
    if (area.x1 - area.x0 >= kSmallestZoom && area.y1 - area.y0 >= kSmallestZoom)
        applyZoom(area.x0, area.x1, area.y0, area.y1);
    setTracerFollows(true);
    updateTracer(event);
}

// Leaves tracerFollows as it is; contextMenuEvent sets the flag itself afterwards.
void OstrelProbeSetupPHAPlotWidget::cancelZoomRect()
{
    zoom.cancel(*this);
}

void OstrelProbeSetupPHAPlotWidget::applyZoom(double x0, double x1, double y0, double y1)
{
    engine.setScale(x0, x1, y0, y1, 0);
    // The flag matters to the wheel, which pans in x when the view is not full. autoY is left
    // alone, so with it on the next pan computes the y range anew.
    fullView = false;
    update();
}

// -------------------------------------------------------- window selection

void OstrelProbeSetupPHAPlotWidget::startRoiSelection(const QMouseEvent* event)
{
    const double x0 = engine.WC2DCx(roundedPos(event).x(), 0);
    setCursor(Qt::SizeHorCursor);
    roiSelecting = true;
    // The selection is drawn with a following tracer, so a resting one is woken first.
    if (!tracerFollows)
        setTracerFollows(true);
    // Both ends start at the press: dragStartX stays there until the release, dragLastX moves
    // along with the mouse.
    dragStartX = dragLastX = x0;
    const QColor colour = OstrelSettings::phaPlotSelectionColor.read();
    // A selection curve left from an earlier drag is removed first, so that the new one starts
    // with the pressed point alone.
    if (engine.isCurve(kSelectionCurve, 0))
        engine.removeCurve(kSelectionCurve, 0);
    engine.addLinkedCurveData(x0, kSelectionCurve, kDataCurve, 0);
    engine.setLineAttribute(CTrazor::ltFilled, colour, 1, kSelectionCurve, 0);
    engine.setMarkerAttribute(CTrazor::mtNone, colour, 1, kSelectionCurve, 0);
    updateTracer(event);
}

void OstrelProbeSetupPHAPlotWidget::extendRoiSelection(const QMouseEvent* event)
{
    const double x = engine.WC2DCx(roundedPos(event).x(), 0);
    // Adds just the piece between the last position and the present one; dragLastX must therefore
    // move on after each call, or the next piece would start at the wrong place.
    engine.fillCurveData(dragLastX, x, kSelectionCurve, kDataCurve, 0);
    dragLastX = x;
    updateTracer(event);
}

void OstrelProbeSetupPHAPlotWidget::finishRoiSelection(const QMouseEvent* event)
{
    roiSelecting = false;
    unsetCursor();
    const double end = engine.WC2DCx(roundedPos(event).x(), 0);
    // Copied before the members are reset in the next step.
    const double start = dragStartX;
    dragStartX = dragLastX = 0.0;
    engine.clearCurve(kSelectionCurve, 0);
    update();
    // A drag from 40 to 41.5 spans 1.5 and is dropped. The drag state is already cleared here, so
    // a slot of the signal below finds no selection in progress.
    if (std::abs(end - start) <= kSmallestSelection)
        return;
    // Ordering the ends makes a drag to the left give the same limits as one to the right.
    emit updateROIlimitsFromPlot(stepAt(std::min(start, end)), stepAt(std::max(start, end)));
}

void OstrelProbeSetupPHAPlotWidget::finishRoiSelectionIfActive(const QMouseEvent* event)
{
    // Left releases after plain clicks come here too, with no selection to finish.
    if (roiSelecting)
        finishRoiSelection(event);
}

// Clears the same state as finishRoiSelection but emits nothing, so the limits stay as they were.
void OstrelProbeSetupPHAPlotWidget::cancelRoiSelection()
{
    dragStartX = dragLastX = 0.0;
    unsetCursor();
    roiSelecting = false;
    engine.clearCurve(kSelectionCurve, 0);
    update();
}

void OstrelProbeSetupPHAPlotWidget::cancelDrags()
{
    if (roiSelecting)
        cancelRoiSelection();
    if (zoom.isActive())
        cancelZoomRect();
    update();
}

// ----------------------------------------------------------------- wheel

void OstrelProbeSetupPHAPlotWidget::wheelEvent(QWheelEvent* event)
{
    const QPoint pos = roundedPos(event->position());
    const int delta = event->angleDelta().y();
    if (engine.inXAxisArea(pos.x(), pos.y(), nullptr, 0)) {
        // A full view leaves nothing to pan to.
        if (!fullView && std::abs(delta) > 1) {
            const double from = engine.WC2DCx(pos.x(), 0);
            // A tenth of the wheel angle is the way in percent: one notch of 120 pans by 12.
            wheelPanX(from, from + delta * 0.1);
        }
    } else if (engine.inDataArea(pos.x(), pos.y(), 0) && event->modifiers() == Qt::ControlModifier) {
        // The centre is the tracer's x, which can differ from the pointer's.
        wheelZoomX(delta, trackedX);
    } else if (std::abs(delta) > 64) {
        // Small angles, as fine-stepping devices send them, are ignored; a full notch of 120
        // passes. A Ctrl wheel outside the data area also ends up here.
        zoomY(delta);
    }
}

void OstrelProbeSetupPHAPlotWidget::wheelZoomX(int delta, double x)
{
    // The vertical angle is 0 for a purely sideways movement; zoomX would then keep the limits but
    // still clear fullView.
    if (delta != 0)
        zoomX(delta, x);
}

// Whole parts are compared, so the start counts as well as the distance: 40.2 to 41.7 differs by 1
// and is ignored, 40.6 to 42.1 differs by 2 and pans.
bool OstrelProbeSetupPHAPlotWidget::wheelPanX(double from, double to)
{
    // A pan of less than two whole percent would only jitter the rounded limits.
    if (std::abs(std::trunc(to) - std::trunc(from)) <= 1.0)
        return false;
    return panX(from, to);
}

void OstrelProbeSetupPHAPlotWidget::zoomY(int delta)
{
    // The lower end stays fixed: with a top of 1000 one notch forward gives 900. A top of 1 or
    // less is refused, which also stops the zero or negative factor of a very large angle.
    const double top = engine.yScaleMax(0) * zoomFactor(delta);
    if (top > 1.0)
        engine.setYScale(engine.yScaleMin(0), top, 0);
    // Cleared even when the new top was refused, so later pans keep the y scale set by hand.
    autoY = false;
    repaint();
}

void OstrelProbeSetupPHAPlotWidget::zoomX(int delta, double centreX)
{
    const double f = zoomFactor(delta);
    // Both distances from the centre shrink by the same factor, so the centre keeps its place on
    // the screen. Limits 20 to 60 with centre 30 and factor 0.9 become 30 - 9 = 21 and 30 + 27 =
    // 57.
    const double x0 = std::max(0.0, centreX - (centreX - engine.xScaleMin(0)) * f);
    const double x1 = std::min(100.0, centreX + (engine.xScaleMax(0) - centreX) * f);
    engine.setXScale(x0, x1, 0);
    fullView = false;
    update();
}

bool OstrelProbeSetupPHAPlotWidget::panX(double from, double to)
{
    const double d = to - from;
    const double width = engine.xScaleMax(0) - engine.xScaleMin(0);
    // The limits move against the pan and are rounded outward to whole percent: 20 to 60 panned by
    // 12 gives 8 to 48.
    double lo = std::floor(engine.xScaleMin(0) - d);
    double hi = std::ceil(engine.xScaleMax(0) - d);
    // At either end the old width is kept rather than cut: 5 to 45 panned by 12 would start at -7
    // and becomes 0 to 40.
    if (lo < 0.0) {
        lo = 0.0;
        hi = width;
    }
    if (hi > 100.0) {
        hi = 100.0;
        lo = 100.0 - width;
    }
    if (autoY) {
        double low = 0.0;
        double high = 0.0;
        // The y range is computed for the new x limits before they are set, so both axes change in
        // one call.
        computeYRange(lo, hi, low, high);
        engine.setScale(lo, hi, low, high, 0);
    } else {
        engine.setXScale(lo, hi, 0);
    }
    fullView = false;
    engine.replot(-1);
    update();
    return true;
}

// ------------------------------------------------------------------ keys

void OstrelProbeSetupPHAPlotWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cancelDrags();
        updateTracer();
    }
    // Escape is passed on as well; QWidget ignores a key it does not use, and it then goes to the
    // parent.
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------- context menu

void OstrelProbeSetupPHAPlotWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (!engine.inDataArea(event->x(), event->y(), 0))
        return;
    // The menu takes the mouse, so the release that would end a drag never
    // comes here: a drag in progress ends with the menu.
    cancelDrags();
    // The tracer rests at its place while the menu is open. exec returns once the menu has closed,
    // and the tracer then follows, even if it rested before.
    tracerFollows = false;
    const std::unique_ptr<QMenu> menu = buildContextMenu(event->pos());
    menu->exec(event->globalPos());
    tracerFollows = true;
}

std::unique_ptr<QMenu> OstrelProbeSetupPHAPlotWidget::buildContextMenu(const QPoint& pos)
{
    // The menu has a parent and an owning pointer: the pointer deletes it after use, and a deleted
    // QObject takes itself off its parent's list.
    auto menu = std::make_unique<QMenu>(this);
    // A copy, because the lambdas below capture it by value and pos is just a reference.
    const int px = pos.x();

    QMenu* roiMenu = menu->addMenu(menuIcon("WR.png"), tr("ROI"));
    connect(roiMenu->addAction(menuIcon("ToLeft.png"), tr("Set start")), &QAction::triggered, this,
            [this, px] { onSetRoiStart(px); });
    connect(roiMenu->addAction(menuIcon("ToRight.png"), tr("Set end")), &QAction::triggered, this,
            [this, px] { onSetRoiEnd(px); });
    menu->addSeparator();

    QMenu* scaleMenu = menu->addMenu(menuIcon("Scale3.png"), tr("Spectrum scale"));
    struct ScaleEntry {
        int type;
        const char* text;
        const char* icon;
    };
    // QT_TR_NOOP marks the texts for translation; the lookup is made by tr() each time a menu is
    // built.
    static const ScaleEntry scaleEntries[] = {
        {CTrazor::stLinear, QT_TR_NOOP("Lin"), "Lin.png"},
        {CTrazor::stLogarithmic, QT_TR_NOOP("Log"), "Log.png"},
        {CTrazor::stSquareRoot, QT_TR_NOOP("Sqrt"), "Sqrt.png"},
    };
    for (const ScaleEntry& entry : scaleEntries) {
        QAction* action = scaleMenu->addAction(menuIcon(entry.icon), tr(entry.text));
        action->setCheckable(true);
        // Set before the connection is made, so the first tick does not call the slot.
        action->setChecked(scaleType == entry.type);
        // Every toggle, the unticking of the ticked entry too, selects the entry's own type.
        connect(action, &QAction::toggled, this, [this, type = entry.type] { onScaleTypeToggled(type); });
    }
    menu->addSeparator();

    connect(menu->addAction(menuIcon("SaveAs-2.png"), tr("Export plot image")), &QAction::triggered, this,
            &OstrelProbeSetupPHAPlotWidget::exportPlotImage);
    connect(menu->addAction(menuIcon("SaveAs-2.png"), tr("Export plot data")), &QAction::triggered, this,
            &OstrelProbeSetupPHAPlotWidget::exportPlotData);
    menu->addSeparator();

    connect(menu->addAction(menuIcon("BackgroundColor.png"), tr("Select data color")), &QAction::triggered, this,
            &OstrelProbeSetupPHAPlotWidget::onSelectDataColor);
    connect(menu->addAction(menuIcon("BackgroundColor.png"), tr("Select background color")), &QAction::triggered,
            this, &OstrelProbeSetupPHAPlotWidget::onSelectBackgroundColor);
    return menu;
}

void OstrelProbeSetupPHAPlotWidget::onSetRoiStart(int px)
{
    // The limit that is not being set is passed as -1 in place of a step.
    emit updateROIlimitsFromPlot(stepAt(engine.WC2DCx(px, 0)), -1);
}

void OstrelProbeSetupPHAPlotWidget::onSetRoiEnd(int px)
{
    emit updateROIlimitsFromPlot(-1, stepAt(engine.WC2DCx(px, 0)));
}

void OstrelProbeSetupPHAPlotWidget::onScaleTypeToggled(int type)
{
    setScaleType(type);
}

QColor OstrelProbeSetupPHAPlotWidget::askColour(const SettingsKey<QColor>& preference)
{
    const QColor start = preference.readOr(OstrelSettings::phaPlotColourDialogStart);
    // A cancelled dialog returns an invalid colour, which is why both callers test isValid()
    // before they set anything.
    return QColorDialog::getColor(start, this, QString(), QColorDialog::ColorDialogOptions());
}

void OstrelProbeSetupPHAPlotWidget::onSelectDataColor()
{
    const QColor colour = askColour(OstrelSettings::phaPlotDataColor);
    if (colour.isValid())
        setDataColor(colour);
}

void OstrelProbeSetupPHAPlotWidget::onSelectBackgroundColor()
{
    const QColor colour = askColour(OstrelSettings::phaPlotBackColor);
    if (colour.isValid())
        setBackgroundColor(colour);
}
