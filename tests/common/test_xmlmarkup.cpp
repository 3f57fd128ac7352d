// The look over a file's markup for what goes beyond the readers' limits,
// over bytes and over the characters of another encoding alike.
#include "common/xmlmarkup.h"

#include <QByteArray>
#include <QString>
#include <QSysInfo>
#include <QTextCodec>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds " a0='=/>' a1='=/>'" and so on. Each value holds "=" and "/>", so a scan that doesn't
// skip quoted values would count too many attributes or end the tag too early.
QByteArray attributes(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "='=/>'";
    return text;
}

// The "=" of the attribute beyond the limit in text.
int beyondAttribute(const QByteArray& text)
{
    // Numbering starts at 0, so the attribute numbered with the limit is the first one beyond it.
    // Were the limit 2, " a2=" would be looked for and its start plus 3 returned. The "=" in the
    // searched name keeps a2 from matching a20.
    const QByteArray name = " a" + QByteArray::number(kMaxXmlAttributes) + "=";
    return text.indexOf(name) + name.size() - 1;
}

// Levels "<N>" deep inside a root, the deepest an empty-element tag.
QByteArray nested(int levels, const QByteArray& deepest = "<E/>")
{
    // The root and the deepest element are two of the levels, hence the minus 2: nested(4) gives
    // "<R><N><N><E/></N></N></R>". Below 2 levels the result would no longer have the depth asked
    // for.
    return "<R>" + QByteArray("<N>").repeated(levels - 2) + deepest + QByteArray("</N>").repeated(levels - 2) + "</R>";
}

using Kind = MarkupLimit::Kind;

// Each text goes through three calls: as bytes, as characters, and as bytes without a depth limit.
// The texts stand exactly at a limit or one past it, so an off-by-one in either direction fails a
// case.
TEST(XmlMarkup, MarkupBeyondTheLimitsIsFoundWhereItBegins)
{
    // What counts for nothing, however many "=", quotes, brackets and tags it
    // holds: a comment, an instruction, CDATA, literals, text.
    const QByteArray lookalikes = "<!-- <X a='1' b=2> <N> [ = --><?pi ' = <N> ?><![CDATA[<N><X a='1'>]]>"
                                  "<T>a = b &lt;= c ]</T><U x=\"'=>\" y='\"=/>'/>";
    struct Case {
        const char* name;
        QByteArray text;
        Kind kind;
        int at; // -1: none
    };
    const QByteArray tooMany = "<R><X" + attributes(kMaxXmlAttributes + 1) + "/></R>";
    const QByteArray deep = nested(kMaxXmlElementDepth + 1);
    // The "[" opens the internal subset, and that is the position expected, not the start of the
    // document type.
    const QByteArray doctype = "<!DOCTYPE R [<!ENTITY e 'x'>]><R>&e;</R>";
    // The siblings put three subtrees of one level less than the limit under one root, so each
    // reaches the limit; they pass only if end tags give their levels back. In the last case two
    // limits are passed and the first in the text is reported. Its position can be taken from
    // tooMany because both texts are the same up to that attribute. For depth the position is that
    // of the element's name, one after its "<".
    const Case cases[] = {
        {"as many attributes as the readers take", "<R><X" + attributes(kMaxXmlAttributes) + "/></R>", Kind::None, -1},
        {"one attribute more", tooMany, Kind::Attributes, beyondAttribute(tooMany)},
        {"markup full of lookalikes", "<R>" + lookalikes.repeated(300) + "</R>", Kind::None, -1},
        {"as deep as the readers take", nested(kMaxXmlElementDepth), Kind::None, -1},
        {"as deep, the deepest with an end tag", nested(kMaxXmlElementDepth, "<E></E>"), Kind::None, -1},
        {"one level deeper", deep, Kind::Depth, deep.indexOf("<E/>") + 1},
        {"siblings at the limit", "<R>" + nested(kMaxXmlElementDepth - 1).repeated(3) + "</R>", Kind::None, -1},
        {"an internal subset", doctype, Kind::InternalSubset, doctype.indexOf('[')},
        {"a document type without one", "<!DOCTYPE R SYSTEM 'a[b.dtd'><R/>", Kind::None, -1},
        {"a subset after a tag beyond", "<R><X" + attributes(kMaxXmlAttributes + 1) + "/>" + doctype, Kind::Attributes,
         beyondAttribute(tooMany)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MarkupLimit inBytes = markupBeyondLimits(c.text.constData(), c.text.size(), kMaxXmlElementDepth);
        EXPECT_EQ(inBytes.kind, c.kind);
        EXPECT_EQ(inBytes.at, c.at);
        // The texts are plain ASCII, one byte to a character, so the same position is expected
        // from both overloads.
        const MarkupLimit inCharacters = markupBeyondLimits(QString::fromUtf8(c.text), kMaxXmlElementDepth);
        EXPECT_EQ(inCharacters.kind, c.kind);
        EXPECT_EQ(inCharacters.at, c.at);
        // A depth limit of 0 switches off that check alone: attributes and internal subsets must
        // still be found, and only the depth case turns into none.
        const MarkupLimit withoutDepth = markupBeyondLimits(c.text.constData(), c.text.size(), 0);
        EXPECT_EQ(withoutDepth.kind, c.kind == Kind::Depth ? Kind::None : c.kind);
    }
    // Without a depth limit nesting is left to the caller.
    EXPECT_FALSE(markupBeyondLimits(deep.constData(), deep.size(), 0).found());
}

// The characters of a 16-bit encoding show the markup that their bytes do not.
TEST(XmlMarkup, TheEncodingOfAFileShowsInItsFirstBytesAndItsDeclaration)
{
    const QString text = QString::fromLatin1("<R><X" + attributes(kMaxXmlAttributes + 1) + "/></R>");
    // Each codec makes the bytes and also decodes them again. The scan then runs over the decoded
    // characters, where "<" is one unit and not two or four bytes.
    for (const char* codec : {"UTF-16", "UTF-16LE", "UTF-16BE", "UTF-32LE"}) {
        const QByteArray bytes = QTextCodec::codecForName(codec)->fromUnicode(text);
        EXPECT_TRUE(startsInWideEncoding(bytes.constData(), bytes.size())) << codec;
        EXPECT_EQ(markupBeyondLimits(QTextCodec::codecForName(codec)->toUnicode(bytes), 0).kind, Kind::Attributes)
            << codec;
    }
    // A UTF-8 byte-order mark is not a sign of a wide encoding. The one-byte and empty inputs are
    // shorter than a single 16-bit unit and must get a plain no.
    for (const QByteArray& bytes : {QByteArray("<R/>"), QByteArray("\xEF\xBB\xBF<R/>"), QByteArray("<"), QByteArray()})
        EXPECT_FALSE(startsInWideEncoding(bytes.constData(), bytes.size())) << bytes.toStdString();

    // An empty name stands for a file that declares no encoding, which XML reads as UTF-8. Letter
    // case and the hyphen make no difference.
    for (const char* name : {"", "utf-8", "UTF-8", "utf8"})
        EXPECT_TRUE(namesUtf8(QString::fromLatin1(name))) << name;
    // A name that no codec knows must be refused like a known but different encoding.
    for (const char* name : {"ISO-8859-1", "UTF-16", "UTF-7", "IBM037", "no such encoding"})
        EXPECT_FALSE(namesUtf8(QString::fromLatin1(name))) << name;
}

// The units a file's markup is followed in, and the encodings whose markup
// shows in them.
TEST(XmlMarkup, MarkupShowsInTheBytesOfEncodingsThatKeepAscii)
{
    const bool bigEndianMachine = QSysInfo::ByteOrder == QSysInfo::BigEndian;
    struct Case {
        QByteArray first; // bytes
        MarkupUnits units;
        std::vector<const char*> shown;    // encodings declared that show the markup in those units
        std::vector<const char*> notShown; // and some that do not
    };
    // Arrays with zero bytes are given their length of 4, since a literal alone would be cut at
    // the first zero. Four bytes are needed to tell the widths apart: FF FE starts the marks of
    // both UTF-16 and UTF-32 little-endian, and "<\0" is followed by "?\0" in one and by two zeros
    // in the other. Among the byte encodings, EBCDIC ones such as IBM037 fail because their "<" is
    // not the ASCII byte, and Shift_JIS or GBK because the second byte of a character can equal an
    // ASCII "[".
    const Case cases[] = {
        {"<?xm", MarkupUnits::Bytes,
         {"", "UTF-8", "utf8", "US-ASCII", "ISO-8859-1", "ISO-8859-15", "windows-1252", "KOI8-R", "IBM850", "macintosh"},
         {"UTF-7", "IBM037", "IBM1047", "Shift_JIS", "GBK", "Big5", "GB18030", "ISO-2022-JP", "HZ-GB-2312", "UTF-16",
          "UTF-16LE", "UTF-32", "no such encoding"}},
        {"\xEF\xBB\xBF<", MarkupUnits::Bytes, {"", "UTF-8", "ISO-8859-1"}, {"UTF-7"}},
        {QByteArray("<\0?\0", 4), MarkupUnits::Utf16LittleEndian, {"", "UTF-16LE", "ISO-10646-UCS-2"},
         {"UTF-16BE", "UTF-8", "ISO-8859-1", "UTF-32"}},
        {QByteArray("\0<\0?", 4), MarkupUnits::Utf16BigEndian, {"", "UTF-16BE"}, {"UTF-16LE", "UTF-8"}},
        {QByteArray("\xFF\xFE<\0", 4), MarkupUnits::Utf16LittleEndian, {"", "UTF-16", "UTF-16LE"}, {"UTF-16BE"}},
        {QByteArray("\xFE\xFF\0<", 4), MarkupUnits::Utf16BigEndian, {"", "UTF-16", "UTF-16BE"}, {"UTF-16LE"}},
        {QByteArray("\xFF\xFE\0\0", 4), MarkupUnits::Wider, {}, {"", "UTF-32", "UTF-16"}},
        {QByteArray("\0\0\xFE\xFF", 4), MarkupUnits::Wider, {}, {"", "UTF-32"}},
        {QByteArray("<\0\0\0", 4), MarkupUnits::Wider, {}, {"", "UTF-32LE"}},
        {QByteArray("\0\0\0<", 4), MarkupUnits::Wider, {}, {"", "UTF-32BE"}},
        {QByteArray(" \0\0\0", 4), MarkupUnits::Wider, {}, {""}},
    };
    for (const Case& c : cases) {
        // The bytes are traced in hex because they contain zeros and unprintable values.
        SCOPED_TRACE(c.first.toHex().toStdString());
        EXPECT_EQ(markupUnitsOf(c.first.constData(), c.first.size()), c.units);
        // For the wider units this list is empty, so no declaration, not even a missing one, makes
        // their markup show.
        for (const char* name : c.shown)
            EXPECT_TRUE(markupShowsIn(c.first.constData(), c.first.size(), QString::fromLatin1(name))) << name;
        for (const char* name : c.notShown)
            EXPECT_FALSE(markupShowsIn(c.first.constData(), c.first.size(), QString::fromLatin1(name))) << name;
    }
    // "UTF-16" without a byte-order mark is decoded in the machine's order.
    const QByteArray littleEndian("<\0?\0", 4);
    const QByteArray bigEndian("\0<\0?", 4);
    // Exactly one of the two holds on a given machine: on a little-endian one the first is true
    // and the second false.
    EXPECT_EQ(markupShowsIn(littleEndian.constData(), 4, QStringLiteral("UTF-16")), !bigEndianMachine);
    EXPECT_EQ(markupShowsIn(bigEndian.constData(), 4, QStringLiteral("UTF-16")), bigEndianMachine);
}

} // namespace
