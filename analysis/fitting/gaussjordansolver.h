#pragma once

#include "analysis/fitting/fitmatrix.h"
#include "analysis/fitting/fitvector.h"

// Gauss-Jordan elimination with full pivoting for an n x n matrix and an
// n x m right-hand side: the matrix becomes its inverse and the right-hand side
// the solution. The bookkeeping vectors are made once for a given n, so one
// solver serves every pass of a fit.
class GaussJordanSolver {
public:
    explicit GaussJordanSolver(std::int32_t size);

    // Reduces a (size x size) and b (size x b.cols()). Returns false when it
    // stopped at a zero pivot or found no usable pivot (only NaN left): a and b
    // then hold their partly reduced state, and nothing outside them is
    // touched.
    bool solve(FitMatrix& a, FitMatrix& b);

private:
    std::int32_t size;
    FitIntVector useCount;
    FitIntVector pivotRows;
    FitIntVector pivotCols;
};
