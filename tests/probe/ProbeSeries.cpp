/*
 * Turns CSV text into a quote series and prints series, dates and numbers back in one fixed form.
 * ReadSeriesFile loads a file and hands its text to ReadSeriesText, which checks the header, cuts
 * each line into seven cells and converts them with ParseIsoDate and ParseDecimalCell. Those two
 * report bad text by their return value, and ReadSeriesText turns that into a ProbeError with the
 * source name and line number. Prices are held scaled by BPrice::kScale, and PrintSeriesRows
 * divides by it again on the way out. No state is kept between calls.
 */
#include "tests/probe/ProbeSeries.h"

#include "foundation/BDate.h"
#include "foundation/BPrice.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

namespace vexil::probe {
namespace {
// Empty cells are kept: "a,,b" gives three cells, and an empty line gives one. The cells are views
// into the line, which must outlive them. Quotes have no special meaning.
std::vector<std::string_view> SplitCommas(std::string_view line)
{
    std::vector<std::string_view> cells;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        cells.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return cells;
        start = comma + 1;
    }
}

// Files are read in binary mode, so a CRLF line still ends in '\r' after getline; it is dropped
// here. Tabs are kept.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.back() == '\r' || s.back() == ' '))
        s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

std::string LineError(const std::string& name, int lineNumber, const std::string& what)
{
    return name + ": line " + std::to_string(lineNumber) + ": " + what;
}
} // namespace

bool ParseDecimalCell(std::string_view text, BPrice& out)
{
    text = Trim(text);
    if (text.empty()) {
        out = BPrice();
        return true;
    }
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    int digits = 0, points = 0;
    for (size_t k = i; k < text.size(); ++k) {
        if (text[k] == '.')
            ++points;
        else if (text[k] >= '0' && text[k] <= '9')
            ++digits;
        else
            return false;
    }
    // Refuses a lone sign or point, while ".5" and "5." pass.
    if (digits == 0 || points > 1)
        return false;
    // The exact decimal value times 100000, rounded once: raise the exponent by
    // five in the text itself and let from_chars round.
    std::string scaled(text.substr(text[0] == '+' ? 1 : 0));
    // "12.5" becomes "12.5e5" and is read as 1250000. A leading '+' was left out above because
    // from_chars does not accept one.
    scaled += "e5";
    double value = 0;
    const auto r = std::from_chars(scaled.data(), scaled.data() + scaled.size(), value);
    // A number out of double's range fails here too. On every false return out keeps its old
    // value.
    if (r.ec != std::errc() || r.ptr != scaled.data() + scaled.size())
        return false;
    out = BPrice::FromScaled(value);
    return true;
}

uint32_t ParseIsoDate(std::string_view text)
{
    text = Trim(text);
    int y = 0, m = 0, d = 0;
    // The length is checked first, so the fixed positions used below all lie inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return 0;
    auto num = [&](size_t at, size_t len, int& v) {
        const auto r = std::from_chars(text.data() + at, text.data() + at + len, v);
        // The whole stretch must be consumed, so "1a" is not taken as 1.
        return r.ec == std::errc() && r.ptr == text.data() + at + len;
    };
    if (!num(0, 4, y) || !num(5, 2, m) || !num(8, 2, d) || m < 1 || m > 12 || d < 1 || d > 31)
        return 0;
    BDate date;
    date.SetDate(y, m, d);
    // Rolled-over days (2023-02-30) are malformed, not March.
    if (date.IsNull() || date.GetMonth() != m || date.GetDay() != d)
        return 0;
    return date.GetSeconds();
}

// Any time of day in the seconds is dropped, so two times on one day print alike.
std::string FormatIsoDate(uint32_t seconds)
{
    const BDate date(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay());
    return text;
}

// Seventeen significant digits are enough to tell any two doubles apart, so 0.1 prints as
// 0.10000000000000001.
std::string FormatNumber(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

CQuoteLineSeries ReadSeriesText(std::string_view text, const std::string& name)
{
    CQuoteLineSeries series;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNumber = 0;
    uint32_t previous = 0;
    while (std::getline(in, raw)) {
        ++lineNumber;
        // This view and the cells cut from it point into raw and hold only until the next getline.
        const std::string_view line = Trim(raw);
        if (lineNumber == 1) {
            if (line != "date,open,high,low,close,volume,oi")
                throw ProbeError(LineError(name, 1, "the header must be date,open,high,low,close,volume,oi"));
            continue;
        }
        // Blank lines are skipped but counted, so the line numbers in errors match the file.
        if (line.empty())
            continue;
        const auto cells = SplitCommas(line);
        if (cells.size() != 7)
            throw ProbeError(LineError(name, lineNumber, "expected 7 cells"));
        CQuoteLineRec rec;
        rec.date = ParseIsoDate(cells[0]);
        if (rec.date == 0)
            throw ProbeError(LineError(name, lineNumber, "malformed date"));
        // A repeated date is refused as well. previous starts at 0 and a parsed date is never 0,
        // so the first row passes.
        if (rec.date <= previous)
            throw ProbeError(LineError(name, lineNumber, "date out of order"));
        previous = rec.date;
        // The order matches the header after the date. Cells are counted from 1 in the error,
        // hence k + 2: a bad volume has k = 4 and is reported as cell 6.
        BPrice* fields[] = {&rec.open, &rec.high, &rec.low, &rec.close, &rec.volume, &rec.openInterest};
        for (int k = 0; k < 6; ++k)
            if (!ParseDecimalCell(cells[size_t(k) + 1], *fields[k]))
                throw ProbeError(LineError(name, lineNumber, "malformed value in cell " + std::to_string(k + 2)));
        series.GetLines().push_back(rec);
    }
    // Reached with 0 only when there was no line at all; a header alone gives an empty series.
    if (lineNumber == 0)
        throw ProbeError(name + ": empty file");
    return series;
}

CQuoteLineSeries ReadSeriesFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ProbeError("cannot read " + path);
    std::ostringstream text;
    // An empty file sets the failbit on text, but str() still returns an empty string, which
    // ReadSeriesText reports.
    text << file.rdbuf();
    return ReadSeriesText(text.str(), path);
}

void PrintSeriesRows(std::ostream& out, const CQuoteLineSeries& series)
{
    out << "index,date,open,high,low,close,volume,oi\n";
    for (int32_t i = 0; i < series.GetCount(); ++i) {
        const CQuoteLineRec& l = series[i];
        out << i << ',' << FormatIsoDate(l.date);
        for (BPrice p : {l.open, l.high, l.low, l.close, l.volume, l.openInterest})
            out << ',' << FormatNumber(p.GetScaled() / BPrice::kScale);
        out << '\n';
    }
}
} // namespace vexil::probe
