#pragma once
// A chart window over four listed stocks AAAA ... DDDD of the generated walk,
// opened through the ticker opener at 900 x 600 with a 2 x 2 layout.

#include "charts/CChartWindowPrefs.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartWindow.h"
#include "tests/charts/ui/ChartViewFixture.h"
#include "ui/BNibRegistry.h"
#include "ui/TVectorBrowser.h"

#include <stdexcept>

namespace vexil::test {

class ChartWindowTest : public ChartViewFixture
{
protected:
    ~ChartWindowTest() override
    {
        if (mWindow != nullptr)
            mWindow->GetWindowRef()->close();
        FlushDeferredDeletes();
    }

    // Four listed stocks of the walk, one window on the first, 2 x 2 cells.
    CChartWindow& OpenTwoByTwo(int32_t padding)
    {
        for (const char* name : {"AAAA", "BBBB", "CCCC", "DDDD"}) {
            const CTickerID ticker = MakeTickerIDFromText(BCFString(name), 1);
            bench::AddListedQuoteFile(bench::MakeQuoteFile(ticker, 2, uint32_t(name[0])));
        }
        CChartWindowPrefs& prefs = GetChartWindowPrefs();
        prefs.layout = FourCharCode("CL22");
        prefs.viewsPadding = padding;
        prefs.navigatorMode = 1;
        prefs.navigatorSecType = 1;
        RegisterFrameworkNibs();
        CChartWindow::Register();
        EXPECT_TRUE(OpenChartForTicker(MakeTickerIDFromText(BCFString("AAAA"), 1), -1));
        const auto windows = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
        if (windows.size() != 1u)
            throw std::runtime_error("no chart window");
        mWindow = static_cast<CChartWindow*>(windows.front());
        mWindow->GetWindowRef()->resize(900, 600);
        mWindow->DoWindowResized(BCarbonEvent(FourCharCode("wind"), 27), mWindow->GetWindowRef(), Rect{}, Rect{});
        return *mWindow;
    }

    CChartWindow* mWindow = nullptr;
};

} // namespace vexil::test
