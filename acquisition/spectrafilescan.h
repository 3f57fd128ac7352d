#pragma once

#include "acquisition/spectrafiledocument.h"

#include <QByteArray>
#include <QChar>
#include <QtGlobal>

#include <vector>

// The quick reading of a spectra file as this program writes it, so that the
// first save after a start does not tokenise every DATA element of a long
// run with a general XML reader.
//
// split() takes the bytes of a file that begins with the program's
// declaration line and otherwise holds only elements without attributes
// whose names are ASCII letters, digits, "_", "." and "-", and text (no
// comments, CDATA, processing instructions or document type, no character
// references and no entities but the five predefined ones, valid UTF-8
// without control characters), nested at most kMaxXmlElementDepth deep. It
// checks that the elements nest. Of each SPECTRUM at element depth 3 it takes
// the DATA elements the SPECTRUM begins with, as the document holds them
// (every one but the last of that run, each written exactly as
// "<DATA>step count</DATA>" with canonical numbers), and leaves the rest of
// the file as it is, without the declaration and with every line end ("\r\n"
// or a lone "\r") as the line feed an XML reader reads. The rest is then what
// the general reader would leave: it parses into the same DOM, and the DATA
// taken are the same, in the same order.
//
// Anything else, and anything not well-formed that the scan sees, gives
// false: the general reader then decides. The scan reads each byte about
// once, stops at the first element nested too deep, and allocates only the
// rest and the data taken.
namespace SpectraFileScan {

struct Result {
    QByteArray rest;
    // One list per SPECTRUM at depth 3, in document order.
    std::vector<std::vector<SpectraFileDocument::HeldDatum>> spectraData;
};

bool split(const char* data, qint64 size, Result* result);

// The datum of a DATA text when the text is exactly what writing the datum
// gives ("%1 %2" of an int step and an unsigned 32-bit count): decimal
// numbers without a plus sign or leading zeros, the step with a minus sign
// when below 0.
template <typename Char>
bool parseDatum(const Char* text, int size, SpectraFileDocument::HeldDatum* datum);

// ---------------------------------------------------------------------------

namespace detail {

inline unsigned codeOf(QChar c)
{
    return c.unicode();
}
inline unsigned codeOf(char c)
{
    return static_cast<unsigned char>(c);
}

// A decimal number of at most maxDigits digits without a sign or leading
// zeros at text[*at].
template <typename Char>
bool readDigits(const Char* text, int size, int* at, int maxDigits, quint64* value)
{
    const int first = *at;
    quint64 number = 0;
    while (*at < size && *at - first < maxDigits && codeOf(text[*at]) - '0' <= 9u)
        number = number * 10 + (codeOf(text[(*at)++]) - '0');
    const int digits = *at - first;
    if (digits == 0 || (digits > 1 && codeOf(text[first]) == '0'))
        return false;
    *value = number;
    return true;
}

} // namespace detail

template <typename Char>
bool parseDatum(const Char* text, int size, SpectraFileDocument::HeldDatum* datum)
{
    int at = 0;
    const bool negative = size > 0 && detail::codeOf(text[0]) == '-';
    if (negative)
        ++at;
    quint64 step = 0;
    quint64 count = 0;
    if (!detail::readDigits(text, size, &at, 10, &step) || (negative && step == 0)
        || step > (negative ? 2147483648ull : 2147483647ull))
        return false;
    if (at >= size || detail::codeOf(text[at]) != ' ')
        return false;
    ++at;
    if (!detail::readDigits(text, size, &at, 10, &count) || count > 4294967295ull || at != size)
        return false;
    datum->step = static_cast<qint32>(negative ? -static_cast<qint64>(step) : static_cast<qint64>(step));
    datum->count = static_cast<quint32>(count);
    return true;
}

} // namespace SpectraFileScan
