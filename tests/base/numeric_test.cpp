/*
 * Checks the rounding, flooring and narrowing helpers: the try forms report a result that does not
 * fit by returning a value that tests false, and the plain forms throw OverflowError instead.
 */
#include "base/numeric.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace nib {
namespace {

// 0.49999999999999994 is the largest double below 0.5 and must still round down to 0.
TEST(RoundHalfEven, TiesGoToEvenOtherwiseNearest) {
    const struct {
        double in;
        double out;
    } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {97.5, 98}, {98.5, 98}, {0.49999999999999994, 0},
        {1.4, 1}, {1.6, 2}, {-1.6, -2}, {0.5, 0},   {-0.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(roundHalfEven(c.in), c.out);
    }
}

TEST(RoundToInt16, ReportsOverflowAtTheEdges) {
    EXPECT_EQ(tryRoundToInt16(32767.4), 32767);
    EXPECT_EQ(tryRoundToInt16(32766.5), 32766);
    // 32767.5 is a tie whose even neighbour, 32768, is out of range; -32768.5 ties to the even
    // -32768, which fits.
    EXPECT_FALSE(tryRoundToInt16(32767.5));
    EXPECT_EQ(tryRoundToInt16(-32768.5), -32768);
    EXPECT_FALSE(tryRoundToInt16(-32769.0));
    EXPECT_THROW(roundToInt16(1e9), OverflowError);
    EXPECT_EQ(tryRoundToInt32(2147483647.0), 2147483647);
    EXPECT_FALSE(tryRoundToInt32(2147483647.5));
}

TEST(RoundToInt32, ReportsOverflowAtTheLowerEdgeAndForNonNumbers) {
    EXPECT_EQ(tryRoundToInt32(-2147483648.5), -2147483647 - 1);
    EXPECT_FALSE(tryRoundToInt32(-2147483649.0));
    // Infinity and NaN have no integer value and are reported like an overflow.
    EXPECT_FALSE(tryRoundToInt32(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(tryRoundToInt16(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_THROW(roundToInt32(-1e12), OverflowError);
}

TEST(Floor, TakesTheIntegerPartDownwards) {
    EXPECT_EQ(floorToInt16(2.99), 2);
    // Flooring goes toward minus infinity, so -0.01 gives -1 and -32768.01 floors to -32769, which
    // no longer fits.
    EXPECT_EQ(floorToInt16(-0.01), -1);
    EXPECT_EQ(floorToInt16(15.999999), 15);
    EXPECT_EQ(tryFloorToInt16(32767.99), 32767);
    EXPECT_FALSE(tryFloorToInt16(-32768.01));
    EXPECT_THROW(floorToInt16(40000.0), OverflowError);
}

TEST(Narrow16, KeepsValuesThatFitAndReportsTheRest) {
    EXPECT_EQ(tryNarrow16(-32768), -32768);
    EXPECT_EQ(tryNarrow16(32767), 32767);
    EXPECT_FALSE(tryNarrow16(32768));
    EXPECT_FALSE(tryNarrow16(-32769));
    EXPECT_THROW(narrow16(65536), OverflowError);
}

}  // namespace
}  // namespace nib
