/*
 * Checks the ticker list from single cells up to a live browser. The first tests build records by
 * hand, pass them straight to the cell, sort and status functions, and compare the texts, colours
 * and ticker order that come back. The reload tests fill the process's database instead, refresh a
 * browser from it and look at the selection and scroll position afterwards. There the records,
 * keys and stamp of the fixture carry over from one refresh to the next within a test, and the
 * list has to be refreshed before rows can be selected or sought.
 */
#include "app/ui/VadovuRurozeList.h"

#include "foundation/BDate.h"
#include "quotes/CVadovuRurozeDB.h"
#include "tests/ui/BrowserTestSupport.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A negative price means the line is absent, so its date and price keep their defaults. Zero
// counts as a real price, which is how the tests get a previous Close of 0. The count is stored as
// given and not derived from the lines.
CVadovuRurozeRec Record(const char* ticker, int16_t type, double last, double previous, int32_t count)
{
    CVadovuRurozeRec record;
    record.InitFromTickerID(MakeTickerIDFromText(BCFString(ticker), type));
    BDate date;
    if (last >= 0)
    {
        date.SetDate(2024, 3, 5);
        record.lastLine.date = date.GetSeconds();
        record.lastLine.close = BPrice::FromDouble(last);
    }
    if (previous >= 0)
    {
        date.SetDate(2024, 3, 4);
        record.previousLine.date = date.GetSeconds();
        record.previousLine.close = BPrice::FromDouble(previous);
    }
    record.count = count;
    return record;
}

// The order matters: rows are addressed by position from 1, so item 1 is AAPL and item 5 is SPX,
// and a sort that moves nothing must return exactly this order.
BVector<CVadovuRurozeRec> Records()
{
    BVector<CVadovuRurozeRec> records(1);
    records.push_back(Record("AAPL", 1, 1150.5, 1160.5, 240));   // a fall
    records.push_back(Record("IBM", 1, 100, 0, 2));              // previous Close 0
    records.push_back(Record("MSFT", 1, 50, -1, 1));             // one line only
    records.push_back(Record("DJI", 3, -1, -1, 0));              // no lines
    records.push_back(Record("SPX", 3, 12, 10, 30));             // a rise
    return records;
}

std::vector<std::string> Tickers(const BVector<CVadovuRurozeRec>& records)
{
    std::vector<std::string> texts;
    for (const CVadovuRurozeRec& record : records)
        texts.push_back(record.tickerID.GetTicker().ToUTF8());
    return texts;
}

// The tickers of records after sorting them by keys (first = primary).
std::vector<std::string> SortedTickers(BVector<CVadovuRurozeRec> records, const std::vector<BBrowserSortKey>& keys)
{
    BBrowserSortKeys sortKeys(3);
    // Keys go in from last to first, because each call puts its key ahead of those set before; the
    // first key of the list is set last and ends up primary.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        sortKeys.SetPrimaryKey(*it);
    // Sorts the by-value parameter, so the caller's records keep their order.
    SortVadovuRurozeRecords(records, sortKeys);
    return Tickers(records);
}

} // namespace

// Type names, price and date formats come from the process context.
class TickerSetListTest : public vexil::test::TestEnvironment
{
};

TEST_F(TickerSetListTest, CellsShowTheirValuesEmptyTextsAndColours)
{
    const BVector<CVadovuRurozeRec> records = Records();
    const std::optional<RGBColor> none;
    struct Case
    {
        // Counted from 1, so 4 is DJI and 6 lies just past the five records.
        DataBrowserItemID item;
        DataBrowserPropertyID column;
        const char* text;
        int16_t alignment;
        // Empty means the cell must carry no colour at all, not some default one.
        std::optional<RGBColor> colour;
    };
    // The change is the last Close minus the previous one. AAPL gives 1150.5 - 1160.5 = -10, and
    // 10 / 1160.5 rounds to 0.86 percent, both in brackets as a fall. SPX gives 2 / 10 = 20
    // percent. MSFT has no previous line, so its change is a dash without colour.
    const Case cases[] = {
        {1, kVadovuRurozeTickerColumn, "AAPL", 0, none},
        {4, kVadovuRurozeTypeColumn, "Index", 1, none},
        {1, kVadovuRurozeCloseColumn, "1,150.50", 2, none},
        {1, kVadovuRurozeChangeColumn, "(10.00)", 2, kVadovuRurozeFallColor},
        {1, kVadovuRurozePercentColumn, "(0.86%)", 2, kVadovuRurozeFallColor},
        // A previous Close of 0 has a change but no percentage, still coloured.
        {2, kVadovuRurozeChangeColumn, "100.00", 2, kVadovuRurozeRiseColor},
        {2, kVadovuRurozePercentColumn, "   -   ", 2, kVadovuRurozeRiseColor},
        {3, kVadovuRurozeChangeColumn, "   -   ", 2, none},
        {4, kVadovuRurozeCloseColumn, "   -   ", 2, none},
        {4, kVadovuRurozeDateColumn, "    -    ", 1, none},
        {4, kVadovuRurozeCountColumn, "    -    ", 1, none},
        {1, kVadovuRurozeDateColumn, "3/5/24", 1, none},
        {1, kVadovuRurozeCountColumn, "240", 1, none},
        {5, kVadovuRurozePercentColumn, "20.00%", 2, kVadovuRurozeRiseColor},
        // Unknown columns and rows: nothing, laid out as the ticker column.
        {1, FourCharCode("COLZ"), "", 0, none},
        {6, kVadovuRurozeTickerColumn, "", 0, none},
    };
    for (const Case& c : cases)
    {
        VadovuRurozeCell cell;
        GetVadovuRurozeCellData(records, c.item, c.column, 2, cell);
        EXPECT_EQ(cell.text.ToUTF8(), c.text) << c.item << " " << c.column;
        EXPECT_EQ(cell.alignment, c.alignment) << c.item << " " << c.column;
        // Ends the test on a mismatch, because the block below reads cell.colour and may do so
        // only when it holds a value.
        ASSERT_EQ(cell.colour.has_value(), c.colour.has_value()) << c.item << " " << c.column;
        if (c.colour)
        {
            EXPECT_EQ(cell.colour->red, c.colour->red);
            EXPECT_EQ(cell.colour->green, c.colour->green);
        }
    }
    // The case table holds no margins, so the fallback to the ticker column's layout is checked
    // here by the right margin.
    VadovuRurozeCell unknown;
    GetVadovuRurozeCellData(records, 1, FourCharCode("COLZ"), 2, unknown);
    VadovuRurozeCell ticker;
    GetVadovuRurozeCellData(records, 1, kVadovuRurozeTickerColumn, 2, ticker);
    EXPECT_EQ(unknown.margins.right, ticker.margins.right);
    EXPECT_EQ(ticker.margins.right, 6);
}

// The changes are AAPL -10, IBM +100 and SPX +2. MSFT and DJI have no previous line and close the
// list in either direction.
TEST_F(TickerSetListTest, SortKeysKeepRecordsWithoutAChangeLast)
{
    struct Case
    {
        std::vector<BBrowserSortKey> keys;   // first = primary
        std::vector<std::string> order;
    };
    // Order 1 sorts upwards and 2 downwards. In the case with two keys the type 3 records come
    // first, and the ticker then sorts upwards within each type.
    const Case cases[] = {
        {{{2, kVadovuRurozeChangeColumn}}, {"IBM", "SPX", "AAPL", "MSFT", "DJI"}},
        {{{1, kVadovuRurozeChangeColumn}}, {"AAPL", "SPX", "IBM", "MSFT", "DJI"}},
        // Percent: previous Close 0 after the others, no previous line after that.
        {{{1, kVadovuRurozePercentColumn}}, {"AAPL", "SPX", "IBM", "MSFT", "DJI"}},
        {{{2, kVadovuRurozeTypeColumn}, {1, kVadovuRurozeTickerColumn}}, {"DJI", "SPX", "AAPL", "IBM", "MSFT"}},
        // An unknown column is skipped: the database order stays.
        {{{1, FourCharCode("COLZ")}}, {"AAPL", "IBM", "MSFT", "DJI", "SPX"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortedTickers(Records(), c.keys), c.order) << c.keys.front().column << " " << c.keys.front().order;
}

// An empty list leaves out the selection part, and a count of 1 takes the singular.
TEST_F(TickerSetListTest, StatusLineCountsItemsAndSelection)
{
    const std::pair<std::pair<int32_t, int32_t>, const char*> cases[] = {
        {{0, 0}, "0 items."}, {{1, 0}, "1 item, 0 selected."}, {{1, 1}, "1 item, 1 selected."},
        {{240, 3}, "240 items, 3 selected."}};
    for (const auto& [counts, text] : cases)
        EXPECT_EQ(VadovuRurozeStatusText(counts.first, counts.second).ToUTF8(), text);
}

// Reversing the order turns round only the records that have a value in the sorted column. Those
// without one stay behind them and keep their database order, unless a further key sorts them.
TEST_F(TickerSetListTest, ChangeGroupsStayLastInTheirOrderBothWays)
{
    // Rises, falls, two previous Closes of 0 and two files with a single line.
    auto records = [] {
        BVector<CVadovuRurozeRec> r(1);
        r.push_back(Record("A", 1, 10, 9, 2));   // +1, +11.1%
        r.push_back(Record("B", 1, 7, -1, 1));
        r.push_back(Record("C", 1, 5, 0, 2));    // +5, no percentage
        r.push_back(Record("D", 1, 8, 10, 2));   // -2, -20%
        r.push_back(Record("E", 1, 4, -1, 1));
        r.push_back(Record("F", 1, 3, 0, 2));    // +3, no percentage
        return r;
    };
    struct Case
    {
        std::vector<BBrowserSortKey> keys;   // first = primary
        std::vector<std::string> order;
    };
    // By change, C and F have ordinary values of +5 and +3 and move with the direction; by
    // percentage they form a group ahead of B and E. In the last case the six Closes all differ,
    // so the change key never decides and B and E stand among the others by price.
    const Case cases[] = {
        {{{1, kVadovuRurozeChangeColumn}}, {"D", "A", "F", "C", "B", "E"}},
        {{{2, kVadovuRurozeChangeColumn}}, {"C", "F", "A", "D", "B", "E"}},
        {{{1, kVadovuRurozePercentColumn}}, {"D", "A", "C", "F", "B", "E"}},
        {{{2, kVadovuRurozePercentColumn}}, {"A", "D", "C", "F", "B", "E"}},
        // Within a trailing group the next key decides.
        {{{1, kVadovuRurozePercentColumn}, {2, kVadovuRurozeTickerColumn}}, {"D", "A", "F", "C", "E", "B"}},
        {{{2, kVadovuRurozeCloseColumn}, {1, kVadovuRurozeChangeColumn}}, {"A", "D", "B", "C", "E", "F"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortedTickers(records(), c.keys), c.order) << c.keys.front().column << " " << c.keys.front().order;
}

// A live list over the process's VadovuRuroze database.
class VadovuRurozeReloadTest : public vexil::test::BrowserFixture
{
protected:
    // The base SetUp runs first, so that Attach gets the fixture's view as that leaves it.
    void SetUp() override
    {
        BrowserFixture::SetUp();
        typed.Attach(view);
        keys.SetPrimaryKey({1, kVadovuRurozeTickerColumn});
    }

    // Tickers rather than item numbers, because a reload can move a record to another row.
    std::vector<std::string> SelectedTickers() const { return Tickers(typed.GetItemsVector(kDataBrowserItemIsSelected)); }

    TVectorBrowser<CVadovuRurozeRec> typed;
    // Filled by a refresh and read again by the type selection, so it has to stay in step with the
    // rows of the browser.
    BVector<CVadovuRurozeRec> records{1};
    BBrowserSortKeys keys{3};
    int64_t stamp = 0;
};

TEST_F(VadovuRurozeReloadTest, ReloadKeepsTheSelectionOfTickersStillPresentAndClampsTheScroll)
{
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    // Starting at 100 keeps all numbers at three digits, so text order is also numeric order: item
    // n shows T(99 + n).
    auto ticker = [](int k) { return "T" + std::to_string(100 + k); };
    for (int k = 0; k < 60; ++k)
        db.AddOrReplaceRecord(Record(ticker(k).c_str(), 1, 10, 9, 5));
    Show();
    RefreshVadovuRurozeList(typed, stamp, 0, records, keys);
    ASSERT_EQ(typed.GetItemCount(), 60);
    // These are T110, T140 and T155. T140 is removed below, so only the other two may stay
    // selected.
    const DataBrowserItemID selected[] = {11, 41, 56};
    typed.SetSelectedItems(3, selected, false);
    typed.SetScrollPosition(uint32_t(typed.GetMaxScrollTop()), 0);
    uint32_t top = 0;
    uint32_t left = 0;
    typed.GetScrollPosition(top, left);
    // A list that never scrolled would make the clamp check at the end meaningless.
    ASSERT_GT(top, 0u);

    // Most rows go (one that was selected among them), a selected one changes its data.
    for (int k = 12; k < 60; ++k)
        if (k != 55)
            db.RemoveRecord(Record(ticker(k).c_str(), 1, -1, -1, 0));
    // Same ticker and type as before with a new Close and count, so the record is replaced and the
    // row count does not grow.
    db.AddOrReplaceRecord(Record(ticker(10).c_str(), 1, 20, 9, 6));
    RefreshVadovuRurozeList(typed, stamp, 0, records, keys);

    // T100 to T111 make 12, and T155 is the thirteenth.
    EXPECT_EQ(typed.GetItemCount(), 13);
    EXPECT_EQ(SelectedTickers(), (std::vector<std::string>{"T110", "T155"}));
    typed.GetScrollPosition(top, left);
    // The max with 0 covers content shorter than the view, and the 64-bit casts keep the unsigned
    // position from being compared with a signed value.
    EXPECT_LE(int64_t(top), int64_t(std::max(0, typed.GetMaxScrollTop())));
}

TEST_F(VadovuRurozeReloadTest, TypeSelectSeeksByTickerOrMatchesExactlyThenByPrefix)
{
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    for (const char* ticker : {"AA", "AAPL", "IBM", "IBMX", "MSFT"})
        db.AddOrReplaceRecord(Record(ticker, 1, 10, 9, 5));
    Show();
    RefreshVadovuRurozeList(typed, stamp, 0, records, keys);
    struct Case
    {
        // The text entered by the user; inside the loop, plain typed is still the fixture's
        // browser.
        const char* typed;
        bool sortedByTicker;
        std::vector<std::string> selected;
    };
    // The cases build on each other, since the selection carries over: the unmatched text expects
    // IBM only because the case before it selected IBM. The rows are AA, AAPL, IBM, IBMX, MSFT,
    // and lower case text finds them.
    const Case cases[] = {
        {"ib", true, {"IBM"}},       // the first at or after the text
        {"aap", true, {"AAPL"}},
        {"zz", true, {"MSFT"}},      // past every ticker: the last row
        {"ibmx", false, {"IBMX"}},   // exact match
        {"ib", false, {"IBM"}},      // first prefix match
        {"zz", false, {"IBM"}},      // no match changes nothing
        {"", false, {}},             // no text deselects
    };
    for (const Case& c : cases)
    {
        // The flag alone picks the search method here; the rows stay sorted by ticker throughout.
        TypeSelectVadovuRuroze(BCFString(c.typed), typed, records, c.sortedByTicker);
        EXPECT_EQ(SelectedTickers(), c.selected) << c.typed << " " << c.sortedByTicker;
    }
}
