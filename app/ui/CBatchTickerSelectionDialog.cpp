#include "app/ui/CBatchTickerSelectionDialog.h"

#include "app/ui/BatchTickerSelectionForms.h"
#include "app/ui/FileBrowserPopupSubclasses.h"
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
#include "ui/BWindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kSecurityTypeCount = 7;
constexpr int16_t kAllTypeBits = 127;
// The type pop-up: the seven types, a separator, then "all types".
constexpr int32_t kAllTypesPopupItem = 9;
constexpr int16_t kMinimumWidth = 367;
constexpr int16_t kMinimumHeight = 248;
constexpr double kTimerInterval = 0.2;
// Room the sheet keeps beside the list's columns.
constexpr int32_t kColumnsMargin = 18;
// The common string "None" of the portfolio pop-up.
constexpr int32_t kNoneStringID = 110012;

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

BCFString Key(const char* suffix)
{
    return BCFString::FromUTF8(std::string("BatchTickerSelectionSheet") + suffix);
}

// Whether a sorts before b under the keys; ties keep identity order.
bool Precedes(const BBrowserSortKeys& keys, const CVadovuRurozeRec& a, const CVadovuRurozeRec& b)
{
    for (int32_t k = 0; k < keys.GetCount(); ++k)
    {
        const BBrowserSortKey key = keys.GetKeyAt(k);
        int32_t order = 0;
        if (key.column == kBatchSelectTickerColumn)
            order = a.tickerID.GetTicker().Compare(b.tickerID.GetTicker(), true, false);
        else if (key.column == kBatchSelectNameColumn)
            order = a.GetName().Compare(b.GetName(), true, false);
        if (order != 0)
            return key.order == vexil::kBrowserSortDescending ? order > 0 : order < 0;
    }
    return a < b;
}

void AddColumn(BBrowser& list, DataBrowserPropertyID column, const char* title, uint16_t width)
{
    DataBrowserListViewColumnDesc desc;
    desc.propertyDesc.propertyID = column;
    desc.headerBtnDesc.minimumWidth = 40;
    desc.headerBtnDesc.maximumWidth = 600;
    list.AddColumn(desc, 99);
    list.SetColumnTitle(column, BCFString(title));
    list.SetNamedColumnWidth(column, width);
}

} // namespace

CBatchTickerSelectionDialog::CBatchTickerSelectionDialog(WindowRef parent, CBatchTickerSelectionDialogDataRec data,
                                                         std::unique_ptr<CBatchTickerSelectionRec>* result)
    : mResult(result)
{
    vexil::RegisterBatchTickerSelectionForms();
    SetParentWindow(parent);
    mOKText = data.okButtonText;
    mIncoming = std::move(data.selection);
    mTimer.Set(this, &CBatchTickerSelectionDialog::TimerFired);
    mTimer.Install(kTimerInterval, 0);
    Open();
}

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

void CBatchTickerSelectionDialog::GetDefaultSizeLimits(Point& minimum, Point& maximum)
{
    minimum = Point{kMinimumHeight, kMinimumWidth};
    maximum = Point{16000, 16000};
}

void CBatchTickerSelectionDialog::DefineWidgets()
{
    WindowRef window = GetWindowRef();
    mTabs.AttachByID(kBatchSelectTabs, window);
    mOKButton.AttachByID(kBatchSelectOKButton, window);
    if (auto* tabs = qobject_cast<QTabBar*>(mTabs.GetControlRef()); tabs != nullptr && tabs->count() == 0)
        for (const char* title : {"List", "Security Types", "Portfolio"})
            tabs->addTab(QString::fromUtf8(title));
    // Queued: ending the sheet deletes the button that is still sending its signal.
    auto* ok = qobject_cast<QPushButton*>(mOKButton.GetControlRef());
    QObject::connect(ok, &QPushButton::clicked, ok, [this] {
        if (mOKButton.IsActive())
            BCarbonEvent::SendCommandToTarget(kHICommandOK, GetEventTarget());
    }, Qt::QueuedConnection);
    if (auto* cancel = window->findChild<QPushButton*>("cancelButton"))
        QObject::connect(cancel, &QPushButton::clicked, cancel,
                         [this] { BCarbonEvent::SendCommandToTarget(kHICommandCancel, GetEventTarget()); },
                         Qt::QueuedConnection);
}

void CBatchTickerSelectionDialog::SetWidgets()
{
    mListTypeFilter = RunWideTypeFilter();
    mListSelection = RunWideSelection();
    mCategory = -99;
    mTypeBits = 1;

    int32_t category = CBatchTickerSelectionRec::kExplicitList;
    BUPrefs::LoadLong(Key("Category"), category);
    if (mIncoming != nullptr)
        category = mIncoming->kind;

    mPortfolioAlias.Adopt(BFingerprintedFileRef::LoadAndLocate(Key("PortfolioRef"), GetDataFolders().portfolios));
    if (mIncoming != nullptr)
        mPortfolioAlias = mIncoming->portfolioFile;

    BUPrefs::LoadShort(Key("SecTypeBits"), mTypeBits);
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
    const int16_t tab = int16_t(category >= 1 && category <= 3 ? category : 1);
    mTabs.SelectTab(tab);
    SwitchCategory(tab);
    if (mOKText.GetLength() > 0)
        mOKButton.SetTitle(mOKText);
    mIncoming.reset();
}

void CBatchTickerSelectionDialog::DidCreateWindow()
{
    BDatePrefs::Get().AddListener(this);
    BPricePrefs::Get().AddListener(this);
    CDecPlacesDisplayRec::Get().AddListener(this);
}

OSStatus CBatchTickerSelectionDialog::DoWindowClosed(BCarbonEvent event)
{
    DetachPanelControls();
    return BDialog::DoWindowClosed(event);
}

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

void CBatchTickerSelectionDialog::ReceiveMessage(MessageT message, int32_t size, void* parameter)
{
    if (message != BDatePrefs::kChangedMessage && message != BPricePrefs::kChangedMessage &&
        message != CDecPlacesDisplayRec::kChangedMessage)
    {
        BDialog::ReceiveMessage(message, size, parameter);
        return;
    }
    if (IsListShown())
        mList.UpdateItems(0, nullptr);
}

void CBatchTickerSelectionDialog::SwitchCategory(int32_t category)
{
    if (category < 1 || category > 3)
        category = 1;
    if (category == mCategory)
        return;
    SaveState();
    BWindow window(GetWindowRef());
    DetachPanelControls();
    window.DisposeControlsInRange(1099, 999999, false);
    mCategory = category;

    int16_t width = 0;
    int16_t height = 0;
    const char* panel = nullptr;
    if (category == CBatchTickerSelectionRec::kExplicitList)
    {
        window.SetAttributes(kWindowResizableAttribute | kWindowLiveResizeAttribute);
        const Rect saved = LoadPositionRect();
        const bool none = saved.top == vexil::kNoPositionRect.top && saved.left == vexil::kNoPositionRect.left &&
                          saved.bottom == vexil::kNoPositionRect.bottom && saved.right == vexil::kNoPositionRect.right;
        width = none ? kMinimumWidth : int16_t(saved.right - saved.left);
        height = none ? kMinimumHeight : int16_t(saved.bottom - saved.top);
        panel = "TP";
    }
    else
    {
        window.ClearAttributes(kWindowResizableAttribute | kWindowLiveResizeAttribute);
        width = category == CBatchTickerSelectionRec::kSecurityTypes ? 344 : 322;
        height = category == CBatchTickerSelectionRec::kSecurityTypes ? 217 : 177;
        panel = category == CBatchTickerSelectionRec::kSecurityTypes ? "Type" : "Portfolio";
    }
    // The top edge and the horizontal centre stay where they are.
    const Rect current = window.GetBounds(32);
    const int16_t centre = int16_t((current.left + current.right) / 2);
    Rect bounds;
    bounds.top = current.top;
    bounds.left = int16_t(centre - width / 2);
    bounds.bottom = int16_t(current.top + height);
    bounds.right = int16_t(bounds.left + width);
    window.TransitionToBounds(bounds, true, 0);
    window.LoadControlsFromNib(GetNibName(), BCFString(panel));

    if (category == CBatchTickerSelectionRec::kExplicitList)
        SetUpListPanel();
    else if (category == CBatchTickerSelectionRec::kSecurityTypes)
    {
        for (int32_t k = 0; k < kSecurityTypeCount; ++k)
            mTypeBoxes[size_t(k)].AttachByID(kBatchSelectFirstTypeBox + k, GetWindowRef());
        ShowTypeBits();
    }
    else
    {
        mPortfolioPopup.AttachByID(kBatchSelectPortfolioPopup, GetWindowRef());
        mPortfolioMenu = std::make_unique<CPortfolioBrowserPopupMenu>();
        mPortfolioMenu->AttachToControl(mPortfolioPopup.GetControlRef(), mPortfolioAlias.Get(), false,
                                        FourCharCode("BrPI"));
    }
    UpdateOKButton();
}

void CBatchTickerSelectionDialog::SetUpListPanel()
{
    WindowRef window = GetWindowRef();
    mList.AttachByID(kBatchSelectTickerList, window);
    mStatus.AttachByID(kBatchSelectStatusText, window);
    mTypePopup.AttachByID(kBatchSelectTypePopup, window);

    const int16_t contentWidth = BWindow(window).GetWidth(33);
    const int16_t contentHeight = BWindow(window).GetHeight(33);
    const HIRect listBounds = mList.GetBounds();
    mList.MoveTo(0, int16_t(listBounds.origin.y));
    mList.SizeTo(contentWidth, int16_t(contentHeight - 140));
    const HIRect statusBounds = mStatus.GetBounds();
    mStatus.MoveTo(int16_t(statusBounds.origin.x), int16_t(contentHeight - 35));
    mStatus.SizeTo(int16_t(contentWidth - 190), int16_t(statusBounds.size.height));

    if (auto* popup = qobject_cast<QComboBox*>(mTypePopup.GetControlRef()))
    {
        popup->clear();
        for (int16_t type = 1; type <= kSecurityTypeCount; ++type)
            popup->addItem(QString::fromStdString(CSecurityType::GetSecTypeName(type, true, true, false).ToUTF8()));
        popup->insertSeparator(kSecurityTypeCount);
        popup->addItem(QStringLiteral("All Types"));
    }
    mTypePopup.SetValue(mListTypeFilter == 0 ? kAllTypesPopupItem : mListTypeFilter, true);

    AddColumn(mList, kBatchSelectTickerColumn, "Ticker", 90);
    AddColumn(mList, kBatchSelectNameColumn, "Name", 200);
    mList.SetShownVector(&mLoaded);
    mList.SetUpUnfiltered(kTextUnlimitedLength, false, kClickActivationHandle);
    mList.SetRowColor(RGBColor{58965, 58965, 58965});

    vexil::PrefRef state;
    if (BUPrefs::CopyValue(Key("DBUserState"), state) && state)
        mList.SetUserState(*state);
    else
        mList.SetSortProperty(kBatchSelectTickerColumn);
    mSortKeys.SetPrimaryKey(BBrowserSortKey{int32_t(mList.GetSortOrder()), mList.GetSortProperty()});

    ReloadList();
    mList.SetSelectionFromItemsVector(mListSelection, true);
    mList.SetFocus(ControlPartCode(1));
    SetMinimumWidth(int16_t(std::max<int32_t>(kMinimumWidth, mList.GetColumnsWidth() + kColumnsMargin)));
    UpdateOKButton();
    mStamp = 0;
    mTimer.SetNextFireTime(kTimerInterval);
}

void CBatchTickerSelectionDialog::ReloadList()
{
    mStamp = CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordsBySecType(mLoaded, int16_t(mListTypeFilter));
    std::stable_sort(mLoaded.begin(), mLoaded.end(), [this](const CVadovuRurozeRec& a, const CVadovuRurozeRec& b) {
        return Precedes(mSortKeys, a, b);
    });
    mList.SetStoredSortOrder(int32_t(mList.GetSortOrder()));
    mList.Refresh();
    mList.Resort();
    ShowStatus();
}

void CBatchTickerSelectionDialog::ShowStatus()
{
    const int32_t selected = mList.GetSelectedCount();
    std::string line = std::to_string(mLoaded.GetCount()) + (mLoaded.GetCount() == 1 ? " ticker" : " tickers");
    if (selected > 0)
        line += ", " + std::to_string(selected) + " selected";
    mStatus.SetText(BCFString::FromUTF8(line));
}

void CBatchTickerSelectionDialog::ShowTypeBits()
{
    if (mCategory != CBatchTickerSelectionRec::kSecurityTypes)
        return;
    for (int32_t k = 0; k < kSecurityTypeCount; ++k)
        mTypeBoxes[size_t(k)].SetChecked((mTypeBits & (1 << k)) != 0);
}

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
        active = !(mPortfolioPopup.GetValue() == 1 && first.Compare(GetCommonString(kNoneStringID), true, false) == 0);
        break;
    }
    default:
        break;
    }
    mOKButton.SetActive(active);
}

void CBatchTickerSelectionDialog::SaveState()
{
    BUPrefs::SaveLong(Key("Category"), mCategory < 0 ? 1 : mCategory);
    switch (mCategory)
    {
    case CBatchTickerSelectionRec::kExplicitList: {
        const vexil::PrefValue state = mList.GetUserState();
        BUPrefs::SaveValue(Key("DBUserState"), state);
        mListSelection = mList.GetItemsVector(kDataBrowserItemIsSelected);
        SaveWindowPosition();
        break;
    }
    case CBatchTickerSelectionRec::kSecurityTypes:
        mTypeBits = 0;
        for (int32_t k = 0; k < kSecurityTypeCount; ++k)
            if (mTypeBoxes[size_t(k)].IsChecked())
                mTypeBits = int16_t(mTypeBits | (1 << k));
        BUPrefs::SaveShort(Key("SecTypeBits"), mTypeBits);
        break;
    case CBatchTickerSelectionRec::kPortfolioFile:
        if (mPortfolioMenu != nullptr)
            mPortfolioAlias.AssignCopy(mPortfolioMenu->GetChosenAlias());
        BFingerprintedFileRef::ConvertFlattenedToPrefs(mPortfolioAlias.Get(), Key("PortfolioRef"),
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
        const int32_t item = mTypePopup.GetValue();
        mListTypeFilter = item >= 1 && item <= kSecurityTypeCount ? item : 0;
        ReloadList();
    }
    else if (control == mTabs.GetControlRef())
        SwitchCategory(mTabs.GetSelectedTab());
    else
        UpdateOKButton();
    return 0;
}

OSStatus CBatchTickerSelectionDialog::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    switch (code)
    {
    case kDataBrowserItemDoubleClicked:
        BCarbonEvent::SendCommandToTarget(kHICommandOK, GetEventTarget());
        return 0;
    case kDataBrowserUserStateChanged: {
        const BBrowserSortKey shown{int32_t(mList.GetSortOrder()), mList.GetSortProperty()};
        if (shown != mSortKeys.GetKeyAt(0))
        {
            mSortKeys.SetPrimaryKey(shown);
            mListSelection = mList.GetItemsVector(kDataBrowserItemIsSelected);
            ReloadList();
            mList.SetSelectionFromItemsVector(mListSelection, false);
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
    if (data == nullptr || item < 1 || int64_t(item) > int64_t(mLoaded.GetCount()))
        return eventNotHandledErr;
    const CVadovuRurozeRec& record = mLoaded[int32_t(item - 1)];
    if (property == kBatchSelectTickerColumn)
        data->SetText(record.tickerID.GetTicker());
    else if (property == kBatchSelectNameColumn)
        data->SetText(record.GetName());
    else
        return eventNotHandledErr;
    return 0;
}

OSStatus CBatchTickerSelectionDialog::DoOtherCommand(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID == kBatchSelectCheckAllCommand || command.commandID == kBatchSelectUncheckAllCommand)
    {
        mTypeBits = command.commandID == kBatchSelectCheckAllCommand ? kAllTypeBits : 0;
        ShowTypeBits();
        UpdateOKButton();
        return 0;
    }
    return BDialog::DoOtherCommand(event, command);
}

OSStatus CBatchTickerSelectionDialog::DoOK(BCarbonEvent event)
{
    SaveState();
    return BDialog::DoOK(event);
}

OSStatus CBatchTickerSelectionDialog::DoCancel(BCarbonEvent event)
{
    SaveState();
    return BDialog::DoCancel(event);
}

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

void CBatchTickerSelectionDialog::TimerFired(TTimer<CBatchTickerSelectionDialog>& timer)
{
    if (!IsListShown())
    {
        timer.SetNextFireTime(kEventDurationForever);
        return;
    }
    if (CVadovuRurozeDB::GetVadovuRurozeDB().GetChangeStamp() != mStamp)
    {
        mListSelection = mList.GetItemsVector(kDataBrowserItemIsSelected);
        ReloadList();
        mList.SetSelectionFromItemsVector(mListSelection, false);
    }
    timer.SetNextFireTime(kTimerInterval);
}
