#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>
#include <QtGlobal>

#include "common/xmldepth.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

// Helpers of the benchmark programs for their figures. The machine may be
// shared: a figure is a median, which a few disturbed runs do not move.
namespace BenchFigures {

inline double seconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) * 1e-9;
}

inline double milliseconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) * 1e-6;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median time of one call of run in microseconds, after one warm-up
// call, over at least five calls and half a second.
template <typename Run>
double microsecondsPerRun(Run run)
{
    using Clock = std::chrono::steady_clock;
    run();
    std::vector<double> times;
    const Clock::time_point start = Clock::now();
    while (times.size() < 5 || Clock::now() - start < std::chrono::milliseconds(500)) {
        const Clock::time_point before = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
    }
    return median(std::move(times));
}

// The same in milliseconds.
template <typename Run>
double millisecondsPerRun(Run run)
{
    return microsecondsPerRun(run) / 1000.0;
}

// The median milliseconds of rounds calls of round, each call timed alone:
// for rounds that move the measured state on, so that their number is fixed.
template <typename Round>
double medianMillisecondsOf(int rounds, Round round)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int r = 0; r < rounds; ++r) {
        timer.start();
        round();
        times.push_back(milliseconds(timer));
    }
    return median(std::move(times));
}

// Elements "<N>" nested levels deep, then closed: the bytes a hostile file
// puts where a reader expects a few levels.
inline QByteArray nestedElements(int levels)
{
    return QByteArray("<N>").repeated(levels) + QByteArray("</N>").repeated(levels);
}

// Nestings of levels each, one after the other, until they fill at least
// size bytes: a file as deep as a reader takes, of that size.
inline QByteArray nestingsOf(int levels, int size)
{
    const QByteArray one = nestedElements(levels);
    return one.repeated((size + one.size() - 1) / one.size());
}

// The number of levels that nestedElements() takes for about size bytes.
inline int levelsForSize(int size)
{
    return size / 7;
}

// A start tag "<N" of count attributes " a0=''" and on (more, until it fills
// at least size bytes), closed as empty: the bytes a hostile file puts where
// a reader expects one attribute at most.
inline QByteArray tagOfAttributes(int count, int size = 0)
{
    QByteArray tag = "<N";
    for (int i = 0; i < count || tag.size() < size; ++i)
        tag += " a" + QByteArray::number(i) + "=''";
    return tag + "/>";
}

// Tags of count attributes each, one after the other, until they fill at
// least size bytes.
inline QByteArray tagsOfAttributes(int count, int size)
{
    const QByteArray one = tagOfAttributes(count);
    return one.repeated((size + one.size() - 1) / one.size());
}

// The milliseconds of one pass of a plain stream reader through bytes, as a
// reader that does not look for markup beyond its limits first makes it.
inline double streamReaderMilliseconds(const QByteArray& bytes)
{
    QElapsedTimer timer;
    timer.start();
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd())
        reader.readNext();
    return milliseconds(timer);
}

// A hostile file that every bounded reader is timed on, with what a reader
// did before it looked for markup beyond the readers' limits: the whole DOM's
// parse of the nesting, or a stream reader's pass through the attributes
// (not run: the whole DOM's parse of one nesting of 1 MB overflows the stack).
struct BoundedReadCase {
    enum class Before { WholeDom, StreamReader, NotRun };
    const char* name;
    QByteArray content;
    Before before;
};

// The cases, each put by within(markup) where the reader expects a few
// levels, levelsAbove levels deep.
template <typename Within>
std::vector<BoundedReadCase> boundedReadCases(Within&& within, int levelsAbove)
{
    using Before = BoundedReadCase::Before;
    return {
        {"10,000 levels", within(nestedElements(10000)), Before::WholeDom},
        {"1 MB, one nesting", within(nestedElements(levelsForSize(1000000))), Before::NotRun},
        {"1 MB, nestings at the limit", within(nestingsOf(kMaxXmlElementDepth - levelsAbove, 1000000)),
         Before::WholeDom},
        {"1 MB of attributes, one tag", within(tagOfAttributes(0, 1000000)), Before::StreamReader},
        {"1 MB, tags at the limit", within(tagsOfAttributes(kMaxXmlAttributes, 1000000)), Before::StreamReader},
    };
}

// The "before" figure of a case in milliseconds: wholeDom() timed (the
// median), one pass of the stream reader, or "not run".
template <typename WholeDom>
QByteArray beforeMilliseconds(const BoundedReadCase& row, WholeDom&& wholeDom)
{
    switch (row.before) {
    case BoundedReadCase::Before::WholeDom:
        return QByteArray::number(millisecondsPerRun(wholeDom), 'f', 2);
    case BoundedReadCase::Before::StreamReader:
        return QByteArray::number(streamReaderMilliseconds(row.content), 'f', 2);
    case BoundedReadCase::Before::NotRun:
        break;
    }
    return "not run";
}

// Before the application is made: the offscreen platform, unless the
// environment names one.
inline void useOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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

// Runs this program again with arguments, in a process of its own so that
// no earlier peak of this one counts, and reads the first two numbers it
// prints: its peak memory (peakKilobytes) before and after the work measured.
inline std::pair<long, long> childPeakKilobytes(const QStringList& arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    return {fields.value(0).toLong(), fields.value(1).toLong()};
}

} // namespace BenchFigures
