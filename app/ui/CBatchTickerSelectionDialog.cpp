/*
 * Runs a sheet that chooses tickers in one of three ways: picked in a list, by security type or
 * from a portfolio file. SetWidgets merges the run-wide state, the saved preferences and the
 * caller's selection, then SwitchCategory builds the first panel and later swaps panels as tabs
 * are hit. The visible controls hold the live choice; SaveState copies it into members and
 * preferences before a panel goes or the sheet ends. GetResultData builds the answer from those
 * members, so SaveState must have run first.
 */
#include "app/ui/CBatchTickerSelectionDialog.h"

#include "app/ui/BatchTickerSelectionForms.h"
#include "app/ui/FileBrowserPopupSubclasses.h"
#include "app/ui/VadovuRurozeList.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CSecurityType.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/PortfolioFileTickers.h"
#include "quotes/QuoteDisplayPrefs.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/BWindow.h"
#include "ui/FontFit.h"
#include "ui/ScreenFit.h"
#include "ui/WindowFrame.h"

#include <QMargins>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr int32_t kSecurityTypeCount = 7;
// Seven one bits, one for each of the kSecurityTypeCount boxes; a change in the number of types
// needs both constants changed.
constexpr int16_t kAllTypeBits = 127;
constexpr int16_t kMinimumWidth = 367;
// Beside the columns: the scroll bar and the list's frame.
constexpr int16_t kFirstListMargin = 18;
constexpr int16_t kMinimumHeight = 248;
// The common string "None" of the portfolio pop-up.
constexpr int32_t kNoneStringID = 110012;

// Gives the sheet's content that size, its top edge and horizontal centre where they
// are in now, as far as the frame stays whole on the screen. The size is the
// content's also while the window manager has still to frame the sheet (its frame
// then adds to it, not cut from it).
void PlaceCentred(QWidget* widget, const QRect& now, const QSize& contentSize)
{
    // A sheet at left 100 and 400 wide has its centre at 300; new content 344 wide then starts at
    // 100 + 200 - 172 = 128.
    const QRect centred(QPoint(now.left() + now.width() / 2 - contentSize.width() / 2, now.top()), contentSize);
    const std::optional<QMargins> known = vexil::KnownFrameMargins(widget);
    const QRect frame = known ? centred.marginsAdded(*known)
                              : QRect(centred.topLeft(), contentSize.grownBy(vexil::ExpectedFrameMargins(widget)));
    vexil::PlaceWholeOnScreen(widget, frame);
}

// The last list state of the run, carried from one sheet to the next.
BVector<CVadovuRurozeRec>& RunWideSelection()
{
    static BVector<CVadovuRurozeRec> selection(1);
    return selection;
}

int32_t& RunWideTypeFilter()
{
    static int32_t filter = 0;
    return filter;
}

} // namespace

// Puts the sheet's prefix before the suffix, so "Category" becomes
// "BatchTickerSelectionSheetCategory". Changing the prefix would lose sight of what users have
// saved.
BCFString CBatchTickerSelectionDialog::PrefKey(const char* suffix)
{
    return BCFString::FromUTF8(std::string("BatchTickerSelectionSheet") + suffix);
}

// The forms are registered and the caller's data is stored before Open, because SetWidgets reads
// mOKText and mIncoming. The result pointer is only borrowed: it may be null, and otherwise must
// stay valid until GetResultData has written through it.
CBatchTickerSelectionDialog::CBatchTickerSelectionDialog(WindowRef parent, CBatchTickerSelectionDialogDataRec data,
                                                         std::unique_ptr<CBatchTickerSelectionRec>* result)
    : mResult(result)
{
    vexil::RegisterBatchTickerSelectionForms();
    SetParentWindow(parent);
    mOKText = data.okButtonText;
    mIncoming = std::move(data.selection);
    mTimer.Set(this, &CBatchTickerSelectionDialog::TimerFired);
    mTimer.Install(kListTimerInterval, 0);
    Open();
}

// Takes back the listener registrations DidCreateWindow made, so no preference change is sent to a
// destroyed dialog.
CBatchTickerSelectionDialog::~CBatchTickerSelectionDialog()
{
    // The timer removes itself as it goes.
    BDatePrefs::Get().RemoveListener(this);
    BPricePrefs::Get().RemoveListener(this);
    CDecPlacesDisplayRec::Get().RemoveListener(this);
}

void CBatchTickerSelectionDialog::ResetRunWideState()
{
    RunWideSelection().clear();
    RunWideTypeFilter() = 0;
}

void CBatchTickerSelectionDialog::GetSizeLimits(Point& minimum, Point& maximum)
{
    minimum = Point{kMinimumHeight, kMinimumWidth};
    maximum = Point{16000, 16000};
}

void CBatchTickerSelectionDialog::DefineWidgets()
{
    WindowRef window = GetWindowRef();
    mTabs.AttachByID(kBatchSelectTabs, window);
    mOKButton.AttachByID(kBatchSelectOKButton, window);
    mCancelButton.AttachByID(kBatchSelectCancelButton, window);
    if (auto* tabs = qobject_cast<QTabBar*>(mTabs.GetControlRef()); tabs != nullptr && tabs->count() == 0)
        for (const char* title : {"List", "Security Types", "Portfolio"})
            tabs->addTab(QString::fromUtf8(title));
    // The active state is tested when the queued click is handled, so a button switched off in the
    // meantime sends no command.
    ConnectQueuedClick(qobject_cast<QPushButton*>(mOKButton.GetControlRef()), [this] {
        if (mOKButton.IsActive())
            BCarbonEvent::SendCommandToTarget(kHICommandOK, GetEventTarget());
    });
    ConnectQueuedClick(window->findChild<QPushButton*>("cancelButton"),
                       [this] { BCarbonEvent::SendCommandToTarget(kHICommandCancel, GetEventTarget()); });
}

// Later sources win: the run-wide state comes first, then the preferences, then the caller's
// selection. The saved values have to be read before SwitchCategory, whose first SaveState already
// writes the category preference anew.
void CBatchTickerSelectionDialog::SetWidgets()
{
    mListTypeFilter = RunWideTypeFilter();
    mListSelection = RunWideSelection();
    // Stands for no panel yet. It differs from every real category, so the first SwitchCategory
    // cannot return early, and being below 1 it makes that call record the list's size limits.
    mCategory = -99;
    // Without a saved value only the first type box is checked.
    mTypeBits = 1;

    int32_t category = CBatchTickerSelectionRec::kExplicitList;
    BUPrefs::LoadLong(PrefKey("Category"), category);
    if (mIncoming != nullptr)
        category = mIncoming->kind;

    mPortfolioAlias.Adopt(BFingerprintedFileRef::LoadAndLocate(PrefKey("PortfolioRef"), GetDataFolders().portfolios));
    if (mIncoming != nullptr)
        mPortfolioAlias = mIncoming->portfolioFile;

    BUPrefs::LoadShort(PrefKey("SecTypeBits"), mTypeBits);
    if (mIncoming != nullptr)
    {
        mTypeBits = int16_t(mIncoming->typeBits);
        mListSelection.clear();
        for (const CTickerID& ticker : mIncoming->tickers)
        {
            CVadovuRurozeRec record;
            record.InitFromTickerID(ticker);
            mListSelection.push_back(record);
        }
        // The incoming tickers may be of any type: show them all.
        mListTypeFilter = 0;
    }

    mTabs.SetUpPanes(3, 1, 1);
    // A category outside 1 to 3, from an old preference or the caller, opens the list; 0 and 4
    // both give tab 1.
    const int16_t tab = int16_t(category >= 1 && category <= 3 ? category : 1);
    mTabs.SelectTab(tab);
    SwitchCategory(tab);
    if (mOKText.GetLength() > 0)
        mOKButton.SetTitle(mOKText);
    // The caller's selection counts only for the opening; from here on the members and controls
    // carry the choice.
    mIncoming.reset();
}

void CBatchTickerSelectionDialog::DidCreateWindow()
{
    BDatePrefs::Get().AddListener(this);
    BPricePrefs::Get().AddListener(this);
    CDecPlacesDisplayRec::Get().AddListener(this);
}

// The wrappers let go of their controls before the base class handles the closing, while those
// controls can still be reached.
OSStatus CBatchTickerSelectionDialog::DoWindowClosed(BCarbonEvent event)
{
    DetachPanelControls();
    return BDialog::DoWindowClosed(event);
}

// Replaces the wrappers with empty ones so that none refers to a control about to be disposed of.
// Choices not yet copied by SaveState are lost here, so callers that need them save first.
void CBatchTickerSelectionDialog::DetachPanelControls()
{
    // The list wrapper stays: it is the one its widget knows, and it lets go of the
    // widget itself when either goes.
    if (IsListShown() && mList.GetControlRef() != nullptr)
        mList.ClearCallbacks();
    mStatus = BStaticText();
    mTypePopup = BPopupMenu();
    mPortfolioPopup = BPopupMenu();
    mTypeBoxes.fill(BCheckbox());
    mPortfolioMenu.reset();
}

// Handles the three display-format changes itself and passes other messages to the base class.
// With another panel showing there is nothing to refresh, as the list is set up anew when its tab
// returns.
void CBatchTickerSelectionDialog::ReceiveMessage(MessageT message, int32_t size, void* parameter)
{
    if (message != BDatePrefs::kChangedMessage && message != BPricePrefs::kChangedMessage &&
        message != CDecPlacesDisplayRec::kChangedMessage)
    {
        BDialog::ReceiveMessage(message, size, parameter);
        return;
    }
    if (!IsListShown())
        return;
    // The decimals depend on the type filter and are renewed before the items are updated, so the
    // rows are drawn with the new number.
    if (message == CDecPlacesDisplayRec::kChangedMessage)
        mDecimals = GetSecTypeDecimalPlaces(int16_t(mListTypeFilter));
    mList.UpdateItems(0, nullptr);
}

// Swaps the panel in a strict order: save from the old controls, detach the wrappers, dispose of
// the controls, size the sheet, load the new form, then attach to it. mPanelReady stays false from
// the disposal until the new controls are in place.
void CBatchTickerSelectionDialog::SwitchCategory(int32_t category)
{
    if (category < 1 || category > 3)
        category = 1;
    if (category == mCategory)
        return;
    // The limits the sheet opened with are the list panel's.
    if (mCategory < 1)
    {
        mListMinimumSize = GetMinimumSize();
        mListMaximumSize = GetMaximumSize();
    }
    // Has to come before mCategory changes, since SaveState uses it to decide which panel's
    // controls to read. On the first call it finds no panel and writes only the category.
    SaveState();
    BWindow window(GetWindowRef());
    mPanelReady = false;
    DetachPanelControls();
    // The tab control and the OK and Cancel buttons are still used after this, so their IDs must
    // stay outside this range, and the panels' own controls inside it.
    window.DisposeControlsInRange(1099, 999999, false);
    mCategory = category;

    // The sizes of the panels are content sizes; a saved size is the frame's.
    const Rect current = window.GetBounds(32);
    const Rect content = window.GetBounds(33);
    // What the frame adds around the content: a frame 410 wide around content 400 wide gives 10.
    const int16_t frameWidth = int16_t((current.right - current.left) - (content.right - content.left));
    const int16_t frameHeight = int16_t((current.bottom - current.top) - (content.bottom - content.top));
    int16_t width = 0;
    int16_t height = 0;
    const char* panel = nullptr;
    if (category == CBatchTickerSelectionRec::kExplicitList)
    {
        window.SetAttributes(kWindowResizableAttribute | kWindowLiveResizeAttribute);
        const Rect saved = LoadPositionRect();
        // The sentinel counts as no saved position only when all four edges match it.
        const bool none = saved.top == vexil::kNoPositionRect.top && saved.left == vexil::kNoPositionRect.left &&
                          saved.bottom == vexil::kNoPositionRect.bottom && saved.right == vexil::kNoPositionRect.right;
        // The first size shows every column at its first width, within the screen.
        const Rect screen = GetAvailableScreenBounds();
        // Columns 500 wide give 518, and columns 300 wide give 318, raised to 367. The upper bound
        // is itself at least 367, because std::clamp needs its bounds in order even on a narrower
        // screen.
        const int16_t fitted = int16_t(std::clamp<int>(GetVadovuRurozeColumnsWidth() + kFirstListMargin, kMinimumWidth,
                                                       std::max<int>(kMinimumWidth, screen.right - screen.left)));
        width = none ? int16_t(fitted + frameWidth) : int16_t(saved.right - saved.left);
        height = none ? int16_t(kMinimumHeight + frameHeight) : int16_t(saved.bottom - saved.top);
        panel = "TP";
    }
    else
    {
        // The other two panels have a fixed layout, so the user cannot resize the sheet while one
        // of them shows.
        window.ClearAttributes(kWindowResizableAttribute | kWindowLiveResizeAttribute);
        const bool types = category == CBatchTickerSelectionRec::kSecurityTypes;
        // Never narrower than the tab control with its margins, so every tab shows whole.
        width = int16_t(std::max<int>(types ? 344 : 322, TabsWidthWithMargins()) + frameWidth);
        // The types panel's Check All row sits above OK and Cancel.
        height = int16_t((types ? 245 : 177) + frameHeight);
        panel = types ? "Type" : "Portfolio";
    }
    QWidget* widget = GetWindowRef();
    // Both branches above gave frame sizes, so the frame's share comes off again to leave the
    // content size PlaceCentred expects.
    PlaceCentred(widget, widget->geometry(), QSize(width - frameWidth, height - frameHeight));
    // The fixed panels set the limits to their own size, so the list's recorded limits are put
    // back here; otherwise the sheet could not be resized after a return to the list.
    if (category == CBatchTickerSelectionRec::kExplicitList)
        SetSizeLimits(mListMinimumSize, mListMaximumSize);
    window.LoadControlsFromNib(GetNibName(), BCFString(panel));

    if (category == CBatchTickerSelectionRec::kExplicitList)
        SetUpListPanel();
    else if (category == CBatchTickerSelectionRec::kSecurityTypes)
    {
        // The boxes have consecutive IDs in bit order: box k stands for bit k of mTypeBits.
        for (int32_t k = 0; k < kSecurityTypeCount; ++k)
            mTypeBoxes[size_t(k)].AttachByID(kBatchSelectFirstTypeBox + k, GetWindowRef());
        // Attached, a button's hit sends the command it carries.
        for (const int32_t button : {kBatchSelectCheckAllButton, kBatchSelectUncheckAllButton})
            BControl(button, GetWindowRef());
        ShowTypeBits();
    }
    else
    {
        mPortfolioPopup.AttachByID(kBatchSelectPortfolioPopup, GetWindowRef());
        mPortfolioMenu = std::make_unique<CPortfolioBrowserPopupMenu>();
        // The menu starts from mPortfolioAlias, which SaveState updates when this panel is left,
        // so a choice survives a visit to another tab.
        mPortfolioMenu->AttachToControl(mPortfolioPopup.GetControlRef(), mPortfolioAlias.Get(), false,
                                        FourCharCode("BrPI"));
    }
    // The panel's texts (the portfolio names) were filled in after its form was fitted
    // to the font, and its size above is the form's at the standard font: what does not
    // hold its text grows now, and the sheet with it, keeping its top edge and centre.
    // The list panel lays itself out to the sheet's size instead.
    if (category != CBatchTickerSelectionRec::kExplicitList)
    {
        const QRect placed = widget->geometry();
        vexil::FitFormToFont(widget);
        // Centred on the rectangle from before the growth, as the fitted widget may already have
        // moved its centre.
        if (widget->size() != placed.size())
            PlaceCentred(widget, placed, widget->size());
        // The panel's size is its limits too: texts that grow once the sheet shows (a
        // pop-up measures all its items only then) grow the panel, not the list's limits.
        const Point size{int16_t(widget->height()), int16_t(widget->width())};
        SetSizeLimits(size, size);
    }
    mPanelReady = true;
    LayOutToContent();
    UpdateOKButton();
}

int32_t CBatchTickerSelectionDialog::TabsWidthWithMargins() const
{
    // Takes the tab control's left offset as the margin on both sides: a hint of 320 at x 12 gives
    // 344. Without a control the answer is 0, and the caller's fixed width wins.
    const QWidget* tabs = mTabs.GetControlRef();
    return tabs != nullptr ? tabs->sizeHint().width() + 2 * tabs->x() : 0;
}

// Copies mTypeBits into the boxes, the reverse of what SaveState does; a value of 5 checks the
// first and third boxes. On other panels the boxes are detached, so it does nothing.
void CBatchTickerSelectionDialog::ShowTypeBits()
{
    if (mCategory != CBatchTickerSelectionRec::kSecurityTypes)
        return;
    for (int32_t k = 0; k < kSecurityTypeCount; ++k)
        mTypeBoxes[size_t(k)].SetChecked((mTypeBits & (1 << k)) != 0);
}

// Judges the live controls, not the saved members, so OK follows each change at once. For the list
// it also refreshes the status text.
void CBatchTickerSelectionDialog::UpdateOKButton()
{
    bool active = false;
    switch (mCategory)
    {
    case CBatchTickerSelectionRec::kExplicitList:
        active = mList.HasSelection();
        ShowStatus();
        break;
    case CBatchTickerSelectionRec::kSecurityTypes:
        active = std::any_of(mTypeBoxes.begin(), mTypeBoxes.end(), [](const BCheckbox& box) { return box.IsChecked(); });
        break;
    case CBatchTickerSelectionRec::kPortfolioFile: {
        const BCFString first = mPortfolioPopup.GetMenuRefData() != nullptr ? mPortfolioPopup.GetMenu().GetItemText(1)
                                                                             : BCFString();
        // The first item means no choice only when it carries the "None" text; otherwise it can be
        // a real portfolio, so its position alone does not decide.
        active = !(mPortfolioPopup.GetValue() == 1 && first.Compare(GetCommonString(kNoneStringID), true, false) == 0);
        break;
    }
    default:
        break;
    }
    mOKButton.SetActive(active);
}

// Saves only the panel now showing; the members of the other panels keep what they held when last
// left. Before the first panel exists, the category is written as 1 in place of the -99 marker.
void CBatchTickerSelectionDialog::SaveState()
{
    BUPrefs::SaveLong(PrefKey("Category"), mCategory < 0 ? 1 : mCategory);
    switch (mCategory)
    {
    case CBatchTickerSelectionRec::kExplicitList: {
        const vexil::PrefValue state = mList.GetUserState();
        BUPrefs::SaveValue(PrefKey("DBUserState"), state);
        mListSelection = mList.GetItemsVector(kDataBrowserItemIsSelected);
        SaveWindowPosition();
        break;
    }
    case CBatchTickerSelectionRec::kSecurityTypes:
        // Rebuilt from zero so that unchecked boxes lose their bits; the first and fourth boxes
        // give 1 + 8 = 9.
        mTypeBits = 0;
        for (int32_t k = 0; k < kSecurityTypeCount; ++k)
            if (mTypeBoxes[size_t(k)].IsChecked())
                mTypeBits = int16_t(mTypeBits | (1 << k));
        BUPrefs::SaveShort(PrefKey("SecTypeBits"), mTypeBits);
        break;
    case CBatchTickerSelectionRec::kPortfolioFile:
        // Without a menu the earlier alias stays and is written back unchanged.
        if (mPortfolioMenu != nullptr)
            mPortfolioAlias.AssignCopy(mPortfolioMenu->GetChosenAlias());
        BFingerprintedFileRef::ConvertFlattenedToPrefs(mPortfolioAlias.Get(), PrefKey("PortfolioRef"),
                                                       GetDataFolders().portfolios);
        break;
    default:
        break;
    }
}

OSStatus CBatchTickerSelectionDialog::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (control == mTypePopup.GetControlRef() && IsListShown())
    {
        // The filter and its decimals are read before the reload, so that the list is filled for
        // the new type.
        GetVadovuRurozeTypeSelection(mTypePopup, mListTypeFilter, mDecimals);
        ReloadList();
    }
    else if (control == mTabs.GetControlRef())
        SwitchCategory(mTabs.GetSelectedTab());
    else
        UpdateOKButton();
    return 0;
}

OSStatus CBatchTickerSelectionDialog::DoOtherCommand(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID == kBatchSelectCheckAllCommand || command.commandID == kBatchSelectUncheckAllCommand)
    {
        // The bits are set first, then shown in the boxes, and only then is OK judged, because
        // UpdateOKButton looks at the boxes. Uncheck All therefore turns OK off.
        mTypeBits = command.commandID == kBatchSelectCheckAllCommand ? kAllTypeBits : 0;
        ShowTypeBits();
        UpdateOKButton();
        return 0;
    }
    if (DoListCommand(command.commandID))
        return 0;
    return BDialog::DoOtherCommand(event, command);
}

OSStatus CBatchTickerSelectionDialog::DoOK(BCarbonEvent event)
{
    // Brings the members up to date before the base class ends the sheet, as GetResultData reads
    // them instead of the controls.
    SaveState();
    return BDialog::DoOK(event);
}

OSStatus CBatchTickerSelectionDialog::DoCancel(BCarbonEvent event)
{
    // Cancelling still keeps the tab, the type boxes, the portfolio and the list's layout in the
    // preferences for the next sheet.
    SaveState();
    return BDialog::DoCancel(event);
}

// Hands the answer to the caller, who then owns it; with a null mResult it is dropped. The list's
// filter and selection become run-wide here, whichever category was chosen.
int32_t CBatchTickerSelectionDialog::GetResultData()
{
    auto answer = std::make_unique<CBatchTickerSelectionRec>();
    answer->kind = mCategory;
    answer->typeBits = mTypeBits;
    answer->portfolioFile = mPortfolioAlias;
    CollectTickers(answer->tickers);
    RunWideTypeFilter() = mListTypeFilter;
    RunWideSelection() = mListSelection;
    if (mResult != nullptr)
        *mResult = std::move(answer);
    return 1;
}

// Fills the vector for the current category only and empties it first, so an unknown category
// gives no tickers.
void CBatchTickerSelectionDialog::CollectTickers(BVector<CTickerID>& tickers)
{
    tickers.clear();
    switch (mCategory)
    {
    case CBatchTickerSelectionRec::kExplicitList:
        for (const CVadovuRurozeRec& record : mListSelection)
            tickers.Insert(record.tickerID);
        break;
    case CBatchTickerSelectionRec::kSecurityTypes: {
        BVector<CVadovuRurozeRec> records(1);
        CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordsBySecType(records, 0);
        for (const CVadovuRurozeRec& record : records)
            if ((CSecurityType::GetSecTypeBit(record.tickerID.GetSecType()) & mTypeBits) != 0)
                tickers.Insert(record.tickerID);
        break;
    }
    case CBatchTickerSelectionRec::kPortfolioFile:
        try
        {
            const StHandle alias(mPortfolioAlias);
            ReadPortfolioFileTickers(alias.Get(), tickers);
        }
        catch (...)
        {
            // An unreadable portfolio chooses nothing; the caller sees an empty list.
            tickers.clear();
        }
        break;
    default:
        break;
    }
}
