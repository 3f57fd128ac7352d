#include "acquisition/spectrafiledocument.h"

#include "acquisition/spectrafilescan.h"
#include "common/xmlfile.h"
#include "common/xmlmarkup.h"

#include <QDomComment>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QUuid>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

using HeldDatum = SpectraFileDocument::HeldDatum;

const QString rootTag = QStringLiteral("OSTREL");
const QString spectrumTag = QStringLiteral("SPECTRUM");
const QString dataTag = QStringLiteral("DATA");
const char* const declaration = "<?xml version='1.0' encoding='utf-8'?>\n";
constexpr int indentation = 4;

// Depths of the elements, the root at 0: a probe block's SPECTRUM is at 3,
// its DATA at 4.
constexpr int spectrumDepth = 3;

QString heldText(const HeldDatum& datum)
{
    return QString::number(datum.step) + QLatin1Char(' ') + QString::number(datum.count);
}

bool isDataElement(const QDomNode& node)
{
    return node.isElement() && node.toElement().tagName() == dataTag;
}

// A DATA element that can be held: no attributes, one text node, and a text
// that reads back as it is.
bool holdable(const QDomNode& node, HeldDatum* datum)
{
    if (!isDataElement(node) || node.hasAttributes())
        return false;
    const QDomNode text = node.firstChild();
    if (text.isNull() || text.nodeType() != QDomNode::TextNode || text != node.lastChild())
        return false;
    const QString value = text.nodeValue();
    return SpectraFileScan::parseDatum(value.constData(), value.size(), datum);
}

// Calls f for every SPECTRUM of a probe block.
template <typename F>
void forEachProbeSpectrum(const QDomElement& root, F&& f)
{
    for (QDomElement unit = root.firstChildElement(); !unit.isNull(); unit = unit.nextSiblingElement())
        for (QDomElement probe = unit.firstChildElement(); !probe.isNull(); probe = probe.nextSiblingElement())
            for (QDomElement spectrum = probe.firstChildElement(spectrumTag); !spectrum.isNull();
                 spectrum = spectrum.nextSiblingElement(spectrumTag))
                f(spectrum);
}

// Leaves the text under parent as reading the written file back gives it:
// adjacent text nodes become one, and a text that the DOM's reading leaves
// out (domDropsText: blanks only, no-break spaces included, or empty) goes.
void settleText(QDomNode parent)
{
    QDomNode child = parent.firstChild();
    while (!child.isNull()) {
        if (child.nodeType() != QDomNode::TextNode) {
            if (child.isElement())
                settleText(child);
            child = child.nextSibling();
            continue;
        }
        QString text = child.nodeValue();
        QDomNode next = child.nextSibling();
        while (!next.isNull() && next.nodeType() == QDomNode::TextNode) {
            text += next.nodeValue();
            const QDomNode merged = next;
            next = next.nextSibling();
            parent.removeChild(merged);
        }
        if (domDropsText(text))
            parent.removeChild(child);
        else if (text.size() != child.nodeValue().size())
            child.setNodeValue(text);
        child = next;
    }
}

// Every processing instruction under parent that a text (or CDATA) follows,
// in document order.
std::vector<QDomNode> instructionsBeforeText(const QDomNode& parent)
{
    std::vector<QDomNode> found;
    const auto collect = [&found](const QDomNode& node, const auto& self) -> void {
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.isProcessingInstruction() && child.nextSibling().isText())
                found.push_back(child);
            else if (child.isElement())
                self(child, self);
        }
    };
    collect(parent, collect);
    return found;
}

// Reads a spectra file in one pass and writes it again without the DATA
// elements to be held, which it collects, one list per probe SPECTRUM in
// document order. What it writes parses into the same nodes as the file
// less those DATA (the XML declaration aside).
class HoldingReader {
public:
    explicit HoldingReader(QIODevice* device) : reader(device), writer(&rest)
    {
        reader.setNamespaceProcessing(false);
    }

    SpectraFileDocument::LoadResult run();

    QByteArray rest;
    std::vector<std::vector<HeldDatum>> spectraData;

private:
    bool readHeldDatum(HeldDatum* datum);
    void endRun();

    QXmlStreamReader reader;
    QXmlStreamWriter writer;
    int depth = 0; // open elements
    // Inside a probe SPECTRUM, still in the run of DATA it begins with.
    bool inRun = false;
    // The DATA last read in the run: held when another DATA follows it,
    // written as an element when the run ends.
    bool hasLast = false;
    HeldDatum last{};
};

SpectraFileDocument::LoadResult HoldingReader::run()
{
    using LoadResult = SpectraFileDocument::LoadResult;
    bool tokenRead = false; // the reader stands at a token not handled yet
    for (;;) {
        if (!tokenRead)
            reader.readNext();
        tokenRead = false;
        if (reader.hasError())
            return LoadResult::NotWellFormed;
        const bool inSpectrumRun = inRun && depth == spectrumDepth + 1;
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartDocument:
            // The file is read as UTF-8 only, as the program writes it: its
            // bytes, in which markup beyond the readers' limits was looked
            // for, are then the characters this reader reads.
            if (!namesUtf8(reader.documentEncoding()))
                return LoadResult::NotWellFormed;
            continue; // the declaration is written anew at every save
        case QXmlStreamReader::EndDocument:
            return LoadResult::Loaded;
        case QXmlStreamReader::StartElement:
            if (depth == 0 && reader.qualifiedName() != rootTag)
                return LoadResult::ForeignRoot;
            // No file of the program nests so deep; reading on would cost
            // the DOM's parser time in the square of the depth, and its
            // writer a stack frame per level.
            if (depth >= kMaxXmlElementDepth)
                return LoadResult::NotWellFormed;
            if (inSpectrumRun) {
                if (reader.qualifiedName() == dataTag) {
                    if (hasLast)
                        spectraData.back().push_back(last);
                    hasLast = readHeldDatum(&last);
                    if (!hasLast) {
                        // Written as an element, which ends the run; the
                        // reader stands at what follows its start.
                        inRun = false;
                        ++depth;
                        tokenRead = true;
                    }
                    continue;
                }
                endRun();
            }
            writer.writeCurrentToken(reader);
            if (depth == spectrumDepth && reader.qualifiedName() == spectrumTag) {
                inRun = true;
                spectraData.emplace_back();
            }
            ++depth;
            continue;
        case QXmlStreamReader::Characters:
            if (inSpectrumRun) {
                if (reader.isWhitespace())
                    continue; // the DOM keeps no blank text
                endRun();
            }
            writer.writeCurrentToken(reader);
            continue;
        case QXmlStreamReader::EndElement:
            if (inSpectrumRun)
                endRun();
            --depth;
            writer.writeCurrentToken(reader);
            continue;
        default: // comments, processing instructions, document type, entity references
            if (inSpectrumRun)
                endRun();
            writer.writeCurrentToken(reader);
            continue;
        }
    }
}

// At the start of a DATA element in the run: reads it through when it can be
// held. Otherwise writes its start (and its text, when that came first) and
// leaves the reader at the next token not handled yet.
bool HoldingReader::readHeldDatum(HeldDatum* datum)
{
    if (!reader.attributes().isEmpty() || !reader.namespaceDeclarations().isEmpty()) {
        writer.writeCurrentToken(reader);
        reader.readNext();
        return false;
    }
    reader.readNext();
    if (reader.tokenType() == QXmlStreamReader::Characters && !reader.isCDATA()) {
        const QString text = reader.text().toString();
        reader.readNext();
        if (reader.tokenType() == QXmlStreamReader::EndElement && SpectraFileScan::parseDatum(text.constData(), text.size(), datum))
            return true;
        writer.writeStartElement(dataTag);
        writer.writeCharacters(text);
        return false;
    }
    writer.writeStartElement(dataTag);
    return false;
}

void HoldingReader::endRun()
{
    if (hasLast)
        writer.writeTextElement(dataTag, heldText(last));
    hasLast = false;
    inRun = false;
}

// Output into a file through a buffer of about a megabyte, with the numbers
// of DATA formatted in place.
class BufferedOutput {
public:
    explicit BufferedOutput(QIODevice* device) : device(device) { buffer.reserve(bufferSize + 4096); }

    void append(const char* data, int size)
    {
        buffer.append(data, size);
        if (buffer.size() >= bufferSize)
            flush();
    }
    void appendData(const QByteArray& indent, const HeldDatum& datum)
    {
        // "<DATA>" step " " count "</DATA>\n" at most 6 + 11 + 1 + 10 + 8 bytes.
        char line[40];
        char* end = line;
        end = copy(end, "<DATA>", 6);
        end = decimal(end, datum.step < 0, static_cast<quint64>(datum.step < 0 ? -qint64(datum.step) : datum.step));
        *end++ = ' ';
        end = decimal(end, false, datum.count);
        end = copy(end, "</DATA>\n", 8);
        buffer.append(indent);
        buffer.append(line, static_cast<int>(end - line));
        if (buffer.size() >= bufferSize)
            flush();
    }
    // False when the device refused bytes; systemError() then tells why.
    bool flush()
    {
        if (ok && !buffer.isEmpty()) {
            errno = 0;
            ok = device->write(buffer) == buffer.size();
            if (!ok)
                error = errno;
        }
        buffer.resize(0);
        return ok;
    }
    // The errno of the write that failed (0 when it set none).
    int systemError() const { return error; }

private:
    static char* copy(char* at, const char* text, int size)
    {
        std::memcpy(at, text, static_cast<std::size_t>(size));
        return at + size;
    }
    static char* decimal(char* at, bool negative, quint64 value)
    {
        char digits[20];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        if (negative)
            *at++ = '-';
        while (count > 0)
            *at++ = digits[--count];
        return at;
    }

    static constexpr int bufferSize = 1 << 20;
    QIODevice* device;
    QByteArray buffer;
    bool ok = true;
    int error = 0;
};

// The bytes of an open file: mapped into memory, or read whole where the
// system does not map it.
class FileBytes {
public:
    explicit FileBytes(QFile& file) : file(file), size_(file.size())
    {
        mapped = size_ > 0 ? file.map(0, size_) : nullptr;
        if (!mapped)
            copy = file.readAll();
    }
    ~FileBytes()
    {
        if (mapped)
            file.unmap(mapped);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    const char* data() const { return mapped ? reinterpret_cast<const char*>(mapped) : copy.constData(); }
    qint64 size() const { return mapped ? size_ : copy.size(); }
    // False when fewer bytes could be read than the file holds.
    bool whole() const { return size() == size_; }

private:
    QFile& file;
    const qint64 size_;
    uchar* mapped = nullptr;
    QByteArray copy;
};

// Why a write or commit of a save file failed, in the system's words. A save
// file keeps no reason for a write the system refused (its error string is
// then "Unknown error"), so the errno of the failing call is asked first.
QString failureReason(const QFileDevice& file, int systemError)
{
    return systemError != 0 ? qt_error_string(systemError) : file.errorString();
}

} // namespace

SpectraFileDocument::LoadResult SpectraFileDocument::load(const QString& path)
{
    clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LoadResult::NotReadable;

    // A file as this program writes it is split quickly; anything else, and
    // a file the quick way finds not well-formed, goes through the general
    // reader, which decides.
    SpectraFileScan::Result scanned;
    bool split = false;
    {
        const FileBytes bytes(file);
        if (!bytes.whole())
            return LoadResult::NotReadable;
        split = SpectraFileScan::split(bytes.data(), bytes.size(), &scanned);
        // The general reader never sees markup beyond the readers' limits
        // (none in what the quick way splits): the stream reader would take
        // time with the square of a tag's attributes, and the declarations
        // of an internal subset let a small file expand without bound. It
        // reads UTF-8 only, so the bytes show the markup.
        if (!split
            && (startsInWideEncoding(bytes.data(), bytes.size())
                || markupBeyondLimits(bytes.data(), bytes.size(), 0).found()))
            return LoadResult::NotWellFormed;
    }
    if (split && adopt(scanned.rest, scanned.spectraData, path) == LoadResult::Loaded)
        return LoadResult::Loaded;
    scanned = SpectraFileScan::Result();

    if (!file.seek(0))
        return LoadResult::NotReadable;
    HoldingReader reader(&file);
    const LoadResult result = reader.run();
    if (result != LoadResult::Loaded)
        return result;
    return adopt(reader.rest, reader.spectraData, path);
}

SpectraFileDocument::LoadResult SpectraFileDocument::adopt(const QByteArray& rest,
                                                           std::vector<std::vector<HeldDatum>>& spectraData,
                                                           const QString& path)
{
    // The DOM's parser keeps a "\r" as it stands: the quick split hands it
    // line feeds for the file's line ends, and a CR that the general reader
    // read from a character reference (and wrote raw) stays a CR.
    QDomDocument parsed;
    if (!parsed.setContent(rest))
        return LoadResult::NotWellFormed;
    std::vector<QDomElement> spectra;
    forEachProbeSpectrum(parsed.documentElement(), [&spectra](const QDomElement& spectrum) { spectra.push_back(spectrum); });
    if (spectra.size() != spectraData.size())
        return LoadResult::NotWellFormed;

    document = parsed;
    for (std::size_t i = 0; i < spectra.size(); ++i)
        if (!spectraData[i].empty())
            held.push_back(HeldData{spectra[i], std::move(spectraData[i])});
    rememberFile(path);
    return LoadResult::Loaded;
}

void SpectraFileDocument::clear()
{
    document = QDomDocument();
    held.clear();
    filePath.clear();
    fileSize = -1;
    fileModified = QDateTime();
}

QDomElement SpectraFileDocument::root()
{
    QDomElement element = document.documentElement();
    if (element.isNull()) {
        element = document.createElement(rootTag);
        document.appendChild(element);
    }
    return element;
}

SpectraFileDocument::HeldData& SpectraFileDocument::heldDataOf(const QDomElement& spectrum)
{
    const auto found =
        std::find_if(held.begin(), held.end(), [&spectrum](const HeldData& each) { return each.spectrum == spectrum; });
    if (found != held.end())
        return *found;
    held.push_back(HeldData{spectrum, {}});
    return held.back();
}

void SpectraFileDocument::holdData()
{
    forEachProbeSpectrum(document.documentElement(), [this](QDomElement spectrum) {
        HeldDatum datum{};
        QDomNode first = spectrum.firstChild();
        if (!holdable(first, &datum) || !isDataElement(first.nextSibling()))
            return;
        std::vector<HeldDatum>& data = heldDataOf(spectrum).data;
        do {
            data.push_back(datum);
            spectrum.removeChild(first);
            first = spectrum.firstChild();
        } while (holdable(first, &datum) && isDataElement(first.nextSibling()));
    });
}

std::size_t SpectraFileDocument::heldDataCount() const
{
    std::size_t count = 0;
    for (const HeldData& each : held)
        count += each.data.size();
    return count;
}

bool SpectraFileDocument::save(const QString& path, QString* errorString)
{
    // The DOM is written by the DOM itself, with comments as markers whose
    // places are then mended in the bytes:
    // - one at the front of every SPECTRUM that holds DATA; its line is
    //   replaced by the held DATA, each on a line of the same indentation, as
    //   the DOM would have written them;
    // - one after every processing instruction that a text follows. The DOM
    //   ends such an instruction with a line end, which reading the file back
    //   takes into the text, so the text would grow by a line end at every
    //   load and save. A comment before a text is written without one; that
    //   line end and the comment's indentation go.
    // The comments carry a fresh random id, so no comment of the file can be
    // taken for one.
    struct Placement {
        QByteArray marker;
        const std::vector<HeldDatum>* data; // null after a processing instruction
        int position;
    };
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    std::vector<Placement> placements;
    std::vector<QDomComment> markers;
    const auto markerText = [&id, &placements](const char* kind) {
        return QStringLiteral("%1 %2 %3").arg(QLatin1String(kind), id).arg(placements.size());
    };
    for (HeldData& each : held) {
        if (each.data.empty())
            continue;
        const QString text = markerText("held");
        markers.push_back(document.createComment(text));
        each.spectrum.insertBefore(markers.back(), each.spectrum.firstChild());
        placements.push_back(Placement{"<!--" + text.toLatin1() + "-->\n", &each.data, -1});
    }
    for (QDomNode instruction : instructionsBeforeText(document)) {
        const QString text = markerText("text");
        markers.push_back(document.createComment(text));
        instruction.parentNode().insertAfter(markers.back(), instruction);
        placements.push_back(Placement{"<!--" + text.toLatin1() + "-->", nullptr, -1});
    }
    QByteArray tree;
    {
        QTextStream stream(&tree, QIODevice::WriteOnly);
        stream.setCodec("UTF-8");
        document.save(stream, indentation);
    }
    for (QDomComment& marker : markers)
        marker.parentNode().removeChild(marker);

    // The markers after instructions come in document order, so each is
    // looked for after the one before: a file of many stays linear.
    int afterInstruction = 0;
    for (Placement& placement : placements) {
        placement.position = tree.indexOf(placement.marker, placement.data ? 0 : afterInstruction);
        if (placement.position < 0) {
            *errorString = QStringLiteral("a marked place of the document is missing from what it wrote");
            return false;
        }
        if (!placement.data)
            afterInstruction = placement.position + placement.marker.size();
    }
    std::sort(placements.begin(), placements.end(),
              [](const Placement& a, const Placement& b) { return a.position < b.position; });

    // Unbuffered: the output is buffered above, and committing a QSaveFile
    // does not check the flush of its own buffer, which would put a cut-off
    // file in place of the earlier one when the disk fills in the last bytes.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        *errorString = file.errorString();
        return false;
    }
    BufferedOutput output(&file);
    output.append(declaration, static_cast<int>(qstrlen(declaration)));
    int from = 0;
    for (const Placement& placement : placements) {
        const int lineStart = tree.lastIndexOf('\n', placement.position) + 1;
        if (placement.data) {
            output.append(tree.constData() + from, lineStart - from);
            const QByteArray indent = tree.mid(lineStart, placement.position - lineStart);
            for (const HeldDatum& datum : *placement.data)
                output.appendData(indent, datum);
        } else {
            // Up to the line end that the instruction was written with.
            output.append(tree.constData() + from, lineStart - 1 - from);
        }
        from = placement.position + placement.marker.size();
    }
    output.append(tree.constData() + from, tree.size() - from);
    if (!output.flush()) {
        *errorString = failureReason(file, output.systemError());
        return false;
    }
    errno = 0;
    if (!commitSaveFile(file)) {
        *errorString = failureReason(file, errno);
        return false;
    }
    // The next save writes what the file read back would give.
    settleText(document);
    rememberFile(path);
    return true;
}

void SpectraFileDocument::rememberFile(const QString& path)
{
    const QFileInfo info(path);
    filePath = path;
    fileSize = info.size();
    fileModified = info.lastModified();
}

bool SpectraFileDocument::isCopyOf(const QString& path) const
{
    if (filePath.isEmpty() || path != filePath)
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.size() == fileSize && info.lastModified() == fileModified;
}
