#pragma once
// The chart's own quotes in the price pane, in one of four styles: bars 'Bars',
// candlesticks 'Cand', a line of closes 'Clos' and point and figure 'PntF'. The style
// is both the type code and calculation long 0. The result is the input series with
// a mark (1.0 or 0.0) in Open Interest on bars meeting the bar pattern (bars style)
// or the chosen candlestick pattern (candlestick style).
//
// Calculation longs: 0 style, 1 style to return to from point and figure, 2 bar
// pattern code, 3 candlestick pattern id; text 0 the secondary text. Display long 0
// the scale group; flags 0 tick colour, 1 opening tick, 2 bar drawing, 3 coloured
// shadows, 4 unused. Colours 0 bars, 1 marked bars, 2 ticks, 3 rising and 4 falling
// candles, 5 shadows, 6 pattern highlight; lines 0 closes, 1 X, 2 O, 3 spare.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <cstdint>

class CQuoteLineRec;

namespace vexil {
// Bar pattern codes of the bars style; any other non-zero code marks nothing.
enum : int32_t
{
    kBarPatternLowerClose = 2,
    kBarPatternHigherClose = 3,
    kBarPatternSameClose = 4,
    kBarPatternOutsideDay = 6,
    kBarPatternInsideDay = 7,
    kBarPatternGap = 8,
    kBarPatternKeyReversalDay = 9,
    kBarPatternGapUp = 100,
    kBarPatternGapDown = 101,
};
// Whether bar meets the bar pattern code against the bar before it (rounded comparisons).
bool MeetsBarPattern(int32_t code, const CQuoteLineRec& bar, const CQuoteLineRec& previous);
// Registers the four styles with the factory, none with a task of its own.
void RegisterPricePlotKind();
} // namespace vexil

class CPricePlotIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kBars = FourCharCode("Bars");
    static constexpr int32_t kCandles = FourCharCode("Cand");
    static constexpr int32_t kCloses = FourCharCode("Clos");
    static constexpr int32_t kPointAndFigure = FourCharCode("PntF");

    // Style 'Bars', seven colours, four longs, one text, one display long, five display
    // flags, four lines; then SetDefaults.
    CPricePlotIndicatorSpec();
    // The default set-up in the style (also the type code); p1 too unless style is 'PntF'.
    explicit CPricePlotIndicatorSpec(int32_t style);
    // As with the style, then 'Bars' takes value as bar pattern and candlestick id,
    // 'Cand' as candlestick id.
    CPricePlotIndicatorSpec(int32_t style, int32_t value);
    // A member-wise copy of source, lists padded to this kind's layout.
    explicit CPricePlotIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    // The current style.
    int32_t GetTypeCode() const override;
    int32_t GetScaleGroup() const override { return vexil::kScaleGroupPrice; }
    // "Closes"; "Candles"/"Candlesticks"; "Bars"; else "P&F"/"Point & Figure".
    BCFString GetName(bool shortName) const override;
    // -30 for bars and candles, 16 for closes, -16 for point and figure.
    int32_t GetPlottedFieldMask() const override;
    // Line 0 drawn from Close; no horizontal lines.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    // A copy of itself.
    std::shared_ptr<CIndicatorSpec> GetPricePlotSpec() const override { return Clone(); }
    // Styles, colours and flags from the preferences where present, else defaults.
    void SetDefaults() override;
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The bar's prices (and candle pattern name) or its Close, by style; empty outside.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // A copy of the input with the marks of the bars or candlestick style; no polling.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

    // On: leaves the style in p1 and becomes 'PntF'; off: returns to p1. True when the
    // style changed.
    bool SetPointAndFigure(bool on);
    int32_t GetStyle() const { return calcParams.longs[0]; }
};
