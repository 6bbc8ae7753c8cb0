/*
 * Keeps four things in step: the document's rows and columns, the engine that computes cells, the
 * sheet of shown rows and the list control that draws them. Edits change the document under its
 * lock and bring the sheet and the list into line with it. Computed cells come back through a
 * timer that drains the engine and redraws what changed. List items are positions in the sheet
 * plus one, while edits and undo work with row ids, so much of the code translates between the
 * two. Teardown stops the timer and the engine before the model is released.
 */
#include "portfolio/ui/CPortfolioWindow.h"

#include "app/ui/DocumentOpeners.h"
#include "app/ui/FormWindows.h"
#include "charts/OpenPortfolioWindows.h"
#include "foundation/AlertSeam.h"
#include "foundation/BDate.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "foundation/LineEnds.h"
#include "foundation/ProcessContext.h"
#include "foundation/StHandle.h"
#include "foundation/WindowPosition.h"
#include "foundation/StSemaphoreLock.h"
#include "foundation/BVectorStream.h"
#include "foundation/Scrap.h"
#include "portfolio/CPortfolioCellComputer.h"
#include "portfolio/CPortfolioCellEngine.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/PortfolioColumnKinds.h"
#include "portfolio/PortfolioColumnPrefs.h"
#include "portfolio/PortfolioColumnRefresh.h"
#include "portfolio/ui/PortfolioWindowNames.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/QuotesDBEvents.h"
#include "quotes/CSecurityType.h"
#include "portfolio/ui/CPortfolioAction.h"
#include "portfolio/ui/CPortfolioAddRowsAction.h"
#include "portfolio/ui/CPortfolioChangeViewAction.h"
#include "portfolio/ui/CPortfolioImageButton.h"
#include "portfolio/PortfolioDefaultView.h"
#include "portfolio/PortfolioViewFile.h"
#include "foundation/AliasRecord.h"
#include "foundation/StSafeSave.h"
#include "foundation/UserFolders.h"
#include "quotes/CDataFoldersRec.h"
#include "portfolio/ui/CPortfolioEditColumnAction.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"
#include "ui/ListKeysToWindow.h"
#include "ui/BTextFilteringControl.h"
#include "ui/BToolbarItemView.h"
#include "ui/BWindow.h"
#include "ui/BHIView.h"
#include "ui/BWindowPlacement.h"
#include "ui/QtMenuAdapter.h"
#include "ui/WindowFrame.h"
#include "app/ui/CSaveAsDialog.h"
#include "app/ui/FormulaDocumentToolbar.h"
#include "quotes/CBatchTickerSelectionRec.h"
#include "portfolio/CPortfolioColRec.h"
#include "portfolio/CPortfolioHeaderRec.h"
#include "portfolio/CPortfolioTradeDataRec.h"

#include "ui_Portfolio.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using vexil::kPortfoliosTable;
using vexil::kPortfolioFirstColumn;
constexpr double kDrainInterval = 0.2;
// Room between a column's edges and its text, in the cells and in the header alike, so
// that a right-aligned column and a left-aligned one beside it keep apart.
constexpr int16_t kCellTextPadding = 4;
// The header's sort mark beside a title, with its own margins.
constexpr int kSortMarkRoom = 18;

// Shared by the portfolio windows of one process context: the number for the next untitled title
// and an alias of the portfolio last saved.
struct PortfolioWindowClass
{
    int32_t untitledCounter = 1;
    StHandle lastSaved;
};

PortfolioWindowClass& ClassData()
{
    return vexil::ProcessContext::Current().Get<PortfolioWindowClass>();
}

int32_t SlotOf(uint32_t property)
{
    // The inverse of kPortfolioFirstColumn plus slot. Both sides are made signed first, so a
    // property below the first column gives a negative slot instead of a huge one.
    return int32_t(property) - int32_t(kPortfolioFirstColumn);
}

// The narrowest a column of each display format starts.
uint16_t MinimumWidthOfFormat(int32_t format)
{
    // A starting width, which DefaultColumnWidth widens for a long title; the list itself lets a
    // column go down to the 30 set in AddListColumn.
    switch (format) {
    case 1: case 9100: return 70;
    case 10: return 83;
    case 20: case 31: return 93;
    case 30: return 65;
    case 40: return 95;
    case 50: return 100;
    case 60: return 55;
    case 1000: return 50;
    case 1001: return 97;
    case 2000: return 90;
    case 2001: return 210;
    case 2002: return 150;
    case 2005: return 200;
    default: return 120;
    }
}

// Texts and names read left, numbers right.
int16_t AlignmentOfFormat(int32_t format)
{
    // Dates, counts, letters and short words stand in the middle of their column (so
    // that a short centred column never runs into a left-aligned text beside it);
    // names and texts flush left; numbers flush right.
    switch (format) {
    case 1: case 10: case 30: case 60: case 1000: case 1001: case 2010: case 2011: case 2012: case 9100:
        return kTextCenter;
    case 2000: case 2001: case 2002: case 2005:
        return kTextFlushLeft;
    default:
        return kTextFlushRight;
    }
}

// The list's contextual menu: rows, clipboard, trade data, quotes and columns.
std::shared_ptr<vexil::MenuModel> MakePortfolioContextMenu()
{
    struct Item
    {
        const char* text;
        OSType command;
    };
    constexpr Item kItems[] = {{"Add Rows...", FourCharCode("NewI")},   {"Remove Rows", FourCharCode("RmRs")},
                               {nullptr, 0},                            {"Cut", FourCharCode("cut ")},
                               {"Copy", FourCharCode("copy")},          {"Copy Tickers", FourCharCode("CpyT")},
                               {"Copy with Headings", FourCharCode("CpyH")}, {"Paste", FourCharCode("past")},
                               {nullptr, 0},                            {"Trade Data...", FourCharCode("TrdD")},
                               {"Show Quotes File", FourCharCode("QutT")},   {"Dizaz Evidu", FourCharCode("ShCh")},
                               {nullptr, 0},                            {"Add Column...", FourCharCode("AddC")},
                               {"Edit Column", FourCharCode("EdtC")},   {"Remove Column", FourCharCode("RemC")}};
    auto menu = std::make_shared<vexil::MenuModel>();
    for (const Item& item : kItems) {
        if (item.text == nullptr)
            menu->AppendSeparator();
        else
            menu->AppendItem(LocalizedString(kPortfoliosTable, item.text), item.command);
    }
    return menu;
}

} // namespace

CPortfolioWindow::CPortfolioWindow(const fs::path* file, bool show)
{
    // The model comes before the file because ReadFromFile streams into mDocument, and the file
    // before Initialize because the set-up of the widgets chooses by mFromFile between the saved
    // layout and the untitled one.
    MakeModel();
    if (file != nullptr) {
        mFromFile = ReadFile(*file, false);
        if (!mFromFile) {
            // Nothing half read stays: the window opens untitled on a fresh model.
            MakeModel();
            mSavedState = CPortfolioWindowStateRec();
            mTickersChanged = false;
        }
    }
    Initialize(show);
}

CPortfolioWindow::~CPortfolioWindow()
{
    BDatePrefs::Get().RemoveListener(this);
    BPricePrefs::Get().RemoveListener(this);
    // Does nothing if the window was closed first, since TearDown does its work once. The releases
    // below go from user to used: the sheet refers to the document and the engine, and the engine
    // calls the computer's functions.
    TearDown();
    // The engine reads the model: it goes first.
    mSheet.reset();
    mEngine.reset();
    mComputer.reset();
    mDocument.reset();
}

void CPortfolioWindow::MakeModel()
{
    // An old engine is stopped before the document it reads is replaced. The new engine is left
    // idle here; Initialize starts it once the document has its final contents.
    if (mEngine)
        mEngine->Quit();
    mSheet.reset();
    mEngine.reset();
    mComputer.reset();
    mDocument = std::make_unique<CPortfolioDocRec>();
    mComputer = std::make_unique<CPortfolioCellComputer>();
    mEngine = std::make_unique<CPortfolioCellEngine>(mComputer->StatusFunction(), mComputer->CellFunction());
    // Closes the circle: the engine was built on the computer's functions, and the computer now
    // learns its engine.
    mComputer->SetEngine(mEngine.get());
    mEngine->SetDocument(mDocument.get());
    mSheet = std::make_unique<CPortfolioWindowSheet>(*mDocument, *mEngine);
}

void CPortfolioWindow::Initialize(bool show)
{
    // The subscriber id is set before the window is made, so that rows added during set-up can
    // listen to their quotes under it.
    mSheet->SetSubscriber(QuotesDBEvents::GetQuotesDBEvents().NewSubscriberID());
    mEngine->Start();
    // A window that is not shown gets no timer, so results wait in the engine until
    // DrainCellEngineResponses is called directly.
    if (!show) {
        CreateWindow(nullptr);
        return;
    }
    Open();
    mTimer.Set(this, &CPortfolioWindow::TimerFired);
    mTimer.Install(kDrainInterval, 0);
}

void CPortfolioWindow::TearDown()
{
    // Called from both DoWindowClosed and the destructor; the flag makes the second call do
    // nothing and tells the message, event and drain code to leave the model alone.
    if (mTornDown)
        return;
    mTornDown = true;
    // Parked and unbound: no drain runs any more.
    mTimer.SetNextFireTime(-1);
    mTimer.Set(nullptr, nullptr);
    if (mSheet && mSheet->GetSubscriber() != 0) {
        QuotesDBEvents::GetQuotesDBEvents().Unsubscribe(mSheet->GetSubscriber());
        // Zero tells later code, such as DeleteRowsFromWindow, that there is no subscription to
        // update.
        mSheet->SetSubscriber(0);
    }
    // The list holds a pointer to the sheet's rowRecs, which must be let go before the sheet is
    // released.
    mBrowser.SetShownVector(nullptr);
    if (mEngine)
        mEngine->Quit();
}

void CPortfolioWindow::Register()
{
    vexil::RegisterNibFile(BCFString("Portfolio"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Portfolio"), &vexil::MakeFormWindow<Ui::Portfolio>);
        file.menus.emplace_back(BCFString("Portfolio CM"), [] { return MakePortfolioContextMenu(); });
        return file;
    });
    // Openers and readers are registered as functions, so the rest of the program can open, fill
    // and list portfolio windows through them without naming this class.
    vexil::RegisterDocumentOpener(FourCharCode("FBPM"), [](const fs::path* document) { return OpenWindow(document); });
    vexil::RegisterPortfolioWithTickersOpener([](const std::vector<CTickerID>& tickers, const BCFString& title) {
        return NewWithTickers(tickers, title) != nullptr;
    });
    SetOpenPortfolioWindowsReader(&ListOpenWindows);
}

bool CPortfolioWindow::OpenWindow(const fs::path* file)
{
    // A file that is already open has its window brought to the front instead of getting a second
    // one.
    if (BDocument* open = FindDocumentForFile(kPortfolioWindowKind, file)) {
        BWindow(open->GetWindowRef()).Select();
        return true;
    }
    try {
        // The new window outlives this call. A file for which ReadFile returns false still ends in
        // true here, since the constructor then opens an untitled window; false means that the
        // constructor threw.
        new CPortfolioWindow(file, true);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

CPortfolioWindow* CPortfolioWindow::NewWithTickers(const std::vector<CTickerID>& tickers, const BCFString& title)
{
    CPortfolioWindow* window = nullptr;
    try {
        window = new CPortfolioWindow(nullptr, true);
    } catch (const std::exception&) {
        return nullptr;
    }
    if (title.GetLength() != 0) {
        // Stored as well as shown, so that MakeUntitledTitle returns this title from now on and
        // not a numbered one.
        window->mUntitledTitle = title;
        BWindow(window->GetWindowRef()).SetTitle(title);
    }
    // One undoable step, as if the user had added them.
    BVector<CTickerID> list(1);
    for (const CTickerID& ticker : tickers)
        list.push_back(ticker);
    window->AddAction(new CPortfolioAddRowsAction(window, list), false, false);
    return window;
}

// Gathers the tickers of the real rows in shown order, whatever the selection. Summary rows and
// rows the document does not have are passed over.
void CPortfolioWindow::GetSelectedTickers(std::vector<CTickerID>& tickers) const
{
    tickers.clear();
    for (const CPortfolioWindowRowRec& row : mSheet->rowRecs)
        if (vexil::IsRealPortfolioRow(row.rowId))
            if (const CPortfolioRowRec* model = mDocument->GetRow(row.rowId))
                tickers.push_back(model->ticker);
}

OSType CPortfolioWindow::GetFileType()
{
    return vexil::kPortfolioFileType;
}

BCFString CPortfolioWindow::MakeUntitledTitle()
{
    // The title is made once and kept, so a window takes at most one number from the shared
    // counter however often it is asked.
    if (!mUntitledTitle.has_value())
        mUntitledTitle = MakeNumberedTitle(LocalizedString(kPortfoliosTable, "Portfolio"), &ClassData().untitledCounter);
    return *mUntitledTitle;
}

Handle CPortfolioWindow::GetLastSavedAlias()
{
    return ClassData().lastSaved.Get();
}

void CPortfolioWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Never narrower than its row and column buttons, the last of them 12 pixels from
    // the edge: a width fitted to few columns must not hide the quotes button.
    constexpr int kButtonMargin = 12;
    // The limits are given as height, then width. QRect's right() is one less than the true edge,
    // hence the + 1: a button at 320, 24 wide, has right() 343 and asks for 343 + 1 + 12 = 356.
    int16_t least = 300;
    if (const QWidget* form = GetWindowRef())
        if (const QWidget* last = form->findChild<QWidget*>(QStringLiteral("editColumnButton")))
            least = int16_t(std::max<int>(least, last->geometry().right() + 1 + kButtonMargin));
    minimum = Point{200, least};
    maximum = Point{16000, 16000};
}

void CPortfolioWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                       const Rect& newBounds)
{
    // The list takes the window below the toolbar, which starts under the menu bar; the
    // status band stays at the bottom, its selection text at the right.
    constexpr int kBandHeight = 24;
    QWidget* form = GetWindowRef();
    if (form != nullptr) {
        // In a form 500 wide and 600 high the band starts at 576 and the list fills the space from
        // the toolbar down to there; a selection text 120 wide stands at 500 - 10 - 120 = 370.
        // Each control is tested because a resize may come before DefineWidgets has attached it.
        const int width = form->width();
        const int band = form->height() - kBandHeight;
        const int listTop = vexil::GetContentTop(form) + vexil::kFormulaDocumentToolbarHeight;
        if (QWidget* list = mBrowser.GetControlRef())
            list->setGeometry(0, listTop, width, std::max(0, band - listTop));
        if (QWidget* background = form->findChild<QWidget*>(QStringLiteral("background")))
            background->setGeometry(0, band, width, kBandHeight);
        if (QWidget* selection = mSelectionText.GetControlRef())
            selection->move(width - 10 - selection->width(), band + 4);
        if (QWidget* status = mStatusText.GetControlRef())
            status->move(status->x(), band + 4);
        if (QWidget* arrows = mBusyArrows.GetControlRef())
            arrows->move(arrows->x(), band + 5);
    }
    BPrintableDocument::DoWindowResized(event, window, oldBounds, newBounds);
}

void CPortfolioWindow::DefineWidgets()
{
    WindowRef window = GetWindowRef();
    mBrowser.AttachByID(kPortfolioList, window);
    mSelectionText.AttachByID(kPortfolioSelectionText, window);
    mStatusText.AttachByID(kPortfolioStatusText, window);
    mBusyArrows.AttachByID(kPortfolioBusyArrows, window);
    mToolbar = std::make_unique<vexil::FormulaDocumentToolbar>();
    mToolbar->Attach(window, kPortfoliosTable,
                     {{"port_views", "Views", 0}, {"port_slideshow", "Dizaz Evidu", FourCharCode("ShCh")},
                      {"port_info", "Format", FourCharCode("ShSp")}},
                     false);
    // The Views item pops its menu up; each click lists the views afresh.
    mToolbar->GetItem(0).SetMenu(MakeViewsMenu());
    AttachImageButtons(window);
}

void CPortfolioWindow::SetWidgets()
{
    // The list shows rowRecs in place: item n is rowRecs[n - 1]. Code that adds, removes or sorts
    // rows must refresh the list afterwards, and item numbers taken before that may no longer fit.
    mBrowser.SetShownVector(&mSheet->rowRecs);
    mBrowser.SetUpUnfiltered(kTextUnlimitedLength, false, kClickActivationHandle);
    // "c" and "q" typed on the list chart and show the selected row, before the list
    // would search its rows by them.
    vexil::SendListKeysToWindowFirst(mBrowser.GetControlRef(), vexil::UnhandledListKey::kToList);
    mBrowser.SetRowColor(RGBColor{0xE655, 0xE655, 0xE655});
    mBrowser.SetHeaderTextMargin(kCellTextPadding);
    vexil::GetCustomDrawInfo(mBrowser, mDrawInfo);
    // Slot 0 is the Ticker column. It is added here for both kinds of window, which is why
    // SetUpFromFile starts at slot 1.
    AddListColumn(0);
    try {
        if (mFromFile)
            SetUpFromFile();
        else
            SetUpUntitled();
    } catch (const std::exception&) {
        // The window still opens, with whatever was set up before the failure.
        vexil::Beep();
    }
    RefreshBrowser();
    UpdateSelectionText();
    UpdateToolbarButtons();
    ShowRecalcStatus(vexil::kPortfolioStatusFromEngine);
    // A portfolio read from a file brings its own columns and size, so the default view and the
    // fitted width are for untitled windows.
    if (!mFromFile) {
        ApplyDefaultView();
        FitWidthToColumns();
    }
}

void CPortfolioWindow::ApplyDefaultView()
{
    const StHandle alias = vexil::GetDefaultPortfolioView();
    if (!alias.Get())
        return;
    const fs::path file = ResolveAliasToFSRef(alias.Get());
    std::error_code ec;
    // A default view whose file cannot be found leaves the built-in columns in place.
    if (file.empty() || !fs::is_regular_file(file, ec))
        return;
    // Performed directly, not through the undo stack; a failure is ignored.
    mQuietActions = true;
    try {
        CPortfolioChangeViewAction action(this, file);
        action.Redo(false);
    } catch (const std::exception&) {
    }
    // Reached after a failure too, since the handler swallows it; left set, the flag would silence
    // the alerts of later actions.
    mQuietActions = false;
}

void CPortfolioWindow::SetUpUntitled()
{
    struct DefaultColumn
    {
        int32_t kind;
        int32_t firstOption;
        int32_t secondOption;
        const char* name;
    };
    static constexpr DefaultColumn kDefaults[] = {
        {vexil::kPortfolioKindSecurityType, 2, -1, "Type"},
        {vexil::kPortfolioKindSecurityName, -1, -1, "Name"},
        {vexil::kPortfolioKindQuote, 16, 1, "Close"},
        {vexil::kPortfolioKindFileDates, 4, -1, "Records"},
    };
    for (const DefaultColumn& d : kDefaults) {
        CPortfolioColRec column(d.kind, BCFString());
        // The preferences fill the column first and the table then overrides them; -1 keeps the
        // preference. The Type column sets ints[0] to 2 and leaves ints[1] as it came.
        vexil::PortfolioColumnPrefs(column, true, mDocument->header.labels);
        if (d.firstOption >= 0)
            column.ints[0] = d.firstOption;
        if (d.secondOption >= 0)
            column.ints[1] = d.secondOption;
        column.name = LocalizedString(kPortfoliosTable, d.name);
        int32_t slot = 0;
        {
            // The lock covers the change to the document and is released before the window reacts
            // to it; the row and column edits below do the same.
            StSemaphoreLock lock(mDocument->lock);
            slot = mDocument->AddColumn(column);
        }
        AddColumnToWindow(slot);
    }
    mBrowser.SetSortProperty(kPortfolioFirstColumn);
    // The first sort key must equal the sort the list shows, since BrowserStateChanged takes a
    // difference as a new choice by the user and sorts again.
    mSheet->sortKeys.SetPrimaryKey(BBrowserSortKey{int32_t(mBrowser.GetSortOrder()), kPortfolioFirstColumn});
    RebuildSummaryRows();
}

void CPortfolioWindow::SetUpFromFile()
{
    for (int32_t slot = 1; slot < mDocument->GetColumnCount(); ++slot)
        if (mDocument->GetColumnKind(slot) != vexil::kPortfolioKindFree)
            AddColumnToWindow(slot);
    // After the columns exist, because the saved list state arranges them, and before the rows,
    // which are sorted by the keys set here.
    ApplyListLayout(mSavedState.SortKeys, mSavedState.ListUserState);
    RebuildSummaryRows();
    AddTickersToWindow(mDocument->GetRowIndexes());
    mSheet->SortRows();
    // Records that the rows already stand in the shown order, so the list keeps them as the sheet
    // sorted them.
    mBrowser.SetStoredSortOrder(int32_t(mBrowser.GetSortOrder()));
    mBrowser.Refresh();
    // The saved selection holds row numbers in written order, which are the row ids the rows get
    // when read back. It is set after sorting because the list selects by position.
    SelectRowIndexes(mSavedState.Selection);
    mBrowser.SetScrollPosition(mSavedState.ScrollPosition, 0);
    mCurrentViewRef = mSavedState.ViewRef;
    if (vexil::IsWindowPositionSet(mSavedState.Bounds))
        RestorePosition(ConstrainSize(mSavedState.Bounds), mSavedState.Zoomed != 0, GetIdealSize());
    vexil::WhenFramed(GetWindowRef(), [this] { KeepLastRowsInSight(); });
}

void CPortfolioWindow::KeepLastRowsInSight()
{
    // Narrowed to a smaller screen than the one it was saved on, the list may show its
    // horizontal scroll bar over its last rows (the Totals row among them): a window
    // that showed every row grows by the bar.
    const auto* view = qobject_cast<const QAbstractScrollArea*>(mBrowser.GetControlRef());
    const QScrollBar* bar = view != nullptr ? view->horizontalScrollBar() : nullptr;
    if (bar == nullptr || !bar->isVisibleTo(view))
        return;
    // Mode 0 returns the fitted height without resizing the window.
    const int fitted = FitHeightToRows(0);
    const int height = vexil::RectHeight(GetWindowBounds(vexil::kWindowContentRgn));
    // With a fitted height of 400 and a bar of 15, a window of 385 to 399 grows to fit. A lower
    // one did not show its last rows even without the bar, so it stays as the user left it.
    if (height < fitted && height >= fitted - bar->height())
        FitHeightToRows(kRefitAlways);
}

void CPortfolioWindow::ApplyListLayout(const BBrowserSortKeys& sortKeys, const vexil::PrefRef& listUserState)
{
    mSheet->sortKeys = sortKeys;
    mSheet->sortKeys.SetMaxKeys(CPortfolioWindowStateRec::kMaxSortKeys);
    // A stored list state brings its own sort column and direction. Without one the first sort key
    // sets them, and with no key either the list sorts by Ticker.
    if (listUserState) {
        mBrowser.SetUserState(*listUserState);
    } else if (!mSheet->sortKeys.empty()) {
        mBrowser.SetSortProperty(mSheet->sortKeys.GetColumnAt(0));
        mBrowser.SetSortOrder(!mSheet->sortKeys.IsDescendingAt(0));
    } else {
        mBrowser.SetSortProperty(kPortfolioFirstColumn);
    }
    // The list's own sort becomes the first key.
    mSheet->sortKeys.SetPrimaryKey(BBrowserSortKey{int32_t(mBrowser.GetSortOrder()), mBrowser.GetSortProperty()});
}

void CPortfolioWindow::WindowCreated()
{
    BDatePrefs::Get().AddListener(this);
    BPricePrefs::Get().AddListener(this);
    ListenToHolidays();
    for (uint32_t kind : {FourCharCode("InDB"), FourCharCode("SyDB"), FourCharCode("FBRn"), FourCharCode("DocS"),
                          FourCharCode("PtDB")})
        AddApplicationFrameworkKind(kind);
    // Placed as a new document, a new portfolio may have been made narrower to keep
    // beside the side panels: it shows its columns whole again, over the panels where
    // the screen leaves no room beside them.
    if (!mFromFile && GetWindowRef() != nullptr) {
        FitWidthToColumns();
        PlaceClearOfOpenCorners();
    }
    // Set-up itself can mark the window modified, for example through the default view, so the
    // mark is cleared last. Tickers changed while reading the file set it again, so that the
    // change can be saved.
    SetModified(false);
    if (mTickersChanged)
        SetModified(true);
}

// ---- Files

void CPortfolioWindow::ReadFromFile(BFile& file)
{
    // The document comes first and the window state second, the order in which WriteToFile writes
    // them. The state goes into a local, so a failed read leaves mSavedState untouched.
    mDocument->StreamIn(file);
    mTickersChanged = CPortfolioDocRec::ApplyTickerChanges(*mDocument);
    CPortfolioWindowStateRec state;
    state.StreamIn(file);
    mSavedState = std::move(state);
}

void CPortfolioWindow::WriteToFile(BFile& file)
{
    // Files number the rows by their place. With rows 7, 3 and 9 shown and 9 selected, order
    // becomes 7, 3, 9 and the stored selection is 3, the place of row 9.
    std::vector<int32_t> order;
    std::set<int32_t> selected;
    for (DataBrowserItemID item : mBrowser.GetSelectedItems())
        if (item >= 1 && int32_t(item) <= mSheet->GetRowCount())
            selected.insert(mSheet->rowRecs[int32_t(item - 1)].rowId);
    CPortfolioWindowStateRec state;
    for (const CPortfolioWindowRowRec& row : mSheet->rowRecs) {
        if (!vexil::IsRealPortfolioRow(row.rowId))
            continue;
        order.push_back(row.rowId);
        // Rows are read back into shown 1, 2, ... in the written order.
        if (selected.count(row.rowId) != 0)
            state.Selection.push_back(int32_t(order.size()));
    }
    mDocument->StreamOut(file, vexil::kPortfolioFileType, &order);
    // The horizontal position comes with the same call but is not stored; SetUpFromFile scrolls to
    // 0 across.
    uint32_t left = 0;
    mBrowser.GetScrollPosition(state.ScrollPosition, left);
    state.ListUserState = std::make_shared<const vexil::PrefValue>(mBrowser.GetUserState());
    state.ViewRef = mCurrentViewRef;
    state.SortKeys = mSheet->sortKeys;
    if (GetWindowRef() != nullptr) {
        // A maximised window stores the size the user gave it, and the flag.
        bool zoomed = false;
        BWindow(GetWindowRef()).GetUserStateBounds(state.Bounds, zoomed);
        state.Zoomed = zoomed ? 1 : 0;
    }
    state.StreamOut(file);
}

// ---- Events

void CPortfolioWindow::ReceiveMessage(MessageT message, int32_t size, void* parameter)
{
    // Dates and prices are drawn by the preferences: redraw when a shown column
    // shows either.
    const bool dates = message == BDatePrefs::kChangedMessage;
    if ((dates || message == BPricePrefs::kChangedMessage) && mSheet && !mTornDown) {
        bool affected = false;
        // Shown columns are a 64-bit mask with one bit for each slot, hence the bound of 64 here
        // and in the later loops that use the mask.
        for (int32_t slot = 0; slot < mDocument->GetColumnCount() && slot < 64; ++slot) {
            if ((mSheet->GetShownColumns() & vexil::PortfolioColumnBit(slot)) == 0)
                continue;
            const int32_t format = vexil::PortfolioColumnFormat(mDocument->GetColumn(slot));
            // Format 10 follows the date settings; 20, 30, 31, 40 and 50 follow the price
            // settings. A change that touches no shown column ends here too, without a redraw.
            affected = affected || (dates ? format == 10 : (format == 20 || format == 30 || format == 31 || format == 40 || format == 50));
        }
        if (affected)
            mBrowser.UpdateItems(0, nullptr);
        return;
    }
    // New holidays change the computed values and not just how they are drawn, so the columns that
    // depend on them are computed again.
    if (message == vexil::kHolidaysChangedMessage && mSheet && !mTornDown) {
        RecomputeShownColumns(vexil::PortfolioColumnsUsingHolidays(
            *mDocument, [](const BCFString& name) { return CHolidaysDB::GetHolidaysDB().HasHolidayFile(name); }));
        return;
    }
    BPrintableDocument::ReceiveMessage(message, size, parameter);
}

OSStatus CPortfolioWindow::DoWindowClosed(BCarbonEvent event)
{
    BCarbonEvent::SendSimpleToApplication(kEventPortfolioClosed);
    // Stops the timer and the engine before the base class closes the window.
    TearDown();
    return BPrintableDocument::DoWindowClosed(event);
}

OSStatus CPortfolioWindow::DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind)
{
    if (vexil::IsPortfolioDocumentEvent(kind) && !mTornDown) {
        // A custom indicator or trading system a column names may have changed.
        mComputer->DropDocumentCache();
        // Comes after the cache is dropped, or the cells could be computed from the old
        // definitions again.
        RecomputeShownColumns(ColumnsForDocumentEvent(event, kind));
    }
    // The event can report the save of another document; the pointer test picks this window's own.
    if (kind == kEventDocumentSaved && event.GetPtrParam(kEventParamDocument) == this) {
        // A new untitled portfolio proposes the folder of the last one saved.
        if (const auto* saved = static_cast<const fs::path*>(event.GetPtrParam(kEventParamDirectObject)))
            ClassData().lastSaved = StHandle(vexil::NewAliasRecordHandle(*saved), false);
    }
    if ((kind == FourCharCode("FBRn") || kind == FourCharCode("PtDB")) && !IsUntitled()) {
        // Gone: an unmodified window closes, a modified one stays open untitled.
        UpdateFromAlias();
    }
    // Reported as not handled, so that the event goes on to other listeners.
    return eventNotHandledErr;
}

OSStatus CPortfolioWindow::DoBrowserGetItemData(ControlRef, uint32_t item, uint32_t property, void* itemData)
{
    auto* data = static_cast<DataBrowserItemData*>(itemData);
    if (data == nullptr || item == 0)
        return eventNotHandledErr;
    // List items start at 1 and sheet rows at 0; item 0 stands for no row and was refused above.
    data->SetText(mSheet->GetCellText(int32_t(item) - 1, SlotOf(property)).text);
    return 0;
}

OSStatus CPortfolioWindow::DoBrowserDrawItem(ControlRef, uint32_t item, uint32_t property, uint32_t itemState,
                                             const Rect& cell)
{
    QPainter* painter = BBrowser::GetCurrentDrawContext();
    if (painter == nullptr || item == 0)
        return eventNotHandledErr;
    const int32_t position = int32_t(item) - 1;
    static const RGBColor kRed{45000, 0, 0};
    static const RGBColor kSummaryBackground{0xE290, 0xE290, 0xEE48};
    // The position is checked first because rowRecs is indexed by it; an item past the end is
    // drawn as an ordinary row.
    const bool summary =
        position < mSheet->GetRowCount() && !vexil::IsRealPortfolioRow(mSheet->rowRecs[position].rowId);
    const PortfolioCellText text = mSheet->IsBlankSummaryRow(position) ? PortfolioCellText{}
                                                                       : mSheet->GetCellText(position, SlotOf(property));
    vexil::TextCell request;
    request.list = &mBrowser;
    request.info = &mDrawInfo;
    request.text = text.text;
    request.cell = cell;
    request.item = item;
    request.column = property;
    request.state = DataBrowserItemState(itemState);
    request.alignment = vexil::kCellAlignFromHeader;
    request.textColor = text.red ? &kRed : nullptr;
    request.background = summary ? &kSummaryBackground : nullptr;
    static constexpr Rect kTextPadding{0, kCellTextPadding, 0, -kCellTextPadding};
    request.textInset = &kTextPadding;
    DrawTextCell(*painter, request);
    // Each cell draws the line along its own top, and side by side they form one rule above the
    // summary row.
    if (summary && !mSheet->IsBlankSummaryRow(position)) {
        painter->setPen(Qt::black);
        painter->drawLine(cell.left, cell.top, cell.right, cell.top);
    }
    return 0;
}

OSStatus CPortfolioWindow::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    switch (code) {
    case kDataBrowserSelectionSetChanged: {
        // Summary rows are never selected.
        std::vector<DataBrowserItemID> summaries;
        for (DataBrowserItemID id : mBrowser.GetSelectedItems())
            if (id >= 1 && int32_t(id) <= mSheet->GetRowCount()
                && !vexil::IsRealPortfolioRow(mSheet->rowRecs[int32_t(id - 1)].rowId))
                summaries.push_back(id);
        // Deselecting may bring this notification again; that time no summary row is selected, so
        // it ends there.
        if (!summaries.empty())
            mBrowser.DeselectItems(int32_t(summaries.size()), summaries.data());
        UpdateSelectionText();
        UpdateToolbarButtons();
        return 0;
    }
    case kDataBrowserItemDoubleClicked:
        EditTradeData();
        return 0;
    case kDataBrowserUserStateChanged:
        BrowserStateChanged(false);
        return 0;
    default:
        return BPrintableDocument::DoBrowserNotification(code, browser, item);
    }
}

// ---- What the window shows

void CPortfolioWindow::AddListColumn(int32_t slot)
{
    const uint32_t property = kPortfolioFirstColumn + uint32_t(slot);
    DataBrowserTableViewColumnIndex position = 0;
    // A column already in the list is left alone, so adding one twice changes nothing.
    if (mBrowser.GetColumnPosition(property, position) == noErr)
        return;
    const CPortfolioColRec& column = mDocument->GetColumn(slot);
    DataBrowserListViewColumnDesc desc;
    desc.propertyDesc.propertyID = property;
    desc.propertyDesc.propertyType = kDataBrowserCustomType;
    desc.headerBtnDesc.minimumWidth = 30;
    desc.headerBtnDesc.maximumWidth = 600;
    desc.headerBtnDesc.justification = AlignmentOfFormat(vexil::PortfolioColumnFormat(column));
    mBrowser.AddColumn(desc, 99);
    mBrowser.SetColumnTitle(property, column.name);
    mBrowser.SetNamedColumnWidth(property, DefaultColumnWidth(slot));
}

uint16_t CPortfolioWindow::DefaultColumnWidth(int32_t slot) const
{
    const CPortfolioColRec& column = mDocument->GetColumn(slot);
    // Measured in the font the header draws the title in, with room for the label's
    // margins and the sort mark, so that no title is cut.
    const QWidget* list = mBrowser.GetControlRef();
    const QFont font = list != nullptr ? list->font() : QFont();
    // A title 40 wide needs 40 + 8 + 18 = 66, less than the 70 of format 1, so 70 wins; a title of
    // 100 needs 126 and gets it in a column of format 10, whose minimum is 83.
    const int measured = QFontMetrics(font).horizontalAdvance(QString::fromStdString(column.name.ToUTF8())) +
                         2 * kCellTextPadding + kSortMarkRoom;
    return uint16_t(std::max<int>(measured, MinimumWidthOfFormat(vexil::PortfolioColumnFormat(column))));
}

void CPortfolioWindow::AddColumnToWindow(int32_t slot)
{
    // The document must already hold the column in this slot: the list takes title and width from
    // it, and the sheet has its cells computed.
    AddListColumn(slot);
    mSheet->ShowColumn(slot);
    ShowRecalcStatus(vexil::kPortfolioStatusRecalculating);
}

void CPortfolioWindow::AddTickersToWindow(const std::vector<int32_t>& indexes)
{
    mSheet->AddRows(indexes);
    // With no new rows or no shown columns there is nothing to compute, and the status stays as it
    // was.
    if (!indexes.empty() && mSheet->GetShownColumns() != 0)
        ShowRecalcStatus(vexil::kPortfolioStatusRecalculating);
}

void CPortfolioWindow::RebuildSummaryRows()
{
    mSheet->RebuildSummaryRows();
    mBrowser.Refresh();
}

void CPortfolioWindow::SelectRowIndexes(const std::vector<int32_t>& indexes)
{
    // Turns row ids into list items: the row with id 12 standing third is item 3. The rows must be
    // in their final order beforehand. With no match the present selection stays, so callers that
    // want it gone clear it first.
    const std::set<int32_t> wanted(indexes.begin(), indexes.end());
    std::vector<DataBrowserItemID> items;
    for (int32_t i = 0; i < mSheet->GetRowCount(); ++i)
        if (wanted.count(mSheet->rowRecs[i].rowId) != 0)
            items.push_back(DataBrowserItemID(i + 1));
    if (!items.empty())
        mBrowser.SetSelectedItems(int32_t(items.size()), items.data(), false);
}

void CPortfolioWindow::RefreshBrowser()
{
    // The list selects by position, and sorting moves the rows, so the selection is remembered
    // before the sort and put back after it. Callers that want other rows selected must select
    // them after this call.
    TBrowserState<CPortfolioWindowRowRec> state = mBrowser.GetSelectionState();
    mSheet->SortRows();
    mBrowser.SetStoredSortOrder(int32_t(mBrowser.GetSortOrder()));
    mBrowser.Refresh();
    mBrowser.SelectItem(kDataBrowserNoItem, false);
    mBrowser.SetSelectionState(state);
    // Rows come and go: the Dizaz Evidu button shows whether there are any.
    UpdateToolbarButtons();
    SendPortfolioChanged();
}

void CPortfolioWindow::SendPortfolioChanged()
{
    ++mPortfolioEvents;
    BCarbonEvent::SendToApplicationWithParam(kEventPortfolioChanged, this);
}

void CPortfolioWindow::ApplyStatus(const std::optional<PortfolioStatusDisplay>& display)
{
    if (!display.has_value() || GetWindowRef() == nullptr)
        return;
    mStatusShown = display->text;
    mBusyShown = display->busy;
    mStatusText.SetText(display->text);
    // While busy, the text moves from 13 to 33 to make room for the arrows at 11.
    mStatusText.SetLeft(display->busy ? 33 : 13);
    // Out of sight while idle.
    mBusyArrows.SetLeft(display->busy ? 11 : -30);
    mBusyArrows.SetVisible(display->busy, true);
}

void CPortfolioWindow::ShowRecalcStatus(int32_t status)
{
    mSheet->ShowRecalcStatus(status);
    ApplyStatus(mSheet->TakeStatusDisplay());
}

void CPortfolioWindow::UpdateSelectionText()
{
    int32_t selected = 0;
    for (DataBrowserItemID id : mBrowser.GetSelectedItems())
        if (id >= 1 && int32_t(id) <= mSheet->GetRowCount() &&
            vexil::IsRealPortfolioRow(mSheet->rowRecs[int32_t(id - 1)].rowId))
            ++selected;
    mSelectionText.SetText(GetSelectionCountText(mSheet->CountRealRows(), selected));
}

void CPortfolioWindow::BrowserStateChanged(bool force)
{
    const BBrowserSortKey shown{int32_t(mBrowser.GetSortOrder()), mBrowser.GetSortProperty()};
    // The notification also comes for other changes to the list's layout, which just mark the
    // window modified. SwapView forces the sort because ApplyListLayout has already made the first
    // key equal to the shown one.
    if (force || shown != mSheet->sortKeys.GetKeyAt(0)) {
        mSheet->sortKeys.SetPrimaryKey(shown);
        // The header's click sorted the list by the order the window last stored; the
        // list follows the window's rows again once its order is stored, so the summary
        // rows and blank cells stay last whichever way the column is sorted.
        mBrowser.SetSortProperty(0);
        RefreshBrowser();
        mBrowser.SetSortProperty(shown.column);
    }
    SetModified(true);
}

void CPortfolioWindow::TimerFired(TTimer<CPortfolioWindow>& timer)
{
    // Parked while the tick works, so that it cannot run inside itself; rearmed at the end unless
    // the window was torn down meanwhile.
    timer.SetNextFireTime(-1);
    try {
        RecomputeAtDateChange();
        DrainCellEngineResponses();
    } catch (const std::exception& e) {
        // One failed tick must not stop the window.
        LogMessage(BCFString::FromUTF8(std::string("Portfolio window: ") + e.what()), false);
    }
    if (!mTornDown)
        timer.SetNextFireTime(kDrainInterval);
}

void CPortfolioWindow::RecomputeAtDateChange()
{
    BDate today;
    today.SetToToday();
    const uint32_t day = today.GetSeconds();
    // While mShownDay is 0 the day is just noted; later ticks act when it differs, as after
    // midnight in a window left open.
    if (mShownDay != 0 && day != mShownDay)
        RecomputeShownColumns(vexil::PortfolioColumnsUsingToday(*mDocument));
    mShownDay = day;
}

void CPortfolioWindow::DrainCellEngineResponses()
{
    if (mTornDown)
        return;
    // Taken before the drain, which may sort the rows and so move the selected ones.
    TBrowserState<CPortfolioWindowRowRec> state = mBrowser.GetSelectionState();
    const PortfolioDrainResult result = mSheet->DrainCellEngineResponses();
    ApplyStatus(mSheet->TakeStatusDisplay());
    std::vector<int32_t> touched;
    // The swap empties the sheet's list even when the drain turns out quiet, so the next drain
    // starts with none.
    touched.swap(mSheet->touchedRows);
    if (result.Quiet())
        return;
    if (result.sorted) {
        mBrowser.SelectItem(kDataBrowserNoItem, false);
        mBrowser.SetSelectionState(state);
        mBrowser.UpdateItems(0, nullptr);
    } else {
        // Only the rows that changed, and the summary rows.
        std::vector<DataBrowserItemID> items;
        // With rows 5, 8, 2 and a Totals row, of which 8 was touched, items 2 and 4 are redrawn.
        // Summary rows are included because their values depend on the others.
        const std::set<int32_t> ids(touched.begin(), touched.end());
        for (int32_t i = 0; i < mSheet->GetRowCount(); ++i)
            if (ids.count(mSheet->rowRecs[i].rowId) != 0 || !vexil::IsRealPortfolioRow(mSheet->rowRecs[i].rowId))
                items.push_back(DataBrowserItemID(i + 1));
        if (!items.empty())
            mBrowser.UpdateItems(int32_t(items.size()), items.data());
    }
    SendPortfolioChanged();
}

BCFString CPortfolioWindow::GetRowsAsText() const
{
    std::vector<int32_t> ids;
    for (const CPortfolioWindowRowRec& row : mSheet->rowRecs)
        if (vexil::IsRealPortfolioRow(row.rowId))
            ids.push_back(row.rowId);
    return MakeRowsText(ids, false, true);
}

BCFString CPortfolioWindow::MakeRowsText(const std::vector<int32_t>& rowIds, bool tickersOnly, bool withHeadings) const
{
    // Columns follow the list's order from left to right, which the user may have changed, and not
    // the slot order.
    std::vector<int32_t> shown;
    const int32_t columns = int32_t(mBrowser.GetColumnCount());
    for (int32_t i = 0; i < columns; ++i)
        shown.push_back(SlotOf(mBrowser.GetColumnProperty(i)));
    // Rows come out in shown order, whatever the order of rowIds: ids 9 and 4, with 4 shown above
    // 9, give 4 first.
    const std::set<int32_t> wanted(rowIds.begin(), rowIds.end());
    std::string text;
    const auto line = [&](int32_t position) {
        for (size_t c = 0; c < shown.size(); ++c) {
            if (c != 0)
                text += '\t';
            text += mSheet->GetCellText(position, shown[c]).text.ToUTF8();
        }
        text += vexil::kLineEnd;
    };
    if (withHeadings) {
        for (size_t c = 0; c < shown.size(); ++c) {
            if (c != 0)
                text += '\t';
            text += mDocument->GetColumn(shown[c]).name.ToUTF8();
        }
        // One line end closes the headings and the next leaves an empty line under them; the
        // summary rows at the end are set off by an empty line as well.
        text += vexil::kLineEnd;
        text += vexil::kLineEnd;
    }
    for (int32_t i = 0; i < mSheet->GetRowCount(); ++i) {
        const int32_t id = mSheet->rowRecs[i].rowId;
        if (!vexil::IsRealPortfolioRow(id) || wanted.count(id) == 0)
            continue;
        if (tickersOnly) {
            // Ticker and type come from the document, so they are written even if their columns
            // are not shown.
            const CPortfolioRowRec* row = mDocument->GetRow(id);
            if (row != nullptr)
                text += row->ticker.GetTicker().ToUTF8() + '\t' + CSecurityType::GetSecTypeName(row->ticker.GetSecType(), false, false, false).ToUTF8() + vexil::kLineEnd;
        } else {
            line(i);
        }
    }
    if (withHeadings) {
        text += vexil::kLineEnd;
        for (int32_t i = 0; i < mSheet->GetRowCount(); ++i)
            if (!vexil::IsRealPortfolioRow(mSheet->rowRecs[i].rowId))
                line(i);
    }
    return BCFString::FromUTF8(text);
}

// ---- Edits

int16_t CPortfolioWindow::FitWidthToColumns()
{
    // The list's frame and vertical scroll bar beside its columns.
    constexpr int16_t kBesideColumns = 18;
    if (GetWindowRef() == nullptr)
        return 0;
    // The limits stay the window's own: a user may still make it wider or narrower,
    // and a saved portfolio's bounds come back as they were.
    return FitWindowToBrowserWidth(mBrowser, kRefitAlways, false, 0, kBesideColumns);
}

int16_t CPortfolioWindow::FitHeightToRows(int16_t mode)
{
    // Room for the buttons above the list and the status line below it.
    constexpr int16_t kAroundList = 113;
    QWidget* window = GetWindowRef();
    if (window == nullptr)
        return 0;
    // Until the window manager has framed the window, the window reads back its
    // frame's rectangle as its content and is laid out at that size, not the one its
    // user will see: the refit waits for the frame, once for any number of edits.
    if (mode != 0 && vexil::IsFramePending(window)) {
        // The flag keeps one refit waiting for many edits. It is cleared before that refit so that
        // a later wait can be set up again. The call with mode 0 below passes this branch and just
        // gives the height for now.
        if (!mRefitWhenFramed) {
            mRefitWhenFramed = true;
            vexil::WhenFramed(window, [this] {
                mRefitWhenFramed = false;
                FitHeightToRows(kRefitAlways);
            });
        }
        return FitHeightToRows(0);
    }
    // What stands around the rows as the window is laid out now: the list's header
    // and frame, and its horizontal scroll bar while the columns are wider than the
    // window, which would otherwise hide the last row (the Totals row) in part.
    int16_t around = kAroundList;
    // A window 500 high with a viewport of 370 has 130 around its rows, more than the usual 113,
    // so 130 is used and the last row stays whole.
    if (const auto* view = qobject_cast<const QAbstractScrollArea*>(mBrowser.GetControlRef()))
        around = int16_t(std::max<int>(around, window->height() - view->viewport()->height()));
    // No maximum height: a window the user made taller, or one whose saved
    // bounds come back, keeps that room.
    return SnapHeightToBrowserRows(mBrowser, around, mode, false);
}

std::vector<int32_t> CPortfolioWindow::AddRowsToWindow(const std::vector<CTickerID>& tickers,
                                                       const std::vector<int32_t>* rowIds)
{
    // Asked before the rows go in: rows added to an empty portfolio are not selected, while later
    // ones replace the selection.
    const bool hadRows = mSheet->CountRealRows() != 0;
    std::vector<int32_t> indexes;
    {
        StSemaphoreLock lock(mDocument->lock);
        if (rowIds == nullptr) {
            mDocument->AddTickers(tickers, &indexes);
        } else {
            // A redo gives each ticker its earlier id, so rowIds must have one entry for each
            // ticker, in the same order. Later undo steps find the rows by these ids.
            std::vector<CPortfolioRowRec> rows(tickers.size());
            for (size_t i = 0; i < tickers.size(); ++i)
                rows[i].ticker = tickers[i];
            mDocument->RestoreRows(std::move(rows), *rowIds);
            indexes = *rowIds;
        }
    }
    AddTickersToWindow(indexes);
    RefreshBrowser();
    if (hadRows) {
        mBrowser.SelectItem(kDataBrowserNoItem, false);
        SelectRowIndexes(indexes);
    }
    UpdateSelectionText();
    FitHeightToRows(kRefitAlways);
    SetModified(true);
    return indexes;
}

void CPortfolioWindow::RemoveRowsFromWindow(const std::vector<int32_t>& rowIds,
                                            TBrowserState<CPortfolioWindowRowRec>* selection)
{
    DeleteRowsFromWindow(rowIds);
    if (selection != nullptr) {
        mBrowser.SetSelectionState(*selection);
        UpdateSelectionText();
    }
}

void CPortfolioWindow::DeleteRowsFromWindow(const std::vector<int32_t>& rowIds)
{
    {
        StSemaphoreLock lock(mDocument->lock);
        mDocument->RemoveRows(rowIds);
    }
    mSheet->RemoveRows(rowIds);
    RefreshBrowser();
    mBrowser.SelectItem(kDataBrowserNoItem, false);
    UpdateSelectionText();
    FitHeightToRows(kRefitAlways);
    // The subscription is replaced by the tickers still in the document. Dropping just the removed
    // rows' tickers would cut off another row that holds the same one.
    BVector<CTickerID> tickers(1);
    for (const CTickerID& ticker : mDocument->GetTickers())
        tickers.push_back(ticker);
    if (mSheet->GetSubscriber() != 0)
        QuotesDBEvents::GetQuotesDBEvents().SetSubscriberTickers(mSheet->GetSubscriber(), tickers);
    SetModified(true);
}

void CPortfolioWindow::RestoreRowsToWindow(std::vector<int32_t>& rowIds, BStream& rows)
{
    // Serves two cases: with no ids the document chooses them, and they are handed back in rowIds
    // for later undo and redo; with ids the rows return to exactly those. The caller must have
    // rewound the stream.
    std::vector<int32_t> indexes = rowIds;
    {
        StSemaphoreLock lock(mDocument->lock);
        if (rowIds.empty())
            mDocument->ReadRows(rows, &indexes);
        else
            mDocument->ReadRowsAt(rows, rowIds);
    }
    rowIds = indexes;
    // The rows listen to quote changes under their stored identities.
    AddTickersToWindow(indexes);
    RefreshBrowser();
    mBrowser.SelectItem(kDataBrowserNoItem, false);
    SelectRowIndexes(indexes);
    UpdateSelectionText();
    FitHeightToRows(kRefitAlways);
    SetModified(true);
}

std::vector<int32_t> CPortfolioWindow::GetSelectedRowIDs() const
{
    std::vector<DataBrowserItemID> items = mBrowser.GetSelectedItems();
    // Items are positions, so sorting them gives the ids in shown order, whatever order the list
    // reports them in.
    std::sort(items.begin(), items.end());
    std::vector<int32_t> ids;
    for (DataBrowserItemID item : items)
        if (item >= 1 && int32_t(item) <= mSheet->GetRowCount() &&
            vexil::IsRealPortfolioRow(mSheet->rowRecs[int32_t(item - 1)].rowId))
            ids.push_back(mSheet->rowRecs[int32_t(item - 1)].rowId);
    return ids;
}

void CPortfolioWindow::CopyRows(const std::vector<int32_t>& rowIds)
{
    // Two forms go to the clipboard: tabbed text for other programs, and the rows' own bytes with
    // trade data, which CPortfolioPasteAction prefers when it finds them.
    PutScrapText(MakeRowsText(rowIds, false, false));
    BVectorStream stream;
    mDocument->WriteRows(stream, rowIds);
    const BVector<char>& bytes = stream.GetData();
    PutScrapFlavor(kPortfolioRowsFlavor, bytes.GetCount(), bytes.data(), false);
}

void CPortfolioWindow::AddColumnToWindow(const CPortfolioColRec& column, int32_t& slot, const vexil::PrefRef& listState,
                                         bool newColumn)
{
    {
        StSemaphoreLock lock(mDocument->lock);
        // A new column gets its slot from the document and reports it back in slot; otherwise the
        // column goes into the slot the caller names, as an undo needs. The checks throw before
        // the list has changed.
        if (newColumn) {
            BException::ThrowIfTrue(mDocument->columnsInUse >= vexil::kPortfolioMaxColumnSlots,
                                    vexil::kNoFreeColumnError);
            slot = mDocument->AddColumn(column);
        } else {
            // Slot 12 with 10 slots present grows them to 13. A slot already in use is refused and
            // not overwritten.
            if (slot >= mDocument->GetColumnCount())
                mDocument->ResizeColumns(slot + 1);
            BException::ThrowIfTrue(!mDocument->AddColumnAt(column, slot), vexil::kColumnSlotTakenError);
        }
    }
    // Added to the list first, because the stored state applied next has to find the column there.
    AddColumnToWindow(slot);
    if (listState)
        mBrowser.SetUserState(*listState);
    mSheet->ResetSummaryCells(vexil::PortfolioColumnBit(slot));
    RefreshBrowser();
    SetModified(true);
    FitWidthToColumns();
}

void CPortfolioWindow::RemoveColumnFromWindow(int32_t slot, vexil::PrefRef& listState)
{
    const uint32_t property = kPortfolioFirstColumn + uint32_t(slot);
    // Taken before the column goes, so that undo can bring the list layout back as it was.
    listState = std::make_shared<const vexil::PrefValue>(mBrowser.GetUserState());
    mBrowser.RemoveColumn(property);
    mSheet->HideColumn(slot);
    // The column's results still under way are dropped.
    mSheet->columnStamps[size_t(slot)] = ~uint64_t(0);
    {
        StSemaphoreLock lock(mDocument->lock);
        mDocument->RemoveColumn(slot);
    }
    // A sort key for a missing column must not remain; with no key left the rows sort by Ticker,
    // ascending.
    if (mSheet->sortKeys.FindColumn(property) >= 0) {
        mSheet->sortKeys.Remove(mSheet->sortKeys.FindColumn(property));
        if (mSheet->sortKeys.empty())
            mSheet->sortKeys.SetPrimaryKey(BBrowserSortKey{vexil::kBrowserSortAscending, kPortfolioFirstColumn});
    }
    RefreshBrowser();
    SetModified(true);
    FitWidthToColumns();
}

bool CPortfolioWindow::EditColumn(int32_t slot, const CPortfolioColRec& column)
{
    // An edit that changes nothing would leave an entry whose Redo fails later.
    if (mDocument->GetColumn(slot).IsSameComputation(column, false))
        return false;
    // An edit that failed leaves the undo index where it was, and that is how success is told
    // below.
    const int32_t before = GetUndoIndex();
    AddAction(new CPortfolioEditColumnAction(this, slot, column), false, false);
    return GetUndoIndex() != before;
}

void CPortfolioWindow::ApplyColumnEdit(int32_t slot, const CPortfolioColRec& previous, const CPortfolioColRec& next,
                                       uint16_t previousWidth, bool backwards)
{
    SetModified(true);
    const uint32_t property = kPortfolioFirstColumn + uint32_t(slot);
    // The document must already hold this column, as DefaultColumnWidth reads it from there. A
    // change of name alone needs just the new title; the cells are computed again when the
    // computation differs.
    const CPortfolioColRec& shown = backwards ? previous : next;
    if (!previous.name.IsEqual(next.name, false))
        mBrowser.SetColumnTitle(property, shown.name);
    if (!previous.IsSameComputation(next, true)) {
        // Undo returns to the width the column had before; a forward edit takes the width that
        // fits the new format and title.
        const uint16_t width = DefaultColumnWidth(slot);
        if (backwards)
            mBrowser.SetNamedColumnWidth(property, previousWidth);
        else if (width != previousWidth)
            mBrowser.SetNamedColumnWidth(property, width);
        // Numbers read right and texts left, whatever the column showed before.
        DataBrowserListViewHeaderDesc header;
        if (mBrowser.GetHeaderDesc(property, header) == noErr) {
            header.justification = AlignmentOfFormat(vexil::PortfolioColumnFormat(shown));
            mBrowser.SetHeaderDesc(property, header);
        }
        // Cleared, stamped and computed again; earlier results are dropped.
        mSheet->ShowColumn(slot);
        ShowRecalcStatus(vexil::kPortfolioStatusRecalculating);
        FitWidthToColumns();
    }
    mBrowser.UpdateItems(0, nullptr);
}

// Puts header in place of other, the one in force until now; a call with the two exchanged takes
// the change back.
void CPortfolioWindow::ApplyHeader(const CPortfolioHeaderRec& header, const CPortfolioHeaderRec& other)
{
    {
        StSemaphoreLock lock(mDocument->lock);
        mDocument->header = header;
    }
    SetModified(true);
    TBrowserState<CPortfolioWindowRowRec> state = mBrowser.GetSelectionState();
    // Switching a summary row changes the number of rows and so the height; other settings, such
    // as decimals, need just the redraw at the end.
    if (header.showTotalsRow != other.showTotalsRow || header.showAveragesRow != other.showAveragesRow) {
        RebuildSummaryRows();
        mSheet->ComputeSummaryCells(mSheet->GetShownColumns(), false);
        FitHeightToRows(kRefitAlways);
    }
    // A renamed custom trade-data field renames the shown columns of that field.
    const uint64_t retitled = vexil::PortfolioColumnsRetitledByLabels(*mDocument, other.labels, header.labels)
                              & mSheet->GetShownColumns();
    for (int32_t slot = 0; slot < mDocument->GetColumnCount() && slot < 64; ++slot)
        if ((retitled & vexil::PortfolioColumnBit(slot)) != 0)
            mBrowser.SetColumnTitle(
                kPortfolioFirstColumn + uint32_t(slot),
                header.labels[size_t(vexil::PortfolioCustomTradeLabel(mDocument->GetColumn(slot)))]);
    mBrowser.SelectItem(kDataBrowserNoItem, false);
    mBrowser.SetSelectionState(state);
    mBrowser.UpdateItems(0, nullptr);
}

void CPortfolioWindow::RefreshTradeDependentCells(int32_t rowId)
{
    SetModified(true);
    // If slots 2 and 5 use trade data and 5 is not shown, the cell of slot 2 is computed, and for
    // this row alone.
    uint64_t columns = 0;
    for (int32_t slot = 0; slot < mDocument->GetColumnCount() && slot < 64; ++slot)
        if (vexil::PortfolioKindUsesTradeData(mDocument->GetColumnKind(slot)))
            columns |= vexil::PortfolioColumnBit(slot);
    mSheet->RecomputeRow(rowId, columns & mSheet->GetShownColumns());
    ApplyStatus(mSheet->TakeStatusDisplay());
    mBrowser.SelectItem(kDataBrowserNoItem, false);
    SelectRowIndexes({rowId});
    UpdateSelectionText();
    mBrowser.UpdateItems(0, nullptr);
}

void CPortfolioWindow::SwapView(PortfolioViewSnapshot& snapshot)
{
    TBrowserState<CPortfolioWindowRowRec> state = mBrowser.GetSelectionState();
    // The present view is handed back in snapshot at the end, so a second call with the same
    // snapshot reverses the first; undo and redo can share it.
    PortfolioViewSnapshot present;
    present.header = mDocument->header;
    present.columns = mDocument->columns;
    present.listUserState = std::make_shared<const vexil::PrefValue>(mBrowser.GetUserState());
    present.viewRef = mCurrentViewRef;
    present.sortKeys = mSheet->sortKeys;
    SetModified(true);
    for (int32_t slot = 0; slot < int32_t(present.columns.size()) && slot < 64; ++slot) {
        if (present.columns[size_t(slot)].kind == vexil::kPortfolioKindFree)
            continue;
        mBrowser.RemoveColumn(kPortfolioFirstColumn + uint32_t(slot));
        mSheet->HideColumn(slot);
        // The highest stamp makes results still under way for the old column miss, since its slot
        // may soon hold another.
        mSheet->columnStamps[size_t(slot)] = ~uint64_t(0);
    }
    {
        StSemaphoreLock lock(mDocument->lock);
        mDocument->header = snapshot.header;
        mDocument->columns = snapshot.columns;
        // columnsInUse is a count kept beside the columns and must be made anew, as
        // AddColumnToWindow checks it against the limit.
        mDocument->columnsInUse = int32_t(std::count_if(snapshot.columns.begin(), snapshot.columns.end(),
                                                        [](const CPortfolioColRec& c) { return c.kind != 0; }));
    }
    for (int32_t slot = 0; slot < int32_t(snapshot.columns.size()) && slot < 64; ++slot)
        if (snapshot.columns[size_t(slot)].kind != vexil::kPortfolioKindFree)
            AddColumnToWindow(slot);
    // The list's columns must be back before the stored layout is applied to them.
    ApplyListLayout(snapshot.sortKeys, snapshot.listUserState);
    mCurrentViewRef = snapshot.viewRef;
    RebuildSummaryRows();
    // The view's sort key is the list's shown one already: the rows are sorted by it
    // again, the summary rows last.
    BrowserStateChanged(true);
    mBrowser.SelectItem(kDataBrowserNoItem, false);
    mBrowser.SetSelectionState(state);
    UpdateSelectionText();
    FitHeightToRows(kRefitAlways);
    FitWidthToColumns();
    // Comes last, because the steps above still read from snapshot.
    snapshot = std::move(present);
}

void CPortfolioWindow::SaveView(const BCFString& name, const fs::path& folder)
{
    // Made again if it went missing, closed to other users as at start-up; a folder
    // that cannot be made fails the save below, which says so.
    std::error_code ec;
    vexil::MakeFolders(folder, ec);
    BFile file(folder, name, FourCharCode("VXLa"), vexil::kPortfolioViewFileType);
    const vexil::PrefRef listState = std::make_shared<const vexil::PrefValue>(mBrowser.GetUserState());
    vexil::StSafeSave::Save(file,
                            [&](BStream& out) { WritePortfolioView(out, *mDocument, listState, mSheet->sortKeys); });
    // Reached when the save did not throw, so after a failed one the window keeps its earlier view
    // reference.
    mCurrentViewRef.SetFromFSRef(folder / name.ToUTF8(), GetDataFolders().views);
}

void CPortfolioWindow::ReportPortfolioActionError(int32_t code, const BException& error)
{
    // Set while the default view is applied to a new window: a failure there brings neither beep
    // nor alert.
    if (mQuietActions)
        return;
    const char* message = nullptr;
    // Codes without a text of their own show the error's message as the heading; the others show
    // it as the detail under their text.
    switch (code) {
    case vexil::kPortfolioRemoveRowsFailed: message = "Failed to remove the specified row(s)."; break;
    case vexil::kPortfolioTradeDataFailed: message = "Failed to edit the trade data."; break;
    case vexil::kPortfolioEditFailed: message = "Failed to edit the Portfolio."; break;
    case vexil::kPortfolioAddColumnFailed: message = "Failed to add the column to the Portfolio."; break;
    case vexil::kPortfolioRemoveColumnFailed: message = "Failed to remove the specified column."; break;
    case vexil::kPortfolioViewFailed: message = "Failed to change Views."; break;
    default: break;
    }
    if (code == vexil::kPortfolioBeepOnly) {
        vexil::Beep();
        return;
    }
    const BCFString detail = GetErrorMessage(error);
    mLastActionError = message != nullptr ? LocalizedString(kPortfoliosTable, message) : detail;
    // One alert at a time: another failure meanwhile only beeps.
    if (IsSheetPending() || GetWindowRef() == nullptr)
        vexil::Beep();
    else
        ShowAlertSheet(mLastActionError, message != nullptr ? detail : BCFString(), int32_t(code), false);
}
