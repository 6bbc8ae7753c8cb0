#pragma once
// A view of a quote-line series with its valid range: what every indicator
// calculation takes and returns. Copies share the series.

#include "quotes/CQuoteLineSeries.h"

#include <cstdint>

namespace vexil {
class ResultStorage;
// Periodicity codes of a series.
enum : int16_t
{
    kPeriodicityDaily = 1,
    kPeriodicityWeekly = 2,
    kPeriodicityMonthly = 3,
    kPeriodicityQuarterly = 4,
    kPeriodicityYearly = 5,
    kPeriodicityCalendar = 7,
};
} // namespace vexil

class CIndicatorData
{
public:
    CQuoteLineSeries series;     // shared with copies
    int32_t first = -1;          // index of the first valid line
    int32_t last = -1;           // index of the last valid line
    uint8_t zeroIsMissing = 1;   // 1: a value of exactly 0 is "no data"
    int16_t periodicity = vexil::kPeriodicityDaily;

    // A new empty series, first and last -1, zero-is-missing 1, daily.
    CIndicatorData() = default;

    // Stores the five values, then ClampRange.
    void Set(const CQuoteLineSeries& lines, int32_t firstIndex, int32_t lastIndex, uint8_t zeroMissing,
             int16_t periodicityCode);
    // First 0, last count - 1, zero-is-missing 1 and the periodicity given.
    void SetWholeSeries(int16_t periodicityCode);
    int32_t GetCount() const { return series.GetCount(); }
    // 0 <= first <= last < count.
    bool IsValidRange() const { return first >= 0 && first <= last && last < GetCount(); }
    // First below 0 becomes 0; last at or beyond the count becomes count - 1 (-1 for
    // an empty series). First and last are not ordered.
    void ClampRange();
    // First the larger and last the smaller of both ranges, then ClampRange.
    void IntersectRange(const CIndicatorData& other);

    // A new series with this one's dates, every other field 0; range, flag and
    // periodicity copied, then ClampRange. Every kind starts its output this way.
    CIndicatorData MakeOutputSeries() const;
    // The same, its lines taken from storage (reused when free) unless it is null.
    CIndicatorData MakeOutputSeries(vexil::ResultStorage* storage) const;
    // The same into out, over out's own lines when no one else holds them (a run
    // over many tickers then writes each output over the last one's memory), else
    // over fresh lines.
    void MakeOutputSeriesOver(CIndicatorData& out) const;
    // The same view over a deep copy of the lines.
    CIndicatorData Clone() const;
};

// The shared sample series for test runs of formulas and kinds: five lines
// 2004-06-01..05, line i (1..5) Open 10i, High 12i, Low 9i, Close 10i, Volume 1000i,
// Open Interest 100i; range 0..4, zero-is-missing 1, daily. Copies share the lines
// (made once per process context).
CIndicatorData GetSampleQuoteSeries();
