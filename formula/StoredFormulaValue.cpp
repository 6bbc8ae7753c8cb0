/*
 * Replaces NaN and infinities in formula values, over a plain range unconditionally and over a
 * series only when a scan finds one.
 */
#include "formula/StoredFormulaValue.h"

#include "formula/CCustomIndicatorEvalDataArrayRec.h"

#include <memory>

void vexil::MapStoredFormulaValues(BPrice* values, int64_t from, int64_t to)
{
    for (int64_t i = from; i <= to; ++i)
        values[i] = StoredFormulaValue(values[i]);
}

void vexil::MapStoredFormulaValues(CCustomIndicatorEvalDataArrayRec& series)
{
    if (!series.values)
        return;
    const auto& items = series.values->items;
    if (!AnyNotFinite(items.data(), 0, int64_t(items.size()) - 1))
        return;
    // Other holders of this vector keep their unmapped values, so the copy must precede the loop.
    if (series.values.use_count() != 1)
        series.values = std::make_shared<BVector<BPrice>>(*series.values);
    for (BPrice& value : series.values->items)
        value = StoredFormulaValue(value);
}
