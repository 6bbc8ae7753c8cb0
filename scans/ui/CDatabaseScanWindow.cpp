/*
 * Runs a scan of a securities database from a document window and shows its progress and results.
 * mScan holds the document (criterion, dates, selection, counts, hits) and the controls are filled
 * from it; TakeControlValues reads the document choice and the dates back before they are used.
 * RunScan hands mScan to the engine, and from then on the timer's PollEngine compares the engine's
 * status with mScan.status and moves the window between none, running, cancelling and finished.
 * UpdateResults and EnableControls then bring the controls into line with that status. Defaults
 * and untitled numbering are shared through ScanClassData.
 */
#include "scans/ui/CDatabaseScanWindow.h"
#include "scans/ui/DatabaseScanWindowCommandTable.h"

#include "app/ui/CBatchTickerSelectionDialog.h"
#include "app/ui/DocumentOpeners.h"
#include "app/ui/FileBrowserPopupSubclasses.h"
#include "app/ui/FormWindows.h"
#include "foundation/AlertSeam.h"
#include "foundation/AliasRecord.h"
#include "foundation/BDateLimits.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BUPrefs.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "foundation/FolderWalk.h"
#include "foundation/MenuModel.h"
#include "foundation/ProcessContext.h"
#include "foundation/WindowPosition.h"
#include "quotes/CDataFoldersRec.h"
#include "scans/DatabaseScanTexts.h"
#include "scans/ui/ControlValues.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/BEditText.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"
#include "ui/BWindow.h"
#include "ui/DateFieldCheck.h"

#include "ui_DatabaseScan.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Timer picks between these two after each poll: the shorter one while the engine reports a
// running scan, so that progress moves smoothly, and the longer one otherwise, when the poll
// mainly looks for formula edits.
constexpr double kIdleInterval = 0.2;
constexpr double kRunningInterval = 1.0 / 12.0;
// The content size of a new window when no default size has been stored; SetWidgets uses the
// stored size instead once there is one.
constexpr int16_t kScanNewContentWidth = 465;
constexpr int16_t kScanNewContentHeight = 350;
constexpr int32_t kScanDateFieldLength = 10;
constexpr int32_t kRunFailedAlert = 16104;
constexpr OSType kChooseDocumentCommand = FourCharCode("ScDc");
constexpr OSType kChoiceChangedCommand = FourCharCode("CHAE");

// LoadPrefs and SaveWindowDefaults must use the same keys, and changing the text of one loses the
// default a user has already stored under it.
constexpr const char* kSizeKey = "CDatabaseScanWindowSizePrefsRect";
// The stored key is spelled so.
constexpr const char* kCriterionKey = "CDatabaseScanWindowDefaultCritera";
constexpr const char* kBatchTypeKey = "CDatabaseScanWindowDefaultBatchType";
constexpr const char* kSecTypesKey = "CDatabaseScanWindowDefaultSecTypes";
constexpr const char* kCriteriaFileKey = "CDatabaseScanWindowDefaultCriteriaFileRef";
constexpr const char* kPortfolioFileKey = "CDatabaseScanWindowDefaultPortfolioFileRef";

// Controls by id.
enum : int32_t
{
    // The numbers are how the code finds the controls (AttachByID and BControl(id, window)), so
    // they have to agree with the ids in the form that Register names.
    kCriteriaLabel = 1000,
    kCriteriaPopup = 1010,
    kIndicatorPopup = 1020,
    kSystemPopup = 1030,
    kExplanation = 1050,
    kFormulaFrame = 1100,
    kFormulaEditor = 1150,
    kStatusIcon = 1180,
    kStatusText = 1190,
    kSecuritiesLabel = 1200,
    kSelectionText = 1210,
    kSelectButton = 1220,
    kDatesLabel = 1300,
    kBeginDate = 1320,
    kToLabel = 1325,
    kEndDate = 1330,
    kRangePopup = 1360,
    kSummaryText = 3010,
    kProgressBar = 3050,
    kHitsLabel = 3100,
    kHitsCount = 3110,
    kHitsPercent = 3120,
    kHitsBar = 3130,
    kMissesLabel = 3200,
    kMissesCount = 3210,
    kMissesPercent = 3220,
    kMissesBar = 3230,
    kMainButton = 4000,
    kClearButton = 4010,
};

// What every scan window of a run shares: the defaults of new scans and the
// untitled numbering.
struct ScanWindowClass
{
    // One instance serves the whole process context. The values here apply until LoadPrefs finds
    // stored ones, and SaveWindowDefaults overwrites them, so the next new scan starts from them
    // without a restart.
    int32_t untitledCounter = 1;
    Rect defaultSize = vexil::kNoWindowPosition;
    int32_t criterion = vexil::kScanCustomIndicator;
    int32_t batchType = CBatchTickerSelectionRec::kSecurityTypes;
    int32_t secTypes = 1;
    StHandle criteriaFile;
    StHandle portfolioFile;
    StHandle lastSaved;
};

// Returns a reference to the shared record, not a copy: LastSavedAlias and UntitledCounter pass
// parts of it on for the base class to change in place.
ScanWindowClass& ScanClassData()
{
    return vexil::ProcessContext::Current().Get<ScanWindowClass>();
}

// The texts keep the classic CR line breaks; labels break at LF.
BCFString Lines(const BCFString& text)
{
    // Replacing bytes in the UTF-8 form cannot hit part of a longer character, since the bytes of
    // a multi-byte sequence are all 0x80 or above and CR is 0x0D.
    std::string utf8 = text.ToUTF8();
    std::replace(utf8.begin(), utf8.end(), '\r', '\n');
    return BCFString::FromUTF8(utf8);
}

// Drops the folder and the last extension only: "Lists/Gaps.v2.scan" gives "Gaps.v2".
BCFString FileStem(const fs::path& file)
{
    return BCFString::FromUTF8(file.stem().string());
}

} // namespace

// Fills mScan and mState before there are any controls; SetWidgets later copies them into the
// window. A document that cannot be read leaves mFromFile false, so the window goes on as a new
// scan built from the shared defaults.
CDatabaseScanWindow::CDatabaseScanWindow(const fs::path* document)
    : CFormulaDocumentWindow(vexil::kCustIndsTableName), mEngine(std::make_unique<CDatabaseScanEngine>())
{
    mTimer.Set(this, &CDatabaseScanWindow::Timer);
    if (document != nullptr)
        mFromFile = ReadFile(*document, false);
    if (!mFromFile) {
        const ScanWindowClass& defaults = ScanClassData();
        // Starts again from a fresh record, so nothing that a failed read may have put into mScan
        // survives; mState is reset below for the same reason.
        mScan = CDatabaseScanSpecRec();
        mScan.criterion = defaults.criterion;
        mScan.documentRef = defaults.criteriaFile;
        mScan.selection.kind = defaults.batchType;
        mScan.selection.typeBits = defaults.secTypes;
        mScan.selection.portfolioFile = defaults.portfolioFile;
        // Comes after the defaults are in place and gives the new scan its dates, which
        // ShowDates(false) in SetWidgets then displays without working them out again.
        mScan.SetDateRange();
        mState = vexil::DatabaseScanWindowState();
    } else if (mScan.status == vexil::kScanStatusNone) {
        // An unfinished scan's range follows the database.
        mScan.SetDateRange();
    } else if (mScan.status == vexil::kScanStatusRunning || mScan.status == vexil::kScanStatusCancelling) {
        // No engine is working on a scan that has just been read, so a stored running or
        // cancelling state has nothing to continue it and its partial results are dropped.
        mScan.ClearResults();
    }
}

// The order matters: the timer is disarmed first so that no poll reaches an engine that is
// shutting down, then the engine is told to quit, and the wait makes sure its work has ended
// before the members are destroyed.
CDatabaseScanWindow::~CDatabaseScanWindow()
{
    mTimer.SetNextFireTime(-1);
    mEngine->Quit();
    mEngine->StopAndWait();
}

int CDatabaseScanWindow::OpenWindow(const fs::path* document)
{
    return OpenDocumentWindow<CDatabaseScanWindow>(kDatabaseScanWindowKind, document);
}

// The criterion has to be loaded before the criteria file, because the folder in which that file
// is looked for depends on it. The size is first reset to the no-position marker, so a missing
// preference leaves new windows at the built-in size.
void CDatabaseScanWindow::LoadPrefs()
{
    ScanWindowClass& defaults = ScanClassData();
    defaults.defaultSize = vexil::kNoWindowPosition;
    BUPrefs::LoadRect(BCFString(kSizeKey), defaults.defaultSize);
    BUPrefs::LoadLong(BCFString(kCriterionKey), defaults.criterion);
    BUPrefs::LoadLong(BCFString(kBatchTypeKey), defaults.batchType);
    BUPrefs::LoadLong(BCFString(kSecTypesKey), defaults.secTypes);
    defaults.criteriaFile.Adopt(BFingerprintedFileRef::LoadAndLocate(
        BCFString(kCriteriaFileKey), CDatabaseScanSpecRec::GetDocumentRoot(defaults.criterion)));
    defaults.portfolioFile.Adopt(
        BFingerprintedFileRef::LoadAndLocate(BCFString(kPortfolioFileKey), GetDataFolders().portfolios));
}

void CDatabaseScanWindow::Register()
{
    vexil::RegisterNibFile(BCFString("Database Scan"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Database Scan"), &vexil::MakeFormWindow<Ui::DatabaseScan>);
        return file;
    });
    // The opener reports success only for a result of 1 from OpenWindow, so the caller sees any
    // other result as a failure.
    vexil::RegisterDocumentOpener(FourCharCode("FBSM"),
                                  [](const fs::path* document) { return OpenWindow(document) == 1; });
}

void CDatabaseScanWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    minimum = Point{335, 415};   // height, width
    maximum = Point{16000, 16000};
}

BCFString CDatabaseScanWindow::GetKindText()
{
    return vexil::ScanText("Database Scan");
}

fs::path CDatabaseScanWindow::GetDatabaseFolder()
{
    return GetDataFolders().scans;
}

std::unique_ptr<CFileBrowserPopupMenu> CDatabaseScanWindow::MakeLocationPopup()
{
    return std::make_unique<CScansBrowserPopupMenu>();
}

StHandle& CDatabaseScanWindow::LastSavedAlias()
{
    return ScanClassData().lastSaved;
}

int32_t& CDatabaseScanWindow::UntitledCounter()
{
    return ScanClassData().untitledCounter;
}

// ---- Set-up

void CDatabaseScanWindow::DefineWidgets()
{
    GetEditor().Attach(GetWindowRef(), kFormulaEditor, kStatusIcon, kStatusText);
}

// Fills the controls from mScan and mState. The steps depend on each other: the menus must exist
// before an item is selected, the formula must be in the editor before its selection is restored
// or its syntax checked, and SetModified(false) comes near the end so that filling the controls
// does not leave the document marked as changed.
void CDatabaseScanWindow::SetWidgets()
{
    const WindowRef window = GetWindowRef();
    BPopupMenu criteria;
    criteria.AttachByID(kCriteriaPopup, window);
    criteria.SetOwnedMenuRefData(vexil::MakePopupMenuFrom(vexil::BuildScanCriteriaMenu()));
    // The criterion number is used directly as the menu item number, here and when ChooseCriterion
    // gets the selected item, so the order of the items in this menu is tied to the stored values.
    // The date range menu below works the same way.
    criteria.SetSelectedItem(uint16_t(mScan.criterion));
    BPopupMenu range;
    range.AttachByID(kRangePopup, window);
    range.SetOwnedMenuRefData(vexil::MakePopupMenuFrom(vexil::BuildScanDateRangeMenu()));
    range.SetSelectedItem(uint16_t(mScan.dateRangeKind));
    mBeginDate.AttachByID(kBeginDate, window);
    mEndDate.AttachByID(kEndDate, window);
    for (BEditText* date : {&mBeginDate, &mEndDate})
        date->SetUp(FilterDateChars, kScanDateFieldLength, false, false);
    // The bars count in hundredths of a percent: 10000 is full and 2500 is a quarter.
    for (const int32_t id : {kProgressBar, kHitsBar, kMissesBar})
        BControl(id, window).SetMaximum(10000);

    // A new scan takes the shared default size; one from a file takes the bounds stored in it,
    // further down, after the formula is set.
    if (!mFromFile) {
        const Rect& size = ScanClassData().defaultSize;
        if (vexil::IsWindowPositionSet(size))
            SetWindowBounds(size, 32);
        else
            SetContentSize(kScanNewContentWidth, kScanNewContentHeight);
    }
    GetEditor().SetUp(mScan.formula);
    if (mFromFile) {
        Point ideal{0, 0};
        RestorePosition(mState.bounds, mState.zoomed, ideal);
        BControl(kFormulaFrame, window).SetValue(int32_t(mState.frameValue), true);
        GetEditor().GetView().SetSelection(int32_t(mState.selectionStart), int32_t(mState.selectionEnd));
    }
    CheckSyntax(false, true);
    // Marks the loaded text as already handled, so that the first poll does not take it for an
    // edit and mark the document changed.
    GetEditor().MarkSeen();

    // Each pop-up holds the scan's document only when it lies in the pop-up's tree.
    const fs::path document = ResolveAliasToFSRef(mScan.documentRef.Get());
    // A trading system document, for example, is passed to the system pop-up, while the indicator
    // pop-up gets nullptr and starts without a choice. The handle still belongs to
    // mScan.documentRef.
    const auto chosenIn = [&](const fs::path& root) -> Handle {
        return !document.empty() && vexil::IsPathInside(document, root, false) ? mScan.documentRef.Get() : nullptr;
    };
    mIndicatorPopup = std::make_unique<CCustomIndicatorBrowserPopupMenu>();
    mIndicatorPopup->AttachToControl(BControl(kIndicatorPopup, window).GetControlRef(),
                                     chosenIn(GetDataFolders().customIndicators), false, kChooseDocumentCommand);
    mSystemPopup = std::make_unique<CTradingSystemsBrowserPopupMenu>();
    mSystemPopup->AttachToControl(BControl(kSystemPopup, window).GetControlRef(),
                                  chosenIn(GetDataFolders().tradingSystems), false, kChooseDocumentCommand);

    UpdateCriteriaControls();
    vexil::SetStaticText(kSelectionText, window, mScan.selection.GetDescription());
    ShowDates(false);
    UpdateResults();
    if (mScan.status == vexil::kScanStatusFinished)
        ShowResultCounts();
    if (mScan.criterion == vexil::kScanCustomFormula)
        GetEditor().GetView().SetFocus(ControlPartCode(1));
    // A finished scan opens with its settings locked, so that the results shown keep matching the
    // settings they came from; ClearScanResults unlocks them.
    EnableControls(mScan.status == vexil::kScanStatusNone);
    SetModified(false);
    mTimer.Install(kIdleInterval, 0);
}

// Shows the controls that belong to the criterion and hides the others: the editor group for a
// custom formula, otherwise an explanation with the indicator or the system pop-up. It changes
// only what is visible; whether the controls accept input is up to EnableControls.
void CDatabaseScanWindow::UpdateCriteriaControls()
{
    const WindowRef window = GetWindowRef();
    const bool formula = mScan.criterion == vexil::kScanCustomFormula;
    for (const int32_t id : {kFormulaFrame, kFormulaEditor, kStatusIcon, kStatusText})
        BControl(id, window).SetVisible(formula, true);
    BControl(kIndicatorPopup, window).SetVisible(mScan.criterion == vexil::kScanCustomIndicator, true);
    BControl(kSystemPopup, window).SetVisible(mScan.criterion >= 2 && mScan.criterion <= 9, true);
    BControl(kExplanation, window).SetVisible(!formula, true);
    vexil::SetStaticText(kExplanation, window, Lines(vexil::GetScanExplanation(mScan.criterion)));
    if (formula)
        GetEditor().GetView().SetFocus(ControlPartCode(1));
}

// Copies the chosen document and the typed dates into mScan. The formula is not taken here:
// RunScan and WriteToFile fetch it from the editor themselves. For a custom formula documentRef
// keeps its earlier value, which is why GetHitsTitle looks at the criterion before using it.
void CDatabaseScanWindow::TakeControlValues()
{
    const WindowRef window = GetWindowRef();
    if (mScan.criterion != vexil::kScanCustomFormula) {
        const CFileBrowserPopupMenu* popup =
            mScan.criterion == vexil::kScanCustomIndicator ? mIndicatorPopup.get() : mSystemPopup.get();
        // The pop-ups are created partway through SetWidgets; until then there is no choice to
        // read and the document reference stays as it is.
        if (popup != nullptr)
            mScan.documentRef.AssignCopy(popup->GetChosenAlias());
    }
    // A date past the last one kept leaves the range's date: saving refuses it.
    mScan.begDate = vexil::ParseTypedDateOr(vexil::GetEditText(kBeginDate, window), mScan.begDate);
    mScan.endDate = vexil::ParseTypedDateOr(vexil::GetEditText(kEndDate, window), mScan.endDate);
}

// Only checks the two fields and leaves mScan alone. It stops at the first date that cannot be
// read and puts the focus there, so the user deals with one field at a time.
bool CDatabaseScanWindow::TypedDatesRead()
{
    const WindowRef window = GetWindowRef();
    for (const auto& [id, name] : {std::pair{kBeginDate, "From date"}, std::pair{kEndDate, "To date"}}) {
        BDate date;
        if (!vexil::ReadDateField(BCFString(name), vexil::GetEditText(id, window), date)) {
            BControl(id, window).SetFocus(ControlPartCode(1));
            return false;
        }
    }
    return true;
}

// With recompute the dates are first worked out again from the range kind; without it the dates
// held in mScan are shown as they are, which is what a scan read from a file needs.
void CDatabaseScanWindow::ShowDates(bool recompute)
{
    if (recompute)
        mScan.SetDateRange();
    const WindowRef window = GetWindowRef();
    // Only typing reports an edit, so showing dates leaves the range kind.
    vexil::SetEditText(kBeginDate, window, mScan.begDate.Format());
    vexil::SetEditText(kEndDate, window, mScan.endDate.Format());
}

void CDatabaseScanWindow::CheckSyntax(bool selectError, bool checkReferences)
{
    GetEditor().CheckSyntax(selectError, checkReferences);
}

// ---- Commands

std::span<const OSType> GetDatabaseScanWindowCommands()
{
    // The codes ProcessCommand below takes, with the formula document's own; a
    // choice control's 'CHAE' is left out, as it answers not handled on purpose.
    static constexpr std::array codes = {FourCharCode("RunS"), FourCharCode("CncR"), FourCharCode("ShwH"),
                                         FourCharCode("ClrR"), FourCharCode("BaTk"), FourCharCode("Synt"),
                                         FourCharCode("SvWn"), FourCharCode("save"), FourCharCode("svas")};
    return codes;
}

OSStatus CDatabaseScanWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    switch (command.commandID) {
    case FourCharCode("RunS"): RunScan(); return 0;
    case FourCharCode("CncR"): CancelScan(); return 0;
    case FourCharCode("ShwH"): ShowHits(); return 0;
    case FourCharCode("ClrR"): ClearScanResults(); return 0;
    case FourCharCode("BaTk"): SelectTickers(); return 0;
    case FourCharCode("Synt"): CheckSyntax(true, true); return 0;
    case FourCharCode("SvWn"): SaveWindowDefaults(); return 0;
    // Sent when a choice control changes. The values are taken here, but the answer stays not
    // handled so that the event can travel on.
    case kChoiceChangedCommand:
        TakeControlValues();
        SetModified(true);
        return eventNotHandledErr;
    // A scan has no password command: this answer keeps it from the base class, and
    // UpdateCommandStatus disables its menu item.
    case FourCharCode("Pswd"): return eventNotHandledErr;
    case FourCharCode("save"):
    case FourCharCode("svas"):
        // A date typed wrong would be saved as no date: refused, the text kept.
        if (!TypedDatesRead())
            return 0;
        return CFormulaDocumentWindow::ProcessCommand(event, command);
    default: return CFormulaDocumentWindow::ProcessCommand(event, command);
    }
}

OSStatus CDatabaseScanWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    // A command need not come from a menu, so the item is touched only when there is one.
    const auto setEnabled = [&command](bool enabled) {
        if (command.menu != nullptr)
            command.menu->SetItemEnabled(command.menuItemIndex, enabled);
    };
    switch (command.commandID) {
    case FourCharCode("SvWn"):
        setEnabled(true);
        if (command.menu != nullptr)
            command.menu->SetItemText(command.menuItemIndex, GetCommonString(300002));
        return 0;
    case FourCharCode("clos"):
        // The window cannot be closed by this command until the engine has stopped, which includes
        // the time between the cancel request and the poll that sees it done.
        if (mScan.status == vexil::kScanStatusRunning || mScan.status == vexil::kScanStatusCancelling) {
            setEnabled(false);
            return 0;
        }
        return CFormulaDocumentWindow::UpdateCommandStatus(event, command);
    case FourCharCode("Pswd"):
        setEnabled(false);
        return 0;
    default:
        return CFormulaDocumentWindow::UpdateCommandStatus(event, command);
    }
}

// A click on the syntax line repeats the check with both flags on, so the error is selected in the
// editor and references are checked too; the check made while typing leaves both out.
OSStatus CDatabaseScanWindow::DoControlClick(BCarbonEvent, ControlRef control)
{
    if (!GetEditor().IsStatusText(control))
        return eventNotHandledErr;
    CheckSyntax(true, true);
    return 0;
}

OSStatus CDatabaseScanWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const WindowRef window = GetWindowRef();
    const int32_t id = BControl(control).GetID();
    switch (id) {
    case kCriteriaPopup:
        ChooseCriterion(vexil::GetSelectedItem(kCriteriaPopup, window));
        return 0;
    case kRangePopup:
        ChooseDateRange(vexil::GetSelectedItem(kRangePopup, window));
        return 0;
    case kBeginDate:
    case kEndDate: {
        // The field reports every key it takes, Tab included; only a date other than
        // the scan's is a change.
        const BDate held = id == kBeginDate ? mScan.begDate : mScan.endDate;
        if (StringToDate(vexil::GetEditText(id, window)) == held)
            return 0;
        // Typing a date turns the range into a custom one, so that a later SetDateRange does not
        // treat it as the preset chosen before. The date itself is not stored yet;
        // TakeControlValues reads it when it is needed.
        mScan.dateRangeKind = vexil::kScanRangeCustom;
        SelectItem(kRangePopup, window, vexil::kScanRangeCustom);
        SetModified(true);
        return 0;
    }
    default:
        if (control != GetEditor().GetView().GetControlRef())
            return eventNotHandledErr;
        SetModified(true);
        CheckSyntax(false, false);
        // The edit has been dealt with here; without this the next poll would find the same change
        // and check the formula again.
        GetEditor().MarkSeen();
        return 0;
    }
}

void CDatabaseScanWindow::ChooseCriterion(int32_t criterion)
{
    vexil::SelectItem(kCriteriaPopup, GetWindowRef(), criterion);
    // Also refuses an item that has no criterion text, as it does not stand for a criterion.
    if (criterion == mScan.criterion || vexil::GetScanCriterionText(criterion).GetLength() == 0)
        return;
    mScan.criterion = criterion;
    UpdateCriteriaControls();
    // The criterion and the visible pop-up have changed by now, so this takes the document from
    // the new pop-up. Going from an indicator to a trading system thus replaces the indicator's
    // reference with the system's.
    TakeControlValues();
    SetModified(true);
}

void CDatabaseScanWindow::ChooseDateRange(int32_t kind)
{
    vexil::SelectItem(kRangePopup, GetWindowRef(), kind);
    if (kind == mScan.dateRangeKind)
        return;
    mScan.dateRangeKind = kind;
    // Puts the recomputed dates into the fields first, because TakeControlValues reads the fields
    // and would otherwise bring the old dates back.
    ShowDates(true);
    TakeControlValues();
    SetModified(true);
}

void CDatabaseScanWindow::SelectTickers()
{
    CBatchTickerSelectionDialogDataRec data;
    data.okButtonText = GetCommonString(110063);
    // The sheet works on a copy, so dismissing it leaves the scan's selection untouched.
    // mChosenSelection is emptied first, so that a selection found there in DoChildSheetResult can
    // only come from this sheet.
    data.selection = std::make_unique<CBatchTickerSelectionRec>(mScan.selection);
    mChosenSelection.reset();
    SetChildSheet(new CBatchTickerSelectionDialog(GetWindowRef(), std::move(data), &mChosenSelection));
}

// The new selection is stored in any case; the document is marked changed and the ticker count in
// the summary refreshed when the description differs.
void CDatabaseScanWindow::TakeSelection(const CBatchTickerSelectionRec& selection)
{
    const BCFString before = mScan.selection.GetDescription();
    mScan.selection = selection;
    const BCFString after = mScan.selection.GetDescription();
    vexil::SetStaticText(kSelectionText, GetWindowRef(), after);
    if (!before.IsEqual(after, false)) {
        SetModified(true);
        UpdateResults();
    }
}

void CDatabaseScanWindow::DoChildSheetResult(int32_t result, OSType childKind)
{
    if (childKind == FourCharCode("BatS") && mChosenSelection) {
        // Moves the choice out of the member before using it, so it is empty again and cannot be
        // applied a second time by a later result.
        const std::unique_ptr<CBatchTickerSelectionRec> chosen = std::move(mChosenSelection);
        TakeSelection(*chosen);
        return;
    }
    CFormulaDocumentWindow::DoChildSheetResult(result, childKind);
}

// Makes this window's settings the defaults for new scans, both in the shared record and in the
// preferences. The controls are read first so that a choice or date not yet in mScan is included.
// Each file is stored against the same folder that LoadPrefs uses to find it again.
void CDatabaseScanWindow::SaveWindowDefaults()
{
    ScanWindowClass& defaults = ScanClassData();
    SaveWindowSizeAs(kSizeKey, defaults.defaultSize);
    TakeControlValues();
    defaults.criterion = mScan.criterion;
    defaults.criteriaFile = mScan.documentRef;
    defaults.batchType = mScan.selection.kind;
    defaults.secTypes = mScan.selection.typeBits;
    defaults.portfolioFile = mScan.selection.portfolioFile;
    BUPrefs::SaveLong(BCFString(kCriterionKey), defaults.criterion);
    BUPrefs::SaveLong(BCFString(kBatchTypeKey), defaults.batchType);
    BUPrefs::SaveLong(BCFString(kSecTypesKey), defaults.secTypes);
    BFingerprintedFileRef::ConvertFlattenedToPrefs(defaults.criteriaFile.Get(), BCFString(kCriteriaFileKey),
                                                   CDatabaseScanSpecRec::GetDocumentRoot(defaults.criterion));
    BFingerprintedFileRef::ConvertFlattenedToPrefs(defaults.portfolioFile.Get(), BCFString(kPortfolioFileKey),
                                                   GetDataFolders().portfolios);
    BUPrefs::Synchronize();
}

// ---- Running

BCFString CDatabaseScanWindow::ValidateScan()
{
    // Both calls must come before the verdict: one brings mScan up to date with the controls, the
    // other refreshes the syntax state that is passed on. An empty result means the scan can run.
    TakeControlValues();
    CheckSyntax(false, true);
    return vexil::ValidateScanSpec(mScan, GetEditor().GetSyntaxState() == kSyntaxOK, mScan.selection.CountTickers());
}

// Starts only from the none state, so a finished scan has to be cleared first. The window is
// switched to running before the engine starts, because a poll that found the engine idle and the
// scan running would report a failed run.
void CDatabaseScanWindow::RunScan()
{
    if (mScan.status != vexil::kScanStatusNone)
        return;
    const BCFString message = ValidateScan();
    if (message.IsNotEmpty()) {
        ShowAlertSheet(vexil::ScanText("Database Scan Specification Error"), message, kValidationAlert, false);
        return;
    }
    mScan.formula = GetEditor().GetText();
    mScan.ClearResults();
    // Set after ClearResults, so that the running state stands whatever that call does to the
    // field; CancelScan keeps the same order.
    mScan.status = vexil::kScanStatusRunning;
    UpdateResults();
    ShowResultCounts();
    EnableControls(false);
    SetModified(true);
    mEngine->StartScan(mScan);
    mTimer.SetNextFireTime(kRunningInterval);
}

void CDatabaseScanWindow::CancelScan()
{
    if (mScan.status != vexil::kScanStatusRunning)
        return;
    // This is only a request: the scan stays in the cancelling state until a poll finds that the
    // engine has stopped. The summary is written directly because UpdateResults does nothing in
    // that state.
    mEngine->Cancel();
    mScan.ClearResults();
    mScan.status = vexil::kScanStatusCancelling;
    vexil::SetStaticText(kSummaryText, GetWindowRef(), vexil::ScanText("Cancelling Scan..."));
}

// Returns a finished scan to an editable one. The dates are recomputed, since a preset range may
// come out differently from when the scan was run.
void CDatabaseScanWindow::ClearScanResults()
{
    if (mScan.status != vexil::kScanStatusFinished)
        return;
    mScan.ClearResults();
    UpdateResults();
    EnableControls(true);
    ShowDates(true);
    SetModified(true);
}

void CDatabaseScanWindow::Timer(TTimer<CDatabaseScanWindow>& timer)
{
    // Disarmed while the poll runs, so that a poll which takes long or puts up an alert is not
    // entered again; the interval is set anew afterwards, also when the poll has failed.
    timer.SetNextFireTime(-1);
    try {
        PollEngine();
    } catch (const BException&) {
        // A poll that fails is tried again at the next tick.
    }
    timer.SetNextFireTime(mEngine->GetStatus() == vexil::kScanStatusRunning ? kRunningInterval : kIdleInterval);
}

// Moves the window on according to the pair of engine status and scan status. Engine finished with
// scan running takes over the results; engine running refreshes the counts; engine none with scan
// cancelling completes the cancel. The remaining pairs go to RecoverFromEngine.
void CDatabaseScanWindow::PollEngine()
{
    if (GetEditor().Poll()) {
        SetModified(true);
        CheckSyntax(false, false);
    }
    const int32_t engine = mEngine->GetStatus();
    if (engine == vexil::kScanStatusFinished && mScan.status == vexil::kScanStatusRunning) {
        mScan.status = vexil::kScanStatusFinished;
        // The counts go into mScan before ShowProgress, which displays them from there, and the
        // run date and hit list are in place before UpdateResults writes the summary from mScan.
        CopyEngineCounts();
        ShowProgress();
        mScan.runDate = mEngine->GetRunDate();
        mScan.hitList = mEngine->GetHitList();
        UpdateResults();
        SetModified(true);
    } else if (engine == vexil::kScanStatusRunning) {
        // A cancelling scan ignores the engine's progress; otherwise a tick before the engine
        // stops would turn the window back to running.
        if (mScan.status != vexil::kScanStatusCancelling) {
            mScan.status = vexil::kScanStatusRunning;
            CopyEngineCounts();
            ShowProgress();
        }
    } else if (engine == vexil::kScanStatusNone && mScan.status == vexil::kScanStatusCancelling) {
        mScan.status = vexil::kScanStatusNone;
        CopyEngineCounts();
        ShowProgress();
        EnableControls(true);
        UpdateResults();
    } else {
        RecoverFromEngine(engine);
    }
}

// Handles the two pairs in which the engine ended differently from what the window expected. Other
// pairs change nothing, such as both at none in an idle window or both at finished after a run.
void CDatabaseScanWindow::RecoverFromEngine(int32_t engineStatus)
{
    if (engineStatus == vexil::kScanStatusNone && mScan.status == vexil::kScanStatusRunning) {
        // The run failed as a whole (a selection that could not be read, say).
        mScan.ClearResults();
        EnableControls(true);
        UpdateResults();
        ShowAlertSheet(vexil::ScanText("The database scan could not be run."), BCFString(), kRunFailedAlert, false);
    } else if (engineStatus == vexil::kScanStatusFinished && mScan.status == vexil::kScanStatusCancelling) {
        // The run ended before the cancel reached it: the user asked for no results.
        mScan.ClearResults();
        EnableControls(true);
        UpdateResults();
    }
}

// Copies the counts into the document, so that they can be displayed and saved later without
// asking the engine.
void CDatabaseScanWindow::CopyEngineCounts()
{
    mScan.scanned = mEngine->GetScanned();
    mScan.hits = mEngine->GetHits();
    mScan.withoutHit = mEngine->GetWithoutHit();
    mScan.failed = mEngine->GetFailed();
}

void CDatabaseScanWindow::ShowProgress()
{
    const WindowRef window = GetWindowRef();
    const int32_t position = mEngine->GetPosition();
    const int32_t total = mEngine->GetTotal();
    vexil::SetStaticText(kSummaryText, window,
                         vexil::GetScanProgressText(position, total, mEngine->GetCurrentTicker()));
    // The ticker at position is still being worked on, so only those before it count as done:
    // position 3 of 8 gives 2 / 8 * 10000 = 2500, a quarter of the bar. Before the first ticker,
    // or with no total, the bar stays at 0.
    const int32_t bar =
        position > 0 && total > 0 ? int32_t(std::trunc(double(position - 1) / double(total) * 10000.0)) : 0;
    BControl(kProgressBar, window).SetValue(bar, true);
    ShowResultCounts();
}

void CDatabaseScanWindow::ShowResultCounts()
{
    const WindowRef window = GetWindowRef();
    // Tickers that failed are left out of the base for the percentages: with 100 scanned, 4 failed
    // and 24 hits, the hits are measured against 96.
    const int32_t hadData = mScan.scanned - mScan.failed;
    vexil::SetStaticText(kHitsCount, window, BCFString::FromUTF8(std::to_string(mScan.hits)));
    vexil::SetStaticText(kMissesCount, window, BCFString::FromUTF8(std::to_string(mScan.withoutHit)));
    vexil::SetStaticText(kHitsPercent, window, vexil::GetScanPercentText(mScan.hits, hadData));
    vexil::SetStaticText(kMissesPercent, window, vexil::GetScanPercentText(mScan.withoutHit, hadData));
    BControl(kHitsBar, window).SetValue(vexil::GetScanBarValue(mScan.hits, hadData), true);
    BControl(kMissesBar, window).SetValue(vexil::GetScanBarValue(mScan.withoutHit, hadData), true);
}

// Sets up the result area, main button and summary for the current status. It leaves everything
// alone while cancelling, so that the message CancelScan wrote stays until the engine has stopped.
void CDatabaseScanWindow::UpdateResults()
{
    const WindowRef window = GetWindowRef();
    if (mScan.status == vexil::kScanStatusCancelling)
        return;
    const bool results = mScan.status != vexil::kScanStatusNone;
    BControl(kSummaryText, window).Show();
    BControl(kProgressBar, window).SetVisible(mScan.status == vexil::kScanStatusRunning, true);
    for (const int32_t id : {kHitsLabel, kHitsCount, kHitsPercent, kHitsBar, kMissesLabel, kMissesCount,
                             kMissesPercent, kMissesBar})
        BControl(id, window).SetVisible(results, true);
    BControl(kClearButton, window).SetVisible(mScan.status == vexil::kScanStatusFinished, true);
    // One button serves three purposes: its command is changed together with its title, so a click
    // sends run, cancel or show hits to ProcessCommand according to the status.
    BControl button(kMainButton, window);
    switch (mScan.status) {
    case vexil::kScanStatusFinished:
        button.SetCommandID(FourCharCode("ShwH"));
        button.SetTitle(vexil::ScanText("Show Hits"));
        break;
    case vexil::kScanStatusRunning:
        BControl(kProgressBar, window).SetValue(0, true);
        button.SetCommandID(FourCharCode("CncR"));
        button.SetTitle(GetCommonString(110064));
        break;
    default:
        button.SetCommandID(FourCharCode("RunS"));
        button.SetTitle(vexil::ScanText("Run Scan"));
        break;
    }
    // Tickers are counted only for a scan that has not run; in the other states the summary gets 0
    // as its count.
    const int32_t count = mScan.status == vexil::kScanStatusNone ? mScan.selection.CountTickers() : 0;
    vexil::SetStaticText(kSummaryText, window, Lines(vexil::GetScanSummaryText(mScan, count)));
}

// Locks or unlocks the settings of the current criterion. The criteria pop-up is among them, so
// the criterion cannot be changed from it while locked, and unlocking reaches the same controls.
// The main and clear buttons are left out because they are needed while the settings are locked.
void CDatabaseScanWindow::EnableControls(bool active)
{
    const WindowRef window = GetWindowRef();
    std::vector<int32_t> ids = {kCriteriaPopup, kSelectButton, kBeginDate, kEndDate, kRangePopup,
                                kToLabel, kSelectionText, kCriteriaLabel, kSecuritiesLabel, kDatesLabel};
    if (mScan.criterion == vexil::kScanCustomFormula) {
        ids.insert(ids.end(), {kFormulaFrame, kFormulaEditor, kStatusText});
    } else {
        ids.push_back(mScan.criterion == vexil::kScanCustomIndicator ? kIndicatorPopup : kSystemPopup);
        ids.push_back(kExplanation);
    }
    for (const int32_t id : ids)
        BControl(id, window).SetActive(active);
}

// ---- Hits

BCFString CDatabaseScanWindow::GetHitsTitle()
{
    BCFString name;
    // The name comes from the saved scan if there is one, then from the chosen document, and last
    // from the window title. For a trading system the criterion text is added, as one system can
    // be scanned for several criteria.
    if (!IsUntitled()) {
        name = FileStem(GetFileName().ToUTF8());
    } else if (mScan.criterion != vexil::kScanCustomFormula && !mScan.documentRef.IsNull()) {
        name = FileStem(ResolveAliasToFSRef(mScan.documentRef.Get()));
        if (vexil::IsTradingSystemCriterion(mScan.criterion))
            name = BCFString::FromUTF8(name.ToUTF8() + " - " + vexil::GetScanCriterionText(mScan.criterion).ToUTF8());
    }
    if (name.GetLength() == 0)
        name = GetTitleText();
    std::string title = vexil::ScanText("xx Hits").ToUTF8();
    // The marker is searched for rather than assumed to come first, so the text may place the name
    // anywhere: "xx Hits" with the name "Gaps" gives "Gaps Hits". A text without the marker is
    // used unchanged.
    const size_t at = title.find("xx");
    if (at != std::string::npos)
        title.replace(at, 2, name.ToUTF8());
    return BCFString::FromUTF8(title);
}

void CDatabaseScanWindow::ShowHits()
{
    if (mScan.status != vexil::kScanStatusFinished)
        return;
    // Opens the hits as a portfolio under the composed title; a beep is the only sign when that
    // does not succeed.
    if (!vexil::OpenPortfolioWithTickers(mScan.hitList.items, GetHitsTitle()))
        vexil::Beep();
}

// ---- The document

void CDatabaseScanWindow::ReadFromFile(BFile& file)
{
    ReadDatabaseScanDocument(file, mScan, mState);
}

void CDatabaseScanWindow::WriteToFile(BFile& file)
{
    // The controls are read and the formula fetched before writing, because edits made since the
    // last read are held only by the controls.
    TakeControlValues();
    CheckSyntax(false, true);
    mScan.formula = GetEditor().GetText();
    // Joins the folder of the file being written with the name of the save target, so the path
    // remembered does not depend on the name of the file passed in.
    const fs::path saved = file.GetFSRef().parent_path() / GetSaveTargetName().ToUTF8();
    // A maximised window stores the size the user gave it, and the flag.
    bool zoomed = false;
    BWindow(GetWindowRef()).GetUserStateBounds(mState.bounds, zoomed);
    mState.zoomed = zoomed;
    // The frame's value and the selection are stored with the scan so that SetWidgets can restore
    // them when the document is opened again.
    mState.frameValue = uint32_t(BControl(kFormulaFrame, GetWindowRef()).GetValue());
    int32_t start = 0;
    int32_t end = 0;
    GetEditor().GetView().GetSelection(start, end);
    mState.selectionStart = uint32_t(start);
    mState.selectionEnd = uint32_t(end);
    WriteDatabaseScanDocument(file, mScan, mState);
    // Reached only when the write has not thrown, so a failed save is not remembered as the last
    // one.
    RememberSaved(saved);
    GetEditor().MarkSeen();
}
