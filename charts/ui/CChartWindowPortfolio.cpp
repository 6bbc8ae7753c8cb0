// Portfolio suites: the chart window that follows one portfolio's tickers.
#include "charts/ui/CChartWindow.h"

#include "charts/ChartWindowOpeners.h"
#include "foundation/BException.h"
#include "quotes/CDataFoldersRec.h"

#include <filesystem>

namespace fs = std::filesystem;

// Finds or builds the chart window that follows a portfolio. OpenPortfolioSuite searches the open
// windows in navigator mode 4, by file when the request names an existing one and otherwise by
// portfolio window pointer, and raises a match instead of opening a second window. Failing that,
// it fills a new window from the suite file or the new-window preferences, ties it to the
// portfolio and only then opens it. ShowPortfolioRow puts the requested row's content into cell 0.
void CChartWindow::BringToFront()
{
    GetWindowRef()->raise();
    GetWindowRef()->activateWindow();
}

void CChartWindow::ShowPortfolioRow()
{
    // A suite read from its file shows the cells it was saved with; the row the
    // portfolio asked for still comes first.
    const std::vector<CChartWindowContentRec>& contents = mSuite.doc.contents.items;
    const int32_t row = mSuite.portfolioRow;
    // The sign test must precede the cast, which would turn -1 into a huge index. With 3 contents,
    // rows 0 to 2 are shown; other rows leave the cells as they are.
    if (mSuite.doc.navigatorMode == 4 && row >= 0 && size_t(row) < contents.size())
        mSuite.ReplaceChartContent(0, contents[size_t(row)]);
}

bool CChartWindow::OpenPortfolioSuite(const vexil::PortfolioSuiteRequest& request)
{
    // The open portfolio suites, the latest first.
    std::vector<CChartWindow*> suites;
    const std::vector<BWindowController*> charts = GetWindowControllersOfKind(vexil::kChartWindowKind);
    for (auto it = charts.rbegin(); it != charts.rend(); ++it)
        if (auto* window = static_cast<CChartWindow*>(*it); window->mSuite.doc.navigatorMode == 4)
            suites.push_back(window);

    const fs::path root = GetDataFolders().portfolios;
    std::error_code error;
    // The error_code overload makes a missing or unreadable path count as not saved instead of
    // throwing.
    const bool saved = !request.portfolioFile.empty() && fs::is_regular_file(request.portfolioFile, error);
    CChartWindow* match = nullptr;
    for (CChartWindow* window : suites)
    {
        if (saved)
        {
            const fs::path located =
                window->mSuite.doc.navigatorPortfolioRef.Locate(root, BFingerprintedFileRef::kLocateSearch);
            // Compares file identity, not spelling, so two different paths to one file still
            // match.
            if (!located.empty() && fs::equivalent(located, request.portfolioFile, error))
                match = window;
        }
        else if (request.portfolioWindow != nullptr && window->mPortfolioWindow == request.portfolioWindow)
        {
            match = window;
            break;
        }
    }
    if (match != nullptr)
    {
        match->BringToFront();
        return true;
    }

    auto* window = new CChartWindow;
    try
    {
        const bool read = saved && !request.suiteFile.empty();
        if (read)
        {
            if (!window->ReadFile(request.suiteFile, false))
            {
                // The window has not been opened yet, so a failed read is undone by deleting it
                // here.
                delete window;
                return false;
            }
        }
        else
        {
            const BCFString name = saved ? BCFString(request.portfolioFile.filename().string().c_str())
                                         : request.portfolioTitle;
            window->mTitle = vexil::MakePortfolioSuiteTitle(name);
            window->TakeNewWindowPrefs();
        }
        window->mPortfolioWindow = request.portfolioWindow;
        window->mPortfolioWindowTitle = request.portfolioTitle;
        if (saved)
            window->mSuite.doc.navigatorPortfolioRef.SetFromFSRef(request.portfolioFile, root);
        // Runs after the suite is read or given its defaults, so that the requested ticker and row
        // are applied on top of them.
        window->mSuite.SetUpForPortfolio(request.ticker, request.row);
        window->Open();
        // Following the portfolio must not leave a suite just read from disk marked as changed.
        if (read)
            window->SetModified(false);
        return true;
    }
    catch (const BException&)
    {
        delete window;
        return false;
    }
}
