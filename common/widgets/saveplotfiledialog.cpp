/*
 * Adds a row of image-size controls to Qt's own file dialog and keeps width and height in
 * proportion. An edit in one spin box runs widthChanged() or heightChanged(), which computes the
 * other box from aspectRatio with that box's signals blocked. The ratio changes only in
 * setImageSize(), not through edits, so rounding does not build up in it.
 */
#include "common/widgets/saveplotfiledialog.h"

#include "common/widgets/filedialoglayout.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMinimumPixels = 1;
constexpr int kMaximumPixels = 10000;

// The value a box shows for v: truncated toward zero within the box's range
// (clamped first, so a far-out value never overflows the conversion).
int boxValue(double v, const QSpinBox* box)
{
    return static_cast<int>(std::clamp(v, static_cast<double>(box->minimum()), static_cast<double>(box->maximum())));
}

} // namespace

SavePlotFileDialog::SavePlotFileDialog(QWidget* parent) : QFileDialog(parent, QString(), QString(), QString())
{
    // Must come before initUi(): only the widget dialog has the grid layout that addWidgetRow()
    // extends.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setWindowFlags(FileDialogLayout::dialogWindowFlags());
    initUi();
    // The ranges are set before the connections, because raising the minimum to 1 changes the
    // initial value 0 and would otherwise run the slots.
    widthSpinBox->setRange(kMinimumPixels, kMaximumPixels);
    heightSpinBox->setRange(kMinimumPixels, kMaximumPixels);
    connect(widthSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &SavePlotFileDialog::widthChanged);
    connect(heightSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &SavePlotFileDialog::heightChanged);
}

SavePlotFileDialog::~SavePlotFileDialog() = default;

void SavePlotFileDialog::initUi()
{
    sizePanel = new QWidget(this);
    sizePanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QVBoxLayout* panelLayout = FileDialogLayout::newVBoxLayout(sizePanel, 0, 5);

    auto* row = new QWidget(sizePanel);
    QHBoxLayout* rowLayout = FileDialogLayout::newHBoxLayout(row, 0, 5);
    widthLabel = new QLabel(tr("Width (pixels)"), row);
    widthSpinBox = new QSpinBox(row);
    heightLabel = new QLabel(tr("Height (pixels)"), row);
    heightSpinBox = new QSpinBox(row);
    keepAspectCheckBox = new QCheckBox(tr("keep aspect ratio"), row);
    keepAspectCheckBox->setChecked(true);
    rowLayout->addWidget(widthLabel);
    rowLayout->addWidget(widthSpinBox);
    rowLayout->addWidget(heightLabel);
    rowLayout->addWidget(heightSpinBox);
    rowLayout->addWidget(keepAspectCheckBox);

    panelLayout->addWidget(row, 0, Qt::AlignLeft);
    FileDialogLayout::addWidgetRow(this, sizePanel, Qt::Alignment());
    // Resized after the row is added, so that the new size hint includes it.
    resize(sizeHint());
}

void SavePlotFileDialog::setImageSize(int width, int height)
{
    // With signals live, the first setValue() would recompute the other box from the old ratio.
    const bool heightBlocked = heightSpinBox->blockSignals(true);
    const bool widthBlocked = widthSpinBox->blockSignals(true);
    heightSpinBox->setValue(height);
    widthSpinBox->setValue(width);
    if (height > 0)
        aspectRatio = static_cast<double>(width) / height;
    heightSpinBox->blockSignals(heightBlocked);
    widthSpinBox->blockSignals(widthBlocked);
}

QSize SavePlotFileDialog::imageSize() const
{
    return QSize(widthSpinBox->value(), heightSpinBox->value());
}

void SavePlotFileDialog::setKeepAspectRatio(bool keep)
{
    // Ticking the box leaves both sizes as they are; the ratio applies from the next edit.
    keepAspectCheckBox->setChecked(keep);
}

bool SavePlotFileDialog::keepAspectRatio() const
{
    return keepAspectCheckBox->isChecked();
}

void SavePlotFileDialog::setKeepAspectRatioEnabled(bool enabled)
{
    // Disabling affects only the user's access to the box; a tick in it still governs the slots.
    keepAspectCheckBox->setEnabled(enabled);
}

bool SavePlotFileDialog::isKeepAspectRatioEnabled() const
{
    return keepAspectCheckBox->isEnabled();
}

void SavePlotFileDialog::widthChanged()
{
    // A ratio of 0 (from a width of 0) cannot give a height.
    if (!keepAspectCheckBox->isChecked() || !(aspectRatio > 0.0))
        return;
    // Unblocked, the truncated height would feed back into the width: at a ratio of 1.5, width 100
    // gives height 66, which would turn the width into 99.
    const bool blocked = heightSpinBox->blockSignals(true);
    heightSpinBox->setValue(boxValue(widthSpinBox->value() / aspectRatio, heightSpinBox));
    heightSpinBox->blockSignals(blocked);
}

void SavePlotFileDialog::heightChanged()
{
    if (!keepAspectCheckBox->isChecked())
        return;
    const bool blocked = widthSpinBox->blockSignals(true);
    // A ratio of 0 needs no check here: the product 0 is clamped to the minimum width of 1.
    widthSpinBox->setValue(boxValue(heightSpinBox->value() * aspectRatio, widthSpinBox));
    widthSpinBox->blockSignals(blocked);
}
