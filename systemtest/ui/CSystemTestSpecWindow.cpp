/*
 * Runs the window in which a system test is set up, from its default values to the start of the
 * run. A new window takes either the shared defaults or a given specification into mSpec;
 * SetWidgets then builds the controls, and FillControls and ReadControls carry values between them
 * and mSpec. Methods that act on the set-up call ReadControls first, so edits not yet in mSpec are
 * not lost. RunTest starts a progress window only after ValidateSpec returns 0. WriteDefaultPrefs
 * stores the current set-up both for later windows and in the preferences, where ReadDefaultPrefs
 * finds it again.
 */
#include "systemtest/ui/CSystemTestSpecWindow.h"
#include "systemtest/ui/SystemTestSpecWindowCommandTable.h"

#include "app/ui/CBatchTickerSelectionDialog.h"
#include "app/ui/DatabaseMenuBuilders.h"
#include "app/ui/DatabaseMenus.h"
#include "app/ui/FileBrowserPopupSubclasses.h"
#include "foundation/AliasRecord.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/FolderWalk.h"
#include "foundation/ProcessContext.h"
#include "indicators/TradingSystemParameters.h"
#include "indicators/TradingSystemTexts.h"
#include "quotes/CDataFoldersRec.h"
#include "systemtest/SystemTestSpecCheck.h"
#include "systemtest/ui/CSystemTestProgressWindow.h"
#include "systemtest/ui/CTradingSystemWindow.h"
#include "systemtest/ui/SystemTestForms.h"
#include "systemtest/ui/TradingSystemsText.h"
#include "ui/BCarbonEvent.h"
#include "ui/BDocument.h"
#include "ui/BMenu.h"

#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <array>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int16_t kSpecWidth = 547;
constexpr int16_t kSpecMinHeight = 314;
constexpr int16_t kMaxHeight = 16000;
constexpr uint32_t kTradingSystemsChanged = FourCharCode("SyDB");
constexpr OSType kChooseSystemCommand = FourCharCode("STFl");
constexpr OSType kTickerSheetKind = FourCharCode("BatS");
constexpr const char* kSpecPrefix = "CSystemTestSpecWindowDefault";

// What every new window starts from, for the life of the program.
struct SpecWindowDefaults
{
    // While it equals kNoPositionRect, no position has been stored, and SetWidgets then skips
    // RestorePosition.
    Rect rect = vexil::kNoPositionRect;
    int32_t tabNum = 1;
    CSystemTestSpecRec spec;
};

// One shared record serves the constructors, SetWidgets and the preference methods, so what one
// window writes here is what the next window starts from.
SpecWindowDefaults& Defaults()
{
    return vexil::ProcessContext::Current().Get<SpecWindowDefaults>();
}

// Puts the common prefix before a field name: "TabNum" gives "CSystemTestSpecWindowDefaultTabNum".
// Reading and writing must use the same field names, or a stored default is not found again.
BCFString SpecKey(const char* field)
{
    return BCFString::FromUTF8(std::string(kSpecPrefix) + field);
}

using vexil::TradingSystemsText;

// The files of type 'VXLs' in folder, then those of its subfolders, depth first,
// each level in name order. Links are not followed; a folder that cannot be
// listed ends the walk, keeping what was found.
bool CollectSystemFiles(const fs::path& folder, std::vector<fs::path>& files)
{
    std::error_code ec;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    // The error is tested after the loop because a failed listing ends it just as a finished one
    // does. Entries read from this folder before the error are dropped, since files receives them
    // only further down.
    if (ec)
        return false;
    std::sort(entries.begin(), entries.end());
    std::vector<fs::path> folders;
    for (const fs::path& entry : entries)
    {
        // Skipping links before the directory test keeps a link to a parent folder from making the
        // recursion endless.
        if (fs::is_symlink(fs::symlink_status(entry, ec)))
            continue;
        if (fs::is_directory(entry, ec))
            folders.push_back(entry);
        else if (vexil::ReadFileType(entry) == FourCharCode("VXLs"))
            files.push_back(entry);
    }
    // Subfolders are visited after this folder's own files are added: files A and C beside a
    // subfolder B that holds D give A, C, D. A false from any level is passed up at once, so later
    // sibling folders are not visited.
    for (const fs::path& sub : folders)
        if (!CollectSystemFiles(sub, files))
            return false;
    return true;
}

} // namespace

// Starts from a copy of the default set-up. A non-null tradingSystem replaces the default's system
// and is marked as handed over, which lets SetWidgets show it even outside the Trading Systems
// folder.
CSystemTestSpecWindow::CSystemTestSpecWindow(const StHandle* tradingSystem)
    : mSpec(Defaults().spec), mTabNum(Defaults().tabNum)
{
    if (tradingSystem != nullptr && !tradingSystem->IsNull())
    {
        mSpec.TradingSystemFileRef = *tradingSystem;
        mSystemHanded = true;
        LoadSystemParameters(false);
    }
    else if (!mSpec.TradingSystemFileRef.IsNull())
    {
        // The default set-up may name a system: its names are read so that no run
        // uses placeholder values as its parameters.
        LoadSystemParameters(true);
    }
    Init();
}

// Starts from a given specification; only the tab comes from the defaults. The given parameter
// names stay as passed when spec names no system.
CSystemTestSpecWindow::CSystemTestSpecWindow(const CSystemTestSpecRec& spec, const BVector<BCFString>& parameterNames)
    : mSpec(spec), mTabNum(Defaults().tabNum), mSystemHanded(true), mParameterNames(parameterNames)
{
    if (!mSpec.TradingSystemFileRef.IsNull())
        LoadSystemParameters(true);
    Init();
}

CSystemTestSpecWindow::~CSystemTestSpecWindow() = default;

// Registering the forms here as well means that a window does not depend on Register having been
// called. It must come before Open, which builds the window from them.
void CSystemTestSpecWindow::Init()
{
    vexil::RegisterSystemTestForms();
    Open();
}

void CSystemTestSpecWindow::Register()
{
    vexil::RegisterSystemTestForms();
}

// Minimum and maximum share the width 547, so only the height can change, from 314 to 16000. A
// Point takes the vertical value first.
void CSystemTestSpecWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    minimum = Point{kSpecMinHeight, kSpecWidth};
    maximum = Point{kMaxHeight, kSpecWidth};
}

void CSystemTestSpecWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mTestType.AttachByID(1110, window);
    mTabs.AttachByID(1200, window);
    mCountLine.AttachByID(1300, window);
    ConnectCommandButton(1019, vexil::kShowTestedSystemCommand);
    ConnectCommandButton(1400, vexil::kRunSystemTestCommand);
}

void CSystemTestSpecWindow::SetWidgets()
{
    const WindowRef window = GetWindowRef();
    // The default set-up's system from outside the "Trading Systems" tree is dropped
    // at the first read of the controls; a handed one is shown wherever it lies.
    mTradingSystemPopup = std::make_unique<CTradingSystemsBrowserPopupMenu>();
    Handle chosen = nullptr;
    const fs::path file = ResolveAliasToFSRef(mSpec.TradingSystemFileRef.Get());
    if (!file.empty() && (mSystemHanded || vexil::IsPathInside(file, GetDataFolders().tradingSystems, false)))
        chosen = mSpec.TradingSystemFileRef.Get();
    mTradingSystemPopup->AttachToControl(BControl(1010, window).GetControlRef(), chosen, false,
                                         kChooseSystemCommand);

    BMenu types(BMenu::NewMenuRef(0, 0));
    *types.GetMenuRef() = BuildSystemTestTypeMenu();
    mTestType.SetOwnedMenuRefData(types.GetMenuRef());
    mTestType.SetSelectedItem(uint16_t(mSpec.TestType));
    // Titles are added only to an empty tab bar, so tabs that are already there are not doubled.
    if (auto* tabs = qobject_cast<QTabBar*>(mTabs.GetControlRef()); tabs != nullptr && tabs->count() == 0)
        for (const char* title : {"Scope", "Accounting", "Parameters"})
            tabs->addTab(QString::fromStdString(TradingSystemsText(title).ToUTF8()));
    mTabs.SelectTab(int16_t(mTabNum));

    if (!vexil::EqualRect(Defaults().rect, vexil::kNoPositionRect))
        RestorePosition(Defaults().rect, false, GetIdealSize());

    // The tab and type are kept in locals and the members set to 0 before ShowTab, so the call
    // brings values that differ from the members: with the default tab 1, ShowTab gets 1 while
    // mTabNum is 0. Without the locals both values would be lost.
    const int32_t tab = mTabNum;
    const int32_t type = mSpec.TestType;
    mTabNum = 0;
    mSpec.TestType = 0;
    ShowTab(tab, type);
    FillControls();
    // The window asks for these events last, once its controls exist, because
    // DoApplicationFrameworkEvent refills them.
    AddApplicationFrameworkKind(kTradingSystemsChanged);
    AddApplicationFrameworkKind(kEventDocumentSaved);
}

// ---- Commands

std::span<const OSType> GetSystemTestSpecWindowCommands()
{
    // The codes ProcessCommand below takes.
    static constexpr std::array codes = {vexil::kRunSystemTestCommand,     vexil::kShowTestedSystemCommand,
                                         vexil::kChooseTestTickersCommand, vexil::kAddTestedSystemCommand,
                                         vexil::kAddTestedFolderCommand,   vexil::kRemoveTestedSystemsCommand,
                                         vexil::kSaveWindowAsDefaultCommand};
    return codes;
}

OSStatus CSystemTestSpecWindow::ProcessCommand(BCarbonEvent, const HICommand& command)
{
    fs::path ref;
    switch (command.commandID)
    {
    case vexil::kRunSystemTestCommand:
        RunTest();
        return 0;
    case vexil::kShowTestedSystemCommand:
        ShowTradingSystem();
        return 0;
    case vexil::kChooseTestTickersCommand:
        ChooseTickers();
        return 0;
    case vexil::kAddTestedSystemCommand:
    case vexil::kAddTestedFolderCommand:
        // The file comes from the menu item that sent the command. When the item yields none,
        // nothing is added, but the command still counts as handled.
        if (GetMenuItemFileRef(command, ref))
            AddTradingSystems(command.commandID, ref);
        return 0;
    case vexil::kRemoveTestedSystemsCommand:
        RemoveTradingSystems();
        return 0;
    case vexil::kSaveWindowAsDefaultCommand:
        WriteDefaultPrefs();
        return 0;
    default:
        return vexil::kEventNotHandledErr;
    }
}

OSStatus CSystemTestSpecWindow::UpdateCommandStatus(BCarbonEvent, const HICommand& command)
{
    if (command.commandID != vexil::kSaveWindowAsDefaultCommand)
        return vexil::kEventNotHandledErr;
    if (command.menu != nullptr)
    {
        command.menu->SetItemEnabled(command.menuItemIndex, true);
        command.menu->SetItemText(command.menuItemIndex, GetCommonString(300002));
    }
    return 0;
}

// A batch of systems has no single system to open, so the command does nothing there. ReadControls
// comes first so that the system opened is the one now chosen; a reference that resolves to no
// file opens nothing.
void CSystemTestSpecWindow::ShowTradingSystem()
{
    if (mSpec.TestType == vexil::kTestBatchSystems)
        return;
    ReadControls();
    const fs::path file = ResolveAliasToFSRef(mSpec.TradingSystemFileRef.Get());
    if (!file.empty())
        CTradingSystemWindow::OpenWindow(&file);
}

void CSystemTestSpecWindow::ChooseTickers()
{
    // Edits must reach mSpec before the sheet opens, because DoChildSheetResult later refills the
    // controls from mSpec and would overwrite them.
    ReadControls();
    CBatchTickerSelectionDialogDataRec data;
    data.okButtonText = GetCommonString(110063);
    // The sheet works on a copy, so the tickers in mSpec stay as they are until an answer is taken
    // over.
    data.selection = std::make_unique<CBatchTickerSelectionRec>(mSpec.Scope.BatchTickers);
    // An answer left from an earlier sheet would be taken for this one's, since DoChildSheetResult
    // goes by whether mChosenTickers holds a value.
    mChosenTickers.reset();
    SetChildSheet(new CBatchTickerSelectionDialog(GetWindowRef(), std::move(data), &mChosenTickers));
}

// The presence of mChosenTickers, not result, decides whether the ticker sheet was answered. It is
// emptied after use so that the same answer is not applied twice. A ticker sheet without an answer
// goes to the base class, like other sheets.
void CSystemTestSpecWindow::DoChildSheetResult(int32_t result, OSType childKind)
{
    if (childKind == kTickerSheetKind && mChosenTickers)
    {
        mSpec.Scope.BatchTickers = *mChosenTickers;
        mChosenTickers.reset();
        FillControls();
    }
    else
    {
        BWindowController::DoChildSheetResult(result, childKind);
    }
}

// Control 5230 asks for the folder menu; any other id gets the menu of single systems.
void CSystemTestSpecWindow::PopUpAddMenu(int32_t id)
{
    const bool folder = id == 5230;
    const BCFString header = TradingSystemsText(folder ? "Add a folder of Trading Systems to the list:"
                                         : "Add a Trading System to the list:");
    BMenu menu(folder ? MakeTradingSystemsFolderMenu(nullptr, vexil::kAddTestedFolderCommand, nullptr, false, false)
                      : MakeTradingSystemsDatabaseMenu(vexil::kAddTestedSystemCommand, nullptr, false, false));
    // The header goes in as item 1 and is disabled, so real choices start at item 2. That is why
    // the test below is chosen > 1, which also leaves out 0.
    menu.InsertItem(header, 0, 0, 0);
    menu.DisableItem(1);
    // A folder menu of the bare root holds the header, the root and a separator.
    if (folder && menu.CountItems() == 3)
        menu.DeleteItems(3, 1);
    const Rect bounds = BControl(id, GetWindowRef()).GetRect();
    const QPoint global = GetWindowRef()->mapToGlobal(QPoint(bounds.left, bounds.top + 4));
    const uint16_t chosen = menu.PopUpSelect(int16_t(global.y()), int16_t(global.x()), 0);
    // Items of submenus arrive as commands; the chosen top-level item comes to the
    // window as its command too, with the item that names the file.
    if (chosen > 1)
    {
        HICommand command;
        command.commandID = folder ? vexil::kAddTestedFolderCommand : vexil::kAddTestedSystemCommand;
        command.menu = menu.GetMenuRef();
        // PopUpSelect counts from 1 and the command's index from 0, so choosing item 3 sends index
        // 2.
        command.menuItemIndex = int32_t(chosen) - 1;
        BCarbonEvent event(kEventClassCommand, kEventCommandProcess);
        event.SetHICommandParam(kEventParamDirectObject, command);
        event.SendToTarget(GetEventTarget());
    }
    // Released only after the event has been sent, because the command refers to this menu and
    // ProcessCommand reads the file from its item.
    menu.Release();
}

// A single system is added as it is, a folder through CollectSystemFiles, whose result is ignored
// so that files found before a listing error are still added. An empty ref changes nothing.
void CSystemTestSpecWindow::AddTradingSystems(OSType command, const fs::path& ref)
{
    if (ref.empty())
        return;
    std::vector<fs::path> files;
    if (command == vexil::kAddTestedSystemCommand)
        files.push_back(ref);
    else if (IsFolderRef(ref))
        CollectSystemFiles(ref, files);
    BVector<CTradingSystemNameRec> added(uint8_t(1));
    const fs::path root = GetDataFolders().tradingSystems;
    for (const fs::path& file : files)
    {
        StHandle alias(vexil::NewAliasRecordHandle(file, &root), false);
        // A file for which no alias can be made ends the loop; those before it stay in the list.
        if (alias.IsNull())
            break;
        mSpec.Scope.TradingSystems.Insert(alias);
        added.push_back(CTradingSystemNameRec(alias));
    }
    // The list is refreshed before the selection is set, so that the new rows exist when they are
    // selected.
    RefreshTradingSystemList();
    if (mSystemsList)
        mSystemsList->SetSelectionFromItemsVector(added, true);
    UpdateCountLine();
    BControl(1400, GetWindowRef()).Activate();
    UpdateRemoveButton();
}

void CSystemTestSpecWindow::RemoveTradingSystems()
{
    if (!mSystemsList)
        return;
    const BVector<CTradingSystemNameRec> rows = mSystemsList->GetItemsVector(kDataBrowserItemIsSelected);
    CSystemTestSystemList& systems = mSpec.Scope.TradingSystems;
    // Every entry that matches a selected row is removed, duplicates included. Counting down keeps
    // the indices still to be visited valid: removing entry 2 moves entry 3 to 2, but 3 has
    // already been checked.
    for (const CTradingSystemNameRec& row : rows)
        for (int32_t i = systems.GetCount() - 1; i >= 0; --i)
            if (IsSameAlias(systems[i].Get(), row.Alias.Get()))
                systems.Remove(i);
    RefreshTradingSystemList();
    UpdateCountLine();
    BControl(1400, GetWindowRef()).Activate();
    UpdateRemoveButton();
}

// ---- Checking and running

int32_t CSystemTestSpecWindow::ValidateSpec()
{
    if (!CheckTypedDates())
        return vexil::kSpecBadDates;
    ReadControls();
    const int32_t code = CheckSystemTestSpec(mSpec);
    if (code == 0)
        return 0;
    BCFString title;
    BCFString message;
    GetSystemTestSpecErrorText(code, title, message);
    using namespace vexil;
    // For these codes the Scope tab is brought forward before the alert, so the user sees the
    // settings it concerns. Other codes leave the current tab in place.
    for (int32_t scope : {kSpecNoSystems, kSpecNoTicker, kSpecTickerNotListed, kSpecNoBatchTickers,
                          kSpecNoParameters, kSpecBadDates, kSpecNoQuotesInRange})
        if (code == scope)
        {
            mTabs.SelectTab(int16_t(kScopeTab));
            ShowTab(kScopeTab, 0);
        }
    ShowAlertSheet(title, message, int32_t(FourCharCode("VErr")), false);
    return code;
}

void CSystemTestSpecWindow::RunTest()
{
    if (ValidateSpec() != 0)
        return;
    // The progress window takes this top-level window over and deletes this
    // controller once the current event has been handled.
    ForgetPaneControls();
    new CSystemTestProgressWindow(this, CSystemTestProgressWindow::Opener::Specification, mSpec, mParameterNames,
                                  StHandle());
}

// The pane controls are let go before the base class handles the closing, as in RunTest before the
// handover.
OSStatus CSystemTestSpecWindow::DoWindowClosed(BCarbonEvent event)
{
    ForgetPaneControls();
    return BWindowController::DoWindowClosed(event);
}

// ---- Events

OSStatus CSystemTestSpecWindow::DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind)
{
    if (kind == kEventDocumentSaved)
    {
        const auto* saved = static_cast<const fs::path*>(event.GetPtrParam(kEventParamDirectObject));
        const fs::path ours = ResolveAliasToFSRef(mSpec.TradingSystemFileRef.Get());
        std::error_code ec;
        // Compares the files themselves rather than their path texts, so two spellings of one path
        // match. With ec passed, a file that cannot be examined gives false instead of an
        // exception.
        if (saved != nullptr && !ours.empty() && fs::equivalent(*saved, ours, ec))
        {
            // Keeps the user's edits: FillControls below writes mSpec back into the controls, so
            // mSpec must first hold what they show.
            ReadControls();
            LoadSystemParameters(true);
            SetUpParameterRows();
            FillControls();
        }
    }
    else if (kind == kTradingSystemsChanged && !AliasTargetExists(mSpec.TradingSystemFileRef.Get()))
    {
        LoadSystemParameters(false);
        SetUpParameterRows();
        UpdateCountLine();
        BControl(1400, GetWindowRef()).Activate();
    }
    // Other windows hear these events too.
    return vexil::kEventNotHandledErr;
}

// ---- Defaults

void CSystemTestSpecWindow::ReadDefaultPrefs()
{
    SpecWindowDefaults& defaults = Defaults();
    BUPrefs::LoadRect(SpecKey("Rect"), defaults.rect);
    BUPrefs::LoadLong(SpecKey("TabNum"), defaults.tabNum);
    CSystemTestSpecRec& spec = defaults.spec;
    BUPrefs::LoadLong(SpecKey("TestType"), spec.TestType);
    // A null result leaves the system already in the record; otherwise the record takes over the
    // handle.
    if (Handle alias = BFingerprintedFileRef::LoadAndLocate(SpecKey("TradingSystemFileRef"),
                                                            GetDataFolders().tradingSystems))
        spec.TradingSystemFileRef.Adopt(alias);
    int32_t date = 0;
    // Both dates are read through the same variable, so each result is tested; without the test, a
    // missing end date would be set from whatever the first read left there.
    if (BUPrefs::LoadLong(SpecKey("ScopeBegDate"), date))
        spec.Scope.ScopeBegDate = BDate(uint32_t(date));
    if (BUPrefs::LoadLong(SpecKey("ScopeEndDate"), date))
        spec.Scope.ScopeEndDate = BDate(uint32_t(date));
    spec.Scope.Ticker.LoadFromPrefs(SpecKey("Scope"));
    spec.Scope.BatchTickers.ReadFromPrefs(SpecKey("ScopeBatchTickers"));
    spec.Acctg.ReadDefaultPrefs(SpecKey("Acctg"));
}

// Returns the shared record itself, not a copy, so a caller that keeps the reference sees later
// changes by WriteDefaultPrefs.
const CSystemTestSpecRec& CSystemTestSpecWindow::GetDefaultSpec()
{
    return Defaults().spec;
}

int32_t CSystemTestSpecWindow::GetDefaultTabNum()
{
    return Defaults().tabNum;
}

void CSystemTestSpecWindow::WriteDefaultPrefs()
{
    SpecWindowDefaults& defaults = Defaults();
    defaults.rect = GetWindowBounds(32);
    defaults.tabNum = mTabs.GetSelectedTab();
    // Must come before the copy into the defaults, or edits still only in the controls would be
    // missing from both the shared record and the preferences.
    ReadControls();
    defaults.spec = mSpec;
    BUPrefs::SaveRect(SpecKey("Rect"), defaults.rect);
    BUPrefs::SaveLong(SpecKey("TabNum"), defaults.tabNum);
    BUPrefs::SaveLong(SpecKey("TestType"), mSpec.TestType);
    BFingerprintedFileRef::ConvertFlattenedToPrefs(mSpec.TradingSystemFileRef.Get(), SpecKey("TradingSystemFileRef"),
                                                   GetDataFolders().tradingSystems);
    // Seconds above 2147483647 are stored as negative numbers and restored by the cast to uint32_t
    // in ReadDefaultPrefs: 3000000000 is saved as -1294967296 and read back as 3000000000.
    BUPrefs::SaveLong(SpecKey("ScopeBegDate"), int32_t(mSpec.Scope.ScopeBegDate.GetSeconds()));
    BUPrefs::SaveLong(SpecKey("ScopeEndDate"), int32_t(mSpec.Scope.ScopeEndDate.GetSeconds()));
    mSpec.Scope.Ticker.SaveToPrefs(SpecKey("Scope"));
    mSpec.Scope.BatchTickers.WriteToPrefs(SpecKey("ScopeBatchTickers"));
    mSpec.Acctg.WriteDefaultPrefs(SpecKey("Acctg"));
    BUPrefs::Synchronize();
}
