#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QSpinBox;

// The dialogs of the analysis plot's ROIs: modal, title bar and system menu
// only, OK and Cancel. The plot runs them and applies what they give.

// New limits for ROI n, as data indices. Start and end move in their own
// spin boxes; each box's range follows the other box, so the start always
// stays at least two points below the end (an ROI of three points or more):
// Start runs from the lowest point to end - 2, End from start + 2 to the
// highest point. The limits the dialog opens with are always inside the
// ranges (each range is widened to hold them), so no box ever clamps the
// ROI's own limits. Every change of either box emits limitsChanged.
class RoiLimitsDialog : public QDialog {
    Q_OBJECT

public:
    RoiLimitsDialog(QWidget* parent, int roiNumber, int lowest, int highest, int start, int end);

    int start() const;
    int end() const;

signals:
    void limitsChanged(int start, int end);

private:
    // The ranges and tool tips of both boxes for the values they hold now.
    void fitRanges();

    QSpinBox* startBox = nullptr;
    QSpinBox* endBox = nullptr;
    int lowest = 0;
    int highest = 0;
};

// A new label for ROI n, starting from its current label.
class RoiLabelDialog : public QDialog {
    Q_OBJECT

public:
    RoiLabelDialog(QWidget* parent, int roiNumber, const QString& label);

    // The text as typed, trimmed of surrounding white space.
    QString label() const;

private:
    QLineEdit* edit = nullptr;
};
