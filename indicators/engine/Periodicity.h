#pragma once
// Compression of a daily quote-line series to the chart's periodicity (weekly,
// monthly, quarterly, yearly or one line per calendar day), optionally to
// point-and-figure columns, with empty lines appended for the chart's right margin.

#include "quotes/CQuoteLineSeries.h"

#include <cstdint>

struct CChartPointFigureRec;

namespace vexil {
// The security type whose periods average every field instead of open-high-low-close.
inline constexpr int16_t kSecTypeMarketData = 7;
} // namespace vexil

// A new series, never the source's lines. Daily (1) deep-copies; Calendar (7) fills
// every day from the first to the last date with the latest line; 2 weekly (Saturday
// to Friday), 4 quarterly, 5 yearly and every other code monthly compress each period
// into one line dated the period's end (also a period still running). With
// pointAndFigure and settings the result becomes its columns. extraLines > 0 appends
// that many all-zero lines after the last, dated by the periodicity's step; an empty
// source stays empty. Periods and extra lines past the last representable date stop.
CQuoteLineSeries CompressToPeriodicity(const CQuoteLineSeries& source, int16_t periodicity, int16_t securityType,
                                       int16_t extraLines, bool pointAndFigure,
                                       const CChartPointFigureRec* settings);
