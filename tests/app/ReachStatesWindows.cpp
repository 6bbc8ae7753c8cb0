// The states the reach tests put the windows in before using their senders, as a
// user puts them there: a row clicked, an item selected, a scan run, a Batch
// Systems test with its system. Main thread only.
#include "tests/app/ReachStates.h"

#include "app/ui/CFileBrowserWindow.h"
#include "charts/CChartItemPrefs.h"
#include "charts/ChartWindowLayouts.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindow.h"
#include "foundation/BFile.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CSystemTestItemRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/TradingSystemDocument.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "quotes/CBatchTickerSelectionRec.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/ui/CCreateQuoteFile.h"
#include "scans/CDatabaseScanSpecRec.h"
#include "scans/ui/CDatabaseScanWindow.h"
#include "scans/ui/CFunctionLibraryWindow.h"
#include "systemtest/ui/CSystemTestResultsWindow.h"
#include "systemtest/ui/CSystemTestSpecWindow.h"
#include "tests/charts/ui/ChartWindowFixture.h"
#include "tests/scans/DatabaseScanTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"
#include "ui/BBrowser.h"
#include "ui/BCarbonEvent.h"
#include "ui/BEditText.h"
#include "ui/BSegmentedControl.h"
#include "ui/TBrowser.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>

namespace vexil::test {
namespace {

// A click on the row of the list, as a user chooses it; whether it is selected then.
bool ClickRow(BBrowser& list, int row)
{
    auto* view = qobject_cast<QAbstractItemView*>(list.GetControlRef());
    if (view == nullptr || view->model() == nullptr || view->model()->rowCount() <= row)
        return false;
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
    return list.GetSelectedCount() > 0;
}

// The command given to the window as its control or key gives it; whether it was taken.
bool Give(BWindowController& controller, OSType code)
{
    HICommand command;
    command.commandID = code;
    const OSStatus status = controller.HandleCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), command);
    QCoreApplication::processEvents();
    return status != kEventNotHandledErr;
}

// The file browser inside the folder it had selected, as a double-click opens it.
bool OpenTheSelectedFolder(BWindowController& controller)
{
    auto& browser = dynamic_cast<CFileBrowserWindow&>(controller);
    const std::filesystem::path folder = browser.GetRootFolder() / "Reach";
    browser.GoToFolder(folder);
    QCoreApplication::processEvents();
    return browser.GetCurrentFolder() == folder;
}

bool ClickTheFirstFunction(BWindowController& controller)
{
    auto& library = dynamic_cast<CFunctionLibraryWindow&>(controller);
    return ClickRow(const_cast<TBrowser<CFunctionLibraryRec>&>(library.GetList()), 0);
}

bool TypeATicker(BWindowController& controller)
{
    BEditText& ticker = dynamic_cast<CCreateQuoteFile&>(controller).GetTickerField();
    auto* field = qobject_cast<QLineEdit*>(ticker.GetControlRef());
    if (field == nullptr)
        return false;
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("NEWQ"));
    QCoreApplication::processEvents();
    return !field->text().isEmpty();
}

bool ChooseTheFormulaCriterion(BWindowController& controller)
{
    dynamic_cast<CDatabaseScanWindow&>(controller).ChooseCriterion(kScanCustomFormula);
    QCoreApplication::processEvents();
    return true;
}

// A scan ready to run: a formula typed, the fixture's security chosen (as the
// securities sheet gives it) and the month of its quotes as the dates.
bool ReadyAScan(BWindowController& controller, const CTickerID& ticker)
{
    auto& scan = dynamic_cast<CDatabaseScanWindow&>(controller);
    ChooseTheFormulaCriterion(scan);
    QWidget* window = scan.GetWindowRef();
    auto* formula = window->findChild<QPlainTextEdit*>(QStringLiteral("formulaEditor"));
    auto* begin = window->findChild<QLineEdit*>(QStringLiteral("beginDate"));
    auto* end = window->findChild<QLineEdit*>(QStringLiteral("endDate"));
    if (formula == nullptr || begin == nullptr || end == nullptr)
        return false;
    formula->setFocus();
    QTest::keyClicks(formula, QStringLiteral("C > 1"));
    CBatchTickerSelectionRec selection;
    selection.kind = CBatchTickerSelectionRec::kExplicitList;
    selection.tickers.Insert(ticker);
    scan.TakeSelection(selection);
    begin->setText(QStringLiteral("3/1/24"));
    end->setText(QStringLiteral("3/31/24"));
    QCoreApplication::processEvents();
    return true;
}

// The chart showing the fixture's security: its navigator row chosen if the chart
// opened on none.
CChartView* ChartTheSecurity(BWindowController& controller)
{
    auto* chart = dynamic_cast<CChartWindow*>(&controller);
    CChartView* view = chart == nullptr ? nullptr : chart->GetChartView(0);
    if (view == nullptr)
        return nullptr;
    if (view->GetChart().ticker.IsEmpty())
        chart->GetNavigatorList().SelectItem(1, true);
    QCoreApplication::processEvents();
    return view->GetChart().ticker.IsEmpty() ? nullptr : view;
}

// The chart's first part of the kind selected, as Tab selects the next (the axes
// and panes come before the plots).
bool SelectInTheChart(BWindowController& controller, int32_t kind)
{
    CChartView* view = ChartTheSecurity(controller);
    for (int tab = 0; view != nullptr && tab < 12 && view->GetSelectionKind() != kind; ++tab)
    {
        view->SelectNextItem(false);
        QCoreApplication::processEvents();
    }
    return view != nullptr && view->GetSelectionKind() == kind;
}

bool SelectAChartItem(BWindowController& controller)
{
    return SelectInTheChart(controller, kChartSelectIndicator);
}

// A second pane: an indicator of its own pane added from the Indicators menu's code.
bool AddAPane(BWindowController& controller)
{
    CChartView* view = ChartTheSecurity(controller);
    return view != nullptr && Give(controller, FourCharCode("RSIn")) && view->GetChart().panes.size() == 2;
}

// The selected indicator's settings saved under a name, as Save Current Settings…
// saves them: the settings menus then list the name.
bool SaveTheSelectedSettings(BWindowController& controller)
{
    CChartView* view = ChartTheSecurity(controller);
    if (view == nullptr || view->GetSelectedSpec() == nullptr)
        return false;
    CChartItemPrefs::SaveIndicatorSetting(view->GetSelectionIdentity(), BCFString("Reach"), view->GetSelectedSpec());
    return true;
}

// A trend line drawn with the trend-line tool by a press, a drag and a release in the
// price pane; the new line is then the selection.
bool DrawATrendLine(BWindowController& controller)
{
    CChartView* view = ChartTheSecurity(controller);
    if (view == nullptr || !Give(controller, FourCharCode("LSTL")) || view->GetToolMode() != 2)
        return false;
    QWidget* body = view->GetPaneViews().items[0].bodyClick->GetView();
    const QPoint start(body->width() / 3, body->height() / 2);
    const QPoint end(body->width() * 2 / 3, body->height() / 3);
    // The tool follows the mouse in a loop of its own: the drag arrives while it runs,
    // and the press returns once the release has ended the loop.
    ScriptWhilePressed(body, {[=] { SendChartMouse(body, QEvent::MouseMove, (start + end) / 2, Qt::LeftButton); },
                              [=] { SendChartMouse(body, QEvent::MouseMove, end, Qt::LeftButton); },
                              [=] { SendChartMouse(body, QEvent::MouseButtonRelease, end, Qt::NoButton); }});
    SendChartMouse(body, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // On a loaded machine the steps may still be running.
    return QTest::qWaitFor([view] { return view->GetSelectionKind() == kChartSelectLineStudy; }, 5000);
}

// A saved custom indicator added as its Indicators menu item adds it, then selected.
bool AddACustomIndicator(BWindowController& controller)
{
    CChartView* view = ChartTheSecurity(controller);
    if (view == nullptr)
        return false;
    const std::filesystem::path folder = GetDataFolders().customIndicators;
    std::filesystem::create_directories(folder);
    if (!std::filesystem::exists(folder / "Reach"))
    {
        CCustomIndicatorSpec spec;
        spec.SetFormulaText(BCFString("C"));
        BFile file(folder, BCFString("Reach"));
        SaveCustomIndicatorDocument(file, spec, CCustomIndicatorWindowStateRec());
    }
    const std::filesystem::path document = folder / "Reach";
    view->AddIndicatorByType(int32_t(FourCharCode("CstI")), &document);
    QCoreApplication::processEvents();
    for (int tab = 0; tab < 20; ++tab)
    {
        if (view->GetSelectionKind() == kChartSelectIndicator &&
            view->GetSelectionIdentity().typeCode == int32_t(FourCharCode("CstI")))
            return true;
        view->SelectNextItem(false);
        QCoreApplication::processEvents();
    }
    return false;
}

// A portfolio file as far as a reference to it reads: its header, no rows.
bool SaveAPortfolio()
{
    const std::filesystem::path file = GetDataFolders().portfolios / "Reach";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    const char header[20] = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'p', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    out.write(header, sizeof header);
    return bool(out);
}

// The inspector showing the chart's selected item, that chart's and no other: a
// selection a state makes may arrive in the inspector on a later turn.
bool InspectorShowsTheSelection(CChartInspectorWindow& inspector, BWindowController& chart)
{
    CChartView* view = ChartTheSecurity(chart);
    return view != nullptr && view->GetSelectionKind() != 0 && QTest::qWaitFor([&inspector, view] {
               return inspector.GetChartView() == view->GetView() &&
                      inspector.GetItemKind() == uint32_t(view->GetSelectionKind()) &&
                      inspector.GetItemID() == uint32_t(view->GetSelectionId());
           });
}

// Window > Show Inspector first (unless the inspector is shown already: the item
// would hide it), then the chart brought to the front as a user does (through the
// window manager on a desktop, once the inspector is on screen) and put in the
// state, which the inspector follows as it does the user's selection.
bool WithTheInspector(BWindowController& chart, bool (*state)(BWindowController&))
{
    auto* inspector =
        dynamic_cast<CChartInspectorWindow*>(BWindowController::FindWindowControllerOfKind(kChartInspectorKind));
    if (inspector == nullptr || !inspector->IsShown())
    {
        BCarbonEvent::ProcessCommand(FourCharCode("CIns"));
        QCoreApplication::processEvents();
        inspector =
            dynamic_cast<CChartInspectorWindow*>(BWindowController::FindWindowControllerOfKind(kChartInspectorKind));
    }
    return inspector != nullptr && inspector->IsShown() && BringToFront(chart.GetWindowRef()) && state(chart) &&
           InspectorShowsTheSelection(*inspector, chart);
}

// A new chart brought in front of the inspector and put in the state: the inspector
// shows its selected item.
bool ShowAnItemOfANewChart(BWindowController& controller, bool (*state)(BWindowController&))
{
    auto& inspector = dynamic_cast<CChartInspectorWindow&>(controller);
    BCarbonEvent::ProcessCommand(FourCharCode("NwCS"));
    QCoreApplication::processEvents();
    BWindowController* chart = BWindowController::FindWindowControllerOfKind(kChartWindowKind);
    return chart != nullptr && BringToFront(chart->GetWindowRef()) && state(*chart) &&
           InspectorShowsTheSelection(inspector, *chart);
}

// Whether a shown control of the window sends the code.
bool ShowsAControlSending(BWindowController& controller, OSType code)
{
    for (QWidget* widget : controller.GetWindowRef()->findChildren<QWidget*>())
        if (widget->isVisible() && widget->property("commandID").value<uint32_t>() == code)
            return true;
    return false;
}

// A scan begun with its main button's code: the button then cancels it. The run
// is held until its Cancel or the window's closing ends it, so it is still running
// however soon the one security would be scanned.
bool BeginAScan(BWindowController& controller, const CTickerID& ticker)
{
    HoldScanRuns(dynamic_cast<CDatabaseScanWindow&>(controller).GetEngine());
    return ReadyAScan(controller, ticker) && Give(controller, FourCharCode("RunS")) &&
           ShowsAControlSending(controller, FourCharCode("CncR"));
}

// A scan run to its end: the main button then shows the hits.
bool RunAScan(BWindowController& controller, const CTickerID& ticker)
{
    return ReadyAScan(controller, ticker) && Give(controller, FourCharCode("RunS")) &&
           QTest::qWaitFor([&controller] { return ShowsAControlSending(controller, FourCharCode("ShwH")); }, 10000);
}

// A trading system in the database, for the menus that list them.
void SaveATradingSystem()
{
    const std::filesystem::path folder = GetDataFolders().tradingSystems;
    if (std::filesystem::exists(folder / "Reach.tradingsystem"))
        return;
    CTradingSystemRec system;
    system.EnterLongFormula = BCFString("C > 1");
    BFile file(folder, BCFString("Reach.tradingsystem"));
    SaveTradingSystemDocument(file, system, CTradingSystemWindowStateRec());
}

// The test type chosen from its pop-up, as a user chooses it.
bool ChooseTheTestType(BWindowController& controller, int type)
{
    auto* popup = controller.GetWindowRef()->findChild<QComboBox*>(QStringLiteral("testType"));
    if (popup == nullptr || popup->count() < type)
        return false;
    popup->setCurrentIndex(type - 1);
    emit popup->activated(type - 1);
    QCoreApplication::processEvents();
    return popup->currentIndex() == type - 1;
}

} // namespace

// The states of the windows that are not the quote tools' or the portfolio's.
std::vector<ReachState> WindowReachStates(std::string_view window, const CTickerID& ticker)
{
    if (window == "file-browser")
        return {{"inside a folder", &OpenTheSelectedFolder},
                {"the portfolios database shown", [](BWindowController& c) { return Give(c, FourCharCode("FBPM")); }},
                {"the trading systems database shown",
                 [](BWindowController& c) { return Give(c, FourCharCode("FBSY")); }}};
    if (window == "function-library")
        return {{"a function clicked", &ClickTheFirstFunction}};
    if (window == "create-quote-file")
        return {{"a ticker typed", &TypeATicker}};
    if (window == "chart")
        return {{"a security charted", [](BWindowController& c) { return ChartTheSecurity(c) != nullptr; }},
                {"an item selected", &SelectAChartItem},
                {"an item copied",
                 [](BWindowController& c) { return SelectAChartItem(c) && Give(c, FourCharCode("copy")); }},
                {"an item removed",
                 [](BWindowController& c) { return SelectAChartItem(c) && Give(c, FourCharCode("clea")); }},
                {"an item removed and put back",
                 [](BWindowController& c) {
                     return SelectAChartItem(c) && Give(c, FourCharCode("clea")) && Give(c, FourCharCode("undo"));
                 }},
                {"a second pane added", &AddAPane},
                {"a second pane added, the first maximised",
                 [](BWindowController& c) {
                     return AddAPane(c) && SelectInTheChart(c, kChartSelectPane) && Give(c, FourCharCode("CPnM"));
                 }},
                {"an item selected, the inspector open",
                 [](BWindowController& c) { return WithTheInspector(c, &SelectAChartItem); }},
                {"an item selected, its settings saved, the inspector open",
                 [](BWindowController& c) {
                     return WithTheInspector(c, [](BWindowController& chart) {
                         return SelectAChartItem(chart) && SaveTheSelectedSettings(chart);
                     });
                 }},
                {"a trend line drawn, the inspector open",
                 [](BWindowController& c) { return WithTheInspector(c, &DrawATrendLine); }},
                {"a custom indicator added, the inspector open",
                 [](BWindowController& c) { return WithTheInspector(c, &AddACustomIndicator); }},
                {"a template saved",
                 [](BWindowController& c) {
                     const std::filesystem::path templates = GetDataFolders().templates;
                     std::filesystem::create_directories(templates);
                     return dynamic_cast<CChartWindow&>(c).SaveTemplate(BCFString("Reach"), templates);
                 }},
                {"a portfolio saved", [](BWindowController&) { return SaveAPortfolio(); }},
                {"the line-study tool chosen",
                 [](BWindowController& c) {
                     return Give(c, FourCharCode("LSTL")) &&
                            dynamic_cast<CChartWindow&>(c).GetToolControl().GetValue() == 2;
                 }},
                {"the toolbar hidden", [](BWindowController& c) { return Give(c, FourCharCode("ChTh")); }},
                {"two charts side by side",
                 [](BWindowController& c) { return Give(c, vexil::GetLayoutCodes()[1]); }}};
    if (window == "system-test-results")
        return {{"a row clicked", [](BWindowController& c) {
                     return ClickRow(dynamic_cast<CSystemTestResultsWindow&>(c).GetList(), 0);
                 }}};
    if (window == "chart-inspector")
        return {{"an item of a chart selected",
                 [](BWindowController& c) { return ShowAnItemOfANewChart(c, &SelectAChartItem); }},
                {"an item of a chart selected, its settings saved",
                 [](BWindowController& c) {
                     return ShowAnItemOfANewChart(
                         c, [](BWindowController& chart) {
                             return SelectAChartItem(chart) && SaveTheSelectedSettings(chart);
                         });
                 }},
                {"a trend line of a chart selected",
                 [](BWindowController& c) { return ShowAnItemOfANewChart(c, &DrawATrendLine); }},
                {"a custom indicator of a chart selected",
                 [](BWindowController& c) { return ShowAnItemOfANewChart(c, &AddACustomIndicator); }}};
    if (window == "scan")
        return {{"the custom formula criterion chosen", &ChooseTheFormulaCriterion},
                {"a scan running", [ticker](BWindowController& c) { return BeginAScan(c, ticker); }},
                {"a scan finished", [ticker](BWindowController& c) { return RunAScan(c, ticker); }}};
    if (window == "system-test")
        return {{"a Batch Tickers test", [](BWindowController& c) { return ChooseTheTestType(c, kTestBatchTickers); }},
                {"a Batch Systems test, a trading system saved",
                 [](BWindowController& c) {
                     SaveATradingSystem();
                     return ChooseTheTestType(c, kTestBatchSystems);
                 }},
                // As its Add System menu adds it (which the state before shows working).
                {"a Batch Systems test, a trading system added", [](BWindowController& c) {
                     SaveATradingSystem();
                     if (!ChooseTheTestType(c, kTestBatchSystems))
                         return false;
                     auto& test = dynamic_cast<CSystemTestSpecWindow&>(c);
                     test.AddTradingSystems(vexil::kAddTestedSystemCommand,
                                            GetDataFolders().tradingSystems / "Reach.tradingsystem");
                     QCoreApplication::processEvents();
                     return test.GetSpec().Scope.TradingSystems.GetCount() == 1;
                 }}};
    return {};
}

} // namespace vexil::test
