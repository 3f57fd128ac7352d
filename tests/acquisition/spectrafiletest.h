#pragma once

#include "kovlink.h"
#include "mainwindowtest.h"
#include "ostrelprobewidget.h"
#include "ostrelspectrumplotwidget.h"
#include "qstringprinter.h"

#include <QDomDocument>
#include <QFile>
#include <QSettings>

#include <array>
#include <map>

// A main window over simulated units, and the spectra files it writes at
// hand.
class SpectraFileTest : public MainWindowTest {
protected:
    void connectUnits(const std::vector<SimulatedUnit>& configuration)
    {
        loadUnits(configuration);
        action("&Connect")->trigger();
        ASSERT_EQ(window->connectedUnits().size(), static_cast<int>(configuration.size()));
    }
    // A main window started afresh, as after a restart of the program.
    void restartWindow() { window = std::make_unique<OstrelMainWindow>(); }

    OstrelWidget* unitAt(int index) const { return window->connectedUnits()[index]; }
    OstrelSpectrumPlotWidget* plot(int unit, int port) const
    {
        return unitAt(unit)->probes[static_cast<std::size_t>(port)]->spectrumPlot;
    }
    void save() { window->saveSpectrumFile(QString()); }

    static QString currentFile() { return QSettings().value("data/spectrum/currentFilename").toString(); }
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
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
    static QStringList childNames(const QDomElement& element)
    {
        QStringList names;
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            names << child.tagName();
        return names;
    }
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
            const QStringList fields = text.split(' ');
            EXPECT_EQ(fields.size(), 2) << text.toStdString();
            const bool added = counts.emplace(fields.value(0).toUInt(), fields.value(1).toUInt()).second;
            EXPECT_TRUE(added) << "step written twice: " << text.toStdString();
        }
        return counts;
    }
    // What a port of the unit at index counted since its last clear: the
    // finished steps, and the step in progress with its count so far when
    // there is one. The same map.
    std::map<std::uint32_t, std::uint32_t> counted(int unit, int port) const
    {
        std::map<std::uint32_t, std::uint32_t> counts = truth(unitAt(unit)->serialNumber.toStdString(), port);
        std::array<std::int32_t, 9> record{};
        EXPECT_EQ(GetParam(unitAt(unit)->deviceHandle, DEF_VARNOK_PARAM_CURRENT_COUNTS, record.data(), 36), 0);
        if (record[0] > 0)
            counts[static_cast<std::uint32_t>(record[7])] = static_cast<std::uint32_t>(record[1 + port]);
        return counts;
    }
    // The finished steps of a unit's port since its last clear, as the same
    // map.
    static std::map<std::uint32_t, std::uint32_t> truth(const std::string& unitSerial, int port)
    {
        std::map<std::uint32_t, std::uint32_t> counts;
        const std::vector<std::uint32_t> finished = kovlink::control::finishedStepCounts(unitSerial, port);
        for (std::size_t step = 0; step < finished.size(); ++step)
            counts.emplace(static_cast<std::uint32_t>(step), finished[step]);
        return counts;
    }
};
