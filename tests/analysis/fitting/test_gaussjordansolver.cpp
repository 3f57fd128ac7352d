#include "analysis/fitting/gaussjordansolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

FitMatrix matrixOf(const std::vector<std::vector<double>>& rows)
{
    FitMatrix matrix(static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(rows[0].size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            matrix[static_cast<std::int32_t>(r)][c] = rows[r][c];
    }
    return matrix;
}

} // namespace

TEST(GaussJordanSolver, InvertsAndSolvesAcrossPivotSwaps)
{
    // Zeros on the diagonal and the largest elements off it force row and
    // column interchanges.
    const std::vector<std::vector<double>> rows = {{0.0, 2.0, 1.0}, {1.0, 0.0, 3.0}, {4.0, 1.0, 0.0}};
    FitMatrix a = matrixOf(rows);
    const std::vector<double> expected = {1.0, -2.0, 3.0};
    FitMatrix b(3, 1);
    for (int r = 0; r < 3; ++r)
        b[r][0] = rows[r][0] * expected[0] + rows[r][1] * expected[1] + rows[r][2] * expected[2];

    GaussJordanSolver solver(3);
    ASSERT_TRUE(solver.solve(a, b));
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(b[r][0], expected[r], 1e-12);
        for (int c = 0; c < 3; ++c) {
            double product = 0.0;
            for (int k = 0; k < 3; ++k)
                product += a[r][k] * rows[k][c];
            EXPECT_NEAR(product, r == c ? 1.0 : 0.0, 1e-12) << r << "," << c;
        }
    }

    // The same solver serves a second system.
    FitMatrix again = matrixOf(rows);
    FitMatrix rhs(3, 1);
    rhs[0][0] = 1.0;
    rhs[1][0] = rhs[2][0] = 0.0;
    ASSERT_TRUE(solver.solve(again, rhs));
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(rhs[r][0], a[r][0], 1e-12);
}

TEST(GaussJordanSolver, ZeroPivotStopsWithThePartlyReducedSystem)
{
    // Every element ties, so the last one scanned, (1, 1), is the first pivot
    // (taking (0, 0) would leave b = (3, 2)); eliminating it from row 0 leaves
    // a zero second pivot. Column 1 of a holds the inverse built so far.
    FitMatrix a = matrixOf({{1.0, 1.0}, {1.0, 1.0}});
    FitMatrix b = matrixOf({{3.0}, {5.0}});
    GaussJordanSolver solver(2);
    EXPECT_FALSE(solver.solve(a, b));
    EXPECT_EQ(a[0][0], 0.0);
    EXPECT_EQ(a[0][1], -1.0);
    EXPECT_EQ(a[1][0], 1.0);
    EXPECT_EQ(a[1][1], 1.0);
    EXPECT_EQ(b[0][0], -2.0);
    EXPECT_EQ(b[1][0], 5.0);
}

TEST(GaussJordanSolver, SingularAndNaNMatricesStopInsideTheirBounds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<std::vector<double>>> cases = {
        {{1.0, 2.0, 3.0}, {2.0, 4.0, 6.0}, {0.0, 1.0, 1.0}},
        {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
        {{nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}},
        {{nan, 1.0, 0.0}, {nan, nan, nan}, {0.0, 1.0, nan}},
    };
    for (const auto& rows : cases) {
        FitMatrix a = matrixOf(rows);
        FitMatrix b = matrixOf({{1.0}, {2.0}, {3.0}});
        GaussJordanSolver solver(3);
        EXPECT_FALSE(solver.solve(a, b));
    }
}

TEST(GaussJordanSolver, EmptySystemIsSolved)
{
    FitMatrix a(0, 0);
    FitMatrix b(0, 1);
    EXPECT_TRUE(GaussJordanSolver(0).solve(a, b));
}
