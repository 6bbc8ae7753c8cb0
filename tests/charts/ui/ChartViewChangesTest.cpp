/*
 * Checks that a chart view follows changes announced through the quotes event hub. A test changes
 * quote data or just posts an event, advances a hand-driven main loop by 0.1, and then looks at
 * the view's series or its indicators. Posted events have no effect on the view until the loop
 * advances, so that call has to stand between posting and checking. The loop is installed globally
 * by the fixture, which must tear down the view and the database before it lets the loop go.
 */
#include "charts/ui/CChartView.h"

#include "charts/CChartYAxisRec.h"
#include "foundation/EventTarget.h"
#include "foundation/MainLoop.h"
#include "indicators/CPriceOverlayIndicatorSpec.h"
#include "indicators/engine/CIndicator.h"
#include "tests/charts/ChartTestSupport.h"
#include "quotes/QFileWriteHandle.h"
#include "quotes/QuotesDBEvents.h"
#include "tests/charts/ui/ChartViewFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace vexil::test {
namespace {

// Counts the change announcements of indicators by spec id.
class Announcements : public EventHandler
{
public:
    std::map<int32_t, int32_t> count;
    OSStatus HandleEvent(Event& event) override
    {
        if (event.GetKind() != kEventIndicatorChanged)
            return kEventNotHandledErr;
        // An event without a spec id is counted under 0.
        ++count[int32_t(event.GetUInt32(kIndicatorEventSpecId).value_or(0))];
        return 0;
    }
};

// A spec whose reading of its tickers fails once.
class FailingOnceSpec : public ScaleGroupTestSpec
{
public:
    // Copying the spec copies the shared pointer, so a clone and its original use one flag: a
    // throw from either counts as the one failure.
    std::shared_ptr<CIndicatorSpec> Clone() const override { return std::make_shared<FailingOnceSpec>(*this); }
    void ForEachRequiredTicker(const std::function<void(const CTickerID&)>&) const override
    {
        // The exchange sets the flag and returns its old value: the first call sees false and
        // throws, later calls see true and return without naming a ticker.
        if (!std::exchange(*failed, true))
            throw std::runtime_error("unreadable");
    }
    // A test reads this flag to learn whether the throw has happened.
    std::shared_ptr<bool> failed = std::make_shared<bool>(false);
};

class ChartViewChangesTest : public ChartViewFixture
{
protected:
    ChartViewChangesTest() { SetMainLoop(&mLoop); }
    ~ChartViewChangesTest() override
    {
        // The database's timers live on this loop: both go before it.
        mView.reset();
        DisposeQuotesDatabase();
        // mLoop is a member and dies after this body, so the global pointer to it has to be
        // cleared here.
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
        // The new line goes into a clone that then replaces the file's lines. It copies the last
        // line with only the date moved by 7 * 86400 = 604800 seconds, so the file must already
        // hold a line. Callers post the change event themselves.
        QFileWriteHandle writer(ticker);
        CQuoteLineSeries lines = writer.GetFile().lines.Clone();
        CQuoteLineRec line = lines.GetLines().items.back();
        line.date += 7 * 86400;
        lines.GetLines().Insert(line);
        writer.GetFile().lines = lines;
    }

    // An indicator that announces its changes to the test instead of calculating.
    std::shared_ptr<CIndicator> Quiet(std::shared_ptr<CIndicatorSpec> spec)
    {
        return std::make_shared<CIndicator>(std::move(spec), false, nullptr, &mTarget, false, false);
    }

    ManualMainLoop mLoop;
    // Declared before mTarget and so destroyed after it: a handler installed on the target
    // outlives the target.
    Announcements mAnnouncements;
    QueuedEventTarget mTarget;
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
    // The single tick has to drain the whole burst, not one event of it.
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
    // Held by value, so it keeps the old lines to compare with. The count could not reveal a
    // reload here because no line is added.
    const CQuoteLineSeries shown = chart.GetQuoteSeries();
    QuotesDBEvents::GetQuotesDBEvents().PostEvent(MakeTickerIDFromText(BCFString("OTHR"), 1), 4021);
    // The ticker is right but the kind, 4002, is not one that reloads the series.
    QuotesDBEvents::GetQuotesDBEvents().PostEvent(ticker, 4002);
    mLoop.Advance(0.1);
    EXPECT_TRUE(chart.GetQuoteSeries().SharesLinesWith(shown));
    QuotesDBEvents::GetQuotesDBEvents().PostEvent(ticker, 4021);
    mLoop.Advance(0.1);
    EXPECT_FALSE(chart.GetQuoteSeries().SharesLinesWith(shown));
}

TEST_F(ChartViewChangesTest, AChangedExtraTickerRecalculatesOnlyItsIndicator)
{
    mTarget.InstallHandler(&mAnnouncements);
    const CTickerID ticker = AddWalk();
    CChartView& chart = MakeChart(ticker);
    auto overlay = Quiet(std::make_shared<CPriceOverlayIndicatorSpec>(BCFString("OTHR"), 1, 4, 1, 0));
    auto other = Quiet(std::make_shared<CPriceOverlayIndicatorSpec>(BCFString("ELSE"), 1, 4, 1, 0));
    chart.GetChart().InsertIndicator(overlay, 0, 0, -1);
    chart.GetChart().InsertIndicator(other, 0, 0, -1);
    // The indicators went straight into the chart file, so the view has to be told to subscribe to
    // their tickers.
    chart.UpdateChangeSubscription();
    // Drops whatever the insertion announced, so the counts below come from the posted event
    // alone.
    mAnnouncements.count.clear();

    QuotesDBEvents::GetQuotesDBEvents().PostEvent(MakeTickerIDFromText(BCFString("OTHR"), 1), 4020);
    mLoop.Advance(0.1);
    EXPECT_EQ(mAnnouncements.count[overlay->GetSpec()->id], 1);
    // Indexing a missing id yields 0, so an indicator that announced nothing passes here.
    EXPECT_EQ(mAnnouncements.count[other->GetSpec()->id], 0);
}

TEST_F(ChartViewChangesTest, ARenamedComparisonTickerIsFollowed)
{
    const CTickerID ticker = AddWalk();
    CChartView& chart = MakeChart(ticker);
    auto overlay = Quiet(std::make_shared<CPriceOverlayIndicatorSpec>(BCFString("OTHR"), 1, 4, 1, 0));
    chart.GetChart().InsertIndicator(overlay, 0, 0, -1);
    chart.UpdateChangeSubscription();
    const CTickerID renamed = MakeTickerIDFromText(BCFString("NEWN"), 1);

    QuotesDBEvents& hub = QuotesDBEvents::GetQuotesDBEvents();
    hub.PostTickerChanged(MakeTickerIDFromText(BCFString("OTHR"), 1), renamed);
    mLoop.Advance(0.1);
    EXPECT_EQ(overlay->GetSpec()->calcParams.texts[0], BCFString("NEWN"));
    // Changes of the new ticker now reach the view.
    hub.PostEvent(renamed, 4021);
    // The loop is deliberately not advanced again: the event must still be waiting under this
    // view's own subscriber id, which shows that the subscription moved to the new name.
    EXPECT_TRUE(hub.HasPendingEvents(chart.GetChangeSubscriberId()));
}

TEST_F(ChartViewChangesTest, AFailedDrainKeepsTheChartFollowing)
{
    const CTickerID ticker = AddWalk();
    CChartView& chart = MakeChart(ticker);
    auto failing = std::make_shared<FailingOnceSpec>();
    chart.GetChart().InsertIndicator(Quiet(failing), 0, 0, -1);
    const int32_t before = chart.GetQuoteSeries().GetCount();
    QuotesDBEvents::GetQuotesDBEvents().PostEvent(ticker, 4021);
    mLoop.Advance(0.1);
    // Without this check the test could pass although nothing had thrown.
    ASSERT_TRUE(*failing->failed);
    AppendLine(ticker);
    QuotesDBEvents::GetQuotesDBEvents().PostEvent(ticker, 4021);
    mLoop.Advance(0.1);
    // One line more than at the start means that the second event was still delivered and reloaded
    // the series after the first drain had thrown.
    EXPECT_EQ(chart.GetQuoteSeries().GetCount(), before + 1);
}

} // namespace
} // namespace vexil::test
