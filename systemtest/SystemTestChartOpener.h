#pragma once
// The chart of a system-test item: what the results window asks for, and the
// opener the chart windows install (the results window cannot reach them
// directly). Main thread only.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "foundation/StHandle.h"
#include "indicators/CSystemTestAcctgRec.h"
#include "quotes/CTickerID.h"

#include <functional>

class CSystemTestItemRec;
class CSystemTestSpecRec;

namespace vexil {

// A chart of one ticker with a trading system drawn at the tested settings.
struct SystemTestChartRequest
{
    CTickerID Ticker;
    BVector<CTickerID> Tickers{uint8_t(1)};  // the chart's ticker list; Ticker alone unless a batch of tickers
    BCFString Title;                         // the window's title
    StHandle TradingSystemFile;              // alias of the trading-system document
    BVector<BPrice> Values{uint8_t(1)};      // empty: each parameter at the system's default
    CSystemTestAcctgRec Acctg;
};

// The request for charting item of a test run by spec: type 3 charts the item's
// ticker among the batch's tickers, the others the set-up's ticker; type 2
// uses the item's values, type 4 none (each system on its own defaults, since the
// set-up's values belong to no one system), the others the set-up's;
// type 4 charts the item's system titled with its display name, the others the
// set-up's system titled with the run's name.
SystemTestChartRequest MakeSystemTestChartRequest(const CSystemTestSpecRec& spec, CSystemTestItemRec item);

using SystemTestChartOpener = std::function<void(const SystemTestChartRequest& request)>;
// Installs the opener (an empty one removes it); the process context keeps it.
void SetSystemTestChartOpener(SystemTestChartOpener opener);
// Hands request to the opener; false, doing nothing, when none is installed.
bool OpenSystemTestChart(const SystemTestChartRequest& request);

} // namespace vexil
