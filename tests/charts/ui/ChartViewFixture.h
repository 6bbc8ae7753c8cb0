#pragma once
// A chart view over a listed ticker whose quote file is a generated ten-year walk in a
// temporary data tree, made inside the test's parent widget at a given size.

#include "bench/QuoteTreeGenerator.h"
#include "charts/ui/CChartView.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/IndicatorFactory.h"
#include "quotes/QuotesDatabase.h"
#include "tests/charts/ui/ChartViewTestSupport.h"

#include <memory>

namespace vexil::test {

class ChartViewFixture : public ChartViewTest
{
protected:
    ChartViewFixture() { RegisterAllIndicatorKinds(); }
    ~ChartViewFixture() override
    {
        mView.reset();
        DisposeQuotesDatabase();
    }

    // A listed stock "WALK" with ten years of weekday lines.
    static CTickerID AddWalk()
    {
        const CTickerID ticker = MakeTickerIDFromText(BCFString("WALK"), 1);
        CQuoteFile file = bench::MakeQuoteFile(ticker, 10, 7);
        file.spec.SetName(BCFString("Random Walk Inc"));
        bench::AddListedQuoteFile(file);
        return ticker;
    }

    // A view (not made yet) of the walk with candles and a moving average over them, a
    // volume pane and an RSI pane.
    static std::shared_ptr<CChartView> NewCandleVolumeRsiChart()
    {
        const CTickerID ticker = AddWalk();
        auto view = std::make_shared<CChartView>();
        view->SetChartSource(1, 5, &ticker, true, nullptr, nullptr, nullptr, nullptr);
        CChartFile& file = view->GetChart();
        auto make = [](const char (&code)[5]) {
            CIndicatorIdentityRec identity;
            identity.typeCode = FourCharCode(code);
            return CreateDefaultIndicator(identity, nullptr, true);
        };
        file.InsertIndicator(make("Cand"), -1, -1, -1);
        file.InsertIndicator(make("MovA"), 0, 0, -1);
        file.InsertIndicator(make("Volu"), -1, -1, -1);
        file.InsertIndicator(make("RSIn"), -1, -1, -1);
        return view;
    }

    // The view made (and laid out) inside the parent at that size.
    CChartView& Create(std::shared_ptr<CChartView> view, float width, float height)
    {
        mView = std::move(view);
        mParent.resize(int(width), int(height));
        mView->CreateAtFrame(HIRect{{0, 0}, {width, height}}, &mParent, nullptr, 0, false, true, true);
        mView->ApplySettingsToViews();
        return *mView;
    }

    // A chart of the walk in a parent of that size with its Bars pane and an RSI pane.
    CChartView& MakeWalkWithRsi(float width, float height) { return CreateWalkChart(width, height, true); }

    // The walk's chart (its Bars pane), with an RSI pane below when asked.
    CChartView& CreateWalkChart(float width, float height, bool withRsi)
    {
        const CTickerID ticker = AddWalk();
        auto view = std::make_shared<CChartView>();
        view->SetChartSource(1, 5, &ticker, true, nullptr, nullptr, nullptr, nullptr);
        CChartView& chart = Create(view, width, height);
        if (withRsi) {
            CIndicatorIdentityRec rsi;
            rsi.typeCode = FourCharCode("RSIn");
            chart.GetChart().InsertIndicator(CreateDefaultIndicator(rsi, chart.GetEventTarget(), true), -1, -1, -1);
            chart.RebuildViews(-1, -1);
            chart.ApplySettingsToViews();
        }
        return chart;
    }

    std::shared_ptr<CChartView> mView;
};

} // namespace vexil::test
