// A chart window used as a user uses it: the toolbar's menus and buttons, the scroll
// bar, drawing with the mouse, the window's own commands and following the quote
// database, each through the real widgets of a window shown and made active.
#include "tests/charts/ui/ChartWindowInUseFixture.h"

#include "charts/CLineStudy.h"
#include "charts/ChartValueScale.h"
#include "charts/LineStudyFactory.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartTrackings.h"
#include "charts/ui/CChartXAxisView.h"
#include "charts/ui/CChartYAxisView.h"
#include "charts/ui/ChartViewActionFactory.h"
#include "foundation/BFile.h"
#include "foundation/BMPQueue.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/TradingSystemDocument.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/QFileReadHandle.h"
#include "ui/BCarbonEvent.h"
#include "ui/BToolbarItemView.h"
#include "ui/DrawingGeometry.h"
#include "ui/QtMainLoop.h"
#include "foundation/BUPrefs.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace vexil::test {
namespace {

using ChartWindowInUseTest = ChartWindowInUseFixture;

TEST_F(ChartWindowInUseTest, IndicatorsMenuKindsAreEnabledAndAddTheirPlots)
{
    CChartWindow& window = OpenOne();
    CChartView& chart = *window.GetChartView(0);
    ASSERT_EQ(PaneKinds(chart), (std::vector<std::vector<std::string>>{{"Bars"}}));
    EXPECT_TRUE(ChooseIndicator(window, {"Moving Average"}));
    EXPECT_TRUE(ChooseIndicator(window, {"Price Oscillators", "MACD"}));
    EXPECT_TRUE(ChooseIndicator(window, {"Price Oscillators", "Relative Strength Index"}));
    // The average overlays the prices; the oscillators get panes of their own.
    EXPECT_EQ(PaneKinds(chart), (std::vector<std::vector<std::string>>{{"Bars", "MovA"}, {"MACD"}, {"RSIn"}}));

    // With a trend line drawn, the window as the user sees it.
    window.GetWindowRef()->grab();
    const int32_t visible = VisibleBars(chart);
    DrawTrendLine(chart, visible / 5, 0.9, visible * 4 / 5, 0.97, true);
    ASSERT_NE(LastStudy(chart), nullptr);
    SaveWidgetPicture(window.GetWindowRef(), mEnvironment.ArtefactFile("chart-window-in-use.png"));
}

TEST_F(ChartWindowInUseTest, CandlesticksAddedToABarsChartAreListedInThePaneHead)
{
    CChartWindow& window = OpenOne();
    CChartView& chart = *window.GetChartView(0);
    ASSERT_TRUE(ChooseIndicator(window, {"Candlesticks"}));
    ASSERT_EQ(PaneKinds(chart), (std::vector<std::vector<std::string>>{{"Bars", "Cand"}}));
    const CChartPaneHeadingView& head = *chart.GetPaneViews().items[0].heading;
    // Listed once calculated: both legends whole in the head's width.
    EXPECT_TRUE(QTest::qWaitFor([&] { return head.GetElements().size() == 2u; }, 5000));
    ASSERT_EQ(head.GetElements().size(), 2u);
    const std::string text = head.GetLongHeading().GetText().ToUTF8();
    EXPECT_NE(text.find("Bars"), std::string::npos) << text;
    EXPECT_NE(text.find("Candlesticks"), std::string::npos) << text;
    EXPECT_LE(head.GetElements()[1].longEnd, float(head.GetView()->width())) << text;
    SaveWidgetPicture(window.GetWindowRef(), mEnvironment.ArtefactFile("chart-window-candlesticks-head.png"));
}

TEST_F(ChartWindowInUseTest, DatabaseSubmenusAddASavedCustomIndicatorAndTradingSystem)
{
    RegisterFormulaDocuments();
    CCustomIndicatorSpec indicator;
    indicator.SetFormulaText(BCFString("C - Mov(C, 10, S)"));
    std::filesystem::create_directories(GetDataFolders().customIndicators);
    BFile indicatorFile(GetDataFolders().customIndicators, BCFString("Swing"));
    SaveCustomIndicatorDocument(indicatorFile, indicator, CCustomIndicatorWindowStateRec());
    CTradingSystemRec system;
    system.EnterLongFormula = BCFString("C > Mov(C, 10, S)");
    system.ExitLongFormula = BCFString("C < Mov(C, 10, S)");
    std::filesystem::create_directories(GetDataFolders().tradingSystems);
    BFile systemFile(GetDataFolders().tradingSystems, BCFString("Cross.tradingsystem"));
    SaveTradingSystemDocument(systemFile, system, CTradingSystemWindowStateRec());

    CChartWindow& window = OpenOne();
    CChartView& chart = *window.GetChartView(0);
    EXPECT_TRUE(ChooseIndicator(window, {"Custom Indicator", "Swing"}));
    EXPECT_TRUE(ChooseIndicator(window, {"Trading System", "Cross"}));
    // A trading system's plot joins the prices it trades.
    EXPECT_EQ(PaneKinds(chart), (std::vector<std::vector<std::string>>{{"Bars", "TSPl"}, {"CstI"}}));
}

TEST_F(ChartWindowInUseTest, ScrollBarThumbAndPageMoveTheChart)
{
    CChartWindow& window = OpenOne();
    CChartView& chart = *window.GetChartView(0);
    QScrollBar* bar = chart.GetScrollBar();
    ASSERT_NE(bar, nullptr);
    const int32_t count = chart.GetQuoteSeries().GetCount();
    const int32_t visible = VisibleBars(chart);
    ASSERT_LT(visible, count / 2);
    ASSERT_EQ(chart.GetLastVisibleBar(), count - 1);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    ASSERT_FALSE(thumb.isEmpty());

    // The thumb dragged half the groove back: the chart follows while it moves.
    const int32_t firstBefore = chart.GetFirstVisibleBar();
    const QPoint from = thumb.center();
    const QPoint to = from - QPoint(groove.width() / 2, 0);
    SendChartMouse(bar, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendChartMouse(bar, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    const int32_t midway = chart.GetFirstVisibleBar();
    SendChartMouse(bar, QEvent::MouseMove, to, Qt::LeftButton);
    SendChartMouse(bar, QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_LT(midway, firstBefore);
    EXPECT_GT(midway, chart.GetFirstVisibleBar());
    EXPECT_NEAR(firstBefore - chart.GetFirstVisibleBar(), count / 2, count / 10);
    EXPECT_EQ(VisibleBars(chart), visible);

    // A click in the page area after the thumb goes on a page (less one bar).
    const int32_t first = chart.GetFirstVisibleBar();
    const QRect moved = bar->style()->subControlRect(
        QStyle::CC_ScrollBar,
        [&] {
            option.sliderPosition = option.sliderValue = bar->value();
            return &option;
        }(),
        QStyle::SC_ScrollBarSlider, bar);
    const QPoint page(std::min(groove.right() - 2, moved.right() + 4), moved.center().y());
    SendChartMouse(bar, QEvent::MouseButtonPress, page, Qt::LeftButton);
    SendChartMouse(bar, QEvent::MouseButtonRelease, page, Qt::NoButton);
    EXPECT_NEAR(chart.GetFirstVisibleBar() - first, visible - 1, 1);
}

TEST_F(ChartWindowInUseTest, ZoomButtonsChangeTheBarsShownAndComeBack)
{
    CChartWindow& window = OpenOne();
    CChartView& chart = *window.GetChartView(0);
    const int32_t visible = VisibleBars(chart);
    ClickItem(window.GetToolbarItem(3).GetView());   // zoom in
    EXPECT_LT(VisibleBars(chart), visible);
    ClickItem(window.GetToolbarItem(2).GetView());   // zoom out
    EXPECT_EQ(VisibleBars(chart), visible);
    ClickItem(window.GetToolbarItem(2).GetView());
    EXPECT_GT(VisibleBars(chart), visible);
}

TEST_F(ChartWindowInUseTest, TrendLineByPressDragReleaseAndByClickMoveClick)
{
    CChartWindow& window = OpenOne();
    CChartView& chart = *window.GetChartView(0);
    const int32_t visible = VisibleBars(chart);
    struct Case
    {
        bool drag;
        int32_t firstBar, secondBar;
        double firstShare, secondShare;
    };
    // Values near the top of the axis, above the bars, so nothing snaps to a price.
    const Case cases[] = {{true, visible / 4, visible * 3 / 4, 0.90, 0.96},
                          {false, visible / 3, visible * 2 / 3, 0.95, 0.89}};
    for (const Case& c : cases) {
        // Where the mouse went down and up, as values (the axis may rescale afterwards).
        const BPrice pressed = ValueAt(chart, 0, c.firstShare);
        const BPrice released = ValueAt(chart, 0, c.secondShare);
        DrawTrendLine(chart, c.firstBar, c.firstShare, c.secondBar, c.secondShare, c.drag);
        const std::shared_ptr<CLineStudy> study = LastStudy(chart);
        ASSERT_NE(study, nullptr) << c.drag;
        const int32_t first = chart.GetFirstVisibleBar();
        EXPECT_EQ(study->dates[0], chart.GetQuoteSeries()[first + c.firstBar].date) << c.drag;
        EXPECT_EQ(study->dates[1], chart.GetQuoteSeries()[first + c.secondBar].date) << c.drag;
        // Each end lies where the mouse was, within a pixel.
        EXPECT_NEAR(PointOf(chart, 0, c.firstBar, study->prices[0]).y(), PointOf(chart, 0, c.firstBar, pressed).y(), 1)
            << c.drag;
        EXPECT_NEAR(PointOf(chart, 0, c.secondBar, study->prices[1]).y(), PointOf(chart, 0, c.secondBar, released).y(),
                    1)
            << c.drag;
        EXPECT_EQ(chart.GetToolMode(), 1);
    }
}

// Every layout of the toolbar's Layout menu can be chosen, not only the single cell.
TEST_F(ChartWindowInUseTest, TheLayoutMenuOffersEveryLayout)
{
    CChartWindow& window = OpenOne();
    struct Case
    {
        const char* name;
        uint32_t code;
    };
    const Case cases[] = {{"2x2", FourCharCode("CL22")}, {"1x2", FourCharCode("CL12")}, {"1x1", FourCharCode("CL11")}};
    for (const Case& c : cases) {
        EXPECT_TRUE(ChooseFromToolbarMenu(window, CChartWindow::kLayoutToolbarItem, {QString::fromLatin1(c.name)}))
            << c.name;
        EXPECT_EQ(window.GetSuite().doc.layoutCode, c.code) << c.name;
        if (c.code == FourCharCode("CL22"))
            SaveWidgetPicture(window.GetWindowRef(), mEnvironment.ArtefactFile("chart-window-2x2.png"));
    }
}

TEST_F(ChartWindowInUseTest, ShowToolbarBringsAHiddenToolbarBackAndTheSuiteKeepsItsState)
{
    CChartWindow& window = OpenOne();
    // The status the menu bar asks before it shows its Window menu.
    auto status = [](OSType code) {
        MenuModel menu;
        const int32_t item = menu.AppendItem(BCFString("?"), code);
        menu.SetItemEnabled(item, false);
        HICommand command;
        command.commandID = code;
        command.menu = &menu;
        command.menuItemIndex = item;
        BCarbonEvent::ProcessCommandStatus(command, 0, 0);
        return std::make_pair(menu.GetItem(item)->enabled, menu.GetItem(item)->text.ToUTF8());
    };
    EXPECT_EQ(status(FourCharCode("ChTh")), std::make_pair(true, std::string("Hide Toolbar")));
    // Show Toolbar is always enabled and names the step of the toolbar button's cycle
    // its choice takes: labels, icons only, hidden, icons only, labels.
    ASSERT_EQ(window.GetHeaderHeight(), 56);
    const std::pair<const char*, int16_t> steps[] = {
        {"Hide Toolbar Labels", 40}, {"Hide Toolbar", 0}, {"Show Toolbar", 40}, {"Show Toolbar Labels", 56}};
    for (const auto& [text, height] : steps)
    {
        EXPECT_EQ(status(FourCharCode("ChTc")), std::make_pair(true, std::string(text)));
        BCarbonEvent::ProcessCommand(FourCharCode("ChTc"));
        EXPECT_EQ(window.GetHeaderHeight(), height) << text;
    }
    BCarbonEvent::ProcessCommand(FourCharCode("ChTh"));
    EXPECT_EQ(window.GetHeaderHeight(), 0);
    EXPECT_FALSE(status(FourCharCode("ChTh")).first);
    EXPECT_EQ(status(FourCharCode("ChTc")), std::make_pair(true, std::string("Show Toolbar")));
    BCarbonEvent::ProcessCommand(FourCharCode("ChTc"));
    EXPECT_GT(window.GetHeaderHeight(), 0);
    EXPECT_GT(window.GetChartsArea()->geometry().top(), 0);

    // Saved hidden, the suite opens hidden, and Show Toolbar still brings it back.
    BCarbonEvent::ProcessCommand(FourCharCode("ChTh"));
    const std::filesystem::path file = mEnvironment.Root() / "Hidden";
    ASSERT_TRUE(window.SaveSuiteAs(BCFString("Hidden"), mEnvironment.Root()));
    window.GetWindowRef()->close();
    FlushDeferredDeletes();
    mWindow = nullptr;
    CChartWindow* reopened = CChartWindow::OpenFile(file);
    ASSERT_NE(reopened, nullptr);
    mWindow = reopened;
    Show(*reopened);
    EXPECT_EQ(reopened->GetHeaderHeight(), 0);
    BCarbonEvent::ProcessCommand(FourCharCode("ChTc"));
    EXPECT_GT(reopened->GetHeaderHeight(), 0);
}

TEST_F(ChartWindowInUseTest, NextCellCarriesTheMarkAndALoneChartNone)
{
    CChartWindow& window = Show(OpenTwoByTwo(12));
    auto marks = [&window] {
        std::vector<bool> shown;
        for (int32_t cell = 0; cell < 4; ++cell)
            shown.push_back(window.GetChartView(cell)->HasCellMark());
        return shown;
    };
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false, false}));
    // Option-Tab on the active window makes the next cell current.
    QTest::keyClick(window.GetWindowRef(), Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(window.GetSuite().doc.currentChart, 1);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false, false}));
    // The toolbar's Next shows the next content in the current cell, still marked.
    ClickItem(window.GetToolbarItem(1).GetView());
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false, false}));
    // Zoomed to one cell, the lone chart has no mark; back in the layout it has.
    BCarbonEvent::ProcessCommand(FourCharCode("CZm1"));
    ASSERT_EQ(window.GetSuite().chartViews.size(), 1u);
    EXPECT_FALSE(window.GetChartView(0)->HasCellMark());
    BCarbonEvent::ProcessCommand(FourCharCode("CZm1"));
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false, false}));
    BCarbonEvent::ProcessCommand(FourCharCode("CL11"));
    EXPECT_FALSE(window.GetChartView(0)->HasCellMark());
}

TEST_F(ChartWindowInUseTest, TheWindowFollowsImportedLinesAndNewTickers)
{
    QtMainLoop loop;
    SetMainLoop(&loop);
    {
        CChartWindow& window = OpenOne();
        CChartView& chart = *window.GetChartView(0);
        const CTickerID ticker = chart.GetChart().ticker;
        const int32_t before = chart.GetQuoteSeries().GetCount();
        const uint32_t last = chart.GetQuoteSeries()[before - 1].date;
        BMPQueue* queue = CQuotesDBProcessor::NewReplyQueue();
        // Ten new lines, as an import merges them.
        CQuoteLineVector lines;
        for (uint32_t day = 1; day <= 10; ++day) {
            CQuoteLineRec line;
            line.date = last + day * BDate::kSecondsPerDay;
            line.open = line.high = line.low = line.close = BPrice::FromDouble(50.0 + day);
            lines.Insert(line);
        }
        CQuotesDBProcessor::MergeQuoteLines(ticker, lines, queue, 0);
        // And a new ticker.
        CQFileRec spec;
        spec.ticker = MakeTickerIDFromText(BCFString("CCCC"), 1);
        CQuotesDBProcessor::CreateQuoteFile(spec, queue);
        for (int reply = 0; reply < 2; ++reply) {
            QuotesDBReplyRec answer;
            ASSERT_EQ(CQuotesDBProcessor::WaitForReply(queue, answer, 20000), 0);
            ASSERT_EQ(answer.errorCode, 0);
        }
        CQuotesDBProcessor::DisposeReplyQueue(queue);
        static_cast<void>(QTest::qWaitFor(
            [&] {
                return chart.GetQuoteSeries().GetCount() == before + 10 &&
                       window.GetSuite().doc.contentNames.items.size() == 3;
            },
            20000));
        EXPECT_EQ(chart.GetQuoteSeries().GetCount(), before + 10);
        EXPECT_EQ(chart.GetLastVisibleBar(), before + 9);
        ASSERT_EQ(window.GetSuite().doc.contentNames.items.size(), 3u);
        EXPECT_EQ(window.GetSuite().doc.contentNames.items[2].ToUTF8(), "CCCC");
        EXPECT_EQ(window.GetNavigatorList().GetItemCount(), 3);
        window.SetModified(false);
        window.GetWindowRef()->close();
        FlushDeferredDeletes();
        mWindow = nullptr;
    }
    // The database's timers live on this loop: they go before it.
    CQuotesDBProcessor::DisposeQuotesDBProcessor();
    DisposeQuotesDatabase();
    SetMainLoop(nullptr);
}

TEST_F(ChartWindowInUseTest, ValueScaleShowsTheDecimalsThePricesHold)
{
    PrepareSuite({}, FourCharCode("CL11"), 0);
    const CTickerID ticker = MakeTickerIDFromText(BCFString("TWOD"), 1);
    CQuoteFile file = bench::MakeQuoteFile(ticker, 2, 3);
    // Prices kept to the cent, in a file left at its type's decimals (three for stocks).
    for (CQuoteLineRec& line : file.lines.GetLines().items)
        for (BPrice* price : {&line.open, &line.high, &line.low, &line.close})
            *price = BPrice::FromScaled(std::round(price->GetScaled() / 1000.0) * 1000.0);
    bench::AddListedQuoteFile(file);
    ASSERT_TRUE(OpenChartForTicker(ticker, -1));
    CChartWindow& window = Show(TheWindow());
    CChartView& chart = *window.GetChartView(0);
    {
        const QFileReadHandle stored(ticker);
        EXPECT_EQ(stored->spec.decimalPlaces, kDefaultDecimalPlaces);
        EXPECT_EQ(DecimalsPricesNeed(stored->lines, 5), 2);
    }
    EXPECT_EQ(std::string(chart.GetChart().ticker.GetTickerView()), "TWOD");
    EXPECT_EQ(chart.GetQuoteDecimalPlaces(), 2);
    // The price axis's labels carry two decimals.
    const CChartPaneViewsRec& pane = chart.GetPaneViews().items[0];
    const auto& axis = pane.rightAxis != nullptr ? pane.rightAxis : pane.leftAxis;
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->GetEffectiveDecimals(), 2);
    // One price with a third decimal gives the file's three back.
    EXPECT_EQ(DecimalsPricesNeed(file.lines, 3), 2);
    file.lines.GetLines().items[5].low = BPrice::FromDouble(12.345);
    EXPECT_EQ(DecimalsPricesNeed(file.lines, 3), 3);
    EXPECT_EQ(DecimalsPricesNeed(file.lines, 1), 1);
}

// The month names of the date axis sit wholly above the line under their row: in
// the pixel row just above that line only the month ticks, which cross the whole row,
// are inked, never a descender ("Aug", "Sep").
TEST_F(ChartWindowInUseTest, MonthNamesKeepTheirDescendersAboveTheLineUnderTheirRow)
{
    CChartWindow& window = OpenOne();
    CChartView& chart = *window.GetChartView(0);
    CChartXAxisView* axis = chart.GetDateAxisView();
    ASSERT_NE(axis, nullptr);
    const CChartXAxisView::LabelMetrics& metrics = axis->GetLabelMetrics();
    const QImage picture = axis->GetView()->grab().toImage();
    SaveWidgetPicture(axis->GetView(), mEnvironment.ArtefactFile("date-axis-month-row.png"));
    ASSERT_GT(picture.height(), metrics.row2);
    auto inked = [&picture](int x, int y) { return qGray(picture.pixel(x, y)) < 160; };
    int descenderPixels = 0;
    int tickColumns = 0;
    for (int x = 2; x < picture.width() - 2; ++x) {
        bool tick = true;
        for (int y = metrics.row1 + 1; y < metrics.row2 && tick; ++y)
            tick = inked(x, y);
        tickColumns += tick ? 1 : 0;
        if (!tick && inked(x, metrics.row2 - 1))
            ++descenderPixels;
    }
    EXPECT_GT(tickColumns, 0) << "no month boundary in view";
    EXPECT_EQ(descenderPixels, 0);
}

TEST_F(ChartWindowInUseTest, AFrameSavedAboveTheScreenOpensOnScreen)
{
    const Rect screen = ToRectTruncated(QGuiApplication::primaryScreen()->availableGeometry());
    struct Case
    {
        Rect saved;
    };
    // Above the top, left of the left edge, and taller than the screen.
    const Case cases[] = {{Rect{-300, 40, 300, 640}}, {Rect{20, -500, 520, 300}}, {Rect{-50, 10, 2000, 700}}};
    PrepareSuite({"AAAA"}, FourCharCode("CL11"), 0);
    for (const Case& c : cases) {
        BUPrefs::SaveRect(BCFString("ChartWindowPositionRect"), c.saved);
        ASSERT_TRUE(OpenChartForTicker(MakeTickerIDFromText(BCFString("AAAA"), 1), -1));
        CChartWindow& window = TheWindow();
        const Rect frame = window.GetWindowBounds(kWindowStructureRgn);
        EXPECT_GE(frame.top, screen.top) << c.saved.top;
        EXPECT_GE(frame.left, screen.left) << c.saved.left;
        EXPECT_LE(frame.bottom, screen.bottom) << c.saved.bottom;
        EXPECT_LE(frame.right, screen.right) << c.saved.right;
        window.GetWindowRef()->close();
        FlushDeferredDeletes();
        mWindow = nullptr;
    }
}

} // namespace
} // namespace vexil::test
