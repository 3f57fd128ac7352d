// Cost of the simulated units: one read of the next finished step, one read
// of the step in progress, and one simulated second of six probes counting
// at a 5 ms dwell time.
#include "kovlink/kovlink.h"
#include "kovlink/kovlink_control.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace control = kovlink::control;

namespace {

using Clock = std::chrono::steady_clock;

// Builds the JSON configuration of one unit whose probes differ only in their port; dwell is in
// seconds.
std::string sixProbes(double dwell)
{
    std::string probes;
    for (int port = 0; port < KOVLINK_PORT_COUNT; ++port) {
        // The comma goes before every probe but the first, since JSON allows none after the last.
        probes += (port ? "," : "") + std::string(R"({"port": )") + std::to_string(port)
            + R"(, "productName": "Sidral", "spectrum": {"peaks": [{"position": 640, "width": 32, "weight": 2}]},
                  "rate": {"background": 2000, "period": 60, "peaks": [{"time": 20, "width": 3, "height": 50000}]}})";
    }
    // std::to_string writes six decimals, so 0.005 becomes 0.005000, and a dwell time under half a
    // microsecond would become zero.
    return R"({"units": [{"serial": "1701", "scaPower": true, "dwellTime": )" + std::to_string(dwell)
        + R"(, "probes": [)" + probes + "]}]}";
}

// Loads the configuration and opens its unit; the 1701 in the device name is the serial set in
// sixProbes. A configuration that fails to load is reported on stderr and gives handle 0.
int openLoaded(const std::string& json)
{
    std::string error;
    if (!control::loadConfiguration(json, &error)) {
        std::fprintf(stderr, "configuration: %s\n", error.c_str());
        return 0;
    }
    int handle = 0;
    OpenDevice("VARNOK-1701", KOVLINK_DEVICE_TYPE_VARNOK6, &handle);
    return handle;
}

// Average time per item since start; count must not be 0.
double nanosecondsSince(Clock::time_point start, double count)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / count;
}

// The three loops depend on their order: the first takes the finished steps that were queued, and
// the second then times reads that find none, because the clock stands still in between.
void benchmarkRecordReads()
{
    control::useManualClock(0.0);
    const int handle = openLoaded(sixProbes(0.005));
    StartAcquisition(handle);
    const double queued = static_cast<double>(control::finishedRecordCapacity);
    // Far enough for as many 5 ms steps as the queue holds. The extra 1 ms keeps rounding from
    // leaving the last step unfinished, and is too short to finish another.
    control::advanceClock(queued * 0.005 + 0.001);
    int status = 0;
    // Done before the timer starts, so that the first timed read does not pay for simulating all
    // the queued steps.
    GetAcquisitionStatus(handle, &status); // brings the unit up to the clock
    std::int32_t record[KOVLINK_MCS_RECORD_WORDS];
    auto start = Clock::now();
    for (std::size_t i = 0; i < control::finishedRecordCapacity; ++i)
        GetParam(handle, DEF_VARNOK_PARAM_MCS_DATA, record, KOVLINK_MCS_RECORD_SIZE);
    std::printf("id 11 read, finished step waiting:   %8.0f ns\n", nanosecondsSince(start, queued));

    const int emptyReads = 100000;
    start = Clock::now();
    for (int i = 0; i < emptyReads; ++i)
        GetParam(handle, DEF_VARNOK_PARAM_MCS_DATA, record, KOVLINK_MCS_RECORD_SIZE);
    std::printf("id 11 read, none waiting:            %8.0f ns\n", nanosecondsSince(start, emptyReads));

    const int progressReads = 100000;
    start = Clock::now();
    for (int i = 0; i < progressReads; ++i)
        GetParam(handle, DEF_VARNOK_PARAM_CURRENT_COUNTS, record, KOVLINK_MCS_RECORD_SIZE);
    std::printf("id 10 read, step in progress:        %8.0f ns\n", nanosecondsSince(start, progressReads));
}

// Times 200 simulated seconds twice, first only brought up to the clock, then also read out. Both
// totals are divided by the same 200, so their difference is the cost of the read-out.
void benchmarkSimulatedSeconds()
{
    control::useManualClock(0.0);
    const int handle = openLoaded(sixProbes(0.005));
    StartAcquisition(handle);
    const int seconds = 200;
    int status = 0;
    auto start = Clock::now();
    // Each pass simulates 200 steps of 5 ms; the status call makes the unit catch up with the
    // clock.
    for (int s = 0; s < seconds; ++s) {
        control::advanceClock(1.0);
        GetAcquisitionStatus(handle, &status);
    }
    const double counting = nanosecondsSince(start, seconds);

    // The same with the read-out of the acquisition program: two ticks a
    // second, each draining the finished steps and reading the step in progress.
    ClearAll(handle);
    std::int32_t record[KOVLINK_MCS_RECORD_WORDS];
    start = Clock::now();
    // 400 ticks of half a second make the same 200 seconds as above.
    for (int tick = 0; tick < 2 * seconds; ++tick) {
        control::advanceClock(0.5);
        // The record must be read before its present word can be tested, so each drain ends with
        // one read that finds nothing: about 100 finished steps take 101 reads.
        do
            GetParam(handle, DEF_VARNOK_PARAM_MCS_DATA, record, KOVLINK_MCS_RECORD_SIZE);
        while (record[KOVLINK_MCS_WORD_PRESENT] > 0);
        GetParam(handle, DEF_VARNOK_PARAM_CURRENT_COUNTS, record, KOVLINK_MCS_RECORD_SIZE);
    }
    const double withReadOut = nanosecondsSince(start, seconds);
    std::printf("one simulated second, 6 probes at 5 ms dwell (200 steps):\n");
    std::printf("  counting only:                     %8.1f us\n", counting / 1000.0);
    std::printf("  with the read-out every 500 ms:    %8.1f us\n", withReadOut / 1000.0);
}

} // namespace

int main()
{
    control::setCallLogCapacity(0); // measure the units, not the log
    benchmarkRecordReads();
    benchmarkSimulatedSeconds();
    // The record reads are repeated with the log on, so the difference from the first figures is
    // the cost of logging each call.
    control::setCallLogCapacity(control::defaultCallLogCapacity);
    std::printf("with the call log on (default capacity):\n");
    benchmarkRecordReads();
    return 0;
}
