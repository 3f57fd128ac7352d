/*
 * Writes the calibration, working region, spectrum and ROIs of a section as XML, and reads them
 * back. Writing runs through write, which formats the numbers with small helpers and streams the
 * points with writePoints. Reading is driven by the caller, which hands elements to Reader::read
 * one at a time; Reader notes which elements it has taken and which limits each ROI gave. ROI
 * limits are stored as channels, so finish must run once both the spectrum and the ROIs are read,
 * to turn them into data positions.
 */
#include "analysis/plot/spectrumsection.h"

#include "common/filetags.h"
#include "common/filetext.h"
#include "common/reportstyle.h"
#include "common/xmlfile.h"
#include "common/xmlfilereader.h"

#include <QIODevice>
#include <QStringList>
#include <QTextCodec>
#include <QXmlStreamWriter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

// The number by which QTextCodec identifies UTF-8; writePoints compares it with the writer's codec
// before it writes raw bytes.
constexpr int utf8Mib = 106;

// These element names serve both write and Reader, so changing one changes the files written and
// also which files can still be read.
const QString workingRegionTag = QStringLiteral("WREGION");
const QString roisTag = QStringLiteral("ROIS");
const QString roiTag = QStringLiteral("ROI");
const QString labelTag = QStringLiteral("LABEL");
const QString startTag = QStringLiteral("START");
const QString endTag = QStringLiteral("END");
const QString integralTag = QStringLiteral("INTEGRAL");
const QString backgroundTag = QStringLiteral("BACKGROUND");
const QString backgroundDataTag = QStringLiteral("BACK_YDATA");
const QString fitResultsTag = QStringLiteral("FIT_RESULTS");
const QString fitMethodTag = QStringLiteral("FIT_METHOD");
const QString fitChiSquareTag = QStringLiteral("FIT_CHISQR");
const QString fitAreaTag = QStringLiteral("FIT_AREA");
const QString fitCentroidTag = QStringLiteral("FIT_CENTROID");
const QString fitWidthTag = QStringLiteral("FIT_WIDTH");
const QString fitHeightTag = QStringLiteral("FIT_HEIGHT");
const QString fitSkewTag = QStringLiteral("FIT_SKEW");
const QString fitDataTag = QStringLiteral("FIT_YDATA");

void writeText(QXmlStreamWriter& writer, const QString& tag, const QString& text)
{
    writer.writeTextElement(tag, xmlSafeText(text));
}

QString valuePair(double value, double uncertainty)
{
    return formatValueError(value, uncertainty, 6, false);
}

// Six significant digits are kept, so a curve read back can differ slightly from the one in
// memory: 1234.5678 is stored as 1234.57.
QString curveText(const std::vector<double>& values)
{
    QStringList parts;
    parts.reserve(static_cast<int>(values.size()));
    for (const double value : values)
        parts << QString::number(value, 'g', 6);
    return parts.join(QLatin1Char(' '));
}

// value truncated toward zero; 0 for a value that is no finite number, the
// nearest end for one beyond the 64-bit range.
qint64 truncatedInteger(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Just below 2^63 (about 9.223e18), so the cast cannot overflow at either end. Truncation goes
    // toward zero: 3.7 gives 3 and -3.7 gives -3.
    constexpr double limit = 9.2e18;
    return static_cast<qint64>(std::trunc(std::clamp(value, -limit, limit)));
}

// Parts that are no number are dropped and the later values move up, so the result can be shorter
// than the text has parts.
std::vector<double> parseCurve(const QString& text)
{
    std::vector<double> values;
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char(' '), Qt::SkipEmptyParts);
    values.reserve(static_cast<std::size_t>(parts.size()));
    for (const QStringRef& part : parts) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (ok)
            values.push_back(value);
    }
    return values;
}

// "channel count" of point i.
std::size_t pointText(const SpectrumSection& section, std::size_t i, char* text)
{
    // A 32-bit number has at most 10 digits, so a point needs at most 10 + 1 + 10 = 21 characters
    // and the caller's buffer must hold that many. No terminating zero is written; the returned
    // length is the only mark of the end.
    char* end = std::to_chars(text, text + 10, section.channels[i]).ptr;
    *end++ = ' ';
    end = std::to_chars(end, end + 10, section.counts[i]).ptr;
    return static_cast<std::size_t>(end - text);
}

// The DATA elements of SPECTRUM. The first goes through the writer, which so
// closes the start tag of SPECTRUM; on a UTF-8 device the others are the
// same bytes written straight to the device, as writing tens of thousands of
// elements through the writer one by one costs several times more.
void writePoints(QXmlStreamWriter& writer, const SpectrumSection& section)
{
    const std::size_t points = std::min(section.channels.size(), section.counts.size());
    char text[24];
    std::size_t i = 0;
    if (points > 0) {
        // pointText fills the buffer while the arguments are evaluated, before fromLatin1 reads
        // it.
        writer.writeTextElement(FileTags::data, QString::fromLatin1(text, static_cast<int>(pointText(section, 0, text))));
        i = 1;
    }
    QIODevice* device = writer.device();
    // A writer that writes into a string has no device, and with another codec raw UTF-8 bytes
    // would not match the rest of the file. Both cases use the slower loop at the end. The raw
    // bytes need no escaping, as they hold only digits and a space.
    if (device && writer.codec() && writer.codec()->mibEnum() == utf8Mib) {
        // The line the writer begins a DATA with at depth 2.
        QByteArray lineStart;
        // A negative indent means tabs in QXmlStreamWriter, a positive one spaces. An indent of 4
        // gives a line break and 8 spaces. Depth 2 holds only while SPECTRUM sits directly under
        // the root element; nested deeper, the raw lines would be indented less than the first
        // one.
        if (writer.autoFormatting()) {
            const int indent = writer.autoFormattingIndent();
            lineStart = '\n' + QByteArray(2 * std::abs(indent), indent < 0 ? '\t' : ' ');
        }
        QByteArray block;
        for (; i < points; ++i) {
            block += lineStart;
            block += "<DATA>";
            block.append(text, static_cast<int>(pointText(section, i, text)));
            block += "</DATA>";
            // Written out whenever the block passes 64 KiB, which keeps memory small for long
            // spectra while still making few device calls.
            if (block.size() > (1 << 16)) {
                device->write(block);
                block.clear();
            }
        }
        // The rest that did not fill a block. After it i equals points, so the loop below adds
        // nothing.
        device->write(block);
    }
    for (; i < points; ++i)
        writer.writeTextElement(FileTags::data, QString::fromLatin1(text, static_cast<int>(pointText(section, i, text))));
}

} // namespace

// Each number is set on its own, and one that is missing or unreadable leaves its variable as it
// was. "12.5 0.3" sets both, "12.5" only the value, and "x 0.3" only the uncertainty. Callers
// therefore need to start from meaningful defaults.
void parseValueUncertainty(const QString& text, double& value, double& uncertainty)
{
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool ok = false;
    if (parts.size() > 0) {
        const double number = parts.at(0).toDouble(&ok);
        if (ok)
            value = number;
    }
    if (parts.size() > 1) {
        const double number = parts.at(1).toDouble(&ok);
        if (ok)
            uncertainty = number;
    }
}

namespace SpectrumSectionFile {

// Expects the writer to stand inside the open root element, which it leaves open. The elements
// follow one another at the same level, with ROIS last.
void write(QXmlStreamWriter& writer, const SpectrumSection& section)
{
    writer.writeStartElement(FileTags::calibration);
    writeText(writer, FileTags::intercept, FileText::fixed(section.intercept));
    writeText(writer, FileTags::slope, FileText::fixed(section.slope));
    writer.writeEndElement();

    // The region is stored in whole numbers, so a start of 12.9 is read back as 12.
    writeText(writer, workingRegionTag,
              QStringLiteral("%1 %2")
                  .arg(truncatedInteger(section.workingRegionStart))
                  .arg(truncatedInteger(section.workingRegionEnd)));

    writer.writeStartElement(FileTags::spectrum);
    writePoints(writer, section);
    writer.writeEndElement();

    // Without ROIs there is no ROIS element at all, so reading such a file leaves hasRois
    // untouched.
    if (section.rois.empty())
        return;
    writer.writeStartElement(roisTag);
    for (std::size_t i = 0; i < section.rois.size(); ++i) {
        const RoiRecord& roi = section.rois[i];
        writer.writeStartElement(roiTag);
        // The ID is the position in the list. Reader does not use it; the order of the elements
        // gives the order of the ROIs.
        writer.writeAttribute(QStringLiteral("ID"), QString::number(i));
        writeText(writer, labelTag, roi.label);
        // The limits go out as channels only. The data positions are not stored, and
        // Reader::finish finds them again from the channels.
        writeText(writer, startTag, QString::number(roi.startChannel));
        writeText(writer, endTag, QString::number(roi.endChannel));
        writeText(writer, integralTag, valuePair(roi.integral, roi.integralUncertainty));
        writeText(writer, backgroundTag, valuePair(roi.background, roi.backgroundUncertainty));
        if (!roi.backgroundData.empty())
            writeText(writer, backgroundDataTag, curveText(roi.backgroundData));
        if (roi.hasFit()) {
            writer.writeStartElement(fitResultsTag);
            writeText(writer, fitMethodTag, QString::number(roi.fitMethod));
            writeText(writer, fitChiSquareTag, QString::number(roi.reducedChiSquare, 'E', 6));
            writeText(writer, fitAreaTag, valuePair(roi.fitArea, roi.fitAreaUncertainty));
            writeText(writer, fitCentroidTag, valuePair(roi.fitCentroid, roi.fitCentroidUncertainty));
            writeText(writer, fitWidthTag, valuePair(roi.fitWidth, roi.fitWidthUncertainty));
            writeText(writer, fitHeightTag, valuePair(roi.fitHeight, roi.fitHeightUncertainty));
            writeText(writer, fitSkewTag, valuePair(roi.fitSkew, roi.fitSkewUncertainty));
            if (!roi.fitData.empty())
                writeText(writer, fitDataTag, curveText(roi.fitData));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// Returns false, with the element still unread, when its name is none of the four, so the caller
// can deal with it. Otherwise the element is consumed and the result is true, even when its
// content was unusable. The pointer done serves twice: it finds the flag for this kind of element,
// and below it tells which kind it is.
bool Reader::read(XmlFileReader& reader, SpectrumSection& section)
{
    const QStringRef name = reader.name();
    bool* done = nullptr;
    if (name == FileTags::calibration)
        done = &calibrationRead_;
    else if (name == workingRegionTag)
        done = &workingRegionRead_;
    else if (name == FileTags::spectrum)
        done = &spectrumRead_;
    else if (name == roisTag)
        done = &roisRead_;
    else
        return false;
    // The first element of a kind wins. A repeated one must still be skipped to its end, or the
    // caller would go on reading inside it.
    if (*done) {
        reader.skipCurrentElement();
        return true;
    }
    *done = true;

    if (done == &calibrationRead_) {
        readCalibration(reader, section);
    } else if (done == &spectrumRead_) {
        readSpectrum(reader, section);
    } else if (done == &roisRead_) {
        readRois(reader, section);
    } else {
        const QString text = reader.readElementText();
        const QVector<QStringRef> parts = text.splitRef(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = false;
        // value() gives an empty part when there are too few, which fails to convert. Start and
        // end thus count separately: "12" sets the start and its flag, and leaves the end alone.
        const double start = parts.value(0).toDouble(&ok);
        if (ok) {
            section.workingRegionStart = start;
            section.hasWorkingRegionStart = true;
        }
        const double end = parts.value(1).toDouble(&ok);
        if (ok) {
            section.workingRegionEnd = end;
            section.hasWorkingRegionEnd = true;
        }
    }
    return true;
}

// Both numbers are collected first and stored together, so the section never gets a new slope with
// an old intercept. A number that is missing or unreadable counts as 0.
void Reader::readCalibration(XmlFileReader& reader, SpectrumSection& section)
{
    double intercept = 0.0;
    double slope = 0.0;
    reader.readFirstChildren([&](const QString& name) {
        if (name == FileTags::intercept)
            intercept = reader.readElementText().toDouble();
        else if (name == FileTags::slope)
            slope = reader.readElementText().toDouble();
        else
            return false;
        return true;
    });
    if (std::isfinite(intercept) && std::isfinite(slope)) {
        section.intercept = intercept;
        section.slope = slope;
        section.hasCalibration = true;
    } else {
        section.calibrationUnusable = true;
    }
}

// The points are gathered as pairs and split at the end, which gives channels and counts the same
// length. Existing points of the section are replaced, and hasSpectrum is set even when the
// element held no points.
void Reader::readSpectrum(XmlFileReader& reader, SpectrumSection& section)
{
    std::vector<DataPair> points;
    while (reader.readNextStartElement()) {
        if (reader.name() != FileTags::data) {
            reader.skipCurrentElement();
            continue;
        }
        points.push_back(dataPairFromText(reader.readElementText()));
        reader.takeDataRun(points);
    }
    section.channels.resize(points.size());
    section.counts.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        section.channels[i] = points[i].first;
        section.counts[i] = points[i].second;
    }
    section.hasSpectrum = true;
}

void Reader::readRois(XmlFileReader& reader, SpectrumSection& section)
{
    // The two lists run in parallel: readRoi adds one entry to limitsGiven_ for each ROI pushed
    // here, and finish pairs them by position. Clearing or filling only one of them would give
    // ROIs the limits flags of others.
    section.rois.clear();
    limitsGiven_.clear();
    while (reader.readNextStartElement()) {
        if (reader.name() != roiTag) {
            reader.skipCurrentElement();
            continue;
        }
        section.rois.push_back(readRoi(reader));
    }
    section.hasRois = true;
}

// The record comes back with its channels but without matching data positions, which finish sets
// later. The given flags note which limits were present, as a channel in the record does not show
// whether it was read or is just the initial value.
RoiRecord Reader::readRoi(XmlFileReader& reader)
{
    RoiRecord roi;
    std::pair<bool, bool> given{false, false};
    reader.readFirstChildren([&](const QString& name) {
        if (name == labelTag) {
            roi.label = reader.readElementText();
        } else if (name == startTag) {
            roi.startChannel = reader.readElementText().toInt();
            given.first = true;
        } else if (name == endTag) {
            roi.endChannel = reader.readElementText().toInt();
            given.second = true;
        } else if (name == integralTag) {
            parseValueUncertainty(reader.readElementText(), roi.integral, roi.integralUncertainty);
        } else if (name == backgroundTag) {
            parseValueUncertainty(reader.readElementText(), roi.background, roi.backgroundUncertainty);
        } else if (name == backgroundDataTag) {
            // Assigned whole, unlike the value pairs, so an element without numbers leaves an
            // empty curve.
            roi.backgroundData = parseCurve(reader.readElementText());
        } else if (name == fitResultsTag) {
            reader.readFirstChildren([&](const QString& fitName) {
                if (fitName == fitMethodTag)
                    roi.fitMethod = reader.readElementText().toInt();
                else if (fitName == fitChiSquareTag)
                    roi.reducedChiSquare = reader.readElementText().toDouble();
                else if (fitName == fitAreaTag)
                    parseValueUncertainty(reader.readElementText(), roi.fitArea, roi.fitAreaUncertainty);
                else if (fitName == fitCentroidTag)
                    parseValueUncertainty(reader.readElementText(), roi.fitCentroid, roi.fitCentroidUncertainty);
                else if (fitName == fitWidthTag)
                    parseValueUncertainty(reader.readElementText(), roi.fitWidth, roi.fitWidthUncertainty);
                else if (fitName == fitHeightTag)
                    parseValueUncertainty(reader.readElementText(), roi.fitHeight, roi.fitHeightUncertainty);
                else if (fitName == fitSkewTag)
                    parseValueUncertainty(reader.readElementText(), roi.fitSkew, roi.fitSkewUncertainty);
                else if (fitName == fitDataTag)
                    roi.fitData = parseCurve(reader.readElementText());
                else
                    return false;
                return true;
            });
        } else {
            // False reports a name that was not handled here, with its element still unread.
            return false;
        }
        return true;
    });
    limitsGiven_.push_back(given);
    return roi;
}

// Sets the data positions of the ROIs from their channels. It waits until everything is read
// because the ROIS element may come before SPECTRUM, when there are no channels to search yet.
void Reader::finish(SpectrumSection& section) const
{
    if (section.rois.empty())
        return;
    // The first point of each channel, looked up by binary search: over the
    // channels themselves when they ascend (as the program writes them),
    // else over the positions ordered by channel (stably, so the first
    // position of a channel comes first).
    const std::vector<uint32_t>& channels = section.channels;
    const bool ascending = std::is_sorted(channels.begin(), channels.end());
    std::vector<int32_t> byChannel;
    if (!ascending) {
        byChannel.resize(channels.size());
        std::iota(byChannel.begin(), byChannel.end(), 0);
        // For channels 7, 3, 7 the order becomes 1, 0, 2, so a search for 7 finds position 0, the
        // first of the two.
        std::stable_sort(byChannel.begin(), byChannel.end(),
                         [&](int32_t a, int32_t b) { return channels[a] < channels[b]; });
    }
    // Only an exact match counts: a limit on a channel without a data point gives -1, not its
    // nearest neighbour. Negative limits are turned away first, as the conversion to unsigned
    // would make them large channels.
    const auto indexOf = [&](int32_t limit) -> int32_t {
        if (limit < 0)
            return -1;
        const auto channel = static_cast<uint32_t>(limit);
        if (ascending) {
            const auto found = std::lower_bound(channels.begin(), channels.end(), channel);
            return found == channels.end() || *found != channel ? -1 : static_cast<int32_t>(found - channels.begin());
        }
        const auto found = std::lower_bound(byChannel.begin(), byChannel.end(), channel,
                                            [&](int32_t position, uint32_t c) { return channels[position] < c; });
        // The search yields a place in byChannel, and the value stored there is the position in
        // the data.
        return found == byChannel.end() || channels[*found] != channel ? -1 : *found;
    };
    // Both lengths bound the loop, so ROIs without an entry in limitsGiven_ keep the positions
    // they have.
    for (std::size_t i = 0; i < section.rois.size() && i < limitsGiven_.size(); ++i) {
        RoiRecord& roi = section.rois[i];
        // A limit that the file did not give becomes -1, even if the record's initial channel
        // happens to exist in the data.
        roi.startIndex = limitsGiven_[i].first ? indexOf(roi.startChannel) : -1;
        roi.endIndex = limitsGiven_[i].second ? indexOf(roi.endChannel) : -1;
    }
}

} // namespace SpectrumSectionFile
