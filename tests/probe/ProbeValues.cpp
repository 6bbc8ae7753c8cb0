// The value-type commands: dates and prices, parsed and formatted.

#include "tests/probe/ProbeCommands.h"
#include "tests/probe/ProbeSeries.h"

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/BPrice.h"

#include <algorithm>
#include <ostream>

namespace vexil::probe {
namespace {
// Date styles: the order (MDY, DMY or YMD), then "0" for leading zeros and "4"
// for the century, in any order: "MDY04" formats 3/7/2004 as 03/07/2004.
struct DateStyle
{
    // Day before month. With this and yearFirst both false the order is month, day, year.
    bool international = false;
    bool yearFirst = false;
    bool leadingZeros = false;
    bool century = false;
};

// Reads the three-letter order, then the flags after it: "YMD4" sets yearFirst and century and
// leaves leadingZeros off. Letters must be upper case, and repeating a flag changes nothing.
DateStyle ParseDateStyle(const std::string& style)
{
    DateStyle s;
    // A style shorter than three characters yields a shorter order, which matches none of the
    // three and throws, so the substr(3) below can't start past the end.
    const std::string order = style.substr(0, 3);
    if (order == "DMY")
        s.international = true;
    else if (order == "YMD")
        s.yearFirst = true;
    else if (order != "MDY")
        throw UsageError("a date style starts with MDY, DMY or YMD: " + style);
    for (char c : style.substr(3)) {
        if (c == '0')
            s.leadingZeros = true;
        else if (c == '4')
            s.century = true;
        else
            throw UsageError("a date style may add only 0 and 4: " + style);
    }
    return s;
}
} // namespace

// Handles both directions: parse turns text into seconds and an ISO date, format turns seconds
// into styled text. Other words, or a wrong number of them, reach the usage error at the end.
int RunDate(const std::vector<std::string>& args, std::ostream& out)
{
    const ProbeArgs a = SplitArgs(args, {"order"}, {});
    if (a.words.size() == 2 && a.words[0] == "parse") {
        // Only the order matters for parsing; "0" and "4" are accepted in --order but have no
        // effect here.
        const DateStyle s = ParseDateStyle(a.Get("order", "MDY"));
        const BDate date = BDate::ParseBytes(a.words[1], s.international, s.yearFirst);
        // A text no date can be read from parses to date 0.
        if (date.IsNull())
            out << "ERROR 0\n";
        else
            out << date.GetSeconds() << ' ' << FormatIsoDate(date.GetSeconds()) << '\n';
        // Unreadable text still returns 0, because "ERROR 0" is a result of the parse command and
        // not a failure of the probe.
        return 0;
    }
    if (a.words.size() == 3 && a.words[0] == "format") {
        const long long seconds = ParseWhole(a.words[1], "SECONDS");
        // Checked while the number is still 64 bits wide: cast to uint32_t unchecked, 4294967296
        // would become 0 and -1 would become 4294967295.
        if (seconds < 0 || seconds > UINT32_MAX)
            throw UsageError("SECONDS must be 0..4294967295");
        const DateStyle s = ParseDateStyle(a.words[2]);
        out << BDate(uint32_t(seconds)).Format(s.leadingZeros, s.century, s.yearFirst, s.international, '/').ToUTF8()
            << '\n';
        return 0;
    }
    throw UsageError("date parse TEXT [--order MDY|DMY|YMD] | date format SECONDS STYLE");
}

// Parses a text to a plain number, or formats a decimal value in one of five named styles. As in
// RunDate, words that fit neither form end in the usage error.
int RunPrice(const std::vector<std::string>& args, std::ostream& out)
{
    const ProbeArgs a = SplitArgs(args, {}, {});
    if (a.words.size() == 2 && a.words[0] == "parse") {
        // GetScaled returns the price in units of 1/kScale, so the division brings it back to the
        // price itself for printing.
        out << FormatNumber(BPrice::ParseBytes(a.words[1], '.', ',').GetScaled() / BPrice::kScale) << '\n';
        return 0;
    }
    if (a.words.size() == 4 && a.words[0] == "format") {
        BPrice value;
        // An empty text is refused separately, so the result doesn't depend on what
        // ParseDecimalCell answers for an empty cell.
        if (!ParseDecimalCell(a.words[1], value) || a.words[1].empty())
            throw UsageError("VALUE must be a decimal number: " + a.words[1]);
        // Clamping before the cast keeps large counts from wrapping: 40000 becomes 32767, where a
        // bare cast to int16_t would give -25536. The template argument is spelled out because the
        // literal bounds are int and deduction would fail.
        const auto decimals =
            static_cast<int16_t>(std::clamp<long long>(ParseWhole(a.words[3], "DECIMALS"), -32768, 32767));
        // The styles differ in the method called and in its flags. Note that parens also sets the
        // flag that thousands uses, so it adds to that style instead of to plain.
        const std::string& style = a.words[2];
        BCFString text;
        if (style == "plain")
            text = value.Format(decimals, false, false);
        else if (style == "thousands")
            text = value.Format(decimals, true, false);
        else if (style == "parens")
            text = value.Format(decimals, true, true);
        else if (style == "sign")
            text = value.FormatWithSign(decimals, false);
        else if (style == "percent")
            text = value.FormatPercent(decimals, false, false);
        else
            throw UsageError("STYLE is plain, thousands, parens, sign or percent");
        out << text.ToUTF8() << '\n';
        return 0;
    }
    throw UsageError("price parse TEXT | price format VALUE STYLE DECIMALS");
}
} // namespace vexil::probe
