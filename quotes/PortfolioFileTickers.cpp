/*
 * Keeps one reader function per process context and routes three read calls through it, so they
 * fail alike when the alias or the reader is missing.
 */
#include "quotes/PortfolioFileTickers.h"

#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "foundation/ProcessContext.h"

#include <mutex>
#include <utility>

namespace {

struct ReaderSlot
{
    std::mutex mutex;
    vexil::PortfolioTickersReader reader;
};

} // namespace

void vexil::RegisterPortfolioTickersReader(PortfolioTickersReader reader)
{
    ReaderSlot& slot = ProcessContext::Current().Get<ReaderSlot>();
    std::lock_guard lock(slot.mutex);
    slot.reader = std::move(reader);
}

namespace {

std::vector<CTickerID> ReadRowTickers(Handle alias)
{
    vexil::PortfolioTickersReader reader;
    {
        ReaderSlot& slot = vexil::ProcessContext::Current().Get<ReaderSlot>();
        std::lock_guard lock(slot.mutex);
        // Copied under the lock but called after it is released, so a slow read holds up no
        // registration and the reader may itself register another.
        reader = slot.reader;
    }
    if (!alias || !reader)
        BException::Throw(vexil::kFnfErr);
    return reader(alias);
}

} // namespace

void ReadPortfolioFileTickers(Handle alias, BVector<CTickerID>& tickers)
{
    // Emptied before the read, so an error leaves the list empty, whereas ReadPortfolioRowTickers
    // assigns only after success and keeps the old content.
    tickers.clear();
    for (const CTickerID& ticker : ReadRowTickers(alias))
        tickers.Insert(ticker);
}

void ReadPortfolioAliasTickers(const StHandleHolder& holder, BVector<CTickerID>& tickers)
{
    const StHandleHolder copy(holder);
    ReadPortfolioFileTickers(copy.Get(), tickers);
}

void ReadPortfolioRowTickers(Handle alias, std::vector<CTickerID>& tickers)
{
    tickers = ReadRowTickers(alias);
}
