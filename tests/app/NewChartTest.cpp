// A new user's first chart: the starter database installed from the welcome window,
// then File > New Chart from the menu bar of the window in front.
#include "app/ApplicationParts.h"
#include "app/ui/DocumentOpeners.h"
#include "app/ui/VadovuRurozeList.h"
#include "charts/CChartPaneRec.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindow.h"
#include "foundation/BCFString.h"
#include "foundation/BFingerprintedFileRef.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/QuoteDisplayPrefs.h"
#include "quotes/ui/CVadovuRurozeWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/app/PopUpMenuTestSupport.h"
#include "tests/app/StarterDatabaseSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BToolbarItemView.h"
#include "ui/BWindowController.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QHeaderView>
#include <QPoint>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QSize>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cctype>
#include <filesystem>
#include <vector>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

class NewChartTest : public AppTest
{
protected:
    // The application started with its parts and the starter database installed; the
    // window in front at the end (nullptr: the install failed).
    QWidget* StartOnTheStarterDatabase()
    {
        EXPECT_TRUE(mResources.Found()) << "the build's app/resources folder is missing";
        RegisterApplicationParts();
        MakeApp().Startup();
        return InstallStarterDatabase();
    }

    ScopedBuiltResources mResources;
};

// How many columns of the picture hold a dark pixel: bars are drawn dark on the
// pane's light background, gridlines light.
int DarkColumns(const QImage& picture)
{
    int columns = 0;
    for (int x = 0; x < picture.width(); ++x)
    {
        for (int y = 0; y < picture.height(); ++y)
        {
            if (qGray(picture.pixel(x, y)) < 128)
            {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

// The chart window New Chart opened (nullptr: none), given through the menu bar of
// the window in front as the user does.
CChartWindow* ChooseNewChart(QWidget& front)
{
    front.raise();
    front.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&front));
    QMenuBar* bar = ExpectMenuBarInItsOwnRow(front);
    if (bar == nullptr)
        return nullptr;
    const std::vector<BWindowController*> before = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
    QAction* newChart = OpenMenuAndFind(*bar, "File", "New Chart");
    EXPECT_NE(newChart, nullptr);
    if (newChart == nullptr)
        return nullptr;
    EXPECT_TRUE(newChart->isEnabled());
    newChart->trigger();
    CloseBarMenu(*bar, "File");
    QCoreApplication::processEvents();
    const std::vector<BWindowController*> after = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
    return after.size() == before.size() + 1 ? static_cast<CChartWindow*>(after.back()) : nullptr;
}

// The new window shows the first starter stock as bars over the whole plot area, at
// the height a chart needs.
void ExpectBarsOfTheFirstStock(CChartWindow& window)
{
    QWidget* platform = window.GetWindowRef();
    ASSERT_TRUE(platform->isVisible());
    // On a desktop the window manager places and sizes the window after it is shown,
    // and the chart lays itself out again at that size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(platform));
    // Exposed is not yet framed: the size the window asked for waits for its frame.
    ASSERT_TRUE(WaitForWindowManager(platform));
    ExpectMenuBarInItsOwnRow(*platform);
    // Not the form's minimum size: a new window is as tall as a chart needs.
    EXPECT_EQ(platform->frameGeometry().height(), CChartWindow::kNewWindowHeight);
    CChartView* chart = window.GetChartView(0);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetChart().ticker.GetTickerView(), "AA");
    EXPECT_GT(chart->GetLastVisibleBar() - chart->GetFirstVisibleBar(), 20);
    ASSERT_GT(chart->GetPaneViews().size(), 0);
    QWidget* plot = chart->GetPaneViews().items[0].plotArea->GetView();
    ASSERT_NE(plot, nullptr);
    EXPECT_GT(plot->width(), 300);
    EXPECT_GT(plot->height(), 300);
    // Bars stand a few pixels apart; with none drawn no column would be dark.
    EXPECT_WAIT(DarkColumns(plot->grab().toImage()) > plot->width() / 3);
    // The navigator's list of every starter ticker scrolls up and down only: its one
    // column fits, so no sideways bar covers the last row.
    for (QTreeView* list : platform->findChildren<QTreeView*>())
        if (list->property("controlId").toInt() == 1200)
        {
            EXPECT_TRUE(list->verticalScrollBar()->isVisible());
            EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
            EXPECT_LE(list->header()->length(), list->viewport()->width());
        }
}

// New Chart on the starter database, first with no default template, then with one
// saved for stocks (the chart is then made from the template file).
TEST_F(NewChartTest, NewChartFromTheMenuBarOnTheStarterDatabaseDrawsBars)
{
    QWidget* front = StartOnTheStarterDatabase();
    ASSERT_NE(front, nullptr);

    CChartWindow* plain = ChooseNewChart(*front);
    ASSERT_NE(plain, nullptr) << "no chart window opened";
    ExpectBarsOfTheFirstStock(*plain);
    SaveWidgetPicture(plain->GetWindowRef(), Environment().ArtefactFile("new-chart-starter.png"));

    const fs::path templates = GetDataFolders().templates;
    fs::create_directories(templates);
    ASSERT_TRUE(plain->SaveTemplate(BCFString("Stocks"), templates));
    BFingerprintedFileRef reference;
    reference.SetFromFSRef(templates / "Stocks", templates);
    CChartView::SetDefaultTemplate(1, reference.GetAlias(templates, 1), false);
    plain->SetModified(false);

    CChartWindow* fromTemplate = ChooseNewChart(*front);
    ASSERT_NE(fromTemplate, nullptr) << "no chart window opened from the default template";
    ExpectBarsOfTheFirstStock(*fromTemplate);
    SaveWidgetPicture(fromTemplate->GetWindowRef(), Environment().ArtefactFile("new-chart-default-template.png"));
    fromTemplate->SetModified(false);

    // A size saved as the default is the size of the next new window.
    QWidget* sized = fromTemplate->GetWindowRef();
    sized->resize(700, 560);
    // Saved before the window manager has answered, the size could be one the window
    // is about to be set back from.
    ASSERT_TRUE(WaitForWindowManager(sized));
    sized->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sized));
    QMenuBar* bar = sized->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    QAction* saveSize = OpenMenuAndFind(*bar, "File", "Save Window", true);
    ASSERT_NE(saveSize, nullptr);
    ASSERT_TRUE(saveSize->isEnabled());
    saveSize->trigger();
    CloseBarMenu(*bar, "File");
    const QSize savedSize = sized->frameGeometry().size();
    CChartWindow* third = ChooseNewChart(*front);
    ASSERT_NE(third, nullptr);
    // Until it is framed the new window holds the whole saved frame as its content.
    ASSERT_TRUE(WaitForWindowManager(third->GetWindowRef()));
    EXPECT_EQ(third->GetWindowRef()->frameGeometry().size(), savedSize);
    third->SetModified(false);
}

// The items of the chart window's toolbar Indicators menu as a click on it shows them,
// the window left as the command that opened it left it (no click in it first).
std::vector<PopUpItem> IndicatorsMenuItems(CChartWindow& window, std::vector<QFont>* fonts = nullptr)
{
    PopUpRecorder popUps;
    popUps.choose = [fonts](QMenu& menu, MenuModel&) -> QAction* {
        if (fonts != nullptr)
            for (QAction* action : menu.actions())
                if (!action->isSeparator())
                    fonts->push_back(action->font().resolve(menu.font()));
        return nullptr;
    };
    QWidget* item = window.GetToolbarItem(CChartWindow::kIndicatorsToolbarItem).GetView();
    EXPECT_NE(item, nullptr);
    if (item == nullptr)
        return {};
    QTest::mousePress(item, Qt::LeftButton, {}, item->rect().center());
    QTest::mouseRelease(item, Qt::LeftButton, {}, item->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(popUps.popUps, 1);
    return popUps.lastItems;
}

void ExpectIndicatorKindsEnabled(CChartWindow& window, const char* how)
{
    int enabledKinds = 0;
    for (const PopUpItem& item : IndicatorsMenuItems(window))
    {
        if (item.path.front().startsWith(QLatin1String("Moving Average")))
        {
            EXPECT_TRUE(item.enabled) << how << ": " << item.path.join(QLatin1String(" > ")).toStdString();
        }
        enabledKinds += item.enabled ? 1 : 0;
    }
    EXPECT_GT(enabledKinds, 20) << how;
}

// A chart window a command opens is the window in front at once: its toolbar's menus
// are asked their status of it, with no click in it first (there is no window manager
// to bring it forward).
TEST_F(NewChartTest, AChartWindowACommandOpensIsInFrontForItsToolbarMenus)
{
    QWidget* front = StartOnTheStarterDatabase();
    ASSERT_NE(front, nullptr);
    front->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(front));
    QMenuBar* bar = ExpectMenuBarInItsOwnRow(*front);
    ASSERT_NE(bar, nullptr);
    QAction* showList = OpenMenuAndFind(*bar, "Quotes", "VadovuRuroze");
    ASSERT_NE(showList, nullptr);
    showList->trigger();
    CloseBarMenu(*bar, "Quotes");
    QCoreApplication::processEvents();
    const std::vector<BWindowController*> lists = BWindowController::GetWindowControllersOfKind(FourCharCode("TKPK"));
    ASSERT_EQ(lists.size(), 1u);
    QWidget* list = lists.front()->GetWindowRef();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    // The starter prices are kept to the cent: the list shows two decimals, as the
    // chart's value scale does.
    auto* rowsShown = static_cast<CVadovuRurozeWindow*>(lists.front());
    ASSERT_GT(rowsShown->GetRecords().GetCount(), 0);
    for (DataBrowserPropertyID column : {kVadovuRurozeCloseColumn, kVadovuRurozeChangeColumn})
    {
        VadovuRurozeCell cell;
        GetVadovuRurozeCellData(rowsShown->GetRecords(), 1, column,
                                GetSecTypeDecimalPlaces(int16_t(rowsShown->GetTypeFilter())), cell);
        const std::string text = cell.text.ToUTF8();
        ASSERT_NE(text.find('.'), std::string::npos) << text;
        size_t digits = 0;
        for (size_t at = text.find('.') + 1; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
            ++digits;
        EXPECT_EQ(digits, 2u) << text;
    }
    SaveWidgetPicture(list, Environment().ArtefactFile("list-starter.png"));
    auto* rows = list->findChild<QTreeView*>();
    auto* chartButton = list->findChild<QPushButton*>(QStringLiteral("chartButton"));
    ASSERT_TRUE(rows != nullptr && chartButton != nullptr);
    ASSERT_GT(rows->model()->rowCount(), 0);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(0, 0)).center());
    QTest::mouseClick(chartButton, Qt::LeftButton);
    std::vector<BWindowController*> charts = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
    ASSERT_EQ(charts.size(), 1u) << "the Chart button opened no chart window";
    auto* fromList = static_cast<CChartWindow*>(charts.back());
    ExpectIndicatorKindsEnabled(*fromList, "the list's Chart button");
    SaveWidgetPicture(fromList->GetWindowRef(), Environment().ArtefactFile("chart-from-the-list.png"));
    fromList->SetModified(false);

    // A press on the menu bar of the report's window behind brings that window to the
    // front at once: its menus are asked their status of it, no longer of the chart.
    auto* reportBar = front->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(reportBar, nullptr);
    QMenu* file = BarMenu(*reportBar, "File");
    ASSERT_NE(file, nullptr);
    QTest::mousePress(reportBar, Qt::LeftButton, {}, reportBar->actionGeometry(file->menuAction()).center());
    EXPECT_TRUE(file->isVisible());
    QAction* printSuite = FindMenuAction(*reportBar, "File", "Print Suite");
    ASSERT_NE(printSuite, nullptr);
    EXPECT_FALSE(printSuite->isEnabled()) << "the report window's menu was asked of the chart window";
    CloseBarMenu(*reportBar, "File");

    // New Chart from the menu bar of the report's window.
    CChartWindow* fresh = ChooseNewChart(*front);
    ASSERT_NE(fresh, nullptr);
    ExpectIndicatorKindsEnabled(*fresh, "New Chart");
    fresh->SetModified(false);

    // A suite opened as a document.
    const fs::path folder = GetDataFolders().charts;
    fs::create_directories(folder);
    ASSERT_TRUE(fresh->SaveSuiteAs(BCFString("Front suite"), folder));
    const fs::path suite = folder / "Front suite";
    ASSERT_TRUE(fs::exists(suite));
    BWindowController::CloseAllWindows();
    FlushDeferredDeletes();
    QCoreApplication::processEvents();
    ASSERT_TRUE(OpenDatabaseDocument(FourCharCode("FBCM"), suite));
    charts = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
    ASSERT_EQ(charts.size(), 1u);
    ExpectIndicatorKindsEnabled(*static_cast<CChartWindow*>(charts.back()), "opening a suite");
}

// The Indicators menu's plain items and its submenu items are set in one font.
TEST_F(NewChartTest, TheIndicatorsMenuUsesOneFontForAllItsItems)
{
    QWidget* front = StartOnTheStarterDatabase();
    ASSERT_NE(front, nullptr);
    CChartWindow* window = ChooseNewChart(*front);
    ASSERT_NE(window, nullptr);
    std::vector<QFont> fonts;
    IndicatorsMenuItems(*window, &fonts);
    ASSERT_GT(fonts.size(), 10u);
    for (const QFont& font : fonts)
        EXPECT_EQ(font.pointSizeF(), fonts.front().pointSizeF()) << font.toString().toStdString();
    window->SetModified(false);
}

// The indicators of every pane and axis of the chart.
int IndicatorCount(const CChartView& chart)
{
    int count = 0;
    const auto& panes = chart.GetChart().panes;
    for (int32_t pane = 0; pane < panes.GetCount(); ++pane)
        for (int32_t axis = 0; axis < panes[pane]->axes.GetCount(); ++axis)
            count += panes[pane]->axes[axis]->indicators.GetCount();
    return count;
}

// The menu of the bar opened by a click on its title through the X server.
QMenu* OpenBarMenuByClick(QMenuBar& bar, const QString& title)
{
    QMenu* menu = BarMenu(bar, title);
    EXPECT_NE(menu, nullptr) << title.toStdString();
    if (menu == nullptr)
        return nullptr;
    XClick(bar.mapToGlobal(bar.actionGeometry(menu->menuAction()).center()));
    // Its items take clicks once the X server shows it.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu)) << title.toStdString();
    return menu;
}

// On a desktop, the inspector floats over the chart it edits; it is never the window
// the chart's commands go to.
class NewChartDesktopTest : public NewChartTest
{
};

// With the inspector open, the toolbar's Indicators menu adds one indicator after
// another (the inspector shows again after each), the scroll bar scrolls the chart,
// the Edit menu offers the chart's undo and Ctrl+Z undoes: all through the X server,
// the chart window staying the active one.
TEST_F(NewChartDesktopTest, TheChartKeepsItsCommandsWhileTheInspectorFloatsOverIt)
{
    ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    QWidget* front = StartOnTheStarterDatabase();
    ASSERT_NE(front, nullptr);
    CChartWindow* window = ChooseNewChart(*front);
    ASSERT_NE(window, nullptr);
    QWidget* platform = window->GetWindowRef();
    WaitForFrame(platform);
    WmActivate(platform);
    ASSERT_WAIT(platform->isActiveWindow());
    auto* bar = platform->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);

    // A new chart opens with the inspector showing over it.
    ASSERT_WAIT(CChartInspectorWindow::FindChartInspectorWindow() != nullptr &&
                CChartInspectorWindow::FindChartInspectorWindow()->GetWindowRef()->isVisible());
    QWidget* inspector = CChartInspectorWindow::FindChartInspectorWindow()->GetWindowRef();
    WaitForFrame(inspector);

    CChartView* chart = window->GetChartView(0);
    ASSERT_NE(chart, nullptr);
    const int before = IndicatorCount(*chart);
    QWidget* indicators = window->GetToolbarItem(CChartWindow::kIndicatorsToolbarItem).GetView();
    ASSERT_NE(indicators, nullptr);
    for (int added = 1; added <= 3; ++added)
    {
        SCOPED_TRACE(added);
        PopUpRecorder popUps;
        bool offered = false;
        popUps.choose = [&](QMenu& menu, MenuModel&) -> QAction* {
            for (const PopUpItem& item : popUps.lastItems)
                if (item.path.front().startsWith(QLatin1String("Moving Average")))
                {
                    offered = item.enabled;
                    return FindPopUpAction(menu, item.path);
                }
            return nullptr;
        };
        XClick(indicators->mapToGlobal(indicators->rect().center()));
        EXPECT_WAIT_EQ(popUps.popUps, 1);
        EXPECT_TRUE(offered) << "the Indicators menu was asked of another window than the chart";
        EXPECT_WAIT_EQ(IndicatorCount(*chart), before + added);
        EXPECT_WAIT(inspector->isVisible());
    }
    SaveWidgetPicture(platform, Environment().ArtefactFile("chart-with-three-indicators.png"));
    SaveWidgetPicture(inspector, Environment().ArtefactFile("chart-inspector-after-three-indicators.png"));

    // A click in the scroll bar's track, left of its thumb, pages back through time.
    QScrollBar* scroll = chart->GetScrollBar();
    ASSERT_TRUE(scroll != nullptr && scroll->isVisible());
    ASSERT_GT(scroll->value(), scroll->minimum());
    const int32_t firstShown = chart->GetFirstVisibleBar();
    XClick(scroll->mapToGlobal(QPoint(scroll->width() / 4, scroll->height() / 2)));
    EXPECT_WAIT(chart->GetFirstVisibleBar() < firstShown);

    QMenu* edit = OpenBarMenuByClick(*bar, "Edit");
    ASSERT_NE(edit, nullptr);
    QAction* undo = FindMenuAction(*bar, "Edit", "Undo", true);
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled()) << undo->text().toStdString();
    EXPECT_NE(undo->text(), QStringLiteral("Undo")) << "the chart names what it undoes";
    XKey(QStringLiteral("Escape"));
    EXPECT_WAIT(!edit->isVisible());

    XKey(QStringLiteral("ctrl+z"));
    EXPECT_WAIT_EQ(IndicatorCount(*chart), before + 2);
    window->SetModified(false);
}

} // namespace
} // namespace vexil::test
