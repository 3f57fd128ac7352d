// The context menu of the live spectrum plot: units, scale, short view,
// image export and colours. It is built afresh, from the plot's state, for
// every request and deleted after it ran.
#include "acquisition/plots/ostrelspectrumplotwidget.h"

#include "acquisition/plots/ostrelsettings.h"
#include "trazor/ctrazor.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QWidgetAction>

#include <functional>

namespace {

const QString iconFolder = QStringLiteral(":/main/icons/");

QIcon icon(const char* name)
{
    return QIcon(iconFolder + QLatin1String(name));
}

// A disabled item that shows its text centred, between two separators.
void addHeader(QMenu* menu, const QString& text)
{
    // The menu owns the action, and the action owns the label once it is its default widget, so
    // deleting the menu frees both.
    auto* header = new QWidgetAction(menu);
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    header->setDefaultWidget(label);
    header->setEnabled(false);
    menu->addSeparator();
    menu->addAction(header);
    menu->addSeparator();
}

// A checkable item whose operation runs whenever it is chosen, whatever its
// new check state.
QAction* addCheckable(QMenu* menu, const QIcon& itemIcon, const QString& text, bool checked, QObject* context,
                      std::function<void()> operation)
{
    QAction* item = menu->addAction(itemIcon, text);
    item->setCheckable(true);
    // The state is set before the connection is made; in the other order, building the menu would
    // already run the operation of every ticked item.
    item->setChecked(checked);
    QObject::connect(item, &QAction::toggled, context, [operation](bool) { operation(); });
    return item;
}

// The dialog's label text spells out these limits as 10-512 and has to change with them.
constexpr int shortestShortView = 10;
constexpr int longestShortView = 512;

} // namespace

void OstrelSpectrumPlotWidget::contextMenuEvent(QContextMenuEvent* event)
{
    bringCurveUpToDate();
    event->accept();
    // The event is already accepted here, so a request over an axis or label area shows no menu
    // and does not go on to the parent either.
    if (!trazorEngine->inDataArea(event->pos().x(), event->pos().y()))
        return;
    cancelDrag();
    // The cursor stays where it is until a click lets it follow again.
    cursorFollowsMouse = false;
    // exec runs its own event loop, in which the plot can be destroyed along with this child menu.
    // The pointer is then null and the delete does nothing. No member may be used after exec
    // without such a check.
    QPointer<QMenu> menu = createContextMenu();
    menu->exec(event->globalPos());
    delete menu;
}

QMenu* OstrelSpectrumPlotWidget::createContextMenu()
{
    // The plot is the parent, yet the caller should delete the menu after use, or one more would
    // pile up with each request.
    auto* menu = new QMenu(this);
    QMenu* scales = menu->addMenu(icon("Scale3.png"), tr("Spectrum scales"));
    addHeader(scales, tr("X-unit"));
    addCheckable(scales, QIcon(), tr("Channel"), xMode == 0, this, [this] { setXUnits(0); });
    QMenu* timeMenu = scales->addMenu(icon("ScaleTime.png"), tr("Time"));
    addTimeUnitAction(timeMenu, tr("miliseconds"), 2);
    addTimeUnitAction(timeMenu, tr("seconds"), 3);
    addTimeUnitAction(timeMenu, tr("minutes"), 4);
    addTimeUnitAction(timeMenu, tr("hours"), 5);
    addTimeUnitAction(timeMenu, tr("days"), 6);
    addHeader(scales, tr("Y-unit"));
    addCheckable(scales, QIcon(), tr("Counts"), yMode == 0, this, [this] { setYMode(0); });
    addCheckable(scales, QIcon(), tr("Calibrated"), yMode == 1, this, [this] { setYMode(1); });
    addHeader(scales, tr("Y-scale"));
    addCheckable(scales, icon("Lin.png"), tr("Lin"), scaleType == 0, this, [this] { setScaleType(0); });
    addCheckable(scales, icon("Log.png"), tr("Log"), scaleType == 1, this, [this] { setScaleType(1); });
    addCheckable(scales, icon("Sqrt.png"), tr("Sqrt"), scaleType == 2, this, [this] { setScaleType(2); });

    // This item is wired by hand because its handler needs the new check state and the item
    // itself, to untick it when the dialog is cancelled.
    QAction* shortViewItem = menu->addAction(icon("ROI-2.png"), tr("Short view"));
    shortViewItem->setCheckable(true);
    shortViewItem->setChecked(shortView);
    connect(shortViewItem, &QAction::toggled, this,
            [this, shortViewItem](bool checked) { onShortViewToggled(shortViewItem, checked); });
    menu->addSeparator();
    connect(menu->addAction(icon("SaveAs-2.png"), tr("Export spectrum as image")), &QAction::triggered, this,
            [this] { exportImage(); });
    menu->addSeparator();
    connect(menu->addAction(icon("BackgroundColor.png"), tr("Select data color")), &QAction::triggered, this,
            [this] { onSelectDataColor(); });
    connect(menu->addAction(icon("BackgroundColor.png"), tr("Select background color")), &QAction::triggered, this,
            [this] { onSelectBackgroundColor(); });
    return menu;
}

void OstrelSpectrumPlotWidget::addTimeUnitAction(QMenu* timeMenu, const QString& text, int unitCode)
{
    // A unit is ticked only while the axis shows time; in channels none of them is. The chosen
    // unit is stored first, and then the axis is switched to time.
    addCheckable(timeMenu, QIcon(), text, xMode == 1 && timeUnit == unitCode, this, [this, unitCode] {
        timeUnit = unitCode;
        setXUnits(1);
    });
}

void OstrelSpectrumPlotWidget::onShortViewToggled(QAction* item, bool checked)
{
    // shortViewDialog clears this flag on Cancel. If the plot is destroyed during the dialog the
    // flag stays true, so the test below stops before it touches the item, which may be gone too.
    bool on = checked;
    shortViewDialog(on);
    // Unchecking runs this once more with false, which leaves the view off.
    if (!on && item->isChecked())
        item->setChecked(false);
}

void OstrelSpectrumPlotWidget::shortViewDialog(bool& on)
{
    // Switching off needs no dialog. The channel count is passed on unchanged, so the next dialog
    // can offer it again.
    if (!on) {
        setShortView(false, shortViewChannels);
        return;
    }
    // Paired with the signal at the end, which is sent after OK and Cancel alike. Only the early
    // return for a destroyed plot leaves it out, as there is no sender any more.
    emit setTimerOnMW(false);
    QPointer<QDialog> dialog = new QDialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    dialog->setWindowTitle(tr("Set short view"));
    dialog->setMinimumSize(200, 90);
    dialog->setMaximumSize(300, 110);
    dialog->resize(250, 100);
    dialog->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QGridLayout(dialog);
    layout->setSpacing(2);
    auto* steps = new QSpinBox(dialog);
    // The range must come before the value: a spin box starts with a maximum of 99, so a stored
    // 200 would be cut to 99.
    steps->setRange(shortestShortView, longestShortView);
    steps->setValue(shortViewChannels);
    layout->addWidget(new QLabel(tr("# of channels [10-512]:"), dialog), 0, 0);
    layout->addWidget(steps, 0, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, dialog);
    layout->addWidget(buttons, 1, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog) // the plot went away while the dialog ran
        return;
    // The spin box is a child of the dialog, so its value is read before the dialog is deleted.
    const int chosen = steps->value();
    delete dialog;
    if (accepted) {
        setShortView(true, chosen);
        OstrelSettings::shortViewChannels.write(chosen);
    } else {
        on = false;
    }
    emit setTimerOnMW(true);
}

void OstrelSpectrumPlotWidget::onSelectDataColor()
{
    // A cancelled colour dialog returns an invalid colour, and the plot then keeps the one it has.
    const QColor colour = QColorDialog::getColor(dataColor, this);
    if (colour.isValid())
        setDataColor(colour);
}

void OstrelSpectrumPlotWidget::onSelectBackgroundColor()
{
    // The chosen colour is used for both top and bottom, so it replaces any gradient that came
    // from the settings.
    const QColor colour = QColorDialog::getColor(backgroundColor, this);
    if (colour.isValid())
        setBackgroundColor(colour);
}
