// The chart window's toolbar, navigator and keyboard.
#include "charts/ChartWindowTypeSelect.h"
#include "tests/charts/ui/ChartWindowFixture.h"
#include "charts/ui/CChartView.h"
#include "ui/BCarbonEvent.h"
#include "ui/BImageButtonView.h"
#include "ui/BSplitterView.h"
#include "ui/BStaticText.h"
#include "ui/TVectorBrowser.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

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
    EXPECT_TRUE(window.GetToolLabel().IsVisible());
    const int16_t heights[] = {40, 0, 40, 56, 40, 0};
    for (int16_t height : heights) {
        window.DoToolbarButton();
        EXPECT_EQ(window.GetHeaderHeight(), height);
        EXPECT_EQ(ListTop(), height + 12 - 1) << height;
        EXPECT_EQ(window.GetChartsArea()->geometry().top(), height + 12) << height;
        // The tool control's label lives in the labels row only.
        const HIRect label = window.GetToolLabel().GetFrame();
        const bool labels = height == 56;
        EXPECT_EQ(window.GetToolLabel().IsVisible(), labels) << height;
        EXPECT_EQ(label.origin.x, labels ? 29 : 15000) << height;
        EXPECT_EQ(label.origin.y, labels ? 39 : 15000) << height;
    }
}

TEST_F(ChartWindowToolbarTest, NavigatorRowsAreDrawnByTheWindowOnTheRowColour)
{
    CChartWindow& window = OpenTwoByTwo(12);
    auto* list = static_cast<QAbstractScrollArea*>(window.GetNavigatorList().GetControlRef());
    const QImage shot = list->grab().toImage();
    const QPoint rows = list->viewport()->mapTo(list, QPoint(0, 0));
    const int height = int(window.GetNavigatorList().GetRowHeight());
    // Rows 2 to 4 (row 1, the current chart's, is selected). The list's own model
    // gives these rows no text: every dark pixel is the window's drawing.
    QRgb backgrounds[3] = {};
    for (int row = 1; row < 4; ++row) {
        const int top = rows.y() + row * height;
        backgrounds[row - 1] = shot.pixel(rows.x() + 1, top + 1) | 0xFF000000u;
        int dark = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = rows.x(); x < shot.width() - 20; ++x)
                dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(dark, 10) << row;
    }
    // Every other row carries the light grey (58965 of 65535 is 229 of 255).
    EXPECT_EQ(backgrounds[0], backgrounds[2]);
    EXPECT_NE(backgrounds[0], backgrounds[1]);
    const QRgb grey = qRgb(229, 229, 229);
    EXPECT_TRUE(backgrounds[0] == grey || backgrounds[1] == grey) << std::hex << backgrounds[0] << " " << backgrounds[1];
}

TEST_F(ChartWindowToolbarTest, PressInACellMakesItCurrentAndGoesOnToTheControl)
{
    CChartWindow& window = OpenTwoByTwo(12);
    ASSERT_EQ(window.GetSuite().doc.currentChart, 0);
    const QRect area = window.GetChartsArea()->geometry();
    auto click = [&window](float x, float y) {
        BCarbonEvent event(FourCharCode("cntl"), 13);
        event.SetHIPointParam(FourCharCode("mloc"), HIPoint{x, y});
        return window.DoControlClick(event, window.GetChartsArea());
    };
    // Cells of 366 x 255 with 12 pixels between them; the padding belongs to no cell.
    struct Case
    {
        int x, y;
        int32_t current;
    };
    const Case cases[] = {{400, 100, 1}, {370, 100, 1}, {10, 262, 1}, {10, 300, 2}, {400, 300, 3}, {5, 5, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(click(float(area.left() + c.x), float(area.top() + c.y)), kEventNotHandledErr) << c.x;
        EXPECT_EQ(window.GetSuite().doc.currentChart, c.current) << c.x << "," << c.y;
    }
    // Without a point nothing is picked.
    EXPECT_EQ(window.DoControlClick(BCarbonEvent(FourCharCode("cntl"), 13), window.GetChartsArea()),
              kEventNotHandledErr);
    EXPECT_EQ(window.GetSuite().doc.currentChart, 0);

    // A real press on a part of a chart made after the window was set up: the cell's
    // chart becomes current and the navigator follows.
    QScrollBar* bar = window.GetChartView(3)->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    const QPointF inside(bar->width() / 2.0, bar->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, inside, bar->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, bar->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    EXPECT_EQ(window.GetSuite().doc.currentChart, 3);
    EXPECT_EQ(window.GetNavigatorList().GetSelectionAnchorFirst(), 4u);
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
