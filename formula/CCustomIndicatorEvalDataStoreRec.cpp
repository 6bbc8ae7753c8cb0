#include "formula/CCustomIndicatorEvalDataStoreRec.h"

#include "indicators/engine/CIndicatorData.h"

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

int32_t AddSeries(CCustomIndicatorEvalDataStoreRec& store, CCustomIndicatorEvalDataArrayRec rec)
{
    // Price-field series sit at the top of the id range, so new ids are counted
    // over the computed series only and stay below them.
    const auto computed = std::count_if(store.series.begin(), store.series.end(),
                                        [](const auto& r) { return r.id < vexil::kPriceFieldSeriesBase; });
    rec.id = vexil::kFirstSeriesId + static_cast<int32_t>(computed);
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

CIndicatorData MakeOutputData(const CCustomIndicatorEvalDataStoreRec& store, int32_t id, const CIndicatorData& input)
{
    CIndicatorData out = input.MakeOutputSeries();
    const int32_t i = store.series.FindItem(Key(id));
    if (i < 0)
        return out;
    const CCustomIndicatorEvalDataArrayRec& rec = store.series[i];
    auto& lines = out.series.GetLines().items;
    const int32_t n = std::min(rec.GetCount(), out.GetCount());
    for (int32_t k = 0; k < n; ++k)
        lines[size_t(k)].close = rec[k];
    out.first = rec.first;
    out.last = rec.last;
    out.zeroIsMissing = 0;
    out.ClampRange();
    return out;
}
