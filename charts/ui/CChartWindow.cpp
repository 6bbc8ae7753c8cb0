/*
 * Runs a document window that shows the charts of one suite in a layout of cells. The openers fill
 * mSuite from a ticker or a file before the window is opened, and a timer then watches the quote
 * database. mSuite holds the contents, the layout and the chart views; it calls back into
 * MakeChart and DisposeChart when a chart has to come or go, and LayoutCells gives the views their
 * frames. Saving records what each cell shows so that BuildCells can restore it, and closing stops
 * the timer before the charts are removed.
 */
#include "charts/ui/CChartWindow.h"

#include "app/ui/CSaveAsDialog.h"
#include "app/ui/DocumentOpeners.h"
#include "charts/CChartWindowPrefs.h"
#include "charts/ChartWindowLayouts.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindowChart.h"
#include "foundation/AliasRecord.h"
#include "quotes/CBatchTickerSelectionRec.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/BVectorStream.h"
#include "foundation/MainLoop.h"
#include "quotes/QuotesDBEvents.h"
#include "quotes/CDataFoldersRec.h"
#include "systemtest/SystemTestChartOpener.h"
#include "ui/BCarbonEvent.h"
#include "ui/BImageButtonView.h"
#include "ui/BSegmentedControl.h"
#include "ui/BSplitterView.h"
#include "ui/BStaticText.h"
#include "ui/BToolbarHeaderView.h"
#include "ui/BToolbarItemView.h"
#include "ui/BWindow.h"
#include "ui/BWindowPlacement.h"
#include "ui/PrintToolkit.h"
#include "ui/TVectorBrowser.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Counted from the end of one check to the start of the next, since the timer is re-armed only
// when a check is over.
constexpr EventTimerInterval kRefreshInterval = 0.2;

// A private copy of a block the suite keeps, read from its start.
BVectorStream CopyOf(const BVectorStream& block)
{
    BVectorStream copy;
    copy.SetData(block.GetData());
    return copy;
}

// The database's tickers without a window: the host's own reading of them.
struct DatabaseTickers : ChartSuiteHost
{
    std::shared_ptr<ChartSuiteChart> MakeChart(const ChartSource&) override { BException::Throw(-1); }
};

} // namespace

// Only a reference to this half-built window is handed over, so that the suite can call the window
// back for its charts later.
CChartWindow::CChartWindow() : mSuite(*this) {}

CChartWindow::~CChartWindow()
{
    StopFollowingQuotes();
}

// Does nothing while a timer is running, so a second call adds neither a timer nor a subscription.
void CChartWindow::StartFollowingQuotes()
{
    if (mRefreshTimer != 0)
        return;
    // No tickers: only the database-wide change bits matter here.
    mQuoteSubscriberId = QuotesDBEvents::GetQuotesDBEvents().NewSubscriberID();
    // Fires at once and then not again by itself: the interval is endless, and RefreshTimerFired
    // sets each following time. Slow checks therefore cannot pile up.
    mRefreshTimer = vexil::GetMainLoop().InstallTimer(0, kEventDurationForever, [this] { RefreshTimerFired(); });
}

// Called on closing and again from the destructor. Setting both ids to 0 makes the second call
// harmless, and the timer goes first so that no check runs with a dead subscription.
void CChartWindow::StopFollowingQuotes()
{
    if (mRefreshTimer != 0)
        vexil::GetMainLoop().RemoveTimer(mRefreshTimer);
    mRefreshTimer = 0;
    if (mQuoteSubscriberId != 0)
        QuotesDBEvents::GetQuotesDBEvents().Unsubscribe(mQuoteSubscriberId);
    mQuoteSubscriberId = 0;
}

// Takes the change bits gathered since the last check and passes them to the suite if there are
// any.
void CChartWindow::RefreshTimerFired()
{
    // Re-armed whatever the check throws, so one failure does not stop the window
    // following the database.
    struct Rearm
    {
        uint64_t timer;
        ~Rearm()
        {
            if (timer != 0)
                vexil::GetMainLoop().SetNextFireTime(timer, kRefreshInterval);
        }
    } rearm{mRefreshTimer};
    CheckTypeSelectTimeout();
    // Returning before TakeChangeBits leaves the bits with the subscription, so changes that
    // arrive during printing are picked up by the first check after it.
    if (IsPrinting() || mQuoteSubscriberId == 0)
        return;
    const int32_t bits = QuotesDBEvents::GetQuotesDBEvents().TakeChangeBits(mQuoteSubscriberId);
    if (bits != 0)
        mSuite.CheckQuoteDatabaseChanges(bits);
}

// Connects the openers used elsewhere in the program to this class. It is to run before any of
// them is used; the document opener treats a null path as a request for a new window.
void CChartWindow::Register()
{
    CChartView::RegisterInterfaceFile();
    vexil::SetChartForTickerOpener(
        [](const CTickerID& ticker, int16_t typeFilter) { return OpenForTicker(ticker, typeFilter) != nullptr; });
    vexil::SetPortfolioSuiteOpener(&CChartWindow::OpenPortfolioSuite);
    vexil::SetSystemTestChartOpener([](const vexil::SystemTestChartRequest& request) { OpenForSystemTest(request); });
    vexil::RegisterDocumentOpener(FourCharCode("FBCM"), [](const fs::path* document) {
        return (document == nullptr ? OpenNew() : OpenFile(*document)) != nullptr;
    });
}

// Sets up the suite before Open, so that the window is created with its contents known. A
// BException at any step deletes the window and gives null, which the registered opener reports as
// false.
CChartWindow* CChartWindow::OpenForTicker(const CTickerID& ticker, int16_t typeFilter)
{
    auto* window = new CChartWindow;
    try
    {
        const CChartWindowPrefs& prefs = vexil::GetChartWindowPrefs();
        window->TakeNewWindowPrefs();
        window->mSuite.SetUpForTicker(ticker, typeFilter, prefs.navigatorMode, prefs.navigatorSecType);
        window->Open();
        return window;
    }
    catch (const BException&)
    {
        delete window;
        return nullptr;
    }
}

// Starts with the first database ticker of the preferred security type. With an empty database it
// passes a default CTickerID and still tries to open a window.
CChartWindow* CChartWindow::OpenNew()
{
    const int16_t secType = vexil::GetChartWindowPrefs().navigatorSecType;
    std::vector<CTickerID> tickers;
    DatabaseTickers().GetDatabaseTickers(secType, tickers);
    return OpenForTicker(tickers.empty() ? CTickerID() : tickers.front(), secType);
}

CChartWindow* CChartWindow::OpenFile(const fs::path& file)
{
    // One file has one window: a suite that is already open comes to the front instead of being
    // read a second time. The cast relies on the search being limited to the chart window kind.
    if (BDocument* open = FindDocumentForFile(vexil::kChartWindowKind, &file))
    {
        auto* window = static_cast<CChartWindow*>(open);
        window->BringToFront();
        return window;
    }
    auto* window = new CChartWindow;
    if (!window->ReadFile(file, false))
    {
        delete window;
        return nullptr;
    }
    window->Open();
    // Opening builds and lays out charts, which may mark the document as changed; a window just
    // read from its file should not ask to be saved.
    window->SetModified(false);
    return window;
}

// Keeps the first title it is given, so repeated calls do not move the window on to another
// untitled name.
BCFString CChartWindow::MakeUntitledTitle()
{
    if (mTitle.GetLength() == 0)
        mTitle = vexil::MakeUntitledSuiteTitle();
    return mTitle;
}

// The smallest height depends on the layout, the header and the padding, while the smallest width
// is fixed. Point takes the vertical value first, hence height before width.
void CChartWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    const int16_t height =
        vexil::GetLayoutMinimumHeight(mSuite.doc.layoutCode, float(GetHeaderHeight()), mSuite.doc.viewsPadding);
    minimum = Point{height, vexil::kChartWindowMinimumWidth};
    maximum = Point{vexil::kChartWindowMaximumSize, vexil::kChartWindowMaximumSize};
}

namespace {
// The OK button of the base form the chart window is built on.
constexpr int32_t kBaseFormOKButton = 4000;
} // namespace

void CChartWindow::DefineWidgets()
{
    // The window is its Qt parent and deletes it. All chart views are created inside this widget,
    // so they share its origin at 0, 0.
    mChartsArea = new QWidget(GetWindowRef());
    mChartsArea->setGeometry(GetWindowRef()->rect());
    mChartsArea->show();
    // The base form's placeholder text would show through the toolbar.
    if (auto* placeholder = GetWindowRef()->findChild<QWidget*>("messageText"))
        placeholder->hide();
    // Its OK button means nothing in a chart: it would sit under the charts, reachable
    // by the keyboard and sending nothing.
    BWindow(GetWindowRef()).DisposeControlsInRange(kBaseFormOKButton, kBaseFormOKButton, false);
    AttachControls();
}

void CChartWindow::WindowCreated()
{
    StartFollowingQuotes();
    SetUpWindow();
    SetUpSync();
    ShowPortfolioRow();
    FollowPortfolioWindows();
}

// Fills the cells once, either from what a read suite recorded or from the preferred layout.
// Calling it again while charts exist changes nothing.
void CChartWindow::BuildCells()
{
    if (!mSuite.chartViews.empty())
        return;
    // Remembered before any cell is built and put back at the end, so the current chart does not
    // depend on what building does to it.
    const int32_t current = mSuite.doc.currentChart;
    const CChartWindowNavigatorRec& stored = mSuite.doc.navigatorRec;
    if (stored.layoutCode != 0 && !stored.viewContentIds.items.empty())
    {
        // A read suite shows the contents it was saved with (by id, else by
        // ticker); a content gone since then gives its cell the next one.
        mSuite.doc.layoutCode = stored.layoutCode;
        const int32_t cells = vexil::GetLayoutCellCount(stored.layoutCode);
        // The layout decides the number of cells, not the stored lists. With 4 cells and 3 stored
        // ids, the last cell gets -1 and falls through to its ticker, then to a content stepped
        // from the first one.
        for (int32_t cell = 0; cell < cells; ++cell)
        {
            const int32_t id = size_t(cell) < stored.viewContentIds.items.size()
                                   ? stored.viewContentIds.items[size_t(cell)]
                                   : -1;
            CChartWindowContentRec content = mSuite.FindContentById(id);
            if (content.IsEmpty() && size_t(cell) < stored.viewTickers.items.size())
                content = mSuite.GetContentForTicker(stored.viewTickers.items[size_t(cell)]);
            if (content.IsEmpty())
                content = mSuite.StepContent(mSuite.doc.GetFirstContentId(), cell, true);
            mSuite.BuildChartView(content, -1);
        }
    }
    else
    {
        uint32_t layout = mSuite.doc.layoutCode;
        if (layout == 0)
        {
            layout = vexil::GetChartWindowPrefs().layout;
            mSuite.doc.viewsPadding = vexil::GetChartWindowPrefs().viewsPadding;
        }
        // Cleared first, so that SetLayout starts from no layout instead of finding the wanted one
        // already in place.
        mSuite.doc.layoutCode = 0;
        mSuite.SetLayout(layout);
    }
    mSuite.SetCurrentChart(current);
    LayoutCells();
}

// Contents are rebuilt only after the whole document is read, and the first content id is taken
// from the same document. The charts come later, in BuildCells.
void CChartWindow::ReadFromFile(BFile& file)
{
    mSuite.doc.ReadFile(file);
    // A suite stored without a page format (or with another system's) prints on the default one.
    if (const std::optional<PMPageFormat> format = UnflattenPageFormat(mSuite.doc.pageFormat))
        SetPageFormat(*format);
    mSuite.RebuildContents();
    mSuite.firstContentId = mSuite.doc.GetFirstContentId();
}

// Gathers the state of the live charts into the suite first, since StreamOut writes only what the
// document holds.
void CChartWindow::WriteToFile(BFile& file)
{
    // The document's own safe save already wraps this write; the suite keeps the
    // fingerprint it was read with so references to it still find it.
    mSuite.StoreAllChartStates();
    if (mSuite.doc.fingerprint == 0)
        mSuite.doc.fingerprint = BFileHeader::NewFingerprint();
    CChartWindowNavigatorRec& stored = mSuite.doc.navigatorRec;
    stored.layoutCode = mSuite.doc.layoutCode;
    stored.toolbarHidden = GetHeaderHeight() == 0 ? 1 : 0;
    // A maximised window keeps the frame it returns to when un-maximised.
    bool zoomed = false;
    BWindow(GetWindowRef()).GetUserStateBounds(stored.windowBounds, zoomed);
    stored.windowZoomed = zoomed ? 1 : 0;
    const std::optional<PMPageFormat>& format = GetPageFormatIfAny();
    mSuite.doc.pageFormat = format.has_value() ? FlattenPageFormat(*format) : StHandle();
    // Both lists are emptied and refilled together, one entry per cell, so the same index gives
    // the id and the ticker of a cell. BuildCells needs the ticker when the id no longer finds
    // anything.
    stored.viewContentIds.items.clear();
    stored.viewTickers.items.clear();
    for (const CChartWindowChartViewRec& shown : mSuite.chartViews)
    {
        stored.viewContentIds.items.push_back(shown.contentId);
        stored.viewTickers.items.push_back(shown.view->GetTicker());
    }
    mSuite.doc.StreamOut(file);
}

// Handles every open chart window, not just this one, so a single call is enough after the
// preferences change.
void CChartWindow::PrefsChanged()
{
    // Open windows follow the padding between their charts and the Return rule of type-select.
    for (BWindowController* controller : GetWindowControllersOfKind(vexil::kChartWindowKind))
    {
        auto* window = static_cast<CChartWindow*>(controller);
        const CChartWindowPrefs& prefs = vexil::GetChartWindowPrefs();
        window->mReturnAppliesTypeSelect = prefs.contentChangeRequiresReturn;
        window->SetTypeSelectWaitsForReturn(prefs.contentChangeRequiresReturn);
        // A hidden navigator keeps the charts without padding; a print run keeps its layout.
        if (window->mSuite.doc.navigatorVisible == 0 || window->IsPrinting())
            continue;
        window->mSuite.doc.viewsPadding = prefs.viewsPadding;
        window->PlaceNavigator();
    }
}

// The base class goes first, then the navigator takes its place, and the cells share out what is
// left.
void CChartWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds)
{
    BPrintableDocument::DoWindowResized(event, window, oldBounds, newBounds);
    PlaceNavigator();
    LayoutCells();
}

// Lets go in order: timer, charts, inspector, then the base class last, because the steps before
// it still use the window.
OSStatus CChartWindow::DoWindowClosed(BCarbonEvent event)
{
    StopFollowingQuotes();
    // Removes from the end, so the positions of the remaining charts do not shift.
    while (!mSuite.chartViews.empty())
        mSuite.RemoveChartView(int32_t(mSuite.chartViews.size()) - 1, false);
    // The inspector lets go of this window's charts.
    BCarbonEvent closed(kEventClassCRVN, FourCharCode("CWDe"));
    closed.SetPtrParam(kEventParamDirectObject, GetWindowRef());
    closed.SendToApplication();
    // ...and takes up the chart window opened last of those left, if any.
    const auto windows = GetWindowControllersOfKind(vexil::kChartWindowKind);
    for (auto other = windows.rbegin(); other != windows.rend(); ++other)
    {
        auto* window = static_cast<CChartWindow*>(*other);
        // This window can still be in the list at this point, so it is passed over when looking
        // for a successor.
        if (window == this)
            continue;
        if (CChartView* current = window->GetChartView(window->mSuite.doc.currentChart))
            current->AnnounceSelection(false, true);
        break;
    }
    return BPrintableDocument::DoWindowClosed(event);
}

// Loads a view from one of four kinds of source, then replays its undo history, creates it and
// lays it out. Failures are thrown as BException, and the shared pointer frees the unfinished
// view.
std::shared_ptr<ChartSuiteChart> CChartWindow::MakeChart(const ChartSource& source)
{
    auto view = std::make_shared<CChartView>();
    const CTickerID ticker = source.content.ticker;
    // Null when the source has no x axis settings of its own. The pointer leads into source, so it
    // is good only during this call.
    const CChartXAxisRec* axis = source.xAxis ? &*source.xAxis : nullptr;
    const int16_t tool = mSuite.doc.toolValue;
    const int16_t draw = mSuite.doc.lineStudyKind;
    const TradingSystem* system = TradingSystemFor(source);
    switch (source.kind)
    {
    // Both blocks are read through private copies, because reading moves a stream's position and
    // the same template serves several charts.
    case ChartSourceKind::SharedTemplate: {
        BVectorStream templateStream = CopyOf(*source.templateStream);
        std::optional<BVectorStream> image;
        if (source.image != nullptr)
            image = CopyOf(*source.image);
        if (!view->SetChartSourceFromTemplate(tool, draw, templateStream, image ? &*image : nullptr, true, &ticker,
                                              axis, nullptr, nullptr, nullptr))
            BException::Throw(-1);
        break;
    }
    case ChartSourceKind::StoredImage: {
        BVectorStream image = CopyOf(*source.image);
        if (!view->SetChartSourceFromImage(tool, draw, image, true, &ticker))
            BException::Throw(-1);
        break;
    }
    // The default template depends on the security type and on whether a trading system takes
    // part. No reference, or one that leads to no file, ends in an exception.
    case ChartSourceKind::DefaultTemplate: {
        const StHandle reference = CChartView::GetDefaultTemplate(ticker.GetSecType(),
                                                                  source.withTradingSystem && mSuite.hasTradingSystem);
        const fs::path file = reference.Get() == nullptr ? fs::path() : ResolveAliasToFSRef(reference.Get());
        if (file.empty())
            BException::Throw(-43);
        BFile templateFile(file);
        if (const OSStatus status = templateFile.OpenDataFork(1); status != 0)
            BException::Throw(status);
        if (!view->SetChartSourceFromTemplate(tool, draw, templateFile, nullptr, true, &ticker, axis,
                                              system ? &system->document : nullptr, system ? &system->values : nullptr,
                                              system ? &system->acctg : nullptr))
            BException::Throw(-1);
        break;
    }
    case ChartSourceKind::Plain:
        view->SetChartSource(tool, draw, &ticker, true, axis, system ? &system->document : nullptr,
                             system ? &system->values : nullptr, system ? &system->acctg : nullptr);
        break;
    }
    if (source.undo != nullptr && source.undo->GetLength() > 0) {
        BVectorStream undo = CopyOf(*source.undo);
        view->StreamInUndoHistory(undo);
    }
    // The frame is only a provisional size; LayoutCells sets the real one once the suite has the
    // chart in a cell.
    view->CreateAtFrame(HIRect{{0, 0}, {100, 100}}, mChartsArea, nullptr, 0, false, true, true);
    view->ApplySettingsToViews();
    return std::make_shared<CChartWindowChart>(std::move(view));
}

void CChartWindow::DisposeChart(ChartSuiteChart& chart)
{
    // The cast holds because MakeChart is where this window's charts come from, and it returns
    // nothing but CChartWindowChart.
    static_cast<CChartWindowChart&>(chart).GetView().DisposeView(true);
}

// Works out each cell's frame from the size of the charts area, so it has to run after every
// change of window size, layout or padding.
void CChartWindow::LayoutCells()
{
    if (mChartsArea == nullptr)
        return;
    mChartsArea->setGeometry(GetChartsAreaRect());
    const QRect area = mChartsArea->rect();
    for (size_t cell = 0; cell < mSuite.chartViews.size(); ++cell)
    {
        const vexil::ChartRect rect = vexil::GetLayoutCellRect(mSuite.doc.layoutCode, int32_t(cell), 0, 0,
                                                        float(area.width()), float(area.height()),
                                                        mSuite.doc.viewsPadding);
        CChartView& view = static_cast<CChartWindowChart&>(*mSuite.chartViews[cell].view).GetView();
        const HIRect frame{{rect.x, rect.y}, {rect.width, rect.height}};
        // Its scroll bar's movements come back as the cell's own command.
        view.SetScrollBarCommand(FourCharCode("CSBS") + OSType(cell));
        const HIRect before = view.GetFrame();
        view.SetFrame(frame);
        // A hidden window gets its resize events only when shown: lay the chart out now.
        if (before.size.width != frame.size.width || before.size.height != frame.size.height)
            view.ApplySettingsToViews();
    }
}

// Null for a cell out of range, so callers can pass the stored current chart without checking it
// first.
CChartView* CChartWindow::GetChartView(int32_t cell) const
{
    if (cell < 0 || size_t(cell) >= mSuite.chartViews.size())
        return nullptr;
    return &static_cast<CChartWindowChart&>(*mSuite.chartViews[size_t(cell)].view).GetView();
}
