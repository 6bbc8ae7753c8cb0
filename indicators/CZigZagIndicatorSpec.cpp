#include "indicators/CZigZagIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/SeriesKernels.h"
#include "indicators/engine/SwingSearch.h"

namespace {

enum : int32_t
{
    kZigZagLongUnit = 0,
    kZigZagLongPrices = 1,
    kZigZagLongCount = 2,
};
constexpr int32_t kPriceAmount = 0;
constexpr double kDefaultAmount = 20.0;
// Fewest bars in the valid range that give a line.
constexpr int64_t kMinimumBars = 4;

// The state of the walk from swing to swing.
struct ZigZagWalk
{
    ZigZagWalk(BPrice reversal, int32_t reversalUnit, bool skipZeros, CIndicatorData& result)
        : amount(reversal), unit(reversalUnit), skipZero(skipZeros), output(result)
    {}

    BPrice amount;
    int32_t unit;
    bool skipZero;
    CIndicatorData& output;

    int32_t lastPeak = 0, lastTrough = 0;
    BPrice peakValue, troughValue;

    // Marks the swings at both ends of a leg and draws it.
    void DrawLeg(int32_t from, BPrice fromValue, double fromMarker, int32_t to, BPrice toValue, double toMarker)
    {
        FillLinear(from, to, fromValue, toValue, output, vexil::kQuoteFieldClose);
        CQuoteLineRec* out = vexil::kernel::MutableLinesOf(output);
        out[from].volume = BPrice::FromDouble(fromMarker);
        out[to].volume = BPrice::FromDouble(toMarker);
    }
};

} // namespace

CZigZagIndicatorSpec::CZigZagIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    ResizeLineRecs(lines, 1, CIndicatorLineRec());
    calcParams.prices.items.assign(1, BPrice());
    calcParams.longs.items.assign(kZigZagLongCount, 0);
    SetDefaults();
}

CZigZagIndicatorSpec::CZigZagIndicatorSpec(BPrice amount, int32_t unit, int32_t prices) : CZigZagIndicatorSpec()
{
    calcParams.prices[kPriceAmount] = amount;
    calcParams.longs[kZigZagLongUnit] = unit;
    calcParams.longs[kZigZagLongPrices] = prices;
}

CZigZagIndicatorSpec::CZigZagIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, 1, kZigZagLongCount, 0);
    vexil::EnsureCalcPricesAndDates(*this, 1, 0);
}

std::shared_ptr<CIndicatorSpec> CZigZagIndicatorSpec::Clone() const
{
    return std::make_shared<CZigZagIndicatorSpec>(*this);
}

int32_t CZigZagIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupPrice;
}

BCFString CZigZagIndicatorSpec::GetName(bool) const
{
    return LocalizedString(vexil::kIndicatorsTable, "Zig Zag");
}

int32_t CZigZagIndicatorSpec::GetPlottedFieldMask() const
{
    return -vexil::kQuoteFieldClose;
}

CIndicatorPlotLinesRec CZigZagIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    plot.AddLine(lines[0], -vexil::kQuoteFieldClose);
    return plot;
}

void CZigZagIndicatorSpec::SetDefaults()
{
    vexil::SetLineAndDropColors(lines[0], BRGBAColorRec{0.5f, 0.5f, 0.5f, 1.0f}, BRGBAColorRec{0.5f, 0.5f, 0.5f, 1.0f});
    calcParams.prices[kPriceAmount] = BPrice::FromDouble(kDefaultAmount);
    calcParams.longs[kZigZagLongUnit] = vexil::kReversalPercent;
    calcParams.longs[kZigZagLongPrices] = vexil::kHighLowHighsLows;
}

BColorString CZigZagIndicatorSpec::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&) const
{
    return BColorString(BCFString(" ") + calcParams.prices[kPriceAmount].Format(BPrice::kFloat, true, false) +
                            GetChangeUnitText(calcParams.longs[kZigZagLongUnit]) + BCFString(" ") +
                            GetHighLowModeName(calcParams.longs[kZigZagLongPrices]),
                        GetLineColorAt(*this, 0, background));
}

BColorString CZigZagIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                int16_t decimals) const
{
    return vexil::MakeCloseValueText(*this, bar, result, background, decimals);
}

CIndicatorData CZigZagIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask*)
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    const Walk range = WalkOf(input);
    if (range.hi - range.lo + 1 < kMinimumBars)
        return output;
    const int16_t fields = calcParams.longs[kZigZagLongPrices] == vexil::kHighLowHighsLows
                               ? int16_t(vexil::kQuoteFieldHigh | vexil::kQuoteFieldLow | vexil::kQuoteFieldClose)
                               : int16_t(vexil::kQuoteFieldClose);
    ZigZagWalk walk(calcParams.prices[kPriceAmount], calcParams.longs[kZigZagLongUnit], input.zeroIsMissing != 0,
                    output);
    const CQuoteLineRec* in = LinesOf(input);
    const int32_t first = int32_t(range.lo);
    const int32_t last = int32_t(range.hi);
    const BPrice firstLow = in[first].GetMinOfFields(fields, walk.skipZero);
    const BPrice firstHigh = in[first].GetMaxOfFields(fields, walk.skipZero);
    const BPrice lastLow = in[last].GetMinOfFields(fields, walk.skipZero);
    const BPrice lastHigh = in[last].GetMaxOfFields(fields, walk.skipZero);

    // Which way prices left the first bar decides whether it stands for a peak or a trough.
    BPrice extreme = firstLow, opposite;
    int32_t index = first;
    const int32_t trough = FindSwingLow(walk.amount, walk.unit, fields, walk.skipZero, input, index, extreme, opposite);
    extreme = firstHigh;
    index = first;
    const int32_t peak = FindSwingHigh(walk.amount, walk.unit, fields, walk.skipZero, input, index, extreme, opposite);
    if (trough < 0 || peak < 0)
    {
        FillLinear(first, last, firstLow, lastHigh, output, vexil::kQuoteFieldClose);
        return output;
    }

    BPrice low = firstLow, high = firstHigh;
    walk.lastPeak = walk.lastTrough = first;
    walk.peakValue = firstHigh;
    walk.troughValue = firstLow;
    bool seekTrough = trough >= peak;
    bool anyLeg = false;
    const int32_t lineCount = input.GetCount();
    int32_t search = first + 1;
    while (search <= last)
    {
        const int32_t swing =
            seekTrough ? FindSwingLow(walk.amount, walk.unit, fields, walk.skipZero, input, search, low, high)
                       : FindSwingHigh(walk.amount, walk.unit, fields, walk.skipZero, input, search, high, low);
        // A reversal seen only on the series' last line leaves its swing unconfirmed.
        if (search < 0 || search >= lineCount)
            break;
        if (seekTrough)
        {
            walk.lastTrough = swing;
            walk.troughValue = in[swing].GetMinOfFields(fields, walk.skipZero);
            walk.DrawLeg(walk.lastPeak, walk.peakValue, 1.0, swing, walk.troughValue, -1.0);
        }
        else
        {
            walk.lastPeak = swing;
            walk.peakValue = in[swing].GetMaxOfFields(fields, walk.skipZero);
            walk.DrawLeg(walk.lastTrough, walk.troughValue, -1.0, swing, walk.peakValue, 1.0);
        }
        anyLeg = true;
        seekTrough = !seekTrough;
    }
    if (!anyLeg)
        FillLinear(first, last, firstLow, lastHigh, output, vexil::kQuoteFieldClose);
    else if (!seekTrough) // the last leg ended in a trough
        FillLinear(walk.lastTrough, last, walk.troughValue, lastHigh, output, vexil::kQuoteFieldClose);
    else
        FillLinear(walk.lastPeak, last, walk.peakValue, lastLow, output, vexil::kQuoteFieldClose);
    return output;
}
