#pragma once
// The fixed starter ticker set: the tickers of the starter database the welcome
// window offers, one per process.

#include "containers/BVectorSorted.h"
#include "quotes/CTickerID.h"

// The 32 starter tickers in ticker order, without duplicates: "AAPL" (stock), "SPX"
// (the only index) and 30 more stocks. Filled on the first call; later calls answer
// the same set unchanged.
const BVectorSorted<CTickerID>& GetStarterTickers();
