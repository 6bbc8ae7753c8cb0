/*
 * Turns the signals of a trading system document into a wave of 1, -1 and 0. Most methods pass
 * this object to shared trading-system helpers, which work on its lists, so the layout has to be
 * in place before they run. Calculate reloads the inputs into the object it runs on, and
 * ApplyCalculatedValues carries what it found to another spec.
 */
#include "indicators/CBinaryWaveIndicatorSpec.h"

#include "formula/FormulaDocuments.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/TradingSystemKindSupport.h"
#include "indicators/TradingSystemSignals.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"

#include <algorithm>

namespace {

// Pads the one line record first, then the lists the trading-system helpers share. Both the
// default constructor and the converting one rely on it, because later code indexes lines[0] and
// the input slots directly.
void EnsureBinaryWaveLayout(CIndicatorSpec& spec)
{
    vexil::EnsureKindLayout(spec, 1, 0, 0);
    vexil::EnsureTradingSystemLayout(spec, vexil::kTradingSystemInputSlots);
}

} // namespace

CBinaryWaveIndicatorSpec::CBinaryWaveIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    identity.folderSelector = vexil::kFolderTradingSystem;
    // Must precede SetDefaults, which writes by index and does not grow a list.
    EnsureBinaryWaveLayout(*this);
    SetDefaults();
}

CBinaryWaveIndicatorSpec::CBinaryWaveIndicatorSpec(const StHandle& alias, int32_t count, const BPrice* values)
    : CBinaryWaveIndicatorSpec()
{
    vexil::TakeTradingSystemDocument(*this, alias, count, values);
}

CBinaryWaveIndicatorSpec::CBinaryWaveIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    EnsureBinaryWaveLayout(*this);
}

std::shared_ptr<CIndicatorSpec> CBinaryWaveIndicatorSpec::Clone() const
{
    // *this has this class's own type, so the implicit copy constructor runs, not the padding one
    // that takes a CIndicatorSpec.
    return std::make_shared<CBinaryWaveIndicatorSpec>(*this);
}

void CBinaryWaveIndicatorSpec::RefreshFromFile() { vexil::RefreshTradingSystemName(*this); }

BCFString CBinaryWaveIndicatorSpec::GetName(bool shortName) const
{
    return vexil::GetTradingSystemDisplayName(*this, shortName);
}

CIndicatorPlotLinesRec CBinaryWaveIndicatorSpec::GetDefaultHorzLines() const
{
    return vexil::MakeCloseLineWithZeroLine(*this);
}

void CBinaryWaveIndicatorSpec::SetDefaults()
{
    CIndicatorLineRec& line = lines[0];
    line.lineShown = 0;
    vexil::SetLineAndDropColors(line, {0.7f, 0.3f, 0.7f, 1.0f}, {0.5f, 0.1f, 0.5f, 1.0f});
    line.dropLinesShown = 1;
    line.dropLine.width = BPrice::FromDouble(2.0);
    // An input count of 0 means no inputs are in use yet, although every price slot exists and is
    // zeroed below.
    docData.longs[0] = 0;
    for (int32_t i = 0; i < vexil::kTradingSystemInputSlots; ++i)
        calcParams.prices[i] = BPrice();
}

BColorString CBinaryWaveIndicatorSpec::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&) const
{
    return vexil::MakeTradingSystemParamsText(*this, background);
}

BColorString CBinaryWaveIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                    const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                    int16_t decimals) const
{
    return vexil::MakeCloseValueText(*this, bar, result, background, decimals);
}

CIndicatorData CBinaryWaveIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    CIndicatorData result = MakeOutputSeries(input);
    vexil::RunTradingSystemStep(task, [&] {
        // The chart's values stay even when the document brings other inputs.
        const BVector<BPrice> values = vexil::GetTradingSystemInputValues(*this);
        LoadSystemInputs(true);
        // Lives until the lambda ends, so it covers both reading the system and running its rules.
        const vexil::ScopedDocumentEvaluation running(vexil::TradingSystemReference(*this));
        const CTradingSystemRec system = vexil::ReadTradingSystemOf(*this);
        const CIndicatorData signals = MakeTradingSystemSignals(input, system, values, task);
        result.IntersectRange(signals);
        // The loop indexes signals with result's bar numbers, so a signals series shorter than
        // result is refused even when the ranges overlap.
        if (!result.IsValidRange() || signals.GetCount() < result.GetCount())
            return;
        std::vector<CQuoteLineRec>& out = result.series.GetLines().items;
        for (int32_t i = result.first; i <= result.last; ++i) {
            const BPrice mark = signals.series[i].close;
            // Only the sign of the position survives: 300 gives 1, -2.5 gives -1 and 0 stays 0.
            out[size_t(i)].close = BPrice::FromDouble(mark > 0.0 ? 1 : mark < 0.0 ? -1 : 0);
        }
    });
    return result;
}

void CBinaryWaveIndicatorSpec::ApplyCalculatedValues(const CIndicatorSpec& calculated)
{
    vexil::ApplyTradingSystemValues(*this, calculated);
}

void CBinaryWaveIndicatorSpec::LoadSystemInputs(bool keepValues) { vexil::LoadTradingSystemInputs(*this, keepValues); }

void CBinaryWaveIndicatorSpec::BumpRevision() { vexil::BumpTradingSystemRevision(*this); }

void CBinaryWaveIndicatorSpec::SetInputValues(const BVector<BPrice>& values)
{
    vexil::SetTradingSystemInputValues(*this, values);
}
