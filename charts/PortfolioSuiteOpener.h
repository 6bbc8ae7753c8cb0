#pragma once
// Opens a chart suite over the rows of a portfolio, for the portfolio window,
// which cannot include the chart window: the chart window registers the opener.
// The registry belongs to the current process context. Main thread only.

#include "foundation/BCFString.h"
#include "quotes/CTickerID.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace vexil {

// Where a suite starts and where its tickers come from: a saved portfolio file,
// or (untitled) the open portfolio window, given as an opaque token with its title.
struct PortfolioSuiteRequest
{
    CTickerID ticker;                           // the starting row's security
    int32_t startIndex = -1;                    // its display position; -1 when none was selected
    std::optional<std::filesystem::path> file;  // the portfolio's file, when it has one
    const void* window = nullptr;               // the portfolio window of an untitled portfolio
    BCFString title;                            // that window's title
};

using PortfolioSuiteOpener = std::function<bool(const PortfolioSuiteRequest& request)>;

// Sets the opener, replacing an earlier one; an empty one removes it.
void RegisterPortfolioSuiteOpener(PortfolioSuiteOpener opener);
// Runs the opener; false when none is registered or it fails.
bool OpenPortfolioSuite(const PortfolioSuiteRequest& request);

} // namespace vexil
