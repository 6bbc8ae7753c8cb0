#pragma once
// Pieces shared by the volume, market-breadth and market-data kinds: the defaults
// of the common calculation layout, the layout padding of a copied specification,
// the reading of a market-data series and the guard that keeps a missing series
// from reaching the chart as an error.

#include "foundation/BColorString.h"
#include "foundation/BRGBAColorRec.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/Periodicity.h"

#include <cstdint>
#include <functional>
#include <memory>

class BCFString;
class BMPTask;
class CChartDualRGBARec;
class CIndicatorSpec;
class CTickerID;

namespace vexil {

// The defaults of a kind built on the common layout: the colours of its two lines
// (drop lines the same with alpha 0.5), the calculation longs (display type and
// moving-average type both 1) and horizontal line 0.
struct CommonKindDefaults
{
    BRGBAColorRec dark0, light0, dark1, light1;
    int32_t period = 0;
    int32_t second = 0;
    int32_t maLength = 9;
    double horzLevel = 0.0;
    int32_t horzMirror = 0;
    bool greyHorzLine = false;   // false: horizontal line 0 takes line 0's colours
};
// Writes the defaults into spec (which has the common layout).
void SetCommonKindDefaults(CIndicatorSpec& spec, const CommonKindDefaults& defaults);
// Appends default entries until spec has the common layout (two lines, five
// calculation longs, one flag, one horizontal line, one text when withText), so a
// copy made from another kind's data can be indexed safely.
void EnsureCommonLayout(CIndicatorSpec& spec, bool withText);

// A look-back or window length as calculations use it: at least 1, so that no
// window reaches before or beyond the line it ends at.
int32_t LookBack(int32_t value);

// The quote file of ticker, read through the shared read cache, compressed to
// periodicity as a series of secType (market data averages each period), as a
// whole-series view. Throws the cache's BException for a ticker without a file.
// Its lines may come from the line recycler; a caller done with them may give them back.
CIndicatorData ReadComparisonSeries(const CTickerID& ticker, int16_t secType, int16_t periodicity);
// The breadth or market-data ticker text of security type 7 (Market Data).
CTickerID MakeMarketDataTicker(const BCFString& text);

// ReadComparisonSeries of the market-data ticker text (security type 7).
CIndicatorData ReadMarketDataSeries(const BCFString& text, int16_t periodicity);
// ReadMarketDataSeries of text with the exponential averages (length n) of its Open,
// High and Low in Close, Volume and Open Interest, its range narrowed by the last
// one, and Open cleared for the value a kind derives from them.
CIndicatorData ReadSmoothedMarketData(const BCFString& text, int16_t periodicity, int32_t n, BMPTask* task);
// Replaces field of every line of data's valid range by the running total of its
// values, the first line's plus start (plain units).
void AccumulateField(CIndicatorData& data, int16_t field, double start);
// The breadth kinds' last steps: field of source into Close of output on the dates
// both have, zeros kept as values, then the display type.
void PlaceOnChart(const CIndicatorSpec& spec, const CIndicatorData& source, int16_t field, CIndicatorData& output,
                  BMPTask* task);

// Runs steps; a BException that is a task signal passes on when task is given,
// every other BException and any other exception is dropped, leaving whatever the
// steps had written.
void RunDroppingErrors(BMPTask* task, const std::function<void()>& steps);

// The legend of the breadth kinds: body (led by a blank) in the main line's colour
// (line 1's for the oscillator display), then the display-type part.
BColorString MakeBreadthParamsText(const CIndicatorSpec& spec, const BCFString& body,
                                   const CChartDualRGBARec& textColors, const BRGBAColorRec& background);

// ApplyDisplayType of data with spec's display type (long 2), moving-average length
// (long 3) and type (long 4); the zero-is-missing flag is cleared for the oscillator.
void ApplyCommonDisplayType(const CIndicatorSpec& spec, CIndicatorData& data, BMPTask* task);
// The Positive (risingVolume) or Negative Volume Index of input with look-back
// long 0: from 100, each bar whose Volume moved that way against the bar n lines
// earlier moves the index by the percentage change of the Close; then the display type.
CIndicatorData CalculateVolumeIndex(const CIndicatorSpec& spec, const CIndicatorData& input, BMPTask* task,
                                    bool risingVolume);

} // namespace vexil
