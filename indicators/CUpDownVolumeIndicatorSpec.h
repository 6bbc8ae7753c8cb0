#pragma once
// Exchange Up-Down Volume 'UpDn': up volume U against down volume D of one market,
// read from its " VOL" market-data file, each smoothed exponentially. Common layout
// with one text: the market (default "NYSE"), long 0 the smoothing (default 1, none),
// 1 the mode (1 U-D, 2 (U-D)/T with T the total volume, 3 (U-D)/(U+D)), 2 display
// type, 3 moving-average length (9), 4 its type; flag 0 Sum (default 1): the running
// total.

#include "foundation/MacTypes.h"
#include "foundation/MenuModel.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <functional>

class CUpDownVolumeIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("UpDn");

    // Type code 'UpDn', the common layout with one text, defaults.
    CUpDownVolumeIndicatorSpec();
    // The default set-up, then the market, the smoothing and the mode.
    CUpDownVolumeIndicatorSpec(const BCFString& market, int32_t smoothing, int32_t mode);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CUpDownVolumeIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 71 (cumulative).
    int32_t GetScaleGroup() const override;
    // "UpDown Vol" or "Exchange Up-Down Volume".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines with horizontal line 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999, the first one out of range only; true when it changed.
    bool ValidateParams() override;
    // " NYSE U-D Sum" (then the smoothing when above 1) and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The market's " VOL" ticker, security type 7.
    void ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const override;
    // The mode's value (a bar with U or D at 0, or a zero divisor, adds nothing) in
    // Close on the chart's dates that the market file has, as a running total with Sum;
    // then the display type. A missing file or other reading error leaves zeros; task
    // signals pass on.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
};

// The localized name of up-down mode 1..3 ("U-D", "(U-D)/T", "(U-D)/(U+D)"); empty
// for any other value.
BCFString GetUpDownModeName(int32_t mode);
// A new menu of the names of modes 1, 2 and 3 (item n + 1 stands for mode n + 1), each
// with command 0 and shown literally.
vexil::MenuModel BuildUpDownModeMenu();
