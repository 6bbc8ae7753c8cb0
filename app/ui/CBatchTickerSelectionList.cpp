// The list panel of the ticker-set sheet: set-up, loading, cell drawing, type-select,
// the column border keys, the contextual menu and the 0.2 s timer.

#include "app/ui/CBatchTickerSelectionDialog.h"

#include "foundation/BUPrefs.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuoteDisplayPrefs.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindow.h"
#include "ui/BrowserCellDrawing.h"
#include "ui/EventCodes.h"


#include <algorithm>

namespace {

// Room the sheet keeps beside the list's columns.
constexpr int32_t kColumnsMargin = 18;
// The buttons' places from the content's right and bottom edges, as the sheet's form has them.
constexpr int16_t kCancelFromRight = 180;
constexpr int16_t kOKFromRight = 92;
constexpr int16_t kButtonsFromBottom = 38;
using vexil::kCommandKeyModifier;
// Character codes as DoTextInput receives them in characterCode, not virtual key codes.
constexpr uint8_t kLeftArrow = 28;
constexpr uint8_t kRightArrow = 29;

} // namespace

// Attaches the panel's controls, lays them out, restores type filter and column state, then loads
// the rows and selects among them. The order matters: sorting needs the restored columns, and
// selecting needs the loaded rows.
void CBatchTickerSelectionDialog::SetUpListPanel()
{
    WindowRef window = GetWindowRef();
    mList.AttachByID(kBatchSelectTickerList, window);
    mStatus.AttachByID(kBatchSelectStatusText, window);
    mTypePopup.AttachByID(kBatchSelectTypePopup, window);
    // Set before LayOutToContent, which otherwise stops after the tabs and buttons and leaves the
    // list and status line where they were.
    mPanelReady = true;
    LayOutToContent();

    SetupVadovuRurozeTypePopup(mTypePopup, mListTypeFilter);
    // The decimals follow the type filter, so they are fetched again wherever the filter changes.
    mDecimals = GetSecTypeDecimalPlaces(int16_t(mListTypeFilter));

    SetUpVadovuRurozeListControl(mList, mLoaded, mDrawInfo);

    vexil::PrefRef state;
    // Without a stored state the list starts out sorted by the ticker column.
    if (BUPrefs::CopyValue(PrefKey("DBUserState"), state) && state)
        mList.SetUserState(*state);
    else
        mList.SetSortProperty(kVadovuRurozeTickerColumn);
    // Takes over the order the list now shows, so that ReloadList loads the records in it and a
    // later user-state notification finds no difference to act on.
    mSortKeys.SetPrimaryKey(BBrowserSortKey{int32_t(mList.GetSortOrder()), mList.GetSortProperty()});

    ReloadList();
    mList.SetSelectionFromItemsVector(mListSelection, true);
    mList.SetFocus(ControlPartCode(1));
    FitWindowToBrowserColumns(mList, false, true, 0, kColumnsMargin);
    UpdateOKButton();
    // At 0 the stamp differs from any nonzero database stamp, so the first timer firing then loads
    // the list once more.
    mStamp = 0;
    // Also restarts the timer after TimerFired has parked it on another panel.
    mTimer.SetNextFireTime(kListTimerInterval);
}

// Works from the window's present size and not from a size difference, so it can be called
// repeatedly with the same outcome.
void CBatchTickerSelectionDialog::LayOutToContent()
{
    WindowRef window = GetWindowRef();
    if (window == nullptr)
        return;
    const int16_t contentWidth = BWindow(window).GetWidth(33);
    const int16_t contentHeight = BWindow(window).GetHeight(33);
    // The window may take its new size only once the window manager has agreed to it,
    // after the panel is in: every size it gets lays the panel out again.
    const int16_t buttonsTop = int16_t(contentHeight - kButtonsFromBottom);
    // The tabs span the sheet between equal margins.
    const HIRect tabsFrame = mTabs.GetFrame();
    // With the tabs at x = 20 in a content 500 wide, they become 460 wide and leave 20 on the
    // right as well.
    mTabs.SizeTo(int16_t(contentWidth - 2 * tabsFrame.origin.x), int16_t(tabsFrame.size.height));
    // In a content of 500 by 300, Cancel goes to x = 320 and OK to x = 408, both at y = 262.
    mCancelButton.MoveTo(int16_t(contentWidth - kCancelFromRight), buttonsTop);
    mOKButton.MoveTo(int16_t(contentWidth - kOKFromRight), buttonsTop);
    // The list and status controls may be used only while the list panel is shown and attached;
    // during a panel switch they are not.
    if (!IsListShown() || !mPanelReady)
        return;
    // Below the tab control and the type pop-up, where the panel's form puts it.
    const HIRect listFrame = mList.GetFrame();
    mList.MoveTo(0, int16_t(listFrame.origin.y));
    // The top stays where the form has it and only the height follows the window: a content 300
    // high gives a list 160 high.
    mList.SizeTo(contentWidth, int16_t(contentHeight - 140));
    const HIRect statusFrame = mStatus.GetFrame();
    mStatus.MoveTo(int16_t(statusFrame.origin.x), int16_t(contentHeight - 35));
    // The status ends short of Cancel.
    mStatus.SizeTo(int16_t(contentWidth - kCancelFromRight - 8 - int16_t(statusFrame.origin.x)),
                   int16_t(statusFrame.size.height));
}

void CBatchTickerSelectionDialog::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                                  const Rect& newBounds)
{
    LayOutToContent();
    BDialog::DoWindowResized(event, window, oldBounds, newBounds);
}

// Runs whenever the filter, the sort order or the database changes; the status line comes last
// because it reports on the records just loaded.
void CBatchTickerSelectionDialog::ReloadList()
{
    // The rows follow the vector's order; the list compares them by position.
    mList.SetStoredSortOrder(int32_t(mList.GetSortOrder()));
    RefreshVadovuRurozeList(mList, mStamp, mListTypeFilter, mLoaded, mSortKeys);
    mList.Resort();
    ShowStatus();
}

void CBatchTickerSelectionDialog::ShowStatus()
{
    ShowVadovuRurozeStatus(mList, mStatus, mLoaded);
}

OSStatus CBatchTickerSelectionDialog::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    switch (code)
    {
    case kDataBrowserItemDoubleClicked:
        BCarbonEvent::SendCommandToTarget(kHICommandOK, GetEventTarget());
        return 0;
    case kDataBrowserUserStateChanged: {
        // A user-state change can be a column width as well as a sort, so the window is fitted in
        // either case.
        FitWindowToBrowserColumns(mList, false, true, 0, kColumnsMargin);
        const BBrowserSortKey shown{int32_t(mList.GetSortOrder()), mList.GetSortProperty()};
        if (shown != mSortKeys.GetKeyAt(0))
        {
            // The new key is stored before the reload, so a notification raised by the reload
            // itself compares equal and does not load again.
            mSortKeys.SetPrimaryKey(shown);
            ReloadList();
        }
        return 0;
    }
    case kDataBrowserSelectionSetChanged:
        UpdateOKButton();
        return 0;
    default:
        return BDialog::DoBrowserNotification(code, browser, item);
    }
}

OSStatus CBatchTickerSelectionDialog::DoBrowserGetItemData(ControlRef, uint32_t item, uint32_t property,
                                                           void* itemData)
{
    auto* data = static_cast<DataBrowserItemData*>(itemData);
    if (data == nullptr)
        return eventNotHandledErr;
    VadovuRurozeCell cell;
    GetVadovuRurozeCellData(mLoaded, item, property, mDecimals, cell);
    data->SetText(cell.text);
    return 0;
}

OSStatus CBatchTickerSelectionDialog::DoBrowserDrawItem(ControlRef, uint32_t item, uint32_t property,
                                                        uint32_t itemState, const Rect& cell)
{
    QPainter* painter = BBrowser::GetCurrentDrawContext();
    if (painter == nullptr || !IsListShown())
        return eventNotHandledErr;
    DrawVadovuRurozeCell(*painter, mList, mDrawInfo, mLoaded, mDecimals, item, property,
                         DataBrowserItemState(itemState), cell);
    return 0;
}

OSStatus CBatchTickerSelectionDialog::DoBrowserContextualMenu(ControlRef, MenuRef* menu, uint32_t*, BCFString*,
                                                              uint32_t*)
{
    if (menu == nullptr || !IsListShown())
        return eventNotHandledErr;
    const std::shared_ptr<vexil::MenuModel> model = BNib::CreateMenu(GetNibName(), BCFString("BatchSelect CM"));
    auto setEnabled = [&](OSType command, bool on) { model->SetItemEnabled(model->FindCommand(command), on); };
    setEnabled(kBatchSelectSelectAllCommand, mLoaded.GetCount() > 0);
    setEnabled(kBatchSelectSelectNoneCommand, mList.HasSelection());
    // With the filter at 0 every type is shown already.
    setEnabled(kBatchSelectAllTypesCommand, mListTypeFilter != 0);
    // The list shows the menu and deletes it afterwards.
    *menu = new vexil::MenuModel(*model);
    return 0;
}

// Returning false, also when another panel is shown, leaves the command to the caller.
bool CBatchTickerSelectionDialog::DoListCommand(OSType command)
{
    if (!IsListShown())
        return false;
    switch (command)
    {
    case kBatchSelectSelectAllCommand:
        mList.SelectAll(false);
        break;
    case kBatchSelectSelectNoneCommand:
        mList.SelectItem(kDataBrowserNoItem, false);
        break;
    case kBatchSelectAllTypesCommand:
        // Filter, pop-up and decimals change together before the reload, so that rows, pop-up and
        // number format agree.
        mListTypeFilter = 0;
        SetupVadovuRurozeTypePopup(mTypePopup, 0);
        mDecimals = GetSecTypeDecimalPlaces(0);
        ReloadList();
        break;
    default:
        return false;
    }
    UpdateOKButton();
    return true;
}

OSStatus CBatchTickerSelectionDialog::DoTextInput(BCarbonEvent, UniChar character, uint8_t characterCode,
                                                  uint32_t modifiers, bool)
{
    if (modifiers & kCommandKeyModifier)
        return eventNotHandledErr;
    if (IsListShown() && (characterCode == kLeftArrow || characterCode == kRightArrow))
    {
        // Handled here, so the arrow does not also reach the list.
        ResizeVadovuRurozeColumns(mList, characterCode == kRightArrow);
        return 0;
    }
    DoTypeSelectKey(character, characterCode, modifiers);
    // Reported as not handled even after feeding type-select, so that the list still gets its own
    // keys.
    return eventNotHandledErr;
}

void CBatchTickerSelectionDialog::DoTypeSelect()
{
    if (!IsListShown())
        return;
    // The last argument tells the search whether the ticker column is the primary sort key.
    TypeSelectVadovuRuroze(GetTypeSelectText(), mList, mLoaded,
                           mSortKeys.GetColumnAt(0) == kVadovuRurozeTickerColumn);
    UpdateOKButton();
}

// Each firing sets the next one itself; a return without doing so would end the polling.
void CBatchTickerSelectionDialog::TimerFired(TTimer<CBatchTickerSelectionDialog>& timer)
{
    if (!IsListShown())
    {
        // Other panels have no list to keep current, so the timer sleeps until SetUpListPanel sets
        // it again.
        timer.SetNextFireTime(kEventDurationForever);
        return;
    }
    CheckTypeSelectTimeout();
    // Any difference counts, not just a higher stamp, so the 0 set by SetUpListPanel works as "not
    // loaded yet".
    if (CVadovuRurozeDB::GetVadovuRurozeDB().GetChangeStamp() != mStamp)
        ReloadList();
    timer.SetNextFireTime(kListTimerInterval);
}
