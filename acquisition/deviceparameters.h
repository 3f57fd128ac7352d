#pragma once

#include <QString>

#include <cstdint>

// Reads and writes of single device-library parameters in the layouts the
// units use: 32-bit little-endian integers, 32-bit floats and zero-terminated
// UTF-8 texts in fixed-size buffers. Each returns the library's result, 0 on
// success; on failure the output is left as it was.
namespace DeviceParameters {

int readUInt32(int handle, int parameterId, std::uint32_t& value);
int writeUInt32(int handle, int parameterId, std::uint32_t value);
int writeInt32(int handle, int parameterId, std::int32_t value);
int readFloat(int handle, int parameterId, float& value);
int writeFloat(int handle, int parameterId, float value);
// A text field of bufferSize bytes: the text ends at the first zero byte or
// at the end of the buffer, whichever comes first.
int readText(int handle, int parameterId, int bufferSize, QString& text);

// The text in a buffer of size bytes that need not hold a zero byte.
QString boundedText(const char* buffer, int size);

} // namespace DeviceParameters
