#pragma once

#include "common/xmlmarkup.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QtGlobal>

#include <cstddef>
#include <vector>

class QIODevice;

// The two numbers of a DATA element of the system's files ("first second":
// step and count in a spectra file, channel and count in a document file).
struct DataPair {
    quint32 first = 0;
    quint32 second = 0;

    bool operator==(const DataPair& other) const { return first == other.first && second == other.second; }
};

// The pair of a DATA text: the text split at single blanks, empty fields
// kept; the first field and the second read as unsigned 32-bit decimals, each
// 0 when it is no such number or (the second) missing.
DataPair dataPairFromText(const QString& text);

// Reads an XML file as a stream of tokens (QXmlStreamReader), a block of the
// device at a time: memory stays small whatever the size of the file, and a
// file that breaks off is read up to the point where it breaks.
//
// Files of the system hold up to millions of DATA elements. For those the
// reader has a fast lane: right after the end tag of a DATA element the
// caller may ask for the plain DATA elements that follow it as siblings
// ("<DATA>digits digits</DATA>" with only XML white space between them, in an
// ASCII-compatible encoding). They are read straight from the bytes and never
// reach the stream reader; the pairs are those dataPairFromText gives for
// them. The lane is taken only where the stream reader has consumed exactly
// the bytes up to that end tag and stands in element content, so what the
// stream reader sees is the file less whole elements: it reports every other
// token, and every error, as it would for the whole file. Error positions are
// those a stream reader given the whole file reports, in the file's own lines
// (ended by LF, CR LF or a lone CR) and columns.
//
// A file read as UTF-8 is checked while it is fed to the stream reader: the
// reader gets the bytes up to the first that are no UTF-8 and stops there
// with an error at that byte's line and column, so every token before the
// damage is read (a stream reader given the piece that holds such a byte
// drops the whole piece).
//
// Elements nested deeper than kMaxXmlElementDepth (common/xmldepth.h) are an
// error at the start tag that goes too deep: what comes before it is read,
// and nothing deeper reaches the caller, so time and stack stay in
// proportion to the file.
//
// A start tag of more than maximumAttributes attributes is an error at the
// attribute beyond them, found while the file is fed: the stream reader
// compares every attribute of a tag with each before it, so such a tag
// would cost time with the square of its size. The system's files give an
// element at most one attribute. So is a document type declaration with an
// internal subset, at its "[": the entities and default attributes it may
// declare would let the stream reader expand a small file without bound
// (each reference to an entity up to thousands of characters, each element
// given the declared attributes). One without an internal subset is read.
// The markup is followed in the bytes the file is fed in, which show it for
// UTF-8, UTF-16 and encodings of one byte per character that keep ASCII
// (markupShowsIn, common/xmlmarkup.h); a file in any other encoding (UTF-7,
// EBCDIC, UTF-32, several bytes per character) is an error at its
// declaration, past which nothing is read.
//
// Names are read without namespace processing, as the system's DOM reading
// does.
class XmlFileReader {
public:
    static constexpr int maximumAttributes = kMaxXmlAttributes;

    // device must be open for reading and outlive the reader.
    explicit XmlFileReader(QIODevice* device);
    XmlFileReader(const XmlFileReader&) = delete;
    XmlFileReader& operator=(const XmlFileReader&) = delete;

    // The stream reader, for the current token's name, text and attributes.
    // Move on only through this class.
    const QXmlStreamReader& xml() const { return reader_; }
    // The current token's name (qualified, as no namespaces are processed).
    QStringRef name() const { return reader_.qualifiedName(); }

    QXmlStreamReader::TokenType readNext();
    // True at the next child element of the current element; false at the
    // current element's end (or the document's) and on an error.
    bool readNextStartElement();
    // At a start tag: moves to the element's end tag, past everything inside.
    void skipCurrentElement();
    // At a start tag: calls read(name) at the first child element of each
    // name; read reads the element and returns true, or returns false having
    // read nothing, and the element is passed over. Later children of a name
    // met before are passed over. The reader then stands at the element's
    // end tag (or at an error).
    template <typename Read>
    void readFirstChildren(Read&& read);
    // At a start tag: the text of every text and CDATA section inside the
    // element, descendants included, in document order; the reader then
    // stands at the element's end tag (or at an error).
    QString readElementText();
    // At a start tag: the element with its attributes, child elements and
    // text, built in document (not appended to anything); the reader then
    // stands at its end tag. Text is kept as the system's DOM reading keeps
    // it (domDropsText, common/xmlfile.h); comments and processing
    // instructions are left out. On an error the element holds what was read
    // up to it. Time is in proportion to the element's size.
    QDomElement readElementAsDom(QDomDocument& document);

    // At the end tag of a DATA element: appends the pairs of the plain DATA
    // elements that follow it as its next siblings (the fast lane above), and
    // returns how many it took; 0 when none could be taken this way, in which
    // case the reader goes on with them as with any token.
    std::size_t takeDataRun(std::vector<DataPair>& pairs);

    // True once the file proved not to be well-formed XML (it may break off).
    bool hasError() const { return reader_.hasError(); }
    // The parser's text for the error.
    QString errorString() const { return reader_.errorString(); }
    // Where reading stopped: line (from 1) and column (from 0) in the file.
    qint64 lineNumber() const;
    qint64 columnNumber() const;

private:
    // From a start tag to its end tag (or an error), calling onText with
    // the text of every text and CDATA node inside.
    template <typename OnText>
    void walkElement(OnText&& onText);

    // A run of bytes the stream reader never saw: where it would have begun
    // in the characters the reader read, and what it spanned.
    struct Skip {
        qint64 offset;
        qint64 newlines;
        qint64 tail; // characters after its last line end (all of it without one)
    };

    bool ensure(qint64 keepFrom, qint64 end);
    bool feedMore();
    void feed(qint64 cut);
    qint64 wholeUtf8End(qint64 from, qint64 to, bool* undecodable);
    qint64 scanMarkup(qint64 to);
    std::size_t scanRun(std::vector<DataPair>& pairs);
    void fileLocation(qint64* line, qint64* column) const;
    bool decideEncoding();
    QXmlStreamReader::TokenType nextToken();
    QXmlStreamReader::TokenType counted(QXmlStreamReader::TokenType token);

    QIODevice* device_;
    QXmlStreamReader reader_;
    QByteArray window_;      // bytes of the file from windowStart_ on
    qint64 windowStart_ = 0; // file offset of window_[0]
    bool deviceAtEnd_ = false;
    qint64 fed_ = 0;          // file offset up to which bytes went to the reader or were skipped
    bool allFed_ = false;     // the whole file went to the reader
    bool fedEndsAtDataEnd_ = false; // the last bytes fed were "</DATA>"
    bool pending_ = false;    // the current token was read ahead and is not yet handed out
    bool stopped_ = false;    // at the error where reading ended
    bool resumed_ = false;    // fed more after the stream reader had ended the document
    bool fastLane_ = false;        // decided at the start of the document
    bool laneDecided_ = false;
    std::vector<Skip> skips_;
    qint64 skippedNewlines_ = 0;
    int depth_ = 0; // elements open at the current token

    // Checking UTF-8: whether the bytes fed so far (skipped runs included)
    // are checked, and where they end in the file's lines and columns.
    bool checkUtf8_ = false;
    bool undecodable_ = false; // the bytes at fed_ are no UTF-8, and the reader read all before
    qint64 fedLines_ = 0;      // line ends
    qint64 fedColumn_ = 0;     // characters after the last line end
    bool fedAfterCr_ = false;  // the last byte fed was a CR
    bool stoppedAtUndecodable_ = false;

    // Following the markup: characters of unitSize_ bytes (2 for a 16-bit
    // encoding), read up to scanned_.
    QByteArray firstBytes_; // which show the encoding until a declaration names one
    MarkupUnits markupUnits_ = MarkupUnits::Bytes;
    int unitSize_ = 1;
    bool bigEndian_ = false;
    qint64 scanned_ = 0;
    AttributeCounter attributeCounter_;
    qint64 markupStop_ = -1; // offset where the markup goes beyond the limits
    MarkupLimit::Kind markupStopKind_ = MarkupLimit::Kind::None;

    QString refusal_; // why the bytes at fed_ are not fed
};

template <typename Read>
void XmlFileReader::readFirstChildren(Read&& read)
{
    QStringList seen;
    while (readNextStartElement()) {
        const QString tag = name().toString();
        if (seen.contains(tag) || !read(tag))
            skipCurrentElement();
        seen << tag;
    }
}
