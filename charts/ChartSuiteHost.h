#pragma once
// What a chart suite needs of the charts it shows and of the window around them.
// The chart window implements both with its chart views; tests and benchmarks use
// recording fakes. Main thread only.

#include "charts/CChartWindowContentRec.h"
#include "charts/CChartXAxisRec.h"
#include "containers/BVector.h"
#include "quotes/CTickerChangesDB.h"
#include "quotes/CTickerID.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class BStream;
class BVectorStream;
class CChartSuiteDocRec;

// One shown chart, as the suite sees it.
class ChartSuiteChart
{
public:
    virtual ~ChartSuiteChart() = default;
    virtual CTickerID GetTicker() const = 0;
    virtual CChartXAxisRec GetXAxis() const = 0;
    virtual void SetXAxis(const CChartXAxisRec& axis) = 0;
    // Whether the loaded chart keeps a time scale of its own.
    virtual bool HasOwnTimeScale() const = 0;
    virtual bool HasUndoActions() const = 0;
    // Whether it holds any line study or text item.
    virtual bool HasDrawings() const = 0;
    // The chart image followed by its selection, and the undo list.
    virtual void WriteImage(BStream& stream) const = 0;
    virtual void WriteUndoHistory(BStream& stream) const = 0;
    virtual void SetSelection(int32_t kind, int32_t id) = 0;
    // Shows another ticker (a ticker change of the database).
    virtual void ChangeTicker(const CTickerID& ticker) = 0;
};

// Where a new chart takes its content from, in the order the suite tries them.
enum class ChartSourceKind
{
    SharedTemplate,    // the suite's shared template, the chart's own drawings on top
    StoredImage,       // the content's stored image and undo history
    DefaultTemplate,   // the default template of its security type (or of the system test)
    Plain,             // ticker and defaults only; never fails
};

struct ChartSource
{
    ChartSourceKind kind = ChartSourceKind::Plain;
    CChartWindowContentRec content;
    const BVectorStream* image = nullptr;     // stored image (own drawings for SharedTemplate)
    const BVectorStream* undo = nullptr;      // undo history to read after the image
    const BVectorStream* templateStream = nullptr;
    std::optional<CChartXAxisRec> xAxis;      // nothing: the chart's own
    bool withTradingSystem = false;
};

class ChartSuiteHost
{
public:
    virtual ~ChartSuiteHost() = default;

    // Charts.
    // A chart loaded from source; throws when that source cannot be loaded (the
    // suite then tries the next). The plain source must always succeed.
    virtual std::shared_ptr<ChartSuiteChart> MakeChart(const ChartSource& source) = 0;
    // The chart leaves its cell for good.
    virtual void DisposeChart(ChartSuiteChart& chart) { (void)chart; }
    // The cells changed: lay them out again and refresh the marks.
    virtual void CellsChanged() {}
    // The current cell changed: mark it and select its navigator row.
    virtual void CurrentChartChanged() {}
    // The content list changed: refresh the navigator.
    virtual void ContentsChanged() {}

    // Content sources; the defaults read the quote database and portfolio files.
    // Every ticker of the type (all for 0), in the database's order.
    virtual void GetDatabaseTickers(int16_t secType, std::vector<CTickerID>& tickers);
    // The tickers of the suite's portfolio: an open portfolio window's rows, else
    // the portfolio file's; empty when neither can be had.
    virtual void GetPortfolioTickers(const CChartSuiteDocRec& doc, std::vector<CTickerID>& tickers);
    virtual bool IsTickerListed(const CTickerID& ticker);
    // Changes logged at or after since, ordered by old ticker.
    virtual void GetTickerChangesSince(uint32_t since, BVector<QuotesDBTickerChangeRec>& changes);
    // The navigator's selection anchor as a row id (content index + 1); 0 for none.
    virtual int32_t GetAnchorRowId() const { return 0; }
};
