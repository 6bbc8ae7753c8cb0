/*
 * Default answers to a chart suite's questions about content, taken from the ticker database, the
 * portfolio file and the ticker change log, with no state kept between calls.
 */
#include "charts/ChartSuiteHost.h"

#include "charts/CChartSuiteDocRec.h"
#include "foundation/AliasRecord.h"
#include "foundation/BException.h"
#include "foundation/StHandle.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/PortfolioFileTickers.h"

#include <filesystem>

void ChartSuiteHost::GetDatabaseTickers(int16_t secType, std::vector<CTickerID>& tickers)
{
    BVector<CVadovuRurozeRec> records(uint8_t(1));
    CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordsBySecType(records, secType);
    // Entries of an earlier call are dropped; the new ones keep the order of the records.
    tickers.clear();
    tickers.reserve(records.items.size());
    for (const CVadovuRurozeRec& record : records.items)
        tickers.push_back(record.tickerID);
}

void ChartSuiteHost::GetPortfolioTickers(const CChartSuiteDocRec& doc, std::vector<CTickerID>& tickers)
{
    // Cleared first so that both early returns hand back an empty list.
    tickers.clear();
    const std::filesystem::path root = GetDataFolders().portfolios;
    const std::filesystem::path file = doc.navigatorPortfolioRef.Locate(root, BFingerprintedFileRef::kLocateSearch);
    if (file.empty())
        return;
    const StHandle alias(vexil::NewAliasRecordHandle(file), false);
    // Reading goes into a local vector, so a read that throws halfway leaves tickers empty rather
    // than partly filled.
    BVector<CTickerID> read(uint8_t(1));
    try
    {
        ReadPortfolioFileTickers(alias.Get(), read);
    }
    catch (const BException&)
    {
        // A portfolio that cannot be read lists nothing, as a missing one does.
        return;
    }
    tickers = read.items;
}

bool ChartSuiteHost::IsTickerListed(const CTickerID& ticker)
{
    return CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(ticker);
}

void ChartSuiteHost::GetTickerChangesSince(uint32_t since, BVector<QuotesDBTickerChangeRec>& changes)
{
    CTickerChangesDB::GetTickerChangesDB().GetChangesSince(BDate(since), changes);
}
