// The text tool as a user uses it in a chart window: its segment of the tool control
// chosen, a click in the chart places a text item, and the keys typed next on the
// active window become the item's text. They never reach the navigator's list, where
// a typed letter would switch the chart to another ticker.
#include "app/ApplicationParts.h"
#include "charts/CChartFile.h"
#include "charts/CChartSuite.h"
#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindow.h"
#include "tests/app/AppTestSupport.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "ui/BSegmentedControl.h"
#include "ui/NavDialogScript.h"
#include "ui/TVectorBrowser.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <string>

namespace vexil::test {
namespace {

class ChartTextToolTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
    }

    // How the user's input reaches the application: a click at a point of a widget,
    // and keys typed on the active window.
    struct Input
    {
        std::function<void(QWidget*, QPoint)> click;
        std::function<void(const std::string&)> type;
    };

    void PlaceATextItemAndType(const Input& input);

    // File dialogs and save questions show nothing and wait here.
    NavDialogScript mNavScript;
};

// The text items of the chart's first pane, on its first axis.
const BVector<std::shared_ptr<CChartTextItem>>& TextItems(CChartView& chart)
{
    return chart.GetChart().panes.items[0]->axes.items[0]->textItems;
}

void ChartTextToolTest::PlaceATextItemAndType(const Input& input)
{
    // Tickers the typed letters would choose in the navigator's list.
    for (const char* name : {"AAA", "BBB", "HHH", "III"})
        KnownPortfolioTicker(name);
    BCarbonEvent::ProcessCommand(FourCharCode("NwCS"));
    QCoreApplication::processEvents();
    auto* window = dynamic_cast<CChartWindow*>(BWindowController::FindWindowControllerOfKind(kChartWindowKind));
    ASSERT_NE(window, nullptr);
    QWidget* top = window->GetWindowRef();
    ASSERT_TRUE(BringToFront(top));
    // The clicks below go where the window reads its controls: once the window manager
    // has answered the new window's place.
    ASSERT_TRUE(WaitForWindowManager(top));
    if (window->GetChartView(0)->GetChart().ticker.IsEmpty())
        window->GetNavigatorList().SelectItem(1, true);
    // A chart switched to another ticker is a chart view made anew.
    const auto current = [window]() -> CChartView& {
        return *window->GetChartView(window->GetSuite().doc.currentChart);
    };
    const auto ticker = [&current] { return current().GetChart().ticker.GetTicker().ToUTF8(); };
    ASSERT_EQ(ticker(), "AAA");

    // The text segment of the tool control, clicked.
    const QList<QToolButton*> segments =
        window->GetToolControl().GetControlRef()->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(segments.size(), 3);
    input.click(segments[2], segments[2]->rect().center());
    ASSERT_WAIT(current().GetToolMode() == 3);

    // A click in the price pane places the item.
    top->grab();
    QWidget* body = current().GetPaneViews().items[0].bodyClick->GetView();
    input.click(body, QPoint(body->width() / 2, body->height() / 2));
    ASSERT_WAIT(TextItems(current()).size() == 1);
    const int32_t id = TextItems(current()).items[0]->id;
    // The inspector shows the new item, ready for its text.
    CChartInspectorWindow* inspector = CChartInspectorWindow::FindChartInspectorWindow();
    ASSERT_NE(inspector, nullptr);
    EXPECT_WAIT(inspector->GetWindowRef()->isActiveWindow());

    input.type("hi");
    EXPECT_WAIT(TextItems(current()).size() == 1 && TextItems(current()).items[0]->text.ToUTF8() == "hi");
    ASSERT_EQ(ticker(), "AAA");
    ASSERT_EQ(TextItems(current()).size(), 1);
    EXPECT_EQ(TextItems(current()).items[0]->id, id);
    EXPECT_EQ(TextItems(current()).items[0]->text.ToUTF8(), "hi");
    const std::string name = IsDesktopRun() ? "desktop-" : "";
    SaveWidgetPicture(top, Environment().ArtefactFile(name + "chart-text-item-typed.png"));
    SaveWidgetPicture(inspector->GetWindowRef(), Environment().ArtefactFile(name + "inspector-text-item-typed.png"));
    window->SetModified(false);
}

// Offscreen: QTest's clicks and keys, the keys given to the focus window as the
// keyboard gives them.
TEST_F(ChartTextToolTest, AnItemPlacedWithTheTextToolTakesTheKeysTypedNext)
{
    Input input;
    input.click = [](QWidget* widget, QPoint at) {
        // The press starts the placing, which follows the mouse until the release.
        QTimer::singleShot(50, widget, [widget, at] { QTest::mouseRelease(widget, Qt::LeftButton, {}, at); });
        QTest::mousePress(widget, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    input.type = [](const std::string& keys) {
        for (const char key : keys)
        {
            QWindow* focus = QGuiApplication::focusWindow();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, key);
        }
        QCoreApplication::processEvents();
    };
    PlaceATextItemAndType(input);
}

// On a desktop: the window manager activates the windows, and the clicks and keys go
// through the X server.
class ChartTextToolDesktopTest : public ChartTextToolTest
{
};

TEST_F(ChartTextToolDesktopTest, AnItemPlacedWithTheTextToolTakesTheKeysTypedNext)
{
    ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    Input input;
    input.click = [](QWidget* widget, QPoint at) { XClick(widget->mapToGlobal(at)); };
    input.type = [](const std::string& keys) {
        QStringList names;
        for (const char key : keys)
            names << QString(QChar(key));
        XKey(names.join(QLatin1Char(' ')));
    };
    PlaceATextItemAndType(input);
}

} // namespace
} // namespace vexil::test
