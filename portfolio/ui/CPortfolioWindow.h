#pragma once
// The document window of one portfolio ('VXLp'): a list of its rows and
// computed columns with totals and averages rows, filled from the cell engine
// by a 0.2 s timer, following quote changes and sorted by up to three keys.
// Window kind 'Port'. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/PrefValue.h"
#include "foundation/TTimer.h"
#include "portfolio/CPortfolioWindowStateRec.h"
#include "portfolio/ui/CPortfolioWindowSheet.h"
#include "portfolio/ui/PortfolioViewSnapshot.h"
#include "quotes/CTickerID.h"
#include "ui/BControl.h"
#include "ui/BPrintableDocument.h"
#include "ui/BStaticText.h"
#include "ui/BrowserCellDrawing.h"
#include "ui/TVectorBrowser.h"

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

class BException;
class BStream;
class CPortfolioCellComputer;
class CPortfolioColRec;
class CPortfolioHeaderRec;
class CPortfolioImageButton;
class CPortfolioCellEngine;
class CPortfolioDocRec;
class CPortfolioTradeDataRec;
class CBatchTickerSelectionRec;
struct CSaveAsDialogDataRec;
namespace vexil {
class FormulaDocumentToolbar;
struct OpenPortfolioWindow;
}

constexpr OSType kPortfolioWindowKind = FourCharCode("Port");
constexpr int32_t kPortfolioList = 1200;
constexpr int32_t kPortfolioSelectionText = 1930;
constexpr int32_t kPortfolioStatusText = 1940;
constexpr int32_t kPortfolioBusyArrows = 1941;
// The application-wide event sent after the window's rows changed.
constexpr uint32_t kEventPortfolioChanged = FourCharCode("PBLC");
constexpr uint32_t kEventPortfolioClosed = FourCharCode("PCld");
// The clipboard flavour of copied rows: a row count, then the rows in the model's form.
constexpr OSType kPortfolioRowsFlavor = FourCharCode("PrtR");
// Column commands carry the slot: base + slot.
constexpr OSType kPortfolioEditColumnBase = FourCharCode("ZWXX");
constexpr OSType kPortfolioRemoveColumnBase = FourCharCode("ZXXX");
// The row and column buttons, and the view a click on which deselects every row.
constexpr int32_t kPortfolioAddRowsButton = 1300;
constexpr int32_t kPortfolioRemoveRowsButton = 1301;
constexpr int32_t kPortfolioQuotesButton = 1302;
constexpr int32_t kPortfolioAddColumnButton = 1310;
constexpr int32_t kPortfolioRemoveColumnButton = 1311;
constexpr int32_t kPortfolioEditColumnButton = 1312;
constexpr int32_t kPortfolioBackgroundView = 1888;

class CPortfolioWindow : public BPrintableDocument
{
public:
    // With file: its portfolio (an untitled empty one when it cannot be read).
    // With show: opened, listening to the application's events, timer running.
    CPortfolioWindow(const std::filesystem::path* file, bool show);
    ~CPortfolioWindow() override;

    // The interface file "Portfolio", the file browser's opener 'FBPM' and the
    // opener of new portfolios of tickers.
    static void Register();
    // Brings the window of file to the front, else opens one; false when none opened.
    static bool OpenWindow(const std::filesystem::path* file);
    // A new untitled window holding tickers (titled title when it is not empty).
    static CPortfolioWindow* NewWithTickers(const std::vector<CTickerID>& tickers, const BCFString& title = BCFString());

    // The tickers of the real rows in display order.
    void GetSelectedTickers(std::vector<CTickerID>& tickers) const;
    // Every open portfolio window with its title, file and rows, as chart windows
    // following a portfolio see them (CPortfolioWindowChartRows.cpp).
    static std::vector<vexil::OpenPortfolioWindow> ListOpenWindows();

    OSType GetKind() override { return kPortfolioWindowKind; }
    OSType GetFileType() override;
    BCFString GetNibName() override { return BCFString("Portfolio"); }
    BCFString GetNibWindowName() override { return BCFString("Portfolio"); }
    BCFString GetAutosaveName() override { return BCFString("PortfolioWindow"); }
    BCFString MakeUntitledTitle() override;
    Handle GetLastSavedAlias() override;
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    void WindowCreated() override;
    void ReadFromFile(BFile& file) override;
    void WriteToFile(BFile& file) override;
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    OSStatus DoWindowClosed(BCarbonEvent event) override;
    OSStatus DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind) override;
    OSStatus DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData) override;
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    // Rows dragged out carry their tickers as text and the rows themselves; rows
    // of another portfolio or tickers as text dropped in are pasted.
    OSStatus DoBrowserAddDragItem(ControlRef browser, DragRef drag, void* itemReference, uint32_t item,
                                  bool* result) override;
    OSStatus DoBrowserAcceptDrag(ControlRef browser, DragRef drag, uint32_t item, bool* result) override;
    OSStatus DoBrowserReceiveDrag(ControlRef browser, DragRef drag, uint32_t item, bool* result) override;
    OSStatus DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                               const Rect& cell) override;

    // ---- What the window shows
    // Adds slot's list column (the model holds the column) and shows its cells.
    void AddColumnToWindow(int32_t slot);
    // Window rows for the model rows of indexes.
    void AddTickersToWindow(const std::vector<int32_t>& indexes);
    void RebuildSummaryRows();
    // Sorts, shows the rows again and restores the selection; then 'PBLC'.
    void RefreshBrowser();
    void ShowRecalcStatus(int32_t status);
    void UpdateSelectionText();
    // The list's sort column became the primary sort key.
    void BrowserStateChanged(bool force);
    // The timer's work, also called directly by tests.
    void DrainCellEngineResponses();

    // ---- Edits (the undo actions call them)
    // Rows for tickers, added to the model; the new row ids. With rowIds (a redo), the
    // rows go back to those row ids, tickers[i] to rowIds[i]. The new rows are
    // selected when the portfolio had rows already.
    std::vector<int32_t> AddRowsToWindow(const std::vector<CTickerID>& tickers,
                                         const std::vector<int32_t>* rowIds = nullptr);
    // Removes the rows; with selection, restores it (scroll position included).
    void RemoveRowsFromWindow(const std::vector<int32_t>& rowIds, TBrowserState<CPortfolioWindowRowRec>* selection);
    // Removes the rows from the model and the list and selects nothing.
    void DeleteRowsFromWindow(const std::vector<int32_t>& rowIds);
    // Reads rows from the model's row stream back in and selects them: at the row ids
    // rowIds holds, one a row, or, when it is empty, at slots the model chooses,
    // which rowIds then receives.
    void RestoreRowsToWindow(std::vector<int32_t>& rowIds, BStream& rows);
    // The ids of the selected real rows in display order.
    std::vector<int32_t> GetSelectedRowIDs() const;
    // Refits the window's height to the list's rows (mode 99 always, 1 grows
    // only, -1 shrinks only).
    static constexpr int16_t kRefitAlways = 99;
    int16_t FitHeightToRows(int16_t mode);
    // Once framed, a window opened narrower than its columns keeps its last rows in
    // sight of the horizontal scroll bar.
    void KeepLastRowsInSight();
    // Fits the window's width to the list's columns, always, within the screen.
    int16_t FitWidthToColumns();
    // The rows as text (and in the model's row form) on the clipboard.
    void CopyRows(const std::vector<int32_t>& rowIds);
    // A new column (newColumn: the model picks slot) or one back into slot, with
    // the list layout listState when there is one. Throws 646464 when all 64
    // slots are taken, 686868 when slot is no longer free.
    void AddColumnToWindow(const CPortfolioColRec& column, int32_t& slot, const vexil::PrefRef& listState,
                           bool newColumn);
    // Removes the column of slot; listState receives the list layout of before.
    void RemoveColumnFromWindow(int32_t slot, vexil::PrefRef& listState);
    // Posts an edit of slot's column; a column that would compute and read the
    // same as now posts nothing. True when an action was posted.
    bool EditColumn(int32_t slot, const CPortfolioColRec& column);
    // The model's slot holds the new column (backwards: the previous one again):
    // the title follows; a changed computation clears and recomputes the cells.
    void ApplyColumnEdit(int32_t slot, const CPortfolioColRec& previous, const CPortfolioColRec& next,
                         uint16_t previousWidth, bool backwards);
    // The model takes header; other is the header it replaces (or comes back from).
    void ApplyHeader(const CPortfolioHeaderRec& header, const CPortfolioHeaderRec& other);
    // The row's cells that depend on its trade data are computed again; the
    // row is selected.
    void RefreshTradeDependentCells(int32_t rowId);
    // The window's view and snapshot trade places.
    void SwapView(PortfolioViewSnapshot& snapshot);
    // Writes the window's view as name in folder; it becomes the current view.
    // Throws BException.
    void SaveView(const BCFString& name, const std::filesystem::path& folder);
    const BFingerprintedFileRef& GetCurrentViewRef() const { return mCurrentViewRef; }
    // Beeps (1331092) or shows the code's message; the last message is kept.
    void ReportPortfolioActionError(int32_t code, const BException& error);
    BCFString GetLastActionError() const { return mLastActionError; }

    // The rows as text in display order: the headings, the rows, a blank line
    // and the summary rows, tab between cells, a line feed after each line.
    BCFString GetRowsAsText() const;
    // The rows of rowIds as the list shows them: with tickersOnly the ticker and
    // its type, else every cell; withHeadings adds the headings and summary rows.
    BCFString MakeRowsText(const std::vector<int32_t>& rowIds, bool tickersOnly, bool withHeadings) const;

    // ---- Commands, menus and sheets
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode, uint32_t modifiers,
                         bool repeat) override;
    OSStatus DoViewClick(BCarbonEvent event, HIViewRef view, HIPoint point, uint32_t clickCount, uint32_t modifiers,
                         ControlPartCode part) override;
    OSStatus DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t* helpType, BCFString* helpText,
                                     uint32_t* selection) override;
    OSStatus AlertSheetOK() override;
    OSStatus ChildSheetCancel() override;
    void DoChildSheetResult(int32_t result, OSType childKind) override;
    void RunSaveAsDialog(const BCFString* name, const std::filesystem::path* location) override;
    // A menu of the list's columns in display order, item command base + slot; the
    // optional title first (disabled); with check the sort column (not Ticker) is checked.
    vexil::MenuModel MakeColumnsMenu(OSType base, bool check, bool skipTicker, const BCFString* title) const;
    // The pop-up menu of the remove-column (base 'ZXXX') or edit-column ('ZWXX')
    // button: its title, then every column; none with fewer than two columns.
    std::shared_ptr<vexil::MenuModel> MakeColumnButtonMenu(OSType base) const;
    // "Change View To:", the view files of "Views" ('FBFi') and "Save Current View As...".
    std::shared_ptr<vexil::MenuModel> MakeViewsMenu() const;
    // With slot 1 or above: the columns sheet on that column.
    void EditColumn(int32_t slot);
    // With slot 1 or above: asks before removing that column.
    void ConfirmRemoveColumn(int32_t slot);
    // With one real row: the trade-data sheet on it.
    void EditTradeData();
    void OpenChartSuite();
    void ShowQuotesFile();
    void RunSaveViewDialog();
    // The one real row selected; -1 when none or several.
    int32_t GetSingleSelectedRowID() const;
    // The slot of the open column sheet or pending removal (-1: a new column).
    int32_t GetPendingColumnSlot() const { return mPendingColumnSlot; }
    void UpdateToolbarButtons();

    // ---- Printing: the list as the screen shows it, in column groups and row blocks
    int32_t GetPageCount(const PMPageFormat& format) override;
    OSStatus DrawPage(QPainter& context, const QRectF& page, double scaleFactor, int32_t pageNumber) override;
    // Pages of a printable area width x height (points).
    int32_t CountPrintPages(double width, double height) const;
    // Draws page (from 1) of that area, origin at its top left.
    void DrawPrintPage(QPainter& context, double width, double height, int32_t page);

    CPortfolioDocRec& GetDocument() { return *mDocument; }
    CPortfolioWindowSheet& GetSheet() { return *mSheet; }
    CPortfolioCellEngine& GetEngine() { return *mEngine; }
    TVectorBrowser<CPortfolioWindowRowRec>& GetBrowser() { return mBrowser; }
    BCFString GetStatusText() const { return mStatusShown; }
    bool IsBusyShown() const { return mBusyShown; }
    int32_t GetPortfolioEventCount() const { return mPortfolioEvents; }

private:
    // A fresh model, computer, engine and rows; an earlier engine is stopped first.
    void MakeModel();
    void Initialize(bool show);
    void TearDown();
    void TimerFired(TTimer<CPortfolioWindow>& timer);
    // Cells that depend on today are computed again once the date has changed
    // while the window is open.
    void RecomputeAtDateChange();
    void AddListColumn(int32_t slot);
    uint16_t DefaultColumnWidth(int32_t slot) const;
    void SelectRowIndexes(const std::vector<int32_t>& indexes);
    void SendPortfolioChanged();
    void ApplyStatus(const std::optional<PortfolioStatusDisplay>& display);
    void SetUpUntitled();
    void SetUpFromFile();
    void ApplyDefaultView();
    // The sort keys and, when there is one, the list layout; else the list sorts by
    // the first key (or the ticker).
    void ApplyListLayout(const BBrowserSortKeys& sortKeys, const vexil::PrefRef& listUserState);
    // Return and backslash: the next or previous real row, wrapping.
    void MoveSelection(bool down);
    // The three sheets that define a column, the number formats and a row's trade data.
    void OpenColumnsSheet(bool editExisting, const CPortfolioColRec& column);
    void OpenFormatSheet();
    void OpenTradeDataSheet(int32_t row);
    // Something a column reads changed outside the portfolio: the columns of
    // mask that are shown are computed again.
    void RecomputeShownColumns(uint64_t columns);
    uint64_t ColumnsForDocumentEvent(BCarbonEvent event, uint32_t kind) const;
    void ListenToHolidays();
    // The six picture buttons: rows (add, remove, quotes) and columns (add, remove, edit).
    void AttachImageButtons(WindowRef window);

    TVectorBrowser<CPortfolioWindowRowRec> mBrowser;
    BStaticText mSelectionText;
    BStaticText mStatusText;
    BControl mBusyArrows;
    BBrowserDrawInfo mDrawInfo;

    std::unique_ptr<CPortfolioDocRec> mDocument;
    std::unique_ptr<CPortfolioCellComputer> mComputer;
    std::unique_ptr<CPortfolioCellEngine> mEngine;
    std::unique_ptr<CPortfolioWindowSheet> mSheet;
    TTimer<CPortfolioWindow> mTimer;
    uint32_t mShownDay = 0;   // the date the cells were last computed for (seconds); 0 before

    CPortfolioWindowStateRec mSavedState;
    bool mFromFile = false;
    bool mTickersChanged = false;
    bool mTornDown = false;
    std::optional<BCFString> mUntitledTitle;
    BFingerprintedFileRef mCurrentViewRef;
    BCFString mStatusShown;
    bool mBusyShown = false;
    int32_t mPortfolioEvents = 0;
    BCFString mLastActionError;
    // Set while the default view is applied: its failure is not reported.
    bool mQuietActions = false;
    // A refit waits for the window manager to frame the window.
    bool mRefitWhenFramed = false;

    // What the open sheets answer; each taken once by DoChildSheetResult.
    int32_t mPendingColumnSlot = -1;
    int32_t mPendingTradeRow = -1;
    std::unique_ptr<CBatchTickerSelectionRec> mTickerSelection;
    std::unique_ptr<CSaveAsDialogDataRec> mSaveAsAnswer;
    std::unique_ptr<CPortfolioColRec> mColumnAnswer;
    std::unique_ptr<CPortfolioHeaderRec> mHeaderAnswer;
    std::unique_ptr<CPortfolioTradeDataRec> mTradeAnswer;
    std::unique_ptr<vexil::FormulaDocumentToolbar> mToolbar;
    std::array<std::unique_ptr<CPortfolioImageButton>, 6> mImageButtons;
};
