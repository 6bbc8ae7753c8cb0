#include "charts/LineStudyKinds.h"

#include "foundation/BColorString.h"
#include "foundation/BDate.h"
#include "foundation/CommonStrings.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/WindowStatistics.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kIndicatorsTable = "Indicators";

// Sets a line record's colours and gives its drop line the same at half alpha.
void SetLineColors(CIndicatorLineRec& line, const BRGBAColorRec& dark, const BRGBAColorRec& light)
{
    CIndicatorLineRec::SetColors(line.line, dark, light);
    BRGBAColorRec halfDark = dark;
    BRGBAColorRec halfLight = light;
    halfDark.alpha = 0.5f;
    halfLight.alpha = 0.5f;
    CIndicatorLineRec::SetColors(line.dropLine, halfDark, halfLight);
}

// Entries a stored study may lack read as zero.
template <class T>
T At(const BVector<T>& list, int32_t index)
{
    return index < list.size() ? list[index] : T();
}

BPrice Bar(int64_t index)
{
    return BPrice::FromDouble(double(index));
}

int32_t BarOf(BPrice value)
{
    return int32_t(value.GetScaled() / BPrice::kScale);
}

int32_t Idx(const CIndicatorData& range, uint32_t date)
{
    return range.series.GetGTOETRecNum(date);
}

BCFString FormatDate(uint32_t date)
{
    return BDate(date).Format();
}

BCFString FormatPrice(BPrice price, int16_t decimals)
{
    return price.Format(decimals, true, false);
}

bool Between(BPrice low, BPrice value, BPrice high)
{
    return low <= value && value <= high;
}

bool Between(uint32_t first, uint32_t date, uint32_t last)
{
    return first <= date && date <= last;
}

// A blank, then the first item in line 0's colour; what follows is appended plain
// and so takes that colour too.
BColorString ParamsStart(const CLineStudy& study, const BRGBAColorRec& background, const BCFString& first)
{
    BColorString text;
    text.Append(BCFString(" "));
    text.AppendColored(first, GetLineColor(At(study.lines, 0), background, true));
    return text;
}

// The bars of two dates in order, left <= right; -1 both when the series is too
// short, right past the data when the first date is after every line.
struct BarPair
{
    int32_t left = -1;
    int32_t right = -1;
    bool swapped = false;
};

BarPair BarsOfDates(const CIndicatorData& range, uint32_t first, uint32_t second)
{
    BarPair bars;
    if (range.GetCount() < 3)
        return bars;
    const int32_t i0 = Idx(range, first);
    if (i0 == vexil::kNoLaterRecord)
    {
        bars.right = vexil::kNoLaterRecord;
        bars.swapped = true;
        return bars;
    }
    const int32_t i1 = Idx(range, second);
    bars.swapped = i0 > i1;
    bars.left = bars.swapped ? i1 : i0;
    bars.right = bars.swapped ? i0 : i1;
    return bars;
}

bool Drawable(const BarPair& bars)
{
    return bars.left >= 0 && bars.right >= 0 && bars.left != vexil::kNoLaterRecord &&
           bars.right != vexil::kNoLaterRecord;
}

// Slope and intercept of the line through (left, d2) and (right, d3) into derived[4..5].
void SetLineThrough(BVector<BPrice>& derived, int32_t left, int32_t right)
{
    BPrice slope;
    BPrice intercept = derived[2];
    if (right > left)
    {
        slope = (derived[3] - derived[2]) / double(right - left);
        intercept = derived[2] - slope * double(left);
    }
    derived[4] = slope;
    derived[5] = intercept;
}

void SetInvalidLine(BVector<BPrice>& derived)
{
    derived[2] = BPrice::FromDouble(vexil::kInvalidLineValue);
    derived[3] = derived[2];
    derived[4] = BPrice();
    derived[5] = BPrice();
}

void ResizeKind(CLineStudy& study, int32_t lines, int32_t integers, int32_t prices, int32_t flags, int32_t dates,
                int32_t derived)
{
    study.lines.resize(lines);
    study.integers.resize(integers);
    study.prices.resize(prices);
    study.flags.resize(flags);
    study.dates.resize(dates);
    study.derived.resize(derived);
}

} // namespace

// ---- trendline

CTrendLineStudy::CTrendLineStudy(vexil::EventTarget* target) : TLineStudyKind(target)
{
    ResizeKind(*this, 1, 3, 2, 1, 2, kDerivedSize);
    SetDefaults();
}

BCFString CTrendLineStudy::GetName(bool) const
{
    return LocalizedString(kIndicatorsTable, "Trendline");
}

void CTrendLineStudy::SetDefaults()
{
    lines.resize(1);
    SetLineColors(lines[0], OpaqueGrey(0.8f), OpaqueGrey(0.2f));
    flags.resize(1);
    flags[0] = 1;
    integers.resize(3);
    integers[1] = 0;
    integers[2] = 0;
}

bool CTrendLineStudy::IsValid() const
{
    return !(At(derived, 0) == At(derived, 1)) || !(At(derived, 2) == At(derived, 3));
}

BColorString CTrendLineStudy::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&,
                                            int16_t decimals, bool shortName) const
{
    const BPrice p0 = At(prices, 0);
    const BPrice p1 = At(prices, 1);
    const uint32_t d0 = At(dates, 0);
    const uint32_t d1 = At(dates, 1);
    BColorString text = ParamsStart(*this, background, FormatDate(d0));
    text.Append(BCFString("  ") + FormatPrice(p0, decimals));
    if (!(p0 == p1) || d0 != d1)
        text.Append(BCFString("  -  ") + FormatDate(d1) + BCFString("  ") + FormatPrice(p1, decimals));
    if (shortName)
        return text;

    const BPrice change = p1 - p0;
    const int32_t bars = std::abs(dragReadout.barB - dragReadout.barA);
    const BPrice percent = p0 == 0.0 ? BPrice() : change / p0;
    const BPrice perBar = dragReadout.barA != dragReadout.barB ? change / double(bars) : BPrice();
    double angle = 0;
    if (double(dragReadout.barSpacing) * bars == 0)
        angle = dragReadout.pixelYA <= dragReadout.pixelYB ? -90.0 : 90.0;
    else
        angle = std::atan((double(dragReadout.pixelYA) - double(dragReadout.pixelYB)) /
                          (double(bars) * double(dragReadout.barSpacing))) * 57.3;
    text.Append(BCFString("     ") + BCFString::FromInteger(bars) + BCFString("   ") + FormatPrice(change, decimals) +
                BCFString("   ") + percent.FormatPercent(decimals, false, false) + BCFString("   ") +
                FormatPrice(perBar, decimals) + BCFString("   ") + FormatPrice(BPrice::FromDouble(angle), 0) +
                BCFString(std::u16string(1, u'\u00BA')));
    return text;
}

bool CTrendLineStudy::IsInRange(const CIndicatorData& range, uint32_t firstDate, uint32_t lastDate, BPrice low,
                                BPrice high) const
{
    const uint32_t d0 = At(dates, 0);
    const uint32_t d1 = At(dates, 1);
    return (SeriesContainsDate(range, d0) && SeriesContainsDate(range, d1) && Between(low, At(prices, 0), high) &&
            Between(firstDate, d0, lastDate)) ||
           (Between(low, At(prices, 1), high) && Between(firstDate, d1, lastDate));
}

void CTrendLineStudy::SetSeries(const CIndicatorData& range)
{
    derived.resize(kDerivedSize);
    const BarPair bars = BarsOfDates(range, At(dates, 0), At(dates, 1));
    derived[2] = bars.swapped ? At(prices, 1) : At(prices, 0);
    derived[3] = bars.swapped ? At(prices, 0) : At(prices, 1);
    derived[0] = Bar(bars.left);
    derived[1] = Bar(bars.right);
    if (!Drawable(bars))
        return SetInvalidLine(derived);
    SetLineThrough(derived, bars.left, bars.right);
}

void CTrendLineStudy::SnapToField(int16_t field, const CIndicatorData& range)
{
    if (field != vexil::kQuoteFieldOpen && field != vexil::kQuoteFieldHigh && field != vexil::kQuoteFieldLow &&
        field != vexil::kQuoteFieldClose)
        return;
    prices.resize(std::max(prices.size(), int32_t(2)));
    const bool firstIsLeft = At(dates, 0) <= At(dates, 1);
    const int32_t bar[2] = {BarOf(At(derived, firstIsLeft ? 0 : 1)), BarOf(At(derived, firstIsLeft ? 1 : 0))};
    for (int32_t anchor = 0; anchor < 2; ++anchor)
        if (bar[anchor] >= range.first && bar[anchor] <= range.last && bar[anchor] >= 0 &&
            bar[anchor] < range.GetCount())
            prices[anchor] = range.series[bar[anchor]].GetField(field);
}

// ---- linear regression line

CLinearRegressionLineStudy::CLinearRegressionLineStudy(vexil::EventTarget* target) : TLineStudyKind(target)
{
    ResizeKind(*this, 1, 0, 0, 1, 2, kDerivedSize);
    SetDefaults();
}

BCFString CLinearRegressionLineStudy::GetName(bool) const
{
    return LocalizedString(kIndicatorsTable, "Linear Regression Line");
}

void CLinearRegressionLineStudy::SetDefaults()
{
    lines.resize(1);
    SetLineColors(lines[0], BRGBAColorRec{0.8f, 0.4f, 0.2f, 1.0f}, BRGBAColorRec{0.7f, 0.15f, 0.05f, 1.0f});
    lines[0].line.width = BPrice::FromDouble(2.0);
    flags.resize(1);
    flags[0] = 1;
}

bool CLinearRegressionLineStudy::IsValid() const
{
    return int64_t(BarOf(At(derived, 1))) - int64_t(BarOf(At(derived, 0))) > 2;
}

BColorString CLinearRegressionLineStudy::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                       int16_t, bool) const
{
    BColorString text = ParamsStart(*this, background, FormatDate(At(dates, 0)));
    text.Append(BCFString(" - ") + FormatDate(At(dates, 1)));
    return text;
}

bool CLinearRegressionLineStudy::IsInRange(const CIndicatorData& range, uint32_t firstDate, uint32_t lastDate,
                                           BPrice, BPrice) const
{
    const uint32_t d0 = At(dates, 0);
    const uint32_t d1 = At(dates, 1);
    return (SeriesContainsDate(range, d0) && SeriesContainsDate(range, d1) && Between(firstDate, d0, lastDate)) ||
           Between(firstDate, d1, lastDate);
}

void CLinearRegressionLineStudy::SetSeries(const CIndicatorData& range)
{
    derived.resize(kDerivedSize);
    const BarPair bars = BarsOfDates(range, At(dates, 0), At(dates, 1));
    derived[0] = Bar(bars.left);
    derived[1] = Bar(bars.right);
    if (!Drawable(bars))
        return SetInvalidLine(derived);
    const int32_t m = bars.right - bars.left;
    if (m >= 3)
    {
        // The fit covers the m bars ending at the right one: the left bar is not in it.
        BPrice slope;
        BPrice intercept;
        LinearRegressionOfField(slope, intercept, m, range, vexil::kQuoteFieldClose, bars.right);
        derived[2] = intercept + slope * double(bars.left);
        derived[3] = intercept + slope * double(bars.right);
        derived[4] = slope;
        derived[5] = intercept;
        return;
    }
    derived[2] = range.series[bars.left].close;
    derived[3] = range.series[bars.right].close;
    SetLineThrough(derived, bars.left, bars.right);
}

// ---- horizontal line

CHorizontalLineStudy::CHorizontalLineStudy(vexil::EventTarget* target) : TLineStudyKind(target)
{
    ResizeKind(*this, 1, 0, 1, 0, 0, kDerivedSize);
    SetDefaults();
}

BCFString CHorizontalLineStudy::GetName(bool) const
{
    return LocalizedString(kIndicatorsTable, "Horizontal Line");
}

void CHorizontalLineStudy::SetDefaults()
{
    lines.resize(1);
    SetLineColors(lines[0], OpaqueGrey(0.5f), OpaqueGrey(0.5f));
}

BColorString CHorizontalLineStudy::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                 int16_t decimals, bool) const
{
    return ParamsStart(*this, background, FormatPrice(At(prices, 0), decimals));
}

bool CHorizontalLineStudy::IsInRange(const CIndicatorData&, uint32_t, uint32_t, BPrice low, BPrice high) const
{
    return Between(low, At(prices, 0), high);
}

void CHorizontalLineStudy::SetSeries(const CIndicatorData&)
{
    derived.resize(kDerivedSize);
    derived[0] = At(prices, 0);
}

// ---- vertical line

CVerticalLineStudy::CVerticalLineStudy(vexil::EventTarget* target) : TLineStudyKind(target)
{
    ResizeKind(*this, 1, 0, 0, 0, 1, kDerivedSize);
    SetDefaults();
}

BCFString CVerticalLineStudy::GetName(bool) const
{
    return LocalizedString(kIndicatorsTable, "Vertical Line");
}

void CVerticalLineStudy::SetDefaults()
{
    lines.resize(1);
    SetLineColors(lines[0], OpaqueGrey(0.5f), OpaqueGrey(0.5f));
}

bool CVerticalLineStudy::IsValid() const
{
    return At(dates, 0) != 0;
}

BColorString CVerticalLineStudy::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&, int16_t,
                                               bool) const
{
    return ParamsStart(*this, background, FormatDate(At(dates, 0)));
}

bool CVerticalLineStudy::IsInRange(const CIndicatorData& range, uint32_t firstDate, uint32_t lastDate, BPrice,
                                   BPrice) const
{
    const uint32_t d0 = At(dates, 0);
    return SeriesContainsDate(range, d0) && Between(firstDate, d0, lastDate);
}

void CVerticalLineStudy::SetSeries(const CIndicatorData& range)
{
    derived.resize(kDerivedSize);
    derived[0] = Bar(range.GetCount() > 0 ? Idx(range, At(dates, 0)) : -1);
}

// ---- Fibonacci retracements

CFibonacciLineStudy::CFibonacciLineStudy(vexil::EventTarget* target) : TLineStudyKind(target)
{
    ResizeKind(*this, 5, 0, 2, 0, 0, kDerivedSize);
    SetDefaults();
}

BCFString CFibonacciLineStudy::GetName(bool) const
{
    return LocalizedString(kIndicatorsTable, "Fibonacci Retracements");
}

void CFibonacciLineStudy::SetDefaults()
{
    lines.resize(5);
    SetLineColors(lines[0], OpaqueGrey(0.9f), OpaqueGrey(0.1f));
    lines[0].line.width = BPrice::FromDouble(2.0);
    SetLineColors(lines[1], OpaqueGrey(0.7f), OpaqueGrey(0.3f));
    SetLineColors(lines[2], OpaqueGrey(0.4f), OpaqueGrey(0.6f));
    for (int32_t i = 3; i < 5; ++i)
    {
        SetLineColors(lines[i], OpaqueGrey(0.3f), OpaqueGrey(0.7f));
        lines[i].lineShown = 0;
    }
}

bool CFibonacciLineStudy::IsValid() const
{
    return !(At(prices, 0) == At(prices, 1));
}

BColorString CFibonacciLineStudy::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                int16_t decimals, bool) const
{
    BColorString text = ParamsStart(*this, background, FormatPrice(At(prices, 0), decimals));
    text.Append(BCFString(" - ") + FormatPrice(At(prices, 1), decimals));
    return text;
}

bool CFibonacciLineStudy::IsInRange(const CIndicatorData&, uint32_t, uint32_t, BPrice low, BPrice high) const
{
    return Between(low, At(prices, 0), high) || Between(low, At(prices, 1), high);
}

void CFibonacciLineStudy::SetSeries(const CIndicatorData&)
{
    derived.resize(kDerivedSize);
    const BPrice p0 = At(prices, 0);
    const BPrice p1 = At(prices, 1);
    const BPrice r = BPrice::FromScaled(std::fabs((p0 - p1).GetScaled()));
    const BPrice base = p1 < p0 ? p1 : p0;
    derived[0] = p0;
    derived[1] = p1;
    derived[2] = base + r * 0.5;
    derived[3] = base + r * 0.382;
    derived[4] = base + r * 0.618;
    derived[5] = base + r * 1.382;
    derived[6] = base - r * 0.382;
    derived[7] = base + r * 1.618;
    derived[8] = base - r * 0.618;
}

// ---- cycle lines

CCycleLineStudy::CCycleLineStudy(vexil::EventTarget* target) : TLineStudyKind(target)
{
    ResizeKind(*this, 1, 1, 0, 0, 1, kDerivedSize);
    SetDefaults();
}

BCFString CCycleLineStudy::GetName(bool) const
{
    return LocalizedString(kIndicatorsTable, "Cycle Lines");
}

void CCycleLineStudy::SetDefaults()
{
    lines.resize(1);
    SetLineColors(lines[0], OpaqueGrey(0.5f), OpaqueGrey(0.5f));
}

bool CCycleLineStudy::IsValid() const
{
    return At(dates, 0) != 0 && std::abs(int64_t(At(integers, 0))) > 2;
}

BColorString CCycleLineStudy::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&, int16_t,
                                            bool) const
{
    BColorString text = ParamsStart(*this, background, FormatDate(At(dates, 0)));
    text.Append(BCFString("   ") + BCFString::FromInteger(At(integers, 0)));
    return text;
}

bool CCycleLineStudy::IsInRange(const CIndicatorData& range, uint32_t firstDate, uint32_t lastDate, BPrice,
                                BPrice) const
{
    const uint32_t d0 = At(dates, 0);
    return SeriesContainsDate(range, d0) && Between(firstDate, d0, lastDate);
}

void CCycleLineStudy::SetSeries(const CIndicatorData& range)
{
    derived.resize(kDerivedSize);
    const int64_t n = range.GetCount();
    const int64_t anchor = n >= 3 ? Idx(range, At(dates, 0)) : -1;
    const int64_t period = At(integers, 0);
    derived[0] = Bar(anchor);
    const int64_t next = anchor + period;
    derived[1] = Bar(anchor != -1 && next >= 0 && next < n ? next : -1);
    const int64_t spacing = std::abs(period);
    if (anchor < 0 || spacing < 3)
        return;
    // The last line may stand one past the data, where the next cycle begins.
    for (int64_t k = anchor % spacing; k <= n; k += spacing)
        derived.push_back(Bar(k));
}
