// The quote file list's commands, keys, menus, sheets and the answers to its questions.

#include "quotes/ui/CVadovuRurozeWindow.h"
#include "quotes/ui/VadovuRurozeWindowCommandTable.h"

#include "app/ui/DocumentOpeners.h"
#include "app/ui/TickerCommands.h"
#include "charts/ChartWindowOpeners.h"
#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "quotes/CCreateQuoteFileAction.h"
#include "quotes/CEditQFileRecAction.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CTPEditQFileRecAction.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/DownloadRunningQuery.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuoteDisplayPrefs.h"
#include "quotes/VadovuRurozePrefs.h"
#include "quotes/ui/CAddMarketDataDialog.h"
#include "quotes/ui/CQuoteFileAuditWindow.h"
#include "quotes/ui/CQuoteFileEditDialog.h"
#include "quotes/ui/CQuotesWindow.h"
#include "ui/BAlert.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindow.h"
#include "ui/BrowserTypes.h"
#include "ui/EventCodes.h"
#include "ui/MenuPopUp.h"
#include "ui/WindowEventBridge.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {

// LocalizedString looks texts up by table: this one serves the menus and the rebuild and delete
// questions, the next one the question about replacing a quote file.
constexpr const char* kVadovuRurozeTable = "VadovuRuroze";
constexpr const char* kQuotesTable = "Quotes File";
using vexil::kCommandKeyModifier;
using vexil::kOptionKeyModifier;
using vexil::kEnterKey;
using vexil::kBackspaceKey;
using vexil::kReturnKey;
constexpr UniChar kLeftArrow = 28;
constexpr UniChar kRightArrow = 29;
using vexil::kDeleteKey;

// A null text stands for a separator line, and MakeMenu then ignores the command.
struct MenuItem
{
    const char* text;
    OSType command;
};

std::shared_ptr<vexil::MenuModel> MakeMenu(std::initializer_list<MenuItem> items)
{
    auto menu = std::make_shared<vexil::MenuModel>();
    for (const MenuItem& item : items)
        if (item.text == nullptr)
            menu->AppendSeparator();
        else
            menu->AppendItem(LocalizedString(kVadovuRurozeTable, item.text), item.command);
    return menu;
}

// Commands of the window, whatever sends them (buttons, menus, keys).
constexpr OSType kOwnCommands[] = {
    FourCharCode("Chrt"), FourCharCode("Quot"), FourCharCode("QutT"), FourCharCode("DoAu"), FourCharCode("DoDD"),
    FourCharCode("EdtQ"), FourCharCode("CrQF"), FourCharCode("MkPt"), FourCharCode("MkTP"), FourCharCode("RbTP"),
    FourCharCode("clea")};

// AudT, DDwT and NotT are not in the list although ProcessCommand takes them. Their status
// therefore goes to the base class in UpdateCommandStatus, and MakeMenuNow enables them by its
// single-row rule.
bool IsOwnCommand(OSType command)
{
    return std::find(std::begin(kOwnCommands), std::end(kOwnCommands), command) != std::end(kOwnCommands);
}

} // namespace

namespace vexil {

std::shared_ptr<MenuModel> MakeVadovuRurozeActionMenu()
{
    return MakeMenu({{"New Quote File...", FourCharCode("CrQF")},
                     {"Edit Quote File Specs...", FourCharCode("EdtQ")},
                     {"Remove...", FourCharCode("clea")},
                     {nullptr, 0},
                     {"Add Market Data Files...", FourCharCode("MkTP")},
                     {"Make Portfolio", FourCharCode("MkPt")},
                     {nullptr, 0},
                     {"Rebuild VadovuRuroze...", FourCharCode("RbTP")}});
}

// NotT is the one item here outside kOwnCommands, so IsCommandEnabled would answer false for it.
// Its state has to come from the ticker-command branch of MakeMenuNow.
std::shared_ptr<MenuModel> MakeVadovuRurozeContextMenu()
{
    return MakeMenu({{"Chart", FourCharCode("Chrt")},
                     {"Show Quotes File", FourCharCode("QutT")},
                     {"Audit", FourCharCode("DoAu")},
                     {"Notes", FourCharCode("NotT")},
                     {"Download", FourCharCode("DoDD")},
                     {nullptr, 0},
                     {"Edit Quote File Specs...", FourCharCode("EdtQ")},
                     {"Remove...", FourCharCode("clea")},
                     {nullptr, 0},
                     {"Make Portfolio", FourCharCode("MkPt")}});
}

} // namespace vexil

// Works from the number of selected rows at the moment of the call. With three rows selected,
// Remove and Make Portfolio are enabled but charting, auditing and editing are not, because those
// need exactly one. A download also has to wait until no other one is running.
bool CVadovuRurozeWindow::IsCommandEnabled(OSType command)
{
    const int32_t selected = list.GetSelectedCount();
    switch (command)
    {
    case FourCharCode("Chrt"):
    case FourCharCode("Quot"):
    case FourCharCode("QutT"):
    case FourCharCode("DoAu"):
    case FourCharCode("EdtQ"):
        return selected == 1;
    case FourCharCode("DoDD"):
        return selected == 1 && !vexil::IsDownloadRunning();
    case FourCharCode("CrQF"):
    case FourCharCode("MkTP"):
    case FourCharCode("RbTP"):
        return true;
    case FourCharCode("MkPt"):
    case FourCharCode("clea"):
        return selected > 0;
    default:
        return false;
    }
}

// Own commands are answered here with 0 even when no menu came with the request, so the base class
// never judges them.
OSStatus CVadovuRurozeWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    if (!IsOwnCommand(command.commandID))
        return BWindowController::UpdateCommandStatus(event, command);
    if (command.menu != nullptr)
    {
        command.menu->SetItemEnabled(command.menuItemIndex, IsCommandEnabled(command.commandID));
        if (command.commandID == FourCharCode("QutT"))
        {
            // The item's text depends on the ticker, so it is set again on each update. Without
            // exactly one selected row an empty ticker is passed.
            const CVadovuRurozeRec* row = GetSingleSelection();
            SetShowQuotesFileMenuItemText(*command.menu, command.menuItemIndex, row ? row->tickerID : CTickerID());
        }
    }
    return 0;
}

// Builds a new model on each call, so the states are those of the current selection and nothing
// carries over from an earlier opening. Items with command 0 are left as the interface file has
// them.
std::shared_ptr<vexil::MenuModel> CVadovuRurozeWindow::MakeMenuNow(const char* name)
{
    const std::shared_ptr<vexil::MenuModel> model = BNib::CreateMenu(GetNibName(), BCFString(name));
    const CVadovuRurozeRec* row = GetSingleSelection();
    for (int32_t i = 0; i < model->GetCount(); ++i)
    {
        const OSType command = model->GetItem(i)->command;
        if (IsOwnCommand(command))
            model->SetItemEnabled(i, IsCommandEnabled(command));
        else if (command != 0)
            model->SetItemEnabled(i, row != nullptr);   // ticker commands the application serves
        if (command == FourCharCode("QutT"))
            SetShowQuotesFileMenuItemText(*model, i, row ? row->tickerID : CTickerID());
    }
    return model;
}

// MakeMenuNow holds its model in a shared pointer, which would free it when this method returns.
// The list deletes the menu itself, so it is given a separate heap copy.
OSStatus CVadovuRurozeWindow::DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t*, BCFString*,
                                                      uint32_t*)
{
    if (menu == nullptr || browser != list.GetControlRef())
        return eventNotHandledErr;
    // The list shows the menu and deletes it afterwards.
    *menu = new vexil::MenuModel(*MakeMenuNow("VadovuRuroze CM"));
    return 0;
}

void CVadovuRurozeWindow::PopUpActionMenu()
{
    QWidget* button = actionButton.GetControlRef();
    if (button == nullptr)
        return;
    // The menu opens at the button's lower left corner, in screen coordinates. Point takes the
    // vertical value first, hence y before x in the next line.
    const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
    vexil::PopUpMenuModel(MakeMenuNow("VadovuRuroze Action"), Point{int16_t(below.y()), int16_t(below.x())});
}

// Keep this array in step with the switch in ProcessCommand: a code added to one belongs in the
// other. The array is static, so the returned span stays valid after the call.
std::span<const OSType> GetVadovuRurozeWindowCommands()
{
    // The codes ProcessCommand below takes: the window's own and the ticker tools'.
    static constexpr std::array codes = {
        FourCharCode("Chrt"), FourCharCode("Quot"), FourCharCode("QutT"), FourCharCode("AudT"), FourCharCode("DDwT"),
        FourCharCode("NotT"), FourCharCode("DoAu"), FourCharCode("DoDD"), FourCharCode("EdtQ"), FourCharCode("CrQF"),
        FourCharCode("MkPt"), FourCharCode("MkTP"), FourCharCode("RbTP"), FourCharCode("clea")};
    return codes;
}

// The cases check the selection again because a command can also come from a key or a
// double-click, with no disabled menu item to stop it. A command that finds nothing to work on
// still returns 0, so it counts as handled and does not go on to the base class.
OSStatus CVadovuRurozeWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    const CVadovuRurozeRec* row = GetSingleSelection();
    switch (command.commandID)
    {
    case FourCharCode("Chrt"):
        ChartSelection();
        return 0;
    case FourCharCode("Quot"):
        OpenQuotesForSelection();
        return 0;
    // These four act on a ticker rather than on the list, so they are posted with the ticker under
    // their own code instead of being carried out here.
    case FourCharCode("QutT"):
    case FourCharCode("AudT"):
    case FourCharCode("DDwT"):
    case FourCharCode("NotT"):
        if (row != nullptr)
            PostTickerCommand(row->tickerID, command.commandID);
        return 0;
    case FourCharCode("DoAu"):
        if (row != nullptr)
            CQuoteFileAuditWindow::ShowAuditWindowForTicker(row->tickerID);
        return 0;
    case FourCharCode("DoDD"):
        // The download window opens through the application, preset for the ticker.
        if (row != nullptr && !vexil::IsDownloadRunning())
            PostTickerCommand(row->tickerID, FourCharCode("DDwT"));
        return 0;
    case FourCharCode("EdtQ"):
        EditSelectedSpecs();
        return 0;
    case FourCharCode("CrQF"):
        CreateQuoteFile();
        return 0;
    case FourCharCode("MkPt"):
        if (list.GetSelectedCount() > 0)
            vexil::OpenPortfolioWithTickers(GetSelectedTickers(), BCFString());
        return 0;
    case FourCharCode("MkTP"):
        ShowMarketDataSheet();
        return 0;
    case FourCharCode("RbTP"):
        ConfirmRebuild();
        return 0;
    case FourCharCode("clea"):
        ConfirmDelete();
        return 0;
    default:
        return BWindowController::ProcessCommand(event, command);
    }
}

// Rule 1 means quotes and any other rule means the chart; the Alt key swaps the two. With rule 1
// and Alt held, true != true is false, so the chart opens; with rule 0 and Alt, false != true
// gives the quotes.
OSType CVadovuRurozeWindow::DoubleClickCommand(int32_t rule, bool option)
{
    const bool quotes = (rule == 1) != option;
    return quotes ? FourCharCode("Quot") : FourCharCode("Chrt");
}

// Sends a command instead of calling the opener directly, so a double-click takes the same way as
// a button or menu item. The preference is read at each double-click, so a change applies at once.
void CVadovuRurozeWindow::DoubleClickRow(bool option)
{
    BCarbonEvent::SendCommandToTarget(DoubleClickCommand(ReadVadovuRurozePrefs().dblClickRule, option),
                                      GetEventTarget());
}

void CVadovuRurozeWindow::ChartSelection()
{
    const CVadovuRurozeRec* row = GetSingleSelection();
    if (row == nullptr)
        return;
    vexil::OpenChartForTicker(row->tickerID, int16_t(typeFilter));
    // Also when the chart failed to open: the user asked to leave the list.
    if (ReadVadovuRurozePrefs().autoHide)
        BWindow(GetWindowRef()).Hide();
}

// Unlike ChartSelection, this hides the list only after a successful opening. Exceptions other
// than BException are not caught here and go on to the caller.
void CVadovuRurozeWindow::OpenQuotesForSelection()
{
    const CVadovuRurozeRec* row = GetSingleSelection();
    if (row == nullptr)
        return;
    try
    {
        CQuotesWindow::OpenForTicker(row->tickerID);
    }
    catch (const BException&)
    {
        // The editor told the user why; the list stays in view.
        return;
    }
    if (ReadVadovuRurozePrefs().autoHide)
        BWindow(GetWindowRef()).Hide();
}

// Takes the specs from the quote file itself, not from the list's row. The read handle lives only
// inside the try block, so it is gone before the sheet opens. If reading fails, an error sheet
// appears and the state of an earlier edit stays untouched.
void CVadovuRurozeWindow::EditSelectedSpecs()
{
    const CVadovuRurozeRec* row = GetSingleSelection();
    if (row == nullptr)
        return;
    try
    {
        const QFileReadHandle file(row->tickerID);
        specsBeforeEdit = file->spec;
    }
    catch (const BException& e)
    {
        BCFStringMut title, detail;
        GetErrorTexts(e, title, detail);
        ShowAlertSheet(title, detail, kVadovuRurozeOpenFailedAlert, false);
        return;
    }
    // DoChildSheetResult tells an edit from a create by this flag alone, so it must be set before
    // the sheet opens. Clearing sheetSpecs keeps an answer left from an earlier sheet from being
    // taken for this one's.
    creatingQuoteFile = false;
    sheetSpecs.reset();
    SetChildSheet(new CQuoteFileEditDialog(GetWindowRef(), specsBeforeEdit, &sheetSpecs));
}

// Shares the editor sheet with EditSelectedSpecs but starts from blank specs. A type filter other
// than 0 presets the security type, so the new file fits the list being shown; with 0 the default
// type stays.
void CVadovuRurozeWindow::CreateQuoteFile()
{
    creatingQuoteFile = true;
    specsBeforeEdit = CQFileRec();
    if (typeFilter != 0)
        specsBeforeEdit.ticker.SetSecType(int16_t(typeFilter));
    sheetSpecs.reset();
    SetChildSheet(new CQuoteFileEditDialog(GetWindowRef(), specsBeforeEdit, &sheetSpecs));
}

// The sheet starts with every choice on. It is given the address of marketDataChoices, which stays
// empty until the sheet has an answer for DoChildSheetResult.
void CVadovuRurozeWindow::ShowMarketDataSheet()
{
    vexil::MarketDataChoices all;
    all.fill(true);
    marketDataChoices.reset();
    SetChildSheet(new CAddMarketDataDialog(GetWindowRef(), all, &marketDataChoices));
}

// Only asks; the rebuild starts in AlertSheetOK, which knows the question by the tag given to
// SetAlertSheet. The alert is built by hand, not through ShowAlertSheet, because its button texts
// are set here.
void CVadovuRurozeWindow::ConfirmRebuild()
{
    BCFStringMut text(LocalizedString(kVadovuRurozeTable, "The VadovuRuroze is a cached summary of the quote files in your "
                                              "database. In exceptional cases, the VadovuRuroze's listing may not "
                                              "accurately reflect the actual files in your database. "));
    text.Append(BCFString("\r\r"));
    text.Append(LocalizedString(kVadovuRurozeTable, "Choose Rebuild to create a new VadovuRuroze listing based on a full scan "
                                        "your Quotes folder."));
    BAlert alert(LocalizedString(kVadovuRurozeTable, "Rebuilding the VadovuRuroze"), text, GetWindowRef());
    alert.params.defaultText = GetCommonString(110058);
    alert.params.cancelText = BCFString();
    alert.params.cancelButton = 2;
    SetAlertSheet(alert.RunSheet(), kVadovuRurozeRebuildAlert);
}

// The tickers are not stored with the question: AlertSheetOK reads the selection when the user
// agrees. The check for an empty selection is needed because the command can arrive without a menu
// item.
void CVadovuRurozeWindow::ConfirmDelete()
{
    if (list.GetSelectedCount() == 0)
        return;
    ShowAlertSheet(GetCommonString(200006),
                   LocalizedString(kVadovuRurozeTable, "Permanently remove the selected ticker(s) from your database?"),
                   kVadovuRurozeDeleteAlert, true);
}

// Ignores the result number and goes by the sheet's kind and whether its optional holds an answer.
// New specs then lead to the replace question, to a create or to an edit.
void CVadovuRurozeWindow::DoChildSheetResult(int32_t, OSType childKind)
{
    if (childKind == FourCharCode("Acct") && marketDataChoices)
    {
        const vexil::MarketDataChoices choices = *marketDataChoices;
        marketDataChoices.reset();
        vexil::CreateMarketDataQuoteFiles(choices);
        return;
    }
    if (childKind != FourCharCode("EdtQ") || !sheetSpecs)
        return;
    // Kept in a member because the replace question is answered later, in AlertSheetOK, and the
    // actions added there still need the specs.
    specsFromSheet = *sheetSpecs;
    sheetSpecs.reset();
    // A create asks whenever the ticker is already listed. An edit asks only if the ticker was
    // also changed to another one: altering other specs of A finds A in the database but is no
    // replacement, while turning A into an existing B is.
    const bool replacing = CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(specsFromSheet.ticker) &&
                           (creatingQuoteFile ||
                            CEditQFileRecAction::OtherIdentity(specsFromSheet.ticker, specsBeforeEdit.ticker));
    if (replacing)
    {
        BCFStringMut message(LocalizedString(kQuotesTable, "A quote file already exists for xx.  Replace it?"));
        message.ReplaceXXYY(specsFromSheet.ticker.GetDescription(), BCFString("yy"));
        ShowAlertSheet(LocalizedString(kQuotesTable, creatingQuoteFile ? "Creating Quote File" : "Editing Quote File"),
                       message, kVadovuRurozeReplaceAlert, true);
        // creatingQuoteFile stays set while the question is open, since AlertSheetOK chooses
        // between create and edit by it.
        return;
    }
    if (creatingQuoteFile)
    {
        creatingQuoteFile = false;
        AddCreateAction(true);
    }
    else
        AddEditAction();
}

// Ends a create that was given up, so that the flag does not outlast its sheet.
OSStatus CVadovuRurozeWindow::ChildSheetCancel()
{
    creatingQuoteFile = false;
    return BWindowController::ChildSheetCancel();
}

// The new row may not be in the list yet, so the ticker is only remembered here and ReloadList
// selects it. After a replacement selectAfter is false and no ticker is set to wait.
void CVadovuRurozeWindow::AddCreateAction(bool selectAfter)
{
    AddAction(new CCreateQuoteFileAction(specsFromSheet, false), false, false);
    if (selectAfter)
        tickerToSelect = specsFromSheet.ticker;
}

// The action receives the window as its VadovuRurozeEditHost, which offers specsBeforeEdit, so
// only the new specs are passed along. specsBeforeEdit must therefore still belong to this edit.
void CVadovuRurozeWindow::AddEditAction()
{
    AddAction(new CTPEditQFileRecAction(*this, specsFromSheet), false, false);
}

// The tag is read before the base class handles the sheet, so the choice below does not depend on
// what that call leaves behind. An error message's tag matches no branch and has no further
// effect. For a delete, GetSelectedTickers returns its own vector, so the loop is not disturbed if
// rows vanish meanwhile.
OSStatus CVadovuRurozeWindow::AlertSheetOK()
{
    const int32_t tag = GetAlertSheetTag();
    BWindowController::AlertSheetOK();
    if (tag == kVadovuRurozeReplaceAlert)
    {
        if (creatingQuoteFile)
        {
            creatingQuoteFile = false;
            AddCreateAction(false);
        }
        else
            AddEditAction();
    }
    else if (tag == kVadovuRurozeRebuildAlert)
    {
        // Every recorded action is dropped before the rebuild, so none made against the old
        // listing remains.
        DeleteActionsFrom(0);
        CVadovuRurozeDB::GetVadovuRurozeDB().Rebuild();
    }
    else if (tag == kVadovuRurozeDeleteAlert)
    {
        // Not undoable: the writer deletes in the background and the list follows its stamp.
        for (const CTickerID& ticker : GetSelectedTickers())
            CQuotesDBProcessor::DeleteQuoteFile(ticker, nullptr);
    }
    return 0;
}

// Only the replace question can leave a create pending, so only its tag clears the flag. A refused
// edit needs nothing undone, as no action was added yet.
OSStatus CVadovuRurozeWindow::AlertSheetCancel()
{
    const int32_t tag = GetAlertSheetTag();
    BWindowController::AlertSheetCancel();
    if (tag == kVadovuRurozeReplaceAlert)
        creatingQuoteFile = false;
    return 0;
}

// Passes false as the last argument, like the failed opening in EditSelectedSpecs; the questions
// that the user can refuse pass true.
void CVadovuRurozeWindow::ShowErrorSheet(const BCFString& message, const BCFString& detail, int32_t alertId)
{
    ShowAlertSheet(message, detail, alertId, false);
}

// Command combinations and repeats go to the base class, so holding Return down does not open one
// chart after another. Enter and Return always mean quotes and chart here, whatever the
// double-click preference says.
OSStatus CVadovuRurozeWindow::DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode,
                                          uint32_t modifiers, bool repeat)
{
    if ((modifiers & kCommandKeyModifier) || repeat)
        return BWindowController::DoTextInput(event, character, characterCode, modifiers, repeat);
    switch (character)
    {
    case kEnterKey:
        OpenQuotesForSelection();
        return 0;
    case kReturnKey:
        ChartSelection();
        return 0;
    case kBackspaceKey:
    case kDeleteKey:
        // The key gives Clear, so it does nothing where Clear is disabled.
        if (!IsCommandDisabled(FourCharCode("clea")))
            BCarbonEvent::SendCommandToTarget(FourCharCode("clea"), GetEventTarget());
        return 0;
    case kLeftArrow:
    case kRightArrow:
        // The right arrow passes true and the left one false. The columns' total width changes, so
        // the window has to be fitted to them again afterwards.
        ResizeVadovuRurozeColumns(list, character == kRightArrow);
        SnapWidthToColumns();
        return 0;
    default:
        // The character is added to the type-select text, yet the event is reported as not handled
        // so that it can travel on.
        DoTypeSelectKey(character, characterCode, modifiers);
        return eventNotHandledErr;
    }
}

// The search is told whether the rows are sorted by ticker first, as the matching rows need not be
// in ticker order otherwise. The buttons are then updated for the row it selected.
void CVadovuRurozeWindow::DoTypeSelect()
{
    TypeSelectVadovuRuroze(GetTypeSelectText(), list, records, sortKeys.GetColumnAt(0) == kVadovuRurozeTickerColumn);
    UpdateControlStates();
}

OSStatus CVadovuRurozeWindow::DoViewClick(BCarbonEvent event, HIViewRef view, HIPoint point, uint32_t clickCount,
                                          uint32_t modifiers, ControlPartCode part)
{
    // Control 1888 is the background. A null view or one without an ID gives an invalid QVariant
    // and deselects nothing; the base class gets the click in every case.
    const QVariant id = view != nullptr ? view->property("controlId") : QVariant();
    if (id.isValid() && id.toInt() == 1888)
    {
        list.SelectItem(kDataBrowserNoItem, false);
        UpdateControlStates();
    }
    return BWindowController::DoViewClick(event, view, point, clickCount, modifiers, part);
}

OSStatus CVadovuRurozeWindow::DoControlHitAndEdited(BCarbonEvent event, ControlRef control)
{
    if (control != typePopup.GetControlRef())
        return BWindowController::DoControlHitAndEdited(event, control);
    // Writes both typeFilter and decimals, and must come before ReloadList so that the rows are
    // loaded for the newly chosen type.
    GetVadovuRurozeTypeSelection(typePopup, typeFilter, decimals);
    ReloadList();
    return 0;
}

OSStatus CVadovuRurozeWindow::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    if (browser != list.GetControlRef())
        return BWindowController::DoBrowserNotification(code, browser, item);
    switch (code)
    {
    case kDataBrowserItemDoubleClicked:
        // The notification carries no modifiers, so the Alt key is read from the keyboard at this
        // moment.
        DoubleClickRow((vexil::ToModifiers(QApplication::queryKeyboardModifiers()) & kOptionKeyModifier) != 0);
        break;
    case kDataBrowserUserStateChanged: {
        SnapWidthToColumns();
        // This notification also comes for changes other than sorting, so the rows are reloaded
        // only when the shown key differs from the primary one. A resized column just refits the
        // window. The new key is stored before ReloadList, so a repeated notification finds no
        // difference and does not reload again.
        const BBrowserSortKey shown{int32_t(list.GetSortOrder()), list.GetSortProperty()};
        if (shown != sortKeys.GetKeyAt(0))
        {
            sortKeys.SetPrimaryKey(shown);
            ReloadList();
        }
        break;
    }
    case kDataBrowserSelectionSetChanged:
        UpdateControlStates();
        break;
    default:
        break;
    }
    return 0;
}
