/*
 * Lets a CChartSuite run in a test without any window. The suite calls FakeSuiteHost for charts,
 * tickers and changes; the host answers from public fields that the test fills beforehand, and
 * records the calls as it goes. Each successful MakeChart returns a FakeChart, which the test
 * reaches through ChartOf to set flags that the suite reads when it stores the chart's state. The
 * records in tried and log keep growing, so a test that counts entries clears them first.
 */
#pragma once
// A recording stand-in for the chart window around a chart suite: charts that
// remember where they came from, sources that can be made to fail, a database and
// ticker-change log held in memory, and a log of what the suite asked.

#include "charts/CChartSuite.h"
#include "foundation/BException.h"
#include "foundation/BStream.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vexil::test {

// Answers each question of the suite from a plain field and stores what the suite sets, so a test
// can both steer and inspect it. A selection of -1 means that none has been set.
struct FakeChart : ChartSuiteChart
{
    CTickerID ticker;
    ChartSourceKind source = ChartSourceKind::Plain;
    CChartXAxisRec axis;
    bool undoActions = false;
    bool drawings = false;
    bool ownTimeScale = false;
    int32_t selectionKind = -1;
    int32_t selectionId = -1;

    CTickerID GetTicker() const override { return ticker; }
    CChartXAxisRec GetXAxis() const override { return axis; }
    void SetXAxis(const CChartXAxisRec& a) override { axis = a; }
    bool HasOwnTimeScale() const override { return ownTimeScale; }
    bool HasUndoActions() const override { return undoActions; }
    bool HasDrawings() const override { return drawings; }
    // One four-byte code is enough: a test can see from the length whether an image was stored at
    // all.
    void WriteImage(BStream& s) const override { s.WriteULong(FourCharCode("Imag")); }
    void WriteUndoHistory(BStream& s) const override { s.WriteULong(FourCharCode("Undo")); }
    void SetSelection(int32_t kind, int32_t id) override
    {
        selectionKind = kind;
        selectionId = id;
    }
    void ChangeTicker(const CTickerID& t) override { ticker = t; }
};

class FakeSuiteHost : public ChartSuiteHost
{
public:
    // A set, so several kinds can fail at once and the suite can be driven through more than one
    // fallback.
    std::set<ChartSourceKind> failing;
    std::vector<ChartSource> tried;
    std::vector<std::string> log;
    std::vector<CTickerID> database;
    // Holds the text of tickers only, so the type of a ticker plays no part in whether it is
    // listed.
    std::set<std::string> delisted;
    CTickerChangeList changes;
    int32_t anchorRowId = 0;
    bool ownTimeScale = false;

    std::shared_ptr<ChartSuiteChart> MakeChart(const ChartSource& source) override
    {
        // Recorded before the failure check, so that failed attempts appear in tried as well and
        // their order can be tested.
        tried.push_back(source);
        if (failing.count(source.kind) != 0)
            BException::Throw(-1);
        auto chart = std::make_shared<FakeChart>();
        chart->ticker = source.content.ticker;
        chart->source = source.kind;
        chart->ownTimeScale = ownTimeScale;
        // Without an axis in the source the chart keeps the default one.
        if (source.xAxis)
            chart->axis = *source.xAxis;
        return chart;
    }
    void ContentsChanged() override { log.push_back("contents"); }
    void GetDatabaseTickers(int16_t, std::vector<CTickerID>& tickers) override
    {
        log.push_back("database");
        tickers = database;
    }
    void GetPortfolioTickers(const CChartSuiteDocRec&, std::vector<CTickerID>& tickers) override
    {
        log.push_back("portfolio");
        // Portfolios and databases share one list; only the log entry tells which of them was
        // asked for.
        tickers = database;
    }
    bool IsTickerListed(const CTickerID& ticker) override
    {
        log.push_back("listed");
        return delisted.count(std::string(ticker.GetTickerView())) == 0;
    }
    void GetTickerChangesSince(uint32_t since, BVector<QuotesDBTickerChangeRec>& out) override
    {
        log.push_back("changes");
        // The caller's list is replaced, not added to, so earlier results cannot be applied twice.
        out.clear();
        for (const QuotesDBTickerChangeRec& change : changes.items)
            if (change.when.GetSeconds() >= since)
                out.Insert(change);
    }
    int32_t GetAnchorRowId() const override { return anchorRowId; }
};

inline CTickerID Stock(const std::string& text)
{
    return MakeTickerIDFromText(BCFString(text.c_str()), 1);
}

inline FakeChart& ChartOf(const CChartSuite& suite, size_t cell)
{
    // The cast is unchecked and holds only for charts made as FakeChart. A cell that does not
    // exist throws from at(). The suite is const, but the chart behind its pointer can still be
    // changed.
    return static_cast<FakeChart&>(*suite.chartViews.at(cell).view);
}

// The tickers the cells show, as one text ("T1 T2 ...").
inline std::string CellTickers(const CChartSuite& suite)
{
    std::string text;
    for (const CChartWindowChartViewRec& cell : suite.chartViews)
    {
        const CChartWindowContentRec content = suite.FindContentById(cell.contentId);
        text += (text.empty() ? "" : " ") + std::string(content.ticker.GetTickerView());
    }
    return text;
}

} // namespace vexil::test
