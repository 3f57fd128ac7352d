/*
 * Turns a JSON text into a SimulationConfig, or into one message that names the place of the first
 * error. parseConfiguration checks the JSON itself, then hands each nested object to a read
 * function, which wraps it in an ObjectReader and fills a structure that already holds its
 * defaults. All of them share one ErrorSink: reading mostly runs on after a failure, and the sink
 * alone decides at the end whether the result is handed over. Members may be left out unless they
 * are marked as required, and unknown ones are errors, so a misspelt member cannot pass as a
 * default.
 */
#include "configuration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>

namespace kovlink::sim {

namespace {

// A dwell time below this many seconds would ask for more steps a second
// than a unit is ever read at, and a faster clock would run a day of steps
// in a tenth of a second.
constexpr double shortestConfiguredDwell = 1e-5;
constexpr double fastestClockSpeed = 1e6;

// The names readFault accepts for a fault's function. The comparison is exact, case included, so a
// function missing here cannot be given a fault by the configuration.
const char* const libraryFunctions[] = {"FindDevicesEx",    "GetDeviceInfo",   "OpenDevice", "CloseDevice",
                                        "GetParam",         "SetParam",        "SaveSettings",
                                        "StartAcquisition", "StopAcquisition", "GetAcquisitionStatus",
                                        "ClearAll"};

// Formats a limit for an error message with six significant digits. std::to_string would print
// 1e-5 as 0.000010 and the largest numbers with hundreds of digits; this gives 1e-05, and 1500
// stays 1500.
std::string shortNumber(double value)
{
    return QString::number(value, 'g', 6).toStdString();
}

// The first error met while reading; later ones are not kept.
struct ErrorSink {
    // An empty message means no error so far. fail keeps to this even with an empty path and
    // reason, as it puts ": " between them.
    std::string message;
    bool failed() const { return !message.empty(); }
    void fail(const std::string& path, const std::string& what)
    {
        // The first error is kept because later ones may only follow from it: a value that was
        // refused leaves its default behind, which can then fail another check.
        if (!failed())
            message = path + ": " + what;
    }
};

// Reads the members of one JSON object, refusing members it does not know.
class ObjectReader {
public:
    // The check for unknown members runs on construction, so it is reported ahead of a wrong value
    // in the same object. The list of known names must match the keys that the read function asks
    // for: a key read but not listed would make every configuration that uses it fail.
    ObjectReader(const QJsonObject& object, std::string path, ErrorSink& errors,
                 std::initializer_list<const char*> known)
        : object_(object), path_(std::move(path)), errors_(errors)
    {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool isKnown = false;
            for (const char* key : known)
                isKnown = isKnown || it.key() == QLatin1String(key);
            if (!isKnown)
                errors_.fail(path_, "unknown member \"" + it.key().toStdString() + "\"");
        }
    }

    // The place of a member as error messages show it. The root object has an empty path and adds
    // no leading dot, so its members read as "seed", nested ones as "units[0].probes[1].port".
    std::string path(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
    bool has(const char* key) const { return object_.contains(QLatin1String(key)); }

    // Copies a text member to *out. When the member is absent or refused, *out keeps its value,
    // which is how the callers' defaults survive; the other readers of this class do the same.
    // Only with `required` is absence an error.
    void text(const char* key, std::string* out, std::size_t maxBytes, bool required = false)
    {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined()) {
            if (required)
                errors_.fail(path(key), "missing");
            return;
        }
        // A JSON null is a value and not undefined, so it ends here as an error and does not count
        // as a member left out.
        if (!value.isString())
            return errors_.fail(path(key), "must be a text");
        const QByteArray bytes = value.toString().toUtf8();
        // The limit counts UTF-8 bytes, not characters: "é" takes two. A zero byte inside is
        // refused because code that reads up to the first zero byte, as loadText does, would cut
        // the text there.
        if (static_cast<std::size_t>(bytes.size()) > maxBytes || bytes.contains('\0'))
            return errors_.fail(path(key), "must be at most " + std::to_string(maxBytes) + " bytes without zero bytes");
        *out = bytes.toStdString();
    }

    // Reads a whole number within lowest and highest, both included. The limits are doubles, like
    // JSON's numbers, so that one check serves every integer type; the 32-bit limits passed by the
    // callers are exact in a double.
    template <typename Integer>
    void integer(const char* key, Integer* out, double lowest, double highest, bool required = false)
    {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined()) {
            if (required)
                errors_.fail(path(key), "missing");
            return;
        }
        const double number = value.toDouble(std::nan(""));
        // The range is checked before the cast below, since converting a double that the target
        // type cannot hold is undefined. 5.0 passes as 5; 3.5 fails because its floor is 3.
        // Anything that is no number has become NaN, which differs even from itself.
        if (!value.isDouble() || std::floor(number) != number || number < lowest || number > highest)
            return errors_.fail(path(key), "must be a whole number from " + std::to_string(static_cast<long long>(lowest))
                                               + " to " + std::to_string(static_cast<long long>(highest)));
        *out = static_cast<Integer>(number);
    }

    // A finite number of at least `lowest` (above it when `aboveLowest`).
    void number(const char* key, double* out, double lowest, bool aboveLowest = false,
                double highest = std::numeric_limits<double>::max())
    {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined())
            return;
        const double number = value.toDouble(std::nan(""));
        // Written as negated comparisons so that NaN counts as too low. With aboveLowest the limit
        // itself is refused: a width of 0 fails where a weight of 0 passes.
        const bool low = aboveLowest ? !(number > lowest) : !(number >= lowest);
        if (!value.isDouble() || !std::isfinite(number) || low || number > highest) {
            std::string what = std::string("must be a finite number ") + (aboveLowest ? "above " : "of at least ")
                               + shortNumber(lowest);
            // The default upper limit only stands for "none", so it is left out of the message.
            // For clockSpeed the text becomes "must be a finite number above 0 and at most 1e+06".
            if (highest < std::numeric_limits<double>::max())
                what += " and at most " + shortNumber(highest);
            return errors_.fail(path(key), what);
        }
        *out = number;
    }

    void boolean(const char* key, bool* out)
    {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined())
            return;
        // No conversion takes place: 0, 1 and "true" are refused.
        if (!value.isBool())
            return errors_.fail(path(key), "must be true or false");
        *out = value.toBool();
    }

    // Calls `each(object, path)` for every object of an array member.
    template <typename Each>
    void objects(const char* key, Each each)
    {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined())
            return;
        if (!value.isArray())
            return errors_.fail(path(key), "must be a list");
        const QJsonArray array = value.toArray();
        // Stops at the first error, as only that one is reported. An empty list is valid and makes
        // no calls, so a caller whose defaults are to give way to it must clear them itself, as
        // readSpectrum and readRate do with their peaks.
        for (int i = 0; i < array.size() && !errors_.failed(); ++i) {
            const std::string itemPath = path(key) + "[" + std::to_string(i) + "]";
            if (!array.at(i).isObject())
                return errors_.fail(itemPath, "must be an object");
            each(array.at(i).toObject(), itemPath);
        }
    }

    // Calls read(object, path) once when the member is there. Without it read is not called, and
    // whatever it would have filled keeps its defaults.
    template <typename Read>
    void object(const char* key, Read read)
    {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined())
            return;
        if (!value.isObject())
            return errors_.fail(path(key), "must be an object");
        read(value.toObject(), path(key));
    }

private:
    // Held by value, because parseConfiguration passes the temporary document.object(); a
    // reference would dangle after the constructor. The error sink is only referenced and must
    // outlive the reader.
    QJsonObject object_;
    std::string path_;
    ErrorSink& errors_;
};

// Overwrites the members of settings that the object names and leaves the others as they came in.
void readSettings(const QJsonObject& object, const std::string& path, ErrorSink& errors, ProbeSettings* settings)
{
    ObjectReader reader(object, path, errors,
                        {"userId", "highVoltageRaw", "coarseGain", "fineGain", "lld", "uld", "integralMode",
                         "analogOutputMode", "cpsToVoltageGain", "responseTime", "parameter77", "ttlPulseDuration"});
    reader.text("userId", &settings->userId, KOVLINK_TEXT_SIZE);
    // The gain word holds the coarse gain above its low 12 bits and the fine gain in them. It is
    // taken apart first so that a configuration may give just one of the two and keep the other.
    // Coarse 1 with fine 2048 makes 1 * 4096 + 2048 = 6144, and 6144 >> 12 gives 1 again, 6144 &
    // 4095 gives 2048.
    int coarse = settings->gainWord >> 12;
    int fine = settings->gainWord & 4095;
    reader.integer("coarseGain", &coarse, 0, KOVLINK_GAIN_COARSE_MAX);
    reader.integer("fineGain", &fine, 0, KOVLINK_GAIN_FINE_MAX);
    settings->gainWord = coarse * 4096 + fine;
    // Ties each JSON name to a parameter id, through which probeIntegerField finds the field and
    // probeValueAccepted judges the value. A further setting of this kind needs a row here and its
    // name in the reader's list above.
    const struct {
        const char* key;
        int id;
    } values[] = {{"highVoltageRaw", DEF_VARNOK_PARAM_HIGH_VOLTAGE},
                  {"lld", DEF_VARNOK_PARAM_LLD},
                  {"uld", DEF_VARNOK_PARAM_ULD},
                  {"integralMode", DEF_VARNOK_PARAM_INTEGRAL_MODE},
                  {"analogOutputMode", DEF_VARNOK_PARAM_ANALOG_OUTPUT_MODE},
                  {"cpsToVoltageGain", DEF_VARNOK_PARAM_CPS_TO_VOLTAGE_GAIN},
                  {"responseTime", DEF_VARNOK_PARAM_RESPONSE_TIME},
                  {"parameter77", DEF_VARNOK_PARAM_77},
                  {"ttlPulseDuration", DEF_VARNOK_PARAM_TTL_PULSE_DURATION}};
    for (const auto& value : values) {
        std::int32_t* field = &(settings->*probeIntegerField(value.id));
        reader.integer(value.key, field, std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::int32_t>::max());
        // Two steps: integer has made sure that the value fits 32 bits, and now the probe's own
        // rule is applied. Only values from the configuration are tested, not defaults. The
        // refused value already stands in the field, which does no harm because parseConfiguration
        // drops the whole result after an error.
        if (reader.has(value.key) && !errors.failed() && !probeValueAccepted(value.id, *field))
            errors.fail(reader.path(value.key), "is outside what the probe accepts");
    }
}

// Reads the pulse height spectrum over the defaults in *spectrum, and checks that the background
// weight and all peak weights have a finite sum.
void readSpectrum(const QJsonObject& object, const std::string& path, ErrorSink& errors, PulseHeightSpectrum* spectrum)
{
    ObjectReader reader(object, path, errors,
                        {"backgroundWeight", "backgroundScale", "referenceHighVoltage", "referenceCoarseGain",
                         "referenceFineGain", "highVoltageExponent", "peaks"});
    reader.number("backgroundWeight", &spectrum->backgroundWeight, 0.0);
    reader.number("backgroundScale", &spectrum->backgroundScale, 0.0, true);
    reader.number("referenceHighVoltage", &spectrum->referenceHighVoltage, 0.0, true, 1500.0);
    reader.integer("referenceCoarseGain", &spectrum->referenceCoarseGain, 0, KOVLINK_GAIN_COARSE_MAX);
    reader.integer("referenceFineGain", &spectrum->referenceFineGain, 0, KOVLINK_GAIN_FINE_MAX);
    reader.number("highVoltageExponent", &spectrum->highVoltageExponent, 0.0, false, 20.0);
    // A given list replaces the default peaks instead of adding to them, so "peaks": [] means a
    // spectrum of background alone, while leaving the member out keeps the peak set in readProbe.
    if (reader.has("peaks"))
        spectrum->peaks.clear();
    // Starts from the background weight, so that line must stay below the one that reads it.
    double weights = spectrum->backgroundWeight;
    reader.objects("peaks", [&](const QJsonObject& item, const std::string& itemPath) {
        ObjectReader peakReader(item, itemPath, errors, {"position", "width", "weight"});
        SpectrumPeak peak;
        peakReader.number("position", &peak.position, -std::numeric_limits<double>::max());
        peakReader.number("width", &peak.width, 0.0, true);
        peakReader.number("weight", &peak.weight, 0.0);
        weights += peak.weight;
        // Each weight is finite by itself, but the sum can still overflow: 1e308 twice gives
        // infinity, as a double ends near 1.8e308.
        if (!std::isfinite(weights))
            errors.fail(itemPath + ".weight", "the weights must add up to a finite number");
        spectrum->peaks.push_back(peak);
    });
}

// Reads the rate over time over the defaults in *rate. The period has to be read before the peaks,
// because the width of each peak is checked against it.
void readRate(const QJsonObject& object, const std::string& path, ErrorSink& errors, RateProfile* rate)
{
    ObjectReader reader(object, path, errors, {"background", "period", "peaks"});
    reader.number("background", &rate->background, 0.0);
    reader.number("period", &rate->period, 0.0);
    if (reader.has("peaks"))
        rate->peaks.clear();
    // The rate at any time, and the pulses of each occurrence of a peak, stay
    // finite numbers.
    double highest = rate->background;
    reader.objects("peaks", [&](const QJsonObject& item, const std::string& itemPath) {
        ObjectReader peakReader(item, itemPath, errors, {"time", "width", "height"});
        RatePeak peak;
        peakReader.number("time", &peak.time, -std::numeric_limits<double>::max());
        peakReader.number("width", &peak.width, 0.0, true);
        peakReader.number("height", &peak.height, 0.0);
        // Applies only with a period above 0. With period 900 a width of 900 passes and 901 fails;
        // with period 0 the width has no upper limit but that of a double.
        if (rate->period > 0.0 && peak.width > rate->period)
            errors.fail(itemPath + ".width", "must not exceed the period");
        // Adds up the heights as if all peaks stood at the same moment, which gives an upper bound
        // for the rate whatever their times and widths.
        highest += peak.height;
        // The second test is needed because a finite height can still overflow once multiplied by
        // the width: 1e200 times 1e200 is infinite, though the sum of the heights is not.
        if (!std::isfinite(highest) || !std::isfinite(peak.height * peak.width * 2.5066282746310005))
            errors.fail(itemPath + ".height", "the rates must add up to a finite number");
        rate->peaks.push_back(peak);
    });
}

// Builds one probe from defaults and the members given. Only the port is required; whether it is
// free is for readUnit to check, which sees all probes of the unit.
ProbeConfig readProbe(const QJsonObject& object, const std::string& path, ErrorSink& errors)
{
    ObjectReader reader(object, path, errors,
                        {"port", "productName", "manufacturer", "serialNumber", "firmwareVersion", "productionDate",
                         "removed", "settings", "spectrum", "rate"});
    ProbeConfig probe;
    // Set before anything is read, so these hold for a probe without "spectrum" or "rate", and
    // also for one whose object leaves out "peaks" or "background". A probe with "rate":
    // {"period": 600} still has a background of 300.
    probe.source.spectrum.peaks = {SpectrumPeak{700.0, 35.0, 1.5}};
    probe.source.rate.background = 300.0;
    reader.integer("port", &probe.port, 0, KOVLINK_PORT_COUNT - 1, true);
    reader.text("productName", &probe.identity.productName, KOVLINK_TEXT_SIZE);
    reader.text("manufacturer", &probe.identity.manufacturer, KOVLINK_TEXT_SIZE);
    reader.text("serialNumber", &probe.identity.serialNumber, KOVLINK_TEXT_SIZE);
    reader.text("firmwareVersion", &probe.identity.firmwareVersion, KOVLINK_TEXT_SIZE);
    reader.text("productionDate", &probe.identity.productionDate, KOVLINK_TEXT_SIZE);
    reader.boolean("removed", &probe.removed);
    reader.object("settings", [&](const QJsonObject& o, const std::string& p) { readSettings(o, p, errors, &probe.settings); });
    reader.object("spectrum", [&](const QJsonObject& o, const std::string& p) {
        readSpectrum(o, p, errors, &probe.source.spectrum);
    });
    reader.object("rate", [&](const QJsonObject& o, const std::string& p) { readRate(o, p, errors, &probe.source.rate); });
    return probe;
}

// Builds one unit with its probes. Serial and name are checked against those of other units in
// parseConfiguration, the ports of the probes here.
UnitConfig readUnit(const QJsonObject& object, const std::string& path, ErrorSink& errors)
{
    ObjectReader reader(object, path, errors,
                        {"serial", "name", "description", "deviceType", "chain", "mode", "dwellTime", "maxSteps",
                         "scaPower", "unplugged", "probes"});
    UnitConfig unit;
    // At most one byte less than KOVLINK_UNIT_SERIAL_SIZE, whereas the texts of a probe may fill
    // KOVLINK_TEXT_SIZE entirely.
    reader.text("serial", &unit.serial, KOVLINK_UNIT_SERIAL_SIZE - 1, true);
    // `required` only catches an absent serial, so an empty one needs its own test.
    if (unit.serial.empty() && !errors.failed())
        errors.fail(reader.path("serial"), "must not be empty");
    // Has to stand between the reading of the serial and that of the name: serial 1801 gives the
    // name VARNOK-1801, which a "name" member then replaces.
    unit.name = "VARNOK-" + unit.serial;
    unit.description = "Varnok 6-port acquisition unit";
    reader.text("name", &unit.name, 254);
    reader.text("description", &unit.description, 254);
    reader.integer("deviceType", &unit.deviceType, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    reader.text("chain", &unit.chain, 254);
    std::string mode = "master";
    reader.text("mode", &mode, 16);
    if (mode != "master" && mode != "slave")
        errors.fail(reader.path("mode"), "must be \"master\" or \"slave\"");
    // Any other word has been refused just above, so a false value here means master, also when
    // the member was left out.
    unit.slave = mode == "slave";
    // The field is a float but number writes a double. The upper limit is the largest float, so
    // the value is within range when it is narrowed: 1e39 is refused instead of being converted.
    double dwell = unit.dwellTime;
    reader.number("dwellTime", &dwell, shortestConfiguredDwell, false, std::numeric_limits<float>::max());
    unit.dwellTime = static_cast<float>(dwell);
    reader.integer("maxSteps", &unit.maxSteps, 0, std::numeric_limits<std::uint32_t>::max());
    reader.boolean("scaPower", &unit.scaPower);
    reader.boolean("unplugged", &unit.unplugged);
    std::set<int> ports;
    reader.objects("probes", [&](const QJsonObject& item, const std::string& itemPath) {
        ProbeConfig probe = readProbe(item, itemPath, errors);
        // insert reports false for a port already in the set. A probe whose port could not be read
        // arrives here with its default port, but then the sink already holds the earlier error
        // and ignores this one.
        if (!ports.insert(probe.port).second)
            errors.fail(itemPath + ".port", "another probe has this port");
        unit.probes.push_back(std::move(probe));
    });
    return unit;
}

// Reads one entry of "extraDevices". Only the name is required, and nothing is compared with the
// units or with other entries, so an entry may repeat a unit: the default configuration lists 1702
// both ways.
DiscoveryEntry readDiscoveryEntry(const QJsonObject& object, const std::string& path, ErrorSink& errors)
{
    ObjectReader reader(object, path, errors, {"name", "serial", "deviceType", "description"});
    DiscoveryEntry entry;
    reader.text("name", &entry.name, 254, true);
    reader.text("serial", &entry.serial, 254);
    reader.text("description", &entry.description, 254);
    reader.integer("deviceType", &entry.deviceType, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return entry;
}

// Reads one fault rule. Its unit and port are not looked up among the configured units, so a rule
// may name a unit that the configuration does not contain.
control::Fault readFault(const QJsonObject& object, const std::string& path, ErrorSink& errors)
{
    ObjectReader reader(object, path, errors, {"function", "parameterId", "unit", "port", "code", "when", "nth"});
    control::Fault fault;
    reader.text("function", &fault.function, 64);
    // An empty function name, given or left as the default, is accepted; any other has to be in
    // libraryFunctions.
    bool known = fault.function.empty();
    for (const char* function : libraryFunctions)
        known = known || fault.function == function;
    if (!known)
        errors.fail(reader.path("function"), "is no library function");
    reader.integer("parameterId", &fault.parameterId, -1, std::numeric_limits<int>::max());
    reader.text("unit", &fault.unitSerial, KOVLINK_UNIT_SERIAL_SIZE - 1);
    reader.integer("port", &fault.port, -1, KOVLINK_PORT_COUNT - 1);
    reader.integer("code", &fault.code, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // Tested whether or not "code" was given, so a fault cannot carry the code of success, not
    // even through the default.
    if (fault.code == KOVLINK_OK)
        errors.fail(reader.path("code"), "must not be 0");
    // Left out, "when" means always, whatever the structure's own default is. For an unknown word
    // fault.when stays as constructed, which is harmless as the error discards the result.
    std::string when = "always";
    reader.text("when", &when, 16);
    if (when == "always")
        fault.when = control::Fault::When::Always;
    else if (when == "once")
        fault.when = control::Fault::When::Once;
    else if (when == "fromNth")
        fault.when = control::Fault::When::FromNthCall;
    else
        errors.fail(reader.path("when"), "must be \"always\", \"once\" or \"fromNth\"");
    // Read and checked with every "when", so an nth of 0 is an error even for a fault that is set
    // to "always".
    reader.integer("nth", &fault.nth, 1, std::numeric_limits<int>::max());
    return fault;
}

} // namespace

// Returns true and replaces *config, or returns false, leaves *config untouched and puts the
// message in *error. error may be null, config must not be on success. On success *error is not
// written, so callers must go by the return value and not by the text.
bool parseConfiguration(const std::string& json, SimulationConfig* config, std::string* error)
{
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    ErrorSink errors;
    if (parseError.error != QJsonParseError::NoError)
        errors.fail("configuration", "no JSON at offset " + std::to_string(parseError.offset) + ": "
                                         + parseError.errorString().toStdString());
    else if (!document.isObject())
        errors.fail("configuration", "must be a JSON object");

    // Filled apart from *config, so that a configuration that fails halfway leaves nothing of
    // itself behind.
    SimulationConfig result;
    if (!errors.failed()) {
        ObjectReader reader(document.object(), "", errors, {"seed", "clockSpeed", "units", "extraDevices", "faults"});
        // The limit is 2^53. Up to there a double holds each whole number exactly; beyond it
        // neighbouring seeds would fall together.
        reader.integer("seed", &result.seed, 0, 9007199254740992.0);
        // Assigned only when the member is there. Calling number alone would not do: the 1.0 in
        // speed would then replace the default of result.clockSpeed even for a configuration that
        // does not mention it.
        if (document.object().contains(QStringLiteral("clockSpeed"))) {
            double speed = 1.0;
            reader.number("clockSpeed", &speed, 0.0, true, fastestClockSpeed);
            result.clockSpeed = speed;
        }
        std::set<std::string> serials;
        std::set<std::string> names;
        reader.objects("units", [&](const QJsonObject& item, const std::string& path) {
            UnitConfig unit = readUnit(item, path, errors);
            if (!serials.insert(unit.serial).second)
                errors.fail(path + ".serial", "another unit has this serial");
            // Compares the final names, derived ones included: a unit with serial 2 and no name
            // collides with another unit named "VARNOK-2".
            if (!names.insert(unit.name).second)
                errors.fail(path + ".name", "another unit has this name");
            result.units.push_back(std::move(unit));
        });
        reader.objects("extraDevices", [&](const QJsonObject& item, const std::string& path) {
            result.extraDevices.push_back(readDiscoveryEntry(item, path, errors));
        });
        reader.objects("faults", [&](const QJsonObject& item, const std::string& path) {
            result.faults.push_back(readFault(item, path, errors));
        });
    }
    // The one place where errors take effect. The read functions return their structures even
    // after a failure, possibly with refused or default values in them, so nothing may use result
    // before this test.
    if (errors.failed()) {
        if (error)
            *error = errors.message;
        return false;
    }
    *config = std::move(result);
    return true;
}

// A configuration for use without one of the caller's own: master 1701 with four probes and slave
// 1702 with three, both on chain A, and three further discovery entries. It has to obey the rules
// of parseConfiguration like any other text. Some probes leave members out on purpose of the
// defaults: the one on port 3 of 1702 gets the peak of readProbe, while the one on port 5 gives an
// empty list and has none.
const std::string& defaultConfigurationText()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. All between the raw string's marks is JSON: a C++ comment there would become part of
    // the text and make it unreadable to QJsonDocument.
    static const std::string text = R"json({
    "seed": 1701,
    "units": [
        {
            "serial": "1701",
            "name": "VARNOK-1701",
            "chain": "A",
            "mode": "master",
            "dwellTime": 1.0,
            "probes": [
                {
                    "port": 0,
                    "productName": "Sidral-VR 2",
                    "manufacturer": "DRAVIK",
                    "serialNumber": "SV2-0112",
                    "firmwareVersion": "2.0.1",
                    "productionDate": "20190412",
                    "settings": {"userId": "Column A", "highVoltageRaw": 2730, "coarseGain": 1, "fineGain": 2048,
                                 "lld": 100, "uld": 2047, "ttlPulseDuration": 5},
                    "spectrum": {"backgroundWeight": 1.0, "backgroundScale": 260,
                                 "peaks": [{"position": 640, "width": 32, "weight": 2.0},
                                           {"position": 1350, "width": 55, "weight": 0.8}]},
                    "rate": {"background": 150, "period": 900,
                             "peaks": [{"time": 120, "width": 8, "height": 4000},
                                       {"time": 300, "width": 12, "height": 2500},
                                       {"time": 520, "width": 20, "height": 6000}]}
                },
                {
                    "port": 1,
                    "productName": "Sidral*HPLC",
                    "manufacturer": "DRAVIK",
                    "serialNumber": "SH-0457",
                    "firmwareVersion": " 2.1.0 ",
                    "productionDate": "20200930",
                    "settings": {"userId": "Column B", "lld": 150, "uld": 1900},
                    "spectrum": {"backgroundWeight": 0.6, "backgroundScale": 200,
                                 "peaks": [{"position": 520, "width": 28, "weight": 1.0}]},
                    "rate": {"background": 80, "period": 900,
                             "peaks": [{"time": 200, "width": 10, "height": 1500},
                                       {"time": 640, "width": 25, "height": 3000}]}
                },
                {
                    "port": 2,
                    "productName": "Sidral 100",
                    "manufacturer": "DRAVIK",
                    "serialNumber": "S100-0031",
                    "firmwareVersion": "1.2.0",
                    "productionDate": "20170215",
                    "spectrum": {"backgroundWeight": 1.5, "backgroundScale": 350,
                                 "peaks": [{"position": 980, "width": 60, "weight": 1.0}]},
                    "rate": {"background": 500}
                },
                {
                    "port": 4,
                    "productName": "Sidral/VR",
                    "manufacturer": "DRAVIK",
                    "serialNumber": "SVR-0008",
                    "firmwareVersion": "3.0.0",
                    "productionDate": "20221107",
                    "spectrum": {"backgroundWeight": 1.0, "backgroundScale": 300,
                                 "peaks": [{"position": 420, "width": 25, "weight": 0.7},
                                           {"position": 1210, "width": 50, "weight": 1.2}]},
                    "rate": {"background": 40, "period": 600,
                             "peaks": [{"time": 90, "width": 6, "height": 900}]}
                }
            ]
        },
        {
            "serial": "1702",
            "name": "VARNOK-1702",
            "chain": "A",
            "mode": "slave",
            "dwellTime": 1.0,
            "probes": [
                {
                    "port": 0,
                    "productName": "Sidral 200",
                    "manufacturer": "DRAVIK",
                    "serialNumber": "S200-0290",
                    "firmwareVersion": "1.1.9",
                    "productionDate": "20160521",
                    "rate": {"background": 250, "period": 900,
                             "peaks": [{"time": 150, "width": 9, "height": 2000}]}
                },
                {
                    "port": 3,
                    "productName": "sidral-vr 1",
                    "manufacturer": "DRAVIK",
                    "serialNumber": "SV1-0077",
                    "firmwareVersion": "2.1.0",
                    "productionDate": "20210304",
                    "rate": {"background": 120}
                },
                {
                    "port": 5,
                    "productName": "GX-3 Gamma Probe",
                    "manufacturer": "Other Lab",
                    "serialNumber": "GX3-5",
                    "firmwareVersion": "2.1",
                    "productionDate": "20150101",
                    "spectrum": {"backgroundWeight": 1.0, "backgroundScale": 500, "peaks": []},
                    "rate": {"background": 60}
                }
            ]
        }
    ],
    "extraDevices": [
        {"name": "VARNOK-1702", "serial": "1702", "deviceType": 6, "description": "Varnok 6-port acquisition unit"},
        {"name": "DEVICE-1799", "serial": "1799", "deviceType": 999, "description": "Other device"},
        {"name": "VARNOK-1801", "serial": "1801", "deviceType": 6, "description": "Varnok 6-port acquisition unit"}
    ]
})json";
    return text;
}

} // namespace kovlink::sim
