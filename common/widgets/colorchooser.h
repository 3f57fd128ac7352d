#pragma once

#include <QColor>

#include <functional>

class QWidget;

// Asks the user for a colour: the standard colour dialog without a title,
// modal over parent, starting at start. The result is an invalid colour when
// the dialog is cancelled, so callers change nothing then.
QColor chooseColor(QWidget* parent, const QColor& start);

// What chooseColor asks instead of the dialog (tests answer with it); an
// empty function brings the dialog back.
using ColorChooser = std::function<QColor(QWidget* parent, const QColor& start)>;
void setColorChooser(ColorChooser chooser);
