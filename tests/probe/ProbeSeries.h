#pragma once
// Reading a test series from CSV text and printing series and values in the
// probe's fixed text forms, so golden files stay stable.

#include "quotes/CQuoteLineSeries.h"

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vexil::probe {
// A failure that ends the run with status 1 and the message on standard error.
struct ProbeError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
// A wrong command line: usage and status 2.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Decimal text -> BPrice with one rounding; an empty cell is 0. False for text
// that is not an optional sign, digits and at most one decimal point.
bool ParseDecimalCell(std::string_view text, BPrice& out);
// "YYYY-MM-DD" -> seconds since 1904 at midnight; 0 when malformed or out of range.
uint32_t ParseIsoDate(std::string_view text);
std::string FormatIsoDate(uint32_t seconds);
// A value in the probe's number form: %.17g.
std::string FormatNumber(double value);

// The series of a CSV file with the header "date,open,high,low,close,volume,oi";
// lines must come in ascending date order. Throws ProbeError naming the line.
CQuoteLineSeries ReadSeriesFile(const std::string& path);
CQuoteLineSeries ReadSeriesText(std::string_view text, const std::string& name);

// "index,date,open,high,low,close,volume,oi" and one row per line, each value the
// scaled price divided by 100000.
void PrintSeriesRows(std::ostream& out, const CQuoteLineSeries& series);
} // namespace vexil::probe
