#pragma once
// The series store of one formula evaluation: computed series by id (1000001
// upward) and the price-field series made on first use (9990000 + field bit).

#include "containers/BVectorSorted.h"
#include "formula/CCustomIndicatorEvalDataArrayRec.h"

#include <cstdint>

class CIndicatorData;
namespace vexil {
class FormulaPlan;
class ResultStorage;
}

struct CCustomIndicatorEvalDataStoreRec
{
    uint32_t priceFieldsMade = 0;   // quote-field bits whose series exist
    BVectorSorted<CCustomIndicatorEvalDataArrayRec> series;
    vexil::FormulaPlan* plan = nullptr;   // while a formula is prepared: where its steps are written
    // Off while the series made are thrown away unread (a recording, or the bars
    // of a Previous line before its last): their names are then not worth making.
    bool nameSeries = true;
};

namespace vexil {
inline constexpr int32_t kFirstSeriesId = 1000001;
inline constexpr int32_t kPriceFieldSeriesBase = 9990000;
// True for 1000000..9999999, the series-id range of the marks.
inline bool IsSeriesId(int32_t id) { return id >= 1000000 && id <= 9999999; }
} // namespace vexil

// The number of computed series held (the price-field series not counted).
int32_t CountComputedSeries(const CCustomIndicatorEvalDataStoreRec& store);
// Stores `rec` under the id 1000001 + the number of computed series held (the
// record's own id is overwritten); returns the id.
int32_t AddSeries(CCustomIndicatorEvalDataStoreRec& store, CCustomIndicatorEvalDataArrayRec rec);
// A new series of `value` on every input line, first 0, last count - 1; its id.
int32_t AddConstantSeries(CCustomIndicatorEvalDataStoreRec& store, BPrice value, const CIndicatorData& input);
// A copy sharing the values; an empty record (id 0, no values, first 0, last 0)
// when absent.
CCustomIndicatorEvalDataArrayRec GetSeriesRec(const CCustomIndicatorEvalDataStoreRec& store, int32_t id);
// The record itself, or that empty record, without copying it: valid only until
// the store next changes (read the operands before adding the result).
const CCustomIndicatorEvalDataArrayRec& ViewSeriesRec(const CCustomIndicatorEvalDataStoreRec& store, int32_t id);
// 9990000 + bit; on first use the series of that quote field of every input
// line is added (first 0, last count - 1).
int32_t GetPriceFieldSeries(CCustomIndicatorEvalDataStoreRec& store, int16_t bit, const CIndicatorData& input);
// When two or more quote fields of `bits` have no series yet, makes them as
// GetPriceFieldSeries would, in one pass over the input lines; a single one is
// left to GetPriceFieldSeries.
void MakePriceFieldSeries(CCustomIndicatorEvalDataStoreRec& store, uint32_t bits, const CIndicatorData& input);
// Erases every record whose id is above `threshold` and below 9990000.
void DropSeriesAbove(CCustomIndicatorEvalDataStoreRec& store, int32_t threshold);
// A new series with the input's dates, the record's values in the Close field of
// every line, first and last from the record (clamped), flag byte 0; the zero
// series (the input's dates, every field 0) when the id is absent. With `storage`,
// the lines come from it (reused once no one holds them).
CIndicatorData MakeOutputData(const CCustomIndicatorEvalDataStoreRec& store, int32_t id, const CIndicatorData& input,
                              vexil::ResultStorage* storage = nullptr);
// MakeOutputData's values and range without the lines: the record's values
// (shared), first and last clamped as that series' are; no values (all 0) and
// the input's clamped range when the id is absent.
CCustomIndicatorEvalDataArrayRec MakeOutputValues(const CCustomIndicatorEvalDataStoreRec& store, int32_t id,
                                                  const CIndicatorData& input);
