/*
 * Builds and trims the range-limited views of quote lines that calculations work on. Set,
 * IntersectRange and the output makers finish with ClampRange, which measures against the lines
 * held at that moment, so the series must be in place before the range is clamped. An output view
 * starts from the source's dates, with its lines taken from a ResultStorage or written over the
 * target's own. The sample series is filled once under a lock and then handed out as shared views.
 */
#include "indicators/engine/CIndicatorData.h"

#include "foundation/BDate.h"
#include "foundation/ProcessContext.h"
#include "indicators/engine/ResultStorage.h"

#include <algorithm>
#include <mutex>

void CIndicatorData::Set(const CQuoteLineSeries& lines, int32_t firstIndex, int32_t lastIndex, uint8_t zeroMissing,
                         int16_t periodicityCode)
{
    series = lines;
    first = firstIndex;
    last = lastIndex;
    zeroIsMissing = zeroMissing;
    periodicity = periodicityCode;
    ClampRange();
}

void CIndicatorData::SetWholeSeries(int16_t periodicityCode)
{
    first = 0;
    // An empty series ends up with first 0 and last -1, which IsValidRange rejects.
    last = GetCount() - 1;
    zeroIsMissing = 1;
    periodicity = periodicityCode;
}

void CIndicatorData::ClampRange()
{
    // Only the outer ends are corrected: with 5 lines, -2..9 becomes 0..4, but 7..9 becomes 7..4
    // and stays invalid.
    if (first < 0)
        first = 0;
    if (last >= GetCount())
        last = GetCount() - 1;
}

void CIndicatorData::IntersectRange(const CIndicatorData& other)
{
    // Ranges 0..9 and 4..12 give 4..9; the disjoint 0..3 and 5..9 give 5..3, an invalid range that
    // is kept as it is.
    first = std::max(first, other.first);
    last = std::min(last, other.last);
    ClampRange();
}

CIndicatorData CIndicatorData::MakeOutputSeries() const
{
    return MakeOutputSeries(nullptr);
}

CIndicatorData CIndicatorData::MakeOutputSeries(vexil::ResultStorage* storage) const
{
    CIndicatorData out;
    if (storage) {
        out.series = storage->TakeDatedLines(series);
        out.first = first;
        out.last = last;
        out.zeroIsMissing = zeroIsMissing;
        out.periodicity = periodicity;
        out.ClampRange();
    } else {
        MakeOutputSeriesOver(out);
    }
    return out;
}

void CIndicatorData::MakeOutputSeriesOver(CIndicatorData& out) const
{
    // Lines that have another holder, possibly this very series, must not be overwritten, or that
    // holder's data would change too.
    if (!out.series.HoldsLinesAlone())
        out.series = CQuoteLineSeries();
    vexil::WriteDatedLines(out.series.GetLines().items, series.GetLines().items);
    out.first = first;
    out.last = last;
    out.zeroIsMissing = zeroIsMissing;
    out.periodicity = periodicity;
    out.ClampRange();
}

CIndicatorData CIndicatorData::Clone() const
{
    CIndicatorData copy = *this;
    copy.series = series.Clone();
    return copy;
}

namespace {

// The sample lines of the current process context, built on first use.
struct SampleSeriesSlot
{
    std::mutex mutex;
    CQuoteLineSeries series;
};

} // namespace

CIndicatorData GetSampleQuoteSeries()
{
    SampleSeriesSlot& slot = vexil::ProcessContext::Current().Get<SampleSeriesSlot>();
    // Held across both the count check and the fill, so two first callers can't each insert the
    // five lines.
    std::lock_guard lock(slot.mutex);
    if (slot.series.GetCount() == 0) {
        for (int32_t i = 1; i <= 5; ++i) {
            CQuoteLineRec line;
            BDate date;
            date.SetDate(2004, 6, i);
            line.date = date.GetSeconds();
            line.open = BPrice::FromDouble(10.0 * i);
            line.high = BPrice::FromDouble(12.0 * i);
            line.low = BPrice::FromDouble(9.0 * i);
            line.close = BPrice::FromDouble(10.0 * i);
            line.volume = BPrice::FromDouble(1000.0 * i);
            line.openInterest = BPrice::FromDouble(100.0 * i);
            slot.series.InsertLine(line);
        }
    }
    CIndicatorData sample;
    sample.Set(slot.series, 0, 4, 1, vexil::kPeriodicityDaily);
    return sample;
}
