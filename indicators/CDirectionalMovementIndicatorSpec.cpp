#include "indicators/CDirectionalMovementIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/SeriesKernels.h"

#include <algorithm>
#include <cmath>

namespace {

enum : int32_t
{
    kLongPeriod = 0,
    kLongADXPeriod = 1,
    kLongADXRPeriod = 2,
    kLongShown = 3,
    kLongCount = 4,
};

enum : int32_t
{
    kShowDX = 4,
    kShowADX = 8,
    kShowADXR = 16,
};

// The five lines in bit order: legend label, the long whose period the legend shows,
// colours.
struct LineRow
{
    const char* label;
    int32_t periodLong;
    BRGBAColorRec dark;
    BRGBAColorRec light;
};
constexpr int32_t kLineCount = 5;
const LineRow kLineRows[kLineCount] = {
    {" +DI ", kLongPeriod, {0.0f, 1.0f, 0.0f, 1.0f}, {0.1f, 0.7f, 0.2f, 1.0f}},
    {" -DI ", kLongPeriod, {1.0f, 0.0f, 0.0f, 1.0f}, {0.7f, 0.1f, 0.1f, 1.0f}},
    {" DX ", kLongPeriod, {0.0f, 0.0f, 1.0f, 1.0f}, {0.8f, 0.6f, 0.1f, 1.0f}},
    {" ADX ", kLongADXPeriod, {0.0f, 1.0f, 0.0f, 1.0f}, {0.8f, 0.1f, 0.4f, 1.0f}},
    {" ADXR ", kLongADXRPeriod, {1.0f, 0.0f, 0.0f, 1.0f}, {0.8f, 0.7f, 0.2f, 1.0f}},
};

int32_t BitOfLine(int32_t k)
{
    return 1 << k;
}

BPrice Absolute(BPrice value)
{
    return BPrice::FromScaled(std::fabs(value.GetScaled()));
}

// The price, or the line's Close when the price is missing.
BPrice OrClose(BPrice price, const CQuoteLineRec& line)
{
    return vexil::kernel::IsZero(price) ? line.close : price;
}

// Wilder's smoothing of field in of lines first + 1..last into field out: the sum of
// value / n over the first n lines is stored at first + n, then each line takes
// S + value / n - S / n.
void WilderSmooth(CQuoteLineRec* lines, int64_t first, int64_t last, double n, vexil::kernel::FieldMember in,
                  vexil::kernel::FieldMember out)
{
    using namespace vexil::kernel;
    BPrice sum;
    for (int64_t k = first + 1; k <= last; ++k)
    {
        const BPrice value = Read(lines[k], in);
        if (k <= first + int64_t(n))
        {
            sum += value / n;
            if (k == first + int64_t(n))
                Write(lines[k], out, sum);
        }
        else
        {
            sum = sum + value / n - sum / n;
            Write(lines[k], out, sum);
        }
    }
}

} // namespace

CDirectionalMovementIndicatorSpec::CDirectionalMovementIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    ResizeLineRecs(lines, kLineCount, CIndicatorLineRec());
    calcParams.longs.items.assign(kLongCount, 0);
    SetDefaults();
}

CDirectionalMovementIndicatorSpec::CDirectionalMovementIndicatorSpec(int32_t period, int32_t adxPeriod,
                                                                     int32_t adxrPeriod, int32_t shownLines)
    : CDirectionalMovementIndicatorSpec()
{
    calcParams.longs.items = {period, adxPeriod, adxrPeriod, shownLines};
}

CDirectionalMovementIndicatorSpec::CDirectionalMovementIndicatorSpec(const CIndicatorSpec& source)
    : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, kLineCount, kLongCount, 0);
}

std::shared_ptr<CIndicatorSpec> CDirectionalMovementIndicatorSpec::Clone() const
{
    return std::make_shared<CDirectionalMovementIndicatorSpec>(*this);
}

BCFString CDirectionalMovementIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "DM" : "Directional Movement");
}

int32_t CDirectionalMovementIndicatorSpec::GetPlottedFieldMask() const
{
    return int32_t(int64_t(calcParams.longs[kLongShown]) * 2);
}

CIndicatorPlotLinesRec CDirectionalMovementIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    for (int32_t k = 0; k < kLineCount; ++k)
        if (calcParams.longs[kLongShown] & BitOfLine(k))
            plot.AddLine(lines[k], BitOfLine(k) * 2);
    return plot;
}

void CDirectionalMovementIndicatorSpec::SetDefaults()
{
    for (int32_t k = 0; k < kLineCount; ++k)
        vexil::SetLineAndDropColors(lines[k], kLineRows[k].dark, kLineRows[k].light);
    calcParams.longs.items = {14, 14, 14, 3};
}

bool CDirectionalMovementIndicatorSpec::ValidateParams()
{
    bool changed = false;
    for (int32_t index : {kLongPeriod, kLongADXPeriod, kLongADXRPeriod})
        changed |= ClampToRange(calcParams.longs[index], 1, 9999);
    return changed;
}

BColorString CDirectionalMovementIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                              const CChartDualRGBARec&) const
{
    BColorString text;
    for (int32_t k = 0; k < kLineCount; ++k)
    {
        if (!(calcParams.longs[kLongShown] & BitOfLine(k)))
            continue;
        const BRGBAColorRec color = GetLineColor(lines[k], background, true);
        text.AppendColored(BCFString(kLineRows[k].label), color);
        text.Append(BCFString::FromInteger(calcParams.longs[kLineRows[k].periodLong]));
    }
    return text;
}

BColorString CDirectionalMovementIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                             const BRGBAColorRec& background,
                                                             const CChartDualRGBARec&, int16_t decimals) const
{
    BColorString text;
    if (bar < 0 || bar >= result.GetCount())
        return text;
    const CQuoteLineRec& line = result.series[bar];
    for (int32_t k = 0; k < kLineCount; ++k)
    {
        if (!(calcParams.longs[kLongShown] & BitOfLine(k)))
            continue;
        text.AppendColored(BCFString(" "), GetLineColor(lines[k], background, true));
        text.Append(line.GetField(int16_t(BitOfLine(k) * 2)).Format(decimals, true, false));
    }
    return text;
}

CIndicatorData CDirectionalMovementIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    const auto& p = calcParams.longs;
    const int32_t period = p[kLongPeriod];
    const double n = period;
    CIndicatorData output = MakeOutputSeries(input);
    const CQuoteLineRec* from = LinesOf(input);
    CQuoteLineRec* to = MutableLinesOf(output);
    const Walk walk = WalkOf(output);

    // Directional movement: +DM in Volume, -DM in Open Interest; an up move that only
    // equals the down move counts as -DM.
    for (int64_t i = walk.lo + 1; i <= walk.hi; ++i)
    {
        const CQuoteLineRec& line = from[i];
        const CQuoteLineRec& previous = from[i - 1];
        const BPrice up = OrClose(line.high, line) - OrClose(previous.high, previous);
        const BPrice down = OrClose(previous.low, previous) - OrClose(line.low, line);
        if (!(up > 0.0) && !(down > 0.0))
            continue;
        if (up > down)
            to[i].volume = up;
        else
            to[i].openInterest = down;
    }
    WilderSmooth(to, walk.lo, walk.hi, n, &CQuoteLineRec::volume, &CQuoteLineRec::low);
    WilderSmooth(to, walk.lo, walk.hi, n, &CQuoteLineRec::openInterest, &CQuoteLineRec::close);
    FillField(0.0, false, output, vexil::kQuoteFieldVolume);
    FillField(0.0, false, output, vexil::kQuoteFieldOpenInterest);

    // True range into Volume; a line without both Closes repeats the last one made.
    BPrice a, b, c;
    for (int64_t i = walk.lo + 1; i <= walk.hi; ++i)
    {
        const CQuoteLineRec& line = from[i];
        const BPrice previousClose = from[i - 1].close;
        if (!IsZero(line.close) && !IsZero(previousClose))
        {
            a = line.high - line.low;
            b = Absolute(previousClose - OrClose(line.high, line));
            c = Absolute(previousClose - OrClose(line.low, line));
        }
        to[i].volume = a >= b && a >= c ? a : (b >= c ? b : c);
    }
    WilderSmooth(to, walk.lo, walk.hi, n, &CQuoteLineRec::volume, &CQuoteLineRec::openInterest);
    FillField(0.0, false, output, vexil::kQuoteFieldVolume);
    output.first = SaturatingAdd(output.first, period);
    output.ClampRange();
    output.zeroIsMissing = 0;

    Walk valid = WalkOf(output);
    for (int64_t i = valid.lo; i <= valid.hi; ++i)
    {
        CQuoteLineRec& line = to[i];
        if (IsZero(line.openInterest))
            continue;
        line.open = (line.low * 100.0) / line.openInterest;
        line.high = (line.close * 100.0) / line.openInterest;
    }
    FillField(0.0, false, output, vexil::kQuoteFieldLow);
    FillField(0.0, false, output, vexil::kQuoteFieldClose);
    FillField(0.0, false, output, vexil::kQuoteFieldOpenInterest);

    const int32_t shown = p[kLongShown];
    if (shown < kShowDX)
        return output;
    for (int64_t i = valid.lo; i <= valid.hi; ++i)
    {
        CQuoteLineRec& line = to[i];
        const BPrice sum = line.open + line.high;
        // Without any movement both indicators are 0: DX reads 0 there instead of the
        // division-by-zero value, which would flatten the pane's value range.
        if (!IsZero(sum))
            line.low = (Absolute(line.open - line.high).GetDouble() * 100.0) / sum;
    }
    if (shown < kShowADX)
        return output;
    MovingAverageByType(vexil::kMATypeSmoothed, p[kLongADXPeriod], output, output, vexil::kQuoteFieldLow,
                        vexil::kQuoteFieldClose, task, true);
    if (!(shown & kShowADXR))
        return output;
    // ADXR averages the ADX of the line and of the line adxrPeriod lines earlier; the
    // walk keeps both lines inside the series whatever the period.
    const int64_t lag = p[kLongADXRPeriod];
    valid = WalkOf(output);
    for (int64_t j = std::max<int64_t>(valid.lo + lag, std::max<int64_t>(lag, 0)); j <= valid.hi && j - lag <= valid.hi;
         ++j)
        to[j].volume = to[j].close / 2.0 + to[j - lag].close / 2.0;
    output.first = SaturatingAdd(output.first, lag);
    output.ClampRange();
    return output;
}
