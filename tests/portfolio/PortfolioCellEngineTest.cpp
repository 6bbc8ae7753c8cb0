// The cell engine with an injected cell computation: class order, row order,
// merged marks and pending counts, finished masks, removed rows and abandon.
#include "portfolio/CPortfolioCellEngine.h"

#include "foundation/BException.h"
#include "portfolio/CPortfolioDocRec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vexil::test {
namespace {


// Seven rows, A to G, and three columns of different kinds, with an engine whose cell function
// only records what it was asked. Unless a test calls Start, RunQueues does the work on the test's
// own thread, so the order in computed is exact.
struct EngineFixture : ::testing::Test
{
    CPortfolioDocRec doc;
    // Filled without a lock, so a test that starts the worker should look at the responses
    // instead.
    std::vector<std::pair<int32_t, int32_t>> computed;    // row, slot
    // Called after the cell has been recorded and given its value; tests replace it to abandon or
    // throw in the middle of a run.
    std::function<void(const PortfolioCellRequest&)> onCell = [](const PortfolioCellRequest&) {};
    // Declared after doc, computed and onCell, and therefore destroyed before them, as its
    // function uses the last two and it holds a pointer to doc. The status function answers 0 for
    // every ticker.
    CPortfolioCellEngine engine{[](const CTickerID&, bool) { return 0; },
                                [this](const PortfolioCellRequest& request, CPortfolioCellDataRec& cell) {
                                    computed.emplace_back(request.row, request.slot);
                                    cell.intValue = request.row * 100 + request.slot;
                                    onCell(request);
                                }};
    int32_t name = 0, quote = 0, system = 0;

    EngineFixture()
    {
        std::vector<CTickerID> tickers;
        for (const char* t : {"A", "B", "C", "D", "E", "F", "G"}) {
            CTickerID id;
            id.Set(MakeTickerSymbol(BCFString::FromUTF8(t)), 1);
            tickers.push_back(id);
        }
        doc.AddTickers(tickers);
        name = doc.AddColumn(CPortfolioColRec(kPortfolioKindSecurityName, BCFString()));
        quote = doc.AddColumn(CPortfolioColRec(kPortfolioKindQuote, BCFString()));
        system = doc.AddColumn(CPortfolioColRec(kPortfolioKindTradingSystem, BCFString()));
        engine.SetDocument(&doc);
    }

    // Empties the response queue, so a second call returns only what has been answered since the
    // first.
    std::vector<std::unique_ptr<CPortfolioEngineResponseRec>> Responses()
    {
        std::vector<std::unique_ptr<CPortfolioEngineResponseRec>> out;
        while (auto r = engine.TakeResponse())
            out.push_back(std::move(r));
        return out;
    }
};

uint64_t Bit(int32_t slot)
{
    // The 1 is widened before the shift, so slots above 31 work too; slot must be from 0 to 63.
    return uint64_t(1) << slot;
}

TEST_F(EngineFixture, ClassesInOrderRowsFromTheHighestDown)
{
    engine.MarkRowsDirty({3, 7, 5}, Bit(quote), false);
    // Row 3 now has marks in three work classes. It is visited once for each, so its cells do not
    // come out together: slot 0 first, the quote after rows 7 and 5, the trading system last.
    engine.MarkRowDirty(3, Bit(system) | Bit(0), false);
    engine.MarkRowDirty(2, 0, false);    // nothing
    EXPECT_FALSE(engine.RunQueues());
    const std::vector<std::pair<int32_t, int32_t>> want{{3, 0}, {7, quote}, {5, quote}, {3, quote}, {3, system}};
    EXPECT_EQ(computed, want);
    const auto responses = Responses();
    ASSERT_EQ(responses.size(), 5u);
    EXPECT_EQ(responses[0]->computedMask, Bit(0));
    EXPECT_EQ(responses[1]->cells.at(0).intValue, 700 + quote);
    // A column's bit appears in finishedMask when no marked cell of it is left. Rows 7 and 5 still
    // leave row 3 waiting, so their responses do not carry it.
    EXPECT_EQ(responses[3]->finishedMask, Bit(quote));    // the last quote entry only
    EXPECT_EQ(responses[1]->finishedMask, 0u);
    EXPECT_EQ(engine.GetPendingCount(quote), 0);
}

TEST_F(EngineFixture, MarksMergeAndCountOnlyNewColumns)
{
    engine.MarkRowDirty(4, Bit(quote), false);
    engine.MarkRowDirty(4, Bit(quote) | Bit(name), false);
    // The second mark repeats the quote, which is counted once, and adds the name. Counting the
    // repeat would leave the column pending after its only cell was computed.
    EXPECT_EQ(engine.GetPendingCount(quote), 1);
    EXPECT_EQ(engine.GetPendingCount(name), 1);
    engine.RunQueues();
    const auto responses = Responses();
    ASSERT_EQ(responses.size(), 2u);    // one per class
    EXPECT_EQ(responses[0]->computedMask, Bit(name));
    EXPECT_EQ(responses[1]->computedMask, Bit(quote));
}

TEST_F(EngineFixture, RemovedRowAnswersNothingYetCountsDown)
{
    engine.MarkRowsDirty({2, 6}, Bit(quote), false);
    // Removed after it was marked, so the queue still holds row 6. It must be skipped without a
    // response, yet its count must go down, or the column would never be seen as finished.
    doc.RemoveRows({6});
    engine.RunQueues();
    const auto responses = Responses();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->row, 2);
    EXPECT_EQ(engine.GetPendingCount(quote), 0);
}

TEST_F(EngineFixture, AbandonKeepsTheQueueTheInterruptedRowIncluded)
{
    engine.MarkRowsDirty({1, 2, 3}, Bit(quote), false);
    onCell = [this](const PortfolioCellRequest& request) {
        if (request.row == 2)
            engine.Abandon();
    };
    // Rows 3 and 2 are computed; the poll before row 1 stops the run.
    engine.RunQueues();
    // The hook is reset so that the second run is not disturbed, and computed is cleared below so
    // that it shows only that run. Finding row 1 there proves that the earlier abandon does not
    // stop a later RunQueues.
    onCell = [](const PortfolioCellRequest&) {};
    EXPECT_EQ(engine.GetPendingCount(quote), 1);
    computed.clear();
    engine.RunQueues();
    EXPECT_EQ(computed, (std::vector<std::pair<int32_t, int32_t>>{{1, quote}}));
    EXPECT_EQ(engine.GetPendingCount(quote), 0);
}

TEST_F(EngineFixture, UnexpectedFailureStillCountsDown)
{
    engine.MarkRowsDirty({1, 2}, Bit(quote), false);
    onCell = [](const PortfolioCellRequest& request) {
        // Row 2 is the first to be worked, so the exception strikes with row 1 still queued. The
        // run has to go on: both cells count down, but only one response arrives.
        if (request.row == 2)
            throw std::runtime_error("cell");
    };
    engine.RunQueues();
    EXPECT_EQ(engine.GetPendingCount(quote), 0);
    EXPECT_EQ(Responses().size(), 1u);
}

TEST_F(EngineFixture, WorkerThreadAnswersAndQuits)
{
    engine.Start();
    // Name and quote are in different classes, so three rows give 3 x 2 = 6 responses.
    engine.MarkRowsDirty({1, 2, 3}, Bit(name) | Bit(quote), true);
    std::vector<std::unique_ptr<CPortfolioEngineResponseRec>> responses;
    // Polls for at least a second before giving up, so that a worker that never answers fails the
    // test instead of hanging it.
    for (int i = 0; i < 500 && responses.size() < 6; ++i) {
        for (auto& r : Responses())
            responses.push_back(std::move(r));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(responses.size(), 6u);
    engine.Quit();
    EXPECT_EQ(engine.GetState(), 0);
}

} // namespace
} // namespace vexil::test
