#pragma once

#include <QMap>
#include <QPointF>

// A calibration line: calibrated value = intercept + slope x counts.
struct CalibrationLine {
    double intercept = 0.0;
    double slope = 0.0;

    double valueAt(double counts) const { return intercept + slope * counts; }
    bool isFinite() const;
    // A line that may be applied: both numbers finite and a slope that is
    // not practically flat (|slope| > 1e-6).
    bool isUsable() const;
};

// The least-squares line through the points (x = counts, y = value).
// No point gives 0 + 0 x. When every point sits at the same counts value, the
// line runs through the origin and the mean point; at counts 0 that is the
// flat line 0 + 0 x. Sums that overflow give a non-finite line, which
// isUsable() rejects.
CalibrationLine fitCalibrationLine(const QMap<int, QPointF>& points);
