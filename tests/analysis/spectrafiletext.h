#pragma once

#include "testenvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

// Spectra files written by hand, in the layout the acquisition program
// writes: each part as its text, indented as the program indents it.
namespace SpectraFileText {

using Pairs = std::vector<std::pair<quint32, quint32>>;

inline QByteArray dataLines(const Pairs& pairs)
{
    QByteArray text;
    for (const auto& [step, count] : pairs)
        text += "                <DATA>" + QByteArray::number(step) + ' ' + QByteArray::number(count) + "</DATA>\n";
    return text;
}

// Steps from..to-1, each with the count step % 97.
inline QByteArray steps(quint32 from, quint32 to)
{
    Pairs pairs;
    for (quint32 step = from; step < to; ++step)
        pairs.emplace_back(step, step % 97);
    return dataLines(pairs);
}

inline QByteArray spectrum(const QByteArray& content)
{
    return "            <SPECTRUM>\n" + content + "            </SPECTRUM>\n";
}

inline QByteArray probe(const QByteArray& name, const QByteArray& content)
{
    return "        <" + name + ">\n" + content + "        </" + name + ">\n";
}

inline QByteArray unit(const QByteArray& name, const QByteArray& content)
{
    return "    <" + name + ">\n" + content + "    </" + name + ">\n";
}

inline QByteArray settings(const QByteArray& content)
{
    return "        <SETTINGS>" + content + "</SETTINGS>\n";
}

inline QByteArray spectraFile(const QByteArray& content)
{
    return "<?xml version='1.0' encoding='utf-8'?>\n<OSTREL>\n    <STARTDATE>2024-05-02T09:15:00</STARTDATE>\n"
        + content + "    <LASTDATE>2024-05-02T10:00:00</LASTDATE>\n</OSTREL>\n";
}

// One unit U1 with one probe P1 holding content.
inline QByteArray oneProbe(const QByteArray& content, const QByteArray& unitSettings = QByteArray())
{
    return spectraFile(unit("VARNOK_U1", unitSettings + probe("PROBE_P1", content)));
}

// Writes content to name in the test's home folder; returns the path.
inline QString writeFile(const QString& name, const QByteArray& content)
{
    const QString path = QDir(TestEnvironment::homeDir()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
    return path;
}

} // namespace SpectraFileText
