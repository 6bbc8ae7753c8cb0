#pragma once
// A chart window over listed stocks of the walk, opened on the first of them with
// the layout and padding asked for, 900 x 600.

#include "charts/CChartWindowPrefs.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ChartValueScale.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartWindow.h"
#include "tests/charts/ui/ChartViewFixture.h"
#include "ui/BNibRegistry.h"
#include "ui/TVectorBrowser.h"

#include <QPoint>
#include <QWidget>

#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace vexil::test {

class ChartWindowFixture : public ChartViewFixture
{
protected:
    ~ChartWindowFixture() override
    {
        // A changed suite would ask to be saved instead of closing.
        if (mWindow != nullptr) {
            mWindow->SetModified(false);
            mWindow->GetWindowRef()->close();
        }
        FlushDeferredDeletes();
    }

    // Lists the stocks and registers the windows, with the layout and padding preferred.
    static void PrepareSuite(std::initializer_list<const char*> names, uint32_t layout, int32_t padding)
    {
        for (const char* name : names) {
            const CTickerID ticker = MakeTickerIDFromText(BCFString(name), 1);
            bench::AddListedQuoteFile(bench::MakeQuoteFile(ticker, 2, uint32_t(name[0])));
        }
        CChartWindowPrefs& prefs = GetChartWindowPrefs();
        prefs.layout = layout;
        prefs.viewsPadding = padding;
        prefs.navigatorMode = 1;
        prefs.navigatorSecType = 1;
        RegisterFrameworkNibs();
        CChartWindow::Register();
    }

    // The only chart window open, which the fixture then closes.
    CChartWindow& TheWindow()
    {
        const auto windows = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
        if (windows.size() != 1u)
            throw std::runtime_error("no chart window");
        mWindow = static_cast<CChartWindow*>(windows.front());
        return *mWindow;
    }

    CChartWindow& OpenSuite(std::initializer_list<const char*> names, uint32_t layout, int32_t padding)
    {
        PrepareSuite(names, layout, padding);
        if (!OpenChartForTicker(MakeTickerIDFromText(BCFString(*names.begin()), 1), -1))
            throw std::runtime_error("no chart window");
        TheWindow();
        mWindow->GetWindowRef()->resize(900, 600);
        mWindow->DoWindowResized(BCarbonEvent(FourCharCode("wind"), 27), mWindow->GetWindowRef(), Rect{}, Rect{});
        return *mWindow;
    }

    CChartWindow& OpenTwoByTwo(int32_t padding)
    {
        return OpenSuite({"AAAA", "BBBB", "CCCC", "DDDD"}, FourCharCode("CL22"), padding);
    }

    // The view taking the mouse over the pane's plot area.
    static QWidget* Body(CChartView& chart, int32_t pane)
    {
        return chart.GetPaneViews().items[size_t(pane)].bodyClick->GetView();
    }
    // Where the value lies on the pane's first axis, as the studies draw it, in the
    // body view's coordinates at x of the plot area.
    static QPoint PointOfValue(CChartView& chart, int32_t pane, BPrice value, int x)
    {
        const CChartPaneViewsRec& views = chart.GetPaneViews().items[size_t(pane)];
        QWidget* plot = views.plotArea->GetView();
        const auto& axis = chart.GetChart().panes.items[size_t(pane)]->axes.items[0];
        const double row = ChartYAxisValueToPixel(value, float(plot->height() - 1), axis).GetDouble();
        const QPoint inPlot(x, int(std::lround(row)));
        QWidget* body = Body(chart, pane);
        return body->mapFrom(body->window(), plot->mapTo(plot->window(), inPlot));
    }

    CChartWindow* mWindow = nullptr;
};

// The toolbar and navigator tests' window: four stocks, 2 x 2 cells.
class ChartWindowTest : public ChartViewFixture
{
protected:
    ~ChartWindowTest() override
    {
        // A changed suite would ask to be saved instead of closing.
        if (mWindow != nullptr) {
            mWindow->SetModified(false);
            mWindow->GetWindowRef()->close();
        }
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
