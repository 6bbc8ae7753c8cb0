#include "formula/CCustomIndicatorEvalDataStoreRec.h"

#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/ResultStorage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// The first series of `items` (in id order) whose id is id or more. Searched by
// id alone: a search key record would make and drop a values vector each time.
template <class Items>
auto FindFirstIdAtLeast(Items& items, int32_t id)
{
    return std::lower_bound(items.begin(), items.end(), id,
                            [](const CCustomIndicatorEvalDataArrayRec& rec, int32_t wanted) { return rec.id < wanted; });
}

// The index of the series with id, or -1.
int32_t FindSeries(const CCustomIndicatorEvalDataStoreRec& store, int32_t id)
{
    const auto& items = store.series.items;
    const auto at = FindFirstIdAtLeast(items, id);
    return at != items.end() && at->id == id ? int32_t(at - items.begin()) : -1;
}

#if defined(__SSE2__)
// Output lines of this many and more are stored past the caches: the caller's
// next use of them comes after other work has pushed them out anyway, and a
// streamed store writes memory once where a cached one first reads the line in.
constexpr int32_t kStreamedOutputLines = int32_t(1) << 16;   // 3.5 MB

// Two lines (112 bytes, seven 16-byte blocks) at a time from an even k, each
// block put by `put`: seven wide stores for two lines where writing field by
// field takes sixteen, and the stores are what bounds this loop.
template <class Put>
void WriteOutputLinePairs(CQuoteLineRec* lines, const CQuoteLineRec* source, const BPrice* values, int32_t n,
                          int32_t valued, Put put)
{
    static_assert(sizeof(CQuoteLineRec) == 56 && offsetof(CQuoteLineRec, close) == 32 &&
                  sizeof(BPrice) == sizeof(double));
    const double* scaled = reinterpret_cast<const double*>(values);
    const auto value = [&](int32_t k) { return k < valued ? scaled[k] : 0.0; };
    const __m128i zero = _mm_setzero_si128();
    int32_t k = 0;
    for (; k + 1 < n; k += 2) {
        __m128i* to = reinterpret_cast<__m128i*>(lines + k);
        const long long date0 = source[k].date;
        const long long date1 = source[k + 1].date;
        put(to + 0, _mm_set_epi64x(0, date0));                              // date, open
        put(to + 1, zero);                                                  // high, low
        put(to + 2, _mm_castpd_si128(_mm_set_pd(0.0, value(k))));           // close, volume
        put(to + 3, _mm_set_epi64x(date1, 0));                              // open interest, date
        put(to + 4, zero);                                                  // open, high
        put(to + 5, _mm_castpd_si128(_mm_set_pd(value(k + 1), 0.0)));       // low, close
        put(to + 6, zero);                                                  // volume, open interest
    }
    if (k < n) {
        CQuoteLineRec last;
        last.date = source[k].date;
        last.close = BPrice::FromScaled(value(k));
        lines[k] = last;
    }
}
#endif

// Output lines into storage already mapped, each written whole, once (a line
// made empty first and given its value after would cross long series twice);
// the lines past the values take their dates alone.
void WriteOutputLines(CQuoteLineRec* lines, const CQuoteLineRec* source, const BPrice* values, int32_t n,
                      int32_t valued)
{
#if defined(__SSE2__)
    if (n >= kStreamedOutputLines && reinterpret_cast<uintptr_t>(lines) % 16 == 0) {
        WriteOutputLinePairs(lines, source, values, n, valued,
                             [](__m128i* to, __m128i block) { _mm_stream_si128(to, block); });
        // Whoever reads the lines next (perhaps on another thread, after the result
        // is handed over) must see the streamed stores.
        _mm_sfence();
        return;
    }
    WriteOutputLinePairs(lines, source, values, n, valued,
                         [](__m128i* to, __m128i block) { _mm_storeu_si128(to, block); });
#else
    const auto write = [&](int32_t k, BPrice value) {
        CQuoteLineRec& line = lines[k];
        line.date = source[k].date;
        line.secondWord = 0;
        line.open = BPrice();
        line.high = BPrice();
        line.low = BPrice();
        line.close = value;
        line.volume = BPrice();
        line.openInterest = BPrice();
    };
    for (int32_t k = 0; k < valued; ++k)
        write(k, values[k]);
    for (int32_t k = std::max(valued, int32_t(0)); k < n; ++k)
        write(k, BPrice());
#endif
}
} // namespace

int32_t CountComputedSeries(const CCustomIndicatorEvalDataStoreRec& store)
{
    // The series are in id order and the price fields' ids are the highest, so
    // the computed series are those before the first price field.
    const auto& items = store.series.items;
    return static_cast<int32_t>(FindFirstIdAtLeast(items, vexil::kPriceFieldSeriesBase) - items.begin());
}

int32_t AddSeries(CCustomIndicatorEvalDataStoreRec& store, CCustomIndicatorEvalDataArrayRec rec)
{
    // Price-field series sit at the top of the id range, so new ids are counted
    // over the computed series only and stay below them. The record is moved in
    // (the store's own insert would copy it and shift the price fields by copy),
    // keeping the store's order and its rule for an id already held.
    const int32_t id = vexil::kFirstSeriesId + CountComputedSeries(store);
    rec.id = id;
    auto& items = store.series.items;
    const auto at = FindFirstIdAtLeast(items, id);
    if (at != items.end() && at->id == id && !store.series.allowDuplicates)
        *at = std::move(rec);
    else
        items.insert(at, std::move(rec));
    return id;
}

int32_t AddConstantSeries(CCustomIndicatorEvalDataStoreRec& store, BPrice value, const CIndicatorData& input)
{
    return AddSeries(store, MakeConstantSeriesRec(input.GetCount(), value));
}

const CCustomIndicatorEvalDataArrayRec& ViewSeriesRec(const CCustomIndicatorEvalDataStoreRec& store, int32_t id)
{
    static const CCustomIndicatorEvalDataArrayRec kNoSeries;
    const int32_t i = FindSeries(store, id);
    return i < 0 ? kNoSeries : store.series[i];
}

CCustomIndicatorEvalDataArrayRec GetSeriesRec(const CCustomIndicatorEvalDataStoreRec& store, int32_t id)
{
    const int32_t i = FindSeries(store, id);
    if (i < 0)
        return CCustomIndicatorEvalDataArrayRec();
    return store.series[i];
}

int32_t GetPriceFieldSeries(CCustomIndicatorEvalDataStoreRec& store, int16_t bit, const CIndicatorData& input)
{
    const int32_t id = vexil::kPriceFieldSeriesBase + bit;
    if ((store.priceFieldsMade & static_cast<uint32_t>(bit)) == 0) {
        CCustomIndicatorEvalDataArrayRec rec = RecordToFill();
        FillPriceFieldSeries(rec, bit, input);
        rec.id = id;
        store.series.Insert(rec);
        store.priceFieldsMade |= static_cast<uint32_t>(bit);
    }
    return id;
}

void MakePriceFieldSeries(CCustomIndicatorEvalDataStoreRec& store, uint32_t bits, const CIndicatorData& input)
{
    constexpr int32_t kMostFields = 6;
    int16_t fields[kMostFields] = {};
    int32_t count = 0;
    for (uint32_t bit = vexil::kQuoteFieldOpen; bit <= vexil::kQuoteFieldOpenInterest && count < kMostFields; bit <<= 1)
        if ((bits & bit) != 0 && (store.priceFieldsMade & bit) == 0)
            fields[count++] = static_cast<int16_t>(bit);
    if (count < 2)
        return;   // one field alone is made where it is first read, as always
    std::vector<CCustomIndicatorEvalDataArrayRec> recs(static_cast<size_t>(count), RecordToFill());
    FillPriceFieldSeriesTogether(recs.data(), fields, count, input);
    for (int32_t f = 0; f < count; ++f) {
        recs[size_t(f)].id = vexil::kPriceFieldSeriesBase + fields[f];
        store.series.Insert(recs[size_t(f)]);
        store.priceFieldsMade |= static_cast<uint32_t>(fields[f]);
    }
}

void DropSeriesAbove(CCustomIndicatorEvalDataStoreRec& store, int32_t threshold)
{
    std::erase_if(store.series.items,
                  [threshold](const auto& r) { return r.id > threshold && r.id < vexil::kPriceFieldSeriesBase; });
}

CIndicatorData MakeOutputData(const CCustomIndicatorEvalDataStoreRec& store, int32_t id, const CIndicatorData& input,
                              vexil::ResultStorage* storage)
{
    const int32_t i = FindSeries(store, id);
    if (i < 0)
        return input.MakeOutputSeries(storage);
    const CCustomIndicatorEvalDataArrayRec& rec = store.series[i];
    CIndicatorData out;
    out.periodicity = input.periodicity;
    const int32_t n = input.GetCount();
    const int32_t valued = std::min(rec.GetCount(), n);
    const CQuoteLineRec* source = input.series.GetLines().items.data();
    const BPrice* values = rec.values->items.data();
    // Each line written whole, once, with its date and value: a line made empty
    // first and given its value after would cross long series twice.
    const auto line = [&](int32_t k) {
        CQuoteLineRec made;
        made.date = source[k].date;
        if (k < valued)
            made.close = values[k];
        return made;
    };
    if (storage) {
        out.series = storage->Take(n);
        WriteOutputLines(out.series.GetLines().items.data(), source, values, n, valued);
    } else {
        auto& lines = out.series.GetLines().items;
        lines.reserve(size_t(n));
        for (int32_t k = 0; k < n; ++k)
            lines.push_back(line(k));
    }
    out.first = rec.first;
    out.last = rec.last;
    out.zeroIsMissing = 0;
    out.ClampRange();
    return out;
}

CCustomIndicatorEvalDataArrayRec MakeOutputValues(const CCustomIndicatorEvalDataStoreRec& store, int32_t id,
                                                  const CIndicatorData& input)
{
    const int32_t i = FindSeries(store, id);
    CCustomIndicatorEvalDataArrayRec out = i >= 0 ? store.series[i] : CCustomIndicatorEvalDataArrayRec();
    if (i < 0 || !out.values) {
        out.values = nullptr;
        out.first = input.first;
        out.last = input.last;
    }
    // The range ClampRange leaves on an output series of the input's lines.
    out.first = std::max(out.first, int32_t(0));
    out.last = std::min(out.last, input.GetCount() - 1);
    return out;
}
