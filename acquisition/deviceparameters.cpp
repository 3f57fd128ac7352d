/*
 * Wraps the library's GetParam and SetParam in typed calls that pass a value's address and byte
 * size. Reads go through a local buffer that is copied out on result 0, and texts are cut by
 * boundedText.
 */
#include "acquisition/deviceparameters.h"

#include "kovlink/kovlink.h"

#include <QByteArray>

namespace DeviceParameters {

int readUInt32(int handle, int parameterId, std::uint32_t& value)
{
    std::uint32_t buffer = 0;
    const int result = GetParam(handle, parameterId, &buffer, sizeof buffer);
    // A failed read may leave anything in buffer, so value is assigned on success alone.
    if (result == 0)
        value = buffer;
    return result;
}

int writeUInt32(int handle, int parameterId, std::uint32_t value)
{
    return SetParam(handle, parameterId, &value, sizeof value);
}

int writeInt32(int handle, int parameterId, std::int32_t value)
{
    return SetParam(handle, parameterId, &value, sizeof value);
}

int readFloat(int handle, int parameterId, float& value)
{
    float buffer = 0.0f;
    const int result = GetParam(handle, parameterId, &buffer, sizeof buffer);
    if (result == 0)
        value = buffer;
    return result;
}

int writeFloat(int handle, int parameterId, float value)
{
    return SetParam(handle, parameterId, &value, sizeof value);
}

int readText(int handle, int parameterId, int bufferSize, QString& text)
{
    QByteArray buffer(bufferSize, '\0');
    const int result = GetParam(handle, parameterId, buffer.data(), bufferSize);
    if (result == 0)
        text = boundedText(buffer.constData(), bufferSize);
    return result;
}

QString boundedText(const char* buffer, int size)
{
    // The bound keeps the scan inside the buffer: size 4 with bytes 'A', 'B', 0, 'C' gives "AB",
    // and four nonzero bytes give all four.
    return QString::fromUtf8(buffer, static_cast<int>(qstrnlen(buffer, static_cast<uint>(size))));
}

} // namespace DeviceParameters
