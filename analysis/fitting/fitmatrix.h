#pragma once

#include "analysis/fitting/fitindexerror.h"

#include <cstdint>

// A dense row-major matrix of doubles in one owned block, with a table of row
// starts so that a row is one indirection away and rows are contiguous. It
// copies deeply; a row index outside [0, rows) throws FitIndexError, column
// indices within a row are the caller's to keep below cols(). Elements are not
// initialised by construction.
class FitMatrix {
public:
    // Oversized shapes (more than maxElements doubles or maxRows rows) throw
    // std::bad_array_new_length before anything is allocated.
    static constexpr std::int64_t maxElements = 268435455;
    static constexpr std::int64_t maxRows = 536870911;

    FitMatrix() = default;
    FitMatrix(std::int32_t rows, std::int32_t cols);
    FitMatrix(const FitMatrix& other);
    FitMatrix& operator=(const FitMatrix& other);
    ~FitMatrix();

    double* operator[](std::int32_t row)
    {
        checkRow(row);
        return rowTable[row];
    }

    const double* operator[](std::int32_t row) const
    {
        checkRow(row);
        return rowTable[row];
    }

    std::int32_t rows() const { return rowCount; }
    std::int32_t cols() const { return colCount; }

private:
    void checkRow(std::int32_t row) const
    {
        if (row < 0 || row >= rowCount || !rowTable)
            throwFitIndexError();
    }
    void allocate(std::int32_t rows, std::int32_t cols);
    void release();
    void copyElementsFrom(const FitMatrix& other);

    std::int32_t rowCount = 0;
    std::int32_t colCount = 0;
    double** rowTable = nullptr;
};
