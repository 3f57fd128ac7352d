/*
 * Keeps the storage of a dense matrix: one block of doubles plus a table of pointers to the row
 * starts. Construction, copying and assignment share allocate(), which sets the shape, and
 * copyElementsFrom(), which fills it row by row; release() frees the block through the first table
 * entry.
 */
#include "analysis/fitting/fitmatrix.h"

#include <algorithm>
#include <memory>
#include <new>

FitMatrix::FitMatrix(std::int32_t rows, std::int32_t cols)
{
    allocate(rows, cols);
}

FitMatrix::FitMatrix(const FitMatrix& other)
{
    allocate(other.rowCount, other.colCount);
    copyElementsFrom(other);
}

FitMatrix& FitMatrix::operator=(const FitMatrix& other)
{
    if (this == &other)
        return *this;
    if (rowCount != other.rowCount || colCount != other.colCount) {
        release();
        allocate(other.rowCount, other.colCount);
    }
    copyElementsFrom(other);
    return *this;
}

FitMatrix::~FitMatrix()
{
    release();
}

void FitMatrix::allocate(std::int32_t rows, std::int32_t cols)
{
    // The shape is stored before the size check; if that throws during an assignment, rowTable is
    // still null and every row index is rejected.
    rowCount = rows;
    colCount = cols;
    if (rows <= 0)
        return;
    // The product is formed in 64 bits so that no shape wraps around into an
    // apparently small block.
    const std::int64_t elements = static_cast<std::int64_t>(rows) * cols;
    if (rows > maxRows || elements > maxElements)
        throw std::bad_array_new_length();
    // The smart pointer frees the table if allocating the element block throws.
    auto table = std::make_unique<double*[]>(static_cast<std::size_t>(rows));
    if (elements > 0) {
        double* block = new double[static_cast<std::size_t>(elements)];
        for (std::int32_t i = 0; i < rows; ++i)
            table[i] = block + static_cast<std::int64_t>(i) * cols;
    }
    rowTable = table.release();
}

void FitMatrix::release()
{
    // Row 0 points at the start of the block, so its pointer frees all elements.
    if (rowTable && static_cast<std::int64_t>(rowCount) * colCount > 0)
        delete[] rowTable[0];
    delete[] rowTable;
    rowTable = nullptr;
}

void FitMatrix::copyElementsFrom(const FitMatrix& other)
{
    if (colCount <= 0 || !rowTable)
        return;
    for (std::int32_t i = 0; i < rowCount; ++i) {
        const double* source = other[i];
        std::copy(source, source + colCount, rowTable[i]);
    }
}
