#pragma once
// Whole-series comparison for tests: each line's date and six prices at whole scaled units.

#include "quotes/CQuoteLineSeries.h"

#include <vector>

namespace vexil::test {

inline std::vector<std::vector<double>> LineUnits(const CQuoteLineSeries& series)
{
    std::vector<std::vector<double>> out;
    for (const CQuoteLineRec& line : series.GetLines().items)
        out.push_back({double(line.date), line.open.Nearest(), line.high.Nearest(), line.low.Nearest(),
                       line.close.Nearest(), line.volume.Nearest(), line.openInterest.Nearest()});
    return out;
}

} // namespace vexil::test
