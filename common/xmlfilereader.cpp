/*
 * Reads XML from a device through a QXmlStreamReader fed piece by piece, with a shortcut for long
 * runs of DATA elements. feedMore() passes bytes from a sliding window to the reader, and
 * readNext() calls it whenever the reader runs dry. After a DATA end tag, takeDataRun() may let
 * scanRun() parse the following elements straight from the window; the reader never sees those
 * bytes. Window and feed positions are offsets counted from where reading began, and each skipped
 * run is recorded so that fileLocation() can still report positions in the file.
 */
#include "common/xmlfilereader.h"

#include <QIODevice>

#include <cstring>
#include <string_view>

namespace {

// The stream reader gets the file in pieces of at least minimumFeed bytes,
// each ending right after a "</DATA>" when one lies within maximumFeed
// bytes, so that a DATA element of a long run ends a piece soon after the
// run begins and the rest of the run can take the fast lane.
constexpr qint64 minimumFeed = 4096;
constexpr qint64 maximumFeed = 65536;
constexpr qint64 blockSize = 1 << 20;

constexpr std::string_view dataStart = "<DATA>";
constexpr std::string_view dataEnd = "</DATA>";

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

DataPair dataPairFromText(const QString& text)
{
    // Splits at single blanks: "12 34 56" gives 12 and 34 and ignores the rest, while two blanks
    // in a row make the second field empty, hence 0. toUInt() also gives 0 for text that is no
    // 32-bit number.
    DataPair pair;
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        pair.first = text.toUInt();
        return pair;
    }
    pair.first = text.leftRef(blank).toUInt();
    const int next = text.indexOf(QLatin1Char(' '), blank + 1);
    pair.second = text.midRef(blank + 1, next < 0 ? -1 : next - blank - 1).toUInt();
    return pair;
}

XmlFileReader::XmlFileReader(QIODevice* device) : device_(device)
{
    reader_.setNamespaceProcessing(false);
}

// Makes the window reach up to offset end, reading whole blocks, and returns false if the device
// ends earlier. Bytes before keepFrom may be dropped and the buffer may move, so pointers into the
// window do not survive a call.
bool XmlFileReader::ensure(qint64 keepFrom, qint64 end)
{
    if (end <= windowStart_ + window_.size())
        return true;
    if (deviceAtEnd_)
        return false;
    if (keepFrom > windowStart_) {
        window_.remove(0, static_cast<int>(keepFrom - windowStart_));
        windowStart_ = keepFrom;
    }
    while (windowStart_ + window_.size() < end && !deviceAtEnd_) {
        const int before = window_.size();
        window_.resize(before + static_cast<int>(blockSize));
        const qint64 read = device_->read(window_.data() + before, blockSize);
        window_.resize(before + static_cast<int>(read > 0 ? read : 0));
        if (read <= 0)
            deviceAtEnd_ = true;
    }
    return end <= windowStart_ + window_.size();
}

// Hands the reader its next piece. Each call either advances fed_ or, when no bytes are left, sets
// allFed_, which is what ends the retry loop in readNext().
void XmlFileReader::feedMore()
{
    if (allFed_)
        return;
    const qint64 limit = fed_ + maximumFeed;
    ensure(fed_, limit + static_cast<qint64>(dataEnd.size()));
    const qint64 windowEnd = windowStart_ + window_.size();
    if (windowStart_ == 0 && fed_ == 0 && window_.size() >= 2) {
        // An encoding of 16 or 32 bits (a byte-order mark, or a zero byte
        // in the first characters) has no ASCII bytes to scan for.
        const auto byte = [this](int i) { return static_cast<unsigned char>(window_.at(i)); };
        const bool wide = (byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0xFF && byte(1) == 0xFE)
            || std::memchr(window_.constData(), 0, static_cast<std::size_t>(qMin(4, window_.size()))) != nullptr;
        asciiCompatible_ = !wide;
    }

    // Until the encoding is known, pieces stay at 4096 bytes, so little is fed before the fast
    // lane can be decided.
    qint64 cut = qMin(laneDecided_ ? limit : fed_ + minimumFeed, windowEnd);
    fedEndsAtDataEnd_ = false;
    if (fastLane_ && fed_ + minimumFeed < windowEnd) {
        // With fed_ at 10000 the search starts at 14096; an end tag starting at 14200 puts the cut
        // at 14207, just behind it. Without a match the cut stays at the limit or the end of the
        // window.
        const qint64 from = fed_ + minimumFeed;
        const qint64 to = qMin(limit + static_cast<qint64>(dataEnd.size()), windowEnd);
        const std::string_view bytes(window_.constData() + (from - windowStart_), static_cast<std::size_t>(to - from));
        const std::size_t found = bytes.find(dataEnd);
        if (found != std::string_view::npos) {
            cut = from + static_cast<qint64>(found + dataEnd.size());
            fedEndsAtDataEnd_ = true;
        }
    }
    if (cut > fed_) {
        reader_.addData(QByteArray(window_.constData() + (fed_ - windowStart_), static_cast<int>(cut - fed_)));
        fed_ = cut;
    }
    if (fed_ == windowEnd && deviceAtEnd_)
        allFed_ = true;
}

void XmlFileReader::decideFastLane()
{
    // Runs at the StartDocument token, when the reader knows the declared encoding. Any encoding
    // other than UTF-8 leaves all elements to the reader.
    laneDecided_ = true;
    const QStringRef encoding = reader_.documentEncoding();
    fastLane_ = asciiCompatible_
        && (encoding.isEmpty() || encoding.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0);
}

QXmlStreamReader::TokenType XmlFileReader::readNext()
{
    // takeDataRun() has already advanced the reader to this token, so it is delivered now instead
    // of reading past it.
    if (pending_) {
        pending_ = false;
        return reader_.tokenType();
    }
    for (;;) {
        const QXmlStreamReader::TokenType token = reader_.readNext();
        // Running out of data is recoverable in QXmlStreamReader: after addData() the next call
        // resumes where it stopped. Once everything is fed, the same error means a truncated file
        // and goes to the caller.
        if (token == QXmlStreamReader::Invalid && reader_.error() == QXmlStreamReader::PrematureEndOfDocumentError
            && !allFed_) {
            feedMore();
            continue;
        }
        if (token == QXmlStreamReader::StartDocument && !laneDecided_)
            decideFastLane();
        return token;
    }
}

bool XmlFileReader::readNextStartElement()
{
    for (;;) {
        switch (readNext()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
}

template <typename OnText>
void XmlFileReader::walkElement(OnText&& onText)
{
    // Expects the reader on a start element and stops on the matching end tag. For
    // <a>x<b>y</b></a> the depth goes 1, 2, 1, 0 and onText receives x and y, so text of nested
    // elements counts too. An error ends the walk early.
    for (int depth = 1; depth > 0;) {
        switch (readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            onText(reader_.text());
            break;
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return;
        default:
            break;
        }
    }
}

void XmlFileReader::skipCurrentElement()
{
    walkElement([](const QStringRef&) {});
}

QString XmlFileReader::readElementText()
{
    QString text;
    walkElement([&text](const QStringRef& characters) { text += characters; });
    return text;
}

QDomElement XmlFileReader::readElementAsDom(QDomDocument& document)
{
    const auto startElement = [&] {
        QDomElement element = document.createElement(name().toString());
        for (const QXmlStreamAttribute& attribute : reader_.attributes())
            element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
        return element;
    };
    // QDomElement is a handle to a shared node, so children appended through current show up under
    // top. The tree is not attached to the document; that is left to the caller.
    const QDomElement top = startElement();
    QDomElement current = top;
    for (;;) {
        switch (readNext()) {
        case QXmlStreamReader::StartElement: {
            const QDomElement child = startElement();
            current.appendChild(child);
            current = child;
            break;
        }
        case QXmlStreamReader::EndElement:
            if (current == top)
                return top;
            current = current.parentNode().toElement();
            break;
        case QXmlStreamReader::Characters:
            if (reader_.isCDATA())
                current.appendChild(document.createCDATASection(reader_.text().toString()));
            else
                current.appendChild(document.createTextNode(reader_.text().toString()));
            break;
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            // On an error or a premature end the part built so far is returned, so the caller has
            // to check the reader's state.
            return top;
        default:
            break;
        }
    }
}

// To be called right after the end tag of a DATA element was read. Appends the pairs of the
// elements that directly follow and returns their number; 0 means that the ordinary reading goes
// on, with no token lost.
std::size_t XmlFileReader::takeDataRun(std::vector<DataPair>& pairs)
{
    if (pending_ || !fastLane_ || reader_.tokenType() != QXmlStreamReader::EndElement
        || reader_.qualifiedName() != QLatin1String("DATA"))
        return 0;
    // The reader has consumed exactly the bytes fed so far when it runs out
    // of them without moving past this end tag.
    const qint64 offset = reader_.characterOffset();
    const QXmlStreamReader::TokenType token = reader_.readNext();
    if (token != QXmlStreamReader::Invalid || reader_.error() != QXmlStreamReader::PrematureEndOfDocumentError
        || allFed_) {
        // The look-ahead produced a real token or a final error, which readNext() must still
        // deliver.
        pending_ = true;
        return 0;
    }
    std::size_t taken = 0;
    if (fedEndsAtDataEnd_ && reader_.characterOffset() == offset)
        taken = scanRun(pairs);
    // The reader stands at its out-of-data error and needs more bytes to resume, whether or not a
    // run was taken. After a run, feeding starts behind it.
    feedMore();
    return taken;
}

std::size_t XmlFileReader::scanRun(std::vector<DataPair>& pairs)
{
    // Moves only past complete elements. Whatever breaks the strict form, such as an attribute, a
    // second blank or a comment, ends the run, and the reader gets the bytes from pos on.
    qint64 pos = fed_; // after the last element taken
    qint64 newlines = 0;
    qint64 tail = 0;
    std::size_t taken = 0;
    // Computes the address anew from the offset each time, since ensure() may have shifted the
    // window.
    const auto at = [this](qint64 p) { return window_.constData()[p - windowStart_]; };
    const auto literal = [&](qint64 p, std::string_view text) {
        return ensure(pos, p + static_cast<qint64>(text.size()))
            && std::memcmp(window_.constData() + (p - windowStart_), text.data(), text.size()) == 0;
    };
    // A decimal of at least one digit, as the conversion of a DATA field
    // reads it: 0 when it does not fit in 32 bits.
    const auto number = [&](qint64& p, quint32& value) {
        const qint64 first = p;
        quint64 accumulated = 0;
        bool overflow = false;
        while (ensure(pos, p + 1) && isDigit(at(p))) {
            accumulated = accumulated * 10 + static_cast<quint64>(at(p) - '0');
            if (accumulated > 0xFFFFFFFFull) {
                overflow = true;
                // Capped one above the 32-bit maximum, so further digits keep the overflow without
                // wrapping 64 bits: 4294967295 is kept, 4294967296 gives 0.
                accumulated = 0xFFFFFFFFull + 1;
            }
            ++p;
        }
        value = overflow ? 0 : static_cast<quint32>(accumulated);
        return p > first;
    };
    for (;;) {
        qint64 p = pos;
        qint64 gapNewlines = 0;
        qint64 lineStart = -1;
        while (ensure(pos, p + 1) && isXmlSpace(at(p))) {
            if (at(p) == '\n') {
                ++gapNewlines;
                lineStart = p + 1;
            }
            ++p;
        }
        DataPair pair;
        if (!literal(p, dataStart))
            break;
        p += static_cast<qint64>(dataStart.size());
        if (!number(p, pair.first) || !ensure(pos, p + 1) || at(p) != ' ')
            break;
        ++p;
        if (!number(p, pair.second) || !literal(p, dataEnd))
            break;
        p += static_cast<qint64>(dataEnd.size());
        pairs.push_back(pair);
        ++taken;
        // tail is the number of columns from the last line start, or from the run's start if it
        // has no newline, up to pos. A newline, two blanks and <DATA>1 2</DATA> give 18; another
        // such element on the same line makes it 34. The matched bytes are ASCII, so bytes equal
        // columns.
        if (gapNewlines > 0) {
            newlines += gapNewlines;
            tail = p - lineStart;
        } else {
            tail += p - pos;
        }
        pos = p;
    }
    if (taken > 0) {
        // The position is the reader's own, which leaves out the runs skipped earlier.
        skips_.push_back({reader_.lineNumber(), reader_.columnNumber(), newlines, tail});
        fed_ = pos;
    }
    return taken;
}

// Turns the reader's position into one in the file by adding the skipped runs back, latest first,
// because each record is in coordinates that ignore the runs before it.
void XmlFileReader::fileLocation(qint64* line, qint64* column) const
{
    qint64 l = reader_.lineNumber();
    qint64 c = reader_.columnNumber();
    // The later skips lie in the reader's lines as the earlier ones left them.
    for (auto skip = skips_.rbegin(); skip != skips_.rend(); ++skip) {
        if (l > skip->line) {
            l += skip->newlines;
        } else if (l == skip->line && c >= skip->column) {
            if (skip->newlines > 0) {
                l += skip->newlines;
                c = skip->tail + (c - skip->column);
            } else {
                c += skip->tail;
            }
        }
    }
    *line = l;
    *column = c;
}

qint64 XmlFileReader::lineNumber() const
{
    qint64 line = 0;
    qint64 column = 0;
    fileLocation(&line, &column);
    return line;
}

qint64 XmlFileReader::columnNumber() const
{
    qint64 line = 0;
    qint64 column = 0;
    fileLocation(&line, &column);
    return column;
}
