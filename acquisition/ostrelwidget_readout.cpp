// The read-out cycle: a unit's MCS data into its six plots, with the check
// log.
#include "acquisition/ostrelwidget.h"

#include "acquisition/checklog.h"
#include "acquisition/ostrelprobewidget.h"
#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "kovlink/kovlink.h"

#include <algorithm>

namespace {

// Prints the words as signed numbers, so a count of 2^31 or more shows as negative here, while the
// data lines of feedPlots show it unsigned.
QString recordWords(const std::array<std::int32_t, 9>& record)
{
    QString words;
    for (const std::int32_t word : record)
        words += QString::number(word) + QLatin1Char(' ');
    return words;
}

} // namespace

OstrelWidget::ReadOut OstrelWidget::updateAll()
{
    return readOut(maxRecordsPerUpdate);
}

OstrelWidget::ReadOut OstrelWidget::readOutEverything()
{
    return readOut(maxRecordsPerReadOutEverything);
}

// Finished steps are taken first, and the step in progress follows when the queue was found empty,
// so the plots get the steps in the order the unit counted them. A call that meets no record with
// data returns both counts as 0, even if earlier calls saw losses.
OstrelWidget::ReadOut OstrelWidget::readOut(int maxRecords)
{
    CheckLog log(checkLog);
    const QString unit = QStringLiteral("VARNOK %1 (SN %2)").arg(unitIndex).arg(serialNumber);
    log.line(QStringLiteral("VARNOK updateAll() starts for ") + unit);
    McsRecord record{};
    ReadOut result;
    if (readFinishedSteps(record, log, maxRecords, result))
        readStepInProgress(record, log);
    log.line(QStringLiteral("VARNOK updateAll() ends for ") + unit);
    return result;
}

// True comes from one place, a record without data; a failed read and a used-up limit both give
// false. With a limit of 512 and exactly 512 steps waiting, the loop ends without finding out that
// the queue is empty, and the step in progress is left for the next call.
bool OstrelWidget::readFinishedSteps(McsRecord& record, CheckLog& log, int maxRecords, ReadOut& result)
{
    for (int found = 0; found < maxRecords; ++found) {
        const int status = GetParam(deviceHandle, DEF_VARNOK_PARAM_MCS_DATA, record.data(), KOVLINK_MCS_RECORD_SIZE);
        if (status != 0) {
            log.line(QStringLiteral("\t !!! ERROR !!! Read data DEF_VARNOK_PARAM_MCS_DATA FAILED!!! ERROR code: ")
                     + QString::number(status));
            return false;
        }
        // The test spares the building of the strings, which would otherwise run for each record
        // even with the log off.
        if (log.isOn()) {
            log.line(QStringLiteral("\t Read data DEF_VARNOK_PARAM_MCS_DATA: ") + recordWords(record));
            log.line(QStringLiteral("\t current channel: ")
                     + QString::number(static_cast<std::uint32_t>(record[KOVLINK_MCS_WORD_STEP])));
        }
        if (record[KOVLINK_MCS_WORD_PRESENT] <= 0) {
            log.line(QStringLiteral("\t\t (viData[0] <= 0) => MCS data not found..."));
            return true;
        }
        log.line(QStringLiteral("\t\t (viData[0] > 0) => MCS data found, reading..."));
        // Comes after the presence test, as a record without data would otherwise overwrite the
        // stored count.
        noteDroppedSteps(record, result);
        feedPlots(record, log, QStringLiteral("\t\t\t"));
    }
    // The rest waits for the next call; so does the step in progress.
    return false;
}

// Reuses the buffer of the finished steps, so its words count once this read has given 0. The
// dropped count is not taken from this record.
void OstrelWidget::readStepInProgress(McsRecord& record, CheckLog& log)
{
    const int result = GetParam(deviceHandle, DEF_VARNOK_PARAM_CURRENT_COUNTS, record.data(), KOVLINK_MCS_RECORD_SIZE);
    if (result != 0) {
        log.line(QStringLiteral("\t\t !!! ERROR !!! Read data DEF_VARNOK_PARAM_CURRENT_COUNTS FAILED!!! ERROR code: ")
                 + QString::number(result));
        return;
    }
    if (log.isOn())
        log.line(QStringLiteral("\t\t Read data DEF_VARNOK_PARAM_CURRENT_COUNTS: ") + recordWords(record));
    if (record[KOVLINK_MCS_WORD_PRESENT] <= 0)
        return;
    log.line(QStringLiteral("\t\t\t (viData[0] > 0) => CURRENT_COUNTS data found, reading..."));
    feedPlots(record, log, QStringLiteral("\t\t\t\t"));
}

void OstrelWidget::noteDroppedSteps(const McsRecord& record, ReadOut& result)
{
    // A negative word counts as 0; the cast alone would turn it into a huge loss.
    const auto dropped = static_cast<std::uint32_t>(std::max(record[KOVLINK_MCS_WORD_EXTRA], 0));
    // A count below the one seen means the unit counts from 0 again.
    const std::uint32_t known = dropped >= droppedStepsSeen ? droppedStepsSeen : 0;
    // With 10 seen before, a record saying 14 adds 4 and the next one saying 14 adds 0. If the
    // unit is then cleared and reports 3, known is 0 and 3 are added. The sum runs over the whole
    // read-out, while the total is that of the last record.
    result.newlyDropped += dropped - known;
    result.dropped = dropped;
    droppedStepsSeen = dropped;
}

void OstrelWidget::feedPlots(const McsRecord& record, CheckLog& log, const QString& indent)
{
    // Word 7 is the step index as the unit counts it: unsigned, so a run past
    // 2^31 steps keeps its steps.
    const auto step = static_cast<std::uint32_t>(record[KOVLINK_MCS_WORD_STEP]);
    // Keeps the index inside both the record and the panel list, whichever is shorter.
    const int ports = std::min<int>(KOVLINK_PORT_COUNT, static_cast<int>(probes.size()));
    for (int port = 0; port < ports; ++port) {
        OstrelProbeWidget* probe = probes[static_cast<std::size_t>(port)];
        // The count word is unsigned: counts of 2^31 and more stay positive.
        const auto count = static_cast<std::uint32_t>(record[static_cast<std::size_t>(KOVLINK_MCS_WORD_FIRST_COUNT + port)]);
        if (log.isOn()) {
            log.line(indent + QStringLiteral(" status probe %1: %2 (%3)")
                                  .arg(port)
                                  .arg(probe->state)
                                  .arg(OstrelProbeWidget::stateText(probe->state)));
            log.line(indent + QStringLiteral("   data probe %1: %2, %3").arg(port).arg(step).arg(count));
        }
        // Each port hands on its count whatever its probe's state, zero included.
        probe->spectrumPlot->addDataPoint(step, count);
    }
}
