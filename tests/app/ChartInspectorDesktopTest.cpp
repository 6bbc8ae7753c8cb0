// The chart inspector on a desktop with a window manager: while the inspector is the
// active window, the chart window stays the front document window, so a command given
// there changes the chart, and the inspector shows the item the chart then selects.
// The inspector floats above every document window, maximised or not; the chart's
// Inspector button hides and shows it in one click each; after a restart it opens
// where it was. A click on a chart's text item that shows a hidden inspector leaves
// the keys with the chart.
#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "ui/BCarbonEvent.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/ChartItemViews.h"
#include "charts/ui/CChartWindow.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/WindowStateTestSupport.h"
#include "ui/QtMenuAdapter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

class ChartInspectorDesktopTest : public DesktopAppTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopAppTest::SetUp());
        mTicker = KnownPortfolioTicker("ACME");
    }

    // A chart of the ticker, framed and active.
    CChartWindow* OpenChart()
    {
        EXPECT_TRUE(OpenChartForTicker(mTicker, -1));
        auto* chart = dynamic_cast<CChartWindow*>(BWindowController::FindWindowControllerOfKind(kChartWindowKind));
        if (chart != nullptr)
        {
            EXPECT_TRUE(WaitUntilFramed({chart->GetWindowRef()}));
            EXPECT_TRUE(BringToFront(chart->GetWindowRef()));
        }
        return chart;
    }

    // The chart's Inspector toolbar button clicked through the X server.
    static void ClickInspectorButton(QWidget* chartWindow)
    {
        QWidget* button = FindCommandSender(chartWindow, FourCharCode("CIns"));
        ASSERT_NE(button, nullptr);
        XClick(button->mapToGlobal(button->rect().center()));
    }

    CTickerID mTicker;
};

TEST_F(ChartInspectorDesktopTest, APasteGivenWhileTheInspectorIsActiveShowsThePastedItemThere)
{
    ASSERT_TRUE(OpenChartForTicker(mTicker, -1));
    auto* chart = dynamic_cast<CChartWindow*>(BWindowController::FindWindowControllerOfKind(kChartWindowKind));
    ASSERT_NE(chart, nullptr);
    QWidget* chartWindow = chart->GetWindowRef();
    WaitForFrame(chartWindow);
    WmActivate(chartWindow);
    ASSERT_WAIT(chartWindow->isActiveWindow());
    // The item shows the inspector, or hides it when a new chart already showed it.
    CChartInspectorWindow* inspector = CChartInspectorWindow::FindChartInspectorWindow();
    if (inspector == nullptr || !inspector->IsShown())
        ChooseFromMenuBar(chartWindow, "Window", "Chart Inspector");
    inspector = CChartInspectorWindow::FindChartInspectorWindow();
    ASSERT_NE(inspector, nullptr);
    QWidget* inspectorWindow = inspector->GetWindowRef();
    ASSERT_TRUE(inspectorWindow->isVisible());
    WaitForFrame(inspectorWindow);

    // With the chart active, Tab steps through its items to an indicator (the price
    // plot), which the inspector shows.
    WmActivate(chartWindow);
    ASSERT_WAIT(chartWindow->isActiveWindow());
    CChartView* view = chart->GetChartView(chart->GetSuite().doc.currentChart);
    ASSERT_NE(view, nullptr);
    for (int tab = 0; tab < 12 && view->GetSelectionKind() != kChartSelectIndicator; ++tab)
    {
        const int32_t kind = view->GetSelectionKind();
        const int32_t id = view->GetSelectionId();
        XKey(QStringLiteral("Tab"));
        ASSERT_WAIT(view->GetSelectionKind() != kind || view->GetSelectionId() != id);
    }
    ASSERT_EQ(view->GetSelectionKind(), kChartSelectIndicator);
    const int32_t copied = view->GetSelectionId();
    EXPECT_WAIT(inspector->GetItemKind() == uint32_t(kChartSelectIndicator) &&
                inspector->GetItemID() == uint32_t(copied));
    ChooseFromMenuBar(chartWindow, "Edit", "Copy");

    // A click on the inspector's title bar makes it the active window; its Ctrl+V
    // pastes into the front chart, which selects the pasted copy.
    WmActivate(inspectorWindow);
    ASSERT_WAIT(inspectorWindow->isActiveWindow());
    XKey(QStringLiteral("ctrl+v"));
    ASSERT_WAIT(view->GetSelectionKind() == kChartSelectIndicator && view->GetSelectionId() != copied);
    const int32_t pasted = view->GetSelectionId();
    EXPECT_TRUE(view->GetChart().IndicatorExists(pasted));
    EXPECT_WAIT_EQ(inspector->GetItemID(), uint32_t(pasted));
    EXPECT_EQ(inspector->GetItemKind(), uint32_t(kChartSelectIndicator));
    EXPECT_EQ(inspector->GetChartView(), view->GetView());
    SaveWidgetPicture(inspectorWindow, Environment().ArtefactFile("inspector-after-paste-while-active.png"));
}

// With a maximised chart in front, clicks in the chart leave the inspector above it,
// as the X server stacks them; the chart's Inspector button hides it and shows it
// again, one click each.
TEST_F(ChartInspectorDesktopTest, TheInspectorFloatsAboveAMaximisedChartAndItsButtonTogglesIt)
{
    CChartWindow* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    QWidget* chartWindow = chart->GetWindowRef();
    WmSetMaximised(chartWindow, true);
    ASSERT_WAIT(chartWindow->isMaximized());
    CChartInspectorWindow* inspector = CChartInspectorWindow::GetChartInspectorWindow();
    QWidget* inspectorWindow = inspector->GetWindowRef();
    if (!inspector->IsShown())
    {
        ASSERT_NO_FATAL_FAILURE(ClickInspectorButton(chartWindow));
    }
    ASSERT_WAIT(inspector->IsShown());
    const QRect inspectorFrame = WaitForFrame(inspectorWindow);
    ASSERT_FALSE(inspectorFrame.isEmpty());
    EXPECT_WAIT(StackedAbove(inspectorWindow, chartWindow));

    // Clicks in the chart, beside the inspector, make it the active window; the
    // inspector stays above it.
    CChartView* view = chart->GetChartView(chart->GetSuite().doc.currentChart);
    ASSERT_NE(view, nullptr);
    QWidget* body = view->GetView();
    ASSERT_NE(body, nullptr);
    int clicks = 0;
    for (const QPoint& at : {body->mapToGlobal(QPoint(body->width() / 4, body->height() * 3 / 4)),
                             body->mapToGlobal(QPoint(body->width() * 3 / 4, body->height() / 2)),
                             body->mapToGlobal(QPoint(body->width() / 3, body->height() / 3))})
    {
        if (WaitForFrame(inspectorWindow).contains(at))
            continue;
        ++clicks;
        XClick(at);
        EXPECT_WAIT(chartWindow->isActiveWindow());
        EXPECT_WAIT(StackedAbove(inspectorWindow, chartWindow)) << "the chart came over the inspector";
        EXPECT_TRUE(inspector->IsShown());
    }
    EXPECT_GE(clicks, 2);
    SaveScreenPicture(Environment().ArtefactFile("inspector-above-maximised-chart.png"));

    // One click hides it, the next shows it again, above the chart.
    ASSERT_NO_FATAL_FAILURE(ClickInspectorButton(chartWindow));
    EXPECT_WAIT(!inspectorWindow->isVisible());
    ASSERT_NO_FATAL_FAILURE(ClickInspectorButton(chartWindow));
    EXPECT_WAIT(inspectorWindow->isVisible());
    EXPECT_WAIT(StackedAbove(inspectorWindow, chartWindow));
    EXPECT_WAIT_EQ(WaitForFrame(inspectorWindow), inspectorFrame);
}

// A point on a toolbar item's label, below its icon: the lowest part of the item.
QPoint OnLabel(const QWidget* item) { return item->mapToGlobal(QPoint(item->width() / 2, item->height() - 8)); }

// With the chart maximised and the inspector at its first place (none saved, placed
// as the program starts, before any chart opens), the inspector lies below the chart's
// toolbar: the Layout, Content and Inspector buttons there answer a click on their
// labels through the X server.
TEST_F(ChartInspectorDesktopTest, AtItsFirstPlaceTheInspectorLeavesAMaximisedChartsToolbarClear)
{
    CChartWindow* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    QWidget* chartWindow = chart->GetWindowRef();
    WmSetMaximised(chartWindow, true);
    ASSERT_WAIT(chartWindow->isMaximized());
    CChartInspectorWindow* inspector = CChartInspectorWindow::GetChartInspectorWindow();
    if (!inspector->IsShown())
    {
        ASSERT_NO_FATAL_FAILURE(ClickInspectorButton(chartWindow));
    }
    ASSERT_WAIT(inspector->IsShown());
    QWidget* inspectorWindow = inspector->GetWindowRef();
    const QRect inspectorFrame = SettledFrame(inspectorWindow);
    ASSERT_FALSE(inspectorFrame.isEmpty());
    const QSize screen = chartWindow->screen()->size();
    SaveScreenPicture(Environment().ArtefactFile("inspector-first-place-over-maximised-chart-" +
                                                 std::to_string(screen.width()) + "x" +
                                                 std::to_string(screen.height()) + ".png"));
    ASSERT_GT(chart->GetHeaderHeight(), 0);
    const int toolbarBottom =
        chartWindow->mapToGlobal(QPoint(0, GetContentTop(chartWindow) + chart->GetHeaderHeight())).y();
    EXPECT_GE(inspectorFrame.top(), toolbarBottom);

    QWidget* content = FindCommandSender(chartWindow, FourCharCode("CNav"));
    ASSERT_NE(content, nullptr);
    const bool navigator = chart->GetSuite().doc.navigatorVisible != 0;
    XClick(OnLabel(content));
    EXPECT_WAIT((chart->GetSuite().doc.navigatorVisible != 0) != navigator);
    // The Layout pop-up opens; Escape, given while it tracks, closes it.
    QWidget* layout = chart->GetToolbarItem(CChartWindow::kLayoutToolbarItem).GetView();
    ASSERT_NE(layout, nullptr);
    bool popped = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!popped && QApplication::activePopupWidget() != nullptr) {
            popped = true;
            XKey(QStringLiteral("Escape"));
        }
    });
    watch.start();
    XClick(OnLabel(layout));
    EXPECT_WAIT(popped && QApplication::activePopupWidget() == nullptr);
    watch.stop();
    QWidget* inspectorButton = FindCommandSender(chartWindow, FourCharCode("CIns"));
    ASSERT_NE(inspectorButton, nullptr);
    XClick(OnLabel(inspectorButton));
    EXPECT_WAIT(!inspectorWindow->isVisible());
}

// Moved by the window manager, then the application quits and starts again: the
// inspector opens where it was, whether it was shown as the application quit or hidden
// by the chart's Inspector button long before.
TEST_F(ChartInspectorDesktopTest, TheInspectorOpensWhereItWasAfterARestart)
{
    CChartInspectorWindow* inspector = CChartInspectorWindow::GetChartInspectorWindow();
    inspector->ShowWindow();
    QWidget* window = inspector->GetWindowRef();
    ASSERT_TRUE(WaitUntilFramed({window}));
    EXPECT_TRUE(WaitForWindowManager(window));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = WaitForFrame(window);
    const QRect target(QPoint(area.right() - frame.width() - 40, area.top() + 60), frame.size());
    WmMoveResize(window, target);
    ASSERT_WAIT(WaitForFrame(window) == target);

    for (const bool shownAtQuit : {true, false})
    {
        SCOPED_TRACE(shownAtQuit ? "shown as the application quit" : "hidden before the application quit");
        if (!shownAtQuit)
        {
            CChartWindow* chart = OpenChart();
            ASSERT_NE(chart, nullptr);
            ASSERT_NO_FATAL_FAILURE(ClickInspectorButton(chart->GetWindowRef()));
            ASSERT_WAIT(!window->isVisible());
            // Hidden until the window manager has let it go.
            ASSERT_TRUE(WaitForWindowManager(window));
        }
        ASSERT_NO_FATAL_FAILURE(QuitAndStartAgain());
        QCoreApplication::processEvents();
        inspector = CChartInspectorWindow::FindChartInspectorWindow();
        ASSERT_NE(inspector, nullptr);
        window = inspector->GetWindowRef();
        if (!shownAtQuit)
        {
            ASSERT_FALSE(inspector->IsShown());
            CChartWindow* chart = OpenChart();
            ASSERT_NE(chart, nullptr);
            ASSERT_NO_FATAL_FAILURE(ClickInspectorButton(chart->GetWindowRef()));
        }
        ASSERT_WAIT(inspector->IsShown());
        ASSERT_TRUE(WaitUntilFramed({window}));
        EXPECT_WAIT_EQ(WaitForFrame(window), target);
        SaveScreenPicture(Environment().ArtefactFile(std::string("inspector-after-restart-") +
                                                     (shownAtQuit ? "shown" : "hidden") + ".png"));
    }
}

// With the inspector hidden, a text item just placed still takes the keys typed next;
// a click on an existing one shows the inspector but leaves the chart the active
// window, whose Delete then removes the item.
TEST_F(ChartInspectorDesktopTest, AClickOnATextItemShowsAHiddenInspectorWithoutTheKeys)
{
    CChartWindow* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    QWidget* window = chart->GetWindowRef();
    CChartView& view = *chart->GetChartView(chart->GetSuite().doc.currentChart);
    const auto texts = [&view] {
        std::vector<std::string> shown;
        for (const auto& pane : view.GetChart().panes.items)
            for (const auto& axis : pane->axes.items)
                for (const auto& item : axis->textItems)
                    shown.push_back(item->text.ToUTF8());
        return shown;
    };
    const size_t before = texts().size();
    if (CChartInspectorWindow* shown = CChartInspectorWindow::FindChartInspectorWindow();
        shown != nullptr && shown->IsShown()) {
        shown->ToggleShown();
        ASSERT_TRUE(BringToFront(window));
    }

    BCarbonEvent::ProcessCommand(FourCharCode("ATxt"));
    QWidget* area = view.GetView();
    const QPoint spot = area->mapToGlobal(QPoint(area->width() / 3, area->height() / 3));
    XClick(spot);
    ASSERT_WAIT(texts().size() == before + 1);
    CChartInspectorWindow* inspector = CChartInspectorWindow::FindChartInspectorWindow();
    ASSERT_NE(inspector, nullptr);
    ASSERT_WAIT(inspector->GetWindowRef()->isActiveWindow() &&
                qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr);
    XKey(QStringLiteral("H i"));
    EXPECT_WAIT(std::ranges::count(texts(), std::string("Hi")) == 1);

    // Hidden again, nothing selected, the chart active: the item clicked.
    inspector->ToggleShown();
    ASSERT_WAIT(!inspector->IsShown());
    view.SetSelection(kChartSelectNone, 0, false);
    ASSERT_TRUE(BringToFront(window));
    // A point of the body where the item's text is hit (hit testing uses the last draw).
    view.GetView()->grab();
    QWidget* body = view.GetPaneViews().items[0].bodyClick->GetView();
    std::optional<QPoint> onText;
    for (int y = 2; y < body->height() - 2 && !onText.has_value(); ++y)
        for (int x = 2; x < body->width() - 2 && !onText.has_value(); ++x) {
            const BVector<BViewController*> hits = view.GetItemViewsAtPoint(HIPoint{float(x), float(y)}, 0);
            if (hits.size() == 1 && ItemKindOfView(hits[0]) == kChartSelectTextItem)
                onText = body->mapToGlobal(QPoint(x, y));
        }
    ASSERT_TRUE(onText.has_value());
    XClick(*onText);
    ASSERT_WAIT(view.GetSelectionKind() == kChartSelectTextItem);
    ASSERT_WAIT(inspector->IsShown());
    EXPECT_TRUE(WaitForWindowManager(inspector->GetWindowRef()));
    EXPECT_TRUE(window->isActiveWindow()) << FrontState(window);
    EXPECT_FALSE(inspector->GetWindowRef()->isActiveWindow());
    SaveWidgetPicture(inspector->GetWindowRef(), Environment().ArtefactFile("inspector-shown-by-a-click.png"));
    XKey(QStringLiteral("Delete"));
    EXPECT_WAIT(texts().size() == before);
    chart->SetModified(false);
}

} // namespace
} // namespace vexil::test
