/*
 * Checks that reading DATA elements through takeDataRun, the fast lane, gives the same result as
 * reading them one by one with the stream reader. Two builders make spectrum files in memory,
 * readAll runs one with or without the lane, and the tests compare the two Readings. Further tests
 * cover the parsing of a single DATA text, the position of an error, and moving from element to
 * element.
 */
#include "common/xmlfilereader.h"

#include <QBuffer>
#include <QTextCodec>
#include <gtest/gtest.h>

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

// Loops over tokens until an error or the end of the document. A DATA element is consumed up to
// its end tag by readElementText, so it adds a pair and no tokens; with the lane on, the plain
// elements right after it are appended to the same vector, which keeps document order.
Reading readAll(const QByteArray& bytes, bool useLane)
{
    QBuffer buffer;
    // QBuffer ignores setData once it is open, so the data goes in first.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    XmlFileReader reader(&buffer);
    Reading reading;
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::StartElement && reader.name() == QLatin1String("DATA")) {
            const QString text = reader.readElementText();
            // Text cut short by an error must not become a pair.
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
