#pragma once
// One series value of a formula evaluation: one BPrice per input line and the
// valid range. Copies share the values.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"

#include <cstdint>
#include <memory>

class CIndicatorData;

struct CCustomIndicatorEvalDataArrayRec
{
    int32_t id = 0;                      // 1000001.. or 9990000 + quote-field bit; 0 = none
    BCFString name;                      // the formula text it came from (informational)
    std::shared_ptr<BVector<BPrice>> values = std::make_shared<BVector<BPrice>>(uint8_t(1));
    int32_t first = 0;                   // first valid index
    int32_t last = 0;                    // last valid index
    // Every value is the same one (a constant spread over the lines), so a
    // built-in asking whether a length varies need not read them all.
    bool uniform = false;

    int32_t GetCount() const { return values->GetCount(); }
    BPrice& operator[](int32_t i) { return (*values)[i]; }
    BPrice operator[](int32_t i) const { return (*values)[i]; }

    // Ordered by id (the series store's order).
    friend bool operator<(const CCustomIndicatorEvalDataArrayRec& a, const CCustomIndicatorEvalDataArrayRec& b)
    {
        return a.id < b.id;
    }
    friend bool operator==(const CCustomIndicatorEvalDataArrayRec& a, const CCustomIndicatorEvalDataArrayRec& b)
    {
        return a.id == b.id;
    }
};

// A copy of one record without values (values null), made without an allocation:
// for a record whose values an Init… or Fill… function below sets before any
// use (a record made plainly comes with values of its own, dropped at once).
CCustomIndicatorEvalDataArrayRec RecordToFill();
// First 0 and last from `data` (its first and last), values sized to its line
// count, all 0. Fresh values, never shared with another record.
void InitSeriesRecFromData(CCustomIndicatorEvalDataArrayRec& rec, const CIndicatorData& data);
// First, last and size of `like`, fresh values all 0.
void InitSeriesRecLike(CCustomIndicatorEvalDataArrayRec& rec, const CCustomIndicatorEvalDataArrayRec& like);
// Like `a`, with first and last narrowed to the intersection with `b`'s range.
void InitSeriesRecForPair(CCustomIndicatorEvalDataArrayRec& rec, const CCustomIndicatorEvalDataArrayRec& a,
                          const CCustomIndicatorEvalDataArrayRec& b);
// count values for a caller that writes every one of from..to itself: those are
// left as they are, all others 0. First and last are left to the caller.
void InitSeriesRecToFill(CCustomIndicatorEvalDataArrayRec& rec, int32_t count, int32_t from, int32_t to);
// n values of `value`, first 0, last n - 1.
CCustomIndicatorEvalDataArrayRec MakeConstantSeriesRec(int32_t n, BPrice value);
// Values sized to the input's line count holding the quote field `bit` of each
// line; first 0, last count - 1.
void FillPriceFieldSeries(CCustomIndicatorEvalDataArrayRec& rec, int16_t bit, const CIndicatorData& input);
// FillPriceFieldSeries for several fields at once (count of them, each of open,
// high, low, close, volume and open interest at most once), reading each input
// line once rather than once per field.
void FillPriceFieldSeriesTogether(CCustomIndicatorEvalDataArrayRec* recs, const int16_t* bits, int32_t count,
                                  const CIndicatorData& input);
