/*
 * Lets the user type counts/value pairs into a table and keeps a fitted line in step with them.
 * The table is the source: an edit reaches onCellChanged, readTable rebuilds the points map from
 * the cells, and fitCalibration passes the fit on to the plot, the difference column and the Apply
 * buttons. A pair removed in the plot is traced back to its row and goes through the same rebuild.
 * Because points is keyed by row number, it must be read again whenever rows shift, and
 * fillingTable keeps the table's own signals from starting this chain while a row is half built.
 */
#include "common/ostrelcalibration.h"

#include "common/calibrationfit.h"
#include "common/ostrelcalibplotwidget.h"
#include "common/sharedsettings.h"
#include "ui_ostrelcalibration.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidgetItem>

#include <cmath>

namespace {

constexpr int countsColumn = 0;
constexpr int valueColumn = 1;
constexpr int diffColumn = 2;
// addRow enforces this limit, so callers may ask for a row without counting first.
constexpr int maxRows = 12;

bool isBlank(const QTableWidgetItem* item)
{
    // A cell without an item counts as blank, as does one holding only spaces.
    return !item || item->text().trimmed().isEmpty();
}

// A number typed into a cell; text that is no number, or a number that is
// not finite ("inf", "nan"), gives nothing.
bool readFiniteNumber(const QTableWidgetItem* item, double* number)
{
    if (isBlank(item))
        return false;
    bool ok = false;
    *number = item->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(*number);
}

} // namespace

// The order matters: initUi creates the row and the plot and disables the buttons before their
// states are worked out, and readSettings comes last so that a stored geometry replaces the
// default 600 x 400. The first title shows the initial line, intercept 0 and slope 1.
OstrelCalibration::OstrelCalibration(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::OstrelCalibration>())
{
    ui->setupUi(this);
    updateWindowTitle();

    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Tool);
    resize(600, 400);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setModal(true);

    initUi();
    updateClearButtons();
    updateApplyButtons();
    readSettings();
}

OstrelCalibration::~OstrelCalibration() = default;

// parent is the context object of the connection, so it must not be null, and apply is no longer
// called once parent is destroyed. The dialog is deleted on closing, so the pointer must not be
// used after exec returns.
void OstrelCalibration::run(QWidget* parent, const std::function<void(double, double, bool)>& apply)
{
    auto* dialog = new OstrelCalibration(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &OstrelCalibration::updateCalibration, parent, apply);
    dialog->exec();
}

void OstrelCalibration::initUi()
{
    auto* grid = new QGridLayout(this);

    QTableWidget* table = ui->tableWidget;
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("Counts"), tr("Value"), tr("Diff.")});
    table->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    table->setMinimumSize(200, 200);
    table->setMaximumWidth(300);
    table->horizontalHeader()->setDefaultSectionSize(60);
    table->verticalHeader()->setDefaultSectionSize(25);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(table, &QTableWidget::cellChanged, this, &OstrelCalibration::onCellChanged);
    connect(table, &QTableWidget::customContextMenuRequested, this, &OstrelCalibration::onTableContextMenu);
    connect(table, &QTableWidget::currentCellChanged, this, &OstrelCalibration::onCurrentCellChanged);
    // The signals are already connected but plot is still null here. Only fillingTable, set inside
    // addRow, stops onCellChanged from going on to readTable, which uses the plot.
    if (table->rowCount() == 0)
        addRow();
    grid->addWidget(table, 0, 0);

    plot = new OstrelCalibPlotWidget(this);
    plot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    plot->setMinimumSize(200, 200);
    connect(plot, &OstrelCalibPlotWidget::dataPointRemoved, this, &OstrelCalibration::onDataPointRemoved);
    grid->addWidget(plot, 0, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ui->pushButtonClearRow);
    buttons->addWidget(ui->pushButtonClearTable);
    buttons->addStretch();
    buttons->addWidget(ui->pushButtonApply);
    buttons->addWidget(ui->pushButtonApplyToAll);
    initButton(ui->pushButtonClearRow, tr("Clear the current selected row"), &OstrelCalibration::clearRow);
    initButton(ui->pushButtonClearTable, tr("Clear the entire table"), &OstrelCalibration::clearTable);
    initButton(ui->pushButtonApply, tr("Apply the calibration to the current Probe"), &OstrelCalibration::onApply);
    initButton(ui->pushButtonApplyToAll, tr("Apply the calibration to the all Probes"),
               &OstrelCalibration::onApplyToAll);
    grid->addLayout(buttons, 1, 0, 1, 2);
}

// Each button starts disabled; the update functions and fitCalibration enable it once there is
// something to clear or apply.
void OstrelCalibration::initButton(QPushButton* button, const QString& toolTip,
                                   void (OstrelCalibration::*onClicked)())
{
    button->setToolTip(toolTip);
    button->setEnabled(false);
    connect(button, &QPushButton::clicked, this, onClicked);
}

// Appends one row with an item in each of the three columns; returns false, changing nothing, when
// the table already has maxRows rows.
bool OstrelCalibration::addRow()
{
    QTableWidget* table = ui->tableWidget;
    if (table->rowCount() >= maxRows)
        return false;

    // setItem can emit cellChanged; handling it here would read a row whose other cells do not
    // exist yet.
    fillingTable = true;
    // Sorting would move rows and break the match between row numbers and the keys of points.
    table->setSortingEnabled(false);
    const int row = table->rowCount();
    table->setRowCount(row + 1);

    const Qt::ItemFlags typedFlags = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    const struct {
        int column;
        QString toolTip;
    } cells[] = {
        {countsColumn, tr("Enter counts number")},
        {valueColumn, tr("Enter calibration value")},
        {diffColumn, tr("Shows the difference between the given and fitted value")},
    };
    for (const auto& cell : cells) {
        auto* item = new QTableWidgetItem(QString());
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(cell.toolTip);
        item->setFlags(cell.column == diffColumn ? item->flags() & ~Qt::ItemIsEditable : typedFlags);
        table->setItem(row, cell.column, item);
    }
    table->viewport()->update();
    fillingTable = false;
    return true;
}

// The table always ends with a row for the next pair while it has room.
void OstrelCalibration::keepTrailingEmptyRow()
{
    // Only the value cell decides: a last row with counts but no value still counts as open, so no
    // further row is added.
    const int rows = ui->tableWidget->rowCount();
    if (rows > 0 && !isValueEmpty(rows - 1))
        addRow();
}

void OstrelCalibration::removeTableRow(int row)
{
    ui->tableWidget->removeRow(row);
    if (ui->tableWidget->rowCount() > 0) {
        // Rows below the removed one have moved up, so the keys in points are out of date until
        // readTable rebuilds the map.
        keepTrailingEmptyRow();
        readTable();
        updateClearButtons();
    } else {
        addRow();
        plot->clearPlot();
    }
}

bool OstrelCalibration::readPoint(int row, QPointF* point) const
{
    // Both cells must hold finite numbers; otherwise point is left untouched and the row is
    // treated as incomplete.
    const QTableWidget* table = ui->tableWidget;
    double counts = 0.0;
    double value = 0.0;
    if (!readFiniteNumber(table->item(row, countsColumn), &counts)
        || !readFiniteNumber(table->item(row, valueColumn), &value))
        return false;
    *point = QPointF(counts, value);
    return true;
}

void OstrelCalibration::readTable()
{
    // Incomplete rows are skipped but keep their number: with rows 0 and 2 complete and row 1 half
    // typed, the keys are 0 and 2.
    points.clear();
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        QPointF point;
        if (readPoint(row, &point))
            points.insert(row, point);
    }
    plot->plotPoints(points);
    fitCalibration();
}

void OstrelCalibration::fitCalibration()
{
    const CalibrationLine line = fitCalibrationLine(points);
    plot->plotFitLine(points, line.intercept, line.slope);

    // Stored even when the line is not usable; the Apply buttons are then disabled, and the title
    // keeps the last usable line.
    intercept = line.intercept;
    slope = line.slope;
    writeDifferences(line);

    fitValid = line.isUsable();
    ui->pushButtonApply->setEnabled(fitValid);
    ui->pushButtonApplyToAll->setEnabled(fitValid);
    if (fitValid)
        updateWindowTitle();
}

// Diff. of every complete row: the fitted minus the given value, in
// thousandths. Rows without a pair, and every row of a line that is not
// finite, show no difference.
void OstrelCalibration::writeDifferences(const CalibrationLine& line)
{
    // Example: a fitted value of 2.005 against a given 2.000 shows "5", and a fitted value below
    // the given one shows a negative number.
    const bool finiteLine = line.isFinite();
    QTableWidget* table = ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem* item = table->item(row, diffColumn);
        if (!item)
            continue;
        QString text;
        const auto point = points.constFind(row);
        if (finiteLine && point != points.constEnd())
            text = QStringLiteral("%1").arg((line.valueAt(point->x()) - point->y()) * 1000.0, 0, 'F', 0);
        // Writing only changed text avoids needless cellChanged signals; those that are sent are
        // ignored by onCellChanged because they concern diffColumn.
        if (item->text() != text)
            item->setText(text);
    }
}

void OstrelCalibration::updateWindowTitle()
{
    setWindowTitle(tr("Probe calibration:") + QLatin1Char(' ')
                   + QStringLiteral("Value = [%1] + [%2] x channel").arg(intercept).arg(slope));
}

void OstrelCalibration::updateApplyButtons()
{
    // Uses the result of the last fit and does not fit again, so after an edit it is readTable
    // that brings the buttons up to date.
    const bool enabled = fitValid && !isTableEmpty();
    ui->pushButtonApply->setEnabled(enabled);
    ui->pushButtonApplyToAll->setEnabled(enabled);
}

void OstrelCalibration::updateClearButtons()
{
    const QTableWidget* table = ui->tableWidget;
    // Without a current row, currentRow is -1, the table returns no items, and isRowEmpty reports
    // true, which disables the button.
    ui->pushButtonClearRow->setEnabled(!table->selectedItems().isEmpty() && !isRowEmpty(table->currentRow()));
    ui->pushButtonClearTable->setEnabled(!isTableEmpty());
}

bool OstrelCalibration::isRowEmpty(int row) const
{
    const QTableWidget* table = ui->tableWidget;
    // The difference cell is left out, since the dialog fills it and the user does not.
    return isBlank(table->item(row, countsColumn)) && isBlank(table->item(row, valueColumn));
}

bool OstrelCalibration::isValueEmpty(int row) const
{
    return isBlank(ui->tableWidget->item(row, valueColumn));
}

bool OstrelCalibration::isTableEmpty() const
{
    // A table with no rows at all also counts as empty.
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row)
        if (!isRowEmpty(row))
            return false;
    return true;
}

void OstrelCalibration::onApply()
{
    emit updateCalibration(intercept, slope, false);
}

void OstrelCalibration::onApplyToAll()
{
    emit updateCalibration(intercept, slope, true);
}

void OstrelCalibration::clearRow()
{
    const QTableWidgetItem* current = ui->tableWidget->currentItem();
    if (!current || current->row() < 0 || current->row() >= ui->tableWidget->rowCount())
        return;
    // The row number is taken before the removal, which deletes the item that current points to.
    removeTableRow(current->row());
}

// The pairs, the line and the title stay as they were; "Apply" is disabled
// because the table is empty, and the next edit reads the table afresh.
void OstrelCalibration::clearTable()
{
    ui->tableWidget->setRowCount(0);
    addRow();
    plot->clearPlot();
    updateClearButtons();
    updateApplyButtons();
}

void OstrelCalibration::onCellChanged(int row, int column)
{
    // Skips rows under construction, the dialog's own writes to the difference column, which would
    // otherwise start another fit from within a fit, and rows without a value item.
    if (fillingTable || column == diffColumn || !ui->tableWidget->item(row, valueColumn))
        return;
    keepTrailingEmptyRow();
    ui->tableWidget->viewport()->update();
    updateClearButtons();
    updateApplyButtons();
    // Comes last so that the fit of the new contents has the final say on the Apply buttons, which
    // the call above set from the previous fit.
    readTable();
}

void OstrelCalibration::onCurrentCellChanged()
{
    if (!fillingTable)
        updateClearButtons();
}

std::unique_ptr<QMenu> OstrelCalibration::createTableMenu()
{
    const QTableWidgetItem* current = ui->tableWidget->currentItem();
    // Without a current item the row is -1, which disables all three entries.
    const int row = current ? current->row() : -1;
    auto menu = std::make_unique<QMenu>(this);

    QAction* addAction = menu->addAction(tr("Add new row"));
    addAction->setEnabled(row >= 0 && row < maxRows);
    connect(addAction, &QAction::triggered, this, [this] {
        addRow();
        updateApplyButtons();
    });

    QAction* removeAction = menu->addAction(tr("Remove selected row"));
    removeAction->setEnabled(row >= 0 && !isRowEmpty(row));
    connect(removeAction, &QAction::triggered, this, &OstrelCalibration::clearRow);

    QAction* clearAction = menu->addAction(tr("Clear table"));
    clearAction->setEnabled(row >= 0 && !isTableEmpty());
    connect(clearAction, &QAction::triggered, this, &OstrelCalibration::clearTable);
    return menu;
}

void OstrelCalibration::onTableContextMenu(const QPoint& pos)
{
    // The request's position is in the coordinates of the table's viewport.
    const std::unique_ptr<QMenu> menu = createTableMenu();
    menu->exec(ui->tableWidget->viewport()->mapToGlobal(pos));
}

// The user removed a pair in the plot: its table row goes, the upper one of
// rows that hold the same pair.
void OstrelCalibration::onDataPointRemoved(double xVal, double yVal)
{
    // QPointF compares coordinates with a small tolerance, so the match does not depend on the
    // last bits of the doubles.
    const QPointF removed(xVal, yVal);
    // The map runs in ascending row order, so the upper of two equal pairs is found first. The
    // return is needed: removeTableRow changes points, which leaves the iterator unusable. A pair
    // with no match changes nothing.
    for (auto it = points.constBegin(); it != points.constEnd(); ++it) {
        if (it.value() == removed) {
            removeTableRow(it.key());
            return;
        }
    }
}

// Escape does not close the dialog, and Enter does not press a button: the
// dialog is closed only through its window's close button.
void OstrelCalibration::keyPressEvent(QKeyEvent*) {}

void OstrelCalibration::closeEvent(QCloseEvent* event)
{
    // The geometry is saved at each close, whether or not a calibration was applied.
    writeSettings();
    event->accept();
}

void OstrelCalibration::readSettings()
{
    // With nothing stored, the size set in the constructor stays.
    if (SharedSettings::calibrationGeometry.isStored())
        restoreGeometry(SharedSettings::calibrationGeometry.read());
}

void OstrelCalibration::writeSettings()
{
    SharedSettings::calibrationGeometry.write(saveGeometry());
}
