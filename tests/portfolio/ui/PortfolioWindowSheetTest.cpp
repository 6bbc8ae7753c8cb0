// The window's rows without a window: stale results dropped, summaries, the
// delayed busy status, quote events and the multi-key sort.
#include "portfolio/ui/CPortfolioWindowSheet.h"

#include "foundation/Clock.h"
#include "portfolio/CPortfolioCellEngine.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/PortfolioColumnKinds.h"
#include "portfolio/ui/CPortfolioWindowRowRecSorter.h"
#include "quotes/QuotesDBEvents.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

namespace vexil::test {
namespace {

CTickerID Ticker(const char* text, int16_t type = 1)
{
    CTickerID id;
    id.Set(MakeTickerSymbol(BCFString::FromUTF8(text)), type);
    return id;
}

// Drives a sheet, its document and its cell engine directly, with a manual clock in place of real
// time. Work passes through three stages: AddRows puts tickers in the document and then in the
// sheet, engine.RunQueues computes the cells, and DrainCellEngineResponses takes the results into
// the sheet's rows. Results are accepted or dropped by comparing time stamps, so the helpers
// advance the clock between stages to keep those stamps distinct.
struct SheetFixture : test::TestEnvironment
{
    ManualClock clock{0, 1000000};
    CPortfolioDocRec doc;
    // Cells: the row index times 10 plus the slot, as value and integer; the
    // rows listed in blank come back empty.
    std::vector<int32_t> blank;
    std::map<int32_t, std::string> names;   // row -> text; others 'a' + row
    // Called before each cell; may throw as a failing cell would.
    std::function<void(const PortfolioCellRequest&)> beforeCell;
    // The cell function reads blank, names and beforeCell through this at the moment a cell is
    // computed, so a test may set them after SetUp as long as it does so before running the
    // engine.
    CPortfolioCellEngine engine{[](const CTickerID&, bool) { return 0; },
                                [this](const PortfolioCellRequest& request, CPortfolioCellDataRec& cell) {
                                    if (beforeCell)
                                        beforeCell(request);
                                    cell.computed = 1;
                                    cell.empty = std::find(blank.begin(), blank.end(), request.row) != blank.end();
                                    // Row 2 in slot 3 gives 23. While slots stay below 10, each
                                    // row and slot pair has its own number, so a result put in the
                                    // wrong cell shows up in an expectation.
                                    cell.intValue = cell.empty ? 0 : request.row * 10 + request.slot;
                                    cell.value = BPrice::FromDouble(cell.intValue);
                                    const auto named = names.find(request.row);
                                    // Rows count from 1, so row 1 reads "b" and row 2 "c": unnamed
                                    // texts rise with the row number.
                                    cell.text = BCFString::FromUTF8(named != names.end()
                                                                        ? named->second
                                                                        : std::string(1, char('a' + request.row)));
                                }};
    std::unique_ptr<CPortfolioWindowSheet> sheet;
    int32_t quote = 0, name = 0, records = 0;

    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        SetClock(&clock);
        doc.header.showTotalsRow = 1;
        doc.header.showAveragesRow = 1;
        name = doc.AddColumn(CPortfolioColRec(kPortfolioKindSecurityName, BCFString()));
        quote = doc.AddColumn(CPortfolioColRec(kPortfolioKindQuote, BCFString()));
        CPortfolioColRec dates(kPortfolioKindFileDates, BCFString());
        dates.ints[0] = 4;    // a record count: integer sums
        records = doc.AddColumn(dates);
        engine.SetDocument(&doc);
        sheet = std::make_unique<CPortfolioWindowSheet>(doc, engine);
        sheet->SetSubscriber(QuotesDBEvents::GetQuotesDBEvents().NewSubscriberID());
        // The totals and averages flags in the header are set above, before this call builds the
        // summary rows from them.
        sheet->RebuildSummaryRows();
        for (int32_t slot : {name, quote, records})
            sheet->ShowColumn(slot);
        // Moves time past the moment the columns were shown, so that whatever is stamped next is
        // later than they are.
        clock.AdvanceMicroseconds(10);
    }
    void TearDown() override
    {
        // The sheet was built on doc and engine, so it goes while both are still alive and the
        // manual clock is still installed. The clock is a member of this fixture, so its address
        // must be withdrawn before the fixture is destroyed.
        sheet.reset();
        SetClock(nullptr);
        test::TestEnvironment::TearDown();
    }
    // The document assigns the row indexes and the sheet then adds rows for exactly those. The
    // first advance separates the new rows from earlier stamps; the second lets a test call
    // engine.RunQueues directly and still get results later than the rows.
    void AddRows(std::vector<const char*> tickers)
    {
        std::vector<CTickerID> ids;
        for (const char* t : tickers)
            ids.push_back(Ticker(t));
        std::vector<int32_t> indexes;
        doc.AddTickers(ids, &indexes);
        clock.AdvanceMicroseconds(10);
        sheet->AddRows(indexes);
        clock.AdvanceMicroseconds(10);
    }
    // The engine's run, stamped later than every row and column.
    PortfolioDrainResult Compute()
    {
        clock.AdvanceMicroseconds(10);
        engine.RunQueues();
        return sheet->DrainCellEngineResponses();
    }
    // Takes a position in the sheet's current order, not a row id. Positions change with sorting
    // and include the summary rows; FindRow turns an id into a position.
    std::string Text(int32_t position, int32_t slot) { return sheet->GetCellText(position, slot).text.ToUTF8(); }
    std::vector<int32_t> Ids()
    {
        std::vector<int32_t> ids;
        for (const CPortfolioWindowRowRec& row : sheet->rowRecs)
            ids.push_back(row.rowId);
        return ids;
    }
    // Only replaces the keys; the order changes at the next SortRows or drain that is able to
    // sort. The first pair is the primary key. A column is named by 'COLA' plus its slot, so slot
    // 1 becomes 'COLB'.
    void SortBy(std::vector<std::pair<int32_t, bool>> keys)
    {
        sheet->sortKeys.clear();
        for (auto [slot, descending] : keys)
            sheet->sortKeys.push_back(
                BBrowserSortKey{descending ? kBrowserSortDescending : kBrowserSortAscending,
                                uint32_t(FourCharCode("COLA") + slot)});
    }
};

TEST_F(SheetFixture, ResultsOlderThanTheirColumnAreDroppedSeveralAppliedInOneTick)
{
    AddRows({"AAA", "BBB", "CCC"});
    // The quote column is redefined after the engine computed its cells.
    engine.RunQueues();
    clock.AdvanceMicroseconds(10);
    // The results are computed but not yet drained, and this stamp is now later than theirs. The
    // drain must therefore refuse the quote cells while still taking name and record cells from
    // the same run.
    sheet->columnStamps[size_t(quote)] = clock.Microseconds();
    const PortfolioDrainResult result = sheet->DrainCellEngineResponses();
    EXPECT_GE(result.responses, 3);
    const int32_t first = sheet->FindRow(1);
    EXPECT_EQ((*sheet->rowRecs[first].cells)[name].intValue, 10 + name);
    EXPECT_EQ((*sheet->rowRecs[first].cells)[quote].computed, 0);
    EXPECT_EQ((*sheet->rowRecs[first].cells)[records].intValue, 10 + records);
}

TEST_F(SheetFixture, ResultsOlderThanTheirRowAreDropped)
{
    AddRows({"AAA"});
    engine.RunQueues();
    clock.AdvanceMicroseconds(10);
    // Same ticker and same id, but the reset makes the row newer than the waiting results.
    // Matching them by row id alone would let the old ones in.
    sheet->rowRecs[0].ResetCells(Ticker("AAA"), sheet->rowRecs[0].rowId, doc.GetColumnCount());
    sheet->DrainCellEngineResponses();
    EXPECT_EQ((*sheet->rowRecs[0].cells)[name].computed, 0);
    // The ticker text is present although the engine's results were dropped, so it does not depend
    // on them.
    EXPECT_EQ(Text(0, 0), "AAA");
}

TEST_F(SheetFixture, SummaryRowsTotalsAndRoundedIntegerAverages)
{
    AddRows({"AAA", "BBB"});
    sheet->SortRows();
    Compute();
    Compute();    // the engine is idle: the final pass
    // Rows 1 and 2: the quote values 10+q and 20+q; records 10+r and 20+r.
    const int32_t totals = 2, averages = 3;
    EXPECT_EQ(Text(totals, 0), "Totals");
    EXPECT_EQ(Text(averages, 0), "Avg");
    // With the quote column at slot 2 the cells are 12 and 22: the total is 34 and the average 17.
    EXPECT_EQ(sheet->totalsCells[size_t(quote)].value, BPrice::FromDouble(30 + 2 * quote));
    EXPECT_EQ(sheet->averagesCells[size_t(quote)].value, BPrice::FromDouble(15 + quote));
    EXPECT_EQ(sheet->totalsCells[size_t(records)].intValue, 30 + 2 * records);
    // (sum + d/2) / d in integers: (36 + 1) / 2 = 18 with records at slot 3.
    EXPECT_EQ(sheet->averagesCells[size_t(records)].intValue, (30 + 2 * records + 1) / 2);
    EXPECT_FALSE(sheet->IsBlankSummaryRow(totals));
    EXPECT_EQ(Text(totals, name), "");    // a name has no summary
}

TEST_F(SheetFixture, AveragesCountBlankCellsAndFewRowsBlankTheSummaryRows)
{
    AddRows({"AAA"});
    // Position 1 is the totals row, right below the single security. One row leaves it blank,
    // while the two rows of the previous test do not.
    EXPECT_TRUE(sheet->IsBlankSummaryRow(1));
    AddRows({"BBB", "CCC"});
    blank = {3};
    Compute();
    // (10 + 20 + 0 for the blank row 3) / 3 rows, quote column at slot 2.
    EXPECT_EQ(sheet->averagesCells[size_t(quote)].value, BPrice::FromDouble((30.0 + 2 * quote) / 3));
    EXPECT_FALSE(sheet->IsBlankSummaryRow(3));
}

TEST_F(SheetFixture, WithoutRowsTheFinalPassShowsZero)
{
    // No cell is ever queued, yet one drain must finish the summaries: they count as computed,
    // hold zero, and the integer average must not divide by a row count of zero.
    Compute();
    EXPECT_EQ(sheet->totalsCells[size_t(quote)].computed, 1);
    EXPECT_EQ(sheet->totalsCells[size_t(quote)].value, BPrice());
    EXPECT_EQ(sheet->averagesCells[size_t(records)].computed, 1);
    EXPECT_EQ(sheet->averagesCells[size_t(records)].intValue, 0);
    EXPECT_EQ(sheet->summariesDirty, 0);
}

TEST_F(SheetFixture, BusyShownOnlyAfterThreeQuartersOfASecond)
{
    // The first status is always news and is returned; repeating it returns nothing, which tells
    // the caller there is nothing to redraw.
    ASSERT_TRUE(sheet->ShowRecalcStatus(kPortfolioStatusIdle).has_value());
    EXPECT_FALSE(sheet->ShowRecalcStatus(kPortfolioStatusIdle).has_value());
    clock.AdvanceMicroseconds(500000);
    EXPECT_FALSE(sheet->ShowRecalcStatus(kPortfolioStatusRecalculating).has_value());
    clock.AdvanceMicroseconds(250000);
    // Exactly 750000 microseconds since the last idle call is still too early; 750001 is enough.
    // The wait runs from that idle call and not from the first busy one, which came only 250000
    // microseconds ago.
    EXPECT_FALSE(sheet->ShowRecalcStatus(kPortfolioStatusRecalculating).has_value());
    clock.AdvanceMicroseconds(1);
    const auto busy = sheet->ShowRecalcStatus(kPortfolioStatusRecalculating);
    ASSERT_TRUE(busy.has_value());
    EXPECT_TRUE(busy->busy);
    EXPECT_EQ(busy->text.ToUTF8(), "Recalculating...");
    // Going back to idle has no delay: the clock has not moved since the busy status appeared.
    const auto idle = sheet->ShowRecalcStatus(kPortfolioStatusIdle);
    ASSERT_TRUE(idle.has_value());
    EXPECT_FALSE(idle->busy);
    EXPECT_EQ(idle->text.ToUTF8(), "Idle");
}

TEST_F(SheetFixture, QuoteEventsRecomputeWhatTheyTouch)
{
    AddRows({"AAA", "BBB"});
    Compute();
    QuotesDBEvents& hub = QuotesDBEvents::GetQuotesDBEvents();
    // Looks the row up by ticker on every call, because a rename changes which ticker finds it.
    // The at(0) throws if the document has no such ticker, so a lost row fails the test instead of
    // reading a wrong cell.
    const auto cell = [&](const char* ticker, int32_t slot) -> const CPortfolioCellDataRec& {
        const std::vector<int32_t> rows = doc.FindRowsByTicker(Ticker(ticker));
        return (*sheet->rowRecs[sheet->FindRow(rows.at(0))].cells)[slot];
    };
    struct Case { int32_t code; bool nameCleared; bool quoteCleared; };
    for (const Case& c : {Case{kQuotesDBEventSpecChanged, false, false}, Case{kQuotesDBEventNameChanged, true, false},
                          Case{kQuotesDBEventLastLineChanged, true, true}}) {
        hub.PostEvent(Ticker("AAA"), c.code);
        // The return value says whether anything needs recomputing. A changed spec clears neither
        // column and returns false, a new name clears only the name cell, and a new last line
        // clears both.
        EXPECT_EQ(sheet->ApplyQuoteChanges(), c.code != kQuotesDBEventSpecChanged) << c.code;
        EXPECT_EQ(cell("AAA", name).computed == 0, c.nameCleared) << c.code;
        EXPECT_EQ(cell("AAA", quote).computed == 0, c.quoteCleared) << c.code;
        EXPECT_EQ(cell("BBB", quote).computed, 1) << c.code;
        // Fills the cleared cells again, so the next case starts with computed cells and sees only
        // its own event's effect.
        Compute();
    }
    // A renamed ticker: the row shows and listens to the new one, every cell recomputed.
    hub.PostTickerChanged(Ticker("AAA"), Ticker("ZZZ"));
    EXPECT_TRUE(sheet->ApplyQuoteChanges());
    EXPECT_EQ(cell("ZZZ", 0).text.ToUTF8(), "ZZZ");
    EXPECT_EQ(cell("ZZZ", quote).computed, 0);
    // Applying the rename also changed the document, not just the sheet's row.
    EXPECT_TRUE(doc.FindRowsByTicker(Ticker("AAA")).empty());
    Compute();
    // Posted under the new ticker after a full recompute, so a cleared quote cell can only mean
    // that the row now listens to ZZZ.
    hub.PostEvent(Ticker("ZZZ"), kQuotesDBEventPricesAdjusted);
    EXPECT_TRUE(sheet->ApplyQuoteChanges());
    EXPECT_EQ(cell("ZZZ", quote).computed, 0);
}

TEST_F(SheetFixture, SortBlanksLastSummaryRowsAtTheBottomTiesByTheNextKey)
{
    AddRows({"AAA", "BBB", "CCC", "DDD"});
    blank = {2};
    Compute();
    // Quote values: rows 1, 3, 4 -> 10, 30, 40 (+slot); row 2 blank.
    SortBy({{quote, false}});
    ASSERT_TRUE(sheet->SortRows());
    // The blank row 2 holds the value 0, so comparing values alone would put it first here. It
    // comes last in both directions, which means that descending order is not simply ascending
    // order reversed.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 3, 4, 2, kPortfolioTotalsRowId, kPortfolioAveragesRowId}));
    SortBy({{quote, true}});
    sheet->SortRows();
    EXPECT_EQ(Ids(), (std::vector<int32_t>{4, 3, 1, 2, kPortfolioTotalsRowId, kPortfolioAveragesRowId}));
    // Equal first keys: the second decides.
    for (int32_t id : {1, 3, 4})
        (*sheet->rowRecs[sheet->FindRow(id)].cells)[records].intValue = 7;
    // Rows 1, 3 and 4 now tie at 7, and descending tickers order them DDD, CCC, AAA. Row 2 is
    // blank in the primary column and stays last, although BBB would fall between CCC and AAA.
    SortBy({{records, false}, {0, true}});
    sheet->SortRows();
    EXPECT_EQ(Ids(), (std::vector<int32_t>{4, 3, 1, 2, kPortfolioTotalsRowId, kPortfolioAveragesRowId}));
}

TEST_F(SheetFixture, NoSortWhileThePrimaryColumnIsPending)
{
    AddRows({"AAA", "BBB"});
    SortBy({{quote, true}});
    // The quote cells are still queued, so the sort is refused and the rows keep their order. The
    // drain inside Compute then does it without another SortRows call, putting BBB with 22 above
    // AAA with 12.
    EXPECT_FALSE(sheet->SortRows());
    EXPECT_EQ(Text(0, 0), "AAA");
    Compute();
    EXPECT_EQ(Text(0, 0), "BBB");
}

// The tick that takes the primary column's last answer can come before the
// engine counts that answer done, and the ticks after it bring nothing new.
TEST_F(SheetFixture, ASortPutOffForPendingCellsIsDoneByTheFirstTickAfterThemThoughItBringsNothing)
{
    AddRows({"AAA", "BBB"});
    SortBy({{quote, true}});
    sheet->DrainCellEngineResponses();    // the engine idle: the summaries' final pass
    // Row 1's quote cell, the column's last, is where the tick comes; from there
    // every cell fails, so no answer follows it.
    bool failing = false;
    beforeCell = [&](const PortfolioCellRequest& request) {
        if (request.slot == quote && request.row == 1) {
            // This drain runs from inside the cell's own computation, so that cell still counts as
            // pending and the sort has to be put off.
            EXPECT_FALSE(sheet->DrainCellEngineResponses().sorted);
            failing = true;
        }
        if (failing)
            throw std::runtime_error("the cell failed");
    };
    clock.AdvanceMicroseconds(10);
    engine.RunQueues();
    // The function refers to the local variable failing, so it is removed before that variable
    // goes out of scope.
    beforeCell = nullptr;
    ASSERT_EQ(engine.GetPendingCount(quote), 0);
    // Nothing is pending any more and no new answer has come, so only the remembered request can
    // cause this sort. The second drain below must not sort again.
    EXPECT_TRUE(sheet->DrainCellEngineResponses().sorted);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2, 1, kPortfolioTotalsRowId, kPortfolioAveragesRowId}));
    EXPECT_FALSE(sheet->DrainCellEngineResponses().sorted);
}

TEST_F(SheetFixture, TextsArriveWithFoldedSortKeys)
{
    AddRows({"AAA", "BBB", "CCC", "DDD"});
    names = {{1, "\u00C9TOILE"}, {2, "zeta"}, {3, "\u00E9tang"}, {4, "Eagle"}};
    Compute();
    // Accents fold with case but keep their place after every ASCII letter.
    SortBy({{name, false}});
    ASSERT_TRUE(sheet->SortRows());
    // The folded keys compare as "eagle", "zeta", "étang", "étoile": the accented letter follows
    // z, and between the last two "ta" comes before "to".
    EXPECT_EQ(Ids(), (std::vector<int32_t>{4, 2, 3, 1, kPortfolioTotalsRowId, kPortfolioAveragesRowId}));
    // A renamed ticker's cell gets the key of its new text.
    QuotesDBEvents::GetQuotesDBEvents().PostTickerChanged(Ticker("AAA"), Ticker("ZZZ"));
    ASSERT_TRUE(sheet->ApplyQuoteChanges());
    Compute();
    SortBy({{0, false}});
    sheet->SortRows();
    // Row 1 is now ZZZ and comes last among the securities. A key left over from AAA would have
    // kept it first.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2, 3, 4, 1, kPortfolioTotalsRowId, kPortfolioAveragesRowId}));
}

TEST(PortfolioRowSorter, CaseIgnoredForTexts)
{
    // The case differs on purpose: compared byte by byte, "ABD" would come before "abc", because
    // capitals have lower codes. Ignoring case, the third letter decides and "abc" is first.
    CPortfolioWindowRowRec a(Ticker("abc"), 1, 1), b(Ticker("ABD"), 2, 1);
    const CPortfolioWindowRowRecSorter up(0, 1, false), down(0, 1, true);
    EXPECT_TRUE(up(a, b));
    EXPECT_FALSE(up(b, a));
    EXPECT_TRUE(down(b, a));
}

} // namespace
} // namespace vexil::test
