// The chart window's toolbar, navigator and keyboard.
#include "charts/ChartWindowTypeSelect.h"
#include "tests/charts/ui/ChartWindowFixture.h"
#include "ui/BImageButtonView.h"
#include "ui/BSplitterView.h"
#include "ui/TVectorBrowser.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class ChartWindowToolbarTest : public ChartWindowTest
{
protected:
    int32_t ListTop() { return int32_t(mWindow->GetNavigatorList().GetFrame().origin.y); }
    std::string CurrentTicker()
    {
        const CChartView* view = mWindow->GetChartView(mWindow->GetSuite().doc.currentChart);
        return view == nullptr ? std::string() : std::string(view->GetChart().ticker.GetTickerView());
    }
    OSStatus Key(uint8_t code, uint32_t modifiers = 0, UniChar character = 0)
    {
        return mWindow->DoTextInput(BCarbonEvent(FourCharCode("keyb"), 1), character == 0 ? code : character, code,
                                    modifiers, false);
    }
};

TEST_F(ChartWindowToolbarTest, ToolbarButtonCyclesLabelsIconsHiddenAndTheNavigatorFollows)
{
    CChartWindow& window = OpenTwoByTwo(12);
    EXPECT_EQ(window.GetHeaderHeight(), 56);
    const int16_t heights[] = {40, 0, 40, 56, 40, 0};
    for (int16_t height : heights) {
        window.DoToolbarButton();
        EXPECT_EQ(window.GetHeaderHeight(), height);
        EXPECT_EQ(ListTop(), height + 12 - 1) << height;
        EXPECT_EQ(window.GetChartsArea()->geometry().top(), height + 12) << height;
    }
}

TEST_F(ChartWindowToolbarTest, DividerWidthFollowsThePaddingWithinItsLimits)
{
    CChartWindow& window = OpenTwoByTwo(12);
    const std::pair<int32_t, float> cases[] = {{0, 4}, {2, 4}, {12, 12}, {19, 18}};
    for (const auto& [padding, width] : cases) {
        GetChartWindowPrefs().viewsPadding = padding;
        window.ShowNavigator(true);
        EXPECT_EQ(window.GetDivider().GetFrame().size.width, width) << padding;
        EXPECT_EQ(window.GetDivider().GetLimits().minimum, padding + 80) << padding;
    }
    // Open windows follow a new padding preference.
    GetChartWindowPrefs().viewsPadding = 19;
    CChartWindow::PrefsChanged();
    EXPECT_EQ(window.GetDivider().GetFrame().size.width, 18);
    // Hidden, the charts take the whole width below the toolbar with no padding.
    window.ShowNavigator(false);
    EXPECT_EQ(window.GetSuite().doc.viewsPadding, 0);
    EXPECT_EQ(window.GetChartsArea()->geometry(), QRect(0, 56, 900, 544));
}

TEST_F(ChartWindowToolbarTest, PortfolioSuiteHidesTheOptionsButton)
{
    CChartWindow& window = OpenTwoByTwo(12);
    EXPECT_TRUE(window.GetOptionsButton().IsVisible());
    window.GetSuite().doc.navigatorMode = 4;
    window.PlaceNavigator();
    EXPECT_FALSE(window.GetOptionsButton().IsVisible());
    // The list runs down into the button's place, to 4 pixels above its bottom.
    const HIRect list = window.GetNavigatorList().GetFrame();
    const HIRect button = window.GetOptionsButton().GetFrame();
    EXPECT_EQ(list.origin.y + list.size.height, button.origin.y + button.size.height - 4);
}

TEST(ChartWindowPaddingTest, MenuItemsAndPaddings)
{
    const std::pair<int32_t, int32_t> items[] = {{1, 0}, {2, 12}, {3, 19}, {0, 12}, {7, 12}};
    for (const auto& [item, padding] : items)
        EXPECT_EQ(CChartWindow::PaddingFromMenuItem(item), padding) << item;
    const std::pair<int32_t, int32_t> paddings[] = {{0, 1}, {19, 3}, {12, 2}, {5, 2}};
    for (const auto& [padding, item] : paddings)
        EXPECT_EQ(CChartWindow::MenuItemFromPadding(padding), item) << padding;
    EXPECT_EQ(CChartWindow::BuildPaddingMenu(true)->GetCount(), 3);
}

TEST(ChartWindowTypeSelectTest, RowsForTypedText)
{
    const std::vector<BCFString> tickers{BCFString("AAPL"), BCFString("IBM"), BCFString("INTC")};
    const std::vector<BCFString> custom{BCFString("INTC"), BCFString("IBMX"), BCFString("IBM")};
    struct Case
    {
        const std::vector<BCFString>* names;
        const char* typed;
        bool tickerOrder;
        int32_t row;
    };
    const Case cases[] = {
        {&tickers, "IB", true, 2},  {&tickers, "ib", true, 2},  {&tickers, "ZZ", true, 3},
        {&tickers, "A", true, 1},   {&custom, "IB", false, 2},  {&custom, "ibm", false, 3},
        {&custom, "ZZ", false, 0},  {&custom, "", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindTypeSelectRow(*c.names, BCFString(c.typed), c.tickerOrder), c.row) << c.typed;
}

TEST_F(ChartWindowToolbarTest, KeysMoveThroughContentsAndTypeSelectShowsARow)
{
    CChartWindow& window = OpenTwoByTwo(12);
    // With command (Ctrl) held nothing is taken.
    EXPECT_EQ(Key(30, 0x0100), kEventNotHandledErr);
    EXPECT_EQ(CurrentTicker(), "AAAA");

    // Typed letters select the first name not less than them and show it in the
    // current cell.
    EXPECT_EQ(Key(0, 0, u'c'), 0);
    EXPECT_EQ(window.GetNavigatorList().GetSelectionAnchorFirst(), 3u);
    EXPECT_EQ(CurrentTicker(), "CCCC");

    // Tab with option makes the next cell current; the navigator follows.
    EXPECT_EQ(Key(9, 0x0800), 0);
    EXPECT_EQ(window.GetSuite().doc.currentChart, 1);
    EXPECT_EQ(window.GetNavigatorList().GetSelectionAnchorFirst(), 2u);
    // Escape clears the current chart's selection.
    EXPECT_EQ(Key(27), 0);
    EXPECT_EQ(window.GetChartView(1)->GetSelectionKind(), 0);
}

TEST_F(ChartWindowToolbarTest, ReturnAppliesTypedTextWhenTheRuleAsksForIt)
{
    GetChartWindowPrefs().contentChangeRequiresReturn = true;
    OpenTwoByTwo(12);
    Key(0, 0, u'd');
    EXPECT_EQ(CurrentTicker(), "AAAA");   // waiting for Return
    Key(13);
    EXPECT_EQ(CurrentTicker(), "DDDD");
    GetChartWindowPrefs().contentChangeRequiresReturn = false;
}

} // namespace
} // namespace vexil::test
