/*
 * Saves documents and raw bytes to disk, reads them back and checks both the content and what is
 * left after a failure. The XML tests mostly build a QDomDocument, pass it to writeXmlFile and
 * compare the file's raw bytes or what readXmlFile returns. The result of a read keeps apart
 * whether the file was opened, whether it was well formed and whether it counts as unreadable. The
 * failure tests first put an old file in place, make a write fail through an object that lives for
 * one block, then look at the old file, the error text and the folder listing. Those listings need
 * a home folder that starts without files.
 */
#include "common/xmldepth.h"
#include "common/xmlfile.h"
#include "tests/support/failingcommits.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/hostilemarkup.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QDomElement>
#include <QElapsedTimer>
#include <QFile>
#include <QTextCodec>
#include <gtest/gtest.h>

// A parent gains one element per call, and that element gets a text node even for an empty string.
// The call with a null parent must leave the root alone, so the root ends with two children and
// EMPTY, not LOST, is its last.
TEST(XmlFile, TextElementHoldsExactlyOneTextNode)
{
    QDomDocument document;
    QDomElement root = document.createElement("OSTREL");
    document.appendChild(root);
    appendTextElement("STARTDATE", "2026-03-01T14:05:09", root, document);
    appendTextElement("EMPTY", "", root, document);
    appendTextElement("LOST", "x", QDomElement(), document);

    ASSERT_EQ(root.childNodes().count(), 2);
    const QDomElement empty = root.lastChildElement();
    EXPECT_EQ(empty.tagName(), "EMPTY");
    ASSERT_EQ(empty.childNodes().count(), 1);
    EXPECT_TRUE(empty.firstChild().isText());
    EXPECT_EQ(root.firstChildElement("STARTDATE").text(), "2026-03-01T14:05:09");
}

TEST(XmlFile, WritesDeclarationIndentedUtf8AndReadsItBack)
{
    QDomDocument document;
    QDomElement root = document.createElement("OSTREL");
    document.appendChild(root);
    QDomElement device = document.createElement("DEVICE");
    root.appendChild(device);
    appendTextElement("NAME", QString::fromUtf8("Sonde <\xc3\xa4> & \"1\""), device, document);

    const QString path = TestEnvironment::homeDir() + "/probe.dev";
    ASSERT_TRUE(writeXmlFile(path, document));
    // The comparison is on raw bytes, so it fixes the four-space indent, the quotes of the
    // declaration and the final line end. In text just "<" and "&" are escaped; ">" and the double
    // quotes stay as they are, and the two UTF-8 bytes of the umlaut are written unchanged. NAME's
    // text stays on the line of its tags, since an added line break would become part of the
    // value.
    EXPECT_EQ(fileBytes(path), QByteArray("<?xml version='1.0' encoding='utf-8'?>\n"
                                          "<OSTREL>\n"
                                          "    <DEVICE>\n"
                                          "        <NAME>Sonde &lt;\xc3\xa4> &amp; \"1\"</NAME>\n"
                                          "    </DEVICE>\n"
                                          "</OSTREL>\n"));

    const XmlFileContent content = readXmlFile(path);
    EXPECT_TRUE(content.opened);
    EXPECT_TRUE(content.wellFormed);
    EXPECT_FALSE(content.unreadable());
    EXPECT_EQ(content.document.documentElement().firstChildElement("DEVICE").firstChildElement("NAME").text(),
              QString::fromUtf8("Sonde <\xc3\xa4> & \"1\""));
}

TEST(XmlFile, CharactersXmlCannotCarryAreReplacedSoTheFileParses)
{
    QDomDocument document;
    QDomElement root = document.createElement("OSTREL");
    document.appendChild(root);
    // The literal is split after \x01 because "b" is a hex digit too: unsplit, the escape would
    // read \x01b and give one other character. 0xD800 is a surrogate without its partner, as
    // 0xFFFE follows it, while the last four bytes form one valid character beyond 16 bits.
    const QString text = QString("a\x01" "b\tc") + QChar(0xD800) + QChar(0xFFFE) + QString::fromUtf8("\xf0\x9f\x98\x80");
    appendTextElement("NAME", text, root, document);

    const QString path = TestEnvironment::homeDir() + "/control.xml";
    ASSERT_TRUE(writeXmlFile(path, document));
    const XmlFileContent content = readXmlFile(path);
    ASSERT_TRUE(content.wellFormed);
    const QChar r(QChar::ReplacementCharacter);
    // Three characters are replaced one for one: 0x01, 0xD800 and 0xFFFE. The tab is allowed in
    // XML and stays, and so does the valid surrogate pair at the end.
    EXPECT_EQ(content.document.documentElement().firstChildElement("NAME").text(),
              QString("a") + r + "b\tc" + r + r + QString::fromUtf8("\xf0\x9f\x98\x80"));
}

TEST(XmlFile, ReadingTellsMissingEmptyAndBrokenFilesApart)
{
    const QString home = TestEnvironment::homeDir();
    const XmlFileContent missing = readXmlFile(home + "/none.xml");
    EXPECT_FALSE(missing.opened);
    EXPECT_TRUE(missing.document.documentElement().isNull());
    // A missing file is not unreadable, so a caller that has to know it is missing must look at
    // opened.
    EXPECT_FALSE(missing.unreadable());

    QFile empty(home + "/empty.xml");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // A file of no bytes is not unreadable either, though it holds no root element.
    EXPECT_FALSE(readXmlFile(empty.fileName()).unreadable());

    QFile broken(home + "/broken.xml");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // SN is closed before the break and HVVALUE is not, so the value of SN can be checked after
    // the failed parse.
    broken.write("<OSTREL><DEVICE><SN>17</SN><HVVALUE>70");
    broken.close();
    const XmlFileContent partial = readXmlFile(broken.fileName());
    EXPECT_TRUE(partial.unreadable());
    // What the parser read before the break is still there.
    EXPECT_EQ(partial.document.documentElement().firstChildElement("DEVICE").firstChildElement("SN").text(), "17");
}

// The DOM's parser takes time with the square of the depth and a stack
// frame per level, and reads on past errors that a stream reader stops at;
// it expands the entities of an internal subset without bound. Markup beyond
// the readers' limits is looked for in the characters it would be given,
// and such a file is refused whole, at once; up to the limits it is read.
TEST(XmlFile, MarkupThatWouldCostTheDomWithoutBoundIsRefusedAtOnce)
{
    // The root's start tag is a parameter so that a case can put an error into it; the end tag is
    // fixed, so the root must be an OSTREL.
    const auto deep = [](const QByteArray& root, int levels) {
        return root + HostileMarkup::nestedElements(levels, "N") + "</OSTREL>";
    };
    const auto encoded = [](const char* codec, const QByteArray& text) {
        return QTextCodec::codecForName(codec)->fromUnicode(QString::fromLatin1(text));
    };
    const QByteArray attributes = "<OSTREL><E" + HostileMarkup::emptyAttributes(0, 1000000) + "/></OSTREL>";
    // About 94 KB of file stand for 4,000 x 30,000 = 120 million characters once the references
    // are expanded.
    const QByteArray entity = "<!DOCTYPE OSTREL [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]><OSTREL>"
        + QByteArray("&e;").repeated(30000) + "</OSTREL>";
    // Here the references lie inside the subset itself, and each one yields another declaration of
    // 4,000 characters. The cost would arise before the root, which is empty.
    const QByteArray parameterEntity = "<!DOCTYPE OSTREL [<!ENTITY % p \"<!ENTITY a '" + QByteArray(4000, 'x') + "'>\">"
        + QByteArray("%p;").repeated(30000) + "]><OSTREL/>";
    // "<" in UTF-7 as "+ADw-": no byte of the file is one.
    const QByteArray utf7 = "<?xml version='1.0' encoding='UTF-7'?>+ADw-OSTREL>"
        + QByteArray("+ADw-N>").repeated(50000) + QByteArray("+ADw-/N>").repeated(50000) + "+ADw-/OSTREL>";
    // The attribute given twice is an error in the root's start tag, ahead of the nesting: a check
    // that gave up at the first error would not see the 60,000 levels behind it.
    const std::pair<const char*, QByteArray> refused[] = {
        {"UTF-16 nested 50,000 deep", encoded("UTF-16", deep("<OSTREL>", 50000))},
        {"UTF-16 without a byte-order mark", encoded("UTF-16LE", deep("<OSTREL>", 50000))},
        {"an attribute given twice, then 60,000 levels", deep("<OSTREL a='1' a='2'>", 60000)},
        {"1 MB of attributes of one tag", attributes},
        {"an entity of 4,000 characters used 30,000 times", entity},
        {"a parameter entity used 30,000 times", parameterEntity},
        {"UTF-7 nested 50,000 deep", utf7},
    };
    const QString path = TestEnvironment::homeDir() + "/hostile.xml";
    for (const auto& [name, bytes] : refused) {
        writeBytes(path, bytes);
        QElapsedTimer timer;
        timer.start();
        const XmlFileContent content = readXmlFile(path);
        EXPECT_LT(timer.elapsed(), 1000) << name;
        EXPECT_TRUE(content.unreadable()) << name;
        // Unlike a file that merely breaks off, a refused one leaves no partial document.
        EXPECT_TRUE(content.document.documentElement().isNull()) << name;
    }

    const QByteArray mostAttributes = "<OSTREL" + HostileMarkup::emptyAttributes(kMaxXmlAttributes) + "/>";
    // These cases lie exactly on the limits, which are inclusive. The root counts as a level, so
    // kMaxXmlElementDepth - 1 elements are nested inside it.
    const std::pair<const char*, QByteArray> read[] = {
        {"UTF-16 as deep as the readers take", encoded("UTF-16", deep("<OSTREL>", kMaxXmlElementDepth - 1))},
        {"as many attributes as the readers take", mostAttributes},
        {"a document type without an internal subset", "<!DOCTYPE OSTREL SYSTEM 'x.dtd'><OSTREL/>"},
    };
    for (const auto& [name, bytes] : read) {
        writeBytes(path, bytes);
        const XmlFileContent content = readXmlFile(path);
        EXPECT_TRUE(content.wellFormed) << name;
        EXPECT_EQ(content.document.documentElement().tagName(), "OSTREL") << name;
    }
}

TEST(XmlFile, FailedWriteKeepsTheOldFileAndSaysWhy)
{
    const QString home = TestEnvironment::homeDir();
    QDomDocument small;
    small.appendChild(small.createElement("OSTREL"));
    const QString path = home + "/file.xml";
    ASSERT_TRUE(writeXmlFile(path, small));
    const QByteArray old = fileBytes(path);

    QDomDocument large;
    QDomElement root = large.createElement("OSTREL");
    large.appendChild(root);
    // The 200 elements make a file of about 4 KB, well over the 512 bytes allowed below; the small
    // document takes 49 bytes.
    for (int i = 0; i < 200; ++i)
        appendTextElement("DATA", QString::number(i), root, large);
    QString error;
    {
        const FileSizeLimit limit(512);
        EXPECT_FALSE(writeXmlFile(path, large, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(fileBytes(path), old);
    // A temporary copy left in the same folder would show up here as a second name.
    EXPECT_EQ(QDir(home).entryList(QDir::Files), QStringList({"file.xml"})); // no half-written copy left

    EXPECT_FALSE(writeXmlFile(home + "/missing-folder/file.xml", small, &error));
    EXPECT_FALSE(QFile::exists(home + "/missing-folder/file.xml"));
}

// A disk that fills up in the last bytes of a save, which a buffered write
// would only meet when the file is committed.
TEST(XmlFile, BytesThatDoNotAllFitLeaveTheOldFileAndTheSystemsReason)
{
    const QString home = TestEnvironment::homeDir();
    const QString path = home + "/bytes.txt";
    ASSERT_TRUE(writeFileAtomically(path, "old content\n"));
    for (const int size : {100, 200000}) {
        QString error;
        {
            // The limit is ten bytes short of the content, 90 for 100 and 199,990 for 200,000, so
            // nearly everything fits and just the end is refused.
            const FileSizeLimit limit(static_cast<rlim_t>(size - 10));
            EXPECT_FALSE(writeFileAtomically(path, QByteArray(size, 'x'), &error)) << size;
        }
        // This is the system's own text for a file over the size limit, so the reason has to
        // survive whatever cleaning up follows the failed write.
        EXPECT_EQ(error, "File too large") << size;
        EXPECT_EQ(fileBytes(path), "old content\n") << size;
        EXPECT_EQ(QDir(home).entryList(QDir::Files), QStringList({"bytes.txt"}));
    }
    // The same 100 bytes go through without the limit, which shows that the limit caused the
    // failure above.
    ASSERT_TRUE(writeFileAtomically(path, QByteArray(100, 'x')));
    EXPECT_EQ(fileBytes(path), QByteArray(100, 'x'));

    QString error;
    EXPECT_FALSE(writeFileAtomically(home + "/missing-folder/bytes.txt", "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

// The last step of an atomic write, putting the written copy in place, can
// be refused too: both writers then say so and keep the earlier file.
TEST(XmlFile, ARefusedCommitKeepsTheOldFileAndSaysWhy)
{
    const QString home = TestEnvironment::homeDir();
    QDomDocument document;
    document.appendChild(document.createElement("OSTREL"));
    const QString xmlPath = home + "/file.xml";
    const QString bytesPath = home + "/bytes.txt";
    // The old contents are written directly and differ from what either writer would produce, so a
    // replaced file cannot pass for a kept one.
    writeBytes(xmlPath, "<OLD/>\n");
    writeBytes(bytesPath, "old\n");

    QString xmlError;
    QString bytesError;
    {
        const FailingCommits refused;
        EXPECT_FALSE(writeXmlFile(xmlPath, document, &xmlError));
        EXPECT_FALSE(writeFileAtomically(bytesPath, "new\n", &bytesError));
    }
    EXPECT_FALSE(xmlError.isEmpty());
    EXPECT_FALSE(bytesError.isEmpty());
    EXPECT_EQ(fileBytes(xmlPath), "<OLD/>\n");
    EXPECT_EQ(fileBytes(bytesPath), "old\n");
    // QDir sorts by name, so bytes.txt comes first although it was created second.
    EXPECT_EQ(QDir(home).entryList(QDir::Files), QStringList({"bytes.txt", "file.xml"}));

    // With the refusing object gone, the same call replaces the file; a root without children is
    // written as a single empty tag.
    ASSERT_TRUE(writeXmlFile(xmlPath, document));
    EXPECT_EQ(fileBytes(xmlPath), "<?xml version='1.0' encoding='utf-8'?>\n<OSTREL/>\n");
}
