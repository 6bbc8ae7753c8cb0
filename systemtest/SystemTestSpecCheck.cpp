/*
 * Finds the first reason why a system test specification cannot run and turns its code into a
 * title and message. The checks go from the trading system to the ticker and its quotes, then the
 * batch list and the dates, and stop at the first code other than 0. The test type decides which
 * of them apply. Both public checks share CheckSpec and differ only in where the trading system
 * comes from: the spec's file or the caller.
 */
#include "systemtest/SystemTestSpecCheck.h"

#include "foundation/AliasRecord.h"
#include "foundation/CommonStrings.h"
#include "indicators/CSystemTestItemRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/TradingSystemCheck.h"
#include "indicators/TradingSystemParameters.h"
#include "indicators/TradingSystemTexts.h"
#include "quotes/CVadovuRurozeDB.h"
#include "systemtest/CSystemTestSpecRec.h"

#include <filesystem>

namespace {

// read: the spec's system already read, or null to read it here.
int32_t CheckTradingSystemOf(const CSystemTestSpecRec& spec, const CTradingSystemRec* read)
{
    // The file must exist even when the caller hands over a system already read.
    const std::filesystem::path file = ResolveAliasToFSRef(spec.TradingSystemFileRef.Get());
    std::error_code ec;
    // With ec passed, a file system error gives false instead of an exception and ends as a
    // missing system.
    if (file.empty() || !std::filesystem::is_regular_file(file, ec))
        return vexil::kSpecNoSystem;
    // Declared outside the if because read may point to it until the function returns.
    CTradingSystemRec readHere;
    if (!read) {
        CTradingSystemRec::ReadFromFile(spec.TradingSystemFileRef, readHere, false);
        read = &readHere;
    }
    const CTradingSystemRec& system = *read;
    if (const int32_t code = CheckTradingSystem(system))
        return code;
    if (spec.TestType == vexil::kTestOptimize) {
        BVector<BCFString> names;
        BVector<BPrice> values;
        CollectRuleParameters(system, names, values);
        if (names.GetCount() == 0)
            return vexil::kSpecNoParameters;
        if (spec.HasTooManyTests(names.GetCount()))
            return vexil::kSpecTooManyTests;
    }
    return 0;
}

int32_t CheckTicker(const CSystemTestSpecRec& spec)
{
    const CSystemTestScopeRec& scope = spec.Scope;
    if (scope.Ticker.GetTickerView().empty())
        return vexil::kSpecNoTicker;
    CVadovuRurozeDB& database = CVadovuRurozeDB::GetVadovuRurozeDB();
    if (!database.ContainsTicker(scope.Ticker))
        return vexil::kSpecTickerNotListed;
    if (spec.TestType == vexil::kTestBatchSystems && scope.TradingSystems.GetCount() == 0)
        return vexil::kSpecNoSystems;
    if (scope.ScopeBegDate.IsNull())
        return vexil::kSpecBadDates;
    // A missing end date or a reversed range passes through here without a code; CheckSpec reports
    // it as bad dates straight afterwards.
    if (scope.ScopeBegDate <= scope.ScopeEndDate && !scope.ScopeEndDate.IsNull()) {
        const CVadovuRurozeRec record = database.GetRecordCopy(scope.Ticker);
        // One shared moment is enough. With quotes from day 10 to 20, a range of 15 to 30 passes,
        // while 21 to 30 fails because the last quote is before the start.
        if (record.lastLine.date < scope.ScopeBegDate.GetSeconds() ||
            record.firstLine.date > scope.ScopeEndDate.GetSeconds())
            return vexil::kSpecNoQuotesInRange;
    }
    return 0;
}

int32_t CheckSpec(const CSystemTestSpecRec& spec, const CTradingSystemRec* system)
{
    // A batch of systems takes them from the scope's list, so the spec's own system file is not
    // looked at.
    if (spec.TestType != vexil::kTestBatchSystems)
        if (const int32_t code = CheckTradingSystemOf(spec, system))
            return code;
    if (spec.TestType == vexil::kTestSingle || spec.TestType == vexil::kTestOptimize ||
        spec.TestType == vexil::kTestBatchSystems)
        if (const int32_t code = CheckTicker(spec))
            return code;
    // A batch of tickers skips CheckTicker, so its securities are counted here but their quotes
    // are not compared with the dates.
    if (spec.TestType == vexil::kTestBatchTickers && spec.Scope.BatchTickers.CountTickers() == 0)
        return vexil::kSpecNoBatchTickers;
    const CSystemTestScopeRec& scope = spec.Scope;
    // Applies to every test type. Equal dates pass, so a range may start and end on the same date.
    if (scope.ScopeBegDate.IsNull() || scope.ScopeEndDate.IsNull() || scope.ScopeBegDate > scope.ScopeEndDate)
        return vexil::kSpecBadDates;
    return 0;
}

} // namespace

int32_t CheckSystemTestSpec(const CSystemTestSpecRec& spec)
{
    return CheckSpec(spec, nullptr);
}

int32_t CheckSystemTestSpec(const CSystemTestSpecRec& spec, const CTradingSystemRec& system)
{
    return CheckSpec(spec, &system);
}

void GetSystemTestSpecErrorText(int32_t code, BCFString& title, BCFString& message)
{
    const bool missing =
        code == vexil::kSpecNoSystems || code == vexil::kSpecNoTicker || code == vexil::kSpecNoBatchTickers;
    title = vexil::TradingSystemText(missing ? "Required Information is Missing" : "Invalid System Test Specification");
    const char* key = nullptr;
    switch (code) {
    // CheckSpec passes on the codes of CheckTradingSystem unchanged, which is why plain numbers
    // stand beside the kSpec names.
    case 2:
    case 3:
    case 4:
    case 5: key = "The specified Trading System contains a syntax error."; break;
    case vexil::kSpecNoSystem: key = "Please provide a Trading System for the System Test."; break;
    case vexil::kSpecNoSystems: key = "Please add at least one Trading System for the Batch Systems Test."; break;
    case vexil::kSpecNoTicker: key = "Please provide a ticker symbol for the System Test."; break;
    case vexil::kSpecTickerNotListed: key = "The specified ticker symbol is not in your Vexil database."; break;
    case vexil::kSpecNoBatchTickers:
        key = "Please specify at least one valid security for the Batch Tickers System Test.";
        break;
    case vexil::kSpecNoParameters:
        key = "The specified Trading System has no Parameters and therefore cannot be Optimized.";
        break;
    case vexil::kSpecTooManyTests:
        // Set directly and returned, past the lookup by key below. The number is the largest
        // int32_t value, 2^31 - 1.
        message = BCFString("The optimization would run more than 2,147,483,647 tests, too many to count or run. "
                            "Please narrow the parameters' ranges or widen their steps.");
        return;
    case vexil::kSpecBadDates: key = "Please provide a valid range of dates."; break;
    case vexil::kSpecNoQuotesInRange: key = "There are no quotes within the specified range of dates."; break;
    case 1000: key = "The specified Trading System contains no trading rules."; break;
    case 1100:
        key = "The specified Trading System contains an infinite circular reference in its 'opposite of/same "
              "as' trading rules.";
        break;
    default: break;
    }
    // A code without a case, 0 included, leaves the caller's message as it was although the title
    // has been set.
    if (key)
        message = vexil::TradingSystemText(key);
}
