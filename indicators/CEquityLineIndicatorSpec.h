#pragma once
// The Equity Line 'EqLn': the account equity a trading system would have made
// on the charted ticker, from its rules and the back-test's trade simulation,
// in Close over the simulated window (its valid range). The document and its
// inputs as for the Binary Wave; the accounting settings live in the
// calculation parameters so that a change recalculates: longs 1 trade size
// type, 2 commission type, 3 slippage type; flag 0 round turn; prices 5
// shares, 6 dollars, 7 percent to trade, 8 starting equity, 9 commissions, 10
// slippage, 11 idle interest rate.

#include "containers/BVector.h"
#include "foundation/BPrice.h"
#include "foundation/MacTypes.h"
#include "foundation/StHandle.h"
#include "indicators/engine/CIndicatorSpec.h"

class CSystemTestAcctgRec;

class CEquityLineIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("EqLn");

    // Type code 'EqLn', folder selector 2, one line, four calculation longs, one
    // flag, twelve prices, the shared document layout, defaults.
    CEquityLineIndicatorSpec();
    // As for the Binary Wave: reference, inputs read, first count values set.
    CEquityLineIndicatorSpec(const StHandle& alias, int32_t count, const BPrice* values);
    // A member-wise copy of source, lists padded to this kind's layout.
    explicit CEquityLineIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    bool UsesDocumentFile() const override { return true; }
    void RefreshFromFile() override;
    // The system's name and " Equity Line" (both forms); the not-found names
    // while there is none.
    BCFString GetName(bool shortName) const override;
    int32_t GetPlottedFieldMask() const override { return 16; }
    // Line 0 on Close and one grey horizontal line at 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    // Green line with drop lines of width 2; no inputs; the accounting settings
    // 1, 1, 100, 100, 100, 0, 1, 0, 0, 1, 0.
    void SetDefaults() override;
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // Re-reads the inputs (values kept), runs the system and its trade simulation
    // from 1930-01-01 to the last typable date; the equity series is the result.
    // A document that cannot be read leaves zeros; task signals pass on.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
    void ApplyCalculatedValues(const CIndicatorSpec& calculated) override;

    void LoadSystemInputs(bool keepValues);
    void BumpRevision();
    // Input values 0, 1, ... from values (at most five); the accounting prices
    // from 5 on are untouched.
    void SetInputValues(const BVector<BPrice>& values);
    // Stores / reads the accounting record in the calculation parameters above.
    void SetEquitySettings(const CSystemTestAcctgRec& settings);
    void GetEquitySettings(CSystemTestAcctgRec& settings) const;
};
