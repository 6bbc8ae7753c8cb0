#pragma once
// The named steps of start-up, deferred start-up, quit and document opening. Steps
// of subsystems built apart from the application object (chart settings, the import
// queue, the download task, each kind of window) are filled by their subsystem by
// name; a name nobody filled runs its built-in default, which is a no-op for a
// subsystem that does not exist yet. So the order of the steps is fixed in one place
// and each subsystem only fills its own. Hooks live in the current process context.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class CTickerID;

namespace vexil {

// A step without arguments.
using ApplicationHook = std::function<void()>;
// A step that takes one file (document openers).
using DocumentHook = std::function<void(const std::filesystem::path&)>;
// A step that takes one security (ticker commands).
using TickerHook = std::function<void(const CTickerID&)>;
// A step that takes one security and a date (seconds since 1904; 0 for none).
using TickerDateHook = std::function<void(const CTickerID&, uint32_t date)>;
// Told the name of every step as it runs (a document step: name, a blank, the file name).
using ApplicationHookObserver = std::function<void(const std::string&)>;

// Installs the hook of that name, replacing an earlier one; an empty function leaves
// the name as a no-op.
void SetApplicationHook(const std::string& name, ApplicationHook hook);
void SetDocumentHook(const std::string& name, DocumentHook hook);
void SetTickerHook(const std::string& name, TickerHook hook);
void SetTickerDateHook(const std::string& name, TickerDateHook hook);
// The installed hook of that name; an empty function when none.
ApplicationHook GetApplicationHook(const std::string& name);
DocumentHook GetDocumentHook(const std::string& name);
// Tells the observer, then runs the installed hook, else the fallback (nothing when
// both are empty); exceptions pass.
void RunApplicationHook(const std::string& name, const ApplicationHook& fallback = {});
void RunDocumentHook(const std::string& name, const std::filesystem::path& file, const DocumentHook& fallback = {});
// The observer hears the name, a blank and the ticker text.
void RunTickerHook(const std::string& name, const CTickerID& ticker, const TickerHook& fallback = {});
// As RunTickerHook, with the date; nothing when none is installed.
void RunTickerDateHook(const std::string& name, const CTickerID& ticker, uint32_t date);
// Installs the observer of the current context; an empty function removes it.
void SetApplicationHookObserver(ApplicationHookObserver observer);

// Names of the steps, in the order the application runs them.
namespace hook {
// Start-up.
inline constexpr const char* kPrepareFormulaTables = "PrepareFormulaTables";
inline constexpr const char* kLoadSecurityTypeNames = "LoadSecurityTypeNames";
inline constexpr const char* kGetStarterTickers = "GetStarterTickers";
inline constexpr const char* kSetRespectFloaters = "SetRespectFloaters";
inline constexpr const char* kLoadToolbarImages = "LoadToolbarImages";
inline constexpr const char* kGetDataFolders = "GetDataFolders";
inline constexpr const char* kCreateQuotesDatabase = "CreateQuotesDatabase";
inline constexpr const char* kRegisterPortfolioTickersReader = "RegisterPortfolioTickersReader";
inline constexpr const char* kBuildKeywordTable = "BuildKeywordTable";
inline constexpr const char* kBuildSampleQuoteSeries = "BuildSampleQuoteSeries";
// Loading the preferences of each subsystem.
inline constexpr const char* kLoadRespectFloaters = "LoadRespectFloaters";
inline constexpr const char* kLoadQuoteDisplayPrefs = "LoadQuoteDisplayPrefs";
inline constexpr const char* kStartImportQueue = "StartImportQueue";
inline constexpr const char* kReadImportQueuePrefs = "ReadImportQueuePrefs";
inline constexpr const char* kReadChartSettingsFile = "ReadChartSettingsFile";
inline constexpr const char* kReadVadovuRurozePrefs = "ReadVadovuRurozePrefs";
inline constexpr const char* kLoadChartWindowPrefs = "LoadChartWindowPrefs";
inline constexpr const char* kLoadChartWindowSizePrefs = "LoadChartWindowSizePrefs";
inline constexpr const char* kLoadDefaultTemplatePrefs = "LoadDefaultTemplatePrefs";
inline constexpr const char* kReadPortfolioViewPrefs = "ReadPortfolioViewPrefs";
inline constexpr const char* kLoadCustomIndicatorPrefs = "LoadCustomIndicatorPrefs";
inline constexpr const char* kLoadScanPrefs = "LoadScanPrefs";
inline constexpr const char* kReadTradingSystemPrefs = "ReadTradingSystemPrefs";
inline constexpr const char* kReadSystemTestPrefs = "ReadSystemTestPrefs";
inline constexpr const char* kLoadBatchPrefs = "LoadBatchPrefs";
inline constexpr const char* kSetMenuTexts = "SetMenuTexts";
// Deferred start-up.
inline constexpr const char* kStartDownloadTask = "StartDownloadTask";
inline constexpr const char* kShowFileBrowser = "ShowFileBrowser";
inline constexpr const char* kShowInspector = "ShowInspector";
inline constexpr const char* kCreateInspector = "CreateInspector";
inline constexpr const char* kInstallDefaultHolidays = "InstallDefaultHolidays";
inline constexpr const char* kShowWelcomeWindow = "ShowWelcomeWindow";
// Quit.
inline constexpr const char* kSaveDisplayPrefs = "SaveDisplayPrefs";
inline constexpr const char* kSaveQuoteDisplayPrefs = "SaveQuoteDisplayPrefs";
inline constexpr const char* kWriteImportQueuePrefs = "WriteImportQueuePrefs";
inline constexpr const char* kWriteChartSettingsFile = "WriteChartSettingsFile";
inline constexpr const char* kStopDownloadTask = "StopDownloadTask";
inline constexpr const char* kStopImportQueue = "StopImportQueue";
inline constexpr const char* kDeleteHolidaysDB = "DeleteHolidaysDB";
inline constexpr const char* kDeleteTickerMappingDB = "DeleteTickerMappingDB";
inline constexpr const char* kDeleteImportSettingsDB = "DeleteImportSettingsDB";
inline constexpr const char* kDisposeQuotesDatabase = "DisposeQuotesDatabase";
inline constexpr const char* kReleaseIcons = "ReleaseIcons";
// Opening documents (document hooks).
inline constexpr const char* kOpenTextImportWindow = "OpenTextImportWindow";
inline constexpr const char* kEnqueueTextImport = "EnqueueTextImport";
inline constexpr const char* kOpenHQDQWindow = "OpenHQDQWindow";
inline constexpr const char* kEnqueueHQDQImport = "EnqueueHQDQImport";
inline constexpr const char* kOpenStarterData = "OpenStarterData";
inline constexpr const char* kOpenChartSuite = "OpenChartSuite";
inline constexpr const char* kOpenPortfolio = "OpenPortfolio";
inline constexpr const char* kOpenCustomIndicator = "OpenCustomIndicator";
inline constexpr const char* kOpenTradingSystem = "OpenTradingSystem";
inline constexpr const char* kOpenDatabaseScan = "OpenDatabaseScan";
inline constexpr const char* kOpenSystemTestResults = "OpenSystemTestResults";
// Tool windows by command code: "ShowToolWindow:" + the four characters.
inline constexpr const char* kShowToolWindowPrefix = "ShowToolWindow:";
// The file browser in a mode: "ShowFileBrowserInMode:" + the mode's four characters.
inline constexpr const char* kShowFileBrowserInModePrefix = "ShowFileBrowserInMode:";
// Application commands served by windows of later subsystems.
inline constexpr const char* kShowAboutBox = "ShowAboutBox";
inline constexpr const char* kToggleFileBrowser = "ToggleFileBrowser";
inline constexpr const char* kToggleInspector = "ToggleInspector";
inline constexpr const char* kShowNotesWindow = "ShowNotesWindow";
inline constexpr const char* kShowAuditWindow = "ShowAuditWindow";
inline constexpr const char* kShowDialDataWindow = "ShowDialDataWindow";
inline constexpr const char* kShowFunctionLibrary = "ShowFunctionLibrary";
inline constexpr const char* kShowBatchProcesses = "ShowBatchProcesses";
inline constexpr const char* kNewChartWindow = "NewChartWindow";
inline constexpr const char* kNewPortfolioWindow = "NewPortfolioWindow";
inline constexpr const char* kNewCustomIndicatorWindow = "NewCustomIndicatorWindow";
inline constexpr const char* kNewScanWindow = "NewScanWindow";
inline constexpr const char* kNewTradingSystemWindow = "NewTradingSystemWindow";
inline constexpr const char* kNewSystemTestSpecWindow = "NewSystemTestSpecWindow";
// The download subsystem opens these only while its maker-side mapping list is not empty.
inline constexpr const char* kShowDQAdminWindow = "ShowDQAdminWindow";
inline constexpr const char* kNewHQAdminWindow = "NewHQAdminWindow";
// Stores the open download window's settings, position and time stamp.
inline constexpr const char* kStoreDownloadWindowSettings = "StoreDownloadWindowSettings";
// The preferences window wrote an owner's keys: the owner re-reads them and tells its
// windows (the chart windows by the posted 'CPrC').
inline constexpr const char* kChartWindowPrefsChanged = "ChartWindowPrefsChanged";
inline constexpr const char* kImportQueuePrefsChanged = "ImportQueuePrefsChanged";
inline constexpr const char* kVadovuRurozePrefsChanged = "VadovuRurozePrefsChanged";
// The default chart templates ("DefaultTemplate...Ref") or the default portfolio view
// ("DefaultPortfolioViewRef") were written: their owner re-reads its references.
inline constexpr const char* kDefaultTemplatePrefsChanged = "DefaultTemplatePrefsChanged";
inline constexpr const char* kDefaultPortfolioViewChanged = "DefaultPortfolioViewChanged";
// Ticker hooks: the windows of one security.
inline constexpr const char* kShowAuditWindowForTicker = "ShowAuditWindowForTicker";
inline constexpr const char* kShowDialDataForTicker = "ShowDialDataForTicker";
inline constexpr const char* kShowNotesWindowForTicker = "ShowNotesWindowForTicker";
inline constexpr const char* kOpenQuotesWindowForTicker = "OpenQuotesWindowForTicker";
// A dated ticker hook: the quotes window scrolled to and selecting that date's line.
inline constexpr const char* kOpenQuotesWindowForTickerAtDate = "OpenQuotesWindowForTickerAtDate";
} // namespace hook

} // namespace vexil
