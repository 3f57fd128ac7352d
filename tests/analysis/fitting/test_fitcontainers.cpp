/*
 * Pins down the storage rules of the fitter's vectors and matrix: deep copies, checked indices,
 * reuse of memory and refusal of oversized requests. An index outside the valid range throws the
 * integer -999, which thrownInteger turns into a comparable value, with 0 meaning that nothing was
 * thrown. Reuse is tested by comparing element addresses before and after an assignment. Failed
 * requests are followed by checks of what the object still holds, because callers may go on using
 * it.
 */
#include "analysis/fitting/fitmatrix.h"
#include "analysis/fitting/fitvector.h"
#include "tests/analysis/fitting/referencecases.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// Gives the elements 1 to count. Indexing yields a reference, so the reference is stripped to get
// the element type for the cast; with byte elements the count must stay at 255 or below for the
// values to be distinct.
template <typename Vector>
Vector filledVector(std::int32_t count)
{
    Vector vector(count);
    for (std::int32_t i = 0; i < count; ++i)
        vector[i] = static_cast<typename std::remove_reference<decltype(vector[0])>::type>(i + 1);
    return vector;
}

// Element [r][c] is offset + 10 * r + c, so with up to ten columns each value names its own place:
// [2][3] at offset 0 is 23.
FitMatrix filledMatrix(std::int32_t rows, std::int32_t cols, double offset)
{
    FitMatrix matrix(rows, cols);
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < cols; ++c)
            matrix[r][c] = offset + 10 * r + c;
    }
    return matrix;
}

template <typename Vector>
class FitVectorKinds : public ::testing::Test {};
using VectorKinds = ::testing::Types<FitVector, FitIntVector, FitFlagVector>;
// Each typed test below runs once for each of the three vector kinds.
TYPED_TEST_SUITE(FitVectorKinds, VectorKinds);

} // namespace

TYPED_TEST(FitVectorKinds, CopiesAreDeepAndIndependent)
{
    TypeParam original = filledVector<TypeParam>(4);
    TypeParam copy(original);
    TypeParam assigned;
    assigned = original;
    // The two writes hit different elements, so storage shared with either the copy or the
    // assigned vector would show up in the original.
    copy[0] = 9;
    assigned[3] = 8;
    EXPECT_EQ(original[0], 1);
    EXPECT_EQ(original[3], 4);
    EXPECT_EQ(copy.count(), 4);
    EXPECT_EQ(copy[3], 4);
    EXPECT_EQ(assigned.count(), 4);
    EXPECT_EQ(assigned[0], 1);
    // Both die at the end of the scope; the sanitizer reports a double free.
}

TYPED_TEST(FitVectorKinds, IndicesOutsideTheCountThrowMinus999)
{
    TypeParam vector = filledVector<TypeParam>(3);
    // The const reference selects the const index operator, so that both operators are checked.
    const TypeParam& constVector = vector;
    EXPECT_EQ(thrownInteger([&] { vector[3] = 1; }), -999);
    EXPECT_EQ(thrownInteger([&] { return constVector[-1]; }), -999);
    EXPECT_EQ(thrownInteger([&] { return vector[2]; }), 0);
    EXPECT_EQ(vector[2], 3);
}

// A negative count is kept as given, also by a copy, and is not turned into 0. It simply leaves no
// index that passes the check.
TEST(FitVector, EmptyAndNegativeCountsHaveNoValidIndex)
{
    for (std::int32_t count : {0, -3}) {
        FitVector vector(count);
        FitIntVector ints(count);
        EXPECT_EQ(vector.count(), count);
        EXPECT_EQ(ints.count(), count);
        for (std::int32_t i : {-1, 0, 1})
            EXPECT_EQ(thrownInteger([&] { return vector[i] + ints[i]; }), -999) << count << " " << i;
        FitVector copy(vector);
        EXPECT_EQ(copy.count(), count);
    }
    EXPECT_EQ(FitFlagVector().count(), 0);
}

TEST(FitVector, AssignmentReusesTheArrayOnlyAtEqualCounts)
{
    FitVector target = filledVector<FitVector>(3);
    // The address of the first element identifies the array; if it is unchanged after the
    // assignment, the array was reused.
    const double* before = &target[0];
    FitVector source(3);
    source.assign(3, 7.5);
    target = source;
    EXPECT_EQ(&target[0], before);
    EXPECT_EQ(target[2], 7.5);

    // A different count cannot use the old array, so here only the new count and contents are
    // checked.
    target = filledVector<FitVector>(5);
    EXPECT_EQ(target.count(), 5);
    EXPECT_EQ(target[4], 5.0);

    target = FitVector(-2);
    EXPECT_EQ(target.count(), -2);
    EXPECT_EQ(thrownInteger([&] { return target[0]; }), -999);

    // self is target under another name, which makes the second assignment a self-assignment.
    // Releasing the old array before copying from the source would lose the 2.0.
    FitVector& self = target;
    target = filledVector<FitVector>(2);
    target = self;
    EXPECT_EQ(target[1], 2.0);
}

TEST(FitVector, AssignKeepsTheArrayAtTheSameCountAndFillsEveryElement)
{
    FitFlagVector flags(3);
    flags.assign(3, 0);
    const std::uint8_t* before = &flags[0];
    // The value differs from the first fill, so an unchanged address together with a sum of 3
    // shows that the same array was really written again.
    flags.assign(3, 1);
    EXPECT_EQ(&flags[0], before);
    EXPECT_EQ(flags[0] + flags[1] + flags[2], 3);

    FitVector values;
    values.assign(2, -1.0);
    EXPECT_EQ(values.count(), 2);
    EXPECT_EQ(values[1], -1.0);
    // Shrinking to 0 is allowed and the fill value then has nothing to go to.
    values.assign(0, 3.0);
    EXPECT_EQ(values.count(), 0);

    values.resize(4);
    EXPECT_EQ(values.count(), 4);
    values.resize(-1);
    EXPECT_EQ(thrownInteger([&] { return values[0]; }), -999);
}

TEST(FitVector, OversizedCountsFailBeforeAllocatingAndLeaveNoValidIndex)
{
    // 268435456 doubles of 8 bytes and 536870912 integers of 4 bytes both come to 2^31 bytes, one
    // more than a signed 32-bit size can express.
    EXPECT_THROW(FitVector(268435456), std::bad_array_new_length);
    EXPECT_THROW(FitIntVector(536870912), std::bad_array_new_length);

    FitVector vector = filledVector<FitVector>(2);
    EXPECT_THROW(vector.resize(268435456), std::bad_array_new_length);
    // The failed resize leaves the requested count behind without elements, so index 0 must throw
    // even though it is below the count. A later assign makes the vector usable again.
    EXPECT_EQ(vector.count(), 268435456);
    EXPECT_EQ(thrownInteger([&] { return vector[0]; }), -999);
    vector.assign(2, 4.0);
    EXPECT_EQ(vector[1], 4.0);
}

// Assigning a vector that holds a count over the limit (what a failed resize
// leaves) throws as the constructor and resize do, before anything is
// allocated, and leaves the target as it was; so does the copy.
TEST(FitVector, AssigningAnOversizedCountThrowsAndKeepsTheTarget)
{
    FitVector oversized = filledVector<FitVector>(1);
    // The exception is expected here: it is how a vector with an oversized count is obtained for
    // the assignments and copies below.
    EXPECT_THROW(oversized.resize(268435456), std::bad_array_new_length);
    FitIntVector oversizedInts(1);
    EXPECT_THROW(oversizedInts.resize(536870912), std::bad_array_new_length);

    FitVector target = filledVector<FitVector>(3);
    EXPECT_THROW(target = oversized, std::bad_array_new_length);
    // Count and last element together show that the size was checked before the target was
    // touched.
    EXPECT_EQ(target.count(), 3);
    EXPECT_EQ(target[2], filledVector<FitVector>(3)[2]);
    FitIntVector ints(2);
    ints.assign(2, 7);
    EXPECT_THROW(ints = oversizedInts, std::bad_array_new_length);
    EXPECT_EQ(ints.count(), 2);
    EXPECT_EQ(ints[1], 7);
    EXPECT_THROW(FitVector copy(oversized), std::bad_array_new_length);
    EXPECT_THROW(FitIntVector copy(oversizedInts), std::bad_array_new_length);
}

TEST(FitMatrix, RowsAreContiguousAndRowIndicesAreChecked)
{
    FitMatrix matrix = filledMatrix(3, 4, 0.0);
    EXPECT_EQ(matrix.rows(), 3);
    EXPECT_EQ(matrix.cols(), 4);
    // A row is handed out as a plain pointer, so the distance between two rows equals the column
    // count only when they lie in one block. Only the row index is checked; the column must be
    // kept in range by the caller.
    EXPECT_EQ(matrix[1] - matrix[0], 4);
    EXPECT_EQ(matrix[2][3], 23.0);
    EXPECT_EQ(thrownInteger([&] { return matrix[3]; }), -999);
    EXPECT_EQ(thrownInteger([&] { return matrix[-1]; }), -999);
    // A default matrix and one with negative rows have no valid row, so even row 0 throws.
    EXPECT_EQ(thrownInteger([] { return FitMatrix()[0]; }), -999);
    EXPECT_EQ(thrownInteger([] { return FitMatrix(-2, 3)[0]; }), -999);
}

TEST(FitMatrix, CopiesAreDeepAndSameShapeAssignmentReusesStorage)
{
    FitMatrix original = filledMatrix(2, 3, 0.0);
    FitMatrix copy(original);
    copy[1][2] = -1.0;
    EXPECT_EQ(original[1][2], 12.0);

    FitMatrix target = filledMatrix(2, 3, 100.0);
    const double* before = target[0];
    target = original;
    EXPECT_EQ(target[0], before);
    EXPECT_EQ(target[1][1], 11.0);

    // A 4 x 1 shape differs from 2 x 3, so both dimensions must be taken over; [3][0] is 5 + 30 =
    // 35.
    target = filledMatrix(4, 1, 5.0);
    EXPECT_EQ(target.rows(), 4);
    EXPECT_EQ(target.cols(), 1);
    EXPECT_EQ(target[3][0], 35.0);

    FitMatrix& self = target;
    // Assigning a matrix to itself must leave its contents alone.
    target = self;
    EXPECT_EQ(target[3][0], 35.0);

    target = FitMatrix();
    EXPECT_EQ(target.rows(), 0);
    EXPECT_EQ(thrownInteger([&] { return target[0]; }), -999);
}

// The row check depends on the row count alone, so row 1 of a 2 x 0 matrix is accepted. The
// pointer it gives has no elements behind it and must not be read through.
TEST(FitMatrix, RowsWithoutColumnsHaveATableButNoBlock)
{
    FitMatrix noColumns(2, 0);
    EXPECT_EQ(thrownInteger([&] { return noColumns[1]; }), 0);
    FitMatrix square = filledMatrix(2, 2, 0.0);
    // The row counts match but the columns do not, so this must not be treated as an assignment of
    // equal shape.
    square = noColumns;
    EXPECT_EQ(square.rows(), 2);
    EXPECT_EQ(square.cols(), 0);
    EXPECT_EQ(thrownInteger([&] { return square[1]; }), 0);
}

TEST(FitMatrix, OversizedShapesFailEvenWhereA32BitProductWouldWrap)
{
    // With 0 columns there are no elements at all, so the number of rows must be refused by
    // itself.
    EXPECT_THROW(FitMatrix(536870912, 0), std::bad_array_new_length);
    // 16384 x 16385 is 268451840 doubles, just above the 2^28 that already make 2^31 bytes.
    EXPECT_THROW(FitMatrix(16384, 16385), std::bad_array_new_length);
    // 65536 x 65536 is 2^32 doubles: 0 in 32-bit arithmetic.
    EXPECT_THROW(FitMatrix(65536, 65536), std::bad_array_new_length);
}
