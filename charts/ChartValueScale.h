#pragma once
// The value scale every view of a pane draws with: a value axis's range mapped onto a
// plot area H pixels high, y growing downwards. The maximum lies at row 1 and the
// minimum at row H - 3. Rows and factors are BPrice values (pixels times 100000); a
// logarithmic axis maps natural logarithms, and the logarithm of a value <= 0 is 0.

#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "quotes/PriceDecimals.h"

#include <cstdint>
#include <memory>
#include <vector>

class CChartYAxisRec;

// The row of value; 0 when the range rounds to 0.
BPrice ChartYAxisValueToPixel(BPrice value, float height, const std::shared_ptr<CChartYAxisRec>& axis);
// Pixels per value unit (per logarithm unit on a logarithmic axis); 0 for an empty range.
BPrice ChartYAxisVerticalScale(float height, const std::shared_ptr<CChartYAxisRec>& axis);
// The row of value with a scale computed once per draw; no test of the range.
BPrice ChartYAxisValueToPixelScaled(BPrice value, float height, const std::shared_ptr<CChartYAxisRec>& axis,
                                    BPrice scale);
// Inverts ChartYAxisValueToPixelScaled for the same height and scale; 0 when the
// scale rounds to 0.
BPrice ChartYAxisPixelToValue(BPrice row, float height, const std::shared_ptr<CChartYAxisRec>& axis, BPrice scale);

namespace vexil {

// The same mapping on a bare range, for views that hold a copy of the range.
struct ValueScale
{
    BPrice minimum;
    BPrice maximum;
    bool logarithmic = false;
    float height = 0;   // plot-area height H

    static ValueScale Of(float height, const CChartYAxisRec& axis);
    bool IsEmpty() const { return (maximum - minimum).Nearest() == 0.0; }
    BPrice Scale() const;
    BPrice ToPixel(BPrice value, BPrice scale) const;
    BPrice ToPixel(BPrice value) const { return IsEmpty() ? BPrice() : ToPixel(value, Scale()); }
    BPrice ToValue(BPrice row, BPrice scale) const;
};

// The larger of the whole-unit magnitudes of minimum and maximum (fractions cut off).
double ChartYAxisLargestMagnitude(BPrice minimum, BPrice maximum);
// The labels' decimals: fewer as the magnitude grows, so wide labels stay narrow.
int16_t ChartYAxisEffectiveDecimals(double largestMagnitude, int16_t decimals);
// A label: the value below 10,000,000; thousands with "K" below 1,000,000,000;
// otherwise millions with "M". Thousands separators on.
BCFString ChartYAxisLabelText(BPrice value, double largestMagnitude, int16_t effectiveDecimals);
// The decimals of the labels at step: those the step needs in the label's unit (the
// value, thousands for "K", millions for "M"; at most 5), so neighbours never read
// the same and no label carries digits its step never changes. Decimals the user
// chose for the axis stay as effectiveDecimals gives them.
int16_t ChartYAxisLabelDecimals(BPrice step, double largestMagnitude, int16_t effectiveDecimals, bool chosen);
// The smallest step of 1, 2.5 or 5 times a power of ten (from 0.0001 up) whose height
// in pixels over span exceeds distance; compared at whole scaled units.
BPrice ChartYAxisLabelStep(BPrice minimum, BPrice maximum, float span, float distance);

// Ticks and labels of one value-axis draw, rows in view coordinates.
struct ChartYAxisTicks
{
    BPrice step;
    std::vector<BPrice> labelValues;   // labelled values, top to bottom
    std::vector<float> majorRows;      // rows of the labelled ticks
    std::vector<float> minorRows;
};

// The ticks of an axis view viewHeight pixels high whose plot area starts
// headingOffset pixels below its top. Only rows above viewHeight - 6 get a tick, so
// the minimum itself is never labelled. Empty when the range rounds to 0 or the span
// is 3 pixels or less.
ChartYAxisTicks ChartYAxisLayoutTicks(BPrice minimum, BPrice maximum, bool logarithmic, float viewHeight,
                                      float headingOffset, float labelDistance);

// Whether the pane button shows: two or more panes and a view at least as high as
// the heading offset.
bool ChartYAxisShowsPaneButton(int16_t paneCount, float viewHeight, float headingOffset);

} // namespace vexil
