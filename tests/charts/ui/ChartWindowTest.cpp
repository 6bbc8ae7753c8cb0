// The chart window over its suite: chart views in the layout's cells beside the
// toolbar and navigator, the openers it installs, saving and opening, and an
// offscreen picture of a 2 x 2 suite.
#include "app/ui/DocumentOpeners.h"
#include "charts/CChartWindowPrefs.h"
#include "charts/ChartWindowLayouts.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartWindow.h"
#include "tests/charts/ui/ChartWindowFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BNibRegistry.h"

#include <QImage>
#include <QPushButton>

#include <filesystem>
#include <set>

namespace vexil::test {
namespace {

TEST_F(ChartWindowTest, OpenerAnswersFalseUntilRegistered)
{
    SetChartForTickerOpener({});
    EXPECT_FALSE(OpenChartForTicker(MakeTickerIDFromText(BCFString("AAAA"), 1), -1));
}

TEST_F(ChartWindowTest, TwoByTwoSuitePutsFourChartsAtTheCellRectangles)
{
    CChartWindow& window = OpenTwoByTwo(12);
    ASSERT_EQ(window.GetSuite().chartViews.size(), 4u);
    EXPECT_EQ(window.GetTitle(), BCFString("Dizaz Evidu"));
    // Nothing of the base form the window is built on stays under the charts.
    EXPECT_EQ(window.GetWindowRef()->findChild<QPushButton*>("okButton"), nullptr);
    // Two rows of 100, the toolbar's 56 and three paddings of 12.
    Point minimum{};
    Point maximum{};
    window.GetSizeLimits(minimum, maximum);
    EXPECT_EQ(minimum.v, 292);
    EXPECT_EQ(minimum.h, kChartWindowMinimumWidth);
    // The list 120 wide at (12, 56 + 12 - 1), the divider 12 wide at its right edge;
    // the charts start one pixel right of the divider, one below the list's top,
    // and keep the padding from the window's right and bottom edges.
    const HIRect list = window.GetNavigatorList().GetFrame();
    EXPECT_EQ(QRect(int(list.origin.x), int(list.origin.y), int(list.size.width), int(list.size.height)),
              QRect(12, 67, 120, 600 - 63 - 67));
    const QRect area = window.GetChartsArea()->geometry();
    ASSERT_EQ(area, QRect(145, 68, (900 - 24) - 133, (600 - 12) - 67));

    // 743 - 12 = 731 split in two: 365.5 wide; 521 - 12 = 509: 254.5 high, rounded
    // at each cell's edges.
    const QRect expected[] = {{0, 0, 366, 255}, {378, 0, 365, 255}, {0, 267, 366, 254}, {378, 267, 365, 254}};
    const char* tickers[] = {"AAAA", "BBBB", "CCCC", "DDDD"};
    for (int32_t cell = 0; cell < 4; ++cell) {
        CChartView* view = window.GetChartView(cell);
        ASSERT_NE(view, nullptr);
        const HIRect frame = view->GetFrame();
        const QRect rect(int(frame.origin.x), int(frame.origin.y), int(frame.size.width), int(frame.size.height));
        EXPECT_EQ(rect, expected[cell]) << cell;
        EXPECT_EQ(std::string(view->GetChart().ticker.GetTickerView()), tickers[cell]);
    }

    // What the window shows: toolbar, navigator and every cell holding a drawn
    // chart (many colours, its bars among them); the padding between the cells
    // holds none.
    const QImage shot = SaveWidgetPicture(window.GetWindowRef(), mEnvironment.ArtefactFile("chart-window.png"));
    auto coloursIn = [&shot](const QRect& rect) {
        std::set<QRgb> colours;
        for (int y = rect.top(); y <= rect.bottom(); y += 2)
            for (int x = rect.left(); x <= rect.right(); x += 2)
                colours.insert(shot.pixel(x, y) | 0xFF000000u);
        return colours;
    };
    for (const QRect& rect : expected)
        EXPECT_GE(coloursIn(rect.translated(area.topLeft())).size(), 4u) << rect.x() << "," << rect.y();
    EXPECT_EQ(coloursIn(QRect(area.left() + 368, area.top(), 8, area.height())).size(), 1u);
    EXPECT_EQ(coloursIn(QRect(area.left(), area.top() + 257, area.width(), 8)).size(), 1u);
}

TEST_F(ChartWindowTest, SuiteSavedAndReadBackShowsTheSameCells)
{
    CChartWindow& window = OpenTwoByTwo(0);
    window.GetSuite().SetCurrentChart(2);
    const std::filesystem::path file = mEnvironment.Root() / "two by two";
    std::filesystem::remove(file);
    ASSERT_TRUE(window.SaveAs(BCFString("two by two"), file.parent_path(), false, false));

    CChartWindow* reopened = CChartWindow::OpenFile(file);
    EXPECT_EQ(reopened, &window);   // the open window of that file comes to the front
    window.GetWindowRef()->close();
    FlushDeferredDeletes();
    ASSERT_TRUE(OpenDatabaseDocument(FourCharCode("FBCM"), file));
    const auto windows = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
    ASSERT_EQ(windows.size(), 1u);
    mWindow = static_cast<CChartWindow*>(windows.front());
    EXPECT_EQ(mWindow->GetSuite().doc.layoutCode, FourCharCode("CL22"));
    EXPECT_EQ(mWindow->GetSuite().doc.currentChart, 2);
    ASSERT_EQ(mWindow->GetSuite().chartViews.size(), 4u);
    EXPECT_EQ(std::string(mWindow->GetChartView(3)->GetChart().ticker.GetTickerView()), "DDDD");
}

TEST_F(ChartWindowTest, UnsavedPortfolioOpensASuiteTitledAfterIt)
{
    RegisterFrameworkNibs();
    CChartWindow::Register();
    int owner = 0;
    const BCFString title("Growth");
    ASSERT_TRUE(OpenPortfolioSuite(MakeTickerIDFromText(BCFString("AAAA"), 1), -1, nullptr, &owner, &title));
    const auto windows = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
    ASSERT_EQ(windows.size(), 1u);
    mWindow = static_cast<CChartWindow*>(windows.front());
    EXPECT_EQ(mWindow->GetTitle(), BCFString("Portfolio Suite: Growth"));
    EXPECT_EQ(mWindow->GetSuite().doc.navigatorMode, 4);
}

} // namespace
} // namespace vexil::test
