#pragma once

#include <QDialog>
#include <QMap>
#include <QPointF>

#include <functional>
#include <memory>

class OstrelCalibPlotWidget;
struct CalibrationLine;
class QMenu;
class QPushButton;

namespace Ui {
class OstrelCalibration;
}

// The calibration dialog of both programs. The user types up to twelve
// pairs of counts and the value they stand for; the dialog fits the line
// value = intercept + slope x counts to the complete pairs by least squares,
// shows the pairs and the line in its plot and, per pair, the fitted minus
// the given value in thousandths. "Apply" and "Apply to All" hand the line
// to the caller through updateCalibration; the dialog stays open until the
// user closes it, and Escape does not close it.
class OstrelCalibration : public QDialog {
    Q_OBJECT

public:
    explicit OstrelCalibration(QWidget* parent);
    ~OstrelCalibration() override;

    // Shows the dialog over parent, modal, and deletes it when it closes:
    // every "Apply" and "Apply to All" meanwhile calls apply with the line
    // (and true for "Apply to All").
    static void run(QWidget* parent, const std::function<void(double, double, bool)>& apply);

    // The table's context menu for its current row ("Add new row", "Remove
    // selected row", "Clear table"). The caller runs and deletes it.
    std::unique_ptr<QMenu> createTableMenu();

signals:
    void updateCalibration(double dIntercept, double dSlope, bool bApplyToAll = false);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onApply();
    void onApplyToAll();
    void clearRow();
    void clearTable();
    void onCellChanged(int row, int column);
    void onCurrentCellChanged();
    void onTableContextMenu(const QPoint& pos);
    void onDataPointRemoved(double xVal, double yVal);

    void initUi();
    void initButton(QPushButton* button, const QString& toolTip, void (OstrelCalibration::*onClicked)());
    bool addRow();
    void removeTableRow(int row);
    void keepTrailingEmptyRow();
    void readTable();
    void fitCalibration();
    void writeDifferences(const CalibrationLine& line);
    void updateWindowTitle();
    void updateApplyButtons();
    void updateClearButtons();
    bool isRowEmpty(int row) const;
    bool isValueEmpty(int row) const;
    bool isTableEmpty() const;
    bool readPoint(int row, QPointF* point) const;
    void readSettings();
    void writeSettings();

    std::unique_ptr<Ui::OstrelCalibration> ui;
    OstrelCalibPlotWidget* plot = nullptr;
    // One entry per complete row, keyed by row: x = counts, y = value.
    QMap<int, QPointF> points;
    double intercept = 0.0;
    double slope = 1.0;
    bool fitValid = false;
    // Set while addRow fills a new row; cell changes are not handled then.
    bool fillingTable = false;
};
