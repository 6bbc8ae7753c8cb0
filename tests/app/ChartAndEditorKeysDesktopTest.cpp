// Commands a user reaches with the keyboard alone, through X input: a chart's layouts,
// indicators and templates from the menu bar, its toolbar's cycle, the quote editor's
// sheets, and the quote row Undo brings back.
#include "charts/CChartYAxisRec.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindow.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "quotes/QFileWriteHandle.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/ui/CQuoteFileAuditWindow.h"
#include "quotes/ui/CQuotesWindow.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/app/KeyboardMenuTestSupport.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BToolbarItemView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

class ChartAndEditorKeysDesktopTest : public DesktopAppTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopAppTest::SetUp());
        mTicker = KnownPortfolioTicker("ACME");
    }

    static QMenuBar* Bar(QWidget* window) { return window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly); }

    // The window framed and made active as a click on its title bar does.
    static void Activate(QWidget* window)
    {
        WaitForFrame(window);
        WmActivate(window);
        EXPECT_WAIT(window->isActiveWindow());
    }

    static QWidget* ActiveWindowOfKind(OSType kind)
    {
        if (!VEXIL_WAIT_FOR(BWindowController::FindWindowControllerOfKind(kind) != nullptr))
            return nullptr;
        QWidget* window = BWindowController::FindWindowControllerOfKind(kind)->GetWindowRef();
        Activate(window);
        return window;
    }

    static CChartWindow* OpenActiveChart(const CTickerID& ticker)
    {
        EXPECT_TRUE(OpenChartForTicker(ticker, -1));
        auto* chart = dynamic_cast<CChartWindow*>(BWindowController::FindWindowControllerOfKind(kChartWindowKind));
        if (chart != nullptr)
            Activate(chart->GetWindowRef());
        return chart;
    }

    static CChartView& CurrentView(CChartWindow& chart)
    {
        return *chart.GetChartView(chart.GetSuite().doc.currentChart);
    }

    template <class Item>
    static int32_t CountItems(CChartView& view, BVector<std::shared_ptr<Item>> CChartYAxisRec::*items)
    {
        int32_t count = 0;
        for (const auto& pane : view.GetChart().panes.items)
            for (const auto& axis : pane->axes.items)
                count += int32_t(((*axis).*items).size());
        return count;
    }

    // Opens the menu of the window's bar by keys and goes along the path of item
    // texts, into a submenu at each but the last; answers the menu holding the last
    // item and the item, both nullptr when one is missing or disabled.
    static std::pair<QMenu*, QAction*> WalkToItem(QWidget* window, const QString& title,
                                                  const std::vector<QString>& path)
    {
        QMenu* menu = OpenMenuFromKeyboard(*Bar(window), title);
        for (size_t step = 0; menu != nullptr && step < path.size(); ++step) {
            QAction* item = ItemNamed(*menu, path[step]);
            if (item == nullptr || !item->isEnabled())
                break;
            if (step + 1 == path.size())
                return {menu, item};
            menu = OpenSubmenuWithKeys(*menu, *item);
        }
        XKey(QStringLiteral("Escape Escape Escape Escape"));
        return {nullptr, nullptr};
    }

    // Chooses the item at the end of the path with the keys alone; answers whether it
    // was there and enabled.
    static bool ChooseByKeys(QWidget* window, const QString& title, const std::vector<QString>& path)
    {
        const auto [menu, item] = WalkToItem(window, title, path);
        if (item == nullptr)
            return false;
        ChooseWithKeys(*menu, *item);
        return true;
    }

    // The item of a menu that sends the command; nullptr when none.
    static QAction* ItemWithCommand(QMenu& menu, OSType command)
    {
        for (QAction* action : menu.actions())
            if (action->property("menuItemCommand").toUInt() == command)
                return action;
        return nullptr;
    }

    CTickerID mTicker;
};

// An indicator added and a template saved with the keys alone; the template then
// applied by keys to another ticker's chart brings the indicator, and a layout chosen
// by keys takes the window's cells.
TEST_F(ChartAndEditorKeysDesktopTest, AnIndicatorATemplateAndALayoutAreChosenByKeys)
{
    CChartWindow* chart = OpenActiveChart(mTicker);
    ASSERT_NE(chart, nullptr);
    QWidget* window = chart->GetWindowRef();
    const int32_t before = CountItems(CurrentView(*chart), &CChartYAxisRec::indicators);

    // Window > Add Indicator > Moving Average.
    QMenu* windowMenu = OpenMenuFromKeyboard(*Bar(window), QStringLiteral("Window"));
    ASSERT_NE(windowMenu, nullptr);
    QAction* add = ItemNamed(*windowMenu, QStringLiteral("Add Indicator"));
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->isEnabled());
    QMenu* kinds = OpenSubmenuWithKeys(*windowMenu, *add);
    ASSERT_NE(kinds, nullptr);
    SaveWidgetPicture(kinds, Environment().ArtefactFile("window-add-indicator-menu.png"));
    QAction* average = ItemWithCommand(*kinds, FourCharCode("MovA"));
    ASSERT_NE(average, nullptr);
    ChooseWithKeys(*kinds, *average);
    EXPECT_WAIT(CountItems(CurrentView(*chart), &CChartYAxisRec::indicators) == before + 1);

    // Window > Template > Save Current Chart Settings as a Template..., a name, Return.
    if (CChartInspectorWindow* inspector = CChartInspectorWindow::FindChartInspectorWindow();
        inspector != nullptr && inspector->IsShown())
        inspector->ToggleShown();
    Activate(window);
    ASSERT_TRUE(ChooseByKeys(window, QStringLiteral("Window"),
                             {QStringLiteral("Template"), QStringLiteral("Save Current Chart Settings as a Template...")}));
    ASSERT_WAIT(chart->GetChildSheet() != nullptr);
    QWidget* sheet = chart->GetChildSheet()->GetWindowRef();
    WaitForFrame(sheet);
    ASSERT_WAIT(sheet->isActiveWindow());
    auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("nameField"));
    ASSERT_NE(field, nullptr);
    ASSERT_WAIT(field->hasFocus());
    XKey(QStringLiteral("ctrl+a K e y T p l Return"));
    ASSERT_WAIT(fs::exists(GetDataFolders().templates / "KeyTpl"));
    EXPECT_WAIT(chart->GetChildSheet() == nullptr);
    chart->SetModified(false);
    BWindowController::CloseAllWindows();
    FlushDeferredDeletes();

    // Another ticker's chart takes it from Window > Template.
    CChartWindow* other = OpenActiveChart(KnownPortfolioTicker("OTHR"));
    ASSERT_NE(other, nullptr);
    window = other->GetWindowRef();
    const int32_t plain = CountItems(CurrentView(*other), &CChartYAxisRec::indicators);
    const auto [templates, keyTpl] =
        WalkToItem(window, QStringLiteral("Window"), {QStringLiteral("Template"), QStringLiteral("KeyTpl")});
    ASSERT_NE(keyTpl, nullptr);
    SaveWidgetPicture(templates, Environment().ArtefactFile("window-template-menu.png"));
    ChooseWithKeys(*templates, *keyTpl);
    EXPECT_WAIT(CountItems(CurrentView(*other), &CChartYAxisRec::indicators) == plain + 1);

    // Window > Layout > 2x2; its Zoom to 1x1 shows the key Window > Zoom to 1x1 takes.
    const auto [layouts, twoByTwo] =
        WalkToItem(window, QStringLiteral("Window"), {QStringLiteral("Layout"), QStringLiteral("2x2")});
    ASSERT_NE(twoByTwo, nullptr);
    QAction* zoom = ItemNamed(*layouts, QStringLiteral("Zoom to 1x1"));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->text().section(QLatin1Char('\t'), 1).toStdString(), "Ctrl+1");
    SaveWidgetPicture(layouts, Environment().ArtefactFile("window-layout-menu.png"));
    ChooseWithKeys(*layouts, *twoByTwo);
    EXPECT_WAIT(other->GetSuite().doc.layoutCode == FourCharCode("CL22"));
    EXPECT_WAIT(other->GetSuite().chartViews.size() == 4u);
    SaveWidgetPicture(window, Environment().ArtefactFile("chart-2x2-by-keys.png"));
    other->SetModified(false);
}

// The smaller items: the toolbar's Layout pop-up shows Zoom to 1x1 with its key and
// Ctrl+1 zooms; Window > Show Toolbar, always enabled, steps through the cycle.
TEST_F(ChartAndEditorKeysDesktopTest, TheZoomKeyShowsInTheLayoutPopUpAndTheToolbarItemSteps)
{
    CChartWindow* chart = OpenActiveChart(mTicker);
    ASSERT_NE(chart, nullptr);
    QWidget* window = chart->GetWindowRef();
    BCarbonEvent::ProcessCommand(FourCharCode("CL12"));

    // The pop-up, shown with a click, read and closed.
    QString zoomKey;
    QWidget* item = chart->GetToolbarItem(CChartWindow::kLayoutToolbarItem).GetView();
    // On a small screen the inspector may lie over the toolbar: a user closes it first.
    if (CChartInspectorWindow* inspector = CChartInspectorWindow::FindChartInspectorWindow();
        inspector != nullptr && inspector->IsShown()) {
        inspector->ToggleShown();
        Activate(window);
    }
    ClickAndAnswerPopUp(item->mapToGlobal(item->rect().center()), [&](QMenu& menu) {
        if (QAction* zoom = ItemWithCommand(menu, FourCharCode("CZm1")))
            zoomKey = zoom->text().section(QLatin1Char('\t'), 1);
        SaveWidgetPicture(&menu, Environment().ArtefactFile("toolbar-layout-popup.png"));
        menu.close();
    });
    EXPECT_EQ(zoomKey.toStdString(), "Ctrl+1");
    Activate(window);
    XKey(QStringLiteral("ctrl+1"));
    EXPECT_WAIT(chart->GetSuite().doc.zoomedToOne != 0);
    XKey(QStringLiteral("ctrl+1"));
    EXPECT_WAIT(chart->GetSuite().doc.zoomedToOne == 0);

    // Each choice of Window > Show Toolbar by keys is one step: labels, icons only,
    // hidden, icons only, labels.
    ASSERT_EQ(chart->GetHeaderHeight(), 56);
    struct Step
    {
        const char* text;
        int16_t height;
    };
    const Step steps[] = {{"Hide Toolbar Labels", 40}, {"Hide Toolbar", 0}, {"Show Toolbar", 40},
                          {"Show Toolbar Labels", 56}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        QMenu* menu = OpenMenuFromKeyboard(*Bar(window), QStringLiteral("Window"));
        ASSERT_NE(menu, nullptr);
        QAction* toolbar = ItemWithCommand(*menu, FourCharCode("ChTc"));
        ASSERT_NE(toolbar, nullptr);
        EXPECT_TRUE(toolbar->isEnabled());
        EXPECT_EQ(toolbar->text().toStdString(), step.text);
        ChooseWithKeys(*menu, *toolbar);
        EXPECT_WAIT(chart->GetHeaderHeight() == step.height);
        SaveWidgetPicture(window, Environment().ArtefactFile(std::string("chart-toolbar-") +
                                                              std::to_string(step.height) + ".png"));
    }
    chart->SetModified(false);
}

// A stock of count daily lines that the quote database and the VadovuRuroze know.
CTickerID LongQuoteFile(const char* text, int32_t count)
{
    const CTickerID ticker = KnownPortfolioTicker(text);
    QFileWriteHandle writer(ticker);
    for (int32_t day = 3; day <= count; ++day) {
        CQuoteLineRec line;
        line.date = 3793305600u + uint32_t(day) * 86400u;
        line.open = line.high = line.low = line.close = BPrice::FromDouble(10 + day);
        writer.GetFile().lines.InsertLine(line);
    }
    return ticker;
}

// The quote editor's Audit, adjustment and Edit Specs are items of the Quotes menu,
// each chosen with the keys alone.
TEST_F(ChartAndEditorKeysDesktopTest, TheQuoteEditorsToolsAreChosenFromTheQuotesMenuByKeys)
{
    CQuotesWindow::OpenForTicker(mTicker);
    QWidget* window = ActiveWindowOfKind(kQuotesWindowKind);
    ASSERT_NE(window, nullptr);
    auto* editor = static_cast<CQuotesWindow*>(BWindowController::FindWindowControllerOfKind(kQuotesWindowKind));
    struct Case
    {
        const char* item;
        OSType sheet;
    };
    const Case cases[] = {{"Split...", FourCharCode("SplQ")}, {"Edit Quote File Specs...", FourCharCode("EdtQ")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Activate(window);
        ASSERT_TRUE(ChooseByKeys(window, QStringLiteral("Quotes"), {QString::fromLatin1(c.item)}));
        ASSERT_WAIT(editor->GetChildSheet() != nullptr && editor->GetChildSheet()->GetKind() == c.sheet);
        QWidget* sheet = editor->GetChildSheet()->GetWindowRef();
        WaitForFrame(sheet);
        SaveWidgetPicture(sheet, Environment().ArtefactFile(std::string("quote-editor-sheet-") +
                                                             std::to_string(c.sheet) + ".png"));
        ASSERT_WAIT(sheet->isActiveWindow());
        XKey(QStringLiteral("Escape"));
        ASSERT_WAIT(editor->GetChildSheet() == nullptr);
    }
    Activate(window);
    ASSERT_TRUE(ChooseByKeys(window, QStringLiteral("Quotes"), {QStringLiteral("Audit Quote Files")}));
    EXPECT_WAIT(BWindowController::FindWindowControllerOfKind(kAuditWindowKind) != nullptr);
}

// A row removed, then Ctrl+Z: the row is back, selected and in view.
TEST_F(ChartAndEditorKeysDesktopTest, UndoBringsARemovedQuoteRowBackIntoView)
{
    constexpr int32_t kLines = 80;
    const CTickerID ticker = LongQuoteFile("LONG", kLines);
    CQuotesWindow::OpenForTicker(ticker);
    QWidget* window = ActiveWindowOfKind(kQuotesWindowKind);
    ASSERT_NE(window, nullptr);
    auto* editor = static_cast<CQuotesWindow*>(BWindowController::FindWindowControllerOfKind(kQuotesWindowKind));
    auto* rows = window->findChild<QAbstractItemView*>(QStringLiteral("lines"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->model()->rowCount(), kLines);
    struct Case
    {
        int row;
        const char* awayKey;   // pressed after the removal; nullptr: none
    };
    const Case cases[] = {{kLines - 1, nullptr}, {kLines - 2, nullptr}, {1, "ctrl+End"}, {kLines - 2, "ctrl+Home"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Activate(window);
        const QModelIndex chosen = rows->model()->index(c.row, 0);
        rows->scrollTo(chosen);
        XClick(rows->viewport()->mapToGlobal(rows->visualRect(chosen).center()));
        ASSERT_WAIT(rows->selectionModel()->selectedRows().size() == 1 && rows->selectionModel()->isSelected(chosen));
        XKey(QStringLiteral("Delete"));
        ASSERT_WAIT(editor->GetAlertSheet() != nullptr);
        XKey(QStringLiteral("Return"));
        ASSERT_WAIT(rows->model()->rowCount() == kLines - 1);
        // The keys come back to the editor once the sheet has gone, a moment after
        // the removal.
        ASSERT_WAIT(editor->GetAlertSheet() == nullptr && window->isActiveWindow());
        if (c.awayKey != nullptr) {
            Activate(window);
            XKey(QString::fromLatin1(c.awayKey));
            ASSERT_WAIT(!rows->viewport()->rect().intersects(
                rows->visualRect(rows->model()->index(std::min(c.row, kLines - 2), 0))));
        }
        XKey(QStringLiteral("ctrl+z"));
        ASSERT_WAIT(rows->model()->rowCount() == kLines);
        const QModelIndex restored = rows->model()->index(c.row, 0);
        EXPECT_WAIT(rows->selectionModel()->isSelected(restored));
        EXPECT_WAIT(rows->viewport()->rect().contains(rows->visualRect(restored)))
            << rows->visualRect(restored).top() << " in a viewport " << rows->viewport()->height() << " high";
    }
    SaveWidgetPicture(window, Environment().ArtefactFile("quote-editor-undo-in-view.png"));
}

} // namespace
} // namespace vexil::test
