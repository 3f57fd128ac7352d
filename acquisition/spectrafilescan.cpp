#include "acquisition/spectrafilescan.h"

#include "common/utf8sequence.h"
#include "common/xmldepth.h"

#include <cstring>
#include <utility>

namespace {

using HeldDatum = SpectraFileDocument::HeldDatum;

const char declaration[] = "<?xml version='1.0' encoding='utf-8'?>\n";
const char dataEnd[] = "</DATA>";
constexpr int spectrumOpen = 3; // open elements around a SPECTRUM of a probe block

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool allBlank(const char* from, const char* to)
{
    for (; from < to; ++from)
        if (!isBlank(*from))
            return false;
    return true;
}

// The element names the program writes: an ASCII letter or "_", then ASCII
// letters, digits, "_", "." and "-". Both XML readers take such a name alike.
const char* nameEnd(const char* from, const char* end)
{
    const auto nameChar = [](char c, bool first) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'
            || (!first && ((c >= '0' && c <= '9') || c == '.' || c == '-'));
    };
    const char* p = from;
    while (p < end && nameChar(*p, p == from))
        ++p;
    return p;
}

bool startsWith(const char* at, const char* end, const char* text, std::size_t length)
{
    return static_cast<std::size_t>(end - at) >= length && std::memcmp(at, text, length) == 0;
}

// One UTF-8 sequence at p (its first byte 0x80 or above) that decodes to a
// character XML allows; *length is its byte count.
bool validSequence(const unsigned char* p, const unsigned char* end, int* length)
{
    const int count = utf8SequenceLength(p, static_cast<std::size_t>(end - p));
    if (count <= 0)
        return false;
    // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are no characters of XML.
    if (count == 3 && p[0] == 0xEF && p[1] == 0xBF && p[2] >= 0xBE)
        return false;
    *length = count;
    return true;
}

// Eight bytes at a time: the high bit of every byte below n (bytes under
// 0x80, n at most 0x80), exact for each byte; and of every byte equal to v.
constexpr quint64 ones = 0x0101010101010101ull;
constexpr quint64 highBits = ones * 0x80;
constexpr quint64 lowBits = ones * 0x7F;

quint64 bytesBelow(quint64 word, unsigned n)
{
    return ~(((word & lowBits) + ones * (0x80 - n)) | word) & highBits;
}

quint64 bytesEqual(quint64 word, unsigned char value)
{
    return bytesBelow(word ^ (ones * value), 1);
}

// Eight ASCII bytes with no control character but tab and line ends, and no
// "&" or "]" (which the byte-wise check looks at closely).
bool plainWord(const unsigned char* p)
{
    quint64 word = 0;
    std::memcpy(&word, p, sizeof word);
    if ((word & highBits) != 0)
        return false;
    const quint64 allowed = bytesEqual(word, '\t') | bytesEqual(word, '\n') | bytesEqual(word, '\r');
    return (bytesBelow(word, 0x20) & ~allowed) == 0 && bytesEqual(word, '&') == 0 && bytesEqual(word, ']') == 0;
}

// The bytes hold only what the scan takes as text: valid UTF-8 of characters
// XML allows, no control character but tab and line ends, "&" only as one
// of the five predefined entities, and no "]]>".
bool plainBytes(const char* data, qint64 size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + size;
    static const char* const entities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
    while (p < end) {
        if (end - p >= 8 && plainWord(p)) {
            p += 8;
            continue;
        }
        const unsigned char c = *p;
        if (c >= 0x80) {
            int length = 0;
            if (!validSequence(p, end, &length))
                return false;
            p += length;
            continue;
        }
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
        if (c == '&') {
            bool known = false;
            for (const char* entity : entities)
                known = known || startsWith(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end),
                                            entity, std::strlen(entity));
            if (!known)
                return false;
        } else if (c == ']' && end - p >= 3 && p[1] == ']' && p[2] == '>') {
            return false;
        }
        ++p;
    }
    return true;
}

class Scanner {
public:
    Scanner(const char* data, qint64 size, SpectraFileScan::Result* result)
        : end(data + size), at(data), result(result)
    {
    }

    bool run();

private:
    bool startTag();
    bool endTag();
    const char* tagEnd(const char* from, bool* selfClosing) const;
    bool takeData(const char* tagStart, const char* contentStart);
    void startRun();
    void endRun();
    void buildRest(const char* restStart);

    const char* const end;
    const char* at;
    SpectraFileScan::Result* result;

    // The names of the open elements.
    std::vector<std::pair<const char*, std::size_t>> open;
    bool rootSeen = false;
    // Inside a probe SPECTRUM, in the run of DATA it begins with.
    bool inRun = false;
    // The last DATA of the run so far: taken when another DATA follows.
    const char* lastStart = nullptr;
    HeldDatum lastDatum{};
    // Where the DATA taken in this run begin.
    const char* cutStart = nullptr;
    std::vector<std::pair<const char*, const char*>> cuts;
};

bool Scanner::run()
{
    if (!startsWith(at, end, declaration, sizeof declaration - 1))
        return false;
    at += sizeof declaration - 1;
    const char* const restStart = at;
    for (;;) {
        const auto* lt = static_cast<const char*>(std::memchr(at, '<', static_cast<std::size_t>(end - at)));
        const char* textEnd = lt ? lt : end;
        if (textEnd > at) {
            // Blank as XML has it. A text of other spaces (no-break ones)
            // stays in the rest and ends a run, as it does for the general
            // reader; the DOM that takes the rest leaves it out for both.
            const bool blank = allBlank(at, textEnd);
            if (open.empty() && !blank)
                return false; // text outside the root
            if (inRun && !blank)
                endRun();
        }
        if (!lt) {
            if (!open.empty() || !rootSeen)
                return false;
            break;
        }
        at = lt;
        // Nothing but blanks after the root; no comments, CDATA, document
        // type or processing instructions anywhere.
        if ((open.empty() && rootSeen) || end - at < 2 || at[1] == '!' || at[1] == '?')
            return false;
        if (!(at[1] == '/' ? endTag() : startTag()))
            return false;
    }
    buildRest(restStart);
    return true;
}

bool Scanner::startTag()
{
    const char* const tagStart = at;
    const char* const name = at + 1;
    const char* const nameStop = nameEnd(name, end);
    const auto nameIs = [name, nameStop](const char* text) {
        const std::size_t length = std::strlen(text);
        return static_cast<std::size_t>(nameStop - name) == length && std::memcmp(name, text, length) == 0;
    };
    bool selfClosing = false;
    const char* const gt = tagEnd(nameStop, &selfClosing);
    if (nameStop == name || !gt)
        return false;
    const int depth = static_cast<int>(open.size());
    if (depth >= kMaxXmlElementDepth)
        return false;
    if (depth == 0) {
        if (!nameIs("OSTREL"))
            return false;
        rootSeen = true;
    }
    if (inRun && depth == spectrumOpen + 1) {
        if (nameIs("DATA"))
            return gt == nameStop && takeData(tagStart, gt + 1);
        endRun();
    }
    if (selfClosing) {
        if (depth == spectrumOpen && nameIs("SPECTRUM"))
            result->spectraData.emplace_back();
    } else {
        open.emplace_back(name, static_cast<std::size_t>(nameStop - name));
        if (depth == spectrumOpen && nameIs("SPECTRUM"))
            startRun();
    }
    at = gt + 1;
    return true;
}

// "</" name blanks ">", the name that of the element last opened.
bool Scanner::endTag()
{
    const char* const name = at + 2;
    const char* const nameStop = nameEnd(name, end);
    const char* gt = nameStop;
    while (gt < end && isBlank(*gt))
        ++gt;
    if (gt >= end || *gt != '>' || open.empty())
        return false;
    const auto& [openName, length] = open.back();
    if (static_cast<std::size_t>(nameStop - name) != length || std::memcmp(name, openName, length) != 0)
        return false;
    if (inRun && open.size() == spectrumOpen + 1)
        endRun();
    open.pop_back();
    at = gt + 1;
    return true;
}

// The ">" that ends a start tag whose name ends at from, after blanks only
// (the program writes no attributes); null for any other tag.
const char* Scanner::tagEnd(const char* from, bool* selfClosing) const
{
    const char* p = from;
    while (p < end && isBlank(*p))
        ++p;
    if (p < end && *p == '>')
        return p;
    if (end - p >= 2 && p[0] == '/' && p[1] == '>') {
        *selfClosing = true;
        return p + 1;
    }
    return nullptr;
}

// A DATA of the run: "<DATA>" at tagStart, its text and "</DATA>".
bool Scanner::takeData(const char* tagStart, const char* contentStart)
{
    const auto* contentEnd =
        static_cast<const char*>(std::memchr(contentStart, '<', static_cast<std::size_t>(end - contentStart)));
    HeldDatum datum{};
    if (!contentEnd || !startsWith(contentEnd, end, dataEnd, sizeof dataEnd - 1)
        || !SpectraFileScan::parseDatum(contentStart, static_cast<int>(contentEnd - contentStart), &datum))
        return false;
    if (lastStart) {
        result->spectraData.back().push_back(lastDatum);
        if (!cutStart)
            cutStart = lastStart;
    }
    lastStart = tagStart;
    lastDatum = datum;
    at = contentEnd + sizeof dataEnd - 1;
    return true;
}

void Scanner::startRun()
{
    inRun = true;
    result->spectraData.emplace_back();
    lastStart = nullptr;
    cutStart = nullptr;
}

// The DATA taken go from the file with the blanks between them; the last
// one stays.
void Scanner::endRun()
{
    if (cutStart)
        cuts.emplace_back(cutStart, lastStart);
    inRun = false;
    lastStart = nullptr;
    cutStart = nullptr;
}

// Appends the bytes from..to with the line ends of XML read as an XML reader
// reads them: "\r\n" and a lone "\r" become "\n". The DOM's parser that
// takes the rest keeps a "\r" as it stands, where the general reader (and
// any reader of the file) sees a line feed.
void appendWithLineFeeds(QByteArray& rest, const char* from, const char* to)
{
    while (from < to) {
        const auto* cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<std::size_t>(to - from)));
        if (!cr) {
            rest.append(from, static_cast<int>(to - from));
            return;
        }
        rest.append(from, static_cast<int>(cr - from));
        rest.append('\n');
        from = cr + 1;
        if (from < to && *from == '\n')
            ++from;
    }
}

// The file without its declaration and the DATA taken. A cut begins and ends
// at the "<" of a DATA, so no "\r\n" spans two pieces.
void Scanner::buildRest(const char* restStart)
{
    qint64 size = end - restStart;
    for (const auto& [from, to] : cuts)
        size -= to - from;
    QByteArray& rest = result->rest;
    rest.reserve(static_cast<int>(size));
    const char* from = restStart;
    for (const auto& cut : cuts) {
        appendWithLineFeeds(rest, from, cut.first);
        from = cut.second;
    }
    appendWithLineFeeds(rest, from, end);
}

} // namespace

namespace SpectraFileScan {

bool split(const char* data, qint64 size, Result* result)
{
    *result = Result();
    // A QByteArray holds less than 2 GiB; such a file goes the general way.
    if (size <= 0 || size >= (qint64(1) << 31) - 1 || !plainBytes(data, size))
        return false;
    Scanner scanner(data, size, result);
    if (scanner.run())
        return true;
    *result = Result();
    return false;
}

} // namespace SpectraFileScan
