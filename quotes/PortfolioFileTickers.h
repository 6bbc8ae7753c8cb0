#pragma once
// How the quote database reads the tickers of a portfolio file without knowing the
// portfolio format: the portfolio subsystem registers its reader at start-up (tests
// register their own), and ticker sets of kind "portfolio" ask through here.

#include "containers/BVector.h"
#include "foundation/Handles.h"
#include "quotes/CTickerID.h"

#include <functional>

namespace vexil {
// Reads the tickers of the portfolio file that alias refers to into tickers (already
// emptied), each through the list's own Insert; throws BException when the file
// cannot be resolved or read.
using PortfolioTickersReader = std::function<void(Handle alias, BVector<CTickerID>& tickers)>;

// Installs the reader of the current process context; an empty function removes it.
void RegisterPortfolioTickersReader(PortfolioTickersReader reader);
} // namespace vexil

// Empties tickers, then reads the portfolio's tickers with the registered reader;
// fnfErr (-43) when the alias is null or no reader is registered.
void ReadPortfolioFileTickers(Handle alias, BVector<CTickerID>& tickers);
