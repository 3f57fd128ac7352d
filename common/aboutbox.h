#pragma once

#include <QString>

class QWidget;

// The About box of both programs (through Messages::about): the window title
// "About" and the product title, and as text the product title as a heading,
// the version and the release date.
namespace AboutBox {

QString title(const QString& productTitle);
QString text(const QString& productTitle);
void show(QWidget* parent, const QString& productTitle);

} // namespace AboutBox
