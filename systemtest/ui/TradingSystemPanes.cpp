// The panes of the trading-system window: which controls show which field, when
// they are visible, how values move between them and the record, and the live
// check of a rule's formula.
#include "systemtest/ui/CTradingSystemWindow.h"

#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"
#include "indicators/TradingSystemTexts.h"
#include "ui/BMenu.h"
#include "ui/BrowserCellDrawing.h"
#include "ui/BrowserTypes.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

// Controls that belong to the stops pane besides its fields.
const int32_t kStopsLabels[] = {4030, 4130, 4230, 4240, 4270, 4320, 4350, 4420, 4910, 4911, 4920, 4921};
// Rule source types a rule may not use, by shown row: Same As and Opposite of itself.
constexpr int32_t kSameAsFirst = vexil::kRuleSameAsEnterLong;
// The four rules fill consecutive menu items from each of these two starts, so rule n sits at
// start + n - 1: for rule 3 the items are kSameAsFirst + 2 and kOppositeFirst + 2.
constexpr int32_t kOppositeFirst = vexil::kRuleOppositeOfEnterLong;

// Builds a popup's menu from table keys. Item numbers follow the list order from 1, and PullState
// writes those numbers into the record, so inserting or reordering texts changes what a stored
// value means.
void SetItems(BPopupMenu& popup, std::initializer_list<const char*> texts)
{
    BMenu menu(BMenu::NewMenuRef(0, 0));
    for (const char* text : texts) {
        // Wrapped in std::string because comparing two const char* would compare addresses, not
        // characters. A separator takes an item number as well: with "-" as the third text, the
        // fourth text is item 4.
        if (std::string(text) == "-")
            menu.AppendSeparator();
        else
            menu.AppendItem(LocalizedString(vexil::kTradingSystemsTable, text), 0, kMenuItemAttrIgnoreMeta);
    }
    popup.SetOwnedMenuRefData(menu.GetMenuRef());
}

// Guards the step from row to rule: callers take row - 1 as the rule number and rule - 1 as the
// index into mWindowState.editors. Row 2 gives rule 1 and editor state 0. A heading or an
// execution row has no rule behind it and must not get that far.
bool IsRuleRow(int32_t row)
{
    return row >= kRowEnterLong && row <= kRowExitShort;
}

BCFString AmountText(const BPrice& amount)
{
    return amount.Format(BPrice::kFloat, false, false);
}

// strtol stops at the first character that is no digit and gives 0 where it finds no number, so an
// empty field reads as period 0. The stated base keeps leading zeros decimal: "012" is 12.
int32_t PeriodValue(const BCFString& text)
{
    return int32_t(std::strtol(text.ToUTF8().c_str(), nullptr, 10));
}

BCFString PeriodText(int32_t value)
{
    return BCFString::FromUTF8(std::to_string(value));
}

// An id without a control in the window is skipped, so the id lists below need no check of their
// own.
void SetControlVisible(WindowRef window, int32_t id, bool visible)
{
    BControl control(id, window);
    if (control.GetControlRef() != nullptr)
        control.SetVisible(visible, false);
}

} // namespace

// PushState selects by item number, so these menus must be in place before a pane is first filled.
void CTradingSystemWindow::SetUpPopups()
{
    // The built menu is assigned into the object behind a fresh reference, and the popup is then
    // handed that reference. UpdateRuleTypeMenu later enables and disables items in the popup's
    // menu.
    BMenu rules(BMenu::NewMenuRef(0, 0));
    *rules.GetMenuRef() = BuildTradingSystemRuleTypeMenu();
    mRuleType.SetOwnedMenuRefData(rules.GetMenuRef());
    // Item 3 is no order type.
    SetItems(mOrderType, {"Market on Close", "Market on Open", "-", "Limit and/or Stop Orders"});
    // WhenTaken keeps these item numbers: 1 is Today, 2 is Next Period. PushState relies on both
    // when it moves an order at the open off the current day.
    SetItems(mWhenTaken, {"Today", "Next Period", "In 2 Periods", "In 3 Periods"});
    for (BPopupMenu* popup : {&mLimitType, &mStopType})
        SetItems(*popup, {"Percent", "Points"});
    for (BPopupMenu& popup : mStopTypes)
        SetItems(popup, {"Percent", "Points"});
    for (BPopupMenu* popup : {&mLimitBasis, &mStopBasis})
        SetItems(*popup, {"Open", "High", "Low", "Close"});
}

// The amounts of an order go through the general number filter, those of the stops pane through
// the unsigned one. Periods take digits, and six of them, 999999 at the highest, fit the int32_t
// that PeriodValue returns.
void CTradingSystemWindow::SetUpFilters()
{
    constexpr int32_t kAmountLength = 30;
    constexpr int32_t kPeriodLength = 6;
    mLimitAmount.SetUp(FilterNumberChars, kAmountLength, false, false);
    mStopAmount.SetUp(FilterNumberChars, kAmountLength, false, false);
    for (BEditText& amount : mStopAmounts)
        amount.SetUp(FilterUnsignedNumberChars, kAmountLength, false, false);
    mTriggerPeriods.SetUp(FilterDigits, kPeriodLength, false, false);
    for (BEditText& period : mStopPeriods)
        period.SetUp(FilterDigits, kPeriodLength, false, false);
}

// Gives a reference into mSystem, so writing through it changes the record. Rows other than
// kRowExit, rule rows included, yield the entry order, which is why callers test the row before
// using the result.
CTradingSystemExecutionRec& CTradingSystemWindow::ShownExecution()
{
    return mWindowState.selectedItem == kRowExit ? mSystem.ExitExecution : mSystem.EntryExecution;
}

void CTradingSystemWindow::SelectItem(int32_t row)
{
    if (row == mWindowState.selectedItem)
        return;
    // Row 0 means that no pane has been shown yet, so the controls hold nothing worth storing.
    if (mWindowState.selectedItem != 0)
        PullState();
    // The row may change only after PullState, which uses it to decide what the controls stand
    // for. Changed earlier, the text of one rule would be stored as another's.
    mWindowState.selectedItem = row;
    UpdatePaneVisibility();
    PushState();
}

// Decides from the record, not from the popups, so a newly chosen rule type or order type must
// have been pulled before this runs.
void CTradingSystemWindow::UpdatePaneVisibility()
{
    const WindowRef window = GetWindowRef();
    const int32_t row = mWindowState.selectedItem;
    const bool rule = IsRuleRow(row);
    const bool editor = rule && mSystem.GetRuleType(row - 1) == vexil::kRuleCustomFormula;
    const bool execution = row == kRowEntry || row == kRowExit;
    const bool limitStop = execution && ShownExecution().OrderType == vexil::kOrderLimitStop;
    SetControlVisible(window, 1130, row < kRowExecutionHeading);
    for (int32_t id : {1500, 1600, 1800, 1900})
        SetControlVisible(window, id, editor);
    for (int32_t id : {3000, 3010})
        SetControlVisible(window, id, execution);
    // These two and control 3900 exclude each other: a limit/stop order shows 3900, other order
    // types show 3100 and 3110, and rows outside the two executions show none of the three.
    for (int32_t id : {3100, 3110})
        SetControlVisible(window, id, execution && !limitStop);
    SetControlVisible(window, 3900, limitStop);
    for (int32_t id : {4000, 4010, 4020, 4100, 4110, 4120, 4200, 4210, 4220, 4250, 4260, 4300, 4310, 4330, 4340,
                       4400, 4410})
        SetControlVisible(window, id, row == kRowStops);
    for (int32_t id : kStopsLabels)
        SetControlVisible(window, id, row == kRowStops);
}

void CTradingSystemWindow::PushState()
{
    const int32_t row = mWindowState.selectedItem;
    if (IsRuleRow(row)) {
        const int32_t rule = row - 1;
        // Comes before CheckSyntax below, which asks this popup, not the record, whether the rule
        // is a custom formula.
        mRuleType.SetSelectedItem(uint16_t(mSystem.GetRuleType(rule)));
        UpdateRuleTypeMenu();
        BHITextView& view = GetEditor().GetView();
        // Set whatever the rule type, even while the editor is hidden: PullState stores the box's
        // text back for the selected rule, and text left over from another rule would overwrite
        // this one's formula.
        view.SetText(mSystem.GetRuleFormula(rule));
        // Showing a rule's text is no edit of it: the box's undo starts afresh, so an
        // undo never reaches back across a switch and into another rule's text.
        if (QPlainTextEdit* editor = view.GetTXNObject())
            editor->document()->clearUndoRedoStacks();
        const auto& state = mWindowState.editors[size_t(rule - 1)];
        view.SetSelection(int32_t(state.selectionStart), int32_t(state.selectionEnd));
        // The origin is kept in units of 100000, so a stored 3 gives 300000.0. It follows the
        // selection because moving a text cursor can itself scroll the view.
        view.ScrollToVerticalOrigin(double(state.scrollOrigin) * 100000.0);
        // For other rule types the editor is hidden, so there is nothing to focus or check. The
        // false keeps the check from selecting an error, so the selection just restored stays.
        if (mSystem.GetRuleType(rule) == vexil::kRuleCustomFormula) {
            view.SetFocus(ControlPartCode(1));
            CheckSyntax(false, true);
        }
        GetEditor().MarkSeen();
        return;
    }
    if (row == kRowEntry || row == kRowExit) {
        CTradingSystemExecutionRec& execution = ShownExecution();
        mOrderType.SetSelectedItem(uint16_t(execution.OrderType));
        // This branch returns early and leaves mWhenTaken alone, since that popup matters only to
        // the two market orders.
        if (execution.OrderType != vexil::kOrderMarketOnClose && execution.OrderType != vexil::kOrderMarketOnOpen) {
            mUseLimit.SetValue(execution.UseLimit == 1 ? 1 : 0, true);
            mUseStop.SetValue(execution.UseStop == 1 ? 1 : 0, true);
            mTriggerBox.SetValue(execution.TriggerBool == 1 ? 1 : 0, true);
            mLimitAmount.SetText(AmountText(execution.LimitTriggerAmt), true);
            mStopAmount.SetText(AmountText(execution.StopTriggerAmt), true);
            mLimitType.SetSelectedItem(uint16_t(execution.LimitTriggerType));
            mLimitBasis.SetSelectedItem(uint16_t(execution.LimitTriggerBasis));
            mStopType.SetSelectedItem(uint16_t(execution.StopTriggerType));
            mStopBasis.SetSelectedItem(uint16_t(execution.StopTriggerBasis));
            mTriggerPeriods.SetText(PeriodText(execution.TriggerPeriods), true);
            return;
        }
        // An order at the open cannot be taken the same day.
        const bool onOpen = execution.OrderType == vexil::kOrderMarketOnOpen;
        // Changes the record itself, not just the display: 1 becomes 2, so the stored value agrees
        // with what the popup shows.
        if (onOpen && execution.WhenTaken == 1)
            execution.WhenTaken = 2;
        // Set both ways, since the entry and exit panes share this popup: an item disabled for one
        // order must come back for the other.
        BMenu::SetMenuRefItemEnabled(mWhenTaken.GetMenuRefData(), 1, !onOpen);
        mWhenTaken.SetSelectedItem(uint16_t(execution.WhenTaken));
        return;
    }
    if (row == kRowStops) {
        const CTradingSystemStopsRec& stops = mSystem.Stops;
        // The three arrays follow the order of the controls, and an index does not name one stop
        // throughout. At 3 the box is the inactivity stop's, while amount and type are the
        // trailing stop's trigger; at 4 the box is the maximum trade length's, while amount and
        // type are the inactivity stop's.
        const uint8_t flags[] = {stops.LossStopBool, stops.ProfitStopBool, stops.TrailingStopBool,
                                 stops.InactivityStopBool, stops.MaxTradeLenBool};
        const BPrice amounts[] = {stops.LossStopAmt, stops.ProfitStopAmt, stops.TrailingStopAmt,
                                  stops.TrailingStopTriggerAfterAmt, stops.InactivityStopAmt};
        const int32_t types[] = {stops.LossStopType, stops.ProfitStopType, stops.TrailingStopType,
                                 stops.TrailingStopTriggerAfterType, stops.InactivityStopType};
        for (size_t i = 0; i < 5; ++i) {
            mStopBoxes[i].SetValue(flags[i] == 1 ? 1 : 0, true);
            mStopAmounts[i].SetText(AmountText(amounts[i]), true);
            mStopTypes[i].SetSelectedItem(uint16_t(types[i]));
        }
        mStopPeriods[0].SetText(PeriodText(stops.InactivityStopPeriod), true);
        mStopPeriods[1].SetText(PeriodText(stops.MaxTradeLenPeriod), true);
    }
}

// The reverse of PushState: stores what the controls show into the part of the record that belongs
// to the selected row. Row 0 and the headings store nothing. The controls must already have been
// filled for that row.
void CTradingSystemWindow::PullState()
{
    const int32_t row = mWindowState.selectedItem;
    if (IsRuleRow(row)) {
        const int32_t rule = row - 1;
        mSystem.SetRuleType(rule, mRuleType.GetSelectedItem());
        BHITextView& view = GetEditor().GetView();
        // Stored for every rule type, so a formula survives a change to another type and back.
        mSystem.SetRuleFormula(rule, view.GetText());
        auto& state = mWindowState.editors[size_t(rule - 1)];
        // The cast drops the fraction: an origin of 370000.0 is kept as 3 and comes back as
        // 300000.0.
        state.scrollOrigin = int32_t(view.GetVerticalOrigin() / 100000.0);
        int32_t start = 0;
        int32_t end = 0;
        view.GetSelection(start, end);
        state.selectionStart = uint32_t(start);
        state.selectionEnd = uint32_t(end);
        return;
    }
    if (row == kRowEntry || row == kRowExit) {
        CTradingSystemExecutionRec& execution = ShownExecution();
        // The record's old order type says which controls are on show.
        if (execution.OrderType != vexil::kOrderMarketOnClose && execution.OrderType != vexil::kOrderMarketOnOpen) {
            execution.UseLimit = mUseLimit.GetValue() == 1 ? 1 : 0;
            execution.UseStop = mUseStop.GetValue() == 1 ? 1 : 0;
            execution.TriggerBool = mTriggerBox.GetValue() == 1 ? 1 : 0;
            execution.LimitTriggerAmt = StringToPrice(mLimitAmount.GetText());
            execution.StopTriggerAmt = StringToPrice(mStopAmount.GetText());
            execution.LimitTriggerType = mLimitType.GetSelectedItem();
            execution.LimitTriggerBasis = mLimitBasis.GetSelectedItem();
            execution.StopTriggerType = mStopType.GetSelectedItem();
            execution.StopTriggerBasis = mStopBasis.GetSelectedItem();
            execution.TriggerPeriods = PeriodValue(mTriggerPeriods.GetText());
        } else {
            execution.WhenTaken = mWhenTaken.GetSelectedItem();
        }
        // Written last, because the branch above needs the old type. Going from Market on Close to
        // a limit/stop order, mWhenTaken is read first, then the type changes, and the next
        // PushState fills the limit and stop fields from the record.
        execution.OrderType = mOrderType.GetSelectedItem();
        // Covers an order that becomes limit/stop while both flags are still 0. KeepAnOrderBox
        // keeps the same rule for the boxes on show.
        if (execution.OrderType == vexil::kOrderLimitStop && execution.UseLimit == 0 && execution.UseStop == 0)
            execution.UseLimit = 1;
        return;
    }
    if (row == kRowStops) {
        CTradingSystemStopsRec& stops = mSystem.Stops;
        // Same order as the arrays in PushState. Changing one without the other would store a
        // value under a different field from the one it was shown for.
        uint8_t* flags[] = {&stops.LossStopBool, &stops.ProfitStopBool, &stops.TrailingStopBool,
                            &stops.InactivityStopBool, &stops.MaxTradeLenBool};
        BPrice* amounts[] = {&stops.LossStopAmt, &stops.ProfitStopAmt, &stops.TrailingStopAmt,
                             &stops.TrailingStopTriggerAfterAmt, &stops.InactivityStopAmt};
        int32_t* types[] = {&stops.LossStopType, &stops.ProfitStopType, &stops.TrailingStopType,
                            &stops.TrailingStopTriggerAfterType, &stops.InactivityStopType};
        for (size_t i = 0; i < 5; ++i) {
            *flags[i] = mStopBoxes[i].GetValue() == 1 ? 1 : 0;
            *amounts[i] = StringToPrice(mStopAmounts[i].GetText());
            *types[i] = mStopTypes[i].GetSelectedItem();
        }
        stops.InactivityStopPeriod = PeriodValue(mStopPeriods[0].GetText());
        stops.MaxTradeLenPeriod = PeriodValue(mStopPeriods[1].GetText());
    }
}

// One menu serves the four rules, so each pass sets the state both ways. On rule 2's row, its own
// two items go off and those of rule 1, disabled by an earlier visit, come on again.
void CTradingSystemWindow::UpdateRuleTypeMenu()
{
    const MenuRef menu = mRuleType.GetMenuRefData();
    if (menu == nullptr)
        return;
    const int32_t row = mWindowState.selectedItem;
    for (int32_t rule = 1; rule <= 4; ++rule) {
        const bool itself = IsRuleRow(row) && row - 1 == rule;
        BMenu::SetMenuRefItemEnabled(menu, uint16_t(kSameAsFirst + rule - 1), !itself);
        BMenu::SetMenuRefItemEnabled(menu, uint16_t(kOppositeFirst + rule - 1), !itself);
    }
}

// Does nothing on other panes and for other rule types, so callers need not test first. The popup
// is asked because it holds the choice on show.
void CTradingSystemWindow::CheckSyntax(bool selectError, bool checkReferences)
{
    const int32_t row = mWindowState.selectedItem;
    if (!IsRuleRow(row) || mRuleType.GetSelectedItem() != vexil::kRuleCustomFormula)
        return;
    GetEditor().CheckSyntax(selectError, checkReferences);
}

// Expects the box to have changed already. If the stop box alone was ticked and is then unticked,
// both read 0, and the changed box goes back to 1.
void CTradingSystemWindow::KeepAnOrderBox(ControlRef changed)
{
    // An order of type 4 with neither box would place nothing: the last box stays on.
    if (mUseLimit.GetValue() == 1 || mUseStop.GetValue() == 1)
        return;
    if (changed == mUseStop.GetControlRef())
        mUseStop.SetValue(1, true);
    else
        mUseLimit.SetValue(1, true);
}

// ---- Control and list events

OSStatus CTradingSystemWindow::DoControlClick(BCarbonEvent, ControlRef control)
{
    if (!GetEditor().IsStatusText(control))
        return eventNotHandledErr;
    // A click on the status text asks for the error to be selected, which showing a rule does not.
    CheckSyntax(true, true);
    return 0;
}

OSStatus CTradingSystemWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    // Typing in the formula is reported through Edited and returns before SetModified below.
    if (control == GetEditor().GetView().GetControlRef()) {
        Edited();
        GetEditor().MarkSeen();
        return 0;
    }
    if (control == mItemList.GetControlRef() || control == mEditorFrame.GetControlRef())
        return eventNotHandledErr;
    if (control == mRuleType.GetControlRef() || control == mOrderType.GetControlRef()) {
        // At once: Market on Open turns "Today" into "Next Period", Custom Formula shows the editor.
        PullState();
        // PullState has to come first: visibility is decided by the types in the record, and
        // PushState then refills the newly shown controls from it.
        UpdatePaneVisibility();
        PushState();
    } else if (control == mUseLimit.GetControlRef() || control == mUseStop.GetControlRef()) {
        KeepAnOrderBox(control);
    } else if (IsValueField(control) && !PaneDiffersFromSystem()) {
        // The fields report every key they take, Tab and the arrows included.
        return 0;
    }
    SetModified(true);
    return 0;
}

bool CTradingSystemWindow::IsValueField(ControlRef control)
{
    for (const BEditText* field : {&mLimitAmount, &mStopAmount, &mTriggerPeriods})
        if (field->GetControlRef() == control)
            return true;
    const auto isIt = [control](const BEditText& field) { return field.GetControlRef() == control; };
    return std::ranges::any_of(mStopAmounts, isIt) || std::ranges::any_of(mStopPeriods, isIt);
}

// Also stores the pane: after the call the record holds what the controls show. Values are
// compared, not texts, so a period changed from "7" to "07" still reads as 7 and is no edit.
bool CTradingSystemWindow::PaneDiffersFromSystem()
{
    const int32_t row = mWindowState.selectedItem;
    const bool execution = row == kRowEntry || row == kRowExit;
    // Both records are copied, since PullState overwrites the originals they are compared with.
    const CTradingSystemExecutionRec shown = execution ? ShownExecution() : CTradingSystemExecutionRec{};
    const CTradingSystemStopsRec stops = mSystem.Stops;
    PullState();
    return mSystem.Stops != stops || (execution && ShownExecution() != shown);
}

OSStatus CTradingSystemWindow::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    if (browser != mItemList.GetControlRef() || code != kDataBrowserSelectionSetChanged)
        return CFormulaDocumentWindow::DoBrowserNotification(code, browser, item);
    if (mSwitching)
        return 0;
    // Selecting a row in the list further down can notify again; the flag makes such a nested call
    // return at once.
    mSwitching = true;
    // Remembered and put back at the end, so filling the controls of another pane cannot change
    // whether the document counts as modified.
    const bool modified = HasUnsavedChanges();
    int32_t row = int32_t(mItemList.GetSelectionAnchorFirst());
    // Headings are not selectable: the selection goes back where it was.
    if (row == kRowRulesHeading || row == kRowExecutionHeading || row > kRowStops)
        row = mWindowState.selectedItem;
    // Tested after the headings, because the row they fall back to is itself 0 before a pane has
    // been shown.
    if (row == 0)
        row = kRowEnterLong;
    SelectItem(row);
    if (int32_t(mItemList.GetSelectionAnchorFirst()) != row)
        mItemList.SelectItem(DataBrowserItemID(row), true);
    GetEditor().MarkSeen();
    SetModified(modified);
    mSwitching = false;
    return 0;
}

OSStatus CTradingSystemWindow::DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property,
                                                 uint32_t itemState, const Rect& cell)
{
    QPainter* painter = BBrowser::GetCurrentDrawContext();
    if (browser != mItemList.GetControlRef() || painter == nullptr)
        return eventNotHandledErr;
    // Headings are grey-blue and sit one point lower than the rows they introduce;
    // the rows are indented by three blanks beneath them.
    static constexpr RGBColor kHeadingColour{0x88B8, 0x88B8, 0x9470};
    // Channels run to 65535. The heading colour above is 35000, 35000 and 38000, a grey with
    // slightly more blue; this one is black.
    static constexpr RGBColor kRowColour{0, 0, 0};
    static constexpr Rect kHeadingInset{1, 0, 1, 0};
    const bool heading = item == uint32_t(kRowRulesHeading) || item == uint32_t(kRowExecutionHeading);
    vexil::TextCell request;
    request.list = &mItemList;
    request.text = heading ? GetTradingSystemItemLabel(int32_t(item))
                           : BCFString("   ") + GetTradingSystemItemLabel(int32_t(item));
    request.cell = cell;
    request.item = item;
    request.column = property;
    request.state = DataBrowserItemState(itemState);
    // The request takes addresses here and for the inset, so those values are static and not
    // temporaries.
    request.textColor = heading ? &kHeadingColour : &kRowColour;
    request.textInset = heading ? &kHeadingInset : nullptr;
    vexil::DrawTextCell(*painter, request);
    return 0;
}
