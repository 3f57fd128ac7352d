#pragma once

#include "common/xmldepth.h"

#include <QStringView>
#include <QtGlobal>

// What the readers of the system's files look for in a file's markup before
// a parser sees it, in time in proportion to the file.

// Follows the markup of an XML file one character at a time, as far as
// telling start tags and their attributes from everything else needs: the
// readers find a start tag of more than kMaxXmlAttributes attributes with it
// before the stream reader, which would take time with the square of the
// tag's size, sees the tag. The characters are those of the file as its
// parser decodes them. As all markup is ASCII, the bytes of UTF-8 and of an
// encoding of one byte per character that keeps ASCII do as well, and so do
// the 16-bit units of UTF-16 (markupShowsIn below).
// Literals, comments, instructions, CDATA sections and a document type
// declaration with its internal subset are passed over. Markup that is not
// well-formed may be misread, but only past the point where a parser stops.
class AttributeCounter {
public:
    // False at the "=" of an attribute beyond kMaxXmlAttributes.
    bool follow(char32_t c);

    // The elements open at the character followed last, as the markup reads:
    // a start tag counts from the first character after its "<" (an
    // empty-element tag up to its end), an end tag closes one from its "/".
    // For markup well-formed so far it is the depth of the element being
    // read; errors that leave the markup's shape as it is (an attribute given
    // twice, which a lenient parser reads past) do not change it.
    int depth() const { return depth_; }

    // True from the "[" that opens the internal subset of a document type
    // declaration on. Its declarations of entities and of default attributes
    // make a parser expand a small file without bound (a reference of three
    // bytes to an entity of thousands of characters, used over and over, or
    // a default attribute given to every element), and no file of the system
    // has one.
    bool internalSubsetMet() const { return internalSubset_; }

private:
    enum class Markup : unsigned char {
        Content,
        Open, // after "<"
        StartTag,
        Literal, // an attribute value
        EndTag,
        Instruction,
        Bang, // after "<!"
        Comment,
        CData,
        Declaration, // a document type declaration
        DeclarationLiteral,
        DeclarationComment,
        DeclarationInstruction,
    };
    Markup markup_ = Markup::Content;
    int attributes_ = 0; // of the start tag being followed
    int matched_ = 0;    // characters of a delimiter matched
    int brackets_ = 0;   // "[" open in a document type declaration
    char32_t quote_ = 0; // that opened the literal being followed
    int depth_ = 0;
    bool slash_ = false; // the last character of the start tag was "/"
    bool internalSubset_ = false;
};

// Where the markup of a file first goes beyond what the readers take, found
// by following it to its end with an AttributeCounter.
struct MarkupLimit {
    enum class Kind {
        None,
        Attributes,     // a start tag of more than kMaxXmlAttributes attributes
        InternalSubset, // a document type declaration with an internal subset
        Depth,          // an element deeper than the depth asked for
    };
    Kind kind = Kind::None;
    // The character at which it does: the "=" of the attribute beyond, the
    // "[" that opens the subset, the character after the "<" of the start
    // tag too deep. -1 with None.
    qint64 at = -1;

    bool found() const { return kind != Kind::None; }
};

// Follows c with counter and names the limit that the markup goes beyond
// there (None while it stays within them); depthLimit 0 leaves nesting to
// the caller's parser, which counts it in its own tokens. Every reader that
// follows a file's markup decides by it.
inline MarkupLimit::Kind followMarkup(AttributeCounter& counter, char32_t c, int depthLimit)
{
    if (!counter.follow(c))
        return MarkupLimit::Kind::Attributes;
    if (counter.internalSubsetMet())
        return MarkupLimit::Kind::InternalSubset;
    if (depthLimit > 0 && counter.depth() > depthLimit)
        return MarkupLimit::Kind::Depth;
    return MarkupLimit::Kind::None;
}

// The first place in a file's characters (or in the bytes of a file read as
// UTF-8) where its markup goes beyond the readers' limits; with depthLimit 0
// nesting is left to the caller's parser.
MarkupLimit markupBeyondLimits(QStringView text, int depthLimit);
MarkupLimit markupBeyondLimits(const char* bytes, qint64 size, int depthLimit);

// Whether the first bytes of an XML file show a 16- or 32-bit encoding (a
// byte-order mark of 16 bits, or a zero byte among the first four), which
// the stream reader takes from them and whose bytes do not show the markup.
bool startsInWideEncoding(const char* bytes, qint64 size);

// The units in which the markup of a file shows, as far as its first bytes
// tell (the stream reader decodes by them until a declaration names an
// encoding).
enum class MarkupUnits {
    Bytes, // no 16- or 32-bit encoding (startsInWideEncoding)
    Utf16BigEndian, // a byte-order mark FE FF, or a zero byte first
    Utf16LittleEndian,
    // 32 bits (two zero bytes in a row among the first four: a byte-order
    // mark of 32 bits, or an ASCII character in 32 bits), which the readers
    // do not follow.
    Wider,
};
MarkupUnits markupUnitsOf(const char* bytes, qint64 size);

// Whether the characters that the stream reader reads, once the
// declaration of the file that begins with bytes has named encoding (empty:
// none), are those that following its markup in its markupUnitsOf gives:
// UTF-8 and the encodings of one byte per character that keep ASCII as it
// is (ISO-8859-1, windows-1252, KOI8-R and their like) in bytes, UTF-16 in
// 16-bit units where the stream reader decodes it in the byte order that
// the first bytes show ("UTF-16" is decoded in the order of a byte-order
// mark, without one in the machine's own). Not so for every other encoding:
// UTF-7, whose "+ADw-" is a "<", and EBCDIC write markup in other bytes;
// encodings of several bytes per character (Shift_JIS, GBK) may have ASCII
// bytes inside one; UTF-32 has units of 32 bits. No file of the system is in
// any of those.
bool markupShowsIn(const char* bytes, qint64 size, QStringView encoding);

// Whether the encoding named by a file's XML declaration is UTF-8 (or none
// is named), as the stream reader takes the name.
bool namesUtf8(QStringView encoding);
