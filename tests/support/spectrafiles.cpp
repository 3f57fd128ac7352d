/*
 * Reads spectra files back as XML and builds them as plain text. Reading goes from file bytes to a
 * parsed document, down to one probe block, then to its DATA texts and last to a map of steps. The
 * builders work outwards from dataLines(): each wraps finished content in its element at a fixed
 * indentation, and none escapes what it is given.
 */
#include "tests/support/spectrafiles.h"

#include "tests/support/testfiles.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace SpectraFiles {

QString currentFile()
{
    return QSettings().value("data/spectrum/currentFilename").toString();
}

QDomDocument parse(const QString& path)
{
    QDomDocument document;
    QString error;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; after a
    // failure the document is still returned to the caller.
    EXPECT_TRUE(document.setContent(fileBytes(path), &error)) << path.toStdString() << ": " << error.toStdString();
    return document;
}

QStringList childNames(const QDomElement& element)
{
    QStringList names;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.tagName();
    return names;
}

QDomElement probeBlock(const QDomDocument& document, const QString& unitSerial, const QString& probeSerial)
{
    // A missing unit or probe gives a null element without failing the test, so dataTexts() then
    // returns an empty list.
    return document.documentElement()
        .firstChildElement("VARNOK_" + unitSerial)
        .firstChildElement("PROBE_" + probeSerial);
}

QStringList dataTexts(const QString& path, const QString& unitSerial, const QString& probeSerial)
{
    QStringList texts;
    const QDomElement spectrum = probeBlock(parse(path), unitSerial, probeSerial).firstChildElement("SPECTRUM");
    for (QDomElement data = spectrum.firstChildElement("DATA"); !data.isNull(); data = data.nextSiblingElement("DATA"))
        texts << data.text();
    return texts;
}

std::map<std::uint32_t, std::uint32_t> stepCounts(const QString& path, const QString& unitSerial,
                                                  const QString& probeSerial)
{
    std::map<std::uint32_t, std::uint32_t> counts;
    for (const QString& text : dataTexts(path, unitSerial, probeSerial)) {
        // "5 12" becomes step 5 with count 12. Since value() gives an empty string past the end, a
        // missing count reads as 0 after the failed check instead of crashing.
        const QStringList fields = text.split(' ');
        EXPECT_EQ(fields.size(), 2) << text.toStdString();
        const bool added = counts.emplace(fields.value(0).toUInt(), fields.value(1).toUInt()).second;
        EXPECT_TRUE(added) << "step written twice: " << text.toStdString();
    }
    return counts;
}

QByteArray dataLines(const Pairs& pairs)
{
    QByteArray text;
    for (const auto& [step, count] : pairs)
        text += "                <DATA>" + QByteArray::number(step) + ' ' + QByteArray::number(count) + "</DATA>\n";
    return text;
}

QByteArray steps(quint32 from, quint32 to)
{
    // steps(96, 99) gives the counts 96, 0 and 1; a from equal to or above to gives no lines.
    Pairs pairs;
    for (quint32 step = from; step < to; ++step)
        pairs.emplace_back(step, step % 97);
    return dataLines(pairs);
}

QByteArray spectrum(const QByteArray& content)
{
    return "            <SPECTRUM>\n" + content + "            </SPECTRUM>\n";
}

QByteArray probe(const QByteArray& name, const QByteArray& content)
{
    return "        <" + name + ">\n" + content + "        </" + name + ">\n";
}

QByteArray unit(const QByteArray& name, const QByteArray& content)
{
    return "    <" + name + ">\n" + content + "    </" + name + ">\n";
}

QByteArray settings(const QByteArray& content)
{
    return "        <SETTINGS>" + content + "</SETTINGS>\n";
}

QByteArray spectraFile(const QByteArray& content)
{
    return "<?xml version='1.0' encoding='utf-8'?>\n<OSTREL>\n    <STARTDATE>2024-05-02T09:15:00</STARTDATE>\n"
        + content + "    <LASTDATE>2024-05-02T10:00:00</LASTDATE>\n</OSTREL>\n";
}

QByteArray oneProbe(const QByteArray& content, const QByteArray& unitSettings)
{
    // The settings, when given, stand before the probe inside the unit.
    return spectraFile(unit("VARNOK_U1", unitSettings + probe("PROBE_P1", content)));
}

} // namespace SpectraFiles
