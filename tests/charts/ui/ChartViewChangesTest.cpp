#include "charts/ui/CChartView.h"

#include "foundation/MainLoop.h"
#include "quotes/QFileWriteHandle.h"
#include "quotes/QuotesDBEvents.h"
#include "tests/charts/ui/ChartViewFixture.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class ChartViewChangesTest : public ChartViewFixture
{
protected:
    ChartViewChangesTest() { SetMainLoop(&mLoop); }
    ~ChartViewChangesTest() override
    {
        // The database's timers live on this loop: both go before it.
        mView.reset();
        DisposeQuotesDatabase();
        SetMainLoop(nullptr);
    }

    CChartView& MakeChart(const CTickerID& ticker)
    {
        auto view = std::make_shared<CChartView>();
        view->SetChartSource(1, 5, &ticker, true, nullptr, nullptr, nullptr, nullptr);
        return Create(view, 600, 400);
    }

    // A weekday line one week after the file's last.
    static void AppendLine(const CTickerID& ticker)
    {
        QFileWriteHandle writer(ticker);
        CQuoteLineSeries lines = writer.GetFile().lines.Clone();
        CQuoteLineRec line = lines.GetLines().items.back();
        line.date += 7 * 86400;
        lines.GetLines().Insert(line);
        writer.GetFile().lines = lines;
    }

    ManualMainLoop mLoop;
};

TEST_F(ChartViewChangesTest, AnAppendedLineShowsWithinOneTick)
{
    const CTickerID ticker = AddWalk();
    CChartView& chart = MakeChart(ticker);
    const int32_t before = chart.GetQuoteSeries().GetCount();
    AppendLine(ticker);
    // A burst of events for the ticker makes one reload.
    for (int i = 0; i < 3; ++i)
        QuotesDBEvents::GetQuotesDBEvents().PostEvent(ticker, 4021);
    mLoop.Advance(0.1);
    EXPECT_EQ(chart.GetQuoteSeries().GetCount(), before + 1);
    EXPECT_FALSE(QuotesDBEvents::GetQuotesDBEvents().HasPendingEvents(0));
    // The timer keeps running for the next change.
    AppendLine(ticker);
    QuotesDBEvents::GetQuotesDBEvents().PostEvent(ticker, 4020);
    mLoop.Advance(0.1);
    EXPECT_EQ(chart.GetQuoteSeries().GetCount(), before + 2);
}

TEST_F(ChartViewChangesTest, OnlyTheChartsOwnTickerReloadsTheSeries)
{
    const CTickerID ticker = AddWalk();
    CChartView& chart = MakeChart(ticker);
    const CQuoteLineSeries shown = chart.GetQuoteSeries();
    QuotesDBEvents::GetQuotesDBEvents().PostEvent(MakeTickerIDFromText(BCFString("OTHR"), 1), 4021);
    QuotesDBEvents::GetQuotesDBEvents().PostEvent(ticker, 4002);
    mLoop.Advance(0.1);
    EXPECT_TRUE(chart.GetQuoteSeries().SharesLinesWith(shown));
    QuotesDBEvents::GetQuotesDBEvents().PostEvent(ticker, 4021);
    mLoop.Advance(0.1);
    EXPECT_FALSE(chart.GetQuoteSeries().SharesLinesWith(shown));
}

} // namespace
} // namespace vexil::test
