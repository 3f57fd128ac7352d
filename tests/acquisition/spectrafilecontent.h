/*
 * Lets tests compare a spectra file as raw bytes or as parsed XML, down to the counts of a single
 * probe. The readers build on each other: bytes() feeds parse(), probeBlock() finds a probe in the
 * document, dataTexts() collects its entries and stepCounts() turns them into numbers. Nothing is
 * cached, so each call that takes a path sees the file as it is then. Read failures are recorded
 * without stopping the test, and the caller gets an empty result.
 */
#pragma once

#include "qstringprinter.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

// The stored current spectra file and what a spectra file holds, read with
// the general XML reader.
struct SpectraFileContent {
    // Empty when no file has been stored.
    static QString currentFile() { return QSettings().value("data/spectrum/currentFilename").toString(); }
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
    // Replaces the whole content. The file is closed, and so flushed, when the local object goes.
    static void writeBytes(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(content);
    }
    static QDomDocument parse(const QString& path)
    {
        QDomDocument document;
        QString error;
        EXPECT_TRUE(document.setContent(bytes(path), &error)) << error.toStdString();
        return document;
    }
    // Direct child elements only, in document order; text and comments between them are skipped.
    static QStringList childNames(const QDomElement& element)
    {
        QStringList names;
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            names << child.tagName();
        return names;
    }
    // A missing level gives a null element, on which the further lookups are harmless, so callers
    // test the result with isNull().
    static QDomElement probeBlock(const QDomDocument& document, const QString& unitSerial, const QString& probeSerial)
    {
        return document.documentElement()
            .firstChildElement("VARNOK_" + unitSerial)
            .firstChildElement("PROBE_" + probeSerial);
    }
    // The texts of the DATA elements of one probe block, in order.
    static QStringList dataTexts(const QString& path, const QString& unitSerial, const QString& probeSerial)
    {
        QStringList texts;
        const QDomElement spectrum =
            probeBlock(parse(path), unitSerial, probeSerial).firstChildElement("SPECTRUM");
        for (QDomElement data = spectrum.firstChildElement("DATA"); !data.isNull();
             data = data.nextSiblingElement("DATA"))
            texts << data.text();
        return texts;
    }
    // Step -> count of one probe block; a step written twice fails.
    static std::map<std::uint32_t, std::uint32_t> stepCounts(const QString& path, const QString& unitSerial,
                                                             const QString& probeSerial)
    {
        std::map<std::uint32_t, std::uint32_t> counts;
        for (const QString& text : dataTexts(path, unitSerial, probeSerial)) {
            // A text such as "12 340" means 340 counts at step 12. A missing field is read as 0,
            // after the size check has failed.
            const QStringList fields = text.split(' ');
            EXPECT_EQ(fields.size(), 2) << text.toStdString();
            // emplace() keeps the first entry: "5 10" followed by "5 7" leaves 10 at step 5 and
            // reports the second as not added.
            const bool added = counts.emplace(fields.value(0).toUInt(), fields.value(1).toUInt()).second;
            EXPECT_TRUE(added) << "step written twice: " << text.toStdString();
        }
        return counts;
    }
};
