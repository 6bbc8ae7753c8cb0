/*
 * Turns pasted text into typed tickers, one record at a time: read the ticker, settle its type,
 * then keep it if the rules accept it. The rules are functions, so the parsing itself needs no
 * database; the shorter overload supplies them from one.
 */
#include "portfolio/PortfolioPastedTickers.h"

#include "foundation/BTextParserDelimitted.h"
#include "quotes/CSecurityType.h"
#include "quotes/CVadovuRurozeDB.h"

namespace vexil {

std::vector<CTickerID> ParsePastedTickers(const BCFString& text, const PastedTickerRules& rules)
{
    std::vector<CTickerID> tickers;
    BTextParserDelimitted parser(text, nullptr, 0, true, true);
    while (parser.NextRecord(true)) {
        if (parser.fieldCount < 1)
            continue;
        CTickerID ticker;
        // Refuses lengths outside 1..17 and upper-cases.
        ticker.SetTickerFromPString(parser.fields[1]);
        if (ticker.IsEmpty())
            continue;
        // Element 0 of a field is its length, so only a one-character type counts; a longer word
        // is ignored and typeOf decides.
        const bool typed = parser.fieldCount >= 2 && parser.fields[2][0] == 1;
        ticker.SetSecType(typed ? CSecurityType::GetSecTypeFromPString(parser.fields[2]) : rules.typeOf(ticker));
        // Asked after the type is set, because the test may depend on it. Repeated tickers are
        // kept.
        if (rules.isKnown(ticker))
            tickers.push_back(ticker);
    }
    return tickers;
}

std::vector<CTickerID> ParsePastedTickers(const BCFString& text)
{
    CVadovuRurozeDB& known = CVadovuRurozeDB::GetVadovuRurozeDB();
    return ParsePastedTickers(text, {[&](const CTickerID& t) { return known.FindSecTypeOfTicker(t); },
                                     [&](const CTickerID& t) { return known.ContainsTicker(t); }});
}

} // namespace vexil
