// The menus a click on the chart opens, with the user's choice scripted: what is
// selected first, which menu shows, and what the chosen item becomes.
#include "charts/ui/CChartView.h"

#include "charts/CChartPaneRec.h"
#include "charts/CChartXAxisRec.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartDWMQYView.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartPlotBaseView.h"
#include "charts/ui/CChartXAxisView.h"
#include "charts/ui/CChartYAxisView.h"
#include "charts/ui/ChartActionFactory.h"
#include "charts/ui/ChartItemViews.h"
#include "foundation/BAction.h"
#include "tests/charts/ui/ChartViewFixture.h"
#include "ui/BNibRegistry.h"
#include "ui/QtEventTarget.h"

#include <QMenu>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

// Stands in for the chart's action factory and writes down what a menu choice asks for. Both
// methods return null, so there is no action to carry out and the chart keeps its state from one
// choice to the next.
class MenuClickRecordingActions : public ChartActionFactory
{
public:
    std::vector<std::string> posted;
    std::unique_ptr<BAction> MakePaneSizeAction(CChartView&, int32_t mode, int32_t pane) override
    {
        // Mode first, then the pane counted from 0: "PnSz 2 1" is mode 2 for the second pane.
        posted.push_back("PnSz " + std::to_string(mode) + " " + std::to_string(pane));
        return nullptr;
    }
    std::unique_ptr<BAction> MakeXAxisAction(CChartView&, const CChartXAxisRec& axis, int32_t) override
    {
        // The periodicity asked for comes in the axis record passed in, not from the chart, which
        // still has its old one.
        posted.push_back("period " + std::to_string(axis.periodicity));
        return nullptr;
    }
};

// Records the 'CMCl' notices and the commands that reach the chart's window; the
// status its menus ask leaves their items as they are.
class WindowListener : public EventHandler
{
public:
    std::vector<std::string> heard;
    OSStatus HandleEvent(Event& event) override
    {
        // Returning 0 reports the event as handled. Kinds not listed here return
        // kEventNotHandledErr and stay open to other handlers.
        if (event.GetClass() == kEventClassCRVN && event.GetKind() == FourCharCode("CMCl")) {
            heard.push_back("CMCl");
            return 0;
        }
        // A status request (the menu asking before it shows) is answered, not heard.
        if (event.GetClass() == kEventClassCommand && event.GetKind() == kEventCommandUpdateStatus)
            return 0;
        // This must come after the status check: status requests have the same class and would
        // otherwise be recorded as chosen commands.
        if (event.GetClass() == kEventClassCommand) {
            const HICommand command = BCarbonEvent(&event).GetHICommandParam(kEventParamDirectObject);
            heard.push_back(FourCharString(command.commandID));
            return 0;
        }
        return kEventNotHandledErr;
    }
    static std::string FourCharString(OSType code)
    {
        // The bytes run from the highest to the lowest, so 0x70617374 becomes "past".
        return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    }
};

// Runs a click with a scripted user. ChooseInNextMenu arms the choice, Track or Context then
// delivers the click, and the results are read from mShown (the menu's items), mActions (actions
// asked for) and mWindow (notices and commands). The arming must come first, because the click
// does not return until its menu has closed.
class ChartViewMenuClicksTest : public ChartViewFixture
{
protected:
    ChartViewMenuClicksTest() { SetChartActionFactory(mActions); }
    ~ChartViewMenuClicksTest() override
    {
        // mWindow is destroyed before the base class lets go of the view and its parent, so the
        // handler must be taken out here or the window would keep a pointer to a dead object. The
        // chart still exists at this point, as the base class resets it later. mChart is null if a
        // test made no chart.
        if (mChart != nullptr)
            GetWindowEventTarget(mChart->GetView()->window())->RemoveHandler(&mWindow);
        SetChartActionFactory(nullptr);
    }

    CChartView& MakeChart(bool withRsi)
    {
        // Call this once per test: the destructor removes the listener from the window of the last
        // chart only.
        mChart = &CreateWalkChart(600, 400, withRsi);
        GetWindowEventTarget(mChart->GetView()->window())->InstallHandler(&mWindow);
        return *mChart;
    }

    // The next pop-up menu: its item texts (separators as "-") are recorded and the
    // item (from 1) chosen, or the menu closed for 0.
    void ChooseInNextMenu(int choose)
    {
        // Cleared at arming, so an empty list after the click means that no menu showed.
        mShown.clear();
        mTimer.setSingleShot(true);
        // Earlier choices are still connected to the same timer. Without this they would fire as
        // well and act on the new menu with their old item.
        QObject::disconnect(&mTimer, nullptr, nullptr, nullptr);
        QObject::connect(&mTimer, &QTimer::timeout, [this, choose] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // No menu is open, as when the click shows none; the choice then lapses and nothing is
            // recorded.
            if (popup == nullptr)
                return;
            // Disabled items get the prefix "(off)", so one comparison checks texts, order and
            // state.
            for (QAction* action : popup->actions())
                mShown.push_back(action->isSeparator() ? "-"
                                                       : (action->isEnabled() ? "" : "(off)") +
                                                             action->text().toStdString());
            if (choose == 0) {
                popup->close();
                return;
            }
            // Separators count as positions too: in a menu whose sixth entry is a separator, 7
            // picks the entry right after it. The Return key then triggers the active item as a
            // user would.
            popup->setActiveAction(popup->actions().at(choose - 1));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(popup, &press);
        });
        // A zero timeout fires as soon as an event loop runs, which after a click is the loop of
        // the open menu.
        mTimer.start(0);
    }

    OSStatus Track(HIViewRef view, HIPoint point, ControlPartCode& part)
    {
        // Calls the chart's handler directly, without a real mouse press. The part is passed by
        // address, so the chart can change it for the caller.
        return mChart->DoViewTrack(BCarbonEvent(kEventClassCRVN, kEventViewTrack), view, point, 0, &part);
    }
    OSStatus Context(HIViewRef view, HIPoint point)
    {
        return mChart->DoViewContextualMenu(BCarbonEvent(kEventClassCRVN, kEventViewContextualMenu), view, point, 0);
    }

    // A point of the pane's click view where exactly one plot is hit; plots are hit
    // where they were last drawn, once their indicator has a result.
    std::optional<HIPoint> PointOnOnePlot(int32_t pane)
    {
        const HIRect bounds = mChart->GetPaneViews().items[size_t(pane)].bodyClick->GetBounds();
        // Tries up to 100 rounds. Each lets pending events run, so that finished calculations can
        // arrive, and grab() redraws the plots before the grid of points is tested. The result is
        // empty if no round finds a point, so callers check it before use.
        for (int i = 0; i < 100; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            mParent.grab();
            for (float y = 2; y < bounds.size.height - 12; y += 2)
                for (float x = 20; x < bounds.size.width - 20; x += 7)
                    if (mChart->GetItemViewsAtPoint(HIPoint{x, y}, pane).size() == 1)
                        return HIPoint{x, y};
        }
        return std::nullopt;
    }

    std::shared_ptr<MenuClickRecordingActions> mActions = std::make_shared<MenuClickRecordingActions>();
    WindowListener mWindow;
    // Not owned: it points to the view held by the base class in mView.
    CChartView* mChart = nullptr;
    QTimer mTimer;
    std::vector<std::string> mShown;
};

TEST_F(ChartViewMenuClicksTest, ValueAxisMenuPartOpensThePaneMenuOfItsPane)
{
    CChartView& chart = MakeChart(true);
    const CChartPaneViewsRec& rsi = chart.GetPaneViews().items[1];
    // The axis may stand on either side of the pane, so whichever view exists is clicked.
    HIViewRef axisView = (rsi.rightAxis != nullptr ? rsi.rightAxis : rsi.leftAxis)->GetView();
    ControlPartCode part = 2;
    // Item 2 is "Hide", which must arrive as mode 2 for pane 1, the RSI pane.
    ChooseInNextMenu(2);
    EXPECT_EQ(Track(axisView, HIPoint{5, 5}, part), 0);
    // Tracking clears the part, so it is set to 2 again before the second click.
    EXPECT_EQ(part, 0);
    EXPECT_EQ(mShown, (std::vector<std::string>{"Maximize", "Hide", "-", "(off)Unhide All", "-",
                                                "All Panes Equal Size"}));
    EXPECT_EQ(mActions->posted, std::vector<std::string>{"PnSz 2 1"});

    // Closed without a choice: nothing.
    part = 2;
    // The count stays at 1, the entry of the first click.
    ChooseInNextMenu(0);
    Track(axisView, HIPoint{5, 5}, part);
    EXPECT_EQ(mActions->posted.size(), 1u);
}

TEST_F(ChartViewMenuClicksTest, ValueAxisMenuPartOfASinglePaneShowsNothing)
{
    CChartView& chart = MakeChart(false);
    const CChartPaneViewsRec& bars = chart.GetPaneViews().items[0];
    HIViewRef axisView = (bars.rightAxis != nullptr ? bars.rightAxis : bars.leftAxis)->GetView();
    ControlPartCode part = 2;
    // A choice is armed although no menu is expected: if one did open, its items would be recorded
    // and the checks below would fail. The click still counts as handled.
    ChooseInNextMenu(1);
    EXPECT_EQ(Track(axisView, HIPoint{5, 5}, part), 0);
    EXPECT_TRUE(mShown.empty());
    EXPECT_TRUE(mActions->posted.empty());
}

TEST_F(ChartViewMenuClicksTest, CornerMenuChangesToAnotherPeriodicityOnly)
{
    CChartView& chart = MakeChart(false);
    // The last choice below relies on this: item 1 is only a repeat if the chart is at periodicity
    // 1.
    ASSERT_EQ(chart.GetChart().xAxis.periodicity, 1);
    HIViewRef corner = chart.GetCornerView(false)->GetView();
    ControlPartCode part = 1;
    ChooseInNextMenu(2);
    EXPECT_EQ(Track(corner, HIPoint{3, 3}, part), 0);
    ASSERT_EQ(mShown.size(), 7u);
    EXPECT_EQ(mShown[5], "-");
    // The seventh entry lies behind the separator, and the click comes from the other corner,
    // which must offer the same menu.
    ChooseInNextMenu(7);
    Track(chart.GetCornerView(true)->GetView(), HIPoint{3, 3}, part);
    // The recorder made no action for "period 2", so the chart is still at 1 and this choice must
    // add no third entry.
    ChooseInNextMenu(1);   // daily, as the chart already is
    Track(corner, HIPoint{3, 3}, part);
    EXPECT_EQ(mActions->posted, (std::vector<std::string>{"period 2", "period 7"}));
}

TEST_F(ChartViewMenuClicksTest, ContextualMenuSelectsWhatIsUnderTheMouseThenSendsTheCommand)
{
    CChartView& chart = MakeChart(true);
    const CChartPaneViewsRec& rsi = chart.GetPaneViews().items[1];

    // An empty spot of a pane: the pane and its menu; "Paste" chosen.
    ChooseInNextMenu(1);
    // The pane is selected by its index, 1. The notice "CMCl" must come before the command, so the
    // window hears of the click before "past" reaches it.
    EXPECT_EQ(Context(rsi.bodyClick->GetView(), HIPoint{1, 1}), 0);
    EXPECT_EQ(chart.GetSelectionKind(), kChartSelectPane);
    EXPECT_EQ(chart.GetSelectionId(), 1);
    EXPECT_EQ(mWindow.heard, (std::vector<std::string>{"CMCl", "past"}));
    ASSERT_FALSE(mShown.empty());
    EXPECT_EQ(mShown.back(), "All Panes Equal Size");

    // A plot: the indicator and the plot menu; closed, nothing sent.
    const std::optional<HIPoint> onPlot = PointOnOnePlot(0);
    ASSERT_TRUE(onPlot.has_value());
    // The expected id is read from the view under the point before the click, so it does not
    // depend on the selection being tested.
    const int32_t specId = TagOfView(chart.GetItemViewsAtPoint(*onPlot, 0).items[0]);
    mWindow.heard.clear();
    ChooseInNextMenu(0);
    Context(chart.GetPaneViews().items[0].bodyClick->GetView(), *onPlot);
    EXPECT_EQ(chart.GetSelectionKind(), kChartSelectIndicator);
    EXPECT_EQ(chart.GetSelectionId(), specId);
    EXPECT_EQ(mShown, (std::vector<std::string>{"Cut", "Copy", "Paste", "Remove"}));
    // The notice is sent even when the menu is closed without a choice.
    EXPECT_EQ(mWindow.heard, std::vector<std::string>{"CMCl"});

    // A value axis: the axis.
    const CChartYAxisView* axisView = rsi.rightAxis != nullptr ? rsi.rightAxis.get() : rsi.leftAxis.get();
    ChooseInNextMenu(0);
    Context(axisView->GetView(), HIPoint{3, 3});
    EXPECT_EQ(chart.GetSelectionKind(), kChartSelectValueAxis);
    // A value axis is selected by its view's tag, not by its pane's index.
    EXPECT_EQ(chart.GetSelectionId(), axisView->GetTag());
}

TEST_F(ChartViewMenuClicksTest, DateAxisMenuRemembersTheBarUnderTheMouse)
{
    CChartView& chart = MakeChart(false);
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        StCGContext context(&painter);
        // Drawn only for this effect; the image itself is never looked at.
        chart.DrawIntoContext(context, 0);   // the date axis fills the x positions
    }
    const BVector<float>& xs = chart.GetXPositions();
    // At least 11 positions are needed, as index 10 is used below.
    ASSERT_GT(xs.size(), 10);
    ChooseInNextMenu(0);
    Context(chart.GetDateAxisView()->GetView(), HIPoint{xs.items[10], 4});
    EXPECT_EQ(chart.GetSelectionKind(), kChartSelectDateAxis);
    EXPECT_EQ(mShown, (std::vector<std::string>{"Zoom In", "Zoom Out"}));
    // Positions start at the first visible bar, so its index is added: with bar 100 first,
    // position 10 is bar 110 of the series.
    const BDate expected(chart.GetQuoteSeries()[chart.GetFirstVisibleBar() + 10].date);
    EXPECT_EQ(chart.TakeContextBarDate(), expected);
    // Taking the date also clears it, so the second call returns an empty date. It was remembered
    // although the menu was closed without a choice.
    EXPECT_EQ(chart.TakeContextBarDate(), BDate());
}

TEST_F(ChartViewMenuClicksTest, ChartInterfaceFileHoldsTheSixMenus)
{
    // The menus are looked up by interface file name, so the file is registered first; this test
    // makes no chart that could do it.
    CChartView::RegisterInterfaceFile();
    for (const char* name : {"XAxis CM", "MainHeading CM", "Pane CM", "Plot CM", "PLT CM", "YAxis CM"})
        EXPECT_NE(BNib::CreateMenu(BCFString("Chart"), BCFString(name)), nullptr) << name;
    EXPECT_NE(BNib::CreateMenu(BCFString("Chart"), BCFString("Plot CM"))->FindCommand(FourCharCode("copy")), -1);
}

} // namespace
} // namespace vexil::test
