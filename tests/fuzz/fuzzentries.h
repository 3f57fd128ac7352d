#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The entry functions of the fuzz targets of the readers of outside files,
// shared by the fuzzers (built on demand with clang's libFuzzer) and by the
// test that replays the seed corpus. Each reads data as its file, from
// memory, and checks what the reader promises for any input. They return
// the first promise broken, empty when every one holds.

// The spectra-file import (importSpectraFile).
std::string checkSpectraFileImport(const std::uint8_t* data, std::size_t size);

// The document reader (readDocumentFile).
std::string checkDocumentFile(const std::uint8_t* data, std::size_t size);
