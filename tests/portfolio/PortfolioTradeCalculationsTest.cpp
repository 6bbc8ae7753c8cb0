// The trade kinds' cells from hand-computed trades.
#include "portfolio/PortfolioTradeCalculations.h"

#include "tests/portfolio/PortfolioTestColumn.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {


// Feeds one hand-made trade, or a variant of it, to the cell functions and compares the cells with
// sums worked out by hand. Bought() supplies the trade, still open because no sales date is set,
// and each test adds the sale, price or share count it needs. Column() carries the options as
// integer and flag slots, so a case changes one slot and leaves the trade alone.
BPrice TP(double value)
{
    return BPrice::FromDouble(value);
}


// 2024-01-05 was a Friday; dates count seconds from 1904-01-01.
constexpr uint32_t kFriday = 43834u * 86400u;

CPortfolioTradeDataRec Bought()
{
    CPortfolioTradeDataRec t;
    t.shares = TP(100);
    t.purchasePrice = TP(10);
    t.purchaseCommission = TP(5);
    t.purchaseFees = TP(1);
    // 43834 days make 3,787,257,600 seconds, which is above the signed 32-bit range, so date sums
    // here must stay unsigned.
    t.purchaseDate = BDate(kFriday);
    return t;
}

TEST(PortfolioTrades, CostBasis)
{
    const CPortfolioTradeDataRec t = Bought();
    struct Case
    {
        uint8_t fees;
        int32_t type;
        double want;
    };
    // With fees the cost is 100 * 10 + 5 + 1 = 1006, or 10.06 for each of the 100 shares.
    for (const Case& c : {Case{1, 1, 1006.0}, Case{0, 1, 1000.0}, Case{1, 2, 10.06}, Case{0, 2, 10.0}}) {
        CPortfolioCellDataRec cell;
        ComputeCostBasisCell(&t, Column(210, {1, c.type}, {c.fees}), cell);
        EXPECT_NEAR(cell.value.GetDouble(), c.want, 1e-9) << int(c.fees) << " " << c.type;
    }
    CPortfolioTradeDataRec none = t;
    none.shares = TP(0);
    CPortfolioCellDataRec cell;
    ComputeCostBasisCell(&none, Column(210, {1, 2}, {1}), cell);    // per share of 0 shares
    EXPECT_TRUE(cell.empty);
    CPortfolioCellDataRec closedOnly;
    // A first slot of 4 leaves the cell empty for this trade because it has no sale.
    ComputeCostBasisCell(&t, Column(210, {4, 1}, {1}), closedOnly);
    EXPECT_TRUE(closedOnly.empty);
}

TEST(PortfolioTrades, DaysOwnedFridayToMonday)
{
    ASSERT_EQ(BDate(kFriday).GetDayOfWeek(), 6);
    CPortfolioTradeDataRec t = Bought();
    t.salesDate = BDate(kFriday + 3 * 86400);
    const auto mondayHoliday = [](BDate d) { return d.GetSeconds() == kFriday + 3 * 86400; };
    struct Case
    {
        uint8_t trading;
        bool holiday;
        int32_t want;
    };
    // Both end days count: Friday to Monday is 4 calendar days, 2 trading days, and 1 when Monday
    // is a holiday.
    for (const Case& c : {Case{0, false, 4}, Case{1, false, 2}, Case{1, true, 1}}) {
        CPortfolioCellDataRec cell;
        ComputeDaysOwnedCell(&t, Column(212, {1}, {c.trading}), BDate(),
                             c.holiday ? std::function<bool(BDate)>(mondayHoliday) : nullptr, cell);
        EXPECT_EQ(cell.intValue, c.want) << int(c.trading) << c.holiday;
    }
    CPortfolioTradeDataRec open = Bought();
    CPortfolioCellDataRec cell;
    // With no sales date the count runs to the date passed in, so Friday to Saturday gives 2.
    ComputeDaysOwnedCell(&open, Column(212, {1}, {0}), BDate(kFriday + 86400), nullptr, cell);    // today
    EXPECT_EQ(cell.intValue, 2);
}

TEST(PortfolioTrades, ProfitAndAnnualisedReturn)
{
    CPortfolioTradeDataRec t = Bought();
    t.salesDate = t.purchaseDate;
    t.salesPrice = TP(11);
    CPortfolioCellDataRec pnl;
    ComputeProfitCell(&t, Column(220, {1, 13, 1}, {0}), {}, pnl);
    EXPECT_NEAR(pnl.value.GetDouble(), 100.0, 1e-9);
    CPortfolioCellDataRec roi;
    ComputeProfitCell(&t, Column(221, {1, 13}, {0, 1}), {}, roi);
    EXPECT_NEAR(roi.value.GetDouble(), 0.1 * 365, 1e-6);    // 10% in one day

    CPortfolioCellDataRec unknown;
    ComputeProfitCell(&t, Column(220, {1, 13, 1}, {0}), {kPortfolioUnknownTickerStatus, {}, {}}, unknown);
    EXPECT_EQ(unknown.status, kPortfolioUnknownTickerStatus);

    t.purchasePrice = TP(0);
    CPortfolioCellDataRec free;
    // A purchase price of 0 without fees leaves no cost to divide by, so the return is empty.
    ComputeProfitCell(&t, Column(221, {1, 13}, {0, 1}), {}, free);
    EXPECT_TRUE(free.empty);
}

TEST(PortfolioTrades, OpenTradeTakesTheLastClose)
{
    const CPortfolioTradeDataRec t = Bought();
    const PortfolioTradeQuotes quotes{0, PortfolioQuotePoint{BDate(kFriday + 86400 * 3), TP(12)}, {}};
    CPortfolioCellDataRec sales;
    ComputeSalesValueCell(&t, Column(211, {1, 1}, {0}), quotes, sales);
    EXPECT_NEAR(sales.value.GetDouble(), 1200.0, 1e-9);
    CPortfolioCellDataRec pnl;
    ComputeProfitCell(&t, Column(220, {1, 13, 1}, {1}), quotes, pnl);
    EXPECT_NEAR(pnl.value.GetDouble(), 1200.0 - 1006.0, 1e-9);
}

} // namespace
} // namespace vexil::test
