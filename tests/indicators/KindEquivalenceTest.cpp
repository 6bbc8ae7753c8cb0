// Every registered kind, worked out with the running windows and with every window
// summed afresh, over seeded random series with missing values, flat stretches,
// spikes of 10^9 and prices of 0.0001: the two must agree on every line, field,
// range and flag at whole scaled units.

#include "foundation/BVectorStream.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/RunningWindow.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "tests/indicators/engine/EquivalenceSeries.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <set>
#include <string>

namespace {

std::string KindCodeText(int32_t code)
{
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// Another setting of the kind: every calculation long of 2..9999 but the display type
// (a period, a length or a choice; larger ones are codes) drawn from about half to
// about three times its default, every positive calculation price from half to twice
// its own. Choices pushed out of their range must be handled alike both ways too.
void Randomize(CIndicatorSpec& spec, std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto& longs = spec.calcParams.longs;
    for (int32_t i = 0; i < longs.GetCount(); ++i)
    {
        if (i == vexil::kCalcLongDisplayType || longs[i] < 2 || longs[i] > 9999)
            continue;
        const double low = std::max(2.0, longs[i] * 0.5);
        const double high = longs[i] * 3.0 + 5.0;
        longs[i] = int32_t(low + unit(random) * (high - low));
    }
    auto& prices = spec.calcParams.prices;
    for (int32_t i = 0; i < prices.GetCount(); ++i)
        if (prices[i].GetDouble() > 0.0)
            prices[i] = BPrice::FromDouble(std::round(prices[i].GetDouble() * (0.5 + unit(random) * 1.5) * 100.0) /
                                           100.0);
    spec.ClampParams();
}

class KindEquivalenceTest : public vexil::test::QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        vexil::RegisterAllIndicatorKinds();
    }

    // Writes a quote file of random lines for every ticker the spec reads that has none
    // yet, with the chart's dates, so that kinds comparing against other tickers work.
    void AddRequiredTickers(const CIndicatorSpec& spec, int32_t count)
    {
        spec.ForEachRequiredTicker([&](const CTickerID& ticker) {
            CQuoteFile file;
            file.spec.ticker = ticker;
            const std::filesystem::path path =
                QFileReadCache::GetQFileReadCache().GetQuoteFilePath(file.spec.ticker, true);
            if (!mWritten.insert(path.string() + "#" + std::to_string(count)).second)
                return;
            file.lines = vexil::test::RandomLines(count, uint32_t(mWritten.size()) * 7919u);
            BVectorStream image;
            file.StreamOut(image);
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(image.GetData().items.data(), image.GetData().size());
            CVadovuRurozeRec record;
            record.InitFromTickerID(file.spec.ticker);
            CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
        });
    }

    // The spec worked out both ways over the chart; fails at the first difference.
    void ExpectSameBothWays(const CIndicatorSpec& spec, const CIndicatorData& chart, const std::string& what)
    {
        SCOPED_TRACE(what);
        AddRequiredTickers(spec, chart.GetCount());
        const std::shared_ptr<CIndicatorSpec> running = spec.Clone();
        const std::shared_ptr<CIndicatorSpec> exact = spec.Clone();
        const CIndicatorData actual = running->Calculate(chart, nullptr);
        CIndicatorData expected;
        {
            vexil::kernel::ExactWindowsScope summedAfresh;
            expected = exact->Calculate(chart, nullptr);
        }
        EXPECT_EQ(vexil::test::FirstDifference(expected, actual), "");
        ASSERT_EQ(exact->calcData.size(), running->calcData.size());
        for (size_t k = 0; k < exact->calcData.size(); ++k)
            EXPECT_EQ(vexil::test::FirstDifference(exact->calcData[k], running->calcData[k]), "") << "side series " << k;
    }

    std::set<std::string> mWritten;
};

CIndicatorData RandomChart(int32_t count, uint32_t seed)
{
    CIndicatorData chart;
    chart.series = vexil::test::RandomLines(count, seed);
    chart.SetWholeSeries(vexil::kPeriodicityDaily);
    return chart;
}

TEST_F(KindEquivalenceTest, EveryKindAtDefaultAndRandomSettingsOverTenThousandLines)
{
    const std::vector<int32_t> codes = vexil::GetRegisteredIndicatorCodes();
    ASSERT_GE(codes.size(), 40u);
    const CIndicatorData chart = RandomChart(10'000, 11);
    std::mt19937 random(2024);
    for (int32_t code : codes)
    {
        const std::shared_ptr<CIndicatorSpec> spec = vexil::test::NewKindSpec(code);
        ASSERT_NE(spec, nullptr) << KindCodeText(code);
        ExpectSameBothWays(*spec, chart, KindCodeText(code) + " default");
        for (int setting = 1; setting <= 3; ++setting)
        {
            const std::shared_ptr<CIndicatorSpec> changed = spec->Clone();
            Randomize(*changed, random);
            ExpectSameBothWays(*changed, chart, KindCodeText(code) + " random setting " + std::to_string(setting));
        }
    }
}

// A suite of its own, so that the test runner runs it beside the shorter series.
class KindEquivalenceMillionTest : public KindEquivalenceTest
{
};

// A million lines leave the running sums a thousand fresh starts to drift between.
// A kind whose calculation never asks for the running windows runs the same code
// both ways, so only the kinds that slide windows are worked out twice at this size.
TEST_F(KindEquivalenceMillionTest, EveryKindWithRunningWindowsAtDefaultSettingsOverAMillionLines)
{
    const CIndicatorData probe = RandomChart(1'000, 13);
    const CIndicatorData chart = RandomChart(1'000'000, 12);
    std::set<std::string> compared;
    for (int32_t code : vexil::GetRegisteredIndicatorCodes())
    {
        const std::shared_ptr<CIndicatorSpec> spec = vexil::test::NewKindSpec(code);
        ASSERT_NE(spec, nullptr) << KindCodeText(code);
        AddRequiredTickers(*spec, probe.GetCount());
        const int64_t asked = vexil::kernel::ExactWindowsScope::GetAskedCount();
        spec->Clone()->Calculate(probe, nullptr);
        if (vexil::kernel::ExactWindowsScope::GetAskedCount() == asked)
            continue;
        ExpectSameBothWays(*spec, chart, KindCodeText(code) + " default");
        compared.insert(KindCodeText(code));
    }
    for (const char* windowed : {"BBnd", "LRFo", "MovA", "StdD", "CCIn"})
        EXPECT_TRUE(compared.count(windowed)) << windowed;
}

} // namespace
