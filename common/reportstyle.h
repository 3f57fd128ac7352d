#pragma once

#include <QColor>
#include <QString>

// A value and its uncertainty in scientific notation ("1.234560E+02") with
// the given number of decimals, separated by " &plusmn; " for HTML or by a
// single blank (the form of the document file's value pairs).
QString formatValueError(double value, double error, int precision, bool html);

// Black or white, whichever reads better on colour (its perceived brightness
// weighed against its alpha).
QColor contrastTextColor(const QColor& colour);

// The style sheet of the analysis reports, with the body and table font set
// to fontFamily at fontSize points. The flag is accepted for the report
// builders' sake and changes nothing.
QString reportStyleSheet(bool forReport, const QString& fontFamily, int fontSize);

// "<!DOCTYPE html>", "<html>", "<head>", the style sheet and "</head>", one
// per line: the start of every report.
QString reportHtmlHead(bool forReport, const QString& fontFamily, int fontSize);
