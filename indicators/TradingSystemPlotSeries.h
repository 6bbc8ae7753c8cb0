#pragma once
// The series that chart a trading system, derived from its signal series S and
// the input quotes Q: each trade's points, the position with its entry and exit
// prices and envelopes, the position states, and each trade's straight line from
// entry to exit. Outputs start as MakeOutputSeries of Q.

#include "indicators/engine/CIndicatorData.h"

class BMPTask;

// Writes into S's Volume the points of each trade closed on a bar: an exit as
// the bar's first event against the entry mark, or an exit as its second event
// against the first event's price (a trade opened and closed on one bar).
// SetExitProfits, by the name the chart's trading-system kind gives it.
void ComputeTradePoints(CIndicatorData& signals, BMPTask* task);
// O's Open Interest: 1 long, -1 short at the close; Open the entry price and
// Close the exit price of the position in force; High and Low the envelope of
// each position segment, its entry price included.
// FillSystemPlotSlot0 of the chart's trading-system kind: its slot 0, the shading.
void BuildTradePositionSeries(const CIndicatorData& quotes, const CIndicatorData& signals, CIndicatorData& output);
// O's High, Low and Close the quotes'; Open Interest the sign of the Close mark;
// Open and Volume the sign of the Open mark (Volume also marks an entry or exit
// filled during the bar).
// FillSystemPlotSlot1 of the chart's trading-system kind: its slot 1, the bar colours.
void BuildPositionStateSeries(const CIndicatorData& quotes, const CIndicatorData& signals, CIndicatorData& output);
// O's Low / Close the quote's Close while long / short; each trade's straight
// line from entry to exit price in Open (long) or High (short), and 1 in Volume
// (long) or Open Interest (short) on its exit bar; a trade open at the end runs
// to the last close.
// FillSystemPlotSlot2 of the chart's trading-system kind: its slot 2, the trade lines.
void BuildTradeLineSeries(const CIndicatorData& quotes, const CIndicatorData& signals, CIndicatorData& output,
                          BMPTask* task = nullptr);
