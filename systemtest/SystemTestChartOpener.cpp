/*
 * Builds the chart request for one item of a test run and hands it to an installed opener
 * function. The opener lives in a slot of the process context, which the set and open functions
 * share; until one is set, opening reports false.
 */
#include "systemtest/SystemTestChartOpener.h"

#include "foundation/ProcessContext.h"
#include "indicators/CSystemTestItemRec.h"
#include "systemtest/CSystemTestSpecRec.h"

#include <utility>

namespace vexil {

namespace {

struct ChartOpenerSlot
{
    SystemTestChartOpener opener;
};

ChartOpenerSlot& Slot()
{
    return ProcessContext::Current().Get<ChartOpenerSlot>();
}

} // namespace

SystemTestChartRequest MakeSystemTestChartRequest(const CSystemTestSpecRec& spec, CSystemTestItemRec item)
{
    SystemTestChartRequest request;
    // In a batch of tickers the ticker differs from item to item, so it comes from the item;
    // elsewhere the scope's ticker is the whole list.
    if (spec.TestType == kTestBatchTickers)
    {
        request.Ticker = item.Ticker;
        spec.Scope.BatchTickers.GetTickers(request.Tickers);
    }
    else
    {
        request.Ticker = spec.Scope.Ticker;
        request.Tickers.push_back(spec.Scope.Ticker);
    }
    // A batch of systems matches neither branch, which leaves Values empty.
    if (spec.TestType == kTestOptimize)
        request.Values = item.Values;
    else if (spec.TestType != kTestBatchSystems)
        request.Values = spec.Optimize.Values;
    if (spec.TestType == kTestBatchSystems)
    {
        request.TradingSystemFile = item.SystemFile;
        request.Title = item.GetDisplayName(spec.TestType);
    }
    else
    {
        request.TradingSystemFile = spec.TradingSystemFileRef;
        request.Title = spec.GetTitleText();
    }
    request.Acctg = spec.Acctg;
    return request;
}

void SetSystemTestChartOpener(SystemTestChartOpener opener)
{
    Slot().opener = std::move(opener);
}

bool OpenSystemTestChart(const SystemTestChartRequest& request)
{
    const SystemTestChartOpener& opener = Slot().opener;
    if (!opener)
        return false;
    opener(request);
    return true;
}

} // namespace vexil
