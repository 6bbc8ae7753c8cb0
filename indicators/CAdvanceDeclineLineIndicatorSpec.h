#pragma once
// Advance Decline Line 'ADLi': a breadth value of each day of the market-data series
// "<market> A/D" (Open advancing, High declining, Low unchanged issues), optionally
// smoothed and summed, laid over the chart's dates. Common layout with one text:
// text 0 the market (default "NYSE"), long 0 the smoothing length (default 1), 1 the
// mode (1 "A-D", 2 "(A-D)/U", 3 "(A-D)/(A+D)"; any other gives 0), 2 display type,
// 3 moving-average length, 4 its type; flag 0 the running total (default on).

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

#include "foundation/MenuModel.h"

#include <functional>

class CAdvanceDeclineLineIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("ADLi");

    // Type code 'ADLi', the common layout with one text, defaults.
    CAdvanceDeclineLineIndicatorSpec();
    // The default set-up, then text 0 = market, long 0 = smoothing and long 1 = mode.
    CAdvanceDeclineLineIndicatorSpec(const BCFString& market, int32_t smoothing, int32_t mode);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CAdvanceDeclineLineIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 71 (cumulative) for mode 1 and below, else 0.
    int32_t GetScaleGroup() const override;
    // "AD Line" or "Advance Decline Line".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines with horizontal line 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999; true when any changed.
    bool ValidateParams() override;
    // " NYSE A-D Sum", the length when above 1, in the main line's colour, and the
    // display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // Calls back once with the "<market> A/D" ticker of type 7 (Market Data).
    void ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const override;
    // The breadth value (or its running total) in Close on the chart's dates the
    // breadth series has; a missing breadth file leaves zeros. Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
};

// "A-D", "(A-D)/U" or "(A-D)/(A+D)" for modes 1..3; "" for any other.
BCFString GetADLineModeName(int32_t mode);
// A new menu of the three mode names in mode order (item n - 1 shows mode n), each
// with command 0 and shown literally.
vexil::MenuModel BuildADLineModeMenu();
