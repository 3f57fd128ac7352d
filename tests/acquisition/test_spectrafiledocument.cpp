// The spectra file kept in memory: what it holds outside the DOM, and that
// what it writes is what the DOM holding every node would write.
#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "acquisition/spectrafiledocument.h"
#include "acquisition/spectrafilenames.h"
#include "acquisition/spectrafilescan.h"
#include "common/xmldepth.h"
#include "common/xmlfile.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/hostilemarkup.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QTextCodec>
#include <QTextStream>
#include <gtest/gtest.h>

#include <cctype>

namespace {

// The document as the whole DOM writes it: the declaration line unless the
// document holds one, then the nodes indented by 4.
QByteArray domText(const QDomDocument& document)
{
    // The stream writes into text through a buffer of its own, so it has to be flushed before text
    // is returned. UTF-8 is set because a QTextStream of Qt 5 otherwise encodes by the locale.
    // Qt's DOM keeps an XML declaration as a processing instruction at the front, which is how a
    // document that brings its own is told apart.
    QByteArray text;
    QTextStream stream(&text, QIODevice::WriteOnly);
    stream.setCodec("UTF-8");
    if (!document.firstChild().isProcessingInstruction())
        stream << "<?xml version='1.0' encoding='utf-8'?>\n";
    document.save(stream, 4);
    stream.flush();
    return text;
}

QByteArray withoutFirstLine(const QByteArray& text)
{
    // A text without a line end comes back whole: indexOf gives -1, and mid(0) leaves nothing out.
    return text.mid(text.indexOf('\n') + 1);
}

// Each call writes over written.vetra in the current folder and leaves it there; some tests load
// it again under that name. The document counts as a copy of that file afterwards.
QByteArray savedText(SpectraFileDocument& document)
{
    const QString path = QDir::current().filePath("written.vetra");
    QString error;
    EXPECT_TRUE(document.save(path, &error)) << error.toStdString();
    return fileBytes(path);
}

// The document saves, below its declaration line, what the whole DOM of
// content writes; returns what it saved.
QByteArray expectSavedAsTheWholeDom(SpectraFileDocument& document, const QByteArray& content, const char* what = "")
{
    // The reference comes from QDomDocument parsing content by itself, so none of the tested
    // readers has a part in it. It is compared with the DOM's output and not with content, because
    // the DOM lays out and escapes the nodes anew. The first line is left out, since declarations
    // may differ in their quotes.
    QDomDocument whole;
    EXPECT_TRUE(whole.setContent(content)) << what;
    const QByteArray written = savedText(document);
    EXPECT_EQ(withoutFirstLine(written).toStdString(), withoutFirstLine(domText(whole)).toStdString()) << what;
    return written;
}

// A comment before the unit block, which the quick scan does not split: a
// file with it is taken by the general reader.
const QByteArray generalReaderComment = "<!-- general -->";

// Works on content that has a <VARNOK_1> start tag written just so; other content comes back
// unchanged and would not reach the general reader.
QByteArray forTheGeneralReader(const QByteArray& content)
{
    return QByteArray(content).replace("<VARNOK_1>", generalReaderComment + "<VARNOK_1>");
}

// Whether the quick scan splits content and leaves forTheGeneralReader of it
// to the general reader.
testing::AssertionResult eachReaderTakesOne(const QByteArray& content)
{
    // A precondition of the tests that compare the two readers: if both files went to the same
    // reader, equal results would prove nothing. The second split also shows that the comment was
    // really inserted.
    SpectraFileScan::Result split;
    if (!SpectraFileScan::split(content.constData(), content.size(), &split))
        return testing::AssertionFailure() << "the quick scan does not split the file";
    const QByteArray general = forTheGeneralReader(content);
    if (SpectraFileScan::split(general.constData(), general.size(), &split))
        return testing::AssertionFailure() << "the quick scan splits the file with a comment";
    return testing::AssertionSuccess();
}

// What the general reader's file saves, without the comment that sent it
// there: what the quick reader's saves.
QByteArray withoutTheGeneralReaderComment(QByteArray saved)
{
    // The comment is a child of the root, so it is saved on a line of its own with 4 spaces in
    // front; the whole line goes.
    return saved.replace("    " + generalReaderComment + "\n", "");
}

// A spectra file with one unit block of two probe blocks, steps 0..n-1 each.
QByteArray ownFile(int steps)
{
    // The counts run down from 4294967295, giving "0 4294967295", "1 4294967294" and so on, so
    // each of them is beyond a signed 32-bit number.
    QDomDocument document;
    QDomElement root = document.createElement("OSTREL");
    document.appendChild(root);
    appendTextElement("STARTDATE", "2024-01-31T23:59:59", root, document);
    appendTextElement("LASTDATE", "2024-02-01T00:00:09", root, document);
    QDomElement unit = document.createElement("VARNOK_1701");
    root.appendChild(unit);
    for (const char* probeName : {"PROBE_A", "PROBE_B"}) {
        QDomElement probe = document.createElement(probeName);
        unit.appendChild(probe);
        appendTextElement("DEVICE", "", probe, document);
        QDomElement spectrum = document.createElement("SPECTRUM");
        probe.appendChild(spectrum);
        for (int step = 0; step < steps; ++step)
            appendTextElement("DATA", QStringLiteral("%1 %2").arg(step).arg(4294967295u - static_cast<uint>(step)),
                              spectrum, document);
    }
    // Parsing the text and writing it once more gives the form that a file has after being read,
    // with the empty DEVICE as <DEVICE/>. The byte comparisons need that form, and another test
    // looks for this tag to replace it.
    QDomDocument reread;
    reread.setContent(domText(document));
    return domText(reread);
}

TEST(SpectraFileDocument, AFileOfItsOwnIsHeldAndWrittenBackByteForByte)
{
    writeBytes("own.vetra", ownFile(100));
    SpectraFileDocument document;
    ASSERT_EQ(document.load("own.vetra"), SpectraFileDocument::LoadResult::Loaded);
    // Of each spectrum only the last DATA stays a node.
    EXPECT_EQ(document.heldDataCount(), 2u * 99u);
    EXPECT_EQ(savedText(document), fileBytes("own.vetra"));
    // Saving ties the document to the file it wrote. The loaded file no longer counts as its
    // source, though both hold the same bytes.
    EXPECT_TRUE(document.isCopyOf(QDir::current().filePath("written.vetra")));
    EXPECT_FALSE(document.isCopyOf("own.vetra"));
}

// A disk that fills up in the last bytes of a save: the save fails with the
// system's reason and the earlier file stays, also when only the final flush
// of the file would have met the full disk.
TEST(SpectraFileDocument, ASaveThatDoesNotFitInItsLastBytesFailsAndKeepsTheEarlierFile)
{
    // With 10 steps the file is little more than a kilobyte, which a buffered file may hand to the
    // system only in its final flush. With 2000 steps it is well over 100 KB, so earlier writes go
    // through before the last one fails.
    for (const int steps : {10, 2000}) {
        writeBytes("own.vetra", ownFile(steps));
        SpectraFileDocument document;
        ASSERT_EQ(document.load("own.vetra"), SpectraFileDocument::LoadResult::Loaded);
        // A save that succeeds gives the exact size, from which the limits below are taken.
        const qint64 size = savedText(document).size();

        writeBytes("earlier.vetra", "earlier content\n");
        // One byte, ten or 400 short of the full size: the failure falls in the last piece
        // written, at its very end or a little before it.
        for (const qint64 missing : {1, 10, 400}) {
            QString error;
            {
                const FileSizeLimit full(static_cast<rlim_t>(size - missing));
                EXPECT_FALSE(document.save("earlier.vetra", &error)) << steps << " steps, " << missing;
            }
            EXPECT_EQ(error, "File too large") << steps << " steps, " << missing;
            EXPECT_EQ(fileBytes("earlier.vetra"), "earlier content\n") << steps << " steps, " << missing;
        }
        QString error;
        // The same document can still be saved after three failures, so a failed save has taken
        // nothing from it.
        EXPECT_TRUE(document.save("earlier.vetra", &error)) << error.toStdString();
        EXPECT_EQ(fileBytes("earlier.vetra"), fileBytes("own.vetra"));
    }
}

TEST(SpectraFileDocument, ContentOfOtherWritersIsKeptAsTheWholeDomWritesIt)
{
    // Counted from the start of a SPECTRUM, a DATA in the program's own form is held as long as
    // another DATA follows it directly. The first spectrum gives 0 and 1, as a comment follows
    // step 2; the second gives 0 and ends at "1   2" with its three spaces. In PROBE_B the leading
    // 007, text, attribute and comment hold back their whole spectrum, and in the fourth the empty
    // DATA ends the run after two. What is not held stays in the DOM with its exact text.
    const QByteArray content = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- before the root -->
<?style sheet?>
<OSTREL version="2" other='x &amp; y'>
  <STARTDATE>2024-01-01T00:00:00</STARTDATE>
  <NOTE>text &lt;with&gt; markup &amp; "quotes" ünïcödé</NOTE>
  <VARNOK_1>
    <SETTINGS><DWELL>0.100000</DWELL><MAXSTEPS/><MASTER></MASTER></SETTINGS>
    <PROBE_A>
      <SPECTRUM>
        <DATA>0 1</DATA>
        <DATA>1 2</DATA>
        <DATA>2 3</DATA>
        <!-- between DATA -->
        <DATA>3 4</DATA>
        <DATA>4 5</DATA>
      </SPECTRUM>
      <SPECTRUM><DATA>0 1</DATA><DATA>1   2</DATA><DATA>2 2</DATA></SPECTRUM>
    </PROBE_A>
    <PROBE_B>
      <SPECTRUM><DATA>007 1</DATA><DATA>1 2</DATA></SPECTRUM>
      <SPECTRUM>text first<DATA>0 1</DATA><DATA>1 1</DATA></SPECTRUM>
      <SPECTRUM><DATA x="1">0 1</DATA><DATA>1 1</DATA><DATA>2 1</DATA></SPECTRUM>
      <SPECTRUM><DATA>0 1</DATA><DATA>1 1</DATA><DATA/><DATA>2 -3</DATA><DATA>3 4294967296</DATA><DATA>-0 1</DATA><DATA><![CDATA[4 1]]></DATA><DATA>5 1<X/></DATA><DATA>6 1</DATA><DATA>-7 1</DATA></SPECTRUM>
      <SPECTRUM><!-- first --><DATA>0 1</DATA><DATA>1 1</DATA></SPECTRUM>
      <SPECTRUM><DATA>0 1</DATA>tail</SPECTRUM>
      <SPECTRUM/>
    </PROBE_B>
  </VARNOK_1>
  <SPECTRUM><DATA>0 1</DATA><DATA>1 1</DATA></SPECTRUM>
  <A><B><C><SPECTRUM><DATA>0 1</DATA><DATA>1 1</DATA></SPECTRUM></C></B></A>
  <![CDATA[ cdata ]]>
</OSTREL>
)";
    writeBytes("foreign.vetra", content);
    SpectraFileDocument document;
    ASSERT_EQ(document.load("foreign.vetra"), SpectraFileDocument::LoadResult::Loaded);
    // Held: two and one of PROBE_A, and the leading 0..1 of the fourth
    // SPECTRUM of PROBE_B; nothing outside the probe blocks.
    EXPECT_EQ(document.heldDataCount(), 5u);
    const QByteArray written = expectSavedAsTheWholeDom(document, content);
    // The comparison leaves out the first line, so it is checked here: the declaration with double
    // quotes has become the program's own.
    EXPECT_TRUE(written.startsWith("<?xml version='1.0' encoding='utf-8'?>\n<!-- before the root -->\n"));

    // Read back, it is held the same way and written the same again.
    writeBytes("foreign.vetra", written);
    // The same object is loaded a second time; the count of 5 and not 10 shows that a load
    // replaces what was held.
    ASSERT_EQ(document.load("foreign.vetra"), SpectraFileDocument::LoadResult::Loaded);
    EXPECT_EQ(document.heldDataCount(), 5u);
    EXPECT_EQ(savedText(document), written);
}

TEST(SpectraFileDocument, AFileAsTheProgramWritesItIsSplitQuicklyIntoWhatTheGeneralReaderGives)
{
    // Spaces inside tags, mixed line ends, text beyond ASCII and a bare > in a text do not keep
    // the quick scan from splitting the file.
    const QByteArray content = "<?xml version='1.0' encoding='utf-8'?>\n"
                               "<OSTREL >\n"
                               "    <NOTE>text &lt;with&gt; markup &amp; \"quotes\" \xC3\xBCn\xC3\xAF > </NOTE>\r\n"
                               "    <VARNOK_1>\n"
                               "        <PROBE_A>\n"
                               "            <DEVICE><SN>A/1</SN><EMPTY/></DEVICE>\n"
                               "            <SPECTRUM>\n"
                               "                <DATA>0 1</DATA>\n"
                               "                <DATA>1 2</DATA>\r\n"
                               "                <DATA>2 3</DATA>\n"
                               "            </SPECTRUM>\n"
                               "            <SPECTRUM><DATA>0 1</DATA>tail<DATA>1 1</DATA><DATA>2 1</DATA></SPECTRUM>\n"
                               "            <SPECTRUM><DATA>0 1</DATA><X/><DATA>1 1</DATA></SPECTRUM>\n"
                               "            <SPECTRUM/>\n"
                               "            <SPECTRUM\t><DATA>-5 0</DATA><DATA>-4 4294967295</DATA>\n"
                               "<DATA>7 7</DATA></SPECTRUM>\n"
                               "        </PROBE_A >\n"
                               "    </VARNOK_1>\n"
                               "    <SPECTRUM><DATA>0 1</DATA><DATA>1 1</DATA></SPECTRUM>\n"
                               "    <A><B><C><SPECTRUM><DATA>0 1</DATA><DATA>1 1</DATA></SPECTRUM></C></B></A>\n"
                               "</OSTREL>\n";
    SpectraFileScan::Result split;
    ASSERT_TRUE(SpectraFileScan::split(content.constData(), content.size(), &split));
    const auto data = [](const SpectraFileScan::Result& result) {
        std::vector<std::vector<std::pair<qint32, quint32>>> lists;
        for (const auto& list : result.spectraData) {
            lists.emplace_back();
            for (const SpectraFileDocument::HeldDatum& datum : list)
                lists.back().emplace_back(datum.step, datum.count);
        }
        return lists;
    };
    // One list for each SPECTRUM of PROBE_A, in file order, the empty element included; the two
    // spectra outside a probe block give none. The second and third lists are empty because text
    // or another element follows the first DATA. In the last one 7 7 is the final DATA and stays
    // behind.
    const std::vector<std::vector<std::pair<qint32, quint32>>> expected{
        {{0, 1}, {1, 2}}, {}, {}, {}, {{-5, 0}, {-4, 4294967295u}}};
    EXPECT_EQ(data(split), expected);
    // rest is the text left for the DOM: held DATA are gone from it, while the last DATA of the
    // run is still there.
    EXPECT_FALSE(split.rest.contains("<DATA>1 2</DATA>"));
    EXPECT_TRUE(split.rest.contains("<DATA>2 3</DATA>"));

    writeBytes("quick.vetra", content);
    SpectraFileDocument document;
    ASSERT_EQ(document.load("quick.vetra"), SpectraFileDocument::LoadResult::Loaded);
    EXPECT_EQ(document.heldDataCount(), 4u);
    expectSavedAsTheWholeDom(document, content);
}

// The names a0, a1 and so on are distinct, so a tag made with them can be refused for their number
// but not for a repeated name.
QByteArray attributes(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "='" + QByteArray::number(i) + "'";
    return text;
}

// A split that fails is no verdict on the file, it just passes the file on. The table therefore
// gives both answers: whether the quick scan takes the content and what load() returns in the end.
TEST(SpectraFileDocument, WhatTheQuickSplitDoesNotTakeTheGeneralReaderDecides)
{
    using Result = SpectraFileDocument::LoadResult;
    const QByteArray head = "<?xml version='1.0' encoding='utf-8'?>\n<OSTREL>\n    <V>\n        <P>\n";
    const QByteArray spectrum = "            <SPECTRUM>\n                <DATA>0 1</DATA>\n                <DATA>1 2</DATA>\n"
                                "            </SPECTRUM>\n";
    const QByteArray tail = "        </P>\n    </V>\n</OSTREL>\n";
    const auto file = [&](const QByteArray& device) { return head + device + spectrum + tail; };
    // The position comes from head, but it fits the whole file too, which begins with head.
    const auto afterDeclaration = [&](const QByteArray& prolog) { return file("").insert(head.indexOf('\n') + 1, prolog); };
    struct Case {
        const char* name;
        QByteArray content;
        bool split;
        Result result;
    };
    const Case cases[] = {
        {"the program's own", file("<DEVICE>x</DEVICE>\n"), true, Result::Loaded},
        {"a comment", file("<!-- x -->\n"), false, Result::Loaded},
        {"another declaration", "<?xml version=\"1.0\"?>" + file("").mid(head.indexOf('\n')), false, Result::Loaded},
        {"a character reference", file("<DEVICE>&#65;</DEVICE>\n"), false, Result::Loaded},
        {"CDATA", file("<DEVICE><![CDATA[x]]></DEVICE>\n"), false, Result::Loaded},
        {"an attribute", file("<DEVICE a=\"x &gt; y\" b='/>'>x</DEVICE>\n"), false, Result::Loaded},
        {"an attribute on DATA", file("").replace("<DATA>0 1", "<DATA n=\"1\">0 1"), false, Result::Loaded},
        {"a DATA not written by the program", file("").replace("<DATA>0 1", "<DATA>00 1"), false, Result::Loaded},
        {"a control character", file("<DEVICE>\x01</DEVICE>\n"), false, Result::NotWellFormed},
        {"broken UTF-8", file("<DEVICE>\xC3\x28</DEVICE>\n"), false, Result::NotWellFormed},
        {"an unknown entity", file("<DEVICE>&x;</DEVICE>\n"), false, Result::NotWellFormed},
        {"]]> in text", file("<DEVICE>]]></DEVICE>\n"), false, Result::NotWellFormed},
        {"a wrong end tag", file("<DEVICE>x</DEVICX>\n"), false, Result::NotWellFormed},
        {"junk in an end tag", file("<DEVICE>x</DEVICE x>\n"), false, Result::NotWellFormed},
        {"a name of other characters", file("<D\xC3\x9CV>x</D\xC3\x9CV>\n"), false, Result::Loaded},
        {"a name that begins with a digit", file("<1D>x</1D>\n"), false, Result::NotWellFormed},
        {"a repeated attribute", file("<DEVICE a=\"1\" a=\"2\">x</DEVICE>\n"), false, Result::NotWellFormed},
        {"a non-character", file("<DEVICE>\xEF\xBF\xBE</DEVICE>\n"), false, Result::NotWellFormed},
        {"a second root", file("") + "<OSTREL/>\n", false, Result::NotWellFormed},
        {"cut in a run", file("").left(head.size() + 60), false, Result::NotWellFormed},
        {"another root", file("").replace("OSTREL>", "OTHER>"), false, Result::ForeignRoot},
        {"as many attributes as the readers take", file("<DEVICE" + attributes(kMaxXmlAttributes) + "/>\n"), false,
         Result::Loaded},
        {"one attribute more", file("<DEVICE" + attributes(kMaxXmlAttributes + 1) + "/>\n"), false,
         Result::NotWellFormed},
        {"a document type", afterDeclaration("<!DOCTYPE OSTREL>\n"), false, Result::Loaded},
        {"an internal subset", afterDeclaration("<!DOCTYPE OSTREL [<!ENTITY e 'x'>]>\n"), false,
         Result::NotWellFormed},
        {"another encoding declared", file("").replace("encoding='utf-8'", "encoding='ISO-8859-1'"), false,
         Result::NotWellFormed},
        {"UTF-8 declared otherwise", file("").replace("encoding='utf-8'", "encoding=\"UTF8\""), false,
         Result::Loaded},
        {"UTF-16", QTextCodec::codecForName("UTF-16")->fromUnicode(QString::fromLatin1(file("")).replace("utf-8", "utf-16")),
         false, Result::NotWellFormed},
    };
    for (const Case& c : cases) {
        SpectraFileScan::Result split;
        EXPECT_EQ(SpectraFileScan::split(c.content.constData(), c.content.size(), &split), c.split) << c.name;
        writeBytes("case.vetra", c.content);
        SpectraFileDocument document;
        EXPECT_EQ(document.load("case.vetra"), c.result) << c.name;
        // A refused file has no saved form to compare.
        if (c.result == Result::Loaded)
            expectSavedAsTheWholeDom(document, c.content, c.name);
    }
}

// Markup that would cost the general reader more than time in proportion to
// the file is damage, found in its bytes at once: a tag of 1 MB of
// attributes, the entities and default attributes of an internal subset,
// which expand a small file without bound, and an encoding whose bytes do
// not show the markup.
TEST(SpectraFileDocument, MarkupBeyondTheReadersLimitsIsDamagedAtOnce)
{
    const QByteArray own = ownFile(20);
    // The cases are made by replacing this tag; without it they would all be the plain file and
    // load.
    ASSERT_TRUE(own.contains("<DEVICE/>"));
    // The declaration line comes before DEVICE, so its end found in own is still the right place
    // after the replacement.
    const auto inDevice = [&](const QByteArray& content, const QByteArray& prolog = QByteArray()) {
        return QByteArray(own).replace("<DEVICE/>", "<DEVICE>" + content + "</DEVICE>").insert(own.indexOf('\n') + 1, prolog);
    };
    // No least number of attributes is asked for here, just a megabyte of them.
    const QByteArray megabyte = HostileMarkup::emptyAttributes(0, 1000000);
    const QByteArray characters = QByteArray(4000, 'x');
    // The sizes show what expanding would cost. 300,000 references of 3 bytes are 900 KB in the
    // file but 1.2 billion characters once each stands for 4,000; 20,000 default attributes on
    // 10,000 elements make 200 million. These files therefore have to be refused before a parser
    // expands them.
    const std::pair<const char*, QByteArray> cases[] = {
        {"1 MB of attributes of one tag", inDevice("<N" + megabyte + "/>")},
        {"an entity of 4,000 characters used 300,000 times",
         inDevice(QByteArray("&e;").repeated(300000), HostileMarkup::entityDeclaration(4000))},
        {"a parameter entity used 300,000 times",
         inDevice("", "<!DOCTYPE OSTREL [<!ENTITY % p \"<!ENTITY a '" + characters + "'>\">"
                          + QByteArray("%p;").repeated(300000) + "]>\n")},
        {"20,000 default attributes of each of 10,000 elements",
         inDevice(QByteArray("<N/>").repeated(10000), HostileMarkup::defaultAttributesDeclaration("N", 20000, 1))},
        {"UTF-16", QTextCodec::codecForName("UTF-16")->fromUnicode(QString::fromLatin1(inDevice("<N" + megabyte + "/>")))},
        {"UTF-7, its tags in base 64",
         QByteArray(own).replace("utf-8", "UTF-7").replace("<DEVICE/>", "+ADw-N" + megabyte + "/>")},
    };
    for (const auto& [name, content] : cases) {
        writeBytes("limits.vetra", content);
        SpectraFileDocument document;
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(document.load("limits.vetra"), SpectraFileDocument::LoadResult::NotWellFormed) << name;
        // The result alone could also come from a reader that expanded everything first; the time
        // limit rules that out.
        EXPECT_LT(timer.elapsed(), 1000) << name;
        // A refused file leaves nothing of itself in the document.
        EXPECT_TRUE(document.root().childNodes().isEmpty()) << name;
    }
}

// The DOM's reading leaves out a text of no-break or other Unicode spaces
// as one of blanks. Both readers give what it gives, wherever such a text
// lies; a text of them that a writer adds is written, and the save after
// writes what parsing that file whole and writing it again gives.
TEST(SpectraFileDocument, TextsThatTheDomLeavesOutGoAsTheDomLeavesThemOut)
{
    const QByteArray space = "\xc2\xa0"; // a no-break space
    const QByteArray content = "<?xml version='1.0' encoding='utf-8'?>\n<OSTREL>\n"
                               "    <NOTE>" + space + "</NOTE>\n"
                               "    <WIDE>\xe3\x80\x80 " + space + "\t</WIDE>\n"
                               "    <KEPT>" + space + "x" + space + "</KEPT>\n"
                               "    <VARNOK_1>\n        <PROBE_A>\n"
                               "            <DEVICE><SN>" + space + "</SN></DEVICE>\n"
                               "            <SPECTRUM>" + space + "\n"
                               "                <DATA>0 1</DATA>\n                <DATA>1 2</DATA>" + space + "\n"
                               "                <DATA>2 3</DATA>\n                <DATA>3 4</DATA>\n"
                               "            </SPECTRUM>\n        </PROBE_A>\n    </VARNOK_1>\n</OSTREL>\n";
    // Both readers have to be at work here, since the test compares what they make of the same
    // texts.
    ASSERT_TRUE(eachReaderTakesOne(content));
    const QByteArray viaGeneralReader = forTheGeneralReader(content);

    writeBytes("quick.vetra", content);
    SpectraFileDocument quick;
    ASSERT_EQ(quick.load("quick.vetra"), SpectraFileDocument::LoadResult::Loaded);
    const QByteArray quickly = expectSavedAsTheWholeDom(quick, content);
    // The element itself stays and loses just its text node.
    EXPECT_TRUE(quick.root().firstChildElement("NOTE").childNodes().isEmpty());
    // One other character is enough to keep a text, and then the spaces around it stay too.
    EXPECT_EQ(quick.root().firstChildElement("KEPT").text(), QString::fromUtf8(space + "x" + space));

    writeBytes("general.vetra", viaGeneralReader);
    SpectraFileDocument general;
    ASSERT_EQ(general.load("general.vetra"), SpectraFileDocument::LoadResult::Loaded);
    const QByteArray generally = expectSavedAsTheWholeDom(general, viaGeneralReader);
    EXPECT_EQ(withoutTheGeneralReaderComment(generally).toStdString(), quickly.toStdString());

    // A writer's text of spaces reaches the file; reading the file back
    // leaves it out, and so does the next save.
    appendTextElement("ADDED", QString::fromUtf8(space + "\xe2\x80\x83"), quick.root(), quick.root().ownerDocument());
    // The added text is a node of the document, not something read, so this save still writes it.
    const QByteArray added = savedText(quick);
    EXPECT_TRUE(added.contains("<ADDED>" + space + "\xe2\x80\x83</ADDED>"));
    QDomDocument readBack;
    ASSERT_TRUE(readBack.setContent(added));
    // The document has not been loaded again, and yet its next save has to equal that of a fresh
    // reading. Otherwise the file would depend on whether the program was restarted between two
    // saves.
    EXPECT_EQ(savedText(quick).toStdString(), domText(readBack).toStdString());
}

// A file as the program writes it with elements nested inside DEVICE down to
// depth (OSTREL at 1, DEVICE at 4), the deepest one empty; with a comment
// after the root, which leaves it to the general reader.
QByteArray nestedFile(int depth, bool withComment)
{
    QByteArray open;
    QByteArray close;
    // Levels 5 to depth - 1 are filled with N and the empty E takes the last one. For a depth of 6
    // that is one N at 5 and E at 6; for 5 there is no N and E lies directly in DEVICE.
    for (int level = 5; level < depth; ++level) {
        open += "<N>";
        close += "</N>";
    }
    return "<?xml version='1.0' encoding='utf-8'?>\n<OSTREL>\n" + QByteArray(withComment ? "<!-- general -->\n" : "")
        + "<VARNOK_1>\n<PROBE_A>\n<DEVICE>" + open + "<E/>" + close
        + "</DEVICE>\n<SPECTRUM>\n<DATA>0 1</DATA>\n<DATA>1 2</DATA>\n</SPECTRUM>\n</PROBE_A>\n</VARNOK_1>\n"
          "</OSTREL>\n";
}

// Nesting deeper than any file of the program: the quick split leaves the
// file and the general reader finds it damaged; at the limit both read it.
TEST(SpectraFileDocument, NestingDeeperThanTheLimitIsDamagedToBothReaders)
{
    using Result = SpectraFileDocument::LoadResult;
    struct Case {
        int depth;
        bool withComment;
        bool split;
        Result result;
    };
    // The limit and one level more are tried on both sides of the comment, so the two readers have
    // to agree on the exact depth and not just on extreme files. At 10,000 levels the refusal must
    // come without recursing down through them.
    const Case cases[] = {
        {kMaxXmlElementDepth, false, true, Result::Loaded},
        {kMaxXmlElementDepth, true, false, Result::Loaded},
        {kMaxXmlElementDepth + 1, false, false, Result::NotWellFormed},
        {kMaxXmlElementDepth + 1, true, false, Result::NotWellFormed},
        {10000, false, false, Result::NotWellFormed},
    };
    for (const Case& c : cases) {
        const QByteArray content = nestedFile(c.depth, c.withComment);
        const std::string which = std::to_string(c.depth) + (c.withComment ? " with a comment" : "");
        SpectraFileScan::Result split;
        EXPECT_EQ(SpectraFileScan::split(content.constData(), content.size(), &split), c.split) << which;
        writeBytes("deep.vetra", content);
        SpectraFileDocument document;
        EXPECT_EQ(document.load("deep.vetra"), c.result) << which;
        if (c.result == Result::Loaded) {
            // Two DATA in the file: the first is held and the last stays a node.
            EXPECT_EQ(document.heldDataCount(), 1u) << which;
            expectSavedAsTheWholeDom(document, content, which.c_str());
        } else {
            EXPECT_TRUE(document.root().childNodes().isEmpty()) << which;
        }
    }
}

// The DOM writes a line end after a processing instruction also where a text
// follows it; read back, the text would hold it, one more at every load and
// save. The document writes none there: the text reads back as it was read,
// and from the first save on every load and save writes the same bytes.
TEST(SpectraFileDocument, AProcessingInstructionInsideATextLeavesTheTextAsItWasRead)
{
    // The instruction stands in the middle, in front, at the end, several times over, beside CDATA
    // and behind a comment. Each variant has to give the same date once the instructions and
    // comments are left out.
    const QByteArray dates[] = {
        "2024-01-31<?pi x?>T23:59:59",
        "<?pi?>2024-01-31T23:59:59",
        "2024-01-31T23:59:59<?pi x?>",
        "2024<?a?>-01-31<?b c d?><?e?>T23:59:59",
        "2024-01-31<?pi x?><![CDATA[T23:59]]>:59",
        "<!-- c --><?pi x?>2024-01-31T23:59:59",
    };
    for (const QByteArray& date : dates) {
        const QByteArray content = "<?xml version='1.0' encoding='utf-8'?>\n<OSTREL>\n    <STARTDATE>" + date
            + "</STARTDATE>\n    <VARNOK_1>\n        <PROBE_A>\n            <SPECTRUM>\n"
              "                <DATA>0 1</DATA>\n                <DATA>1 2</DATA>\n            </SPECTRUM>\n"
              "        </PROBE_A>\n    </VARNOK_1>\n</OSTREL>\n";
        writeBytes("pi.vetra", content);
        SpectraFileDocument document;
        ASSERT_EQ(document.load("pi.vetra"), SpectraFileDocument::LoadResult::Loaded) << date.toStdString();
        EXPECT_EQ(document.root().firstChildElement("STARTDATE").text(), "2024-01-31T23:59:59") << date.toStdString();
        // Had the save put a line end after the instruction, the first of these dates would read
        // back as 2024-01-31, a line feed and T23:59:59, no longer a valid date text.
        const QByteArray first = savedText(document);
        EXPECT_EQ(savedText(document), first) << date.toStdString();

        QDomDocument readBack;
        ASSERT_TRUE(readBack.setContent(first));
        EXPECT_EQ(readBack.documentElement().firstChildElement("STARTDATE").text(), "2024-01-31T23:59:59")
            << first.toStdString();
        SpectraFileDocument again;
        // written.vetra is the file that savedText() wrote last, so this is a full round through
        // the disk.
        ASSERT_EQ(again.load("written.vetra"), SpectraFileDocument::LoadResult::Loaded);
        EXPECT_EQ(savedText(again).toStdString(), first.toStdString());
    }
}

// A line end in a text reads as a line feed, as XML reads it, whichever
// reader takes the file; a character reference to CR stays a CR.
TEST(SpectraFileDocument, ALineEndInATextReadsAsALineFeedToBothReaders)
{
    // A CR, a CR LF and an LF each count as one line end, and an LF followed by a CR as two:
    // "a\rb\r\nc\n\rd\r" reads as a, b, c, an empty line and d. The line ends between the DATA are
    // mixed as well and must not break the run of held DATA.
    const QByteArray content = "<?xml version='1.0' encoding='utf-8'?>\n<OSTREL>\r\n"
                               "    <NOTE>a\rb\r\nc\n\rd\r</NOTE>\r"
                               "    <VARNOK_1><PROBE_A><SPECTRUM><DATA>0 1</DATA>\r\n<DATA>1 2</DATA>\r"
                               "<DATA>2 3</DATA></SPECTRUM></PROBE_A></VARNOK_1>\r\n"
                               "</OSTREL>\r\n";
    ASSERT_TRUE(eachReaderTakesOne(content));
    const QByteArray viaGeneralReader = forTheGeneralReader(content);

    writeBytes("quick.vetra", content);
    SpectraFileDocument quick;
    ASSERT_EQ(quick.load("quick.vetra"), SpectraFileDocument::LoadResult::Loaded);
    EXPECT_EQ(quick.heldDataCount(), 2u);
    EXPECT_EQ(quick.root().firstChildElement("NOTE").text(), "a\nb\nc\n\nd\n");
    const QByteArray quickly = savedText(quick);
    EXPECT_TRUE(quickly.contains("<NOTE>a\nb\nc\n\nd\n</NOTE>")) << quickly.toStdString();

    writeBytes("general.vetra", viaGeneralReader);
    SpectraFileDocument general;
    ASSERT_EQ(general.load("general.vetra"), SpectraFileDocument::LoadResult::Loaded);
    EXPECT_EQ(general.heldDataCount(), 2u);
    // The general reader has to normalise the line ends by the same rule, or the file would change
    // with the reader that took it.
    EXPECT_EQ(withoutTheGeneralReaderComment(savedText(general)).toStdString(), quickly.toStdString());

    // The character reference sends this file to the general reader. It replaces the first CR
    // alone, so the other line ends still turn into line feeds beside it.
    writeBytes("reference.vetra", QByteArray(content).replace("<NOTE>a\r", "<NOTE>a&#xd;"));
    SpectraFileDocument reference;
    ASSERT_EQ(reference.load("reference.vetra"), SpectraFileDocument::LoadResult::Loaded);
    EXPECT_EQ(reference.root().firstChildElement("NOTE").text(), "a\rb\nc\n\nd\n");
    // The CR goes back out as a reference, because a raw CR in the file would be read as a line
    // feed the next time.
    EXPECT_TRUE(savedText(reference).contains("<NOTE>a&#xd;b\nc\n\nd\n</NOTE>"));
}

// existing holds the DATA texts that are in the file beforehand, pending the points given to the
// plot as step and count. No result is listed, since the whole DOM supplies it.
struct MergeCase {
    const char* name;
    QStringList existing;
    std::vector<std::pair<int, uint>> pending;
};

// GoogleTest finds this function through the namespace of MergeCase and prints the name in its
// messages; without it a failure would show the bytes of the struct.
void PrintTo(const MergeCase& c, std::ostream* os)
{
    *os << c.name;
}

class MergingIntoHeldData : public testing::TestWithParam<MergeCase> {};

// The plot merges its points into the held DATA exactly as into a DOM that
// holds them all; afterwards all DATA but the last are held again.
TEST_P(MergingIntoHeldData, GivesWhatTheWholeDomGives)
{
    const MergeCase& c = GetParam();
    {
        QDomDocument file;
        QDomElement root = file.createElement("OSTREL");
        file.appendChild(root);
        QDomElement unit = file.createElement("VARNOK_1");
        root.appendChild(unit);
        QDomElement probe = file.createElement("PROBE_A");
        unit.appendChild(probe);
        QDomElement spectrum = file.createElement("SPECTRUM");
        probe.appendChild(spectrum);
        for (const QString& text : c.existing)
            appendTextElement("DATA", text, spectrum, file);
        ASSERT_TRUE(writeXmlFile("merge.vetra", file));
    }
    OstrelSpectrumPlotWidget plot;
    // Differs from the intercept 0 and slope 1 that an uncalibrated plot writes, so a calibration
    // lost on the way to one of the files would show.
    plot.setCalibration(1.5, 2.0);
    for (const auto& [step, count] : c.pending)
        plot.addDataPoint(step, count);

    QDomDocument whole = readXmlFile("merge.vetra").document;
    QDomElement wholeProbe = whole.documentElement().firstChildElement("VARNOK_1").firstChildElement("PROBE_A");
    // The plot writes its points here and again into the other document below, so writeXml() has
    // to leave them pending. The element refers to the node inside whole, which is how the merge
    // reaches that document.
    plot.writeXml(whole, wholeProbe);

    SpectraFileDocument document;
    ASSERT_EQ(document.load("merge.vetra"), SpectraFileDocument::LoadResult::Loaded);
    QDomElement probe = document.root().firstChildElement("VARNOK_1").firstChildElement("PROBE_A");
    // New nodes have to be made by the document that owns the probe block, hence ownerDocument().
    plot.writeXml(probe.ownerDocument(), probe);
    // The merge can leave several DATA as nodes in the DOM. This call takes them out again, all
    // but the last, and the count below is checked in that state.
    document.holdData();

    EXPECT_EQ(savedText(document).toStdString(), domText(whole).toStdString());
    // Three DATA and two new steps after the last make 5, of which 4 are held; a single point into
    // an empty spectrum makes 1 and none is held. Each case ends with at least one DATA, so the
    // subtraction cannot go below zero.
    const int dataCount = whole.elementsByTagName("DATA").count();
    EXPECT_EQ(document.heldDataCount(), static_cast<std::size_t>(dataCount - 1));
}

// The cases place the new points after the steps in the file, on the last one, at the start again
// and in the middle, and also cover steps out of order, below zero and an empty spectrum.
INSTANTIATE_TEST_SUITE_P(
    SpectraFileDocument, MergingIntoHeldData,
    testing::Values(MergeCase{"after the last", {"0 1", "1 2", "2 3"}, {{3, 4}, {4, 5}}},
                    MergeCase{"the step in progress", {"0 1", "1 2", "2 3"}, {{2, 9}, {3, 4}}},
                    MergeCase{"a new run from step 0", {"0 1", "1 2", "2 3", "3 4"}, {{0, 7}, {1, 8}}},
                    MergeCase{"inside the steps written", {"0 1", "1 2", "2 3", "3 4", "4 5"}, {{2, 7}, {3, 8}}},
                    MergeCase{"steps not in order", {"0 1", "5 1", "3 1", "4 1", "9 1", "8 1"}, {{8, 2}, {9, 3}}},
                    MergeCase{"steps below zero", {"-3 1", "-2 1", "0 1"}, {{0, 2}, {1, 3}}},
                    MergeCase{"into no DATA", {}, {{0, 2}}}),
    [](const testing::TestParamInfo<MergeCase>& info) {
        std::string name = info.param.name;
        // GoogleTest takes only letters, digits and underscores in these names, so "after the
        // last" becomes after_the_last; two cases may not end up with the same name. The cast is
        // needed because isalnum is undefined for a negative char.
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(SpectraFileDocument, FilesThatCannotBeContinuedLeaveTheDocumentEmpty)
{
    using Result = SpectraFileDocument::LoadResult;
    const QByteArray own = ownFile(20);
    // "Half a file", a second root, plain text and an empty file are damage; a well-formed file
    // with another root is told apart from them, as ForeignRoot.
    const std::pair<QByteArray, Result> cases[] = {
        {"<OTHER><DATA>0 1</DATA></OTHER>", Result::ForeignRoot},
        {own.left(own.size() / 2), Result::NotWellFormed},
        {own + "<OSTREL/>", Result::NotWellFormed},
        {"no XML at all", Result::NotWellFormed},
        {"", Result::NotWellFormed},
    };
    // One document serves all cases, so whatever a failed load left behind would show in the next
    // one.
    SpectraFileDocument document;
    for (const auto& [content, result] : cases) {
        writeBytes("case.vetra", content);
        // A file that does not exist gives a result of its own, different from that of a damaged
        // one, and the same document can load again afterwards.
        ASSERT_EQ(document.load("own-missing.vetra"), Result::NotReadable);
        EXPECT_EQ(document.load("case.vetra"), result) << content.toStdString();
        EXPECT_EQ(document.heldDataCount(), 0u);
        // The file was read a moment ago and is unchanged, but a refused load must not count as a
        // copy, or the empty document would pass for its content.
        EXPECT_FALSE(document.isCopyOf("case.vetra"));
        EXPECT_TRUE(document.root().childNodes().isEmpty());
    }
}

TEST(SpectraFileDocument, ACopyIsNoLongerOneOnceTheFileChanged)
{
    writeBytes("own.vetra", ownFile(3));
    SpectraFileDocument document;
    ASSERT_EQ(document.load("own.vetra"), SpectraFileDocument::LoadResult::Loaded);
    EXPECT_TRUE(document.isCopyOf("own.vetra"));
    EXPECT_FALSE(document.isCopyOf("other.vetra"));
    // Four steps in place of three: the file differs from what was loaded, and the document has to
    // notice it without being told.
    writeBytes("own.vetra", ownFile(4));
    EXPECT_FALSE(document.isCopyOf("own.vetra"));
    document.clear();
    EXPECT_FALSE(document.isCopyOf("own.vetra"));
}

TEST(SpectraFileNames, SerialsKeepLettersDigitsAndHyphensAndEncodeEveryOtherByte)
{
    // The encoding works on the bytes of UTF-8, so é gives two escapes, .C3.A9. The limit is
    // applied to the encoded text: 30 letters and a slash are 31 characters but come to 33 once
    // encoded, so that serial is cut as well.
    const std::pair<QString, QString> cases[] = {
        {"1701", "1701"},
        {"SV2-0112", "SV2-0112"},
        {"a b/c_d.e", "a.20b.2Fc.5Fd.2Ee"},
        {"../../x", ".2E.2E.2F.2E.2E.2Fx"},
        {QString("P\x01\n\t<&>") + QChar(0x00e9) + "Z", "P.01.0A.09.3C.26.3E.C3.A9Z"},
        {"", ""},
        // 32 characters stay; a longer part keeps 24 and a hash of the serial.
        {QString(32, 'A'), QString(32, 'A')},
        {QString(33, 'A'), QString(24, 'A') + ".5D873590"},
        {QString(119, 'U') + "1", QString(24, 'U') + ".52C2B90E"},
        // The escape that makes the part too long is cut with the rest.
        {QString(30, 'A') + "/", QString(24, 'A') + ".3C5BBA02"},
    };
    for (const auto& [serial, part] : cases) {
        EXPECT_EQ(SpectraFileNames::serialPart(serial), part) << serial.toStdString();
        EXPECT_EQ(SpectraFileNames::unitBlockName(serial), "VARNOK_" + part);
        EXPECT_EQ(SpectraFileNames::probeBlockName(serial), "PROBE_" + part);
    }
    // Each serial is encoded by itself, then the first two are joined with a hyphen; a third has
    // no influence on the result.
    EXPECT_EQ(SpectraFileNames::unitString({}), "");
    EXPECT_EQ(SpectraFileNames::unitString({"1701"}), "1701");
    EXPECT_EQ(SpectraFileNames::unitString({"1701", "17_02"}), "1701-17.5F02");
    EXPECT_EQ(SpectraFileNames::unitString({"1701", "1702", "1703"}), "1701-1702");
}

// The dot has to be encoded like other signs, because it begins an escape: P/1 gives P.2F1, while
// the serial P.2F1 gives P.2E2F1. A serial that looks like an already shortened part is 35
// characters long once encoded, so it is cut and gets a hash of its own. The long serials of U
// share their first 24 characters and differ by the hash alone.
TEST(SpectraFileNames, DistinctSerialsNeverShareAPart)
{
    // Serials that dropping characters, cutting or a careless escape would
    // give one name.
    const QStringList serials{"P/1",  "P_1",  "P1",   "P.1", "P.2F1", "17/01", "1701", "17.01",
                              "17_01", QString(33, 'A'), QString(24, 'A') + ".5D873590",
                              QString(119, 'U') + "1", QString(119, 'U') + "2", QString(120, 'U')};
    // Equal parts would fall together in the set, so its size equals the number of serials just
    // when no two share one.
    QSet<QString> parts;
    for (const QString& serial : serials) {
        const QString part = SpectraFileNames::serialPart(serial);
        // 33 is the length of a shortened part: 24 characters, a dot and 8 hex digits. A part that
        // was not cut has at most 32.
        EXPECT_LE(part.size(), 33) << serial.toStdString();
        parts.insert(part);
    }
    EXPECT_EQ(parts.size(), serials.size());
}

} // namespace
