/*
 * Checks what a chart is asked to show for one result of a system test, and how that request
 * reaches whoever opens charts. A request is built from the test's specification and one tested
 * item, and the test type decides which of the two supplies the ticker, parameter values and
 * trading system. The request then goes to an installed opener function, and the call reports
 * false when there is none.
 */
#include "systemtest/SystemTestChartOpener.h"

#include "indicators/CSystemTestItemRec.h"
#include "systemtest/CSystemTestSpecRec.h"
#include "tests/systemtest/SystemTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


namespace vexil::test {
namespace {

class SystemTestChartOpenerTest : public test::SystemTestTest
{
};

std::vector<std::string> TickerTexts(const BVector<CTickerID>& tickers)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < tickers.size(); ++i)
        out.push_back(tickers[i].GetTicker().ToUTF8());
    return out;
}

TEST_F(SystemTestChartOpenerTest, RequestFollowsTheTestType)
{
    const StHandle specSystem = SaveSystem("Crossing", "C > 10", "C < 10");
    const StHandle itemSystem = SaveSystem("Breakout", "C > 11", "C < 9");
    CSystemTestSpecRec spec;
    spec.TradingSystemFileRef = specSystem;
    spec.Scope.Ticker = test::Ticker("AAA", 1);
    spec.Scope.BatchTickers.kind = CBatchTickerSelectionRec::kExplicitList;
    spec.Scope.BatchTickers.tickers.Insert(test::Ticker("BBB", 1));
    spec.Scope.BatchTickers.tickers.Insert(test::Ticker("CCC", 1));
    // The first value shows where a request got its list: 3 comes from the specification and 7
    // from the item.
    spec.Optimize.Values[0] = BPrice::FromDouble(3.0);  // of the five slots a new spec holds
    spec.Acctg.StartingEquity = BPrice::FromDouble(5000.0);

    CSystemTestItemRec item;
    // The specification names AAA and the item CCC, so the ticker in the request also gives away
    // its source.
    item.Ticker = test::Ticker("CCC", 1);
    item.SystemFile = itemSystem;
    item.Values.push_back(BPrice::FromDouble(7.0));

    struct Case
    {
        int32_t type;
        const char* ticker;
        std::vector<std::string> tickers;
        int32_t count;
        double first;
        const char* title;
        bool itemSystem;
    };
    // An optimise run takes the item's single value, a ticker batch takes the item's ticker but
    // keeps the whole list, and a system batch takes the item's system and passes no values.
    const Case cases[] = {
        {kTestSingle, "AAA", {"AAA"}, 5, 3, "Crossing.tradingsystem", false},
        {kTestOptimize, "AAA", {"AAA"}, 1, 7, "Crossing.tradingsystem", false},
        {kTestBatchTickers, "CCC", {"BBB", "CCC"}, 5, 3, "Crossing.tradingsystem", false},
        {kTestBatchSystems, "AAA", {"AAA"}, 0, 0, "Breakout.tradingsystem", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        spec.TestType = c.type;
        const SystemTestChartRequest request = MakeSystemTestChartRequest(spec, item);
        EXPECT_EQ(request.Ticker.GetTicker().ToUTF8(), c.ticker);
        EXPECT_EQ(TickerTexts(request.Tickers), c.tickers);
        ASSERT_EQ(request.Values.size(), c.count);
        // A system batch has an empty list, so there is no first value to read.
        if (c.count > 0)
        {
            EXPECT_EQ(request.Values[0], BPrice::FromDouble(c.first));
        }
        EXPECT_EQ(request.Title.ToUTF8(), c.title);
        EXPECT_EQ(request.TradingSystemFile == (c.itemSystem ? itemSystem : specSystem), true);
        EXPECT_EQ(request.Acctg.StartingEquity, BPrice::FromDouble(5000.0));
    }
}

TEST_F(SystemTestChartOpenerTest, OpenerIsOptionalAndReceivesTheRequest)
{
    SystemTestChartRequest request;
    request.Title = BCFString("Run");
    EXPECT_FALSE(OpenSystemTestChart(request));
    std::vector<std::string> seen;
    SetSystemTestChartOpener([&seen](const SystemTestChartRequest& r) { seen.push_back(r.Title.ToUTF8()); });
    EXPECT_TRUE(OpenSystemTestChart(request));
    EXPECT_EQ(seen, std::vector<std::string>{"Run"});
    // The opener holds a reference to the local vector, so it must be removed before the test
    // returns.
    SetSystemTestChartOpener(nullptr);
    EXPECT_FALSE(OpenSystemTestChart(request));
}

} // namespace
} // namespace vexil::test
