#pragma once
// A temporary data tree for system tests: listed tickers with quote files
// (their VadovuRuroze records carry the first and last dates) and saved
// trading-system documents.

#include "foundation/AliasRecord.h"
#include "foundation/BFile.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "indicators/TradingSystemDocument.h"
#include "tests/indicators/QuoteKindFixture.h"

#include <string>
#include <vector>

namespace vexil::test {

// n weekday-free daily rows from base: closes walk up and down by 1 around 10.
inline std::vector<DatedPrices> Sawtooth(uint32_t base, int n)
{
    std::vector<DatedPrices> rows;
    for (int i = 0; i < n; ++i) {
        const double c = 10 + (i % 6 < 3 ? i % 6 : 6 - i % 6);
        rows.push_back({base + uint32_t(i) * 86400u, {c, c + 0.5, c - 0.5, c, 1000, 0}});
    }
    return rows;
}

class SystemTestTest : public QuoteKindTest
{
protected:
    void SetUp() override
    {
        QuoteKindTest::SetUp();
        RegisterFormulaIndicatorKinds();
    }

    // A listed ticker whose quote file holds the rows and whose summary record
    // knows their first and last lines.
    void AddTicker(const char* ticker, const std::vector<DatedPrices>& rows)
    {
        AddQuotes(ticker, 1, rows);
        CVadovuRurozeRec record;
        record.InitFromTickerID(Ticker(ticker, 1));
        if (!rows.empty()) {
            record.firstLine = LineOf(rows.front());
            record.lastLine = LineOf(rows.back());
        }
        record.count = int32_t(rows.size());
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    }

    // Saves a long-only system under "<name>.tradingsystem"; its alias.
    StHandle SaveSystem(const std::string& name, const char* enterLong, const char* exitLong)
    {
        CTradingSystemRec system;
        system.EnterLongFormula = BCFString(enterLong);
        system.ExitLongFormula = BCFString(exitLong);
        system.EnterShortType = kRuleNotUsed;
        system.ExitShortType = kRuleNotUsed;
        BFile file(GetDataFolders().tradingSystems, BCFString::FromUTF8(name + ".tradingsystem"));
        SaveTradingSystemDocument(file, system, CTradingSystemWindowStateRec());
        return StHandle(NewAliasRecordHandle(GetDataFolders().tradingSystems / (name + ".tradingsystem")), false);
    }
};

} // namespace vexil::test
