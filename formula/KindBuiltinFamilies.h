#pragma once
// The registry of the built-in families that run what formula/ cannot build:
// indicator kinds and price-bar patterns (ids 1..43, 62..67), candlestick
// patterns (44..61) and other documents (107, 109..111). indicators/ installs
// the implementation at start-up; until then every call answers a zero series
// over the input's range.

#include "formula/BuiltinFamilies.h"

#include <cstdint>

namespace vexil {

class KindBuiltinFamilies
{
public:
    virtual ~KindBuiltinFamilies() = default;
    // Fills out as CallIndicatorBuiltin promises. Task signals pass on.
    virtual void CallIndicator(const CIndicatorData& input, int32_t id, const ParamList& params, OutRec& out,
                               KonstStore& konst, SeriesStore& store, BMPTask* task) = 0;
    virtual void CallCandlePattern(const CIndicatorData& input, int32_t id, const ParamList& params, OutRec& out,
                                   BMPTask* task) = 0;
    // Called with out already zero over the input's range, after the reference
    // was recorded and checked: never while references are only collected, nor
    // for a document already being evaluated on this thread.
    virtual void CallDocument(const CIndicatorData& input, int32_t id, const ParamList& params, OutRec& out,
                              KonstStore& konst, CCustomIndicatorEvalResultRec& result, BMPTask* task) = 0;
};

// The installed families; the default answers zeros. Any thread.
KindBuiltinFamilies& GetKindBuiltinFamilies();
// Installs families the caller keeps alive until they are replaced; nullptr
// restores the default.
void SetKindBuiltinFamilies(KindBuiltinFamilies* families);

} // namespace vexil
