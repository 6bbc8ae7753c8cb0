#pragma once
// The portable core of a chart window: the stored suite state, the charts shown in
// the layout's cells, and the rules that keep them together: rebuilding the content
// list from its source while every stored chart state stays with its ticker,
// building a chart for a content and storing it when it leaves its cell, layout
// switches, paging and stepping through the contents, the mouse wheel, and the
// upkeep when the quote database changes. Main thread only.

#include "charts/CChartSuiteDocRec.h"
#include "charts/ChartSuiteHost.h"

#include <cstdint>
#include <memory>
#include <vector>

// One shown chart: its chart and the running id of the content it shows.
struct CChartWindowChartViewRec
{
    std::shared_ptr<ChartSuiteChart> view;
    int32_t contentId = -1;
};

// Quote-database change bits the suite reacts to.
namespace vexil {
inline constexpr int32_t kChangeQuoteFileCreated = 1;
inline constexpr int32_t kChangeQuoteFileDeleted = 2;
inline constexpr int32_t kChangeTickerChanged = 4;
} // namespace vexil

// What a suite does with the action a chart just added when its contents or time
// scales are synchronised.
enum class ChartActionSync
{
    DropFromSharedHistory,   // line studies and text items stay each chart's own
    ShareContentAndAxis,     // template and date-axis changes
    ShareContent,            // every other change
};
ChartActionSync GetChartActionSync(uint32_t actionCode);

class CChartSuite
{
public:
    explicit CChartSuite(ChartSuiteHost& host);
    CChartSuite(const CChartSuite&) = delete;
    CChartSuite& operator=(const CChartSuite&) = delete;
    ~CChartSuite();

    CChartSuiteDocRec doc;                             // what the suite stores
    std::vector<CChartWindowChartViewRec> chartViews;  // the cells, in order
    int32_t firstContentId = 0;                        // the first cell's content when the cells are first built
    // The trading system charted in every cell (a system-test window); empty otherwise.
    bool hasTradingSystem = false;
    int32_t portfolioRow = -1;                         // row of the portfolio ticker shown first; -1 none

    // ---- Opening ----
    // A new window on a ticker: a custom list of that ticker alone when the
    // preferred mode is 3, else the database's tickers of the navigator's type
    // (typeFilter, or the ticker's own type for -1); the first cell shows it.
    void SetUpForTicker(const CTickerID& ticker, int16_t typeFilter, int32_t preferredMode,
                        int16_t preferredSecType);
    // A portfolio suite (new, or read from its file): the first cell shows the
    // portfolio row's content when its ticker still matches, else the first
    // content with the ticker, else content id 0.
    void SetUpForPortfolio(const CTickerID& ticker, int32_t row);
    // A system test's tickers as a custom list, renamed and pruned by the
    // database first; the first cell shows ticker.
    void SetUpForSystemTest(const CTickerID& ticker, const std::vector<CTickerID>& tickers);

    // ---- Contents ----
    // Rebuilds the content list from its source and re-attaches the stored chart
    // states and the shown charts to it (by id, else by ticker).
    void RebuildContents();
    // The names of the contents, in order.
    void RebuildContentNames();
    // A copy of the first content with that ticker (text ignoring case, equal type);
    // the empty record when none.
    CChartWindowContentRec GetContentForTicker(const CTickerID& ticker) const;
    int32_t FindContentByTicker(const CTickerID& ticker) const;
    CChartWindowContentRec FindContentById(int32_t id) const;
    // Appends a content for the ticker and its name (custom lists).
    void AppendContent(const CTickerID& ticker);

    // ---- Stored chart states ----
    bool HasFileRec(int32_t contentId) const;
    // A copy sharing the blocks (rewound), or a fresh record for the id.
    CChartWindowFileRec GetFileRec(int32_t contentId) const;
    // Keeps the state of the chart in that cell: its axis always; image and undo
    // history when it has undo actions (without synchronised contents also when
    // the content already had a record).
    void StoreChartState(int32_t cell);
    // Every shown chart, before the suite is written.
    void StoreAllChartStates();

    // ---- Cells ----
    // Builds the chart for the content and puts it at the cell (appends for < 0).
    // Tries the shared template, the stored image or the default template, and
    // falls back to the plain source when any of them fails.
    void BuildChartView(const CChartWindowContentRec& content, int32_t cell);
    // Ignored for an index out of range; store saves the chart first.
    void RemoveChartView(int32_t cell, bool store);
    void SetLayout(uint32_t code);
    CChartWindowContentRec StepContent(int32_t id, int32_t steps, bool forward) const;
    std::vector<CChartWindowContentRec> PickContentsForNewCells(int32_t id, int32_t count) const;
    void ReplaceChartContent(int32_t cell, const CChartWindowContentRec& content);
    void ShowContentInCurrentChart(const CChartWindowContentRec& content);
    void StepCurrentContent(bool forward);
    void ScrollContents(bool forward);
    void PageContents(bool forward);
    void RefillCellsAroundCurrent();
    void ShowFirstOrLastContent(bool first);
    void MoveCurrentChart(bool forward);
    void CycleCurrentChart(bool backward);
    // A negative index is ignored.
    void SetCurrentChart(int32_t index);
    // Zoomed: back to the remembered layout, each cell showing the content it showed
    // (an empty record for a content gone since), the remembered cell current.
    // Otherwise the current chart alone fills the window ('CL11'), the others stored;
    // nothing on a 1x1 layout (CChartSuiteZoom.cpp).
    void ToggleZoomToOne();

    // Arrow steps a wheel movement over a cell's scroll bar makes: negative steps
    // go back. A vertical movement makes none; without modifier keys one notch is
    // five steps.
    static int32_t WheelScrollSteps(int32_t delta, bool horizontal, bool anyModifier);

    // ---- Upkeep ----
    // Reacts to the change bits taken from the quote-change hub: created files
    // reload the list (custom lists excepted), deleted files drop contents, ticker
    // changes rename them, tested and acted on in that order.
    void CheckQuoteDatabaseChanges(int32_t changeBits);
    void RemoveDeletedTickers(bool silent);
    void ApplyTickerChanges(bool silent);
    // RebuildContents, then tells the host.
    void ReloadContents();

private:
    ChartSuiteHost& mHost;

    int32_t ContentIndexOfId(int32_t id) const;
    void RemoveAllChartViews();
    void FillCellsFrom(int32_t anchorId);
    std::shared_ptr<ChartSuiteChart> LoadChart(const CChartWindowContentRec& content);
};
