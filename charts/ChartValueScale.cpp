/*
 * Maps values of an axis range to pixel rows and back, and lays out the ticks and label texts of a
 * value axis. ValueScale holds the mapping: Scale gives the factor, and ToPixel and ToValue must
 * be given that same factor to be inverses of each other. The tick layout repeats the mapping with
 * room for a heading, picks a step and walks down from above the maximum. The free functions at
 * the end build a ValueScale from an axis for each call.
 */
#include "charts/ChartValueScale.h"

#include "charts/CChartYAxisRec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace vexil {
namespace {

BPrice LogOf(BPrice value)
{
    return BPrice::Log(value.GetDouble(), 0.0);
}

} // namespace

// Copies the range, so later changes to the axis do not reach the returned scale.
ValueScale ValueScale::Of(float height, const CChartYAxisRec& axis)
{
    return ValueScale{axis.specs.minimum, axis.specs.maximum, axis.logScaleInEffect != 0, height};
}

BPrice ValueScale::Scale() const
{
    if (IsEmpty())
        return BPrice();
    // The maximum at row 1 and the minimum at H - 3 lie H - 4 pixels apart. With H 104 and a range
    // of 10 to 20 the factor is 10 pixels per unit.
    const BPrice span = BPrice::FromDouble(double(height) - 4.0);
    return logarithmic ? span / (LogOf(maximum) - LogOf(minimum)) : span / (maximum - minimum);
}

BPrice ValueScale::ToPixel(BPrice value, BPrice scale) const
{
    // Rows are not clamped, so a value outside the range lands outside the plot area. With H 104,
    // range 10 to 20 and factor 10, the value 15 gives 101 - 50 = 51.
    const BPrice base = BPrice::FromDouble(double(height) - 3.0);
    if (logarithmic)
        return base - (LogOf(value) - LogOf(minimum)) * scale;
    return base - (value - minimum) * scale;
}

BPrice ValueScale::ToValue(BPrice row, BPrice scale) const
{
    // Keeps the division below from a factor of zero, which Scale returns for an empty range.
    if (scale.Nearest() == 0.0)
        return BPrice();
    const BPrice offset = (BPrice::FromDouble(double(height) - 3.0) - row) / scale;
    if (logarithmic)
        return BPrice::FromDouble(std::exp((LogOf(minimum) + offset).GetDouble()));
    return minimum + offset;
}

double ChartYAxisLargestMagnitude(BPrice minimum, BPrice maximum)
{
    // Both ends count, so a range of -5000 to 100 gives 5000. Cutting fractions keeps 999.99 below
    // a limit of 1000.
    return std::max(std::fabs(std::trunc(maximum.GetDouble())), std::fabs(std::trunc(minimum.GetDouble())));
}

int16_t ChartYAxisEffectiveDecimals(double largestMagnitude, int16_t decimals)
{
    struct Limit
    {
        double magnitude;
        int16_t atLeast;   // the setting that must be reached for the cut to apply
        int16_t result;
    };
    static constexpr Limit kLimits[] = {
        {10000000.0, 1, 0}, {1000000.0, 2, 1}, {100000.0, 3, 2}, {10000.0, 4, 3}, {1000.0, 5, 4}};
    // Limits run from large to small and the first match wins: at magnitude 25000 a setting of 4
    // becomes 3, while 2 matches no row and stays.
    for (const Limit& limit : kLimits)
        if (largestMagnitude >= limit.magnitude && decimals >= limit.atLeast)
            return limit.result;
    return decimals;
}

BCFString ChartYAxisLabelText(BPrice value, double largestMagnitude, int16_t effectiveDecimals)
{
    // The unit follows the axis's largest magnitude and not this value, so labels given the same
    // magnitude share one unit.
    if (largestMagnitude < 10000000.0)
        return value.Format(effectiveDecimals, true, false);
    if (largestMagnitude < 1000000000.0)
        return (value / 1000.0).Format(effectiveDecimals, true, false) + BCFString("K");
    return (value / 1000000.0).Format(effectiveDecimals, true, false) + BCFString("M");
}

int16_t ChartYAxisLabelDecimals(BPrice step, double largestMagnitude, int16_t effectiveDecimals, bool chosen)
{
    if (chosen)
        return effectiveDecimals;
    // The step in whole scaled units (1e-5) and the label's unit in the same units.
    const int64_t scaled = std::llabs(std::llround(step.Nearest()));
    const int64_t unit = largestMagnitude < 10000000.0 ? 100000 : largestMagnitude < 1000000000.0 ? 100000000 : 100000000000;
    if (scaled == 0)
        return effectiveDecimals;
    if (scaled % unit == 0)
        return 0;
    // Looks for the fewest decimals that make the step a whole number of label digits: a step of
    // 2.5 is 250000 scaled units, which fails at 0 decimals and fits at 1.
    int64_t power = 1;
    for (int16_t decimals = 0; decimals < 5; ++decimals, power *= 10)
        if ((scaled * power) % unit == 0)
            return decimals;
    return 5;
}

BPrice ChartYAxisLabelStep(BPrice minimum, BPrice maximum, float span, float distance)
{
    static constexpr double kFactors[] = {1.0, 2.5, 5.0};
    const BPrice range = maximum - minimum;
    const BPrice needed = BPrice::FromDouble(distance);
    BPrice step;
    // 1e18 is past any price a BPrice holds; the loop cannot run away.
    for (double power = 0.0001; power < 1e18; power *= 10.0) {
        // Candidates rise steadily, so the first hit is the smallest. For a range of 100 over 300
        // pixels and a distance of 20, step 5 gives 15 pixels and fails, and 10 gives 30. The
        // range must not be zero.
        for (double factor : kFactors) {
            step = BPrice::FromDouble(factor * power);
            if (step / range * span > needed)
                return step;
        }
    }
    return step;
}

ChartYAxisTicks ChartYAxisLayoutTicks(BPrice minimum, BPrice maximum, bool logarithmic, float viewHeight,
                                      float headingOffset, float labelDistance)
{
    ChartYAxisTicks ticks;
    const float span = viewHeight - headingOffset - 4.0f;
    const float base = viewHeight - 3.0f;
    const BPrice range = maximum - minimum;
    if (!(range > 0.0) || span <= 3.0f)
        return ticks;
    // A step of at least one pixel keeps the walk to a few hundred values.
    const float distance = std::max(1.0f, labelDistance * (logarithmic ? 1.4f : 1.0f));
    ticks.step = ChartYAxisLabelStep(minimum, maximum, span, distance);
    const BPrice step = ticks.step;

    const BPrice basePrice = BPrice::FromDouble(base);
    const BPrice linearScale = BPrice::FromDouble(span) / range;
    const BPrice logMinimum = LogOf(minimum);
    const BPrice logScale = BPrice::FromDouble(span) / (LogOf(maximum) - logMinimum);
    auto rowOf = [&](BPrice value) {
        const BPrice row = logarithmic ? basePrice - (LogOf(value) - logMinimum) * logScale
                                       : basePrice - (value - minimum) * linearScale;
        return float(row.GetDouble());
    };

    // Starts one step above the last multiple within the range, so minor ticks over the top label
    // are found too: with maximum 103 and step 10 the walk starts at 110, which gets no label but
    // yields the minor tick 102.
    BPrice value = step * (std::floor((maximum / step).GetDouble()) + 1.0);
    const float lowest = viewHeight - 6.0f;
    while (true) {
        if (value <= maximum) {
            const float row = rowOf(value);
            if (row < lowest) {
                ticks.labelValues.push_back(value);
                // Taking off headingOffset makes the row relative to the top of the plot area.
                ticks.majorRows.push_back(row - headingOffset);
            }
        }
        // Four minor ticks divide each step into five parts.
        for (int k = 1; k <= 4; ++k) {
            const BPrice minor = value - step * (double(k) / 5.0);
            if (minor < minimum)
                break;
            if (minor < maximum) {
                const float row = rowOf(minor);
                if (row < lowest)
                    ticks.minorRows.push_back(row - headingOffset);
            }
        }
        value -= step;
        if (value < minimum)
            break;
    }
    return ticks;
}

bool ChartYAxisShowsPaneButton(int16_t paneCount, float viewHeight, float headingOffset)
{
    return paneCount >= 2 && viewHeight >= headingOffset;
}

} // namespace vexil

// Works out the factor anew on each call; for many values, take it once from
// ChartYAxisVerticalScale and use ChartYAxisValueToPixelScaled. The axis must not be null.
BPrice ChartYAxisValueToPixel(BPrice value, float height, const std::shared_ptr<CChartYAxisRec>& axis)
{
    return vexil::ValueScale::Of(height, *axis).ToPixel(value);
}

BPrice ChartYAxisVerticalScale(float height, const std::shared_ptr<CChartYAxisRec>& axis)
{
    return vexil::ValueScale::Of(height, *axis).Scale();
}

BPrice ChartYAxisValueToPixelScaled(BPrice value, float height, const std::shared_ptr<CChartYAxisRec>& axis,
                                    BPrice scale)
{
    return vexil::ValueScale::Of(height, *axis).ToPixel(value, scale);
}

BPrice ChartYAxisPixelToValue(BPrice row, float height, const std::shared_ptr<CChartYAxisRec>& axis, BPrice scale)
{
    return vexil::ValueScale::Of(height, *axis).ToValue(row, scale);
}

