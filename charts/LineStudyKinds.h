#pragma once
// The six line-study kinds. None adds a member to CLineStudy: each fixes the sizes of
// the generic lists it uses, its defaults, its name and legend, its validity, and how
// it derives what its view draws from a series range. A bar index in the derived
// values is stored as a price of that many units (index x 100000).

#include "charts/CLineStudy.h"
#include "foundation/BColorString.h"

#include <cstdint>

namespace vexil {
// The derived prices of a sloped study that cannot be drawn.
inline constexpr double kInvalidLineValue = -1e16;
} // namespace vexil

// The common shape of a kind: its three constructors and the derived-value size.
template <int32_t Code, int32_t DerivedSize>
class TLineStudyKind : public CLineStudy
{
public:
    static constexpr int32_t kTypeCode = Code;
    static constexpr int32_t kDerivedSize = DerivedSize;

    // A copy of a study of this kind (id, event target and readout included).
    explicit TLineStudyKind(const CLineStudy& source) : CLineStudy(source) {}

    // The anchors' values as the short legend gives them after the name (without the
    // blank that parts them from it).
    BColorString GetValueText(int32_t, int32_t, const BRGBAColorRec& background, const CChartDualRGBARec& textColors,
                              int16_t decimals) const override
    {
        const BColorString params = GetParamsText(background, textColors, decimals, true);
        return params.Mid(1, params.GetText().GetLength());
    }

protected:
    explicit TLineStudyKind(vexil::EventTarget* target) : CLineStudy(target) { typeCode = Code; }
    // The stored study; the derived values are resized to the kind's size. A stored
    // type code of another kind gives way to this one's, so the code names the class.
    TLineStudyKind(BStream& stream, vexil::EventTarget* target, bool keepId) : CLineStudy(stream, target, keepId)
    {
        typeCode = Code;
        derived.resize(DerivedSize);
    }
};

// Two dated anchors with prices; flags[0] extends the line across the chart;
// integers[0..2] are carried along. Derived: left and right bar, the prices there,
// slope per bar, intercept at bar 0.
class CTrendLineStudy : public TLineStudyKind<vexil::kTrendLine, 6>
{
public:
    explicit CTrendLineStudy(vexil::EventTarget* target);
    CTrendLineStudy(BStream& stream, vexil::EventTarget* target, bool keepId) : TLineStudyKind(stream, target, keepId) {}
    using TLineStudyKind::TLineStudyKind;

    BCFString GetName(bool shortName) const override;
    void SetDefaults() override;
    bool IsValid() const override;
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors, int16_t decimals,
                               bool shortName) const override;
    bool IsInRange(const CIndicatorData& range, uint32_t firstDate, uint32_t lastDate, BPrice low,
                   BPrice high) const override;
    void SetSeries(const CIndicatorData& range) override;
    // Each anchor whose bar lies in the range's valid lines takes that bar's field
    // (2 Open, 4 High, 8 Low, 16 Close); another field changes nothing.
    void SnapToField(int16_t field, const CIndicatorData& range);
};

// The least-squares line of the Close over the bars after the left date up to the
// right date; derived as the trendline with the fitted values at both ends.
class CLinearRegressionLineStudy : public TLineStudyKind<vexil::kRegressionLine, 6>
{
public:
    explicit CLinearRegressionLineStudy(vexil::EventTarget* target);
    CLinearRegressionLineStudy(BStream& stream, vexil::EventTarget* target, bool keepId)
        : TLineStudyKind(stream, target, keepId) {}
    using TLineStudyKind::TLineStudyKind;

    BCFString GetName(bool shortName) const override;
    void SetDefaults() override;
    bool IsValid() const override;
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors, int16_t decimals,
                               bool shortName) const override;
    bool IsInRange(const CIndicatorData& range, uint32_t firstDate, uint32_t lastDate, BPrice low,
                   BPrice high) const override;
    void SetSeries(const CIndicatorData& range) override;
};

// One level, prices[0]; derived[0] the level.
class CHorizontalLineStudy : public TLineStudyKind<vexil::kHorizontalLine, 1>
{
public:
    explicit CHorizontalLineStudy(vexil::EventTarget* target);
    CHorizontalLineStudy(BStream& stream, vexil::EventTarget* target, bool keepId)
        : TLineStudyKind(stream, target, keepId) {}
    using TLineStudyKind::TLineStudyKind;

    BCFString GetName(bool shortName) const override;
    void SetDefaults() override;
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors, int16_t decimals,
                               bool shortName) const override;
    bool IsInRange(const CIndicatorData& range, uint32_t firstDate, uint32_t lastDate, BPrice low,
                   BPrice high) const override;
    void SetSeries(const CIndicatorData& range) override;
};

// One date, dates[0]; derived[0] its bar.
class CVerticalLineStudy : public TLineStudyKind<vexil::kVerticalLine, 1>
{
public:
    explicit CVerticalLineStudy(vexil::EventTarget* target);
    CVerticalLineStudy(BStream& stream, vexil::EventTarget* target, bool keepId)
        : TLineStudyKind(stream, target, keepId) {}
    using TLineStudyKind::TLineStudyKind;

    BCFString GetName(bool shortName) const override;
    void SetDefaults() override;
    bool IsValid() const override;
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors, int16_t decimals,
                               bool shortName) const override;
    bool IsInRange(const CIndicatorData& range, uint32_t firstDate, uint32_t lastDate, BPrice low,
                   BPrice high) const override;
    void SetSeries(const CIndicatorData& range) override;
};

// Two anchor levels; derived: the anchors, then the 50, 38.2, 61.8, 138.2, -38.2,
// 161.8 and -61.8 percent levels measured up from the lower anchor.
class CFibonacciLineStudy : public TLineStudyKind<vexil::kFibonacciLines, 9>
{
public:
    explicit CFibonacciLineStudy(vexil::EventTarget* target);
    CFibonacciLineStudy(BStream& stream, vexil::EventTarget* target, bool keepId)
        : TLineStudyKind(stream, target, keepId) {}
    using TLineStudyKind::TLineStudyKind;

    BCFString GetName(bool shortName) const override;
    void SetDefaults() override;
    bool IsValid() const override;
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors, int16_t decimals,
                               bool shortName) const override;
    bool IsInRange(const CIndicatorData& range, uint32_t firstDate, uint32_t lastDate, BPrice low,
                   BPrice high) const override;
    void SetSeries(const CIndicatorData& range) override;
};

// An anchor date and a period in bars (integers[0]); derived: the anchor bar, the bar
// one period on, then every cycle bar from the first at or after 0 to one past the data.
class CCycleLineStudy : public TLineStudyKind<vexil::kCycleLines, 2>
{
public:
    explicit CCycleLineStudy(vexil::EventTarget* target);
    CCycleLineStudy(BStream& stream, vexil::EventTarget* target, bool keepId)
        : TLineStudyKind(stream, target, keepId) {}
    using TLineStudyKind::TLineStudyKind;

    BCFString GetName(bool shortName) const override;
    void SetDefaults() override;
    bool IsValid() const override;
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors, int16_t decimals,
                               bool shortName) const override;
    bool IsInRange(const CIndicatorData& range, uint32_t firstDate, uint32_t lastDate, BPrice low,
                   BPrice high) const override;
    void SetSeries(const CIndicatorData& range) override;
};
