/*
 * Checks the HTML and text helpers used for reports by comparing their results with exact strings
 * and colours. One raw string holds the whole expected style sheet for Arial at 8 points; the
 * style sheet test compares against it directly, and the HTML head test wraps the same text in its
 * opening tags. The number formatting and contrast colour tests stand alone, and no state passes
 * between tests.
 */
#include "common/reportstyle.h"

#include <gtest/gtest.h>

namespace {

// Compared character for character, so spacing, rule order and the newline after the closing style
// tag all count. An edit here must go together with the same edit in the generated sheet.
const char* const arial8StyleSheet = R"(<style type=text/css>
body {
  color: #000000;
  padding: 0;
  margin-left: 0.5em;
  margin-right: 0.5em;
  font-size: 8pt;
  font-family: Arial;
  font-weight: normal;
}
img {
  border: 0;
}
h1 {
  background: #000000;
  color: white;
  width: 100%;
  font-size: 18pt;
  font-family: Arial;
  font-weight: bold;
}
h2 {
  color: #000000;
  text-align: left;
  margin-top: 1.2em;
  margin-bottom: 0;
  padding: 0 0.2em;
  font-size: 15pt;
  font-family: Arial;
  font-weight: bold;
}
h4 {
  font-size: 8pt;
  font-weight: normal;
  padding: 0;
  margin: 0;
}
table, th, td {
  font-size: 8pt;
  font-family: Arial;
  font-weight: normal;
  border: 0;
  border-collapse: collapse;
  background-color: #FFFFFF;
  text-align: left;
  valign: center;
  padding: 2;
}
table {
  width: 100%;
}
table.TableRes, table.TableRes th, table.TableRes td, table.TableParams, table.TableParams th, table.TableParams td {
  text-align: center;
  font-size: 8pt;
  font-family: Arial;
  border: 1px solid #BFBFBF;
  border-collapse: collapse;
  valign: center;
  padding: 2;
  cellspacing: 0;
  cellpadding: 2;
  color: black;
}
table.TableRes th, table.TableParams th {
  background-color: #E6E6E6;
}
table.TableRes {
  width: 100%;
  text-align: left;
}
table.TableRes tr td, table.TableRes tr th {
  page-break-inside: avoid;
}
table.TableParams tr td, table.TableParams tr th {
  page-break-inside: avoid;
}
table.TableParams {
  width: 50%;
  text-align: left;
}
@media print {
  thead { display: table-header-group; }
}
hr.s1 {
  border: 0;
  border-bottom: 1px dashed #E6E6E6;
}
hr.blockTitle {
  margin: 1px;
  padding: 0;
  border: 0;
  border-bottom: 2px solid #000000;
}
</style>
)";

} // namespace

TEST(ReportStyle, StyleSheetIsTheFixedTextWithFontInserted)
{
    const QString sheet = reportStyleSheet(true, "Arial", 8);
    EXPECT_EQ(sheet, QString::fromLatin1(arial8StyleSheet));
    EXPECT_EQ(sheet.count('\n'), 94);
    // The flag makes no difference to the sheet for this font and size.
    EXPECT_EQ(reportStyleSheet(false, "Arial", 8), sheet);

    const QString other = reportStyleSheet(true, "DejaVu Sans", 11);
    EXPECT_TRUE(other.contains("body {\n  color: #000000;\n  padding: 0;\n  margin-left: 0.5em;\n"
                               "  margin-right: 0.5em;\n  font-size: 11pt;\n  font-family: DejaVu Sans;\n"));
    EXPECT_TRUE(other.contains("  font-size: 18pt;\n"));
    EXPECT_TRUE(other.contains("  font-size: 15pt;\n"));
    // The 8 point sheet sets 8pt in four rules, but only three follow the requested size; the
    // heading sizes 18pt and 15pt stay fixed as well.
    EXPECT_EQ(other.count("font-size: 11pt"), 3);
}

TEST(ReportStyle, HtmlHeadWrapsTheStyleSheet)
{
    EXPECT_EQ(reportHtmlHead(true, "Arial", 8),
              "<!DOCTYPE html>\n<html>\n<head>\n" + QString::fromLatin1(arial8StyleSheet) + "</head>\n");
}

TEST(ReportStyle, ValueWithUncertainty)
{
    // The third argument counts digits after the decimal point, so 6 turns 123.456 into
    // 1.234560E+02, padded with a zero.
    EXPECT_EQ(formatValueError(123.456, 0.5, 6, false), "1.234560E+02 5.000000E-01");
    EXPECT_EQ(formatValueError(123.456, 0.5, 6, true), "1.234560E+02 &plusmn; 5.000000E-01");
    EXPECT_EQ(formatValueError(-0.00125, 0, 2, false), "-1.25E-03 0.00E+00");
    EXPECT_EQ(formatValueError(1e-300, 2e+300, 1, false), "1.0E-300 2.0E+300");
}

TEST(ReportStyle, ContrastColourIsBlackOnBrightAndWhiteOnDark)
{
    struct Case {
        QColor colour;
        QColor expected;
    };
    // Opaque grey at 0.50 gets white and green at 0.83 gets black, so the switch lies between
    // them. Alpha matters too: the same grey at alpha 150 gets black.
    const Case cases[] = {
        {QColor(255, 255, 255), Qt::black},
        {QColor(255, 255, 0), Qt::black},
        {QColor(0, 0, 0), Qt::white},
        {QColor(0, 0, 255), Qt::white},      // brightness about 0.26
        {QColor(128, 128, 128), Qt::white},  // about 0.50
        {QColor(0, 255, 0), Qt::black},      // about 0.83
        {QColor(255, 0, 0), Qt::white},      // about 0.49
        {QColor(0, 0, 255, 0), Qt::black},   // transparent: black unless black
        {QColor(0, 0, 0, 0), Qt::white},
        {QColor(128, 128, 128, 150), Qt::black},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contrastTextColor(c.colour), c.expected) << c.colour.name(QColor::HexArgb).toStdString();
}
