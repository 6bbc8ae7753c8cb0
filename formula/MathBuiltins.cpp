#include "formula/BuiltinFamilies.h"

#include "formula/SeriesFunctionSupport.h"
#include "formula/StoredFormulaValue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
// Degrees per radian as the trigonometric functions have always converted; a
// more precise value would move results users have compared against.
constexpr double kDegreesPerRadian = 57.29577951;

// Powers of ten 10^0 .. 10^14, exact in a double.
double PowerOfTen(int32_t n)
{
    double p = 1.0;
    for (int32_t i = 0; i < n; ++i)
        p *= 10.0;
    return p;
}

// d decimals, -9..5; whole-number parameters were clamped by the parser, but
// the loop and the power table must hold whatever a caller passes.
int32_t Decimals(BPrice p)
{
    return int32_t(std::clamp<int64_t>(vexil::WholeBars(p), -9, 5));
}

// Midpoint (74) and Variance (81) over the last L bars of s, L from the whole-
// number argument: the look-back rule for a window inside s's valid range and
// the input's, with the output's range narrowed to the valid bars.
void WindowFunction(int32_t id, const CCustomIndicatorEvalDataArrayRec& s, int64_t length, OutRec& out)
{
    const vexil::BarRange sBars = vexil::ValidBars(s);
    const vexil::BarRange common{std::max<int64_t>(sBars.first, std::max(out.first, 0)),
                                 std::min<int64_t>(sBars.last, int64_t(out.GetCount()) - 1)};
    vexil::ValidBarTracker valid;
    for (int64_t i = common.first; i <= common.last; ++i) {
        if (length < 0)
            continue;
        if (length == 0) {
            valid.Add(i);
            continue;
        }
        const int64_t start = i - length + 1;
        if (start < common.first)
            continue;
        valid.Add(i);
        double result = 0.0;
        if (id == 74) {
            double high = s[int32_t(start)].GetScaled();
            double low = high;
            for (int64_t j = start + 1; j <= i; ++j) {
                high = std::max(high, s[int32_t(j)].GetScaled());
                low = std::min(low, s[int32_t(j)].GetScaled());
            }
            result = (high + low) / 2.0;
        } else {
            // Population variance of the plain values, two passes for accuracy.
            double sum = 0.0;
            for (int64_t j = start; j <= i; ++j)
                sum += s[int32_t(j)].GetDouble();
            const double mean = sum / double(length);
            double squares = 0.0;
            for (int64_t j = start; j <= i; ++j) {
                const double d = s[int32_t(j)].GetDouble() - mean;
                squares += d * d;
            }
            result = squares / double(length) * BPrice::kScale;
        }
        out[int32_t(i)] = BPrice::FromScaled(vexil::StoredFormulaValue(result));
    }
    valid.Apply(out, s, common);
}

// The exact floating-point remainder of x by y, with the sign of x. Whole values
// below 2^53 (prices and volumes in scaled units are) take the integer remainder:
// the same value, without the library's bit-by-bit loop, which costs a formula over
// many bars several times its time.
double ExactRemainder(double x, double y)
{
    constexpr double kWhole = 9007199254740992.0;   // 2^53
    if (y != 0 && std::fabs(x) < kWhole && std::fabs(y) < kWhole && x == std::trunc(x) && y == std::trunc(y))
        return double(int64_t(x) % int64_t(y));
    return std::fmod(x, y);
}

// The rule of one function at one line: x and y are the arguments' scaled values,
// p the constant argument and step the scaled size of one rounding step (10^(5 - d)
// for d decimals). Rounding works on the scaled value, which holds the exact
// decimal as a whole number, so 654.3 to one decimal is 6543 tenths exactly.
double Rule(int32_t id, double x, double y, BPrice p, double step)
{
    constexpr double kScale = BPrice::kScale;
    switch (id) {
    case 68:
        return std::fabs(x);
    case 69:
    case 70: {
        // The multiple's product and quotient are price arithmetic, so a multiple
        // of 0 gives the division-by-zero value.
        const double product = std::floor(x * p.GetScaled() / (kScale * kScale));
        return ((product + (id == 69 ? 1.0 : 0.0)) / p).GetScaled();
    }
    case 71: {
        // x - floor(x) by the exact remainder: dividing and multiplying back loses
        // the digits past 2^53 scaled units and can land outside [0, 1).
        double fraction = ExactRemainder(x, kScale);
        if (fraction < 0)
            fraction += kScale;
        return std::round(fraction) >= kScale ? 0.0 : fraction;
    }
    case 72:
        return std::floor(x / kScale) * kScale;
    case 73:
        return y > x ? y : x;
    case 75:
        return y < x ? y : x;
    case 76:
        return ExactRemainder(x, y);   // exact for every pair, with the sign of x
    case 77:
        return std::pow(x / kScale, p.GetDouble()) * kScale;
    case 78:
    case 79:
    case 108: {
        const double steps = x / step;
        if (id == 78)
            return (std::floor(steps) + 1.0) * step;
        if (id == 79)
            return std::floor(steps + 0.5) * step;
        return std::floor(steps) * step;
    }
    case 80:
        return std::sqrt(std::fabs(x / kScale)) * kScale;
    case 82:
        return std::atan2(x, y) * kDegreesPerRadian * kScale;
    case 83:
        return std::cos(x / kScale / kDegreesPerRadian) * kScale;
    case 84:
        return std::exp(x / kScale) * kScale;
    case 85:
        return BPrice::Nearest(x) != 0.0 && x > 0.0 ? std::log(x / kScale) * kScale : 0.0;
    case 86:
        return std::sin(x / kScale / kDegreesPerRadian) * kScale;
    default:
        return 0.0;
    }
}
} // namespace

void CallMathBuiltin(CIndicatorData input, int32_t id, const ParamList& params, OutRec& out, KonstStore& konst,
                     SeriesStore& store)
{
    InitSeriesRecFromData(out, input);
    const CCustomIndicatorEvalDataArrayRec a = vexil::SeriesArgument(params, 0, store);
    if (id == 74 || id == 81) {
        WindowFunction(id, a, vexil::WholeBars(vexil::ConstantArgument(params, 1, konst)), out);
        return;
    }
    const CCustomIndicatorEvalDataArrayRec b = vexil::SeriesArgument(params, 1, store);
    const BPrice p = vexil::ConstantArgument(params, 1, konst);
    const double step = PowerOfTen(5 - Decimals(p));
    const int32_t count = out.GetCount();
    for (int32_t t = 0; t < count; ++t) {
        const double x = vexil::ValueAt(a, t).GetScaled();
        const double y = vexil::ValueAt(b, t).GetScaled();
        out[t] = BPrice::FromScaled(vexil::StoredFormulaValue(Rule(id, x, y, p, step)));
    }
}
