/*
 * Saves and restores a value axis with everything drawn on it, and works out the range and
 * decimals it shows. StreamIn consumes exactly the sequence StreamOut produces, so the two must
 * change together. The first indicator's scale group steers both GetDecimalPlaces and
 * RecomputeRange, which makes the order of the indicator list significant. RecomputeRange writes
 * its result into specs, so a later StreamOut stores the computed range along with the chosen
 * settings.
 */
#include "charts/CChartYAxisRec.h"

#include "charts/CChartTextItem.h"
#include "charts/CLineStudy.h"
#include "charts/ChartIdCounters.h"
#include "charts/LineStudyFactory.h"
#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"

#include <cstdlib>

namespace {

// The least an indicator takes in the image: identity codes and the spec's reserved run.
constexpr int32_t kMinIndicatorBytes = 8 + 236;
// The leading 4 bytes are the type code StreamOut writes ahead of each study, giving 4 + 58 + 240
// = 302. A minimum larger than the smallest real study would make ReadCount refuse valid images.
constexpr int32_t kMinLineStudyBytes = 4 + vexil::kStreamMinSize<CLineStudy>;
// The range search starts inverted, at +1e16 for the bottom and -1e16 for the top, so that real
// values replace both.
constexpr double kRangeStart = 1e16;
// Half the height given to a range that would otherwise have none.
constexpr double kEmptyRange = 0.00001;

int32_t ReadCount(BStream& stream, int32_t minItemBytes)
{
    const int32_t count = stream.ReadLong();
    stream.CheckCount(count, minItemBytes);
    return count;
}

} // namespace

CChartYAxisRec::CChartYAxisRec(int16_t decimals)
    : id(vexil::TakeYAxisId())
{
    specs.LoadDefaults(decimals);
}

// An id is taken from the counter even when keepIds then replaces it with the stored one.
CChartYAxisRec::CChartYAxisRec(BStream& stream, vexil::EventTarget* target, bool keepIds)
    : id(vexil::TakeYAxisId())
{
    StreamIn(stream, target, keepIds);
}

void CChartYAxisRec::StreamOut(BStream& stream, bool withoutDrawings) const
{
    stream.WriteLong(id);
    specs.StreamOut(stream);
    stream.WriteLong(indicators.size());
    for (const std::shared_ptr<CIndicator>& indicator : indicators)
    {
        CIndicatorSpec::StreamOutIdentity(indicator->GetIdentity(), stream);
        indicator->StreamOutSpec(stream);
    }
    if (withoutDrawings)
    {
        // Two zero counts stand in for the studies and text items, so StreamIn reads this shorter
        // form without knowing that drawings were left out.
        stream.WriteLong(0);
        stream.WriteLong(0);
        return;
    }
    stream.WriteLong(lineStudies.size());
    for (const std::shared_ptr<CLineStudy>& study : lineStudies)
    {
        // The study writes its type code again in its own data; this copy comes first because
        // StreamIn must choose the class before it can construct the study.
        stream.WriteLong(study->typeCode);
        study->StreamOut(stream);
    }
    stream.WriteLong(textItems.size());
    for (const std::shared_ptr<CChartTextItem>& item : textItems)
        item->StreamOut(stream);
}

void CChartYAxisRec::StreamIn(BStream& stream, vexil::EventTarget* target, bool keepIds)
{
    // Read even when it is not kept, since the settings start right after it.
    const int32_t storedId = stream.ReadLong();
    if (keepIds)
        id = storedId;
    specs.StreamIn(stream);
    indicators.clear();
    lineStudies.clear();
    textItems.clear();

    const int32_t indicatorCount = ReadCount(stream, kMinIndicatorBytes);
    for (int32_t i = 0; i < indicatorCount; ++i)
    {
        CIndicatorIdentityRec identity;
        CIndicatorSpec::StreamInIdentity(identity, stream);
        indicators.push_back(CreateIndicatorFromStream(identity, stream, target, true, keepIds));
    }
    const int32_t studyCount = ReadCount(stream, kMinLineStudyBytes);
    for (int32_t i = 0; i < studyCount; ++i)
    {
        const int32_t code = stream.ReadLong();
        std::shared_ptr<CLineStudy> study = CreateLineStudy(code, nullptr, &stream, target, keepIds);
        if (!study)
            BException::Throw(stream.ShortReadStatus());
        lineStudies.push_back(study);
    }
    const int32_t itemCount = ReadCount(stream, vexil::kStreamMinSize<CChartTextItem>);
    for (int32_t i = 0; i < itemCount; ++i)
        textItems.push_back(std::make_shared<CChartTextItem>(stream, target, keepIds));
}

int32_t CChartYAxisRec::GetScaleGroup() const
{
    return indicators.empty() ? 0 : indicators[0]->GetScaleGroup();
}

// Explicit decimals win over everything else. With automatic decimals, a first indicator in group
// 10 gives 2, one in group 110 gives 0, and one in group 20 reaches the default and gives 3.
int16_t CChartYAxisRec::GetDecimalPlaces(int16_t fallback) const
{
    if (specs.decimals != vexil::kAutomaticDecimals)
        return specs.decimals;
    if (indicators.empty())
        return fallback;
    switch (GetScaleGroup())
    {
    case 0:
    case 70:
    case 100:
        return fallback;
    case 10:
    case 11:
        return 2;
    case 71:
    case 72:
    case 110:
    case 120:
        return 0;
    default:
        return 3;
    }
}

void CChartYAxisRec::RecomputeRange(int32_t firstBar, int32_t lastBar)
{
    BPrice top;
    BPrice bottom;
    const int32_t group = GetScaleGroup();
    // A fixed range is tested first, so it also overrides the built-in range of groups 11, 20 and
    // 21.
    if (specs.rangeMode == vexil::kYRangeFixed)
    {
        top = specs.maximum;
        bottom = specs.minimum;
    }
    else if (group == 21 || group == 20 || group == 11)
    {
        // Group 21 spans -1 to 1, group 20 spans 0 to 1 and group 11 spans -100 to 100, whatever
        // the indicators' values are.
        bottom = BPrice::FromDouble(group == 21 ? -1.0 : group == 20 ? 0.0 : -100.0);
        top = BPrice::FromDouble(group == 11 ? 100.0 : 1.0);
    }
    else
    {
        if (specs.rangeMode == vexil::kYRangeAllData)
        {
            firstBar = 0;
            lastBar = vexil::kAllBarsBound;
        }
        // With firstBar after lastBar, top and bottom both keep their default value, and the
        // equality test below turns them into a tiny range.
        if (firstBar <= lastBar)
        {
            bottom = BPrice::FromDouble(kRangeStart);
            top = BPrice::FromDouble(-kRangeStart);
            for (const std::shared_ptr<CIndicator>& indicator : indicators)
            {
                BPrice low;
                BPrice high;
                indicator->GetValueRange(firstBar, lastBar, low, high);
                if (low < bottom)
                    bottom = low;
                if (high > top)
                    top = high;
            }
            // Both ends still at their start values means that no indicator supplied a value, as
            // with an empty list; the axis then gets -0.00001 to 0.00001.
            if (bottom.GetScaled() == BPrice::FromDouble(kRangeStart).GetScaled() &&
                top.GetScaled() == BPrice::FromDouble(-kRangeStart).GetScaled())
            {
                bottom = BPrice::FromDouble(-kEmptyRange);
                top = BPrice::FromDouble(kEmptyRange);
            }
        }
    }
    // Keeps the range from having zero height: values that are all 50 give 49.99999 to 50.00001.
    // This applies to a fixed range with equal ends too.
    if (top == bottom)
    {
        specs.maximum = top + kEmptyRange;
        specs.minimum = bottom - kEmptyRange;
    }
    else
    {
        specs.maximum = top;
        specs.minimum = bottom;
    }
    logScaleInEffect = specs.logScale;
}

// The result is one flat list, and a skipped indicator leaves no placeholder, so a position in it
// does not identify an indicator.
void CChartYAxisRec::CollectValuesAtBar(int32_t bar, BVector<BPrice>& values) const
{
    static constexpr int16_t kFieldOrder[] = {vexil::kQuoteFieldClose,  vexil::kQuoteFieldHigh,
                                              vexil::kQuoteFieldLow,    vexil::kQuoteFieldOpen,
                                              vexil::kQuoteFieldVolume, vexil::kQuoteFieldOpenInterest};
    values.clear();
    for (const std::shared_ptr<CIndicator>& indicator : indicators)
    {
        if (indicator->GetState() != vexil::kIndicatorComputed)
            continue;
        const CIndicatorData result = indicator->GetResultData(-1);
        // The bar must lie in the result's valid range and also within the series itself, because
        // it is used directly as an index below.
        if (bar < result.first || bar > result.last || bar < 0 || bar >= result.GetCount())
            continue;
        // The sign is dropped before testing bits, as a negative number has other bits set: -6 & 8
        // is nonzero, while 6 & 8 is 0.
        const int32_t mask = std::abs(indicator->GetPlottedFieldMask());
        for (int16_t field : kFieldOrder)
            if (mask & field)
                values.push_back(result.series[bar].GetField(field));
    }
}
