// The chart inspector on a desktop with a window manager: while the inspector is the
// active window, the chart window stays the front document window, so a command given
// there changes the chart, and the inspector shows the item the chart then selects.
#include "app/ApplicationParts.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindow.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QString>
#include <QWidget>

namespace vexil::test {
namespace {

class ChartInspectorDesktopTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
        RegisterApplicationParts();
        StartUpAndCloseEverything();
        mTicker = KnownPortfolioTicker("ACME");
    }

    void TearDown() override
    {
        DismissDialogs();
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        AppTest::TearDown();
    }

    // Chooses the item from the window's menu bar as a user does.
    static void Choose(QWidget* window, const char* menu, const char* item)
    {
        QMenuBar* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(bar, nullptr);
        QAction* action = OpenMenuAndFind(*bar, menu, item);
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
        QCoreApplication::processEvents();
        CloseBarMenu(*bar, menu);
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
        Choose(chartWindow, "Window", "Chart Inspector");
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
    Choose(chartWindow, "Edit", "Copy");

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

} // namespace
} // namespace vexil::test
