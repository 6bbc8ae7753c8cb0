/*
 * Opens any window, sheet, alert or dialog of the running application by name from one table,
 * shows it to a callback and puts everything away again. A visit closes what is open, calls the
 * table row's opener, looks at the widget it answers and closes all windows once more. Openers
 * send a command, find the resulting window by its kind and bring it to the front; sheet openers
 * then send a second command to that window. A modal dialog blocks its opener, so a timer looks at
 * it from inside the dialog's own loop. The callback for a sheet's parent travels through a
 * global, because openers take no arguments.
 */
#include "tests/app/WindowCatalogue.h"

#include "app/CPrefsWindow.h"
#include "app/CVexilVoskApp.h"
#include "app/CWelcomeWindow.h"
#include "app/ui/CFileBrowserWindow.h"
#include "app/ApplicationHooks.h"
#include "app/ui/TickerCommands.h"
#include "charts/ui/CChartWindow.h"
#include "containers/BVector.h"
#include "download/ui/CDialDataWindow.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "quotes/ui/CHolidaysWindow.h"
#include "quotes/ui/CMappingsWindow.h"
#include "quotes/ui/CNotesWindow.h"
#include "quotes/ui/CQuoteFileAuditWindow.h"
#include "quotes/ui/CQuotesWindow.h"
#include "quotes/ui/CVadovuRurozeWindow.h"
#include "scans/ui/CBatchProcessesWindow.h"
#include "scans/ui/CCustomIndicatorWindow.h"
#include "scans/ui/CDatabaseScanWindow.h"
#include "scans/ui/CFunctionLibraryWindow.h"
#include "systemtest/ui/CSystemTestResultsWindow.h"
#include "systemtest/ui/CSystemTestSpecWindow.h"
#include "systemtest/ui/CTradingSystemWindow.h"
#include "tests/app/ImportDocumentWindow.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/app/SavedResultsWindow.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "textimport/CUTIQueue.h"
#include "textimport/UTISettingsEditorKind.h"
#include "textimport/ui/CUTIDocumentWindow.h"
#include "textimport/ui/CUTILogWindow.h"
#include "textimport/ui/CUTIQueueWindow.h"
#include "ui/BCarbonEvent.h"
#include "ui/BPageSetupSheet.h"
#include "ui/BWindowController.h"
#include "upgrade/ui/CUpgradeWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <exception>
#include <filesystem>
#include <typeinfo>
#include <vector>

namespace vexil::test {
namespace {

// The window of the controller, raised and made the active one as a click on it
// makes it; nullptr when there is none.
QWidget* Front(BWindowController* controller)
{
    if (controller == nullptr || controller->GetWindowRef() == nullptr)
        return nullptr;
    QWidget* window = controller->GetWindowRef();
    window->raise();
    window->activateWindow();
    // This runs the event loop until the window is active or the wait times out. The result is
    // dropped on purpose: a platform that does not activate the window costs time but does not
    // fail the visit here.
    static_cast<void>(QTest::qWaitForWindowActive(window));
    return window;
}

BWindowController* Kind(OSType kind)
{
    return BWindowController::FindWindowControllerOfKind(kind);
}

// Sends the command as its menu item, button or key sends it, to the front window.
void Send(OSType command)
{
    BCarbonEvent::ProcessCommand(command);
    // Handles what the command posted, so that a window opened by a posted event exists before the
    // caller searches for it.
    QCoreApplication::processEvents();
}

// The window a command of the menu bar opens, in front.
BWindowController* OpenByCommand(OSType command, OSType kind)
{
    Send(command);
    // Front runs the event loop while it waits, so the controller is looked up again afterwards
    // instead of being kept from before. A window that closed itself meanwhile gives nullptr, not
    // a dangling pointer.
    return Front(Kind(kind)) != nullptr ? Kind(kind) : nullptr;
}

// Command and kind are template arguments, so each pair makes a plain function without parameters,
// which is what CatalogueEntry::open can point to. Where a window's kind code is also its command,
// as for the holidays window, the same constant is given twice.
template <OSType command, OSType kind>
QWidget* OpenWindow()
{
    // OpenByCommand has already raised the window; Front is used again here to turn the
    // controller, or nullptr, into its widget.
    return Front(OpenByCommand(command, kind));
}

// What the visit under way does to a sheet's window before the sheet opens.
std::function<void(QWidget& parent)> gBeforeSheet;

// What a command gives the parent window in front: its sheet, else its alert sheet.
QWidget* SheetOf(BWindowController* opened, OSType command)
{
    // The parent must be in front before the sheet's command goes out, since Send reaches the
    // window in front. A nullptr from an opener that failed ends here too, so callers pass their
    // result on unchecked.
    if (Front(opened) == nullptr)
        return nullptr;
    // Both the callback and the command can close the window. The QPointer turns null when that
    // happens, which is why it is tested after each of them.
    const QPointer<QWidget> window = opened->GetWindowRef();
    if (gBeforeSheet)
        gBeforeSheet(*window);
    if (window == nullptr)
        return nullptr;
    Send(command);
    // The controller passed in may have gone with its window, so it is found afresh from the
    // window that is known to be alive.
    BWindowController* parent = window == nullptr ? nullptr : BWindowController::FindWindowController(window);
    if (parent == nullptr)
        return nullptr;
    // A child sheet wins over an alert sheet. With neither open, GetAlertSheet's answer goes back
    // as it is, and a null one makes the visit report that nothing showed.
    if (BWindowController* sheet = parent->GetChildSheet())
        return sheet->GetWindowRef();
    return parent->GetAlertSheet();
}

// The first command and kind open the parent window, and sheetCommand then opens the sheet on it.
// It serves sheets that need no selection or file first; the others have openers of their own
// below.
template <OSType command, OSType kind, OSType sheetCommand>
QWidget* OpenSheet()
{
    return SheetOf(OpenByCommand(command, kind), sheetCommand);
}

// The file browser at the charts database, a folder there selected.
BWindowController* BrowserWithAFolderSelected()
{
    // The cast passes a nullptr through, so the one test below covers both a browser that did not
    // open and a controller of another class.
    auto* browser = dynamic_cast<CFileBrowserWindow*>(OpenByCommand(FourCharCode("SVFl"), kFileBrowserWindowKind));
    if (browser == nullptr)
        return nullptr;
    // The mode is set before the root folder is asked for, so that the folder made below lies
    // under the root the browser gives in this mode.
    browser->SetMode(FourCharCode("FBCM"));
    const std::filesystem::path root = browser->GetRootFolder();
    std::filesystem::create_directories(root / "Catalogue");
    browser->GoToFolder(root);
    // The folder was made on disk behind the browser's back. The list is read again before the
    // selection, or the new name might not be there to select.
    browser->RefreshFolder();
    browser->GetList().SelectNames(BVector<BCFString>(std::vector<BCFString>{BCFString("Catalogue")}, 1), 0);
    return browser;
}

// A security with two days of quotes, made on its first use in the data folder.
CTickerID Security(const char* text)
{
    const CTickerID ticker = PortfolioTicker(text);
    // Several entries use the same securities: the three portfolio sheets all ask for CATA and
    // CATB. The first visit makes their quote files and the later ones find them here.
    if (std::filesystem::exists(QFileReadCache::GetQFileReadCache().GetQuoteFilePath(ticker, false)))
        return ticker;
    return KnownPortfolioTicker(text);
}

// The quote editor on a security with two days of quotes, the first line chosen.
CQuotesWindow* QuoteEditor()
{
    const CTickerID ticker = Security("CATL");
    PostTickerCommand(ticker, FourCharCode("QutT"));
    // The ticker command is only posted, so the editor's window can be looked for once the events
    // have been handled.
    QCoreApplication::processEvents();
    auto* quotes = dynamic_cast<CQuotesWindow*>(Kind(kQuotesWindowKind));
    if (Front(quotes) == nullptr)
        return nullptr;
    // The list is asked for the item at index 0, since an item's ID need not equal its position.
    // Clear, for one, needs a chosen line before it can bring up its alert.
    quotes->GetList().SelectItem(quotes->GetList().GetItemID(0), true);
    return quotes;
}

// A portfolio of two securities, the first row chosen.
CPortfolioWindow* PortfolioWithARowChosen()
{
    // Built directly with its securities, unlike the plain portfolio entry that goes through the
    // New command, because the trade data sheet needs a row to act on.
    CPortfolioWindow* portfolio = CPortfolioWindow::NewWithTickers({Security("CATA"), Security("CATB")});
    if (Front(portfolio) == nullptr)
        return nullptr;
    const DataBrowserItemID first = 1;
    // The selection is passed as an array of IDs with its length, here the single ID 1.
    portfolio->GetBrowser().SetSelectedItems(1, &first, false);
    QCoreApplication::processEvents();
    return portfolio;
}

BWindowController* ImportDocument()
{
    OpenATextFileForImport();
    // Looked up a second time for the same reason as in OpenByCommand: waiting for activation runs
    // events.
    return Front(Kind(kUTIDocumentWindowKind)) != nullptr ? Kind(kUTIDocumentWindowKind) : nullptr;
}

QWidget* WelcomeWindow()
{
    // The starter button's import hands its data to nothing here.
    SetDocumentHook(hook::kOpenStarterData, [](const std::filesystem::path&) {});
    // The hook is in place before the window opens, so a look that presses the starter button
    // already meets the empty one.
    return OpenWindow<kWelcomeWindowKind, kWelcomeWindowKind>();
}

QWidget* QuoteEditorWindow()
{
    CQuotesWindow* quotes = QuoteEditor();
    return quotes == nullptr ? nullptr : quotes->GetWindowRef();
}

QWidget* SystemTestResultsWindow()
{
    return Front(OpenSavedSystemTestResults());
}

QWidget* ImportDocumentWindow()
{
    return Front(ImportDocument());
}

QWidget* RenameSheet()
{
    return SheetOf(BrowserWithAFolderSelected(), FourCharCode("FBRn"));
}

// The command is an ordinary argument here, so the table wraps each use in a lambda. The editor
// and its chosen line are ready before SheetOf sends the command, because arguments are evaluated
// first.
QWidget* QuoteSheet(OSType command)
{
    return SheetOf(QuoteEditor(), command);
}

QWidget* PortfolioSheet(OSType command)
{
    return SheetOf(PortfolioWithARowChosen(), command);
}

// Each call opens the text file anew, as the visit before it closed every window. Skip Lines and
// Adjust Fields therefore both start from a freshly opened document.
QWidget* ImportDocumentSheet(OSType command)
{
    return SheetOf(ImportDocument(), command);
}

QWidget* ResultsSheet(OSType command)
{
    return SheetOf(OpenSavedSystemTestResults(), command);
}

// Page Setup of a new chart: our own sheet, since the printer prints to a PDF file.
QWidget* ChartPageSetupSheet()
{
    QWidget* chart = Front(OpenByCommand(FourCharCode("NwCS"), kChartWindowKind));
    if (chart == nullptr)
        return nullptr;
    if (gBeforeSheet)
        gBeforeSheet(*chart);
    Send(FourCharCode("page"));
    // This sheet is searched for among the top-level widgets by its class, not through the chart's
    // controller as SheetOf does. The visibility test passes over one that is closed but not yet
    // deleted.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (dynamic_cast<BPageSetupSheet*>(widget) != nullptr && widget->isVisible())
            return widget;
    return nullptr;
}

// The About box is a modeless message box of its own.
QWidget* AboutBox()
{
    Send(FourCharCode("abou"));
    // Being modeless, the box is not picked up by the visit's timer, although its row says
    // kDialog. It is seen through the pointer returned here.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible())
            return widget;
    return nullptr;
}

constexpr CatalogueKind W = CatalogueKind::kWindow;
constexpr CatalogueKind S = CatalogueKind::kSheet;
constexpr CatalogueKind D = CatalogueKind::kDialog;
constexpr CatalogueKind A = CatalogueKind::kAlert;

// Each row holds a unique name, its kind, the user's way to it and its opener. Sheets and alerts
// are named after their window, a dot and their own name. Lambdas in the last column must capture
// nothing, or they would not convert to the function pointer. A row starts with all windows
// closed, so its opener has to build whatever state it needs.
const CatalogueEntry kCatalogue[] = {
    // Document windows.
    {"chart", W, "File > New > Chart Suite", &OpenWindow<FourCharCode("NwCS"), kChartWindowKind>},
    {"portfolio", W, "File > New > Portfolio Sheet", &OpenWindow<FourCharCode("NewP"), kPortfolioWindowKind>},
    {"custom-indicator", W, "File > New > Custom Indicator",
     &OpenWindow<FourCharCode("NwCI"), kCustomIndicatorWindowKind>},
    {"scan", W, "File > New > Database Scan", &OpenWindow<FourCharCode("NwSc"), kDatabaseScanWindowKind>},
    {"trading-system", W, "File > New > Trading System", &OpenWindow<FourCharCode("NwTS"), kTradingSystemWindowKind>},
    {"system-test", W, "File > New > System Test", &OpenWindow<FourCharCode("NwST"), kSystemTestSpecKind>},
    {"system-test-results", W, "a saved system test's results opened from the Tests database",
     &SystemTestResultsWindow},
    {"import-document", W, "a text file of quotes opened with File > Open", &ImportDocumentWindow},
    // Tool windows.
    {"file-browser", W, "Window > Show Database", &OpenWindow<FourCharCode("SVFl"), kFileBrowserWindowKind>},
    {"chart-inspector", W, "Window > Show Inspector", &OpenWindow<FourCharCode("CIns"), kChartInspectorKind>},
    {"vadovururoze", W, "Quotes > VadovuRuroze", &OpenWindow<FourCharCode("TKPK"), kVadovuRurozeWindowKind>},
    {"download", W, "Quotes > Download Quotes", &OpenWindow<FourCharCode("DIDA"), kDialDataWindowKind>},
    {"download-log", W, "the download window's Log File button", &OpenWindow<kDialDataLogKind, kDialDataLogKind>},
    {"notes", W, "Quotes > Notes for Ticker", &OpenWindow<FourCharCode("NotW"), kNotesWindowKind>},
    {"create-quote-file", W, "Quotes > Create Quote File", &OpenWindow<FourCharCode("CrQF"), FourCharCode("CrQF")>},
    {"quote-file-audit", W, "Quotes > Audit Quote Files", &OpenWindow<FourCharCode("AudQ"), kAuditWindowKind>},
    {"quote-editor", W, "Quotes > Edit Quotes, with a chart's security in front", &QuoteEditorWindow},
    {"holidays", W, "Quotes > Holidays", &OpenWindow<kHolidaysWindowKind, kHolidaysWindowKind>},
    {"mappings", W, "Quotes > Ticker Mappings", &OpenWindow<kMappingsWindowKind, kMappingsWindowKind>},
    {"import-settings", W, "Quotes > Import Settings", &OpenWindow<kShowUTISettingsWindow, kShowUTISettingsWindow>},
    {"import-queue", W, "Quotes > Import Queue", &OpenWindow<FourCharCode("UTIQ"), kUTIQueueWindowKind>},
    {"import-log", W, "Quotes > Import Log", &OpenWindow<FourCharCode("UTIL"), kUTILogWindowKind>},
    {"function-library", W, "Edit > Function Library, in a formula window",
     &OpenWindow<FourCharCode("FNLI"), kFunctionLibraryWindowKind>},
    {"batch-processes", W, "Window > Batch Processes", &OpenWindow<FourCharCode("BPRO"), kBatchProcessesWindowKind>},
    {"preferences", W, "Vexil > Preferences…", &OpenWindow<FourCharCode("pref"), kPrefsWindowKind>},
    {"welcome", W, "the first start, or Help > Welcome", &WelcomeWindow},
    {"upgrade", W, "the welcome window's Upgrade button", &OpenWindow<FourCharCode("Upgr"), vexil::kUpgradeWindowKind>},
    // Sheets.
    {"file-browser.new-folder", S, "the file browser's New Folder button",
     &OpenSheet<FourCharCode("SVFl"), kFileBrowserWindowKind, FourCharCode("FBNF")>},
    {"file-browser.rename", S, "the file browser's Rename button, an item selected", &RenameSheet},
    {"custom-indicator.save-as", S, "File > Save As… in a custom indicator",
     &OpenSheet<FourCharCode("NwCI"), kCustomIndicatorWindowKind, FourCharCode("svas")>},
    {"custom-indicator.password", S, "Edit > Password… in a custom indicator",
     &OpenSheet<FourCharCode("NwCI"), kCustomIndicatorWindowKind, FourCharCode("Pswd")>},
    {"chart.save-as-template", S, "the templates toolbar menu's Save As Template…",
     &OpenSheet<FourCharCode("NwCS"), kChartWindowKind, FourCharCode("SvTm")>},
    {"chart.save-settings", S, "the inspector's settings menu, Save Settings As…",
     &OpenSheet<FourCharCode("NwCS"), kChartWindowKind, FourCharCode("ScSt")>},
    {"scan.choose-tickers", S, "the scan's Choose… button",
     &OpenSheet<FourCharCode("NwSc"), kDatabaseScanWindowKind, FourCharCode("BaTk")>},
    {"batch-processes.choose-tickers", S, "the batch window's Securities… button",
     &OpenSheet<FourCharCode("BPRO"), kBatchProcessesWindowKind, FourCharCode("BaTk")>},
    {"batch-processes.export-fields", S, "the batch window's Fields… button",
     &OpenSheet<FourCharCode("BPRO"), kBatchProcessesWindowKind, FourCharCode("ExFE")>},
    {"vadovururoze.market-data", S, "the VadovuRuroze's Add Market Data… button",
     &OpenSheet<FourCharCode("TKPK"), kVadovuRurozeWindowKind, FourCharCode("MkTP")>},
    {"quote-editor.specs", S, "the quote editor's Edit Specifications… button", [] { return QuoteSheet(FourCharCode("EdtQ")); }},
    {"quote-editor.split", S, "the quote editor's Split… button", [] { return QuoteSheet(FourCharCode("SplQ")); }},
    {"quote-file-audit.settings", S, "the audit window's Settings… button",
     &OpenSheet<FourCharCode("AudQ"), kAuditWindowKind, FourCharCode("AudS")>},
    {"import-document.skip-lines", S, "the import window's Skip Lines… button",
     [] { return ImportDocumentSheet(FourCharCode("SkLi")); }},
    {"import-document.adjust-fields", S, "the import window's Adjust Fields… button",
     [] { return ImportDocumentSheet(FourCharCode("AdjF")); }},
    {"portfolio.add-column", S, "the portfolio's Add Column… toolbar item",
     [] { return PortfolioSheet(FourCharCode("AddC")); }},
    {"portfolio.format", S, "the portfolio's Format… toolbar item", [] { return PortfolioSheet(FourCharCode("ShSp")); }},
    {"portfolio.trade-data", S, "a double-click on a portfolio row's trade data",
     [] { return PortfolioSheet(FourCharCode("TrdD")); }},
    {"download.account", S, "the download window's Account… button",
     &OpenSheet<FourCharCode("DIDA"), kDialDataWindowKind, FourCharCode("Acct")>},
    {"download.schedules", S, "the download window's Schedules… button",
     &OpenSheet<FourCharCode("DIDA"), kDialDataWindowKind, FourCharCode("Sche")>},
    {"chart.page-setup", S, "File > Page Setup… in a chart", &ChartPageSetupSheet},
    {"system-test-results.format", S, "the results window's Format… button",
     [] { return ResultsSheet(FourCharCode("SRFm")); }},
    // Alerts.
    {"quote-editor.remove-alert", A, "the quote editor's Clear, a line chosen",
     [] { return QuoteSheet(FourCharCode("clea")); }},
    // Dialogs.
    {"about", D, "Vexil > About Vexil", &AboutBox},
};

} // namespace

std::span<const CatalogueEntry> GetWindowCatalogue()
{
    // The table has static storage, so the span stays valid for the whole run.
    return kCatalogue;
}

void CloseEveryCatalogueWindow(CVexilVoskApp& app)
{
    // From the upgrade window's opening on, every command is the upgrade's.
    app.SetUpgrading(false);
    // A window that ends may post the opening of another (the welcome window's end
    // opens the file browser): that one is closed too.
    for (int round = 0; round < 2; ++round)
    {
        // Round one closes the welcome window, for example, and its last step handles the posted
        // opening of the file browser; round two closes that browser. Deferred deletes are flushed
        // separately, since processEvents alone may leave objects given to deleteLater alive.
        DismissDialogs();
        CUTIQueue::StopQueue();
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QCoreApplication::processEvents();
    }
}

bool VisitCatalogueEntry(CVexilVoskApp& app, const CatalogueEntry& entry,
                         const std::function<void(QWidget& shown)>& look,
                         const std::function<void(QWidget& parent)>& beforeSheet)
{
    // Leftovers of an earlier test or visit go first. Otherwise a search by kind could find an old
    // window and pass it off as the one this entry opened.
    CloseEveryCatalogueWindow(app);
    gBeforeSheet = beforeSheet;
    bool seen = false;
    // A modal dialog runs its own loop: it is looked at from there, then cancelled.
    QTimer watcher;
    // The lambda holds references to locals of this call. That works because the timer is itself a
    // local, declared after seen and destroyed before it.
    QObject::connect(&watcher, &QTimer::timeout, [&seen, &look] {
        // Sheets are window-modal and stay for the entry to answer.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal->windowModality() != Qt::ApplicationModal)
            return;
        // Looking may end the dialog (a sweep uses its buttons): it may be gone after.
        const QPointer<QWidget> guard(modal);
        // Only the first modal dialog of a visit is shown to look. A further one is still
        // cancelled below, so that its loop ends and the opener can return.
        if (!seen)
            look(*modal);
        seen = true;
        if (guard == nullptr || !guard->isVisible())
            return;
        // Rejecting ends the dialog's loop with the answer Cancel gives; a modal widget that is no
        // QDialog can only be closed.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    // Started before the opener is called: with a modal dialog, open does not return until the
    // dialog ends, and only this timer ends it. Ticks that find no application-modal widget do
    // nothing.
    watcher.start(20);
    QPointer<QWidget> shown;
    try
    {
        shown = entry.open();
    }
    catch (const std::exception& error)
    {
        // The exception becomes a test failure instead of leaving the function, so the timer, the
        // callback and the windows are still cleared up. With nothing seen before the throw, the
        // visit answers false.
        ADD_FAILURE() << entry.name << " threw " << typeid(error).name() << ": " << error.what();
    }
    watcher.stop();
    // The copied callback may refer to locals of the caller, so it must not outlast this visit.
    gBeforeSheet = nullptr;
    // A dialog already looked at by the timer is not looked at twice, and a window that was closed
    // or hidden in the meantime does not count as shown.
    if (shown != nullptr && shown->isVisible() && !seen)
    {
        look(*shown);
        seen = true;
    }
    // The widget given to look may be deleted here, so a caller that kept its address must not use
    // it once the visit returns.
    CloseEveryCatalogueWindow(app);
    return seen;
}

} // namespace vexil::test
