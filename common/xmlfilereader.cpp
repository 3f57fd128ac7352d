#include "common/xmlfilereader.h"

#include "common/streamdombuilder.h"
#include "common/utf8sequence.h"
#include "common/xmldepth.h"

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

// What the reader reads, for its refusal of another encoding.
const char* const readEncodings = "files are read in UTF-8, UTF-16 or an encoding of one byte per character";

constexpr std::string_view dataStart = "<DATA>";
constexpr std::string_view dataEnd = "</DATA>";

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

bool XmlFileReader::feedMore()
{
    if (allFed_)
        return true;
    if (!refusal_.isEmpty())
        return false;
    const qint64 limit = fed_ + maximumFeed;
    ensure(fed_, limit + static_cast<qint64>(dataEnd.size()));
    const qint64 windowEnd = windowStart_ + window_.size();
    if (windowStart_ == 0 && fed_ == 0) {
        // An encoding of 16 or 32 bits (a byte-order mark, or a zero byte
        // in the first characters) has no ASCII bytes to scan for: one of 16
        // is followed in its units, one of 32 not at all (reading stops at
        // its declaration).
        firstBytes_ = window_.left(4);
        markupUnits_ = markupUnitsOf(firstBytes_.constData(), firstBytes_.size());
        const bool inBytes = markupUnits_ == MarkupUnits::Bytes;
        // Until the declaration names another encoding, the reader decodes UTF-8.
        checkUtf8_ = inBytes;
        unitSize_ = inBytes ? 1 : 2;
        bigEndian_ = markupUnits_ == MarkupUnits::Utf16BigEndian;
    }

    qint64 cut = qMin(laneDecided_ ? limit : fed_ + minimumFeed, windowEnd);
    fedEndsAtDataEnd_ = false;
    if (fastLane_ && fed_ + minimumFeed < windowEnd) {
        const qint64 from = fed_ + minimumFeed;
        const qint64 to = qMin(limit + static_cast<qint64>(dataEnd.size()), windowEnd);
        const std::string_view bytes(window_.constData() + (from - windowStart_), static_cast<std::size_t>(to - from));
        const std::size_t found = bytes.find(dataEnd);
        if (found != std::string_view::npos) {
            cut = from + static_cast<qint64>(found + dataEnd.size());
            fedEndsAtDataEnd_ = true;
        }
    }
    if (unitSize_ > 1 && (cut < windowEnd || !deviceAtEnd_))
        cut -= (cut - fed_) % unitSize_; // whole characters
    const qint64 markupEnd = scanMarkup(cut);
    if (markupEnd < cut) {
        cut = markupEnd;
        fedEndsAtDataEnd_ = false;
    }
    bool undecodable = false;
    if (checkUtf8_ && cut > fed_) {
        const qint64 whole = wholeUtf8End(fed_, cut, &undecodable);
        if (whole < cut && (whole > fed_ || undecodable)) {
            cut = whole;
            fedEndsAtDataEnd_ = false;
        }
    }
    if (cut == fed_ && !allFed_) {
        // The reader has read every byte before those it cannot be given.
        if (undecodable) {
            undecodable_ = true;
            refusal_ = QStringLiteral("Encountered incorrectly encoded content.");
            return false;
        }
        if (markupStop_ == fed_) {
            refusal_ = markupStopKind_ == MarkupLimit::Kind::Attributes
                ? QStringLiteral("A start tag has more than %1 attributes.").arg(maximumAttributes)
                : QStringLiteral("A document type declaration has an internal subset.");
            return false;
        }
    }
    feed(cut);
    return true;
}

void XmlFileReader::feed(qint64 cut)
{
    if (cut > fed_) {
        reader_.addData(QByteArray(window_.constData() + (fed_ - windowStart_), static_cast<int>(cut - fed_)));
        fed_ = cut;
    }
    if (fed_ == windowStart_ + window_.size() && deviceAtEnd_)
        allFed_ = true;
}

qint64 XmlFileReader::wholeUtf8End(qint64 from, qint64 to, bool* undecodable)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(window_.constData());
    const qint64 windowEnd = windowStart_ + window_.size();
    qint64 p = from;
    while (p < to) {
        const unsigned char c = bytes[p - windowStart_];
        if (c < 0x80) {
            if (c == '\n') {
                if (!fedAfterCr_)
                    ++fedLines_;
                fedColumn_ = 0;
                fedAfterCr_ = false;
            } else if (c == '\r') {
                ++fedLines_;
                fedColumn_ = 0;
                fedAfterCr_ = true;
            } else {
                ++fedColumn_;
                fedAfterCr_ = false;
            }
            ++p;
            continue;
        }
        const int length = utf8SequenceLength(bytes + (p - windowStart_), static_cast<std::size_t>(windowEnd - p));
        if (length == 0) {
            *undecodable = true;
            return p;
        }
        if (length < 0) {
            // A character that the end of the file cuts off: the reader
            // finds the file broken off there.
            return deviceAtEnd_ ? to : p;
        }
        if (p + length > to)
            return p; // the piece ends between whole characters
        fedColumn_ += length == 4 ? 2 : 1; // characters beyond 16 bits count as two
        fedAfterCr_ = false;
        p += length;
    }
    return to;
}

qint64 XmlFileReader::scanMarkup(qint64 to)
{
    if (markupStop_ >= 0)
        return qMin(markupStop_, to);
    // Markup of 32 bits is not followed: the reader stops at the
    // declaration, before any of it is read (markupShowsIn).
    if (markupUnits_ == MarkupUnits::Wider)
        return to;
    const auto* bytes = reinterpret_cast<const unsigned char*>(window_.constData());
    qint64 p = scanned_;
    for (; p + unitSize_ <= to; p += unitSize_) {
        const unsigned char* at = bytes + (p - windowStart_);
        const char32_t c = unitSize_ == 1 ? at[0] : bigEndian_ ? (at[0] << 8 | at[1]) : (at[1] << 8 | at[0]);
        const MarkupLimit::Kind limit = followMarkup(attributeCounter_, c, 0);
        if (limit != MarkupLimit::Kind::None) {
            markupStop_ = p;
            markupStopKind_ = limit;
            return p;
        }
    }
    scanned_ = p;
    return to;
}

bool XmlFileReader::decideEncoding()
{
    laneDecided_ = true;
    const QStringView encoding = reader_.documentEncoding();
    const bool utf8 = markupUnits_ == MarkupUnits::Bytes && namesUtf8(encoding);
    fastLane_ = utf8;
    checkUtf8_ = utf8;
    return markupShowsIn(firstBytes_.constData(), firstBytes_.size(), encoding);
}

QXmlStreamReader::TokenType XmlFileReader::readNext()
{
    // After its last error the stream reader stays where it stopped: asked
    // again, it would try the rest once more and move its position.
    if (stopped_)
        return QXmlStreamReader::Invalid;
    const QXmlStreamReader::TokenType token = nextToken();
    stopped_ = token == QXmlStreamReader::Invalid;
    return token;
}

QXmlStreamReader::TokenType XmlFileReader::nextToken()
{
    if (pending_) {
        pending_ = false;
        return counted(reader_.tokenType());
    }
    for (;;) {
        const QXmlStreamReader::TokenType token = reader_.readNext();
        const bool resumed = resumed_;
        resumed_ = false;
        const bool premature =
            token == QXmlStreamReader::Invalid && reader_.error() == QXmlStreamReader::PrematureEndOfDocumentError;
        if (premature && resumed)
            continue; // its first answer once given more after it ended the document
        // Where its data ends after the root, the stream reader takes that
        // for the end of the document: what follows in the file is read too.
        if ((premature || token == QXmlStreamReader::EndDocument) && !allFed_) {
            if (feedMore()) {
                resumed_ = token == QXmlStreamReader::EndDocument;
                continue;
            }
            stoppedAtUndecodable_ = undecodable_;
            reader_.raiseError(refusal_);
            return QXmlStreamReader::Invalid;
        }
        // The stream reader has read the declaration alone: in an encoding
        // whose markup does not show as it is followed, nothing more is read.
        if (token == QXmlStreamReader::StartDocument && !laneDecided_ && !decideEncoding()) {
            reader_.raiseError(markupUnits_ == MarkupUnits::Wider
                                   ? QStringLiteral("A 32-bit encoding is not read; %1.").arg(readEncodings)
                                   : QStringLiteral("Encoding %1 is not read; %2.")
                                         .arg(reader_.documentEncoding(), readEncodings));
            return QXmlStreamReader::Invalid;
        }
        return counted(token);
    }
}

QXmlStreamReader::TokenType XmlFileReader::counted(QXmlStreamReader::TokenType token)
{
    if (token == QXmlStreamReader::StartElement && ++depth_ > kMaxXmlElementDepth) {
        reader_.raiseError(QStringLiteral("Elements are nested more than %1 levels deep.").arg(kMaxXmlElementDepth));
        return QXmlStreamReader::Invalid;
    }
    if (token == QXmlStreamReader::EndElement)
        --depth_;
    return token;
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
    StreamDomBuilder builder(document);
    builder.take(reader_); // the start tag the reader stands at
    for (;;) {
        const QXmlStreamReader::TokenType token = readNext();
        if (token == QXmlStreamReader::EndDocument || token == QXmlStreamReader::Invalid)
            return builder.closeAll();
        const QDomElement done = builder.take(reader_);
        if (!builder.building())
            return done;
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
    qint64 pos = fed_; // after the last element taken
    qint64 newlines = 0;
    qint64 tail = 0;
    std::size_t taken = 0;
    // The window, held in locals and looked at again only where it is
    // refilled. Its bytes are followed by a '\0' (a QByteArray's are), which
    // is no XML space, digit or markup: the loops over spaces and digits
    // stop at the window's end without a bound of their own, and only where
    // one stops there is the window refilled (keeping the bytes from pos on)
    // and the loop resumed.
    const char* data = nullptr;
    qint64 base = 0;
    qint64 end = 0;
    const auto look = [&] {
        data = window_.constData();
        base = windowStart_;
        end = base + window_.size();
    };
    look();
    const auto at = [&](qint64 p) { return data[p - base]; };
    // Whether the window holds the bytes before p, refilled when it does not.
    const auto reaches = [&](qint64 p) {
        if (p <= end)
            return true;
        const bool reached = ensure(pos, p);
        look();
        return reached;
    };
    // At the window's end (its '\0'), once more of the file is in it.
    const auto refilledAt = [&](qint64 p) { return p == end && reaches(p + 1); };
    const auto literal = [&](qint64 p, std::string_view text) {
        return reaches(p + static_cast<qint64>(text.size()))
            && std::memcmp(data + (p - base), text.data(), text.size()) == 0;
    };
    // A decimal of at least one digit, as the conversion of a DATA field
    // reads it: 0 when it does not fit in 32 bits.
    const auto number = [&](qint64& p, quint32& value) {
        constexpr quint64 tooLarge = 0xFFFFFFFFull + 1;
        const qint64 first = p;
        quint64 accumulated = 0;
        for (;;) {
            const char c = at(p);
            if (isDigit(c)) {
                accumulated = qMin(accumulated * 10 + static_cast<quint64>(c - '0'), tooLarge);
                ++p;
            } else if (!refilledAt(p)) {
                break;
            }
        }
        value = accumulated == tooLarge ? 0 : static_cast<quint32>(accumulated);
        return p > first;
    };
    for (;;) {
        qint64 p = pos;
        qint64 gapNewlines = 0;
        qint64 lineStart = -1;
        for (;;) {
            const char c = at(p);
            if (c == ' ' || c == '\t') {
                ++p;
            } else if (c == '\n' || c == '\r') {
                // LF, CR LF and a lone CR each end a line.
                if (c == '\r' && reaches(p + 2) && at(p + 1) == '\n')
                    ++p;
                ++gapNewlines;
                lineStart = ++p;
            } else if (!refilledAt(p)) {
                break;
            }
        }
        DataPair pair;
        if (!literal(p, dataStart))
            break;
        p += static_cast<qint64>(dataStart.size());
        if (!number(p, pair.first) || at(p) != ' ') // number stops at a byte of the window or its '\0'
            break;
        ++p;
        if (!number(p, pair.second) || !literal(p, dataEnd))
            break;
        p += static_cast<qint64>(dataEnd.size());
        pairs.push_back(pair);
        ++taken;
        if (gapNewlines > 0) {
            newlines += gapNewlines;
            tail = p - lineStart;
        } else {
            tail += p - pos;
        }
        pos = p;
    }
    if (taken > 0) {
        skips_.push_back({reader_.characterOffset(), newlines, tail});
        scanned_ = pos; // whole elements, after which the markup stands in content again
        skippedNewlines_ += newlines;
        if (checkUtf8_) {
            fedLines_ += newlines;
            fedColumn_ = newlines > 0 ? tail : fedColumn_ + tail;
        }
        fed_ = pos;
    }
    return taken;
}

void XmlFileReader::fileLocation(qint64* line, qint64* column) const
{
    if (stoppedAtUndecodable_) {
        *line = fedLines_ + 1;
        *column = fedColumn_;
        return;
    }
    // The reader counts lines up to the token it stands in, which begins
    // after every run it skipped: the file has each run's line ends more.
    *line = reader_.lineNumber() + skippedNewlines_;
    // Its column counts the characters since its last line start (which
    // may lie ahead of where it stands, inside a token it found cut off).
    // The runs skipped after that start lie on the same line of the file,
    // up to the latest that holds a line end of its own.
    const qint64 offset = reader_.characterOffset();
    const qint64 lineStart = offset - reader_.columnNumber();
    qint64 c = reader_.columnNumber();
    qint64 laterRuns = 0;
    for (auto skip = skips_.rbegin(); skip != skips_.rend() && skip->offset > lineStart; ++skip) {
        if (skip->newlines > 0) {
            c = skip->tail + (offset - skip->offset);
            break;
        }
        laterRuns += skip->tail;
    }
    *column = c + laterRuns;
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
