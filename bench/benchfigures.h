#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <vector>

// Helpers of the benchmark programs for their figures.
namespace BenchFigures {

inline double seconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) * 1e-9;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The peak resident memory of this process so far (VmHWM), in kB; -1 when
// the system does not tell.
inline long peakKilobytes()
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly | QIODevice::Text);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace BenchFigures
