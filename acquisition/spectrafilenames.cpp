/*
 * Turns device serials into name parts in two steps: escaping byte by byte, then shortening what
 * is still too long. Both block names and the unit string go through serialPart, so a serial reads
 * the same in each.
 */
#include "acquisition/spectrafilenames.h"

#include <QCryptographicHash>

namespace {

constexpr int longestPart = 32;
constexpr int keptOfLongPart = 24;
constexpr int hashBytes = 4; // 8 hexadecimal digits

bool keptAsItIs(char32_t code)
{
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9')
        || code == '-';
}

} // namespace

namespace SpectraFileNames {

QString serialPart(const QString& serial)
{
    const QByteArray bytes = serial.toUtf8();
    QString part;
    part.reserve(bytes.size());
    for (const char byte : bytes) {
        // Where char is signed, a byte such as 0xC3 would be negative without this cast and give
        // more than two hexadecimal digits.
        const auto code = static_cast<unsigned char>(byte);
        // Every byte of a multi-byte character is 0x80 or above, so only
        // ASCII characters can be kept.
        if (keptAsItIs(code)) {
            part += QLatin1Char(byte);
        } else {
            part += QLatin1Char('.');
            // Padding keeps every escape three characters long: byte 0x0A gives ".0A", not ".A".
            part += QString::number(code, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        }
    }
    if (part.size() <= longestPart)
        return part;
    // Hashes the unescaped bytes of the whole serial, so the ending also depends on what the cut
    // drops.
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(hashBytes);
    return part.left(keptOfLongPart) + QLatin1Char('.') + QString::fromLatin1(hash.toHex()).toUpper();
}

QString unitBlockName(const QString& unitSerial)
{
    return QStringLiteral("VARNOK_") + serialPart(unitSerial);
}

QString probeBlockName(const QString& probeSerial)
{
    return QStringLiteral("PROBE_") + serialPart(probeSerial);
}

QString unitString(const QStringList& unitSerials)
{
    // first() must not be called on an empty list.
    if (unitSerials.isEmpty())
        return QString();
    QString text = serialPart(unitSerials.first());
    if (unitSerials.size() >= 2)
        text += QLatin1Char('-') + serialPart(unitSerials.at(1));
    return text;
}

} // namespace SpectraFileNames
