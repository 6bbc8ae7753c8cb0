#pragma once
// Fills the application's steps for portfolios: the reader that gives ticker
// sets a portfolio file's tickers, the default view read at start-up and
// again when the preferences window wrote it, and the portfolio window's
// new and open steps.

namespace vexil {

void RegisterPortfolioHooks();

} // namespace vexil
