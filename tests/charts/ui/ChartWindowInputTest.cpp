// The chart window's mouse wheel and keys.
#include "tests/charts/ChartSuiteTestSupport.h"
#include "tests/charts/ui/ChartWindowFixture.h"

#include "charts/ui/ChartActionFactory.h"
#include "foundation/BAction.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>

#include <utility>
#include <vector>

namespace vexil::test {
namespace {

constexpr uint32_t kCommand = 0x0100;
constexpr uint32_t kShift = 0x0200;
constexpr uint32_t kOption = 0x0800;

// Records the date-axis actions the keys ask the current chart for.
struct AxisActions : ChartActionFactory
{
    std::vector<std::pair<int32_t, int16_t>> made;   // kind, periodicity
    std::unique_ptr<BAction> MakeXAxisAction(CChartView&, const CChartXAxisRec& axis, int32_t kind) override
    {
        made.emplace_back(kind, axis.periodicity);
        return nullptr;
    }
};

class ChartWindowInputTest : public ChartWindowFixture
{
protected:
    ChartWindowInputTest() { SetChartActionFactory(mActions); }
    ~ChartWindowInputTest() override { SetChartActionFactory(nullptr); }

    OSStatus Key(uint8_t code, uint32_t modifiers = 0)
    {
        return mWindow->DoTextInput(BCarbonEvent(FourCharCode("wind"), 0), code, code, modifiers, false);
    }
    OSStatus Wheel(int32_t delta, bool horizontal, uint32_t modifiers, float x, float y)
    {
        return mWindow->DoMouseWheelMoved(BCarbonEvent(FourCharCode("wind"), 0), delta, horizontal, modifiers,
                                          HIPoint{x, y});
    }

    std::shared_ptr<AxisActions> mActions = std::make_shared<AxisActions>();
};

TEST_F(ChartWindowInputTest, HorizontalWheelScrollsTheChartUnderIt)
{
    CChartWindow& window = OpenTwoByTwo(12);
    CChartView& chart = *window.GetChartView(1);   // the top right cell
    // Points as fractions of the charts area beside the toolbar and navigator.
    const QRect area = window.GetChartsArea()->geometry();
    const float x1 = float(area.x()) + 0.75f * float(area.width());   // over cell 1
    const float gap = float(area.x()) + 0.5f * float(area.width());   // the padding between cells 0 and 1
    const float y = float(area.y()) + 0.25f * float(area.height());
    const int32_t first = chart.GetFirstVisibleBar();
    ASSERT_GT(first, 20);

    EXPECT_EQ(Wheel(1, true, 0, x1, y), 0);
    EXPECT_EQ(chart.GetFirstVisibleBar(), first - 5);
    EXPECT_EQ(Wheel(1, true, kShift, x1, y), 0);
    EXPECT_EQ(chart.GetFirstVisibleBar(), first - 6);
    EXPECT_EQ(Wheel(-2, true, 0, x1, y), 0);   // ten on, but no further than the last bar
    EXPECT_EQ(chart.GetFirstVisibleBar(), first);
    // A vertical wheel over a chart is swallowed; the padding belongs to no cell.
    const int32_t before = chart.GetFirstVisibleBar();
    EXPECT_EQ(Wheel(3, false, 0, x1, y), 0);
    EXPECT_EQ(chart.GetFirstVisibleBar(), before);
    EXPECT_NE(Wheel(1, true, 0, gap, y), 0);
    EXPECT_EQ(window.GetChartView(0)->GetFirstVisibleBar(), first);
}

TEST_F(ChartWindowInputTest, CellsAtPointsLeaveTheGrowBoxWithoutPadding)
{
    CChartWindow& window = OpenTwoByTwo(0);
    const QRect area = window.GetChartsArea()->geometry();
    const float left = float(area.x()), top = float(area.y());
    const float midX = left + 0.5f * float(area.width()), midY = top + 0.5f * float(area.height());
    const struct
    {
        float x, y;
        int32_t cell;
    } cases[] = {{left + 1, top + 1, 0},   {midX - 2, midY - 2, 0}, {midX + 2, top + 1, 1}, {left + 1, midY + 2, 2},
                 {880, 580, 3},            {890, 590, -1},          {899, 580, 3}};
    // The last three are in the window's corner, which the cells reach without padding.
    for (const auto& c : cases)
        EXPECT_EQ(window.FindCellAtPoint(c.x, c.y), c.cell) << c.x << "," << c.y;
}

TEST_F(ChartWindowInputTest, KeysPageStepAndMoveTheCharts)
{
    CChartWindow& window = OpenSuite({"AAAA", "BBBB", "CCCC", "DDDD", "EEEE", "FFFF"}, FourCharCode("CL22"), 12);
    const CChartSuite& suite = window.GetSuite();
    ASSERT_EQ(CellTickers(suite), "AAAA BBBB CCCC DDDD");
    const struct
    {
        uint8_t key;
        uint32_t modifiers;
        const char* cells;
        int32_t current;
    } cases[] = {
        {12, 0, "EEEE FFFF AAAA BBBB", 0},           // page down: one page on
        {11, 0, "CCCC DDDD EEEE FFFF", 0},           // page up: one page back
        {13, 0, "BBBB CCCC DDDD EEEE", 0},           // return: every cell one on
        {13, kShift, "FFFF AAAA BBBB CCCC", 0},      // shift-return: one back
        {92, 0, "FFFF AAAA BBBB CCCC", 0},           // backslash: one back
        {13, kOption, "BBBB BBBB CCCC DDDD", 0},     // option-return: the current cell one on
        {92, kOption, "FFFF BBBB CCCC DDDD", 0},     // option-backslash: the current cell one back
        {9, kOption, "AAAA BBBB CCCC DDDD", 1},      // option-tab: the next cell current
        {9, kOption | kShift, "AAAA BBBB CCCC DDDD", 3},
        {31, kShift, "BBBB AAAA CCCC DDDD", 1},      // shift-down: the current chart moves on
        {30, kShift, "DDDD BBBB CCCC AAAA", 3},      // shift-up: ... and back, wrapping
        {4, 0, "CCCC DDDD EEEE FFFF", 3},            // end: the last content in the last cell
        {12, kCommand, "AAAA BBBB CCCC DDDD", 0},    // the command key belongs to the menus
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Key(1), 0);   // home: the first content in the first cell
        ASSERT_EQ(CellTickers(suite), "AAAA BBBB CCCC DDDD");
        ASSERT_EQ(suite.doc.currentChart, 0);
        EXPECT_EQ(Key(c.key, c.modifiers), (c.modifiers & kCommand) != 0 ? kEventNotHandledErr : 0) << int(c.key);
        EXPECT_EQ(CellTickers(suite), c.cells) << int(c.key) << " " << c.modifiers;
        EXPECT_EQ(suite.doc.currentChart, c.current) << int(c.key) << " " << c.modifiers;
    }
}

TEST_F(ChartWindowInputTest, KeysScrollPeriodAndSelectInTheCurrentChart)
{
    CChartWindow& window = OpenTwoByTwo(12);
    CChartView& chart = *window.GetChartView(0);
    const int32_t first = chart.GetFirstVisibleBar();
    const int32_t shown = chart.GetScrollBar()->pageStep();
    const int32_t otherFirst = window.GetChartView(1)->GetFirstVisibleBar();
    ASSERT_GT(first, shown);

    EXPECT_EQ(Key(28), 0);   // left: a page back, one bar of it kept in sight
    EXPECT_EQ(chart.GetFirstVisibleBar(), first - (shown - 1));
    EXPECT_EQ(Key(29, kShift), 0);   // shift-right: one bar on
    EXPECT_EQ(chart.GetFirstVisibleBar(), first - (shown - 1) + 1);
    EXPECT_EQ(window.GetChartView(1)->GetFirstVisibleBar(), otherFirst);

    // Zoom in and out, then the periodicity one on and one back (daily wraps to calendar).
    for (const auto& [key, modifiers] : {std::pair{30, 0}, {31, 0}, {31, kOption}, {30, kOption}})
        EXPECT_EQ(Key(uint8_t(key), uint32_t(modifiers)), 0);
    const std::vector<std::pair<int32_t, int16_t>> made{{1, 1}, {2, 1}, {10, 2}, {10, 7}};
    EXPECT_EQ(mActions->made, made);

    chart.SetSelection(kChartSelectDateAxis, 0, false);
    EXPECT_EQ(Key(27), 0);   // escape clears the selection
    EXPECT_EQ(chart.GetSelectionKind(), kChartSelectNone);
    EXPECT_EQ(Key(9), 0);    // tab: the next chart item
    EXPECT_EQ(chart.GetSelectionKind(), kChartSelectBody);
}

// The navigator list has the focus after the window opens and after a click on a
// ticker, yet the arrows page the current chart (the list does not scroll sideways)
// and typed letters choose a ticker by name. Keys go where the toolkit sends a real
// key: to the widget with the focus.
TEST_F(ChartWindowInputTest, KeysInTheNavigatorPageTheChartAndChooseATickerByName)
{
    CChartWindow& window = OpenSuite({"AAAA", "BBBB", "CCCC", "DDDD"}, FourCharCode("CL11"), 12);
    QWidget* top = window.GetWindowRef();
    top->show();
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    auto* list = qobject_cast<QAbstractItemView*>(window.GetNavigatorList().GetControlRef());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), list);
    const auto current = [&window]() -> CChartView& { return *window.GetChartView(window.GetSuite().doc.currentChart); };
    const auto shown = [&window]() { return window.GetSuite().doc.contentNames.items[size_t(window.GetNavigatorList().GetSelectionAnchorFirst() - 1)].ToUTF8(); };

    const int32_t first = current().GetFirstVisibleBar();
    const int32_t page = current().GetScrollBar()->pageStep();
    ASSERT_GT(first, page);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(current().GetFirstVisibleBar(), first - (page - 1));
    EXPECT_EQ(list->horizontalScrollBar()->value(), 0);

    const QRect row = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QCoreApplication::processEvents();
    ASSERT_EQ(shown(), "CCCC");
    EXPECT_EQ(QApplication::focusWidget(), list);
    const int32_t after = current().GetFirstVisibleBar();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(current().GetFirstVisibleBar(), after - (page - 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(current().GetFirstVisibleBar(), after);
    EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(shown(), "CCCC");

    QTest::keyClicks(QApplication::focusWidget(), "bb");
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), "BBBB");
    EXPECT_EQ(current().GetChart().ticker.GetTicker().ToUTF8(), "BBBB");
}

} // namespace
} // namespace vexil::test
