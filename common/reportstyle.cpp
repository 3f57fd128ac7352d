/*
 * Produces the text and styling shared by HTML reports. reportHtmlHead wraps the sheet from
 * reportStyleSheet, which turns tables of selectors and declarations into CSS through ruleText;
 * formatValueError and contrastTextColor stand alone and help fill in the contents. No state is
 * kept, so the same arguments give the same text.
 */
#include "common/reportstyle.h"

#include <QStringList>

#include <cmath>

namespace {

// Also the background of h1, whose text is white, and the line of hr.blockTitle, so a lighter
// shade would affect those too.
const char* const textColour = "#000000";
const char* const tableBorderColour = "#BFBFBF";
const char* const tableHeaderColour = "#E6E6E6";

// One CSS rule; the declarations carry no semicolon, as ruleText adds it.
struct StyleRule {
    QString selector;
    QStringList declarations;
};

QString ruleText(const StyleRule& rule)
{
    QString text = rule.selector + " {\n";
    for (const QString& declaration : rule.declarations)
        text += "  " + declaration + ";\n";
    return text + "}\n";
}

} // namespace

// precision counts the digits after the decimal point. 1234.5 with error 12 and precision 2 gives
// "1.23E+03 1.20E+01" as plain text; HTML puts a plus-minus sign between the two.
QString formatValueError(double value, double error, int precision, bool html)
{
    const QString separator = html ? QStringLiteral(" &plusmn; ") : QStringLiteral(" ");
    return QString::number(value, 'E', precision) + separator + QString::number(error, 'E', precision);
}

QColor contrastTextColor(const QColor& colour)
{
    const double red = colour.redF();
    const double green = colour.greenF();
    const double blue = colour.blueF();
    // The weights add up to 1, so brightness runs from 0 for black to 1 for white. Opaque green
    // gives 0.83 and gets black text, opaque red 0.49 and gets white.
    const double brightness = std::sqrt(0.241 * red * red + 0.691 * green * green + 0.068 * blue * blue);
    // Transparency lowers the threshold: at alpha 0.5 it is 0.325, so the same red gets black
    // text.
    return brightness > 0.65 * colour.alphaF() ? QColor(Qt::black) : QColor(Qt::white);
}

QString reportStyleSheet(bool /*forReport*/, const QString& fontFamily, int fontSize)
{
    const QString size = QString::number(fontSize) + "pt";
    // The family goes into the sheet as given, so it must already be valid CSS, with any quotes a
    // name needs.
    const QString family = "font-family: " + fontFamily;
    const QString text = QString::fromLatin1(textColour);
    const QString border = QString::fromLatin1(tableBorderColour);
    const QString header = QString::fromLatin1(tableHeaderColour);

    // Order matters, because of two rules with equal specificity the later wins. The shared table
    // rule centres text, and the later rules for TableRes and TableParams set only the table
    // element back to left; their cells stay centred. fontSize reaches the body and the tables,
    // while the headings keep fixed sizes.
    const StyleRule rules[] = {
        {"body",
         {"color: " + text, "padding: 0", "margin-left: 0.5em", "margin-right: 0.5em", "font-size: " + size, family,
          "font-weight: normal"}},
        {"img", {"border: 0"}},
        {"h1",
         {"background: " + text, "color: white", "width: 100%", "font-size: 18pt", family, "font-weight: bold"}},
        {"h2",
         {"color: " + text, "text-align: left", "margin-top: 1.2em", "margin-bottom: 0", "padding: 0 0.2em",
          "font-size: 15pt", family, "font-weight: bold"}},
        {"h4", {"font-size: 8pt", "font-weight: normal", "padding: 0", "margin: 0"}},
        {"table, th, td",
         {"font-size: " + size, family, "font-weight: normal", "border: 0", "border-collapse: collapse",
          "background-color: #FFFFFF", "text-align: left", "valign: center", "padding: 2"}},
        {"table", {"width: 100%"}},
        {"table.TableRes, table.TableRes th, table.TableRes td, table.TableParams, table.TableParams th, "
         "table.TableParams td",
         {"text-align: center", "font-size: " + size, family, "border: 1px solid " + border,
          "border-collapse: collapse", "valign: center", "padding: 2", "cellspacing: 0", "cellpadding: 2",
          "color: black"}},
        {"table.TableRes th, table.TableParams th", {"background-color: " + header}},
        {"table.TableRes", {"width: 100%", "text-align: left"}},
        {"table.TableRes tr td, table.TableRes tr th", {"page-break-inside: avoid"}},
        {"table.TableParams tr td, table.TableParams tr th", {"page-break-inside: avoid"}},
        {"table.TableParams", {"width: 50%", "text-align: left"}},
    };
    const StyleRule closingRules[] = {
        {"hr.s1", {"border: 0", "border-bottom: 1px dashed " + header}},
        {"hr.blockTitle", {"margin: 1px", "padding: 0", "border: 0", "border-bottom: 2px solid " + text}},
    };

    QString sheet = "<style type=text/css>\n";
    for (const StyleRule& rule : rules)
        sheet += ruleText(rule);
    // Written out because ruleText cannot nest one rule in another. The table-header-group display
    // lets a table's head repeat on each printed page.
    sheet += "@media print {\n  thead { display: table-header-group; }\n}\n";
    for (const StyleRule& rule : closingRules)
        sheet += ruleText(rule);
    return sheet + "</style>\n";
}

// Leaves the html element open: the caller appends the body and the closing tag.
QString reportHtmlHead(bool forReport, const QString& fontFamily, int fontSize)
{
    return "<!DOCTYPE html>\n<html>\n<head>\n" + reportStyleSheet(forReport, fontFamily, fontSize) + "</head>\n";
}
