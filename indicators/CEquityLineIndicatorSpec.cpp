/*
 * Draws the equity curve of a trading system by running that system over the input and plotting
 * the simulated account value. Everything the run needs is kept in this object: the system's
 * document and input values, plus accounting settings spread over the longs, prices and flags of
 * the calculation parameters. SetEquitySettings packs an accounting record into those lists, and
 * GetEquitySettings unpacks it when Calculate starts a run. Both index the lists without checking
 * their size, so the constructors establish the layout before anything else touches them. Most
 * document handling is passed on to helpers shared with other trading-system kinds.
 */
#include "indicators/CEquityLineIndicatorSpec.h"

#include "foundation/BDateLimits.h"
#include "foundation/CommonStrings.h"
#include "indicators/CSystemTestAcctgRec.h"
#include "formula/FormulaDocuments.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/TradingSystemKindSupport.h"
#include "indicators/TradingSystemRun.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorParamChoices.h"

#include <algorithm>

namespace {

// Each group indexes a separate list, so long 1, flag 0 and price 5 do not collide. The accounting
// prices start at 5 because the slots below hold the system's input values. The two Count entries
// are list sizes, so a new slot must raise its count as well.
enum : int32_t
{
    kEquityLineLongTradeSize = 1,
    kEquityLineLongCommissionType = 2,
    kEquityLineLongSlippageType = 3,
    kEquityLineLongCount = 4,
    kEquityLineFlagRoundTurn = 0,
    kEquityLinePriceShares = 5,
    kEquityLinePriceDollars = 6,
    kEquityLinePricePercent = 7,
    kEquityLinePriceStartingEquity = 8,
    kEquityLinePriceCommissions = 9,
    kEquityLinePriceSlippage = 10,
    kEquityLinePriceIdleInterest = 11,
    kEquityLinePriceCount = 12,
};

// Brings the lists up to the size the slot numbers above require. It must run before any setting
// is read or written.
void EnsureEquityLineLayout(CIndicatorSpec& spec)
{
    vexil::EnsureKindLayout(spec, 1, kEquityLineLongCount, 0);
    vexil::EnsureTradingSystemLayout(spec, kEquityLinePriceCount);
    // An entry that is already there is kept, so a copied round-turn choice survives. One push is
    // enough because slot 0 is the only flag used here.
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
    EnsureEquityLineLayout(*this);
    SetDefaults();
}

CEquityLineIndicatorSpec::CEquityLineIndicatorSpec(const StHandle& alias, int32_t count, const BPrice* values)
    : CEquityLineIndicatorSpec()
{
    // Runs after the delegated default set-up. In the opposite order SetDefaults would clear the
    // input values just taken from the caller.
    vexil::TakeTradingSystemDocument(*this, alias, count, values);
}

CEquityLineIndicatorSpec::CEquityLineIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    // The source may be of another kind with shorter lists, so they are padded before this kind's
    // slots are indexed.
    EnsureEquityLineLayout(*this);
}

std::shared_ptr<CIndicatorSpec> CEquityLineIndicatorSpec::Clone() const
{
    // Passing an object of this same class selects the implicit copy constructor, not the one
    // taking a CIndicatorSpec, so no padding step runs; the lists already have this kind's layout.
    return std::make_shared<CEquityLineIndicatorSpec>(*this);
}

void CEquityLineIndicatorSpec::RefreshFromFile() { vexil::RefreshTradingSystemName(*this); }

BCFString CEquityLineIndicatorSpec::GetName(bool shortName) const
{
    const BCFString name = vexil::GetTradingSystemDisplayName(*this, shortName);
    // Without a system name, the display name is the not-found text, which is returned without the
    // suffix.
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
    // The defaults pass through the accounting record so that the mapping from setting to slot
    // stays inside SetEquitySettings. Resetting a spec whose round-turn flag was 1 therefore also
    // bumps the revision.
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
    // This series is what the caller gets if the step below ends before its last statement.
    CIndicatorData result = MakeOutputSeries(input);
    vexil::RunTradingSystemStep(task, [&] {
        // Copied before LoadSystemInputs works on the inputs, so the simulation uses the values
        // held on entry.
        const BVector<BPrice> values = vexil::GetTradingSystemInputValues(*this);
        LoadSystemInputs(true);
        // A named object, so it stays in force until the lambda ends and spans both reading the
        // system and running it. An unnamed temporary would be destroyed at once.
        const vexil::ScopedDocumentEvaluation running(vexil::TradingSystemReference(*this));
        const CTradingSystemRec system = vexil::ReadTradingSystemOf(*this);
        CSystemTestAcctgRec settings;
        GetEquitySettings(settings);
        // The run fills a local series, and result is assigned only after it returns. An exception
        // halfway through thus cannot leave a partly written curve in result.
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
    if (calcParams.flags[kEquityLineFlagRoundTurn] != settings.RoundTurn)
        BumpRevision();
    calcParams.longs[kEquityLineLongTradeSize] = settings.TradeSizeType;
    calcParams.prices[kEquityLinePriceShares] = settings.NumShares;
    calcParams.prices[kEquityLinePriceDollars] = settings.Dollars;
    calcParams.prices[kEquityLinePricePercent] = settings.PercentToTrade;
    calcParams.prices[kEquityLinePriceStartingEquity] = settings.StartingEquity;
    calcParams.prices[kEquityLinePriceCommissions] = settings.Commissions;
    calcParams.longs[kEquityLineLongCommissionType] = settings.CommissionType;
    // Stored only after the comparison at the top; the other way round the two would always match
    // and the revision would never move. Going from 0 to 1 bumps it once, and a second call with 1
    // does not.
    calcParams.flags[kEquityLineFlagRoundTurn] = settings.RoundTurn;
    calcParams.prices[kEquityLinePriceSlippage] = settings.Slippage;
    calcParams.longs[kEquityLineLongSlippageType] = settings.SlippageType;
    calcParams.prices[kEquityLinePriceIdleInterest] = settings.IdleInterestRate;
}

// The mirror image of SetEquitySettings: a slot changed in one must be changed in the other.
// Fields of the record that are not assigned here keep whatever the caller had in them.
void CEquityLineIndicatorSpec::GetEquitySettings(CSystemTestAcctgRec& settings) const
{
    settings.TradeSizeType = calcParams.longs[kEquityLineLongTradeSize];
    settings.NumShares = calcParams.prices[kEquityLinePriceShares];
    settings.Dollars = calcParams.prices[kEquityLinePriceDollars];
    settings.PercentToTrade = calcParams.prices[kEquityLinePricePercent];
    settings.StartingEquity = calcParams.prices[kEquityLinePriceStartingEquity];
    settings.Commissions = calcParams.prices[kEquityLinePriceCommissions];
    settings.CommissionType = calcParams.longs[kEquityLineLongCommissionType];
    settings.RoundTurn = calcParams.flags[kEquityLineFlagRoundTurn];
    settings.Slippage = calcParams.prices[kEquityLinePriceSlippage];
    settings.SlippageType = calcParams.longs[kEquityLineLongSlippageType];
    settings.IdleInterestRate = calcParams.prices[kEquityLinePriceIdleInterest];
}
