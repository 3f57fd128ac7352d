/*
 * Checks two parts of the ROI record: the text for each fit method code, empty for an unknown one,
 * and the tests that its index range fits the data and that it holds a fit.
 */
#include "analysis/roi/roirecord.h"

#include <gtest/gtest.h>

TEST(RoiRecord, FitMethodNamesByCode)
{
    EXPECT_EQ(fitMethodName(0), "LM Gaussian");
    EXPECT_EQ(fitMethodName(1), "LM Gaussian Extreme");
    EXPECT_EQ(fitMethodName(2), "Bayesian Gaussian");
    EXPECT_EQ(fitMethodName(3), "LM Gaussian Skew");
    EXPECT_EQ(fitMethodName(7), "");
    EXPECT_EQ(fitMethodName(-1), "");
}

TEST(RoiRecord, OnlyOrderedEndsInsideTheDataAddressPoints)
{
    struct Case {
        int32_t start, end;
        std::size_t points;
        bool within;
    };
    // The end index is inclusive, so with 4 points 0..3 passes and 0..4 fails.
    const Case cases[] = {
        {0, 3, 4, true},  {0, 4, 4, false}, {-1, 3, 10, false},
        {5, 5, 10, false}, {6, 5, 10, false}, {2, 9, 10, true},
    };
    for (const Case& c : cases) {
        RoiRecord roi;
        roi.startIndex = c.start;
        roi.endIndex = c.end;
        EXPECT_EQ(roi.isWithin(c.points), c.within) << c.start << ".." << c.end << " of " << c.points;
    }
    RoiRecord fresh;
    EXPECT_FALSE(fresh.hasFit());
    fresh.reducedChiSquare = 0.5;
    EXPECT_TRUE(fresh.hasFit());
}
