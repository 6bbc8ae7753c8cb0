/*
 * Implements what all line studies share: storing, comparing, copying, announcing changes and
 * composing legends. The data sits in generic lists, so streaming and comparison work without
 * knowing the kind, while the legend methods call virtual methods for the kind's own name and
 * text. Copying through AssignFrom sends no event; a caller that wants listeners told calls
 * BroadcastChange afterwards.
 */
#include "charts/CLineStudy.h"

#include "charts/ChartIdCounters.h"
#include "foundation/BColorString.h"
#include "foundation/BStream.h"
#include "foundation/CommonStrings.h"
#include "foundation/EventTarget.h"
#include "foundation/VectorStreamForms.h"
#include "indicators/engine/CIndicatorData.h"

namespace {


void WritePrices(const BVector<BPrice>& list, BStream& stream)
{
    stream.WriteLong(vexil::StreamedCount(list.items.size()));
    for (const BPrice& price : list)
        stream.WriteDouble(price.GetScaled());
}

// A count below 1 leaves the list empty. Otherwise the count is checked before the resize, so a
// damaged count cannot trigger a huge allocation.
void ReadPrices(BVector<BPrice>& list, BStream& stream)
{
    list.clear();
    const int32_t count = stream.ReadLong();
    if (count < 1)
        return;
    stream.CheckCount(count, vexil::kStreamMinSize<double>);
    list.resize(count);
    for (BPrice& price : list)
        price.SetScaled(stream.ReadDouble());
}

void WriteDates(const BVector<uint32_t>& list, BStream& stream)
{
    stream.WriteLong(vexil::StreamedCount(list.items.size()));
    for (uint32_t date : list)
        stream.WriteULong(date);
}

void ReadDates(BVector<uint32_t>& list, BStream& stream)
{
    list.clear();
    const int32_t count = stream.ReadLong();
    if (count < 1)
        return;
    stream.CheckCount(count, vexil::kStreamMinSize<uint32_t>);
    list.resize(count);
    for (uint32_t& date : list)
        date = stream.ReadULong();
}

bool SamePrices(const BVector<BPrice>& a, const BVector<BPrice>& b)
{
    if (a.size() != b.size())
        return false;
    for (int32_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// Compares position by position, so the same records in another order are different. The size test
// comes first because it also keeps b[i] in bounds.
template <class T, class Same>
bool SameRecords(const BVector<T>& a, const BVector<T>& b, Same same)
{
    if (a.size() != b.size())
        return false;
    for (int32_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i]))
            return false;
    return true;
}

} // namespace

CLineStudy::CLineStudy(vexil::EventTarget* target)
    : eventTarget(target), id(vexil::TakeLineStudyId())
{
}

// Delegating first gives the study a fresh id, which stays in place when keepId is false.
CLineStudy::CLineStudy(BStream& stream, vexil::EventTarget* target, bool keepId)
    : CLineStudy(target)
{
    StreamIn(stream, keepId);
}

CLineStudy::~CLineStudy() = default;

// The integer and flag lists are each preceded by their allowDuplicates byte; the other lists are
// written without one. Any change in this sequence needs the same change in StreamIn.
void CLineStudy::StreamOut(BStream& stream) const
{
    stream.WriteLong(kStreamVersion);
    stream.WriteLong(id);
    stream.WriteLong(typeCode);
    StreamOutItems(lines, stream);
    StreamOutItems(horzLines, stream);
    StreamOutItems(dualColors, stream);
    stream.WriteBytes(&integers.allowDuplicates, 1);
    StreamOutFlipped(integers, stream);
    WritePrices(prices, stream);
    stream.WriteBytes(&flags.allowDuplicates, 1);
    StreamOutFlipped(flags, stream);
    WriteDates(dates, stream);
    StreamOutItems(texts, stream);
    WritePrices(derived, stream);
    stream.WriteZeros(kReservedStreamBytes);
}

void CLineStudy::StreamIn(BStream& stream, bool keepId)
{
    stream.ReadLong();   // version: every version so far has this form
    const int32_t storedId = stream.ReadLong();
    if (keepId)
        id = storedId;
    // This sets only the field; the object's class was already settled by whoever constructed it.
    typeCode = stream.ReadLong();
    StreamInItems(lines, stream);
    StreamInItems(horzLines, stream);
    StreamInItems(dualColors, stream);
    stream.ReadBytes(&integers.allowDuplicates, 1);
    StreamInFlipped(integers, stream);
    ReadPrices(prices, stream);
    stream.ReadBytes(&flags.allowDuplicates, 1);
    StreamInFlipped(flags, stream);
    ReadDates(dates, stream);
    StreamInItems(texts, stream);
    // Derived values travel in the stream although IsEqual ignores them, so a loaded study has
    // them before SetSeries runs.
    ReadPrices(derived, stream);
    // The reserved bytes must be passed over, or whatever follows the study in the stream would be
    // read from the wrong place.
    stream.SkipBytes(kReservedStreamBytes);
}

// The id takes part, so two studies with identical anchors and colours but different ids are
// unequal. The derived values, event target and drag readout do not.
bool CLineStudy::IsEqual(const CLineStudy& other) const
{
    return id == other.id && typeCode == other.typeCode &&
           SameRecords(lines, other.lines,
                       [](const CIndicatorLineRec& a, const CIndicatorLineRec& b) { return a.IsEqual(b); }) &&
           SameRecords(horzLines, other.horzLines,
                       [](const CIndicatorHorzLinesRec& a, const CIndicatorHorzLinesRec& b) { return a.IsEqual(b); }) &&
           SameRecords(dualColors, other.dualColors,
                       [](const CChartDualRGBARec& a, const CChartDualRGBARec& b) { return a.IsEqual(b); }) &&
           integers.IsEqual(other.integers) && SamePrices(prices, other.prices) && flags.IsEqual(other.flags) &&
           dates.IsEqual(other.dates) && texts.IsEqual(other.texts);
}

bool CLineStudy::AssignFrom(const CLineStudy& other, bool keepAnchors)
{
    // Because of what IsEqual leaves out, a difference only in derived values, event target or
    // drag readout copies nothing and returns false.
    if (other.IsEqual(*this))
        return false;
    // The anchors are saved first because the assignment overwrites them. With keepAnchors only
    // these two lists are put back; the derived values remain those of other until SetSeries
    // recomputes them.
    const BVector<BPrice> ownPrices = prices;
    const BVector<uint32_t> ownDates = dates;
    *this = other;
    if (keepAnchors)
    {
        prices = ownPrices;
        dates = ownDates;
    }
    return true;
}

void CLineStudy::BroadcastChange() const
{
    if (!eventTarget)
        return;
    vexil::Event event(vexil::kEventClassVexil, vexil::kEventLineStudyChanged);
    event.SetUInt32(FourCharCode("----"), uint32_t(id));
    eventTarget->Send(event);
}

void CLineStudy::SetSeriesAndBroadcast(const CIndicatorData& range)
{
    const CIndicatorData copy = range;
    // The values are recomputed before the event goes out, so a listener that reads the study
    // while handling it finds the new ones.
    SetSeries(copy);
    BroadcastChange();
}

// The parameter text is appended as a coloured string and keeps the colours its kind chose; only
// the name is coloured here.
BColorString CLineStudy::GetLegendText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors,
                                       int16_t decimals, bool shortName) const
{
    BColorString text;
    text.AppendColored(GetName(shortName), textColors.GetColorForBackground(background, false));
    text.Append(BCFString(": "));
    text.AppendColorString(GetParamsText(background, textColors, decimals, shortName));
    return text;
}

// The colours passed are arbitrary, since GetText returns the text alone. The base class with a
// short name yields "Line: 123" when the name is untranslated.
BCFString CLineStudy::GetLegendPlainText(bool shortName) const
{
    const CChartDualRGBARec black(kOpaqueBlack, kOpaqueBlack);
    return GetLegendText(kOpaqueBlack, black, 2, shortName).GetText();
}

// The numbers a and b are handed to GetValueText untouched, and their meaning is left to the kind.
BColorString CLineStudy::GetValueLegendText(int32_t a, int32_t b, const BRGBAColorRec& background,
                                            const CChartDualRGBARec& textColors, int16_t decimals) const
{
    BColorString text;
    text.AppendColored(GetName(true), textColors.GetColorForBackground(background, false));
    text.Append(BCFString(": "));
    text.AppendColorString(GetValueText(a, b, background, textColors, decimals));
    return text;
}

BColorString CLineStudy::GetValueText(int32_t, int32_t, const BRGBAColorRec& background,
                                      const CChartDualRGBARec& textColors, int16_t) const
{
    return BColorString(BCFString("12.345"), textColors.GetColorForBackground(background, false));
}

BCFString CLineStudy::GetName(bool shortName) const
{
    return LocalizedString("Indicators", shortName ? "Line" : "Base Line Study");
}

BColorString CLineStudy::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors,
                                       int16_t, bool) const
{
    return BColorString(BCFString("123"), textColors.GetColorForBackground(background, false));
}

// A kind that does not override this is accepted for every range of dates and prices.
bool CLineStudy::IsInRange(const CIndicatorData&, uint32_t, uint32_t, BPrice, BPrice) const
{
    return true;
}

// Relies on the series being in ascending date order. Both ends count as inside, and so does a
// date that falls between two lines: with lines dated 100, 102 and 105, 103 gives true and 106
// gives false.
bool SeriesContainsDate(const CIndicatorData& range, uint32_t date)
{
    const int32_t count = range.series.GetCount();
    // Without this test an empty series would be indexed at 0 and at -1.
    if (count == 0)
        return false;
    return date >= range.series[0].date && date <= range.series[count - 1].date;
}
