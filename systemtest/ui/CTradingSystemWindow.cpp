/*
 * Edits one trading system, held in mSystem. A list of nine rows decides which pane is shown, and
 * PullState brings that pane's values into the record before a test, a save or the storing of
 * defaults. A window starts from a file, read in the constructor, or from the process-wide
 * defaults that SetWidgets copies in. Run Test checks the record, writes it to its file and hands
 * an alias of that file to a CSystemTestSpecWindow. The defaults, the untitled counter and the
 * last saved alias are shared by the windows of a process.
 */
#include "systemtest/ui/CTradingSystemWindow.h"
#include "systemtest/ui/TradingSystemWindowCommandTable.h"

#include "app/ui/DatabaseMenuBuilders.h"
#include "app/ui/DocumentOpeners.h"
#include "app/ui/FileBrowserPopupSubclasses.h"
#include "app/ui/FormWindows.h"
#include "app/ui/PasswordForms.h"
#include "foundation/AliasRecord.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"
#include "foundation/ProcessContext.h"
#include "foundation/WindowPosition.h"
#include "indicators/TradingSystemCheck.h"
#include "indicators/TradingSystemDocument.h"
#include "indicators/TradingSystemTexts.h"
#include "quotes/CDataFoldersRec.h"
#include "systemtest/ui/CSystemTestSpecWindow.h"
#include "systemtest/ui/TradingSystemDefaults.h"
#include "ui/BAlert.h"
#include "ui/BCarbonEvent.h"
#include "ui/BIconRegistry.h"
#include "ui/BWindow.h"
#include "ui/BrowserTypes.h"

#include "ui_TradingSystem.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <array>

namespace fs = std::filesystem;

namespace {

// Used only while no default size is stored; it equals the size the form is drawn at, which the
// margins in FitFormToWindow refer to.
constexpr int16_t kNewContentWidth = 595;
constexpr int16_t kNewContentHeight = 300;
constexpr int16_t kNameTextSize = 14;
// Tag of the "please save" sheet. AlertSheetOK compares against it to know that OK there means
// saving the document.
constexpr OSType kNotSavedTag = FourCharCode("NTSR");
constexpr DataBrowserPropertyID kItemColumn = FourCharCode("ITEM");

// What every trading-system window of a run shares.
struct TradingSystemWindowClass
{
    int32_t untitledCounter = 1;
    CTradingSystemRec defaultSystem;
    // kNoWindowPosition stands for "no size stored"; SetWidgets tests for it before using the
    // rectangle.
    Rect defaultSize = vexil::kNoWindowPosition;
    StHandle lastSaved;
};

TradingSystemWindowClass& TradingSystemClassData()
{
    return vexil::ProcessContext::Current().Get<TradingSystemWindowClass>();
}

// Row n of the list has entry n - 1. Rows 1 and 6 are headings, and rows 2 to 5 are the four
// rules, numbered as in the results of CheckTradingSystem, so the order must not change.
const char* const kItemLabels[] = {"Rules:", "Enter Long", "Exit Long", "Enter Short", "Exit Short",
                                   "Execution:", "Entry", "Exit", "Stops"};

} // namespace

// Rows count from 1, so row 7 reads entry 6, "Entry". A row outside 1 to 9 gives an empty string
// instead of reading past the table.
BCFString GetTradingSystemItemLabel(int32_t row)
{
    if (row < 1 || row > 9)
        return BCFString();
    return LocalizedString(vexil::kTradingSystemsTable, kItemLabels[row - 1]);
}

// The file is read before there is a window, so a failed read leaves nothing on screen to take
// down. Without a document only the title is set here; SetWidgets fills in the rest of the record
// later and keeps this title.
CTradingSystemWindow::CTradingSystemWindow(const fs::path* document)
    : CFormulaDocumentWindow(vexil::kTradingSystemsTable)
{
    if (document != nullptr) {
        mFromFile = ReadFile(*document, true);
        return;
    }
    mSystem.Name = MakeUntitledTitle();
}

CTradingSystemWindow::~CTradingSystemWindow() = default;

bool CTradingSystemWindow::OpenWindow(const fs::path* document)
{
    // A file that already has a window gets that window brought to the front, so one file is not
    // edited in two windows.
    if (BDocument* open = FindDocumentForFile(kTradingSystemWindowKind, document)) {
        BWindow(open->GetWindowRef()).Select();
        return true;
    }
    // Stays null when the constructor throws, as C++ then frees the object itself and the
    // handler's delete does nothing. If CreateWindow throws, the pointer is set, and the handler
    // disposes of the window if one exists or else deletes the object.
    CTradingSystemWindow* window = nullptr;
    try {
        window = new CTradingSystemWindow(document);
        window->CreateWindow(nullptr);
    } catch (const BException&) {
        // The read has shown its alert; no window opens.
        if (window != nullptr && window->GetWindowRef() != nullptr)
            DisposeWindow(window->GetWindowRef());
        else
            delete window;
        return false;
    }
    window->ShowOrAskPassword();
    if (!window->IsLocked())
        window->UpdatePaneVisibility();
    return true;
}

void CTradingSystemWindow::ReadDefaultPrefs()
{
    TradingSystemWindowClass& data = TradingSystemClassData();
    // Both defaults are reset before the read, so nothing from an earlier read or from 'SvWn'
    // carries over.
    data.defaultSize = vexil::kNoWindowPosition;
    BUPrefs::LoadRect(BCFString(vexil::kTradingSystemSizePrefsKey), data.defaultSize);
    data.defaultSystem = CTradingSystemRec();
    vexil::ReadTradingSystemDefaults(data.defaultSystem);
}

void CTradingSystemWindow::WriteDefaultPrefs()
{
    // Without this, values still being edited in the shown pane would be missing from the
    // defaults. The record also carries this window's name, which does no harm because SetWidgets
    // puts each new window's own title back.
    PullState();
    TradingSystemWindowClass& data = TradingSystemClassData();
    SaveWindowSizeAs(vexil::kTradingSystemSizePrefsKey, data.defaultSize);
    // The whole record (formulas and lock included) serves new windows of this run;
    // only the stored fields outlive it.
    data.defaultSystem = mSystem;
    vexil::WriteTradingSystemDefaults(mSystem);
    BUPrefs::Synchronize();
}

void CTradingSystemWindow::Register()
{
    vexil::RegisterPasswordForms([](vexil::NibFile& file) {
        file.windows.emplace_back(BCFString("Trading System"), &vexil::MakeFormWindow<Ui::TradingSystem>);
    });
    vexil::RegisterDocumentOpener(FourCharCode("FBSY"), [](const fs::path* document) { return OpenWindow(document); });
}

OSType CTradingSystemWindow::GetFileType()
{
    return vexil::kTradingSystemFileType;
}

void CTradingSystemWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Point takes the vertical value first: at least 278 high and 581 wide.
    minimum = Point{278, 581};
    maximum = Point{16000, 16000};
}

BCFString CTradingSystemWindow::GetKindText()
{
    return LocalizedString(vexil::kTradingSystemsTable, "Trading System");
}

fs::path CTradingSystemWindow::GetDatabaseFolder()
{
    return GetDataFolders().tradingSystems;
}

std::unique_ptr<CFileBrowserPopupMenu> CTradingSystemWindow::MakeLocationPopup()
{
    return std::make_unique<CTradingSystemsBrowserPopupMenu>();
}

MenuRef CTradingSystemWindow::MakeReplaceMenu()
{
    return MakeTradingSystemsDatabaseMenu(kSaveAsReplaceCommand, nullptr, false, false);
}

// Returned by reference into the shared data, as is the untitled counter below, so a change made
// through one window is seen by the others.
StHandle& CTradingSystemWindow::LastSavedAlias()
{
    return TradingSystemClassData().lastSaved;
}

int32_t& CTradingSystemWindow::UntitledCounter()
{
    return TradingSystemClassData().untitledCounter;
}

// ---- Building the window

void CTradingSystemWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    AttachFormulaControls();
    mLockIcon.AttachByID(2800, window);
    mItemList.AttachByID(2000, window);
    mRuleType.AttachByID(1130, window);
    mEditorFrame.AttachByID(1600, window);
    mOrderType.AttachByID(3010, window);
    mWhenTaken.AttachByID(3110, window);
    mUseLimit.AttachByID(3200, window);
    mLimitAmount.AttachByID(3210, window);
    mLimitType.AttachByID(3220, window);
    mLimitBasis.AttachByID(3240, window);
    mUseStop.AttachByID(3300, window);
    mStopAmount.AttachByID(3310, window);
    mStopType.AttachByID(3320, window);
    mStopBasis.AttachByID(3340, window);
    mTriggerBox.AttachByID(3400, window);
    mTriggerPeriods.AttachByID(3410, window);
    // The three arrays are read by one index, but the ids do not stay in step: index 2 is 4200,
    // 4210, 4220, while index 3 is box 4300 with amount 4250 and type 4260. Check the ids before
    // taking a shared index to mean one stop.
    const int32_t boxes[] = {4000, 4100, 4200, 4300, 4400};
    const int32_t amounts[] = {4010, 4110, 4210, 4250, 4330};
    const int32_t types[] = {4020, 4120, 4220, 4260, 4340};
    for (size_t i = 0; i < 5; ++i) {
        mStopBoxes[i].AttachByID(boxes[i], window);
        mStopAmounts[i].AttachByID(amounts[i], window);
        mStopTypes[i].AttachByID(types[i], window);
    }
    // These two have their own index: 0 is control 4310 and 1 is 4410, not the index of the box in
    // mStopBoxes.
    mStopPeriods[0].AttachByID(4310, window);
    mStopPeriods[1].AttachByID(4410, window);
}

void CTradingSystemWindow::SetWidgets()
{
    // Function Library goes on to the application, which shows that window.
    mToolbar.Attach(GetWindowRef(), vexil::kTradingSystemsTable,
                    {{"system_test", "Run Test", FourCharCode("SWRT")},
                     {"function_library", "Function Library", FourCharCode("FNLI")}},
                    true);
    mNameText.SetFontSize(kNameTextSize);
    mNameText.SetBold();

    DataBrowserListViewColumnDesc column;
    column.propertyDesc.propertyID = kItemColumn;
    // Drawn by the window: headings differ in colour and placement from the rows.
    column.propertyDesc.propertyType = kDataBrowserCustomType;
    column.headerBtnDesc.minimumWidth = 100;
    column.headerBtnDesc.maximumWidth = 600;
    mItemList.AddColumn(column, 0);
    mItemList.SetNamedColumnWidth(kItemColumn, 140);
    mItemList.SetUpUnfiltered(kTextUnlimitedLength, false, 0);
    std::vector<DataBrowserItemID> rows;
    // Item ids are the row numbers themselves, as GetTradingSystemItemLabel and SelectItem expect.
    // They start at 1 because the data browser keeps 0 for "no item".
    for (DataBrowserItemID row = 1; row <= 9; ++row)
        rows.push_back(row);
    mItemList.AddItems(int32_t(rows.size()), rows.data());

    if (!mFromFile) {
        const TradingSystemWindowClass& data = TradingSystemClassData();
        if (vexil::IsWindowPositionSet(data.defaultSize))
            SetWindowBounds(data.defaultSize, 32);
        else
            SetContentSize(kNewContentWidth, kNewContentHeight);
        // The defaults replace the whole record, name included, so the untitled title is set aside
        // and put back.
        const BCFString title = mSystem.Name;
        mSystem = data.defaultSystem;
        mSystem.Name = title;
    } else {
        Point ideal{0, 0};
        RestorePosition(mWindowState.bounds, mWindowState.zoomed != 0, ideal);
    }
    SetUpPopups();
    SetUpFilters();
    GetEditor().SetUp(BCFString());

    const int32_t stored = mWindowState.selectedItem;
    // Zeroed so that SelectItem starts from "no row" and not from a stored row whose pane has not
    // been shown yet.
    mWindowState.selectedItem = 0;
    // Only a row with a pane is restored: 7 is kept, while 0, 1, the execution heading or 12 falls
    // back to Enter Long.
    SelectItem(stored >= 2 && stored <= 9 && stored != kRowExecutionHeading ? stored : kRowEnterLong);
    mItemList.SelectItem(DataBrowserItemID(mWindowState.selectedItem), true);

    ShowName(mSystem.Name);
    try {
        // The icon is decoration; if it cannot be fetched, the exception is dropped and the window
        // opens without it.
        mLockIcon.SetIconRef(GetRegisteredIconRef(BCFString("lock")).Get());
    } catch (const BException&) {
    }
    CheckSyntax(false, true);
    GetEditor().MarkSeen();
    SetModified(false);
    // Watching starts last. Started earlier, filling the editor could run Edited and mark an
    // untouched document as modified.
    GetEditor().StartWatch([this] { Edited(); });
    FitFormToWindow();
}

void CTradingSystemWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                           const Rect& newBounds)
{
    CFormulaDocumentWindow::DoWindowResized(event, window, oldBounds, newBounds);
    FitFormToWindow();
}

// Works from the window's present size, not from the change in size, so repeated calls give the
// same layout. At 595 by 300 the editor, control 1500, ends at x 585 and y 270.
void CTradingSystemWindow::FitFormToWindow()
{
    // Margins of the form as drawn at its size of 595 by 300.
    constexpr int kRightMargin = 10;
    constexpr int kEditorBottomMargin = 30;
    constexpr int kListBottomMargin = 4;
    constexpr int kStatusTextBottomMargin = 4;
    constexpr int kStatusIconBottomMargin = 6;
    constexpr int kLockRightMargin = 11;
    QWidget* window = GetWindowRef();
    if (window == nullptr)
        return;
    const int width = window->width();
    const int height = window->height();
    // findChildren goes down through all levels, so the parent test keeps only the window's direct
    // children. The result is null when no control has the id, and the callers allow for that.
    const auto find = [window](int32_t id) -> QWidget* {
        for (QWidget* child : window->findChildren<QWidget*>())
            if (child->parentWidget() == window && child->property("controlId").toInt() == id)
                return child;
        return nullptr;
    };
    // Takes the right and bottom edges, not sizes: a control at x 200 with right 585 becomes 385
    // wide. A negative bottom keeps the height, and a stretched side never gets below 20.
    const auto stretch = [](QWidget* control, int right, int bottom) {
        if (control == nullptr)
            return;
        const QRect r = control->geometry();
        control->setGeometry(r.x(), r.y(), std::max(20, right - r.x()),
                             bottom < 0 ? r.height() : std::max(20, bottom - r.y()));
    };
    stretch(find(1500), width - kRightMargin, height - kEditorBottomMargin);
    stretch(find(1600), width - kRightMargin, -1);
    // The list keeps its width and only its height follows the window. QRect::right() is x + width
    // - 1, so 1 is added to get the edge: x 10 and width 100 give 109, then 110, and again 100
    // wide.
    stretch(find(2000), find(2000) != nullptr ? find(2000)->geometry().right() + 1 : 0, height - kListBottomMargin);
    if (QWidget* icon = find(1800))
        icon->move(icon->x(), height - kStatusIconBottomMargin - icon->height());
    if (QWidget* status = find(1900))
        status->move(status->x(), height - kStatusTextBottomMargin - status->height());
    stretch(find(1900), width - kRightMargin, -1);
    if (QWidget* lock = find(2800))
        lock->move(width - kLockRightMargin - lock->width(), lock->y());
}

void CTradingSystemWindow::Edited()
{
    SetModified(true);
    CheckSyntax(false, false);
}

// ---- Commands

std::span<const OSType> GetTradingSystemWindowCommands()
{
    // The codes ProcessCommand below takes.
    static constexpr std::array codes = {FourCharCode("SWRT"), FourCharCode("SvWn"), FourCharCode("Synt"), FourCharCode("Pswd"), FourCharCode("save"), FourCharCode("svas")};
    // The span only points at the array, which is static and so outlives the call. A code added to
    // the switch below belongs in the array too.
    return codes;
}

OSStatus CTradingSystemWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    switch (command.commandID) {
    case FourCharCode("SWRT"):
        RunTest();
        return 0;
    case FourCharCode("SvWn"):
        WriteDefaultPrefs();
        return 0;
    case FourCharCode("Synt"):
        CheckSyntax(true, true);
        return 0;
    case FourCharCode("save"):
    case FourCharCode("svas"):
    case FourCharCode("Pswd"):
        // The record must hold what the shown pane holds before it is written.
        PullState();
        return CFormulaDocumentWindow::ProcessCommand(event, command);
    default:
        return CFormulaDocumentWindow::ProcessCommand(event, command);
    }
}

OSStatus CTradingSystemWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    switch (command.commandID) {
    case FourCharCode("SvWn"):
        // A command that does not come from a menu has no item to enable or rename.
        if (command.menu != nullptr) {
            command.menu->SetItemEnabled(command.menuItemIndex, true);
            command.menu->SetItemText(command.menuItemIndex, GetCommonString(300002));
        }
        return 0;
    case vexil::kRuleCustomFormulaCommand:
        UpdateRuleTypeMenu();
        // The menu has been brought up to date, but the event is reported as not handled so that
        // it travels on to other handlers.
        return eventNotHandledErr;
    default:
        return CFormulaDocumentWindow::UpdateCommandStatus(event, command);
    }
}

// The English text is also the lookup key, so rewording a message at a call means changing the
// table as well. The tag travels with the sheet and is read back in AlertSheetOK.
void CTradingSystemWindow::ShowRunTestRefusal(const char* key, OSType tag)
{
    mRunTestMessage = LocalizedString(vexil::kTradingSystemsTable, key);
    const BCFString title = LocalizedString(vexil::kTradingSystemsTable, "Run Test Error");
    ShowAlertSheet(title, mRunTestMessage, int32_t(tag), tag == kNotSavedTag);
    if (tag == kNotSavedTag) {
        // The cast gives null when the sheet is not a QMessageBox, and the button may be absent;
        // in either case the label stays as it is.
        if (auto* box = qobject_cast<QMessageBox*>(GetAlertSheet()))
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->setText(QString::fromStdString(GetCommonString(110062).ToUTF8()));
    }
}

// Each refusal returns at once, so one sheet is shown at a time: first no custom formula, then
// circular rules, a syntax error and last an unsaved document. The file is written only after all
// of them pass.
void CTradingSystemWindow::RunTest()
{
    PullState();
    mRunTestMessage = BCFString();
    const int32_t result = CheckTradingSystem(mSystem);
    if (result == 1000) {
        ShowRunTestRefusal("At least one of the four Rules must be specified with a Custom Formula.", 0);
        return;
    }
    if (result == vexil::kRuleCircular) {
        ShowRunTestRefusal("The specified 'opposite of/same as' trading Rules contain an infinite circular reference.",
                           0);
        return;
    }
    // The result is the row of the faulty rule: 3 selects "Exit Long". The row is selected before
    // the syntax check, so the user sees the formula at fault behind the sheet.
    if (result >= 2 && result <= 5) {
        SelectItem(result);
        mItemList.SelectItem(DataBrowserItemID(result), true);
        CheckSyntax(true, true);
        ShowRunTestRefusal(
            "Please correct any syntax errors in this Trading System document before attempting to Run a Test with it.",
            0);
        return;
    }
    // An untitled document has no file for an alias to point at. OK on this sheet saves through
    // AlertSheetOK, which does not itself go on to the test.
    if (IsUntitled()) {
        ShowRunTestRefusal("Please save this Trading System document before attempting to Run a Test with it.",
                           kNotSavedTag);
        return;
    }
    // The set-up window receives just an alias, not this record, so the current edits have to be
    // in the file first.
    WriteFile(false);
    const std::optional<fs::path> file = ResolveAlias();
    // The set-up window opens even when the save failed (its alert has shown).
    if (file.has_value()) {
        const StHandle alias(vexil::NewAliasRecordHandle(*file), false);
        // The pointer is not kept, since the window opens itself in its constructor.
        new CSystemTestSpecWindow(&alias);
    }
}

OSStatus CTradingSystemWindow::AlertSheetOK()
{
    // Read before the base class handles OK, so the choice does not depend on what that call
    // leaves of the sheet.
    const bool saveFirst = GetAlertSheetTag() == int32_t(kNotSavedTag);
    const OSStatus status = CFormulaDocumentWindow::AlertSheetOK();
    if (saveFirst)
        WriteFile(true);
    return status;
}

// ---- The document

void CTradingSystemWindow::ReadFromFile(BFile& file)
{
    // Also fills mWindowState, from which SetWidgets later takes the bounds, the zoomed flag and
    // the selected row.
    vexil::ReadTradingSystemDocument(file, mSystem, mWindowState);
    // The name follows the file, so a document renamed on disk shows its new name whatever was
    // stored inside it.
    mSystem.Name = file.GetName(false);
}

void CTradingSystemWindow::WriteToFile(BFile& file)
{
    PullState();
    // The name comes from the save target and not from the file being written, whose own name may
    // differ; only its folder is used. The record's name drops the last extension: "A.B.xyz"
    // becomes "A.B".
    const BCFString target = GetSaveTargetName();
    const fs::path saved = file.GetFSRef().parent_path() / target.ToUTF8();
    mSystem.Name = BCFString::FromUTF8(fs::path(target.ToUTF8()).stem().string());
    // A maximised window stores the size the user gave it, and the flag.
    bool zoomed = false;
    BWindow(GetWindowRef()).GetUserStateBounds(mWindowState.bounds, zoomed);
    mWindowState.zoomed = zoomed ? 1 : 0;
    vexil::WriteTradingSystemDocument(file, mSystem, mWindowState);
    // Reached only when the write has not thrown, so a failed save is not remembered as the last
    // one.
    RememberSaved(saved);
    ShowName(mSystem.Name);
    GetEditor().MarkSeen();
    CheckSyntax(false, true);
}
