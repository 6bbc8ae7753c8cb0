// The accounting settings of a system test: defaults and the values a run
// cannot use.
#include "indicators/CSystemTestAcctgRec.h"

#include <gtest/gtest.h>

namespace {

// The trade size type must lie in 1 to 3: 0, 4 and -1 turn into 1, while 2 and 3 stay. An amount
// is replaced only when it is exactly zero, so -2 passes through unchanged. The replacements
// differ from a fresh record's values: Dollars starts at 100, but a zero becomes 10000.
TEST(SystemTestAcctgTest, NormalizeReplacesUnusableValues)
{
    const CSystemTestAcctgRec defaults;
    EXPECT_EQ(defaults.TradeSizeType, 1);
    EXPECT_EQ(defaults.Dollars, 100.0);
    EXPECT_EQ(defaults.StartingEquity, 100.0);
    EXPECT_EQ(defaults.CommissionType, 1);

    struct Case
    {
        int32_t sizeType;
        double value;          // every amount of the sizing set to this
        int32_t sizeTypeAfter;
        double shares, dollars, percent, equity;
    };
    const Case cases[] = {
        {0, 0, 1, 1, 10000, 100, 10000},
        {4, 0, 1, 1, 10000, 100, 10000},
        {3, 0, 3, 1, 10000, 100, 10000},
        {2, 5, 2, 5, 5, 5, 5},
        {-1, -2, 1, -2, -2, -2, -2},
    };
    for (const Case& c : cases) {
        CSystemTestAcctgRec a;
        a.TradeSizeType = c.sizeType;
        a.NumShares = a.Dollars = a.PercentToTrade = a.StartingEquity = BPrice::FromDouble(c.value);
        // Commissions are left out of the shared value because zero is a usable commission:
        // Normalize must keep it.
        a.Commissions = BPrice::FromDouble(0);
        a.Normalize();
        EXPECT_EQ(a.TradeSizeType, c.sizeTypeAfter) << c.sizeType;
        EXPECT_EQ(a.NumShares, c.shares);
        EXPECT_EQ(a.Dollars, c.dollars);
        EXPECT_EQ(a.PercentToTrade, c.percent);
        EXPECT_EQ(a.StartingEquity, c.equity);
        EXPECT_EQ(a.Commissions, 0.0);
    }
}

} // namespace
