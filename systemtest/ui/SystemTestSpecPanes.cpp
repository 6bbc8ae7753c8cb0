// The panes of the system test set-up window: which pane each tab and test type
// shows, how values move between a pane and the set-up, the parameter rows, the
// trade-size rows, the count line and the systems list.
#include "systemtest/ui/CSystemTestSpecWindow.h"

#include "app/ui/FileBrowserPopupSubclasses.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BDateLimits.h"
#include "foundation/BPricePrefs.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "foundation/FolderWalk.h"
#include "foundation/TypedTextRules.h"
#include "indicators/CSystemTestItemRec.h"
#include "indicators/TradingSystemParameters.h"
#include "indicators/TradingSystemTexts.h"
#include "quotes/CTickerID.h"
#include "quotes/QuoteMenus.h"
#include "systemtest/ui/SystemTestForms.h"
#include "systemtest/ui/TradingSystemsText.h"
#include "ui/BAutoLayout.h"
#include "ui/BCheckbox.h"
#include "ui/BControl.h"
#include "ui/BEditText.h"
#include "ui/BMenu.h"
#include "ui/BWindow.h"
#include "ui/BrowserCellDrawing.h"
#include "ui/BrowserTypes.h"
#include "ui/DateFieldCheck.h"
#include "ui/QtMenuAdapter.h"

#include <QLineEdit>
#include <QPainter>
#include <QPoint>
#include <QPushButton>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// ShowTab disposes of and moves this whole range of ids at once, so a pane's controls must have
// ids inside it. Controls that outlast a change of tab, such as 1010 or 1400, have ids below it.
constexpr int32_t kFirstPaneId = 2000;
constexpr int32_t kLastPaneId = 9999;
constexpr int32_t kNumberLength = 30;
constexpr int32_t kDateLength = 10;
constexpr DataBrowserPropertyID kNameColumn = FourCharCode("Name");

using vexil::TradingSystemsText;

using vexil::FindFormControl;

// The form to load for a tab and test type. Accounting is shared by all types, while the scope
// form falls back on the single one for a type that is not a batch. ShowTab turns a batch of
// systems away from the parameters tab before it asks, so that pair needs no form of its own.
const char* PaneName(int32_t tab, int32_t type)
{
    if (tab == CSystemTestSpecWindow::kParametersTab)
        return type == vexil::kTestOptimize ? "Parameters Optimize" : "Parameters";
    if (tab == CSystemTestSpecWindow::kAccountingTab)
        return "Accounting";
    if (type == vexil::kTestBatchSystems)
        return "Scope Systems";
    return type == vexil::kTestBatchTickers ? "Scope Tickers" : "Scope Single";
}

// Does nothing when the control is not in the window, which lets SetUpPane name the pop-ups of
// every pane without asking which one is loaded.
void SetPopupItems(WindowRef window, int32_t id, const vexil::MenuModel& model)
{
    const ControlRef control = FindFormControl(window, id);
    if (control == nullptr)
        return;
    BPopupMenu popup(control);
    BMenu menu(BMenu::NewMenuRef(0, 0));
    *menu.GetMenuRef() = model;
    popup.SetOwnedMenuRefData(menu.GetMenuRef());
    // The range is updated after the new menu is in place, since it has to follow the number of
    // items.
    popup.UpdateRange();
}

// The order of the texts is the order of the items, counted from 1, and the set-up stores the
// chosen item's number. Changing the order would change what a stored type means.
void SetPopupTexts(WindowRef window, int32_t id, std::initializer_list<BCFString> texts)
{
    vexil::MenuModel model;
    for (const BCFString& text : texts)
        model.AppendItem(text, 0);
    SetPopupItems(window, id, model);
}

void SetVisible(WindowRef window, int32_t id, bool visible)
{
    if (const ControlRef control = FindFormControl(window, id))
        BControl(control).SetVisible(visible, false);
}

// The field's filter reaches its typing through the wrapper, which therefore lives as
// long as the pane (kept in fields); a field set up through a temporary would report
// no edit at all.
void SetUpField(std::vector<std::unique_ptr<BEditText>>& fields, WindowRef window, int32_t id,
                KeyFilterProcPtr filter, int32_t length)
{
    if (const ControlRef control = FindFormControl(window, id))
        fields.emplace_back(std::make_unique<BEditText>(control))->SetUp(filter, length, false, false);
}

// Tickers are typed in upper case, at most 17 characters; a character no ticker can
// hold is refused at the field, as in every ticker field, so the ticker before stays.
void SetUpTickerField(std::vector<std::unique_ptr<BEditText>>& fields, WindowRef window, int32_t id)
{
    if (const ControlRef control = FindFormControl(window, id))
        fields.emplace_back(std::make_unique<BEditText>(control))->SetUpRefusing(FilterTickerChar, vexil::kMaxTickerLength);
}

// A missing control reads as empty text, just like an empty field, so a caller that must tell the
// two apart has to look for the control itself.
BCFString FieldText(WindowRef window, int32_t id)
{
    const ControlRef control = FindFormControl(window, id);
    return control != nullptr ? BEditText(control).GetText() : BCFString();
}

void SetFieldText(WindowRef window, int32_t id, const BCFString& text)
{
    if (const ControlRef control = FindFormControl(window, id))
        BEditText(control).SetText(text, false);
}

// A field that is not in the window is read as empty text rather than skipped. ReadControls must
// therefore read just the fields of the pane on show, or it would overwrite amounts kept from
// another pane.
BPrice ReadAmount(WindowRef window, int32_t id)
{
    return StringToPrice(FieldText(window, id));
}

void WriteAmount(WindowRef window, int32_t id, const BPrice& value)
{
    SetFieldText(window, id, value.Format(BPrice::kFloat, false, false));
}

// A date past the last one the program keeps leaves the date as it was: Run Test
// refuses it with the date alert, and nothing stores a date that was never typed.
BDate ReadDate(WindowRef window, int32_t id, const BDate& before)
{
    return vexil::ParseTypedDateOr(FieldText(window, id), before);
}

// Gives 0 when the control is missing, the same as for a box that is off.
int32_t ControlValue(WindowRef window, int32_t id)
{
    const ControlRef control = FindFormControl(window, id);
    return control != nullptr ? BControl(control).GetValue() : 0;
}

int32_t PopupValue(WindowRef window, int32_t id)
{
    const ControlRef control = FindFormControl(window, id);
    return control != nullptr ? BPopupMenu(control).GetValue() : 0;
}

void SetPopupValue(WindowRef window, int32_t id, int32_t value)
{
    if (const ControlRef control = FindFormControl(window, id))
        BPopupMenu(control).SetSelectedItem(uint16_t(value));
}

CTickerID ReadTicker(WindowRef window, int32_t tickerId, int32_t typeId)
{
    const int32_t type = PopupValue(window, typeId);
    CTickerID ticker;
    // A type outside 1 to 7 is stored as 0, and so is the 0 that a missing pop-up gives. For
    // example 3 stays 3, while 8 becomes 0.
    ticker.Set(MakeTickerSymbol(FieldText(window, tickerId)), int16_t(type >= 1 && type <= 7 ? type : 0));
    return ticker;
}

void WriteTicker(WindowRef window, int32_t tickerId, int32_t typeId, const CTickerID& ticker)
{
    SetFieldText(window, tickerId, ticker.GetTicker());
    SetPopupValue(window, typeId, ticker.GetSecType());
}

void WriteDates(WindowRef window, int32_t beginId, int32_t endId, const CSystemTestScopeRec& scope)
{
    SetFieldText(window, beginId, scope.ScopeBegDate.Format());
    SetFieldText(window, endId, scope.ScopeEndDate.Format());
}

// The rows of the "Parameters" and "Parameters Optimize" panes.
int32_t ValueFieldId(int32_t row) { return 6010 + 100 * row; }
// Each row has a hundred ids to itself, with its label at the base. Row 2 has its value field at
// 6210 on the plain pane; on the optimize pane its label is 7200 and its start, end and step
// fields are 7210, 7230 and 7250.
int32_t OptimizeBase(int32_t row) { return 7000 + 100 * row; }

// The Tab key walks the window as it reads, top to bottom: the pane's controls, laid
// in after the rest of the window, come between the tab bar and Run Test.
void PutPaneInTabOrder(QWidget* window, QWidget* tabs, QWidget* runTest)
{
    if (tabs == nullptr || runTest == nullptr)
        return;
    // Both edges are taken in the window's coordinates, as the controls' places are below, because
    // the controls may sit in different parents.
    const int top = tabs->mapTo(window, QPoint(0, tabs->height())).y();
    const int bottom = runTest->mapTo(window, QPoint(0, 0)).y();
    std::vector<std::pair<QPoint, QWidget*>> pane;
    for (QWidget* control : window->findChildren<QWidget*>())
    {
        // Skips controls the Tab key does not reach, those that hand their focus to another, and
        // hidden ones. Visibility is asked relative to the window, so the test also works while
        // the window itself is not yet on screen.
        if (!(control->focusPolicy() & Qt::TabFocus) || control->focusProxy() != nullptr ||
            !control->isVisibleTo(window))
            continue;
        const QPoint at = control->mapTo(window, QPoint(0, 0));
        // The pane runs from the tab bar's lower edge up to, but not including, the top of Run
        // Test. A control level with Run Test is left out.
        if (at.y() < top || at.y() >= bottom)
            continue;
        // A control inside another that takes the focus goes with it.
        bool inner = false;
        for (QWidget* up = control->parentWidget(); up != nullptr && up != window && !inner; up = up->parentWidget())
            inner = (up->focusPolicy() & Qt::TabFocus) != 0;
        if (!inner)
            pane.emplace_back(at, control);
    }
    // Sorts by height first, then from left to right. Controls at (200, 50), (20, 50) and (10, 80)
    // come out as (20, 50), (200, 50), (10, 80). Two controls share a row only if their tops are
    // exactly equal.
    std::stable_sort(pane.begin(), pane.end(), [](const auto& a, const auto& b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    // Each call links one pair, so the chain has to be built from front to back. With an empty
    // pane the tab bar is linked straight to Run Test.
    QWidget* previous = tabs;
    for (const auto& entry : pane)
    {
        QWidget::setTabOrder(previous, entry.second);
        previous = entry.second;
    }
    QWidget::setTabOrder(previous, runTest);
}

} // namespace

// Must run before the pane's controls are disposed of. The list's selection is lost here unless
// ReadControls has put it in mSystemsListState first.
void CSystemTestSpecWindow::ForgetPaneControls()
{
    // The list's control and the fields go with the pane; their wrappers go first.
    if (mSystemsList)
        mSystemsList->ClearCallbacks();
    mSystemsList.reset();
    mPaneFields.clear();
}

// Tells whether the control exists in the window, not whether it can be seen: a hidden parameter
// row still counts.
bool CSystemTestSpecWindow::ShowsControl(int32_t id) const
{
    return FindFormControl(GetWindowRef(), id) != nullptr;
}

// Swaps the pane for another tab or test type; 0 for either argument keeps the present one. The
// steps depend on their order: the old pane is read and disposed of under the old tab and type,
// then the new form is loaded, placed, set up and filled from mSpec.
void CSystemTestSpecWindow::ShowTab(int32_t tab, int32_t type)
{
    if (tab == 0 && type == 0)
        return;
    if (tab == mTabNum && type == mSpec.TestType)
        return;
    const WindowRef window = GetWindowRef();
    // The window's first pane is fitted with the rest of its texts once it is set up.
    const bool firstPane = mTabNum == 0;
    // Saves what was typed before the tab or type changes, because ReadControls picks the control
    // ids from those two. A tab number of 0 means no pane has been loaded yet, so there is nothing
    // to read.
    if (mTabNum != 0)
        ReadControls();
    ForgetPaneControls();
    BWindow(window).DisposeControlsInRange(kFirstPaneId, kLastPaneId, false);
    if (tab != 0)
        mTabNum = tab;
    if (type != 0)
        mSpec.TestType = type;
    const bool batchSystems = mSpec.TestType == vexil::kTestBatchSystems;
    // A batch of systems has no parameters pane, so the set-up moves to the scope tab, and the tab
    // bar is made to agree with mTabNum.
    if (mTabNum == kParametersTab && batchSystems)
    {
        mTabNum = kScopeTab;
        mTabs.SelectTab(int16_t(kScopeTab));
    }
    // The single system chooser, 1010, makes no sense for a batch of systems, so it and 1019 give
    // way to 1011. These ids lie outside the pane's range and are switched by hand.
    SetVisible(window, 1010, !batchSystems);
    SetVisible(window, 1019, !batchSystems);
    SetVisible(window, 1011, batchSystems);
    BWindow(window).LoadControlsFromNib(GetNibName(), BCFString(PaneName(mTabNum, mSpec.TestType)));
    // A pane's places are the form's, which stands under the menu bar's row.
    BWindow(window).MoveControlsInRange(kFirstPaneId, kLastPaneId, 0, int16_t(vexil::GetContentTop(window)));
    // Setting up comes before filling, since the pop-ups need their items before a value can be
    // selected in them.
    SetUpPane();
    FillControls();
    // Comes after the fill, which hides unused parameter rows and trade-size rows; hidden controls
    // are left out of the Tab order.
    PutPaneInTabOrder(window, mTabs.GetControlRef(), window->findChild<QPushButton*>("runTest"));
    // Tabs are numbered from 1 in this class but from 0 in QTabBar, hence the minus 1.
    if (auto* tabs = qobject_cast<QTabBar*>(mTabs.GetControlRef()); tabs != nullptr && tabs->count() >= kParametersTab)
        tabs->setTabEnabled(kParametersTab - 1, !batchSystems);
    // The pane's pop-ups were filled in after its form was fitted to the font.
    if (!firstPane)
        FitFilledInTexts();
}

// Checks the date fields of the pane on show and stops at the first that fails, begin date before
// end date. A tab without date fields passes. The parsed date is dropped here; ReadControls is
// what stores it.
bool CSystemTestSpecWindow::CheckTypedDates()
{
    const WindowRef window = GetWindowRef();
    const std::pair<int32_t, const char*> fields[] = {{3110, "Begin Date"}, {3130, "End Date"}, {4010, "Begin Date"},
                                                      {4030, "End Date"},   {5110, "Begin Date"}, {5130, "End Date"}};
    for (const auto& [id, name] : fields)
    {
        BDate date;
        if (FindFormControl(window, id) != nullptr && !vexil::ReadDateField(BCFString(name), FieldText(window, id), date))
            return false;
    }
    return true;
}

// Names the controls of all the panes in one go; the helpers skip ids that the loaded form lacks.
// It needs the form to be loaded already and leaves the values to FillControls.
void CSystemTestSpecWindow::SetUpPane()
{
    const WindowRef window = GetWindowRef();
    for (int32_t id : {3010, 5010})
        SetUpTickerField(mPaneFields, window, id);
    for (int32_t id : {3110, 3130, 4010, 4030, 5110, 5130})
        SetUpField(mPaneFields, window, id, FilterDateChars, kDateLength);
    for (int32_t id : {2020, 2050, 2090, 2080, 2110, 2210, 2310})
        SetUpField(mPaneFields, window, id, FilterNumberChars, kNumberLength);
    // Goes through every possible row, not just those the trading system uses, because
    // SetUpParameterRows may show more rows later, when another system is chosen on the same pane.
    for (int32_t row = 0; row < vexil::kMaxTradingSystemParameters; ++row)
    {
        SetUpField(mPaneFields, window, ValueFieldId(row), FilterNumberChars, kNumberLength);
        for (int32_t offset : {10, 30, 50})
            SetUpField(mPaneFields, window, OptimizeBase(row) + offset, FilterNumberChars, kNumberLength);
    }
    const vexil::MenuModel secTypes = BuildSecTypeMenu(false, false, false, false, 0);
    SetPopupItems(window, 3020, secTypes);
    SetPopupItems(window, 5020, secTypes);
    SetPopupItems(window, 2010, BuildTradeSizeTypeMenu());
    SetPopupTexts(window, 2120, {TradingSystemsText("Percent"), TradingSystemsText("Amount")});
    SetPopupTexts(window, 2220, {TradingSystemsText("Percent"), TradingSystemsText("Points")});

    // A short currency symbol replaces the amount texts of the accounting pane.
    const BCFString symbol = BCFString::FromMacRoman(BPricePrefs::Get().currencySymbol);
    const size_t length = BPricePrefs::Get().currencySymbol.size();
    // Longer symbols are left out and the general texts stay. The test for 2120 also makes sure
    // that this is the accounting pane, as the calls below do not check their controls.
    if (ShowsControl(2120) && length <= 3)
    {
        BPopupMenu commissionType(FindFormControl(window, 2120));
        // Item 2 is "Amount", the second text given to this pop-up above.
        BMenu(commissionType.GetMenuRefData()).SetItemText(2, symbol);
        commissionType.UpdateRange();
        BStaticText(FindFormControl(window, 2040)).SetText(symbol);
        int32_t spaces = 0;
        // Pads less the longer the symbol is: one character gives a limit of 3.6 and so 4 spaces,
        // two give 2.2 and 3 spaces, three give 0.8 and 1 space.
        while (spaces < 5 - 1.4 * double(length))
            ++spaces;
        BCFStringMut label(TradingSystemsText("Starting Equity xx"));
        label.Replace(BCFString("xx"), symbol);
        // The percent sign and the equity label share one text control, with the spaces between
        // them. With "$" as the symbol and the text as keyed above, it reads "%", four spaces,
        // "Starting Equity $".
        BStaticText(FindFormControl(window, 2070)).SetText(BCFString("%") + BCFString(std::string(size_t(spaces), ' ').c_str()) + label);
    }

    if (ShowsControl(4120))
        ConnectCommandButton(4120, vexil::kChooseTestTickersCommand);
    if (ShowsControl(5240))
        ConnectCommandButton(5240, vexil::kRemoveTestedSystemsCommand);
    // Add System and Add Folder pop up their menus on a hit (DoControlHit), which an
    // attached control reports; they say so to whoever looks for the menus.
    for (const int32_t id : {5220, 5230})
        if (ShowsControl(id))
        {
            const BControl button{FindFormControl(window, id)};
            if (QWidget* widget = button.GetControlRef())
                widget->setProperty("popsUpMenu", true);
        }
    if (ShowsControl(5210))
    {
        // A new list wrapper is made each time this pane is loaded, while the names and the
        // selection state live in the window and outlast it.
        mSystemsList = std::make_unique<TVectorBrowser<CTradingSystemNameRec>>();
        mSystemsList->AttachByID(5210, window);
        DataBrowserListViewColumnDesc column;
        column.propertyDesc.propertyID = kNameColumn;
        // A custom column leaves the drawing of its cells to the program, which is done in
        // DoBrowserDrawItem.
        column.propertyDesc.propertyType = kDataBrowserCustomType;
        mSystemsList->AddColumn(column, 0);
        mSystemsList->SetUpUnfiltered(kTextUnlimitedLength, false, 0);
        mSystemsList->SetShownVector(&mTradingSystemNames);
        // The rows are filled in before the selection is put back, since the saved state refers to
        // rows that must exist by then.
        RefreshTradingSystemList();
        mSystemsList->SetSelectionState(mSystemsListState);
    }
}

// Copies the pane on show into mSpec, the reverse of FillControls. It trusts mTabNum and the test
// type to match the loaded form, so neither may change between loading a pane and reading it.
void CSystemTestSpecWindow::ReadControls()
{
    const WindowRef window = GetWindowRef();
    if (window == nullptr)
        return;
    // The system pop-up is not part of a pane, so its choice is read whichever tab is on show.
    if (mTradingSystemPopup)
    {
        const Handle chosen = mTradingSystemPopup->GetChosenAlias();
        mSpec.TradingSystemFileRef.AssignCopy(chosen);
    }
    CSystemTestAcctgRec& acctg = mSpec.Acctg;
    CSystemTestScopeRec& scope = mSpec.Scope;
    const int32_t count = mParameterNames.GetCount();
    switch (mTabNum)
    {
    case kParametersTab:
        // Padding comes first because the loop below writes by index up to the number of
        // parameters, however many values the record held before.
        mSpec.Optimize.PadTo(count, mParameterDefaults);
        for (int32_t r = 0; r < count && r < vexil::kMaxTradingSystemParameters; ++r)
        {
            if (mSpec.TestType == vexil::kTestOptimize)
            {
                mSpec.Optimize.Values[r] = ReadAmount(window, OptimizeBase(r) + 10);
                mSpec.Optimize.End[r] = ReadAmount(window, OptimizeBase(r) + 30);
                mSpec.Optimize.Step[r] = ReadAmount(window, OptimizeBase(r) + 50);
            }
            else
            {
                // A plain test has one value per row. The ends and steps are left alone, so they
                // are still there when the user goes back to an optimize test.
                mSpec.Optimize.Values[r] = ReadAmount(window, ValueFieldId(r));
            }
        }
        break;
    case kAccountingTab:
        // Amounts are read from hidden rows too. What was typed for one way of sizing trades is
        // thus kept while another is chosen.
        acctg.TradeSizeType = PopupValue(window, 2010);
        acctg.NumShares = ReadAmount(window, 2020);
        acctg.Dollars = ReadAmount(window, 2050);
        acctg.PercentToTrade = ReadAmount(window, 2090);
        acctg.StartingEquity = ReadAmount(window, 2080);
        acctg.Commissions = ReadAmount(window, 2110);
        acctg.CommissionType = PopupValue(window, 2120);
        // Only a value of 1 counts as on; anything else is stored as 0.
        acctg.RoundTurn = uint8_t(ControlValue(window, 2130) == 1);
        acctg.Slippage = ReadAmount(window, 2210);
        acctg.SlippageType = PopupValue(window, 2220);
        acctg.IdleInterestRate = ReadAmount(window, 2310);
        break;
    case kScopeTab:
        if (mSpec.TestType == vexil::kTestBatchSystems)
        {
            scope.Ticker = ReadTicker(window, 5010, 5020);
            scope.ScopeBegDate = ReadDate(window, 5110, scope.ScopeBegDate);
            scope.ScopeEndDate = ReadDate(window, 5130, scope.ScopeEndDate);
            // The selection is kept apart from mSpec, just so that the next list made for this
            // pane can show it again.
            if (mSystemsList)
                mSystemsListState = mSystemsList->GetSelectionState();
        }
        else if (mSpec.TestType == vexil::kTestBatchTickers)
        {
            // Only the dates are typed on this pane. The batch's tickers are shown as a
            // description and not read back.
            scope.ScopeBegDate = ReadDate(window, 4010, scope.ScopeBegDate);
            scope.ScopeEndDate = ReadDate(window, 4030, scope.ScopeEndDate);
        }
        else
        {
            scope.Ticker = ReadTicker(window, 3010, 3020);
            scope.ScopeBegDate = ReadDate(window, 3110, scope.ScopeBegDate);
            scope.ScopeEndDate = ReadDate(window, 3130, scope.ScopeEndDate);
        }
        break;
    default:
        break;
    }
}

// Writes mSpec into the pane on show, then brings the count line and the Remove button up to date.
// Anything typed since the last ReadControls is overwritten, so callers read first if they want to
// keep it.
void CSystemTestSpecWindow::FillControls()
{
    const WindowRef window = GetWindowRef();
    const CSystemTestAcctgRec& acctg = mSpec.Acctg;
    const CSystemTestScopeRec& scope = mSpec.Scope;
    switch (mTabNum)
    {
    case kParametersTab: {
        // The rows are labelled and shown or hidden for the current system before their values go
        // in.
        SetUpParameterRows();
        mSpec.Optimize.PadTo(mParameterNames.GetCount(), mParameterDefaults);
        for (int32_t r = 0; r < mParameterNames.GetCount() && r < vexil::kMaxTradingSystemParameters; ++r)
        {
            if (mSpec.TestType == vexil::kTestOptimize)
            {
                WriteAmount(window, OptimizeBase(r) + 10, mSpec.Optimize.Values[r]);
                WriteAmount(window, OptimizeBase(r) + 30, mSpec.Optimize.End[r]);
                WriteAmount(window, OptimizeBase(r) + 50, mSpec.Optimize.Step[r]);
            }
            else
            {
                WriteAmount(window, ValueFieldId(r), mSpec.Optimize.Values[r]);
            }
        }
        break;
    }
    case kAccountingTab:
        SetPopupValue(window, 2010, acctg.TradeSizeType);
        // Decides from mSpec and not from the pop-up, so it does not depend on the value just set
        // there.
        ShowTradeSizeRows();
        WriteAmount(window, 2020, acctg.NumShares);
        WriteAmount(window, 2050, acctg.Dollars);
        WriteAmount(window, 2090, acctg.PercentToTrade);
        WriteAmount(window, 2080, acctg.StartingEquity);
        WriteAmount(window, 2110, acctg.Commissions);
        SetPopupValue(window, 2120, acctg.CommissionType);
        if (const ControlRef box = FindFormControl(window, 2130))
            BControl(box).SetValue(acctg.RoundTurn != 0 ? 1 : 0, true);
        WriteAmount(window, 2210, acctg.Slippage);
        SetPopupValue(window, 2220, acctg.SlippageType);
        WriteAmount(window, 2310, acctg.IdleInterestRate);
        break;
    case kScopeTab:
        if (mSpec.TestType == vexil::kTestBatchSystems)
        {
            WriteTicker(window, 5010, 5020, scope.Ticker);
            WriteDates(window, 5110, 5130, scope);
        }
        else if (mSpec.TestType == vexil::kTestBatchTickers)
        {
            WriteDates(window, 4010, 4030, scope);
            if (const ControlRef text = FindFormControl(window, 4110))
                BStaticText(text).SetText(scope.BatchTickers.GetDescription());
        }
        else
        {
            WriteTicker(window, 3010, 3020, scope.Ticker);
            WriteDates(window, 3110, 3130, scope);
        }
        break;
    default:
        break;
    }
    UpdateCountLine();
    BControl(1400, window).Activate();
    UpdateRemoveButton();
}

// Fits the fixed rows of the form to the current system: the first ones get the parameter names,
// the rest are emptied and hidden. It tries the ids of both parameter panes and skips those that
// are not loaded, so it can be called on any tab.
void CSystemTestSpecWindow::SetUpParameterRows()
{
    const WindowRef window = GetWindowRef();
    // Parameters beyond the rows the form has are not shown, and ReadControls and FillControls
    // stop at the same limit.
    const int32_t count = std::min(mParameterNames.GetCount(), vexil::kMaxTradingSystemParameters);
    for (int32_t r = 0; r < vexil::kMaxTradingSystemParameters; ++r)
    {
        const bool shown = r < count;
        const BCFString label = shown ? mParameterNames[r] + BCFString(":") : BCFString();
        for (int32_t base : {6000 + 100 * r, OptimizeBase(r)})
        {
            if (!ShowsControl(base))
                continue;
            BStaticText(FindFormControl(window, base)).SetText(label);
            // An optimize row reaches from its label to the step field, 50 further on; a plain row
            // ends with its value field at 10. With two parameters, ids 7000 to 7050 and 7100 to
            // 7150 are shown, and 7200 to 7250 are the first to be hidden. Offsets without a
            // control are passed over.
            const int32_t last = base == OptimizeBase(r) ? 50 : 10;
            for (int32_t offset = 0; offset <= last; offset += 10)
                SetVisible(window, base + offset, shown);
        }
    }
}

// Shows the rows that belong to the stored trade-size type: type 2, for instance, leaves 2050 and
// 2040 and hides the other two groups. Any type but 1, 2 or 3 hides all three. The hidden fields
// keep their text.
void CSystemTestSpecWindow::ShowTradeSizeRows()
{
    const WindowRef window = GetWindowRef();
    const int32_t type = mSpec.Acctg.TradeSizeType;
    for (int32_t id : {2020, 2030})
        SetVisible(window, id, type == 1);
    for (int32_t id : {2050, 2040})
        SetVisible(window, id, type == 2);
    for (int32_t id : {2090, 2070, 2080, 2310, 2300, 2320})
        SetVisible(window, id, type == 3);
}

// Counts from mSpec, not from the fields, so a typed change shows up only after ReadControls.
void CSystemTestSpecWindow::UpdateCountLine()
{
    const int32_t count = mSpec.CountTests(mParameterNames.GetCount());
    // Tested before the count is used, because a total above the largest 32-bit integer has no
    // proper value in count.
    if (mSpec.HasTooManyTests(mParameterNames.GetCount()))
    {
        mCountLine.SetText(BCFString("More than 2,147,483,647 tests: too many to run."));
        return;
    }
    if (count == 1)
    {
        mCountLine.SetText(TradingSystemsText("1 test will run."));
        return;
    }
    BCFStringMut line(TradingSystemsText("xx tests will run."));
    // The number takes the place of "xx", so 12 gives "12 tests will run." A count of 0 uses this
    // plural text as well.
    line.Replace(BCFString("xx"), BCFString::FromInteger(count));
    mCountLine.SetText(line);
}

void CSystemTestSpecWindow::UpdateRemoveButton()
{
    if (mSpec.TestType != vexil::kTestBatchSystems || !ShowsControl(5240))
        return;
    // The button works only while a system is selected; without a list it is switched off.
    BControl(FindFormControl(GetWindowRef(), 5240)).SetActive(mSystemsList && mSystemsList->HasSelection());
}

// Reloads the parameter names and defaults of the chosen system and resets the values to them.
// With keep, earlier values are put back by position, not by name: going from three parameters to
// four keeps the first three and leaves the fourth at its default.
void CSystemTestSpecWindow::LoadSystemParameters(bool keep)
{
    // Copied before the reset below, which overwrites the same record.
    const CSystemTestOptimizeRec kept = mSpec.Optimize;
    const int32_t oldCount = mParameterNames.GetCount();
    mParameterNames.clear();
    mParameterDefaults.clear();
    // With no system chosen, or one whose file is gone, both lists stay empty and the test has no
    // parameters.
    if (!mSpec.TradingSystemFileRef.IsNull() && AliasTargetExists(mSpec.TradingSystemFileRef.Get()))
        CollectTradingSystemParameters(mSpec.TradingSystemFileRef, mParameterNames, mParameterDefaults);
    CSystemTestOptimizeRec& values = mSpec.Optimize;
    values.Values = mParameterDefaults;
    // Each range starts and ends at the default value, so a newly loaded system has no spread
    // until the user types one.
    values.End = mParameterDefaults;
    values.Step.clear();
    for (int32_t i = 0; i < mParameterNames.GetCount(); ++i)
        values.Step.push_back(BPrice());
    if (!keep)
        return;
    // Bounded by the old and the new number of parameters; each array's own length is checked
    // besides, as the kept ones may be shorter than the names.
    for (int32_t i = 0; i < oldCount && i < mParameterNames.GetCount(); ++i)
    {
        if (i < kept.Values.GetCount())
            values.Values[i] = kept.Values[i];
        if (i < kept.End.GetCount())
            values.End[i] = kept.End[i];
        if (i < kept.Step.GetCount())
            values.Step[i] = kept.Step[i];
    }
}

// Rebuilds the names from the scope's systems and has to be called whenever those change. The
// names are rebuilt even when the list is not on show.
void CSystemTestSpecWindow::RefreshTradingSystemList()
{
    mTradingSystemNames.clear();
    for (const StHandle& alias : mSpec.Scope.TradingSystems)
        mTradingSystemNames.Insert(CTradingSystemNameRec(alias));
    if (mSystemsList)
        mSystemsList->Refresh();
}

void CSystemTestSpecWindow::ChooseTradingSystem()
{
    // Taken before ReadControls, which replaces the stored system with the one chosen in the
    // pop-up.
    const StHandle old = mSpec.TradingSystemFileRef;
    ReadControls();
    // Choosing the same system again keeps the typed parameter values. If no system was set
    // before, the choice counts as new.
    if (!old.IsNull() && IsSameAlias(old.Get(), mSpec.TradingSystemFileRef.Get()))
    {
        UpdateCountLine();
        BControl(1400, GetWindowRef()).Activate();
        return;
    }
    // Values typed for the old system are dropped, since they belong to other parameters;
    // FillControls then writes the new defaults into the pane.
    LoadSystemParameters(false);
    SetUpParameterRows();
    FillControls();
}

// ---- Control and list events

OSStatus CSystemTestSpecWindow::DoControlHit(BCarbonEvent event, ControlRef control, ControlPartCode part)
{
    const int32_t id = vexil::GetControlId(control);
    // These two buttons open a menu on the hit itself and go no further. Returning 0 marks the
    // event as handled; other controls go to the base class.
    if (id == 5220 || id == 5230)
    {
        PopUpAddMenu(id);
        return 0;
    }
    return BWindowController::DoControlHit(event, control, part);
}

// Routes changes of tab, test type, trade size and trading system to the method that rebuilds what
// depends on them. What is not dealt with here goes to the base class.
OSStatus CSystemTestSpecWindow::DoControlHitAndEdited(BCarbonEvent event, ControlRef control)
{
    const int32_t id = vexil::GetControlId(control);
    switch (id)
    {
    case 1200:
        ShowTab(mTabs.GetSelectedTab(), 0);
        return 0;
    case 1110:
        ShowTab(0, mTestType.GetValue());
        return 0;
    case 2010:
        // Read first, because ShowTradeSizeRows looks at the stored type and would otherwise show
        // the rows of the previous one.
        ReadControls();
        ShowTradeSizeRows();
        return 0;
    case 1010:
        ChooseTradingSystem();
        return 0;
    default:
        break;
    }
    // Any edit on the optimize pane can change the number of tests, so the values are read and
    // counted again at once.
    if (mSpec.TestType == vexil::kTestOptimize && mTabNum == kParametersTab && id >= kFirstPaneId)
    {
        ReadControls();
        UpdateCountLine();
        return 0;
    }
    return BWindowController::DoControlHitAndEdited(event, control);
}

OSStatus CSystemTestSpecWindow::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    // Only a changed selection in the systems list matters here, as it decides whether Remove can
    // be used.
    if (!mSystemsList || browser != mSystemsList->GetControlRef() || code != kDataBrowserSelectionSetChanged)
        return BWindowController::DoBrowserNotification(code, browser, item);
    UpdateRemoveButton();
    return 0;
}

OSStatus CSystemTestSpecWindow::DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property,
                                                  uint32_t itemState, const Rect& cell)
{
    QPainter* painter = BBrowser::GetCurrentDrawContext();
    // Items are numbered from 1: with three names, item 3 draws index 2 and item 4 is refused. The
    // comparison is made in 64 bits so that a large unsigned item cannot turn negative.
    if (!mSystemsList || browser != mSystemsList->GetControlRef() || painter == nullptr || item == 0 ||
        int64_t(item) > int64_t(mTradingSystemNames.GetCount()))
        return vexil::kEventNotHandledErr;
    // Static because the request holds only a pointer to it.
    static constexpr RGBColor kTextColour{0, 0, 0};
    vexil::TextCell request;
    request.list = mSystemsList.get();
    request.text = mTradingSystemNames[int32_t(item - 1)].Name;
    request.cell = cell;
    request.item = item;
    request.column = property;
    request.state = DataBrowserItemState(itemState);
    request.textColor = &kTextColour;
    vexil::DrawTextCell(*painter, request);
    return 0;
}
