#include "common/xmlmarkup.h"

#include <QSysInfo>
#include <QTextCodec>

#include <algorithm>
#include <cstring>

namespace {

constexpr int utf8Mib = 106;
constexpr int utf16Mib = 1015;
constexpr int utf16BigEndianMib = 1013;
constexpr int utf16LittleEndianMib = 1014;

unsigned codeOf(QChar c)
{
    return c.unicode();
}

unsigned codeOf(char c)
{
    return static_cast<unsigned char>(c);
}

template <typename Char>
MarkupLimit firstBeyondLimits(const Char* chars, qint64 count, int depthLimit)
{
    AttributeCounter counter;
    MarkupLimit limit;
    for (qint64 i = 0; i < count; ++i) {
        limit.kind = followMarkup(counter, codeOf(chars[i]), depthLimit);
        if (limit.found()) {
            limit.at = i;
            return limit;
        }
    }
    return limit;
}

// Whether the bytes begin with a byte-order mark of 16 bits, either way.
bool startsWithByteOrderMark(const char* bytes, qint64 size)
{
    if (size < 2)
        return false;
    const auto byte = [bytes](int i) { return static_cast<unsigned char>(bytes[i]); };
    return (byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0xFF && byte(1) == 0xFE);
}

// Whether every byte alone decodes to one character by codec, the
// characters of markup (ASCII's printable characters and its white space)
// to themselves and no other byte to one of them. An encoding that shifts
// between states, or takes several bytes for a character, has bytes that
// decode to nothing alone.
bool keepsAsciiInEveryByte(const QTextCodec* codec)
{
    const auto isMarkupCharacter = [](unsigned c) {
        return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7F);
    };
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        QTextCodec::ConverterState state;
        const QString decoded = codec->toUnicode(&c, 1, &state);
        if (decoded.size() != 1 || state.remainingChars != 0)
            return false;
        const unsigned character = decoded.at(0).unicode();
        if (isMarkupCharacter(byte) ? character != byte : isMarkupCharacter(character))
            return false;
    }
    return true;
}

} // namespace

MarkupLimit markupBeyondLimits(QStringView text, int depthLimit)
{
    return firstBeyondLimits(text.data(), text.size(), depthLimit);
}

MarkupLimit markupBeyondLimits(const char* bytes, qint64 size, int depthLimit)
{
    // Every attribute counted has its "=", and an internal subset opens with
    // a "[": without more of the one and any of the other, only the depth
    // needs the walk (a spectra file holds neither in its DATA, and a count
    // of bytes takes a fraction of the time).
    if (depthLimit == 0 && !std::memchr(bytes, '[', static_cast<std::size_t>(size))
        && std::count(bytes, bytes + size, '=') <= kMaxXmlAttributes)
        return MarkupLimit();
    return firstBeyondLimits(bytes, size, depthLimit);
}

bool startsInWideEncoding(const char* bytes, qint64 size)
{
    if (size < 2)
        return false;
    return startsWithByteOrderMark(bytes, size)
        || std::memchr(bytes, 0, static_cast<std::size_t>(qMin<qint64>(4, size))) != nullptr;
}

MarkupUnits markupUnitsOf(const char* bytes, qint64 size)
{
    if (!startsInWideEncoding(bytes, size))
        return MarkupUnits::Bytes;
    const QByteArray first = QByteArray::fromRawData(bytes, static_cast<int>(qMin<qint64>(4, size)));
    if (first.contains(QByteArray("\0\0", 2)))
        return MarkupUnits::Wider;
    const auto byte = static_cast<unsigned char>(bytes[0]);
    return byte == 0xFE || byte == 0 ? MarkupUnits::Utf16BigEndian : MarkupUnits::Utf16LittleEndian;
}

bool markupShowsIn(const char* bytes, qint64 size, QStringView encoding)
{
    const MarkupUnits units = markupUnitsOf(bytes, size);
    if (units == MarkupUnits::Wider)
        return false;
    if (encoding.isEmpty())
        return true; // as the first bytes show it
    const QTextCodec* codec = QTextCodec::codecForName(encoding.toLatin1());
    if (!codec)
        return false;
    const int mib = codec->mibEnum();
    if (units == MarkupUnits::Bytes)
        return mib == utf8Mib || keepsAsciiInEveryByte(codec);
    const bool bigEndian = units == MarkupUnits::Utf16BigEndian;
    switch (mib) {
    case utf16Mib:
        return startsWithByteOrderMark(bytes, size) || bigEndian == (QSysInfo::ByteOrder == QSysInfo::BigEndian);
    case utf16BigEndianMib:
        return bigEndian;
    case utf16LittleEndianMib:
        return !bigEndian;
    default:
        return false;
    }
}

bool namesUtf8(QStringView encoding)
{
    if (encoding.isEmpty())
        return true;
    const QTextCodec* codec = QTextCodec::codecForName(encoding.toLatin1());
    return codec && codec->mibEnum() == utf8Mib;
}

bool AttributeCounter::follow(char32_t c)
{
    switch (markup_) {
    case Markup::Content:
        if (c == '<')
            markup_ = Markup::Open;
        break;
    case Markup::Open:
        matched_ = 0;
        if (c == '!') {
            markup_ = Markup::Bang;
        } else if (c == '?') {
            markup_ = Markup::Instruction;
        } else if (c == '/') {
            markup_ = Markup::EndTag;
            --depth_;
        } else {
            markup_ = Markup::StartTag;
            attributes_ = 0;
            slash_ = false;
            ++depth_;
        }
        break;
    case Markup::StartTag: {
        const bool afterSlash = slash_;
        slash_ = c == '/';
        if (c == '\'' || c == '"') {
            markup_ = Markup::Literal;
            quote_ = c;
        } else if (c == '=') {
            return ++attributes_ <= kMaxXmlAttributes;
        } else if (c == '>') {
            markup_ = Markup::Content;
            if (afterSlash)
                --depth_; // an empty-element tag
        }
        break;
    }
    case Markup::Literal:
        if (c == quote_)
            markup_ = Markup::StartTag;
        break;
    case Markup::EndTag:
        if (c == '>')
            markup_ = Markup::Content;
        break;
    case Markup::Instruction:
    case Markup::DeclarationInstruction: // up to "?>"
        if (c == '>' && matched_ == 1)
            markup_ = markup_ == Markup::Instruction ? Markup::Content : Markup::Declaration;
        matched_ = c == '?' ? 1 : 0;
        break;
    case Markup::Bang: // "--" begins a comment, "[" a CDATA section, anything else a declaration
        if (c == '-' && matched_ == 0) {
            matched_ = 1;
        } else if (c == '-') {
            markup_ = Markup::Comment;
            matched_ = 0;
        } else if (c == '[' && matched_ == 0) {
            markup_ = Markup::CData;
        } else {
            markup_ = Markup::Declaration;
            matched_ = 0;
            brackets_ = 0;
            return follow(c);
        }
        break;
    case Markup::Comment:
    case Markup::DeclarationComment: // up to "-->"
    case Markup::CData:              // up to "]]>"
        if (c == (markup_ == Markup::CData ? ']' : '-')) {
            matched_ = qMin(matched_ + 1, 2);
            break;
        }
        if (c == '>' && matched_ == 2)
            markup_ = markup_ == Markup::DeclarationComment ? Markup::Declaration : Markup::Content;
        matched_ = 0;
        break;
    case Markup::Declaration:
        // Markup inside the internal subset: "<?" and "<!--" begin what may
        // hold quotes and brackets that count for nothing.
        if (c == '<') {
            matched_ = 1;
            break;
        }
        if (c == '?' && matched_ == 1) {
            markup_ = Markup::DeclarationInstruction;
            matched_ = 0;
            break;
        }
        if ((c == '!' && matched_ == 1) || (c == '-' && matched_ == 2)) {
            ++matched_;
            break;
        }
        if (c == '-' && matched_ == 3) {
            markup_ = Markup::DeclarationComment;
            matched_ = 0;
            break;
        }
        matched_ = 0;
        if (c == '\'' || c == '"') {
            markup_ = Markup::DeclarationLiteral;
            quote_ = c;
        } else if (c == '[') {
            ++brackets_;
            internalSubset_ = true;
        } else if (c == ']') {
            --brackets_;
        } else if (c == '>' && brackets_ <= 0) {
            markup_ = Markup::Content;
        }
        break;
    case Markup::DeclarationLiteral:
        if (c == quote_)
            markup_ = Markup::Declaration;
        break;
    }
    return true;
}
