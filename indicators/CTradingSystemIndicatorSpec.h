#pragma once
// The trading-system indicator 'TSPl': runs a trading-system document over the
// chart's quotes; its result is the system's signal series (see
// TradingSystemSignals.h) with the trades' points in Volume and the quotes'
// Close in Low, and four calculated-data slots drawn by the chart: 0 the trade
// shading, 1 the position states the price bars are coloured by, 2 the traced
// lines, 3 the order markers (the signals with the quotes' High and Low in
// Open and Close, which set the value axis).
//
// The document and its inputs use the shared layout of
// TradingSystemKindSupport.h. Display flags 0..9 and longs 0..7 are the
// markers', tracing and shading settings (the constants below); colours 0..10
// the markers' and shadings'; line 0 long trades, line 1 short trades.

#include "containers/BVector.h"
#include "foundation/BPrice.h"
#include "foundation/MacTypes.h"
#include "foundation/StHandle.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <memory>

namespace vexil {

class MenuModel;

// Display flags of the trading-system indicator.
enum : int32_t
{
    kTSFlagGlyph = 0,            // a glyph at each order price
    kTSFlagArrow = 1,            // captions carry an arrow
    kTSFlagCaptionText = 2,      // captions carry a text
    kTSFlagExitProfit = 3,       // exit captions add the profit or loss
    kTSFlagCaptionFilled = 4,
    kTSFlagCaptionFramed = 5,
    kTSFlagTradeLines = 6,       // lines from entry price to exit price
    kTSFlagCloseLines = 7,       // closing-price lines while in a position
    kTSFlagPriceBars = 8,        // price bars shown
    kTSFlagShadingEdges = 9,
    kTSFlagCount = 10,
};
// Display longs of the trading-system indicator.
enum : int32_t
{
    kTSLongGlyphShape = 0,       // 1..8
    kTSLongCaptionPlace = 1,
    kTSLongCaptionForm = 2,
    kTSLongBarColoring = 3,      // 1 at the close, 2 from the open, 3 during the bar
    kTSLongShading = 6,          // 1 none, 2 High to Low, 3 entry to exit, else full height
    kTSLongCount = 8,
};
// The marker glyphs the shape menu offers, numbered from 1.
inline constexpr int32_t kMarkerGlyphCount = 8;

} // namespace vexil

class CTradingSystemIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("TSPl");
    static constexpr int32_t kColorCount = 11;
    static constexpr int32_t kSlotCount = 4;

    // Type code 'TSPl', folder selector 2, two lines, eleven colours, the display
    // block, the shared document layout, four empty slots; then SetDefaults.
    CTradingSystemIndicatorSpec();
    // The default set-up; the alias (copied) becomes the reference, the
    // document's inputs are read, then the first count (at most five) input
    // values are set from values.
    CTradingSystemIndicatorSpec(const StHandle& alias, int32_t count, const BPrice* values);
    // A member-wise copy of source, lists padded to this kind's layout.
    explicit CTradingSystemIndicatorSpec(const CIndicatorSpec& source);
    CTradingSystemIndicatorSpec(const CTradingSystemIndicatorSpec&) = default;
    CTradingSystemIndicatorSpec& operator=(const CTradingSystemIndicatorSpec&) = default;
    // Lets go of the side series first, so that the result storage, ending after
    // them, can give their lines back to the recycler for the next plot.
    ~CTradingSystemIndicatorSpec() override;

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    bool UsesDocumentFile() const override { return true; }
    void RefreshFromFile() override;
    int32_t GetScaleGroup() const override { return vexil::kScaleGroupPrice; }
    BCFString GetName(bool shortName) const override;
    // Open and Close with zero values as gaps.
    int32_t GetPlottedFieldMask() const override { return -18; }
    // Slot 3 (the markers with the quotes' High and Low) sets the value axis.
    int32_t GetScaleDataIndex() const override { return 3; }
    // Bars in the long and short line colours, coloured by slot 1's marks as
    // display long 3 says (secondary conditions 9990, 9991, 9992).
    std::shared_ptr<CIndicatorSpec> GetPricePlotSpec() const override;
    // With flag 7 line 0 on Low and line 1 on Close; with flag 6 line 0 on Open
    // and line 1 on High; zero values as gaps, breaks at Volume and Open Interest.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // "Flat", "Long from 12.50, +0.75" or the bar's orders, in the colour of the
    // position (line 0 long, line 1 short, the text colour when flat).
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The signal series and the four slots; a document that cannot be read gives
    // zeros. Task signals pass to the caller.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
    void ApplyCalculatedValues(const CIndicatorSpec& calculated) override;
    // Only the system's signal series (no trade points, no slots), for callers
    // that read positions and orders: zeros when the document cannot be run.
    CIndicatorData CalculateSignals(const CIndicatorData& input, BMPTask* task);

    // Re-reads the document's name and inputs (see LoadTradingSystemInputs).
    void LoadParameters(bool keepValues);
    void BumpRevision();
    void SetInputValues(const BVector<BPrice>& values);

    // Eight items " " in the small font, shown literally, each item's refCon its
    // glyph number 1..8; the window layer draws the glyphs.
    static std::shared_ptr<vexil::MenuModel> BuildMarkerShapeMenu();

private:
    // The document's inputs re-read (the values held kept), then the signals of
    // its system with the values held before. Throws the document's errors.
    CIndicatorData MakeSignals(const CIndicatorData& input, BMPTask* task);
};
