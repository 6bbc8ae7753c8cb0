/*
 * Runs one of four batch jobs on quote files from a single window whose panel follows the chosen
 * process. Edits go from the controls into a shared settings object whenever the panel changes or
 * a run begins, and the engine is started from those settings, never from the controls. Begin
 * checks the dates, stores, validates and, except for an export, asks for confirmation; a timer
 * then polls the engine until it stops. The state moves from settings to running and on to
 * finished or cancelled, and an export ends in a save dialog whose closing also closes the window.
 */
#include "scans/ui/CBatchProcessesWindow.h"
#include "scans/ui/BatchProcessesWindowCommandTable.h"

#include "app/ui/CBatchTickerSelectionDialog.h"
#include "app/ui/FormWindows.h"
#include "foundation/AlertSeam.h"
#include "foundation/AliasRecord.h"
#include "foundation/BDateLimits.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "foundation/StSafeSave.h"
#include "quotes/CQuoteLineRec.h"
#include "quotes/QuoteMenus.h"
#include "scans/BatchProcessesSettings.h"
#include "scans/BatchProcessesTexts.h"
#include "scans/ui/ControlValues.h"
#include "ui/BApplication.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/BEditText.h"
#include "ui/BMenu.h"
#include "ui/BNavSvc.h"
#include "ui/BNibRegistry.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"
#include "ui/BWindow.h"
#include "ui/DateFieldCheck.h"
#include "ui/QtMenuAdapter.h"
#include "ui/BWindowPlacement.h"
#include "ui/WindowFrame.h"

#include "ui_BatchProcessing.h"
#include "ui_ExportFields.h"

#include <QMenuBar>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <array>
#include <span>

using vexil::BatchProcessesSettings;
using vexil::GetEditText;
using vexil::GetSelectedItem;
using vexil::SelectItem;
using vexil::SetEditText;
using vexil::SetStaticText;

namespace {
constexpr double kPollInterval = 0.2;
constexpr int32_t kDateFieldLength = 12;
constexpr int32_t kAmountFieldLength = 15;
// The place of OHLC in the field menu that SetWidgets builds, behind the quote fields and a
// separator. The settings keep this choice as 30, so FillPanel and StorePanelValues translate
// between the two; a change to the menu has to be matched here.
constexpr int32_t kOHLCItem = 8;
constexpr OSType kCloseCommand = FourCharCode("clos");

BatchProcessesSettings& Settings()
{
    return BatchProcessesSettings::Get();
}

// An empty string becomes a separator, and a separator takes up an item number. The operation menu
// therefore has Multiply by at 1, Divide by at 2, Add at 4 and Subtract at 5. These numbers are
// stored in the settings, so moving an entry changes the meaning of saved values.
MenuRef MakeMenu(std::initializer_list<const char*> items)
{
    BMenu menu(BMenu::NewMenuRef(0, 0));
    for (const char* item : items)
    {
        if (*item == 0)
            menu.AppendSeparator();
        else
            menu.AppendItem(LocalizedString(vexil::kBatchProcessingTable, item), 0, kMenuItemAttrIgnoreMeta);
    }
    return menu.GetMenuRef();
}

// The shown panel's dates, each refused with the date alert when the program cannot
// keep it: true when both can be read.
bool PanelDatesRead(WindowRef window, int32_t panel)
{
    // The id of the panel's begin date; its end date is always 20 higher, for example 4210 and
    // 4230. The specs panel and the state without a panel have no dates, get 0 and pass at once.
    const int32_t begin = panel == vexil::kBatchAdjust   ? 4210
                          : panel == vexil::kBatchDelete ? 2010
                          : panel == vexil::kBatchExport ? 5210
                                                         : 0;
    if (begin == 0)
        return true;
    BEditText first;
    BEditText last;
    first.AttachByID(begin, window);
    last.AttachByID(begin + 20, window);
    return vexil::CheckDateFields({{&first, "Begin date"}, {&last, "End date"}});
}

} // namespace

// The interface file is registered before Open, which needs the window definitions in it. The
// timer is only bound to its method here; it first runs when StartEngine installs it.
CBatchProcessesWindow::CBatchProcessesWindow() : mEngine(std::make_unique<CBatchProcessingEngine>())
{
    Register();
    mPollTimer.Set(this, &CBatchProcessesWindow::PollEngine);
    Open();
}

// The timer is stopped first so that no poll reaches a window being torn down, then the engine is
// brought to an end while the members still exist.
CBatchProcessesWindow::~CBatchProcessesWindow()
{
    mPollTimer.SetNextFireTime(-1);
    StopEngine();
    SavePrefs();
}

// Keeps to one window of this kind: an open one is brought to the front and returned. A new
// controller is not deleted by the caller; it goes when its window is disposed of.
CBatchProcessesWindow* CBatchProcessesWindow::ShowBatchProcessesWindow()
{
    if (auto* open = dynamic_cast<CBatchProcessesWindow*>(FindWindowControllerOfKind(kBatchProcessesWindowKind)))
    {
        BWindow(open->GetWindowRef()).Select();
        return open;
    }
    return new CBatchProcessesWindow();
}

void CBatchProcessesWindow::LoadPrefs()
{
    Settings().LoadPrefs();
}

void CBatchProcessesWindow::SavePrefs()
{
    Settings().SavePrefs();
}

void CBatchProcessesWindow::Register()
{
    // The export fields sheet shares the interface file.
    vexil::RegisterNibFile(BCFString("Batch Processes"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Batch Processing"), &vexil::MakeFormWindow<Ui::BatchProcessing>);
        file.windows.emplace_back(BCFString("ExportFields"), &vexil::MakeFormWindow<Ui::ExportFields>);
        return file;
    });
}

// A button without a commandID property reads as 0, the same as one with no command, and is passed
// over.
void CBatchProcessesWindow::DefineWidgets()
{
    // Securities…, Fields…, Begin and both Cancels carry their commands; a button
    // attached to a control reports its hits, and a hit the window leaves alone
    // sends the button's command.
    for (QPushButton* button : GetWindowRef()->findChildren<QPushButton*>())
        if (button->property("commandID").value<uint32_t>() != 0)
            BControl{button};
}

// Menus are installed before any item is selected, and the saved process is selected before
// SwitchPanel, which reads its choice back from the popup.
void CBatchProcessesWindow::SetWidgets()
{
    const WindowRef window = GetWindowRef();
    BPopupMenu process;
    process.AttachByID(1010, window);
    // The item numbers serve as process types: 1 for the specs, then 3, 4 and 5 for adjust, delete
    // and export, since the separator is item 2.
    process.SetOwnedMenuRefData(MakeMenu(
        {"Edit Quote File Specs", "", "Adjust Quote Records", "Delete Quote Records", "Export Quote Records"}));
    BPopupMenu secType, decimals, field, operation, delim;
    secType.AttachByID(3010, window);
    secType.SetOwnedMenuRefData(vexil::MakePopupMenuFrom(BuildSecTypeMenu(false, false, false, false, 0)));
    decimals.AttachByID(3110, window);
    decimals.SetOwnedMenuRefData(vexil::MakePopupMenuFrom(BPrice::MakeDecimalsMenu(true)));
    field.AttachByID(4010, window);
    vexil::MenuModel fields = BuildQuoteFieldMenu(false);
    fields.AppendSeparator();
    fields.AppendItem(LocalizedString("Quotes File", "OHLC"));
    field.SetOwnedMenuRefData(vexil::MakePopupMenuFrom(fields));
    operation.AttachByID(4110, window);
    operation.SetOwnedMenuRefData(MakeMenu({"Multiply by", "Divide by", "", "Add", "Subtract"}));
    delim.AttachByID(5010, window);
    delim.SetOwnedMenuRefData(MakeMenu({"Comma", "Tab", "Space"}));
    // Each wrapper lives with the window: a field's filtering ends with its wrapper.
    const auto setUp = [&](int32_t id, KeyFilterProcPtr filter, int32_t length) {
        BEditText& field = *mFields.emplace_back(std::make_unique<BEditText>());
        field.AttachByID(id, window);
        field.SetUp(filter, length, false, false);
    };
    for (const int32_t id : {2010, 2030, 4210, 4230, 5210, 5230})
        setUp(id, FilterDateChars, kDateFieldLength);
    setUp(4120, FilterNumberChars, kAmountFieldLength);

    process.SetSelectedItem(uint16_t(Settings().admin.processType));
    SetStaticText(1110, window, Settings().admin.tickerSelection.GetDescription());
    UpdateCountText();
    BControl(6200, window).Hide();
    // The range 0 to -1 contains no id, so this hides the controls of each panel and the progress
    // display.
    ShowPanelControls(0, -1);
    // With 0 as the shown panel, the SwitchPanel call that follows stores nothing. Otherwise it
    // would read the still empty controls over the loaded settings.
    mShownPanel = 0;
    SwitchPanel();
}

// Shows the controls whose ids lie in first..last among the panel and progress
// controls (2000..6999), hiding the others.
void CBatchProcessesWindow::ShowPanelControls(int32_t first, int32_t last)
{
    const WindowRef window = GetWindowRef();
    for (QWidget* widget : window->findChildren<QWidget*>())
    {
        // A widget without the property gives 0 and is left alone, as are the common controls with
        // ids below 2000, such as the process popup 1010.
        const int32_t id = widget->property("controlId").toInt();
        if (id >= 2000 && id < 7000)
            widget->setVisible(id >= first && id <= last);
    }
    // This button is found by name and not by its id, so it needs its own rule: it shows only when
    // the range starts at exactly 5000, the export panel's.
    if (auto* fieldsButton = window->findChild<QWidget*>("fieldsButton"))
        fieldsButton->setVisible(first == 5000);
}

namespace {
// Each panel's window size: the common controls, the panel's own below them, then
// Cancel and Begin along the bottom edge. The progress panel keeps the width.
struct PanelSize
{
    int32_t processType;
    int16_t width, height;
};
constexpr PanelSize kPanelSizes[] = {
    {vexil::kBatchEditSpecs, 420, 226},
    {vexil::kBatchAdjust, 420, 234},
    {vexil::kBatchDelete, 420, 194},
    {vexil::kBatchExport, 420, 274},
};
constexpr int16_t kNoPanelHeight = 150;
constexpr int16_t kProgressHeight = 244;
constexpr int16_t kNarrowestWidth = 374;
// The buttons' top above the bottom edge.
constexpr int16_t kButtonsFromBottom = 44;
} // namespace

// Sizes the window and moves the two buttons with it. With a menu bar row of 22, the export panel
// gives a height of 274 + 22 = 296 and puts the buttons at 22 + 274 - 44 = 252.
void CBatchProcessesWindow::ResizeForPanel(int32_t processType)
{
    int16_t width = 420, height = kNoPanelHeight;
    // A process without an entry keeps the 420 by 150 set above, enough for the common controls
    // and the buttons.
    for (const PanelSize& size : kPanelSizes)
        if (size.processType == processType)
            width = size.width, height = size.height;
    if (width < kNarrowestWidth + 1)
        width = kNarrowestWidth;
    // The panels' sizes are the form's, under the menu bar's row. They are the
    // content's also while a saved frame still waits for the window manager: the
    // saved place gives the corner, the panel the size (a frame saved while the
    // progress showed would otherwise size the panel).
    const int16_t top = int16_t(vexil::GetContentTop(GetWindowRef()));
    vexil::PlaceContent(GetWindowRef(), QRect(GetWindowRef()->geometry().topLeft(), QSize(width, height + top)));
    for (const char* name : {"cancelButton", "beginButton"})
        if (auto* button = GetWindowRef()->findChild<QWidget*>(name))
            button->move(button->x(), top + height - kButtonsFromBottom);
}

// Called for a hit on the process popup and once during set-up. Choosing the panel already shown
// returns early and leaves its controls untouched.
void CBatchProcessesWindow::SwitchPanel()
{
    const int32_t chosen = GetSelectedItem(1010, GetWindowRef());
    if (chosen == mShownPanel)
        return;
    // Must come before mShownPanel changes, because StorePanelValues uses it to decide which
    // controls to read. The other way round, the new panel's unfilled controls would overwrite its
    // settings and the edits just made would be lost.
    StorePanelValues();
    Settings().admin.processType = chosen;
    mShownPanel = chosen;
    switch (chosen)
    {
    case vexil::kBatchEditSpecs:
        ShowPanelControls(3000, 3999);
        break;
    case vexil::kBatchAdjust:
        ShowPanelControls(4000, 4999);
        break;
    case vexil::kBatchDelete:
        ShowPanelControls(2000, 2999);
        break;
    case vexil::kBatchExport:
        ShowPanelControls(5000, 5999);
        break;
    default:
        ShowPanelControls(0, -1);
        break;
    }
    ResizeForPanel(chosen);
    FillPanel();
}

// The counterpart of StorePanelValues: each conversion here has its inverse there, so a value that
// is shown and stored unchanged should come back the same.
void CBatchProcessesWindow::FillPanel()
{
    const WindowRef window = GetWindowRef();
    const auto showDate = [window](int32_t id, BDate date) { SetEditText(id, window, date.Format()); };
    BatchProcessesSettings& s = Settings();
    switch (mShownPanel)
    {
    case vexil::kBatchEditSpecs:
    {
        BControl(3000, window).SetValue(s.editSpecs.adjustSecType ? 1 : 0, true);
        SelectItem(3010, window, uint16_t(s.editSpecs.secType));
        BControl(3100, window).SetValue(s.editSpecs.adjustDecimal ? 1 : 0, true);
        // The flag true has to agree with the one given to MakeDecimalsMenu and
        // DecimalsFromMenuItem, as the item numbers depend on the same menu.
        SelectItem(3110, window, uint16_t(BPrice::MenuItemFromDecimals(int16_t(s.editSpecs.decimal), true)));
        break;
    }
    case vexil::kBatchAdjust:
        SelectItem(4010, window, 
            uint16_t(s.adjust.field == 30 ? kOHLCItem : GetQuoteFieldIndexByBit(int16_t(s.adjust.field))));
        SelectItem(4110, window, uint16_t(s.adjust.adjustType));
        SetEditText(4120, window, s.adjust.adjustAmt.Format(BPrice::kFloat, true, false));
        showDate(4210, s.adjust.begDate);
        showDate(4230, s.adjust.endDate);
        break;
    case vexil::kBatchDelete:
        showDate(2010, s.deleteRange.begDate);
        showDate(2030, s.deleteRange.endDate);
        break;
    case vexil::kBatchExport:
        // Character codes to menu items: 32 selects Space, 9 selects Tab, and anything else, 44
        // included, selects Comma.
        SelectItem(5010, window, s.exportSpec.delim == 32 ? 3 : s.exportSpec.delim == 9 ? 2 : 1);
        UpdateFieldsText();
        showDate(5210, s.exportSpec.begDate);
        showDate(5230, s.exportSpec.endDate);
        break;
    default:
        break;
    }
}

// Reads only the panel on screen; the others were stored when they were left. The ticker selection
// and the export fields are not read here, because their sheets deliver them to
// DoChildSheetResult.
void CBatchProcessesWindow::StorePanelValues()
{
    const WindowRef window = GetWindowRef();
    // A date past the last one kept leaves the date before: Begin refuses it.
    const auto readDate = [window](int32_t id, const BDate& before) {
        return vexil::ParseTypedDateOr(GetEditText(id, window), before);
    };
    BatchProcessesSettings& s = Settings();
    switch (mShownPanel)
    {
    case vexil::kBatchEditSpecs:
        s.editSpecs.adjustSecType = BControl(3000, window).GetValue() == 1;
        s.editSpecs.secType = int16_t(GetSelectedItem(3010, window));
        s.editSpecs.adjustDecimal = BControl(3100, window).GetValue() == 1;
        s.editSpecs.decimal = BPrice::DecimalsFromMenuItem(int16_t(GetSelectedItem(3110, window)), true);
        break;
    case vexil::kBatchAdjust:
    {
        // A result of 0 means the chosen item is no single field, which is the OHLC entry, and is
        // stored as 30.
        const int16_t bit = GetQuoteFieldBitByIndex(GetSelectedItem(4010, window));
        s.adjust.field = bit != 0 ? bit : 30;
        s.adjust.adjustType = GetSelectedItem(4110, window);
        s.adjust.adjustAmt = StringToPrice(GetEditText(4120, window));
        s.adjust.begDate = readDate(4210, s.adjust.begDate);
        s.adjust.endDate = readDate(4230, s.adjust.endDate);
        break;
    }
    case vexil::kBatchDelete:
        s.deleteRange.begDate = readDate(2010, s.deleteRange.begDate);
        s.deleteRange.endDate = readDate(2030, s.deleteRange.endDate);
        break;
    case vexil::kBatchExport:
    {
        const uint16_t item = GetSelectedItem(5010, window);
        // With no item selected the number is outside 1 to 3 and the delimiter stays as it was.
        if (item >= 1 && item <= 3)
            s.exportSpec.delim = item == 3 ? 32 : item == 2 ? 9 : 44;
        s.exportSpec.begDate = readDate(5210, s.exportSpec.begDate);
        s.exportSpec.endDate = readDate(5230, s.exportSpec.endDate);
        break;
    }
    default:
        break;
    }
}

void CBatchProcessesWindow::UpdateCountText()
{
    SetStaticText(1300, GetWindowRef(), vexil::GetBatchCountText(Settings().admin.tickerSelection.CountTickers()));
}

void CBatchProcessesWindow::UpdateFieldsText()
{
    SetStaticText(5110, GetWindowRef(), vexil::GetExportFieldsText(Settings().exportSpec.fields));
}

std::span<const OSType> GetBatchProcessesWindowCommands()
{
    // The codes ProcessCommand below takes.
    static constexpr std::array codes = {FourCharCode("BaTk"), FourCharCode("BegB"), FourCharCode("CnlB"),
                                         FourCharCode("ExFE")};
    // The array is static, so the span stays valid after the return.
    return codes;
}

OSStatus CBatchProcessesWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    switch (command.commandID)
    {
    case FourCharCode("BaTk"):
        ChooseTickers();
        return 0;
    case FourCharCode("BegB"):
        BeginRun();
        return 0;
    case FourCharCode("CnlB"):
        CancelOrClose();
        return 0;
    case FourCharCode("ExFE"):
        ChooseExportFields();
        return 0;
    default:
        return BWindowController::ProcessCommand(event, command);
    }
}

// While a run is on, Close is disabled in the menu to match the close box that StartEngine
// removes; Cancel is the way out. Returning 0 marks the command as handled, so the base class does
// not decide on it again.
OSStatus CBatchProcessesWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID == kCloseCommand && mState == kStateRunning)
    {
        if (command.menu != nullptr)
            command.menu->SetItemEnabled(command.menuItemIndex, false);
        return 0;
    }
    return BWindowController::UpdateCommandStatus(event, command);
}

// Picking a security type or a number of decimals also ticks the checkbox that applies it. Other
// hits must return eventNotHandledErr, since a button's command is sent only when its hit is left
// alone.
OSStatus CBatchProcessesWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const int32_t id = BControl(control).GetID();
    if (id == 1010)
        SwitchPanel();
    else if (mShownPanel == vexil::kBatchEditSpecs && id == 3010)
        BControl(3000, GetWindowRef()).SetValue(1, true);
    else if (mShownPanel == vexil::kBatchEditSpecs && id == 3110)
        BControl(3100, GetWindowRef()).SetValue(1, true);
    else
        return eventNotHandledErr;
    return 0;
}

// Looks at the settings and not at the controls, so StorePanelValues has to run first. An empty
// message means there is no objection.
bool CBatchProcessesWindow::ValidateSettings()
{
    const BCFString message =
        vexil::ValidateBatchSettings(Settings(), Settings().admin.tickerSelection.CountTickers());
    if (!message.IsNotEmpty())
        return true;
    ShowAlertSheet(LocalizedString(vexil::kBatchProcessingTable, "Batch Processing Specification Error"), message,
                   kSettingsErrorAlert, false);
    return false;
}

void CBatchProcessesWindow::BeginRun()
{
    // A further Begin while running or after the end does nothing.
    if (mState != kStateSettings)
        return;
    // Checked before storing, because storing silently keeps the former date when a typed one
    // cannot be read, and the run would then use a range the user did not enter.
    if (!PanelDatesRead(GetWindowRef(), mShownPanel))
        return;
    StorePanelValues();
    if (!ValidateSettings())
        return;
    // An export starts without the question. The other processes wait for the sheet, and
    // AlertSheetOK carries on from there.
    if (Settings().admin.processType == vexil::kBatchExport)
    {
        StartEngine();
        return;
    }
    ShowAlertSheet(vexil::GetBatchProcessName(Settings().admin.processType),
                   LocalizedString(vexil::kBatchProcessingTable,
                                   "This action is not Undo-able.  Do you wish to continue?"),
                   kConfirmAlert, true);
}

OSStatus CBatchProcessesWindow::AlertSheetOK()
{
    // The tag is read before the base class deals with the sheet, so the decision does not depend
    // on what is left of it afterwards. OK on the settings error sheet has another tag and starts
    // nothing.
    const int32_t tag = GetAlertSheetTag();
    BWindowController::AlertSheetOK();
    if (tag == kConfirmAlert)
        StartEngine();
    return 0;
}

void CBatchProcessesWindow::StartEngine()
{
    const WindowRef window = GetWindowRef();
    mState = kStateRunning;
    const BatchProcessesSettings& s = Settings();
    mEngine->StartRun(s.admin, s.editSpecs, s.adjust, s.deleteRange, s.exportSpec);
    // The progress panel takes the place of every other control; the menu bar stays.
    for (QWidget* widget : window->findChildren<QWidget*>())
    {
        const int32_t id = widget->property("controlId").toInt();
        // Only direct children of the window are hidden here; widgets nested in them disappear
        // with their parent.
        if (!(id >= 6000 && id < 7000) && widget->parent() == window && qobject_cast<QMenuBar*>(widget) == nullptr)
            widget->hide();
    }
    ShowPanelControls(6000, 6999);
    BWindow(window).SetSize(BWindow(window).GetWidth(vexil::kWindowContentRgn),
                            int16_t(kProgressHeight + vexil::GetContentTop(window)), vexil::kWindowContentRgn, false);
    SetStaticText(6000, window, vexil::GetBatchProcessName(s.admin.processType));
    BWindow(window).ClearAttributes(kWindowCloseBoxAttribute);
    // Shows a first state at once instead of leaving the panel blank until the first poll.
    UpdateProgress();
    SavePrefs();
    mPollTimer.Install(kPollInterval, 0);
}

void CBatchProcessesWindow::UpdateProgress()
{
    const WindowRef window = GetWindowRef();
    SetStaticText(6100, window, mEngine->GetCurrentTicker());
    const int32_t total = mEngine->GetTotal();
    // A total of 0 leaves the bar alone and avoids a division by zero. Position 25 of 200 gives
    // 1250 out of 10000. The product is formed in double because a position above 214748 times
    // 10000 would not fit in 32 bits.
    if (total != 0)
        BControl(6200, window).SetValue(int32_t(double(mEngine->GetCurrentPosition()) * 10000.0 / double(total)), true);
}

void CBatchProcessesWindow::PollEngine(TTimer<CBatchProcessesWindow>& timer)
{
    // The timer is stopped first and armed again only while the engine runs, so the closing steps
    // below are carried out once.
    timer.SetNextFireTime(-1);
    if (mEngine->GetRunning())
    {
        UpdateProgress();
        timer.SetNextFireTime(kPollInterval);
        return;
    }
    const WindowRef window = GetWindowRef();
    mState = kStateFinished;
    BWindow(window).SetAttributes(BWindow(window).GetAttributes() | kWindowCloseBoxAttribute);
    BControl(6200, window).Hide();
    const BCFString closeText = GetCommonString(110055);
    if (Settings().admin.processType != vexil::kBatchExport)
    {
        SetStaticText(6100, window, vexil::GetBatchCompletionText(mEngine->GetChangedCount()));
        BControl(6500, window).SetTitle(closeText);
        return;
    }
    // With nothing to write, no save dialog appears; the window stays open with the message until
    // it is closed.
    if (mEngine->GetExportText().IsEmpty())
    {
        SetStaticText(6100, window, LocalizedString(vexil::kBatchProcessingTable, "No quotes fall within the specified range."));
        BControl(6500, window).SetTitle(closeText);
        vexil::Beep();
        return;
    }
    BControl(6100, window).Hide();
    mSaveDialog = new BNavSvc(window);
    if (const Handle folder = Settings().exportSpec.destFolder.Get())
    {
        // A folder gone or turned into a file leaves the dialog's own start.
        const std::filesystem::path start = ResolveAliasToFSRef(folder);
        // The form of is_directory that takes an error code reports a failure as false instead of
        // throwing from the timer call.
        std::error_code error;
        if (!start.empty() && std::filesystem::is_directory(start, error))
            mSaveDialog->SetDefaultLocation(start);
    }
    mSaveDialog->PutFile(FourCharCode("TEXT"), FourCharCode("????"));
}

OSStatus CBatchProcessesWindow::DoNavServicesReply(void* navServices, uint32_t userAction)
{
    // Replies from any dialog other than the one opened by PollEngine are ignored.
    if (navServices == nullptr || navServices != mSaveDialog)
        return 0;
    switch (userAction)
    {
    case kNavUserActionSaveAs:
        try
        {
            const std::vector<std::filesystem::path> selection = mSaveDialog->GetSelection();
            // Exactly one folder must be named, as the file is created in the first entry of the
            // selection.
            BException::ThrowIfFalse(selection.size() == 1, 98763);
            WriteExportFile(mSaveDialog->GetSaveFileName(), selection.front());
            mSaveDialog->CompleteSave();
        }
        catch (...)
        {
            // A reply naming no folder or several writes nothing: logged with a beep
            // as any event handler's failure; the dialog's end still closes the window.
            return ReportCaughtException();
        }
        break;
    case kNavDialogEnded:
        // Cleared before the window goes, because disposing of it destroys this object and no
        // member may be touched afterwards.
        mSaveDialog = nullptr;
        DisposeWindow(GetWindowRef());   // this controller is gone now
        break;
    default:
        break;
    }
    return 0;
}

// Writes the engine's text piece by piece. A BException is shown to the user here; other
// exceptions pass to the caller, which logs them.
void CBatchProcessesWindow::WriteExportFile(const BCFString& name, const std::filesystem::path& folder)
{
    const vexil::BatchExportText& text = mEngine->GetExportText();
    if (text.IsEmpty())
        return;
    try
    {
        BFile file(folder, name);
        // A new file replaces an old one whole, and a failed write leaves the old one.
        vexil::StSafeSave::Save(file, [&text](BStream& stream) {
            text.ForEachPiece([&stream](std::string_view piece) {
                // PutBytes takes the length by address, so each piece needs a variable of its own.
                int32_t count = int32_t(piece.size());
                stream.PutBytes(piece.data(), &count);
            });
        });
    }
    catch (const BException& e)
    {
        vexil::AlertRequest alert;
        alert.alertType = 0;
        alert.message = GetErrorTitle(e);
        alert.informative = GetErrorDetail(e);
        vexil::RunAlert(alert);
    }
}

// Serves the button both as Cancel and, after a run, as Close. During a run the polling is stopped
// first; disposing of the window then leads to the destructor, which waits for the engine.
void CBatchProcessesWindow::CancelOrClose()
{
    SetStaticText(6100, GetWindowRef(), mEngine->GetCurrentTicker());
    if (mState == kStateRunning)
    {
        mState = kStateCancelled;
        mPollTimer.SetNextFireTime(-1);
    }
    DisposeWindow(GetWindowRef());
}

// Called by the destructor whether or not a run was ever started, so it also has to work on an
// idle engine. The request to quit goes out before the wait.
void CBatchProcessesWindow::StopEngine()
{
    if (mEngine)
    {
        mEngine->Quit();
        mEngine->StopAndWait();
    }
}

void CBatchProcessesWindow::ChooseTickers()
{
    CBatchTickerSelectionDialogDataRec data;
    data.okButtonText = GetCommonString(110063);
    data.selection = std::make_unique<CBatchTickerSelectionRec>(Settings().admin.tickerSelection);
    // Emptied before the sheet opens, so that a choice left from an earlier sheet cannot be taken
    // for this one's. The sheet edits a copy and leaves the settings alone until its result is
    // accepted.
    mChosenSelection.reset();
    SetChildSheet(new CBatchTickerSelectionDialog(GetWindowRef(), std::move(data), &mChosenSelection));
}

void CBatchProcessesWindow::ChooseExportFields()
{
    mChosenFields.reset();
    SetChildSheet(new CExportFieldsDialog(GetWindowRef(), Settings().exportSpec.fields, &mChosenFields));
}

// For the window's own two sheets a filled result, not the result code, decides whether something
// was chosen. A sheet that left nothing goes to the base class and the settings keep their values.
void CBatchProcessesWindow::DoChildSheetResult(int32_t result, OSType childKind)
{
    if (childKind == FourCharCode("BatS") && mChosenSelection)
    {
        Settings().admin.tickerSelection = *mChosenSelection;
        mChosenSelection.reset();
        SetStaticText(1110, GetWindowRef(), Settings().admin.tickerSelection.GetDescription());
        UpdateCountText();
    }
    else if (childKind == kExportFieldsDialogKind && mChosenFields)
    {
        Settings().exportSpec.fields = *mChosenFields;
        mChosenFields.reset();
        UpdateFieldsText();
    }
    else
        BWindowController::DoChildSheetResult(result, childKind);
}
