#include "common/calibrationfit.h"

#include <cmath>

bool CalibrationLine::isFinite() const
{
    return std::isfinite(intercept) && std::isfinite(slope);
}

bool CalibrationLine::isUsable() const
{
    return isFinite() && std::abs(slope) > 1e-6;
}

CalibrationLine fitCalibrationLine(const QMap<int, QPointF>& points)
{
    CalibrationLine line;
    if (points.isEmpty())
        return line;

    const double n = points.size();
    double sumX = 0.0;
    double sumY = 0.0;
    for (const QPointF& p : points) {
        sumX += p.x();
        sumY += p.y();
    }
    const double meanX = sumX / n;
    const double meanY = sumY / n;

    double sxx = 0.0;
    double sxy = 0.0;
    for (const QPointF& p : points) {
        const double dx = p.x() - meanX;
        sxx += dx * dx;
        sxy += dx * p.y();
    }

    // The comparisons with 0 are written as "!= 0" so that a NaN, which
    // compares unequal, takes the regular branch and yields a NaN line.
    if (sxx != 0.0) {
        line.slope = sxy / sxx;
        line.intercept = meanY - line.slope * meanX;
    } else if (meanX != 0.0) {
        line.slope = meanY / meanX;
    }
    return line;
}
