#pragma once
// The tickers of a portfolio file, for the ticker sets and downloads that name
// a portfolio: the file is read whole, its rows take the identities the
// ticker-change log gives, and nothing is written back.

#include "containers/BVector.h"
#include "foundation/Handles.h"
#include "quotes/CTickerID.h"

#include <vector>

namespace vexil {

// Puts the tickers of the portfolio alias refers to through tickers' Insert
// (tickers emptied first); fnfErr (-43) when the alias does not resolve, the
// file's own errors otherwise.
void ReadPortfolioDocumentTickers(Handle alias, BVector<CTickerID>& tickers);
// The rows' tickers of the same reading in row order, duplicates kept; rows
// without a ticker give nothing. The same errors.
std::vector<CTickerID> ReadPortfolioDocumentRowTickers(Handle alias);

} // namespace vexil
