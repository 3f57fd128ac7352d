#include "common/xmldepth.h"
#include "common/xmlfilereader.h"
#include "tests/support/hostilemarkup.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QTextCodec>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What reading a whole file gives: every DATA pair in document order (each
// DATA anywhere, as long as it is complete), the other tokens by type, and
// where reading stopped.
struct Reading {
    std::vector<DataPair> pairs;
    std::vector<int> otherTokens;
    bool error = false;
    qint64 line = 0;
    qint64 column = 0;
    std::size_t laneTaken = 0;
};

// The first element inside the root of a file, read with readElementAsDom,
// and the reader's error after it (empty without one).
struct ElementRead {
    QDomElement element;
    QString error;
};

ElementRead firstChildReadAsDom(const QByteArray& file, QDomDocument& document)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    XmlFileReader reader(&buffer);
    ElementRead read;
    if (reader.readNextStartElement() && reader.readNextStartElement())
        read.element = reader.readElementAsDom(document);
    if (reader.hasError())
        read.error = reader.errorString();
    return read;
}

Reading readAll(QIODevice* device, bool useLane)
{
    XmlFileReader reader(device);
    Reading reading;
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::StartElement && reader.name() == QLatin1String("DATA")) {
            const QString text = reader.readElementText();
            if (reader.hasError())
                break;
            reading.pairs.push_back(dataPairFromText(text));
            if (useLane)
                reading.laneTaken += reader.takeDataRun(reading.pairs);
            continue;
        }
        // Blank text is left out: where the lane took elements, the blanks
        // around them arrive as one token.
        if (token != QXmlStreamReader::Characters || !reader.xml().isWhitespace())
            reading.otherTokens.push_back(token);
    }
    reading.error = reader.hasError();
    reading.line = reader.lineNumber();
    reading.column = reader.columnNumber();
    return reading;
}

Reading readAll(const QByteArray& bytes, bool useLane)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readAll(&buffer, useLane);
}

// A file that hands out at most chunk bytes a read, so that the reader's
// window ends wherever the reader asked for more.
class TricklingFile : public QIODevice {
public:
    TricklingFile(const QByteArray& bytes, qint64 chunk) : bytes_(bytes), chunk_(chunk)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 size = qMin(qMin(maxSize, chunk_), bytes_.size() - at_);
        std::memcpy(data, bytes_.constData() + at_, static_cast<std::size_t>(size));
        at_ += size;
        return size;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 chunk_;
    qint64 at_ = 0;
};

bool operator==(const Reading& a, const Reading& b)
{
    return a.pairs == b.pairs && a.otherTokens == b.otherTokens && a.error == b.error && a.line == b.line
        && a.column == b.column;
}

// Makes one line for each step from the first number up to but not including the second. The
// second value wraps at 1000: step 400 gives 400 200, from 1200 % 1000.
QByteArray dataLines(int from, int to, const char* indent = "        ", const char* lineEnd = "\n")
{
    QByteArray text;
    for (int step = from; step < to; ++step)
        text += indent + ("<DATA>" + QByteArray::number(step) + ' ' + QByteArray::number(step * 3 % 1000))
            + "</DATA>" + lineEnd;
    return text;
}

QByteArray spectrumFile(const QByteArray& data, const char* lineEnd = "\n")
{
    return QByteArray("<?xml version='1.0' encoding='utf-8'?>") + lineEnd + "<OSTREL>" + lineEnd + "    <SPECTRUM>"
        + lineEnd + data + "    </SPECTRUM>" + lineEnd + "</OSTREL>" + lineEnd;
}

struct Position {
    qint64 line = 0;
    qint64 column = 0;
    bool operator==(const Position& other) const { return line == other.line && column == other.column; }
};

std::ostream& operator<<(std::ostream& out, const Position& position)
{
    return out << position.line << ':' << position.column;
}

// Where reading stops for a stream reader given the whole file at once.
Position plainReaderStop(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd())
        reader.readNext();
    return {reader.lineNumber(), reader.columnNumber()};
}

// The line and column of the byte at offset in UTF-8 text: lines end at LF,
// CR LF or a lone CR; a column counts the characters (UTF-16 units) before
// it on its line.
Position positionOf(const QByteArray& bytes, int offset)
{
    Position position{1, 0};
    int lineStart = 0;
    for (int i = 0; i < offset; ++i) {
        if (bytes[i] == '\n' || bytes[i] == '\r') {
            if (bytes[i] == '\r' && i + 1 < offset && bytes[i + 1] == '\n')
                ++i;
            ++position.line;
            lineStart = i + 1;
        }
    }
    position.column = QString::fromUtf8(bytes.mid(lineStart, offset - lineStart)).size();
    return position;
}

// The element as the system's DOM reading gives it: name, attributes, text
// and CDATA nodes, child elements; comments and instructions left out.
QString described(const QDomElement& element)
{
    QString text = element.tagName() + '(';
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i)
        text += attributes.item(i).nodeName() + '=' + attributes.item(i).nodeValue() + ' ';
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isElement())
            text += described(node.toElement());
        else if (node.isCDATASection())
            text += "[cdata:" + node.nodeValue() + ']';
        else if (node.isText())
            text += "[text:" + node.nodeValue() + ']';
    }
    return text + ')';
}

} // namespace

TEST(XmlFileReader, DataTextsGiveTheirFirstTwoFieldsAsUnsigned)
{
    struct Case {
        const char* text;
        quint32 first, second;
    };
    // Fields are split at single spaces, so a double or leading space makes an empty field, which
    // counts as 0. A field that is no unsigned 32-bit number also gives 0: 4294967296 is one too
    // large. Leading zeros stay decimal, 010 is 10.
    const Case cases[] = {
        {"5 10", 5, 10},
        {"5  7", 5, 0},
        {"5", 5, 0},
        {"", 0, 0},
        {"-1 4", 0, 4},
        {"4294967295 4294967296", 4294967295u, 0},
        {"3000000000 2147483648", 3000000000u, 2147483648u},
        {"x 9", 0, 9},
        {"7 8 9", 7, 8},
        {" 5 6", 0, 5},
        {"007 010", 7, 10},
    };
    for (const Case& c : cases) {
        const DataPair pair = dataPairFromText(QString::fromLatin1(c.text));
        EXPECT_EQ(pair.first, c.first) << c.text;
        EXPECT_EQ(pair.second, c.second) << c.text;
    }
}

// The fast lane leaves out only whole plain DATA elements: every pair, every
// other token and every error position are what the reader gives without it.
TEST(XmlFileReader, TheFastLaneReadsWhatTheStreamReaderReads)
{
    QByteArray oddForms;
    // Each block has 499 plain lines and 7 odd elements, 506 pairs, with the empty DATA element
    // counted as 0 0.
    for (int block = 0; block < 40; ++block)
        oddForms += dataLines(block * 500, block * 500 + 499)
            + "        <DATA a='1'>7 7</DATA><DATA>+5 6</DATA><DATA> 8 9</DATA><DATA>4294967296 00012</DATA>"
              "<DATA>1<!-- 2 -->3 4</DATA><DATA><![CDATA[11 12]]></DATA><DATA/>\n";
    QByteArray lookalikes;
    // One real DATA per line; the tags in the comment, the CDATA section and the instruction must
    // not start or end an element, so 3000 pairs are expected.
    for (int i = 0; i < 3000; ++i)
        lookalikes += "        <DATA>" + QByteArray::number(i) + " 1</DATA><!-- </DATA> <DATA>9 9</DATA> -->"
            "<![CDATA[</DATA><DATA>8 8</DATA>]]><?pi </DATA><DATA>7 7</DATA>?>\n";
    QByteArray utf16;
    {
        const QString text = QString::fromLatin1(spectrumFile(dataLines(0, 20000)))
                                 .replace("encoding='utf-8'", "encoding='utf-16'");
        utf16 = QTextCodec::codecForName("UTF-16")->fromUnicode(text);
    }
    QByteArray brokenLater = spectrumFile(dataLines(0, 30000) + "        <DATA>1 2</DAT>\n" + dataLines(0, 10));
    QByteArray truncated = spectrumFile(dataLines(0, 30000));
    // The closing tags take 26 bytes and the last DATA end tag with its line end 8, so 6 more go
    // from the text: 29999 997 becomes 299. That element is incomplete, which leaves 29999 pairs.
    truncated.chop(40);

    struct Case {
        const char* name;
        QByteArray file;
        std::size_t pairs;
        bool error;
    };
    // Cases 0, 1 and 5 are picked by index further down, so the order matters.
    const Case cases[] = {
        {"a long plain run", spectrumFile(dataLines(0, 100000)), 100000, false},
        {"Windows line ends", spectrumFile(dataLines(0, 50000, "    ", "\r\n"), "\r\n"), 50000, false},
        {"no indentation", spectrumFile(dataLines(0, 50000, "", "")), 50000, false},
        {"odd forms between runs", spectrumFile(oddForms), 40 * 506, false},
        {"end tags inside comments, CDATA and instructions", spectrumFile(lookalikes), 3000, false},
        {"a 16-bit encoding", utf16, 20000, false},
        {"an element broken after a run", brokenLater, 30000, true},
        {"a file cut off in a run", truncated, 29999, true},
        {"utf-8 before a run",
         spectrumFile("        <LABEL>Z\xc3\xbcrich \xf0\x9f\x98\x80</LABEL>\n" + dataLines(0, 20000)), 20000, false},
    };
    for (const Case& c : cases) {
        const Reading plain = readAll(c.file, false);
        const Reading lane = readAll(c.file, true);
        EXPECT_EQ(plain.pairs.size(), c.pairs) << c.name;
        EXPECT_EQ(plain.error, c.error) << c.name;
        EXPECT_TRUE(lane.pairs == plain.pairs) << c.name;
        EXPECT_EQ(lane.otherTokens, plain.otherTokens) << c.name;
        EXPECT_EQ(lane.error, plain.error) << c.name;
        EXPECT_EQ(lane.line, plain.line) << c.name;
        EXPECT_EQ(lane.column, plain.column) << c.name;
    }
    // The lane does take the plain runs.
    EXPECT_GT(readAll(cases[0].file, true).laneTaken, 99000u);
    EXPECT_GT(readAll(cases[1].file, true).laneTaken, 49000u);
    // In the 16-bit file the lane takes nothing and the stream reader supplies all 20000 pairs.
    EXPECT_EQ(readAll(cases[5].file, true).laneTaken, 0u);
}

// The lane reads alike wherever the reader's window ends in a run, here at
// every byte of its elements (a file read one byte at a time) and in a few
// other chunks, and wherever the file itself ends in a run.
TEST(XmlFileReader, TheFastLaneReadsAlikeWhereverTheWindowOrTheFileEnds)
{
    // Runs longer than the reader reads ahead of what it feeds, in every
    // form of indentation, line end and number.
    QByteArray forms;
    for (int block = 0; block < 100; ++block)
        forms += dataLines(block * 100, block * 100 + 20, "\t ", "\r\n") + dataLines(0, 20, "", "\r")
            + "<DATA>99999999999 4294967295</DATA> <DATA>0000000000000000000042 4294967296</DATA>\n"
            + dataLines(0, 20, "  ", "\n\n") + dataLines(0, 20, "", "") + (block == 49 ? "<X/>\n" : "");
    for (const QByteArray& file : {spectrumFile(forms), spectrumFile(forms + "<DATA>1 2</DATAX>\n")}) {
        SCOPED_TRACE(file.endsWith("</OSTREL>\n") ? "whole" : "broken after the runs");
        const Reading plain = readAll(file, false);
        // Read whole, the file lies in the window at once.
        const Reading buffered = readAll(file, true);
        EXPECT_TRUE(buffered == plain);
        EXPECT_GT(buffered.laneTaken, plain.pairs.size() / 2);
        for (const qint64 chunk : {1, 7, 4099}) {
            SCOPED_TRACE(chunk);
            TricklingFile trickling(file, chunk);
            const Reading lane = readAll(&trickling, true);
            EXPECT_TRUE(lane == plain);
            // The lane goes on past the window's end as if it were not there.
            EXPECT_EQ(lane.laneTaken, buffered.laneTaken);
        }
    }

    // A file cut off at every byte of its last elements, the run reaching
    // up to the cut.
    const QByteArray run = spectrumFile(dataLines(0, 1000, "", "\r\n") + dataLines(0, 1000, " ", "\r"));
    const int runEnd = run.indexOf("    </SPECTRUM>");
    for (int cut = runEnd - 30; cut <= runEnd + 2; ++cut) {
        SCOPED_TRACE(cut);
        const QByteArray file = run.left(cut);
        const Reading lane = readAll(file, true);
        EXPECT_TRUE(lane == readAll(file, false));
        EXPECT_GT(lane.laneTaken, 1500u);
    }
}

TEST(XmlFileReader, AnErrorIsPlacedAtItsLineAndColumnInTheFile)
{
    // Line 4 + 50000 holds the broken end tag, after a run the lane took.
    const QByteArray file = spectrumFile(dataLines(0, 50000) + "        <DATA>1 2</DATAX>\n");
    const Reading lane = readAll(file, true);
    EXPECT_GT(lane.laneTaken, 0u);
    EXPECT_TRUE(lane.error);
    EXPECT_EQ(lane.line, 4 + 50000);
    // The parser stops just after the end tag it cannot match.
    EXPECT_EQ(lane.column, QByteArray("        <DATA>1 2</DATAX>").size());
}

TEST(XmlFileReader, ElementsAreReadWithTheirTextAndChildren)
{
    QBuffer buffer;
    buffer.setData("<R><DEVICE ID='3'><SN>a&amp;b</SN><!-- no --><NAME><![CDATA[<x>]]> y</NAME></DEVICE>"
                   "<T>1<B>2</B>3</T><S><DATA>1 2</DATA></S><U/></R>");
    buffer.open(QIODevice::ReadOnly);
    XmlFileReader reader(&buffer);
    ASSERT_TRUE(reader.readNextStartElement());
    ASSERT_TRUE(reader.readNextStartElement());
    QDomDocument document;
    // Leaves the reader at the end of DEVICE, so the next start element is T.
    const QDomElement device = reader.readElementAsDom(document);
    EXPECT_EQ(device.tagName(), "DEVICE");
    EXPECT_EQ(device.attribute("ID"), "3");
    EXPECT_EQ(device.firstChildElement("SN").text(), "a&b");
    EXPECT_EQ(device.firstChildElement("NAME").text(), "<x> y");
    EXPECT_EQ(device.childNodes().count(), 2);
    ASSERT_TRUE(reader.readNextStartElement());
    // The text of the child B is included: 1, 2 and 3 are joined.
    EXPECT_EQ(reader.readElementText(), "123");
    ASSERT_TRUE(reader.readNextStartElement());
    reader.skipCurrentElement();
    EXPECT_EQ(reader.xml().tokenType(), QXmlStreamReader::EndElement);
    EXPECT_EQ(reader.name(), QLatin1String("S"));
    ASSERT_TRUE(reader.readNextStartElement());
    EXPECT_EQ(reader.name(), QLatin1String("U"));
    // Moves to the end tag of U; otherwise the next call would stop there instead of at the end of
    // R.
    reader.skipCurrentElement();
    EXPECT_FALSE(reader.readNextStartElement());
    EXPECT_EQ(reader.readNext(), QXmlStreamReader::EndDocument);
    EXPECT_FALSE(reader.hasError());
}

// A byte that is no UTF-8 ends reading there: every element before it is
// read, in whichever piece of the file it lies, and the error names its line
// and column.
TEST(XmlFileReader, ReadingStopsAtTheFirstByteThatIsNoUtf8)
{
    const QByteArray early = spectrumFile(dataLines(0, 60) + "        <DATA>60 1\xff" "0</DATA>\n" + dataLines(61, 1000));
    const QByteArray late = spectrumFile(dataLines(0, 20000) + "        <DATA>20000 \xff</DATA>\n" + dataLines(0, 10));
    const QByteArray windows = spectrumFile(dataLines(0, 20000, "    ", "\r\n") + "<DATA>\xc3\xbc\xf0\x9f\x98\x80 1\xc0\xaf</DATA>",
                                      "\r\n");
    const QByteArray inComment =
        spectrumFile(dataLines(0, 20000) + "        <!-- a\n b\r c \xed\xa0\x80 -->\n" + dataLines(0, 10));
    const QByteArray inName = spectrumFile(dataLines(0, 20000) + "        <DAT\xe2\x82x>\n");
    struct Case {
        const char* name;
        QByteArray file;
        const char* badBytes; // from the first byte that is no UTF-8
        std::size_t pairs;
    };
    const Case cases[] = {
        {"0xFF in an early DATA", early, "\xff", 60},
        {"0xFF in a late DATA", late, "\xff", 20000},
        {"an overlong form after characters beyond 16 bits, CR LF line ends", windows, "\xc0\xaf", 20000},
        {"a surrogate in a comment over several lines", inComment, "\xed\xa0", 20000},
        {"a sequence broken off in a tag name", inName, "\xe2\x82x", 20000},
    };
    for (const Case& c : cases) {
        const int bad = c.file.indexOf(c.badBytes);
        for (const bool useLane : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (useLane ? ", fast lane" : ""));
            const Reading reading = readAll(c.file, useLane);
            EXPECT_EQ(reading.pairs.size(), c.pairs);
            EXPECT_TRUE(reading.error);
            EXPECT_EQ((Position{reading.line, reading.column}), positionOf(c.file, bad));
        }
    }
    EXPECT_GT(readAll(late, true).laneTaken, 19000u);

    QBuffer buffer;
    buffer.setData(early);
    buffer.open(QIODevice::ReadOnly);
    XmlFileReader reader(&buffer);
    while (reader.readNext() != QXmlStreamReader::Invalid) {
    }
    EXPECT_EQ(reader.errorString(), "Encountered incorrectly encoded content.");
}

// The check holds only where the reader decodes UTF-8.
TEST(XmlFileReader, BytesBeyondAsciiOfAnotherEncodingAreText)
{
    QByteArray latin1 = spectrumFile("        <LABEL>Z\xfcrich \xff</LABEL>\n" + dataLines(0, 20000));
    latin1.replace("encoding='utf-8'", "encoding='ISO-8859-1'");
    QByteArray cutInCharacter = spectrumFile(dataLines(0, 2000) + "        <LABEL>\xf0\x9f");
    cutInCharacter.chop(cutInCharacter.size() - cutInCharacter.indexOf("\xf0\x9f") - 2);
    for (const bool useLane : {false, true}) {
        SCOPED_TRACE(useLane ? "fast lane" : "stream reader");
        const Reading whole = readAll(latin1, useLane);
        EXPECT_FALSE(whole.error);
        EXPECT_EQ(whole.pairs.size(), 20000u);
        // A file that ends inside a character breaks off there.
        const Reading cut = readAll(cutInCharacter, useLane);
        EXPECT_TRUE(cut.error);
        EXPECT_EQ((Position{cut.line, cut.column}), plainReaderStop(cutInCharacter));
    }
}

// Where a file breaks off or is damaged, both lanes stop where a stream
// reader given the whole file stops, whatever ends its lines.
TEST(XmlFileReader, BothLanesStopWhereAPlainReaderOfTheWholeFileStops)
{
    const QByteArray run = dataLines(0, 20000);
    struct Case {
        const char* name;
        QByteArray file;
    };
    const Case cases[] = {
        {"a lone CR before a cut-off comment", spectrumFile(run).left(spectrumFile(run).indexOf("    </SPECTRUM>"))
                                                  + "\r<!-- cut"},
        {"CR line ends, a cut-off comment", (spectrumFile(dataLines(0, 20000, "    ", "\r"), "\r") + "<!-- a\r b")},
        {"CR LF line ends, a broken end tag",
         spectrumFile(dataLines(0, 20000, "    ", "\r\n") + "    <DATA>1 2</DATAX>\r\n", "\r\n")},
        {"mixed line ends", spectrumFile(dataLines(0, 10000, "", "\r") + dataLines(0, 10000, "", "\r\n")
                                         + dataLines(0, 10000, "", "\n") + "<DATA>1 2</DATAX>")},
        {"a comment cut off on the line where a run ends",
         spectrumFile(run).left(spectrumFile(run).indexOf("\n    </SPECTRUM>")) + "<!-- a\n b\n c"},
        {"CDATA cut off after a run on one line", spectrumFile(dataLines(0, 20000, "", "") + "<![CDATA[x\n\ny")},
        {"an instruction cut off after runs between other elements",
         spectrumFile(dataLines(0, 20000) + "<X/>\n" + dataLines(0, 20000) + "<?pi a\r\n")},
        {"a file cut off in a run", spectrumFile(run).left(spectrumFile(run).size() / 2)},
        {"text after the root", spectrumFile(run) + "junk"},
        // The stream reader ends the document where its data ends after the
        // root: the first piece it gets here.
        {"text after a root that ends with the first piece", "<R>" + QByteArray(4096 - 7, ' ') + "</R>junk"},
        {"an element after a root that ends with the first piece", "<R>" + QByteArray(4096 - 9, ' ') + "</R>  <R/>"},
    };
    for (const Case& c : cases) {
        const Position plain = plainReaderStop(c.file);
        for (const bool useLane : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (useLane ? ", fast lane" : ""));
            const Reading reading = readAll(c.file, useLane);
            EXPECT_TRUE(reading.error);
            EXPECT_EQ((Position{reading.line, reading.column}), plain);
            if (useLane && c.file.contains("<DATA>")) {
                EXPECT_GT(reading.laneTaken, 9000u);
            }
        }
    }
}

TEST(XmlFileReader, NestingDeeperThanTheLimitIsAnErrorAtTheTagThatGoesTooDeep)
{
    const auto nested = [](int levels) {
        QByteArray open;
        QByteArray close;
        for (int level = 0; level < levels; ++level) {
            open += "<E>\n";
            close.prepend("</E>");
        }
        return open + "<DATA>1 2</DATA>" + close;
    };
    struct Case {
        const char* name;
        QByteArray file;
        bool error;
        Position stop; // just after the start tag at depth kMaxXmlElementDepth + 1
    };
    const Case cases[] = {
        {"as deep as the limit", nested(kMaxXmlElementDepth - 1), false, {}},
        {"one level deeper", nested(kMaxXmlElementDepth), true, {kMaxXmlElementDepth + 1, 6}},
        {"10,000 levels", nested(10000), true, {kMaxXmlElementDepth + 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading reading = readAll(c.file, true);
        EXPECT_EQ(reading.error, c.error);
        EXPECT_EQ(reading.pairs.size(), c.error ? 0u : 1u);
        if (c.error) {
            EXPECT_EQ((Position{reading.line, reading.column}), c.stop);
        }
    }

    // A DOM read of an element stops there too, with what came before.
    QDomDocument document;
    const ElementRead device = firstChildReadAsDom("<R><DEVICE><SN>P1</SN>" + nested(10000) + "</DEVICE></R>", document);
    EXPECT_EQ(device.error, QStringLiteral("Elements are nested more than %1 levels deep.").arg(kMaxXmlElementDepth));
    EXPECT_EQ(device.element.firstChildElement("SN").text(), "P1");
    EXPECT_EQ(device.element.elementsByTagName("E").count(), kMaxXmlElementDepth - 2);
}

// What readElementAsDom builds is what the system's DOM reading of the whole
// file holds for the element, blank text left out alike.
TEST(XmlFileReader, ElementsReadAsDomHoldWhatTheDomReadingHolds)
{
    const QByteArray contents[] = {
        "<SN> </SN>",
        "<SN>\t\r\n </SN><NAME>&#32;</NAME><FIRMWARE>&#160;\xc2\xa0\xe2\x80\x83</FIRMWARE>",
        "<SN> <!-- c --> </SN><NAME> <!-- c -->b </NAME><FIRMWARE> <?pi x?> a</FIRMWARE>",
        "<SN> <![CDATA[ ]]> </SN><NAME><![CDATA[]]></NAME>",
        "<SN> a </SN><NAME> &amp; </NAME><MANUFACTURER>\xe2\x80\x8b</MANUFACTURER>",
        "<SN> <B> </B> <B>x</B> </SN>",
        // Text the stream reader hands out in pieces, across the end of the
        // first piece the reader is fed.
        "<SN>" + QByteArray(6000, ' ') + "</SN><NAME>" + QByteArray(3000, ' ') + 'x' + QByteArray(3000, ' ') + "</NAME>",
    };
    for (const QByteArray& content : contents) {
        SCOPED_TRACE(content.left(80).toStdString());
        const QByteArray file = "<?xml version='1.0' encoding='utf-8'?>\n<R><DEVICE ID='1'>" + content + "</DEVICE></R>\n";
        QDomDocument whole;
        ASSERT_TRUE(whole.setContent(file));
        QDomDocument document;
        const ElementRead device = firstChildReadAsDom(file, document);
        EXPECT_EQ(device.error, QString());
        EXPECT_EQ(described(device.element), described(whole.documentElement().firstChildElement("DEVICE")));
    }
}

// A start tag of more attributes than the reader checks in proportional
// time is an error at the attribute beyond them; markup that is no start
// tag counts for nothing, however many "=" it holds.
TEST(XmlFileReader, AStartTagOfTooManyAttributesIsAnErrorAtTheOneBeyond)
{
    const auto attributes = [](int count) {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += " a" + QByteArray::number(i) + "='=>'";
        return text;
    };
    const QByteArray lookalikes = "<!-- <X a='1' b=2 c=\"3\"> = = --><?pi ' = = ?><![CDATA[<X a='1' b='2'>]]>"
                                  "<T>a = b = c</T><U x=\"'=\" y='\"='/>";
    const QByteArray doctype = "<!DOCTYPE OSTREL PUBLIC \"-//a=b//EN\" 'it\"s = [ ] >.dtd'>\n";
    const QByteArray tooMany = "<X\n" + attributes(XmlFileReader::maximumAttributes + 1) + "/>";
    struct Case {
        const char* name;
        QByteArray file;
        int stop; // -1: no error
    };
    const Case cases[] = {
        {"as many as the reader takes", spectrumFile(dataLines(0, 20000) + "<X" + attributes(XmlFileReader::maximumAttributes) + "/>\n"), -1},
        {"one more", spectrumFile(dataLines(0, 20000) + tooMany), 0},
        {"after markup full of equals signs", spectrumFile(lookalikes.repeated(50) + dataLines(0, 1000) + tooMany), 0},
        {"after a document type declaration", doctype + "<OSTREL>" + lookalikes + tooMany + "</OSTREL>", 0},
        {"markup full of equals signs only", doctype + "<OSTREL>" + lookalikes.repeated(2000) + "</OSTREL>", -1},
    };
    for (const Case& c : cases) {
        for (const bool useLane : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (useLane ? ", fast lane" : ""));
            const Reading reading = readAll(c.file, useLane);
            EXPECT_EQ(reading.error, c.stop >= 0);
            if (c.stop >= 0) {
                // At the "=" of the attribute beyond.
                const int beyond = c.file.indexOf(" a" + QByteArray::number(XmlFileReader::maximumAttributes) + "=") + 1
                    + QByteArray::number(XmlFileReader::maximumAttributes).size() + 1;
                EXPECT_EQ((Position{reading.line, reading.column}), positionOf(c.file, beyond));
            }
        }
    }

    // In a 16-bit encoding too.
    const QString wide = QString::fromLatin1("<?xml version='1.0' encoding='utf-16'?><R>" + tooMany + "</R>");
    QBuffer buffer;
    buffer.setData(QTextCodec::codecForName("UTF-16")->fromUnicode(wide));
    buffer.open(QIODevice::ReadOnly);
    XmlFileReader reader(&buffer);
    while (reader.readNext() != QXmlStreamReader::Invalid) {
    }
    EXPECT_EQ(reader.errorString(),
              QStringLiteral("A start tag has more than %1 attributes.").arg(XmlFileReader::maximumAttributes));
    EXPECT_EQ(reader.lineNumber(), 2);
}

// A document type declaration with an internal subset is an error at its
// "[": nothing of what the subset declares is expanded, however much the
// file refers to it. One without a subset is read as any markup.
TEST(XmlFileReader, AnInternalSubsetIsAnErrorAtItsBracket)
{
    const QByteArray declaration = "<?xml version='1.0' encoding='utf-8'?>\n";
    const QByteArray entity = HostileMarkup::entityDeclaration(4000);
    const QByteArray defaults = HostileMarkup::defaultAttributesDeclaration("DATA", 300, 100);
    const QByteArray comments = "<!-- " + QByteArray(10000, '-').replace("--", "- ") + " -->\n";
    struct Case {
        const char* name;
        QByteArray file;
    };
    const Case cases[] = {
        {"one entity", declaration + "<!DOCTYPE OSTREL [<!ENTITY e 'x'>]>\n<OSTREL>&e;</OSTREL>\n"},
        {"0.9 MB of references to an entity",
         declaration + entity + "<OSTREL>" + QByteArray("&e;").repeated(300000) + "</OSTREL>"},
        {"default attributes of every DATA", declaration + defaults + spectrumFile(dataLines(0, 20000)).mid(declaration.size())},
        {"after the first piece the reader is fed", declaration + comments + "<!DOCTYPE OSTREL\n[]><OSTREL/>"},
        {"without a declaration", "<!DOCTYPE OSTREL [ ]><OSTREL/>"},
    };
    for (const Case& c : cases) {
        for (const bool useLane : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (useLane ? ", fast lane" : ""));
            QElapsedTimer timer;
            timer.start();
            QBuffer buffer;
            buffer.setData(c.file);
            buffer.open(QIODevice::ReadOnly);
            XmlFileReader reader(&buffer);
            int elements = 0;
            while (reader.readNextStartElement())
                ++elements;
            EXPECT_LT(timer.elapsed(), 500);
            EXPECT_EQ(elements, 0);
            EXPECT_EQ(reader.errorString(), "A document type declaration has an internal subset.");
            EXPECT_EQ((Position{reader.lineNumber(), reader.columnNumber()}), positionOf(c.file, c.file.indexOf('[')));
        }
    }

    // Without an internal subset, a reference to an entity declared
    // elsewhere is read as such.
    const QByteArray external =
        declaration + "<!DOCTYPE OSTREL SYSTEM 'ostrel[1].dtd'>\n<OSTREL>&e;" + dataLines(0, 20000) + "</OSTREL>\n";
    for (const bool useLane : {false, true}) {
        const Reading reading = readAll(external, useLane);
        EXPECT_FALSE(reading.error);
        EXPECT_EQ(reading.pairs.size(), 20000u);
        EXPECT_EQ(std::count(reading.otherTokens.begin(), reading.otherTokens.end(), QXmlStreamReader::EntityReference), 1);
    }
}

// The start elements a reader hands out up to where it stops.
QStringList startElements(XmlFileReader& reader)
{
    QStringList names;
    while (reader.readNext() != QXmlStreamReader::Invalid) {
        if (reader.xml().isStartElement())
            names << reader.name().toString();
    }
    return names;
}

// text in UTF-16 of the byte order asked for, with no byte-order mark of
// its own.
QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// The markup of a file is followed in its bytes, where it shows for UTF-8,
// UTF-16 and encodings of one byte per character that keep ASCII; a file in
// another encoding is an error at its declaration, so nothing it hides from
// the bytes (such as a tag of too many attributes) reaches the stream
// reader.
TEST(XmlFileReader, AnEncodingWhoseBytesHideTheMarkupIsAnErrorAtTheDeclaration)
{
    const QByteArray attributes = HostileMarkup::emptyAttributes(XmlFileReader::maximumAttributes + 1);
    // Beyond the first piece the reader is fed, after text beyond ASCII.
    const QString content = QString::fromUtf8("<OSTREL><LABEL>Z\u00fcrich</LABEL>") + QString(5000, QLatin1Char(' '))
        + QString::fromLatin1("<X" + attributes + "/></OSTREL>");
    const auto declared = [](const char* name) {
        return QStringLiteral("<?xml version='1.0' encoding='%1'?>").arg(QLatin1String(name));
    };
    const auto encoded = [&](const char* codec, const char* name) {
        return QTextCodec::codecForName(codec)->fromUnicode((name ? declared(name) : QString()) + content);
    };
    const QString tooMany = QStringLiteral("A start tag has more than %1 attributes.").arg(XmlFileReader::maximumAttributes);
    const QString notRead = QStringLiteral("; files are read in UTF-8, UTF-16 or an encoding of one byte per character.");
    struct Case {
        const char* name;
        QByteArray file;
        const char* declaration; // the encoding named, nullptr without a declaration
        QString problem;
    };
    const Case cases[] = {
        {"UTF-7 writing \"<\" as \"+ADw-\"",
         declared("UTF-7").toLatin1() + "<OSTREL>+ADw-X" + attributes + "/+AD4-</OSTREL>", "UTF-7",
         "Encoding UTF-7 is not read" + notRead},
        {"EBCDIC after a declaration in ASCII", declared("IBM037").toLatin1() + encoded("IBM037", nullptr), "IBM037",
         "Encoding IBM037 is not read" + notRead},
        {"several bytes per character", encoded("Shift_JIS", "Shift_JIS"), "Shift_JIS",
         "Encoding Shift_JIS is not read" + notRead},
        {"UTF-16 declared in bytes", encoded("UTF-8", "UTF-16"), "UTF-16", "Encoding UTF-16 is not read" + notRead},
        {"UTF-32", encoded("UTF-32", "UTF-32"), "UTF-32", "A 32-bit encoding is not read" + notRead},
        {"UTF-32 without a declaration", encoded("UTF-32LE", nullptr), nullptr, "A 32-bit encoding is not read" + notRead},
        {"UTF-16 whose declaration turns to the other byte order",
         utf16(declared("UTF-16LE"), true) + utf16(content, false), "UTF-16LE", "Encoding UTF-16LE is not read" + notRead},
        {"UTF-16 without a byte-order mark, declared so, in the machine's other order",
         utf16(declared("UTF-16"), QSysInfo::ByteOrder != QSysInfo::BigEndian)
             + utf16(content, QSysInfo::ByteOrder == QSysInfo::BigEndian),
         "UTF-16", "Encoding UTF-16 is not read" + notRead},
        // Read, and the tag found.
        {"UTF-8", encoded("UTF-8", "UTF-8"), "UTF-8", tooMany},
        {"ISO-8859-1", encoded("ISO-8859-1", "ISO-8859-1"), "ISO-8859-1", tooMany},
        {"windows-1252", encoded("windows-1252", "windows-1252"), "windows-1252", tooMany},
        {"KOI8-R", encoded("KOI8-R", "KOI8-R"), "KOI8-R", tooMany},
        {"UTF-16", encoded("UTF-16", "UTF-16"), "UTF-16", tooMany},
        {"UTF-16 big-endian without a byte-order mark", utf16(declared("UTF-16BE") + content, true), "UTF-16BE", tooMany},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        buffer.setData(c.file);
        buffer.open(QIODevice::ReadOnly);
        XmlFileReader reader(&buffer);
        const QStringList names = startElements(reader);
        EXPECT_EQ(reader.errorString(), c.problem);
        if (c.problem == tooMany) {
            EXPECT_EQ(names, (QStringList{"OSTREL", "LABEL"}));
        } else {
            // At the end of the declaration, before any element.
            EXPECT_TRUE(names.isEmpty());
            EXPECT_EQ(reader.lineNumber(), 1);
            if (c.declaration) {
                EXPECT_EQ(reader.columnNumber(), declared(c.declaration).size());
            }
        }
    }

    // Whichever the byte order, byte-order mark and declaration of a 16-bit
    // file, the tag of too many attributes never reaches the caller; where
    // the stream reader reads the order the first bytes show, it is found.
    for (const bool bigEndian : {false, true}) {
        for (const bool mark : {false, true}) {
            for (const char* name : {"", "UTF-16", "UTF-16LE", "UTF-16BE", "ISO-8859-1", "UTF-8"}) {
                SCOPED_TRACE(std::string(bigEndian ? "big-endian" : "little-endian") + (mark ? " with a byte-order mark" : "")
                             + ", declared " + name);
                const QString head = (mark ? QString(QChar(0xFEFF)) : QString()) + (*name ? declared(name) : QString());
                QBuffer buffer;
                buffer.setData(utf16(head + content, bigEndian));
                buffer.open(QIODevice::ReadOnly);
                XmlFileReader reader(&buffer);
                EXPECT_FALSE(startElements(reader).contains("X"));
                const bool hostOrder = bigEndian == (QSysInfo::ByteOrder == QSysInfo::BigEndian);
                const QByteArray declaredOrder = bigEndian ? "UTF-16BE" : "UTF-16LE";
                if (!*name || name == declaredOrder || (QByteArray(name) == "UTF-16" && (mark || hostOrder))) {
                    EXPECT_EQ(reader.errorString(), tooMany);
                }
            }
        }
    }
}

// Once reading has stopped at an error it stays there, however often the
// caller reads on (the stream reader, asked again after the end of a file
// cut off inside a comment, would try once more and move its column).
TEST(XmlFileReader, AfterTheLastErrorReadingStaysWhereItStopped)
{
    const QByteArray files[] = {
        "<R>\n<!-- a'?>\n<",
        "<R>\n<?pi a\nbc",
        spectrumFile(dataLines(0, 20000)).left(spectrumFile(dataLines(0, 20000)).indexOf("    </SPECTRUM>")) + "<!-- a\nbc",
        "<R>\n<A>\xff</A>",
    };
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.right(20).toStdString());
        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        XmlFileReader reader(&buffer);
        std::vector<DataPair> pairs;
        while (reader.readNext() != QXmlStreamReader::Invalid) {
            if (reader.xml().isEndElement() && reader.name() == QLatin1String("DATA"))
                reader.takeDataRun(pairs);
        }
        const Position stop{reader.lineNumber(), reader.columnNumber()};
        const QString error = reader.errorString();
        EXPECT_FALSE(reader.readNextStartElement());
        EXPECT_EQ(reader.readNext(), QXmlStreamReader::Invalid);
        reader.skipCurrentElement();
        EXPECT_EQ((Position{reader.lineNumber(), reader.columnNumber()}), stop);
        EXPECT_EQ(reader.errorString(), error);
        if (!file.contains('\xff')) {
            EXPECT_EQ(stop, plainReaderStop(file));
        }
    }
}
