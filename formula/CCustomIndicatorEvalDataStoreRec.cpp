#include "formula/CCustomIndicatorEvalDataStoreRec.h"

#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/ResultStorage.h"

#include <algorithm>

namespace {
CCustomIndicatorEvalDataArrayRec Key(int32_t id)
{
    CCustomIndicatorEvalDataArrayRec key;
    key.id = id;
    key.values = nullptr;   // a search key needs no values
    return key;
}
} // namespace

int32_t CountComputedSeries(const CCustomIndicatorEvalDataStoreRec& store)
{
    return static_cast<int32_t>(std::count_if(store.series.begin(), store.series.end(),
                                              [](const auto& r) { return r.id < vexil::kPriceFieldSeriesBase; }));
}

int32_t AddSeries(CCustomIndicatorEvalDataStoreRec& store, CCustomIndicatorEvalDataArrayRec rec)
{
    // Price-field series sit at the top of the id range, so new ids are counted
    // over the computed series only and stay below them.
    rec.id = vexil::kFirstSeriesId + CountComputedSeries(store);
    store.series.Insert(rec);
    return rec.id;
}

int32_t AddConstantSeries(CCustomIndicatorEvalDataStoreRec& store, BPrice value, const CIndicatorData& input)
{
    return AddSeries(store, MakeConstantSeriesRec(input.GetCount(), value));
}

CCustomIndicatorEvalDataArrayRec GetSeriesRec(const CCustomIndicatorEvalDataStoreRec& store, int32_t id)
{
    const int32_t i = store.series.FindItem(Key(id));
    if (i < 0)
        return CCustomIndicatorEvalDataArrayRec();
    return store.series[i];
}

int32_t GetPriceFieldSeries(CCustomIndicatorEvalDataStoreRec& store, int16_t bit, const CIndicatorData& input)
{
    const int32_t id = vexil::kPriceFieldSeriesBase + bit;
    if ((store.priceFieldsMade & static_cast<uint32_t>(bit)) == 0) {
        CCustomIndicatorEvalDataArrayRec rec;
        FillPriceFieldSeries(rec, bit, input);
        rec.id = id;
        store.series.Insert(rec);
        store.priceFieldsMade |= static_cast<uint32_t>(bit);
    }
    return id;
}

void DropSeriesAbove(CCustomIndicatorEvalDataStoreRec& store, int32_t threshold)
{
    std::erase_if(store.series.items,
                  [threshold](const auto& r) { return r.id > threshold && r.id < vexil::kPriceFieldSeriesBase; });
}

CIndicatorData MakeOutputData(const CCustomIndicatorEvalDataStoreRec& store, int32_t id, const CIndicatorData& input,
                              vexil::ResultStorage* storage)
{
    const int32_t i = store.series.FindItem(Key(id));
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
        CQuoteLineRec* lines = out.series.GetLines().items.data();
        for (int32_t k = 0; k < n; ++k)
            lines[k] = line(k);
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
