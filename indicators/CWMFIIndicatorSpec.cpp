/*
 * Rates how far price moved per unit of volume and sorts each bar into one of four classes by
 * comparing its volume and index with the previous bar's. The result series carries the index in
 * Open Interest, the class code in Volume and a second copy of the index in the field belonging to
 * the class. The plot draws those four fields with one line record each, and GetValueText turns
 * the code back into a colour. Calculate does this in one walk, while CalculateInSteps computes
 * the indexes first and the classes second.
 */
#include "indicators/CWMFIIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPassExtras.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"

#include <algorithm>

namespace {

// Class code c uses entry c - 1 in the names, the fields, the default colours and the line
// records, so the order must be the same in all four.
constexpr int32_t kClassCount = 4;
// Drop-line width "heavy".
constexpr double kWMFIHeavyWidth = 2.0;
// Volumes up to this many units give no index.
constexpr double kMinimumVolume = 9.0;
// For example, a range of 0.5 on a volume of 5000 gives 0.5 x 1,000,000 / 5000 = 100.
constexpr double kIndexScale = 1000000.0;

// Per class (1..4): the legend word and the field that carries the index.
constexpr const char* kClassNames[kClassCount] = {" Green ", "Fade ", "Fake ", "Squat"};
constexpr int16_t kClassFields[kClassCount] = {vexil::kQuoteFieldOpen, vexil::kQuoteFieldHigh, vexil::kQuoteFieldLow,
                                               vexil::kQuoteFieldClose};

// The class of a bar against the one before; 0 when volume or index is unchanged.
int32_t ClassOf(BPrice volume, BPrice previousVolume, BPrice index, BPrice previousIndex)
{
    // Equality on either side leaves the bar unclassed, so the tests below only have to tell
    // higher from lower. Volume 5000 to 6000 with index 100 to 90 gives 4.
    if (volume == previousVolume || index == previousIndex)
        return 0;
    const bool moreVolume = volume > previousVolume;
    const bool higherIndex = index > previousIndex;
    if (moreVolume)
        return higherIndex ? 1 : 4;
    return higherIndex ? 3 : 2;
}

} // namespace

CWMFIIndicatorSpec::CWMFIIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    // SetDefaults writes to all four records, so they must exist first.
    ResizeLineRecs(lines, kClassCount, CIndicatorLineRec());
    SetDefaults();
}

CWMFIIndicatorSpec::CWMFIIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    // The drawing and text methods loop over kClassCount records without looking at the size of
    // lines.
    vexil::EnsureKindLayout(*this, kClassCount, 0, 0);
}

std::shared_ptr<CIndicatorSpec> CWMFIIndicatorSpec::Clone() const
{
    return std::make_shared<CWMFIIndicatorSpec>(*this);
}

int32_t CWMFIIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupOwn;
}

BCFString CWMFIIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "WMFI" : "Market Facilitation Index");
}

int32_t CWMFIIndicatorSpec::GetPlottedFieldMask() const
{
    return -(vexil::kQuoteFieldOpen | vexil::kQuoteFieldHigh | vexil::kQuoteFieldLow | vexil::kQuoteFieldClose);
}

CIndicatorPlotLinesRec CWMFIIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    // A classed bar has its index in one of these fields only and zeros in the other three, which
    // count as gaps, so at most one drop line appears per bar.
    for (int32_t i = 0; i < kClassCount; ++i)
        plot.AddLine(lines[i], -kClassFields[i]);
    return plot;
}

void CWMFIIndicatorSpec::SetDefaults()
{
    const BRGBAColorRec colors[kClassCount][2] = {
        {{0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.7f, 0.2f, 1.0f}},
        {{0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.6f, 1.0f}},
        {{0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}},
        {{1.0f, 0.0f, 0.0f, 1.0f}, {0.7f, 0.0f, 0.0f, 1.0f}},
    };
    for (int32_t i = 0; i < kClassCount; ++i)
    {
        CIndicatorLineRec& line = lines[i];
        vexil::SetLineAndDropColors(line, colors[i][0], colors[i][1]);
        line.lineShown = 0;
        line.dropLinesShown = 1;
        line.dropLine.width = BPrice::FromDouble(kWMFIHeavyWidth);
    }
}

BColorString CWMFIIndicatorSpec::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&) const
{
    BColorString text;
    for (int32_t i = 0; i < kClassCount; ++i)
        text.AppendColored(LocalizedString(vexil::kIndicatorsTable, kClassNames[i]),
                           GetLineColorAt(*this, i, background));
    return text;
}

BColorString CWMFIIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                              const BRGBAColorRec& background, const CChartDualRGBARec& textColors,
                                              int16_t decimals) const
{
    if (bar < 0 || bar >= result.GetCount())
        return BColorString();
    const CQuoteLineRec& line = result.series[bar];
    BRGBAColorRec color = textColors.GetColorForBackground(background, false);
    for (int32_t i = 0; i < kClassCount; ++i)
        if (line.volume == double(i + 1))
            color = GetLineColorAt(*this, i, background);
    return BColorString(line.openInterest.Format(decimals, true, false), color);
}

CIndicatorData CWMFIIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kinds;
    if (StepwiseKindsScope::IsActive())
        return CalculateInSteps(input, task);
    OnePassStart pass = StartOnePass(*this, input, task);
    const CQuoteLineRec* const in = pass.in;
    const int64_t lo = pass.walk.lo;
    const int64_t classesFrom = std::max<int64_t>(AdvanceFirst(pass.output, 1), 1);
    // Brought to BPrice's scale, because it is compared with a scaled volume. The comparison is
    // strict: a volume of exactly 9 gives no index.
    const double minimumVolume = Whole(kMinimumVolume * BPrice::kScale);
    // One pass: each line's index (in BPrice's arithmetic on plain scaled values) is
    // compared with the previous line's, both rounded once.
    double wholePreviousIndex = 0.0, wholePreviousVolume = 0.0;
    // The lambda carries the previous line's volume and index from call to call, so the lines have
    // to be visited in ascending order.
    WriteLinesBetween(pass, lo, pass.walk.hi, [&](int64_t i, CQuoteLineRec& result) {
        const CQuoteLineRec& line = in[i];
        const double volume = line.volume.GetScaled();
        const double wholeVolume = Whole(volume);
        double index = 0.0;
        // The volume test also rules out a zero divisor. The scale factors follow BPrice's
        // separate operations; cancelling them could change the last digits and so the agreement
        // with CalculateInSteps.
        if (!RoundsToZero(line.high.GetScaled()) && !RoundsToZero(line.low.GetScaled()) && wholeVolume > minimumVolume)
            index = kIndexScale * BPrice::kScale * (line.high.GetScaled() - line.low.GetScaled()) / BPrice::kScale /
                    volume * BPrice::kScale;
        const double wholeIndex = Whole(index);
        // The class of the bar against the one before (see ClassOf), and the index again
        // in the class's field.
        double classed[kClassCount] = {};
        double barClass = 0.0;
        // The test against lo keeps the first line from being compared with the initial zeros. A
        // bar without an index takes part as 0, so it can still be classed against its neighbour.
        // The code chosen here must match ClassOf.
        if (i >= classesFrom && i > lo && wholeVolume != wholePreviousVolume && wholeIndex != wholePreviousIndex)
        {
            const bool higherIndex = wholeIndex > wholePreviousIndex;
            const int32_t code = wholeVolume > wholePreviousVolume ? (higherIndex ? 1 : 4) : (higherIndex ? 3 : 2);
            barClass = code * BPrice::kScale;
            classed[code - 1] = index;
        }
        // Updated for unclassed bars too, since the comparison is with the line directly before,
        // not with the last classed one.
        wholePreviousIndex = wholeIndex;
        wholePreviousVolume = wholeVolume;
        PutLine(result, line.date, classed[0], classed[1], classed[2], classed[3], barClass, index);
    });
    return pass.output;
}

CIndicatorData CWMFIIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    const CQuoteLineRec* in = LinesOf(input);
    CQuoteLineRec* out = MutableLinesOf(output);
    const Walk walk = WalkOf(input);
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
    {
        const CQuoteLineRec& line = in[i];
        if (!IsZero(line.high) && !IsZero(line.low) && line.volume > kMinimumVolume)
            out[i].openInterest = kIndexScale * (line.high - line.low) / line.volume;
    }
    // Narrowed only after the indexes are done, so the input's first line has an index to compare
    // with although it gets no class itself.
    output.first = SaturatingAdd(output.first, 1);
    output.ClampRange();
    PollTask(task);
    const Walk range = WalkOf(output);
    for (int64_t j = std::max<int64_t>(range.lo, 1); j <= range.hi; ++j)
    {
        CQuoteLineRec& line = out[j];
        // Volumes come from the input because the output's Volume field is already holding class
        // codes for earlier lines.
        const int32_t barClass = ClassOf(in[j].volume, in[j - 1].volume, line.openInterest, out[j - 1].openInterest);
        if (barClass == 0)
            continue;
        line.volume = BPrice::FromDouble(barClass);
        // From volume 5000 and index 100 to 6000 and 120, the class is 1, so Volume becomes 1 and
        // Open 120, while Open Interest keeps 120.
        Write(line, MemberOfField(kClassFields[barClass - 1]), line.openInterest);
    }
    return output;
}
