// Commands that had no control a user could reach, given now as a user gives them:
// the chart window's text tool, quotes file and templates database, the portfolio
// window's views menu and quotes button, and Check Syntax in the three formula
// windows, each through the real menu bar, toolbar item, button or contextual menu.
#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "app/ui/CFileBrowserWindow.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindow.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "scans/CDatabaseScanSpecRec.h"
#include "scans/ui/CCustomIndicatorWindow.h"
#include "scans/ui/CDatabaseScanWindow.h"
#include "systemtest/ui/CTradingSystemWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/app/PopUpMenuTestSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "ui/BDocument.h"
#include "ui/BSegmentedControl.h"
#include "ui/BToolbarItemView.h"
#include "ui/BViewController.h"
#include "ui/NavDialogScript.h"
#include "ui/TVectorBrowser.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

class SendersInReachTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
        mPopUps = std::make_unique<PopUpRecorder>();
    }

    void TearDown() override
    {
        DismissDialogs();
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        mPopUps.reset();
        AppTest::TearDown();
    }

    // Opens the window as its menu item does and makes it the active one.
    BWindowController* Open(OSType command, OSType kind)
    {
        BCarbonEvent::ProcessCommand(command);
        QCoreApplication::processEvents();
        BWindowController* controller = BWindowController::FindWindowControllerOfKind(kind);
        if (controller == nullptr || controller->GetWindowRef() == nullptr)
            return nullptr;
        return Activate(*controller) ? controller : nullptr;
    }

    static bool Activate(BWindowController& controller)
    {
        QWidget* window = controller.GetWindowRef();
        window->raise();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    static QMenuBar* BarOf(BWindowController& controller)
    {
        return controller.GetWindowRef()->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // Gives the item of the menu bar through its action; false when it shows disabled.
    static bool GiveBarItem(BWindowController& controller, const char* menu, const char* item)
    {
        QMenuBar* bar = BarOf(controller);
        QAction* action = bar == nullptr ? nullptr : OpenMenuAndFind(*bar, menu, item);
        if (action == nullptr)
            return false;
        const bool enabled = action->isEnabled();
        if (enabled)
            action->trigger();
        CloseBarMenu(*bar, menu);
        QCoreApplication::processEvents();
        return enabled;
    }

    // Pops up the menu a click on the widget shows (a press and release, or a right
    // click) and chooses the item; false when the menu shows it disabled or not at all.
    bool ChooseFromPopUp(QWidget* widget, bool rightClick, const QString& text)
    {
        bool enabled = false;
        mPopUps->choose = [&text, &enabled](QMenu& menu, MenuModel&) -> QAction* {
            QAction* action = FindPopUpAction(menu, {text});
            enabled = action != nullptr && action->isEnabled();
            return enabled ? action : nullptr;
        };
        const QPoint center = widget->rect().center();
        if (rightClick)
        {
            // The widget, or the part of it (a list's viewport) that takes the click.
            std::vector<QWidget*> targets{widget};
            for (QWidget* child : widget->findChildren<QWidget*>())
                targets.push_back(child);
            const int before = mPopUps->popUps;
            for (QWidget* target : targets)
            {
                if (mPopUps->popUps != before)
                    break;
                const QPoint at = target->rect().center();
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
                QApplication::sendEvent(target, &event);
            }
        }
        else
        {
            QTest::mousePress(widget, Qt::LeftButton, {}, center);
            QTest::mouseRelease(widget, Qt::LeftButton, {}, center);
        }
        QCoreApplication::processEvents();
        mPopUps->choose = nullptr;
        return enabled;
    }

    // Whether a step of the ones run since the last look opened the quotes window of
    // the ticker.
    bool QuotesWindowOpenedFor(const std::string& ticker)
    {
        const std::vector<std::string> steps = TakeSteps();
        return std::any_of(steps.begin(), steps.end(), [&ticker](const std::string& step) {
            return step.rfind("OpenQuotesWindowForTicker", 0) == 0 && step.size() > ticker.size() &&
                   step.compare(step.size() - ticker.size() - 1, std::string::npos, " " + ticker) == 0;
        });
    }

    static OSType FileBrowserMode()
    {
        const CFileBrowserWindow* browser = CFileBrowserWindow::GetFileBrowser();
        return browser == nullptr ? 0 : browser->GetMode();
    }

    std::unique_ptr<PopUpRecorder> mPopUps;
    // File dialogs and save questions show nothing and wait here.
    NavDialogScript mNavScript;
};

TEST_F(SendersInReachTest, ChartTextToolQuotesFileAndTemplatesDatabase)
{
    KnownPortfolioTicker("AAA");
    auto* chart = dynamic_cast<CChartWindow*>(Open(FourCharCode("NwCS"), kChartWindowKind));
    ASSERT_NE(chart, nullptr);
    if (chart->GetChartView(0)->GetChart().ticker.IsEmpty())
        chart->GetNavigatorList().SelectItem(1, true);
    ASSERT_EQ(chart->GetChartView(0)->GetChart().ticker.GetTicker().ToUTF8(), "AAA");

    // Window > Text Tool chooses the text segment of the tool control.
    ASSERT_NE(chart->GetToolControl().GetValue(), 3);
    EXPECT_TRUE(GiveBarItem(*chart, "Window", "Text Tool"));
    EXPECT_EQ(chart->GetToolControl().GetValue(), 3);

    // The navigator's contextual menu shows the current chart's quotes.
    TakeSteps();
    ASSERT_TRUE(Activate(*chart));
    EXPECT_TRUE(ChooseFromPopUp(chart->GetNavigatorList().GetControlRef(), true, QStringLiteral("Show Quotes File")));
    EXPECT_TRUE(QuotesWindowOpenedFor("AAA"));

    // The templates item's menu opens the file browser on the templates.
    ASSERT_TRUE(Activate(*chart));
    QWidget* templates = chart->GetToolbarItem(CChartWindow::kTemplatesToolbarItem).GetView();
    EXPECT_TRUE(ChooseFromPopUp(templates, false, QStringLiteral("Show Templates Database")));
    EXPECT_EQ(FileBrowserMode(), FourCharCode("FBtM"));
    SaveWidgetPicture(chart->GetWindowRef(), Environment().ArtefactFile("chart-text-tool-chosen.png"));
}

TEST_F(SendersInReachTest, PortfolioViewsMenuAndQuotesButton)
{
    // The pictures of the buttons are read when the window is made.
    const ScopedBuiltResources resources;
    CPortfolioWindow* portfolio = CPortfolioWindow::NewWithTickers({KnownPortfolioTicker("AAA"), KnownPortfolioTicker("BBB")});
    ASSERT_NE(portfolio, nullptr);
    ASSERT_TRUE(Activate(*portfolio));
    QWidget* window = portfolio->GetWindowRef();
    QWidget* views = nullptr;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (auto* item = dynamic_cast<BToolbarItemView*>(BViewController::GetFromView(widget));
            item != nullptr && item->GetMenu() != nullptr)
            views = widget;
    ASSERT_NE(views, nullptr);

    EXPECT_TRUE(ChooseFromPopUp(views, false, QStringLiteral("Show Views Database")));
    EXPECT_EQ(FileBrowserMode(), FourCharCode("FBvM"));

    // The magnifying glass beside the rows shows the selected row's quotes.
    ASSERT_TRUE(Activate(*portfolio));
    const DataBrowserItemID first = 1;
    portfolio->GetBrowser().SetSelectedItems(1, &first, false);
    QCoreApplication::processEvents();
    QWidget* glass = FindCommandSender(window, FourCharCode("ShQF"));
    ASSERT_NE(glass, nullptr);
    ASSERT_TRUE(glass->isEnabled());
    // Within the window, though its width fits only three columns.
    EXPECT_LT(glass->mapTo(window, glass->rect().bottomRight()).x(), window->width());
    TakeSteps();
    QTest::mouseClick(glass, Qt::LeftButton, {}, glass->rect().center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(QuotesWindowOpenedFor("AAA"));
    SaveWidgetPicture(window, Environment().ArtefactFile("portfolio-views-and-quotes.png"));

    // Save Current View As... asks for the view's name in a sheet.
    ASSERT_TRUE(Activate(*portfolio));
    EXPECT_TRUE(ChooseFromPopUp(views, false, QStringLiteral("Save Current View As...")));
    EXPECT_NE(portfolio->GetChildSheet(), nullptr);
    if (portfolio->GetChildSheet() != nullptr)
        portfolio->ChildSheetCancel();
}

// Edit > Check Syntax in each formula window: a formula with an error shows it and
// selects it, a sound one says so; while no formula shows (a scan of another
// criterion) the item is disabled.
TEST_F(SendersInReachTest, CheckSyntaxShowsTheErrorOrSaysTheFormulaIsSound)
{
    struct Case
    {
        const char* name;
        OSType open;
        OSType kind;
    };
    const Case cases[] = {
        {"custom-indicator", FourCharCode("NwCI"), kCustomIndicatorWindowKind},
        {"trading-system", FourCharCode("NwTS"), kTradingSystemWindowKind},
        {"scan", FourCharCode("NwSc"), kDatabaseScanWindowKind},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        BWindowController* window = Open(c.open, c.kind);
        ASSERT_NE(window, nullptr);
        if (auto* scan = dynamic_cast<CDatabaseScanWindow*>(window))
        {
            EXPECT_FALSE(GiveBarItem(*window, "Edit", "Check Syntax"));
            scan->ChooseCriterion(kScanCustomFormula);
            ASSERT_TRUE(Activate(*window));
        }
        auto* editor = window->GetWindowRef()->findChild<QPlainTextEdit*>("formulaEditor");
        auto* status = window->GetWindowRef()->findChild<QLabel*>("statusText");
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(status, nullptr);
        ASSERT_TRUE(editor->isVisibleTo(window->GetWindowRef()));

        // Ten characters, then a word the language does not know.
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("C + O - 1 Blah"));
        editor->moveCursor(QTextCursor::Start);
        EXPECT_TRUE(GiveBarItem(*window, "Edit", "Check Syntax"));
        EXPECT_EQ(status->text().toStdString().rfind("Syntax Error: ", 0), 0u) << status->text().toStdString();
        EXPECT_TRUE(editor->textCursor().hasSelection());
        EXPECT_EQ(editor->textCursor().selectionStart(), 10);

        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("C > O"));
        ASSERT_TRUE(Activate(*window));
        EXPECT_TRUE(GiveBarItem(*window, "Edit", "Check Syntax"));
        EXPECT_EQ(status->text().toStdString(), "Syntax: OK");
        SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile(std::string("check-syntax-") + c.name + ".png"));
        if (auto* document = dynamic_cast<BDocument*>(window))
            document->SetModified(false);
    }
}

} // namespace
} // namespace vexil::test
