#pragma once
// The starter database's quotes: synthetic, deterministic daily bars, one seeded
// random walk per starter ticker, never real market data. Standard library only, so
// the build-time tool that writes the shipped document uses the same code as the
// application and its tests. Every step is integer arithmetic, so one seed gives the
// same bytes on every platform.

#include <cstdint>
#include <span>
#include <string>

namespace vexil {

// One starter ticker: its text and security type (1 stock, 3 index).
struct StarterTickerEntry
{
    const char* ticker;
    int16_t type;
};

// The starter ticker set in ticker order: "AAPL", "SPX" (the only index) and 30 more stocks.
inline constexpr StarterTickerEntry kStarterTickerTable[] = {
    {"AA", 1},   {"AAPL", 1}, {"AIG", 1}, {"AXP", 1},  {"BA", 1},  {"C", 1},    {"CAT", 1}, {"DD", 1},
    {"DIS", 1},  {"GE", 1},   {"GM", 1},  {"HD", 1},   {"HON", 1}, {"HPQ", 1},  {"IBM", 1}, {"INTC", 1},
    {"JNJ", 1},  {"JPM", 1},  {"KO", 1},  {"MCD", 1},  {"MMM", 1}, {"MO", 1},   {"MRK", 1}, {"MSFT", 1},
    {"PFE", 1},  {"PG", 1},   {"SPX", 3}, {"T", 1},    {"UTX", 1}, {"VZ", 1},   {"WMT", 1}, {"XOM", 1},
};

// A valid calendar date (month 1 to 12, day within the month).
struct StarterDate
{
    int year;
    int month;
    int day;
};

// The seed and date range of the shipped starter document.
inline constexpr uint64_t kStarterDataSeed = 20000103;
inline constexpr StarterDate kStarterDataFirstDay = {2000, 1, 3};
inline constexpr StarterDate kStarterDataLastDay = {2025, 12, 31};

// The tag lines that open the starter document, each ended by '\n': they tell the text
// import the layout and how to treat the lines, whatever the user's saved settings.
inline constexpr const char* kStarterDataTags = "<DELIM> COMMA\n"
                                                "<FIELDS> TICKER, TYPE, DATE, OPEN, HIGH, LOW, CLOSE, VOLUME\n"
                                                "<DATES> USA\n"
                                                "<NUMBERS> USA\n"
                                                "<EXISTINGDATES> REPLACE\n"
                                                "<NEWSYMBOLS> AUTO CREATE\n"
                                                "<ERRORS> LOG\n";

// The starter document: the tag lines, then for each ticker in the given order one
// line per weekday from first to last (both included; none when last is before first)
// that is not an exchange holiday of the installed list (NyseHolidayRules):
// ticker, its type letter (S stock, I index), "MM/DD/YYYY", open, high, low and close
// with two decimals, and the volume.
// Lines end in '\n'. Prices stay at or above 0.01 with low <= open, close <= high; the
// volume is positive. Each ticker's walk depends only on the seed and its text.
std::string GenerateStarterData(std::span<const StarterTickerEntry> tickers, uint64_t seed, StarterDate first,
                                StarterDate last);

} // namespace vexil
