/*
 * Two small modal dialogs for one ROI, its limits and its label. The limits dialog reports each
 * change while it is still open: a new value in either box first refits both ranges and then emits
 * limitsChanged. Neither dialog touches the ROI itself; the caller reads the result or listens to
 * the signal, and has to undo live changes after a Cancel.
 */
#include "analysis/plot/roidialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace {

// Naming the title bar hints explicitly replaces the default set, so no close button is asked for.
constexpr Qt::WindowFlags dialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

// OK accepts, Cancel rejects.
void addButtons(QDialog* dialog, QFormLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addRow(buttons);
}

void setRange(QSpinBox* box, int minimum, int maximum)
{
    box->setRange(minimum, maximum);
    box->setToolTip(RoiLimitsDialog::tr("Allowed range") + QStringLiteral(" [%1-%2]").arg(minimum).arg(maximum));
}

} // namespace

RoiLimitsDialog::RoiLimitsDialog(QWidget* parent, int roiNumber, int lowestPoint, int highestPoint, int start,
                                 int end)
    : QDialog(parent, dialogFlags), lowest(lowestPoint), highest(highestPoint)
{
    setWindowTitle(tr("New limits for ROI") + QLatin1Char(' ') + QString::number(roiNumber));
    auto* layout = new QFormLayout(this);
    startBox = new QSpinBox(this);
    startBox->setObjectName(QStringLiteral("start"));
    endBox = new QSpinBox(this);
    endBox->setObjectName(QStringLiteral("end"));
    // The ranges first hold both values, then the values, then the signals.
    setRange(startBox, std::min(lowest, start), std::max(highest, end));
    setRange(endBox, std::min(lowest, start), std::max(highest, end));
    // Both values go in while the ranges are still wide; with narrow ranges, the box set first
    // could be clamped against the other's old value.
    startBox->setValue(start);
    endBox->setValue(end);
    fitRanges();
    layout->addRow(tr("Start"), startBox);
    layout->addRow(tr("  End"), endBox);
    addButtons(this, layout);

    // Connected only after the values are set, so building the dialog emits nothing. The ranges
    // are refitted before the signal goes out, so a listener finds them matching the new values.
    const auto changed = [this] {
        fitRanges();
        // Needs this-> because the constructor's parameters hide the methods of the same name.
        emit limitsChanged(this->start(), this->end());
    };
    connect(startBox, QOverload<int>::of(&QSpinBox::valueChanged), this, changed);
    connect(endBox, QOverload<int>::of(&QSpinBox::valueChanged), this, changed);
}

int RoiLimitsDialog::start() const
{
    return startBox->value();
}

int RoiLimitsDialog::end() const
{
    return endBox->value();
}

void RoiLimitsDialog::fitRanges()
{
    const int s = start();
    const int e = end();
    // Each range holds the box's own value, so setting it never clamps.
    const QSignalBlocker blockStart(startBox);
    // With both boxes blocked, setting the ranges cannot start the changed handler again.
    const QSignalBlocker blockEnd(endBox);
    // For 10 to 20 within 0 to 100, Start gets 0 to 18 and End 12 to 100. For limits too close
    // together, such as 10 to 11, Start ends at 10 and End begins at 11, so both values stay
    // valid.
    setRange(startBox, std::min(lowest, s), std::max(e - 2, s));
    setRange(endBox, std::min(s + 2, e), std::max(highest, e));
}

RoiLabelDialog::RoiLabelDialog(QWidget* parent, int roiNumber, const QString& label) : QDialog(parent, dialogFlags)
{
    setWindowTitle(tr("New label for ROI") + QLatin1Char('-') + QString::number(roiNumber));
    auto* layout = new QFormLayout(this);
    edit = new QLineEdit(label, this);
    layout->addRow(tr("Set label:"), edit);
    addButtons(this, layout);
}

// A label of white space alone comes back empty, which RoiEditor::setLabel takes as no change.
QString RoiLabelDialog::label() const
{
    return edit->text().trimmed();
}
