// A chart window resized through the window manager, as a drag of its frame's corner
// ends: it keeps the width the user gave it, down to its smallest width.
#include "app/ApplicationParts.h"
#include "bench/QuoteTreeGenerator.h"
#include "charts/ChartWindowLayouts.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"

#include <QRect>
#include <QSize>
#include <QWidget>

namespace vexil::test {
namespace {

class ChartWindowResizeDesktopTest : public DesktopAppTest
{
};

TEST_F(ChartWindowResizeDesktopTest, TheWindowManagersResizeKeepsEachWidthDownToTheSmallest)
{
    // A listed stock with a year of bars.
    const CTickerID ticker = MakeTickerIDFromText(BCFString("WALK"), 1);
    bench::AddListedQuoteFile(bench::MakeQuoteFile(ticker, 1, uint32_t('W')));
    ASSERT_TRUE(OpenChartForTicker(ticker, -1));
    auto* window = dynamic_cast<CChartWindow*>(BWindowController::FindWindowControllerOfKind(kChartWindowKind));
    ASSERT_NE(window, nullptr);
    QWidget* top = window->GetWindowRef();
    const QRect start = WaitForFrame(top);
    ASSERT_FALSE(start.isEmpty());
    CChartView& chart = *window->GetChartView(0);
    ASSERT_GT(chart.GetQuoteSeries().GetCount(), 100);
    const int width = top->width();
    const int frame = start.width() - width;
    SaveWidgetPicture(top, Environment().ArtefactFile("chart-window-before-widening.png"));

    struct Case
    {
        int width;   // asked for, and what the window then has
        int expected;
        const char* picture;
    };
    const Case cases[] = {
        {width + 300, width + 300, "chart-window-widened.png"},
        {width, width, "chart-window-narrowed-back.png"},
        {400, vexil::kChartWindowMinimumWidth, "chart-window-at-its-smallest.png"},
    };
    for (const Case& c : cases) {
        WmMoveResize(top, QRect(start.topLeft(), QSize(c.width + frame, start.height())));
        EXPECT_WAIT(AgreesWithServer(top));
        EXPECT_EQ(top->width(), c.expected) << c.picture;
        // Still so once the window has answered what the window manager told it.
        EXPECT_EQ(WaitForFrame(top).width() - frame, c.expected) << c.picture;
        EXPECT_EQ(top->width(), c.expected) << c.picture;
        SaveWidgetPicture(top, Environment().ArtefactFile(c.picture));
    }
}

} // namespace
} // namespace vexil::test
