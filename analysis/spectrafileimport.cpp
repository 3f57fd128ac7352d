/*
 * Reads a spectra file as a stream and turns each probe block into an ImportedProbe.
 * importSpectraFile checks the root, hands the reader to a Walker, then reads on to the end of the
 * document and sets the outcome. The Walker descends from root to unit to probe to spectrum and
 * appends probes straight to the result's vector, so what was read before an error survives it.
 * For each spectrum, takePoints reduces the DATA pairs to strictly rising steps.
 */
#include "analysis/spectrafileimport.h"

#include "common/filetags.h"
#include "common/probedevice.h"
#include "common/xmlfile.h"
#include "common/xmlfilereader.h"

#include <QDomDocument>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

const QString unitPrefix = QStringLiteral("VARNOK");
const QString probePrefix = QStringLiteral("PROBE");

// The id in a block name: its second field split at "_", empty fields
// dropped; empty when there is none.
QString blockId(const QString& name)
{
    // "PROBE_3" and "PROBE__3" both give "3"; "PROBE_" and "PROBE3" give an empty id, for which
    // the Walker skips the block.
    return name.split(QLatin1Char('_'), Qt::SkipEmptyParts).value(1);
}

// text without the characters that cannot stand in a file name on the
// systems the program runs on.
QString fileNamePart(const QString& text)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    QString part;
    part.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A complete surrogate pair is one character and is copied whole; a lone half fails both
        // branches and is dropped, as control characters are. "A/B:1" becomes "AB1", and text made
        // only of dropped characters becomes empty.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            part += c;
            part += text.at(++i);
        } else if (!c.isSurrogate() && c.unicode() >= 0x20 && c.unicode() != 0x7F && !reserved.contains(c)) {
            part += c;
        }
    }
    return part;
}

// The steps and counts of one SPECTRUM from its DATA pairs in document
// order and the number of its child nodes.
void takePoints(const std::vector<DataPair>& pairs, std::size_t childNodes, ImportedProbe& probe)
{
    constexpr std::size_t cap = ImportedProbe::maximumPoints;
    std::vector<quint32>& steps = probe.steps;
    std::vector<quint32>& counts = probe.counts;
    steps.clear();
    counts.clear();
    probe.droppedSteps = 0;
    // The child node count, not the number of pairs, decides which end is kept. Up to the cap the
    // walk runs forwards and earlier steps win: 5, 9, 3, 4 leave 5, 9.
    if (childNodes <= cap) {
        for (const DataPair& pair : pairs) {
            if (!steps.empty() && pair.first <= steps.back())
                continue;
            steps.push_back(pair.first);
            counts.push_back(pair.second);
            if (steps.size() == cap)
                break;
        }
        return;
    }
    steps.reserve(std::min(cap, pairs.size()));
    counts.reserve(std::min(cap, pairs.size()));
    // Above the cap the last points matter, so the walk runs backwards and accepts only falling
    // steps: 5, 9, 3, 4 leave 3, 4, and of two equal steps the later pair stays.
    for (std::size_t i = pairs.size(); i-- > 0;) {
        const DataPair& pair = pairs[i];
        if (!steps.empty() && pair.first >= steps.back())
            continue;
        steps.push_back(pair.first);
        counts.push_back(pair.second);
        if (steps.size() == cap) {
            // The number of pairs before the earliest one kept, whether or not they would have
            // passed the step test; 0 when the cap is met at the first pair.
            probe.droppedSteps = i;
            break;
        }
    }
    std::reverse(steps.begin(), steps.end());
    std::reverse(counts.begin(), counts.end());
}

// Holds the reader and the result vector by reference, so both must outlive it. acquisitionStart_
// carries the date from the root's children to the probes that follow, and pairs_ is a buffer
// shared by the spectra in turn.
class Walker {
public:
    Walker(XmlFileReader& reader, std::vector<ImportedProbe>& probes) : reader_(reader), probes_(probes) {}

    // At the root's start tag: reads the root's children.
    void root()
    {
        while (reader_.readNextStartElement()) {
            const QString name = reader_.name().toString();
            if (name == FileTags::startDate)
                acquisitionStart_ = QDateTime::fromString(reader_.readElementText(), Qt::ISODate);
            else if (name.startsWith(unitPrefix) && !blockId(name).isEmpty())
                unit(blockId(name));
            else
                reader_.skipCurrentElement();
        }
    }

private:
    void unit(const QString& unitId)
    {
        // SETTINGS may follow probe blocks; it applies to all of them.
        const std::size_t first = probes_.size();
        ImportedUnitSettings settings;
        bool settingsRead = false;
        while (reader_.readNextStartElement()) {
            const QString name = reader_.name().toString();
            if (name == FileTags::settings && !settingsRead) {
                settingsRead = true;
                settings = readSettings();
            } else if (name.startsWith(probePrefix) && !blockId(name).isEmpty()) {
                probe(unitId, blockId(name));
            } else {
                reader_.skipCurrentElement();
            }
        }
        // Probes of earlier units lie before first and keep their own settings. An index is used
        // because push_back may move the elements.
        for (std::size_t i = first; i < probes_.size(); ++i)
            probes_[i].settings = settings;
    }

    ImportedUnitSettings readSettings()
    {
        ImportedUnitSettings settings;
        settings.present = true;
        reader_.readFirstChildren([&](const QString& name) {
            // The has flags record that the element was there, since text that is not a number
            // also converts to 0. The return value tells whether the lambda consumed the element.
            if (name == FileTags::dwell) {
                settings.hasDwell = true;
                settings.dwell = reader_.readElementText().toDouble();
            } else if (name == FileTags::maxSteps) {
                settings.hasMaxSteps = true;
                settings.maxSteps = reader_.readElementText().toUInt();
            } else if (name == FileTags::master) {
                settings.hasMaster = true;
                settings.master = reader_.readElementText().toInt() != 0;
            } else {
                return false;
            }
            return true;
        });
        return settings;
    }

    void probe(const QString& unitId, const QString& probeId)
    {
        ImportedProbe probe;
        probe.unitId = unitId;
        probe.probeId = probeId;
        // The date read so far: one that comes after this block in the file does not reach the
        // probe.
        probe.acquisitionStart = acquisitionStart_;
        reader_.readFirstChildren([&](const QString& name) {
            if (name == FileTags::device) {
                QDomDocument scratch;
                const QDomElement device = reader_.readElementAsDom(scratch);
                ProbeDevice record;
                record.readDeviceBlock(device, false, nullptr);
                probe.deviceInfo = record.info;
                probe.hasDevice = true;
            } else if (name == FileTags::calibration) {
                reader_.readFirstChildren([&](const QString& value) {
                    if (value == FileTags::intercept)
                        probe.intercept = reader_.readElementText().toDouble();
                    else if (value == FileTags::slope)
                        probe.slope = reader_.readElementText().toDouble();
                    else
                        return false;
                    return true;
                });
            } else if (name == FileTags::spectrum) {
                spectrum(probe);
            } else {
                return false;
            }
            return true;
        });
        // Appended even without a SPECTRUM or after an error inside the block; hasSpectrum shows
        // whether one was reached.
        probes_.push_back(std::move(probe));
    }

    // Reads the DATA children of SPECTRUM and counts its child nodes as a
    // document tree holds them: elements, comments, processing
    // instructions, CDATA sections, and text that the DOM keeps (adjacent
    // text as one node).
    void spectrum(ImportedProbe& probe)
    {
        pairs_.clear();
        std::size_t childNodes = 0;
        bool inText = false;
        bool textCounted = false;
        for (bool open = true; open;) {
            const QXmlStreamReader::TokenType token = reader_.readNext();
            // Any other token ends a run of text, so text, comment, text can count as three nodes,
            // while one text delivered in several pieces counts once.
            if (token != QXmlStreamReader::Characters || reader_.xml().isCDATA())
                inText = false;
            switch (token) {
            case QXmlStreamReader::StartElement:
                ++childNodes;
                if (reader_.name() != FileTags::data) {
                    reader_.skipCurrentElement();
                    break;
                }
                {
                    const QString text = reader_.readElementText();
                    // After an error the text may be cut short, and a shortened number would pass
                    // as a real count. The break leaves only the switch; the loop itself ends on
                    // the Invalid token that follows.
                    if (reader_.hasError())
                        break; // only whole elements count
                    pairs_.push_back(dataPairFromText(text));
                }
                childNodes += reader_.takeDataRun(pairs_);
                break;
            case QXmlStreamReader::Characters:
                if (reader_.xml().isCDATA()) {
                    ++childNodes;
                } else {
                    if (!inText) {
                        inText = true;
                        textCounted = false;
                    }
                    if (!textCounted && !domDropsText(reader_.xml().text())) {
                        ++childNodes;
                        textCounted = true;
                    }
                }
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::EntityReference:
                ++childNodes;
                break;
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::EndDocument:
            case QXmlStreamReader::Invalid:
                open = false;
                break;
            default:
                break;
            }
        }
        takePoints(pairs_, childNodes, probe);
        // Set even when the loop ended on an error, which makes importSpectraFile report Damaged
        // rather than Refused.
        probe.hasSpectrum = true;
    }

    XmlFileReader& reader_;
    std::vector<ImportedProbe>& probes_;
    QDateTime acquisitionStart_;
    std::vector<DataPair> pairs_; // the DATA of the SPECTRUM being read
};

void stoppedAt(const XmlFileReader& reader, SpectraFileImport& result)
{
    result.problem = reader.errorString();
    result.line = reader.lineNumber();
    result.column = reader.columnNumber();
}

} // namespace

bool ImportedProbe::timeCalibrationUsable() const
{
    return std::isfinite(settings.dwell) && settings.dwell > 0.0;
}

bool ImportedProbe::calibrationUsable() const
{
    return std::isfinite(slope) && std::isfinite(intercept) && slope != 0.0;
}

QString ImportedProbe::documentName() const
{
    QString name;
    const QString user = hasDevice ? fileNamePart(deviceInfo.userId) : QString();
    if (!user.isEmpty())
        name = user + QLatin1Char('_');
    // Both ids go into one arg call, so a "%2" inside the unit id, which fileNamePart lets
    // through, is not replaced in its turn.
    return name + QStringLiteral("Ostrel-%1_Sidral-%2").arg(fileNamePart(unitId), fileNamePart(probeId));
}

SpectraFileImport importSpectraFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SpectraFileImport result;
        result.problem = file.errorString();
        return result;
    }
    return importSpectraFile(&file);
}

SpectraFileImport importSpectraFile(QIODevice* device)
{
    XmlFileReader reader(device);
    if (!reader.readNextStartElement() || reader.name() != FileTags::root) {
        SpectraFileImport result;
        if (reader.hasError())
            stoppedAt(reader, result);
        return result;
    }

    SpectraFileImport result;
    Walker(reader, result.probes).root();
    // The Walker stops at the root's end tag; reading on finds errors after it, such as a second
    // root element, before the file counts as imported.
    while (!reader.hasError() && reader.readNext() != QXmlStreamReader::EndDocument) {
    }
    if (!reader.hasError()) {
        result.outcome = SpectraFileImport::Outcome::Imported;
        return result;
    }
    stoppedAt(reader, result);
    // One spectrum, even a partly read one, is enough to keep all probes read so far, including
    // those without any; otherwise the list is emptied.
    const bool anySpectrum = std::any_of(result.probes.begin(), result.probes.end(),
                                         [](const ImportedProbe& probe) { return probe.hasSpectrum; });
    if (anySpectrum) {
        result.outcome = SpectraFileImport::Outcome::Damaged;
    } else {
        result.probes.clear();
        result.outcome = SpectraFileImport::Outcome::Refused;
    }
    return result;
}
