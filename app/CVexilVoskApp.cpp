#include "app/CVexilVoskApp.h"

#include "app/ApplicationHooks.h"
#include "app/CApplicationModel.h"
#include "app/CIndexCheckWindow.h"
#include "app/DefaultHolidays.h"
#include "app/SessionFileChecks.h"
#include "app/StarterTickers.h"
#include "app/StartupPreferences.h"
#include "app/ui/FileBrowserModes.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "formula/FormulaScanner.h"
#include "formula/VoskKeywordTable.h"
#include "indicators/engine/CIndicatorData.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CSecurityType.h"
#include "quotes/CTickerMappingDB.h"
#include "quotes/CTickerNotesDB.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuotesDBRecovery.h"
#include "quotes/QuotesDatabase.h"
#include "ui/BAlert.h"
#include "ui/BDocument.h"
#include "ui/BIconRegistry.h"
#include "ui/BWindowController.h"
#include "ui/LModelDirector.h"
#include "ui/QtEventTarget.h"
#include "ui/ToolbarImages.h"
#include "foundation/XXPlaceholder.h"

#include <QWidget>

#include <algorithm>

namespace {

using vexil::kApplicationTable;

// Runs a start-up step whose BException is shown as an alert with the step's message
// and the error's one line before it ends the start-up.
void RunReportedStep(const char* name, const char* message, const vexil::ApplicationHook& step)
{
    try
    {
        vexil::RunApplicationHook(name, step);
    }
    catch (const BException& error)
    {
        BAlert::StandardAlert(LocalizedString(kApplicationTable, message), GetErrorMessage(error));
        throw;
    }
}

// The bundle name in place of "xx".
BCFString WithBundleName(const char* key)
{
    BCFStringMut text(LocalizedString(kApplicationTable, key));
    SetXXPlaceholder(text, BApplication::GetBundleName());
    return text;
}

vexil::MenuModel* FindMenuByID(vexil::MenuModel* menu, int16_t id)
{
    if (menu == nullptr || menu->GetMenuID() == id)
        return menu;
    for (int32_t index = 0; index < menu->GetCount(); ++index)
    {
        if (vexil::MenuModel* found = FindMenuByID(menu->GetItem(index)->submenu.get(), id))
            return found;
    }
    return nullptr;
}

// A quit step that must not stop the ones after it; what it fails with is still shown.
void RunQuitStep(const char* name, const vexil::ApplicationHook& step = {})
{
    try
    {
        vexil::RunApplicationHook(name, step);
    }
    catch (const BException& error)
    {
        vexil::ReportAndLogFailure(error);
    }
    catch (const std::exception& error)
    {
        vexil::ReportAndLogFailure(BCFString::FromUTF8(error.what()), BCFString());
    }
}

} // namespace

CVexilVoskApp::CVexilVoskApp() = default;

CVexilVoskApp::~CVexilVoskApp()
{
    using namespace vexil;
    // A check still running finishes on the writer task before it stops; only its
    // answer is no longer awaited.
    mIndexCheck.reset();
    mDirector.reset();
    mModel.reset();
    try
    {
        SaveQuitPreferences(LoadedPreferenceGroups{mDisplayPrefsLoaded, mSubsystemPrefsLoaded});
    }
    catch (const BException& error)
    {
        ReportAndLogFailure(error);
    }
    catch (const std::exception& error)
    {
        ReportAndLogFailure(BCFString::FromUTF8(error.what()), BCFString());
    }
    RunQuitStep(hook::kStopDownloadTask);
    RunQuitStep(hook::kStopImportQueue);
    RunQuitStep(hook::kDeleteHolidaysDB, [] { CHolidaysDB::DeleteHolidaysDB(); });
    RunQuitStep(hook::kDeleteTickerMappingDB, [] { CTickerMappingDB::DeleteTickerMappingDB(); });
    RunQuitStep(hook::kDeleteImportSettingsDB);
    // Last of the databases: every task that posts quote requests has stopped.
    // The session ends clean only once the index is written.
    RunQuitStep(hook::kDisposeQuotesDatabase, [] {
        DisposeQuotesDatabase();
        EndQuotesSession();
    });
    RunQuitStep(hook::kReleaseIcons, [] { UnregisterAllIcons(); });
    // A start-up that failed read some preferences only, and lazy loaders may have put
    // defaults beside them; none of that is the user's, so the file stays as it was.
    if (!mStartupFailed)
        SynchronizePreferencesAtQuit();
}

void CVexilVoskApp::Startup()
{
    try
    {
        RunStartupSteps();
    }
    catch (...)
    {
        mStartupFailed = true;
        throw;
    }
}

void CVexilVoskApp::RunStartupSteps()
{
    using namespace vexil;
    BApplication::Startup();
    HoldDeferredStartup(true);
    mDisplayPrefsLoaded = true;
    mModel = std::make_unique<CApplicationModel>(*this);
    mDirector = std::make_unique<LModelDirector>(mModel.get());
    GetFrameworkEventHandler().AddEventType(kEventClassCRVN, kEventUpgradeDone);
    GetFrameworkEventHandler().AddEventType(kEventClassCRVN, kEventWelcomeClosed);
    GetFrameworkEventHandler().AddEventType(kEventClassCRVN, kEventDocumentSaved);
    // Worker tasks read these lazily filled tables later; filling them here, on the main
    // thread before any task starts, keeps the first fill free of races.
    RunApplicationHook(hook::kPrepareFormulaTables, [] {
        CCustomIndicatorEvalTextRec text = CopyFormulaText(BCFString());
        RunPreparationPasses(text);
    });
    RunApplicationHook(hook::kLoadSecurityTypeNames,
                       [] { (void)CSecurityType::GetSecTypeName(0, false, false, false); });
    RunApplicationHook(hook::kGetStarterTickers, [] { (void)GetStarterTickers(); });
    RunApplicationHook(hook::kLoadToolbarImages, [] { LoadToolbarImagesFromBundle(); });
    RunApplicationHook(hook::kSetRespectFloaters, [] { SetShouldRespectFloaters(true); });
    RunReportedStep(hook::kGetDataFolders, "Failed to initialize the Vexil Data folder structure.",
                    [] {
                        (void)GetDataFolders();
                        RemoveLeftoverTemporaries();
                    });
    RunReportedStep(hook::kCreateQuotesDatabase, "Failed to initialize the Vexil Quotes database.", [this] {
        CreateQuotesDatabase();
        mIndexCheck = BeginQuotesSessionWithCheck();
        // Note changes reach the windows as 'CRVN' 'NDBE' events of the application.
        CTickerNotesDB::GetTickerNotesDB().SetEventTarget(&GetApplicationEventTarget());
    });
    ReportStartupFileProblems();
    RunApplicationHook(hook::kRegisterPortfolioTickersReader);
    RunApplicationHook(hook::kBuildKeywordTable, [] { BuildKeywordTable(); });
    RunApplicationHook(hook::kBuildSampleQuoteSeries, [] { (void)GetSampleQuoteSeries(); });
    LoadStartupPreferences();
    mSubsystemPrefsLoaded = true;
    RunApplicationHook(hook::kSetMenuTexts, [this] { SetApplicationMenuTexts(); });
    HoldDeferredStartup(false);
}

void CVexilVoskApp::SetApplicationMenuTexts()
{
    vexil::MenuModel* menu = FindMenuByID(GetMenuBar().get(), kApplicationMenuID);
    if (menu == nullptr)
        return;
    const int32_t about = menu->FindCommand(kCommandAbout);
    if (about >= 0)
        menu->SetItemText(about, WithBundleName("About xx"));
    const int32_t welcome = menu->FindCommand(kCommandShowWelcome);
    if (welcome >= 0)
        menu->SetItemText(welcome, WithBundleName("Welcome to xx"));
}

void CVexilVoskApp::SaveStartupWindows()
{
    const bool browserOpen = BWindowController::FindWindowControllerOfKind(kFileBrowserWindowKind) != nullptr;
    BUPrefs::SaveBoolean(BCFString("ShowFileBrowserAtStartup"), browserOpen);
    const BWindowController* inspector = BWindowController::FindWindowControllerOfKind(kChartInspectorWindowKind);
    const bool inspectorShown =
        inspector != nullptr && inspector->GetWindowRef() != nullptr && inspector->GetWindowRef()->isVisible();
    BUPrefs::SaveBoolean(BCFString("ShowInspectorAtStartup"), inspectorShown);
}

OSStatus CVexilVoskApp::HandleAppEvent(BCarbonEvent event, uint32_t kind)
{
    if (kind == kEventDocumentSaved)
    {
        // Every window listing the saved document's database hears of it, whichever
        // database the file browser shows, and whether or not it is open.
        if (const auto* saved = static_cast<const std::filesystem::path*>(event.GetPtrParam(kEventParamDirectObject)))
            vexil::AnnounceSavedDocumentDatabase(*saved);
        return eventNotHandledErr;
    }
    if (kind != kEventUpgradeDone && kind != kEventWelcomeClosed)
        return BApplication::HandleAppEvent(event, kind);
    mUpgrading = false;
    // The file browser writes this key once it has placed its window the first time;
    // until then the end of the welcome or upgrade window opens it with the inspector,
    // after the current event.
    vexil::PrefRef placement;
    if (!BUPrefs::CopyValue(BCFString("FileBrowserWindowInitPlacement"), placement))
        BCarbonEvent::MakeCommandEvent(kCommandShowFileBrowserAndInspector).PostToApplication();
    return eventNotHandledErr;
}

void CVexilVoskApp::DeferredStartup()
{
    using namespace vexil;
    // The inspector exists, hidden, before any chart announces a selection.
    RunApplicationHook(hook::kCreateInspector);
    RunApplicationHook(hook::kStartDownloadTask);
    bool show = false;
    if (BUPrefs::LoadBoolean(BCFString("ShowFileBrowserAtStartup"), show) && show)
        RunApplicationHook(hook::kShowFileBrowser);
    show = false;
    if (BUPrefs::LoadBoolean(BCFString("ShowInspectorAtStartup"), show) && show)
        RunApplicationHook(hook::kShowInspector);

    const BCFString sawKey("ISawTheWelcomeWindow3");
    bool saw = true;
    const bool present = BUPrefs::LoadBoolean(sawKey, saw);
    if (!present || CVadovuRurozeDB::GetVadovuRurozeDB().CountBySecType(0) == 0)
    {
        RunApplicationHook(hook::kInstallDefaultHolidays, [] { InstallDefaultHolidays(); });
        RunApplicationHook(hook::kShowWelcomeWindow, [] { BCarbonEvent::ProcessCommand(kCommandShowWelcome); });
        BUPrefs::SaveBoolean(sawKey, saw);
    }

    if (mStartupDocuments.empty())
        HandleEventByNumber(kAEOpenApplication);
    else
        HandleEventByNumber(kAEOpenDocuments, &mStartupDocuments);

    // A run that ended without quitting never saved which windows were open, and a
    // document may fail to open: the user is never left without a window.
    const bool anyShown = std::any_of(g_WindowControllers.items.begin(), g_WindowControllers.items.end(),
                                      [](const BWindowController* controller) {
                                          const WindowRef window = controller->GetWindowRef();
                                          return window != nullptr && window->isVisible();
                                      });
    if (!anyShown)
        RunApplicationHook(hook::kShowFileBrowser);
}

bool CVexilVoskApp::PrintDocument(const std::filesystem::path&)
{
    return false;
}
