/*
 * Inverts a matrix in place by Gauss-Jordan elimination and turns the right-hand sides into
 * solutions along the way. Each pass picks a pivot, swaps its row onto the diagonal, scales that
 * row and clears the pivot column from the others. The swaps are recorded and undone on the
 * inverse's columns at the end.
 */
#include "analysis/fitting/gaussjordansolver.h"

#include <cmath>
#include <utility>

namespace {

void swapRows(FitMatrix& matrix, std::int32_t first, std::int32_t second, std::int32_t cols)
{
    double* a = matrix[first];
    double* b = matrix[second];
    for (std::int32_t c = 0; c < cols; ++c)
        std::swap(a[c], b[c]);
}

} // namespace

GaussJordanSolver::GaussJordanSolver(std::int32_t size)
    : size(size)
{
    useCount.assign(size, 0);
    pivotRows.assign(size, 0);
    pivotCols.assign(size, 0);
}

bool GaussJordanSolver::solve(FitMatrix& a, FitMatrix& b)
{
    const std::int32_t n = size;
    const std::int32_t m = b.cols();
    useCount.assign(n, 0);

    for (std::int32_t i = 0; i < n; ++i) {
        // Full pivoting: the largest remaining element; among equal maxima the
        // last one scanned wins, and a NaN element is never taken.
        double big = 0.0;
        // Stays -1 only when no free element compares, as with NaN; a remainder of zeros still
        // yields a pivot, which the zero test below stops.
        std::int32_t pivotRow = -1;
        std::int32_t pivotCol = -1;
        for (std::int32_t r = 0; r < n; ++r) {
            if (useCount[r] == 1)
                continue;
            const double* row = a[r];
            for (std::int32_t c = 0; c < n; ++c) {
                if (useCount[c] == 0 && std::fabs(row[c]) >= big) {
                    big = std::fabs(row[c]);
                    pivotRow = r;
                    pivotCol = c;
                }
            }
        }
        if (pivotRow < 0)
            return false;

        // After the swap the pivot lies on the diagonal, so one counter marks both its row and its
        // column as used.
        ++useCount[pivotCol];
        if (pivotRow != pivotCol) {
            swapRows(a, pivotRow, pivotCol, n);
            swapRows(b, pivotRow, pivotCol, m);
        }
        pivotRows[i] = pivotRow;
        pivotCols[i] = pivotCol;

        double* pivotLine = a[pivotCol];
        double* pivotRhs = b[pivotCol];
        if (pivotLine[pivotCol] == 0.0)
            return false;
        const double inverse = 1.0 / pivotLine[pivotCol];
        // The 1 stands for the identity column, which has no storage of its own. For the 1 x 1
        // system 4x = 8, the matrix becomes 0.25 and the right-hand side 2.
        pivotLine[pivotCol] = 1.0;
        for (std::int32_t c = 0; c < n; ++c)
            pivotLine[c] *= inverse;
        for (std::int32_t c = 0; c < m; ++c)
            pivotRhs[c] *= inverse;

        for (std::int32_t r = 0; r < n; ++r) {
            if (r == pivotCol)
                continue;
            double* row = a[r];
            double* rhs = b[r];
            const double factor = row[pivotCol];
            row[pivotCol] = 0.0;
            for (std::int32_t c = 0; c < n; ++c)
                row[c] -= factor * pivotLine[c];
            for (std::int32_t c = 0; c < m; ++c)
                rhs[c] -= factor * pivotRhs[c];
        }
    }

    // Undo the column interchanges in reverse order.
    for (std::int32_t l = n - 1; l >= 0; --l) {
        // Row swaps of the input appear as column swaps in the inverse; the solutions in b are
        // already in order.
        if (pivotRows[l] == pivotCols[l])
            continue;
        for (std::int32_t r = 0; r < n; ++r) {
            double* row = a[r];
            std::swap(row[pivotRows[l]], row[pivotCols[l]]);
        }
    }
    return true;
}
