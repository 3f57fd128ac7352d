/*
 * Turns the results of a spectrum analysis into report HTML. A template, or the tag that
 * tagForCode gives for a number, goes through expandReportTemplate, which hands each tag it finds
 * to expandReportTag and puts the HTML of the chosen section builder in its place. The builders
 * read input_, settings_ and the logo below programFolder_, collect lines in a list and join them
 * with line breaks; fullReport strings several of them together. Names and labels from the input
 * pass through reportText before they enter the HTML.
 */
#include "analysis/reportsections.h"

#include "analysis/plot/analyzersettings.h"
#include "trazor/ctrazor.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <iterator>
#include <utility>

namespace {

const QString endOfSection = QStringLiteral("<br /><br />");
// A whole cell, not just its text, so it can take the place of another cell without shifting the
// columns of a row.
const QString redDashes = QStringLiteral("<td><FONT COLOR='#ff0000'> -- </td>");

// The text is the lookup key, together with the context that the QT_TRANSLATE_NOOP tables below
// name too. After a change to either, the lookup misses its translation and the text appears as
// written here.
QString tr(const char* text)
{
    return QCoreApplication::translate("OstrelanalyzerWidget", text);
}

QStringList titleLines(const QString& title)
{
    // ReportLog::pageOf looks for hr class=blockTitle letter by letter to write the rule's style
    // into it, so quotes around the class here would leave the rule without that style.
    return {"<h2>" + title + "</h2>", QStringLiteral("<hr class=blockTitle>")};
}

// An image width in pixels: the value truncated toward zero, written without
// any integer conversion, so no stored setting can overflow it.
QString widthText(double pixels)
{
    return QString::number(std::trunc(pixels), 'f', 0);
}

// The PNG bytes travel inside the HTML as base64, so the report refers to no image file. Only the
// width is given, which lets the picture keep its proportions. An empty alignment leaves the align
// attribute out.
QString base64Image(const QString& width, const QByteArray& png, const QString& alignment = QString())
{
    const QString align = alignment.isEmpty() ? QString() : " align=\"" + alignment + "\"";
    return "<img width=\"" + width + "\"" + align + " src=\"data:image/png;base64, " + QString::fromLatin1(png.toBase64())
           + "\"/>";
}

// A positive value in fixed notation with 2 decimals, else the red dashes.
QString positiveCell(double value)
{
    // The comparison is false for 0, negative values and NaN, so these all give dashes. A small
    // positive value still counts: 0.004 gives 0.00.
    return value > 0.0 ? "<td>" + QString::number(value, 'f', 2) + "</td>" : redDashes;
}

QString chiSquareCell(double c)
{
    if (c < 0.1)
        return "<td> " + QString::number(c, 'E', 3) + " </td>";
    if (c < 10.0)
        return "<td> " + QString::number(c, 'f', 3) + " </td>";
    if (c < 100.0)
        return "<td><FONT COLOR='#ff9900'> " + QString::number(c, 'f', 3) + " </td>";
    return "<td><FONT COLOR='#ff0000'> " + QString::number(c, 'E', 3) + " </td>";
}

// The cells follow the column order of roiReportSection: name, limits, five values, chi-square and
// method make nine. A column added in one place has to be added in the other, or the cells no
// longer stand below their headings.
QStringList roiRow(int number, const RoiRecord& roi)
{
    QString name = "ROI-" + QString::number(number);
    if (!roi.label.isEmpty())
        name += ": " + reportText(roi.label);
    QStringList lines{QStringLiteral("<tr>"), "<td> " + name + " </td>",
                      "<td> " + QString::number(roi.startChannel) + " - " + QString::number(roi.endChannel) + " </td>"};
    for (double value : {roi.integral, roi.background, roi.fitCentroid, roi.fitWidth, roi.fitArea})
        lines << positiveCell(value);
    const QString method = fitMethodName(roi.fitMethod);
    // A reduced chi-square above 0 is what counts as a fit here. Without it the method is shown as
    // dashes too, even when fitMethod holds a known code.
    if (roi.reducedChiSquare > 0.0) {
        lines << chiSquareCell(roi.reducedChiSquare);
        // A method code kept from a document that no method has still gets
        // its cell, so the row keeps the table's nine columns.
        lines << (method.isEmpty() ? redDashes : "<td> " + method + " </td>");
    } else {
        lines << redDashes << redDashes;
    }
    lines << QStringLiteral("</tr>");
    return lines;
}

} // namespace

ReportSettings::ReportSettings()
    : pageOrientation(AnalyzerSettings::reportPageOrientation.defaultValue),
      pageSize(AnalyzerSettings::reportPageSize.defaultValue),
      logoSize(AnalyzerSettings::reportLogoSize.defaultValue),
      logoPosition(AnalyzerSettings::reportLogoPosition.defaultValue),
      plotBackColor(AnalyzerSettings::plotBackColor.defaultValue)
{
}

// Takes a snapshot: a setting changed in the store later does not reach the returned object.
ReportSettings ReportSettings::fromStore()
{
    ReportSettings settings;
    settings.pageOrientation = AnalyzerSettings::reportPageOrientation.read();
    settings.pageSize = AnalyzerSettings::reportPageSize.read();
    settings.logoSize = AnalyzerSettings::reportLogoSize.read();
    settings.logoPosition = AnalyzerSettings::reportLogoPosition.read();
    settings.plotBackColor = AnalyzerSettings::plotBackColor.read();
    return settings;
}

// Orientation 0 takes the width of the page size, any other value its height, as for a page turned
// on its side. The logo and plot sections multiply the result by 72 to get image widths.
double ReportSettings::pageWidthInches() const
{
    QPageSize page(QPageSize::A4);
    // The range is checked before the cast because the stored number may match no page size.
    // QPageSize::Custom lies within the range but gives an invalid page, which the inner test
    // catches. In both cases A4 stays.
    if (pageSize >= 0 && pageSize <= QPageSize::LastPageSize) {
        const QPageSize stored(static_cast<QPageSize::PageSizeId>(pageSize));
        if (stored.isValid() && !stored.size(QPageSize::Inch).isEmpty())
            page = stored;
    }
    const QSizeF inches = page.size(QPageSize::Inch);
    return pageOrientation == 0 ? inches.width() : inches.height();
}

QString ReportSettings::logoAlignment() const
{
    // The comparison is exact, so any other text, even Right with a capital, means left.
    // logoSection can thus count on one of three values.
    if (logoPosition == QLatin1String("right") || logoPosition == QLatin1String("center"))
        return logoPosition;
    return QStringLiteral("left");
}

// Cuts the product of both arguments to whole seconds and splits it into units. 1024 channels of
// 100 s are 102400 s: 1 day leaves 16000 s, 4 hours leave 1600 s and 26 minutes leave 40 s, which
// gives 1d 4h 26m 40s. Units below the largest one shown appear even at 0, so 3600 s give 1h 0m
// 0s.
QString reportTimeText(int channelCount, double secondsPerChannel)
{
    const double total = channelCount * secondsPerChannel;
    // Beyond this no whole-second count is exact, and far beyond it the
    // conversion to an integer would be undefined.
    if (!std::isfinite(total) || std::fabs(total) >= 9.0e15)
        return QString();
    const long long seconds = static_cast<long long>(total);
    const long long d = seconds / 86400;
    const long long h = seconds % 86400 / 3600;
    const long long m = seconds % 3600 / 60;
    const long long s = seconds % 60;
    if (total < 60)
        return QStringLiteral("%1s").arg(s);
    if (total < 3600)
        return QStringLiteral("%1m %2s").arg(m).arg(s);
    if (total < 86400)
        return QStringLiteral("%1h %2m %3s").arg(h).arg(m).arg(s);
    return QStringLiteral("%1d %2h %3m %4s").arg(d).arg(h).arg(m).arg(s);
}

QString reportText(const QString& text)
{
    // The HTML escaping has to come first, or it would escape the ampersand of the entity that
    // replaces the equals sign. Without a plain equals sign, a label that reads hr
    // class=blockTitle cannot match what ReportLog::pageOf replaces in the finished page.
    return text.toHtmlEscaped().replace('=', QLatin1String("&#61;"));
}

ReportSections::ReportSections(const ReportInput& input, ReportSettings settings, QString programFolder)
    : input_(input), settings_(std::move(settings)), programFolder_(std::move(programFolder))
{
}

// A number without a case gives an empty string, and sectionForCode then returns an empty section,
// as there is no tag to expand.
QString ReportSections::tagForCode(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("_TABALL");
    case 2:
        return QStringLiteral("_TABSPECINFO");
    case 3:
        return QStringLiteral("_TABCALALL");
    case 4:
        return QStringLiteral("_TABROI");
    case 5:
        return QStringLiteral("_TABFIT");
    case 7:
        return QStringLiteral("_TABPLOT");
    case 8:
        return QStringLiteral("_TABSIGNATURE");
    case 9:
        return QStringLiteral("_TABLOGO");
    case 14:
        return QStringLiteral("_TABMCAINFO");
    case 15:
        return QStringLiteral("_TABDATAACQ");
    default:
        return QString();
    }
}

QString ReportSections::sectionForCode(int code) const
{
    return expandReportTemplate(tagForCode(code));
}

QString ReportSections::expandReportTemplate(QString text) const
{
    // A tag is an underscore, an ASCII capital and at least one more word character, so _a or a
    // lone _T stays in the text as it is. With the Unicode option, word characters include letters
    // beyond ASCII, so a name runs on across them.
    static const QRegularExpression pattern(QStringLiteral("_[A-Z]\\w+\\*?:?\\w*\\s?"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    for (QRegularExpressionMatch match = pattern.match(text); match.hasMatch(); match = pattern.match(text)) {
        const QString matched = match.captured();
        QString section = expandReportTag(matched);
        // Each search starts again at the beginning of the text, so what is put in must hold no
        // underscore. Otherwise a file named _TABROI.txt would be expanded as a tag, and a ROI
        // labelled _TABROI would bring in its own section again and the loop would not end.
        section.replace('_', QLatin1String("&#95;"));
        // The pattern may take one white-space character after the tag. It is left out of the
        // replaced stretch, so it still separates the section from the text that follows.
        const int length = matched.at(matched.size() - 1).isSpace() ? matched.size() - 1 : matched.size();
        text.replace(match.capturedStart(), length, section);
    }
    return text;
}

QString ReportSections::expandReportTag(const QString& matched) const
{
    using Builder = QString (ReportSections::*)() const;
    // A tag only has to begin the matched text, so _TABROI* and _TABROI:x give the ROI section
    // too. No entry begins with another one, so their order does not matter now; a new tag that
    // extends an existing one would have to stand before it.
    static const std::pair<const char*, Builder> tags[] = {
        {"_TABALL", &ReportSections::fullReport},
        {"_TABSPECINFO", &ReportSections::spectrumInformationSection},
        {"_TABCALALL", &ReportSections::calibrationSection},
        {"_TABROI", &ReportSections::roiReportSection},
        {"_TABMCAINFO", &ReportSections::deviceInformationSection},
        {"_TABPLOT", &ReportSections::spectrumPlotSection},
        {"_TABSIGNATURE", &ReportSections::signaturesSection},
        {"_TABLOGO", &ReportSections::logoSection},
    };
    for (const auto& [tag, builder] : tags) {
        if (matched.startsWith(QLatin1String(tag)))
            return (this->*builder)();
    }
    // A name that no entry fits stays visible in the report, with question marks for its
    // underscores: _ABC becomes ?ABC.
    return QString(matched).replace('_', '?');
}

// The sections follow each other directly. One that returns an empty string, such as the logo
// without its file, leaves no gap. The plot and the signatures are not included and appear only
// through their own tags.
QString ReportSections::fullReport() const
{
    return logoSection() + spectrumInformationSection() + deviceInformationSection() + calibrationSection()
           + roiReportSection();
}

QString ReportSections::spectrumInformationSection() const
{
    // An invalid start time leaves its cell empty, but the row stays in the table.
    const QString start = input_.acquisitionStart.isValid()
                              ? QLocale().toString(input_.acquisitionStart, QLocale::ShortFormat)
                              : QString();
    QStringList lines = titleLines(tr("Spectrum information"));
    lines << QStringLiteral("<table>");
    lines << QStringLiteral("<tr>") << "<td width=\"25%\">" + tr("Filename:") + "</td>"
          << "<td width=\"75%\">" + reportText(input_.fileName) + "</td>" << QStringLiteral("</tr>");
    lines << QStringLiteral("<tr>") << "<td>" + tr("Acquisition start:") + "</td>" << "<td>" + start + "</td>"
          << QStringLiteral("</tr>");
    lines << QStringLiteral("<tr>") << "<td>" + tr("Numer of channels:") + "</td>"
          << "<td>" + QString::number(input_.channelCount) + "</td>" << QStringLiteral("</tr>");
    lines << QStringLiteral("<tr>") << "<td>" + tr("Corresponding time:") + "</td>"
          << "<td>" + reportTimeText(input_.channelCount, input_.secondsPerChannel) + "</td>"
          << QStringLiteral("</tr>");
    lines << QStringLiteral("</table>") << endOfSection;
    return lines.join('\n');
}

QString ReportSections::calibrationSection() const
{
    QStringList lines = titleLines(tr("Calibration"));
    lines << QStringLiteral("<table>") << QStringLiteral("<tr>") << "<td>" + tr("Fit function: ") + "</td>"
          << "<td>Calibrated = <b>Offset</b> + <b>Slope</b> &#8729; " + tr("Channel") + "[chn]\n</td>"
          << QStringLiteral("</tr>") << QStringLiteral("</table>");
    lines << "<br><b>" + tr("Calibration parameters:") + "</b>";
    lines << QStringLiteral("<table class=TableParams>") << QStringLiteral("<tr>")
          << "<th>" + tr("Coefficient") + "</th>" << "<th>" + tr("Value") + "</th>" << QStringLiteral("</tr>");
    // %L1 writes the number in the default locale, so the decimal sign may be a comma here, while
    // cells made with QString::number have a point. The number is padded on the left to 10
    // characters.
    lines << QStringLiteral("<tr>") << QStringLiteral("<td>Offset [a.u.]</td>")
          << QStringLiteral("<td>%L1</td>").arg(input_.intercept, 10, 'E', 3) << QStringLiteral("</tr>");
    lines << QStringLiteral("<tr>") << QStringLiteral("<td>Slope [a.u./chn]</td>")
          << QStringLiteral("<td>%L1</td>").arg(input_.slope, 10, 'E', 3) << QStringLiteral("</tr>");
    lines << QStringLiteral("</table>") << endOfSection;
    return lines.join('\n');
}

QString ReportSections::roiReportSection() const
{
    // Without input_.trazor not even the title appears. With it but without ROIs, the title and a
    // short note remain.
    if (!input_.trazor)
        return QString();
    QStringList lines = titleLines(tr("ROI report"));
    if (input_.rois.isEmpty()) {
        lines << tr("No ROI has been marked");
        return lines.join('\n');
    }
    // QT_TRANSLATE_NOOP only marks the labels for translation. The lookup happens in the loop
    // below at each call, so this static table does not fix the language. The units beside the
    // labels are not translated.
    static const std::pair<const char*, const char*> columns[] = {
        {QT_TRANSLATE_NOOP("OstrelanalyzerWidget", "Label"), ""},
        {QT_TRANSLATE_NOOP("OstrelanalyzerWidget", "Limits"), "<br>[chn]"},
        {QT_TRANSLATE_NOOP("OstrelanalyzerWidget", "Integral"), "<br>[cnts]"},
        {QT_TRANSLATE_NOOP("OstrelanalyzerWidget", "Total background"), "<br>[cnts]"},
        {QT_TRANSLATE_NOOP("OstrelanalyzerWidget", "Fitted Centroid"), "<br>[chn]"},
        {QT_TRANSLATE_NOOP("OstrelanalyzerWidget", "Fitted width"), "<br>[chn]"},
        {QT_TRANSLATE_NOOP("OstrelanalyzerWidget", "Fitted area"), "<br>[cnts]"},
        {QT_TRANSLATE_NOOP("OstrelanalyzerWidget", "Fitted ChiSqr"), "<br>(reduced)"},
        {QT_TRANSLATE_NOOP("OstrelanalyzerWidget", "Fitting method"), ""},
    };
    // ReportLog::pageOf finds this table by the exact text table class=TableRes, and the
    // calibration parameters by TableParams, and adds border and spacing there.
    lines << QStringLiteral("<table class=TableRes>") << QStringLiteral("<thead>") << QStringLiteral("<tr>");
    for (const auto& [label, suffix] : columns)
        lines << "<th>" + tr(label) + QLatin1String(suffix) + "</th>";
    lines << QStringLiteral("</tr>") << QStringLiteral("</thead>");
    for (int i = 0; i < input_.rois.size(); ++i)
        lines << roiRow(i + 1, input_.rois.at(i));
    lines << QStringLiteral("</table>") << endOfSection;
    return lines.join('\n');
}

QString ReportSections::deviceInformationSection() const
{
    const ProbeDeviceInfo& device = input_.deviceInfo;
    QStringList lines = titleLines(tr("Device Information"));
    // The serial number alone decides: when it is empty, the other device fields are not shown
    // even if they are filled.
    if (device.serialNumber.isEmpty()) {
        lines << "<br>" + tr("No device information available.");
        return lines.join('\n');
    }
    // Only text that reads as a real day in this form is rewritten in the locale's short form.
    // Anything else is shown as it came, escaped.
    const QDate produced = QDate::fromString(device.productionDate, QStringLiteral("yyyyMMdd"));
    const QString productionDate = produced.isValid() ? QLocale().toString(produced, QLocale::ShortFormat)
                                                      : reportText(device.productionDate);
    const std::pair<QString, QString> rows[] = {
        {tr("User ID"), reportText(device.userId)},
        {tr("Device name"), reportText(device.productName)},
        {tr("Serial number"), reportText(device.serialNumber)},
        {tr("Production date"), productionDate},
        {tr("Firmware version"), reportText(device.firmwareVersion)},
        {tr("Manufacturer"), reportText(device.manufacturer)},
    };
    lines << QStringLiteral("<table>") << QStringLiteral("<tr>")
          << "<th><b><u>" + tr("Parameter") + "</u></b></th>" << "<th><b><u>" + tr("Value") + "</u></b></th>"
          << QStringLiteral("</tr>");
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // The first two rows set the widths of the columns.
        const bool sized = i < 2;
        lines << QStringLiteral("<tr>")
              << (sized ? QStringLiteral("<td width=\"25%\">") : QStringLiteral("<td>")) + rows[i].first + "</td>"
              << (sized ? QStringLiteral("<td width=\"75%\"> ") : QStringLiteral("<td> ")) + rows[i].second + " </td>"
              << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>") << endOfSection;
    return lines.join('\n');
}

QString ReportSections::signaturesSection() const
{
    const QString cell = QStringLiteral("<td style=\"padding:0 15px 0 15px;\">");
    QStringList lines = titleLines(tr("Signatures"));
    lines << endOfSection << QStringLiteral("<table width=\"100%\">");
    lines << QStringLiteral("<tr>");
    // Three cells with a rule to sign on, above the label rows. The 3 has to match the number of
    // labels per row below.
    for (int i = 0; i < 3; ++i)
        lines << cell + "<hr></td>";
    lines << QStringLiteral("</tr>");
    const char* const labels[2][3] = {
        {QT_TRANSLATE_NOOP("OstrelanalyzerWidget", "Measured by:"), QT_TRANSLATE_NOOP("OstrelanalyzerWidget", "Sampled by:"),
         QT_TRANSLATE_NOOP("OstrelanalyzerWidget", "Approved by:")},
        {QT_TRANSLATE_NOOP("OstrelanalyzerWidget", "Measurement date:"),
         QT_TRANSLATE_NOOP("OstrelanalyzerWidget", "Sampling date:"),
         QT_TRANSLATE_NOOP("OstrelanalyzerWidget", "Approval date:")},
    };
    for (const auto& row : labels) {
        lines << QStringLiteral("<tr>");
        for (const char* label : row)
            lines << cell + tr(label) + " </td>";
        lines << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>") << endOfSection;
    return lines.join('\n');
}

QString ReportSections::logoSection() const
{
    const QString path = programFolder_ + QStringLiteral("/icons/Logo.png");
    // A missing logo, or a folder of that name, leaves the section out altogether.
    if (!QFileInfo(path).isFile())
        return QString();
    // A file that cannot be read gives an image with empty data.
    QFile file(path);
    const QByteArray png = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // logoSize is a percentage of the page width, counted at 72 pixels per inch. With 50 on an
    // upright A4 page, about 8.27 inches wide, this is about 297.7 and is written as 297.
    const QString width = widthText(settings_.logoSize / 100.0 * settings_.pageWidthInches() * 72);
    const QString alignment = settings_.logoAlignment();
    QStringList lines{QStringLiteral("<table width=\"100%\">"), QStringLiteral("<tr>"), QStringLiteral("<td>")};
    // Centring comes from the element around the image, so no alignment is passed on in this case.
    if (alignment == QLatin1String("center"))
        lines << QStringLiteral("<center>") << base64Image(width, png) << QStringLiteral("</center>");
    else
        lines << base64Image(width, png, alignment);
    lines << QStringLiteral("</td>") << QStringLiteral("</tr>") << QStringLiteral("</table>") << endOfSection;
    return lines.join('\n');
}

QString ReportSections::spectrumPlotSection() const
{
    if (!input_.trazor)
        return QString();
    QImage image(1600, 900, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The plot is drawn on white for the report. Afterwards it gets the colour in settings_, not
    // one asked from the plot beforehand, so settings_ has to hold the background the plot is
    // meant to keep.
    input_.trazor->setBackground(Qt::white, Qt::white);
    {
        // The block ends the painter, and with it the drawing on the image, before the image is
        // written out as PNG.
        QPainter painter(&image);
        input_.trazor->draw(&painter, image.width(), image.height());
    }
    input_.trazor->setBackground(settings_.plotBackColor, settings_.plotBackColor);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    QStringList lines = titleLines(tr("Spectrum plot"));
    // The 1600 x 900 pixels only set how much detail the picture holds. It is shown at the page
    // width, 595 pixels on an upright A4 page.
    lines << QStringLiteral("<center>") << base64Image(widthText(settings_.pageWidthInches() * 72), png)
          << "<br><small style=\"color: #606060;\">" + reportText(input_.fileName) + "</small>"
          << QStringLiteral("</center>") << endOfSection;
    return lines.join('\n');
}
