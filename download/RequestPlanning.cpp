/*
 * Translates between the program's tickers and the service's symbols, estimates how many lines a
 * reply will hold, and tells whether a futures contract has expired. Market Data lookups in both
 * directions read one constant table. The futures tests share NumericMonthForm and the
 * letter-month test, which check the digits before PlanTwoDigits reads them. Nothing is kept
 * between calls, but the expiry test depends on today's date.
 */
#include "download/RequestPlanning.h"

#include "foundation/LStr255.h"
#include "download/DownloadConstants.h"
#include "quotes/CSecurityType.h"
#include "quotes/CVadovuRurozeRec.h"

#include <array>
#include <cctype>
#include <string>

namespace {

// One Market Data ticker and the symbols that supply it. Only the first count entries of symbols
// are set; the rest are null, so loops must stop at count.
struct MarketDataRow
{
    const char* ticker;
    std::array<const char*, 3> symbols;
    size_t count;
};

// Row and symbol order matter: FindMarketDataSymbol answers both positions, so reordering changes
// its results.
constexpr MarketDataRow kMarketDataRows[] = {
    {"NYSE A/D", {"*NADV"}, 1},
    {"AMEX A/D", {"*AADV"}, 1},
    {"NASD A/D", {"*OADV"}, 1},
    {"NYSE H/L", {"*NHI", "*NLO"}, 2},
    {"AMEX H/L", {"*AHI", "*ALO"}, 2},
    {"NASD H/L", {"*OHI", "*OLO"}, 2},
    {"NYSE VOL", {"*NAZVO", "*NDZVO", "*NISVO"}, 3},
    {"AMEX VOL", {"*AADVO", "*ADEVO", "*AISVO"}, 3},
    {"NASD VOL", {"*OADVO", "*ODEVO", "*OISVO"}, 3},
    {"PUT/CALL", {"*TOEXC", "*TOEXP"}, 2},
};

bool IsPlanDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The caller must make sure that both characters exist and are digits; nothing is checked here.
int32_t PlanTwoDigits(const std::string& text, size_t at)
{
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

std::string TickerText(const CVadovuRurozeRec& record)
{
    return std::string(record.tickerID.GetTickerView());
}

// The numeric-month form without its optional trailing "I"; empty when the text is no such form.
std::string NumericMonthForm(const CVadovuRurozeRec& record)
{
    std::string text = TickerText(record);
    if (text.size() == 7 && text[6] == 'I')
        text.pop_back();
    if (text.size() != 6)
        return {};
    // The first two characters may be anything; the four after them are month and year. "AB1226I"
    // is cut to "AB1226", month 12 of year 26.
    for (size_t i = 2; i < 6; ++i)
        if (!IsPlanDigit(text[i]))
            return {};
    return text;
}

} // namespace

namespace vexil::download {

std::span<const char* const> FindMarketDataServiceSymbols(const BCFString& ticker)
{
    for (const MarketDataRow& row : kMarketDataRows)
        if (ticker == BCFString(row.ticker))
            return {row.symbols.data(), row.count};
    return {};
}

MarketDataSymbolPlace FindMarketDataSymbol(const BCFString& symbol)
{
    // The length is tested first so that the first character can be read. Every symbol in the
    // table starts with '*', so other texts need no search.
    if (symbol.GetLength() < 2 || symbol.View()[0] != u'*')
        return {};
    for (size_t row = 0; row < std::size(kMarketDataRows); ++row)
        for (size_t i = 0; i < kMarketDataRows[row].count; ++i)
            if (symbol == BCFString(kMarketDataRows[row].symbols[i]))
                return {kMarketDataRows[row].ticker, row, i};
    return {};
}

bool IsMarketDataTicker(const BCFString& ticker)
{
    return !FindMarketDataServiceSymbols(ticker).empty();
}

int32_t EstimateReplyLines(BDate start, BDate end)
{
    // A range that ends before it starts holds no line (rather than wrapping round).
    if (start > end)
        return 0;
    const uint32_t seconds = end.GetSeconds() - start.GetSeconds();
    const int32_t weeks = int32_t(seconds / 604800u);
    const int32_t days = int32_t(seconds / 86400u);
    // Works on weekday numbers, adding 5 when the span crosses a weekend. Thursday to the next
    // Tuesday is 3 - 5 + 5 = 3, and the + 1 below counts the first day too: four lines.
    int32_t rest = end.GetDayOfWeek() - start.GetDayOfWeek();
    if (rest < 0)
        rest += 5;
    // Takes off about nine days per 365, truncated, so the first day is deducted at 41 days.
    const auto holidays = int32_t(days * 0.024657534246575342);
    return weeks * 5 + rest + 1 - holidays;
}

int32_t FullYearOfTwoDigits(int32_t year)
{
    // 39 becomes 2039 and 40 becomes 1940.
    return year < 40 ? 2000 + year : 1900 + year;
}

} // namespace vexil::download

BCFString OptionTickerToServiceSymbol(const BCFString& ticker)
{
    const std::string text = ticker.ToMacRoman();
    if (text.size() < 9 || text.size() > 255)
        return ticker;
    // A Pascal string holds its length in one byte, hence the limit of 255 above.
    const LStr255 pascal(text.data(), uint8_t(text.size()));
    if (CSecurityType::GuessSecTypeFromTicker(pascal.ConstTextPtr()) != vexil::download::kSecTypeOption)
        return ticker;
    // Finds where the root ends. At least nine characters are present, so the first eight can be
    // read freely; a root without a digit after it by then is no such form.
    size_t p = 0;
    while (p < 8 && !IsPlanDigit(text[p]))
        ++p;
    if (p == 8)
        return ticker;
    // The form needs the six date digits and the letter after the root.
    if (text.size() < p + 7)
        return ticker;
    // Moves the letter behind the date to the very end: "ABC261218C100" becomes "ABC 26/12/18
    // 100C".
    std::string symbol = text.substr(0, p) + ' ' + text.substr(p, 2) + '/' + text.substr(p + 2, 2) + '/' +
                         text.substr(p + 4, 2) + ' ' + text.substr(p + 7) + text[p + 6];
    return BCFString::FromMacRoman(symbol);
}

bool IsNumericMonthFuturesTicker(const CVadovuRurozeRec& record)
{
    return !NumericMonthForm(record).empty();
}

bool IsLetterMonthFuturesTicker(const CVadovuRurozeRec& record)
{
    const std::string text = TickerText(record);
    // Two digits and the month letter need at least one root character before them, as in "A26Z".
    if (text.size() < 4)
        return false;
    const char last = char(std::toupper(static_cast<unsigned char>(text.back())));
    return std::string_view("FGHJKMNQUVXZ").find(last) != std::string_view::npos &&
           IsPlanDigit(text[text.size() - 2]) && IsPlanDigit(text[text.size() - 3]);
}

bool IsExpiredFuturesContract(const CVadovuRurozeRec& record)
{
    int32_t month = 0;
    int32_t year = 0;
    if (const std::string numeric = NumericMonthForm(record); !numeric.empty())
    {
        month = PlanTwoDigits(numeric, 2);
        year = PlanTwoDigits(numeric, 4);
    }
    else if (IsLetterMonthFuturesTicker(record))
    {
        const std::string text = TickerText(record);
        year = PlanTwoDigits(text, text.size() - 3);
        for (int16_t m = 1; m <= 12 && month == 0; ++m)
            if (BDate::GetFuturesMonthCode(m) == text.back())
                month = m;
        if (month == 0)
            return false;
    }
    else
    {
        return false;
    }
    // Months 15 and 16 are never reported as expired; without this test they would be once their
    // year had passed.
    if (month <= 0 || month == 15 || month == 16)
        return false;
    BDate today;
    today.SetToToday();
    const int32_t fullYear = vexil::download::FullYearOfTwoDigits(year);
    // A contract still counts as live during its own month and expires when the next one begins.
    return fullYear < today.GetYear() || (fullYear == today.GetYear() && month < today.GetMonth());
}
