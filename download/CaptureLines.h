#pragma once
// The pure rules of the quote service's reply: cutting a captured line into its
// fields, reading its date and values, the market-data conversion, the option
// symbol, and the request line the session sends for one symbol.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CQuoteLineRec;

namespace vexil::download {

// Field widths of a reply line: the standard layout (76 characters) and the long
// one, whose 24-character symbol column carries an option's symbol.
inline constexpr int16_t kStandardWidths[8] = {8, 6, 10, 10, 10, 10, 11, 11};
inline constexpr int16_t kLongWidths[8] = {24, 6, 10, 10, 10, 10, 11, 11};
// Lines shorter than this are no reply lines; longer than kLongLineAbove use the long layout.
inline constexpr size_t kShortestReplyLine = 76;
inline constexpr size_t kLongLineAbove = 88;

using CaptureFields = std::array<std::string, 8>;

// The line cut at the eight widths, each field trimmed of blanks, then of double
// quotes; returns how many fields the line reached (a field needs one character).
int32_t SplitCaptureLine(std::string_view line, const int16_t (&widths)[8], CaptureFields& fields);
// Six digits, year, month, day; a two-digit year below 40 is 20YY, else 19YY.
// The empty date for anything else, or a day the month does not have.
BDate ParseCaptureDate(std::string_view digits);
// From position (1 = the first character): up to and including the first ".",
// then at most 5 more characters; position moves past them; blanks trimmed.
// Without a "." the rest of the line; past the end an empty text.
std::string ReadCaptureNumber(std::string_view line, size_t& position);
// The date and six values of a line of at least 76 characters: a line of exactly
// 76 from its fields, a longer one by scanning (prices from character 15, or 31
// past 88 characters; volume and open interest the last 22). The date is 0 when
// unreadable. Nothing of the ticker's kind is applied. Answers whether the texts
// read: Unreadable when the date text is no date (but for the service's "no date",
// zeros or blanks, which gives NoDate) or a value text is no number.
enum class CaptureReading
{
    Read,
    NoDate,
    Unreadable
};
CaptureReading ParseCaptureValues(std::string_view line, CQuoteLineRec& quote);
// Replaces the line by the market-data line that symbol fills from it: same date,
// the symbol's fields set, every other field 0 (only the date for an unknown symbol).
void ConvertMarketDataLine(CQuoteLineRec& line, const BCFString& symbol);
// Open, high, low and close rounded to three decimals, halves up.
void RoundIndexPrices(CQuoteLineRec& line);
// The security type a ticker text suggests when no table knows it: "*" first is an
// index, five characters ending in "X" a fund, five otherwise or fewer a stock, 11
// or more an option, 6 to 10 a futures contract.
int16_t GuessCaptureSecType(std::string_view ticker);
// M/D/YY, no leading zeros but for the year's two digits.
std::string FormatRequestDate(BDate date);
// "(" symbol ") " start " " end CR.
std::string MakeRequestLine(const BCFString& symbol, BDate start, BDate end);

} // namespace vexil::download

// "IBM 08/01/19 100C" → "IBM080119C100"; a symbol of fewer than 12 characters, of
// fewer than three blank-separated parts, or with a strike of under 2 characters
// comes back unchanged.
BCFString ServiceOptionSymbolToTicker(const BCFString& symbol);
