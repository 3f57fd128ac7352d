#pragma once

#include "trazorscale.h"

#include <QString>
#include <QVector>

#include <functional>

namespace trazor {

struct Tick {
    double value = 0.0; // in data units
    double pixel = 0.0;
    QString label;
};

inline bool operator==(const Tick& a, const Tick& b)
{
    return a.value == b.value && a.pixel == b.pixel && a.label == b.label;
}

// How an axis labels its ticks.
struct TickStyle {
    int precision = -1;     // decimals; negative: chosen from the step
    double factor = 1.0;    // labels show value / factor
    bool wholeSteps = false; // ticks only at whole numbers (channels, counts)
};

// Text of an axis value: fixed decimals when precision >= 0, otherwise the
// shortest form with 6 significant digits.
QString formatAxisValue(double shownValue, int precision);

// Nice ticks for the mapped range: steps of 1, 2 or 5 times a power of ten
// (decades on the logarithmic scale), at least minSpacing pixels apart and
// with labels that do not overlap. labelExtent gives a label's size along the
// axis; gap is the free space wanted between two labels.
QVector<Tick> makeTicks(const AxisMapping& mapping, const TickStyle& style, double minSpacing, double gap,
                        const std::function<double(const QString&)>& labelExtent);

} // namespace trazor
