#pragma once
// Price Overlay 'PrcO': a second security, the comparison ticker, drawn over the
// chart's prices as bars or as a line of one price field, on the chart's dates and
// optionally normalised onto the chart's Close from an anchor date.
//
// Calculation longs: 0 the comparison ticker's security type (default 3, Index;
// outside 1..7 inferred from the ticker), 1 normalisation code (1 none, 3
// arithmetic, 4 ratio), 2 drawing ('Bars', or a line of field long 4), 3 bar pattern
// code, 4 price field (default 4, Close). Texts: 0 the comparison ticker (default
// "SPX"), 1 the secondary text of the bars. Date 0 the anchor (2004-12-31). Display
// flags 0 tick colour, 1 opening tick. Colours 0 bars, 1 marked bars, 2 ticks; one
// line; one shift record for the line.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <cstdint>
#include <functional>

class CPriceOverlayIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("PrcO");
    // Drawing code of long 2 that draws bars; the formula language's line is 'Data'.
    static constexpr int32_t kDrawBars = FourCharCode("Bars");
    static constexpr int32_t kDrawLine = FourCharCode("Data");

    // Type code 'PrcO', five longs, two texts, one date, two display flags, three
    // colours, one line, one shift record; then the defaults.
    CPriceOverlayIndicatorSpec();
    // The default set-up, then text 0 = ticker, long 0 = secType, long 4 = priceField,
    // long 1 = normalization, date 0 = anchorDate and long 2 = 'Data' (a line).
    CPriceOverlayIndicatorSpec(const BCFString& ticker, int32_t secType, int32_t priceField, int32_t normalization,
                               uint32_t anchorDate);
    // A member-wise copy of source (of any kind), padded to this kind's layout.
    explicit CPriceOverlayIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 70 without normalisation (the comparison keeps its own level), else 100 (price).
    int32_t GetScaleGroup() const override;
    // "Overlay" or "Price Overlay".
    BCFString GetName(bool shortName) const override;
    // -30 (Open to Close, zeros as gaps) for bars, else -16.
    int32_t GetPlottedFieldMask() const override;
    // A bars price plot in the overlay's colours, flags, bar pattern and secondary text.
    std::shared_ptr<CIndicatorSpec> GetPricePlotSpec() const override;
    // Line 0 drawn from Close with zeros as gaps; the description is not shown for bars.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // " SPX " then " |-" for bars (the tick in the tick colour when flag 0 is on), or
    // the plural field name and the shift text for a line.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // " SPX " and the bar's four prices (bars) or its Close (line), in one colour;
    // empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;

    // Calls back once with the comparison ticker.
    void ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const override;
    // When the comparison ticker has oldTicker's symbol (ignoring case) and type, it
    // becomes newTicker (text 0 and long 0) and the answer is true; else nothing changes.
    bool ReplaceTicker(const CTickerID& oldTicker, const CTickerID& newTicker) override;

    // The comparison ticker's prices on the chart's dates, normalised, as bars with
    // the pattern marks or as the shifted line; all zeros when the comparison ticker
    // has no quote file (only task signals pass).
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

    // Text 0 as a ticker with the security type of long 0.
    CTickerID GetComparisonTicker() const;
};
