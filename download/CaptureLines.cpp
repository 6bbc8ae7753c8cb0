/*
 * Turns fixed-width reply lines into dated quotes and builds the text of a request.
 * ParseCaptureValues carries the main path: it cuts the line, reads the date, takes the values
 * from the fields or by scanning, and reports whether the texts read. ConvertMarketDataLine and
 * RoundIndexPrices rewrite an already filled line in place. The functions keep no state between
 * calls, so what passes between them is the line, the field array and the scan position.
 */
#include "download/CaptureLines.h"

#include "download/DownloadConstants.h"
#include "download/RequestPlanning.h"
#include "foundation/BPrice.h"
#include "quotes/CQuoteLineRec.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool IsCaptureDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text, char c)
{
    while (!text.empty() && text.front() == c)
        text.remove_prefix(1);
    while (!text.empty() && text.back() == c)
        text.remove_suffix(1);
    return text;
}

// Blank, or a number as the service writes one: a sign, digits with thousands
// commas, at most one decimal point, and at least one digit.
bool IsCaptureNumber(std::string_view text)
{
    if (text.empty())
        return true;
    if (text.front() == '-' || text.front() == '+')
        text.remove_prefix(1);
    bool digit = false, point = false;
    for (const char c : text)
    {
        if (IsCaptureDigit(c))
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else if (c != ',')
            return false;
    }
    // A lone sign, point or comma gets through the loop, so a digit must have been seen.
    return digit;
}

BPrice ParseValue(std::string_view text)
{
    return BPrice::ParseBytes(text, '.', ',');
}

int32_t CaptureTwoDigits(std::string_view text, size_t at)
{
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// The month indexes the table, so it must be 1 to 12 before the call. February 2000 has 29 days,
// February 1900 has 28.
int32_t DaysInMonth(int32_t year, int32_t month)
{
    static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

} // namespace

namespace vexil::download {

int32_t SplitCaptureLine(std::string_view line, const int16_t (&widths)[8], CaptureFields& fields)
{
    int32_t count = 0;
    size_t at = 0;
    for (size_t i = 0; i < 8; ++i)
    {
        // Clears first because ParseCaptureValues may split twice into one array; a field the line
        // does not reach stays empty.
        fields[i].clear();
        if (at >= line.size())
            continue;
        // substr stops at the line's end, so the last field may be short: 20 characters at the
        // standard widths give fields of 8, 6 and 6 and a count of 3.
        const std::string_view field = line.substr(at, size_t(widths[i]));
        at += field.size();
        fields[i] = std::string(Trim(Trim(field, ' '), '"'));
        ++count;
    }
    return count;
}

BDate ParseCaptureDate(std::string_view digits)
{
    if (digits.size() != 6 || !std::all_of(digits.begin(), digits.end(), IsCaptureDigit))
        return {};
    const int32_t year = FullYearOfTwoDigits(CaptureTwoDigits(digits, 0));
    const int32_t month = CaptureTwoDigits(digits, 2);
    const int32_t day = CaptureTwoDigits(digits, 4);
    // The month is tested before DaysInMonth uses it. 240229 gives February 29, 2024; 230229 gives
    // the empty date.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return {};
    BDate date;
    date.SetDate(year, month, day);
    return date;
}

std::string ReadCaptureNumber(std::string_view line, size_t& position)
{
    if (position < 1 || position > line.size())
        return {};
    const std::string_view rest = line.substr(position - 1);
    const size_t dot = rest.find('.');
    // With the first point at index 3, the take is 3 + 1 + 5 = 9 characters, and the next number
    // starts 9 further on. Without a point, position ends past the line, so later calls return
    // empty texts.
    const size_t take = dot == std::string_view::npos ? rest.size() : std::min(rest.size(), dot + 1 + 5);
    position += take;
    return std::string(Trim(rest.substr(0, take), ' '));
}

CaptureReading ParseCaptureValues(std::string_view line, CQuoteLineRec& quote)
{
    bool numbers = true;
    const auto value = [&numbers](std::string_view text) {
        // One bad text keeps numbers false for the rest of the line, yet the values are still
        // stored in the quote.
        numbers = numbers && IsCaptureNumber(text);
        return ParseValue(text);
    };
    CaptureFields fields;
    (void)SplitCaptureLine(line, kStandardWidths, fields);
    std::string dateText = fields[1];
    quote.date = ParseCaptureDate(fields[1]).GetSeconds();
    if (line.size() == kShortestReplyLine)
    {
        quote.open = value(fields[2]);
        quote.high = value(fields[3]);
        quote.low = value(fields[4]);
        quote.close = value(fields[5]);
        quote.volume = value(fields[6]);
        quote.openInterest = value(fields[7]);
    }
    else
    {
        // Character 15 follows the 8 + 6 columns of symbol and date; in the long layout 24 + 6
        // columns make it 31.
        size_t position = 15;
        if (line.size() > kLongLineAbove)
        {
            (void)SplitCaptureLine(line, kLongWidths, fields);
            dateText = fields[1];
            quote.date = ParseCaptureDate(fields[1]).GetSeconds();
            position = 31;
        }
        quote.open = value(ReadCaptureNumber(line, position));
        quote.high = value(ReadCaptureNumber(line, position));
        quote.low = value(ReadCaptureNumber(line, position));
        quote.close = value(ReadCaptureNumber(line, position));
        // size() is unsigned, so a shorter line would wrap round in the subtraction.
        if (line.size() >= 22)
        {
            quote.volume = value(Trim(line.substr(line.size() - 22, 11), ' '));
            quote.openInterest = value(Trim(line.substr(line.size() - 11), ' '));
        }
    }
    // The date decides before the values do. all_of is true for an empty text, so a blank date
    // counts as no date.
    if (quote.date == 0)
        return std::all_of(dateText.begin(), dateText.end(), [](char c) { return c == '0'; }) ? CaptureReading::NoDate
                                                                                             : CaptureReading::Unreadable;
    return numbers ? CaptureReading::Read : CaptureReading::Unreadable;
}

void ConvertMarketDataLine(CQuoteLineRec& line, const BCFString& symbol)
{
    // Built apart from line, because the branches still read their sources from it; fields they do
    // not set keep their defaults.
    CQuoteLineRec made;
    made.date = line.date;
    const MarketDataSymbolPlace place = FindMarketDataSymbol(symbol);
    if (place.ticker)
    {
        if (place.row < 3)
        {
            // Advances and declines: the three counts and their sum.
            made.open = line.open * 100;
            made.high = line.high * 100;
            made.low = line.low * 100;
            // Summed after the scaling: counts 12, 8 and 3 become 1200, 800 and 300, with a close
            // of 2300.
            made.close = made.open + made.high + made.low;
        }
        else if (place.row < 6)
        {
            // New highs and new lows, each from its own service symbol.
            (place.position == 0 ? made.open : made.high) = line.close * 100;
        }
        else if (place.row < 9)
        {
            BPrice* fields[] = {&made.open, &made.high, &made.low};
            *fields[place.position] = line.volume * 10;
        }
        else if (place.position == 0)
        {
            made.high = line.volume;
            made.close = line.openInterest;
        }
        else
        {
            made.open = line.volume;
            made.low = line.openInterest;
        }
    }
    line = made;
}

void RoundIndexPrices(CQuoteLineRec& line)
{
    // A scaled unit is a hundred-thousandth, so 1.23450 is 123450, which becomes 1235 thousandths
    // and then 123500. floor sends a negative half upward too: -1.2345 becomes -1.234.
    for (BPrice* value : {&line.open, &line.high, &line.low, &line.close})
        value->SetScaled(std::floor(value->GetScaled() / 100.0 + 0.5) * 100.0);
}

int16_t GuessCaptureSecType(std::string_view ticker)
{
    // The order matters: a leading star wins over length, and 11 is tested before 6 because a long
    // text would meet both.
    if (!ticker.empty() && ticker.front() == '*')
        return kSecTypeIndex;
    if (ticker.size() == 5)
        return ticker.back() == 'X' || ticker.back() == 'x' ? 2 : 1;
    if (ticker.size() >= 11)
        return kSecTypeOption;
    if (ticker.size() >= 6)
        return kSecTypeFutures;
    return 1;
}

std::string FormatRequestDate(BDate date)
{
    const int32_t year = date.GetYear();
    const int32_t twoDigits = ((year % 100) + 100) % 100;
    std::string text = std::to_string(date.GetMonth()) + '/' + std::to_string(date.GetDay()) + '/';
    if (twoDigits < 10)
        text += '0';
    return text + std::to_string(twoDigits);
}

std::string MakeRequestLine(const BCFString& symbol, BDate start, BDate end)
{
    std::string line = "(" + symbol.ToMacRoman() + ") " + FormatRequestDate(start) + ' ' + FormatRequestDate(end) + '\r';
    // The service reads at most 255 bytes a line.
    if (line.size() > 255)
        line = line.substr(0, 254) + '\r';
    return line;
}

} // namespace vexil::download

BCFString ServiceOptionSymbolToTicker(const BCFString& symbol)
{
    const std::string text = symbol.ToMacRoman();
    if (text.size() < 12)
        return symbol;
    std::vector<std::string> parts(1);
    for (const char c : text)
    {
        if (c == ' ')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    if (parts.size() < 3)
        return symbol;
    std::string date = parts[1];
    date.erase(std::remove(date.begin(), date.end(), '/'), date.end());
    const std::string& strike = parts[2];
    if (strike.size() < 2)
        return symbol;
    // The strike's last character moves in front of the rest, so 100C becomes C100; parts after
    // the third are dropped.
    return BCFString::FromMacRoman(parts[0] + date + strike.back() + strike.substr(0, strike.size() - 1));
}
