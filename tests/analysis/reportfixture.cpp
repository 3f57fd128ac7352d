/*
 * Builds the fixed input of the report tests: a synthetic peak goes into the graph, then the
 * device data, calibration and three ROIs go into input. The graph stays owned by the fixture and
 * input holds a bare pointer to it, so input must not be used after the fixture is gone.
 */
#include "tests/analysis/reportfixture.h"

#include "tests/support/testenvironment.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <vector>

ReportFixture::ReportFixture()
{
    std::vector<double> x(1000);
    std::vector<double> y(1000);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = double(i);
        // A Gaussian on a flat 20: 520 at channel 400, about 323 at 388 and 412.
        y[i] = 20.0 + 500.0 * std::exp(-0.5 * std::pow((double(i) - 400.0) / 12.0, 2));
    }
    trazor->setCurveData(x.data(), y.data(), int(x.size()), 4);
    trazor->setLineAttribute(CTrazor::ltLine, Qt::black, 1, 4);

    input.fileName = QStringLiteral("/data/run1.ostrel");
    input.deviceInfo.productName = QStringLiteral("GammaProbe 3");
    input.deviceInfo.manufacturer = QStringLiteral("DRAVIK");
    input.deviceInfo.firmwareVersion = QStringLiteral("2.1.0");
    input.deviceInfo.serialNumber = QStringLiteral("SN1234");
    input.deviceInfo.productionDate = QStringLiteral("20240131");
    input.deviceInfo.userId = QStringLiteral("lab 7");
    input.acquisitionStart = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
    input.channelCount = 1000;
    input.secondsPerChannel = 3.0;
    input.intercept = 0.5;
    input.slope = 2.25;
    input.rois = manyRois(3);
    input.trazor = trazor.get();
}

QVector<RoiRecord> ReportFixture::manyRois(int n)
{
    QVector<RoiRecord> rois;
    for (int i = 0; i < n; ++i) {
        RoiRecord roi;
        roi.startChannel = 100 + 20 * i;
        roi.endChannel = roi.startChannel + 15;
        // Position and channel coincide because the curve starts at channel 0 in steps of 1.
        roi.startIndex = roi.startChannel;
        roi.endIndex = roi.endChannel;
        roi.label = i % 3 == 1 ? QStringLiteral("peak %1").arg(i) : QString();
        roi.integral = 1234.5 + i;
        roi.background = 20.25;
        // Every third ROI keeps its default fit fields; the others alternate between 0.05 and 42,
        // so three ROIs cover all variants.
        if (i % 3 != 2) {
            roi.fitCentroid = roi.startChannel + 7;
            roi.fitWidth = 3.125;
            roi.fitArea = 1200.0;
            roi.fitMethod = i % 4;
            roi.reducedChiSquare = i % 3 == 0 ? 0.05 : 42.0;
        }
        rois << roi;
    }
    return rois;
}

QString ReportFixture::writeLogoFolder()
{
    const QString folder = TestEnvironment::homeDir() + "/program";
    // QImage::save() does not create missing folders.
    QDir().mkpath(folder + "/icons");
    QImage logo(40, 10, QImage::Format_ARGB32);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.fillRect(5, 2, 30, 6, Qt::darkBlue);
    // Painting must end before the image is saved.
    painter.end();
    logo.save(folder + "/icons/Logo.png", "PNG");
    return folder;
}
