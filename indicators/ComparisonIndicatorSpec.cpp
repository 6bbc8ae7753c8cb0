#include "indicators/ComparisonIndicatorSpec.h"

#include "indicators/IndicatorKindSupport.h"
#include "indicators/KeptTickerSeries.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/PriceFields.h"
#include "indicators/engine/SeriesKernels.h"
#include "quotes/CSecurityType.h"
#include "quotes/CTickerID.h"

#include <algorithm>
#include <limits>

namespace {

enum : int32_t
{
    kComparisonLongSecType = 0,
    kComparisonLongNormalization = 1,
    kComparisonLongPriceField = 2,
    kComparisonLongCount = 3,
};
constexpr int32_t kComparisonTextTicker = 0;
constexpr int32_t kDateBase = 0;
constexpr int32_t kComparisonSecTypeIndex = 3;
constexpr const char* kComparisonDefaultTicker = "SPX";

// Price fields read from the Volume or Open Interest of a series, which the
// comparison's normalized prices do not carry.
bool ReadsVolumeOrInterest(int32_t priceField)
{
    return priceField == vexil::kPriceFieldVolume || priceField == vexil::kPriceFieldOpenInterest;
}

} // namespace

namespace vexil {

ComparisonIndicatorSpec::ComparisonIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    EnsureKindLayout(*this, 1, kComparisonLongCount, 0);
    EnsureCalcPricesAndDates(*this, 0, 1);
    if (calcParams.texts.GetCount() < 1)
        calcParams.texts.push_back(BCFString());
}

void ComparisonIndicatorSpec::SetUp(int32_t typeCode)
{
    identity.typeCode = typeCode;
    calcParams.longs.items.assign(kComparisonLongCount, 0);
    calcParams.texts.items.assign(1, BCFString());
    calcParams.dates.items.assign(1, BDate());
    ResizeLineRecs(lines, 1, CIndicatorLineRec());
    SetDefaults();
}

void ComparisonIndicatorSpec::SetComparison(const BCFString& ticker, int32_t secType, int32_t priceField,
                                            int32_t normalization, uint32_t baseDate)
{
    calcParams.texts[kComparisonTextTicker] = ticker;
    calcParams.longs[kComparisonLongSecType] = secType;
    calcParams.longs[kComparisonLongPriceField] = priceField;
    calcParams.longs[kComparisonLongNormalization] = normalization;
    calcParams.dates[kDateBase] = BDate(baseDate);
}

void ComparisonIndicatorSpec::SetComparisonDefaults(int32_t normalization, const BRGBAColorRec& dark,
                                                    const BRGBAColorRec& light)
{
    SetLineAndDropColors(lines[0], dark, light);
    BDate base;
    base.SetDate(2004, 12, 31);
    SetComparison(BCFString(kComparisonDefaultTicker), kComparisonSecTypeIndex, kPriceFieldClose, normalization,
                  base.GetSeconds());
}

BColorString ComparisonIndicatorSpec::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&) const
{
    return BColorString(BCFString(" ") + calcParams.texts[kComparisonTextTicker] + BCFString(" ") +
                            GetPriceFieldName(calcParams.longs[kComparisonLongPriceField], false),
                        GetLineColorAt(*this, 0, background));
}

BColorString ComparisonIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                   const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                   int16_t decimals) const
{
    if (bar < 0 || bar >= result.GetCount())
        return BColorString();
    return BColorString(BCFString(" ") + calcParams.texts[kComparisonTextTicker] + BCFString(" ") +
                            result.series[bar].close.Format(decimals, true, false),
                        GetLineColorAt(*this, 0, background));
}

CTickerID ComparisonIndicatorSpec::GetComparisonTicker() const
{
    return MakeTickerIDFromText(calcParams.texts[kComparisonTextTicker],
                                int16_t(CSecurityType::MakeSecType(calcParams.longs[kComparisonLongSecType])));
}

void ComparisonIndicatorSpec::ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const
{
    callback(GetComparisonTicker());
}

bool ComparisonIndicatorSpec::ReplaceTicker(const CTickerID& oldTicker, const CTickerID& newTicker)
{
    const CTickerID current = GetComparisonTicker();
    // BCFString equality ignores case.
    if (!(current.GetTicker() == oldTicker.GetTicker()) || current.GetSecType() != oldTicker.GetSecType())
        return false;
    calcParams.texts[kComparisonTextTicker] = newTicker.GetTicker();
    calcParams.longs[kComparisonLongSecType] = newTicker.GetSecType();
    return true;
}

CIndicatorData ComparisonIndicatorSpec::ReadComparison(const CIndicatorData& input) const
{
    const int32_t secType = calcParams.longs[kComparisonLongSecType];
    return KeptComparisonSeries(
        *this, GetComparisonTicker(),
        int16_t(std::clamp<int32_t>(secType, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max())),
        input.periodicity);
}

CIndicatorData ComparisonIndicatorSpec::PlaceNormalized(const CIndicatorData& input, const CIndicatorData& comparison,
                                                        BMPTask* task) const
{
    PollTask(task);
    CIndicatorData working = PlaceComparisonPrices(*this, input, comparison);
    NormalizeToSeries(input, working, calcParams.longs[kComparisonLongNormalization],
                      calcParams.dates[kDateBase].GetSeconds(), task);
    return working;
}

std::optional<CIndicatorData> ComparisonIndicatorSpec::MakeAlignedPrices(const CIndicatorData& input, BMPTask* task,
                                                                         PriceMember& member) const
{
    switch (calcParams.longs[kComparisonLongPriceField])
    {
    case kPriceFieldOpen: member = &CQuoteLineRec::open; break;
    case kPriceFieldHigh: member = &CQuoteLineRec::high; break;
    case kPriceFieldLow: member = &CQuoteLineRec::low; break;
    case kPriceFieldClose: member = &CQuoteLineRec::close; break;
    default: return std::nullopt;
    }
    CIndicatorData aligned = PlaceNormalized(input, ReadComparison(input), task);
    // The range MakeWorkingSeries leaves once the chart's price is put beside them.
    aligned.IntersectRange(input);
    return aligned;
}

CIndicatorData ComparisonIndicatorSpec::MakeWorkingSeries(const CIndicatorData& input, BMPTask* task) const
{
    const CIndicatorData comparison = ReadComparison(input);
    CIndicatorData working = PlaceNormalized(input, comparison, task);
    const int32_t priceField = calcParams.longs[kComparisonLongPriceField];
    ExtractPriceField(priceField, input, working, kQuoteFieldVolume, task, true);
    if (!ReadsVolumeOrInterest(priceField))
    {
        ExtractPriceField(priceField, working, working, kQuoteFieldOpenInterest, task, true);
        return working;
    }
    // The comparison's own Volume and Open Interest, aligned the same way.
    CIndicatorData quantities = MakeOutputSeries(input);
    for (int16_t field : {kQuoteFieldVolume, kQuoteFieldOpenInterest})
        MergeSeriesByDate(comparison, quantities, field, field, task, true);
    quantities.IntersectRange(working);
    ExtractPriceField(priceField, quantities, working, kQuoteFieldOpenInterest, task, true);
    return working;
}

} // namespace vexil
