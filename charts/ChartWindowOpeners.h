#pragma once
// How other windows open chart windows without linking them: the chart windows
// install their openers at registration, callers ask through here. A system-test
// chart goes through systemtest/SystemTestChartOpener.h. Main thread only.

#include "foundation/BCFString.h"
#include "quotes/CTickerID.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace vexil {

// Opens a chart window on ticker; typeFilter is the navigator's security type
// (-1: the ticker's own). True when a window opened.
using ChartForTickerOpener = std::function<bool(const CTickerID& ticker, int16_t typeFilter)>;
// Installs the opener (an empty one removes it); the process context keeps it.
void SetChartForTickerOpener(ChartForTickerOpener opener);
// False, doing nothing, while no opener is installed or when it throws.
bool OpenChartForTicker(const CTickerID& ticker, int16_t typeFilter);

// What a portfolio window asks for when it charts its tickers as a suite.
struct PortfolioSuiteRequest
{
    CTickerID ticker;                        // the ticker to show first
    int32_t row = -1;                        // its row in the portfolio; -1 none selected
    std::filesystem::path portfolioFile;     // empty for an unsaved portfolio
    const void* portfolioWindow = nullptr;   // the unsaved portfolio's window, as an identity
    BCFString portfolioTitle;                // that window's title
    std::filesystem::path suiteFile;         // the saved suite beside the portfolio, when there is one
};
using PortfolioSuiteOpener = std::function<bool(const PortfolioSuiteRequest& request)>;
void SetPortfolioSuiteOpener(PortfolioSuiteOpener opener);
// Finds the suite file of a saved portfolio ("<portfolio name> - (Suite)" in its
// folder) and hands the request to the opener, which brings an open suite of the
// same portfolio to the front or opens a new one. False while no opener is
// installed or when it throws.
bool OpenPortfolioSuite(const CTickerID& ticker, int32_t row, const std::filesystem::path* portfolioFile,
                        const void* portfolioWindow, const BCFString* portfolioTitle);

// "<portfolio file name> - (Suite)" in the portfolio's folder.
std::filesystem::path PortfolioSuitePath(const std::filesystem::path& portfolioFile);

// "Dizaz Evidu", then "Dizaz Evidu 2", "Dizaz Evidu 3"...: one count for every
// chart window of the process.
BCFString MakeUntitledSuiteTitle();
// "Portfolio Suite: <name>"; "Untitled" stands in for an empty name.
BCFString MakePortfolioSuiteTitle(const BCFString& portfolioName);

} // namespace vexil
