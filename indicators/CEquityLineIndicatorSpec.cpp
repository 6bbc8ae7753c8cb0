#include "indicators/CEquityLineIndicatorSpec.h"

#include "foundation/BDateLimits.h"
#include "foundation/CommonStrings.h"
#include "indicators/CSystemTestAcctgRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/TradingSystemKindSupport.h"
#include "indicators/TradingSystemRun.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorParamChoices.h"

#include <algorithm>

namespace {

enum : int32_t
{
    kLongTradeSize = 1,
    kLongCommissionType = 2,
    kLongSlippageType = 3,
    kLongCount = 4,
    kFlagRoundTurn = 0,
    kPriceShares = 5,
    kPriceDollars = 6,
    kPricePercent = 7,
    kPriceStartingEquity = 8,
    kPriceCommissions = 9,
    kPriceSlippage = 10,
    kPriceIdleInterest = 11,
    kPriceCount = 12,
};

void EnsureLayout(CIndicatorSpec& spec)
{
    vexil::EnsureKindLayout(spec, 1, kLongCount, 0);
    vexil::EnsureTradingSystemLayout(spec, kPriceCount);
    if (spec.calcParams.flags.GetCount() < 1)
        spec.calcParams.flags.push_back(0);
}

// The simulated window: from 1930 to the last date a user can type, so that
// quotes of any year a chart can hold get their equity.
BDate WindowBegin()
{
    BDate begin;
    begin.SetDate(1930, 1, 1);
    return begin;
}

} // namespace

CEquityLineIndicatorSpec::CEquityLineIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    identity.folderSelector = vexil::kFolderTradingSystem;
    EnsureLayout(*this);
    SetDefaults();
}

CEquityLineIndicatorSpec::CEquityLineIndicatorSpec(const StHandle& alias, int32_t count, const BPrice* values)
    : CEquityLineIndicatorSpec()
{
    vexil::TakeTradingSystemDocument(*this, alias, count, values);
}

CEquityLineIndicatorSpec::CEquityLineIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    EnsureLayout(*this);
}

std::shared_ptr<CIndicatorSpec> CEquityLineIndicatorSpec::Clone() const
{
    return std::make_shared<CEquityLineIndicatorSpec>(*this);
}

void CEquityLineIndicatorSpec::RefreshFromFile() { vexil::RefreshTradingSystemName(*this); }

BCFString CEquityLineIndicatorSpec::GetName(bool shortName) const
{
    const BCFString name = vexil::GetTradingSystemDisplayName(*this, shortName);
    if (vexil::GetTradingSystemName(*this).GetLength() == 0)
        return name;
    return name + LocalizedString(vexil::kIndicatorsTable, " Equity Line");
}

CIndicatorPlotLinesRec CEquityLineIndicatorSpec::GetDefaultHorzLines() const
{
    return vexil::MakeCloseLineWithZeroLine(*this);
}

void CEquityLineIndicatorSpec::SetDefaults()
{
    CIndicatorLineRec& line = lines[0];
    line.lineShown = 1;
    vexil::SetLineAndDropColors(line, {0.0f, 0.9f, 0.6f, 1.0f}, {0.0f, 0.4f, 0.5f, 1.0f});
    line.dropLinesShown = 1;
    line.dropLine.width = BPrice::FromDouble(2.0);
    docData.longs[0] = 0;
    for (int32_t i = 0; i < vexil::kTradingSystemInputSlots; ++i)
        calcParams.prices[i] = BPrice();
    CSystemTestAcctgRec settings;
    settings.TradeSizeType = 1;
    settings.NumShares = BPrice::FromDouble(1);
    settings.Dollars = BPrice::FromDouble(100);
    settings.PercentToTrade = BPrice::FromDouble(100);
    settings.StartingEquity = BPrice::FromDouble(100);
    settings.Commissions = BPrice();
    settings.CommissionType = 1;
    settings.RoundTurn = 0;
    settings.Slippage = BPrice();
    settings.SlippageType = 1;
    settings.IdleInterestRate = BPrice();
    SetEquitySettings(settings);
}

BColorString CEquityLineIndicatorSpec::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&) const
{
    return vexil::MakeTradingSystemParamsText(*this, background);
}

BColorString CEquityLineIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                    const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                    int16_t decimals) const
{
    return vexil::MakeCloseValueText(*this, bar, result, background, decimals);
}

CIndicatorData CEquityLineIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    CIndicatorData result = MakeOutputSeries(input);
    vexil::RunTradingSystemStep(task, [&] {
        const BVector<BPrice> values = vexil::GetTradingSystemInputValues(*this);
        LoadSystemInputs(true);
        const CTradingSystemRec system = vexil::ReadTradingSystemOf(*this);
        CSystemTestAcctgRec settings;
        GetEquitySettings(settings);
        CIndicatorData equity;
        RunTradingSystem(input, system, values, settings, WindowBegin(), vexil::kLastTypableDate, nullptr, &equity,
                         nullptr, nullptr, task);
        result = equity;
    });
    return result;
}

void CEquityLineIndicatorSpec::ApplyCalculatedValues(const CIndicatorSpec& calculated)
{
    vexil::ApplyTradingSystemValues(*this, calculated);
}

void CEquityLineIndicatorSpec::LoadSystemInputs(bool keepValues) { vexil::LoadTradingSystemInputs(*this, keepValues); }

void CEquityLineIndicatorSpec::BumpRevision() { vexil::BumpTradingSystemRevision(*this); }

void CEquityLineIndicatorSpec::SetInputValues(const BVector<BPrice>& values)
{
    vexil::SetTradingSystemInputValues(*this, values);
}

void CEquityLineIndicatorSpec::SetEquitySettings(const CSystemTestAcctgRec& settings)
{
    // Flags take no part in comparing calculation parameters; the revision makes
    // a changed round-turn setting recalculate like every other setting.
    if (calcParams.flags[kFlagRoundTurn] != settings.RoundTurn)
        BumpRevision();
    calcParams.longs[kLongTradeSize] = settings.TradeSizeType;
    calcParams.prices[kPriceShares] = settings.NumShares;
    calcParams.prices[kPriceDollars] = settings.Dollars;
    calcParams.prices[kPricePercent] = settings.PercentToTrade;
    calcParams.prices[kPriceStartingEquity] = settings.StartingEquity;
    calcParams.prices[kPriceCommissions] = settings.Commissions;
    calcParams.longs[kLongCommissionType] = settings.CommissionType;
    calcParams.flags[kFlagRoundTurn] = settings.RoundTurn;
    calcParams.prices[kPriceSlippage] = settings.Slippage;
    calcParams.longs[kLongSlippageType] = settings.SlippageType;
    calcParams.prices[kPriceIdleInterest] = settings.IdleInterestRate;
}

void CEquityLineIndicatorSpec::GetEquitySettings(CSystemTestAcctgRec& settings) const
{
    settings.TradeSizeType = calcParams.longs[kLongTradeSize];
    settings.NumShares = calcParams.prices[kPriceShares];
    settings.Dollars = calcParams.prices[kPriceDollars];
    settings.PercentToTrade = calcParams.prices[kPricePercent];
    settings.StartingEquity = calcParams.prices[kPriceStartingEquity];
    settings.Commissions = calcParams.prices[kPriceCommissions];
    settings.CommissionType = calcParams.longs[kLongCommissionType];
    settings.RoundTurn = calcParams.flags[kFlagRoundTurn];
    settings.Slippage = calcParams.prices[kPriceSlippage];
    settings.SlippageType = calcParams.longs[kLongSlippageType];
    settings.IdleInterestRate = calcParams.prices[kPriceIdleInterest];
}
