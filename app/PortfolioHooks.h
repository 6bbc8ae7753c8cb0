#pragma once
// Fills the application's steps for portfolios: the reader that gives ticker
// sets a portfolio file's tickers, and the default view read at start-up and
// again when the preferences window wrote it.

namespace vexil {

void RegisterPortfolioHooks();

} // namespace vexil
