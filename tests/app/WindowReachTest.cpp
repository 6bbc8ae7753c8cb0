// Which commands a user reaches in each kind of window: every code of the table kept
// beside a window's dispatch is taken by that dispatch, and is sent by something the
// user reaches in the window (the menu bar, a toolbar item or its menu, a control of
// the form, a contextual menu) or named with its reason. Pop-up menus are opened
// through the pop-up seam, so that nothing waits for a person.
#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "app/CommandReach.h"
#include "app/MainNib.h"
#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/FileBrowserWindowCommandTable.h"
#include "charts/ui/CChartWindow.h"
#include "charts/ui/ChartWindowCommandTable.h"
#include "containers/BVector.h"
#include "download/ui/CDialDataWindow.h"
#include "download/ui/DialDataWindowCommandTable.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "inspector/ui/ChartInspectorWindowCommandTable.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "portfolio/ui/PortfolioWindowCommandTable.h"
#include "quotes/ui/CVadovuRurozeWindow.h"
#include "quotes/ui/VadovuRurozeWindowCommandTable.h"
#include "scans/ui/CCustomIndicatorWindow.h"
#include "scans/ui/CDatabaseScanWindow.h"
#include "scans/ui/CustomIndicatorWindowCommandTable.h"
#include "scans/ui/DatabaseScanWindowCommandTable.h"
// The notes, create-quote-file, quote-file audit and function library windows.
#include "quotes/ui/CNotesWindow.h"
#include "quotes/ui/CQuoteFileAuditWindow.h"
#include "quotes/ui/CreateQuoteFileCommandTable.h"
#include "quotes/ui/NotesWindowCommandTable.h"
#include "quotes/ui/QuoteFileAuditWindowCommandTable.h"
#include "scans/ui/CFunctionLibraryWindow.h"
#include "scans/ui/FunctionLibraryWindowCommandTable.h"
#include "systemtest/ui/CSystemTestResultsWindow.h"
#include "indicators/CSystemTestItemRec.h"
#include "systemtest/ui/CSystemTestSpecWindow.h"
#include "systemtest/ui/CTradingSystemWindow.h"
#include "systemtest/ui/SystemTestResultsWindowCommandTable.h"
#include "systemtest/ui/SystemTestSpecWindowCommandTable.h"
#include "systemtest/ui/TradingSystemWindowCommandTable.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/app/PopUpMenuTestSupport.h"
#include "tests/app/ReachStates.h"
#include "tests/app/SavedResultsWindow.h"
#include "foundation/BFile.h"
#include "indicators/CSystemTestItemSummaryRec.h"
#include "quotes/CDataFoldersRec.h"
#include "systemtest/SystemTestResultsDocument.h"
#include "tests/app/SenderSweep.h"
#include "ui/BControl.h"
#include "ui/BImageButtonView.h"
#include "ui/BPopupMenu.h"
#include "ui/BToolbarHeaderView.h"
#include "ui/BToolbarItemView.h"
#include "ui/BViewController.h"
#include "ui/NavDialogScript.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The file-database editors and the quote editor.
#include "app/ui/CFileDBEditorWindow.h"
#include "app/ui/TickerCommands.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CTickerMappingDB.h"
#include "quotes/ui/CHolidaysWindow.h"
#include "quotes/ui/CMappingsWindow.h"
#include "quotes/ui/CNotesWindow.h"
#include "quotes/ui/CQuotesWindow.h"
#include "quotes/ui/HolidaysWindowCommandTable.h"
#include "quotes/ui/MappingsWindowCommandTable.h"
#include "quotes/ui/QuotesWindowCommandTable.h"
#include "textimport/CUTISpecsDB.h"
#include "textimport/ui/CUTISettingsWindow.h"
#include "textimport/ui/UTISettingsWindowCommandTable.h"
#include "ui/BrowserEditCommands.h"
#include "tests/foundation/CalendarDay.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QLineEdit>

// The batch processes, preferences, welcome and upgrade windows.
#include "app/ApplicationHooks.h"
#include "app/CPrefsWindow.h"
#include "app/CWelcomeWindow.h"
#include "app/PrefsWindowCommandTable.h"
#include "app/WelcomeWindowCommandTable.h"
#include "scans/ui/BatchProcessesWindowCommandTable.h"
#include "scans/ui/CBatchProcessesWindow.h"
#include "upgrade/ui/CUpgradeWindow.h"
#include "upgrade/ui/UpgradeWindowCommandTable.h"

#include <functional>

// The import queue, the import log, the download log and the import document window.
#include "download/ui/DialDataLogWindowCommandTable.h"
#include "tests/app/ImportDocumentWindow.h"
#include "textimport/CUTIQueue.h"
#include "textimport/ui/CUTIDocumentWindow.h"
#include "textimport/ui/CUTILogWindow.h"
#include "textimport/ui/CUTIQueueWindow.h"
#include "textimport/ui/UTIDocumentWindowCommandTable.h"
#include "textimport/ui/UTILogWindowCommandTable.h"
#include "textimport/ui/UTIQueueWindowCommandTable.h"

namespace vexil::test {
namespace {

std::string CodeName(OSType code)
{
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// One kind of window: the command that opens it and the table beside its dispatch.
struct WindowKindCase
{
    OSType open;
    const char* name;
    OSType kind;
    std::span<const OSType> (*codes)();
    // Opens a window that no command opens by itself (0 for open then).
    BWindowController* (*make)() = nullptr;
    // Sets the window up before each code, for a dispatch that takes a code only
    // when its own state allows it (a selection).
    void (*prepare)(BWindowController&) = nullptr;
};

// The file browser at the root of the charts database, a folder there selected: the
// commands that need a selection take it.
void SelectAFolderInTheBrowser(BWindowController& controller)
{
    auto& browser = dynamic_cast<CFileBrowserWindow&>(controller);
    browser.SetMode(FourCharCode("FBCM"));
    const std::filesystem::path root = browser.GetRootFolder();
    std::filesystem::create_directories(root / "Reach");
    browser.GoToFolder(root);
    browser.RefreshFolder();
    browser.GetList().SelectNames(BVector<BCFString>(std::vector<BCFString>{BCFString("Reach")}, 1), 0);
}

// The welcome window, its starter button handing the starter data to nothing: the
// sweep's click is to end the window, not to import into the test's database.
BWindowController* OpenWelcomeWithoutStarterImport()
{
    SetDocumentHook(hook::kOpenStarterData, [](const std::filesystem::path&) {});
    BCarbonEvent::ProcessCommand(kWelcomeWindowKind);
    return BWindowController::FindWindowControllerOfKind(kWelcomeWindowKind);
}

// A system-test results window on a saved run that tested the fixture's security:
// its row is there to chart and copy.
BWindowController* OpenResultsOfOneSecurity()
{
    const std::filesystem::path folder = GetDataFolders().systemTests;
    if (!std::filesystem::exists(folder / "One Security.systest"))
    {
        SystemTestResultsDocument run;
        run.Spec.TestType = kTestBatchTickers;
        run.TestedItems.items.push_back(std::make_shared<CSystemTestItemSummaryRec>(0, PortfolioTicker("ACME")));
        BFile out(folder, BCFString("One Security.systest"));
        run.Save(out);
    }
    CSystemTestResultsWindow::OpenWindow(folder / "One Security.systest");
    return BWindowController::FindWindowControllerOfKind(kSystemTestResultsKind);
}

// An import that an earlier Start Import began ends with its queue, so that no job
// runs on while the next code is given; the next command makes the queue anew.
void EndTheImportOfAnEarlierCode(BWindowController&)
{
    CUTIQueue::StopQueue();
}

const WindowKindCase kKinds[] = {
    {FourCharCode("NwCS"), "chart", kChartWindowKind, &GetChartWindowCommands},
    {FourCharCode("NewP"), "portfolio", kPortfolioWindowKind, &GetPortfolioWindowCommands},
    {FourCharCode("TKPK"), "vadovururoze", kVadovuRurozeWindowKind, &GetVadovuRurozeWindowCommands},
    {FourCharCode("DIDA"), "download", kDialDataWindowKind, &GetDialDataWindowCommands},
    {FourCharCode("NwCI"), "custom-indicator", kCustomIndicatorWindowKind, &GetCustomIndicatorWindowCommands},
    {FourCharCode("NwSc"), "scan", kDatabaseScanWindowKind, &GetDatabaseScanWindowCommands},
    {FourCharCode("NwTS"), "trading-system", kTradingSystemWindowKind, &GetTradingSystemWindowCommands},
    {FourCharCode("NwST"), "system-test", kSystemTestSpecKind, &GetSystemTestSpecWindowCommands},
    {FourCharCode("SVFl"), "file-browser", kFileBrowserWindowKind, &GetFileBrowserWindowCommands, nullptr,
     &SelectAFolderInTheBrowser},
    {FourCharCode("CIns"), "chart-inspector", kChartInspectorKind, &GetChartInspectorWindowCommands},
    {0, "system-test-results", kSystemTestResultsKind, &GetSystemTestResultsWindowCommands, &OpenResultsOfOneSecurity},
    // The notes, create-quote-file, quote-file audit and function library windows.
    {FourCharCode("NotW"), "notes", kNotesWindowKind, &GetNotesWindowCommands},
    {FourCharCode("CrQF"), "create-quote-file", FourCharCode("CrQF"), &GetCreateQuoteFileCommands},
    {FourCharCode("AudQ"), "quote-file-audit", kAuditWindowKind, &GetQuoteFileAuditWindowCommands},
    {FourCharCode("FNLI"), "function-library", kFunctionLibraryWindowKind, &GetFunctionLibraryWindowCommands},
    // The batch processes, preferences, welcome and upgrade windows.
    {FourCharCode("BPRO"), "batch-processes", kBatchProcessesWindowKind, &GetBatchProcessesWindowCommands},
    {FourCharCode("pref"), "preferences", kPrefsWindowKind, &GetPrefsWindowCommands},
    {0, "welcome", kWelcomeWindowKind, &GetWelcomeWindowCommands, &OpenWelcomeWithoutStarterImport},
    {FourCharCode("Upgr"), "upgrade", vexil::kUpgradeWindowKind, &GetUpgradeWindowCommands},
    // The import queue, the import log, the download log and the import document window.
    {FourCharCode("UTIQ"), "import-queue", kUTIQueueWindowKind, &GetUTIQueueWindowCommands},
    {FourCharCode("UTIL"), "import-log", kUTILogWindowKind, &GetUTILogWindowCommands},
    {FourCharCode("DDLg"), "download-log", kDialDataLogKind, &GetDialDataLogWindowCommands},
    {0, "import-document", kUTIDocumentWindowKind, &GetUTIDocumentWindowCommands, &OpenATextFileForImport,
     &EndTheImportOfAnEarlierCode},
};

// Each window's states: as it opens, then the states its users reach, with the
// fixture's security where they need one.
std::vector<ReachState> StatesOf(std::string_view window, const CTickerID& ticker)
{
    std::vector<ReachState> states{{"as opened", nullptr}};
    for (std::vector<ReachState> more : {WindowReachStates(window, ticker), ToolReachStates(window)})
        states.insert(states.end(), more.begin(), more.end());
    return states;
}

class WindowReachTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
        mPopUps = std::make_unique<PopUpRecorder>();
        // A security to chart, quote and list, with more days than a chart shows at
        // once, so that its scroll bar pages.
        mTicker = KnownPortfolioTicker("ACME");
        QFileWriteHandle writer(mTicker);
        for (uint32_t day = 3; day <= 400; ++day)
        {
            CQuoteLineRec line;
            line.date = 3793305600u + day * 86400u;
            line.open = line.high = line.low = line.close = BPrice::FromDouble(10 + day % 7);
            writer.GetFile().lines.InsertLine(line);
        }
    }

    void TearDown() override
    {
        CloseEverything();
        mPopUps.reset();
        AppTest::TearDown();
    }

    BWindowController* Open(const WindowKindCase& c)
    {
        CloseEverything();
        if (c.make != nullptr)
            c.make();
        else
            BCarbonEvent::ProcessCommand(c.open);
        QCoreApplication::processEvents();
        BWindowController* controller = BWindowController::FindWindowControllerOfKind(c.kind);
        if (controller == nullptr || controller->GetWindowRef() == nullptr)
            return nullptr;
        QWidget* window = controller->GetWindowRef();
        window->raise();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return controller;
    }

    void CloseEverything()
    {
        DismissDialogs();
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QCoreApplication::processEvents();
    }

    // Gives the code to the window's dispatch, which must take it; a sheet the code
    // opened is then cancelled, as a user would (while it stands the window takes no
    // other command).
    void GiveAndExpectTaken(BWindowController* controller, OSType kind, OSType code)
    {
        HICommand command;
        command.commandID = code;
        const OSStatus status = controller->HandleCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), command);
        // With nothing done yet there is nothing to undo: the framework leaves the
        // two to the application (the Edit keys test gives them after edits).
        if (code != FourCharCode("undo") && code != FourCharCode("redo"))
        {
            EXPECT_NE(status, kEventNotHandledErr);
        }
        QCoreApplication::processEvents();
        if (BWindowController::FindWindowControllerOfKind(kind) == controller)
        {
            if (controller->GetChildSheet() != nullptr)
                controller->ChildSheetCancel();
            if (controller->GetAlertSheet() != nullptr)
                controller->AlertSheetCancel();
        }
        DismissDialogs();
        QCoreApplication::processEvents();
    }

    // Opens the window afresh with open and puts it in the state; nullptr when either
    // fails.
    static QWidget* OpenIn(const std::function<BWindowController*()>& open, const ReachState& state)
    {
        BWindowController* controller = open();
        if (controller == nullptr || controller->GetWindowRef() == nullptr)
            return nullptr;
        const QPointer<QWidget> window = controller->GetWindowRef();
        if (state.prepare != nullptr && !state.prepare(*controller))
        {
            ADD_FAILURE() << "the window could not be put in the state \"" << state.name << "\"";
            return nullptr;
        }
        QCoreApplication::processEvents();
        return window;
    }

    // Every code of the table has a sender that, used on the window opened afresh by
    // open and put in one of its states, delivers the code once to a handler that
    // takes it; or it is excused, and the excuse's sender does so in the excuse's
    // state. An excuse of a code that works in the window, or of a code the table
    // no longer holds, fails too.
    void ExpectEachCodeWorksOrIsExcused(const char* name, OSType kind, std::span<const OSType> codes,
                                        const std::function<BWindowController*()>& open)
    {
        // The sweep's pop-up seam and watchdog stand alone.
        mPopUps.reset();
        {
            SenderSweep sweep(mAlerts, [this] { return int(TakeSteps().size()); });
            const std::vector<ReachState> states = StatesOf(name, mTicker);
            const std::set<OSType> table(codes.begin(), codes.end());
            std::set<OSType> working;
            std::string tried;
            for (const ReachState& state : states)
            {
                std::set<OSType> wanted;
                std::set_difference(table.begin(), table.end(), working.begin(), working.end(),
                                    std::inserter(wanted, wanted.end()));
                if (wanted.empty())
                    break;
                tried += (tried.empty() ? "" : ", ") + std::string(state.name);
                const std::set<OSType> found =
                    sweep.WorkingCodes([&open, &state] { return OpenIn(open, state); }, wanted);
                working.insert(found.begin(), found.end());
            }
            std::set<OSType> named;
            std::vector<CommandReason> excuses;
            for (const CommandReason& entry : GetCommandsSentIndirectly())
                if (entry.window == kind)
                {
                    named.insert(entry.code);
                    excuses.push_back(entry);
                }
            for (const CommandReason& entry : GetCommandsAwaitingSenders())
                if (entry.window == kind)
                    named.insert(entry.code);
            for (const OSType code : table)
                EXPECT_TRUE(working.count(code) != 0 || named.count(code) != 0)
                    << name << ": " << CodeName(code) << " has no working sender (states: " << tried << ")";
            for (const OSType code : named)
            {
                EXPECT_TRUE(table.count(code) != 0)
                    << name << ": " << CodeName(code) << " is listed but not in the table";
                EXPECT_TRUE(working.count(code) == 0)
                    << name << ": " << CodeName(code) << " is listed but works in the window";
            }
            ShownByState shownByState;
            for (const CommandReason& excuse : excuses)
                ExpectExcuseWorks(sweep, name, states, open, excuse, shownByState);
        }
        mPopUps = std::make_unique<PopUpRecorder>();
    }

    // What a user finds in the windows a state shows, as the excuses look for their
    // senders: each shown window's senders and the columns and selected rows of its
    // lists, each window listed on the state made afresh (listing one window's
    // contextual menus selects what they are for, which another window follows).
    struct ShownWindow
    {
        OSType kind;
        struct List
        {
            // The view's index among the window's widgets.
            int widget;
            std::set<int> selectedRows;
            std::vector<std::string> columns;
        };
        std::vector<List> lists;
        std::vector<Sender> senders;
    };

    // The windows the state shows, listed once for all the excuses of that state:
    // each use of a sender is still made on the state made afresh.
    using ShownByState = std::map<std::string, std::vector<ShownWindow>>;

    static std::vector<ShownWindow> ListShownWindows(SenderSweep& sweep, const std::function<BWindowController*()>& open,
                                                     const ReachState& state)
    {
        std::vector<ShownWindow> shown;
        std::vector<OSType> shownKinds;
        if (OpenIn(open, state) != nullptr)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (BWindowController* controller = BWindowController::FindWindowController(top);
                    controller != nullptr && controller->GetWindowRef() == top && top->isVisible())
                    shownKinds.push_back(controller->GetKind());
        for (const OSType kindOfWindow : shownKinds)
        {
            if (OpenIn(open, state) == nullptr)
                break;
            BWindowController* controller = BWindowController::FindWindowControllerOfKind(kindOfWindow);
            if (controller == nullptr || controller->GetWindowRef() == nullptr)
                continue;
            QWidget* window = controller->GetWindowRef();
            ShownWindow listed{kindOfWindow, {}, {}};
            const QList<QWidget*> asOpened = window->findChildren<QWidget*>();
            // Read before the listing, whose clicks may change the selection.
            for (int index = 0; index < asOpened.size(); ++index)
            {
                auto* view = qobject_cast<QAbstractItemView*>(asOpened[index]);
                if (view == nullptr || !view->isVisibleTo(window) || view->model() == nullptr ||
                    view->selectionModel() == nullptr)
                    continue;
                ShownWindow::List list{index, {}, {}};
                for (const QModelIndex& selected : view->selectionModel()->selectedIndexes())
                    list.selectedRows.insert(selected.row());
                for (int column = 0; column < view->model()->columnCount(); ++column)
                    list.columns.push_back(view->model()->headerData(column, Qt::Horizontal).toString().toStdString());
                listed.lists.push_back(std::move(list));
            }
            listed.senders = sweep.ListSenders(*window);
            // The buttons the sweep leaves alone as choosing a value (a radio
            // group's), clicked as a user chooses.
            // A chosen segment pressed again may pop up a menu (the line-study
            // tool's): its items.
            const QList<QWidget*> widgets = window->findChildren<QWidget*>();
            for (int index = 0; index < widgets.size(); ++index)
            {
                auto* button = qobject_cast<QAbstractButton*>(widgets[index]);
                if (button == nullptr || !button->isCheckable() || !button->isVisibleTo(window) ||
                    !button->isEnabled())
                    continue;
                const std::string className = widgets[index]->metaObject()->className();
                const std::string text = "\"" + button->text().toStdString() + "\"";
                if (!button->isChecked() && !button->text().isEmpty())
                    listed.senders.push_back({Sender::How::kClick, -1, -1, index, className, text, {}, 0});
                if (!button->isChecked())
                    continue;
                const int before = sweep.PopUps().popUps;
                ClickAsTheUserDoes(button);
                if (sweep.PopUps().popUps != before)
                    for (const PopUpItem& item : sweep.PopUps().lastItems)
                        if (item.enabled)
                            listed.senders.push_back(
                                {Sender::How::kPressMenu, -1, -1, index, className, text, item.path, item.command});
                DismissDialogs();
            }
            shown.push_back(std::move(listed));
        }
        return shown;
    }

    // The excuse's sender works where it names: on the window opened afresh and put
    // in the excuse's state, the senders of the shown windows whose description holds
    // the excuse's sender are used in turn, each on a window opened afresh again; one
    // must deliver the code once to a handler that takes it. An excuse's sender that
    // ends in " > " names an item holding a submenu, which sends nothing itself: one
    // of the submenu's items must deliver its own code once to a handler that takes
    // it. One that names a cell's pop-up ("\"Type\" cell's pop-up") is the menu a
    // press on that column's cell of a list's selected row pops up, which the sweep
    // does not list: its item of the code is chosen there.
    static void ExpectExcuseWorks(SenderSweep& sweep, const char* name, const std::vector<ReachState>& states,
                                  const std::function<BWindowController*()>& open, const CommandReason& excuse,
                                  ShownByState& shownByState)
    {
        const std::string what = std::string(name) + ": " + CodeName(excuse.code);
        if (excuse.sender == nullptr)
        {
            ADD_FAILURE() << what << " is excused without the sender a user sends it with";
            return;
        }
        const std::string stateName = excuse.state == nullptr ? states.front().name : excuse.state;
        const auto state = std::find_if(states.begin(), states.end(),
                                        [&stateName](const ReachState& s) { return stateName == s.name; });
        if (state == states.end())
        {
            ADD_FAILURE() << what << "'s state \"" << stateName << "\" is not one of the window's";
            return;
        }
        const std::string_view named = excuse.sender;
        const bool holder = named.size() >= 3 && named.substr(named.size() - 3) == " > ";
        std::vector<std::pair<OSType, Sender>> matching;
        struct CellPopUp
        {
            OSType kind;
            int widget;
            int row;
            int column;
            std::string description;
        };
        std::vector<CellPopUp> cells;
        // Those that say they send the code and do not match, for the reader.
        std::string others;
        auto shown = shownByState.find(stateName);
        if (shown == shownByState.end())
            shown = shownByState.emplace(stateName, ListShownWindows(sweep, open, *state)).first;
        for (const ShownWindow& window : shown->second)
        {
            for (const ShownWindow::List& list : window.lists)
                for (int column = 0; column < int(list.columns.size()); ++column)
                {
                    const std::string description = "\"" + list.columns[size_t(column)] + "\" cell's pop-up";
                    if (description.find(named) != std::string::npos)
                        for (const int row : list.selectedRows)
                            cells.push_back({window.kind, list.widget, row, column, description});
                    else if (named.find("cell's pop-up") != std::string_view::npos)
                        others += "\n  " + description + " (" + std::to_string(list.selectedRows.size()) +
                                  " rows selected)";
                }
            for (const Sender& sender : window.senders)
                if (holder ? sender.command != 0 : sender.command == 0 || sender.command == excuse.code)
                {
                    if (sender.Describe().find(excuse.sender) != std::string::npos)
                        matching.emplace_back(window.kind, sender);
                    else if (sender.command == excuse.code)
                        others += "\n  " + sender.Describe();
                }
        }
        std::string uses;
        for (const auto& [kindOfWindow, sender] : matching)
        {
            if (OpenIn(open, *state) == nullptr)
                break;
            BWindowController* controller = BWindowController::FindWindowControllerOfKind(kindOfWindow);
            if (controller == nullptr || controller->GetWindowRef() == nullptr)
                continue;
            const QPointer<QWidget> window = controller->GetWindowRef();
            const SenderUse use = sweep.Use(*window, sender);
            SenderSweep::CancelWhatWasOpened(window);
            if (use.Works(holder ? sender.command : excuse.code))
                return;
            uses += "\n  " + sender.Describe() + ": " + use.Describe();
        }
        for (const CellPopUp& cell : cells)
        {
            if (OpenIn(open, *state) == nullptr)
                break;
            BWindowController* controller = BWindowController::FindWindowControllerOfKind(cell.kind);
            if (controller == nullptr || controller->GetWindowRef() == nullptr)
                continue;
            const QPointer<QWidget> window = controller->GetWindowRef();
            const QList<QWidget*> widgets = window->findChildren<QWidget*>();
            auto* view = cell.widget < widgets.size() ? qobject_cast<QAbstractItemView*>(widgets[cell.widget]) : nullptr;
            if (view == nullptr)
                continue;
            const OSType code = excuse.code;
            sweep.PopUps().choose = [code](QMenu& menu, MenuModel&) -> QAction* {
                for (QAction* action : menu.actions())
                    if (action->property("menuItemCommand").value<uint32_t>() == code && action->isEnabled())
                        return action;
                return nullptr;
            };
            const SenderUse use = sweep.Watch(*window, [&cell, view] {
                const QRect rect = view->visualRect(view->model()->index(cell.row, cell.column));
                if (!rect.isValid())
                    return false;
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
                return true;
            });
            sweep.PopUps().choose = nullptr;
            SenderSweep::CancelWhatWasOpened(window);
            if (use.Works(code))
                return;
            uses += "\n  " + cell.description + " of row " + std::to_string(cell.row) + ": " + use.Describe();
        }
        ADD_FAILURE() << what << ": no sender \"" << excuse.sender << "\" in the state \"" << stateName
                      << "\" delivers it once to a handler that takes it"
                      << (matching.empty() && cells.empty() ? " (none found)" : uses)
                      << (others.empty() ? "" : "\n other senders of the code:" + others);
    }

    std::unique_ptr<PopUpRecorder> mPopUps;
    CTickerID mTicker;
    // File dialogs and save questions show nothing and wait here.
    NavDialogScript mNavScript;
};

// The dispatch takes every code of its table: none is answered not handled.
TEST_F(WindowReachTest, EachWindowsDispatchTakesEveryCodeOfItsTable)
{
    for (const WindowKindCase& c : kKinds)
    {
        SCOPED_TRACE(c.name);
        BWindowController* controller = Open(c);
        ASSERT_NE(controller, nullptr);
        for (const OSType code : c.codes())
        {
            SCOPED_TRACE(CodeName(code));
            // A code that ended the window (Close) leaves the next to a new one.
            if (BWindowController::FindWindowControllerOfKind(c.kind) != controller)
                controller = Open(c);
            ASSERT_NE(controller, nullptr);
            if (c.prepare != nullptr)
                c.prepare(*controller);
            GiveAndExpectTaken(controller, c.kind, code);
        }
    }
}

// A code that no sender in reach delivers to a handler that takes it, in one of the
// window's states, and that neither list names fails here; so does a list entry of a
// code the window's table no longer holds, or whose sender does not work.
TEST_F(WindowReachTest, EveryCodeOfEachWindowsTableHasASenderOrAReason)
{
    for (const WindowKindCase& c : kKinds)
    {
        SCOPED_TRACE(c.name);
        BWindowController* controller = Open(c);
        ASSERT_NE(controller, nullptr);
        SaveWidgetPicture(controller->GetWindowRef(),
                          Environment().ArtefactFile(std::string("reach-") + c.name + ".png"));
        // A code only a menu sends works only where the sweep popped that menu up.
        ExpectEachCodeWorksOrIsExcused(c.name, c.kind, c.codes(), [this, &c]() -> BWindowController* {
            BWindowController* fresh = Open(c);
            if (fresh != nullptr && c.prepare != nullptr)
                c.prepare(*fresh);
            return fresh;
        });
    }
}

// The toolbar hidden from its own contextual menu comes back from the menu bar's
// Window > Show Toolbar, whose text and enabling the chart window's status sets.
TEST_F(WindowReachTest, WindowShowToolbarBringsBackAChartsHiddenToolbar)
{
    BWindowController* controller = Open(kKinds[0]);
    ASSERT_NE(controller, nullptr);
    auto& chart = dynamic_cast<CChartWindow&>(*controller);
    QWidget* window = chart.GetWindowRef();
    QWidget* header = nullptr;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (dynamic_cast<BToolbarHeaderView*>(BViewController::GetFromView(widget)) != nullptr)
            header = widget;
    ASSERT_NE(header, nullptr);
    ASSERT_GT(chart.GetHeaderHeight(), 0);
    const int chartsTop = chart.GetChartsAreaRect().top();
    const auto shownItems = [window] {
        int shown = 0;
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (dynamic_cast<BToolbarItemView*>(BViewController::GetFromView(widget)) != nullptr &&
                widget->isVisible())
                ++shown;
        return shown;
    };
    const int items = shownItems();
    EXPECT_GT(items, 3);
    SaveWidgetPicture(window, Environment().ArtefactFile("chart-toolbar-before-hiding.png"));
    QMenuBar* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    {
        // While the toolbar shows, the item offers the next step of the toolbar's cycle.
        QAction* step = OpenMenuAndFind(*bar, "Window", "Hide Toolbar Labels");
        ASSERT_NE(step, nullptr);
        EXPECT_TRUE(step->isEnabled());
        CloseBarMenu(*bar, "Window");
    }

    // A right click low in the toolbar, clear of the items' labels.
    bool hidden = false;
    mPopUps->choose = [&hidden](QMenu& menu, MenuModel&) -> QAction* {
        QAction* hide = FindPopUpAction(menu, {QStringLiteral("Hide Toolbar")});
        hidden = hide != nullptr && hide->isEnabled();
        return hide;
    };
    const QPoint point(4, header->height() - 3);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, header->mapToGlobal(point));
    QApplication::sendEvent(header, &event);
    QCoreApplication::processEvents();
    mPopUps->choose = nullptr;
    ASSERT_TRUE(hidden);
    EXPECT_EQ(chart.GetHeaderHeight(), 0);
    // The charts take the toolbar's room.
    const int hiddenTop = chart.GetChartsAreaRect().top();
    EXPECT_LT(hiddenTop, chartsTop);

    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QAction* show = OpenMenuAndFind(*bar, "Window", "Show Toolbar");
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(show->isEnabled());
    show->trigger();
    QCoreApplication::processEvents();
    CloseBarMenu(*bar, "Window");
    EXPECT_GT(chart.GetHeaderHeight(), 0);
    // Back with its icons, the charts below it again.
    EXPECT_GT(chart.GetChartsAreaRect().top(), hiddenTop);
    EXPECT_EQ(shownItems(), items);
    ExpectMenuBarInItsOwnRow(*window);
    SaveWidgetPicture(window, Environment().ArtefactFile("chart-toolbar-shown-again.png"));
}

// The import windows' toolbar starts under the menu bar, and the controls of the form
// under the toolbar: none covers a toolbar item.
TEST_F(WindowReachTest, TheImportWindowsControlsStandBelowTheirToolbar)
{
    for (const WindowKindCase& c : kKinds)
    {
        if (c.kind != kUTIQueueWindowKind && c.kind != kUTIDocumentWindowKind)
            continue;
        SCOPED_TRACE(c.name);
        BWindowController* controller = Open(c);
        ASSERT_NE(controller, nullptr);
        QWidget* window = controller->GetWindowRef();
        ExpectMenuBarInItsOwnRow(*window);
        QRect toolbar;
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (dynamic_cast<BToolbarHeaderView*>(BViewController::GetFromView(widget)) != nullptr)
                toolbar = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
        ASSERT_GT(toolbar.height(), 0);
        for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        {
            BViewController* view = BViewController::GetFromView(child);
            if (!child->isVisible() || qobject_cast<QMenuBar*>(child) != nullptr ||
                dynamic_cast<BToolbarHeaderView*>(view) != nullptr || dynamic_cast<BToolbarItemView*>(view) != nullptr)
                continue;
            EXPECT_FALSE(child->geometry().intersects(toolbar))
                << child->metaObject()->className() << " at " << child->geometry().y() << " over a toolbar to "
                << toolbar.bottom();
        }
    }
}

// ---- The file-database editors and the quote editor
// These take a command only while their own enable check allows it, so each code is
// given after the choice a user makes first: the file clicked in the file list and
// one of its items in the item list (Duplicate wants the file list focused), a line
// clicked in the quote editor, and Copy keyed before Paste.

struct EditorKindCase
{
    const char* name;
    OSType kind;
    std::span<const OSType> (*codes)();
};

const EditorKindCase kEditorKinds[] = {
    {"holidays", kHolidaysWindowKind, &GetHolidaysWindowCommands},
    {"mappings", kMappingsWindowKind, &GetMappingsWindowCommands},
    {"import-settings", kShowUTISettingsWindow, &GetUTISettingsWindowCommands},
    {"quote-editor", kQuotesWindowKind, &GetQuotesWindowCommands},
};

// The one file each editor's test works on.
constexpr const char* kEditorFile = "Exchange";

class EditorReachTest : public WindowReachTest
{
protected:
    // The editors' files as the test wants them, put back after a code changed them:
    // a holiday file with two holidays, a mapping file with two mappings, a saved
    // import setting.
    static void PutBackFiles()
    {
        CHolidaysDBRec holidays;
        holidays.name = BCFStringMut(kEditorFile);
        holidays.holidays.Insert(CHoliday(CalendarDay(2025, 1, 1), BCFString("New Year")));
        holidays.holidays.Insert(CHoliday(CalendarDay(2025, 12, 25), BCFString("Christmas")));
        CHolidaysDB::GetHolidaysDB().AddHolidayFile(holidays, true, nullptr, nullptr);
        CTickerMappingDBRec mappings;
        mappings.name = BCFStringMut(kEditorFile);
        mappings.mappings.Insert(CTickerMappingRec(BCFString("ACME.X"), BCFString("ACME"), int16_t(1)));
        mappings.mappings.Insert(CTickerMappingRec(BCFString("BETA.X"), BCFString("BETA"), int16_t(1)));
        CTickerMappingDB::GetTickerMappingDB().AddMappingFile(mappings, true, nullptr, nullptr);
        CUTISpecsDBRec settings;
        settings.name = BCFStringMut(kEditorFile);
        CUTISpecsDB::GetDB().AddSettings(settings, true);
    }

    // Opens the editor as a user does: the Quotes menu's tool windows, the quote
    // editor on the ticker the front window gives.
    BWindowController* OpenEditor(const EditorKindCase& c)
    {
        CloseEverything();
        PutBackFiles();
        if (c.kind == kQuotesWindowKind)
            PostTickerCommand(mTicker, FourCharCode("QutT"));
        else
            BCarbonEvent::ProcessCommand(c.kind);
        QCoreApplication::processEvents();
        BWindowController* controller = BWindowController::FindWindowControllerOfKind(c.kind);
        if (controller == nullptr || controller->GetWindowRef() == nullptr)
            return nullptr;
        QWidget* window = controller->GetWindowRef();
        window->raise();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return controller;
    }

    // A click in the list's empty area below its rows, then on the item's first cell:
    // the item alone selected and the list focused, as a click on an unselected row
    // leaves them (a click on the one selected row would edit it).
    static void ClickItem(BBrowser& list, DataBrowserItemID item, DataBrowserPropertyID column)
    {
        auto* view = qobject_cast<QAbstractScrollArea*>(list.GetControlRef());
        ASSERT_NE(view, nullptr);
        ASSERT_NE(item, 0u);
        QWidget* rows = view->viewport();
        QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(4, rows->height() - 3));
        QCoreApplication::processEvents();
        ClickCell(list, item, column);
        EXPECT_EQ(list.GetSelectedCount(), 1);
    }

    // A click in the middle of the item's cell in the column.
    static void ClickCell(BBrowser& list, DataBrowserItemID item, DataBrowserPropertyID column)
    {
        auto* view = qobject_cast<QAbstractScrollArea*>(list.GetControlRef());
        ASSERT_NE(view, nullptr);
        Rect cell{};
        list.GetItemPartBounds(item, column, cell);
        QWidget* rows = view->viewport();
        QTest::mouseClick(rows, Qt::LeftButton, {},
                          rows->mapFrom(view, QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2)));
        QCoreApplication::processEvents();
    }

    // The choice a user makes before giving the code in the editor.
    void Choose(BWindowController& controller, OSType code)
    {
        if (auto* quotes = dynamic_cast<CQuotesWindow*>(&controller))
            ClickItem(quotes->GetList(), quotes->GetList().GetItemID(0), kQuotesDateColumn);
        else if (auto* editor = dynamic_cast<CFileDBEditorWindow*>(&controller))
        {
            BBrowser& files = editor->GetFileList();
            ClickItem(files, editor->GetFileList().FindItem(BCFStringMut(kEditorFile)), kFileDBColumnA);
            if (editor->HasItemList() && code != FourCharCode("DupF"))
            {
                BBrowser& items = editor->GetItemList();
                ClickItem(items, items.GetItemID(0), kFileDBColumnA);
            }
        }
        // Copy keyed on the window, so that Paste has the window's own text to take.
        if (code == FourCharCode("past"))
        {
            QTest::keyClick(controller.GetWindowRef(), Qt::Key_C, Qt::ControlModifier);
            QCoreApplication::processEvents();
        }
    }
};

// Each editor's dispatch takes every code of its table once the user's choice is
// made: none is answered not handled. Each code is given to a window opened afresh
// on the same files.
TEST_F(EditorReachTest, EachEditorsDispatchTakesEveryCodeOfItsTableAfterTheUsersChoice)
{
    for (const EditorKindCase& c : kEditorKinds)
    {
        SCOPED_TRACE(c.name);
        for (const OSType code : c.codes())
        {
            SCOPED_TRACE(CodeName(code));
            BWindowController* controller = OpenEditor(c);
            ASSERT_NE(controller, nullptr);
            Choose(*controller, code);
            GiveAndExpectTaken(controller, c.kind, code);
        }
    }
}

// A code of an editor's table that no sender in reach delivers to a handler that
// takes it, with the user's choice made and in the editor's states, and that neither
// list names fails here; so does a stale or not working list entry.
TEST_F(EditorReachTest, EveryCodeOfEachEditorsTableHasASenderOrAReason)
{
    for (const EditorKindCase& c : kEditorKinds)
    {
        SCOPED_TRACE(c.name);
        BWindowController* controller = OpenEditor(c);
        ASSERT_NE(controller, nullptr);
        Choose(*controller, 0);
        SaveWidgetPicture(controller->GetWindowRef(),
                          Environment().ArtefactFile(std::string("reach-") + c.name + ".png"));
        ExpectEachCodeWorksOrIsExcused(c.name, c.kind, c.codes(), [this, &c]() -> BWindowController* {
            BWindowController* fresh = OpenEditor(c);
            if (fresh != nullptr)
                Choose(*fresh, 0);
            return fresh;
        });
    }
}

// The window names File > New Item after the list that has the focus, and the item
// adds to that list; File > Duplicate copies the chosen file while the file list has
// the focus; Edit > Undo takes each back.
TEST_F(EditorReachTest, NewItemAndDuplicateFromTheFileMenuFollowTheFocusedList)
{
    struct Case
    {
        const EditorKindCase& kind;
        const char* newFile;
        const char* newItem;
        std::function<int32_t()> files;
        std::function<int32_t()> items;
    };
    const BCFString file(kEditorFile);
    const Case cases[] = {
        {kEditorKinds[0], "New Holiday File", "New Holiday Item",
         [] {
             BVector<BCFStringMut> names(1);
             CHolidaysDB::GetHolidaysDB().GetHolidayFileNames(names);
             return int32_t(names.GetCount());
         },
         [&file] { return int32_t(CHolidaysDB::GetHolidaysDB().GetHolidays(file)->GetCount()); }},
        {kEditorKinds[1], "New Mapping File", "New Mapping Item",
         [] {
             BVector<BCFStringMut> names(1);
             CTickerMappingDB::GetTickerMappingDB().GetMappingFileNames(names);
             return int32_t(names.GetCount());
         },
         [&file] { return int32_t(CTickerMappingDB::GetTickerMappingDB().GetMappings(file)->GetCount()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind.name);
        BWindowController* controller = OpenEditor(c.kind);
        ASSERT_NE(controller, nullptr);
        QWidget* window = controller->GetWindowRef();
        QMenuBar* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(bar, nullptr);
        // Chooses the item through the bar as the user sees it; its edit in place, if
        // one starts, is ended with Return.
        const auto give = [&](const char* menu, const char* text) {
            QAction* action = OpenMenuAndFind(*bar, menu, text, true);
            ASSERT_NE(action, nullptr) << text;
            ASSERT_TRUE(action->isEnabled()) << text;
            action->trigger();
            QCoreApplication::processEvents();
            CloseBarMenu(*bar, menu);
            auto& editor = dynamic_cast<CFileDBEditorWindow&>(*controller);
            for (BBrowser* list : {static_cast<BBrowser*>(&editor.GetFileList()), &editor.GetItemList()})
                if (QLineEdit* line = GetEditLine(*list))
                    QTest::keyClick(line, Qt::Key_Return);
            QCoreApplication::processEvents();
        };
        const int32_t files = c.files();
        const int32_t items = c.items();

        Choose(*controller, 0);
        give("File", c.newItem);
        EXPECT_EQ(c.items(), items + 1);
        EXPECT_EQ(c.files(), files);
        give("Edit", "Undo");
        EXPECT_EQ(c.items(), items);

        Choose(*controller, FourCharCode("DupF"));
        give("File", "Duplicate");
        EXPECT_EQ(c.files(), files + 1);
        give("Edit", "Undo");
        EXPECT_EQ(c.files(), files);
        give("File", c.newFile);
        EXPECT_EQ(c.files(), files + 1);
    }
}

// The type cell of the chosen mapping pops up the security types when pressed; the
// type chosen there is the mapping's, and Edit > Undo gives the old one back.
TEST_F(EditorReachTest, AMappingsTypeIsChosenFromItsCell)
{
    BWindowController* controller = OpenEditor(kEditorKinds[1]);
    ASSERT_NE(controller, nullptr);
    auto& window = dynamic_cast<CMappingsWindow&>(*controller);
    Choose(window, 0);
    const auto type = [] {
        return CTickerMappingDB::GetTickerMappingDB().GetMappings(BCFString(kEditorFile))->operator[](0).target.GetSecType();
    };
    ASSERT_EQ(type(), 1);
    mPopUps->choose = [](QMenu& menu, MenuModel&) { return FindPopUpAction(menu, {QStringLiteral("Index")}); };
    ClickCell(window.GetItemList(), window.GetItemList().GetItemID(0), kFileDBColumnC);
    mPopUps->choose = nullptr;
    EXPECT_EQ(type(), 3);
    QMenuBar* bar = window.GetWindowRef()->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    QAction* undo = OpenMenuAndFind(*bar, "Edit", "Undo", true);
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    QCoreApplication::processEvents();
    CloseBarMenu(*bar, "Edit");
    EXPECT_EQ(type(), 1);
}

// The menu bar's ticker items serve the quote editor's own security.
TEST_F(EditorReachTest, TheQuotesMenusTickerItemsServeTheQuoteEditorsSecurity)
{
    BWindowController* controller = OpenEditor(kEditorKinds[3]);
    ASSERT_NE(controller, nullptr);
    QMenuBar* bar = controller->GetWindowRef()->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    QAction* notes = OpenMenuAndFind(*bar, "Quotes", "Notes for Ticker");
    ASSERT_NE(notes, nullptr);
    ASSERT_TRUE(notes->isEnabled());
    notes->trigger();
    QCoreApplication::processEvents();
    CloseBarMenu(*bar, "Quotes");
    auto* window = dynamic_cast<CNotesWindow*>(BWindowController::FindWindowControllerOfKind(kNotesWindowKind));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetTickerID() == mTicker);
}

} // namespace
} // namespace vexil::test
