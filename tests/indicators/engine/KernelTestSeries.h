#pragma once
// Small hand-written series for the kernel tests, and exact comparison of results
// at whole scaled units (0.00001).

#include "foundation/BMPTask.h"
#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"
#include "quotes/CQuoteLineRec.h"

#include <cstdint>
#include <vector>

namespace vexil::test {

// A task that is never launched: commands posted to it wait for the kernels' poll.
class IdleTask : public BMPTask
{
public:
    int32_t Run() override { return 0; }
    void RequestQuit() override {}
};

// The prices of one line in plain units.
struct Prices
{
    double open = 0, high = 0, low = 0, close = 0, volume = 0, openInterest = 0;
};

// A daily series of one line per row, one day apart, whole range valid, zero-is-missing set.
inline CIndicatorData MakeData(const std::vector<Prices>& rows)
{
    CIndicatorData data;
    auto& lines = data.series.GetLines().items;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        CQuoteLineRec line;
        line.date = 3000000000u + uint32_t(i) * 86400u;
        line.open = BPrice::FromDouble(rows[i].open);
        line.high = BPrice::FromDouble(rows[i].high);
        line.low = BPrice::FromDouble(rows[i].low);
        line.close = BPrice::FromDouble(rows[i].close);
        line.volume = BPrice::FromDouble(rows[i].volume);
        line.openInterest = BPrice::FromDouble(rows[i].openInterest);
        lines.push_back(line);
    }
    data.SetWholeSeries(kPeriodicityDaily);
    return data;
}

// A series whose Close fields hold the values (every other field 0).
inline CIndicatorData MakeCloses(const std::vector<double>& closes)
{
    std::vector<Prices> rows;
    for (double close : closes)
        rows.push_back(Prices{0, 0, 0, close, 0, 0});
    return MakeData(rows);
}

// Sets one field of every line to the plain value (marks lines a kernel must not touch).
inline void FillAll(CIndicatorData& data, int16_t bit, double plain)
{
    for (CQuoteLineRec& line : data.series.GetLines().items)
        line.SetField(bit, BPrice::FromDouble(plain));
}

// Whole scaled units of plain values, and of a field of every line.
inline std::vector<double> Units(const std::vector<double>& plain)
{
    std::vector<double> units;
    for (double value : plain)
        units.push_back(BPrice::FromDouble(value).Nearest());
    return units;
}
inline double Units(double plain)
{
    return BPrice::FromDouble(plain).Nearest();
}
inline std::vector<double> FieldUnits(const CIndicatorData& data, int16_t bit)
{
    std::vector<double> units;
    for (const CQuoteLineRec& line : data.series.GetLines().items)
        units.push_back(line.GetField(bit).Nearest());
    return units;
}

} // namespace vexil::test
