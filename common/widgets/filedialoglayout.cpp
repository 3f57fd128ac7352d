/*
 * Holds layout and window-flag helpers for file dialogs that carry extra controls. addWidgetRow()
 * extends the grid that the dialog already owns, while the two box-layout makers share
 * applyMarginAndSpacing(), so rows and columns follow the same margin rules.
 */
#include "common/widgets/filedialoglayout.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QGridLayout>

namespace FileDialogLayout {

namespace {

void applyMarginAndSpacing(QBoxLayout* layout, int margin, int spacing)
{
    if (margin >= 0) {
        layout->setContentsMargins(margin, margin, margin, margin);
        layout->setSpacing(spacing < 0 ? margin : spacing);
    } else if (spacing >= 0) {
        layout->setSpacing(spacing);
    } else {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
}

} // namespace

void addWidgetRow(QFileDialog* dialog, QWidget* widget, Qt::Alignment alignment)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
    if (!grid)
        return;
    // Rows count from 0, so rowCount() is the index just past the last one: a grid of 4 rows gets
    // the widget in row 4.
    const int row = grid->rowCount();
    grid->addWidget(widget, row, 0, 1, grid->columnCount(), alignment);
    grid->setRowStretch(row, 0);
}

QVBoxLayout* newVBoxLayout(QWidget* widget, int margin, int spacing)
{
    auto* layout = new QVBoxLayout(widget);
    applyMarginAndSpacing(layout, margin, spacing);
    return layout;
}

QHBoxLayout* newHBoxLayout(QWidget* widget, int margin, int spacing)
{
    auto* layout = new QHBoxLayout(widget);
    applyMarginAndSpacing(layout, margin, spacing);
    return layout;
}

Qt::WindowFlags dialogWindowFlags()
{
    // CustomizeWindowHint turns off the default title-bar hints, so only those listed here apply.
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint
           | Qt::WindowCloseButtonHint;
}

} // namespace FileDialogLayout
