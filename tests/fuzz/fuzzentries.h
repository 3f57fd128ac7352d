#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The entry functions of the fuzz targets of the readers of outside files,
// shared by the fuzzers (built on demand with clang's libFuzzer) and by the
// test that replays the seed corpus. Each reads data as its file (from
// memory, or from a file of a folder of the run's own where the reader takes
// a path) and checks what the reader promises for any input. They return
// the first promise broken, empty when every one holds.

// The spectra-file import (importSpectraFile).
std::string checkSpectraFileImport(const std::uint8_t* data, std::size_t size);

// The document reader (readDocumentFile).
std::string checkDocumentFile(const std::uint8_t* data, std::size_t size);

// The acquisition program's current spectra file: a load
// (SpectraFileDocument::load) and the saves after it, by the quick split and
// by the general reader.
std::string checkSpectraFileDocument(const std::uint8_t* data, std::size_t size);

// The device settings file: the listing (settingsIdsForSerial) and the
// loader's reading (readDeviceSettingsFile).
std::string checkDeviceSettingsFile(const std::uint8_t* data, std::size_t size);
