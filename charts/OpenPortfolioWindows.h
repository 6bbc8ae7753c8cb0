#pragma once
// How chart windows see the open portfolio windows without knowing them: the
// portfolio windows install a reader at registration; suites of a portfolio take
// their contents from its open window's rows and follow its announcements.

#include "foundation/BCFString.h"
#include "quotes/CTickerID.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace vexil {

// One open portfolio window.
struct OpenPortfolioWindow
{
    const void* window = nullptr;        // the identity its events and requests carry
    BCFString title;
    std::filesystem::path file;          // empty while the portfolio is unsaved
    std::vector<CTickerID> tickers;      // its rows in display order
};

using OpenPortfolioWindowsReader = std::function<std::vector<OpenPortfolioWindow>()>;
// Installs the reader of the current process context; an empty function removes it.
void SetOpenPortfolioWindowsReader(OpenPortfolioWindowsReader reader);
// The open portfolio windows; none while no reader is installed or when it fails.
std::vector<OpenPortfolioWindow> GetOpenPortfolioWindows();

} // namespace vexil
