#pragma once

#include <Qt>

class QFileDialog;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

// Helpers of the file dialogs that add rows of their own below the controls
// of Qt's widget file dialog.
namespace FileDialogLayout {

// Puts the widget into a new last row of the dialog's grid layout, spanning
// all columns, with no stretch; nothing when the layout is not a grid.
void addWidgetRow(QFileDialog* dialog, QWidget* widget, Qt::Alignment alignment);

// Box layouts on the widget. A margin >= 0 sets the margin and the spacing
// (a negative spacing takes the margin's value); a negative margin with a
// spacing >= 0 sets only the spacing; both negative set both to 0.
QVBoxLayout* newVBoxLayout(QWidget* widget, int margin, int spacing);
QHBoxLayout* newHBoxLayout(QWidget* widget, int margin, int spacing);

// The window flags of both dialogs: a title bar with a close button and no
// context-help button.
Qt::WindowFlags dialogWindowFlags();

} // namespace FileDialogLayout
