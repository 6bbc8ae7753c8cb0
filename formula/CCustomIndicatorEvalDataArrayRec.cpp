#include "formula/CCustomIndicatorEvalDataArrayRec.h"

#include "indicators/engine/CIndicatorData.h"

#include <algorithm>

namespace {
void Fresh(CCustomIndicatorEvalDataArrayRec& rec, int32_t count)
{
    rec.values = std::make_shared<BVector<BPrice>>(uint8_t(1), count);
    rec.values->resize(count);
}
} // namespace

void InitSeriesRecFromData(CCustomIndicatorEvalDataArrayRec& rec, const CIndicatorData& data)
{
    Fresh(rec, data.GetCount());
    rec.first = data.first;
    rec.last = data.last;
}

void InitSeriesRecLike(CCustomIndicatorEvalDataArrayRec& rec, const CCustomIndicatorEvalDataArrayRec& like)
{
    Fresh(rec, like.GetCount());
    rec.first = like.first;
    rec.last = like.last;
}

void InitSeriesRecForPair(CCustomIndicatorEvalDataArrayRec& rec, const CCustomIndicatorEvalDataArrayRec& a,
                          const CCustomIndicatorEvalDataArrayRec& b)
{
    InitSeriesRecLike(rec, a);
    rec.first = std::max(a.first, b.first);
    rec.last = std::min(a.last, b.last);
}

CCustomIndicatorEvalDataArrayRec MakeConstantSeriesRec(int32_t n, BPrice value)
{
    CCustomIndicatorEvalDataArrayRec rec;
    Fresh(rec, std::max(n, int32_t(0)));
    std::fill(rec.values->begin(), rec.values->end(), value);
    rec.first = 0;
    rec.last = n - 1;
    return rec;
}

void FillPriceFieldSeries(CCustomIndicatorEvalDataArrayRec& rec, int16_t bit, const CIndicatorData& input)
{
    const int32_t n = input.GetCount();
    Fresh(rec, n);
    for (int32_t i = 0; i < n; ++i)
        (*rec.values)[i] = input.series[i].GetField(bit);
    rec.first = 0;
    rec.last = n - 1;
}
