// The chart window's pop-up and contextual menus, its clicks, and the toolbar across a resize.
#include "tests/charts/ui/ChartWindowFixture.h"
#include "charts/ui/CChartView.h"
#include "charts/CChartPaneRec.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartYAxisView.h"
#include "charts/ui/ChartActionFactory.h"
#include "charts/ui/ChartViewActionFactory.h"
#include "ui/QtMenuAdapter.h"
#include "ui/BImageButtonView.h"
#include "app/ui/DocumentOpeners.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/PortfolioFileTickers.h"
#include "tests/app/PopUpMenuTestSupport.h"
#include "ui/BSegmentedControl.h"
#include "ui/BStaticText.h"
#include "ui/BToolbarItemView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>

#include <filesystem>
#include <fstream>
#include <vector>

namespace vexil::test {
namespace {

// Drives a four-cell chart window and checks what it offers in menus and does with clicks. Some
// tests read the menu models and call the window's handlers directly. Others send real Qt mouse or
// context-menu events and answer the resulting pop-up through a PopUpRecorder callback. Expected
// menus are compared as lists of command codes, and expected effects are read from the suite's
// document record or from the chart views. Readers, factories and openers registered through free
// functions outlive the window, so a test that sets one resets it as its last steps.
class ChartWindowMenusTest : public ChartWindowTest
{
protected:
    // Flattens one menu level into its command codes, with 0 standing for a separator, so a single
    // comparison covers order, grouping and item count. Submenus are not entered; a caller passes
    // them in separately.
    static std::vector<OSType> Commands(const MenuModel& menu)
    {
        std::vector<OSType> commands;
        for (int32_t i = 0; i < menu.GetCount(); ++i)
            commands.push_back(menu.GetItem(i)->separator ? 0 : menu.GetItem(i)->command);
        return commands;
    }
};

TEST_F(ChartWindowMenusTest, ToolbarItemsPopUpTheIndicatorTemplateAndLayoutMenus)
{
    CChartWindow& window = OpenTwoByTwo(12);
    const auto menu = [&](int32_t item) { return window.GetToolbarItem(item).GetMenu(); };
    ASSERT_NE(menu(CChartWindow::kIndicatorsToolbarItem), nullptr);
    EXPECT_GT(menu(CChartWindow::kIndicatorsToolbarItem)->GetCount(), 0);
    ASSERT_NE(menu(CChartWindow::kTemplatesToolbarItem), nullptr);
    // Index 0 is a valid hit, so a found command is tested as >= 0 and not as a truth value.
    EXPECT_GE(menu(CChartWindow::kTemplatesToolbarItem)->FindCommand(FourCharCode("SvTm")), 0);
    const std::shared_ptr<MenuModel> layouts = menu(CChartWindow::kLayoutToolbarItem);
    ASSERT_NE(layouts, nullptr);
    for (const OSType code : {FourCharCode("Sync"), FourCharCode("AllX"), FourCharCode("CL11"), FourCharCode("CL55"),
                              FourCharCode("CZm1")})
        EXPECT_GE(layouts->FindCommand(code), 0) << code;
    // The other items send their commands.
    EXPECT_EQ(menu(0), nullptr);
}

TEST_F(ChartWindowMenusTest, ToolbarContextMenuChecksTheShownToolbarForm)
{
    CChartWindow& window = OpenTwoByTwo(12);
    // The separator sits at index 1, which puts the two toolbar forms at indexes 2 and 3, the ones
    // whose checks are read below.
    const std::vector<OSType> commands{FourCharCode("ChTh"), 0, FourCharCode("ChTn"), FourCharCode("ChTy")};
    std::shared_ptr<MenuModel> menu = window.BuildToolbarContextMenu();
    EXPECT_EQ(Commands(*menu), commands);
    EXPECT_TRUE(menu->GetItem(3)->checked);
    EXPECT_FALSE(menu->GetItem(2)->checked);
    window.ShowToolbarText(false);
    // The model is built again after the switch, and the check must have moved from item 3 to item
    // 2. Testing both items shows that the two exclude each other.
    menu = window.BuildToolbarContextMenu();
    EXPECT_TRUE(menu->GetItem(2)->checked);
    EXPECT_FALSE(menu->GetItem(3)->checked);
    // A click below the toolbar shows nothing and is answered.
    EXPECT_EQ(window.DoControlContextualMenuClick(BCarbonEvent(nullptr), nullptr, HIPoint{400, 300}), 0);
}

TEST_F(ChartWindowMenusTest, NavigatorOptionsOfferTheSecurityTypesThirdAndPortfoliosFourth)
{
    CChartWindow& window = OpenTwoByTwo(12);
    const std::shared_ptr<MenuModel> options = window.GetOptionsButton().GetMenu();
    ASSERT_NE(options, nullptr);
    // Indexes count from 0, so the third item is 2 and the fourth, used further down, is 3.
    const std::shared_ptr<MenuModel> types = options->GetItem(2)->submenu;
    ASSERT_NE(types, nullptr);
    std::vector<OSType> typeCodes;
    // The last character is the low byte of the code, so adding one steps to the next ASCII
    // character. From 'U' to '[' that gives seven codes: U, V, W, X, Y, Z and [. The types menu
    // must hold exactly these, in this order and without separators.
    for (OSType code = FourCharCode("NavU"); code <= FourCharCode("Nav["); ++code)
        typeCodes.push_back(code);
    EXPECT_EQ(Commands(*types), typeCodes);
    EXPECT_EQ(options->GetItem(3)->command, FourCharCode("NavP"));

    // The window (stocks, type 1) checks its type when the types menu is asked about.
    window.UpdateCommandStatus(BCarbonEvent(nullptr), HICommand{FourCharCode("NavU"), types.get(), 0});
    EXPECT_TRUE(types->GetItem(0)->checked);
    EXPECT_FALSE(types->GetItem(1)->checked);
    // The portfolios item gets the database's portfolios, its show item opening the browser.
    window.UpdateCommandStatus(BCarbonEvent(nullptr), HICommand{FourCharCode("NavP"), options.get(), 3});
    // The submenu is looked at after the status request for item 3, because that request is what
    // fills it.
    ASSERT_NE(options->GetItem(3)->submenu, nullptr);
    EXPECT_GE(options->GetItem(3)->submenu->FindCommand(FourCharCode("NaPB")), 0);

    // A portfolio suite's button has no menu.
    window.GetSuite().doc.navigatorMode = 4;
    // The mode was written straight into the document, which by itself tells the window nothing;
    // this call makes the navigator take it up.
    window.PlaceNavigator();
    EXPECT_EQ(window.GetOptionsButton().GetMenu(), nullptr);
}

// The options button's menu, as a user chooses from it: the types, back to all
// securities, and a portfolio's tickers.
TEST_F(ChartWindowMenusTest, NavigatorOptionsSwitchToStocksBackToAllAndToAPortfolio)
{
    // The handle is ignored, so whichever portfolio is read yields BBBB and DDDD. That is where
    // the two contents expected at the end come from, as the file itself has no rows.
    RegisterPortfolioTickersReader([](Handle) {
        std::vector<CTickerID> tickers;
        for (const char* name : {"BBBB", "DDDD"})
            tickers.push_back(MakeTickerIDFromText(BCFString(name), 1));
        return tickers;
    });
    const std::filesystem::path file = GetDataFolders().portfolios / "Growth";
    std::filesystem::create_directories(file.parent_path());
    {
        // A portfolio file as far as a reference to it reads: header, no rows.
        std::ofstream out(file, std::ios::binary);
        const char header[20] = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'p', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
        // sizeof is used because the header contains zero bytes, at which a string length would
        // stop. The enclosing block closes the stream, so the bytes are in the file before the
        // window is opened.
        out.write(header, sizeof header);
    }
    // The recorder plays the user: its choose callback receives the Qt menu that pops up and
    // returns the action to pick, or null for none.
    PopUpRecorder popUps;
    CChartWindow& window = OpenTwoByTwo(12);
    window.GetWindowRef()->show();
    QWidget* button = window.GetOptionsButton().GetView();
    ASSERT_NE(button, nullptr);
    // Clicks the options button and picks the item at path, giving back whether that item was
    // present and enabled. The result starts as false, so a click that pops up no menu at all also
    // fails the caller's assertion.
    const auto choose = [&](const QStringList& path) {
        bool offered = false;
        popUps.choose = [&](QMenu& menu, MenuModel&) -> QAction* {
            QAction* action = FindPopUpAction(menu, path);
            offered = action != nullptr && action->isEnabled();
            return action;
        };
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
        // Work that the choice left in the event queue is run here, so the document is up to date
        // when the caller reads it.
        QCoreApplication::processEvents();
        // The callback refers to locals of this call, so it must be gone before they are.
        popUps.choose = nullptr;
        return offered;
    };
    // This is a reference, so the checks below see the document as it is after each choice and not
    // as it was here.
    const CChartSuiteDocRec& doc = window.GetSuite().doc;
    struct Step
    {
        QStringList path;
        int32_t mode;
        int32_t secType;
    };
    // The mode stays 1 throughout; it is the security type that goes 0, 1, 0. The last step shows
    // that returning to all securities clears the type chosen before it.
    const Step steps[] = {
        {{"All Securities"}, 1, 0},
        {{"Security Type", "Stocks"}, 1, 1},
        {{"All Securities"}, 1, 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.path.join(QLatin1Char('>')).toStdString());
        ASSERT_TRUE(choose(step.path));
        EXPECT_EQ(doc.navigatorMode, step.mode);
        EXPECT_EQ(doc.navigatorSecType, step.secType);
    }
    // The item is named after the file written above. Choosing it switches the mode to 2 and
    // replaces the contents with the reader's two tickers.
    ASSERT_TRUE(choose({"Portfolio", "Growth"}));
    EXPECT_EQ(doc.navigatorMode, 2);
    ASSERT_EQ(doc.contents.items.size(), 2u);
    RegisterPortfolioTickersReader({});
}

// The chart's contextual menus ask the chart for their items' states: a pane's menu
// with one pane shown and one hidden, and a value axis's menu with its location.
TEST_F(ChartWindowMenusTest, ChartContextualMenusShowTheStatesOfTheirItems)
{
    // The factory is not a property of the window, so it is set before one opens and taken away at
    // the end of the test.
    SetChartActionFactory(std::make_shared<ChartViewActionFactory>());
    PopUpRecorder popUps;
    // An empty clipboard is what makes the later expectation of a disabled Paste item hold,
    // whatever was copied before the test.
    QApplication::clipboard()->clear();
    CChartWindow& window = OpenTwoByTwo(12);
    window.GetWindowRef()->show();
    // The picture is thrown away. Rendering makes Qt settle pending layout, which matters because
    // the clicks below aim at the centres of widgets. It is repeated once the added pane has
    // changed the layout.
    window.GetWindowRef()->grab();
    // An RSI below the prices, as the toolbar's Indicators menu adds it.
    BCarbonEvent::SendCommandToTarget(FourCharCode("RSIn"), window.GetEventTarget());
    QCoreApplication::processEvents();
    window.GetWindowRef()->grab();
    CChartView& chart = *window.GetChartView(window.GetSuite().doc.currentChart);
    // The prices are pane 0 and the added indicator is pane 1. The indexes used below rely on
    // this, so the test stops here if it does not hold.
    ASSERT_EQ(chart.GetChart().panes.size(), 2u);
    // Text and states are copied out while the menu shows, so the checks made afterwards do not
    // depend on the menu's actions still existing.
    struct Shown
    {
        QString text;
        bool enabled;
        bool checked;
    };
    // A right click on view; the menu's items are read while it shows and the item
    // of that text (if any) chosen.
    const auto rightClick = [&](QWidget* view, const QString& choice) {
        std::vector<Shown> shown;
        popUps.choose = [&](QMenu& menu, MenuModel&) -> QAction* {
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions())
            {
                if (action->isSeparator())
                    continue;
                shown.push_back({action->text(), action->isEnabled(), action->isChecked()});
                // An empty choice matches no titled item, so null is returned and the menu is
                // merely read. If two items had the same text, the later one would be chosen.
                if (action->text() == choice)
                    chosen = action;
            }
            return chosen;
        };
        const QPoint at = view->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        // sendEvent delivers the event before it returns, so the callback has filled the list by
        // then; the line after it runs whatever the chosen command queued.
        QApplication::sendEvent(view, &event);
        QCoreApplication::processEvents();
        popUps.choose = nullptr;
        return shown;
    };
    // The pointer returned leads into the given vector, so it must not be used once that vector is
    // assigned the next menu's items.
    const auto find = [](const std::vector<Shown>& items, const QString& text) -> const Shown* {
        for (const Shown& item : items)
            if (item.text == text)
                return &item;
        return nullptr;
    };
    // Titles still containing "___" or "xx" count as not filled in. An empty list passes, which is
    // why the callers also look up items by name.
    const auto noPlaceholders = [](const std::vector<Shown>& items) {
        for (const Shown& item : items)
        {
            EXPECT_FALSE(item.text.contains(QStringLiteral("___"))) << item.text.toStdString();
            EXPECT_FALSE(item.text.contains(QStringLiteral("xx"))) << item.text.toStdString();
        }
    };

    // The second pane hidden from its own heading's menu.
    QWidget* secondHeading = chart.GetPaneViews().items[1].heading->GetView();
    std::vector<Shown> items = rightClick(secondHeading, QStringLiteral("Hide"));
    ASSERT_NE(find(items, QStringLiteral("Hide")), nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(chart.GetChart().CountHiddenPanes(), 1);
    window.GetWindowRef()->grab().save(
        QString::fromStdString(mEnvironment.ArtefactFile("chart-second-pane-hidden.png").string()));

    // The other pane is now hidden, so the clicked one is the only one showing: Maximize has to be
    // disabled and Unhide All enabled. The empty choice leaves the panes as they are.
    items = rightClick(chart.GetPaneViews().items[0].heading->GetView(), QString());
    noPlaceholders(items);
    const Shown* remove = find(items, QStringLiteral("Remove Chart Pane"));
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->enabled);
    ASSERT_NE(find(items, QStringLiteral("Paste")), nullptr);
    EXPECT_FALSE(find(items, QStringLiteral("Paste"))->enabled);
    ASSERT_NE(find(items, QStringLiteral("Maximize")), nullptr);
    EXPECT_FALSE(find(items, QStringLiteral("Maximize"))->enabled);
    ASSERT_NE(find(items, QStringLiteral("Unhide All")), nullptr);
    EXPECT_TRUE(find(items, QStringLiteral("Unhide All"))->enabled);

    // The first pane's value axis: its location is the one checked.
    const CChartPaneViewsRec& views = chart.GetPaneViews().items[0];
    // The axis may be shown on either side. The right one is clicked if it exists and is visible,
    // otherwise the left one.
    QWidget* axis = views.rightAxis != nullptr && views.rightAxis->GetView()->isVisible() ? views.rightAxis->GetView()
                                                                                            : views.leftAxis->GetView();
    items = rightClick(axis, QString());
    noPlaceholders(items);
    const int32_t location = chart.GetChart().panes.items[0]->axes.items[0]->specs.location;
    const QString names[] = {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Both"),
                             QStringLiteral("Hidden")};
    // The location counts from 1 while the names count from 0, hence names[k - 1]. With location
    // 2, "Right" must be checked and the other three not. A value outside 1 to 4 would leave none
    // to be checked, so the range is asserted first.
    ASSERT_GE(location, 1);
    ASSERT_LE(location, 4);
    for (int32_t k = 1; k <= 4; ++k)
    {
        const Shown* item = find(items, names[k - 1]);
        ASSERT_NE(item, nullptr) << k;
        EXPECT_TRUE(item->enabled) << k;
        EXPECT_EQ(item->checked, k == location) << k;
    }
    // The toolbar's own menu shows its '&' as it is.
    EXPECT_EQ(MenuItemTitle(*window.BuildToolbarContextMenu()->GetItem(3)), QStringLiteral("Icon && Text"));
    SetChartActionFactory(nullptr);
}

TEST_F(ChartWindowMenusTest, NavigatorListHasItsContextMenu)
{
    CChartWindow& window = OpenTwoByTwo(12);
    MenuRef menu = nullptr;
    ASSERT_EQ(window.DoBrowserContextualMenu(window.GetNavigatorList().GetControlRef(), &menu, nullptr, nullptr,
                                             nullptr),
              0);
    ASSERT_NE(menu, nullptr);
    EXPECT_GE(menu->FindCommand(FourCharCode("NavA")), 0);
    // The handler hands over the menu it builds, and the caller deletes it.
    delete menu;
    // A null control is not the navigator's list, so the call must answer with a nonzero result.
    EXPECT_NE(window.DoBrowserContextualMenu(nullptr, &menu, nullptr, nullptr, nullptr), 0);
}

TEST_F(ChartWindowMenusTest, RightHandToolbarItemsKeepTheirDistanceToTheRightEdge)
{
    CChartWindow& window = OpenTwoByTwo(12);
    // The distance from an item's right edge to the window's right edge, taken from the current
    // width. With a gap of 13, an item ends at 1187 in a window 1200 wide.
    const auto gap = [&](int32_t item) {
        const HIRect frame = window.GetToolbarItem(item).GetFrame();
        return window.GetWindowRef()->width() - (frame.origin.x + frame.size.width);
    };
    const float inspector = gap(6);
    EXPECT_EQ(inspector, 13);
    const float layout = gap(CChartWindow::kLayoutToolbarItem);
    // Item 0 stands for the left-hand items, whose left position must stay put while the
    // right-hand ones move with the edge.
    const float prev = window.GetToolbarItem(0).GetFrame().origin.x;
    window.GetWindowRef()->resize(1200, 600);
    // The handler is called directly, with empty rectangles, after the widget has its new size.
    window.DoWindowResized(BCarbonEvent(FourCharCode("wind"), 27), window.GetWindowRef(), Rect{}, Rect{});
    EXPECT_EQ(gap(6), inspector);
    EXPECT_EQ(gap(CChartWindow::kLayoutToolbarItem), layout);
    EXPECT_EQ(window.GetToolbarItem(0).GetFrame().origin.x, prev);
}

TEST_F(ChartWindowMenusTest, TheToolControlGivesEveryChartItsTool)
{
    CChartWindow& window = OpenTwoByTwo(12);
    for (const int16_t tool : {3, 2, 1})
    {
        // Setting the value and then calling the handler stands in for a click on that segment.
        // The new tool must reach the document and the charts of all four cells.
        window.GetToolControl().SetValue(tool, false);
        EXPECT_EQ(window.DoControlHitAndEdited(BCarbonEvent(nullptr), window.GetToolControl().GetControlRef()), 0);
        EXPECT_EQ(window.GetSuite().doc.toolValue, tool);
        for (int32_t cell = 0; cell < 4; ++cell)
            EXPECT_EQ(window.GetChartView(cell)->GetToolMode(), tool) << cell;
    }
    // Only a press on the chosen line segment pops the line studies up; the others
    // are left to the control.
    ControlPartCode line = 2;
    // The loop above ended with tool 1, so segment 2 is not the chosen one and the press is
    // declined with a nonzero result.
    EXPECT_NE(window.DoViewTrack(BCarbonEvent(nullptr), window.GetToolControl().GetControlRef(), HIPoint{}, 0, &line),
              0);
    window.GetToolControl().SetValue(2, false);
    // Segment 2 is chosen now, but the press is on segment 3, so it is left to the control as
    // well.
    ControlPartCode text = 3;
    EXPECT_NE(window.DoViewTrack(BCarbonEvent(nullptr), window.GetToolControl().GetControlRef(), HIPoint{}, 0, &text),
              0);
}

TEST_F(ChartWindowMenusTest, AClickOnTheNavigatorTitleOpensItsPortfolio)
{
    CChartWindow& window = OpenTwoByTwo(12);
    std::vector<std::filesystem::path> opened;
    // A call without a file is recorded as an empty path, so it would still show up as an opening.
    RegisterDocumentOpener(FourCharCode("FBPM"), [&opened](const std::filesystem::path* file) {
        opened.push_back(file != nullptr ? *file : std::filesystem::path());
        return true;
    });
    const std::filesystem::path file = GetDataFolders().portfolios / "Growth";
    std::filesystem::create_directories(file.parent_path());
    {
        // A portfolio file as far as a reference to it reads: header, no rows.
        std::ofstream out(file, std::ios::binary);
        const char header[20] = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'p', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
        out.write(header, sizeof header);
    }
    // The portfolio is already set before the first click, so the mode is the one thing that
    // differs between the two clicks. It decides whether the title opens anything.
    ASSERT_TRUE(window.GetSuite().doc.navigatorPortfolioRef.SetFromFSRef(file, GetDataFolders().portfolios));
    ControlRef title = window.GetNavigatorTitle().GetControlRef();
    // A security type's title opens nothing.
    EXPECT_EQ(window.DoControlClick(BCarbonEvent(nullptr), title), 0);
    EXPECT_TRUE(opened.empty());
    window.GetSuite().doc.navigatorMode = 2;
    EXPECT_EQ(window.DoControlClick(BCarbonEvent(nullptr), title), 0);
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{file});
    // The opener holds a reference to the local list, so it must be unregistered before the test
    // returns.
    RegisterDocumentOpener(FourCharCode("FBPM"), nullptr);
    std::filesystem::remove(file);
}

} // namespace
} // namespace vexil::test
