#pragma once
// How the quote database reads the tickers of a portfolio file without knowing the
// portfolio format: the portfolio subsystem registers its reader at start-up (tests
// register their own), and ticker sets of kind "portfolio" ask through here.

#include "containers/BVector.h"
#include "foundation/Handles.h"
#include "quotes/CTickerID.h"

#include <functional>
#include <vector>

namespace vexil {
// Reads the portfolio file that alias refers to and returns its rows' tickers in row
// order, duplicates kept (a row without a ticker gives nothing); throws BException
// when the file cannot be resolved or read.
using PortfolioTickersReader = std::function<std::vector<CTickerID>(Handle alias)>;

// Installs the reader of the current process context; an empty function removes it.
void RegisterPortfolioTickersReader(PortfolioTickersReader reader);
} // namespace vexil

// Empties tickers, then reads the portfolio's tickers with the registered reader and
// passes each through the list's own Insert (a sorted list stays sorted and free of
// duplicates); fnfErr (-43) when the alias is null or no reader is registered.
void ReadPortfolioFileTickers(Handle alias, BVector<CTickerID>& tickers);
// The same on a copy of the holder's alias.
void ReadPortfolioAliasTickers(const StHandleHolder& holder, BVector<CTickerID>& tickers);
// Replaces tickers by the rows' tickers in row order, duplicates kept, read through
// the same registered reader; the same errors.
void ReadPortfolioRowTickers(Handle alias, std::vector<CTickerID>& tickers);
