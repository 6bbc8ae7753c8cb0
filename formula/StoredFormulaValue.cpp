#include "formula/StoredFormulaValue.h"

#include "formula/CCustomIndicatorEvalDataArrayRec.h"

#include <algorithm>
#include <memory>

void vexil::MapStoredFormulaValues(CCustomIndicatorEvalDataArrayRec& series)
{
    if (!series.values)
        return;
    const auto& items = series.values->items;
    const auto notFinite = [](BPrice v) { return !std::isfinite(v.GetScaled()); };
    if (std::none_of(items.begin(), items.end(), notFinite))
        return;
    if (series.values.use_count() != 1)
        series.values = std::make_shared<BVector<BPrice>>(*series.values);
    for (BPrice& value : series.values->items)
        value = StoredFormulaValue(value);
}
