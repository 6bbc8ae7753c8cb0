// The chart window of a system test's result: the tested item's tickers as a custom
// list, each chart drawing the tested trading system at the tested settings.
#include "charts/ui/CChartWindow.h"

#include "charts/ChartWindowOpeners.h"
#include "foundation/BException.h"
#include "systemtest/SystemTestChartOpener.h"

const CChartWindow::TradingSystem* CChartWindow::TradingSystemFor(const ChartSource& source) const
{
    return source.withTradingSystem && mSuite.hasTradingSystem ? &mTradingSystem : nullptr;
}

CChartWindow* CChartWindow::OpenForSystemTest(const vexil::SystemTestChartRequest& request)
{
    auto* window = new CChartWindow;
    try
    {
        window->mTradingSystem.document = request.TradingSystemFile;
        window->mTradingSystem.values = request.Values;
        window->mTradingSystem.acctg = request.Acctg;
        window->mSuite.hasTradingSystem = !request.TradingSystemFile.IsNull();
        window->mTitle = request.Title.GetLength() > 0 ? request.Title : vexil::MakeUntitledSuiteTitle();
        window->TakeNewWindowPrefs();
        // Every chart of a test shows the system's template, whatever the preference.
        if (window->mSuite.hasTradingSystem)
            window->mSuite.doc.syncContents = 1;
        window->mSuite.SetUpForSystemTest(request.Ticker, request.Tickers.items);
        window->Open();
        return window;
    }
    catch (const BException&)
    {
        delete window;
        return nullptr;
    }
}
