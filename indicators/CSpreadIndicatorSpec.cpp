/*
 * Subtracts a comparison series' price from the charted one, so 105 against 98 gives 7. Calculate
 * passes the subtraction to the base class as a formula for one bar, while CalculateInSteps builds
 * a working series and subtracts whole fields. Both leave the result in Close, which
 * GetDefaultHorzLines draws.
 */
#include "indicators/CSpreadIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/SeriesKernels.h"

CSpreadIndicatorSpec::CSpreadIndicatorSpec()
{
    SetUp(kTypeCode);
}

CSpreadIndicatorSpec::CSpreadIndicatorSpec(const BCFString& ticker, int32_t secType, int32_t priceField,
                                           int32_t normalization, uint32_t baseDate)
    : CSpreadIndicatorSpec()
{
    // Runs after the delegated default set-up, so the arguments override the default comparison.
    SetComparison(ticker, secType, priceField, normalization, baseDate);
}

CSpreadIndicatorSpec::CSpreadIndicatorSpec(const CIndicatorSpec& source) : ComparisonIndicatorSpec(source) {}

std::shared_ptr<CIndicatorSpec> CSpreadIndicatorSpec::Clone() const
{
    return std::make_shared<CSpreadIndicatorSpec>(*this);
}

int32_t CSpreadIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupAroundZero;
}

// The parameter is unnamed because the short and the long name are the same.
BCFString CSpreadIndicatorSpec::GetName(bool) const
{
    return LocalizedString(vexil::kIndicatorsTable, "Spread");
}

CIndicatorPlotLinesRec CSpreadIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    plot.AddLine(lines[0], vexil::kQuoteFieldClose);
    CIndicatorHorzLinesRec horz;
    // At 0 both prices are equal; the spread is positive above the line and negative below it.
    horz.level = BPrice::FromDouble(0.0);
    plot.horzLines.push_back(horz);
    return plot;
}

void CSpreadIndicatorSpec::SetDefaults()
{
    SetComparisonDefaults(vexil::kNormalizeNone, BRGBAColorRec{0.0f, 1.0f, 0.0f, 1.0f},
                          BRGBAColorRec{0.1f, 0.8f, 0.2f, 1.0f});
}

CIndicatorData CSpreadIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    // Needs neither the first-line flag nor the previous result: a comparison of 0 simply leaves
    // the price, 50 - 0 = 50.
    return CalculateInOnePass(input, task, false,
                              [](BPrice price, BPrice comparison, bool, BPrice) { return price - comparison; });
}

CIndicatorData CSpreadIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    // Made before the guarded block, so it can be returned even if the working series cannot be
    // read.
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    vexil::RunDroppingErrors(task, [&] {
        const CIndicatorData working = MakeWorkingSeries(input, task);
        // In the working series Volume is the charted price and Open Interest the comparison; the
        // order of the two fields decides the sign.
        SubtractFields(working, output, vexil::kQuoteFieldVolume, vexil::kQuoteFieldOpenInterest,
                       vexil::kQuoteFieldClose, task, true);
    });
    return output;
}
