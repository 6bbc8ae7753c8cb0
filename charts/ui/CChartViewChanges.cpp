// CChartView: following the quote database. The writer task queues change events
// for the view's subscriber id; a 0.1 s main-loop timer drains them, reloading the
// chart's own series at most once per tick and recalculating only the indicators
// that read a changed extra ticker.

#include "charts/ui/CChartView.h"

#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartPlotBaseView.h"
#include "foundation/ErrorTexts.h"
#include "foundation/MainLoop.h"
#include "quotes/QuotesDBEvents.h"

#include <exception>
#include <memory>

namespace {

constexpr EventTimerInterval kChangeInterval = 0.1;
// Ticks (1/60 s) a plot waits for its indicator before the heading pulses.
constexpr uint32_t kPlotWaitTicks = 40;

bool IsLineChange(int32_t code)
{
    return code == 4020 || code == 4021 || code == 4030 || code == 4040;
}

} // namespace

void CChartView::StartChangeTimer()
{
    if (mChangeTimer != 0)
        return;
    mChangeTimer = vexil::GetMainLoop().InstallTimer(kChangeInterval, kEventDurationForever,
                                                     [this] { ProcessChangeNotifications(); });
}

void CChartView::StopChangeTimer()
{
    if (mChangeTimer != 0)
        vexil::GetMainLoop().RemoveTimer(mChangeTimer);
    mChangeTimer = 0;
}

void CChartView::ProcessChangeNotifications()
{
    // Re-armed whatever the drain throws: one failure must not stop the chart
    // following its quotes.
    struct Rearm
    {
        vexil::MainLoop::TimerId timer;
        ~Rearm()
        {
            if (timer != 0)
                vexil::GetMainLoop().SetNextFireTime(timer, kChangeInterval);
        }
    } rearm{mChangeTimer};
    try {
        DrainQuoteChanges();
        CheckPlotWaits();
    } catch (const std::exception& error) {
        LogMessage(BCFString::FromUTF8(std::string("Chart change drain failed: ") + error.what()), false);
    } catch (...) {
        LogMessage(BCFString("Chart change drain failed"), false);
    }
}

void CChartView::DrainQuoteChanges()
{
    QuotesDBEvents& hub = QuotesDBEvents::GetQuotesDBEvents();
    if (!hub.HasPendingEvents(mSubscriberId))
        return;
    const std::unique_ptr<QuotesDBEventList> events = hub.TakePendingEvents(mSubscriberId);
    if (events == nullptr)
        return;
    bool reload = false;
    for (const QuotesDBEvent& event : events->items) {
        if (IsLineChange(event.code)) {
            // Tickers of different case are different files here.
            if (event.ticker.GetTickerView() == mChart.ticker.GetTickerView() &&
                event.ticker.GetSecType() == mChart.ticker.GetSecType())
                reload = true;
            mChart.InvalidateIndicatorsOfTicker(event.ticker);
        } else if (event.code == 4011 && mChart.NotifyIndicatorsOfChange(event.ticker, event.newTicker)) {
            mChart.InvalidateIndicatorsOfTicker(event.newTicker);
            if (mSelectionKind == vexil::kChartSelectIndicator)
                AnnounceSelection(false, false);
            UpdateChangeSubscription();
        }
    }
    // Many events for the chart's ticker in one tick make one reload.
    if (reload) {
        OpenQuoteFile();
        ReloadSeries();
    }
}

void CChartView::CheckPlotWaits()
{
    for (int32_t pane = 0; pane < mPaneViews.size(); ++pane) {
        const CChartPaneViewsRec& record = mPaneViews.items[size_t(pane)];
        for (const auto& layer : {record.shadingLayer, record.plotLayer, record.tradingSystemLayer}) {
            if (layer == nullptr)
                continue;
            for (const auto& child : layer->GetChildren()) {
                auto* plot = dynamic_cast<CChartPlotBaseView*>(child.get());
                if (plot == nullptr)
                    continue;
                if (plot->CheckWaitTimeout(kPlotWaitTicks)) {
                    if (record.heading != nullptr)
                        record.heading->StartAnimation();
                    RefreshIndicatorViews(plot->GetTag(), false, false);
                } else if (!plot->IsDataReady() && record.heading != nullptr)
                    record.heading->SetNeedsDisplay();
            }
        }
    }
}
